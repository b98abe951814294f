// What a receipt save and the number proposals send to the server: one round
// trip per statement once the statements are prepared, and every next number
// or proposal answered by an index whose last column is the number.
#include "CollectionFixture.h"
#include "fees/collection/ReceiptNumbers.h"
#include "fees/collection/ReceiptWriter.h"
#include "platform/db/RowReader.h"

#include <QRegularExpression>
#include <QtTest>

using namespace telvo;
using namespace telvo::fees;
using Fx = telvo::test::CollectionFixture;

namespace {

// The plan's lines that read a whole table. The firm list (a handful of rows
// of a master) may be read whole.
QStringList fullReads(db::Db& db, const db::LoggedStatement& st) {
    QVariantMap binds;
    for (const auto& b : st.binds)
        binds.insert(b.first, b.second);
    QStringList out;
    if (db.dialect().isSqlite()) {
        const db::ResultRows r = db::readAllRows(db, QStringLiteral("EXPLAIN QUERY PLAN ") + st.sql, binds);
        const int detail = int(r.columns.size()) - 1;
        for (size_t i = size_t(detail); i < r.cells.size(); i += r.columns.size()) {
            const QString line = r.cells[i].toString();
            if (line.startsWith(QLatin1String("SCAN")) &&
                !line.contains(QLatin1String("UNIVERSITY_MASTER")) && line != QLatin1String("SCAN u"))
                out << line;
        }
    } else {
        // With sequential reads priced out, one is still chosen only where no
        // index serves.
        db.exec(QStringLiteral("SET enable_seqscan = off"));
        const db::ResultRows r = db::readAllRows(db, QStringLiteral("EXPLAIN ") + st.sql, binds);
        db.exec(QStringLiteral("SET enable_seqscan = on"));
        for (const QVariant& v : r.cells)
            if (v.toString().contains(QLatin1String("Seq Scan")) &&
                !v.toString().contains(QLatin1String("university_master")))
                out << v.toString().trimmed();
    }
    return out;
}

} // namespace

class TestNumberIndexes : public QObject {
    Q_OBJECT
private slots:
    void saveSendsOneTripPerStatement() {
        Fx fx;
        ReceiptWriter w;
        w.saveNew(Fx::julyReceipt());
        auto& db = db::Db::main();
        db.resetCounts();
        w.saveNew(Fx::julyReceipt(Fx::kSemFirm2, 50000, 0, 0));
        const db::StatementCounts c = db.counts();
        QCOMPARE(c.prepared, 0);
        QCOMPARE(c.released, 0);
        QCOMPARE(c.roundTrips(), c.statements());
        // The series of the save are locked in one statement on PostgreSQL
        // (beside the restore gate every save takes shared, RestoreMark.h).
        std::vector<db::LoggedStatement> log;
        db.setStatementLog(&log);
        w.saveNew(Fx::julyReceipt());
        db.setStatementLog(nullptr);
        int locks = 0;
        for (const auto& st : log)
            locks += st.sql.contains(QLatin1String("pg_advisory")) &&
                     !st.sql.contains(QLatin1String("pg_advisory_xact_lock_shared"));
        QCOMPARE(locks, db.dialect().isPostgres() ? 1 : 0);
    }

    void numbersAnsweredByIndexes() {
        Fx fx;
        ReceiptWriter w;
        ReceiptNumbers numbers;
        auto& db = db::Db::main();
        std::vector<db::LoggedStatement> log;
        db.setStatementLog(&log);
        w.saveNew(Fx::julyReceipt());
        numbers.proposeAnyFirm(session().financialYearText);
        numbers.proposeForFirm(1, session().financialYearText);
        numbers.exists(1, session().financialYearText, 1);
        db.setStatementLog(nullptr);
        int checked = 0;
        for (const auto& st : log) {
            if (!st.sql.contains(QLatin1String("MAX(")) && !st.sql.contains(QLatin1String("FEE_VNO = :n")))
                continue;
            ++checked;
            const QStringList reads = fullReads(db, st);
            if (!reads.isEmpty())
                QFAIL(qPrintable(st.sql + QLatin1String(" reads a whole table: ") +
                                 reads.join(QLatin1String("; "))));
        }
        // Receipt key, receipt number, line and note keys, posting key, three proposals.
        QVERIFY2(checked >= 8, qPrintable(QString::number(checked)));
    }
};

QTEST_GUILESS_MAIN(TestNumberIndexes)
#include "tst_numberindexes.moc"
