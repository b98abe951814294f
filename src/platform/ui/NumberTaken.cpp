/*
 * Fills all five places in one pass, so a value that itself contains "%1" is shown as it stands.
 */
#include "platform/ui/NumberTaken.h"

namespace telvo::ui {

QString numberTakenMessage(const QString& number, const QString& holder, const QString& document,
                           const QString& taken, const QString& given) {
    return QStringLiteral("%1 %2 is already given to another %3. This %4 is given %1 %5.")
        .arg(number, taken, holder, document, given);
}

} // namespace telvo::ui
