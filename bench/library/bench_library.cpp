// Times the staff library membership grid on a staff of 2,000 employees:
//   - the grid's load (every employee with his membership, one join);
//   - the first save, every employee typed a membership: a row is written for each;
//   - a save with every row of the grid edited;
// each against the same statements sent raw through the client library on the
// same database in the same run (RawSql.h), by turns (five per repeat). The
// figures are the medians of both over the turns and of their ratios.
//   bench_library [--backend=sqlite|postgresql] [--employees=N] [--repeats=N] [benchmark options]
// PostgreSQL: the server of TELVO_BENCH_PGHOST / TELVO_BENCH_PGPORT /
// TELVO_BENCH_PGUSER (default 127.0.0.1:5432, postgres); a throwaway database
// is created and dropped.
#include "../common/BenchDatabase.h"
#include "../common/RawSql.h"
#include "../common/Turns.h"
#include "library/StaffMembership.h"
#include "platform/core/Session.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

using namespace telvo;
using library::StaffMemberRow;
using library::StaffMembershipWriter;

namespace {

int g_employees = 2000;
db::ConnectionSettings g_settings;
std::unique_ptr<bench::RawConnection> g_raw;

std::map<std::string, bench::Figures> g_figures;
std::map<std::string, std::vector<db::LoggedStatement>> g_logs;

// The program's work and the same statements sent raw, by turns: the
// statements are learnt by an untimed run with the statement log on, and the
// timed run goes with the log off (a save of the grid logs thousands of
// values, which is the benchmark's work, not the program's). `before` runs
// untimed before each run, `undo` after the program's (so the raw run finds
// the database as the program did).
void measure(benchmark::State& state, const std::string& key, const std::function<qint64()>& program,
             const std::function<void()>& before = {}, const std::function<void()>& undo = {}) {
    bench::Figures& f = g_figures[key];
    const bench::Case c{program, before, undo, true};
    for (auto _ : state) {
        bench::takeTurn(f, *g_raw, c, g_logs[key]);
        state.SetIterationTime(f.prog.back());
    }
    f.count(state);
    state.counters["stmts"] = f.medianStatements();
}

void clearMemberships() {
    db::Db::main().exec(QStringLiteral("DELETE FROM EMPLOYEE_LIB_REG"));
}

// Every employee typed a membership: prefix, number, date and fees (`round`
// changes the number, so each round's save changes every row).
void typeEverything(QList<StaffMemberRow>& rows, int round) {
    for (int i = 0; i < rows.size(); ++i) {
        StaffMemberRow& r = rows[i];
        r.prefix = QStringLiteral("L");
        r.number = QString::number(i + 1 + round * 10000);
        r.date = QStringLiteral("01-Apr-2025");
        r.formFee = QStringLiteral("50.00");
        r.regFee = QStringLiteral("150.50");
        r.edited = true;
    }
}

// Every employee a member (the grid's usual state), unless one is already.
void everyoneAMember() {
    QList<StaffMemberRow> rows = StaffMembershipWriter().load();
    if (!rows.isEmpty() && rows.first().regId != 0)
        return;
    typeEverything(rows, 0);
    StaffMembershipWriter().save(rows);
}

// The statistics of the grid's table as it now stands, as the server's own
// analysis soon gathers them: a plan made while the table stood empty (in the
// case before) is made again, as it would be a minute later on a school's server.
void settled() {
    db::Db::main().exec(QStringLiteral("ANALYZE EMPLOYEE_LIB_REG"));
}

void BM_MembershipGridLoad(benchmark::State& state) {
    everyoneAMember();
    settled();
    measure(state, "GridLoad", [] { return qint64(StaffMembershipWriter().load().size()); });
}

// The first save of a grid whose employees have no membership row yet, every
// employee typed a membership: a row is written for each.
void BM_MembershipGridFirstSave(benchmark::State& state) {
    QList<StaffMemberRow> rows;
    measure(
        state, "GridFirstSave",
        [&] {
            StaffMembershipWriter().save(rows);
            return qint64(rows.size());
        },
        [&] {
            clearMemberships();
            rows = StaffMembershipWriter().load();
            typeEverything(rows, 0);
        },
        clearMemberships);
}

// A save with every row of a loaded grid typed over.
void BM_MembershipGridSaveAllEdited(benchmark::State& state) {
    everyoneAMember();
    settled();
    QList<StaffMemberRow> rows;
    int round = 0;
    measure(
        state, "GridSaveAllEdited",
        [&] {
            StaffMembershipWriter().save(rows);
            return qint64(rows.size());
        },
        [&] {
            // The memberships as they stood before the edit: the program and
            // the raw statements then both change every row.
            db::Db::main().exec(QStringLiteral("UPDATE EMPLOYEE_LIB_REG SET LIB_REG_NO = SNO, LIB_REG_NO_TXT "
                                               "= 'L-' || %1")
                                    .arg(db::Db::main().dialect().castText(QStringLiteral("SNO"))));
            rows = StaffMembershipWriter().load();
            typeEverything(rows, ++round);
        });
}

// A staff of `g_employees` in 8 departments, 6 designations and 4 groups (keys
// above the seed rows').
void generateStaff(db::Db& db) {
    db::SqlQuery::run(
        db, QStringLiteral("INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (9001, 'STATE')"));
    db::SqlQuery::run(db, QStringLiteral("INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES "
                                         "(9001, 'CITY', 9001)"));
    db::SqlQuery::run(db, QStringLiteral("INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE) VALUES "
                                         "(9001, 'PERMANENT')"));
    for (int d = 1; d <= 6; ++d)
        db::SqlQuery::run(db,
                          QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES "
                                         "(:d, :n)"),
                          {{QStringLiteral(":d"), 9000 + d},
                           {QStringLiteral(":n"), QStringLiteral("DESIGNATION %1").arg(d)}});
    for (int g = 1; g <= 4; ++g)
        db::SqlQuery::run(
            db,
            QStringLiteral("INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, "
                           "EMP_GROUP) VALUES (:g, :n, :n)"),
            {{QStringLiteral(":g"), 9000 + g}, {QStringLiteral(":n"), QStringLiteral("GROUP %1").arg(g)}});
    db::Transaction tx(db);
    for (int i = 1; i <= g_employees; ++i) {
        const qint64 holder = 900000 + i;
        db::SqlQuery::run(
            db,
            QStringLiteral("INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES "
                           "(:h, 'Staff')"),
            {{QStringLiteral(":h"), holder}});
        db::SqlQuery::run(
            db,
            QStringLiteral(
                "INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, "
                "EMP_GROUP_ID, RECR_ID, LEDGER_ID, CITY_ID, NAME, \"group\", STATUS) VALUES "
                "(:s, 1, :s, :h, :d, :g, 9001, 9, 9001, :n, :dept, 'Yes')"),
            {{QStringLiteral(":s"), i},
             {QStringLiteral(":h"), holder},
             {QStringLiteral(":d"), 9000 + i % 6 + 1},
             {QStringLiteral(":g"), 9000 + i % 4 + 1},
             {QStringLiteral(":n"), QStringLiteral("EMPLOYEE %1 OF THE STAFF").arg((i * 7919) % 100003)},
             {QStringLiteral(":dept"), QStringLiteral("DEPARTMENT %1").arg(i % 8 + 1)}});
    }
    tx.commit();
}

void openDatabase(bool postgres) {
    const db::ConnectionSettings s =
        bench::openBenchDatabase(postgres, QStringLiteral("telvo_bench_library"));
    g_settings = s;
    generateStaff(db::Db::main());
    db::Db::main().exec(QStringLiteral("ANALYZE"));
    session().currentFirmId = 1;
    session().currentUserId = QStringLiteral("1");
    session().audit.mbNo = QStringLiteral("MB1");
    session().audit.recordInfo = QStringLiteral("X");
    std::printf("staff: %d employees (%s)\n", g_employees, postgres ? "PostgreSQL" : "SQLite");
    std::fflush(stdout);
    g_raw = bench::RawConnection::open(s, &db::Db::main());
}

void closeDatabase() {
    g_raw.reset();
    bench::dropBenchDatabase(g_settings);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::BenchArguments args(argc, argv);
    const bool postgres = args.postgres();
    if (const std::optional<QString> n = args.take(QStringLiteral("--employees=")))
        g_employees = n->toInt();
    benchmark::Initialize(args.count(), args.values());
    openDatabase(postgres);
    for (auto [name, fn] : {std::pair{"BM_MembershipGridFirstSave", &BM_MembershipGridFirstSave},
                            {"BM_MembershipGridLoad", &BM_MembershipGridLoad},
                            {"BM_MembershipGridSaveAllEdited", &BM_MembershipGridSaveAllEdited}})
        // A case of a few milliseconds: five turns per repeat.
        benchmark::RegisterBenchmark(name, fn)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5 * std::max(args.repeats(), 1));
    {
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    std::printf("\n%-20s %12s %12s %8s %-12s %8s %8s %6s   (medians over the turns)\n", "case",
                "program ms", "raw SQL ms", "ratio", "plans", "stmts", "rows", "turns");
    for (const auto& [key, f] : g_figures)
        std::printf("%-20s %12.1f %12.1f %8.2f %-12s %8.0f %8lld %6zu\n", key.c_str(), f.progMs(), f.rawMs(),
                    f.ratio(), f.plansNote().c_str(), f.medianStatements(), f.rows, f.turns());
    closeDatabase();
    benchmark::Shutdown();
    return 0;
}
