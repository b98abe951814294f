#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace telvo::db {

// The embedded database names a file of the data folder's settings
// (DatabaseFile). The program touches only what is its own: a regular file,
// or nothing yet. A folder, a device, a pipe or a symbolic link there (or
// beside it, where SQLite keeps its -wal, -shm and -journal files) is refused
// in words and left as it is, and so is a file its owner made read-only: it
// is said to be read-only, never made writable nor written. None of these
// checks opens a descriptor of the file: it is SQLite's, and a connection of
// this process may hold locks on it that a close() would drop.

// The files SQLite keeps beside the database file `path`: its write-ahead
// log, its shared memory and its rollback journal ("-wal", "-shm",
// "-journal" after the database file's name), whether there or not.
QStringList journalFilesOf(const QString& path);
// The database file `path` first, then its journal files.
QStringList databaseFilesOf(const QString& path);

// Why `path` cannot be the database file, as a reason starting in lower
// case without a full stop ("the database file X is a folder, not a database
// file"); empty when it can be: a regular file that may be written, or
// nothing yet. `number` receives kDbReadOnly for a read-only file,
// kGenericDbError for anything else refused.
QString databaseFileRefusal(const QString& path, qint32* number = nullptr);

// What the start says of the database file `path` it refuses, as a whole
// sentence ("The database file X is a folder, not a database file. It was
// left as it is: ..."); empty when databaseFileRefusal() takes it.
QString databaseFileWords(const QString& path, qint32* number = nullptr);

// Throws DbError in words (databaseFileWords) when databaseFileRefusal()
// refuses `path`.
void checkDatabaseFile(const QString& path);

// Before a connection opens `path`: makes the database file when there is
// none yet, empty and private to its user (0600), and makes the database
// file and its journal files of this user private when they are wider. None
// of them is opened: a connection of this process that holds them keeps its
// locks (see OwnFile.h).
void prepareDatabaseFiles(const QString& path);

} // namespace telvo::db
