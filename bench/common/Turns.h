#pragma once
#include "RawSql.h"
#include "platform/db/Db.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>

namespace telvo::bench {

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

// The figures of one case over its turns: each turn times the program's work
// and the same statements sent raw, back to back, so both see the machine as
// it was in that moment. The median of each figure is what is printed: one
// noisy second of a shared machine moves a mean, not a median.
struct Figures {
    std::vector<double> prog, raw;              // seconds, one per turn
    std::vector<double> statements, roundTrips; // of the program's logged run, one per turn
    qint64 rows = 0;                            // of the last turn
    std::vector<PlanCheck> plans;               // PostgreSQL: one per turn

    size_t turns() const { return prog.size(); }
    double progMs() const { return 1000.0 * median(prog); }
    double rawMs() const { return 1000.0 * median(raw); }
    // The median of the turns' own ratios (each taken on the same moment's load).
    double ratio() const;
    double medianStatements() const { return median(statements); }
    double medianRoundTrips() const { return median(roundTrips); }
    // Whether both sides ran the same plans: "same", "differ k/n" (in k of
    // the n turns some statement's plans differed), or "-" when not compared.
    std::string plansNote() const;
    // prog_ms, raw_ms and ratio as the benchmark library's counters.
    void count(benchmark::State& state) const;
};

// One case of the program against its raw SQL.
struct Case {
    // The program's work once (timed); returns the rows it made or read.
    std::function<qint64()> program;
    // Untimed, before each run of the program and before each raw replay (to
    // find the database alike), and after each run of the program.
    std::function<void()> before, undo;
    // The statements are learnt by an untimed run of the program (with
    // `before` and `undo` around it) in each turn, and the timed run goes with
    // the statement log off. Otherwise the timed run logs them.
    bool learnFirst = false;
};

// Takes the next turn of `c` into `f`. The program and the raw run go by
// turns: even turns run the program first and then replay its statements,
// odd turns first replay the statements (those of the turn before, or the
// learnt ones) and then run the program, so neither always finds the caches
// the other warmed. `log` carries the statements from turn to turn. With
// TELVO_BENCH_EXPLAIN set, the first turn's statements are printed with their
// plans. On PostgreSQL each turn ends (untimed) with the comparison of both
// sides' plans; a statement whose plans differ is printed when first found.
void takeTurn(Figures& f, RawConnection& raw, const Case& c, std::vector<db::LoggedStatement>& log);

// How many turns a case takes: `--repeats=N` times `perRepeat` (a case of
// well under a millisecond takes many turns per repeat), or, without
// --repeats, as many as the benchmark library chooses.
void setTurns(benchmark::internal::Benchmark* b, int repeats, int perRepeat = 1);

} // namespace telvo::bench
