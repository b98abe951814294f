#include "platform/core/Figure.h"

#include <limits>

namespace telvo {

namespace {

bool asciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

constexpr __int128 kMaxUnits = std::numeric_limits<qint64>::max();

} // namespace

FigureReading readFigure(QStringView text, int places, FigureSyntax syntax, QString* digits) {
    if (places < 0 || places > 6)
        throw std::invalid_argument("a figure keeps at most six decimals");
    FigureReading r;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    // In a leading reading blanks anywhere are left out; in a strict one only
    // around the number and after its sign.
    const auto skippable = [&](QChar c) { return syntax.leading && c.isSpace(); };

    skipBlanks();
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        r.hasSign = true;
        ++i;
    }
    skipBlanks();

    // The whole part: its significant digits (leading zeros aside) are kept
    // as long as they fit; past kFigureDigits the figure is too large.
    qint64 whole = 0;
    int significant = 0;
    bool anyDigit = false;
    QString wholeText, fractionText; // the digits as typed, for `digits`
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (asciiDigit(c)) {
            anyDigit = true;
            const int d = c.unicode() - u'0';
            if (significant > 0 || d != 0) {
                ++significant;
                if (digits)
                    wholeText += c;
            }
            if (significant <= kFigureDigits)
                whole = whole * 10 + d;
        } else if (!(syntax.commas && c == QLatin1Char(',')) && !skippable(c)) {
            break;
        }
    }
    // The decimals: the first `places` kept, the first one past them decides
    // the rounding, any further non-zero one is noted as cut.
    qint64 fraction = 0;
    int fractionDigits = 0;
    int firstDropped = -1;
    bool droppedNonZero = false;
    bool fractionNonZero = false;
    if (i < n && text[i] == QLatin1Char('.')) {
        r.hasPoint = true;
        for (++i; i < n; ++i) {
            const QChar c = text[i];
            if (asciiDigit(c)) {
                anyDigit = true;
                const int d = c.unicode() - u'0';
                fractionNonZero = fractionNonZero || d != 0;
                if (digits)
                    fractionText += c;
                if (fractionDigits < places) {
                    fraction = fraction * 10 + d;
                } else {
                    if (firstDropped < 0)
                        firstDropped = d;
                    droppedNonZero = droppedNonZero || d != 0;
                }
                ++fractionDigits;
            } else if (!(syntax.commas && c == QLatin1Char(',')) && !skippable(c)) {
                break;
            }
        }
    }
    r.beganWithNumber = anyDigit;
    r.wholeDigits = significant;
    r.negative = negative && (significant > 0 || fractionNonZero);
    if (digits) {
        while (fractionText.endsWith(QLatin1Char('0')))
            fractionText.chop(1);
        *digits = (r.negative ? QStringLiteral("-") : QString()) +
                  (wholeText.isEmpty() ? QStringLiteral("0") : wholeText) +
                  (fractionText.isEmpty() ? QString() : QLatin1Char('.') + fractionText);
    }

    if (syntax.leading) {
        if (!anyDigit) { // a text without a number reads as 0
            r.status = FigureStatus::Number;
            return r;
        }
    } else {
        skipBlanks();
        if (!anyDigit || i != n) {
            r.status = FigureStatus::NoNumber;
            return r;
        }
    }
    if (significant > kFigureDigits) {
        r.status = FigureStatus::TooLarge;
        return r;
    }
    if (!syntax.roundExtraDecimals && fractionDigits > places) {
        r.status = FigureStatus::TooPrecise;
        return r;
    }
    for (int k = std::min(fractionDigits, places); k < places; ++k)
        fraction *= 10;
    __int128 units = __int128(whole) * figureScale(places) + fraction;
    r.cutNonZero = droppedNonZero;
    if (firstDropped >= 5) {
        ++units;
        r.roundedUp = true;
    }
    if (units > kMaxUnits) {
        r.status = FigureStatus::TooLarge;
        return r;
    }
    r.status = FigureStatus::Number;
    r.units = qint64(negative ? -units : units);
    return r;
}

qint64 checkedUnits(__int128 v) {
    if (v > kMaxUnits || v < -kMaxUnits)
        throw FigureOverflow();
    return qint64(v);
}

__int128 checkedProduct(__int128 a, __int128 b) {
    __int128 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        throw FigureOverflow();
    return r;
}

qint64 roundedDivide(__int128 a, __int128 b) {
    if (b == 0)
        throw std::domain_error("division by zero");
    if (b < 0) {
        a = -a;
        b = -b;
    }
    // Half away from zero: (|a| + b/2) / b, done as (2|a| + b) / 2b so an odd b is exact.
    const __int128 mag = a >= 0 ? a : -a;
    const __int128 q = mag / b;
    const __int128 rest = mag % b;
    const __int128 rounded = q + (rest * 2 >= b ? 1 : 0);
    return checkedUnits(a >= 0 ? rounded : -rounded);
}

namespace {
// 10^n in 128 bits, or FigureOverflow.
__int128 wideScale(int n) {
    __int128 s = 1;
    for (int i = 0; i < n; ++i)
        s = checkedProduct(s, 10);
    return s;
}
} // namespace

qint64 roundedProduct(std::initializer_list<qint64> factors, int places, int resultPlaces, ProductRule rule) {
    if (rule.per <= 0)
        throw std::domain_error("a product is shared out by a positive whole number");
    __int128 product = 1;
    for (const qint64 f : factors)
        product = checkedProduct(product, f);
    __int128 divisor = rule.per;
    if (resultPlaces >= places)
        product = checkedProduct(product, wideScale(resultPlaces - places));
    else
        divisor = checkedProduct(divisor, wideScale(places - resultPlaces));
    if (rule.rounding == Rounding::HalfAwayFromZero)
        return roundedDivide(product, divisor);
    // Half up: floor(product / divisor + 1/2), from the floored quotient and
    // its remainder (0 <= rest < divisor), so nothing is doubled past 128 bits.
    __int128 q = product / divisor;
    __int128 rest = product % divisor;
    if (rest < 0) {
        --q;
        rest += divisor;
    }
    return checkedUnits(rest >= divisor - rest ? q + 1 : q);
}

QString plainFigureText(qint64 units, int places) {
    QString s = fixedFigureText(units, places);
    if (places > 0) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QString fixedFigureText(qint64 units, int places) {
    const bool negative = units < 0;
    // The magnitude without overflowing at the smallest 64-bit value.
    const quint64 mag = negative ? quint64(-(units + 1)) + 1 : quint64(units);
    const quint64 scale = quint64(figureScale(places));
    QString s = QString::number(mag / scale);
    if (places > 0)
        s += QLatin1Char('.') + QStringLiteral("%1").arg(mag % scale, places, 10, QLatin1Char('0'));
    return negative && mag != 0 ? QLatin1Char('-') + s : s;
}

QString groupedDigits(const QString& plain) {
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString body = negative ? plain.mid(1) : plain;
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? body : body.left(point);
    const QString rest = point < 0 ? QString() : body.mid(point);
    // The last three digits, then pairs.
    QString grouped;
    qsizetype end = whole.size();
    if (end > 3) {
        grouped = whole.mid(end - 3);
        end -= 3;
        while (end > 0) {
            const qsizetype from = std::max<qsizetype>(0, end - 2);
            grouped.prepend(whole.mid(from, end - from) + QLatin1Char(','));
            end = from;
        }
    } else {
        grouped = whole;
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + rest;
}

QString groupedMoneyText(Money m) {
    return groupedDigits(fixedFigureText(m.paise(), 2));
}

// ---------------------------------------------------------------------------
// The amount bound

QString largestAmountText() {
    return QStringLiteral("10,00,00,000.00");
}

QString amountBoundMessage() {
    return QStringLiteral("An amount can be at most %1 rupees.").arg(largestAmountText());
}

bool typedWithinAmountBound(const QString& text) {
    // Read to the paisa with commas skipped; a figure exactly at the bound
    // whose further decimals were dropped lies past it.
    const FigureReading r = readFigure(text, 2, {.leading = true, .commas = true});
    if (r.status == FigureStatus::TooLarge)
        return false;
    const qint64 largest = kLargestAmount.paise();
    const qint64 mag = r.units < 0 ? -r.units : r.units;
    if (mag != largest)
        return mag < largest;
    return r.roundedUp || !r.cutNonZero;
}

} // namespace telvo
