#pragma once
#include "platform/core/Figure.h"

namespace telvo::inventory {

// A quantity, rate or percentage of the stores, exact to four decimals: the
// one figure type in ten-thousandths, the form the stock columns store. Typed
// texts are read to the fourth decimal, a fifth rounding half away from zero;
// its arithmetic is checked (FigureOverflow past 64 bits), and
// Decimal4::sqlUnits gives a stored column as whole units for a report.
using Decimal4 = TenThousandths;

} // namespace telvo::inventory
