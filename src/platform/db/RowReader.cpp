#include "platform/db/RowReader.h"

#include "platform/core/Money.h"
#include "platform/db/PgDirect.h"
#include "platform/db/SqlQuery.h"

#include <QSqlDriver>
#include <QSqlError>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <string>

namespace telvo::db {

namespace {

// The text of a column in the row before, for a read row by row: a name
// repeated row after row is shared, not made again.
struct LastText {
    std::string bytes;
    QString text;
    bool set = false;
    QString of(const char* v, size_t len) {
        if (!set || bytes.size() != len || std::memcmp(bytes.data(), v, len) != 0) {
            bytes.assign(v, len);
            text = QString::fromUtf8(v, qsizetype(len));
            set = true;
        }
        return text;
    }
};

QVariant plainValue(const QVariant& v) {
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>().toVariant();
    return v;
}

// SQLite: the statement run on the connection's own handle, each cell read
// once into its QVariant (text straight from UTF-8).
class SqliteStatement {
public:
    SqliteStatement(Db& db, const QString& sql) : m_db(db), m_sql(sql), m_handle(db.sqliteHandle()) {
        if (!m_handle)
            throw DbError(kGenericDbError, QStringLiteral("No SQLite connection"), sql);
        // A statement read before is kept prepared on the connection (a list
        // loaded again and again is not planned again each time).
        PreparedStatement kept = db.takeStatement(sql);
        if (kept.lite) {
            m_stmt = kept.lite.release();
            // Its old values must not linger.
            sqlite3_clear_bindings(m_stmt);
            return;
        }
        const QByteArray text = sql.toUtf8();
        ++db.countsForUpdate().prepared;
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~SqliteStatement() {
        if (!m_stmt)
            return;
        // Read to the end: kept for the next read. Failed or cut short: let go.
        if (m_done && !Db::changesSchema(m_sql)) {
            PreparedStatement st;
            st.lite.reset(m_stmt);
            m_db.giveBackStatement(m_sql, std::move(st));
            return;
        }
        sqlite3_finalize(m_stmt);
        ++m_db.countsForUpdate().released;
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

    // Each row handed to `row` with a cursor on the statement.
    void each(const std::function<void(const RowCursor&)>& row) {
        ++m_db.countsForUpdate().executed;
        struct Cursor final : RowCursor {
            sqlite3_stmt* st;
            mutable std::vector<LastText> last; // by column
            explicit Cursor(sqlite3_stmt* s) : st(s), last(size_t(sqlite3_column_count(s))) {}
            bool isNull(int c) const override { return sqlite3_column_type(st, c) == SQLITE_NULL; }
            qint64 integer(int c) const override { return sqlite3_column_int64(st, c); }
            QString text(int c) const override {
                if (sqlite3_column_type(st, c) == SQLITE_NULL)
                    return QString();
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                return last[size_t(c)].of(t, size_t(sqlite3_column_bytes(st, c)));
            }
            QVariant value(int c) const override {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    return QVariant::fromValue<qlonglong>(sqlite3_column_int64(st, c));
                case SQLITE_FLOAT:
                    return sqlite3_column_double(st, c);
                case SQLITE_NULL:
                    return QVariant();
                case SQLITE_BLOB:
                    return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                      sqlite3_column_bytes(st, c));
                default:
                    return text(c);
                }
            }
        } cursor(m_stmt);
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW)
            row(cursor);
        if (rc != SQLITE_DONE)
            fail();
        m_done = true;
    }

    CellRows readAll() {
        ++m_db.countsForUpdate().executed;
        CellRows out;
        const int n = sqlite3_column_count(m_stmt);
        for (int c = 0; c < n; ++c)
            out.columns << QString::fromUtf8(sqlite3_column_name(m_stmt, c));
        // Registers repeat their class, head and city names row after row: the
        // text of the row before is shared, not kept again.
        struct LastText {
            size_t cell = 0;
            bool set = false;
        };
        std::vector<LastText> lastText{size_t(n)};
        out.cells.reserve(size_t(n) * 1024);
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(m_stmt, c)) {
                case SQLITE_INTEGER:
                    out.cells.appendInteger(sqlite3_column_int64(m_stmt, c));
                    break;
                case SQLITE_FLOAT:
                    out.cells.appendReal(sqlite3_column_double(m_stmt, c));
                    break;
                case SQLITE_NULL:
                    out.cells.appendNull();
                    break;
                case SQLITE_BLOB:
                    out.cells.append(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, c)),
                                                sqlite3_column_bytes(m_stmt, c)));
                    break;
                default: {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
                    const size_t bytes = size_t(sqlite3_column_bytes(m_stmt, c));
                    LastText& last = lastText[size_t(c)];
                    if (last.set && out.cells.sameUtf8(last.cell, text, bytes)) {
                        out.cells.appendCopyOf(last.cell);
                    } else {
                        last = LastText{out.cells.size(), true};
                        out.cells.appendUtf8(text, bytes);
                    }
                }
                }
            }
        }
        if (rc != SQLITE_DONE)
            fail();
        m_done = true;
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
    bool m_done = false; // read to the end without a fault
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

// The statement's whole result, or nullptr when the connection is busy or a
// value needs the driver's own form. The caller clears it.
PGresult* queryPostgres(Db& db, const QString& sql, const QVariantMap& binds, bool keepPrepared = false) {
    PGconn* conn = freePostgresConnection(db);
    if (!conn)
        return nullptr;
    QByteArray text;
    bool supported = true;
    const std::vector<QByteArray> values = positional(sql, text, binds, supported);
    if (!supported)
        return nullptr;
    std::vector<const char*> params;
    params.reserve(values.size());
    for (const QByteArray& v : values)
        params.push_back(v.isNull() ? nullptr : v.constData());
    ++db.countsForUpdate().executed;
    PGresult* r = nullptr;
    if (keepPrepared && params.empty()) {
        // Kept prepared for the session: planned once (without values its plan
        // cannot depend on one).
        const QByteArray name = preparedName("telvo_read_", text);
        if (!heldOnServer(db, conn, name))
            prepareOnServer(db, conn, name, text, sql);
        r = PQexecPrepared(conn, name.constData(), 0, nullptr, nullptr, nullptr, 0);
        checkPreparedResult(conn, r, sql);
        return r;
    }
    r = PQexecParams(conn, text.constData(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
    checkPostgresResult(r, sql);
    return r;
}

struct ClearResult {
    PGresult* r;
    ~ClearResult() { PQclear(r); }
};

// A cell of a PostgreSQL result by its column's type (not NULL).
QVariant postgresValue(const char* v, int len, Oid type) {
    switch (type) {
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 26: // oid
        return QVariant::fromValue<qlonglong>(postgresInteger(v, len));
    case 16: // bool
        return v[0] == 't';
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return postgresReal(v, len);
    case 17: { // bytea
        size_t size = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &size);
        QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(size));
        PQfreemem(raw);
        return out;
    }
    case 1082: // date
        return len == 10 ? QVariant(QDate(std::atoi(v), std::atoi(v + 5), std::atoi(v + 8)))
                         : QVariant(QDate::fromString(QString::fromLatin1(v, len), Qt::ISODate));
    case 1114: // timestamp
    case 1184: // timestamptz
        return QDateTime::fromString(QString::fromLatin1(v, len), Qt::ISODate);
    default:
        return QString::fromUtf8(v, len);
    }
}

// Text, dates and times are shared with the row before when their bytes are the same.
bool sharedByBytes(Oid type) {
    switch (type) {
    case 20:
    case 21:
    case 23:
    case 26:
    case 16:
    case 700:
    case 701:
    case 1700:
    case 17:
        return false;
    default:
        return true;
    }
}

// A cell of a PostgreSQL result (not NULL) appended by its column's type, as
// postgresValue reads it.
void appendPostgres(CellTable& cells, const char* v, int len, Oid type) {
    switch (type) {
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 26: // oid
        cells.appendInteger(postgresInteger(v, len));
        return;
    case 16: // bool
        cells.appendFlag(v[0] == 't');
        return;
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        cells.appendReal(postgresReal(v, len));
        return;
    case 1082: // date
        if (len == 10) {
            cells.appendDate(QDate(std::atoi(v), std::atoi(v + 5), std::atoi(v + 8)));
            return;
        }
        break;
    case 25:   // text
    case 1042: // char
    case 1043: // varchar
        cells.appendUtf8(v, size_t(len));
        return;
    default:
        break;
    }
    cells.append(postgresValue(v, len, type));
}

bool readPostgres(Db& db, const QString& sql, const QVariantMap& binds, CellRows& out) {
    PGresult* r = queryPostgres(db, sql, binds);
    if (!r)
        return false;
    ClearResult clear{r};
    const int rows = PQntuples(r), n = PQnfields(r);
    std::vector<Oid> types(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        out.columns << QString::fromUtf8(PQfname(r, c));
        types[size_t(c)] = PQftype(r, c);
    }
    out.cells.reserve(size_t(rows) * size_t(n));
    // The cell of each column last made from its bytes: the same bytes in the
    // next row share it.
    struct Last {
        const char* bytes = nullptr;
        int len = 0;
        size_t cell = 0;
    };
    std::vector<Last> last{size_t(n)};
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < n; ++c) {
            // Only an empty cell can be NULL: the length tells most cells apart
            // without asking.
            const int len = PQgetlength(r, row, c);
            if (len == 0 && PQgetisnull(r, row, c)) {
                out.cells.appendNull();
                continue;
            }
            const char* v = PQgetvalue(r, row, c);
            const Oid type = types[size_t(c)];
            if (!sharedByBytes(type)) {
                appendPostgres(out.cells, v, len, type);
                continue;
            }
            Last& l = last[size_t(c)];
            if (l.bytes && l.len == len && std::memcmp(l.bytes, v, size_t(len)) == 0) {
                out.cells.appendCopyOf(l.cell);
            } else {
                l = Last{v, len, out.cells.size()};
                appendPostgres(out.cells, v, len, type);
            }
        }
    }
    return true;
}

// The statement logged once, with its values by name, as the benchmarks replay
// it; the log is off while it runs, so the driver's way does not log it again.
class LogOnce {
public:
    LogOnce(Db& db, const QString& sql, const QVariantMap& binds) : m_db(db), m_log(db.statementLog()) {
        if (!m_log)
            return;
        LoggedStatement st{sql, {}};
        for (auto it = binds.begin(); it != binds.end(); ++it)
            st.binds.emplace_back(it.key().startsWith(QLatin1Char(':')) ? it.key()
                                                                        : QLatin1Char(':') + it.key(),
                                  plainValue(it.value()));
        m_log->push_back(std::move(st));
        db.setStatementLog(nullptr);
    }
    ~LogOnce() {
        if (m_log)
            m_db.setStatementLog(m_log);
    }
    LogOnce(const LogOnce&) = delete;
    LogOnce& operator=(const LogOnce&) = delete;

private:
    Db& m_db;
    std::vector<LoggedStatement>* m_log;
};

} // namespace

CellRows readAllCells(Db& db, const QString& sql, const QVariantMap& binds) {
    const LogOnce logged(db, sql, binds);
    if (db.dialect().isSqlite()) {
        SqliteStatement st(db, sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            st.bind(it.key(), plainValue(it.value()));
        return st.readAll();
    }
    {
        CellRows out;
        if (readPostgres(db, sql, binds, out))
            return out;
    }
    // The connection is busy with another read (or a value needs the driver's
    // own form): through the driver, still the whole result in one reply (a
    // forward-only read would fetch it row by row).
    SqlQuery q(db, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), plainValue(it.value()));
    q.wholeResult();
    q.exec();
    CellRows out;
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i)
        out.columns << rec.fieldName(i);
    const int rows = q.size();
    if (rows > 0)
        out.cells.reserve(size_t(rows) * size_t(n));
    // A text equal to the one above it in its column is shared, as above.
    std::vector<size_t> lastText(size_t(n), SIZE_MAX);
    while (q.next())
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            size_t& last = lastText[size_t(i)];
            if (last != SIZE_MAX && v.typeId() == QMetaType::QString && !v.isNull() &&
                out.cells.text(last) == v.toString()) {
                out.cells.appendCopyOf(last);
                continue;
            }
            out.cells.append(v);
            last = out.cells.kind(out.cells.size() - 1) == CellTable::Kind::Text ? out.cells.size() - 1
                                                                                 : SIZE_MAX;
        }
    return out;
}

ResultRows readAllRows(Db& db, const QString& sql, const QVariantMap& binds) {
    CellRows typed = readAllCells(db, sql, binds);
    ResultRows out;
    out.columns = std::move(typed.columns);
    out.cells.reserve(typed.cells.size());
    for (size_t i = 0; i < typed.cells.size(); ++i)
        out.cells.push_back(typed.cells.value(i));
    return out;
}

void forEachRow(Db& db, const QString& sql, const QVariantMap& binds,
                const std::function<void(const RowCursor&)>& row, bool keepPrepared) {
    const LogOnce logged(db, sql, binds);
    if (db.dialect().isSqlite()) {
        SqliteStatement st(db, sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            st.bind(it.key(), plainValue(it.value()));
        st.each(row);
        return;
    }
    if (PGresult* r = queryPostgres(db, sql, binds, keepPrepared)) {
        ClearResult clear{r};
        struct Cursor final : RowCursor {
            PGresult* r;
            int at = 0;
            std::vector<Oid> types;
            bool isNull(int c) const override { return PQgetisnull(r, at, c); }
            // Only an empty cell can be NULL: the length tells most cells apart without asking.
            bool nullOrEmpty(int c, int& len) const {
                len = PQgetlength(r, at, c);
                return len == 0 && PQgetisnull(r, at, c);
            }
            qint64 integer(int c) const override {
                // NULL (no digits) reads as 0.
                const int len = PQgetlength(r, at, c);
                return len == 0 ? 0 : postgresInteger(PQgetvalue(r, at, c), len);
            }
            mutable std::vector<LastText> last; // by column
            QString text(int c) const override {
                int length = 0;
                if (nullOrEmpty(c, length))
                    return QString();
                return last[size_t(c)].of(PQgetvalue(r, at, c), size_t(length));
            }
            QVariant value(int c) const override {
                int len = 0;
                if (nullOrEmpty(c, len))
                    return QVariant();
                const Oid type = types[size_t(c)];
                if (type == 25 || type == 1043 || type == 1042) // text, varchar, char
                    return text(c);
                return postgresValue(PQgetvalue(r, at, c), len, type);
            }
        } cursor;
        cursor.r = r;
        for (int c = 0; c < PQnfields(r); ++c)
            cursor.types.push_back(PQftype(r, c));
        cursor.last.resize(cursor.types.size());
        for (const int rows = PQntuples(r); cursor.at < rows; ++cursor.at)
            row(cursor);
        return;
    }
    // Through the driver (the connection is busy with another read): the
    // whole result, then row by row.
    const ResultRows all = readAllRows(db, sql, binds);
    struct Cursor final : RowCursor {
        const QVariant* cells = nullptr;
        bool isNull(int c) const override { return cells[c].isNull(); }
        qint64 integer(int c) const override { return cells[c].toLongLong(); }
        QString text(int c) const override { return cells[c].isNull() ? QString() : cells[c].toString(); }
        QVariant value(int c) const override { return cells[c]; }
    } cursor;
    const size_t width = size_t(all.columns.size());
    for (size_t at = 0; width && at < all.cells.size(); at += width) {
        cursor.cells = &all.cells[at];
        row(cursor);
    }
}

} // namespace telvo::db
