#include "platform/core/Money.h"

#include <QRegularExpression>

namespace telvo {

std::optional<Money> Money::parse(const QString& text) {
    QString t = text.trimmed();
    t.remove(',');
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d{0,2}))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    if (m.captured(2).size() > 15)
        return std::nullopt;
    qint64 rupees = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    QString frac = m.captured(3);
    while (frac.size() < 2)
        frac += '0';
    qint64 p = rupees * 100 + frac.toLongLong();
    if (m.captured(1) == QLatin1String("-"))
        p = -p;
    return Money(p);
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
