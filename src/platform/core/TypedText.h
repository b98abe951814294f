#pragma once
#include <QString>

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
// The leading number as a double (distances, capacities), read as a figure of
// six decimals where it fits; never for money.
double leadingNumber(const QString& text);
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
using telvo::isNumberText;
using telvo::leadingNumber;
using telvo::leadingNumberText;
using telvo::mostWholeDigits;
using telvo::numberRefusal;
using telvo::numberTooLarge;
using telvo::properCase;
using telvo::startsWithNumber;
} // namespace telvo::ui
