#include "platform/core/TypedText.h"

#include <QRegularExpression>
#include <algorithm>

namespace telvo {

namespace {

// The leading number of a text: sign, integer digits, fraction digits, as
// views into the text (or into its copy without spaces, when it had any).
struct Leading {
    bool negative = false;
    QStringView whole;    // without leading zeros (empty for 0)
    QStringView fraction; // without trailing zeros
    QString compact;      // the text without its spaces, when it had any
};

void parseLeading(const QString& text, Leading& r) {
    // Spaces anywhere are left out; a copy is made only when there are any.
    QStringView s(text);
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); })) {
        r.compact.reserve(text.size());
        for (const QChar c : text)
            if (!c.isSpace())
                r.compact += c;
        s = r.compact;
    }
    const auto digit = [&s](qsizetype i) { return i < s.size() && s[i] >= u'0' && s[i] <= u'9'; };
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        r.negative = s[i++] == QLatin1Char('-');
    qsizetype from = i;
    while (digit(i))
        ++i;
    r.whole = s.mid(from, i - from);
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        from = ++i;
        while (digit(i))
            ++i;
        r.fraction = s.mid(from, i - from);
    }
    while (r.whole.startsWith(QLatin1Char('0')))
        r.whole = r.whole.mid(1);
    while (r.fraction.endsWith(QLatin1Char('0')))
        r.fraction.chop(1);
    if (r.whole.isEmpty() && r.fraction.isEmpty())
        r.negative = false;
}

// The value of at most 18 ASCII digits.
qint64 digitsValue(QStringView digits) {
    qint64 v = 0;
    for (const QChar c : digits)
        v = v * 10 + (c.unicode() - u'0');
    return v;
}

} // namespace

QString leadingNumberText(const QString& text) {
    Leading n;
    parseLeading(text, n);
    QString out = n.whole.isEmpty() ? QStringLiteral("0") : n.whole.toString();
    if (!n.fraction.isEmpty()) {
        out += QLatin1Char('.');
        out += n.fraction;
    }
    return n.negative ? QLatin1Char('-') + out : out;
}

double leadingNumber(const QString& text) {
    Leading n;
    parseLeading(text, n);
    // A whole number of up to 15 digits is exact in a double: no text to read back.
    if (n.fraction.isEmpty() && n.whole.size() <= 15) {
        const double v = double(digitsValue(n.whole));
        return n.negative ? -v : v;
    }
    return leadingNumberText(text).toDouble();
}

qint64 leadingHundredths(const QString& text) {
    Leading n;
    parseLeading(text, n);
    // Whole numbers beyond what paise in 64 bits can hold are clipped.
    qint64 v = digitsValue(n.whole.left(15)) * 100;
    const auto fractionDigit = [&n](qsizetype i) {
        return i < n.fraction.size() ? n.fraction[i].unicode() - u'0' : 0;
    };
    v += fractionDigit(0) * 10 + fractionDigit(1);
    if (fractionDigit(2) >= 5)
        v += 1;
    return n.negative ? -v : v;
}

bool isNumberText(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\s*([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
    return number.match(text).hasMatch();
}

bool startsWithNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\s*([0-9]|\\.[0-9])"));
    return number.match(text).hasMatch();
}

QString numberRefusal(const QString& text, const QString& what, bool allowNegative) {
    if (text.trimmed().isEmpty())
        return {};
    if (!startsWithNumber(text))
        return QStringLiteral("%1 must be a number: \"%2\" is not.").arg(what, text.trimmed());
    if (!allowNegative && leadingNumberText(text).startsWith(QLatin1Char('-')))
        return QStringLiteral("%1 cannot be negative.").arg(what);
    return {};
}

QString hundredthsText(qint64 hundredths) {
    const bool negative = hundredths < 0;
    const quint64 a = negative ? quint64(-hundredths) : quint64(hundredths);
    QString out = QString::number(a / 100);
    const quint64 cents = a % 100;
    if (cents != 0) {
        out += QLatin1Char('.');
        out += QChar(u'0' + int(cents / 10));
        if (cents % 10 != 0)
            out += QChar(u'0' + int(cents % 10));
    }
    return negative ? QLatin1Char('-') + out : out;
}

QString properCase(const QString& text) {
    QString s = text.trimmed().toLower();
    bool start = true;
    for (QChar& c : s) {
        if (c.isSpace()) {
            start = true;
        } else {
            if (start)
                c = c.toUpper();
            start = false;
        }
    }
    return s;
}

} // namespace telvo
