// Times a month's payroll for all the generated staff (3 firms, 600
// employees, a year of musters and advances, eleven stored sheets with their
// postings): for every firm and recruitment type the check for a stored
// sheet, the fill of the new sheet from the muster and the advances, its
// save with the postings and its reload, as the pay generation screen runs
// them one after the other. The same statements are then sent raw through
// the client library on the same database in the same run (RawSql.h); the
// ratio of the two is the figure that counts. The statements of each save are
// counted: they do not grow with the staff.
//   bench_payroll [--backend=sqlite|postgresql] [benchmark options]
// PostgreSQL: the server of TELVO_BENCH_PGHOST / TELVO_BENCH_PGPORT /
// TELVO_BENCH_PGUSER (default 127.0.0.1:5432, postgres); a throwaway database
// is created and dropped.
#include "../common/BenchDatabase.h"
#include "../common/RawSql.h"
#include "../common/Turns.h"
#include "SchoolGenerator.h"
#include "hr/payroll/PayrollStore.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <set>

using namespace telvo;

namespace {

using Clock = std::chrono::steady_clock;

bench::GeneratedStaff g_staff;
db::ConnectionSettings g_settings;
std::unique_ptr<bench::RawConnection> g_raw;

bench::Figures g_month;
std::set<qint64> g_statementsPerSave;
std::vector<db::LoggedStatement> g_log;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The open month's sheets and postings taken out again (not timed), so every
// run, the program's and the raw one, finds the month as the generator left it.
void forgetOpenMonth() {
    const QString my = hr::SheetKey{1, 1, g_staff.openMonth, 0}.monthYear();
    db::SqlQuery::run(
        QStringLiteral("DELETE FROM TRANSECTION_MASTER WHERE MONTH_YEAR = :my AND NARRATION2 = :kind"),
        {{QStringLiteral(":my"), my}, {QStringLiteral(":kind"), QStringLiteral("Salary Paid to Staff")}});
    db::SqlQuery::run(QStringLiteral("DELETE FROM MONTHLY_DETAIL WHERE MONTH_YEAR = :my"),
                      {{QStringLiteral(":my"), my}});
}

void BM_PayrollMonthForAll(benchmark::State& state) {
    auto& db = db::Db::main();
    const QDate day = g_staff.openMonth.addDays(14);
    const int monthDays = g_staff.openMonth.daysInMonth();
    bench::Case c;
    c.program = [&] {
        qint64 rows = 0;
        hr::PayrollStore store(db);
        for (int firm = 1; firm <= 3; ++firm)
            for (int type = 1; type <= 2; ++type) {
                const hr::SheetKey key{firm, type, day, monthDays};
                if (store.sheetStored(key))
                    throw std::runtime_error("the open month is stored already");
                const hr::SalarySheet sheet = store.fillNew(key, monthDays);
                const qint64 before = db.counts().statements();
                store.save(key, sheet);
                g_statementsPerSave.insert(db.counts().statements() - before);
                rows += store.reload(key).rows.size();
            }
        return rows;
    };
    c.before = c.undo = forgetOpenMonth;
    for (auto _ : state) {
        bench::takeTurn(g_month, *g_raw, c, g_log);
        state.SetIterationTime(g_month.prog.back());
    }
    g_month.count(state);
    state.counters["rows"] = double(g_month.rows);
}

// Each raw statement's time of the last month run, for finding where a month goes.
void traceRaw() {
    forgetOpenMonth();
    for (const auto& st : g_log) {
        const auto t0 = Clock::now();
        g_raw->run(st);
        std::printf("%8.2f ms  %s\n", 1000.0 * seconds(t0, Clock::now()), qPrintable(st.sql.left(110)));
    }
    forgetOpenMonth();
}

void openStaff(bool postgres) {
    const db::ConnectionSettings s =
        bench::openBenchDatabase(postgres, QStringLiteral("telvo_bench_payroll"));
    g_settings = s;
    QElapsedTimer t;
    t.start();
    g_staff = bench::generateStaff(db::Db::main());
    db::Db::main().exec(QStringLiteral("ANALYZE"));
    std::printf("staff: %d employees, %lld muster rows, %lld advances, %lld sheet rows, %lld postings "
                "generated in %.1f s (%s)\n",
                g_staff.employees, g_staff.musters, g_staff.advances, g_staff.sheetRows, g_staff.postings,
                double(t.elapsed()) / 1000.0, postgres ? "PostgreSQL" : "SQLite");
    std::fflush(stdout);
    g_raw = bench::RawConnection::open(s, &db::Db::main());
}

void closeStaff() {
    g_raw.reset();
    bench::dropBenchDatabase(g_settings);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv);
    const bool postgres = args.postgres();
    benchmark::Initialize(args.count(), args.values());
    openStaff(postgres);
    bench::setTurns(benchmark::RegisterBenchmark("BM_PayrollMonthForAll", BM_PayrollMonthForAll)
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond),
                    args.repeats());
    {
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    if (qEnvironmentVariableIsSet("TELVO_BENCH_TRACE"))
        traceRaw();
    QStringList perSave;
    for (qint64 n : g_statementsPerSave)
        perSave << QString::number(n);
    std::printf("\n%-24s %12s %12s %8s %-12s %8s %8s %8s %16s %6s   (medians over the turns)\n", "case",
                "program ms", "raw SQL ms", "ratio", "plans", "rows", "stmts", "trips", "stmts per save",
                "turns");
    if (g_month.turns() > 0)
        std::printf("%-24s %12.1f %12.1f %8.2f %-12s %8lld %8.1f %8.1f %16s %6zu\n", "PayrollMonthForAll",
                    g_month.progMs(), g_month.rawMs(), g_month.ratio(), g_month.plansNote().c_str(), g_month.rows,
                    g_month.medianStatements(), g_month.medianRoundTrips(),
                    qPrintable(perSave.join(QLatin1Char('/'))), g_month.turns());
    closeStaff();
    benchmark::Shutdown();
    return 0;
}
