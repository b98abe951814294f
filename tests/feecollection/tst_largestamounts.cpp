#include "../hr/HrFixture.h"
#include "CollectionFixture.h"
#include "accounts/AccountBooks.h"
#include "accounts/ChartIds.h"
#include "accounts/ChartOfAccounts.h"
#include "fees/collection/ReceiptWriter.h"
#include "hr/EmployeeStore.h"
#include "hr/payroll/PayrollStore.h"
#include "library/BookBankWriter.h"
#include "library/BookBillWriter.h"
#include "library/StudentLoanWriter.h"
#include "platform/core/AmountBound.h"
#include "platform/db/DbError.h"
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

// What a writer said of an amount: its refusal, or "(saved)".
QString writerRefusal(const std::function<void()>& write) {
    try {
        write();
    } catch (const hr::PayrollRefused& r) {
        return r.message();
    } catch (const library::LoanRefused& r) {
        return r.message();
    } catch (const library::BookBankRefused& r) {
        return r.message();
    } catch (const library::BillRefused& r) {
        return r.message();
    } catch (const db::DbError& e) {
        return e.description();
    }
    return QStringLiteral("(saved)");
}

// The ledgers' sums of the trial balance, exact: debits and credits.
std::pair<qint64, qint64> trialBalanceSums(db::Db& db) {
    const report::RowSet rows = accounts::trialBalanceRows(db);
    qint64 dr = 0, cr = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        dr += rows.value(r, QStringLiteral("SUM_DR")).toLongLong();
        cr += rows.value(r, QStringLiteral("SUM_CR")).toLongLong();
    }
    return {dr, cr};
}

// An employee without pay or muster: his row of the sheet is his reward alone.
qint64 unpaidEmployee(const QString& name) {
    hr::EmployeeRecord r = test::hr::sampleRecord(name);
    r.basic = r.total = Money();
    return hr::EmployeeStore().add(r).sno;
}

hr::SheetKey december() {
    return hr::SheetKey{test::hr::kFirmA, test::hr::kPermanent, QDate(2026, 12, 15), 31};
}

QString saveRewards(const QList<Money>& rewards) {
    hr::PayrollStore store(db::Db::main());
    hr::SalarySheet sheet = store.fillNew(december(), 31);
    for (int i = 0; i < rewards.size(); ++i)
        sheet.rows[i].reward = rewards[i];
    return writerRefusal([&] { store.save(december(), sheet); });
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
        QVERIFY(texts.count(Money::fromPaise(dr).toFixedText()) >= 2);
    }

    // Every other writer of an amount refuses one paisa past the bound with
    // the amount named, and takes the bound itself: a salary reward, an
    // employee's pay, a ledger's opening balance, a fine, a book bank deposit
    // and a book bill's rate. (The last three are refused before they read
    // anything: at the bound they go on to refuse the missing loan, copy and
    // supplier of this bare office, which shows the amount passed.)
    void boundOfEveryWriter() {
        test::hr::HrFixture fx;
        fx.start();
        const Money over = kLargestAmount + Money::fromPaise(1);
        const QString bound = largestAmountText();
        unpaidEmployee(QStringLiteral("ONLY"));
        auto employeePaid = [](Money pay) {
            return [pay] {
                hr::EmployeeRecord r = test::hr::sampleRecord(QStringLiteral("PAID %1").arg(pay.paise()));
                r.basic = r.total = pay;
                hr::EmployeeStore().add(r);
            };
        };
        auto opening = [](Money m) {
            return [m] {
                accounts::LedgerRecord r;
                r.name = QStringLiteral("OPENING %1").arg(m.paise());
                r.groupId = accounts::group::Cash;
                r.opening = m;
                r.openingIsDebit = true;
                accounts::Ledgers().saveLedger(r, true);
            };
        };
        auto fine = [](Money m) {
            return [m] { library::StudentLoanWriter().giveBack(999, QDate(2026, 12, 1), m); };
        };
        auto deposit = [](Money m) {
            return [m] {
                library::BankLine l;
                l.accessionNo = 999;
                l.rate = l.deposit = m;
                library::BookBankWriter().saveIssue(0, QStringLiteral("BB"), 1, QDate(2026, 12, 1), {l}, {});
            };
        };
        auto rate = [](Money m) {
            return [m] {
                library::BookBill bill;
                bill.billNo = QStringLiteral("B-1");
                bill.billDate = QDate(2026, 12, 1);
                bill.vendorId = 999;
                library::BookLine l;
                l.lineNo = 1;
                l.quantity = 1;
                l.rate = m;
                bill.lines << l;
                library::BookBillWriter(library::BillSeries::library(QStringLiteral("SCHOOL"))).save(bill, 1);
            };
        };
        const struct {
            const char* writer;
            std::function<QString(Money)> write;
            QString refusal;
        } cases[] = {
            {"salary reward", [](Money m) { return saveRewards({m}); },
             QStringLiteral(
                 "REWARD of ONLY can be at most %1 rupees. The salary sheet of December-2026 was not "
                 "saved.")
                 .arg(bound)},
            {"employee pay", [&](Money m) { return writerRefusal(employeePaid(m)); },
             QStringLiteral("\"Basic :\" can be at most %1 rupees. Nothing was saved.").arg(bound)},
            {"ledger opening", [&](Money m) { return writerRefusal(opening(m)); },
             QStringLiteral("The opening balance can be at most %1 rupees").arg(bound)},
            {"fine", [&](Money m) { return writerRefusal(fine(m)); },
             QStringLiteral("The fine can be at most %1 rupees.").arg(bound)},
            {"book bank deposit", [&](Money m) { return writerRefusal(deposit(m)); },
             QStringLiteral("The amounts of book 999 can be at most %1 rupees.").arg(bound)},
            {"book bill rate", [&](Money m) { return writerRefusal(rate(m)); },
             QStringLiteral("The rate and amount of book line 1 can be at most %1 rupees.").arg(bound)},
        };
        for (const auto& c : cases) {
            QCOMPARE(c.write(over), c.refusal);
            QCOMPARE(c.write(Money::fromPaise(std::numeric_limits<qint64>::max())), c.refusal);
            const QString atBound = c.write(kLargestAmount);
            QVERIFY2(!atBound.contains(bound),
                     qPrintable(QLatin1String(c.writer) + QLatin1String(": ") + atBound));
        }
        // The reward, the pay and the opening at the bound were stored.
        QCOMPARE(test::hr::value(QStringLiteral("SELECT REWARD FROM MONTHLY_DETAIL")).toLongLong(),
                 kLargestAmount.paise());
        QCOMPARE(test::hr::count(QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("BASIC_ACTUAL = :b"),
                                 {{QStringLiteral(":b"), kLargestAmount.paise()}}),
                 1);
        QCOMPARE(test::hr::count(QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_OPENING = :b"),
                                 {{QStringLiteral(":b"), kLargestAmount.paise()}}),
                 1);
        fx.stop();
    }

    // The salary sheet posts through the set-based writer: rewards near half
    // the 64-bit range, whose sum would overflow the trial balance, are
    // refused before anything is written; the largest accepted pay of every
    // employee is posted and the trial balance adds it up exactly.
    void largestSalaryPostings() {
        test::hr::HrFixture fx;
        fx.start();
        const int staff = 6;
        for (int i = 0; i < staff; ++i)
            unpaidEmployee(QStringLiteral("STAFF %1").arg(i + 1));
        const Money half = Money::fromPaise(std::numeric_limits<qint64>::max() / 2 + 1);
        QCOMPARE(saveRewards({half, half}),
                 QStringLiteral("REWARD of STAFF 1 can be at most %1 rupees. The salary sheet of "
                                "December-2026 was not saved.")
                     .arg(largestAmountText()));
        QCOMPARE(test::hr::count(QStringLiteral("MONTHLY_DETAIL")), 0);
        QCOMPARE(test::hr::count(QStringLiteral("TRANSECTION_MASTER")), 0);

        QCOMPARE(saveRewards(QList<Money>(staff, kLargestAmount)), QStringLiteral("(saved)"));
        QCOMPARE(test::hr::count(QStringLiteral("TRANSECTION_MASTER")), 2 * staff);
        const auto [dr, cr] = trialBalanceSums(db::Db::main());
        QCOMPARE(dr, staff * kLargestAmount.paise());
        QCOMPARE(cr, dr);
        fx.stop();
    }
};

QTEST_MAIN(TestLargestAmounts)
#include "tst_largestamounts.moc"
