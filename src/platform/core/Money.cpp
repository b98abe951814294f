#include "platform/core/Money.h"

#include "platform/core/Figure.h"

namespace telvo {

std::optional<Money> Money::parse(const QString& text) {
    // The one strict reader: thousands commas skipped, more than two decimals
    // or more than 15 whole digits refused (never rounded, never cut).
    const FigureReading r = readFigure(text, 2, FigureSyntax{false, true, false});
    if (r.status != FigureStatus::Number)
        return std::nullopt;
    return Money(r.units);
}

QString Money::toString() const {
    const qint64 a = m_paise < 0 ? -m_paise : m_paise;
    return QStringLiteral("%1%2.%3")
        .arg(m_paise < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

qint64 Money::roundedRupees() const {
    const qint64 a = m_paise < 0 ? -m_paise : m_paise;
    const qint64 r = (a + 50) / 100;
    return m_paise < 0 ? -r : r;
}

} // namespace telvo
