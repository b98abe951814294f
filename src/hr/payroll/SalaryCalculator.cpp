#include "hr/payroll/SalaryCalculator.h"

#include "hr/muster/MusterFigures.h"
#include "platform/core/AmountBound.h"
#include "platform/core/Figure.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace telvo::hr::salary {

namespace {
// The pay rules' RoundHalfUp(x) = floor(x + 1/2) to whole rupees, of an exact
// product shared out by `per`.
constexpr ProductRule wholeRupeesPer(qint64 per) {
    return {.rounding = Rounding::HalfUp, .per = per};
}
} // namespace

Money percentOfPay(Money pay, Hundredths percent) {
    return productAt<0>(wholeRupeesPer(100), pay, percent).rescaled<2>();
}

int monthDaysFromText(const QString& typed) {
    const qint64 m = leadingMillionths(typed, 6).units();
    if (m < 28 * kMillion)
        return -1;
    qint64 whole = m / kMillion;
    const qint64 frac = m % kMillion;
    if (frac > kMillion / 2 || (frac == kMillion / 2 && whole % 2 == 1))
        ++whole;
    return int(whole);
}

SalaryRow newRow(qint64 sno, const QString& name, Money basicActual, Money totalActual, Hundredths hraPercent,
                 int monthDays, Millionths present, Money outstandingAdvance) {
    SalaryRow r;
    r.sno = sno;
    r.name = name;
    r.basic = basicActual;
    // HRA = RoundHalfUp(basic x percent / 100); the percent is in hundredths.
    const Money hra = percentOfPay(basicActual, hraPercent);
    r.hra = hra;
    // CA is what is left of the total pay above basic and HRA. A total below
    // them leaves no CA and lowers the HRA by the shortfall, so basic, HRA
    // and CA add up to the total pay; a total below the basic pay alone
    // leaves no HRA either (no pay figure goes below zero).
    r.ca = totalActual - r.basic - r.hra;
    if (r.ca.isNegative()) {
        r.hra = std::max(r.hra + r.ca, Money());
        r.ca = Money();
    }
    r.monthDays = monthDays;
    r.present = present;
    r.advanceRecovered = outstandingAdvance;
    recalculate(r, monthDays);
    return r;
}

Millionths daysPaid(Millionths totalDays, Millionths sunDays, Millionths overtimeDays) {
    const __int128 sum = __int128(totalDays.units()) + sunDays.units() + overtimeDays.units();
    return Millionths::fromUnits(qint64(
        std::clamp<__int128>(sum, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())));
}

void recalculate(SalaryRow& r, int monthDays) {
    const qint64 days = monthDays > 0 ? monthDays : 1;
    const qint64 most = kMostDaysPaid * kMillion;
    const qint64 present = r.present.units();
    const bool payable = present >= -most && present <= most;
    auto earned = [&](Money full) {
        // full x present / days, in whole rupees half up.
        return payable ? productAt<0>(wholeRupeesPer(days), full, r.present).rescaled<2>() : Money();
    };
    r.basicNew = earned(r.basic);
    r.hraNew = earned(r.hra);
    r.caNew = earned(r.ca);
    r.rewardNew = r.reward;
    r.otPayNew = r.otPay;
    r.otAdvanceNew = r.otAdvance;
    r.total = r.basic + r.hra + r.ca + r.reward + r.otPay + r.otAdvance;
    r.totalNew = r.basicNew + r.hraNew + r.caNew + r.rewardNew + r.otPayNew + r.otAdvanceNew;
    r.providentFund = percentOfPay(r.basicNew, Hundredths::fromInt(12));
    r.deduction = r.incomeTax + r.providentFund + r.advanceRecovered + r.penalty;
    r.gross = r.total - r.deduction;
    r.grossNew = r.totalNew - r.deduction;
}

QString belowZeroRefusal(const QString& heading, const QString& name) {
    return QStringLiteral("%1 of %2 cannot be below zero.").arg(heading, name.trimmed());
}

namespace {
QString mostDaysRefusal(const QString& name) {
    return QStringLiteral("PRESENT of %1 can be at most %2 days.").arg(name.trimmed()).arg(kMostDaysPaid);
}
} // namespace

QString presentRefusal(const QString& name, Millionths present) {
    if (present.isNegative())
        return belowZeroRefusal(QStringLiteral("PRESENT"), name);
    if (present > Millionths::fromInt(kMostDaysPaid))
        return mostDaysRefusal(name);
    return {};
}

QString typedPresentRefusal(const QString& name, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) // an empty cell reads as 0
        return {};
    // The whole text as one figure in millionths of a day; a figure of any
    // length past them is TooLarge, never read past 64 bits.
    const FigureReading r = readFigure(t, Millionths::kPlaces);
    if (r.status == FigureStatus::NoNumber)
        return QStringLiteral("PRESENT of %1 must be a number.").arg(name.trimmed());
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (r.status == FigureStatus::TooLarge)
        return negative ? belowZeroRefusal(QStringLiteral("PRESENT"), name) : mostDaysRefusal(name);
    // Decimals past the millionths count: "-0.0000001" is below zero, and
    // "1000.0000001" past the most days, though each reads to a bound.
    const bool exactlyRead = !r.cutNonZero;
    if (r.units < 0 || (negative && !exactlyRead))
        return belowZeroRefusal(QStringLiteral("PRESENT"), name);
    const qint64 most = kMostDaysPaid * kMillion;
    if (r.units > most || (r.units == most && !exactlyRead && !r.roundedUp))
        return mostDaysRefusal(name);
    return {};
}

QString pastBoundRefusal(const QString& heading, const QString& name) {
    return QStringLiteral("%1 of %2 can be at most %3 rupees.")
        .arg(heading, name.trimmed(), largestAmountText());
}

namespace {
QString firstPastBound(const SalaryRow& r, std::initializer_list<std::pair<const char*, Money>> figures) {
    for (const auto& [heading, m] : figures)
        if (!withinAmountBound(m))
            return pastBoundRefusal(QLatin1String(heading), r.name);
    return {};
}
} // namespace

QString typedRefusal(const SalaryRow& r) {
    for (const auto& [heading, m] :
         {std::pair{"REWARD", r.reward}, std::pair{"OT PAY", r.otPay}, std::pair{"OT ADV", r.otAdvance}})
        if (m.isNegative())
            return belowZeroRefusal(QLatin1String(heading), r.name);
    if (const QString why = presentRefusal(r.name, r.present); !why.isEmpty())
        return why;
    return firstPastBound(r, {{"BASIC", r.basic},
                              {"HRA", r.hra},
                              {"CA", r.ca},
                              {"REWARD", r.reward},
                              {"OT PAY", r.otPay},
                              {"OT ADV", r.otAdvance},
                              {"I TAX", r.incomeTax},
                              {"ADVANCE R", r.advanceRecovered},
                              {"PENALTY", r.penalty}});
}

QString workedRefusal(const SalaryRow& r) {
    return firstPastBound(r, {{"TOTAL", r.total},
                              {"TOTAL", r.totalNew},
                              {"PF DDN", r.providentFund},
                              {"DEDUCTION", r.deduction},
                              {"GROSS", r.gross},
                              {"GROSS NEW", r.grossNew}});
}

} // namespace telvo::hr::salary
