#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace telvo {

// An amount beyond what a Money can hold: the arithmetic refuses it rather than
// wrap round to a wrong (often negative) amount.
class MoneyOverflow : public std::overflow_error {
public:
    MoneyOverflow() : std::overflow_error("The amount is too large.") {}
};

// An amount of rupees held exactly as whole paise. Every money column of the
// database stores paise as a 64-bit integer, so sums are exact on every backend.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromPaise(qint64 p) { return Money(p); }
    static constexpr Money fromRupees(qint64 r) { return Money(r) * 100; }
    // Parses "1234", "1234.5", "1,234.50", "-12.05" through the figure type's
    // strict reader. Returns nullopt on anything else, including more than two
    // decimals and more than 15 whole digits.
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

    // Checked arithmetic: an overflow throws MoneyOverflow.
    constexpr Money operator+(Money o) const {
        qint64 r = 0;
        const bool overflowed = __builtin_add_overflow(m_paise, o.m_paise, &r);
        return Money(checked(overflowed, r));
    }
    constexpr Money operator-(Money o) const {
        qint64 r = 0;
        const bool overflowed = __builtin_sub_overflow(m_paise, o.m_paise, &r);
        return Money(checked(overflowed, r));
    }
    constexpr Money operator-() const { return Money() - *this; }
    constexpr Money& operator+=(Money o) { return *this = *this + o; }
    constexpr Money& operator-=(Money o) { return *this = *this - o; }
    constexpr Money operator*(qint64 n) const {
        qint64 r = 0;
        const bool overflowed = __builtin_mul_overflow(m_paise, n, &r);
        return Money(checked(overflowed, r));
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(qint64 p) : m_paise(p) {}
    static constexpr qint64 checked(bool overflowed, qint64 value) {
        if (overflowed)
            throw MoneyOverflow();
        return value;
    }
    qint64 m_paise = 0;
};

} // namespace telvo

Q_DECLARE_METATYPE(telvo::Money)
