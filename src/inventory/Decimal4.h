#pragma once
#include "platform/core/Money.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace telvo::inventory {

// A quantity, rate or percentage of the stores, exact to four decimals: whole
// ten-thousandths in a 64-bit integer, the form the stock columns store. Typed
// texts are read to the fourth decimal, a fifth rounding half away from zero.
class Decimal4 {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Decimal4() = default;
    static constexpr Decimal4 fromUnits(qint64 tenThousandths) { return Decimal4(tenThousandths); }
    static constexpr Decimal4 fromInt(qint64 whole) { return Decimal4(whole * kScale); }
    // A whole number text: optional sign, digits, at most one point ("12", "-3.5",
    // ".25"); blanks around are allowed. Anything else is nullopt.
    static std::optional<Decimal4> parse(const QString& text);
    // What a number field stores: the number the text begins with ("1:5" is 1,
    // "12.50x" 12.5); a text without one is 0.
    static Decimal4 leading(const QString& text);
    // A database value (ten-thousandths); null reads as 0.
    static Decimal4 fromVariant(const QVariant& v) { return Decimal4(v.isNull() ? 0 : v.toLongLong()); }

    // An SQL expression in ten-thousandths (a stored column, a sum) as a real
    // number of whole units, for a report: a double on both databases
    // (PostgreSQL would make a numeric of "x / 10000.0", sent as a long text).
    static QString sqlUnits(const QString& expression) {
        return QStringLiteral("CAST(%1 AS DOUBLE PRECISION) / 10000").arg(expression);
    }

    constexpr qint64 units() const { return m_units; }
    QVariant toVariant() const { return QVariant::fromValue<qlonglong>(m_units); }
    // "12.5", "0", "-3", "1.0833": no needless zeros.
    QString toString() const;
    double toDouble() const { return double(m_units) / kScale; }

    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }
    constexpr Decimal4 operator+(Decimal4 o) const { return Decimal4(m_units + o.m_units); }
    constexpr Decimal4 operator-(Decimal4 o) const { return Decimal4(m_units - o.m_units); }
    constexpr Decimal4 operator-() const { return Decimal4(-m_units); }
    Decimal4& operator+=(Decimal4 o) {
        m_units += o.m_units;
        return *this;
    }
    Decimal4& operator-=(Decimal4 o) {
        m_units -= o.m_units;
        return *this;
    }
    constexpr auto operator<=>(const Decimal4&) const = default;

    // The product, rounded to four decimals half away from zero.
    Decimal4 times(Decimal4 o) const;
    // The quotient, rounded to four decimals half away from zero; nullopt for a
    // zero divisor.
    std::optional<Decimal4> dividedBy(Decimal4 o) const;
    // quantity x rate as money, rounded to the paisa half away from zero.
    Money amount(Decimal4 rate) const;
    // The rate of one unit when `total` buys this quantity, to four decimals
    // (half away from zero); nullopt for a zero quantity.
    std::optional<Decimal4> rateOf(Money total) const;

private:
    explicit constexpr Decimal4(qint64 u) : m_units(u) {}
    qint64 m_units = 0;
};

// a / b rounded half away from zero (b != 0), exact in 128 bits.
qint64 roundedDivide(__int128 a, __int128 b);

} // namespace telvo::inventory
