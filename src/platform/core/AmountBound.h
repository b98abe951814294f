#pragma once
#include "platform/core/Money.h"

#include <QString>

namespace telvo {

// The largest amount the program accepts: in one amount box or cell, and
// again in every amount a writer stores or posts (a receipt's or voucher's
// total, a posting, a salary row, a pay, a fine, a deposit, an opening
// balance, a rate). Ten crore rupees is beyond any fee, bill or voucher of a
// school, and with every stored amount within it the sums of the books and
// registers, added in 64-bit paise, cannot overflow: it would take some 900
// million such amounts.
constexpr Money kLargestAmount = Money::fromRupees(100'000'000);

constexpr bool withinAmountBound(Money m) {
    return m <= kLargestAmount && m >= -kLargestAmount;
}

// "10,00,00,000.00": the bound as a message names it.
QString largestAmountText();

// "An amount can be at most 10,00,00,000.00 rupees.": the one refusal of an
// amount typed past the bound.
QString amountBoundMessage();

// Whether the number at the start of a typed text (blanks skipped, an optional
// sign, digits with or without thousands commas, a point and decimals) lies
// within the bound, read exactly whatever its length; a text that does not
// begin with a number is no amount past the bound.
bool typedWithinAmountBound(const QString& text);

} // namespace telvo
