#pragma once
#include "platform/core/Money.h"

#include <QString>

namespace telvo {

// The largest amount the program accepts: in one amount box, and again in
// every total it writes (a receipt's or voucher's total, a posting). Ten crore
// rupees is beyond any fee, bill or voucher of a school, and with every stored
// amount within it the sums of the books and registers, added in 64-bit paise,
// cannot overflow: it would take some 900 million such amounts.
constexpr Money kLargestAmount = Money::fromRupees(100'000'000);

constexpr bool withinAmountBound(Money m) {
    return m <= kLargestAmount && m >= -kLargestAmount;
}

// "10,00,00,000.00": the bound as a message names it.
QString largestAmountText();

} // namespace telvo
