#include "platform/db/Db.h"

#include "platform/core/Settings.h"
#include "platform/db/BusyWait.h"
#include "platform/db/CommitCount.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/LockOrder.h"
#include "platform/db/PgDirect.h"
#include "platform/db/PgStatement.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/SqliteFunctions.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sqlite3.h>

namespace telvo::db {

namespace {
QAtomicInt g_counter;

// A register's read takes blocks of megabytes and lets them go again. By
// default the C library hands such blocks back to the system at once, so the
// next read faults every page of them in afresh (a tenth of a register's
// time): blocks up to 32 MB, and up to 64 MB freed at the heap's top, are
// kept for the next read instead.
void keepLargeBlocksForReuse() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}
} // namespace

namespace {
quint64 g_mainCommits = 0;
quint64 g_mainRollbacks = 0;
Db*& mainSlot();
} // namespace

quint64 committedOnMain() {
    return g_mainCommits;
}

quint64 rolledBackOnMain() {
    return g_mainRollbacks;
}

void noteCommitted(const Db& db) {
    if (&db == mainSlot())
        ++g_mainCommits;
}

void noteRolledBack(const Db& db) {
    if (&db == mainSlot())
        ++g_mainRollbacks;
}

namespace {
// Why an SQLite file cannot be opened, as the system says it: the driver
// closes its handle on a failed open, and with it SQLite's own record of the
// system's error, so the file (when it is there) and its folder are asked
// for writing as SQLite needs them. 0 when both can be written. Asked by
// name: another connection of this process may hold locks on the file, and
// closing a descriptor of it would drop them.
int fileOpenError(const QString& path) {
    if (path.isEmpty() || path == QLatin1String(":memory:"))
        return 0;
    const QByteArray file = QFile::encodeName(path);
    if (::access(file.constData(), F_OK) == 0 &&
        ::faccessat(AT_FDCWD, file.constData(), R_OK | W_OK, AT_EACCESS) != 0)
        return errno;
    // SQLite makes the database and its journal files in its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(folder.constData(), W_OK) == 0 ? 0 : errno;
}
} // namespace

Db::~Db() {
    close();
}

void Db::open(const ConnectionSettings& s) {
    close();
    m_settings = s;
    m_dialect = Dialect(s.backend);
    m_name = QStringLiteral("telvo_%1").arg(g_counter.fetchAndAddOrdered(1));
    keepLargeBlocksForReuse();
    if (s.backend == Backend::SQLite) {
        configureSqliteLibrary();
        // What the setting names is looked at before anything touches it: a
        // folder, a device, a link or a read-only file is refused as it is.
        checkDatabaseFile(s.sqliteFile);
        // Private to its user before SQLite opens it; never opened here.
        prepareDatabaseFiles(s.sqliteFile);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(s.sqliteFile);
        // Waits a few seconds for another workstation's write lock (see Transaction).
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyWaitMs));
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_db.setHostName(s.host);
        m_db.setPort(s.port);
        m_db.setDatabaseName(s.databaseName);
        m_db.setUserName(s.userName);
        m_db.setPassword(s.password);
        m_db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(s.connectTimeoutSeconds));
    }
    if (!m_db.open()) {
        const QSqlError e = m_db.lastError();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError::from(e, {}, true, s.backend == Backend::SQLite ? fileOpenError(s.sqliteFile) : 0);
    }
    ++m_session;
    if (s.backend == Backend::SQLite) {
        const QVariant h = m_db.driver()->handle();
        m_sqlite = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0
                       ? *static_cast<sqlite3* const*>(h.data())
                       : nullptr;
        if (m_sqlite)
            setUpSqliteConnection(m_sqlite);
        else
            exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // From here on the database file and its journal files are SQLite's:
        // no descriptor of the program's own touches them (see DatabaseFile.h).
        exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    } else {
        const QVariant h = m_db.driver()->handle();
        // The driver names the handle by the struct behind PGconn.
        m_pg =
            h.isValid() && (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0)
                ? *static_cast<PGconn* const*>(h.data())
                : nullptr;
        for (const PostgresSessionSetting& setting : postgresSessionSettings()) {
            try {
                exec(QString::fromLatin1(setting.sql));
            } catch (const DbError&) {
                if (!setting.optional)
                    throw;
            }
        }
    }
    readRestoreMarkAtOpen(*this);
}

QByteArray Db::newStatementName() {
    return QByteArrayLiteral("telvo_s") + QByteArray::number(++m_statementNames);
}

void Db::releaseOnServer(const QList<QByteArray>& names) {
    m_toRelease += names;
    if (!m_pg || m_toRelease.isEmpty() || PQisBusy(m_pg))
        return;
    // Only between transactions: a name the session no longer knows must
    // never fail (and so abort) the user's transaction; a failed transaction
    // refuses every statement until it ends anyway.
    if (PQtransactionStatus(m_pg) != PQTRANS_IDLE)
        return;
    QByteArray sql;
    for (const QByteArray& n : std::as_const(m_toRelease))
        sql += "DEALLOCATE " + n + ';';
    m_toRelease.clear();
    PQclear(PQexec(m_pg, sql.constData()));
}

void SqliteFinalize::operator()(sqlite3_stmt* st) const {
    sqlite3_finalize(st);
}

void Db::close() {
    m_reopenPending = false;
    dropStatements(false);
    m_heldSeries.clear();
    m_sqlite = nullptr;
    m_pg = nullptr;
    m_toRelease.clear();
    if (m_name.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    m_depth = 0;
}

bool Db::isOpen() const {
    return m_db.isValid() && m_db.isOpen();
}

bool Db::hasOpenTransaction() const {
    if (m_sqlite)
        return sqlite3_get_autocommit(m_sqlite) == 0;
    if (m_pg)
        return PQtransactionStatus(m_pg) != PQTRANS_IDLE && PQtransactionStatus(m_pg) != PQTRANS_UNKNOWN;
    return m_depth > 0;
}

bool Db::rollbackOpenTransaction() {
    const bool open = hasOpenTransaction();
    m_depth = 0;
    transactionEnded();
    if (open)
        exec(QStringLiteral("ROLLBACK"));
    return open;
}

bool Db::connectionLost() const {
    return m_reopenPending || (m_pg && PQstatus(m_pg) == CONNECTION_BAD);
}

void Db::reopenIfLost() {
    if (m_depth > 0 || !connectionLost())
        return;
    const ConnectionSettings s = m_settings;
    try {
        open(s);
    } catch (...) {
        // Still unreachable: the next action tries again with the same settings.
        m_settings = s;
        m_reopenPending = true;
        throw;
    }
    m_reopenPending = false;
}

namespace {
// Statements that end a transaction (or a part of one): never run on a new
// session, where they would end nothing and seem to succeed.
bool endsTransaction(const QString& sql) {
    const QStringView s = QStringView(sql).trimmed();
    for (const char* word : {"COMMIT", "ROLLBACK", "END", "ABORT", "RELEASE"})
        if (s.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

bool isRollback(const QString& sql) {
    const QStringView s = QStringView(sql).trimmed();
    return s.startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("ABORT"), Qt::CaseInsensitive);
}
} // namespace

QString Db::serverVersion() {
    QSqlQuery q(m_db);
    if (q.exec(m_dialect.isSqlite() ? QStringLiteral("SELECT 'SQLite ' || sqlite_version()")
                                    : QStringLiteral("SELECT version()")) &&
        q.next())
        return q.value(0).toString();
    return {};
}

DbError sqliteError(sqlite3* handle, int rc, const QString& sql) {
    const QString text =
        handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int code = handle ? sqlite3_extended_errcode(handle) : rc;
    return DbError::from(QSqlError(QStringLiteral("Unable to execute statement"), text,
                                   QSqlError::StatementError, QString::number(code)),
                         sql, false, handle ? sqlite3_system_errno(handle) : 0);
}

void Db::setBusyTimeout(int ms) {
    if (m_sqlite)
        sqlite3_busy_timeout(m_sqlite, ms);
}

void Db::exec(const QString& sql) {
    if (m_depth == 0 && !endsTransaction(sql))
        reopenIfLost();
    ++m_counts.direct;
    // A transaction this statement ends is counted as committed or rolled
    // back (see CommitCount.h): a COMMIT of a failed PostgreSQL transaction
    // rolls it back.
    const bool wasOpen = hasOpenTransaction();
    const auto noteEnd = [this, wasOpen, &sql](bool committed) {
        if (!wasOpen || hasOpenTransaction())
            return;
        if (committed && endsTransaction(sql) && !isRollback(sql))
            noteCommitted(*this);
        else
            noteRolledBack(*this);
    };
    if (m_log)
        m_log->push_back({sql, {}});
    if (m_sqlite && !changesSchema(sql)) {
        // BEGIN, COMMIT and the like run for every save: kept prepared.
        PreparedStatement st = takeStatement(sql);
        if (!st.lite) {
            const QByteArray text = sql.toUtf8();
            sqlite3_stmt* raw = nullptr;
            const char* tail = nullptr;
            const int rc = sqlite3_prepare_v2(m_sqlite, text.constData(), int(text.size()), &raw, &tail);
            st.lite.reset(raw);
            if (rc != SQLITE_OK)
                throw sqliteError(m_sqlite, rc, sql);
            if (tail && !QByteArrayView(tail).trimmed().isEmpty())
                throw DbError(kGenericDbError, QStringLiteral("Not one statement"), sql);
        }
        if (st.lite) {
            int rc;
            while ((rc = sqlite3_step(st.lite.get())) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                const DbError e = sqliteError(m_sqlite, rc, sql);
                sqlite3_reset(st.lite.get());
                throw e;
            }
            giveBackStatement(sql, std::move(st));
        }
        noteEnd(true);
        return;
    }
    if (m_pg) {
        if (m_depth > 0 && !endsTransaction(sql))
            applyLockWaitLeft();
        // Straight on the session (BEGIN, COMMIT, schema): one round trip.
        noteAsked();
        PGresult* r = PQexec(m_pg, sql.toUtf8().constData());
        if (!r)
            failPostgresConnection(m_pg, sql);
        checkPostgresResult(r, sql);
        noteAnswer();
        const bool committed = qstrcmp(PQcmdStatus(r), "COMMIT") == 0;
        PQclear(r);
        noteEnd(committed);
        // Statements let go of while a transaction had failed: now that it
        // has ended, the session forgets them too.
        if (!m_toRelease.isEmpty() && PQtransactionStatus(m_pg) == PQTRANS_IDLE)
            releaseOnServer({});
    } else {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            throw DbError::from(q.lastError(), sql);
        noteEnd(true);
    }
    if (changesSchema(sql))
        clearStatements();
}

void Db::startLockWait() {
    m_lockWaitLeft = kLockWaitMs;
    m_lockTimeoutSet = kLockWaitMs; // the session's own lock_timeout
}

void Db::spendLockWait(qint64 ms) {
    m_lockWaitLeft -= ms;
}

void Db::applyLockWaitLeft() {
    if (!m_pg || m_depth == 0)
        return;
    // lock_timeout 0 would mean no limit: a wait spent leaves a lock one
    // millisecond, so a lock free at once is still taken.
    const qint64 left = std::max<qint64>(m_lockWaitLeft, 1);
    if (m_lockTimeoutSet - left <= kLockWaitSlackMs)
        return;
    // A failed transaction runs nothing more; it is about to roll back.
    if (PQtransactionStatus(m_pg) != PQTRANS_INTRANS)
        return;
    ++m_counts.direct;
    const QByteArray sql = "SET LOCAL lock_timeout = " + QByteArray::number(left);
    PGresult* r = PQexec(m_pg, sql.constData());
    if (!r)
        failPostgresConnection(m_pg, QString::fromLatin1(sql));
    checkPostgresResult(r, QString::fromLatin1(sql));
    PQclear(r);
    m_lockTimeoutSet = left;
}

bool Db::changesSchema(const QString& sql) {
    const QStringView s = QStringView(sql).trimmed();
    for (const char* word : {"CREATE", "DROP", "ALTER"})
        if (s.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

PreparedStatement Db::takeStatement(const QString& sql) {
    const auto found = m_cacheIndex.find(sql);
    if (found == m_cacheIndex.end())
        return {};
    PreparedStatement q = std::move(found.value()->second);
    m_cache.erase(found.value());
    m_cacheIndex.erase(found);
    return q;
}

void Db::giveBackStatement(const QString& sql, PreparedStatement q) {
    if (!q.isValid() || !isOpen())
        return;
    // Ends the statement's reading (SQLite resets it and lets go of its read
    // lock; PostgreSQL frees the rows) but keeps it prepared.
    if (q.lite)
        sqlite3_reset(q.lite.get());
    else if (q.query)
        q.query->finish();
    if (m_cacheIndex.contains(sql)) {
        // A second copy of a statement that was in use twice at once.
        if (q.pg)
            releaseOnServer({q.pg->name});
        q.query.reset();
        q.lite.reset();
        ++m_counts.released;
        return;
    }
    m_cache.emplace_back(sql, std::move(q));
    m_cacheIndex.insert(sql, std::prev(m_cache.end()));
    while (int(m_cache.size()) > kStatementCacheSize) {
        if (m_cache.front().second.pg)
            releaseOnServer({m_cache.front().second.pg->name});
        m_cacheIndex.remove(m_cache.front().first);
        m_cache.pop_front();
        ++m_counts.released;
    }
}

void Db::dropStatements(bool onServer) {
    m_counts.released += qint64(m_cache.size());
    QList<QByteArray> names;
    for (const auto& [sql, st] : m_cache)
        if (st.pg)
            names << st.pg->name;
    m_cacheIndex.clear();
    m_cache.clear();
    if (onServer && !names.isEmpty())
        releaseOnServer(names);
}

void Db::lockSeries(const QStringList& series) {
    if (m_depth == 0)
        throw DbError(kGenericDbError,
                      QStringLiteral("Series locks are taken inside the saving transaction"));
    QStringList wanted;
    for (const QString& s : series) {
        const QString key = s.toUpper();
        if (!m_heldSeries.contains(key) && !wanted.contains(key))
            wanted << key;
    }
    if (wanted.isEmpty())
        return;
    // One fixed order for every writer, so two saves never wait on each other
    // in a circle.
    std::sort(wanted.begin(), wanted.end());
    if (lockOrderCheck() && !m_heldSeries.isEmpty()) {
        const QString last = *std::max_element(m_heldSeries.cbegin(), m_heldSeries.cend());
        if (wanted.first() < last)
            throw DbError(kLockOrder, QStringLiteral("Series %1 locked after %2: a save takes every series "
                                                     "it needs together, up front")
                                          .arg(wanted.first(), last));
    }
    if (!m_dialect.isPostgres()) {
        // SQLite's write transaction holds the whole database; the series are
        // only noted, so the order check sees the same order on both backends.
        for (const QString& k : wanted)
            m_heldSeries.insert(k);
        return;
    }
    SqlQuery q(*this, QStringLiteral("SELECT COUNT(pg_advisory_xact_lock(hashtext(s))) "
                                     "FROM unnest(string_to_array(:series, ',')) AS s"));
    q.wholeResult();
    q.bind(QStringLiteral(":series"), wanted.join(QLatin1Char(','))).exec();
    for (const QString& k : wanted)
        m_heldSeries.insert(k);
}

namespace {
std::atomic<bool>& lockOrderSwitch() {
#ifdef NDEBUG
    static std::atomic<bool> on{false};
#else
    static std::atomic<bool> on{true};
#endif
    return on;
}
} // namespace

void setLockOrderCheck(bool on) {
    lockOrderSwitch() = on;
}

bool lockOrderCheck() {
    return lockOrderSwitch();
}

namespace {
Db*& mainSlot() {
    static Db* d = nullptr;
    return d;
}
} // namespace

Db& Db::main() {
    if (!mainSlot())
        mainSlot() = new Db(); // lives for the whole run
    return *mainSlot();
}

void Db::closeMain() {
    if (mainSlot())
        mainSlot()->close();
}

bool Db::hasMain() {
    return mainSlot() && mainSlot()->isOpen();
}

ConnectionSettings settingsFromInstallation(const QString& server) {
    const auto& st = telvo::settings();
    ConnectionSettings s;
    if (st.backend() == QLatin1String("postgresql")) {
        s.backend = Backend::PostgreSQL;
        s.host = server;
        bool ok = false;
        const int port = st.value(QStringLiteral("ServerInstanceName")).toInt(&ok);
        s.port = ok && port > 0 ? port : 5432;
        s.databaseName = st.databaseName();
        s.userName = st.value(QStringLiteral("DatabaseLoginName"));
        s.password = st.value(QStringLiteral("DatabaseLoginPassword"));
    } else {
        s.backend = Backend::SQLite;
        s.sqliteFile = st.sqliteFile();
    }
    return s;
}

} // namespace telvo::db
