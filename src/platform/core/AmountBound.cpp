/*
 * Gives the amount bound as text and checks typed text against it without turning the text into a
 * number.
 */
#include "platform/core/AmountBound.h"

namespace telvo {

QString largestAmountText() {
    return QStringLiteral("10,00,00,000.00");
}

QString amountBoundMessage() {
    return QStringLiteral("An amount can be at most %1 rupees.").arg(largestAmountText());
}

// The sign is skipped, so the bound holds for negative amounts alike. Text after the digits is not
// examined, and text without digits passes.
bool typedWithinAmountBound(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    // The whole rupees, compared as digits: no length overflows.
    QString rupees;
    // Commas and leading zeros are dropped, so "00,500" gives "500" and lengths can be compared.
    for (; i < n && (text.at(i).isDigit() || text.at(i) == QLatin1Char(',')); ++i)
        if (text.at(i).isDigit() && !(rupees.isEmpty() && text.at(i) == QLatin1Char('0')))
            rupees += text.at(i);
    bool fraction = false;
    if (i < n && text.at(i) == QLatin1Char('.'))
        for (++i; i < n && text.at(i).isDigit(); ++i)
            fraction = fraction || text.at(i) != QLatin1Char('0');
    const QString largest = QString::number(kLargestAmount.paise() / 100);
    if (rupees.size() != largest.size())
        return rupees.size() < largest.size();
    // With equal length, text order is number order.
    if (rupees != largest)
        return rupees < largest;
    return !fraction; // the bound itself is whole rupees
}

} // namespace telvo
