#include "platform/core/AmountBound.h"

namespace telvo {

QString largestAmountText() {
    return QStringLiteral("10,00,00,000.00");
}

} // namespace telvo
