#include "VoucherFixture.h"
#include "accounts/AccountBooks.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::fees;
using Fx = telvo::test::VoucherFixture;

namespace {

QVariantMap idBind(qint64 id) {
    return {{QStringLiteral(":id"), id}};
}

// The posting rows of the refunds: "ledger debit credit bank/cash", in TRANS_ID order.
QStringList refundPostings() {
    db::SqlQuery q(
        QStringLiteral("SELECT LEDGER_ID, DEBIT, CREDIT, BANK_CASH, VOUCHER_ID, VOUCHER_NO_TXT "
                       "FROM TRANSECTION_MASTER WHERE NARRATION2 = 'Fee Refund' ORDER BY TRANS_ID"));
    q.exec();
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
    return out;
}

// The trial balance over every ledger: debits equal credits.
void expectTrialBalance() {
    const auto rows = accounts::trialBalanceRows();
    Money dr, cr;
    for (int i = 0; i < rows.rowCount(); ++i) {
        dr += Money::fromVariant(rows.value(i, QStringLiteral("SUM_DR")));
        cr += Money::fromVariant(rows.value(i, QStringLiteral("SUM_CR")));
    }
    QCOMPARE(dr.paise(), cr.paise());
}

} // namespace

class TestFeeVouchers : public QObject {
    Q_OBJECT
private slots:
    // 1000 + 500 refunded in cash, changed to a cheque, then cancelled: the
    // postings of the refund at each step, the books balancing, the dues
    // rising by what was refunded and falling back after the cancellation.
    void refundFromSaveToCancellation() {
        Fx fx;
        const auto before = Fx::julyDues();
        FeeVoucherInput in = Fx::julyVoucher(100000, 50000);
        const SavedReceipt r = RefundWriter().saveNew(in);
        QCOMPARE(r.number, qint64(1));
        QCOMPARE(r.numberText, QString(session().firmPrefix1.trimmed() + QStringLiteral("1")));
        QCOMPARE(refundPostings(),
                 (QStringList{"4 0 100000 CASH 2 ST-1", "5 0 50000 CASH 2 ST-1", "1 150000 0 CASH 2 ST-1"}));
        QCOMPARE(
            Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_REFUND_DTL WHERE REFUND_ID = :id"),
                      idBind(r.feesId)),
            Fx::count(QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER WHERE GROUP_ID IN (26, 27)")));
        QCOMPARE(Fx::count(QStringLiteral("SELECT FEES_TOTAL FROM STUDENT_FEES_REFUND WHERE REFUND_ID = :id"),
                           idBind(r.feesId)),
                 150000);
        QCOMPARE(Fx::julyDues(), (QList<qint64>{before[0] + 1000, before[1] + 500, before[2]}));
        expectTrialBalance();
        expectSound(Fx::refundFaults());

        // The same refund paid by cheque from the bank instead.
        in.mode = PayMode::Cheque;
        in.bankLedgerId = 2;
        in.chequeNo = QStringLiteral("778899");
        in.numberText = QStringLiteral("1");
        RefundWriter().saveChange(r.feesId, in);
        QCOMPARE(refundPostings(),
                 (QStringList{"4 0 100000 BANK 2 ST-1", "5 0 50000 BANK 2 ST-1", "2 150000 0 BANK 2 ST-1"}));
        QCOMPARE(db::SqlQuery::scalar(QStringLiteral("SELECT PAY_MODE FROM STUDENT_FEES_REFUND")).toString(),
                 QStringLiteral("Bank"));
        expectTrialBalance();

        RefundWriter().cancel(r.feesId, QStringLiteral("Wrong Amount Entered"));
        QCOMPARE(
            db::SqlQuery::scalar(QStringLiteral("SELECT RECEIPT_STATUS FROM STUDENT_FEES_REFUND")).toString(),
            QStringLiteral("Cancelled (1500/-)"));
        QCOMPARE(
            db::SqlQuery::scalar(QStringLiteral("SELECT VNO_STATUS FROM STUDENT_FEES_REFUND")).toString(),
            QStringLiteral("Inactive"));
        QVERIFY(refundPostings().isEmpty());
        QCOMPARE(Fx::julyDues(), before);
        expectTrialBalance();
        expectSound(Fx::refundFaults());

        // A cancelled refund is neither changed nor cancelled again.
        QVERIFY_THROWS_EXCEPTION(CollectionRefusal, RefundWriter().saveChange(r.feesId, in));
        QVERIFY_THROWS_EXCEPTION(CollectionRefusal, RefundWriter().cancel(r.feesId, QStringLiteral("x")));
    }

    // A voucher number 0, however it is written ("000" is 0 read as a
    // number), is no voucher number: it is refused in the refund's words
    // and nothing is written; a number an older version stored as 0 is
    // taken too. The empty box still takes the series' next.
    void zeroNumberRefused_data() {
        QTest::addColumn<QString>("typed");
        for (const char* t : {"0", "000", " 000 ", "00000000"})
            QTest::newRow(t) << t;
    }
    void zeroNumberRefused() {
        QFETCH(QString, typed);
        Fx fx;
        QCOMPARE(RefundWriter().saveNew(Fx::julyVoucher(10000, 0)).number, qint64(1));
        const qint64 before = Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_REFUND"));
        FeeVoucherInput in = Fx::julyVoucher(10000, 0);
        in.numberText = typed;
        for (bool storedZero : {false, true}) {
            if (storedZero) // an older version's voucher numbered 0
                db::SqlQuery::run(QStringLiteral("UPDATE STUDENT_FEES_REFUND SET FEE_VNO = 0"));
            try {
                RefundWriter().saveNew(in);
                QFAIL("a voucher number 0 was accepted");
            } catch (const CollectionRefusal& e) {
                QCOMPARE(e.message(),
                         QStringLiteral("Check Refund Number  - or -  Leave Blank to auto generate."));
                QCOMPARE(e.title(), QStringLiteral("Duplicate or Invalid Entry..."));
            }
            QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_REFUND")), before);
        }
        in.numberText.clear();
        QCOMPARE(RefundWriter().saveNew(in).number, qint64(1));
    }

    // Refund numbers run per firm and financial year; two refunds numbered 1
    // for one student in two years keep apart: cancelling one leaves the
    // other's postings.
    void numbersPerFirmAndYear() {
        Fx fx;
        QCOMPARE(RefundWriter().saveNew(Fx::julyVoucher(10000, 0)).number, qint64(1));
        QCOMPARE(RefundWriter().saveNew(Fx::julyVoucher(10000, 0)).number, qint64(2));
        QCOMPARE(RefundWriter().saveNew(Fx::julyVoucher(10000, 0, Fx::kSemFirm2)).number, qint64(1));

        // A typed number taken in the series is refused with the refund's text;
        // the proposal left as it was counts as an empty box.
        FeeVoucherInput typed = Fx::julyVoucher(10000, 0);
        typed.numberText = QStringLiteral("2");
        try {
            RefundWriter().saveNew(typed);
            QFAIL("a taken number was accepted");
        } catch (const CollectionRefusal& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Check Refund Number  - or -  Leave Blank to auto generate."));
            QCOMPARE(e.title(), QStringLiteral("Duplicate or Invalid Entry..."));
        }
        typed.proposedNumber = 2; // a stale proposal, untouched: a new number is taken
        QCOMPARE(RefundWriter().saveNew(typed).number, qint64(3));
        typed.numberText = QStringLiteral("40");
        typed.proposedNumber = 0;
        QCOMPARE(RefundWriter().saveNew(typed).number, qint64(40));

        // Outside the year a new refund is refused; a negative amount too.
        FeeVoucherInput late = Fx::julyVoucher(10000, 0);
        late.receiptDate = session().financialYearEnd.addDays(1);
        QVERIFY_THROWS_EXCEPTION(CollectionRefusal, RefundWriter().saveNew(late));
        QVERIFY_THROWS_EXCEPTION(CollectionRefusal, RefundWriter().saveNew(Fx::julyVoucher(-100, 0)));

        // The next year: number 1 again for the same student.
        const QVariantMap firstYear{{QStringLiteral(":y"), session().financialYearText}};
        Fx::useYear(QStringLiteral("2025-2026"), QDate(2025, 7, 1), QDate(2026, 6, 30));
        const SavedReceipt next = RefundWriter().saveNew(Fx::julyVoucher(7000, 0));
        QCOMPARE(next.number, qint64(1));
        const qint64 rowsBefore = Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER"));
        RefundWriter().cancel(next.feesId, QStringLiteral("Invalid Entry/Technical Error"));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), rowsBefore - 2);
        QCOMPARE(
            Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER t JOIN STUDENT_FEES_REFUND r "
                                     "ON r.FEE_VNO = t.VOUCHER_NO AND r.COLLECTION_DATE = t.VOUCHER_DATE "
                                     "AND r.UNIVERSITY_ID = t.UNIVERSITY_ID "
                                     "WHERE r.FIN_YEAR = :y AND r.FEE_VNO = 1 AND r.UNIVERSITY_ID = 1"),
                      firstYear),
            2);
        expectSound(Fx::refundFaults());
    }

    // A changed number is checked against its series, the voucher itself left out.
    void changedNumberChecked() {
        Fx fx;
        const SavedReceipt a = RefundWriter().saveNew(Fx::julyVoucher(10000, 0));
        RefundWriter().saveNew(Fx::julyVoucher(10000, 0));
        FeeVoucherInput in = Fx::julyVoucher(20000, 0);
        in.numberText = QStringLiteral("1"); // its own number
        QCOMPARE(RefundWriter().saveChange(a.feesId, in).number, qint64(1));
        in.numberText = QStringLiteral("2"); // the other refund's
        QVERIFY_THROWS_EXCEPTION(CollectionRefusal, RefundWriter().saveChange(a.feesId, in));
        in.numberText = QStringLiteral("9");
        QCOMPARE(RefundWriter().saveChange(a.feesId, in).number, qint64(9));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER WHERE VOUCHER_NO = 9")),
                 2);
        expectSound(Fx::refundFaults());
    }

    // An exemption of 100 on one head for July lowers that head's July due by
    // 100; deleting it gives the due back. No postings; any sign allowed.
    void exemptionLowersDues() {
        Fx fx;
        const auto before = Fx::julyDues();
        const SavedReceipt e = ExemptionWriter().saveNew(Fx::julyVoucher(10000, 0));
        QCOMPARE(e.numberText, QStringLiteral("ORG-E-1"));
        QCOMPARE(Fx::julyDues(), (QList<qint64>{before[0] - 100, before[1], before[2]}));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 0);
        QCOMPARE(db::SqlQuery::scalar(QStringLiteral("SELECT FEE_VNO_MANNUAL FROM STUDENT_FEES_EXEMPT"))
                     .toString(),
                 QStringLiteral("1"));

        // The exemption's own number text: "receipt".
        FeeVoucherInput dup = Fx::julyVoucher(0, -5000);
        dup.numberText = QStringLiteral("1");
        try {
            ExemptionWriter().saveNew(dup);
            QFAIL("a taken number was accepted");
        } catch (const CollectionRefusal& x) {
            QCOMPARE(x.message(),
                     QStringLiteral("Check receipt Number  - or -  Leave Blank to auto generate."));
        }
        dup.numberText.clear();
        const SavedReceipt neg = ExemptionWriter().saveNew(dup);
        QCOMPARE(neg.number, qint64(2));
        QCOMPARE(Fx::julyDues(), (QList<qint64>{before[0] - 100, before[1] + 50, before[2]}));

        ExemptionWriter().remove(e.feesId);
        ExemptionWriter().remove(neg.feesId);
        QCOMPARE(Fx::julyDues(), before);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_EXEMPT_DTL")), 0);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_EXEMPT")), 0);
        QVERIFY_THROWS_EXCEPTION(CollectionRefusal, ExemptionWriter().remove(e.feesId));
    }

    // A save without a current student is refused and writes nothing.
    void noStudentWritesNothing() {
        Fx fx;
        for (const FeeVoucherPolicy* p : {&refundPolicy(), &exemptionPolicy()}) {
            FeeVoucherInput in = Fx::julyVoucher(100, 0, 999);
            QVERIFY_THROWS_EXCEPTION(CollectionRefusal, FeeVoucherWriter(*p).saveNew(in));
            QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(p->table)), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestFeeVouchers)
#include "tst_vouchers.moc"
