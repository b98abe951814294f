#pragma once
#include <QColor>
#include <QWidget>
#include <functional>
#include <initializer_list>

class QLineEdit;

namespace telvo::ui {

// The colour of the field that holds the focus on an entry screen.
inline const QColor kFocusColour{255, 195, 230};

// Installs on every input field of the form (text boxes, lists, spin and date
// boxes, multi-line boxes) one shared event filter: the field turns pink when
// it gets the focus and white when it loses it, and Enter (or Return) moves the
// focus to the next field as Tab would (EnterToTab). Multi-line boxes keep
// Enter for a new line. Call it once the form's controls exist; fields added
// later can be given the behaviour with installFieldBehaviour(widget) too.
void installEntryBehaviour(QWidget* form);
void installFieldBehaviour(QWidget* field);
// Only the focus colour, for screens on which Enter does not move on.
void installFocusColour(QWidget* field);

// Moves the focus from `w` to the next field of the tab order that takes the
// focus by Tab (passing over `w`'s own inner parts), as Tab would from a field.
void focusNextField(QWidget* w);

// Key-press filter of amount, fine and day fields (FilterKey): a character code
// of 109 or more is swallowed (returns 0), every lower code passes unchanged.
int filterKey(int code);
// Installs FilterKey on a field: typed characters it swallows never arrive.
void installFilterKey(QWidget* field);

// A number box (an amount, a quantity, a percentage) or a number cell's edit
// box: whenever it takes the focus (by Tab, Enter, the mouse or the program) it
// selects what it holds, so what is typed replaces the figure instead of
// being appended to it. installFilterKey makes its line edit a number box too.
// A number box never cuts typed digits to a figure it then takes: it holds at
// least kFigureBoxRoom characters, past any figure the program reads, so a
// figure too long is kept as typed and refused in words by the box's check.
constexpr int kFigureBoxRoom = 32;
void installNumberBox(QLineEdit* box);

// An amount box may not be left holding an amount past the program's bound
// (kLargestAmount); the one message of the bound tells why. A form's save
// sweep (validateForm) refuses it too, unless the box has a validation of its
// own (setFieldValidation replaces this one). The box holds at least
// kFigureBoxRoom characters, so an amount too long is never cut to fit.
void refuseAmountPastBound(QLineEdit* box);
// A number box with that check; with `filterKey` the typed characters pass
// FilterKey too.
void installAmountBox(QLineEdit* box, bool filterKey = false);
// The same check at a save (Save clicked, or Alt+S, without leaving the box):
// false, with the one message of the bound and the focus on the first box
// past it, when one of `boxes` holds an amount past the bound.
bool amountBoxesWithinBound(std::initializer_list<QLineEdit*> boxes);

// Field validation of a whole form before a save (ValidateForm). A field's
// validation is a function that answers false to refuse its value (it shows its
// own message); a line edit with a QValidator also refuses input that is not
// acceptable. The sweep gives each field that can take the focus the focus, in
// the form's tab order, and stops at the first refusal with the focus left
// there. Returns false on a refusal, true when no field refused (a form none of
// whose fields can take the focus refuses nothing).
void setFieldValidation(QWidget* field, std::function<bool()> validate);
bool validateForm(QWidget* form);
// The same sweep passing over every list box (ValidateFormNoCombos).
bool validateFormNoCombos(QWidget* form);

// A field that may not be left while `refused` answers true, given the widget
// the focus went to (null when none): `tell` shows why and the focus goes back
// to the field. Only the user's moves count (Tab, a click elsewhere); switching
// to another window or opening a list's own drop-down is no leaving. The field
// is judged as it is left, before its own focus-lost handling (a trim); the
// message comes once the focus has settled on the next widget.
void refuseLeaving(QWidget* field, std::function<bool(QWidget* next)> refused, std::function<void()> tell);

// Why a typed text is refused (a message), or "" when it is taken.
using TextRefusal = std::function<QString(const QString& text)>;
// A box that may not be left holding a text `refusal` refuses (a figure too
// large to read, say): the message tells why, the text stays as typed. A
// form's sweep (validateForm) refuses it the same, after the box's own check.
void refuseTypedText(QLineEdit* box, TextRefusal refusal);
// The same check at a save: the first refusal of `box`'s text shown, with the
// focus put on the box; true when the text is taken.
bool typedTextTaken(QLineEdit* box, const TextRefusal& refusal);

// A choice that must be made before the focus may leave its box (a list, a
// pick list, a text box): when the focus leaves the field by the user's move
// (Tab, a click elsewhere) while `chosen` answers false, " Choice is Must " is
// shown (exclamation icon, title "SYS Error 1002") and the focus goes back to
// the field. Without `chosen`, a field is chosen when its text, trimmed, is not
// empty (a list: its current text; a list widget: a current entry). Switching
// to another window or opening the list's own drop-down is no leaving.
void requireChoiceOnLeave(QWidget* field, std::function<bool()> chosen = {});
// The message of that check, also shown by the saves that refuse an empty choice.
void showChoiceIsMust();

// Centres a child screen in the main window's work area (or in its parent)
// when it is in its normal state; the size does not change (CenterForm).
void centerForm(QWidget* form);

} // namespace telvo::ui
