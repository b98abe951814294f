#include "platform/db/PgDirect.h"

#include "platform/db/BusyWait.h"

#include "platform/db/DbError.h"

#include <QCryptographicHash>
#include <QDate>
#include <QSet>
#include <QSqlError>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace telvo::db {

PGconn* freePostgresConnection(Db& db) {
    // A statement of our own is an entry point too: between transactions a
    // lost connection is opened again first.
    if (db.transactionDepth() == 0)
        db.reopenIfLost();
    PGconn* conn = db.postgresHandle();
    if (!conn || PQtransactionStatus(conn) == PQTRANS_ACTIVE || PQisBusy(conn))
        return nullptr;
    return conn;
}

double postgresReal(const char* v, int len) {
    // The usual "-123.45" of at most 15 digits: the digits as a whole number
    // and the power of ten are both exact in a double, so the one division
    // rounds as the text reads (the quick road of every exact decimal reader).
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = v;
    const char* const last = v + len;
    const bool negative = p < last && *p == '-';
    if (negative)
        ++p;
    std::uint64_t whole = 0;
    int digits = 0, decimals = -1;
    for (; p < last && digits <= 15; ++p) {
        if (*p >= '0' && *p <= '9') {
            whole = whole * 10 + std::uint64_t(*p - '0');
            ++digits;
            if (decimals >= 0)
                ++decimals;
        } else if (*p == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    if (p == last && digits > 0 && digits <= 15) {
        const double d = decimals > 0 ? double(whole) / kPowersOfTen[decimals] : double(whole);
        return negative ? -d : d;
    }
    double d = 0;
    const auto [end, error] = std::from_chars(v, v + len, d);
    // Beyond what a double holds (a huge numeric): infinity, or 0 for a tiny
    // one, as the C library reads it in its own "C" locale.
    if (error == std::errc::result_out_of_range) {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return strtod_l(v, nullptr, c);
    }
    return d;
}

qint64 postgresInteger(const char* v, int len) {
    // The usual key or count of at most 18 digits, read digit by digit (it
    // cannot overflow); anything else by the library's reader.
    const bool negative = len > 0 && v[0] == '-';
    const int first = negative ? 1 : 0;
    if (len > first && len - first <= 18) {
        qint64 whole = 0;
        int i = first;
        for (; i < len; ++i) {
            const unsigned digit = unsigned(static_cast<unsigned char>(v[i])) - unsigned('0');
            if (digit > 9)
                break;
            whole = whole * 10 + qint64(digit);
        }
        if (i == len)
            return negative ? -whole : whole;
    }
    qint64 n = 0;
    if (std::from_chars(v, v + len, n).ec != std::errc())
        return std::strtoll(v, nullptr, 10);
    return n;
}

bool postgresText(const QVariant& v, QByteArray& out) {
    if (v.isNull()) {
        out = QByteArray();
    } else if (v.typeId() == QMetaType::QDate) {
        out = v.toDate().toString(Qt::ISODate).toUtf8();
    } else if (v.typeId() == QMetaType::Bool) {
        out = v.toBool() ? "true" : "false";
    } else if (v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QDateTime) {
        return false;
    } else {
        out = v.toString().toUtf8();
        if (out.isNull())
            out = QByteArray("");
    }
    return true;
}

void checkPostgresResult(PGresult* r, const QString& sql) {
    const ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK)
        return;
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const QSqlError e(QStringLiteral("Unable to run the query"),
                      QString::fromUtf8(PQresultErrorMessage(r)).trimmed(), QSqlError::StatementError,
                      QString::fromLatin1(state ? state : ""));
    PQclear(r);
    throw DbError::from(e, sql);
}

void failPostgresConnection(PGconn* conn, const QString& sql) {
    const QSqlError e(QStringLiteral("Unable to run the query"),
                      conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QString(),
                      QSqlError::ConnectionError);
    throw DbError::from(e, sql);
}

const std::vector<PostgresSessionSetting>& postgresSessionSettings() {
    static const std::vector<PostgresSessionSetting> settings = {
        {"SET client_min_messages TO WARNING", false},
        // The server compiles a statement to machine code when its cost
        // estimate passes a threshold. For the program's work (a fee-card run
        // of half a second spent a third of a second compiling) that costs
        // more than it saves, and whether it happens turns on an estimate. A
        // server without the setting (before version 11) has nothing to turn off.
        {"SET jit = off", true},
        // A connection's temporary tables live in its own buffers, 8 MB by
        // default. A firm's fee-card work table is about 520 bytes a row, a
        // row per enrolment and head: some 18 MB for 1,700 enrolments, 180 MB
        // for 17,000. A table past the buffers is written out to a file as it
        // grows and the report windows read it back, so the buffers hold the
        // work table of a large firm, up to this bound. They are taken only as
        // a temporary table grows (a small school's session takes what its
        // tables need, kept until the session ends); the setting has to come
        // before the connection's first temporary table.
        {"SET temp_buffers = '256MB'", false},
        // A save waits for another workstation's lock (a document, a number
        // series) as long as a SQLite save waits for the database's write
        // lock, then is refused with "Another workstation is saving; try
        // again." instead of waiting without limit. That is the wait of the
        // whole transaction: after a wait, Db lowers it to what is left.
        {"SET lock_timeout = 5000", false},
        // A sort or a grouping keeps its rows in memory up to this size (4 MB
        // by default). The stock status of a year sorts 110,000 rows of about
        // 8 MB and groups a year's lines: with the default both went out to
        // files and were read back, which took most of the report's time.
        {"SET work_mem = '32MB'", false},
    };
    static_assert(kSqliteBusyWaitMs == 5000, "PostgreSQL's lock wait is SQLite's busy wait");
    return settings;
}

QByteArray preparedName(const char* prefix, const QByteArray& sql) {
    return prefix + QCryptographicHash::hash(sql, QCryptographicHash::Sha1).toHex();
}

namespace {

// The names this program prepared on a session, kept per connection and
// checked against the server process behind it: a connection made afresh
// (another process) starts from the server's own list again.
struct HeldStatements {
    PGconn* conn = nullptr;
    int backend = 0;
    QSet<QByteArray> names;
};

thread_local std::vector<HeldStatements> t_held;

HeldStatements& heldFor(Db& db, PGconn* conn) {
    const int backend = PQbackendPID(conn);
    auto it = std::find_if(t_held.begin(), t_held.end(),
                           [conn](const HeldStatements& h) { return h.conn == conn; });
    if (it != t_held.end() && it->backend == backend)
        return *it;
    // First use on this session: one look-up of what the server already holds.
    ++db.countsForUpdate().direct;
    PGresult* r = PQexec(conn, "SELECT name FROM pg_prepared_statements WHERE name LIKE 'telvo\\_%'");
    checkPostgresResult(r, QStringLiteral("pg_prepared_statements"));
    QSet<QByteArray> names;
    for (int i = 0; i < PQntuples(r); ++i)
        names.insert(QByteArray(PQgetvalue(r, i, 0)));
    PQclear(r);
    if (it == t_held.end())
        it = t_held.insert(t_held.end(), HeldStatements{conn, backend, {}});
    it->backend = backend;
    it->names = std::move(names);
    return *it;
}

} // namespace

void prepareOnServer(Db& db, PGconn* conn, const QByteArray& name, const QByteArray& sql,
                     const QString& shown) {
    ++db.countsForUpdate().prepared;
    PGresult* r = PQprepare(conn, name.constData(), sql.constData(), 0, nullptr);
    checkPostgresResult(r, shown);
    PQclear(r);
    heldFor(db, conn).names.insert(name);
}

void releasePrepared(Db& db, PGconn* conn, const QByteArray& name) {
    // The name is this program's own (a prefix and hex digits), never a value.
    ++db.countsForUpdate().released;
    PGresult* r = PQexec(conn, QByteArray("DEALLOCATE " + name).constData());
    PQclear(r);
    heldFor(db, conn).names.remove(name);
}

bool resultShapeChanged(const PGresult* r) {
    // feature_not_supported: "cached plan must not change result type".
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    return state && qstrcmp(state, "0A000") == 0;
}

bool heldOnServer(Db& db, PGconn* conn, const QByteArray& name) {
    return heldFor(db, conn).names.contains(name);
}

void checkPreparedResult(PGconn* conn, PGresult* r, const QString& sql) {
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    if (state && qstrcmp(state, "26000") == 0) {
        // The session no longer holds the statement (deallocated elsewhere):
        // the next use reads the server's list again.
        t_held.erase(std::remove_if(t_held.begin(), t_held.end(),
                                    [conn](const HeldStatements& h) { return h.conn == conn; }),
                     t_held.end());
    }
    checkPostgresResult(r, sql);
}

} // namespace telvo::db
