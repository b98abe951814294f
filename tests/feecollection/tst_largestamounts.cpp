#include "CollectionFixture.h"
#include "accounts/AccountBooks.h"
#include "fees/collection/ReceiptWriter.h"
#include "platform/core/AmountBound.h"
#include "platform/report/Report.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::fees;
using Fx = telvo::test::CollectionFixture;

namespace {

// A July receipt with `amount` on one head and nothing on the others.
ReceiptInput receiptOn(qint64 head, Money amount, Money onHeadA = Money()) {
    ReceiptInput in = Fx::julyReceipt(Fx::kSem, 0, 0, 0);
    for (ReceiptLine& l : in.lines)
        if (l.ledgerId == head)
            l.amount = amount;
        else if (l.ledgerId == Fx::kHeadA)
            l.amount = onHeadA;
    return in;
}

QString refusalOf(const ReceiptInput& in) {
    try {
        ReceiptWriter().saveNew(in);
    } catch (const CollectionRefusal& r) {
        return r.message();
    }
    return QStringLiteral("(saved)");
}

} // namespace

class TestLargestAmounts : public QObject {
    Q_OBJECT
private slots:
    // One paisa beyond the largest amount, on a head or in the total, is
    // refused with the bound named; the largest accepted amount is saved on
    // every fee head, and the trial balance adds them up exactly and prints.
    void largestAmountOnEveryHead() {
        Fx fx;
        const std::vector<FeeHead> heads = readFeeHeads(fx.t.db());
        QVERIFY(heads.size() > 3);
        const Money over = kLargestAmount + Money::fromPaise(1);
        QCOMPARE(refusalOf(receiptOn(Fx::kHeadB, over)),
                 QStringLiteral("A fee amount can be at most 10,00,00,000.00 rupees."));
        QCOMPARE(refusalOf(receiptOn(Fx::kHeadB, kLargestAmount, Money::fromPaise(1))),
                 QStringLiteral("The total of the fee amounts can be at most 10,00,00,000.00 rupees."));
        QCOMPARE(refusalOf(receiptOn(Fx::kHeadB, Money::fromPaise(std::numeric_limits<qint64>::max()),
                                     Money::fromPaise(std::numeric_limits<qint64>::max()))),
                 QStringLiteral("A fee amount can be at most 10,00,00,000.00 rupees."));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 0);

        // Twice over, the largest amount on each head.
        for (int round = 0; round < 2; ++round)
            for (const FeeHead& h : heads)
                ReceiptWriter().saveNew(receiptOn(h.ledgerId, kLargestAmount));
        const qint64 n = qint64(heads.size()) * 2;
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), n);

        const report::RowSet rows = accounts::trialBalanceRows(fx.t.db());
        qint64 dr = 0, cr = 0;
        for (int r = 0; r < rows.rowCount(); ++r) {
            dr += rows.value(r, QStringLiteral("SUM_DR")).toLongLong();
            cr += rows.value(r, QStringLiteral("SUM_CR")).toLongLong();
            // Each head carries its two receipts, the cash counter all of them.
            const bool cash = rows.value(r, QStringLiteral("LEDGER_ID")).toLongLong() == 1;
            QCOMPARE(rows.value(r, cash ? QStringLiteral("SUM_CR") : QStringLiteral("SUM_DR")).toLongLong(),
                     (cash ? n : 2) * kLargestAmount.paise());
        }
        QCOMPARE(dr, n * kLargestAmount.paise());
        QCOMPARE(cr, dr);

        session().firmName = QStringLiteral("MODEL SCHOOL");
        report::Report rep = accounts::trialBalanceReport(fx.t.db());
        const QStringList texts = rep.document()->texts();
        QVERIFY(texts.contains(QStringLiteral("MODEL SCHOOL")));
        // The whole sum, exact to the paisa: the cash counter's credits, its
        // closing balance, its group's and the grand totals of both sides.
        QVERIFY(texts.count(Money::fromPaise(dr).toString()) >= 2);
    }
};

QTEST_MAIN(TestLargestAmounts)
#include "tst_largestamounts.moc"
