#pragma once
#include "platform/core/Money.h"
#include "platform/core/TypedText.h"
#include <QDate>
#include <QString>

class QLineEdit;
class QWidget;

namespace telvo::students {

// The rules the student admission screens apply to their fields while the
// user types, written once for every admission screen of the school and
// college editions.

// Typed numbers are read by platform/core/TypedText.h: floatColumnNumber for
// a column kept as a floating-point number, the Figure of its scale for any
// other ("007" reads 7, "12:5" 12, " 1 2" 12, "12.34567" 12.34567).

// A number in its shortest plain form: 7, 12.5, 0, -3.25 (no exponent).
QString numberText(double value);

// The key filter of the number fields: a character whose code is above 32 is
// refused unless it is "." or one of the codes 48 to 58 (the digits and ":");
// codes of 32 and below (space, Backspace, Enter) always pass.
bool numberKeyAllowed(QChar c);

// Age from the calendar months between the birth month and the given day's
// month (the days are not looked at). Below 12 months: 0 years and the months
// (negative for a birth date in a later month than the day); otherwise whole
// years and the months left over.
struct Age {
    int years = 0;
    int months = 0;
};
Age ageOn(const QDate& birth, const QDate& day);

// The birthday without its year: day without a leading zero, "-", the month's
// full English name ("5-December").
QString birthDayText(const QDate& d);

// Rounds half to even at two decimals (the percentage of the documents grid).
double roundHalfEven2(double v);

// Field installers (the focus colour and Enter-to-next come from the shared
// entry behaviour; these add what a field does besides).
// Refuses typed characters the number filter does not allow.
void installNumberFilter(QLineEdit* field);
// When left: outer blanks removed.
void installTrimOnLeave(QLineEdit* field);
// When left: outer blanks removed, then upper case.
void installTrimUpperOnLeave(QLineEdit* field);
// The text a number field shows once left: the number it begins with, read
// by the one figure reader, in its shortest form at the scale of the column
// it is stored in (`places`: Money::kPlaces for an amount, which is rounded
// once to the paisa, ui::kPlacesAsTyped for a floating-point column, whose
// decimals stay as typed); a figure too large to read keeps the text as
// typed (ui::numberShownWhenLeft).
QString shownNumber(const QString& text, int places);
// When left: replaced by the number it begins with, in its shortest form at
// `places` (as shownNumber). A figure too large to read is kept as typed and
// refused in words where the field is left and at a form's sweep, never
// replaced by another number.
void installNumberOnLeave(QLineEdit* field, int places);
// The same for a field that must not be left empty: an empty text stays empty
// for the field's check to refuse.
void installRequiredNumberOnLeave(QLineEdit* field, int places);
// The same refusal at a save (Save clicked with such a field still open):
// false, with the first refused field's message shown once, its tab page
// shown and the focus in it, when a number field of `form` holds a figure
// too large to read; true when every one is taken.
bool numberFieldsTaken(QWidget* form);

} // namespace telvo::students
