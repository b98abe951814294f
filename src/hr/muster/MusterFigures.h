#pragma once
#include "platform/core/Figure.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace telvo::hr {

// The muster's hours and day figures are exact decimals held as whole
// millionths (kMillion is 1 hour or 1 day), so hours divided by 8 stay exact
// on both backends and nothing is lost to binary fractions.
constexpr qint64 kMillion = Millionths::kScale;
// Eight hours make one day.
constexpr qint64 kHoursPerDay = 8;

// The number at the start of `text` (the leading reader of the one figure
// type, platform/core/Figure.h) as millionths, as a grid cell or a code's
// hours are read: 0 when the text does not begin with a number. Digits beyond
// `decimals` places round half away from zero; hours keep 3 places, so a day
// figure (hours / 8) stays a whole number of millionths. A number of more than
// 15 whole digits throws FigureOverflow (never cut to part of itself).
Millionths leadingMillionths(const QString& text, int decimals = 3);
// The same without throwing: nullopt when the number is too large for
// millionths (a cell or box refuses such a text where it is typed).
std::optional<Millionths> tryLeadingMillionths(const QString& text, int decimals = 3);
// The refusal of a typed figure read as millionths that is too large for
// them ("" when it fits): `what` names the cell or box.
QString millionthsTooLargeRefusal(const QString& text, const QString& what, int decimals = 3);

// One attendance code as the muster counts it: the hours of a day marked with
// it and whether overtime may be counted on such a day.
struct AttendanceCode {
    Millionths hours; // of an hour
    bool allowOt = false;
};
// The codes that have a code row, by their exact text.
using CodeMap = QHash<QString, AttendanceCode>;

// The figures of one employee's month, in days.
struct MusterTotals {
    Millionths totalDays; // hours counted / 8
    Millionths lessDays;  // days of the month less totalDays
    Millionths sunDays;   // the Sunday figure
    Millionths otDays;    // overtime hours / 8
};

// Works out one employee's figures from the codes and the overtime cells of
// the month's N days. A code without a code row adds nothing; "SUN" counts its
// hours less 8 into both the days and the Sunday figure, "S-HF" its hours less
// 4 into the days and less 8 into the Sunday figure (exact text, case
// included); overtime counts whatever the code.
MusterTotals computeTotals(const QStringList& codes, const QStringList& overtime, int days,
                           const CodeMap& map);

// The first code of a day that Muster Settings has not set up (no code row);
// empty when every marked day has a known code.
QString firstUnknownCode(const QStringList& codes, const CodeMap& map);
// The refusal of such a code, naming the screen where codes are set up.
QString unknownCodeMessage(const QString& code);

// The check of an overtime cell typed under a code.
enum class OtCheck {
    Keep,         // a number above 0 under a code that allows overtime (or has no code row)
    NotPermitted, // the code's Allow_OT is 0: "OT For the selected attendance code is not permitted ..."
    NoCode,       // a number above 0 under an empty code: "No Attendance code is selected for OT !!! "
    Zero,         // 0, negative or not a number: the cell becomes "0" without a message
};
OtCheck checkOvertime(const QString& codeAbove, const QString& typed, const CodeMap& map);

// Days of a month as the muster lays it out (28 to 31).
int musterDaysInMonth(int month, int year);

} // namespace telvo::hr
