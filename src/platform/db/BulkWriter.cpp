#include "platform/db/BulkWriter.h"
#include "platform/db/Utf8Check.h"

#include "platform/db/DbError.h"
#include "platform/db/PgDirect.h"
#include "platform/db/PgStatement.h"
#include "platform/db/SqlQuery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <sqlite3.h>
#include <string>

namespace telvo::db {

namespace {
// A value as the statement reads it: PostgreSQL is told its type.
QString typed(const Dialect& d, const QString& placeholder, const QString& type) {
    return d.isPostgres() ? QStringLiteral("CAST(%1 AS %2)").arg(placeholder, type) : placeholder;
}

// A NUL in typed text never reaches the database (PostgreSQL refuses it,
// SQLite cuts the text there).
QString withoutNul(const QString& s) {
    return s.contains(QChar(0)) ? QString(s).remove(QChar(0)) : s;
}

// The lists are written into a std::string: its appends of a few bytes are
// inline, where QByteArray's go through a general insert (a save of a grid
// appends several values per row, thousands of rows).
using Text = std::string;

// `s` appended as a quoted string: JSON's escapes (`json`), or those of an
// element of a PostgreSQL array literal.
void appendQuoted(Text& out, const QByteArray& s, bool json) {
    out += '"';
    // Most texts need no escape: appended whole.
    const bool plain = std::none_of(s.begin(), s.end(), [json](char c) {
        return c == '"' || c == '\\' || (json && static_cast<unsigned char>(c) < 0x20);
    });
    if (plain) {
        out.append(s.constData(), size_t(s.size()));
        out += '"';
        return;
    }
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (json && static_cast<unsigned char>(c) < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

// A text appended as a quoted string, as appendQuoted does. Plain ASCII (most
// texts: no quote, backslash or control character) is copied across as it
// is, with no UTF-8 copy made first.
void appendText(Text& out, const QString& s, bool json) {
    const bool plain = std::all_of(s.begin(), s.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\';
    });
    if (!plain) {
        appendQuoted(out, withoutNul(s).toUtf8(), json);
        return;
    }
    const size_t at = out.size();
    out.resize(at + size_t(s.size()) + 2);
    char* p = out.data() + at;
    *p++ = '"';
    for (const QChar c : s)
        *p++ = char(c.unicode());
    *p = '"';
}

// A whole number appended in decimal, with no text made for it first (a save
// of a grid writes several per row).
void appendInteger(Text& out, qint64 n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, size_t(end - digits));
}

// A date as "yyyy-MM-dd" written by hand (a save writes one per row; the
// library's formatting is slower than the statement's own work).
void appendIsoDate(Text& out, const QDate& day) {
    int year = 0, month = 0, dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    if (year < 1000 || year > 9999) {
        out += day.toString(Qt::ISODate).toLatin1().toStdString();
        return;
    }
    char iso[10];
    for (int i = 3, y = year; i >= 0; --i, y /= 10)
        iso[i] = char('0' + y % 10);
    iso[4] = iso[7] = '-';
    iso[5] = char('0' + month / 10);
    iso[6] = char('0' + month % 10);
    iso[8] = char('0' + dayOfMonth / 10);
    iso[9] = char('0' + dayOfMonth % 10);
    out.append(iso, 10);
}

// A real number as the database reads it back the same: a whole number
// (the usual membership number) written as an integer, which is quicker.
void appendReal(Text& out, double d) {
    if (d == std::floor(d) && std::abs(d) < 1e15)
        appendInteger(out, qint64(d));
    else
        out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest).toStdString();
}

// A value of a row as a JSON value: numbers as numbers, dates as ISO text,
// texts quoted, NULL as null.
void appendJson(Text& out, const QVariant& v, const QString& sql) {
    if (boundAsNull(v)) {
        out += "null";
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        appendInteger(out, v.toLongLong());
        return;
    case QMetaType::Bool:
        out += v.toBool() ? '1' : '0';
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // JSON has no NaN nor infinity: SQLite keeps a NaN as NULL, and reads
        // 9e999 as the infinity it stores (a value another tool stored, kept).
        if (std::isnan(d))
            out += "null";
        else if (std::isinf(d))
            out += d > 0 ? "9e999" : "-9e999";
        else
            appendReal(out, d);
        return;
    }
    case QMetaType::QDate: {
        const QDate day = v.toDate();
        if (!day.isValid()) {
            out += "null";
        } else {
            out += '"';
            appendIsoDate(out, day);
            out += '"';
        }
        return;
    }
    case QMetaType::QByteArray:
    case QMetaType::QDateTime:
        throw DbError(kGenericDbError,
                      QStringLiteral("A value of type %1 is not written in bulk").arg(v.typeName()), sql);
    case QMetaType::QString:
        appendText(out, *static_cast<const QString*>(v.constData()), true);
        return;
    default:
        appendQuoted(out, withoutNul(v.toString()).toUtf8(), true);
    }
}

// A value of a column as an element of a PostgreSQL array literal: quoted in
// the text the server reads (dates ISO, booleans true/false), NULL bare.
void appendElement(Text& out, const QVariant& v, const QString& sql) {
    if (boundAsNull(v)) {
        out += "NULL";
        return;
    }
    if (v.typeId() == QMetaType::QDate) {
        if (!v.toDate().isValid()) {
            out += "NULL";
            return;
        }
        appendIsoDate(out, v.toDate());
        return;
    }
    if ((v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)) {
        appendInteger(out, v.toLongLong());
        return;
    }
    if (v.typeId() == QMetaType::Double && std::isfinite(v.toDouble())) {
        appendReal(out, v.toDouble());
        return;
    }
    if (v.typeId() == QMetaType::QString) {
        appendText(out, *static_cast<const QString*>(v.constData()), false);
        return;
    }
    QByteArray text;
    if (!postgresText(v, text))
        throw DbError(kGenericDbError,
                      QStringLiteral("A value of type %1 is not written in bulk").arg(v.typeName()), sql);
    if (text.isNull())
        out += "NULL";
    else
        appendQuoted(out, text, false);
}

// A common value bound on its own: SQLite keeps dates as ISO text.
QVariant bindable(const Dialect& d, const QVariant& v) {
    if (v.typeId() == QMetaType::QDate && d.isSqlite())
        return v.toDate().isValid() ? QVariant(v.toDate().toString(Qt::ISODate))
                                    : QVariant(QMetaType(QMetaType::QString));
    if (v.typeId() == QMetaType::QString)
        return withoutNul(v.toString());
    return v;
}
} // namespace

BulkWriter::BulkWriter(Db& db, QString table, QString keyColumn, std::vector<TypedColumn> columns,
                       Columns common)
    : m_db(db), m_table(std::move(table)), m_keyColumn(std::move(keyColumn)), m_columns(std::move(columns)),
      m_common(std::move(common)) {
    if (m_db.dialect().isPostgres()) {
        for (size_t c = 0; c <= m_columns.size(); ++c)
            m_names << QStringLiteral(":a%1").arg(c);
    } else {
        m_names << QStringLiteral(":rows");
    }
    for (size_t i = 0; i < m_common.size(); ++i)
        m_names << QStringLiteral(":c%1").arg(i);
}

QString BulkWriter::sql(bool insert, bool numbered) const {
    const Dialect& d = m_db.dialect();
    const auto name = [&](qsizetype i) {
        return numbered ? QLatin1Char('$') + QString::number(i + 1) : m_names[i];
    };
    // The rows as a named list: V (K, C0, C1, ...).
    QStringList names{QStringLiteral("K")}, read;
    for (size_t c = 0; c < m_columns.size(); ++c)
        names << QStringLiteral("C%1").arg(c);
    QString rows;
    if (d.isPostgres()) {
        read << typed(d, name(0), QStringLiteral("BIGINT[]"));
        for (size_t c = 0; c < m_columns.size(); ++c)
            read << typed(d, name(qsizetype(c) + 1), m_columns[c].type + QStringLiteral("[]"));
        rows = QStringLiteral("SELECT * FROM unnest(%1)").arg(read.join(QStringLiteral(", ")));
    } else {
        for (qsizetype c = 0; c < names.size(); ++c)
            read << QStringLiteral("json_extract(value, '$[%1]')").arg(c);
        rows = QStringLiteral("SELECT %1 FROM json_each(%2)").arg(read.join(QStringLiteral(", ")), name(0));
    }
    const qsizetype firstCommon = m_names.size() - qsizetype(m_common.size());
    const QString with = QStringLiteral("WITH V (%1) AS (%2) ").arg(names.join(QStringLiteral(", ")), rows);
    if (insert) {
        QStringList columns{m_keyColumn}, selected{QStringLiteral("V.K")};
        for (size_t c = 0; c < m_columns.size(); ++c) {
            columns << m_columns[c].name;
            selected << QStringLiteral("V.C%1").arg(c);
        }
        for (size_t i = 0; i < m_common.size(); ++i) {
            columns << m_common[i].first;
            selected << typed(d, name(firstCommon + qsizetype(i)), QStringLiteral("TEXT"));
        }
        return with +
               QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM V")
                   .arg(m_table, columns.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")));
    }
    QStringList sets;
    for (size_t c = 0; c < m_columns.size(); ++c)
        sets << QStringLiteral("%1 = V.C%2").arg(m_columns[c].name).arg(c);
    for (size_t i = 0; i < m_common.size(); ++i)
        sets << QStringLiteral("%1 = %2").arg(
            m_common[i].first, typed(d, name(firstCommon + qsizetype(i)), QStringLiteral("TEXT")));
    return with + QStringLiteral("UPDATE %1 SET %2 FROM V WHERE %1.%3 = V.K")
                      .arg(m_table, sets.join(QStringLiteral(", ")), m_keyColumn);
}

void BulkWriter::insert(const std::vector<Row>& rows) {
    run(true, rows);
}

qint64 BulkWriter::update(const std::vector<Row>& rows) {
    return run(false, rows);
}

qint64 BulkWriter::run(bool insert, const std::vector<Row>& rows) {
    if (rows.empty())
        return 0;
    Rows out(*this, insert);
    const qsizetype width = qsizetype(m_columns.size());
    for (const Row& row : rows)
        if (row.values.size() != width)
            throw DbError(kGenericDbError,
                          QStringLiteral("A row of %1 has %2 values for %3 columns")
                              .arg(m_table)
                              .arg(row.values.size())
                              .arg(width),
                          out.m_sql);
    out.reserve(rows.size());
    for (const Row& row : rows) {
        out.begin(row.key);
        for (const QVariant& v : row.values)
            out.value(v);
        out.end();
    }
    return write(out);
}

BulkWriter::Rows::Rows(const BulkWriter& w, bool insert)
    : m_insert(insert), m_postgres(w.m_db.dialect().isPostgres()), m_table(w.m_table), m_sql(w.sql(insert)),
      m_width(qsizetype(w.m_columns.size())) {
    // The rows' values as the statement reads them: one JSON list of rows, or
    // one array literal per column.
    m_lists.resize(m_postgres ? size_t(m_width) + 1 : 1);
    for (std::string& l : m_lists)
        l += m_postgres ? '{' : '[';
}

void BulkWriter::Rows::reserve(size_t rows) {
    // A few bytes a value: a number, a date or a short text.
    for (std::string& l : m_lists)
        l.reserve(l.size() + rows * (m_postgres ? 16 : size_t(m_width + 1) * 12));
}

void BulkWriter::Rows::begin(qint64 key) {
    m_column = 0;
    std::string& keys = m_lists.front();
    if (m_postgres) {
        if (m_rows)
            keys += ',';
    } else {
        keys += m_rows ? ",[" : "[";
    }
    appendInteger(keys, key);
}

std::string& BulkWriter::Rows::next() {
    if (m_column >= m_width)
        throw DbError(
            kGenericDbError,
            QStringLiteral("A row of %1 has more values than its %2 columns").arg(m_table).arg(m_width),
            m_sql);
    if (!m_postgres) {
        m_lists.front() += ',';
        ++m_column;
        return m_lists.front();
    }
    std::string& l = m_lists[size_t(++m_column)];
    if (m_rows)
        l += ',';
    return l;
}

void BulkWriter::Rows::integer(qint64 v) {
    appendInteger(next(), v);
}

void BulkWriter::Rows::real(double v) {
    if (!std::isfinite(v)) {
        value(QVariant(v));
        return;
    }
    appendReal(next(), v);
}

void BulkWriter::Rows::text(const QString& v) {
    std::string& out = next();
    if (v.isNull())
        out += m_postgres ? "NULL" : "null";
    else
        appendText(out, v, !m_postgres);
}

void BulkWriter::Rows::date(const QDate& v) {
    std::string& out = next();
    if (!v.isValid()) {
        out += m_postgres ? "NULL" : "null";
    } else if (m_postgres) {
        appendIsoDate(out, v);
    } else {
        out += '"';
        appendIsoDate(out, v);
        out += '"';
    }
}

void BulkWriter::Rows::value(const QVariant& v) {
    if (m_postgres)
        appendElement(next(), v, m_sql);
    else
        appendJson(next(), v, m_sql);
}

void BulkWriter::Rows::end() {
    if (m_column != m_width)
        throw DbError(kGenericDbError,
                      QStringLiteral("A row of %1 has %2 values for %3 columns")
                          .arg(m_table)
                          .arg(m_column)
                          .arg(m_width),
                      m_sql);
    if (!m_postgres)
        m_lists.front() += ']';
    ++m_rows;
}

qint64 BulkWriter::write(Rows& rows) {
    if (rows.m_rows == 0)
        return 0;
    const Dialect& d = m_db.dialect();
    const bool insert = rows.m_insert;
    const QString& text = rows.m_sql;
    if (!rows.m_finished) {
        for (std::string& l : rows.m_lists)
            l += d.isPostgres() ? '}' : ']';
        rows.m_finished = true;
    }
    const std::vector<std::string>& lists = rows.m_lists;
    std::vector<QVariant> common;
    common.reserve(m_common.size());
    for (const auto& c : m_common)
        common.push_back(bindable(d, c.second));
    // The lists as text values, made only for the log or the driver.
    const auto asValues = [&] {
        std::vector<QVariant> values;
        values.reserve(lists.size() + common.size());
        for (const Text& l : lists)
            values.push_back(textFromUtf8(l.data(), qsizetype(l.size())));
        values.insert(values.end(), common.begin(), common.end());
        return values;
    };
    if (auto* log = m_db.statementLog()) {
        const std::vector<QVariant> values = asValues();
        LoggedStatement logged{text, {}};
        for (size_t i = 0; i < values.size(); ++i)
            logged.binds.emplace_back(m_names[qsizetype(i)], values[i]);
        log->push_back(std::move(logged));
    }
    ++m_db.countsForUpdate().executed;
    if (m_db.sqliteHandle())
        return runSqlite(text, lists.front(), common);
    if (d.isPostgres()) {
        // The lists sent where they are; a common value NULL when its text is.
        std::vector<QByteArray> commonTexts(common.size());
        std::vector<const char*> params;
        params.reserve(lists.size() + common.size());
        for (const Text& l : lists)
            params.push_back(l.c_str());
        for (size_t i = 0; i < common.size(); ++i) {
            if (!postgresText(common[i], commonTexts[i]))
                throw DbError(kGenericDbError, QStringLiteral("A common value is not text"), text);
            params.push_back(commonTexts[i].isNull() ? nullptr : commonTexts[i].constData());
        }
        const qint64 done = runPostgres(insert, params);
        if (done >= 0)
            return done;
    }
    return runDriver(text, asValues());
}

// SQLite: the statement kept prepared on the connection's own handle, the
// rows bound as their UTF-8 JSON as it was written (the driver would bind a
// UTF-16 copy, which SQLite turns back into UTF-8 to read it).
qint64 BulkWriter::runSqlite(const QString& text, const std::string& rows,
                             const std::vector<QVariant>& common) {
    sqlite3* h = m_db.sqliteHandle();
    PreparedStatement st = m_db.takeStatement(text);
    if (!st.lite) {
        const QByteArray sqlText = text.toUtf8();
        sqlite3_stmt* raw = nullptr;
        ++m_db.countsForUpdate().prepared;
        const int rc = sqlite3_prepare_v2(h, sqlText.constData(), int(sqlText.size()), &raw, nullptr);
        st.lite.reset(raw);
        if (rc != SQLITE_OK) {
            ++m_db.countsForUpdate().released;
            throw sqliteError(h, rc, text);
        }
    }
    sqlite3_stmt* q = st.lite.get();
    int rc = sqlite3_bind_text(q, 1, rows.data(), int(rows.size()), SQLITE_STATIC);
    for (size_t i = 0; rc == SQLITE_OK && i < common.size(); ++i)
        rc = bindSqliteValue(q, int(i) + 2, common[i]);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        // A failed statement is not kept: the next save prepares it afresh.
        const DbError e = sqliteError(h, rc, text);
        ++m_db.countsForUpdate().released;
        throw e;
    }
    const qint64 changed = sqlite3_changes64(h);
    sqlite3_clear_bindings(q);
    m_db.giveBackStatement(text, std::move(st));
    return changed;
}

qint64 BulkWriter::runDriver(const QString& text, const std::vector<QVariant>& values) {
    // The statement of each kind, prepared once per connection.
    PreparedStatement st = m_db.takeStatement(text);
    if (!st.query) {
        st.query = std::make_unique<QSqlQuery>(m_db.handle());
        st.query->setForwardOnly(true);
        ++m_db.countsForUpdate().prepared;
        if (!st.query->prepare(text)) {
            ++m_db.countsForUpdate().released;
            throw DbError::from(st.query->lastError(), text);
        }
    }
    QSqlQuery& q = *st.query;
    for (size_t i = 0; i < values.size(); ++i)
        q.bindValue(m_names[qsizetype(i)], values[i]);
    if (!q.exec()) {
        // A failed statement is not kept: the next save prepares it afresh.
        ++m_db.countsForUpdate().released;
        throw DbError::from(q.lastError(), text);
    }
    const qint64 changed = q.numRowsAffected();
    m_db.giveBackStatement(text, std::move(st));
    return changed;
}

// PostgreSQL: the statement sent through the client library as a statement
// the server keeps prepared for the session under a name made from its text
// (the driver would send every value as a literal of an EXECUTE, which the
// server reads afresh each time).
qint64 BulkWriter::runPostgres(bool insert, const std::vector<const char*>& params) {
    PGconn* conn = freePostgresConnection(m_db);
    if (!conn)
        return -1;
    const QString statement = sql(insert, true);
    const QByteArray sqlText = statement.toUtf8();
    const QByteArray name = preparedName("telvo_bulk_", sqlText);
    if (!heldOnServer(m_db, conn, name))
        prepareOnServer(m_db, conn, name, sqlText, statement);
    PGresult* r =
        PQexecPrepared(conn, name.constData(), int(params.size()), params.data(), nullptr, nullptr, 0);
    checkPreparedResult(conn, r, statement);
    const qint64 changed = std::atoll(PQcmdTuples(r));
    PQclear(r);
    return changed;
}

} // namespace telvo::db
