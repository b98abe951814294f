// A fee head made after the school started: every receipt, refund and
// exemption since writes a line of 0 for it, as for every head. Those lines
// carry nothing and go with the head when it is deleted, in one transaction;
// a line that carries an amount keeps the head, and then nothing is deleted.
#include "VoucherFixture.h"
#include "fees/collection/FeeVoucher.h"
#include "fees/collection/Receipt.h"
#include "fees/collection/ReceiptWriter.h"
#include "fees/setup/FeeStructures.h"
#include "platform/db/DbError.h"
#include "references/MasterRaces.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::fees;
using Fx = test::VoucherFixture;

namespace {

constexpr qint64 kNewHead = 60;

// The lines of every document, of the new head and of the others.
struct Lines {
    qint64 ofHead = 0, others = 0;
    bool operator==(const Lines&) const = default;
};

Lines lines() {
    Lines out;
    for (const char* table : {"STUDENT_FEES_DTL", "STUDENT_FEES_REFUND_DTL", "STUDENT_FEES_EXEMPT_DTL"}) {
        out.ofHead += Fx::count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LEDGER_ID = %2")
                                    .arg(QLatin1String(table))
                                    .arg(kNewHead));
        out.others += Fx::count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LEDGER_ID <> %2")
                                    .arg(QLatin1String(table))
                                    .arg(kNewHead));
    }
    return out;
}

template <class Input> void charge(Input& in, qint64 paise) {
    for (auto& l : in.lines)
        if (l.ledgerId == kNewHead)
            l.amount = Money::fromPaise(paise);
}

} // namespace

class TestFeeHeadDelete : public QObject {
    Q_OBJECT
private slots:
    void zeroLinesGoWithTheHead_data() {
        QTest::addColumn<qint64>("receipt");
        QTest::addColumn<qint64>("refund");
        QTest::addColumn<qint64>("exemption");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("lines of 0 only") << qint64(0) << qint64(0) << qint64(0) << true;
        QTest::newRow("a receipt charged it") << qint64(500) << qint64(0) << qint64(0) << false;
        QTest::newRow("a refund paid it back") << qint64(0) << qint64(500) << qint64(0) << false;
        QTest::newRow("an exemption of it") << qint64(0) << qint64(0) << qint64(500) << false;
    }

    void zeroLinesGoWithTheHead() {
        QFETCH(qint64, receipt);
        QFETCH(qint64, refund);
        QFETCH(qint64, exemption);
        QFETCH(bool, deleted);
        Fx fx;
        Fx::run(
            "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (60, 26, 'SMART CLASS')");
        // The receipt keeps its 700 rupees whichever head carries them.
        ReceiptInput r = Fx::julyReceipt(Fx::kSem, 30000 - receipt);
        charge(r, receipt);
        const SavedReceipt saved = ReceiptWriter().saveNew(r);
        FeeVoucherInput back = Fx::julyVoucher(10000, 0);
        charge(back, refund);
        RefundWriter().saveNew(back);
        FeeVoucherInput exempt = Fx::julyVoucher(5000, 0);
        charge(exempt, exemption);
        ExemptionWriter().saveNew(exempt);
        const Lines before = lines();
        QCOMPARE(before.ofHead, 3); // one line for the head in each document
        const qint64 receiptTotal =
            Fx::count(QStringLiteral("SELECT FEES_TOTAL FROM STUDENT_FEES WHERE FEES_ID = :id"),
                      {{QStringLiteral(":id"), saved.feesId}});

        bool refused = false;
        try {
            removeFeeHead(int(kNewHead));
        } catch (const db::DbError& e) {
            refused = true;
            QCOMPARE(e.description(), QStringLiteral("Shared Information Must not be Deleted"));
        }
        QCOMPARE(refused, !deleted);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER WHERE LEDGER_ID = 60")),
                 deleted ? 0 : 1);
        // Deleted: its lines of 0 went with it. Refused: every line stays, the
        // lines of 0 of the other documents too (one transaction).
        QCOMPARE(lines(), (Lines{deleted ? 0 : before.ofHead, before.others}));
        QCOMPARE(Fx::count(QStringLiteral("SELECT FEES_TOTAL FROM STUDENT_FEES WHERE FEES_ID = :id"),
                           {{QStringLiteral(":id"), saved.feesId}}),
                 receiptTotal);
        expectSound(Fx::receiptFaults());
        expectSound(Fx::refundFaults());
    }

    // The head deleted on one workstation while three others save receipts
    // naming it, one with a line of 0 and two charging it a rupee: whichever
    // comes first, no line names a head that is gone, nobody deadlocks, and
    // the loser hears it in plain words. A head only lines of 0 named went
    // with them; one charged was kept.
    void deleteRacingReceipts() {
        Fx fx;
        test::races::Race race{
            "fee head: receipts",
            QStringLiteral("LEDGER_MASTER"),
            QStringLiteral("LEDGER_ID"),
            300,
            [](qint64 key) {
                db::SqlQuery::run(
                    QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) "
                                   "VALUES (:k, 26, :n)"),
                    {{QStringLiteral(":k"), key},
                     {QStringLiteral(":n"), QStringLiteral("HEAD %1").arg(key)}});
            },
            [](db::Db& c, qint64 key) { removeFeeHead(int(key), c); },
            [](db::Db& c, int worker, qint64 key) {
                // Built here without reading the heads on the main connection.
                const qint64 onHead = worker == 1 ? 0 : 100;
                ReceiptInput in;
                in.semId = Fx::kSem;
                in.partyName = QStringLiteral("ASHA VERMA");
                in.receiptDate = session().financialYearStart.addDays(9);
                in.feeMonth = 7;
                in.chequeDate = in.receiptDate;
                in.lines = {{Fx::kHeadA, Money::fromPaise(30000 - onHead)},
                            {Fx::kHeadB, Money::fromPaise(10000)},
                            {Fx::kHeadC, Money::fromPaise(30000)},
                            {key, Money::fromPaise(onHead)}};
                in.currency = {{11, Money::fromRupees(500), 1, QStringLiteral("AB 1")},
                               {9, Money::fromRupees(100), 2, QStringLiteral("CD 1, CD 2")}};
                ReceiptWriter(c).saveNew(in);
            }};
        QList<qint64> keys;
        for (int r = 0; r < test::races::kRounds; ++r) {
            keys << race.firstKey + r;
            race.make(keys.last());
        }
        const test::races::RaceOutcome out = test::races::runRace(fx.t, race, keys);
        QVERIFY2(out.faults.isEmpty(), qPrintable(out.faults.join(QLatin1Char('\n'))));
        // A head still there is one a receipt charged (or whose delete came
        // first and was refused by nothing: then it is gone); a head gone
        // left no line of any amount.
        QCOMPARE(
            Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_DTL d WHERE d.LEDGER_ID >= 300 AND "
                                     "NOT EXISTS (SELECT 1 FROM LEDGER_MASTER l WHERE l.LEDGER_ID = "
                                     "d.LEDGER_ID)")),
            0);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER l WHERE l.LEDGER_ID >= 300 AND "
                                          "NOT EXISTS (SELECT 1 FROM STUDENT_FEES_DTL d WHERE d.LEDGER_ID = "
                                          "l.LEDGER_ID AND d.FEES_COLLECTED <> 0)")),
                 0);
        expectSound(Fx::receiptFaults());
    }
};

QTEST_MAIN(TestFeeHeadDelete)
#include "tst_feeheaddelete.moc"
