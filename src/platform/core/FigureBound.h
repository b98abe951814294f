#pragma once
#include <QString>

namespace telvo {

// A typed figure that is not an amount (a percentage, marks) is held to the
// same bound as an amount, the number of kLargestAmount: within it every sum
// and product the pay and the result sheets form stays exact in 64 bits. Its
// refusal names the figure and never speaks of rupees:
// "HRA % can be at most 10,00,00,000.00.", "Marks can be at most 10,00,00,000.00."
QString figurePastBoundMessage(const QString& what);

} // namespace telvo
