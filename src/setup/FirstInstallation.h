#pragma once
#include <QString>
#include <QWidget>
#include <functional>

namespace telvo::setup {

// True when the configured database really does not exist yet (the SQLite
// file is missing, or the PostgreSQL server answers but has no such database).
// A server that is down or a refused login is not "missing".
bool databaseMissing();

// Creates the configured database with the schema and seed rows of the whole
// system and the first user, showing the restoration window. Returns true when
// the database now exists; false when it failed (nothing half-made is left).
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
        Done,          // the database exists now, with the first user
        AlreadyDone,   // the database exists already; nothing was touched
        CannotConnect, // the server is down or refuses the login
        Failed         // the restore failed; nothing was left behind
    };
    Kind kind = Kind::Failed;
    qint32 number = 0; // CannotConnect: the error number
    QString text;      // the failure's description
};

// The restoration without its window: creates the configured database from
// the installation backup, adds the first user in the same transaction, and
// reports progress (message, 0..100).
RestoreOutcome restoreInstallation(const std::function<void(const QString&, int)>& progress = {});

} // namespace telvo::setup
