/*
 * Fixed-point numbers with four decimals, kept as a 64-bit count of ten-thousandths. Products and
 * quotients are formed in 128 bits and brought back by roundedDivide, so all of them round the
 * same way; parse and toString convert from and to text.
 */
#include "inventory/Decimal4.h"

#include "platform/core/TypedText.h"

#include <limits>

namespace telvo::inventory {

// b must not be 0, and the quotient has to fit 64 bits. The sign is taken off first because
// integer division cuts toward zero: -5 / 2 becomes (10 + 2) / 4 = 3, returned as -3.
qint64 roundedDivide(__int128 a, __int128 b) {
    if (b < 0) {
        a = -a;
        b = -b;
    }
    // Rounded half away from zero: |a| + b/2 (b even: exactly half rounds up).
    const __int128 mag = a >= 0 ? a : -a;
    __int128 r = (mag * 2 + b) / (b * 2);
    return qint64(a >= 0 ? r : -r);
}

// "12.34567" gives whole 12, frac 3456 and a fifth digit that rounds up: 120000 + 3456 + 1 =
// 123457 units. Digits after the fifth are checked but not used.
std::optional<Decimal4> Decimal4::parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    __int128 whole = 0;
    __int128 frac = 0; // in units of 10^-5, for rounding the fifth decimal
    int fracDigits = 0;
    bool digits = false, point = false;
    bool roundUp = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.')) {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
        digits = true;
        const int d = c.unicode() - '0';
        if (!point) {
            whole = whole * 10 + d;
            // Beyond what ten-thousandths hold in 64 bits: no number (it
            // would wrap round into a wrong one).
            if (whole * kScale > std::numeric_limits<qint64>::max() - kScale)
                return std::nullopt;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fracDigits == 4) {
            roundUp = d >= 5;
            ++fracDigits;
        }
    }
    if (!digits)
        return std::nullopt;
    // Fills up to four decimals: "0.5" has frac 5 and becomes 5000.
    for (int k = std::min(fracDigits, 4); k < 4; ++k)
        frac *= 10;
    // The sign comes last, so rounding goes away from zero, and a carry works by itself: 0.99995
    // is 9999 + 1 units, exactly 1.
    __int128 units = whole * kScale + frac + (roundUp ? 1 : 0);
    return Decimal4(qint64(negative ? -units : units));
}

Decimal4 Decimal4::leading(const QString& text) {
    return parse(ui::leadingNumberText(text)).value_or(Decimal4());
}

QString Decimal4::toString() const {
    const bool negative = m_units < 0;
    // The smallest 64-bit value has no positive counterpart, hence adding 1 before negating.
    const quint64 mag = negative ? quint64(-(m_units + 1)) + 1 : quint64(m_units);
    QString s = QString::number(mag / kScale);
    quint64 frac = mag % kScale;
    if (frac != 0) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return negative ? QLatin1Char('-') + s : s;
}

Decimal4 Decimal4::times(Decimal4 o) const {
    return Decimal4(roundedDivide(__int128(m_units) * o.m_units, kScale));
}

std::optional<Decimal4> Decimal4::dividedBy(Decimal4 o) const {
    if (o.m_units == 0)
        return std::nullopt;
    return Decimal4(roundedDivide(__int128(m_units) * kScale, o.m_units));
}

// 2.5 at a rate of 10.01 is 25000 x 100100 / 1000000 = 2502.5, rounded to 2503 paise.
Money Decimal4::amount(Decimal4 rate) const {
    // units x units is 10^-8 rupees; a paisa is 10^-2 rupees.
    return Money::fromPaise(roundedDivide(__int128(m_units) * rate.m_units, __int128(1000000)));
}

std::optional<Decimal4> Decimal4::rateOf(Money total) const {
    if (m_units == 0)
        return std::nullopt;
    // rate = (paise / 100) / (units / 10^4), in units of 10^-4: paise x 10^6 / units.
    return Decimal4(roundedDivide(__int128(total.paise()) * 1000000, m_units));
}

} // namespace telvo::inventory
