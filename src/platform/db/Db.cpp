#include "platform/db/Db.h"

#include "platform/core/Settings.h"
#include "platform/db/BusyWait.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlQuery>

namespace telvo::db {

namespace {
QAtomicInt g_counter;
}

void makePrivateFile(const QString& path, bool create) {
    if (path.isEmpty() || path == QLatin1String(":memory:"))
        return;
    QFile f(path);
    if (!f.exists()) {
        if (!create || !f.open(QIODevice::WriteOnly))
            return;
        f.close();
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

Db::~Db() { close(); }

void Db::open(const ConnectionSettings& s) {
    close();
    m_settings = s;
    m_dialect = Dialect(s.backend);
    m_name = QStringLiteral("telvo_%1").arg(g_counter.fetchAndAddOrdered(1));
    if (s.backend == Backend::SQLite) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(s.sqliteFile);
        // The file holds every student's data: private to its user from the start
        // (SQLite gives its WAL and shared-memory files the same mode).
        makePrivateFile(s.sqliteFile, true);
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
        throw DbError::from(e, {}, true);
    }
    if (s.backend == Backend::SQLite) {
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
        exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            makePrivateFile(s.sqliteFile + QLatin1String(suffix), false);
    } else {
        exec(QStringLiteral("SET client_min_messages TO WARNING"));
    }
}

void Db::close() {
    if (m_name.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    m_depth = 0;
}

bool Db::isOpen() const { return m_db.isValid() && m_db.isOpen(); }

QString Db::serverVersion() {
    QSqlQuery q(m_db);
    if (q.exec(m_dialect.isSqlite() ? QStringLiteral("SELECT 'SQLite ' || sqlite_version()")
                                    : QStringLiteral("SELECT version()")) &&
        q.next())
        return q.value(0).toString();
    return {};
}

void Db::exec(const QString& sql) {
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        throw DbError::from(q.lastError(), sql);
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

bool Db::hasMain() { return mainSlot() && mainSlot()->isOpen(); }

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
