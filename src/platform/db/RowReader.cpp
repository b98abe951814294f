#include "platform/db/RowReader.h"

#include "platform/core/Money.h"
#include "platform/db/PgDirect.h"
#include "platform/db/SqlQuery.h"

#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <cstring>
#include <libpq-fe.h>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace telvo::db {

namespace {

// A date as the server writes it and SQLite keeps it, "2025-04-01", read
// from its digits (a register reads them by the hundred thousand); nullopt
// for any other form (a year of five digits, BC, infinity, a time after the
// day), which the caller reads the slow way.
std::optional<QDate> isoDate(const char* v, int len) {
    if (len != 10 || v[4] != '-' || v[7] != '-')
        return std::nullopt;
    auto digit = [v](int i) { return unsigned(static_cast<unsigned char>(v[i])) - unsigned('0'); };
    const unsigned d0 = digit(0), d1 = digit(1), d2 = digit(2), d3 = digit(3), d5 = digit(5), d6 = digit(6),
                   d8 = digit(8), d9 = digit(9);
    if (std::max({d0, d1, d2, d3, d5, d6, d8, d9}) > 9)
        return std::nullopt;
    const int y = int(d0 * 1000 + d1 * 100 + d2 * 10 + d3), m = int(d5 * 10 + d6), d = int(d8 * 10 + d9);
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A day past its month's end (the server sends none) is left to the slow way.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] ||
        (m == 2 && d == 29 && (y % 4 != 0 || (y % 100 == 0 && y % 400 != 0))))
        return std::nullopt;
    // The days of the Gregorian calendar, counted in years that start in
    // March (the leap day then ends the year), from 1 March of year 0.
    const int ym = y - (m <= 2 ? 1 : 0);
    const int era = ym / 400, yoe = ym - era * 400;
    const int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1 March of year 0 is Julian day 1721120.
    return QDate::fromJulianDay(qint64(era) * 146097 + doe + 1721120);
}

// The text of a column in the row before, for a read row by row: a name
// repeated row after row is shared, not made again. The new cell's bytes are
// compared with the text itself, so a text that changes from row to row (a
// name, a number) costs one QString and no copy of its bytes besides. Only a
// plain ASCII text is found equal this way; any other is made afresh, which
// reads the same.
// Bytes that stay where they are for the whole read (a PostgreSQL result
// held at once) are compared with the bytes the text was made from instead.
// A column whose text has changed on every one of the last rows (an
// employee's name, his number) is not compared for the next rows: each is
// made afresh, without the comparison and the kept copy, and the column is
// tried again after them.
struct LastText {
    QString text;
    bool set = false;
    const char* stable = nullptr; // ofStable: the bytes `text` was made from
    size_t stableSize = 0;
    int changed = 0; // the rows in a row whose text differed from the one before
    int resting = 0; // the rows still to be made afresh without comparing
    static constexpr int kChangedToRest = 8, kRest = 64;
    QString of(const char* v, size_t len) {
        if (resting > 0) {
            --resting;
            return QString::fromUtf8(v, qsizetype(len));
        }
        if (set && sameAscii(v, len)) {
            changed = 0;
            return text;
        }
        QString fresh = QString::fromUtf8(v, qsizetype(len));
        if (!rests()) {
            text = fresh;
            set = true;
        }
        return fresh;
    }
    QString ofStable(const char* v, size_t len) {
        if (resting > 0) {
            --resting;
            return QString::fromUtf8(v, qsizetype(len));
        }
        if (stable && stableSize == len && std::memcmp(stable, v, len) == 0) {
            changed = 0;
            return text;
        }
        QString fresh = QString::fromUtf8(v, qsizetype(len));
        if (!rests()) {
            text = fresh;
            stable = v;
            stableSize = len;
        }
        return fresh;
    }
    // One more row whose text changed: true when the column now rests (and
    // keeps no text, so the next comparison after the rest starts afresh).
    bool rests() {
        if (++changed < kChangedToRest)
            return false;
        changed = 0;
        resting = kRest;
        text = QString();
        set = false;
        stable = nullptr;
        return true;
    }
    bool sameAscii(const char* v, size_t len) const {
        if (size_t(text.size()) != len)
            return false;
        const char16_t* u = reinterpret_cast<const char16_t*>(text.constData());
        for (size_t i = 0; i < len; ++i) {
            const auto b = static_cast<unsigned char>(v[i]);
            if (b >= 0x80 || u[i] != b)
                return false;
        }
        return true;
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
        // Each cell read through its value, once: each of the statement's
        // column calls looks the column up and checks the connection again,
        // three times for a text. The connection is opened without a mutex
        // and used by its own thread alone, so the value needs no guarding.
        struct Cursor final : RowCursor {
            sqlite3_stmt* st;
            mutable std::vector<LastText> last; // by column
            explicit Cursor(sqlite3_stmt* s) : st(s), last(size_t(sqlite3_column_count(s))) {}
            sqlite3_value* cell(int c) const { return sqlite3_column_value(st, c); }
            bool isNull(int c) const override { return sqlite3_value_type(cell(c)) == SQLITE_NULL; }
            qint64 integer(int c) const override { return sqlite3_value_int64(cell(c)); }
            QString text(int c) const override { return textOf(c, cell(c)); }
            QString textOf(int c, sqlite3_value* v) const {
                if (sqlite3_value_type(v) == SQLITE_NULL)
                    return QString();
                const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                return last[size_t(c)].of(t, size_t(sqlite3_value_bytes(v)));
            }
            double real(int c) const override {
                sqlite3_value* v = cell(c);
                switch (sqlite3_value_type(v)) {
                case SQLITE_INTEGER:
                    return double(sqlite3_value_int64(v));
                case SQLITE_FLOAT:
                    return sqlite3_value_double(v);
                case SQLITE_NULL:
                    return 0;
                default:
                    return value(c).toDouble();
                }
            }
            QByteArrayView utf8(int c) const override {
                sqlite3_value* v = cell(c);
                switch (sqlite3_value_type(v)) {
                case SQLITE_NULL:
                    return {};
                case SQLITE_TEXT:
                    return QByteArrayView(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v));
                default:
                    return RowCursor::utf8(c);
                }
            }
            QDate date(int c) const override {
                sqlite3_value* v = cell(c);
                if (sqlite3_value_type(v) == SQLITE_TEXT)
                    if (const std::optional<QDate> d = isoDate(
                            reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)))
                        return *d;
                return toDate(value(c));
            }
            QVariant value(int c) const override {
                sqlite3_value* v = cell(c);
                switch (sqlite3_value_type(v)) {
                case SQLITE_INTEGER:
                    return QVariant::fromValue<qlonglong>(sqlite3_value_int64(v));
                case SQLITE_FLOAT:
                    return sqlite3_value_double(v);
                case SQLITE_NULL:
                    return QVariant();
                case SQLITE_BLOB:
                    return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)),
                                      sqlite3_value_bytes(v));
                default:
                    return textOf(c, v);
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
    // A statement without values is kept prepared for the session: parsed
    // and planned once (without values its plan cannot depend on one), as the
    // server keeps any named statement; a register read again and again over
    // the connection's work table costs its run alone. Asked for (a fixed
    // list), it is kept inside a transaction too; otherwise only outside one,
    // where a work table made again in another shape since can be met by
    // preparing the statement afresh (inside, the failure would have undone
    // the transaction).
    const bool idle = PQtransactionStatus(conn) == PQTRANS_IDLE;
    if (params.empty() && (keepPrepared || idle)) {
        const QByteArray name = preparedName("telvo_read_", text);
        for (bool again = idle;; again = false) {
            if (!heldOnServer(db, conn, name))
                prepareOnServer(db, conn, name, text, sql);
            r = PQexecPrepared(conn, name.constData(), 0, nullptr, nullptr, nullptr, 0);
            if (again && resultShapeChanged(r)) {
                PQclear(r);
                releasePrepared(db, conn, name);
                continue;
            }
            checkPreparedResult(conn, r, sql);
            return r;
        }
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
        return QVariant(qlonglong(postgresInteger(v, len)));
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
        if (const std::optional<QDate> d = isoDate(v, len))
            return *d;
        return QDate::fromString(QString::fromLatin1(v, len), Qt::ISODate);
    case 1114: // timestamp
    case 1184: // timestamptz
        return QDateTime::fromString(QString::fromLatin1(v, len), Qt::ISODate);
    default:
        return QString::fromUtf8(v, len);
    }
}

// How the cells of a PostgreSQL column are read, chosen once per column from
// its type (as postgresValue reads them): numbers and flags parsed from their
// text; texts, dates and any other type shared with the row above when their
// bytes are the same; bytes (bytea) unescaped each time.
enum class PgColumn : std::uint8_t { Integer, Real, Flag, Text, Date, Bytes, Other };

PgColumn pgColumnOf(Oid type) {
    switch (type) {
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 26: // oid
        return PgColumn::Integer;
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return PgColumn::Real;
    case 16: // bool
        return PgColumn::Flag;
    case 25:   // text
    case 1042: // char
    case 1043: // varchar
        return PgColumn::Text;
    case 1082: // date
        return PgColumn::Date;
    case 17: // bytea
        return PgColumn::Bytes;
    default:
        return PgColumn::Other;
    }
}

bool readPostgres(Db& db, const QString& sql, const QVariantMap& binds, CellRows& out) {
    PGresult* r = queryPostgres(db, sql, binds);
    if (!r)
        return false;
    ClearResult clear{r};
    const int rows = PQntuples(r), n = PQnfields(r);
    // Each column's type and reading, and the cell last made from its bytes:
    // the same bytes in the next row share it.
    struct Column {
        Oid type = 0;
        PgColumn read = PgColumn::Other;
        const char* bytes = nullptr;
        int len = 0;
        size_t cell = 0;
    };
    std::vector<Column> columns(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        out.columns << QString::fromUtf8(PQfname(r, c));
        columns[size_t(c)].type = PQftype(r, c);
        columns[size_t(c)].read = pgColumnOf(columns[size_t(c)].type);
    }
    CellTable& cells = out.cells;
    cells.reserve(size_t(rows) * size_t(n));
    // Room for the texts: one per text cell at most, and the first row's
    // bytes for each row, a quarter more (most registers' rows are alike in
    // width). Room never written is never touched.
    if (rows > 0) {
        size_t texts = 0, bytes = 0;
        for (int c = 0; c < n; ++c)
            if (columns[size_t(c)].read == PgColumn::Text) {
                ++texts;
                bytes += size_t(PQgetlength(r, 0, c));
            }
        cells.reserveUtf8(texts * size_t(rows), bytes * size_t(rows) / 4 * 5);
    }
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < n; ++c) {
            // Only an empty cell can be NULL: the length tells most cells apart
            // without asking.
            const int len = PQgetlength(r, row, c);
            if (len == 0 && PQgetisnull(r, row, c)) {
                cells.appendNull();
                continue;
            }
            const char* v = PQgetvalue(r, row, c);
            Column& col = columns[size_t(c)];
            switch (col.read) {
            case PgColumn::Integer:
                cells.appendInteger(postgresInteger(v, len));
                continue;
            case PgColumn::Real:
                cells.appendReal(postgresReal(v, len));
                continue;
            case PgColumn::Flag:
                cells.appendFlag(v[0] == 't');
                continue;
            case PgColumn::Bytes:
                cells.append(postgresValue(v, len, col.type));
                continue;
            default:
                break;
            }
            // (The first byte is tried before the rest: most texts that differ
            // from the one above already differ there.)
            if (col.bytes && col.len == len && (len == 0 || col.bytes[0] == v[0]) &&
                std::memcmp(col.bytes, v, size_t(len)) == 0) {
                cells.appendCopyOf(col.cell);
                continue;
            }
            col.bytes = v;
            col.len = len;
            col.cell = cells.size();
            if (col.read == PgColumn::Text) {
                cells.appendUtf8(v, size_t(len));
            } else if (const std::optional<QDate> d =
                           col.read == PgColumn::Date ? isoDate(v, len) : std::nullopt) {
                cells.appendDate(*d);
            } else {
                cells.append(postgresValue(v, len, col.type));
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

QDate RowCursor::date(int column) const {
    return toDate(value(column));
}

QByteArrayView RowCursor::utf8(int column) const {
    m_utf8 = text(column).toUtf8();
    return m_utf8;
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
                return last[size_t(c)].ofStable(PQgetvalue(r, at, c), size_t(length));
            }
            int rowCount() const override { return PQntuples(r); }
            double real(int c) const override {
                int len = 0;
                if (nullOrEmpty(c, len))
                    return 0;
                switch (pgColumnOf(types[size_t(c)])) {
                case PgColumn::Real:
                    return postgresReal(PQgetvalue(r, at, c), len);
                case PgColumn::Integer:
                    return double(postgresInteger(PQgetvalue(r, at, c), len));
                default:
                    return value(c).toDouble();
                }
            }
            QByteArrayView utf8(int c) const override {
                const int len = PQgetlength(r, at, c);
                return len == 0 ? QByteArrayView() : QByteArrayView(PQgetvalue(r, at, c), len);
            }
            QDate date(int c) const override {
                int len = 0;
                if (nullOrEmpty(c, len))
                    return {};
                if (types[size_t(c)] == 1082) // date
                    if (const std::optional<QDate> d = isoDate(PQgetvalue(r, at, c), len))
                        return *d;
                return toDate(value(c));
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
        int rowCount() const override { return rows; }
        int rows = 0;
    } cursor;
    const size_t width = size_t(all.columns.size());
    cursor.rows = width ? int(all.cells.size() / width) : 0;
    for (size_t at = 0; width && at < all.cells.size(); at += width) {
        cursor.cells = &all.cells[at];
        row(cursor);
    }
}

} // namespace telvo::db
