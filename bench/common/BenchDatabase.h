#pragma once
#include "platform/db/Db.h"

#include <QString>

#include <optional>
#include <vector>

namespace telvo::bench {

// A benchmark's command line: `--backend=sqlite|postgresql` is read and taken
// out (SQLite when absent; any other backend stops the run with a message), as
// is `--repeats=N` (the turns each case takes, see Turns.h), the benchmark's
// own options are taken out with take(), and what is left goes to the
// benchmark library.
class BenchArguments {
public:
    BenchArguments(int argc, char** argv);
    bool postgres() const { return m_postgres; }
    // 0 when not given: the benchmark library chooses the turns.
    int repeats() const { return m_repeats; }
    // Takes out the option `name`: an exact flag, or a prefix ending in '='
    // whose value is returned. Nothing when it was not given.
    std::optional<QString> take(const QString& name);
    // What is left, as benchmark::Initialize takes it.
    int* count() { return &m_count; }
    char** values() { return m_rest.data(); }

private:
    bool m_postgres = false;
    int m_repeats = 0;
    std::vector<char*> m_rest;
    int m_count = 0;
};

// The PostgreSQL server of the runs, its maintenance database: TELVO_BENCH_PGHOST /
// TELVO_BENCH_PGPORT / TELVO_BENCH_PGUSER (default 127.0.0.1:5432, postgres).
db::ConnectionSettings benchServer();

// A fresh database for one benchmark run, opened as the program's connection
// with its schema: a SQLite file in a temporary folder, or on PostgreSQL a
// database of its own ("<prefix>_<pid>") on benchServer().
db::ConnectionSettings openBenchDatabase(bool postgres, const QString& prefix);
// Closes the program's connection and drops a PostgreSQL run's database.
void dropBenchDatabase(const db::ConnectionSettings& s);

} // namespace telvo::bench
