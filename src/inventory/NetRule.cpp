/*
 * Works out a bill's net by multiplying its base by one combined tax factor and rounding the exact
 * product a single time.
 */
#include "inventory/NetRule.h"

namespace telvo::inventory {

// 12.5 percent is held as 125,000 units; read as millionths that is 0.125, so the factor becomes
// 1.125.
Millionths percentFactor(TenThousandths percent, TenThousandths another) {
    return Millionths::fromInt(1) + Millionths::fromUnits(percent.units()) +
           Millionths::fromUnits(another.units());
}

namespace {
// The factor 1 + ST/100 + VAT/100.
Millionths factor(const BillFigures& f) {
    return percentFactor(f.salesTaxPer, f.vatPer);
}
} // namespace

Money NetRule::base(const BillFigures& f) {
    return f.total - f.discount + f.freight + f.labour + f.petrol;
}

Money NetRule::unrounded(const BillFigures& f) {
    return productAt<2>({}, base(f), factor(f));
}

qint64 NetRule::netRupees(const BillFigures& f) {
    // Whole rupees = floor(B x factor + 1/2).
    return productAt<0>({.rounding = Rounding::HalfUp}, base(f), factor(f)).units();
}

} // namespace telvo::inventory
