#include "platform/db/RowReader.h"

#include "platform/core/Money.h"
#include "platform/db/PgDirect.h"
#include "platform/db/SqlQuery.h"

#include <QSqlDriver>
#include <QSqlError>
#include <cstring>
#include <string>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace telvo::db {

namespace {

QVariant plainValue(const QVariant& v) {
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().toVariant();
    return v;
}

// SQLite: the statement run on the connection's own handle, each cell read
// once into its QVariant (text straight from UTF-8).
class SqliteStatement {
public:
    SqliteStatement(Db& db, const QString& sql) : m_db(db), m_sql(sql) {
        const QVariant h = db.handle().driver()->handle();
        m_handle = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0
                       ? *static_cast<sqlite3* const*>(h.data())
                       : nullptr;
        if (!m_handle)
            throw DbError(kGenericDbError, QStringLiteral("No SQLite connection"), sql);
        const QByteArray text = sql.toUtf8();
        ++db.countsForUpdate().prepared;
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~SqliteStatement() {
        if (m_stmt) {
            sqlite3_finalize(m_stmt);
            ++m_db.countsForUpdate().released;
        }
    }

    void bind(const QString& name, const QVariant& value) {
        const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
        const int at = sqlite3_bind_parameter_index(m_stmt, key.toUtf8().constData());
        if (at == 0)
            return; // a value the statement does not use
        int rc;
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_stmt, at);
        } else {
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(m_stmt, at, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_stmt, at, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = value.toByteArray();
                rc = sqlite3_bind_blob(m_stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Dates as ISO text, as every date of the database is kept.
                const QString t = value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                                     : value.toString();
                const QByteArray b = t.toUtf8();
                rc = sqlite3_bind_text(m_stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            fail();
    }

    ResultRows readAll() {
        ++m_db.countsForUpdate().executed;
        ResultRows out;
        const int n = sqlite3_column_count(m_stmt);
        for (int c = 0; c < n; ++c)
            out.columns << QString::fromUtf8(sqlite3_column_name(m_stmt, c));
        struct LastText {
            std::string bytes; // kept between rows: assigning reuses its buffer
            bool set = false;
            QVariant value;
        };
        std::vector<LastText> lastText{size_t(n)};
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(m_stmt, c)) {
                case SQLITE_INTEGER:
                    out.cells.emplace_back(QVariant::fromValue<qlonglong>(sqlite3_column_int64(m_stmt, c)));
                    break;
                case SQLITE_FLOAT:
                    out.cells.emplace_back(sqlite3_column_double(m_stmt, c));
                    break;
                case SQLITE_NULL:
                    out.cells.emplace_back();
                    break;
                case SQLITE_BLOB:
                    out.cells.emplace_back(
                        QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, c)),
                                   sqlite3_column_bytes(m_stmt, c)));
                    break;
                default: {
                    // Registers repeat their class, head and city names row after
                    // row: the text of the row before is shared, not made again.
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
                    const int bytes = sqlite3_column_bytes(m_stmt, c);
                    LastText& last = lastText[size_t(c)];
                    if (last.set && last.bytes.size() == size_t(bytes) &&
                        std::memcmp(last.bytes.data(), text, size_t(bytes)) == 0) {
                        out.cells.push_back(last.value);
                    } else {
                        last.bytes.assign(text, size_t(bytes));
                        last.set = true;
                        last.value = QVariant(QString::fromUtf8(text, bytes));
                        out.cells.push_back(last.value);
                    }
                }
                }
            }
        }
        if (rc != SQLITE_DONE)
            fail();
        return out;
    }

private:
    [[noreturn]] void fail() {
        const QSqlError e(QStringLiteral("Unable to run the query"),
                          QString::fromUtf8(sqlite3_errmsg(m_handle)), QSqlError::StatementError,
                          QString::number(sqlite3_extended_errcode(m_handle)));
        throw DbError::from(e, m_sql);
    }
    Db& m_db;
    QString m_sql;
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// PostgreSQL: the statement sent with its values as one request on the
// connection's own handle; the whole result arrives in one reply and each cell
// is read once by its column's type.
std::vector<QByteArray> positional(const QString& sql, QByteArray& out, const QVariantMap& binds,
                                   bool& supported) {
    std::vector<QByteArray> values;
    QStringList names;
    QString text;
    text.reserve(sql.size());
    bool quoted = false;
    supported = true;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            text += c;
            continue;
        }
        const bool starts = !quoted && c == QLatin1Char(':') && i + 1 < sql.size() &&
                            (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_')) &&
                            (i == 0 || sql[i - 1] != QLatin1Char(':'));
        if (!starts) {
            text += c;
            continue;
        }
        qsizetype j = i + 1;
        while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
            ++j;
        const QString name = sql.mid(i, j - i);
        qsizetype k = names.indexOf(name);
        if (k < 0) {
            k = names.size();
            names << name;
            QVariant v = binds.value(name);
            if (!binds.contains(name))
                v = binds.value(name.mid(1));
            QByteArray b;
            if (!postgresText(plainValue(v), b))
                supported = false;
            values.push_back(b);
        }
        text += QLatin1Char('$') + QString::number(k + 1);
        i = j - 1;
    }
    out = text.toUtf8();
    return values;
}

bool readPostgres(Db& db, const QString& sql, const QVariantMap& binds, ResultRows& out) {
    PGconn* conn = freePostgresConnection(db);
    if (!conn)
        return false;
    QByteArray text;
    bool supported = true;
    const std::vector<QByteArray> values = positional(sql, text, binds, supported);
    if (!supported)
        return false;
    std::vector<const char*> params;
    params.reserve(values.size());
    for (const QByteArray& v : values)
        params.push_back(v.isNull() ? nullptr : v.constData());
    ++db.countsForUpdate().executed;
    PGresult* r =
        PQexecParams(conn, text.constData(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
    checkPostgresResult(r, sql);
    struct Clear {
        PGresult* r;
        ~Clear() { PQclear(r); }
    } clear{r};
    const int rows = PQntuples(r), n = PQnfields(r);
    std::vector<Oid> types(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        out.columns << QString::fromUtf8(PQfname(r, c));
        types[size_t(c)] = PQftype(r, c);
    }
    out.cells.reserve(size_t(rows) * size_t(n));
    struct Last {
        QByteArray bytes;
        QVariant value;
    };
    std::vector<Last> last{size_t(n)};
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < n; ++c) {
            if (PQgetisnull(r, row, c)) {
                out.cells.emplace_back();
                continue;
            }
            const char* v = PQgetvalue(r, row, c);
            const int len = PQgetlength(r, row, c);
            switch (types[size_t(c)]) {
            case 20: // int8
            case 21: // int2
            case 23: // int4
            case 26: // oid
                out.cells.emplace_back(QVariant::fromValue<qlonglong>(std::strtoll(v, nullptr, 10)));
                continue;
            case 16: // bool
                out.cells.emplace_back(v[0] == 't');
                continue;
            case 700:  // float4
            case 701:  // float8
            case 1700: // numeric
                out.cells.emplace_back(std::strtod(v, nullptr));
                continue;
            case 17: { // bytea
                size_t size = 0;
                unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &size);
                out.cells.emplace_back(QByteArray(reinterpret_cast<const char*>(raw), qsizetype(size)));
                PQfreemem(raw);
                continue;
            }
            default:
                break;
            }
            // Text, dates and times: the value of the row before is shared when
            // the bytes are the same.
            Last& l = last[size_t(c)];
            if (l.bytes.isNull() || l.bytes.size() != len ||
                std::memcmp(l.bytes.constData(), v, size_t(len)) != 0) {
                l.bytes = QByteArray(v, len);
                switch (types[size_t(c)]) {
                case 1082: // date
                    l.value = len == 10
                                  ? QVariant(QDate(std::atoi(v), std::atoi(v + 5), std::atoi(v + 8)))
                                  : QVariant(QDate::fromString(QString::fromLatin1(v, len), Qt::ISODate));
                    break;
                case 1114: // timestamp
                case 1184: // timestamptz
                    l.value = QDateTime::fromString(QString::fromLatin1(v, len), Qt::ISODate);
                    break;
                default:
                    l.value = QString::fromUtf8(v, len);
                }
            }
            out.cells.push_back(l.value);
        }
    }
    return true;
}

} // namespace

ResultRows readAllRows(Db& db, const QString& sql, const QVariantMap& binds) {
    if (auto* log = db.statementLog()) {
        LoggedStatement st{sql, {}};
        for (auto it = binds.begin(); it != binds.end(); ++it)
            st.binds.emplace_back(it.key().startsWith(QLatin1Char(':')) ? it.key()
                                                                        : QLatin1Char(':') + it.key(),
                                  plainValue(it.value()));
        // Logged here; the statement below is not logged a second time.
        db.setStatementLog(nullptr);
        struct Restore {
            Db& db;
            std::vector<LoggedStatement>* log;
            ~Restore() { db.setStatementLog(log); }
        } restore{db, log};
        log->push_back(std::move(st));
        return readAllRows(db, sql, binds);
    }
    if (db.dialect().isSqlite()) {
        SqliteStatement st(db, sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            st.bind(it.key(), plainValue(it.value()));
        return st.readAll();
    }
    {
        ResultRows out;
        if (readPostgres(db, sql, binds, out))
            return out;
    }
    // The connection is busy with another read (or a value needs the driver's
    // own form): through the driver, still the whole result in one reply (a
    // forward-only read would fetch it row by row).
    SqlQuery q(db, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), plainValue(it.value()));
    q.raw().setForwardOnly(false);
    q.exec();
    ResultRows out;
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i)
        out.columns << rec.fieldName(i);
    const int rows = q.raw().size();
    if (rows > 0)
        out.cells.reserve(size_t(rows) * size_t(n));
    while (q.next())
        for (int i = 0; i < n; ++i)
            out.cells.push_back(q.value(i));
    return out;
}

} // namespace telvo::db
