#pragma once
#include <QString>
#include <QVariant>
#include <optional>

namespace telvo {

// Numbers typed into entry fields are read the way office users expect: the
// number the text begins with, blanks anywhere ignored, reading stopping at the
// first character that cannot continue it ("1,500" is 1, "12.5%" is 12.5,
// "1.2.3" is 1.2); a text without a number is 0. These are the entry screens'
// names for the leading reader of the one figure type (platform/core/Figure.h),
// which rounds and refuses as it states there: a number of more than 15 whole
// digits is never read as part of itself.
//
// The leading number as a plain decimal text without needless zeros ("012.50"
// gives "12.5", "" gives "0").
QString leadingNumberText(const QString& text);
// The leading number for a figure the database keeps as a floating-point
// number (a form, registration or certificate number, days of issue, marks,
// a capacity): the double nearest the number as typed, read from its
// shortest plain form (leadingNumberText), so no decimal is first rounded to
// another scale ("12.34567" is 12.34567, "007" 7, "" 0). A typed text is
// never read as a word for a number: "Infinity", "NaN" and "inf" begin with
// no number and read as 0, "1e999" reads as 1. Never for a figure kept
// exactly (money, the stores' figures, whole numbers), which its Figure
// reads, and never for a value shown from the database, which a save writes
// back itself while its box shows it (showsStoredNumber).
double floatColumnNumber(const QString& text);
// A floating-point column's number as a box or cell shows it: the shortest
// plain decimal that reads back as the very same double (never in powers of
// ten, no needless zeros, no "-0"), so what is shown is what is stored and a
// save of it untouched stores the same bits ("12.3456789", "0.1", "7"). A
// value that is no number (an import or an older version left "not a
// number" or an infinity in the column) shows as it is stored: "NaN",
// "Infinity", "-Infinity".
QString shortestNumberText(double value);
// A stored number column's value as its box or cell shows it: a whole
// number's digits, a floating-point number by shortestNumberText, a text
// (a number an earlier version kept as text there) as it is.
QString storedNumberText(const QVariant& value);
// Whether a box or cell still shows the stored value `stored` as
// storedNumberText shows it: a save then writes `stored` itself, so a value
// another tool stored (a NaN, an infinity, a number kept as text) goes back
// as it was. This is the only way a stored value returns to the database;
// no text is ever read into one (a box that no longer shows it is typed text,
// read by floatColumnNumber or its figure).
bool showsStoredNumber(const QString& text, const QVariant& stored);
// The leading number for a whole-number column (a count of books, a code
// number): read by the one figure reader at no decimals, a fraction rounded
// half away from zero ("2.5" is 3, "" 0); nullopt for a number of more whole
// digits than a figure holds.
std::optional<qint64> wholeNumber(const QString& text);
// Whether a typed text is a number as a whole: an optional sign, digits with
// at most one full stop, blanks around ("12", "-3.5", " .5 "); "", "abc" and
// "12abc" are not.
bool isNumberText(const QString& text);
// Whether a text begins with a number, which its leading number then reads
// ("12.5%" reads 12.5); "abc", "-" and "." do not.
bool startsWithNumber(const QString& text);
// The refusal of a number field's text, or "" when it may be stored: an empty
// text (read as 0) passes, and so does a text that begins with a number (its
// leading number is stored); a text that does not begin with one is refused
// rather than stored as 0, and so is a number of more than 15 whole digits
// (never cut to part of itself) and a negative number unless negatives are
// allowed. `what` names the field.
// `places` is the scale the figure is then read at: a figure of 4 decimals
// holds 14 whole digits, one of 6 decimals 12 (every figure within 64 bits).
QString numberRefusal(const QString& text, const QString& what, bool allowNegative = false, int places = 0);
// Whether the number a text begins with has more whole digits than a figure
// of `places` decimals holds (15 up to 3 places, 18 less the places beyond).
bool numberTooLarge(const QString& text, int places = 0);
// Those whole digits.
int mostWholeDigits(int places);
// First letter of each word capital, the rest small; the text trimmed.
QString properCase(const QString& text);

} // namespace telvo

// The screens name these readers as ui:: (they were the entry screens' own).
namespace telvo::ui {
using telvo::floatColumnNumber;
using telvo::isNumberText;
using telvo::leadingNumberText;
using telvo::mostWholeDigits;
using telvo::numberRefusal;
using telvo::numberTooLarge;
using telvo::properCase;
using telvo::shortestNumberText;
using telvo::showsStoredNumber;
using telvo::startsWithNumber;
using telvo::storedNumberText;
using telvo::wholeNumber;
} // namespace telvo::ui
