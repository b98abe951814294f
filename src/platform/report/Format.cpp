/*
 * Turns cell values into the text a report prints, and resolves the column expressions and field
 * templates a layout is written with. Cells reach toNumber, which keeps a whole number and a
 * double side by side, and formatValue picks the wording from the format asked for. Expression and
 * Template look up their columns once, when they are constructed, and afterwards read rows by
 * index. They must therefore be used with rows that have the same columns in the same order as the
 * rows they were built from. Amounts of money stay whole paise until they become text.
 */
#include "platform/report/Format.h"

#include "platform/core/Dates.h"
#include "platform/core/Money.h"
#include "platform/core/Numbers.h"
#include "platform/db/SqlQuery.h"

#include <QRegularExpression>
#include <cmath>

namespace telvo::report {

FormatOptions formatOf(const Element& e) {
    FormatOptions f;
    f.format = e.format;
    f.decimals = e.decimals;
    f.maxDecimals = e.maxDecimals;
    f.pattern = e.pattern;
    f.blankWhenZero = e.blankWhenZero;
    f.separators = e.separators;
    f.prefix = e.prefix;
    f.suffix = e.suffix;
    return f;
}

// A null number becomes an invalid variant, which formatValue prints as nothing at all.
QVariant Number::toVariant() const {
    if (null)
        return {};
    return integral ? QVariant::fromValue<qlonglong>(i) : QVariant(d);
}

// Tries Money first, then the numeric types, then the text of the cell. What none of them can read
// comes back with null still true, so callers must test null before using i or d.
Number toNumber(const QVariant& v) {
    Number n;
    if (!v.isValid() || v.isNull())
        return n;
    if (v.userType() == qMetaTypeId<Money>()) {
        n.null = false;
        n.i = v.value<Money>().paise();
        n.d = double(n.i);
        return n;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        n.null = false;
        n.d = v.toDouble();
        // Whole values read as doubles (PostgreSQL sums, SQLite arithmetic) stay exact.
        if (std::abs(n.d) < 9e15 && n.d == std::floor(n.d)) {
            // Below 9e15 a double holds every whole number exactly, so the cast loses nothing.
            // 2.5, 1e16, infinity and NaN all fail the test and stay doubles.
            n.i = qint64(n.d);
        } else {
            n.integral = false;
        }
        return n;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        n.null = false;
        n.i = v.toLongLong();
        n.d = double(n.i);
        return n;
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return n;
    bool ok = false;
    // Whole numbers are tried before doubles so that long digit strings keep their last digits:
    // 9007199254740993 would come out of a double as 9007199254740992.
    n.i = s.toLongLong(&ok);
    if (ok) {
        n.null = false;
        n.d = double(n.i);
        return n;
    }
    n.d = s.toDouble(&ok);
    if (!ok)
        return n;
    n.null = false;
    if (std::abs(n.d) < 9e15 && n.d == std::floor(n.d))
        n.i = qint64(n.d);
    else
        n.integral = false;
    return n;
}

namespace {

// Indexed by the number itself. The entry for zero is blank because the callers leave out parts
// that are zero.
const char* const kOnes[] = {"",         "One",     "Two",     "Three",     "Four",     "Five",    "Six",
                             "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",  "Thirteen",
                             "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
// Indexed by the tens digit. The first two entries only fill their places, since numbers below 20
// come from kOnes.
const char* const kTens[] = {"",      "",      "Twenty",  "Thirty", "Forty",
                             "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// Takes 0 to 99. 45 gives kTens[4] and kOnes[5], "Forty Five"; 40 has no ones and stays "Forty".
QString belowHundred(int n) {
    if (n < 20)
        return QString::fromLatin1(kOnes[n]);
    QString s = QString::fromLatin1(kTens[n / 10]);
    if (n % 10)
        s += QLatin1Char(' ') + QString::fromLatin1(kOnes[n % 10]);
    return s;
}

// Takes 0 to 999. 305 gives the parts "Three Hundred" and "Five"; joining a list leaves no stray
// space when one of them is absent.
QString belowThousand(int n) {
    QStringList parts;
    if (n >= 100)
        parts << QString::fromLatin1(kOnes[n / 100]) + QStringLiteral(" Hundred");
    if (n % 100)
        parts << belowHundred(n % 100);
    return parts.join(QLatin1Char(' '));
}

// Whole rupees in the Indian system: crore, lakh, thousand, hundred.
QString wholeInWords(qint64 n) {
    if (n == 0)
        return QStringLiteral("Zero");
    QStringList parts;
    // The crores are worded by the same function, so their number has no upper limit of 99.
    // 123456789 splits into 12 crore, 34 lakh, 56 thousand and 789.
    const qint64 crore = n / 10000000;
    n %= 10000000;
    if (crore)
        parts << wholeInWords(crore) + QStringLiteral(" Crore");
    // The remainder is below one crore here, so the lakhs are at most 99 and within the range of
    // belowHundred. The same holds for the thousands.
    const int lakh = int(n / 100000);
    n %= 100000;
    if (lakh)
        parts << belowHundred(lakh) + QStringLiteral(" Lakh");
    const int thousand = int(n / 1000);
    n %= 1000;
    if (thousand)
        parts << belowHundred(thousand) + QStringLiteral(" Thousand");
    if (n)
        parts << belowThousand(int(n));
    return parts.join(QLatin1Char(' '));
}

// Only trailing spaces go; leading ones stay, so an indented text keeps its indent.
QString trimRight(QString s) {
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    s.truncate(n);
    return s;
}

// A positive maxDecimals overrides decimals. Otherwise a whole 12 with two decimals gets its zeros
// as text, "12.00", without passing through a double, and a fraction with decimals below zero
// prints two places.
QString numberText(const Number& n, int decimals, int maxDecimals = 0) {
    if (maxDecimals > 0)
        return n.integral ? QString::number(n.i) : plainDecimal(n.d, maxDecimals);
    if (n.integral && decimals <= 0)
        return QString::number(n.i);
    if (n.integral)
        return QString::number(n.i) + QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return QString::number(n.d, 'f', decimals < 0 ? 2 : decimals);
}

} // namespace

QString amountInWords(qint64 paise) {
    // The sign is taken off first because division and remainder would both carry it. -12050
    // becomes 120 rupees and 50 paise with "Minus" in front.
    const bool negative = paise < 0;
    const qint64 a = negative ? -paise : paise;
    QString s = QStringLiteral("Rupees ") + wholeInWords(a / 100);
    if (a % 100)
        s += QStringLiteral(" and Paise ") + belowHundred(int(a % 100));
    s += QStringLiteral(" Only");
    return negative ? QStringLiteral("Minus ") + s : s;
}

QString formatValue(const QVariant& v, const FormatOptions& f) {
    if (!v.isValid() || v.isNull())
        return {};
    QString body;
    switch (f.format) {
    case ValueFormat::Text:
        // The cell's own type decides here. A date loses its time, bytes print nothing, and with
        // decimals unset a double of 12.0 prints "12" while 2.5 prints "2.50".
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            body = formatDate(db::toDate(v));
        else if (v.typeId() == QMetaType::QByteArray)
            body.clear();
        else if (v.typeId() == QMetaType::Double)
            body = numberText(toNumber(v), f.decimals);
        else if (v.userType() == qMetaTypeId<Money>())
            body = v.value<Money>().toFixedText();
        else
            body = trimRight(v.toString());
        break;
    case ValueFormat::Date: {
        const QDate d = db::toDate(v);
        // A cell that cannot be read as a date prints its own text, so the reader still sees what
        // it holds.
        if (!d.isValid())
            body = trimRight(v.toString());
        else
            body = f.pattern.isEmpty() ? formatDate(d) : d.toString(f.pattern);
        break;
    }
    case ValueFormat::Money:
    case ValueFormat::Number:
    case ValueFormat::Words: {
        const Number n = toNumber(v);
        // Text that is no number passes through as it stands, without prefix or suffix.
        if (n.null)
            return trimRight(v.toString());
        if (f.blankWhenZero && (n.integral ? n.i == 0 : n.d == 0))
            return {};
        if (f.format == ValueFormat::Money) {
            // The number counts paise, so 12050 prints as 120.50. A fraction of a paisa is rounded
            // to the nearest one, halves away from zero.
            const qint64 p = n.integral ? n.i : std::llround(n.d);
            body = Money::fromPaise(p).toFixedText();
        } else if (f.format == ValueFormat::Words) {
            body = amountInWords(n.integral ? n.i : std::llround(n.d));
        } else {
            body = numberText(n, f.decimals, f.maxDecimals);
        }
        if (f.separators && f.format != ValueFormat::Words)
            body = groupedDigits(body);
        break;
    }
    }
    // Returned bare so that a prefix or suffix does not stand alone beside an empty value.
    if (body.isEmpty())
        return body;
    return f.prefix + body + f.suffix;
}

// Reads one signed term per pass. "DEBIT - CREDIT" gives DEBIT with sign 1 and CREDIT with sign
// -1. Blank text gives no terms, and value then returns an invalid variant.
Expression::Expression(const QString& text, const RowSet& rows) {
    static const QRegularExpression token(
        QStringLiteral("\\s*([+-]?)\\s*([A-Za-z_][A-Za-z0-9_.$]*|\\d+(?:\\.\\d+)?)\\s*"));
    int pos = 0;
    bool first = true;
    const QString t = text.trimmed();
    while (pos < t.size()) {
        // The match must start exactly at pos; otherwise the search would skip over characters it
        // cannot read instead of reporting them.
        const auto m = token.match(t, pos, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength() == 0 || (!first && m.captured(1).isEmpty()))
            throw ReportError(QStringLiteral("The expression \"%1\" is not a sum of columns").arg(text));
        Term term;
        term.sign = m.captured(1) == QLatin1String("-") ? -1 : 1;
        const QString word = m.captured(2);
        if (word.at(0).isDigit()) {
            // A constant is added to the raw number of the cell, which for Money is paise: "AMT +
            // 100" adds one rupee.
            term.constant = toNumber(word);
        } else {
            // "TABLE.COLUMN" names the column the query returns as COLUMN.
            QString col = word;
            if (rows.columnIndex(col) < 0 && col.contains(QLatin1Char('.')))
                col = col.section(QLatin1Char('.'), -1);
            term.column = rows.columnIndex(col);
            // Rows given as an empty list carry no column names: nothing to check against.
            if (term.column < 0 && rows.columnCount() == 0)
                term.column = kUnknownColumn;
            else if (term.column < 0)
                throw ReportError(QStringLiteral("The report's rows have no column %1").arg(word));
        }
        m_terms.push_back(term);
        pos = int(m.capturedEnd());
        first = false;
    }
}

QVariant Expression::value(const RowSet& rows, int row) const {
    if (m_terms.empty() || row < 0 || row >= rows.rowCount())
        return {};
    // A single column is handed on untouched, so texts and dates survive. "-AMT" is not a plain
    // column and goes through number.
    if (isColumn())
        return rows.at(row, m_terms[0].column);
    return number(rows, row).toVariant();
}

// Null cells are skipped and do not make the sum null. It is null only when no term gave a number.
Number Expression::number(const RowSet& rows, int row) const {
    Number sum;
    if (row < 0 || row >= rows.rowCount())
        return sum;
    for (const Term& t : m_terms) {
        if (t.column == kUnknownColumn)
            continue;
        const Number n = t.column >= 0 ? toNumber(rows.at(row, t.column)) : t.constant;
        if (n.null)
            continue;
        if (sum.null) {
            sum.null = false;
            sum.i = 0;
            sum.d = 0;
        }
        // One fractional term makes the whole sum fractional. i then lacks that term, and d is the
        // field that holds the total.
        sum.integral = sum.integral && n.integral;
        sum.i += t.sign * n.i;
        sum.d += t.sign * n.d;
    }
    return sum;
}

// One term with a value is enough, and a constant counts by itself. The row is not checked here,
// so the caller passes one that exists.
bool Expression::present(const RowSet& rows, int row) const {
    for (const Term& t : m_terms) {
        if (t.column == kUnknownColumn)
            continue;
        if (t.column < 0)
            return true;
        const QVariant& v = rows.at(row, t.column);
        if (!v.isNull() && v.isValid() &&
            !(v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            return true;
    }
    return false;
}

// Cuts the text into literal parts and column parts, in order. Braces that do not fit the pattern,
// such as a kind not in its list, stay in the text as literals.
Template::Template(const QString& text, const RowSet& rows) {
    static const QRegularExpression field(
        QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_.]*)(?::(text|date|money|number|words))?\\}"));
    int pos = 0;
    auto it = field.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedStart() > pos)
            m_parts.push_back(Part{text.mid(pos, m.capturedStart() - pos), -1, {}});
        Part p;
        QString col = m.captured(1);
        if (rows.columnIndex(col) < 0 && col.contains(QLatin1Char('.')))
            col = col.section(QLatin1Char('.'), -1);
        p.column = rows.columnIndex(col);
        if (p.column < 0 && rows.columnCount() == 0)
            p.column = kUnknownColumn;
        else if (p.column < 0)
            throw ReportError(QStringLiteral("The report's rows have no column %1").arg(m.captured(1)));
        const QString kind = m.captured(2);
        p.format.format = kind == QLatin1String("date")     ? ValueFormat::Date
                          : kind == QLatin1String("money")  ? ValueFormat::Money
                          : kind == QLatin1String("number") ? ValueFormat::Number
                          : kind == QLatin1String("words")  ? ValueFormat::Words
                                                            : ValueFormat::Text;
        m_parts.push_back(p);
        pos = int(m.capturedEnd());
    }
    if (pos < text.size())
        m_parts.push_back(Part{text.mid(pos), -1, {}});
}

// A null cell or a row out of range drops only the field; the literal text around it still prints.
QString Template::render(const RowSet& rows, int row) const {
    QString out;
    for (const Part& p : m_parts) {
        if (p.column == kUnknownColumn)
            continue;
        if (p.column < 0)
            out += p.literal;
        else if (row >= 0 && row < rows.rowCount())
            out += formatValue(rows.at(row, p.column), p.format);
    }
    return out;
}

} // namespace telvo::report
