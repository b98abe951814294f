#include "BooksFixture.h"
#include "accounts/AccountBooks.h"
#include "fixtures/TestDb.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"

#include <QtTest>
#include <set>

using namespace telvo;
using namespace telvo::accounts;
using db::SqlQuery;

namespace {

const QDate kFrom(2024, 4, 10), kTo(2024, 4, 30);

struct Split {
    std::multiset<int> openingLedgers;
    int periodRows = 0;
};

Split split(const report::RowSet& rows) {
    Split s;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (rows.value(r, QStringLiteral("VOUCHER_NO_TXT")).toString() == QLatin1String("OPENING"))
            s.openingLedgers.insert(rows.value(r, QStringLiteral("LEDGER_ID")).toInt());
        else
            ++s.periodRows;
    }
    return s;
}

int rowOf(const report::RowSet& rows, const QString& column, const QVariant& value) {
    for (int r = 0; r < rows.rowCount(); ++r)
        if (report::sameValue(rows.value(r, column), value))
            return r;
    return -1;
}

} // namespace

class TestBooks : public QObject {
    Q_OBJECT
private slots:
    // A form fee, a fee receipt, a payment and a salary posted through the
    // writer: the trial balance's debits equal its credits and each ledger's
    // opening balance is taken once, however many rows it has.
    void trialBalanceOfWorkedFixture() {
        test::TestDb t;
        books::postWorkedFixture();
        const report::RowSet rows = trialBalanceRows();
        QCOMPARE(rows.rowCount(), 7); // the ledgers with postings: 1, 2, 4, 8, 9, 19, 35
        qint64 dr = 0, cr = 0;
        for (int r = 0; r < rows.rowCount(); ++r) {
            dr += rows.value(r, QStringLiteral("SUM_DR")).toLongLong();
            cr += rows.value(r, QStringLiteral("SUM_CR")).toLongLong();
        }
        QCOMPARE(dr, cr);
        QCOMPARE(dr, 10000LL + 145050 + 800000 + 1500000 + 120000);
        const int cash = rowOf(rows, QStringLiteral("LEDGER_ID"), 1);
        QCOMPARE(rows.value(cash, QStringLiteral("SUM_OPEN")).toLongLong(), 500000LL);
        QCOMPARE(rows.value(cash, QStringLiteral("SUM_DR")).toLongLong(), 1500000LL);
        QCOMPARE(rows.value(cash, QStringLiteral("SUM_CR")).toLongLong(), 10000LL + 145050 + 120000);
        QCOMPARE(rows.value(cash, QStringLiteral("GROUP_NAME")).toString(), QStringLiteral("CASH-IN-HAND"));
        QCOMPARE(rowOf(rows, QStringLiteral("LEDGER_ID"), 3), -1); // capital has no postings

        // Printed: closing balances split by side, grand totals equal.
        session().firmName = QStringLiteral("MODEL SCHOOL");
        report::Report rep = trialBalanceReport();
        const QStringList texts = rep.document()->texts();
        QVERIFY(texts.contains(QStringLiteral("MODEL SCHOOL")));
        QVERIFY(texts.contains(QStringLiteral("5000.00 Dr")));
        QCOMPARE(texts.count(Money::fromPaise(dr).toFixedText()), 2); // debit and credit grand totals
        QVERIFY(texts.contains(QStringLiteral("17249.50"))); // cash: 5000 + 15000 - 100 - 1450.50 - 1200
    }

    // The ledger report of the worked fixture: one opening row per ledger with
    // earlier postings, carrying its opening balance once and the sums of
    // those rows; every row of the period of every firm; the printed ledger
    // shows one opening line per ledger and its running and closing balance.
    void ledgerReportOfWorkedFixture() {
        test::TestDb t;
        books::postWorkedFixture();
        const auto q = buildLedgerQuery({LedgerSelection::Detail, 0, {}, kFrom, kTo});
        QVERIFY(q);
        QCOMPARE(q->title, QStringLiteral("Detail From 10-Apr-2024 TO 30-Apr-2024"));
        const report::RowSet rows = ledgerRows(*q);
        const Split s = split(rows);
        QCOMPARE(s.openingLedgers, (std::multiset<int>{1, 35}));
        QCOMPARE(s.periodRows, 7);
        const int cashOpening = [&] {
            for (int r = 0; r < rows.rowCount(); ++r)
                if (rows.value(r, QStringLiteral("VOUCHER_NO_TXT")).toString() == QLatin1String("OPENING") &&
                    rows.value(r, QStringLiteral("LEDGER_ID")).toInt() == 1)
                    return r;
            return -1;
        }();
        QCOMPARE(rows.value(cashOpening, QStringLiteral("OPEN_AMT")).toLongLong(), 500000LL);
        QCOMPARE(rows.value(cashOpening, QStringLiteral("OPEN_AMT_CREDIT")).toLongLong(), 10000LL);
        QCOMPARE(rows.value(cashOpening, QStringLiteral("OPEN_AMT_DEBIT")).toLongLong(), 0LL);
        QCOMPARE(db::toDate(rows.value(cashOpening, QStringLiteral("VOUCHER_DATE"))), QDate(2001, 1, 1));

        session().firmName = QStringLiteral("MODEL SCHOOL");
        session().firmAddress1 = QStringLiteral("MALL ROAD");
        session().firmPhone1 = QStringLiteral("1234");
        session().firmPhone2 = QStringLiteral("5678");
        report::Report rep = ledgerReport(*q, kFrom);
        const QStringList texts = rep.document()->texts();
        QCOMPARE(texts.count(QStringLiteral("Opening Balance")), 7); // once per ledger shown
        QCOMPARE(texts.count(QStringLiteral("Closing Balance")), 7);
        QVERIFY(texts.contains(QStringLiteral("MALL ROAD Ph.1234, 5678")));
        QVERIFY(texts.contains(QStringLiteral("Detail From 10-Apr-2024 TO 30-Apr-2024")));
        // Cash: 5000 Dr less the form fee before the period, then the receipt
        // and the salary of the period.
        const QStringList cash{QStringLiteral("CASH-IN-HAND : CASH"), QStringLiteral("4900.00 Dr"),
                               QStringLiteral("3449.50 Dr"), QStringLiteral("18449.50 Dr")};
        qsizetype at = 0;
        for (const QString& n : cash) {
            at = texts.indexOf(n, at);
            QVERIFY2(at >= 0, qPrintable(n));
        }
        // Rent has no earlier rows: its opening line shows its own opening (0).
        QVERIFY(texts.contains(QStringLiteral("INDIRECT EXPENSES : RENT")));
    }

    void selections_data() {
        QTest::addColumn<int>("selection");
        QTest::addColumn<int>("id");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("moveExamHead");
        QTest::addColumn<QList<int>>("opening");
        QTest::addColumn<int>("period");
        QTest::newRow("ledger wise") << int(LedgerSelection::LedgerWise) << 1 << kFrom << kTo << false
                                     << QList<int>{1} << 2;
        QTest::newRow("cash book") << int(LedgerSelection::CashBook) << 1 << kFrom << kTo << false
                                   << QList<int>{1} << 2;
        QTest::newRow("bank book") << int(LedgerSelection::BankBook) << 2 << kFrom << kTo << false
                                   << QList<int>{} << 1;
        QTest::newRow("voucher type paid")
            << int(LedgerSelection::VoucherType) << 6 << kFrom << kTo << false << QList<int>{} << 4;
        QTest::newRow("voucher type received")
            << int(LedgerSelection::VoucherType) << 2 << kFrom << kTo << false << QList<int>{1, 35} << 3;
        QTest::newRow("group wise by present group")
            << int(LedgerSelection::GroupWise) << 27 << kFrom << kTo << true << QList<int>{35} << 1;
        QTest::newRow("group wise, head moved away")
            << int(LedgerSelection::GroupWise) << 26 << kFrom << kTo << true << QList<int>{} << 1;
        QTest::newRow("last day included")
            << int(LedgerSelection::LedgerWise) << 9 << kTo << kTo << false << QList<int>{} << 1;
        QTest::newRow("dates reversed") << int(LedgerSelection::Detail) << 0 << kTo << kFrom << false
                                        << QList<int>{1, 2, 4, 8, 19, 35} << 0;
    }
    void selections() {
        QFETCH(int, selection);
        QFETCH(int, id);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, moveExamHead);
        QFETCH(QList<int>, opening);
        QFETCH(int, period);
        test::TestDb t;
        books::postWorkedFixture();
        if (moveExamHead) // the ledger's group changes, its posting rows keep group 26
            SqlQuery::run(QStringLiteral("UPDATE LEDGER_MASTER SET GROUP_ID = 27 WHERE LEDGER_ID = 8"));
        const auto q =
            buildLedgerQuery({LedgerSelection(selection), id, QStringLiteral("PAYMENT"), from, to});
        QVERIFY(q);
        const report::RowSet rows = ledgerRows(*q);
        const Split s = split(rows);
        QCOMPARE(s.openingLedgers, std::multiset<int>(opening.begin(), opening.end()));
        QCOMPARE(s.periodRows, period);
        // The printed ledger opens every ledger of the result once.
        std::set<int> ledgers;
        for (int r = 0; r < rows.rowCount(); ++r)
            ledgers.insert(rows.value(r, QStringLiteral("LEDGER_ID")).toInt());
        report::Report rep = ledgerReport(*q, from);
        QCOMPARE(rep.document()->texts().count(QStringLiteral("Opening Balance")), int(ledgers.size()));
    }

    // A selection whose list has nothing chosen builds no report at all, never
    // one from an earlier choice; the voucher type's name makes the title.
    void selectionNeedsAChoice() {
        for (auto sel : {LedgerSelection::LedgerWise, LedgerSelection::BankBook, LedgerSelection::CashBook,
                         LedgerSelection::VoucherType, LedgerSelection::GroupWise})
            QVERIFY(!buildLedgerQuery({sel, 0, {}, kFrom, kTo}));
        const auto q =
            buildLedgerQuery({LedgerSelection::VoucherType, 6, QStringLiteral("PAYMENT"), kFrom, kTo});
        QCOMPARE(q->title,
                 QStringLiteral("Ledger of Voucher type = 'PAYMENT' From 10-Apr-2024 TO 30-Apr-2024"));
        QCOMPARE(buildLedgerQuery({LedgerSelection::GroupWise, 5, {}, kFrom, kTo})->title,
                 QStringLiteral(" From 10-Apr-2024 TO 30-Apr-2024"));
    }

    // Thousands of postings of the largest amounts on one ledger sum exactly,
    // in the trial balance and in the ledger's opening sums.
    void thousandsOfPostingsSumExactly() {
        test::TestDb t;
        const qint64 amount =
            9999999999LL; // Rs 9,99,99,999.99: the largest a posting line takes, less a paisa
        const int lines = 5000;
        auto d = books::document(kind::ReceiptVoucher, VoucherType::Receipt, 50, 1, 1, QStringLiteral("RV-1"),
                                 QDate(2024, 1, 15));
        // Each line within the largest amount, the bank's side line by line too.
        for (int i = 0; i < lines; ++i) {
            d.addLine(ledger::CourseFee, Money::fromPaise(amount), Money());
            d.addLine(ledger::DefaultBank, Money(), Money::fromPaise(amount));
        }
        books::post(d);
        const qint64 expected = amount * lines;
        const report::RowSet tb = trialBalanceRows();
        const int r = rowOf(tb, QStringLiteral("LEDGER_ID"), ledger::CourseFee);
        QCOMPARE(tb.value(r, QStringLiteral("SUM_DR")).toLongLong(), expected);
        QCOMPARE(
            tb.value(rowOf(tb, QStringLiteral("LEDGER_ID"), ledger::DefaultBank), QStringLiteral("SUM_CR"))
                .toLongLong(),
            expected);
        const auto q = buildLedgerQuery({LedgerSelection::LedgerWise, ledger::CourseFee, {}, kFrom, kTo});
        const report::RowSet rows = ledgerRows(*q);
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.value(0, QStringLiteral("OPEN_AMT_DEBIT")).toLongLong(), expected);
        report::Report rep = ledgerReport(*q, kFrom);
        QVERIFY(rep.document()->texts().contains(balanceText(expected)));
    }
};

QTEST_MAIN(TestBooks)
#include "tst_books.moc"
