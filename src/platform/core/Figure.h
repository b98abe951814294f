#pragma once
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace telvo {

// ---------------------------------------------------------------------------
// The one figure type of the program. Every typed figure (an amount, a rate, a
// quantity, days, hours, a percentage) is an exact decimal held as a whole
// number of units of its scale in 64 bits: Figure<2> in hundredths (rupees to
// the paisa, percentages to two places), Figure<4> in ten-thousandths (the
// stores' quantities and rates), Figure<6> in millionths (the muster's hours
// and days). No binary fractions are involved anywhere. Money is the
// hundredths figure itself: an amount of rupees held as whole paise, the form
// every money column of the database stores, so sums are exact on every
// backend.
//
// Rounding happens in exactly these places, half away from zero (2.345 to
// two places is 2.35, -2.345 is -2.35) unless a rule of its own says half up:
//   - a typed text with more decimals than the scale is read to the scale;
//   - a product, a quotient or a change to a coarser scale is cut to the scale
//     of its result (an amount to whole rupees, roundedRupees, is one);
//   - a product of several figures (productAt) is worked out exactly and cut
//     once, the way its rule states (Rounding).
// Nothing is ever cut or wrapped silently beyond that: a text whose whole part
// has more than kFigureDigits digits, or whose figure does not fit the scale
// in 64 bits, is refused (the strict reader gives no figure, the leading
// reader throws FigureOverflow), and so is arithmetic past 64 bits.

// A figure beyond what the figure type (or the arithmetic on it) can hold:
// the arithmetic refuses it rather than wrap round to a wrong (often
// negative) figure. The arithmetic of amounts says so of an amount.
class FigureOverflow : public std::overflow_error {
public:
    explicit FigureOverflow(const char* what = "The figure is too large.") : std::overflow_error(what) {}
};

// The longest whole part a typed figure may have: 15 digits is beyond any
// figure of the program (the amount bound is 9 digits of rupees), and a 16-
// or 21-digit text is refused rather than read as part of itself.
constexpr int kFigureDigits = 15;

// What reading a text found.
enum class FigureStatus {
    Number,     // a figure (for the leading reader: also a text that begins with none, read as 0)
    NoNumber,   // strict reader: the text is not a number as a whole (empty included)
    TooLarge,   // the figure has more than kFigureDigits whole digits or does not fit its scale
    TooPrecise, // strict reader with decimals refused: more decimals than the scale has
};

// How a text is read.
struct FigureSyntax {
    // Leading: the number the text begins with, as office users type into
    // entry fields: blanks anywhere are ignored, reading stops at the first
    // character that cannot continue the number ("1,500" is 1, "12.5%" 12.5,
    // "1.2.3" 1.2) and a text without a number is 0. Strict (false): the text
    // as a whole must be the number: an optional sign, digits with at most one
    // point ("12", "-3.5", " .5 ", "12."), blanks around it and after the sign.
    bool leading = false;
    // Thousands commas among the whole digits are skipped ("1,23,456.50").
    bool commas = false;
    // Decimals beyond the scale: rounded half away from zero, or refused (TooPrecise).
    bool roundExtraDecimals = true;
};

// A text read at a number of decimal places.
struct FigureReading {
    FigureStatus status = FigureStatus::NoNumber;
    qint64 units = 0;             // the figure in units of the scale (0 unless Number)
    bool beganWithNumber = false; // the text (after blanks and a sign) begins with a digit or ".digit"
    bool cutNonZero = false;      // decimals beyond the scale were dropped that were not all 0
    bool roundedUp = false;       // rounding moved the figure away from zero
    bool negative = false; // a minus sign before a number with a digit other than 0 (any decimal counts)
    int wholeDigits = 0;   // the whole digits read, leading zeros aside (also past kFigureDigits)
    bool hasSign = false;  // the number is written with a sign ("+5", "-5")
    bool hasPoint = false; // ... with a decimal point ("5.", "5.0", ".5")
};

// The one reader of typed figures, at `places` decimals (0 to 6). Given
// `digits`, it also receives the number's digits as typed, without needless
// zeros and whatever their length or decimals: the text a box shows once left
// ("012.50" gives "12.5", "-0" and a text without a number "0").
FigureReading readFigure(QStringView text, int places, FigureSyntax syntax = {}, QString* digits = nullptr);

// a / b rounded half away from zero (b != 0); FigureOverflow when the result
// does not fit 64 bits.
qint64 roundedDivide(__int128 a, __int128 b);
// a x b in 128 bits, or FigureOverflow.
__int128 checkedProduct(__int128 a, __int128 b);
// A 128-bit intermediate back into 64 bits, or FigureOverflow.
qint64 checkedUnits(__int128 v);

// How an exact product is cut to the scale of its result.
enum class Rounding {
    HalfAwayFromZero, // 2.345 is 2.35, -2.345 is -2.35: the figure type's own rounding
    HalfUp,           // the nearest, a half upwards (floor of x + 1/2): 2.345 is 2.35, -2.345 is -2.34
};
// How a product of figures is cut: its rounding, and a whole number it is
// shared out by before the cut (a percent is per 100, a month's pay per the
// days of the month), so that it is still cut once.
struct ProductRule {
    Rounding rounding = Rounding::HalfAwayFromZero;
    qint64 per = 1;
};
// The exact product of `factors` (units of `places` decimals together) at
// `resultPlaces` decimals, divided by rule.per (> 0) and cut as the rule says;
// FigureOverflow when the product passes 128 bits or its result 64 bits.
qint64 roundedProduct(std::initializer_list<qint64> factors, int places, int resultPlaces, ProductRule rule);
// A figure in units of `places` decimals as plain text: no needless zeros, no
// bare point, no "-0" ("12.5", "0", "-3", "1.0833").
QString plainFigureText(qint64 units, int places);
// ... and with all its decimals ("1234.50" for 2 places).
QString fixedFigureText(qint64 units, int places);

// A figure's text with its whole digits grouped the Indian way, as the
// amounts of messages and reports are written ("2,00,00,000", "10,000.5",
// "-1,500.25").
QString groupedDigits(const QString& plain);

constexpr qint64 figureScale(int places) {
    qint64 s = 1;
    for (int i = 0; i < places; ++i)
        s *= 10;
    return s;
}

template <int Places> class Figure {
    static_assert(Places >= 0 && Places <= 6, "a figure keeps at most six decimals");
    // The hundredths figure is money: its overflow is an amount's.
    static constexpr const char* kTooLarge =
        Places == 2 ? "The amount is too large." : "The figure is too large.";

public:
    static constexpr int kPlaces = Places;
    static constexpr qint64 kScale = figureScale(Places);

    constexpr Figure() = default;
    static constexpr Figure fromUnits(qint64 units) { return Figure(units); }
    // A whole number; FigureOverflow when it does not fit the scale.
    static Figure fromInt(qint64 whole) { return Figure(checkedUnits(__int128(whole) * kScale)); }
    // A database value in units of the scale; null reads as 0.
    static Figure fromVariant(const QVariant& v) { return Figure(v.isNull() ? 0 : v.toLongLong()); }

    // The strict reader: the whole text is the number (see FigureSyntax), with
    // decimals past the scale rounded half away from zero; nullopt for a text
    // that is not a number or too large.
    static std::optional<Figure> parse(const QString& text, FigureSyntax syntax = {}) {
        syntax.leading = false;
        const FigureReading r = readFigure(text, Places, syntax);
        if (r.status != FigureStatus::Number)
            return std::nullopt;
        return Figure(r.units);
    }
    // The leading reader: the number the text begins with ("1,500" is 1, a
    // text without a number 0), decimals past the scale rounded half away
    // from zero; nullopt only when that number is too large.
    static std::optional<Figure> tryLeading(const QString& text) {
        const FigureReading r = readFigure(text, Places, {.leading = true});
        if (r.status != FigureStatus::Number)
            return std::nullopt;
        return Figure(r.units);
    }
    // The same, refusing a number too large with FigureOverflow (a box that
    // refuses such a text first never gets there). Money::leading is the one
    // reading of a typed amount: what a cell or box begins with, to the paisa
    // (a box past the amount bound is refused where it is typed, before it is
    // read).
    static Figure leading(const QString& text) {
        const std::optional<Figure> f = tryLeading(text);
        if (!f)
            throw FigureOverflow();
        return *f;
    }

    constexpr qint64 units() const { return m_units; }
    QVariant toVariant() const { return QVariant::fromValue<qlonglong>(m_units); }
    // "12.5", "0", "-3": no needless zeros.
    QString toString() const { return plainFigureText(m_units, Places); }
    // "12.50": every decimal of the scale.
    QString toFixedText() const { return fixedFigureText(m_units, Places); }
    // "2,00,00,000", "10,000.5": as toString, the whole digits grouped.
    QString groupedText() const { return groupedDigits(toString()); }
    // For a report or a distance shown; never for arithmetic.
    double toDouble() const { return double(m_units) / double(kScale); }

    // An SQL expression in units of the scale (a stored column, a sum) as a
    // real number of whole units, for a report: a double on both databases.
    static QString sqlUnits(const QString& expression) {
        return QStringLiteral("CAST(%1 AS DOUBLE PRECISION) / %2").arg(expression).arg(kScale);
    }

    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }
    constexpr auto operator<=>(const Figure&) const = default;

    // Checked arithmetic: past 64 bits it throws FigureOverflow.
    constexpr Figure operator+(Figure o) const {
        qint64 r = 0;
        if (__builtin_add_overflow(m_units, o.m_units, &r))
            throw FigureOverflow(kTooLarge);
        return Figure(r);
    }
    constexpr Figure operator-(Figure o) const {
        qint64 r = 0;
        if (__builtin_sub_overflow(m_units, o.m_units, &r))
            throw FigureOverflow(kTooLarge);
        return Figure(r);
    }
    constexpr Figure operator-() const { return Figure() - *this; }
    constexpr Figure& operator+=(Figure o) { return *this = *this + o; }
    constexpr Figure& operator-=(Figure o) { return *this = *this - o; }
    constexpr Figure operator*(qint64 n) const {
        qint64 r = 0;
        if (__builtin_mul_overflow(m_units, n, &r))
            throw FigureOverflow(kTooLarge);
        return Figure(r);
    }

    // The product with a figure of any scale, cut to this scale (half away from zero).
    template <int Q> Figure times(Figure<Q> o) const {
        return Figure(roundedDivide(checkedProduct(m_units, o.units()), Figure<Q>::kScale));
    }
    // The quotient, cut to this scale (half away from zero); nullopt for a zero divisor.
    template <int Q> std::optional<Figure> dividedBy(Figure<Q> o) const {
        if (o.units() == 0)
            return std::nullopt;
        return Figure(roundedDivide(__int128(m_units) * Figure<Q>::kScale, o.units()));
    }
    // The same figure at another scale: cut half away from zero to a coarser
    // one, checked into a finer one.
    template <int Q> Figure<Q> rescaled() const {
        if constexpr (Q >= Places)
            return Figure<Q>::fromUnits(checkedUnits(__int128(m_units) * (Figure<Q>::kScale / kScale)));
        else
            return Figure<Q>::fromUnits(roundedDivide(m_units, kScale / Figure<Q>::kScale));
    }

    // This figure times a rate as money (a quantity x its rate, days x a day's
    // pay), cut to the paisa half away from zero.
    template <int Q> Figure<2> amount(Figure<Q> rate) const {
        return Figure<2>::fromUnits(roundedDivide(checkedProduct(checkedProduct(m_units, rate.units()), 100),
                                                  __int128(kScale) * Figure<Q>::kScale));
    }
    // The rate of one unit when the amount `total` buys this figure, cut to
    // this scale (half away from zero); nullopt for a zero figure.
    std::optional<Figure> rateOf(Figure<2> total) const {
        if (m_units == 0)
            return std::nullopt;
        // (paise / 100) / (units / scale), in units of the scale.
        return Figure(roundedDivide(__int128(total.units()) * kScale * kScale, __int128(m_units) * 100));
    }

    // The money operations of the hundredths figure (Money): paise are its units.
    static constexpr Figure fromPaise(qint64 paise) requires(Places == 2) { return Figure(paise); }
    static constexpr Figure fromRupees(qint64 rupees) requires(Places == 2) { return Figure(rupees) * 100; }
    constexpr qint64 paise() const requires(Places == 2) { return m_units; }
    // An amount as written in the books: "1234", "1234.5", "1,234.50",
    // "-12.05" read by the strict reader with thousands commas skipped;
    // nullopt on anything else, more than two decimals and more than 15 whole
    // digits included (never rounded, never cut).
    static std::optional<Figure> parseAmount(const QString& text) requires(Places == 2) {
        return parse(text, {.commas = true, .roundExtraDecimals = false});
    }
    // Whole rupees, rounded half away from zero ("RoundHalfUp").
    qint64 roundedRupees() const requires(Places == 2) { return rescaled<0>().units(); }

private:
    constexpr explicit Figure(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

// The exact product of figures of any scales at the scale R, cut once as
// `rule` says: a quantity x its rate x (1 + VAT/100) to the paisa, a basic
// pay x a percent per 100 to whole rupees, half up.
template <int R, int... P> Figure<R> productAt(ProductRule rule, Figure<P>... factors) {
    return Figure<R>::fromUnits(roundedProduct({factors.units()...}, (0 + ... + P), R, rule));
}

using Hundredths = Figure<2>;
using TenThousandths = Figure<4>;
using Millionths = Figure<6>;
// An amount of rupees, exact to the paisa: the hundredths figure, its units
// paise. The data layer binds and reads it as the paise (a 64-bit integer).
using Money = Hundredths;

// An amount with its whole digits grouped the Indian way and its paise
// ("20,00,00,000.00").
QString groupedMoneyText(Money m);

// ---------------------------------------------------------------------------
// The amount bound. The largest amount the program accepts: in one amount box
// or cell, and again in every amount a writer stores or posts (a receipt's or
// voucher's total, a posting, a salary row, a pay, a fine, a deposit, an
// opening balance, a rate, a line's quantity x rate). Ten crore rupees is
// beyond any fee, bill or voucher of a school, and with every stored amount
// within it the sums of the books and registers, added in 64-bit paise, cannot
// overflow: it would take some 900 million such amounts.
constexpr Money kLargestAmount = Money::fromRupees(100'000'000);

constexpr bool withinAmountBound(Money m) {
    return m <= kLargestAmount && m >= -kLargestAmount;
}

// "10,00,00,000.00": the bound as a message names it.
QString largestAmountText();

// "An amount can be at most 10,00,00,000.00 rupees.": the one refusal of an
// amount past the bound.
QString amountBoundMessage();

// Whether the number at the start of a typed text (blanks skipped, an optional
// sign, digits with or without thousands commas, a point and decimals) lies
// within the bound, judged exactly whatever its length or decimals; a text
// that does not begin with a number is no amount past the bound.
bool typedWithinAmountBound(const QString& text);

} // namespace telvo

Q_DECLARE_METATYPE(telvo::Money)
