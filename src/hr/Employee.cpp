#include "hr/Employee.h"

#include "hr/payroll/SalaryCalculator.h"
#include "platform/core/TypedText.h"

namespace telvo::hr {

QString amountText(const QString& typed) {
    return ui::leadingNumberText(typed);
}

QString totalPayRefusal(Money basic, Money total, Hundredths hraPercent) {
    const Money hra = salary::percentOfPay(basic, hraPercent);
    if (total >= basic + hra)
        return {};
    return QStringLiteral("The pay in \"Total\" (%1) is less than \"Basic :\" (%2) plus the HRA of the "
                          "recruitment type (%3). Please enter a \"Total\" of at least %4.")
        .arg(total.toString(), basic.toString(), hra.toString(), (basic + hra).toString());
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
