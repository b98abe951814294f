#pragma once
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/RestoreMark.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <list>
#include <memory>
#include <utility>
#include <vector>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

namespace telvo::db {

struct PgPrepared;

struct ConnectionSettings {
    Backend backend = Backend::SQLite;
    QString sqliteFile; // SQLite: the database file
    QString host;       // PostgreSQL: server machine (or socket folder)
    int port = 5432;
    QString databaseName = QStringLiteral("telvo");
    QString userName;
    QString password;
    int connectTimeoutSeconds = 50;
};

// What a connection has sent to the server since the counts were last reset.
// On PostgreSQL each of them is one round trip: a statement prepared, a
// prepared statement executed, a prepared statement released, a statement run
// directly (BEGIN, COMMIT, schema).
struct StatementCounts {
    qint64 prepared = 0;
    qint64 executed = 0;
    qint64 released = 0;
    qint64 direct = 0;
    // Statements the program ran, whether prepared anew or reused.
    qint64 statements() const { return executed + direct; }
    qint64 roundTrips() const { return prepared + executed + released + direct; }
};

// Finalizes a SQLite statement of the connection's own handle.
struct SqliteFinalize {
    void operator()(sqlite3_stmt* st) const;
};
using SqliteStatementPtr = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

// A prepared statement kept by the connection: on SQLite the statement of the
// connection's own handle; on PostgreSQL the statement SqlQuery prepared on the
// session, or the driver's query of a bulk write.
struct PreparedStatement {
    std::unique_ptr<QSqlQuery> query;
    SqliteStatementPtr lite;
    std::shared_ptr<PgPrepared> pg;
    bool isValid() const { return query || lite || pg; }
};

// A statement as it ran, with its bound values by name (for tests and for
// the benchmarks, which send the same statements through the client library).
struct LoggedStatement {
    QString sql;
    std::vector<std::pair<QString, QVariant>> binds;
};

// One database connection. The program has one for its whole run (Db::main());
// tests and the concurrency checks open more.
class Db {
public:
    Db() = default;
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Opens the connection; throws DbError (err::CannotConnect, err::LoginRefused, ...).
    void open(const ConnectionSettings& s);
    void close();
    bool isOpen() const;

    // PostgreSQL: true when the session behind the connection has ended (a
    // server restart, an ended server process) or a reopening of it failed.
    // SQLite's embedded connection is never lost.
    bool connectionLost() const;
    // Opens a lost connection again with the same settings, between
    // transactions only: inside one nothing is reopened, the transaction's
    // statements fail and it rolls back whole. The entry points of the data
    // layer call it before a transaction or a statement begins, so the action
    // after a lost connection finds a new one. Throws DbError err::CannotConnect
    // (in words) when the server cannot be reached yet; the next call tries again.
    void reopenIfLost();
    // Counts the sessions this connection has opened: a statement prepared on
    // an earlier session is prepared again before it runs on this one.
    quint64 sessionNumber() const { return m_session; }

    QSqlDatabase& handle() { return m_db; }
    // SQLite: the driver's own connection handle, which statements read straight
    // from (null on PostgreSQL).
    sqlite3* sqliteHandle() const { return m_sqlite; }
    // PostgreSQL: the driver's libpq connection, which SqlQuery's statements
    // run on (null on SQLite).
    pg_conn* postgresHandle() const { return m_pg; }
    // PostgreSQL: a name for a statement prepared on this session.
    QByteArray newStatementName();
    // PostgreSQL: lets the session forget statements prepared under these
    // names, in one round trip; inside a transaction, once the transaction
    // has ended.
    void releaseOnServer(const QList<QByteArray>& names);
    const Dialect& dialect() const { return m_dialect; }
    Backend backend() const { return m_dialect.backend(); }
    const ConnectionSettings& settings() const { return m_settings; }
    QString serverVersion();

    // Transaction depth bookkeeping used by Transaction: an inner guard joins
    // the caller's transaction instead of opening its own.
    int transactionDepth() const { return m_depth; }
    // True when the connection itself is inside a transaction (asked of the
    // engine, whatever opened it).
    bool hasOpenTransaction() const;
    // Rolls back a transaction the connection still has open and forgets the
    // depth of any guard that never ended it (the program's last-resort guard,
    // after an error escaped the code that opened it). True when one was open.
    bool rollbackOpenTransaction();

    // Runs one statement without parameters (schema, BEGIN/COMMIT); throws DbError.
    // On SQLite a statement other than a schema change is kept prepared.
    void exec(const QString& sql);
    // How long SQLite waits for another workstation's write lock (nothing on PostgreSQL).
    void setBusyTimeout(int ms);

    // Prepared statements kept for reuse, by SQL text: a statement run many
    // times is prepared once per connection. SqlQuery takes a statement out
    // while it runs and gives it back when done; a statement in use is never
    // handed out twice. The least recently used are released beyond the limit,
    // and all of them when the schema changes (CREATE, DROP, ALTER).
    PreparedStatement takeStatement(const QString& sql);
    void giveBackStatement(const QString& sql, PreparedStatement st);
    void clearStatements() { dropStatements(true); }
    int cachedStatements() const { return int(m_cache.size()); }
    static constexpr int kStatementCacheSize = 128;

    // Counting of what reaches the server, for tests and benchmarks.
    const StatementCounts& counts() const { return m_counts; }
    void resetCounts() { m_counts = {}; }
    StatementCounts& countsForUpdate() { return m_counts; }
    // True when the statement changes the schema, so prepared statements must
    // be prepared anew.
    static bool changesSchema(const QString& sql);
    // While set, every statement run is appended to the log.
    void setStatementLog(std::vector<LoggedStatement>* log) { m_log = log; }
    std::vector<LoggedStatement>* statementLog() const { return m_log; }

    // Series locks of PostgreSQL (an advisory lock per "TABLE.COLUMN") taken
    // together in one statement, in a fixed order, held to the end of the
    // transaction. A series already held is not asked for again; SQLite's
    // write transaction already holds the whole database.
    void lockSeries(const QStringList& series);
    bool holdsSeries(const QString& series) const { return m_heldSeries.contains(series); }
    // True when the transaction holds some series already (a document's own
    // lock taken now would come after it).
    bool holdsAnySeries() const { return !m_heldSeries.isEmpty(); }

    // PostgreSQL: the locks a transaction waits for share one wait of
    // kLockWaitMs in all (BusyWait.h), not that much each. The outermost
    // transaction starts it afresh; a statement that takes locks spends the
    // time it took; before each statement of the transaction the server's
    // lock_timeout is lowered to what is left when that has shrunk (one
    // statement more, only after a real wait), so the lock that finds the
    // wait spent is refused with "Another workstation is saving; try again.".
    void startLockWait();
    void spendLockWait(qint64 ms);
    void applyLockWaitLeft();
    // What is left of the transaction's lock wait (ms; may be below zero).
    qint64 lockWaitLeft() const { return m_lockWaitLeft; }

    // PostgreSQL: how long ago the server last answered a statement of this
    // connection (ms; -1 before the first answer). A session the server ended
    // while its client sent nothing (a restore's stall limit) is told apart
    // by it from one ended at once.
    qint64 msSinceLastAnswer() const { return m_lastAnswer.isValid() ? m_lastAnswer.elapsed() : -1; }
    // How long the last answered statement took from its asking to its answer
    // being read (ms): a client stopped while its answer stood ready, and so
    // idle to the server, reads it late.
    qint64 lastRoundTripMs() const { return m_lastRoundTripMs; }
    void noteAsked() { m_asked.start(); }
    void noteAnswer() {
        m_lastRoundTripMs = m_asked.isValid() ? m_asked.elapsed() : 0;
        m_asked.invalidate();
        m_lastAnswer.start();
    }

    // What the connection knows of the restores of its database (RestoreMark.h).
    RestoreMarkSeen& restoreMarkSeen() { return m_restoreMarkSeen; }
    // A connection a restore runs on: its transactions neither take the
    // restore gate shared nor check the mark (the restore takes the gate
    // itself and leaves the new mark).
    void setRestoring(bool restoring) { m_restoring = restoring; }
    bool isRestoring() const { return m_restoring; }

    // The program's one connection.
    static Db& main();
    static bool hasMain();
    // Closes the program's connection at exit, so SQLite checkpoints its
    // write-ahead log and removes the -wal and -shm files.
    static void closeMain();

private:
    friend class Transaction;
    QSqlDatabase m_db;
    sqlite3* m_sqlite = nullptr;
    pg_conn* m_pg = nullptr;
    qint64 m_statementNames = 0;
    QList<QByteArray> m_toRelease; // names the session still holds, to be released
    QString m_name;
    Dialect m_dialect;
    ConnectionSettings m_settings;
    int m_depth = 0;
    quint64 m_session = 0;
    bool m_reopenPending = false; // lost, and the last reopening failed
    qint64 m_lockWaitLeft = 0;    // ms the transaction's locks may still wait
    qint64 m_lockTimeoutSet = 0;  // the server's lock_timeout for this transaction
    // Least recently used first.
    std::list<std::pair<QString, PreparedStatement>> m_cache;
    QHash<QString, decltype(m_cache)::iterator> m_cacheIndex;
    StatementCounts m_counts;
    QSet<QString> m_heldSeries;
    std::vector<LoggedStatement>* m_log = nullptr;
    RestoreMarkSeen m_restoreMarkSeen;
    bool m_restoring = false;
    QElapsedTimer m_lastAnswer, m_asked;
    qint64 m_lastRoundTripMs = 0;
    void transactionEnded() { m_heldSeries.clear(); }
    // Empties the cache; `onServer`: the session lets go of them too (not
    // when it is about to end).
    void dropStatements(bool onServer);
};

// The error SQLite reports on its handle after a call returned `rc`.
DbError sqliteError(sqlite3* handle, int rc, const QString& sql);

// Builds the connection settings from telvo.conf.
ConnectionSettings settingsFromInstallation(const QString& server);

} // namespace telvo::db
