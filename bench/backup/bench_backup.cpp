// Times a backup of the large generated school (three firms, 5,000 students,
// a year of receipts, 600 staff with a year of musters and sheets), its
// reading back included, and a restore of that backup over the school's
// existing database, replacing it, as the backup and restore service runs
// them. Against them in the same run: the engine's own dump, `pg_dump -Fc`
// of the same PostgreSQL database (on SQLite, of the PostgreSQL school that
// --pg-dump names; every row of the program's tables read through the client
// library when none is named), and every row of the program's tables copied
// once inside the database into a table of its own (the least a restore that
// writes every row again does). The turns take the program and the raw side
// by turns (Turns.h). Printed beside them: the reading back alone (the
// restore's reader over the backup written) and the process's peak memory.
//   bench_backup [--backend=sqlite|postgresql] [--repeats=N] [--school=NAME]
//                [--pg-dump=DATABASE] [benchmark options]
// --school keeps the generated school between runs (a PostgreSQL database of
// that name on the server, or the SQLite file of that path): a run that finds
// it uses it as it is, so two builds can be timed by turns, each on its own
// school, without generating it again. Without it a throwaway database is made
// and dropped.
// PostgreSQL: the server of TELVO_BENCH_PGHOST / TELVO_BENCH_PGPORT /
// TELVO_BENCH_PGUSER (default 127.0.0.1:5432, postgres).
#include "../common/BenchDatabase.h"
#include "../common/RawSql.h"
#include "../common/Turns.h"
#include "SchoolGenerator.h"
#include "platform/db/Catalogue.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "setup/BackupFile.h"
#include "setup/clsBackup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>

using namespace telvo;

namespace {

using Clock = std::chrono::steady_clock;

db::ConnectionSettings g_settings;
bool g_kept = false;
QTemporaryDir g_dir;
QString g_schoolBackup; // written once before the turns: what each restore restores
QStringList g_tables;   // the program's tables the school's database holds
std::unique_ptr<bench::RawConnection> g_raw;
bench::Figures g_backup, g_restore;
QString g_pgDumpDatabase;       // the database pg_dump dumps beside the backup; none: rows read instead
std::vector<double> g_readBack; // seconds, the reading back of each turn's backup alone

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The backup and restore service on the school's database and the file `file`.
void serve(const QString& file, bool (setup::clsBackup::*operation)()) {
    setup::clsBackup b;
    b.setConnection(g_settings);
    b.setDatabaseName(g_settings.backend == db::Backend::SQLite ? g_settings.sqliteFile
                                                                : g_settings.databaseName);
    b.setFileName(file);
    b.setReplaceDatabase(true);
    if (!(b.*operation)())
        throw std::runtime_error(b.lastError().toStdString());
}

void backUp(const QString& file) {
    serve(file, &setup::clsBackup::backup);
}

void restoreOver(const QString& file) {
    serve(file, &setup::clsBackup::restore);
}

// The raw side of a backup: every row of every table read, every cell.
qint64 readEveryRow() {
    qint64 cells = 0;
    for (const QString& t : std::as_const(g_tables))
        cells += g_raw->run({QStringLiteral("SELECT * FROM %1").arg(t), {}});
    return cells;
}

// The raw side of a restore: every row of every table written once more,
// copied inside the database into a table of its own, then dropped.
void copyEveryRow() {
    for (const QString& t : std::as_const(g_tables)) {
        g_raw->run({QStringLiteral("CREATE TABLE bench_copy AS SELECT * FROM %1").arg(t), {}});
        g_raw->run({QStringLiteral("DROP TABLE bench_copy"), {}});
    }
}

// The engine's own dump of `database`, in its custom format, as an
// administrator takes one; the password, if any, from the environment.
void pgDump(const QString& database) {
    const db::ConnectionSettings server = bench::benchServer();
    static const QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (program.isEmpty())
        throw std::runtime_error("pg_dump is not on the PATH");
    QProcess p;
    p.start(program, {QStringLiteral("-Fc"), QStringLiteral("-h"), server.host, QStringLiteral("-p"),
                      QString::number(server.port), QStringLiteral("-U"), server.userName,
                      QStringLiteral("-f"), g_dir.filePath(QStringLiteral("pg_dump.dump")), database});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("pg_dump failed: " + p.readAllStandardError().toStdString());
}

// The raw side of a backup: the engine's own dump where there is a database
// for it, else every row read.
void rawBackup() {
    if (!g_pgDumpDatabase.isEmpty())
        pgDump(g_pgDumpDatabase);
    else
        readEveryRow();
}

// The restore's reader over the backup `file`, every record and its checksum.
double readBackSeconds(const QString& file) {
    const auto a = Clock::now();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("the backup cannot be read");
    setup::backupformat::readBack(f);
    return seconds(a, Clock::now());
}

// One turn of a case: the program and the raw side one after the other, the
// order swapped each turn.
void turn(bench::Figures& f, const std::function<void()>& program, const std::function<void()>& raw) {
    const bool programFirst = f.turns() % 2 == 0;
    double prog = 0, rawSeconds = 0;
    for (int side = 0; side < 2; ++side) {
        const auto a = Clock::now();
        if ((side == 0) == programFirst) {
            program();
            prog = seconds(a, Clock::now());
        } else {
            raw();
            rawSeconds = seconds(a, Clock::now());
        }
    }
    f.prog.push_back(prog);
    f.raw.push_back(rawSeconds);
}

void BM_Backup(benchmark::State& state) {
    const QString file = g_dir.filePath(QStringLiteral("turn.tbk"));
    for (auto _ : state) {
        turn(
            g_backup, [&] { backUp(file); }, [] { rawBackup(); });
        state.SetIterationTime(g_backup.prog.back());
        state.PauseTiming();
        g_readBack.push_back(readBackSeconds(file));
        state.ResumeTiming();
    }
    g_backup.count(state);
    state.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
}

void BM_RestoreReplacing(benchmark::State& state) {
    for (auto _ : state) {
        turn(
            g_restore, [] { restoreOver(g_schoolBackup); }, [] { copyEveryRow(); });
        state.SetIterationTime(g_restore.prog.back());
    }
    g_restore.count(state);
}

bool keptSchoolThere(bool postgres, const QString& name) {
    if (!postgres)
        return QFileInfo(name).isFile();
    db::Db admin;
    admin.open(bench::benchServer());
    return db::SqlQuery::scalar(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"),
                                {{QStringLiteral(":n"), name}})
        .isValid();
}

void openSchool(bool postgres, const QString& kept) {
    QElapsedTimer t;
    t.start();
    g_kept = !kept.isEmpty();
    bool generate = true;
    if (g_kept) {
        if (postgres) {
            g_settings = bench::benchServer();
            g_settings.databaseName = kept;
        } else {
            g_settings = {};
            g_settings.sqliteFile = QFileInfo(kept).absoluteFilePath();
        }
        generate = !keptSchoolThere(postgres, kept);
        if (generate && postgres) {
            db::Db admin;
            admin.open(bench::benchServer());
            admin.exec(QStringLiteral("CREATE DATABASE %1").arg(kept));
        }
        db::Db::main().open(g_settings);
        db::SchemaRunner().migrate();
    } else {
        g_settings = bench::openBenchDatabase(postgres, QStringLiteral("telvo_bench_backup"));
    }
    auto& db = db::Db::main();
    if (generate) {
        bench::generateSchool(db);
        bench::generateStaff(db);
        if (postgres)
            db.exec(QStringLiteral("ANALYZE"));
    }
    const QStringList program = setup::programTables();
    for (const QString& t : db::Catalogue::tables(db))
        if (program.contains(t, Qt::CaseInsensitive))
            g_tables << t;
    const qint64 students =
        db::SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) FROM STUDENT_MASTER")).toLongLong();
    std::printf("school: %lld students, %lld tables, %s in %.1f s (%s)\n", students, qint64(g_tables.size()),
                generate ? "generated" : "found kept", double(t.elapsed()) / 1000.0,
                postgres ? "PostgreSQL" : "SQLite");
    std::fflush(stdout);
    g_schoolBackup = g_dir.filePath(QStringLiteral("school.tbk"));
    backUp(g_schoolBackup);
    g_raw = bench::RawConnection::open(g_settings);
}

void closeSchool() {
    g_raw.reset();
    if (g_kept)
        db::Db::main().close();
    else
        bench::dropBenchDatabase(g_settings);
}

void printTurns(const char* name, const bench::Figures& f) {
    std::printf("%-20s %12.1f %12.1f %8.2f %6zu   turns (s):", name, 1000.0 * bench::median(f.prog),
                1000.0 * bench::median(f.raw), f.ratio(), f.turns());
    for (size_t i = 0; i < f.prog.size(); ++i)
        std::printf(" %.2f/%.2f", f.prog[i], f.raw[i]);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("bench"));
    bench::BenchArguments args(argc, argv);
    const bool postgres = args.postgres();
    const QString kept = args.take(QStringLiteral("--school=")).value_or(QString());
    g_pgDumpDatabase = args.take(QStringLiteral("--pg-dump=")).value_or(QString());
    benchmark::Initialize(args.count(), args.values());
    openSchool(postgres, kept);
    if (postgres && g_pgDumpDatabase.isEmpty())
        g_pgDumpDatabase = g_settings.databaseName;
    // Cases of seconds each: one turn per repeat (three without --repeats).
    const int turns = std::max(args.repeats(), 1) * (args.repeats() > 0 ? 1 : 3);
    benchmark::RegisterBenchmark("BM_Backup", BM_Backup)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(turns);
    benchmark::RegisterBenchmark("BM_RestoreReplacing", BM_RestoreReplacing)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(turns);
    {
        benchmark::ConsoleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    std::printf("\n%-20s %12s %12s %8s %6s   (medians over the turns; program/raw seconds of each)\n", "case",
                "program ms", "raw ms", "ratio", "turns");
    printTurns("backup", g_backup);
    printTurns("restore replacing", g_restore);
    std::printf("backup's raw side: %s\n",
                g_pgDumpDatabase.isEmpty()
                    ? "every row read through the client library"
                    : qPrintable(QStringLiteral("pg_dump -Fc of %1").arg(g_pgDumpDatabase)));
    std::printf("reading back alone (within the backup's time): %.1f ms median\n",
                1000.0 * bench::median(g_readBack));
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the process: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    closeSchool();
    benchmark::Shutdown();
    return 0;
}
