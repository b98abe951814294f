// Times the stock register of a year on a generated store (5,000 items with
// their opening stock, 200,000 lines over the seven kinds of stock document,
// dated across one year), and the stock status report of the same year, each
// against the same statements sent raw through the client library on the
// same database in the same run. The ratio is the figure that counts; the
// register must stay under 1 s and within 1.5x of the raw SQL.
//   bench_stockregister [--backend=sqlite|postgresql] [benchmark options]
// PostgreSQL: the server of TELVO_BENCH_PGHOST / TELVO_BENCH_PGPORT /
// TELVO_BENCH_PGUSER (default 127.0.0.1:5432, postgres).
#include "../common/BenchDatabase.h"
#include "../common/RawSql.h"
#include "../common/Turns.h"
#include "inventory/StockRegister.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "platform/report/RowSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace telvo;
using inventory::StockRegister;

namespace {

constexpr int kItems = 5000;
const QDate kYearStart(2025, 4, 1);
const QDate kYearEnd(2026, 3, 31);

db::ConnectionSettings g_settings;
std::unique_ptr<bench::RawConnection> g_raw;
qint64 g_lines = 0;

std::map<std::string, bench::Figures> g_figures;
std::map<std::string, std::vector<db::LoggedStatement>> g_logs;

// One kind of stock document as the generator writes it.
struct Kind {
    const char* header;
    const char* key;
    const char* number;
    const char* date;
    const char* lines;
    const char* lineKey;
    const char* quantities; // the line's quantity columns, all given the line's quantity
    int count;              // lines
};
const Kind kKinds[] = {
    {"STN_MASTER", "STN_ID", "STN_CODE", "PO_DATE", "STN_DETAIL", "STN_DETAIL_ID", "QUANTITY, ISSUE", 60000},
    {"GATE_PASS", "GATE_PASS_ID", "SLIP_NO", "GATE_PASS_DATE", "GATE_PASS_DETAIL", "GP_DETAIL_ID",
     "ISSUED, NET_QTY", 50000},
    {"GATE_PASS_O", "GATE_PASS_O_ID", "SLIP_NO", "GATE_PASS_O_DATE", "GATE_PASS_O_DETAIL", "GP_DETAIL_O_ID",
     "ISSUED, NET_QTY", 20000},
    {"GATE_PASS_S", "GATE_PASS_ID_S", "SLIP_NO_S", "GATE_PASS_DATE_S", "GATE_PASS_DETAIL_S", "GP_DETAIL_ID_S",
     "ISSUED, NET_QTY", 30000},
    {"VRETURN", "VRETURN_ID", "VRETURN_CODE_NUM", "VRETURN_DATE", "VRETURN_DETAIL", "VRTN_DETAIL_ID",
     "ITEM_RETURNED", 10000},
    {"RETURN", "RETURN_ID", "RETURN_CODE_NUM", "RETURN_DATE", "RETURN_DETAIL", "RTN_DETAIL_ID",
     "ITEM_RETURNED", 15000},
    {"BREAKAGE_MASTER", "BREAK_ID", "BREAK_NO_NUM", "BREAK_DATE", "BREAKAGE_DETAIL", "BREAK_DETAIL_ID", "QTY",
     15000},
};

// The numbers 1..n as the rows of n, then the statement.
QString series(int n, const QString& statement) {
    return QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) %2")
        .arg(n)
        .arg(statement);
}

void generateStore(db::Db& db) {
    const bool pg = db.dialect().isPostgres();
    // Day x of the year (0..364) as a date.
    auto day = [&](const QString& x) {
        return pg ? QStringLiteral("(DATE '2025-04-01' + (%1))").arg(x)
                  : QStringLiteral("date('2025-04-01', '+' || (%1) || ' days')").arg(x);
    };
    db::Transaction tx(db);
    db::SqlQuery::run(db,
                      QStringLiteral("INSERT INTO ITEM_UNIT (UNIT_ID, UNIT_CODE, UNIT_NAME) VALUES (1, 'PC', "
                                     "'PCS'), (2, 'BX', 'BOX')"));
    db::SqlQuery::run(
        db, QStringLiteral("INSERT INTO STOCKGROUPMASTER (ST_GR_ID, NAME) VALUES (1, 'STATIONERY'), "
                           "(2, 'LAB')"));
    db::SqlQuery::run(db,
                      QStringLiteral("INSERT INTO TAG_MASTER (TAG_ID, TAG_NAME) VALUES (1, 'OFFICE'), (2, "
                                     "'SCIENCE')"));
    db.exec(series(kItems,
                   QStringLiteral("INSERT INTO ITEM_MASTER (ITEM_ID, ITEM_CODE, ITEM_CODE_TXT, ITEM_NAME, "
                                  "ST_GR_ID, TAG_ID, UNIT_ID, ISSUE_UNIT_ID, MEASUREMENT, ITEM_RT) SELECT x, "
                                  "x * 10000, %1, 'ITEM ' || %1, 1 + x % 2, 1 + x % 2, 1 + x % 2, 1 + x % "
                                  "2, 10000, 10000 * (1 + x % 50) FROM n")
                       .arg(db.dialect().castText(QStringLiteral("x")))));
    db.exec(series(kItems,
                   QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, "
                                  "OPEN_QTY) SELECT x, 1 + x % 3, x, 1, 10000 * (100 + x % 400) FROM n")));
    for (const Kind& k : kKinds) {
        const int headers = k.count / 10;
        db.exec(series(headers,
                       QStringLiteral("INSERT INTO %1 (%2, %3, UNIVERSITY_ID, %4) SELECT x, x, 1 + x % 3, "
                                      "%5 FROM n")
                           .arg(QLatin1String(k.header), QLatin1String(k.key), QLatin1String(k.number),
                                QLatin1String(k.date), day(QStringLiteral("x % 365")))));
        QStringList quantities;
        const qsizetype columns = QString::fromLatin1(k.quantities).split(QStringLiteral(", ")).size();
        for (qsizetype i = 0; i < columns; ++i)
            quantities << QStringLiteral("10000 * (1 + x % 9)");
        db.exec(series(k.count,
                       QStringLiteral("INSERT INTO %1 (%2, %3, ITEM_ID, %4) SELECT x, 1 + (x - 1) / 10, 1 + "
                                      "(x * 7919) % %5, %6 FROM n")
                           .arg(QLatin1String(k.lines), QLatin1String(k.lineKey), QLatin1String(k.key),
                                QLatin1String(k.quantities))
                           .arg(kItems)
                           .arg(quantities.join(QStringLiteral(", ")))));
        g_lines += k.count;
    }
    tx.commit();
}

// The program's run with the statement log on, and the logged statements
// sent raw on the raw connection, by turns.
void measure(benchmark::State& state, const std::string& key, const std::function<qint64()>& run) {
    bench::Figures& f = g_figures[key];
    const bench::Case c{run, {}, {}, false};
    for (auto _ : state) {
        bench::takeTurn(f, *g_raw, c, g_logs[key]);
        state.SetIterationTime(f.prog.back());
    }
    f.count(state);
    state.counters["rows"] = double(f.rows);
}

// The register of the whole year, and of a month in the middle of it (every
// line then falls before, within or after).
void BM_StockRegisterYear(benchmark::State& state) {
    measure(state, "StockRegisterYear", [] { return StockRegister().build(kYearStart, kYearEnd); });
}
void BM_StockRegisterMonth(benchmark::State& state) {
    measure(state, "StockRegisterMonth",
            [] { return StockRegister().build(QDate(2025, 10, 1), QDate(2025, 10, 31)); });
}
// The register read back for its report, every item.
void BM_StockRegisterReport(benchmark::State& state) {
    // Both connections' registers (one, over the program's connection) built
    // first, outside the timing.
    std::vector<db::LoggedStatement> log;
    db::Db::main().setStatementLog(&log);
    StockRegister().build(kYearStart, kYearEnd);
    db::Db::main().setStatementLog(nullptr);
    if (!g_raw->sharesProgramConnection())
        g_raw->replay(log);
    measure(state, "StockRegisterReport", [] {
        const report::ReportQuery q = StockRegister::rows();
        return qint64(report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds).rowCount());
    });
}
// The stock status of the year, every item.
void BM_StockStatusYear(benchmark::State& state) {
    measure(state, "StockStatusYear", [] {
        const report::ReportQuery q = inventory::StockStatus::rows(kYearStart, kYearEnd, true, {});
        return qint64(report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds).rowCount());
    });
}

void openStore(bool postgres) {
    const db::ConnectionSettings s = bench::openBenchDatabase(postgres, QStringLiteral("telvo_bench_stock"));
    g_settings = s;
    QElapsedTimer t;
    t.start();
    generateStore(db::Db::main());
    db::Db::main().exec(QStringLiteral("ANALYZE"));
    std::printf("store: %d items, %lld lines generated in %.1f s (%s)\n", kItems, g_lines,
                double(t.elapsed()) / 1000.0, postgres ? "PostgreSQL" : "SQLite");
    std::fflush(stdout);
    g_raw = bench::RawConnection::open(s, &db::Db::main());
}

void closeStore() {
    g_raw.reset();
    bench::dropBenchDatabase(g_settings);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv);
    const bool postgres = args.postgres();
    benchmark::Initialize(args.count(), args.values());
    openStore(postgres);
    // The report read back (a few milliseconds) takes five turns per repeat.
    auto reg = [&](const char* name, void (*fn)(benchmark::State&), int perRepeat = 1) {
        bench::setTurns(
            benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Unit(benchmark::kMillisecond),
            args.repeats(), perRepeat);
    };
    if (!postgres && qEnvironmentVariableIsSet("TELVO_BENCH_EXPLAIN")) {
        // The plan of the year's build, as SQLite chose it (PostgreSQL
        // prepares no EXPLAIN).
        db::Transaction tx;
        StockRegister().build(kYearStart, kYearEnd);
        std::vector<db::LoggedStatement> log;
        db::Db::main().setStatementLog(&log);
        StockRegister().build(kYearStart, kYearEnd);
        db::Db::main().setStatementLog(nullptr);
        for (const db::LoggedStatement& st : log) {
            if (!st.sql.startsWith(QLatin1String("INSERT INTO STOCK_LEDGER (")))
                continue;
            db::SqlQuery q(QStringLiteral("EXPLAIN QUERY PLAN ") + st.sql);
            for (const auto& [name, v] : st.binds)
                q.bind(name, v);
            q.exec();
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                std::printf("%s\n", qPrintable(cells.join(QLatin1Char(' '))));
            }
        }
    }
    reg("BM_StockRegisterYear", BM_StockRegisterYear);
    reg("BM_StockRegisterMonth", BM_StockRegisterMonth);
    reg("BM_StockRegisterReport", BM_StockRegisterReport, 5);
    reg("BM_StockStatusYear", BM_StockStatusYear);
    {
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    std::printf("\n%-24s %12s %12s %8s %-12s %8s %6s   (medians over the turns)\n", "case", "program ms",
                "raw SQL ms", "ratio", "plans", "rows", "turns");
    for (const auto& [key, f] : g_figures)
        std::printf("%-24s %12.1f %12.1f %8.2f %-12s %8lld %6zu\n", key.c_str(), f.progMs(), f.rawMs(),
                    f.ratio(), f.plansNote().c_str(), f.rows, f.turns());
    closeStore();
    benchmark::Shutdown();
    return 0;
}
