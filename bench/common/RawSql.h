#pragma once
#include "platform/db/Db.h"

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace telvo::bench {

// How the plans of a turn's statements compared on the two sides. Each side
// ran a statement with a plan made for its values (custom) or, once a named
// statement has run five times and the server judged its plan for any values
// no dearer, with that one (generic); the plan each side had in the turn is
// made again with EXPLAIN on its own connection, and the two compared node by
// node (costs and conditions aside).
struct PlanCheck {
    int statements = -1; // compared; -1 when nothing was (SQLite)
    int differ = 0;      // of which the two sides' plans differ
};

// The anchor of every benchmark: the same SQL sent straight through the
// database's own client library (the SQLite C API, libpq), with statements
// prepared once and every cell of the result read, on the same database in
// the same run. The program's time divided by this one is the figure that
// counts.
class RawConnection {
public:
    virtual ~RawConnection() = default;
    // A connection of its own on `s`; on PostgreSQL, with `program` given, the
    // program's own connection instead. A benchmark measures both sides over
    // one server process: each connection has a server process of its own,
    // and where the machine runs that process (a processor near the client's
    // or a far one) changes a round trip's cost by more than the program's
    // own work on a statement of a few rows. The raw side's statements are
    // prepared under names of their own, and a turn runs one side after the
    // other, never inside the other's transaction.
    static std::unique_ptr<RawConnection> open(const db::ConnectionSettings& s, db::Db* program = nullptr);
    // Whether the statements go over the program's connection (whose work
    // tables are then the raw side's too).
    virtual bool sharesProgramConnection() const { return false; }

    // Runs a statement as the program's statement log recorded it (named
    // ":name" parameters with their values); returns the number of cells read.
    virtual qint64 run(const db::LoggedStatement& st) = 0;
    // Runs every statement of a log in order; returns the cells read.
    qint64 replay(const std::vector<db::LoggedStatement>& log);
    // The plan of a statement with its values, as the database chose it:
    // SQLite's EXPLAIN QUERY PLAN, PostgreSQL's EXPLAIN ANALYZE (run, with its
    // times and buffers, inside a transaction rolled back, so a statement that
    // writes leaves nothing behind).
    virtual QStringList plan(const db::LoggedStatement& st) = 0;
    // TELVO_BENCH_EXPLAIN set: every statement of the log printed with its plan.
    void explain(const std::vector<db::LoggedStatement>& log);

    // PostgreSQL: whether the program and the raw side ran the statements of
    // the log with the same plans in the turn just taken (see PlanCheck);
    // `program` is the program's connection. SQLite: nothing compared.
    virtual PlanCheck comparePlans(db::Db& program, const std::vector<db::LoggedStatement>& log);
};

// ":name" placeholders turned into numbered ones ("?1" for SQLite, "$1" for
// PostgreSQL), with the names in their numbered order. Quoted text is left alone.
struct PositionalSql {
    std::string sql;
    std::vector<QString> names;
};
PositionalSql toPositional(const QString& sql, bool postgres);

} // namespace telvo::bench
