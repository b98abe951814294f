/*
 * Saves, changes and cancels fee receipts on a fixture database, then reads the tables back with
 * plain SQL, so a result is judged by the stored rows and not just by what the writer returns. The
 * tests build the fixture first, because writer, canceller and session work on what it sets up. A
 * typical test takes the fixture's July input, alters a field or two, saves it and counts header,
 * line, note and ledger rows. Tables hold paise, so 700 rupees read as 70000. A full July receipt
 * makes four ledger rows, the figure many counts are built on.
 */
#include "CollectionFixture.h"
#include "fees/collection/ReceiptCanceller.h"
#include "fees/collection/ReceiptNumbers.h"
#include "fees/collection/ReceiptWriter.h"
#include "platform/db/TextWidths.h"
#include "platform/db/Transaction.h"

#include <QtConcurrent/QtConcurrent>
#include <QtTest>
#include <set>

using namespace telvo;
using namespace telvo::fees;
using Fx = telvo::test::CollectionFixture;

namespace {
const QVariantMap kNone;
// Counts ledger rows. The condition is pasted into the statement unbound, so it must be complete
// SQL text; left out, 1 = 1 matches the whole table. That works as a check because the fixture
// starts without ledger rows.
qint64 postings(const QString& where = QStringLiteral("1 = 1")) {
    return Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER WHERE ") + where);
}
} // namespace

// Tests build their own fixture, so numbers start again at 1 and no test leans on the rows of
// another. Qt Test runs a slot ending in _data first, then calls the slot it is named after once
// per row.
class TestReceipts : public QObject {
    Q_OBJECT
private slots:
    // The worked receipt: dues, save with lines, notes and balanced postings,
    // then cancellation back to the same dues.
    void saveAndCancelRoundTrip() {
        Fx fx;
        QCOMPARE(Fx::julyDues(), (QList<qint64>{300, 100, 300}));
        const ReceiptInput in = Fx::julyReceipt();
        const SavedReceipt r = ReceiptWriter().saveNew(in);
        // The number is the bare count in the firm's series, and the text adds the firm's prefix.
        // The ledger writes the same receipt as ST-1, so the two texts cannot be compared with
        // each other.
        QCOMPARE(r.number, 1);
        QCOMPARE(r.numberText, QStringLiteral("ORG1"));

        // The query object is kept for the whole test: it runs again after the cancel with the id
        // still bound, so both readings are of the same row.
        db::SqlQuery h(QStringLiteral("SELECT * FROM STUDENT_FEES WHERE FEES_ID = :id"));
        h.bind(QStringLiteral(":id"), r.feesId).exec();
        QVERIFY(h.next());
        QCOMPARE(h.money(QStringLiteral("FEES_TOTAL")), Money::fromRupees(700));
        QCOMPARE(h.money(QStringLiteral("CURRENCY_TOTAL")), Money::fromRupees(700));
        QCOMPARE(h.text(QStringLiteral("FEE_MONTH")), QStringLiteral("July"));
        QCOMPARE(h.text(QStringLiteral("MONTH_YEAR")), QStringLiteral("July-2024"));
        // Month ends in the receipt's own key, so two receipts for July 2024 differ here while
        // their MONTH_YEAR is the same.
        QCOMPARE(h.text(QStringLiteral("Month")), QStringLiteral("July-2024-%1").arg(r.feesId));
        QCOMPARE(h.text(QStringLiteral("PAY_MODE")), QStringLiteral("Cash"));
        QCOMPARE(h.text(QStringLiteral("VNO_STATUS")), QStringLiteral("Active"));
        QVERIFY(h.isNull(QStringLiteral("CLEAR_DATE")));

        const QVariantMap id{{QStringLiteral(":id"), r.feesId}};
        // Heads of 0 are stored as lines too; the next check finds that just three lines carry
        // money.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_DTL WHERE FEES_ID = :id"), id),
                 qint64(in.lines.size()));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_DTL WHERE FEES_ID = :id "
                                          "AND FEE_MONTH = 'JULY' AND FEES_COLLECTED > 0"),
                           id),
                 3);
        QCOMPARE(Fx::count(
                     QStringLiteral("SELECT SUM(CURRENCY_VALUE) FROM FEES_CURRENCY WHERE FEES_ID = :id"), id),
                 70000);
        // Three head debits and the cash credit of the total: balanced.
        QCOMPARE(postings(), 4);
        // 30000 + 10000 + 30000 debited less 70000 credited is 0; a missing row or a wrong amount
        // would leave a difference.
        QCOMPARE(Fx::count(QStringLiteral("SELECT SUM(DEBIT) - SUM(CREDIT) FROM TRANSECTION_MASTER")), 0);
        // The count helper serves here to read one amount. If a condition failed to match, the
        // 70000 would not be found, so the check covers every column named.
        QCOMPARE(Fx::count(QStringLiteral("SELECT CREDIT FROM TRANSECTION_MASTER WHERE LEDGER_ID = 1 AND "
                                          "VOUCHER_NO_TXT = 'ST-1' AND NARRATION2 = 'Fee Collection' AND "
                                          "ALL_TRANSECTION = 101 AND GROUP_ID = 5")),
                 70000);
        QCOMPARE(Fx::julyDues(), (QList<qint64>{0, 0, 0}));

        ReceiptCanceller().cancel(r.feesId, QStringLiteral("Wrong Amount Entered"));
        h.exec();
        QVERIFY(h.next());
        QCOMPARE(h.money(QStringLiteral("FEES_TOTAL")), Money{});
        QCOMPARE(h.text(QStringLiteral("VNO_STATUS")), QStringLiteral("Inactive"));
        QCOMPARE(h.text(QStringLiteral("REASON_DELETE")), QStringLiteral("Wrong Amount Entered"));
        // The total is now 0, so the former amount is kept in this text.
        QCOMPARE(h.text(QStringLiteral("RECEIPT_STATUS")), QStringLiteral("Cancelled (700/-)"));
        QCOMPARE(h.integer(QStringLiteral("FEE_VNO")), 1);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_DTL WHERE FEES_ID = :id"), id),
                 0);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM FEES_CURRENCY WHERE FEES_ID = :id"), id), 0);
        QCOMPARE(postings(), 0); // removed, and nothing new posted
        QCOMPARE(Fx::julyDues(), (QList<qint64>{300, 100, 300}));
        // The cancelled number stays used.
        QCOMPARE(ReceiptWriter().saveNew(Fx::julyReceipt()).number, 2);
    }

    // A receipt whose heads are all 0 still posts its counter row: cash (or
    // the bank of a cleared cheque) credited 0 under the receipt's number, and
    // no head row; a change writes it again and a cancel takes it away.
    void zeroReceiptPostsItsCounterRow_data() {
        QTest::addColumn<bool>("cheque");
        QTest::newRow("cash") << false;
        QTest::newRow("cleared cheque") << true;
    }
    void zeroReceiptPostsItsCounterRow() {
        QFETCH(bool, cheque);
        Fx fx;
        ReceiptWriter w;
        ReceiptInput in = Fx::julyReceipt(Fx::kSem, 0, 0, 0);
        in.currency.clear();
        // An uncleared cheque posts nothing, so without the cleared flag there would be no counter
        // row to look for.
        if (cheque) {
            in.mode = PayMode::Cheque;
            in.bankLedgerId = 2;
            in.cleared = true;
            in.clearDate = in.receiptDate;
        }
        const SavedReceipt r = w.saveNew(in);
        const QString counter = QStringLiteral("LEDGER_ID = %1 AND DEBIT = 0 AND CREDIT = 0 AND VOUCHER_NO = "
                                               "1 AND VOUCHER_NO_TXT = 'ST-1' AND "
                                               "NARRATION2 = 'Fee Collection' AND ALL_TRANSECTION = 101")
                                    .arg(cheque ? 2 : 1);
        // Counting the whole table and then the matching rows, 1 both times, proves that the row
        // is the right one and the only one.
        QCOMPARE(postings(), 1);
        QCOMPARE(postings(counter), 1);
        w.saveChange(r.feesId, in);
        // The change replaces the former row; had it been left standing, the count would be 2.
        QCOMPARE(postings(), 1);
        QCOMPARE(postings(counter), 1);
        ReceiptCanceller().cancel(r.feesId, QStringLiteral("Wrong Amount Entered"));
        QCOMPARE(postings(), 0);
    }

    // Cancelling this year's receipt leaves alone the receipt of the same
    // number of the year before and a refund posted under the same number.
    void cancelTouchesOnlyItsOwnReceipt() {
        Fx fx;
        // The session's year decides which series a save draws from, and the fixture dates its
        // July input in that year, here 10 July 2023.
        Fx::useYear(QStringLiteral("2023-2024"), QDate(2023, 7, 1), QDate(2024, 6, 30));
        const SavedReceipt last = ReceiptWriter().saveNew(Fx::julyReceipt());
        Fx::useYear(QStringLiteral("2024-2025"), QDate(2024, 7, 1), QDate(2025, 6, 30));
        const SavedReceipt now = ReceiptWriter().saveNew(Fx::julyReceipt());
        // Both receipts are number 1, so the number alone cannot tell their ledger rows apart when
        // one is cancelled.
        QCOMPARE(last.number, 1);
        QCOMPARE(now.number, 1);
        // The refund is written straight into the table. It shares voucher number 1, ledger 1 and
        // the 101 with the receipt's cash row, but its NARRATION2 differs.
        Fx::run("INSERT INTO TRANSECTION_MASTER (TRANS_ID, UNIVERSITY_ID, ALL_TRANSECTION, VOUCHER_TYPE_ID, "
                "VOUCHER_NO, VOUCHER_ID, LEDGER_ID, VOUCHER_DATE, DEBIT, CREDIT, NARRATION2) VALUES "
                "(900, 1, 101, 1, 1, 2, 1, '2024-07-10', 5000, 0, 'Fee Refund')");
        ReceiptCanceller().cancel(now.feesId, QStringLiteral("Invalid Receipt Number"));
        QCOMPARE(postings(QStringLiteral("VOUCHER_DATE = '2023-07-10' AND NARRATION2 = 'Fee Collection'")),
                 4);
        QCOMPARE(postings(QStringLiteral("NARRATION2 = 'Fee Refund'")), 1);
        // Last year's four rows and the refund make 5; the four of the cancelled receipt are gone.
        QCOMPARE(postings(), 5);
        // Last year's lines must be complete: one for each head in ledger groups 26 and 27.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_DTL WHERE FEES_ID = :id"),
                           {{QStringLiteral(":id"), last.feesId}}),
                 Fx::count(QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER WHERE GROUP_ID IN (26, 27)")));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES WHERE VNO_STATUS = 'Active'")),
                 1);
    }

    // The series runs per firm and per financial year. Asking for a proposal does not use the
    // number up: 1 is proposed, and the next save still gets 1.
    void numberSeries() {
        Fx fx;
        ReceiptWriter w;
        ReceiptNumbers numbers;
        QCOMPARE(numbers.proposeForFirm(1, session().financialYearText), 1);
        QCOMPARE(w.saveNew(Fx::julyReceipt()).number, 1);
        QCOMPARE(w.saveNew(Fx::julyReceipt()).number, 2);
        // Firm 2 runs its own series, and has no prefix.
        const SavedReceipt other = w.saveNew(Fx::julyReceipt(Fx::kSemFirm2, 50000, 0, 0));
        QCOMPARE(other.number, 1);
        QCOMPARE(other.numberText, QStringLiteral("1"));
        // Firm 1 stands at 2 and firm 2 at 1, so the proposal across firms follows the higher one
        // and gives 3, while firm 2 alone gets 2.
        QCOMPARE(numbers.proposeAnyFirm(session().financialYearText), 3);
        QCOMPARE(numbers.proposeForFirm(2, session().financialYearText), 2);
        // A typed number that is free passes the test and is replaced by the series.
        ReceiptInput typed = Fx::julyReceipt();
        typed.numberText = QStringLiteral("77");
        QCOMPARE(w.saveNew(typed).number, 3);
        // A new year starts again at 1.
        Fx::useYear(QStringLiteral("2025-2026"), QDate(2025, 7, 1), QDate(2026, 6, 30));
        QCOMPARE(w.saveNew(Fx::julyReceipt()).number, 1);
    }

    // A change keeps the number and the key; an uncleared cheque posts nothing
    // until it is changed as cleared.
    void changeKeepsNumberAndRepostsCheque() {
        Fx fx;
        ReceiptWriter w;
        ReceiptInput in = Fx::julyReceipt();
        in.mode = PayMode::Cheque;
        in.bankLedgerId = 2;
        // The blanks are there to be trimmed: the ledger check below looks for 445566 without
        // them.
        in.chequeNo = QStringLiteral(" 445566 ");
        in.currency.clear();
        const SavedReceipt r = w.saveNew(in);
        QCOMPARE(postings(), 0);
        w.saveNew(Fx::julyReceipt()); // receipt 2, cash: 4 postings
        QCOMPARE(postings(), 4);
        // Here the receipt first reaches the ledger, with three head debits and 70000 credited to
        // bank ledger 2. Its date moves as well, and number and key must survive that.
        in.cleared = true;
        in.clearDate = QDate(2024, 7, 15);
        in.receiptDate = QDate(2024, 7, 12);
        in.numberText = QStringLiteral("999"); // ignored on a change
        const SavedReceipt changed = w.saveChange(r.feesId, in);
        QCOMPARE(changed.feesId, r.feesId);
        QCOMPARE(changed.number, 1);
        QCOMPARE(postings(QStringLiteral("VOUCHER_NO = 1")), 4);
        QCOMPARE(Fx::count(QStringLiteral("SELECT CREDIT FROM TRANSECTION_MASTER WHERE VOUCHER_NO = 1 AND "
                                          "LEDGER_ID = 2 AND BANK_CASH = 'BANK' AND CHEQUE_NO = '445566'")),
                 70000);
        // Taking the clearing back must remove the four rows again. clearDate stays filled in, so
        // it is the flag that decides.
        in.cleared = false;
        w.saveChange(r.feesId, in);
        QCOMPARE(postings(QStringLiteral("VOUCHER_NO = 1")), 0);
        QCOMPARE(postings(), 4); // receipt 2 untouched
        // Two changes were made to receipt 1 and neither added a header.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 2);
    }

    // The kind picks the fault put into the input. The message is compared whole, so rewording a
    // refusal means changing it here too.
    void refusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative amount") << "negative"
                                         << "A fee amount cannot be negative. Please correct the "
                                            "amount of every fee head below 0.";
        QTest::newRow("negative notes") << "notes"
                                        << "The number of notes cannot be negative.";
        QTest::newRow("note quantity beyond bound")
            << "manyNotes"
            << "The number of notes of one kind cannot be more than 99999.";
        QTest::newRow("amounts overflowing the total")
            << "hugeAmounts"
            << "A fee amount can be at most 10,00,00,000.00 rupees.";
        QTest::newRow("note numbers missing") << "numbers"
                                              << "Don't forget Currency Numbers...";
        QTest::newRow("date after the year") << "date"
                                             << "Date Beyond Financial Year.";
        QTest::newRow("taken number typed") << "duplicate"
                                            << "Check receipt Number  - or -  Leave Blank to auto generate.";
        QTest::newRow("no student") << "student"
                                    << "Please Fill all RED entries";
        QTest::newRow("cheque without bank") << "bank"
                                             << "";
    }
    void refusals() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Fx fx;
        ReceiptWriter w;
        // A valid receipt goes in first. It takes number 1 for the duplicate case to collide with,
        // and its rows must be found unchanged after the refusal.
        w.saveNew(Fx::julyReceipt());
        ReceiptInput in = Fx::julyReceipt();
        // One fault per kind, the rest stays valid. The huge amount is a third of the largest
        // qint64: three lines sum to one below the limit and a fourth would overflow. The huge
        // quantity fits a qint64 by itself, but not once multiplied by the 50000 paise of a 500
        // rupee note.
        if (kind == QLatin1String("negative"))
            in.lines[1].amount = Money::fromRupees(-50);
        else if (kind == QLatin1String("notes"))
            in.currency[0].quantity = -1;
        else if (kind == QLatin1String("manyNotes"))
            in.currency[0].quantity = 9223372036854775; // once saved as a total of -40,400
        else if (kind == QLatin1String("hugeAmounts"))
            for (ReceiptLine& l : in.lines)
                l.amount = Money::fromPaise(std::numeric_limits<qint64>::max() / 3);
        else if (kind == QLatin1String("numbers"))
            in.currency[1].numbers = QStringLiteral("   ");
        else if (kind == QLatin1String("date"))
            in.receiptDate = session().financialYearEnd.addDays(1);
        else if (kind == QLatin1String("duplicate"))
            in.numberText = QStringLiteral("1");
        else if (kind == QLatin1String("student"))
            in.semId = 0;
        else
            in.mode = PayMode::Cheque;
        // QFAIL leaves the function if the save goes through, so the checks below run only after a
        // refusal. An exception of another type is not caught here and fails the test too.
        try {
            w.saveNew(in);
            QFAIL("the receipt was saved");
        } catch (const CollectionRefusal& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 1);
        QCOMPARE(postings(), 4);
        // A change is refused the same way and keeps its former rows.
        if (kind == QLatin1String("negative") || kind == QLatin1String("numbers") ||
            kind == QLatin1String("manyNotes")) {
            // The first receipt has key 1 in a new fixture. Its two note rows and four postings
            // must outlive the refused change, so deleting old rows before the input is accepted
            // would need a rollback.
            QVERIFY_THROWS_EXCEPTION(CollectionRefusal, w.saveChange(1, in));
            QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM FEES_CURRENCY WHERE FEES_ID = 1")), 2);
            QCOMPARE(postings(), 4);
        }
    }

    // A cancel needs a reason that is not blank, works once, and closes the receipt to later
    // changes.
    void cancelRefusals() {
        Fx fx;
        const SavedReceipt r = ReceiptWriter().saveNew(Fx::julyReceipt());
        QVERIFY_THROWS_EXCEPTION(CollectionRefusal,
                                 ReceiptCanceller().cancel(r.feesId, QStringLiteral("  ")));
        QCOMPARE(postings(), 4);
        ReceiptCanceller().cancel(r.feesId, QStringLiteral("Fee entered in wrong Account"));
        try {
            ReceiptCanceller().cancel(r.feesId, QStringLiteral("Fee entered in wrong Account"));
            QFAIL("cancelled twice");
        } catch (const CollectionRefusal& e) {
            QCOMPARE(e.message(), QStringLiteral("This receipt is already cancelled."));
        }
        QVERIFY_THROWS_EXCEPTION(CollectionRefusal, ReceiptWriter().saveChange(r.feesId, Fx::julyReceipt()));
    }

    // A remark one character longer than its column is refused with the one
    // clear message on both backends; nothing of the receipt is saved.
    void overlongRemarkRefused() {
        Fx fx;
        ReceiptInput in = Fx::julyReceipt();
        // The width comes from the database and is then held against 255, the figure quoted in the
        // message below, so a changed column shows up here first.
        const int width = db::TextWidths::width(db::Db::main(), QStringLiteral("STUDENT_FEES"),
                                                QStringLiteral("FEE_REMARK"));
        QCOMPARE(width, 255);
        in.remark = QString(width + 1, QLatin1Char('x'));
        try {
            ReceiptWriter().saveNew(in);
            QFAIL("an over-long remark was saved");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), db::kDbValueTooLong);
            QCOMPARE(e.description(), QStringLiteral("A text is longer than its field allows (at most 255 "
                                                     "characters). Please shorten it; nothing was saved."));
        }
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 0);
        QCOMPARE(postings(), 0);
        // Exactly 255 characters are accepted, so the limit is inclusive; the added letter makes
        // 256 again for the change.
        in.remark.chop(1);
        const SavedReceipt r = ReceiptWriter().saveNew(in);
        in.remark += QLatin1Char('y'); // a change is held to the same width
        QVERIFY_THROWS_EXCEPTION(db::DbError, ReceiptWriter().saveChange(r.feesId, in));
        // There is one header row, so this reads its remark: the refused change left the former
        // text in place.
        QCOMPARE(Fx::count(QStringLiteral("SELECT LENGTH(FEE_REMARK) FROM STUDENT_FEES")), 255);
    }

    // Two workstations saving receipts for one firm at once get distinct numbers.
    void concurrentSavesGetDistinctNumbers() {
        Fx fx;
        const ReceiptInput in = Fx::julyReceipt();
        // Runs in a pool thread and opens its connection there, because a Qt SQL connection may be
        // used only in the thread that created it. The captures are references, so fixture and
        // input must outlive both runs, which the waits below ensure.
        auto worker = [&fx, &in](QList<qint64>* got) {
            auto conn = fx.t.openSecond();
            for (int i = 0; i < 15; ++i) {
                // Two writers may collide and get a database error; the save is then repeated. The
                // count starts at 0, so the 22nd failure in a row is passed on. Without a limit, a
                // lasting error would loop for ever.
                for (int attempt = 0;; ++attempt) {
                    try {
                        got->append(ReceiptWriter(*conn).saveNew(in).number);
                        break;
                    } catch (const db::DbError&) {
                        if (attempt > 20)
                            throw;
                    }
                }
            }
        };
        // Each worker fills its own list, so no lock is needed, and the lists are read only after
        // both have finished.
        QList<qint64> a, b;
        auto fa = QtConcurrent::run(worker, &a);
        auto fb = QtConcurrent::run(worker, &b);
        fa.waitForFinished();
        fb.waitForFinished();
        std::set<qint64> all(a.begin(), a.end());
        all.insert(b.begin(), b.end());
        // The set drops duplicates, so 2 workers times 15 receipts leave 30 entries only if no
        // number was given twice. With 30 as the highest too, the series has no gap.
        QCOMPARE(int(all.size()), 30);
        QCOMPARE(*all.rbegin(), 30);
        QCOMPARE(Fx::count(QStringLiteral("SELECT SUM(DEBIT) - SUM(CREDIT) FROM TRANSECTION_MASTER")), 0);
        // 30 receipts of 4 rows each; a failed attempt that left rows behind would push the count
        // higher.
        QCOMPARE(postings(), 120);
    }
};

// No widgets are used, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestReceipts)
#include "tst_receipts.moc"
