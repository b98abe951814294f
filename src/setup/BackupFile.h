#pragma once
#include "platform/db/Catalogue.h"
#include "platform/db/Db.h"
#include "setup/BackupFormat.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace telvo::setup {

// The backup file of a Telvo database, in a format of ours that either backend
// can write and read:
//   header   magic "TLVB", format version, producer, time written, source backend
//   schema   the schema files the database was built from, in order, each with
//            its table definitions in portable form (the statements that are
//            not INSERT/UPDATE/DELETE; the rows come from the table sections)
//            and the time it was applied to the database
//   tables   per table: name, columns, row count, then the rows, each value
//            tagged with its kind (null, whole number, real, text, bytes, date,
//            date-time, time)
//   trailer  an end mark, so a cut-off file is refused
//   checksum the SHA-256 of every byte before it, checked before anything is
//            restored: a flipped bit, a cut-off file or bytes added after
//            the end are refused with the database untouched
//
// dumpDatabase() writes a database into a backup (in one read snapshot);
// loadDatabase() builds the tables of a backup into an empty database, inside
// the caller's transaction, with the rows exactly as they were: rows whose
// references do not hold (an older version let a master be deleted while in
// use) included. The restore (clsBackup) then brings the database to today's
// schema as a start does.

// "The backup file <path> could not be restored: <reason>; nothing was restored."
QString restoreRefusal(const QString& path, const QString& reason);
// A sentence of the program's own as the reason inside another, as
// restoreRefusal() takes it: "The first user's password was not given." ->
// "the first user's password was not given".
QString asReason(QString sentence);
// The reason of a text restoreRefusal(path, reason) made; empty for any other text.
QString refusalReason(const QString& path, const QString& text);

struct BackupSchemaFile {
    QString name;           // e.g. "030_setup.sql"
    QStringList statements; // portable definitions, placeholders unexpanded
};

// Progress of a dump or load: a message (the table at work) and 0..100.
using BackupProgress = std::function<void(const QString& message, int percent)>;

// The definitions of a compiled-in schema file (its statements that are not
// row statements), unexpanded. Throws DbError when the file is unknown.
BackupSchemaFile compiledSchemaFile(const QString& name);

// The names of every table the program's own schema files create (as they
// spell them), TELVO_SCHEMA with them: what a restore replaces.
QStringList programTables();

// What a backup written has to say of the columns the database's
// administrator added to the program's tables ("TABLE.COLUMN", upper case
// where the name is a plain one, shownColumn()).
struct BackupWritten {
    // Columns of the administrator's that hold values of their own: in the
    // backup, and put back by a restore only into a table that has such a
    // column; left out elsewhere (a new installation has none of them).
    QStringList administrators;
    // Generated columns: not in the backup; a table that has them computes
    // them again.
    QStringList generated;
    // Columns whose names are longer than a backup holds (kMostNameBytes):
    // not in the backup.
    QStringList unnamed;
    // The words of it for the backup file `path`; empty when every list is.
    QString words(const QString& path) const;
};

// Writes the whole database `db` into `path` (replaced only once the new file
// is complete), private to its user (0600): it holds every record. Each table
// is written with the columns that hold values of their own (a generated
// column is left out), so every installation takes the backup: a restore
// fills the columns the table it fills has, and leaves out the others. Throws
// DbError on a database failure and std::runtime_error on a file failure.
BackupWritten dumpDatabase(db::Db& db, const QString& path, const BackupProgress& progress = {});

// Checks that `path` is a Telvo backup whose checksum matches its content;
// throws BackupRefused when not. Returns false
// for a backup of the first format, written before backups carried a
// checksum: it has none to check, so a change made to it cannot be found.
bool verifyBackupFile(const QString& path);

// Reads the backup at `path` into the empty database `db`: creates its tables
// from the schema section, loads the rows and records the schema files as
// applied when the backup's database applied them (the time not known for a
// backup of an earlier format); the bytes are checked against the file's
// checksum as they are read, and a mismatch found at the end refuses the
// load (verifyBackupFile() is for a look before any database is touched).
// The caller holds the transaction and, on
// SQLite, has turned the connection's foreign keys off for it (they cannot be
// turned off inside a transaction); on PostgreSQL the references are taken
// off the new tables for the load and put back after it, checked where the
// rows hold them and NOT VALID where they do not. Every value is checked
// against its column's kind first, and a row the database refuses for a value
// it holds is named. Throws BackupRefused (the file, its rows) or DbError (the
// database's own condition: its disk, its connection, a lock, a right).
//
// The rows' columns go into the columns of that name the table made has,
// names compared by the rules of the backends (ColumnNames.h): a program's
// column into the program's column, an administrator's only into one of the
// administrator's; a column of the backup the table lacks (one the backup's
// database had beside the program's, an administrator's) is left out, unless
// `addColumns` adds it: it is asked, for each table of the backup, with the
// administrator's columns the table lacks (as the backup names them), adds
// to the table those it will take and returns them. Returns the columns left
// out (shownColumn()).
using AddColumns = std::function<QStringList(db::Db& db, const QString& table, const QStringList& lacking)>;
QStringList loadDatabase(db::Db& db, const QString& path, const BackupProgress& progress = {},
                         const AddColumns& addColumns = {});
// The words of the columns `leftOut` a restore of `path` left out; empty when none.
QString leftOutWords(const QString& path, const QStringList& leftOut);

// Why a file of the backup or the restore cannot be written or made, by the
// system's error met (errno): "the disk is full", "the disk is read-only",
// "this user may not write in its folder"...; `fallback` for any other.
QString writeFailureWords(int osError, const QString& fallback = {});

// When the backup at `path` was written, as its header says (UTC; invalid
// when it says nothing readable). Throws BackupRefused for a file that is
// not a backup.
QDateTime backupWrittenOn(const QString& path);

// PostgreSQL: the references (foreign keys) declared on the tables `tables`
// (upper case names) that the search path reaches, taken off for a load of
// rows that may point nowhere, and put back after it: checked where the rows
// hold them, NOT VALID where they do not.
std::vector<db::DeclaredReference> takeReferencesOff(db::Db& db, const QStringList& tables);
void putReferencesBack(db::Db& db, const std::vector<db::DeclaredReference>& refs);

// Writes the backup of a new installation to `path`: the compiled-in schema
// with its seed rows, built in a database in memory.
void writeInstallationImage(const QString& path);

} // namespace telvo::setup
