/*
 * Times a case's program run against a raw replay of the statements it logged, and reduces the
 * turns to figures. takeTurn adds one entry per turn to the figures and carries the log from turn
 * to turn, which lets the raw side go first in some of them. Medians keep a single slow turn from
 * swaying the result.
 */
#include "Turns.h"

#include <algorithm>
#include <chrono>

namespace telvo::bench {

namespace {
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point a) {
    return std::chrono::duration<double>(Clock::now() - a).count();
}
} // namespace

// Takes a copy because nth_element reorders it. For {4, 1, 3, 2} the upper middle is 3 and the
// largest value before it 2, giving 2.5; an empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2 == 1)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(mid));
    return (lower + upper) / 2;
}

// Pairs the two sides turn by turn before taking the median: program 2, 9, 4 over raw 1, 3, 4
// gives ratios 2, 3, 1 and so 2. Turns with a raw time of 0 are left out.
double Figures::ratio() const {
    std::vector<double> ratios;
    for (size_t i = 0; i < prog.size() && i < raw.size(); ++i)
        if (raw[i] > 0)
            ratios.push_back(prog[i] / raw[i]);
    return median(std::move(ratios));
}

// Counts turns, not statements: "differ 2/5" means that two of five compared turns had at least
// one differing plan.
std::string Figures::plansNote() const {
    size_t compared = 0, differ = 0;
    for (const PlanCheck& p : plans) {
        if (p.statements < 0)
            continue;
        ++compared;
        if (p.differ > 0)
            ++differ;
    }
    if (compared == 0)
        return "-";
    if (differ == 0)
        return "same";
    return "differ " + std::to_string(differ) + "/" + std::to_string(compared);
}

void Figures::count(benchmark::State& state) const {
    state.counters["prog_ms"] = progMs();
    state.counters["raw_ms"] = rawMs();
    state.counters["ratio"] = ratio();
}

void takeTurn(Figures& f, RawConnection& raw, const Case& c, std::vector<db::LoggedStatement>& log) {
    auto& db = db::Db::main();
    auto step = [](const std::function<void()>& s) {
        if (s)
            s();
    };
    std::vector<db::LoggedStatement> fresh;
    fresh.reserve(std::max<size_t>(log.size(), 64));
    const db::StatementCounts first = db.counts();
    // An untimed run records the statements, so the timed run below goes without the log.
    if (c.learnFirst) {
        step(c.before);
        db.setStatementLog(&fresh);
        c.program();
        db.setStatementLog(nullptr);
        step(c.undo);
        log = std::move(fresh);
        fresh = {};
    }
    const db::StatementCounts learnt = db.counts();
    auto replay = [&] {
        const auto a = Clock::now();
        raw.replay(log);
        return secondsSince(a);
    };
    // Swapping the order evens out what going second gains, such as warm caches. Without a log
    // there is nothing to replay yet, so the program goes first.
    const bool rawFirst = f.turns() % 2 == 1 && !log.empty();
    // The turn before's statements sent again: a work table it made once for
    // its connection stands on the raw connection already.
    if (rawFirst && !c.learnFirst)
        std::erase_if(log, [](const db::LoggedStatement& st) { return db::Db::changesSchema(st.sql); });
    double rawSeconds = 0;
    if (rawFirst) {
        step(c.before);
        rawSeconds = replay();
    }
    step(c.before);
    const db::StatementCounts start = db.counts();
    if (!c.learnFirst)
        db.setStatementLog(&fresh);
    const auto a = Clock::now();
    f.rows = c.program();
    const double progSeconds = secondsSince(a);
    db.setStatementLog(nullptr);
    const db::StatementCounts end = db.counts();
    step(c.undo);
    // Must come before the replay below, which sends this turn's statements. After a learning run,
    // fresh is empty and the log has to stay.
    if (!c.learnFirst)
        log = std::move(fresh);
    if (!rawFirst)
        rawSeconds = replay();
    f.prog.push_back(progSeconds);
    f.raw.push_back(rawSeconds);
    // The statements of one run of the program: the learning run's, or the timed one's.
    const db::StatementCounts& from = c.learnFirst ? first : start;
    const db::StatementCounts& to = c.learnFirst ? learnt : end;
    f.statements.push_back(double(to.statements() - from.statements()));
    f.roundTrips.push_back(double(to.roundTrips() - from.roundTrips()));
    if (f.turns() == 1)
        raw.explain(log);
    // Compared after both sides ran, since the check reads how the server's plan counts grew since
    // the last comparison.
    if (db.dialect().isPostgres())
        f.plans.push_back(raw.comparePlans(db, log));
}

void setTurns(benchmark::internal::Benchmark* b, int repeats, int perRepeat) {
    if (repeats > 0)
        b->Iterations(benchmark::IterationCount(repeats) * perRepeat);
}

} // namespace telvo::bench
