#pragma once
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace telvo::ui {

// A figure box: only digits, ".", ":" and blanks can be typed, and whenever it
// takes the focus it selects its figure, so what is typed replaces it (a
// number box, installNumberBox). Every line edit given the field behaviour
// (installEntryBehaviour) whose validator takes digits but no letters selects
// its figure on focus the same way, whoever set the validator.
void makeFigureBox(QLineEdit* box);

// A box that only shows a value: it takes neither typing nor the focus and is
// drawn on the window's colour, so it does not look like a field to type in.
void showReadOnly(QLineEdit* box);

// The scale of a number box whose figure the database keeps as a
// floating-point number or as text (a form number, days, marks): it shows the
// number as typed, in the shortest form of the double it is kept as (digits
// past what a double holds are not shown, since they are not kept).
constexpr int kPlacesAsTyped = -1;

// The text a number box shows once left, read by the one figure reader: the
// number its text begins with (blanks skipped, the reading stopping where the
// number does: "12 rooms" and "12:30" read 12), in its shortest plain form at
// the scale of the column it is stored in: `places` decimals (an amount 2,
// the stores' figures 4), rounded once half away from zero past them
// ("1500.0049" at 2 shows 1500), or every decimal as typed for
// kPlacesAsTyped ("12.34567" shows 12.34567, 1 and 19 decimals of 0 and a 1
// shows 1); "012.50" shows 12.5, an empty
// text 0. The figure stored is then the one shown. nullopt when the number
// has more whole digits than a figure of that scale holds: the box then
// keeps what was typed, never another number, and refuses it in words.
std::optional<QString> numberShownWhenLeft(const QString& text, int places);
// That refusal ("" when the text is taken): "Total Beds can have at most 15
// digits before the point: ... has more."; `what` names the box, `places` is
// its scale (15 whole digits up to 3 decimals and as typed, fewer past them).
// The text a figure box or cell shows once left when it holds a number:
// numberShownWhenLeft at its column's scale, so the clerk sees the figure the
// save stores, rounding included ("1500.006" at 2 shows 1500.01, "007" at 4
// shows 7). nullopt, the text kept as typed, for a text that does not begin
// with a number (an empty cell, a blank, a word) or one too large to read,
// which the box's own check refuses.
std::optional<QString> figureShownOnceLeft(const QString& text, int places);
QString numberTooLargeRefusal(const QString& text, const QString& what, int places = 0);
// The box's own name in a refusal: its caption, or "The figure".
QString figureBoxName(QWidget* box);

// A box's "once left" rule: the text it shows once the focus has left it,
// given the text it holds (nullopt: it keeps that text, for its own checks).
using OnceLeftForm = std::function<std::optional<QString>(const QString& text)>;
// Hangs the rule on the focus leaving the box, by Tab, Enter, a click
// elsewhere or the program, whether or not anything was typed: a box passed
// over untouched shows its form as one typed into does (Qt's
// editingFinished comes on a focus loss only when the text changed). Enter
// in a box that stays (no field behaviour) applies it too. Every figure
// box's form is hung here.
void showFormOnceLeft(QLineEdit* box, OnceLeftForm form);
// Whether a once-left form is hung on `box`.
bool hasOnceLeftForm(const QLineEdit* box);

// A box that, once left, shows the figure it holds at the scale its column
// keeps (figureShownOnceLeft): "007" shows 7, "1500.006" at 2 shows 1500.01.
// A text that begins with no number, or one too large to read, stays as
// typed for the box's own checks, which are the caller's.
void showFigureOnceLeft(QLineEdit* box, int places);

// An amount box that, once left, shows the amount its text begins with to
// the paisa with both decimals ("12:30" shows 12.00, "7.5" 7.50, an empty
// box or one without a number 0.00). One too large to read stays as typed
// for the box's own checks.
void showAmountOnceLeft(QLineEdit* box);

// A box that, once left, shows the number its text reads as at `places`
// (numberShownWhenLeft); one too large to read keeps its text and may not be
// left (nor saved by a form's sweep) holding it. What it takes while typing
// is the caller's.
void showNumberWhenLeft(QLineEdit* box, int places);
// The same for a box of the stores' four-decimal figures (quantities, rates).
void showNumberWhenLeft(QLineEdit* box);

} // namespace telvo::ui
