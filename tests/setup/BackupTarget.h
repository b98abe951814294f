#pragma once
#include "fixtures/TestDb.h"
#include "platform/db/Db.h"
#include "platform/db/SqlQuery.h"
#include "setup/clsBackup.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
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

// The settings of the database `name` of the test's backend: an SQLite file
// of that path, or a PostgreSQL database of that name on the test server
// (for a process of its own, which has the test's environment).
inline db::ConnectionSettings databaseOfTheTestBackend(const QString& name) {
    if (TestDb::usePostgres()) {
        db::ConnectionSettings s = TestDb::postgresAdmin();
        s.databaseName = name;
        return s;
    }
    db::ConnectionSettings s;
    s.backend = db::Backend::SQLite;
    s.sqliteFile = name;
    return s;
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

// What the database `target` holds: on SQLite its file byte for byte (and,
// `withFilesBeside`, the names of the files beside it that bear its name),
// on PostgreSQL every row of every table.
inline QString stateOf(const Target& target, bool withFilesBeside = true) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (target.settings.backend == db::Backend::SQLite) {
        const QFileInfo file(target.name);
        QFile f(target.name);
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
        if (withFilesBeside)
            hash.addData(file.dir()
                             .entryList({QLatin1Char('*') + file.fileName() + QLatin1Char('*')},
                                        QDir::Files | QDir::Hidden, QDir::Name)
                             .join(QLatin1Char('/'))
                             .toUtf8());
        return QString::fromLatin1(hash.result().toHex());
    }
    auto d = target.open();
    QStringList tables = d->handle().tables(QSql::Tables);
    tables.sort();
    for (const QString& t : tables) {
        QStringList rows;
        db::SqlQuery q(*d, QStringLiteral("SELECT * FROM %1").arg(t));
        q.exec();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>")
                          : q.value(i).typeId() == QMetaType::QByteArray
                              ? QString::fromLatin1(q.value(i).toByteArray().toHex())
                              : q.value(i).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        hash.addData(t.toUtf8());
        hash.addData(rows.join(QLatin1Char('\n')).toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex());
}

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

// The test's own database, backed up into a file of a folder of its own;
// `ready` once the backup is written.
struct BackedUpTestDb {
    TestDb t;
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("school.bkf"));
    bool ready = backUp(t, file);
};

} // namespace telvo::test
