/*
 * Turns one employee's month of attendance codes and overtime texts into day figures, using
 * whole-number millionths throughout. Typed numbers pass through tryLeadingMillionths;
 * computeTotals and checkOvertime use its throwing form, so an oversized overtime text ends either
 * one with FigureOverflow. millionthsTooLargeRefusal and firstUnknownCode let a caller catch bad
 * input beforehand, which matters because computeTotals skips unknown codes silently. Nothing is
 * kept between calls except two constant code strings.
 */
#include "hr/muster/MusterFigures.h"

#include <QDate>
#include <algorithm>
#include <limits>

namespace telvo::hr {

Millionths leadingMillionths(const QString& text, int decimals) {
    const std::optional<Millionths> m = tryLeadingMillionths(text, decimals);
    if (!m)
        throw FigureOverflow();
    return *m;
}

std::optional<Millionths> tryLeadingMillionths(const QString& text, int decimals) {
    const int places = std::clamp(decimals, 0, 6);
    const FigureReading r = readFigure(text, places, {.leading = true});
    if (r.status != FigureStatus::Number)
        return std::nullopt;
    // Read at fewer places, the figure is then widened to millionths: that too must fit.
    qint64 wide = 0;
    // With 3 places, "7.5" is read as 7500 units and multiplied by 1000 to give 7,500,000.
    if (__builtin_mul_overflow(r.units, figureScale(6 - places), &wide))
        return std::nullopt;
    return Millionths::fromUnits(wide);
}

QString millionthsTooLargeRefusal(const QString& text, const QString& what, int decimals) {
    // Pass the same decimals as the later read, since the places kept decide how the figure is
    // read and widened.
    if (tryLeadingMillionths(text, decimals))
        return {};
    return QStringLiteral("%1: \"%2\" is too large a number.").arg(what, text.trimmed());
}

QString firstUnknownCode(const QStringList& codes, const CodeMap& map) {
    // Blank days are skipped, but the lookup uses the untrimmed text, so a known code with a
    // trailing space counts as unknown.
    for (const QString& code : codes)
        if (!code.trimmed().isEmpty() && !map.contains(code))
            return code;
    return {};
}

QString unknownCodeMessage(const QString& code) {
    return QStringLiteral("The attendance code \"%1\" is not set up. Add it in HRD > Master > Muster "
                          "Settings first.")
        .arg(code);
}

MusterTotals computeTotals(const QStringList& codes, const QStringList& overtime, int days,
                           const CodeMap& map) {
    static const QString sun = QStringLiteral("SUN");
    static const QString sunHalf = QStringLiteral("S-HF");
    const qint64 eight = kHoursPerDay * kMillion;
    qint64 hours = 0, sunHours = 0, otHours = 0;
    for (int d = 0; d < days; ++d) {
        // A list shorter than the month leaves its remaining days blank; entries past `days` are
        // ignored.
        const QString code = d < codes.size() ? codes.at(d) : QString();
        if (!code.trimmed().isEmpty()) {
            const auto it = map.constFind(code);
            if (it != map.constEnd()) {
                const qint64 h = it->hours.units();
                // A SUN code of 12 hours adds 4 to both sums, half a day each; one of 8 hours adds
                // nothing.
                if (code == sun) {
                    hours += h - eight;
                    sunHours += h - eight;
                } else if (code == sunHalf) {
                    // An S-HF code of 8 hours adds 4 here and 0 to the Sunday sum.
                    hours += h - eight / 2;
                    sunHours += h - eight;
                } else {
                    hours += h;
                }
            }
        }
        if (d < overtime.size())
            otHours += leadingMillionths(overtime.at(d)).units();
    }
    // Hours in millionths divided by 8 stay whole millionths (hours keep 3 places).
    MusterTotals t;
    t.totalDays = Millionths::fromUnits(hours / kHoursPerDay);
    t.sunDays = Millionths::fromUnits(sunHours / kHoursPerDay);
    // Blank and unknown days end up here; the figure goes negative when the counted days exceed
    // the month.
    t.lessDays = Millionths::fromInt(days) - t.totalDays;
    t.otDays = Millionths::fromUnits(otHours / kHoursPerDay);
    return t;
}

OtCheck checkOvertime(const QString& codeAbove, const QString& typed, const CodeMap& map) {
    const Millionths value = leadingMillionths(typed);
    if (value > Millionths() && !codeAbove.trimmed().isEmpty()) {
        const auto it = map.constFind(codeAbove);
        // A code missing from the map does not block overtime; only a known code with allowOt
        // false does.
        if (it != map.constEnd() && !it->allowOt)
            return OtCheck::NotPermitted;
        return OtCheck::Keep;
    }
    return value > Millionths() ? OtCheck::NoCode : OtCheck::Zero;
}

int musterDaysInMonth(int month, int year) {
    // QDate gives 0 for an invalid month or year, so computeTotals would then count no days.
    return QDate(year, month, 1).daysInMonth();
}

} // namespace telvo::hr
