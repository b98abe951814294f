#pragma once
#include <QString>

namespace telvo::db {

// Refuses (DbError) a table or column name that is not a plain identifier:
// the names a statement is built from are fixed in code, and this keeps
// anything else out of the SQL text.
void checkName(const QString& name);

// `name` as a quoted identifier, the way the server quotes one: in double
// quotes, each double quote inside doubled, so the server reads back exactly
// `name` (its case, spaces, quotes and script kept). Every name that did not
// come from the program's own code (a database named by the user, a schema
// or table the catalogue gives, a column a backup file names) goes into SQL
// text through this. A name holding a NUL, which no identifier can hold, is
// refused (DbError).
QString quotedIdentifier(const QString& name);

} // namespace telvo::db
