#include "hr/Employee.h"

#include "platform/ui/MasterScreen.h"

namespace telvo::hr {

QString amountText(const QString& typed) {
    return ui::leadingNumberText(typed);
}

Money amountValue(const QString& typed) {
    return Money::fromPaise(ui::leadingHundredths(typed));
}

QString amountShown(Money m) {
    return ui::hundredthsText(m.paise());
}

QString payScaleText(const QString& min, const QString& mid, const QString& max) {
    return min.trimmed() + QLatin1Char('-') + mid.trimmed() + QLatin1Char('-') + max.trimmed();
}

QString statusValue(const QString& shown) {
    return shown == QLatin1String("Active") ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString shownStatus(const QVariant& stored) {
    return stored.toString() == QLatin1String("Yes") ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

} // namespace telvo::hr
