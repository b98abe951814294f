// Times a start of the program on an installed database, from reading
// telvo.conf to the financial-year window with its years (the steps
// runProgram takes before the window opens: the settings, the session, the
// connection with its installation check and schema check, the numbering
// flags, the window). Against it, the least any start does through the
// client library itself: one connection opened on the same database and one
// statement that makes SQLite read the schema (PostgreSQL: the session's
// start), then closed.
//   bench_startup [--backend=sqlite|postgresql] [benchmark options]
// PostgreSQL: the server of TELVO_BENCH_PGHOST / TELVO_BENCH_PGPORT /
// TELVO_BENCH_PGUSER (default 127.0.0.1:5432, postgres); a throwaway database
// is created and dropped.
#include "../common/BenchDatabase.h"
#include "../common/Turns.h"
#include "app/Startup.h"
#include "app/frmFyr.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "security/FirstUser.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace telvo;

namespace {

using Clock = std::chrono::steady_clock;

db::ConnectionSettings g_settings;
QTemporaryDir g_dataDir;
bench::Figures g_start;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// One start as the program makes it, up to the year window with its years.
qint64 startToYearWindow() {
    resetSession();
    settings().load();
    app::startSession();
    app::frmFyr year;
    return 1;
}

// The least a start does, through the client library alone.
void rawOpen() {
    if (g_settings.backend == db::Backend::SQLite) {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(g_settings.sqliteFile.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("the database cannot be opened");
        if (sqlite3_exec(h, "SELECT COUNT(*) FROM TELVO_SCHEMA", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(h));
        sqlite3_close(h);
        return;
    }
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                .arg(g_settings.host)
                                .arg(g_settings.port)
                                .arg(g_settings.databaseName, g_settings.userName)
                                .toUtf8();
    PGconn* c = PQconnectdb(info.constData());
    if (PQstatus(c) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(c));
    PQclear(PQexec(c, "SELECT COUNT(*) FROM TELVO_SCHEMA"));
    PQfinish(c);
}

void BM_StartToYearWindow(benchmark::State& state) {
    for (auto _ : state) {
        // By turns, so neither side always finds the caches the other warmed.
        const bool programFirst = g_start.turns() % 2 == 0;
        double prog = 0, raw = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == programFirst) {
                const auto a = Clock::now();
                startToYearWindow();
                const auto b = Clock::now();
                prog = seconds(a, b);
                db::Db::closeMain(); // as a program ends (not timed)
            } else {
                const auto a = Clock::now();
                rawOpen();
                const auto b = Clock::now();
                raw = seconds(a, b);
            }
        }
        g_start.prog.push_back(prog);
        g_start.raw.push_back(raw);
        state.SetIterationTime(prog);
    }
    g_start.count(state);
}

void openDatabase(bool postgres) {
    setDataDir(g_dataDir.path());
    g_settings = bench::openBenchDatabase(postgres, QStringLiteral("telvo_bench_startup"));
    // An installed database: its first user made as a first installation makes it.
    settings().clear();
    settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("bench-start"));
    security::prepareNewDatabase(db::Db::main());
    db::Db::closeMain();
    // telvo.conf and conn.txt naming it, as an office's workstation has them.
    auto& st = settings();
    st.clear();
    if (postgres) {
        st.setValue(QStringLiteral("DatabaseBackend"), QStringLiteral("postgresql"));
        st.setValue(QStringLiteral("DatabaseName"), g_settings.databaseName);
        st.setValue(QStringLiteral("ServerInstanceName"), QString::number(g_settings.port));
        st.setValue(QStringLiteral("DatabaseLoginName"), g_settings.userName);
        st.setValue(QStringLiteral("DatabaseLoginPassword"), g_settings.password);
    } else {
        st.setValue(QStringLiteral("DatabaseBackend"), QStringLiteral("sqlite"));
        st.setValue(QStringLiteral("DatabaseFile"), g_settings.sqliteFile);
    }
    if (!st.save())
        throw std::runtime_error("telvo.conf cannot be written");
    QFile conn(dataFile(QStringLiteral("conn.txt")));
    if (!conn.open(QIODevice::WriteOnly))
        throw std::runtime_error("conn.txt cannot be written");
    conn.write((g_settings.host + QStringLiteral("\r\n")).toLocal8Bit());
    conn.close();
    std::printf("start-up on an installed database (%s)\n", postgres ? "PostgreSQL" : "SQLite");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchArguments args(argc, argv);
    const bool postgres = args.postgres();
    benchmark::Initialize(args.count(), args.values());
    openDatabase(postgres);
    // A case of a few dozen milliseconds: twenty turns per repeat.
    benchmark::RegisterBenchmark("BM_StartToYearWindow", &BM_StartToYearWindow)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20 * std::max(args.repeats(), 1));
    {
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    std::printf("\n%-22s %12s %12s %8s %6s   (medians over the turns)\n", "case", "program ms", "raw open ms",
                "ratio", "turns");
    std::printf("%-22s %12.1f %12.1f %8.2f %6zu\n", "start to year window", g_start.progMs(), g_start.rawMs(),
                g_start.ratio(), g_start.turns());
    bench::dropBenchDatabase(g_settings);
    benchmark::Shutdown();
    return 0;
}
