#pragma once
#include "platform/db/Db.h"

namespace telvo::db {

// The database a connection of `s` opens: the file on SQLite, the
// database's name on PostgreSQL.
inline QString databaseOf(const ConnectionSettings& s) {
    return s.backend == Backend::SQLite ? s.sqliteFile : s.databaseName;
}

} // namespace telvo::db
