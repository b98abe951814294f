#include "app/BackupCommand.h"

#include "app/CommandLine.h"
#include "app/Connection.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/core/SettingsFile.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/DatabaseName.h"
#include "platform/db/DbError.h"
#include "platform/machine/Machine.h"
#include "setup/BackupFile.h"
#include "setup/FirstInstallation.h"
#include "setup/clsBackup.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <unistd.h>

namespace telvo::app {

namespace {

// The database of the installation in words: "the database file X", "the
// database X on the server Y".
QString databaseWords(const db::ConnectionSettings& s) {
    return s.backend == db::Backend::SQLite
               ? QStringLiteral("the database file %1").arg(s.sqliteFile)
               : QStringLiteral("the database %1 on the server %2").arg(s.databaseName, s.host);
}

// Why the data folder holds no installation to back up; empty when it holds one.
QString notInstalled(const db::ConnectionSettings& s) {
    QString why;
    const QString folder = dataDir();
    const QString database = databaseWords(s);
    // A database file the start refuses (a link, a folder, a file of two
    // names, one that is no database, a journal that is a link) is said in
    // the start's own words, before anything opens it.
    if (s.backend == db::Backend::SQLite)
        if (const QString words = db::databaseFileWords(s.sqliteFile); !words.isEmpty())
            return QStringLiteral("The installation of the data folder %1 cannot be backed up: %2")
                .arg(folder, words);
    switch (setup::installationState(&why)) {
    case setup::InstallationState::Installed:
        return {};
    case setup::InstallationState::Missing:
        return QStringLiteral("There is no installation in the data folder %1: %2 does not exist.")
            .arg(folder, database);
    case setup::InstallationState::WithoutSchema:
        return QStringLiteral("There is no installation in the data folder %1: %2 holds none of the "
                              "program's tables.")
            .arg(folder, database);
    case setup::InstallationState::WithoutUser:
        return QStringLiteral("The installation of the data folder %1 is not complete: %2 has no user "
                              "yet (a first start ended half-way). Start the program once to complete it.")
            .arg(folder, database);
    case setup::InstallationState::Mismatched:
        return QStringLiteral("The data folder %1 holds no installation of the program to back up: "
                              "%2 is not one: %3.")
            .arg(folder, database, why);
    case setup::InstallationState::Unknown:
        break;
    }
    if (why.isEmpty())
        why = db::DbError::lostConnectionMessage();
    else if (!why.endsWith(QLatin1Char('.')) && !why.endsWith(QLatin1Char('!')))
        why += QLatin1Char('.');
    return QStringLiteral("The installation of the data folder %1 cannot be backed up: %2 cannot be "
                          "opened: %3")
        .arg(folder, database, why);
}

// How far the backup is: on a terminal one line written over, elsewhere a
// line at each step the service reports.
class ProgressLine {
public:
    ProgressLine() : m_terminal(::isatty(STDOUT_FILENO) == 1) {}
    void show(const QString& table, int percent) {
        const QString text = QStringLiteral("Backing up: %1%").arg(percent, 3) +
                             (table.isEmpty() ? QString() : QStringLiteral("  %1").arg(table));
        if (!m_terminal) {
            say(stdout, text + QLatin1Char('\n'));
            return;
        }
        say(stdout, QLatin1Char('\r') + text.leftJustified(m_width));
        m_width = qMax(m_width, int(text.size()));
        m_open = true;
    }
    // Ends the line written over, so what follows starts on a line of its own.
    void end() {
        if (m_open)
            say(stdout, QStringLiteral("\n"));
        m_open = false;
    }

private:
    bool m_terminal;
    bool m_open = false;
    int m_width = 0;
};

} // namespace

int runBackupCommand(const QString& file) {
    const QString target = QFileInfo(file).absoluteFilePath();
    const auto failed = [](const QString& words) {
        say(stderr, QStringLiteral("telvo: %1\n").arg(words));
        return 1;
    };
    try {
        // Nothing is made where there is nothing: a folder that does not
        // exist holds no installation.
        if (!QFileInfo(dataDir()).isDir())
            return failed(QStringLiteral("There is no installation in the data folder %1: the folder does "
                                         "not exist.")
                              .arg(dataDir()));
        // A settings file that is no file (a pipe, a device, a folder) is
        // said, never waited on.
        if (const QString why = settingsFilesRefusal(); !why.isEmpty())
            return failed(why);
        settings().load();
        session().computerName = machine::computerName();
        session().databaseServer = serverNameWithoutWriting();
        const db::ConnectionSettings s = db::settingsFromInstallation(session().databaseServer);
        if (const QString why = notInstalled(s); !why.isEmpty())
            return failed(why);

        setup::clsBackup backup;
        backup.setConnection(s);
        backup.setDatabaseName(db::databaseOf(s));
        backup.setFileName(target);
        ProgressLine progress;
        QObject::connect(&backup, &setup::clsBackup::percentComplete,
                         [&progress](const QString& table, int percent) { progress.show(table, percent); });
        say(stdout, QStringLiteral("Backing up %1 into %2\n").arg(databaseWords(s), target));
        const bool written = backup.backup();
        progress.end();
        if (!written)
            return failed(backup.lastError());
        const QLocale english(QLocale::English);
        say(stdout, QStringLiteral("Wrote the backup %1: %2 bytes, the database as it was at %3.\n")
                        .arg(target, english.toString(QFileInfo(target).size()),
                             english.toString(setup::backupWrittenOn(target).toLocalTime(),
                                              QStringLiteral("dd-MMM-yyyy HH:mm:ss"))));
        // The administrator's columns it holds, and the generated ones it leaves out.
        if (const QString notice = backup.notice(); !notice.isEmpty())
            say(stdout, notice + QLatin1Char('\n'));
        return 0;
    } catch (const db::DbError& e) {
        if (e.toAppError().describedInWords)
            return failed(e.description());
        // The engine's own words go to the log only.
        appendErrorLog(e.number(), e.description(), QStringLiteral("Backup"));
        return failed(QStringLiteral("The database refused the backup (the details are in catcherr.txt)."));
    } catch (const AppError& e) {
        return failed(QStringLiteral("%1 (%2)").arg(e.description, e.source));
    } catch (const std::exception& e) {
        return failed(QString::fromUtf8(e.what()));
    }
}

} // namespace telvo::app
