#pragma once
#include "fixtures/TestDb.h"
#include "platform/db/Db.h"
#include "platform/db/SqlQuery.h"
#include "setup/clsBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <functional>
#include <memory>

namespace telvo::test {

// The schema files the database records as applied, in order.
inline QStringList appliedSchemaFiles(db::Db& d) {
    QStringList out;
    db::SqlQuery q(d, QStringLiteral("SELECT FILE_NAME FROM TELVO_SCHEMA ORDER BY FILE_NAME"));
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// A database to restore into, beside the test's own: a file on SQLite, a
// database of the test server on PostgreSQL (dropped at the end).
struct Target {
    explicit Target(const TestDb& t) : settings(t.settings()) {
        if (t.backend() == db::Backend::SQLite) {
            name = QDir(t.dataDir()).filePath(QStringLiteral("restored.db"));
        } else {
            name = QStringLiteral("telvo_r_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate() % 100000000u);
        }
    }
    ~Target() {
        if (settings.backend == db::Backend::PostgreSQL) {
            try {
                db::Db admin;
                admin.open(TestDb::postgresAdmin());
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            } catch (...) {
            }
        }
    }
    bool exists() const {
        if (settings.backend == db::Backend::SQLite)
            return QFileInfo::exists(name);
        return setup::postgresDatabaseExists(settings, name);
    }
    // Files the restore left in the target's folder (SQLite).
    QStringList strayFiles() const {
        if (settings.backend != db::Backend::SQLite)
            return {};
        return QFileInfo(name).dir().entryList({QStringLiteral("*restoring*")}, QDir::Files | QDir::Hidden);
    }
    // The settings of a connection to the restored database.
    db::ConnectionSettings connection() const {
        db::ConnectionSettings s = settings;
        if (s.backend == db::Backend::SQLite)
            s.sqliteFile = name;
        else
            s.databaseName = name;
        return s;
    }
    std::unique_ptr<db::Db> open() const {
        auto d = std::make_unique<db::Db>();
        d->open(connection());
        return d;
    }
    db::ConnectionSettings settings;
    QString name;
};

// Restores `file` into `target` on the server of `conn`, telling its progress
// to `progress`; false when it failed, its fault in `error`.
inline bool restore(const db::ConnectionSettings& conn, const Target& target, const QString& file,
                    QString* error = nullptr, const std::function<void(const QString&, int)>& progress = {}) {
    setup::clsBackup r;
    r.setConnection(conn);
    r.setDatabaseName(target.name);
    r.setFileName(file);
    if (progress)
        QObject::connect(&r, &setup::clsBackup::percentComplete, progress);
    const bool ok = r.restore();
    if (error)
        *error = r.lastError();
    return ok;
}

// Backs up the test's own database into `file`; false (the fault warned) when it failed.
inline bool backUp(const TestDb& t, const QString& file) {
    setup::clsBackup b;
    b.setConnection(t.settings());
    b.setDatabaseName(t.backend() == db::Backend::SQLite ? t.settings().sqliteFile
                                                         : t.settings().databaseName);
    b.setFileName(file);
    if (!b.backup())
        qWarning("%s", qPrintable(b.lastError()));
    return b.lastError().isEmpty();
}

} // namespace telvo::test
