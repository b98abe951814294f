#pragma once
#include <QString>

namespace telvo {

// A number as plain decimal text with as many places as it needs, up to
// `places`: no trailing zeros, no bare point, no "-0" (0.9375, 21.5, 27).
QString plainDecimal(double value, int places);

} // namespace telvo
