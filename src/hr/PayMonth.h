#pragma once
#include <QString>

namespace telvo::hr {

// A month's English name as the pay and muster tables store it and their
// screens list it ("January" .. "December"); the shared date helpers' month
// names are capitals.
QString payMonthName(int month);

} // namespace telvo::hr
