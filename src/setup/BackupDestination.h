#pragma once
#include "platform/db/Db.h"

#include <QString>

namespace telvo::setup {

// Where a backup may be written: the one judgement every writer of a backup
// passes before the file is touched. A backup goes into a folder that exists
// and may hold new files, and replaces only a file that is itself a backup
// of the program (known by its first bytes). It never takes the place of:
//  - the database it is made of, by any of its names: the SQLite database
//    file, its -wal, -shm and -journal (there or not yet), and the same
//    files reached by another name (a hard link, a symbolic link, a linked
//    folder); they are told apart by device and inode, looked at with
//    stat alone, since SQLite's files are never opened by a descriptor of
//    the program's own;
//  - a file the program keeps in the data folder (its settings, its logs,
//    its lock: there or not yet), by any name; any other file there, as
//    anywhere, is replaced only when it is a backup.
// `database` is the database of `conn` (the SQLite file, or the PostgreSQL
// database's name). Returns why, as a whole sentence naming the file; empty
// when the backup may be written at `path`.
QString backupDestinationRefusal(const db::ConnectionSettings& conn, const QString& database,
                                 const QString& path);

} // namespace telvo::setup
