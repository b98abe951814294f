#pragma once

struct sqlite3;

namespace telvo::db {

// What every SQLite connection of the program gets when it opens.
//
// The declared references enforced (foreign keys on).
//
// Three functions. MONTH_SUMS(month, amount) is an aggregate: it adds up a
// group's amounts by the month each line names (an English month name in any
// case, the match of "= 'JANUARY' COLLATE NOCASE"; a line naming no month is
// left out) and returns the twelve sums as one value. MONTH_SUM(sums, n) reads
// month n of it back (1 = January): NULL when no line named that month, as a
// filtered SUM gives. Amounts are whole paise: any other kind of value is an
// error, and so is a sum past 64 bits (as it is for SUM). One pass over the
// lines does what twelve filtered sums would do twelve times.
//
// INVALID_UTF8_AT(offset, v1, v2, ...) finds a text whose stored bytes are
// not UTF-8 (the library keeps whatever bytes it was given; read as text,
// they would come back changed): offset + the place of the first such value
// among v1, v2, ..., or 0 when there is none.
//
// And its own work tables kept in memory. Those tables go with the
// connection, so space they free is not overwritten with zeros, as the
// library does by default (the database file keeps that setting).
void setUpSqliteConnection(sqlite3* db);

// Settings for the SQLite library itself, made once before its first
// connection: no memory statistics (the program reads none, and keeping them
// takes a lock on every allocation).
void configureSqliteLibrary();

} // namespace telvo::db
