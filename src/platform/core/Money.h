#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace telvo {

// An amount of rupees held exactly as whole paise. Every money column of the
// database stores paise as a 64-bit integer, so sums are exact on every backend.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromPaise(qint64 p) { return Money(p); }
    static constexpr Money fromRupees(qint64 r) { return Money(r * 100); }
    // Parses "1234", "1234.5", "1,234.50", "-12.05". Returns nullopt on anything
    // else, including more than two decimals.
    static std::optional<Money> parse(const QString& text);
    // Reads a database value (integer paise); null reads as zero.
    static Money fromVariant(const QVariant& v) { return Money(v.isNull() ? 0 : v.toLongLong()); }

    constexpr qint64 paise() const { return m_paise; }
    QVariant toVariant() const { return QVariant::fromValue<qlonglong>(m_paise); }
    // "1234.50"
    QString toString() const;
    // Whole rupees, rounded half away from zero ("RoundHalfUp").
    qint64 roundedRupees() const;

    constexpr bool isZero() const { return m_paise == 0; }
    constexpr bool isNegative() const { return m_paise < 0; }

    constexpr Money operator+(Money o) const { return Money(m_paise + o.m_paise); }
    constexpr Money operator-(Money o) const { return Money(m_paise - o.m_paise); }
    constexpr Money operator-() const { return Money(-m_paise); }
    constexpr Money& operator+=(Money o) { m_paise += o.m_paise; return *this; }
    constexpr Money& operator-=(Money o) { m_paise -= o.m_paise; return *this; }
    constexpr Money operator*(qint64 n) const { return Money(m_paise * n); }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(qint64 p) : m_paise(p) {}
    qint64 m_paise = 0;
};

} // namespace telvo

Q_DECLARE_METATYPE(telvo::Money)
