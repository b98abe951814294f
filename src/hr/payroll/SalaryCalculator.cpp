#include "hr/payroll/SalaryCalculator.h"

#include "hr/muster/MusterFigures.h"

namespace telvo::hr::salary {

namespace {
__int128 floorDiv(__int128 a, __int128 b) {
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
} // namespace

Money roundRupees(__int128 numeratorPaise, __int128 denominator) {
    // RoundHalfUp(x) = floor(x + 1/2), x = numerator / (denominator * 100) rupees.
    const __int128 den = denominator * 100;
    const __int128 rupees = floorDiv(2 * numeratorPaise + den, 2 * den);
    return Money::fromRupees(qint64(rupees));
}

int monthDaysFromText(const QString& typed) {
    const qint64 m = leadingMillionths(typed, 6);
    if (m < 28 * kMillion)
        return -1;
    qint64 whole = m / kMillion;
    const qint64 frac = m % kMillion;
    if (frac > kMillion / 2 || (frac == kMillion / 2 && whole % 2 == 1))
        ++whole;
    return int(whole);
}

SalaryRow newRow(qint64 sno, const QString& name, Money basicActual, Money totalActual, qint64 hraHundredths,
                 int monthDays, qint64 presentMillionths, Money outstandingAdvance) {
    SalaryRow r;
    r.sno = sno;
    r.name = name;
    r.basic = basicActual;
    // HRA = RoundHalfUp(basic x percent / 100); the percent is in hundredths.
    const Money hra = roundRupees(__int128(basicActual.paise()) * hraHundredths, 10000);
    r.hra = hra;
    // CA is what is left of the total pay above basic and HRA. A total below
    // them leaves no CA; it never takes the HRA (let alone the pay) below zero.
    r.ca = std::max(totalActual - r.basic - r.hra, Money());
    r.monthDays = monthDays;
    r.present = presentMillionths;
    r.advanceRecovered = outstandingAdvance;
    recalculate(r, monthDays);
    return r;
}

void recalculate(SalaryRow& r, int monthDays) {
    const __int128 den = __int128(monthDays > 0 ? monthDays : 1) * kMillion;
    auto earned = [&](Money full) { return roundRupees(__int128(full.paise()) * r.present, den); };
    r.basicNew = earned(r.basic);
    r.hraNew = earned(r.hra);
    r.caNew = earned(r.ca);
    r.rewardNew = r.reward;
    r.otPayNew = r.otPay;
    r.otAdvanceNew = r.otAdvance;
    r.total = r.basic + r.hra + r.ca + r.reward + r.otPay + r.otAdvance;
    r.totalNew = r.basicNew + r.hraNew + r.caNew + r.rewardNew + r.otPayNew + r.otAdvanceNew;
    r.providentFund = roundRupees(__int128(r.basicNew.paise()) * 12, 100);
    r.deduction = r.incomeTax + r.providentFund + r.advanceRecovered + r.penalty;
    r.gross = r.total - r.deduction;
    r.grossNew = r.totalNew - r.deduction;
}

} // namespace telvo::hr::salary
