// Times fee collection on a generated school against the same SQL sent raw:
// the dues of one student, one receipt save, the receipt number proposed on
// "Add", the day book of a month and the head-wise register of a year; then
// the proposal, the dues and the save again on a school ten times larger.
//   bench_collection [--backend=sqlite|postgresql] [--no-10x] [benchmark options]
// PostgreSQL: the server of TELVO_BENCH_PGHOST / TELVO_BENCH_PGPORT /
// TELVO_BENCH_PGUSER (default 127.0.0.1:5432, postgres); throwaway databases
// are created and dropped.
//
// Every case runs the program's own code once with the connection's statement
// log on (untimed, to learn and count the statements), once as it runs for its
// users (timed, log off), then sends the logged statements with their values
// through the client library (RawSql.h), in the same iteration on the same
// database. The counters are the mean times of both and their ratio.
#include "../common/BenchDatabase.h"
#include "../common/RawSql.h"
#include "../common/Turns.h"
#include "SchoolGenerator.h"
#include "fees/collection/CollectionReports.h"
#include "fees/collection/DuesCalculator.h"
#include "fees/collection/ReceiptNumbers.h"
#include "fees/collection/ReceiptWriter.h"
#include "platform/core/Session.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/RowSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

using namespace telvo;

namespace {

struct Scale {
    const char* name;
    bench::GeneratedSchool school;
    db::ConnectionSettings settings;
};
Scale* g_scale = nullptr;
std::unique_ptr<bench::RawConnection> g_raw;

// The figures of every case, by case and scale, for the summary.
std::map<std::string, bench::Figures> g_figures;
int g_repeats = 0;

// One turn per iteration: the program's work with the statement log on
// (untimed, to learn and count the statements), then the same work timed
// with the log off and the logged statements sent raw, by turns. `before`
// and `undo` run untimed around each run of the program, so both runs and
// the raw statements find the database alike; `advance` moves the case on to
// its next values.
template <typename Program>
void measure(benchmark::State& state, const std::string& key, Program program,
             const std::function<void()>& advance = {}, const std::function<void()>& before = {},
             const std::function<void()>& undo = {}) {
    bench::Figures& f = g_figures[key + "/" + g_scale->name];
    bench::Case c;
    c.program = [&] {
        program();
        return qint64(0);
    };
    c.before = before;
    c.undo = undo;
    c.learnFirst = true;
    std::vector<db::LoggedStatement> log;
    for (auto _ : state) {
        bench::takeTurn(f, *g_raw, c, log);
        if (advance)
            advance();
        state.SetIterationTime(f.prog.back());
    }
    f.count(state);
    state.counters["stmts"] = f.medianStatements();
    state.counters["trips"] = f.medianRoundTrips();
}

void BM_DuesOfOneStudent(benchmark::State& state) {
    fees::DuesCalculator dues;
    int sem = 1;
    const auto& s = g_scale->school;
    measure(
        state, "DuesOfOneStudent",
        [&] {
            auto d = dues.duesFor(sem, 7 + sem % 6, s.financialYear);
            benchmark::DoNotOptimize(d);
        },
        [&] { sem = (sem + 96) % s.students + 1; });
}

void BM_NumberProposal(benchmark::State& state) {
    fees::ReceiptNumbers numbers;
    const auto& s = g_scale->school;
    measure(state, "NumberProposal",
            [&] { benchmark::DoNotOptimize(numbers.proposeAnyFirm(s.financialYear)); });
}

void BM_ReceiptSave(benchmark::State& state) {
    fees::ReceiptWriter writer;
    int sem = 1;
    const auto& s = g_scale->school;
    fees::SavedReceipt saved;
    qint64 lastTrans = 0;
    auto& db = db::Db::main();
    // The raw anchor sends the very statements of the program's save with the
    // same values: the program's rows are taken out again after each of its
    // runs (not timed), so the next run and the raw save find the database as
    // the first run did; the raw save's rows stay.
    auto undo = [&] {
        for (const char* t : {"STUDENT_FEES_DTL", "FEES_CURRENCY", "STUDENT_FEES"})
            db::SqlQuery::run(db, QStringLiteral("DELETE FROM %1 WHERE FEES_ID = :id").arg(QLatin1String(t)),
                              {{QStringLiteral(":id"), saved.feesId}});
        db::SqlQuery::run(db, QStringLiteral("DELETE FROM TRANSECTION_MASTER WHERE TRANS_ID > :t"),
                          {{QStringLiteral(":t"), lastTrans}});
    };
    measure(
        state, "ReceiptSave",
        [&] {
            fees::ReceiptInput in;
            in.semId = sem;
            in.partyName = QStringLiteral("STUDENT");
            in.receiptDate = s.yearStart.addMonths(8).addDays(19);
            in.feeMonth = in.receiptDate.month();
            in.chequeDate = in.receiptDate;
            in.lines = {
                {4, Money::fromRupees(1500)}, {11, Money::fromRupees(200)}, {27, Money::fromRupees(500)}};
            in.currency = {{11, Money::fromRupees(500), 5, QStringLiteral("NOTES")}};
            saved = writer.saveNew(in);
        },
        [&] { sem = (sem + 130) % s.students + 1; },
        [&] {
            lastTrans =
                db::SqlQuery::scalar(db, QStringLiteral("SELECT MAX(TRANS_ID) FROM TRANSECTION_MASTER"))
                    .toLongLong();
        },
        undo);
}

void BM_DayBookOneMonth(benchmark::State& state) {
    fees::collectionreports::DayBookCriteria c;
    c.from = g_scale->school.yearStart.addMonths(4);
    c.to = c.from.addMonths(1).addDays(-1);
    const fees::ReportQuery q = fees::collectionreports::dayBook(c);
    int rows = 0;
    measure(state, "DayBookOneMonth",
            [&] { rows = report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds).rowCount(); });
    state.counters["rows"] = rows;
}

void BM_HeadwiseRegisterOneYear(benchmark::State& state) {
    fees::collectionreports::HeadwiseCriteria c;
    c.from = g_scale->school.yearStart;
    c.to = g_scale->school.yearEnd;
    c.firmId = 1;
    const fees::ReportQuery q = fees::collectionreports::headwise(c);
    int rows = 0;
    measure(state, "HeadwiseRegisterOneYear",
            [&] { rows = report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds).rowCount(); });
    state.counters["rows"] = rows;
}

db::ConnectionSettings g_admin;
QTemporaryDir* g_dir = nullptr;

// Creates, fills and opens the school of the given size as the main connection.
void openSchool(Scale& scale, const bench::SchoolSize& size) {
    db::ConnectionSettings s = g_admin;
    if (s.backend == db::Backend::PostgreSQL) {
        const QString name = QStringLiteral("telvo_bench_%1_%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QLatin1String(scale.name));
        db::Db admin;
        admin.open(g_admin);
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        s.databaseName = name;
    }
    const QString kept =
        s.backend == db::Backend::PostgreSQL ? QString() : bench::keptSchoolFile(QLatin1String(scale.name));
    const bool reuse = !kept.isEmpty() && QFile::exists(kept);
    if (s.backend != db::Backend::PostgreSQL) {
        s.sqliteFile = g_dir->filePath(QStringLiteral("school_%1.db").arg(QLatin1String(scale.name)));
        if (reuse)
            QFile::copy(kept, s.sqliteFile);
    }
    scale.settings = s;
    db::Db::main().open(s);
    db::SchemaRunner().migrate();
    QElapsedTimer t;
    t.start();
    if (reuse) {
        scale.school = bench::describeSchool(db::Db::main(), size);
    } else {
        scale.school = bench::generateSchool(db::Db::main(), size);
        // PostgreSQL: vacuumed as well, as the server's own upkeep keeps a
        // working database (the visibility map set, so index-only reads need
        // not visit the rows of a freshly loaded table).
        db::Db::main().exec(s.backend == db::Backend::PostgreSQL ? QStringLiteral("VACUUM ANALYZE")
                                                                 : QStringLiteral("ANALYZE"));
        if (!kept.isEmpty())
            db::SqlQuery::run(QStringLiteral("VACUUM INTO :f"), {{QStringLiteral(":f"), kept}});
    }
    std::printf("%s school: %d students, %lld receipts, %lld lines, %lld postings generated in %.1f s (%s)\n",
                scale.name, scale.school.students, scale.school.receipts, scale.school.lines,
                scale.school.postings, double(t.elapsed()) / 1000.0,
                s.backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite");
    std::fflush(stdout);
    auto& ss = session();
    ss.financialYearText = scale.school.financialYear;
    ss.financialYearStart = scale.school.yearStart;
    ss.financialYearEnd = scale.school.yearEnd;
    ss.currentUserId = QStringLiteral("1");
    g_raw = bench::RawConnection::open(s, &db::Db::main());
    g_scale = &scale;
}

void closeSchool(Scale& scale) {
    g_raw.reset();
    db::Db::main().close();
    if (scale.settings.backend == db::Backend::PostgreSQL) {
        db::Db admin;
        admin.open(g_admin);
        admin.exec(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(scale.settings.databaseName));
    }
}

void registerCases(bool all, const std::string& suffix) {
    // A case of a few milliseconds or less takes many turns per repeat.
    auto reg = [&](const char* name, void (*fn)(benchmark::State&), int perRepeat) {
        bench::setTurns(benchmark::RegisterBenchmark((std::string(name) + suffix).c_str(), fn)
                            ->UseManualTime()
                            ->Unit(benchmark::kMillisecond),
                        g_repeats, perRepeat);
    };
    reg("BM_NumberProposal", BM_NumberProposal, 50);
    reg("BM_DuesOfOneStudent", BM_DuesOfOneStudent, 50);
    reg("BM_ReceiptSave", BM_ReceiptSave, 20);
    if (all) {
        reg("BM_DayBookOneMonth", BM_DayBookOneMonth, 1);
        reg("BM_HeadwiseRegisterOneYear", BM_HeadwiseRegisterOneYear, 1);
    }
}

void printSummary(bool tenfold) {
    std::printf("\n%-26s %6s %12s %12s %8s %-12s %8s %8s %6s   (medians over the turns)\n", "case", "scale",
                "program ms", "raw SQL ms", "ratio", "plans", "stmts", "trips", "turns");
    for (const auto& [key, f] : g_figures)
        std::printf("%-26s %6s %12.3f %12.3f %8.2f %-12s %8.1f %8.1f %6zu\n",
                    key.substr(0, key.find('/')).c_str(), key.substr(key.find('/') + 1).c_str(), f.progMs(),
                    f.rawMs(), f.ratio(), f.plansNote().c_str(), f.medianStatements(), f.medianRoundTrips(),
                    f.turns());
    if (!tenfold)
        return;
    std::printf("\n%-26s %12s %12s %8s\n", "case at 10x", "1x ms", "10x ms", "growth");
    for (const char* c : {"NumberProposal", "DuesOfOneStudent", "ReceiptSave"}) {
        const bench::Figures& a = g_figures[std::string(c) + "/1x"];
        const bench::Figures& b = g_figures[std::string(c) + "/10x"];
        if (a.turns() == 0 || b.turns() == 0)
            continue;
        std::printf("%-26s %12.3f %12.3f %8.2f\n", c, a.progMs(), b.progMs(), b.progMs() / a.progMs());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv);
    const bool tenfold = !args.take(QStringLiteral("--no-10x"));
    g_repeats = args.repeats();
    benchmark::Initialize(args.count(), args.values());

    QTemporaryDir dir;
    g_dir = &dir;
    if (args.postgres())
        g_admin = bench::benchServer();

    Scale one{"1x", {}, {}};
    openSchool(one, bench::SchoolSize{});
    registerCases(true, "/1x");
    {
        // A reporter per run: the library's own is good for one run only.
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::ClearRegisteredBenchmarks();
    closeSchool(one);

    if (tenfold) {
        Scale ten{"10x", {}, {}};
        openSchool(ten, bench::tenfoldSchool());
        registerCases(false, "/10x");
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        closeSchool(ten);
    }
    printSummary(tenfold);
    benchmark::Shutdown();
    return 0;
}
