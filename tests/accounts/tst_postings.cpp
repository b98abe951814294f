/*
 * Posts documents through PostingWriter into a fresh database and checks the rows, the refusals
 * and the number series that come out. A document is filled head line by head line, closed with
 * addCounter, and handed to write inside a Transaction; find, findVoucher or findByVoucherText
 * then read it back. Writing and taking a holder number both fail without an open transaction, so
 * the helpers open one and commit it, while some tests let it lapse to see the rollback. Holder
 * and voucher numbers are taken in such transactions too, once from two threads at the same time.
 */
#include "accounts/PostingWriter.h"
#include "fixtures/TestDb.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QtConcurrent/QtConcurrent>
#include <QtTest>
#include <set>

using namespace telvo;
using namespace telvo::accounts;
using db::DbError;
using db::SqlQuery;
using db::Transaction;

namespace {

// Money counts in paise underneath, so rs(1200) equals Money::fromPaise(120000).
Money rs(qint64 rupees) {
    return Money::fromRupees(rupees);
}

// A fee receipt of two heads paid in cash, firm 2.
PostingDocument feeReceipt(qint64 holder, qint64 number, const QDate& date, int firm = 2) {
    // The parts of the key (holder, number, kind, firm, date) can be varied one at a time by the
    // callers, while the amounts stay 1200.00 and 250.50. The lines pass group 0, which leaves the
    // group to be found from the ledger.
    PostingDocument d;
    d.kind = kind::FeeCollection;
    d.voucherType = VoucherType::Receipt;
    d.holder = holder;
    d.firmId = firm;
    d.voucherNo = number;
    d.voucherNoText = QStringLiteral("ST-%1").arg(number);
    d.date = date;
    d.chequeNo = QString();
    d.partyName = QStringLiteral("RAVI KUMAR");
    d.narration1 = QStringLiteral("April fees");
    d.stampAudit = true;
    d.addLine(ledger::CourseFee, rs(1200), Money(), 0, QStringLiteral("CASH"));
    d.addLine(ledger::ExamFee, Money::fromPaise(25050), Money(), 0, QStringLiteral("CASH"));
    // Must follow the head lines, because the counter row takes their total at this moment: 120000
    // + 25050 = 145050 paise, on the credit side since the heads are debits. Lines changed
    // afterwards do not alter it.
    d.addCounter(ledger::Cash, 0, QStringLiteral("CASH"));
    return d;
}

// The fixture resets the session: the user and the stamp of these tests.
void stampSession() {
    // Call this after the PostingDb is built and before posting; the other way round the fixture's
    // reset would wipe the values that the rows are expected to carry.
    session().currentUserId = QStringLiteral("7");
    session().audit.mbNo = QStringLiteral("MB-1");
    session().audit.localIp = QStringLiteral("10.0.0.5");
    session().audit.recordInfo = QStringLiteral("X");
}

// A fresh database with the firms these documents name (1, 2 and 3).
struct PostingDb : test::TestDb {
    PostingDb() { addFirms({2, 3}); }
};

// Returns the TRANS_ID of each row written, in row order. If write throws, commit is not reached
// and the transaction rolls back as it goes out of scope.
QVector<qint64> post(const PostingDocument& d) {
    Transaction tx;
    const auto ids = PostingWriter().write(d);
    tx.commit();
    return ids;
}

} // namespace

// Each test builds its own PostingDb, so literal expectations such as ids 1, 2, 3 or a first
// holder number of 2 hold whatever other tests ran before.
class TestPostings : public QObject {
    Q_OBJECT
private slots:
    // Rows laid out as the posting layout says: sides, numbers, month text,
    // group beside the ledger, the firm twice, the counter row last.
    void receiptRowsLayout() {
        PostingDb t;
        stampSession();
        // The exam fee ledger is moved before posting, so its row must show 27 while the course
        // fee row keeps 26. This proves that group 0 is resolved from LEDGER_MASTER when the
        // document is written.
        SqlQuery::run(QStringLiteral("UPDATE LEDGER_MASTER SET GROUP_ID = 27 WHERE LEDGER_ID = 8"));
        const QDate day(2010, 3, 5);
        const auto ids = post(feeReceipt(40, 305, day));
        QCOMPARE(ids, (QVector<qint64>{1, 2, 3}));
        const auto rows = PostingWriter().find({40, 305, kind::FeeCollection, 2, day});
        QCOMPARE(rows.size(), 3);
        const int ledgers[] = {ledger::CourseFee, ledger::ExamFee, ledger::Cash};
        const int groups[] = {26, 27, 5};
        const Money debits[] = {rs(1200), Money::fromPaise(25050), Money()};
        const Money credits[] = {Money(), Money(), Money::fromPaise(145050)};
        for (int i = 0; i < 3; ++i) {
            const PostingRow& r = rows[i];
            QCOMPARE(r.transId, ids[i]);
            QCOMPARE(r.ledgerId, ledgers[i]);
            QCOMPARE(r.subId, ledgers[i]);
            QCOMPARE(r.groupId, groups[i]);
            QCOMPARE(r.debit, debits[i]);
            QCOMPARE(r.credit, credits[i]);
            QCOMPARE(r.firmId, 2);
            QCOMPARE(r.voucherTypeId, 2);
            // Carries the voucher type's number: 2 for a receipt here, 6 for the salary payment
            // further down, which is posted for firm 1.
            QCOMPARE(r.voucherId, 2);
            QCOMPARE(r.voucherNoText, QStringLiteral("ST-305"));
            QCOMPARE(r.vendorVoucherNo, QStringLiteral("ST-305"));
            // With no monthNumber in the document, the text ends in the row's own TRANS_ID, so the
            // three rows differ: March-2010-1, -2 and -3.
            QCOMPARE(r.month, QStringLiteral("March-2010-%1").arg(ids[i]));
            QCOMPARE(r.monthYear, QStringLiteral("March-2010"));
            QCOMPARE(r.date, day);
            QCOMPARE(r.narration2, QStringLiteral("Fee Collection"));
            QCOMPARE(r.bankCash, QStringLiteral("CASH"));
            QCOMPARE(r.userId, QStringLiteral("7"));
            QCOMPARE(r.mbNo, QStringLiteral("MB-1"));
            QCOMPARE(r.localIp, QStringLiteral("10.0.0.5"));
            QCOMPARE(r.recordInfo, QStringLiteral("X"));
        }
        // The next document continues the TRANS_ID series.
        QCOMPARE(post(feeReceipt(40, 306, day)).first(), 4);
    }

    // The form fee and the salary rows: fixed groups, a fixed number in Month,
    // salary writes neither user nor stamp.
    void fixedLedgerKinds() {
        PostingDb t;
        PostingDocument f;
        f.kind = kind::FormFee;
        f.holder = kCommonHolder;
        f.firmId = 1;
        f.voucherNo = 7;
        f.voucherNoText = QStringLiteral("E-7/2024-2025");
        f.date = QDate(2024, 12, 1);
        // Replaces the TRANS_ID at the end of the month text, so both rows of the form fee end in
        // -7 although their ids differ.
        f.monthNumber = 7;
        f.stampAudit = true;
        f.addLine(ledger::FormFee, rs(100), Money(), group::OtherFeeHeads, QStringLiteral("CASH"));
        f.addCounter(ledger::Cash, group::Cash, QStringLiteral("CASH"));
        post(f);
        // The form fee is posted under the common holder, which does not identify one document, so
        // it is looked up by kind and voucher text. The salary has a holder of its own and is
        // found by that.
        const auto form = PostingWriter().findByVoucherText(kind::FormFee, QStringLiteral("E-7/2024-2025"));
        QCOMPARE(form.size(), 2);
        QCOMPARE(form[1].groupId, group::Cash);
        QCOMPARE(form[1].credit, rs(100));
        QCOMPARE(form[0].month, QStringLiteral("December-2024-7"));
        QCOMPARE(form[1].month, QStringLiteral("December-2024-7"));

        PostingDocument s;
        s.kind = kind::Salary;
        s.voucherType = VoucherType::Payment;
        s.holder = 55;
        s.firmId = 1;
        s.voucherNo = 3;
        s.voucherNoText = QStringLiteral("SAL-3");
        s.date = QDate(2024, 11, 30);
        // Only the number is taken from here; the month's name still follows the date, giving
        // November-2024-12.
        s.monthNumber = 12;
        s.stampUser = false;
        s.narration1 = kind::Salary;
        // Money paid out is a credit on its head, so addCounter puts cash on the debit side with
        // the same 1850075 paise, the mirror image of a receipt.
        s.addLine(ledger::Salary, Money(), Money::fromPaise(1850075), group::Salary, QStringLiteral("CASH"));
        s.addCounter(ledger::Cash, group::Cash, QStringLiteral("CASH"));
        post(s);
        const auto sal = PostingWriter().findVoucher(55, kind::Salary);
        QCOMPARE(sal.size(), 2);
        QCOMPARE(sal[0].credit, Money::fromPaise(1850075));
        QCOMPARE(sal[1].debit, Money::fromPaise(1850075));
        QCOMPARE(sal[1].voucherId, 6);
        QCOMPARE(sal[0].userId, QString());
        QCOMPARE(sal[0].mbNo, QString());
        QCOMPARE(sal[0].month, QStringLiteral("November-2024-12"));
    }

    void refusals_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("outside a transaction") << "notx";
        QTest::newRow("negative amount") << "negative";
        QTest::newRow("unknown ledger") << "ledger";
        QTest::newRow("debits differ from credits") << "unbalanced";
        QTest::newRow("no date") << "date";
        QTest::newRow("no kind") << "kind";
        QTest::newRow("no firm") << "firm";
    }
    // A refused document writes nothing.
    void refusals() {
        QFETCH(QString, fault);
        PostingDb t;
        PostingDocument d = feeReceipt(40, 1, QDate(2024, 4, 2));
        // The fault goes in after the counter row was computed, and nothing recomputes it:
        // "unbalanced" leaves debits of 145050 against credits of 145051. "notx" matches no
        // branch, as its document stays whole and just the transaction is missing.
        if (fault == QLatin1String("negative"))
            d.lines[0].debit = rs(-5);
        else if (fault == QLatin1String("ledger"))
            d.lines[1].ledgerId = 999;
        else if (fault == QLatin1String("unbalanced"))
            d.lines.last().credit += Money::fromPaise(1);
        else if (fault == QLatin1String("date"))
            d.date = QDate();
        else if (fault == QLatin1String("kind"))
            d.kind.clear();
        else if (fault == QLatin1String("firm"))
            d.firmId = 0;
        if (fault == QLatin1String("notx")) {
            QVERIFY_THROWS_EXCEPTION(DbError, PostingWriter().write(d));
        } else {
            // Ends uncommitted at the closing brace, as in a save whose write threw, so the count
            // below is taken after the rollback.
            Transaction tx;
            QVERIFY_THROWS_EXCEPTION(DbError, PostingWriter().write(d));
        }
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")).toInt(), 0);
    }

    // Head lines of amount 0 are left out; journal lines are kept when asked.
    void zeroLines() {
        PostingDb t;
        PostingDocument d = feeReceipt(40, 1, QDate(2024, 4, 2));
        // Put straight into the lines behind the counter's back, which is harmless to the balance
        // because it adds 0. Four lines go in and three ids come back, so write itself drops the
        // empty one.
        d.lines.insert(1, PostingLine{ledger::AmountToPay, Money(), Money(), 0, QStringLiteral("CASH")});
        QCOMPARE(post(d).size(), 3);
        PostingDocument j;
        j.kind = kind::JournalVoucher;
        j.voucherType = VoucherType::Journal;
        j.holder = 90;
        j.firmId = 1;
        j.voucherNo = 1;
        j.voucherNoText = QStringLiteral("J-1");
        j.date = QDate(2024, 4, 3);
        j.keepZeroLines = true;
        j.addLine(19, rs(10), Money());
        j.addLine(20, Money(), Money());
        j.addLine(3, Money(), rs(10));
        QCOMPARE(post(j).size(), 3);
    }

    // Removing a document touches only the rows of that holder, number, kind,
    // firm and date: not a refund of the same number, nor the same number of
    // another firm's series or of another day.
    void documentKeyIsolation() {
        PostingDb t;
        const QDate day(2024, 5, 10);
        post(feeReceipt(40, 12, day, 2));
        post(feeReceipt(40, 12, day, 3));             // another firm's series
        post(feeReceipt(40, 12, day.addYears(1), 2)); // next year's series
        PostingDocument refund = feeReceipt(40, 12, day, 2);
        refund.kind = kind::FeeRefund;
        // The copied receipt already holds two heads and a counter; without clearing them the new
        // counter would total the old lines as well.
        refund.lines.clear();
        refund.addLine(ledger::CourseFee, Money(), rs(300));
        refund.addCounter(ledger::Cash);
        post(refund);
        {
            Transaction tx;
            QCOMPARE(PostingWriter().remove({40, 12, kind::FeeCollection, 2, day}), 3);
            tx.commit();
        }
        // 3 + 3 + 3 receipt rows and 2 refund rows make 11, less the 3 removed.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")).toInt(), 8);
        QCOMPARE(PostingWriter().find({40, 12, kind::FeeCollection, 3, day}).size(), 3);
        QCOMPARE(PostingWriter().find({40, 12, kind::FeeCollection, 2, day.addYears(1)}).size(), 3);
        QCOMPARE(PostingWriter().find({40, 12, kind::FeeRefund, 2, day}).size(), 2);
        // Opened so that the two refusals cannot come from a missing transaction. A key without a
        // firm or with a null date is rejected rather than taken to match every firm or day.
        Transaction tx;
        QVERIFY_THROWS_EXCEPTION(DbError, PostingWriter().remove({40, 12, kind::FeeCollection, 0, day}));
        QVERIFY_THROWS_EXCEPTION(DbError, PostingWriter().remove({40, 12, kind::FeeCollection, 2, QDate()}));
    }

    // Holder numbers: the largest over ALL_TRANS and the posting rows plus 1;
    // a number whose holder row was deleted is not handed out again; a rolled
    // back save leaves no row and its number is taken by the next save.
    void holderNumbers() {
        PostingDb t;
        auto take = [](const QString& kindText) {
            Transaction tx;
            const qint64 n = PostingWriter().newHolder(kindText);
            tx.commit();
            return n;
        };
        QCOMPARE(take(holderKind::Student), 2);
        QCOMPARE(take(holderKind::Staff), 3);
        // Leaves holder 3 in the posting rows alone once its ALL_TRANS row is deleted, so the next
        // number must be 4 and not 3 again.
        post(feeReceipt(3, 1, QDate(2024, 6, 1)));
        SqlQuery::run(QStringLiteral("DELETE FROM ALL_TRANS WHERE ALL_TRANSECTION = 3"));
        QCOMPARE(take(holderKind::Student), 4);
        post(feeReceipt(70, 2, QDate(2024, 6, 1))); // rows of a holder never written to ALL_TRANS
        QCOMPARE(take(holderKind::Suppliers), 71);
        {
            // Number 72 is handed out but never committed, so the next save gets 72 again and the
            // series has no gap.
            Transaction tx;
            QCOMPARE(PostingWriter().newHolder(holderKind::Student), 72);
        } // rolled back
        QCOMPARE(take(holderKind::Student), 72);
        QCOMPARE(SqlQuery::scalar(
                     QStringLiteral("SELECT ALL_TRANSECTION_DSC FROM ALL_TRANS WHERE ALL_TRANSECTION = 71"))
                     .toString(),
                 QStringLiteral("Suppliers"));
        // No transaction is open at this point, and newHolder refuses to hand out a number without
        // one.
        QVERIFY_THROWS_EXCEPTION(DbError, PostingWriter().newHolder(holderKind::Student));
    }

    // Two workstations creating holders at the same moment never share a number.
    void concurrentHolders() {
        PostingDb t;
        // The connection is opened inside the worker because a Qt SQL connection may be used only
        // in the thread that created it. Transaction and writer are both given that connection.
        auto worker = [&t](QList<qint64>* got) {
            auto d = t.openSecond();
            for (int i = 0; i < 60; ++i) {
                for (int attempt = 0;; ++attempt) {
                    try {
                        Transaction tx(*d);
                        const qint64 n = PostingWriter(*d).newHolder(holderKind::Student);
                        tx.commit();
                        // Appended only after the commit, so the list never holds a number whose
                        // transaction failed.
                        got->append(n);
                        break;
                    } catch (const DbError&) {
                        // A thread that loses the race may get a DbError; its transaction has
                        // already rolled back when the handler runs, so the loop starts afresh.
                        // The error is passed on at attempt 51, the 52nd try.
                        if (attempt > 50)
                            throw;
                    }
                }
            }
        };
        // Each thread fills its own list and both are read only after the waits, so no lock is
        // needed.
        QList<qint64> a, b;
        auto fa = QtConcurrent::run(worker, &a);
        auto fb = QtConcurrent::run(worker, &b);
        fa.waitForFinished();
        fb.waitForFinished();
        std::set<qint64> all(a.begin(), a.end());
        all.insert(b.begin(), b.end());
        QCOMPARE(int(all.size()), 120);
        QCOMPARE(*all.begin(), 2);
        // 120 distinct numbers from 2 to 121 leave no gap, so failed attempts used none up.
        QCOMPARE(*all.rbegin(), 121);
    }

    // Voucher numbers run per kind over all firms; a voucher's rows are removed
    // by its own holder and kind, never those of the common holder.
    void voucherSeries() {
        PostingDb t;
        auto voucher = [](const QString& kindText, VoucherType vt, int firm) {
            Transaction tx;
            PostingWriter w;
            PostingDocument d;
            d.kind = kindText;
            d.voucherType = vt;
            // Holder, voucher number and rows share one transaction, so a failed save would give
            // back both numbers together with the rows.
            d.holder = w.newHolder(kindText);
            d.firmId = firm;
            d.voucherNo = w.nextVoucherNo(kindText);
            d.voucherNoText = QStringLiteral("PV-%1").arg(d.voucherNo);
            d.date = QDate(2024, 7, 1);
            d.addLine(19, Money(), rs(50), 0, QStringLiteral("BANK"));
            d.addCounter(ledger::DefaultBank, 0, QStringLiteral("BANK"));
            w.write(d);
            tx.commit();
            return std::make_pair(d.holder, d.voucherNo);
        };
        QCOMPARE(voucher(kind::PaymentVoucher, VoucherType::Payment, 1).second, 1);
        QCOMPARE(voucher(kind::PaymentVoucher, VoucherType::Payment, 2).second, 2);
        const auto r = voucher(kind::ReceiptVoucher, VoucherType::Receipt, 1);
        QCOMPARE(r.second, 1);
        Transaction tx;
        QCOMPARE(PostingWriter().removeVoucher(r.first, kind::ReceiptVoucher), 2);
        // The common holder's rows belong to many documents, so removing by it is refused. The
        // removal before it still stands and is committed below.
        QVERIFY_THROWS_EXCEPTION(DbError, PostingWriter().removeVoucher(kCommonHolder, kind::ReceiptVoucher));
        tx.commit();
        // Three vouchers of two rows each make 6, less the receipt's 2.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")).toInt(), 4);
    }
};

// A core application without a GUI is enough, since these tests only use the database and threads.
QTEST_GUILESS_MAIN(TestPostings)
#include "tst_postings.moc"
