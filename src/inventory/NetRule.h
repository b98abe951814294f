#pragma once
#include "platform/core/Figure.h"
#include "platform/core/Money.h"

namespace telvo::inventory {

// 1 + percent / 100 + another / 100 as a factor in millionths (a percent in
// ten-thousandths is that many millionths of the whole): the factor of a line
// with its VAT, of a bill with its sales tax and VAT.
Millionths percentFactor(TenThousandths percent, TenThousandths another = {});

// The bill boxes of a stock document whose net follows the net rule.
struct BillFigures {
    Money total, discount;
    Money freight, labour, petrol; // purchases only; zero on the issue slips
    TenThousandths salesTaxPer, vatPer;
};

// The net rule of the purchase entries and the issue slips: base B = total -
// discount (+ freight + labour + petrol on a purchase), net = B + B x ST% +
// B x VAT% (each on the same base, neither compounded), computed exactly and
// rounded once to whole rupees with halves toward +infinity (112.5 gives 113,
// -2.5 gives -2).
class NetRule {
public:
    // The base B.
    static Money base(const BillFigures& f);
    // The net before rounding, in ten-thousandths of a paisa would be needed
    // for exactness; this gives it rounded to the paisa (for display only).
    static Money unrounded(const BillFigures& f);
    // The net in whole rupees, as the net box shows it.
    static qint64 netRupees(const BillFigures& f);
    // The same as money (whole rupees in paise).
    static Money net(const BillFigures& f) { return Money::fromRupees(netRupees(f)); }
};

} // namespace telvo::inventory
