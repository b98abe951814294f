#include "setup/FirstInstallation.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/OwnFile.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/Catalogue.h"
#include "platform/db/DatabaseName.h"
#include "platform/db/Db.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "security/FirstUser.h"
#include "setup/BackupFile.h"
#include "setup/InstallationLock.h"
#include "setup/clsBackup.h"
#include "setup/frmSqlBR.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <optional>
#include <stdexcept>

namespace telvo::setup {

namespace {

db::ConnectionSettings configured() {
    return db::settingsFromInstallation(session().databaseServer);
}

// The state of the configured database, and when it cannot be asked, why;
// for a Mismatched one, what it holds, in words.
struct Probe {
    InstallationState state = InstallationState::Unknown;
    std::optional<db::DbError> failure;
    QString words;
};

// A few names of a list, in words: "A, B and C", "A, B, C and 12 more".
QString someNames(const QStringList& names) {
    constexpr qsizetype kShown = 6;
    if (names.size() <= kShown) {
        if (names.size() < 2)
            return names.join(QString());
        return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
               names.last();
    }
    return names.mid(0, kShown).join(QStringLiteral(", ")) +
           QStringLiteral(" and %1 more").arg(names.size() - kShown);
}

// The state of an open database, judged on all of the program's tables
// together, where the login's search path finds them. None of them, and no
// installation of the program in a schema outside the search path: a new
// database. All that its recorded schema files made, in the schema where
// this login makes its tables: installed, or without users (a first start
// ended half-way). Anything else (some of them only, another program's table
// of a name of ours, or ours in a schema the login would not make them in,
// its search path changed) is neither: it is named, never installed over
// and never taken for installed.
Probe judged(db::Db& d) {
    const QMap<QString, QString> visible = db::Catalogue::tableSchemas(d);
    QMap<QString, QString> found; // ours the search path finds -> their schema
    for (const QString& t : db::SchemaRunner::everyTable())
        if (const auto it = visible.constFind(t); it != visible.constEnd())
            found.insert(t, it.value());
    const bool postgres = d.dialect().isPostgres();
    if (found.isEmpty()) {
        // None where the search path looks. A schema outside it that holds
        // the program's own record of its schema is an installation the
        // login no longer sees (its search path changed afterwards): named,
        // never taken for a new database beside it.
        QStringList where;
        if (postgres) {
            const QStringList ours = db::SchemaRunner::everyTable();
            const QMap<QString, QStringList> everywhere = db::Catalogue::tablesOfEverySchema(d);
            for (auto it = everywhere.cbegin(); it != everywhere.cend(); ++it) {
                if (!it.value().contains(QStringLiteral("TELVO_SCHEMA")))
                    continue;
                QStringList there;
                for (const QString& t : it.value())
                    if (ours.contains(t))
                        there << t;
                where << QStringLiteral("%1 in the schema %2").arg(someNames(there), it.key());
            }
        }
        if (where.isEmpty())
            return {InstallationState::WithoutSchema, {}, {}};
        return {InstallationState::Mismatched,
                {},
                QStringLiteral("it holds the program's tables (%1) outside this login's search path (%2), "
                               "which finds none of them; the search path may have been changed after the "
                               "installation")
                    .arg(where.join(QStringLiteral("; ")), db::Catalogue::searchPath(d))};
    }

    const QString home = db::Catalogue::creationSchema(d);
    QMap<QString, QStringList> elsewhere; // schema -> ours found there
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        if (it.value() != home)
            elsewhere[it.value()] << it.key();
    if (postgres && !elsewhere.isEmpty()) {
        QStringList where;
        for (auto it = elsewhere.cbegin(); it != elsewhere.cend(); ++it)
            where << QStringLiteral("%1 in the schema %2").arg(someNames(it.value()), it.key());
        return {InstallationState::Mismatched,
                {},
                QStringLiteral("it holds tables of the program's names (%1) outside the schema %2, where "
                               "this login's search path makes its tables; they may be another "
                               "program's, or the program's own before the search path was changed")
                    .arg(where.join(QStringLiteral("; ")), home.isEmpty() ? QStringLiteral("\"\"") : home)};
    }

    // The tables its recorded schema files made; all of them without that record.
    QStringList expected;
    if (found.contains(QStringLiteral("TELVO_SCHEMA"))) {
        QStringList applied;
        db::SqlQuery q(d, QStringLiteral("SELECT FILE_NAME FROM TELVO_SCHEMA"));
        q.exec();
        while (q.next())
            applied << q.value(0).toString();
        expected = db::SchemaRunner::tablesOf(applied);
    } else {
        expected = db::SchemaRunner::everyTable();
    }
    QStringList missing;
    for (const QString& t : std::as_const(expected))
        if (!found.contains(t))
            missing << t;
    if (!missing.isEmpty())
        return {InstallationState::Mismatched,
                {},
                QStringLiteral("it holds only some of the program's tables (%1%2 without %3); they may be "
                               "another program's, or what is left of an installation")
                    .arg(someNames(found.keys()),
                         postgres ? QStringLiteral(" in the schema %1").arg(home) : QString(),
                         someNames(missing))};

    if (found.contains(QStringLiteral("USER_MASTER")) &&
        db::SqlQuery::scalar(d, QStringLiteral("SELECT COUNT(*) FROM USER_MASTER")).toLongLong() > 0)
        return {InstallationState::Installed, {}, {}};
    return {InstallationState::WithoutUser, {}, {}};
}

InstallationState stateOf(db::Db& d) {
    return judged(d).state;
}

// Opens `d` on the database of `s` and judges it; `d` is left open.
Probe probe(const db::ConnectionSettings& s, db::Db& d) {
    if (s.backend == db::Backend::SQLite) {
        // A file of this user of no bytes holds no database either (nothing
        // but an interrupted first open makes one); opening a missing file
        // would create it. A link, or another user's file, is never taken
        // for a missing database: opening it says why it is refused.
        const OwnFile f = judgeOwnFile(s.sqliteFile);
        if (f.kind == OwnFile::Kind::Absent || (f.kind == OwnFile::Kind::Own && f.size == 0))
            return {InstallationState::Missing, {}, {}};
    }
    try {
        d.open(s);
        return judged(d);
    } catch (const db::DbError& e) {
        if (s.backend == db::Backend::SQLite)
            return {InstallationState::Unknown, e, {}};
    }
    try {
        if (!postgresDatabaseExists(s, s.databaseName))
            return {InstallationState::Missing, {}, {}};
        // It exists but does not let this login in: not a new one.
        d.open(s);
        return judged(d);
    } catch (const db::DbError& e) {
        return {InstallationState::Unknown, e, {}}; // server down or login refused
    }
}

Probe probe(const db::ConnectionSettings& s) {
    db::Db d;
    return probe(s, d);
}

// How long a first start waits for another workstation installing the same
// database before it gives up, in words.
constexpr std::chrono::minutes kInstallationWait{5};

QString databaseWords(const db::ConnectionSettings& s) {
    return s.backend == db::Backend::SQLite ? QStringLiteral("database file %1").arg(s.sqliteFile)
                                            : QStringLiteral("database %1").arg(s.databaseName);
}

// "The database X could not be installed: <reason>; nothing was installed."
QString installationRefusal(const db::ConnectionSettings& s, const QString& reason) {
    return QStringLiteral("The %1 could not be installed: %2; nothing was installed.")
        .arg(databaseWords(s), reason);
}

// The first installation's words for a failure that is not the restore's
// (those say themselves): the data layer's words, the program's own, or the
// log's.
QString installationFailure(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) {
        if (d->toAppError().describedInWords)
            return d->description();
        appendErrorLog(d->number(), d->description(), QStringLiteral("First installation"));
        return QStringLiteral(
            "The first installation could not be completed (the details are in catcherr.txt).");
    }
    return QString::fromUtf8(e.what()); // the program's own words (the first user's password not given)
}

// A database with the program's tables but no user: brought to today's
// schema and given its first user and the password key, as a new one is.
RestoreOutcome completeInstallation(const db::ConnectionSettings& s,
                                    const std::function<void(const QString&, int)>& progress) {
    using Kind = RestoreOutcome::Kind;
    bool made = false;
    try {
        if (progress)
            progress(QString(), 0);
        db::Db d;
        d.open(s);
        // A start that met it in the meantime may have given it its user.
        if (stateOf(d) == InstallationState::Installed)
            return {Kind::AlreadyDone, 0, {}};
        db::SchemaRunner(d).migrate();
        made = security::prepareNewDatabase(d);
        if (progress)
            progress(QString(), 100);
    } catch (const std::exception& e) {
        return {Kind::Failed, 0, installationFailure(e)};
    }
    security::forgetFirstUserPassword();
    return {Kind::Done, 0, {}, {}, made};
}

} // namespace

InstallationState installationState(QString* why) {
    const Probe found = probe(configured());
    if (why && found.state == InstallationState::Mismatched)
        *why = found.words;
    if (why && found.state == InstallationState::Unknown && found.failure) {
        const db::DbError& e = *found.failure;
        if (e.number() == err::LoginRefused)
            *why = QStringLiteral("the server refuses the login %1").arg(configured().userName);
        else if (e.number() == err::CannotConnect)
            // The client library's words alone tell an unknown login from a
            // server that does not answer: both are said.
            *why = QStringLiteral("the server %1 cannot be reached or refuses the login %2")
                       .arg(configured().host, configured().userName);
        else
            *why = e.toAppError().describedInWords ? e.description() : db::DbError::lostConnectionMessage();
    }
    return found.state;
}

InstallationState openInstalledDatabase(db::Db& d) {
    const Probe found = probe(configured(), d);
    if (found.state == InstallationState::Installed)
        return found.state;
    d.close();
    if (found.failure)
        throw *found.failure;
    return found.state;
}

bool databaseMissing() {
    return installationState() == InstallationState::Missing;
}

bool firstInstallationNeeded() {
    const InstallationState state = installationState();
    return state == InstallationState::Missing || state == InstallationState::WithoutSchema ||
           state == InstallationState::WithoutUser || state == InstallationState::Mismatched;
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
    const QString name = db::databaseOf(s);

    // One workstation installs; the others starting at the same time wait for
    // it, then find the database installed. The window's timers run meanwhile.
    InstallationLock lock(s);
    if (lock.take(kInstallationWait, [] {
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
        }) == InstallationLock::Outcome::TimedOut)
        return {Kind::Failed, 0,
                installationRefusal(s, QStringLiteral("%2 has been installing it for %1 "
                                                      "minutes and has not finished; start the program "
                                                      "again once it has")
                                           .arg(kInstallationWait.count())
                                           .arg(lock.holder()))};

    // The server must answer and take the login before anything is created.
    const Probe found = probe(s);
    switch (found.state) {
    case InstallationState::Installed:
        return {Kind::AlreadyDone, 0, {}};
    case InstallationState::Unknown:
        return {Kind::CannotConnect, found.failure ? found.failure->number() : err::CannotConnect,
                found.failure && found.failure->toAppError().describedInWords
                    ? found.failure->description()
                    : db::DbError::lostConnectionMessage()};
    case InstallationState::WithoutUser:
        return completeInstallation(s, progress);
    case InstallationState::Mismatched:
        return {Kind::Failed, 0, installationRefusal(s, found.words)};
    case InstallationState::Missing:
        if (sqlite && judgeOwnFile(name).kind == OwnFile::Kind::Own)
            QFile::remove(name); // of no bytes, this user's own
        break;
    case InstallationState::WithoutSchema:
        break;
    }

    // Without a backup file the installation image is built from the schema
    // compiled into the program, in a work file of the temporary folder: its
    // failures are the installation's, never that file's.
    QString file = installationBackupFile();
    const bool supplied = !file.isEmpty();
    QTemporaryDir work;
    if (!supplied) {
        if (!work.isValid())
            return {Kind::Failed, 0,
                    installationRefusal(s, QStringLiteral("the temporary folder %1 cannot be written (%2)")
                                               .arg(QDir::tempPath(), work.errorString()))};
        file = work.filePath(QStringLiteral("installation.bkf"));
        try {
            writeInstallationImage(file);
        } catch (const std::exception& e) {
            // The engine's or the file's own words go to the log only.
            appendErrorLog(0, QString::fromUtf8(e.what()), QStringLiteral("Installation image"));
            return {Kind::Failed, 0,
                    installationRefusal(s, QStringLiteral("the program's tables could not be prepared in the "
                                                          "temporary folder %1 (the details are in "
                                                          "catcherr.txt)")
                                               .arg(QDir::tempPath()))};
        }
    }

    clsBackup backup;
    backup.setConnection(s);
    backup.setDatabaseName(name);
    backup.setFileName(file);
    backup.setReplaceDatabase(false);
    // A database made beforehand (by an administrator, for a login that may
    // not create one) receives the installation where it is.
    backup.setLoadInPlace(found.state == InstallationState::WithoutSchema);
    // The first user's making fails in the program's own words (its password
    // not given, the key not saved): those are the installation's reason.
    QString userFailure;
    bool made = false;
    backup.setAfterLoad([&userFailure, &made](db::Db& d) {
        try {
            made = security::prepareNewDatabase(d);
        } catch (const db::DbError&) {
            throw;
        } catch (const std::exception& e) {
            userFailure = QString::fromUtf8(e.what());
            throw;
        }
    });
    if (progress)
        QObject::connect(&backup, &clsBackup::percentComplete,
                         [&progress](const QString& m, int pc) { progress(m, pc); });
    if (backup.restore()) {
        // The first user exists now: its password leaves telvo.conf on this start.
        security::forgetFirstUserPassword();
        return {Kind::Done, 0, {}, backup.notice(), made};
    }
    if (backup.alreadyExists())
        return {Kind::AlreadyDone, 0, {}};
    // A backup the installer supplied is named by the restore's own words;
    // one the program made for itself is not the user's to look for.
    if (!userFailure.isEmpty())
        return {Kind::Failed, 0, installationRefusal(s, asReason(userFailure))};
    const QString reason = supplied ? QString() : refusalReason(file, backup.lastError());
    return {Kind::Failed, 0, reason.isEmpty() ? backup.lastError() : installationRefusal(s, reason)};
}

bool restoreFirstInstallation(QWidget* parent) {
    frmSqlBR screen(parent);
    screen.exec();
    return screen.succeeded();
}

} // namespace telvo::setup
