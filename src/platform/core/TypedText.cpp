#include "platform/core/TypedText.h"

#include "platform/core/Figure.h"

#include <algorithm>

namespace telvo {

namespace {

constexpr FigureSyntax kLeading{true, false, true};

// The leading number's digits as typed, without needless zeros: the text a
// box shows once left. It is text, not a figure: no digit is dropped.
QString leadingDigits(const QString& text) {
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            compact += c;
    const auto digit = [&compact](qsizetype i) {
        return i < compact.size() && compact[i] >= u'0' && compact[i] <= u'9';
    };
    qsizetype i = 0;
    bool negative = false;
    if (i < compact.size() && (compact[i] == QLatin1Char('+') || compact[i] == QLatin1Char('-')))
        negative = compact[i++] == QLatin1Char('-');
    qsizetype from = i;
    while (digit(i))
        ++i;
    QStringView whole = QStringView(compact).mid(from, i - from);
    QStringView fraction;
    if (i < compact.size() && compact[i] == QLatin1Char('.')) {
        from = ++i;
        while (digit(i))
            ++i;
        fraction = QStringView(compact).mid(from, i - from);
    }
    while (whole.startsWith(QLatin1Char('0')))
        whole = whole.mid(1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString out = whole.isEmpty() ? QStringLiteral("0") : whole.toString();
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction.toString();
    return negative && (!whole.isEmpty() || !fraction.isEmpty()) ? QLatin1Char('-') + out : out;
}

} // namespace

QString leadingNumberText(const QString& text) {
    return leadingDigits(text);
}

double leadingNumber(const QString& text) {
    // Read as a figure to six places where it fits; a longer figure (a
    // registration number, say) as the double its digits give.
    if (const std::optional<Millionths> f = Millionths::tryLeading(text))
        if (!readFigure(text, 6, kLeading).cutNonZero)
            return f->toDouble();
    return leadingDigits(text).toDouble();
}

bool isNumberText(const QString& text) {
    return readFigure(text, 6, FigureSyntax{}).status != FigureStatus::NoNumber;
}

bool startsWithNumber(const QString& text) {
    return readFigure(text, 6, kLeading).beganWithNumber;
}

int mostWholeDigits(int places) {
    return std::min(kFigureDigits, 18 - std::clamp(places, 0, 6));
}

bool numberTooLarge(const QString& text, int places) {
    if (readFigure(text, 0, kLeading).status == FigureStatus::TooLarge)
        return true;
    // The whole digits as typed, leading zeros aside: a figure with no more
    // than mostWholeDigits of them fits its scale whatever its decimals.
    QString digits = leadingDigits(text);
    if (digits.startsWith(QLatin1Char('-')))
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const qsizetype whole = point < 0 ? digits.size() : point;
    return whole > mostWholeDigits(places);
}

QString numberRefusal(const QString& text, const QString& what, bool allowNegative, int places) {
    if (text.trimmed().isEmpty())
        return {};
    if (!startsWithNumber(text))
        return QStringLiteral("%1 must be a number: \"%2\" is not.").arg(what, text.trimmed());
    if (numberTooLarge(text, places))
        return QStringLiteral("%1 can have at most %2 digits before the point: \"%3\" has more.")
            .arg(what)
            .arg(mostWholeDigits(places))
            .arg(text.trimmed());
    if (!allowNegative && leadingDigits(text).startsWith(QLatin1Char('-')))
        return QStringLiteral("%1 cannot be negative.").arg(what);
    return {};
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
