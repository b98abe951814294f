#include "VoucherFixture.h"
#include "fixtures/Concurrency.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::fees;
using Fx = telvo::test::VoucherFixture;
using telvo::test::runConcurrently;

class TestVoucherConcurrency : public QObject {
    Q_OBJECT
private slots:
    // Workstations saving refunds for one firm at once get distinct numbers,
    // while others change and cancel earlier refunds: the books balance, no
    // cancelled refund keeps lines or postings, totals equal lines.
    void refundsSavedChangedCancelled() {
        Fx fx;
        QList<qint64> ids;
        for (int i = 0; i < 20; ++i)
            ids << RefundWriter().saveNew(Fx::julyVoucher(10000, 5000)).feesId;
        // Every input is built here, on the main connection, before the workers start.
        std::vector<FeeVoucherInput> changes, saves;
        for (int round = 0; round < 20; ++round) {
            changes.push_back(Fx::julyVoucher(100 * (round + 1), 7));
            for (int w = 2; w < 4; ++w) {
                FeeVoucherInput in = Fx::julyVoucher(1000 * (w + 1), round + 1);
                in.proposedNumber = 21; // every workstation proposed the same number
                in.numberText = QStringLiteral("21");
                saves.push_back(in);
            }
        }
        const auto out = runConcurrently(fx.t, 4, 20, [&](db::Db& conn, int w, int round) {
            switch (w) {
            case 0:
                RefundWriter(conn).cancel(ids[round], QStringLiteral("Wrong Amount Entered"));
                break;
            case 1:
                RefundWriter(conn).saveChange(ids[19 - round], changes[size_t(round)]);
                break;
            default:
                RefundWriter(conn).saveNew(saves[size_t(round * 2 + w - 2)]);
            }
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        for (const QString& refusal : out.refusals)
            QVERIFY2(refusal.endsWith(QLatin1String("A cancelled refund cannot be changed.")),
                     qPrintable(refusal));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_REFUND")), 60);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(DISTINCT FEE_VNO) FROM STUDENT_FEES_REFUND")), 60);
        QCOMPARE(Fx::count(QStringLiteral("SELECT MAX(FEE_VNO) FROM STUDENT_FEES_REFUND")), 60);
        QCOMPARE(Fx::count(QStringLiteral(
                     "SELECT COUNT(*) FROM STUDENT_FEES_REFUND WHERE VNO_STATUS = 'Inactive'")),
                 20);
        expectSound(Fx::refundFaults());
    }

    // Two workstations change two different vouchers to the same free number
    // at once, thirty times: one of each pair gets it, the other sees the
    // voucher's own clear refusal (never the engine's duplicate-key text), and
    // no number is held twice. Refunds and exemptions alike.
    void changesToTheSameFreeNumber_data() {
        QTest::addColumn<bool>("refund");
        QTest::newRow("refund") << true;
        QTest::newRow("exemption") << false;
    }
    void changesToTheSameFreeNumber() {
        QFETCH(bool, refund);
        Fx fx;
        const FeeVoucherPolicy& policy = refund ? refundPolicy() : exemptionPolicy();
        constexpr int kPairs = 30;
        QList<qint64> ids;
        for (int i = 0; i < 2 * kPairs; ++i)
            ids << FeeVoucherWriter(policy).saveNew(Fx::julyVoucher(10000, 5000)).feesId;
        std::vector<FeeVoucherInput> changes;
        for (int round = 0; round < kPairs; ++round) {
            FeeVoucherInput in = Fx::julyVoucher(100 * (round + 1), 7);
            in.numberText = QString::number(1000 + round); // free, and the same for both workstations
            changes.push_back(in);
        }
        const auto out = runConcurrently(fx.t, 2, kPairs, [&](db::Db& conn, int w, int round) {
            FeeVoucherWriter(policy, conn).saveChange(ids[2 * round + w], changes[size_t(round)]);
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QCOMPARE(out.succeeded, kPairs);
        QCOMPARE(out.refusals.size(), kPairs);
        for (const QString& refusal : out.refusals)
            QVERIFY2(refusal.endsWith(policy.numberMessage), qPrintable(refusal));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FEE_VNO >= 1000").arg(policy.table)),
                 kPairs);
        if (refund)
            expectSound(Fx::refundFaults());
        else
            expectSound(test::integrity::duplicateNumbers(
                fx.t.db(), policy.table, QStringLiteral("FEE_VNO"),
                {QStringLiteral("UNIVERSITY_ID"), QStringLiteral("FIN_YEAR")}));
    }
};

QTEST_GUILESS_MAIN(TestVoucherConcurrency)
#include "tst_voucherconcurrency.moc"
