/*
 * Carries statements, bound values and results between Qt's types and the forms libpq takes. Named
 * placeholders become numbered ones, and the names and slots noted on the way tell which bound
 * value goes to which number; a value is then turned into text or, for bytes, into binary form. On
 * the way back a cell's server type picks both the Qt type and the way its text is parsed, and a
 * record is built from such cells. Nothing is kept between calls, and cells are expected in the
 * server's text format.
 */
#include "platform/db/PgStatement.h"
#include "platform/db/Utf8Check.h"

#include "platform/core/Money.h"
#include "platform/db/PgDirect.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlField>
#include <QTime>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace telvo::db {

namespace {

bool placeholderChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// Digits of a small number written into `out` at `at`.
void putDigits(char* out, int value, int width) {
    // Filled from the last digit backwards, so short numbers get leading zeros: 7 in a width of 2
    // gives "07".
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = char('0' + value % 10);
}

QByteArray isoDateBytes(const QDate& d) {
    const int y = d.year();
    if (y < 0 || y > 9999)
        return d.toString(Qt::ISODate).toLatin1();
    // The buffer starts as ten dashes and the digits go in at 0, 5 and 8, which leaves the
    // separators at 4 and 7, as in 2024-03-07.
    QByteArray out(10, '-');
    putDigits(out.data(), y, 4);
    putDigits(out.data() + 5, d.month(), 2);
    putDigits(out.data() + 8, d.day(), 2);
    return out;
}

// Nothing is checked here: the caller makes sure that the range lies within the text and holds
// digits. From 5 for 2 in "2024-03-07" gives 3.
int digitsAt(const char* v, int from, int count) {
    int n = 0;
    for (int i = from; i < from + count; ++i)
        n = n * 10 + (v[i] - '0');
    return n;
}

} // namespace

bool boundAsNull(const QVariant& v) {
    // In Qt 6 QVariant::isNull does not ask the held value, so types with a null of their own need
    // a case here.
    switch (v.typeId()) {
    // Looked at where the value is held, not copied out (a bulk write asks of every cell).
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate:
        return v.toDate().isNull();
    case QMetaType::QDateTime:
        return v.toDateTime().isNull();
    case QMetaType::QTime:
        return v.toTime().isNull();
    default:
        return v.isNull();
    }
}

// `out` has to come in without names or slots, since the numbering counts on from what it holds.
// "A = :x OR B = :y OR C = :x" gets $1, $2 and $3, with the names ":x" and ":y" and the slots 0,
// 1, 0.
QByteArray postgresPositional(const QString& sql, PgPrepared& out) {
    QString text;
    text.reserve(sql.size() + 8);
    QChar closing; // the quote being inside of, if any
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!closing.isNull()) {
            // A doubled quote closes the literal and opens it again at once, so 'it''s :x' stays
            // quoted throughout.
            if (c == closing)
                closing = QChar();
            text += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            closing = c;
            text += c;
            continue;
        }
        // In a cast such as "::text" the first colon has no name character after it and the second
        // has a colon before it, so neither starts a placeholder.
        const bool starts = c == QLatin1Char(':') && i + 1 < n && placeholderChar(sql.at(i + 1)) &&
                            (i == 0 || sql.at(i - 1) != QLatin1Char(':'));
        if (!starts) {
            text += c;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && placeholderChar(sql.at(j)))
            ++j;
        const QString name = sql.mid(i, j - i);
        size_t slot = 0;
        while (slot < out.names.size() && out.names[slot] != name)
            ++slot;
        // When the search ran off the end, `slot` is already the index the new name gets.
        if (slot == out.names.size())
            out.names.push_back(name);
        out.slotOfParam.push_back(int(slot));
        text += QLatin1Char('$') + QString::number(out.slotOfParam.size());
        i = j - 1;
    }
    return text.toUtf8();
}

QByteArray postgresParam(const QVariant& v, int& format) {
    format = 0;
    if (boundAsNull(v))
        return QByteArray();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QByteArray::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return QByteArrayLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        // The shortest form of a negative zero is "0": its sign is kept.
        if (d == 0 && std::signbit(d))
            return QByteArrayLiteral("-0");
        // The shortest digits that read back as the same double, so 0.1 goes as "0.1" and nothing
        // is lost.
        return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate:
        return isoDateBytes(v.toDate());
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1();
    case QMetaType::QDateTime:
        // The time as the user's clock shows it (with its offset when it has one).
        return v.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QByteArray:
        // Binary form needs no escaping, but the bytes may contain zeros, so their length has to
        // go with them.
        format = 1;
        return v.toByteArray();
    case QMetaType::QString: {
        QByteArray b = v.toString().toUtf8();
        // Empty text must stay distinct from NULL, and a null QByteArray would stand for NULL.
        if (b.isNull())
            b = QByteArray("");
        return b;
    }
    default:
        if (v.userType() == qMetaTypeId<Money>())
            return QByteArray::number(v.value<Money>().paise());
        QByteArray b = v.toString().toUtf8();
        if (b.isNull())
            b = QByteArray("");
        return b;
    }
}

// Kept in step with the cases in postgresCell: a type added to only one of them would give null
// and filled cells different types. A numeric cell may still differ from the double named here,
// when the precision policy asks for text or an integer.
QMetaType postgresCellType(Oid type) {
    switch (type) {
    case 16: // bool
        return QMetaType(QMetaType::Bool);
    case 20: // int8
        return QMetaType(QMetaType::LongLong);
    case 21: // int2
    case 23: // int4
    case 24: // regproc
    case 26: // oid
    case 28: // xid
    case 29: // cid
        return QMetaType(QMetaType::Int);
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return QMetaType(QMetaType::Double);
    case 1082: // date
        return QMetaType(QMetaType::QDate);
    case 1083: // time
    case 1266: // timetz
        return QMetaType(QMetaType::QTime);
    case 1114: // timestamp
    case 1184: // timestamptz
        return QMetaType(QMetaType::QDateTime);
    case 17: // bytea
        return QMetaType(QMetaType::QByteArray);
    default:
        return QMetaType(QMetaType::QString);
    }
}

QVariant postgresCell(const PGresult* r, int row, int column, QSql::NumericalPrecisionPolicy precision) {
    const Oid type = PQftype(r, column);
    // Asked first because libpq hands out an empty string for a NULL cell, which would otherwise
    // look like empty text.
    if (PQgetisnull(r, row, column))
        return QVariant(postgresCellType(type));
    const char* v = PQgetvalue(r, row, column);
    const int len = PQgetlength(r, row, column);
    switch (type) {
    case 16:
        return v[0] == 't';
    case 20:
        return QVariant::fromValue<qlonglong>(postgresInteger(v, len));
    case 21:
    case 23:
    case 24:
    case 26:
    case 28:
    case 29:
        return int(postgresInteger(v, len));
    case 700:
    case 701:
    case 1700: {
        // The policy touches numeric only; float4 and float8 stay doubles. High precision keeps
        // the server's digits as text, where a double could round them; the integer policies cut
        // the fraction off, so 12.75 becomes 12.
        if (type == 1700 && precision == QSql::HighPrecision)
            return QString::fromLatin1(v, len);
        const double d = postgresReal(v, len);
        if (type == 1700 && precision == QSql::LowPrecisionInt64)
            return QVariant::fromValue<qlonglong>(qlonglong(d));
        if (type == 1700 && precision == QSql::LowPrecisionInt32)
            return int(d);
        return d;
    }
    case 1082:
        // The length is tested first, which keeps v[4] and v[7] inside the cell. Other forms, such
        // as "infinity", are left to Qt's parser.
        if (len == 10 && v[4] == '-' && v[7] == '-')
            return QDate(digitsAt(v, 0, 4), digitsAt(v, 5, 2), digitsAt(v, 8, 2));
        return QDate::fromString(QString::fromLatin1(v, len), Qt::ISODate);
    case 1083:
    case 1266:
        // Twelve characters reach to the milliseconds: "10:15:30.123456" is read as 10:15:30.123.
        return QTime::fromString(QString::fromLatin1(v, len).left(12), Qt::ISODateWithMs);
    case 1114:
    case 1184: {
        // "2024-03-07 10:15:00+05" becomes "2024-03-07T10:15:00+05:00" before Qt parses it. An
        // offset with minutes, such as "+05:30", has a colon third from the end and is left alone.
        QString t = QString::fromLatin1(v, len);
        if (t.size() > 10 && t.at(10) == QLatin1Char(' '))
            t[10] = QLatin1Char('T');
        // The server writes a whole-hour offset as "+05": ISO wants "+05:00".
        if (t.size() > 3 &&
            (t.at(t.size() - 3) == QLatin1Char('+') || t.at(t.size() - 3) == QLatin1Char('-')))
            t += QLatin1String(":00");
        const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        // Only timestamptz names a moment, so only it is moved to the local zone; a plain
        // timestamp keeps its clock time.
        return type == 1184 ? dt.toLocalTime() : dt;
    }
    case 17: {
        size_t size = 0;
        // libpq allocates `raw`, so the bytes are copied into `out` and the buffer goes back
        // through PQfreemem.
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &size);
        QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(size));
        PQfreemem(raw);
        return out;
    }
    default:
        return textFromUtf8(v, len);
    }
}

QSqlRecord postgresRecord(const PGresult* r, int row, QSql::NumericalPrecisionPolicy precision) {
    QSqlRecord rec;
    if (!r)
        return rec;
    // libpq has no cell for a row out of range, so the fields then keep their names and types but
    // get no value.
    const bool onRow = row >= 0 && row < PQntuples(r);
    for (int c = 0; c < PQnfields(r); ++c) {
        QSqlField f(QString::fromUtf8(PQfname(r, c)), postgresCellType(PQftype(r, c)));
        if (onRow)
            f.setValue(postgresCell(r, row, c, precision));
        rec.append(f);
    }
    return rec;
}

} // namespace telvo::db
