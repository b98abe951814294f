#pragma once
#include <cmath>

namespace telvo::db {

// Whether two values of a floating-point column are the same stored value: a
// value is the same as itself, a NaN included. A double's own == says a NaN
// differs from itself, so a row holding one (another tool can store it)
// would read as changed meanwhile every time it is read again.
constexpr bool sameStoredReal(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// A floating-point column's value as a row read from the database holds it:
// a double that compares by sameStoredReal, so a row compared with a fresh
// read of itself ("changed meanwhile?") is equal whatever the column holds.
struct StoredReal {
    double value = 0;
    constexpr StoredReal() = default;
    constexpr StoredReal(double v) : value(v) {}
    constexpr operator double() const { return value; }
    friend constexpr bool operator==(StoredReal a, StoredReal b) { return sameStoredReal(a.value, b.value); }
    friend constexpr bool operator==(StoredReal a, double b) { return sameStoredReal(a.value, b); }
};

} // namespace telvo::db
