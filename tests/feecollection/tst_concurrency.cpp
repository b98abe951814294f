#include "CollectionFixture.h"
#include "fees/collection/ReceiptCanceller.h"
#include "fees/collection/ReceiptWriter.h"
#include "fixtures/Concurrency.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/Transaction.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::fees;
using Fx = telvo::test::CollectionFixture;
using telvo::test::runConcurrently;

namespace {

// The change a worker makes in a round: amounts and a remark that name it.
ReceiptInput changeOf(const ReceiptInput& base, int worker, int round) {
    ReceiptInput in = base;
    const qint64 tag = worker * 1000 + round + 1;
    for (ReceiptLine& l : in.lines)
        if (l.ledgerId == Fx::kHeadA)
            l.amount = Money::fromPaise(tag * 100);
        else if (l.ledgerId == Fx::kHeadB)
            l.amount = Money::fromPaise(worker + 1);
    in.remark = QStringLiteral("w%1 r%2").arg(worker).arg(round);
    in.currency = {{11, Money::fromRupees(500), round % 3 + 1, QStringLiteral("N%1").arg(tag)}};
    return in;
}

} // namespace

class TestReceiptConcurrency : public QObject {
    Q_OBJECT
private slots:
    // Eight workstations change one receipt twenty times each: it ends with the
    // lines, notes and postings of exactly one change (the last one committed),
    // and its total equals its lines.
    void manyChangesOfOneReceipt() {
        Fx fx;
        const ReceiptInput base = Fx::julyReceipt();
        const SavedReceipt r = ReceiptWriter().saveNew(base);
        const auto out = runConcurrently(fx.t, 8, 20, [&](db::Db& conn, int w, int round) {
            ReceiptWriter(conn).saveChange(r.feesId, changeOf(base, w, round));
        });
        QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
                 qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
        QCOMPARE(out.succeeded, 160);

        const QVariantMap id{{QStringLiteral(":id"), r.feesId}};
        const QString remark =
            db::SqlQuery::scalar(QStringLiteral("SELECT FEE_REMARK FROM STUDENT_FEES WHERE FEES_ID = :id"),
                                 id)
                .toString();
        const QStringList parts = remark.mid(1).split(QStringLiteral(" r"));
        QCOMPARE(parts.size(), 2);
        const ReceiptInput last = changeOf(base, parts[0].toInt(), parts[1].toInt());
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_DTL WHERE FEES_ID = :id"), id),
                 qint64(last.lines.size()));
        QCOMPARE(
            Fx::count(QStringLiteral("SELECT SUM(FEES_COLLECTED) FROM STUDENT_FEES_DTL WHERE FEES_ID = :id"),
                      id),
            last.linesTotal().paise());
        QCOMPARE(Fx::count(QStringLiteral("SELECT FEES_TOTAL FROM STUDENT_FEES WHERE FEES_ID = :id"), id),
                 last.linesTotal().paise());
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM FEES_CURRENCY WHERE FEES_ID = :id"), id), 1);
        QCOMPARE(Fx::count(QStringLiteral("SELECT SUM(CREDIT) FROM TRANSECTION_MASTER")),
                 last.linesTotal().paise());
        expectSound(Fx::receiptFaults());
    }

    // Two workstations change and one cancels the same hundred receipts: every
    // receipt ends either cancelled without lines or postings, or active with
    // one change's lines; no deadlock or other engine error reaches anybody.
    void changesRaceCancels() {
        Fx fx;
        const ReceiptInput base = Fx::julyReceipt();
        QList<qint64> ids;
        for (int i = 0; i < 100; ++i)
            ids << ReceiptWriter().saveNew(base).feesId;
        const auto out = runConcurrently(fx.t, 3, 100, [&](db::Db& conn, int w, int round) {
            if (w == 2)
                ReceiptCanceller(conn).cancel(ids[round], QStringLiteral("Wrong Amount Entered"));
            else // the two changers walk the list from both ends
                ReceiptWriter(conn).saveChange(ids[w == 0 ? round : 99 - round], changeOf(base, w, round));
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        for (const QString& refusal : out.refusals)
            QVERIFY2(refusal.endsWith(QLatin1String("A cancelled receipt cannot be changed.")),
                     qPrintable(refusal));
        QCOMPARE(out.succeeded + out.refusals.size(), 300);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES WHERE VNO_STATUS = 'Inactive'")),
                 100);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 0);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_DTL")), 0);
        expectSound(Fx::receiptFaults());
    }

    // New receipts saved while others are changed and cancelled keep distinct
    // numbers and sound books.
    void savesAmongChangesAndCancels() {
        Fx fx;
        const ReceiptInput base = Fx::julyReceipt();
        QList<qint64> ids;
        for (int i = 0; i < 20; ++i)
            ids << ReceiptWriter().saveNew(base).feesId;
        const auto out = runConcurrently(fx.t, 4, 20, [&](db::Db& conn, int w, int round) {
            switch (w) {
            case 0:
                ReceiptCanceller(conn).cancel(ids[round], QStringLiteral("Wrong Amount Entered"));
                break;
            case 1:
                ReceiptWriter(conn).saveChange(ids[19 - round], changeOf(base, w, round));
                break;
            default:
                ReceiptWriter(conn).saveNew(changeOf(base, w, round));
            }
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 60);
        QCOMPARE(Fx::count(QStringLiteral("SELECT MAX(FEE_VNO) FROM STUDENT_FEES")), 60);
        expectSound(Fx::receiptFaults());
    }

    // A change waits for another workstation's lock on the receipt at most as
    // long as a SQLite save waits for the database (5 s), then is refused with
    // the clear message; nothing of it is written.
    void aSaveWaitsForALockAtMostFiveSeconds() {
        Fx fx;
        const ReceiptInput base = Fx::julyReceipt();
        const SavedReceipt r = ReceiptWriter().saveNew(base);
        const std::unique_ptr<db::Db> other = fx.t.openSecond();
        db::Transaction holding(*other);
        db::DocumentLock lock(*other, QStringLiteral("STUDENT_FEES"), QStringLiteral("FEES_ID"), r.feesId,
                              QStringLiteral("FEES_ID"));
        QVERIFY(lock.found());
        db::SqlQuery::run(*other,
                          QStringLiteral("UPDATE STUDENT_FEES SET FEE_REMARK = 'held' WHERE FEES_ID = :id"),
                          {{QStringLiteral(":id"), r.feesId}});
        QElapsedTimer waited;
        waited.start();
        try {
            ReceiptWriter().saveChange(r.feesId, changeOf(base, 1, 1));
            QFAIL("the change was saved while another workstation held the receipt");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), db::kDbBusy);
            QCOMPARE(e.description(), QStringLiteral("Another workstation is saving; try again."));
        }
        QVERIFY2(waited.elapsed() >= 4000 && waited.elapsed() < 15000,
                 qPrintable(QString::number(waited.elapsed())));
        holding.rollback();
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES WHERE FEE_REMARK = 'w1 r1'")),
                 0);
        // Once the other workstation is done, the same change goes through.
        ReceiptWriter().saveChange(r.feesId, changeOf(base, 1, 1));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES WHERE FEE_REMARK = 'w1 r1'")),
                 1);
    }

    // Four clerks save new receipts while four change other receipts: both
    // kinds of save take their series in the one order, so the server finds
    // no deadlock (the harness counts them) and no save is refused as busy.
    void newReceiptsAgainstChangedOnes() {
        Fx fx;
        const ReceiptInput base = Fx::julyReceipt();
        QList<qint64> ids;
        for (int i = 0; i < 4; ++i)
            ids << ReceiptWriter().saveNew(base).feesId;
        const auto out = runConcurrently(fx.t, 8, 25, [&](db::Db& conn, int w, int round) {
            if (w < 4)
                ReceiptWriter(conn).saveNew(changeOf(base, w, round));
            else
                ReceiptWriter(conn).saveChange(ids[w - 4], changeOf(base, w, round));
        });
        QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
                 qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
        QCOMPARE(out.succeeded, 200);
        if (fx.t.backend() == db::Backend::PostgreSQL)
            QCOMPARE(out.serverDeadlocks, 0);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 104);
        QCOMPARE(Fx::count(QStringLiteral("SELECT MAX(FEE_VNO) FROM STUDENT_FEES")), 104);
        expectSound(Fx::receiptFaults());
    }
};

QTEST_GUILESS_MAIN(TestReceiptConcurrency)
#include "tst_concurrency.moc"
