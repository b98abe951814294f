#pragma once
#include <QString>

namespace telvo::db {

// Refuses (DbError) a table or column name that is not a plain identifier:
// the names a statement is built from are fixed in code, and this keeps
// anything else out of the SQL text.
void checkName(const QString& name);

} // namespace telvo::db
