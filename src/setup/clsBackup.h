#pragma once
#include "platform/db/Db.h"

#include <QObject>
#include <QString>
#include <functional>

namespace telvo::setup {

// The backup and restore service: backs a database up into a backup file of
// ours (see BackupFile.h) or restores one from it, with progress
// notifications. An instance serves one operation: set the connection, the
// database name and the file name, then call backup() or restore(). Neither
// lets an error escape: false means failed, and lastError() says why.
//
// The connection gives the backend and, for PostgreSQL, the server, port,
// login and password; its database name is not used. The database name is the
// PostgreSQL database, or the SQLite database file.
//
// restore() builds the database afresh: on SQLite in a work file beside
// the target that is renamed into place once complete (the file holds only
// the program's tables); on PostgreSQL a database that does not exist yet is
// created and dropped again when anything fails, and in one that exists only
// the rows of the program's own tables are replaced, in place, in the schema
// where they are, in one transaction (see ProgramTables.h): everything else
// in it is its administrator's and stays as it was. Nothing half-made is ever
// left. Every restore leaves a new restore mark in the database, so each
// workstation that has it open is told at its next save (RestoreMark.h).
// A restore is a start: the rows come back as the backup holds them (those
// pointing nowhere included, reported once in catcherr.txt), then the
// schema runner brings the database to today's schema. A failure is told as
// "The backup file ... could not be restored: <what is wrong>; nothing was
// restored.", never in the engine's words. With
// "replace" (the default) an existing database of that name is replaced once
// the new one is complete; without it an existing database is refused
// (alreadyExists() then tells so). The connections to an SQLite database
// that is replaced need not be closed (they read the restored database at
// their next statement); a workstation in the middle of a save holds the
// restore back a while, a minute at most in all (see setWaitLimit()).
class clsBackup : public QObject {
    Q_OBJECT
public:
    explicit clsBackup(QObject* parent = nullptr) : QObject(parent) {}

    void setConnection(const db::ConnectionSettings& s) { m_conn = s; }
    const db::ConnectionSettings& connection() const { return m_conn; }
    void setDatabaseName(const QString& name) { m_databaseName = name; }
    QString databaseName() const { return m_databaseName; }
    void setFileName(const QString& path) { m_fileName = path; }
    QString fileName() const { return m_fileName; }
    void setReplaceDatabase(bool replace) { m_replace = replace; }
    bool replaceDatabase() const { return m_replace; }
    // The database exists and holds none of the program's tables (one an
    // administrator made for the program, which its login may have no right
    // to create or replace): the backup is loaded into it as it is, in one
    // transaction, so a failure leaves it as it was. One that holds the
    // program's tables is refused (alreadyExists()).
    void setLoadInPlace(bool inPlace) { m_inPlace = inPlace; }
    bool loadsInPlace() const { return m_inPlace; }
    // Runs inside the restore's transaction after the rows are loaded and the
    // schema brought up to date (the first installation adds its first user
    // there); an exception from it fails the restore.
    void setAfterLoad(std::function<void(db::Db&)> hook) { m_afterLoad = std::move(hook); }
    // How long the restore waits in all for the saves under way and the
    // tables (SQLite: for the database's write lock) before it is refused as
    // another workstation using the database, and how long its PostgreSQL
    // session may send nothing while it holds them before the server ends
    // it (RestoreMark.h). A minute and ten seconds unless set.
    void setWaitLimit(int ms) { m_waitMs = ms; }
    void setStallLimit(int ms) { m_stallMs = ms; }

    // The text of the last failure; empty until one occurs.
    QString lastError() const { return m_lastError; }
    // What the last backup or restore that succeeded has to say beside it:
    // the administrator's columns a backup holds, which a restore puts back
    // only where the table has them, and the generated columns it leaves out
    // (see BackupWritten); the columns of the backup a restore left out, the
    // restored tables having none of them; empty when nothing.
    QString notice() const { return m_notice; }
    // True when the last restore failed because the database exists already.
    bool alreadyExists() const { return m_alreadyExists; }

    bool backup();
    bool restore();

signals:
    // Once with an empty message and 0 before the work starts, then as it goes.
    void percentComplete(const QString& message, int percent);
    // SQLite, over a database that exists: the restore holds the database's
    // write lock and copies the restored rows into it (after the last
    // percentComplete); the saves meanwhile wait and are refused in words
    // saying a restore is under way (RestoreMark.h).
    void copyingIn();

private:
    bool checkNames();
    bool restoreSqlite();
    bool restorePostgres();
    bool restoreInPlace();
    void load(db::Db& target);
    void loadInOneTransaction(db::Db& target, bool replacing);
    bool fail(const QString& text);

    db::ConnectionSettings m_conn;
    QString m_databaseName;
    QString m_fileName;
    bool m_replace = true;
    bool m_inPlace = false;
    std::function<void(db::Db&)> m_afterLoad;
    int m_waitMs = db::kRestoreWaitMs;
    int m_stallMs = db::kRestoreStallMs;
    QString m_lastError;
    QString m_notice;
    bool m_alreadyExists = false;
};

// Removes what restores of the database `name` ended half-way (the power
// cut, the process killed, the server lost) left behind: on SQLite (`name`
// the database file) the work files beside it of processes that have ended;
// on PostgreSQL the databases "<name>_restoring_<n>" that no session is in,
// through `server`, a connection to the server (to any other database). Only
// what a restore made and marked as its own is removed (see below): a file
// or database merely named like one stays. Run by every restore and at every
// start. A leftover that cannot be removed is logged in catcherr.txt and left
// to the next time.
void removeAbandonedRestores(db::Db& server, const QString& name);

// The marks a restore gives its work before loading into it: the comment of
// a PostgreSQL work database, and the application id in the header of an
// SQLite work file.
QString restoreWorkDatabaseMark();
quint32 restoreWorkFileMark();

// True when `name` can be a PostgreSQL database name of ours (letters, digits
// and "_", not starting with a digit).
bool isDatabaseName(const QString& name);

// Whether the PostgreSQL database `name` exists on the server of `server`
// (its database name is not used): true / false, or an error (server down,
// login refused) thrown as DbError.
bool postgresDatabaseExists(const db::ConnectionSettings& server, const QString& name);

} // namespace telvo::setup
