#pragma once
#include "platform/db/Db.h"

#include <functional>

namespace telvo::setup {

// A restore over a PostgreSQL database that exists: the database is its
// administrator's, so only the program's own objects are replaced (its
// tables and the aggregate its schema makes), in the schema where the
// login's search path finds them, inside the caller's transaction. Other
// schemas, the database's settings, owner, grants and extensions, and every
// other object of the schema stay as they were; the tables made anew keep the
// owner and the grants their owner gave on the old ones.
//
// `loadNew` builds the program's tables afresh (the backup's rows, then
// today's schema) with that schema first on this transaction's search path.
// A failure anywhere throws, and the caller's rollback leaves the old tables
// whole. Throws DbError in words when another object of the database depends
// on the program's tables, or when tables of the program's names stand where
// it would make them without being an installation of it.
void replaceProgramTables(db::Db& d, const std::function<void()>& loadNew);

} // namespace telvo::setup
