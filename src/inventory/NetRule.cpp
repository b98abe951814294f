#include "inventory/NetRule.h"

namespace telvo::inventory {

namespace {
// floor(a / b) for b > 0.
__int128 floorDiv(__int128 a, __int128 b) {
    __int128 q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}
// The factor 1 + ST/100 + VAT/100 in millionths (percent in ten-thousandths).
__int128 factor(const BillFigures& f) {
    return __int128(1000000) + f.salesTaxPer.units() + f.vatPer.units();
}
} // namespace

Money NetRule::base(const BillFigures& f) {
    return f.total - f.discount + f.freight + f.labour + f.petrol;
}

Money NetRule::unrounded(const BillFigures& f) {
    return Money::fromPaise(roundedDivide(__int128(base(f).paise()) * factor(f), 1000000));
}

qint64 NetRule::netRupees(const BillFigures& f) {
    // net in paise x 10^6 = B x factor; whole rupees = floor(net / 100 + 1/2).
    const __int128 scaled = __int128(base(f).paise()) * factor(f);
    return qint64(floorDiv(scaled * 2 + __int128(100) * 1000000, __int128(200) * 1000000));
}

} // namespace telvo::inventory
