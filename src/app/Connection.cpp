#include "app/Connection.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/OwnFile.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/core/SettingsFile.h"
#include "platform/db/DatabaseName.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "setup/FirstInstallation.h"
#include "setup/clsBackup.h"

#include <QDir>
#include <QFile>

namespace telvo::app {

namespace {
// File errors, numbered as the run time numbers them.
constexpr qint32 kFileNotFound = 53;
constexpr qint32 kPermissionDenied = 70;

FirstInstallationHooks& hooks() {
    static FirstInstallationHooks h;
    return h;
}

// Rows of an older database that keep a newer rule (a unique key) from being
// added: logged and said, and the program runs on without the rule until they
// are mended (the next start adds it).
void reportHeldSchema(const QStringList& held) {
    if (held.isEmpty())
        return;
    for (const QString& h : held)
        appendErrorLog(0, h, QStringLiteral("Schema"));
    messages().show(QStringLiteral("These rows of the database repeat one another and must be mended before "
                                   "the program can keep them apart:\n\n") +
                        held.join(QLatin1Char('\n')),
                    QStringLiteral("Database Check"), MessageService::Icon::Warning);
}

bool newInstallation() {
    return hooks().newInstallation ? hooks().newInstallation() : setup::firstInstallationNeeded();
}
// The start's own question: whether the database is installed, asked on the
// main connection, which stays open when it is (one open, one schema read,
// one server session for the whole start).
bool installedOnMain(db::Db& main) {
    if (hooks().newInstallation)
        return !hooks().newInstallation();
    return setup::openInstalledDatabase(main) == setup::InstallationState::Installed;
}
bool restoreDatabase() {
    return hooks().restore ? hooks().restore() : setup::restoreFirstInstallation(nullptr);
}

// What a restore ended half-way left beside the database (a work file, a
// database being loaded) goes at the start; a failure here is logged and
// the start goes on.
void removeAbandonedRestores(db::Db& d) {
    const db::ConnectionSettings& s = d.settings();
    try {
        setup::removeAbandonedRestores(d, db::databaseOf(s));
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.engineText().isEmpty() ? e.description() : e.engineText(),
                       QStringLiteral("Restore leftovers"));
    }
}

// The installation was done, yet the database still does not show itself
// installed to this start (its tables out of the login's reach, its users
// gone meanwhile): said in words, since the program cannot go on.
[[noreturn]] void endAfterInstallation() {
    const db::ConnectionSettings s = db::settingsFromInstallation(session().databaseServer);
    const QString name = db::databaseOf(s);
    QString what = QStringLiteral("the program's tables and its first user");
    if (!hooks().newInstallation) {
        switch (setup::installationState()) {
        case setup::InstallationState::Missing:
            what = QStringLiteral("the database itself");
            break;
        case setup::InstallationState::WithoutUser:
            what = QStringLiteral("the program's first user");
            break;
        default:
            break;
        }
    }
    messages().show(
        QStringLiteral("The database %1 was installed, but this start cannot find %2 in it, so the "
                       "program cannot go on. Ask the database's administrator to check that the "
                       "program's login reaches the database and its tables.")
            .arg(name, what),
        QStringLiteral("Data Restoration..."), MessageService::Icon::Critical, MessageService::Buttons::Ok);
    endProgram(1);
}

void showConnectFailure(qint32 number) {
    messages().show(QStringLiteral("SQL Server Does Not Exist or Not Connected. Please Check !!!"),
                    QString::number(number), MessageService::Icon::Critical, MessageService::Buttons::Ok);
}
} // namespace

void setFirstInstallationHooks(FirstInstallationHooks h) {
    hooks() = std::move(h);
}

namespace {
QString connFile() {
    return dataFile(QStringLiteral("conn.txt"));
}

QString firstLineOfConnFile() {
    const QString path = connFile();
    // A pipe or a device in its place is never opened: it would hold the start for ever.
    if (const QString why = settingsFileRefusal(path); !why.isEmpty())
        throw AppError{kPermissionDenied, why, QStringLiteral("conn.txt"), true};
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError{QFile::exists(path) ? kPermissionDenied : kFileNotFound,
                       QFile::exists(path) ? QStringLiteral("Permission denied")
                                           : QStringLiteral("File not found"),
                       QStringLiteral("conn.txt")};
    QByteArray line = in.readLine();
    // Only the line ending is taken off; the name is used as written.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}
} // namespace

QString readServerName() {
    const QString path = connFile();
    // Written when nothing is there: never through a link of that name.
    if (judgeOwnFile(path).kind == OwnFile::Kind::Absent) {
        ensureDataDir();
        QFile out;
        if (!openOwnFile(out, path, false))
            throw AppError{kPermissionDenied, QStringLiteral("Permission denied"),
                           QStringLiteral("conn.txt")};
        out.write((session().computerName + QStringLiteral("\r\n")).toLocal8Bit());
    }
    return firstLineOfConnFile();
}

QString serverNameWithoutWriting() {
    if (judgeOwnFile(connFile()).kind == OwnFile::Kind::Absent)
        return session().computerName;
    return firstLineOfConnFile();
}

void connectDatabase() {
    bool restored = false;
    for (;;) {
        try {
            session().databaseServer = readServerName();
            // A database missing, empty or without any user is a first
            // installation (a missing embedded one would be created empty by
            // opening it, so it is asked before the first open).
            if (!installedOnMain(db::Db::main())) {
                if (restored)
                    endAfterInstallation();
                // The installation window says itself why it failed.
                if (!restoreDatabase())
                    endProgram(1);
                restored = true;
                continue;
            }
            if (!db::Db::main().isOpen())
                db::Db::main().open(db::settingsFromInstallation(session().databaseServer));
            db::SchemaRunner schema(db::Db::main());
            schema.migrate();
            reportHeldSchema(schema.held());
            removeAbandonedRestores(db::Db::main());
            return;
        } catch (const db::DbError& e) {
            if (e.number() == err::CannotConnect && !db::Db::main().isOpen() && !restored &&
                newInstallation()) {
                // A new installation: create the database, then connect again.
                if (!restoreDatabase())
                    endProgram(1);
                restored = true;
                continue;
            }
            if (e.number() == err::CannotConnect || e.number() == err::LoginRefused) {
                showConnectFailure(e.number());
                endProgram(1);
            }
            messages().show(e.description(), QStringLiteral("Error Prompt=%1").arg(e.number()),
                            MessageService::Icon::Critical, MessageService::Buttons::Ok);
            endProgram(1);
        } catch (const AppError& e) {
            messages().show(e.description, QStringLiteral("Error Prompt=%1").arg(e.number),
                            MessageService::Icon::Critical, MessageService::Buttons::Ok);
            endProgram(1);
        } catch (const std::exception& e) {
            // Never an end without a word: the failure's own text goes to the log.
            appendErrorLog(0, QString::fromUtf8(e.what()), QStringLiteral("Start"));
            messages().show(QStringLiteral("The program could not open its database (the details are in "
                                           "catcherr.txt)."),
                            QStringLiteral("Error Prompt=0"), MessageService::Icon::Critical,
                            MessageService::Buttons::Ok);
            endProgram(1);
        }
    }
}

} // namespace telvo::app
