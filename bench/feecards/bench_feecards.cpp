// Times the fee-card work table on the generated school (3 firms, 5,000
// students, a year of receipts, refunds and exemptions):
//   - the card of one section (every head, twelve months, all four families);
//   - the cards of the whole school: the three firm-wide runs together;
//   - the selective due run of the whole school with the due-as-on window's
//     sums, and the income estimate of the largest firm;
// each against the same statement sent raw through the client library on the
// same database in the same run (the pivot written as one raw SQL statement),
// and the section's card against a reference kept here that asks one student,
// head and month at a time, checked cell for cell equal to the builder; then
// the cards of the whole school again on a school ten times larger, with the
// growth of the run beside the growth of the data.
//   bench_feecards [--backend=sqlite|postgresql] [--no-10x] [benchmark options]
// PostgreSQL: the server of TELVO_BENCH_PGHOST / TELVO_BENCH_PGPORT /
// TELVO_BENCH_PGUSER (default 127.0.0.1:5432, postgres).
#include "../common/BenchDatabase.h"
#include "../common/RawSql.h"
#include "../common/Turns.h"
#include "SchoolGenerator.h"
#include "feecards/DueReports.h"
#include "feecards/FeeCardBuilder.h"
#include "fees/setup/FeeStructureReader.h"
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
using feecards::FeeCardBuilder;
using feecards::FeeCardRequest;
using feecards::Selection;

namespace {

using Clock = std::chrono::steady_clock;

bench::GeneratedSchool g_school;
db::ConnectionSettings g_settings;
std::unique_ptr<bench::RawConnection> g_raw;

// The figures of every case, by case and scale ("FeeCardWholeSchool/10x").
std::map<std::string, bench::Figures> g_figures;
std::string g_scale = "1x";
std::map<std::string, std::vector<db::LoggedStatement>> g_logs;
double g_referenceSeconds = 0;
qint64 g_referenceCells = 0;
bool g_referenceEqual = false;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

QList<qint64> allHeads() {
    QList<qint64> out;
    db::SqlQuery q(QStringLiteral(
        "SELECT LEDGER_ID FROM LEDGER_MASTER WHERE GROUP_ID IN (26, 27) ORDER BY LEDGER_NAME"));
    q.exec();
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

FeeCardRequest fullCard() {
    FeeCardRequest r;
    r.heads = allHeads();
    r.paid = r.refund = r.exempt = r.due = true;
    r.dueYear = g_school.financialYear;
    return r;
}

FeeCardRequest sectionCard() {
    FeeCardRequest r = fullCard();
    r.selection = Selection::CurrentSection;
    r.sectionId = 5;
    r.studentType = QStringLiteral("DAY-BOARDERS");
    return r;
}

// The program's runs with the statement log on, and the logged statements
// sent raw on the raw connection (whose own FEE_CARD was made at the start),
// by turns.
void measure(benchmark::State& state, const std::string& key, const std::vector<FeeCardRequest>& runs,
             bool dueWindow = false) {
    auto& db = db::Db::main();
    bench::Figures& f = g_figures[key + "/" + g_scale];
    bench::Case c;
    c.program = [&] {
        qint64 rows = 0;
        for (const FeeCardRequest& r : runs) {
            rows += FeeCardBuilder().build(r);
            if (dueWindow) {
                // The due-as-on window's read of the work table after each run.
                const report::ReportQuery q =
                    feecards::DueReportWindow::query(feecards::DueReportWindow::Kind::DueAson, QString());
                benchmark::DoNotOptimize(report::RowSet::fromQuery(db, q.sql, q.binds).rowCount());
            }
        }
        return rows;
    };
    for (auto _ : state) {
        bench::takeTurn(f, *g_raw, c, g_logs[key]);
        state.SetIterationTime(f.prog.back());
    }
    f.count(state);
    state.counters["rows"] = double(f.rows);
}

void BM_FeeCardSection(benchmark::State& state) {
    measure(state, "FeeCardSection", {sectionCard()});
}

void BM_FeeCardWholeSchool(benchmark::State& state) {
    std::vector<FeeCardRequest> runs;
    for (int firm = 1; firm <= 3; ++firm) {
        FeeCardRequest r = fullCard();
        r.selection = Selection::WholeFirm;
        r.firmId = firm;
        runs.push_back(r);
    }
    measure(state, "FeeCardWholeSchool", runs);
}

// The selective due run over the whole school: each firm's current
// enrolments, every head, all twelve months, the four families, then the
// due-as-on window's sums.
void BM_DueSelectiveWholeSchool(benchmark::State& state) {
    std::vector<FeeCardRequest> runs;
    for (int firm = 1; firm <= 3; ++firm) {
        FeeCardRequest r = fullCard();
        r.selection = Selection::WholeFirm;
        r.firmId = firm;
        runs.push_back(r);
    }
    measure(state, "DueSelectiveWholeSchool", runs, true);
}

// The income estimate of the largest firm: every current enrolment, every
// head, twelve months, paid and due under the chosen admission type.
void BM_IncomeLargestFirm(benchmark::State& state) {
    FeeCardRequest r = fullCard();
    r.selection = Selection::WholeFirm;
    r.firmId =
        int(db::SqlQuery::scalar(
                QStringLiteral(
                    "SELECT C.UNIVERSITY_ID FROM STUDENT_SEM_DETAILS D JOIN COURSE_MASTER C ON C.COURSE_ID = "
                    "D.COURSE_ID GROUP BY C.UNIVERSITY_ID ORDER BY COUNT(*) DESC, C.UNIVERSITY_ID"))
                .toLongLong());
    r.refund = r.exempt = false;
    r.dueType = QStringLiteral("DAY-BOARDERS");
    measure(state, "IncomeLargestFirm", {r}, true);
}

// The reference: every enrolment of the section, every head and month asked
// one at a time (the lines of each kind, and the due through the structure
// reader), then compared with the builder's card cell for cell.
void BM_FeeCardSectionPerRowReference(benchmark::State& state) {
    const FeeCardRequest r = sectionCard();
    fees::FeeStructureReader reader;
    for (auto _ : state) {
        const auto a = Clock::now();
        std::map<std::pair<qint64, qint64>, std::array<qint64, 48>> ref;
        db::SqlQuery e(QStringLiteral(
            "SELECT SEM_ID, SEMESTER_ID, HOSTELAR, ADMIT_STATUS FROM STUDENT_SEM_DETAILS WHERE SEMESTER_ID = "
            ":s AND "
            "STUDENT_STATUS IS NOT NULL AND UPPER(TRIM(STUDENT_STATUS)) NOT IN ('UPGRADED', 'RE-ADMISSION', "
            "'DROP-OUT', 'EXPELLED', 'TC', 'MIGRATED') AND UPPER(TRIM(HOSTELAR)) = UPPER(TRIM(:t))"));
        e.bind(QStringLiteral(":s"), r.sectionId).bind(QStringLiteral(":t"), *r.studentType).exec();
        // The enrolments are read whole first: PostgreSQL's client keeps one
        // result open at a time.
        std::vector<std::pair<qint64, fees::FeeEnrolment>> enrolments;
        while (e.next())
            enrolments.push_back({e.integer(QStringLiteral("SEM_ID")),
                                  fees::FeeEnrolment{int(e.integer(QStringLiteral("SEMESTER_ID"))),
                                                     e.text(QStringLiteral("HOSTELAR")),
                                                     e.text(QStringLiteral("ADMIT_STATUS"))}});
        for (const auto& [sem, fe] : enrolments) {
            for (qint64 head : r.heads) {
                auto& cells = ref[{sem, head}];
                for (int m = 1; m <= 12; ++m) {
                    db::SqlQuery q(QStringLiteral("SELECT (SELECT COALESCE(SUM(FEES_COLLECTED), 0) FROM "
                                                  "STUDENT_FEES_DTL WHERE SEM_ID = :s1 AND "
                                                  "LEDGER_ID = :l1 AND UPPER(FEE_MONTH) = :m1), (SELECT "
                                                  "COALESCE(SUM(FEES_COLLECTED), 0) FROM "
                                                  "STUDENT_FEES_REFUND_DTL WHERE SEM_ID = :s2 AND LEDGER_ID "
                                                  "= :l2 AND UPPER(FEE_MONTH) = :m2), "
                                                  "(SELECT COALESCE(SUM(FEES_COLLECTED), 0) FROM "
                                                  "STUDENT_FEES_EXEMPT_DTL WHERE SEM_ID = :s3 AND "
                                                  "LEDGER_ID = :l3 AND UPPER(FEE_MONTH) = :m3)"));
                    const QString month = feecards::feeMonths().at(m - 1);
                    for (const char* n : {":s1", ":s2", ":s3"})
                        q.bind(QString::fromLatin1(n), sem);
                    for (const char* n : {":l1", ":l2", ":l3"})
                        q.bind(QString::fromLatin1(n), head);
                    for (const char* n : {":m1", ":m2", ":m3"})
                        q.bind(QString::fromLatin1(n), month);
                    q.exec();
                    q.next();
                    cells[size_t(m - 1)] = q.value(0).toLongLong();
                    cells[size_t(12 + m - 1)] = q.value(1).toLongLong();
                    cells[size_t(24 + m - 1)] = q.value(2).toLongLong();
                    cells[size_t(36 + m - 1)] = reader.due(fe, int(head), m, r.dueYear).paise();
                }
            }
        }
        const auto b = Clock::now();
        g_referenceSeconds += seconds(a, b);
        state.SetIterationTime(seconds(a, b));

        // The builder's card of the same section, cell for cell.
        FeeCardBuilder().build(r);
        db::SqlQuery c(QStringLiteral("SELECT * FROM FEE_CARD"));
        c.exec();
        qint64 rows = 0, cells = 0;
        bool equal = true;
        const QStringList& cols = FeeCardBuilder::columns();
        while (c.next()) {
            ++rows;
            const auto it =
                ref.find({c.integer(QStringLiteral("SEM_ID")), c.integer(QStringLiteral("LEDGER_ID"))});
            if (it == ref.end()) {
                equal = false;
                continue;
            }
            for (int i = 0; i < 48; ++i, ++cells)
                if (c.value(cols.at(21 + i)).toLongLong() != it->second[size_t(i)])
                    equal = false;
        }
        g_referenceEqual = equal && rows == qint64(ref.size());
        g_referenceCells = cells;
        state.counters["cells"] = double(cells);
        state.counters["equal"] = g_referenceEqual ? 1 : 0;
    }
}

void openSchool(bool postgres, const bench::SchoolSize& size = {}) {
    const db::ConnectionSettings s = bench::openBenchDatabase(
        postgres, QStringLiteral("telvo_bench_feecards_") + QString::fromStdString(g_scale));
    // A school kept from an earlier run (TELVO_BENCH_SCHOOL_CACHE) replaces the
    // freshly migrated SQLite file, so profiling runs skip the generation.
    const QString kept = postgres ? QString() : bench::keptSchoolFile(QString::fromStdString(g_scale));
    const bool reuse = !kept.isEmpty() && QFile::exists(kept);
    if (reuse) {
        db::Db::main().close();
        QFile::remove(s.sqliteFile);
        QFile::copy(kept, s.sqliteFile);
        db::Db::main().open(s);
    }
    g_settings = s;
    QElapsedTimer t;
    t.start();
    if (reuse) {
        g_school = bench::describeSchool(db::Db::main(), size);
    } else {
        g_school = bench::generateSchool(db::Db::main(), size);
        // PostgreSQL: vacuumed as well, as the server's own upkeep keeps a
        // working database (the visibility map set, so the card's index-only
        // reads of the lines need not visit the rows of a freshly loaded table).
        db::Db::main().exec(postgres ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
        if (!kept.isEmpty())
            db::SqlQuery::run(QStringLiteral("VACUUM INTO :f"), {{QStringLiteral(":f"), kept}});
    }
    if (!postgres && qEnvironmentVariableIsSet("TELVO_BENCH_SQLITE_COPY")) // for looking at plans by hand
        db::SqlQuery::run(QStringLiteral("VACUUM INTO :f"),
                          {{QStringLiteral(":f"), qEnvironmentVariable("TELVO_BENCH_SQLITE_COPY")}});
    std::printf("%s school: %d students, %lld receipts, %lld lines generated in %.1f s (%s)\n",
                g_scale.c_str(), g_school.students, g_school.receipts, g_school.lines,
                double(t.elapsed()) / 1000.0, postgres ? "PostgreSQL" : "SQLite");
    std::fflush(stdout);
    session().financialYearText = g_school.financialYear;
    session().financialYearStart = g_school.yearStart;
    session().financialYearEnd = g_school.yearEnd;
    g_raw = bench::RawConnection::open(s, &db::Db::main());
    // Both connections' own work tables (one, when the raw side goes over the
    // program's connection), made before any timing.
    FeeCardBuilder::ensureTable(db::Db::main());
    if (!g_raw->sharesProgramConnection())
        for (const QString& sql : FeeCardBuilder::tableSql(db::Db::main().dialect()))
            g_raw->run({sql, {}});
}

void closeSchool() {
    g_raw.reset();
    if (!qEnvironmentVariableIsSet("TELVO_BENCH_KEEP_DATABASE")) // kept for looking at plans by hand
        bench::dropBenchDatabase(g_settings);
}

// The summary of every case, and the growth of the whole school's cards from
// the school to one ten times larger.
void printSummary() {
    std::printf("\n%-24s %6s %12s %12s %8s %-12s %8s %6s   (medians over the turns)\n", "case", "scale",
                "program ms", "raw SQL ms", "ratio", "plans", "rows", "turns");
    for (const auto& [key, f] : g_figures)
        std::printf("%-24s %6s %12.1f %12.1f %8.2f %-12s %8lld %6zu\n", key.substr(0, key.find('/')).c_str(),
                    key.substr(key.find('/') + 1).c_str(), f.progMs(), f.rawMs(), f.ratio(),
                    f.plansNote().c_str(), f.rows, f.turns());
    const auto sec = g_figures.find("FeeCardSection/1x");
    if (g_referenceSeconds > 0 && sec != g_figures.end() && sec->second.turns() > 0)
        std::printf("per-row reference on one section: %.1f ms, %lld cells, equal to the builder: %s, "
                    "builder %.1fx faster\n",
                    1000.0 * g_referenceSeconds, g_referenceCells, g_referenceEqual ? "yes" : "NO",
                    1000.0 * g_referenceSeconds / sec->second.progMs());
    const bench::Figures& a = g_figures["FeeCardWholeSchool/1x"];
    const bench::Figures& b = g_figures["FeeCardWholeSchool/10x"];
    if (a.turns() == 0 || b.turns() == 0)
        return;
    std::printf("\n%-24s %12s %12s %8s %8s %8s\n", "case at 10x", "1x ms", "10x ms", "growth", "rows", "raw");
    std::printf("%-24s %12.1f %12.1f %8.2f %8.2f %8.2f\n", "FeeCardWholeSchool", a.progMs(), b.progMs(),
                b.progMs() / a.progMs(), double(b.rows) / double(a.rows), b.rawMs() / a.rawMs());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv);
    const bool postgres = args.postgres();
    const bool tenfold = !args.take(QStringLiteral("--no-10x"));
    benchmark::Initialize(args.count(), args.values());
    openSchool(postgres);
    auto reg = [&](const char* name, void (*fn)(benchmark::State&), int iterations) {
        auto* b = benchmark::RegisterBenchmark((std::string(name) + "/" + g_scale).c_str(), fn)
                      ->UseManualTime()
                      ->Unit(benchmark::kMillisecond);
        if (iterations > 0)
            b->Iterations(iterations);
        else
            bench::setTurns(b, args.repeats());
    };
    if (qEnvironmentVariableIsSet("TELVO_BENCH_EXPLAIN")) {
        // The section's and the whole firm's statements with their plans.
        for (int firmWide = 0; firmWide < 2; ++firmWide) {
            FeeCardRequest r = firmWide ? fullCard() : sectionCard();
            if (firmWide) {
                r.selection = Selection::WholeFirm;
                r.firmId = 1;
            }
            const FeeCardBuilder::Statement st = FeeCardBuilder::statement(r, db::Db::main().dialect());
            std::printf("%s\n", qPrintable(st.sql));
            for (auto it = st.binds.begin(); it != st.binds.end(); ++it)
                std::printf("  %s = %s\n", qPrintable(it.key()), qPrintable(it.value().toString()));
            // PostgreSQL cannot prepare an EXPLAIN: its plans are read by hand
            // from the statement and values printed here.
            if (postgres) {
                std::printf("----\n");
                continue;
            }
            db::SqlQuery q(QStringLiteral("EXPLAIN QUERY PLAN ") + st.sql);
            for (auto it = st.binds.begin(); it != st.binds.end(); ++it)
                q.bind(it.key(), it.value());
            q.exec();
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                std::printf("%s\n", qPrintable(cells.join(QLatin1Char(' '))));
            }
            std::printf("----\n");
        }
    }
    reg("BM_FeeCardSection", BM_FeeCardSection, 0);
    reg("BM_FeeCardWholeSchool", BM_FeeCardWholeSchool, 0);
    reg("BM_DueSelectiveWholeSchool", BM_DueSelectiveWholeSchool, 0);
    reg("BM_IncomeLargestFirm", BM_IncomeLargestFirm, 0);
    reg("BM_FeeCardSectionPerRowReference", BM_FeeCardSectionPerRowReference, 1);
    {
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    closeSchool();

    if (tenfold) {
        // Ten times the students, refunds and exemptions: a firm's card ten
        // times the rows, written over the last firm's card each run.
        benchmark::ClearRegisteredBenchmarks();
        g_scale = "10x";
        openSchool(postgres, bench::tenfoldSchool());
        reg("BM_FeeCardWholeSchool", BM_FeeCardWholeSchool, 0);
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        closeSchool();
    }
    printSummary();
    benchmark::Shutdown();
    return 0;
}
