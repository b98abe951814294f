#pragma once
#include "platform/db/Db.h"

#include <QString>

namespace telvo::bench {

// A fresh database for one benchmark run, opened as the program's connection
// with its schema: a SQLite file in a temporary folder, or on PostgreSQL a
// database of its own ("<prefix>_<pid>") on the server of TELVO_BENCH_PGHOST /
// TELVO_BENCH_PGPORT / TELVO_BENCH_PGUSER (default 127.0.0.1:5432, postgres).
db::ConnectionSettings openBenchDatabase(bool postgres, const QString& prefix);
// Closes the program's connection and drops a PostgreSQL run's database.
void dropBenchDatabase(const db::ConnectionSettings& s);

} // namespace telvo::bench
