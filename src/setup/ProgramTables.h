#pragma once
#include "platform/db/Db.h"
#include "setup/BackupFile.h"

#include <QDeadlineTimer>
#include <functional>

namespace telvo::setup {

// A restore over a PostgreSQL database that exists: the database is its
// administrator's, so only the rows of the program's own tables are
// replaced, in the schema where the login's search path finds them, inside
// the caller's transaction.
//
// The tables themselves stay, with everything attached to them: they are
// emptied and filled again in place, so their indexes, constraints, triggers,
// rules, policies and row-level security, comments, grants (of columns too),
// owner, statistics objects, publications, and the views, functions and
// columns resting on them are as they were. The administrator's triggers and
// rules do not act on the restored rows (those rows are the backup's, not new
// entries): they are switched off while the rows go in and on again after,
// each as it was. Other schemas, the database's settings, owner, grants and
// extensions stay as they were too.
//
// In order, before anything changes: the restore gate (RestoreMark.h), so
// the saves under way end and new ones wait; every table of the program,
// taken together (the gate and the tables wait until `waitEnds` in all, then
// the restore is refused as busy); then the checks, which refuse in words, naming the object
// and its table, what a restore could not keep: row-level security that
// applies to the restoring login, another table's reference to a program's
// table or another table inheriting from one, an administrator's column that
// no restored row could fill. The installation is brought to today's schema
// as a start brings it, `loadNew` builds the backup's tables (its rows, then
// today's schema) in a work schema of the transaction alone, first and only
// on this transaction's search path, and the tables are filled from there.
// With no installation there, `loadNew` builds the tables where the search
// path makes them. A failure anywhere throws, and the caller's rollback
// leaves the old rows whole.
//
// The columns the administrator added to the program's tables take the
// backup's values where the backup has them: `loadNew` is given the
// AddColumns (BackupFile.h) that adds them to the work schema's tables; a
// generated column is computed again, an identity column (ALWAYS too) takes
// the backup's numbers and its sequence goes on past the largest of them, and
// a column the backup does not have takes its default.
void replaceProgramTables(db::Db& d, const std::function<void(const AddColumns&)>& loadNew,
                          const QDeadlineTimer& waitEnds);

} // namespace telvo::setup
