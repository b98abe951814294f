#include "platform/core/TypedText.h"

#include "platform/core/Figure.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace telvo {

namespace {

constexpr FigureSyntax kLeading{.leading = true};

} // namespace

QString leadingNumberText(const QString& text) {
    // The digits as typed: text, not a figure, so no digit is dropped.
    QString digits;
    readFigure(text, 0, kLeading, &digits);
    return digits;
}

double floatColumnNumber(const QString& text) {
    // Digits alone, 15 at most (the usual membership or form number): the
    // whole number they make, which a double holds exactly, so it is the
    // double the general reading below gives, made without a text between.
    if (!text.isEmpty() && text.size() <= 15 &&
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        qint64 whole = 0;
        for (QChar c : text)
            whole = whole * 10 + (c.unicode() - u'0');
        return double(whole);
    }
    // The decimal digits the one reader found, whatever their length, turned
    // into the nearest double once: the only float read of typed text.
    return leadingNumberText(text).toDouble();
}

namespace {
const QString kNaN = QStringLiteral("NaN");
const QString kInfinity = QStringLiteral("Infinity");
const QString kMinusInfinity = QStringLiteral("-Infinity");
} // namespace

QString shortestNumberText(double value) {
    if (std::isnan(value))
        return kNaN;
    if (std::isinf(value))
        return value > 0 ? kInfinity : kMinusInfinity;
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

bool showsStoredNumber(const QString& text, const QVariant& stored) {
    return stored.isValid() && !stored.isNull() && text == storedNumberText(stored);
}

QString storedNumberText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return shortestNumberText(value.toDouble());
    default:
        // A number an earlier version kept as text in the column: as stored.
        return value.toString();
    }
}

std::optional<qint64> wholeNumber(const QString& text) {
    const FigureReading r = readFigure(text, 0, kLeading);
    if (r.status != FigureStatus::Number)
        return std::nullopt;
    return r.units;
}

bool isNumberText(const QString& text) {
    return readFigure(text, 6).status != FigureStatus::NoNumber;
}

bool startsWithNumber(const QString& text) {
    return readFigure(text, 6, kLeading).beganWithNumber;
}

int mostWholeDigits(int places) {
    return std::min(kFigureDigits, 18 - std::clamp(places, 0, 6));
}

bool numberTooLarge(const QString& text, int places) {
    // A figure with no more whole digits (leading zeros aside) than
    // mostWholeDigits fits its scale whatever its decimals.
    return readFigure(text, 0, kLeading).wholeDigits > mostWholeDigits(places);
}

QString numberRefusal(const QString& text, const QString& what, bool allowNegative, int places) {
    if (text.trimmed().isEmpty())
        return {};
    const FigureReading r = readFigure(text, 0, kLeading);
    if (!r.beganWithNumber)
        return QStringLiteral("%1 must be a number: \"%2\" is not.").arg(what, text.trimmed());
    if (r.wholeDigits > mostWholeDigits(places))
        return QStringLiteral("%1 can have at most %2 digits before the point: \"%3\" has more.")
            .arg(what)
            .arg(mostWholeDigits(places))
            .arg(text.trimmed());
    if (!allowNegative && r.negative)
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
