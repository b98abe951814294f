#pragma once
#include "platform/db/Db.h"

namespace telvo::db {

// The widths of the text columns (VARCHAR(n)), read from the database itself.
//
// PostgreSQL refuses a text longer than its column; SQLite stores it silently.
// installChecks() gives SQLite the same refusal: per table, triggers that stop
// an insert or update whose text exceeds its column, so both backends refuse
// with one DbError (kDbValueTooLong, "A text is longer than its field allows
// (at most N characters)...") and nothing is written. The schema runner calls
// it after every upgrade. Entry fields take their maximum length from
// width() (see ui::limitToColumn).
class TextWidths {
public:
    // The width of `table`.`column`; 0 when it is not a text column of fixed width
    // or does not exist. Cached for the run (the schema is the same on every connection).
    static int width(Db& db, const QString& table, const QString& column);
    // SQLite: (re)creates the width triggers of every table. Nothing on PostgreSQL.
    static void installChecks(Db& db);
    // Forgets the cached widths (after a schema change in tests).
    static void clearCache();
};

} // namespace telvo::db
