#pragma once
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace telvo::db {

class Db;
class DbError;

// A workstation that has the database open across a restore is told before
// its next save. Every restore leaves its mark in the database (the table
// TELVO_RESTORES: a new random number, and when the backup it restored was
// written). A connection reads the mark when it opens the database; every
// save (the outermost Transaction) reads it again, one read by its key, and
// when it has changed the save is refused with restoredMessage() before it
// writes anything; the connection then knows the new mark, and its next save
// goes into the restored database.
//
// PostgreSQL: every save first takes the restore gate shared (an advisory
// lock of the transaction, before the document's own lock, LockOrder.h); a
// restore takes it exclusive before any lock of a table, so it waits for the
// saves under way to end, and a save that begins meanwhile waits for the
// restore, never for a table the restore holds: neither waits on the other
// in a circle. On SQLite the write transaction is the gate.
//
// A restore holds the office's saves back only so long: it waits at most
// kRestoreWaitMs in all for the saves under way and for the tables, and the
// server ends its session (rolling it back, which lets go of the gate) once
// it has sent nothing for kRestoreStallMs while it holds them, so a restoring
// process that was stopped or hangs frees the database; its work itself (the
// rows going in) is not cut. A save meanwhile waits its own lock wait
// (BusyWait.h) and is then refused with restoreUnderWayMessage().

// The number a save is refused with when the database was restored since the
// connection last looked.
constexpr qint32 kDbRestored = qint32(0x80040E3Au);

// How long a restore waits in all for the saves under way and the tables it
// replaces (on SQLite: for the database's write lock), and how long the
// restoring session may send nothing while it holds them.
constexpr int kRestoreWaitMs = 60000;
constexpr int kRestoreStallMs = 10000;

// What a connection knows of the restores of its database.
struct RestoreMarkSeen {
    QString database; // the database the mark was read from ("" before the first read)
    bool tableSeen = false;
    qint64 mark = 0;
};

// The message of a save refused because the database was restored from the
// backup written at `backupWritten` (invalid when not known): the save was
// not made, and what was saved after that time is gone from the database, so
// its numbers are given again.
QString restoredMessage(const QDateTime& backupWritten);

// The message of a save refused because a restore of the database held it
// back past its lock wait.
QString restoreUnderWayMessage();

// True when a restore holds the database of `db` now, or waits for it
// (PostgreSQL: the gate's advisory lock taken or asked exclusive, as the
// server's pg_locks shows it; SQLite: sqliteRestoreCopying). Asked with a
// statement of its own, so only outside a transaction (a failed one rolled
// back first); false when it cannot be told.
bool restoreHoldsDatabase(Db& db);

// A failure of a lock waited for in vain (kDbBusy) outside a transaction,
// while a restore holds the database: said in the restore's words
// (restoreUnderWayMessage()); any other failure comes back unchanged. Every
// save's failure passes here (withRetry), and so does a statement's outside
// a transaction (a rights check before a save).
DbError inRestoreWords(Db& db, const DbError& e);

// SQLite: true when a restore of the database file `databaseFile` is
// copying the restored rows into it now (it holds the database's write lock
// for that while). Its lock file beside the database,
// ".<file>.restoring-<n>.lock", is held by a living process and says
// kRestoreCopying; the lock is only looked at, never taken.
bool sqliteRestoreCopying(const QString& databaseFile);
inline constexpr char kRestoreCopying[] = "copying";

// Called by Db::open: reads the mark of a database it opens for the first
// time (not when it opens the same one again after a lost connection).
void readRestoreMarkAtOpen(Db& db);

// Called by the outermost Transaction once it has begun: takes the restore
// gate (PostgreSQL) and checks the mark; throws DbError kDbRestored when a
// restore has been made since.
void checkRestoreMark(Db& db);

// The restore: takes the gate exclusive inside its transaction (PostgreSQL),
// waiting at most the transaction's lock_timeout for the saves under way.
// The caller sets that to what is left of the restore's wait.
void takeRestoreGate(Db& db);

// The restore: leaves a new mark in the restored database, naming when the
// backup was written, inside its transaction.
void leaveRestoreMark(Db& db, const QDateTime& backupWritten);

} // namespace telvo::db
