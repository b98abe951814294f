/*
 * Builds the refusal text around the bound from largestAmountText.
 */
#include "platform/core/FigureBound.h"

#include "platform/core/Figure.h"

namespace telvo {

QString figurePastBoundMessage(const QString& what) {
    // Filling both in one arg call keeps a "%2" in the name literal.
    return QStringLiteral("%1 can be at most %2.").arg(what.trimmed(), largestAmountText());
}

} // namespace telvo
