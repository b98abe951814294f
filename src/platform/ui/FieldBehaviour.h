#pragma once
#include <QColor>
#include <QWidget>
#include <functional>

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

// Key-press filter of amount, fine and day fields (FilterKey): a character code
// of 109 or more is swallowed (returns 0), every lower code passes unchanged.
int filterKey(int code);
// Installs FilterKey on a field: typed characters it swallows never arrive.
void installFilterKey(QWidget* field);

// A number box (an amount, a quantity, a percentage) or a number cell's edit
// box: whenever it takes the focus (by Tab, Enter, the mouse or the program) it
// selects what it holds, so what is typed replaces the figure instead of
// being appended to it. installFilterKey makes its line edit a number box too.
void installNumberBox(QLineEdit* box);

// Field validation of a whole form before a save (ValidateForm). A field's
// validation is a function that answers false to refuse its value (it shows its
// own message); a line edit with a QValidator also refuses input that is not
// acceptable. The sweep gives each field that can take the focus the focus, in
// the form's tab order, and stops at the first refusal with the focus left
// there. It sets session().validationFailed: true on a refusal, false when some
// field took the focus and none refused, unchanged when no field could take it.
// Returns true when the form may be saved (the opposite of the flag it leaves).
void setFieldValidation(QWidget* field, std::function<bool()> validate);
bool validateForm(QWidget* form);
// The same sweep passing over every list box (ValidateFormNoCombos).
bool validateFormNoCombos(QWidget* form);

// Centres a child screen in the main window's work area (or in its parent)
// when it is in its normal state; the size does not change (CenterForm).
void centerForm(QWidget* form);

} // namespace telvo::ui
