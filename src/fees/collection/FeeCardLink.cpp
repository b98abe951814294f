/*
 * Keeps the installed opener in a function-local static, built on first use and shared by setting
 * and opening.
 */
#include "fees/collection/FeeCardLink.h"

namespace telvo::fees {

namespace {
FeeCardOpener& opener() {
    static FeeCardOpener o;
    return o;
}
} // namespace

void setFeeCardOpener(FeeCardOpener o) {
    opener() = std::move(o);
}

bool openFeeCard(qint64 semId, QWidget* owner) {
    if (!opener())
        return false;
    opener()(semId, owner);
    return true;
}

} // namespace telvo::fees
