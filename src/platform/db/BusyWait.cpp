/*
 * Holds one callback for the whole program, where a later install replaces the earlier, and calls
 * it around a guard's life if set.
 */
#include "platform/db/BusyWait.h"

namespace telvo::db {

namespace {
std::function<void(bool)>& indicator() {
    static std::function<void(bool)> f;
    return f;
}
} // namespace

void setBusyIndicator(std::function<void(bool)> show) {
    indicator() = std::move(show);
}

BusyIndicator::BusyIndicator() {
    if (indicator())
        indicator()(true);
}

BusyIndicator::~BusyIndicator() {
    if (indicator())
        indicator()(false);
}

} // namespace telvo::db
