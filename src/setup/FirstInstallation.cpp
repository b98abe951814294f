#include "setup/FirstInstallation.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/Db.h"
#include "security/FirstUser.h"
#include "setup/BackupFile.h"
#include "setup/clsBackup.h"
#include "setup/frmSqlBR.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

namespace telvo::setup {

namespace {

db::ConnectionSettings configured() {
    return db::settingsFromInstallation(session().databaseServer);
}

} // namespace

bool databaseMissing() {
    const db::ConnectionSettings s = configured();
    if (s.backend == db::Backend::SQLite) {
        // A file of no bytes holds no database either (nothing but an
        // interrupted first open makes one).
        const QFileInfo f(s.sqliteFile);
        return !f.exists() || (f.isFile() && f.size() == 0);
    }
    try {
        db::Db probe;
        probe.open(s);
        return false;
    } catch (const db::DbError&) {
    }
    try {
        return !postgresDatabaseExists(s, s.databaseName);
    } catch (const db::DbError&) {
        return false; // server down or login refused: not a missing database
    }
}

QString installationBackupFile() {
    const QString inData = dataFile(QStringLiteral("temp.bkf"));
    if (QFileInfo(inData).isFile())
        return inData;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("temp.bkf"));
    if (QFileInfo(beside).isFile())
        return beside;
    return {};
}

QString defaultUserName() {
    const QString name = settings().value(QStringLiteral("DefaultUserName")).trimmed().toUpper();
    return name.isEmpty() ? QStringLiteral("ADMIN") : name;
}

RestoreOutcome restoreInstallation(const std::function<void(const QString&, int)>& progress) {
    using Kind = RestoreOutcome::Kind;
    const db::ConnectionSettings s = configured();
    const bool sqlite = s.backend == db::Backend::SQLite;
    const QString name = sqlite ? s.sqliteFile : s.databaseName;

    // The server must answer and take the login before anything is created.
    try {
        if (sqlite) {
            const QFileInfo f(name);
            if (f.exists() && f.isFile() && f.size() == 0)
                QFile::remove(name);
            if (QFileInfo::exists(name))
                return {Kind::AlreadyDone, 0, {}};
        } else if (postgresDatabaseExists(s, name)) {
            return {Kind::AlreadyDone, 0, {}};
        }
    } catch (const db::DbError& e) {
        return {Kind::CannotConnect, e.number(), e.description()};
    }

    // Without a backup file the installation image is built from the schema
    // compiled into the program.
    QTemporaryDir work;
    QString file = installationBackupFile();
    if (file.isEmpty()) {
        file = work.filePath(QStringLiteral("temp.bkf"));
        try {
            writeInstallationImage(file);
        } catch (const std::exception& e) {
            // The engine's or the file's own words go to the log only.
            appendErrorLog(0, QString::fromUtf8(e.what()), QStringLiteral("Installation backup"));
            return {Kind::Failed, 0,
                    restoreRefusal(file,
                                   QStringLiteral("it could not be made (the details are in catcherr.txt)"))};
        }
    }

    clsBackup backup;
    backup.setConnection(s);
    backup.setDatabaseName(name);
    backup.setFileName(file);
    backup.setReplaceDatabase(false);
    backup.setAfterLoad([](db::Db& d) { security::prepareNewDatabase(d); });
    if (progress)
        QObject::connect(&backup, &clsBackup::percentComplete,
                         [&progress](const QString& m, int pc) { progress(m, pc); });
    if (backup.restore()) {
        // The first user exists now: its password leaves telvo.conf on this start.
        security::forgetFirstUserPassword();
        return {Kind::Done, 0, {}};
    }
    if (backup.alreadyExists())
        return {Kind::AlreadyDone, 0, {}};
    return {Kind::Failed, 0, backup.lastError()};
}

bool restoreFirstInstallation(QWidget* parent) {
    frmSqlBR screen(parent);
    screen.exec();
    return screen.succeeded();
}

} // namespace telvo::setup
