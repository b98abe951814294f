#pragma once
#include "platform/db/Db.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

namespace telvo::setup {

// How far the configured database is installed.
enum class InstallationState {
    Missing,       // the SQLite file is missing (or of no bytes), or the server has no such database
    WithoutSchema, // the database exists but holds none of the program's tables (one an administrator made)
    WithoutUser,   // it holds the program's tables but no user (a first start ended half-way)
    Installed,     // it has its users: never taken for a new one
    Mismatched,    // it holds the program's tables in part, or in a schema other than the one this
                   // login makes them in (another program's tables of our names, a search path
                   // changed), or none where the search path looks but an installation in a
                   // schema outside it: never installed over, never taken for installed, no
                   // second installation made beside it; the installation says what it holds
                   // and where, in words
    Unknown        // it cannot be asked: the server down, the login refused, the file unreadable
};
// `why`, when given, says in words what is wrong with a database that is
// Mismatched (what it holds and where) or Unknown (why it cannot be asked:
// the login refused, the server not reached, the file not a database...).
InstallationState installationState(QString* why = nullptr);

// The start's question on its own connection: opens `d` on the configured
// database and tells how far it is installed. `d` stays open when the
// database is Installed (the start goes on with it: the schema is read and
// the server's session made once), and is closed otherwise. A database that
// cannot be asked (the server down, the login refused, the file unreadable)
// throws its failure, as opening it does.
InstallationState openInstalledDatabase(db::Db& d);

// True when the configured database really does not exist yet (the SQLite
// file is missing, or the PostgreSQL server answers but has no such database).
// A server that is down or a refused login is not "missing".
bool databaseMissing();

// True when the start is a first installation: the database is missing, or
// holds no schema of the program, or holds it without any user.
bool firstInstallationNeeded();

// Makes the configured database a working one with the schema and seed rows
// of the whole system, the first user and the password key, showing the
// restoration window. Returns true when it is installed now; false when it
// failed (nothing half-made is left).
bool restoreFirstInstallation(QWidget* parent = nullptr);

// The backup a new installation is restored from: temp.bkf in the data
// folder, else temp.bkf beside the program; empty when neither exists (the
// restoration then builds it from the schema compiled into the program).
QString installationBackupFile();

// The first user's name as the new database will hold it.
QString defaultUserName();

// The outcome of a first-installation restore.
struct RestoreOutcome {
    enum class Kind {
        Done,          // the database is installed now, with the first user
        AlreadyDone,   // the database has its users already; nothing was touched
        CannotConnect, // the server is down or refuses the login
        Failed         // the restore failed; nothing was left behind
    };
    RestoreOutcome() = default;
    RestoreOutcome(Kind k, qint32 n, QString t, QString leftOut = {}, bool defaultUser = false)
        : kind(k), number(n), text(std::move(t)), notice(std::move(leftOut)), defaultUserMade(defaultUser) {}

    Kind kind = Kind::Failed;
    qint32 number = 0; // CannotConnect: the error number
    QString text;      // the failure's description
    // Done: the columns of the backup the installed tables do not have,
    // left out, in the restore's words ("" when none).
    QString notice;
    // Done: the installation made the first user with its default password;
    // false when the restored backup brought the office's own users.
    bool defaultUserMade = false;
};

// The restoration without its window, by the state of the configured
// database: a missing one is created from the installation backup, and an
// empty one receives it in place; the first user is added in the same
// transaction. Workstations starting at once install it once: each holds the
// installation lock (InstallationLock.h) while it looks and installs, so the
// others wait and then find it installed (AlreadyDone). A failure is said in
// the installation's words ("The database X could not be installed: ...;
// nothing was installed."); only a temp.bkf the installer supplied is named. One with the program's tables
// but no user is brought to today's schema and given its first user. One with users is left alone
// (AlreadyDone). One that is Mismatched is refused (Failed) in words naming the tables it holds
// and their schema; nothing is made in it. Reports progress (message, 0..100).
RestoreOutcome restoreInstallation(const std::function<void(const QString&, int)>& progress = {});

} // namespace telvo::setup
