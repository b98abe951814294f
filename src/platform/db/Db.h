#pragma once
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"

#include <QSqlDatabase>
#include <QString>

namespace telvo::db {

struct ConnectionSettings {
    Backend backend = Backend::SQLite;
    QString sqliteFile;          // SQLite: the database file
    QString host;                // PostgreSQL: server machine (or socket folder)
    int port = 5432;
    QString databaseName = QStringLiteral("telvo");
    QString userName;
    QString password;
    int connectTimeoutSeconds = 50;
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

    QSqlDatabase& handle() { return m_db; }
    const Dialect& dialect() const { return m_dialect; }
    Backend backend() const { return m_dialect.backend(); }
    const ConnectionSettings& settings() const { return m_settings; }
    QString serverVersion();

    // Transaction depth bookkeeping used by Transaction: an inner guard joins
    // the caller's transaction instead of opening its own.
    int transactionDepth() const { return m_depth; }

    // Runs one statement without parameters (schema, BEGIN/COMMIT); throws DbError.
    void exec(const QString& sql);

    // The program's one connection.
    static Db& main();
    static bool hasMain();

private:
    friend class Transaction;
    QSqlDatabase m_db;
    QString m_name;
    Dialect m_dialect;
    ConnectionSettings m_settings;
    int m_depth = 0;
};

// Gives a file mode 0600 (owner read and write only), creating it empty first
// when asked and missing.
void makePrivateFile(const QString& path, bool create);

// Builds the connection settings from telvo.conf.
ConnectionSettings settingsFromInstallation(const QString& server);

} // namespace telvo::db
