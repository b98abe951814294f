// Times fee collection on a large school (3 firms, 5,000 students, a year of
// monthly receipts with refunds and exemptions) on SQLite or PostgreSQL:
//   bench_collection [--backend=sqlite|postgresql] [benchmark options]
// PostgreSQL: the server of TELVO_BENCH_PGHOST / TELVO_BENCH_PGPORT /
// TELVO_BENCH_PGUSER (default 127.0.0.1:5432, postgres); a throwaway database
// is created and dropped.
#include "SchoolGenerator.h"
#include "fees/collection/CollectionReports.h"
#include "fees/collection/DuesCalculator.h"
#include "fees/collection/ReceiptWriter.h"
#include "platform/core/Session.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace telvo;

namespace {

bench::GeneratedSchool g_school;

qint64 drain(const fees::ReportQuery& q) {
    db::SqlQuery s(q.sql);
    for (auto it = q.binds.begin(); it != q.binds.end(); ++it)
        s.bind(it.key(), it.value());
    s.exec();
    qint64 rows = 0;
    while (s.next())
        ++rows;
    return rows;
}

void BM_DuesOfOneStudent(benchmark::State& state) {
    fees::DuesCalculator dues;
    int sem = 1;
    for (auto _ : state) {
        auto d = dues.duesFor(sem, 7 + sem % 6, g_school.financialYear);
        benchmark::DoNotOptimize(d);
        sem = (sem + 96) % g_school.students + 1;
    }
}

void BM_ReceiptSave(benchmark::State& state) {
    fees::ReceiptWriter writer;
    int sem = 1;
    for (auto _ : state) {
        fees::ReceiptInput in;
        in.semId = sem;
        in.partyName = QStringLiteral("STUDENT");
        in.receiptDate = QDate(2025, 3, 20);
        in.feeMonth = 3;
        in.chequeDate = in.receiptDate;
        in.lines = {{4, Money::fromRupees(1500)}, {11, Money::fromRupees(200)}, {27, Money::fromRupees(500)}};
        in.currency = {{11, Money::fromRupees(500), 5, QStringLiteral("NOTES")}};
        auto r = writer.saveNew(in);
        benchmark::DoNotOptimize(r);
        sem = (sem + 130) % g_school.students + 1;
    }
}

void BM_DayBookOneMonth(benchmark::State& state) {
    fees::collectionreports::DayBookCriteria c;
    c.from = QDate(2024, 11, 1);
    c.to = QDate(2024, 11, 30);
    qint64 rows = 0;
    for (auto _ : state)
        rows = drain(fees::collectionreports::dayBook(c));
    state.counters["rows"] = double(rows);
}

void BM_HeadwiseRegisterOneYear(benchmark::State& state) {
    fees::collectionreports::HeadwiseCriteria c;
    c.from = g_school.yearStart;
    c.to = g_school.yearEnd;
    c.firmId = 1;
    qint64 rows = 0;
    for (auto _ : state)
        rows = drain(fees::collectionreports::headwise(c));
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_DuesOfOneStudent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReceiptSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayBookOneMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadwiseRegisterOneYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool postgres = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--backend=postgresql"))
            postgres = true;
        else if (a != QLatin1String("--backend=sqlite"))
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    QTemporaryDir dir;
    db::ConnectionSettings s;
    QString pgName;
    if (postgres) {
        s.backend = db::Backend::PostgreSQL;
        s.host = qEnvironmentVariable("TELVO_BENCH_PGHOST", QStringLiteral("127.0.0.1"));
        s.port = qEnvironmentVariableIsSet("TELVO_BENCH_PGPORT")
                     ? qEnvironmentVariableIntValue("TELVO_BENCH_PGPORT")
                     : 5432;
        s.userName = qEnvironmentVariable("TELVO_BENCH_PGUSER", QStringLiteral("postgres"));
        s.databaseName = QStringLiteral("postgres");
        pgName = QStringLiteral("telvo_bench_%1").arg(QCoreApplication::applicationPid());
        db::Db admin;
        admin.open(s);
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(pgName));
        s.databaseName = pgName;
    } else {
        s.sqliteFile = dir.filePath(QStringLiteral("school.db"));
    }
    db::Db::main().open(s);
    db::SchemaRunner().migrate();
    QElapsedTimer t;
    t.start();
    g_school = bench::generateSchool(db::Db::main());
    if (postgres)
        db::Db::main().exec(QStringLiteral("ANALYZE"));
    std::printf("Generated %d students, %lld receipts, %lld lines, %lld postings in %.1f s (%s)\n",
                g_school.students, g_school.receipts, g_school.lines, g_school.postings,
                double(t.elapsed()) / 1000.0, postgres ? "PostgreSQL" : "SQLite");
    auto& ss = session();
    ss.financialYearText = g_school.financialYear;
    ss.financialYearStart = g_school.yearStart;
    ss.financialYearEnd = g_school.yearEnd;
    ss.currentUserId = QStringLiteral("1");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db::Db::main().close();
    if (!pgName.isEmpty()) {
        s.databaseName = QStringLiteral("postgres");
        db::Db admin;
        admin.open(s);
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName));
    }
    return 0;
}
