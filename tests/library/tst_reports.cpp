/*
 * Checks the stock, summary and damage reports on library and specimen books, first as queries
 * from BookReports and then as the screens that show them. Copies are put into known states
 * through CopyStatus, or by a direct update where a mixed state is wanted, and the row counts,
 * titles and totals are compared with what those states imply. Accession numbers follow the order
 * of saving in catalogue(), so the tests address copies by plain numbers.
 */
#include "LibraryFixture.h"
#include "fixtures/TestDb.h"
#include "library/BookBillWriter.h"
#include "library/BookReportScreens.h"
#include "library/CopyStatus.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/report/RowSet.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::library;
using C = BookReports::Criterion;

class TestBookReports : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, so a firm name or institution set in one does not reach the next.
    void init() {
        resetSession();
        session().institutionKind = QStringLiteral("SCHOOL");
    }
    void stockListsAndCounts();
    void summaryGroups();
    void damagedList();
    void specimenStock();
    void screensShowTheirReports();
};

namespace {

// Runs a report's SQL with its own binds against the main database; a filter value travels in the
// binds, so passing the SQL alone would not do for a filtered report.
int rowsOf(const report::ReportQuery& q) {
    return report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds).rowCount();
}

// School copies 1-S..5-S over two bills (the second at another price), one college copy.
void catalogue() {
    seedCatalogue();
    BookBillWriter school(BillSeries::library(QStringLiteral("SCHOOL")));
    // Numbers 1 to 3 are ALGEBRA and 4 is O'LEVEL PHYSICS. The second bill adds ALGEBRA number 5
    // from vendor 502, and the college copy takes number 6.
    BookBill a =
        bill({line(1, QStringLiteral("algebra"), 3), line(2, QStringLiteral("o'level physics"), 1, 5000, 2)});
    school.save(a, 1);
    BookBill b = bill({line(1, QStringLiteral("algebra"), 1)});
    b.vendorId = 502;
    school.save(b, 2);
    BookBill c = bill({line(1, QStringLiteral("calculus"), 1)});
    BookBillWriter(BillSeries::library(QStringLiteral("COLLEGE"))).save(c, 1);
}

} // namespace

void TestBookReports::stockListsAndCounts() {
    test::TestDb t;
    catalogue();
    const BillSeries s = BillSeries::library(QStringLiteral("SCHOOL"));
    CopyStatus st(s);
    // Copy 1 ends up out in both ways, copy 2 is out through the book bank and copy 3 is damaged,
    // which leaves 4 and 5 free.
    QVERIFY(st.apply(CopyStatus::Change::Issue, 1));
    QVERIFY(st.apply(CopyStatus::Change::BankIssue, 2));
    QVERIFY(st.apply(CopyStatus::Change::Damage, 3));
    // Issued in the library and through the book bank at once (as the two areas may leave it).
    db::SqlQuery::run(QStringLiteral("UPDATE ACCESSION_MASTER SET BANK_STATUS = 'I' WHERE ACCESSION_NO = 1"));

    const report::ReportQuery load = BookReports::stockAtLoad(s);
    QCOMPARE(load.title, QStringLiteral("STOCK OF BOOKS AVAILABLE IN LIBRARY"));
    // The report shown on opening lists all five school copies whatever their state; with the flag
    // set to true only the free copies 4 and 5 remain.
    QCOMPARE(rowsOf(load), 5);
    QCOMPARE(rowsOf(BookReports::stock(s, true, C::All, {})), 2);
    const report::ReportQuery bySource =
        BookReports::stock(s, false, C::Source, QStringLiteral("O'REILLY TRADERS"));
    QCOMPARE(bySource.title, QStringLiteral("STOCK DETAIL FOR O'REILLY TRADERS"));
    // Only copy 5 was bought from vendor 502, whose name also carries an apostrophe through the
    // filter.
    QCOMPARE(rowsOf(bySource), 1);
    QCOMPARE(rowsOf(BookReports::stock(s, false, C::Title, QStringLiteral("O'LEVEL PHYSICS"))), 1);
    // An empty value is still a filter and does not fall back to all copies. CALCULUS finds
    // nothing because that copy is in the college series.
    QCOMPARE(rowsOf(BookReports::stock(s, false, C::Subject, QString())), 0);
    QCOMPARE(rowsOf(BookReports::stock(s, false, C::Title, QStringLiteral("CALCULUS"))), 0);

    const BookReports::Counts c = BookReports::counts(s);
    QCOMPARE(c.total, 5);
    QCOMPARE(c.libraryIssued, 1);
    QCOMPARE(c.bankIssued, 2);
    // Copy 1 counts under both kinds of loan but once here, so 1 + 2 gives 2 and not 3. Available
    // is 5 less those 2 and less the damaged copy 3, which makes 2.
    QCOMPARE(c.issued, 2);
    QCOMPARE(c.available, 2);
}

void TestBookReports::summaryGroups() {
    test::TestDb t;
    catalogue();
    const BillSeries s = BillSeries::library(QStringLiteral("SCHOOL"));
    // Only the SQL is passed on, so the summary for opening has to work without binds.
    const report::RowSet all = report::RowSet::fromQuery(db::Db::main(), BookReports::summaryAtLoad(s).sql);
    // ALGEBRA bought on two bills at one price in one medium: one row of 4.
    QCOMPARE(all.rowCount(), 2);
    // Stays 0 if the title is not found, so a missing row fails the comparison just as a wrong
    // quantity does. The 4 is three copies from the first bill plus one from the second.
    qint64 algebra = 0;
    for (int i = 0; i < all.rowCount(); ++i)
        if (all.value(i, QStringLiteral("book_name")).toString() == QLatin1String("ALGEBRA"))
            algebra = all.value(i, QStringLiteral("QTY")).toLongLong();
    QCOMPARE(algebra, 4);
    // Medium is part of the grouping: copy 1 leaves its group, giving ALGEBRA with 3, ALGEBRA in
    // HINDI with 1 and O'LEVEL PHYSICS, so three rows. The Language criterion filters on this same
    // column.
    db::SqlQuery::run(QStringLiteral("UPDATE ACCESSION_MASTER SET MEDIUM = 'HINDI' WHERE ACCESSION_NO = 1"));
    QCOMPARE(rowsOf(BookReports::summary(s, false, C::All, {})), 3);
    QCOMPARE(rowsOf(BookReports::summary(s, false, C::Language, QStringLiteral("HINDI"))), 1);
    // Copy 4 is the only O'LEVEL PHYSICS, so once it is issued the summary of available books has
    // no row for that title.
    QVERIFY(CopyStatus(s).apply(CopyStatus::Change::Issue, 4));
    QCOMPARE(rowsOf(BookReports::summary(s, true, C::Title, QStringLiteral("O'LEVEL PHYSICS"))), 0);
}

void TestBookReports::damagedList() {
    test::TestDb t;
    catalogue();
    CopyStatus st(BillSeries::library(QStringLiteral("SCHOOL")));
    QVERIFY(st.apply(CopyStatus::Change::Damage, 1));
    QVERIFY(st.apply(CopyStatus::Change::Damage, 5)); // the same title on the other bill
    // Accepted although st was made for the school series: both series share one run of accession
    // numbers, and the damage report takes no series either.
    QVERIFY(st.apply(CopyStatus::Change::Damage, 6)); // the college copy
    QVERIFY(st.apply(CopyStatus::Change::PermanentDamage, 2));
    db::SqlQuery::run(QStringLiteral("UPDATE ACCESSION_MASTER SET STATUS_BOOK = 'D' WHERE ACCESSION_NO = 3"));
    const report::ReportQuery rep = BookReports::damaged(false, C::All, {});
    QCOMPARE(rep.title, QStringLiteral("DAMAGED BOOKS"));
    const report::RowSet rows = report::RowSet::fromQuery(db::Db::main(), rep.sql, rep.binds);
    // Rows stand for titles, not copies: 1 and 5 fall together as ALGEBRA and 6 is CALCULUS. Copy
    // 2 is permanently damaged and shows up only in the other list.
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(rowsOf(BookReports::damaged(true, C::All, {})), 1);
    const report::ReportQuery byAuthor = BookReports::damaged(true, C::Author, QStringLiteral("R D SHARMA"));
    QCOMPARE(byAuthor.title, QStringLiteral("PERMANENTLY DAMAGED BOOKS DETAIL FOR R D SHARMA"));
    // Only the title is read and no query is run, so the author need not exist.
    QCOMPARE(BookReports::damaged(false, C::Author, QStringLiteral("X")).title,
             QStringLiteral("DAMAGED BOOKS DETAIL FOR X"));
    QCOMPARE(rowsOf(byAuthor), 1);
}

void TestBookReports::specimenStock() {
    test::TestDb t;
    seedCatalogue();
    BookBill b = bill({line(1, QStringLiteral("sample"), 3)});
    BookBillWriter(BillSeries::specimenBooks()).save(b, 1);
    const BillSeries s = BillSeries::specimenBooks();
    QVERIFY(CopyStatus(s).apply(CopyStatus::Change::Issue, 2));
    // Specimen copies cannot be marked as damaged: the call returns false and copy 1 stays
    // available, as the counts below confirm with 3 - 1 = 2.
    QVERIFY(!CopyStatus(s).apply(CopyStatus::Change::Damage, 1));
    const report::ReportQuery load = BookReports::stockAtLoad(s);
    QCOMPARE(load.title, QStringLiteral("STOCK OF SPECIMEN BOOKS AVAILABLE IN LIBRARY"));
    QCOMPARE(rowsOf(load), 3);
    QCOMPARE(BookReports::stock(s, true, C::All, {}).title, QStringLiteral("SPECIMEN STOCK DETAIL"));
    QCOMPARE(rowsOf(BookReports::stock(s, true, C::All, {})), 2);
    const BookReports::Counts c = BookReports::counts(s);
    QCOMPARE(c.total, 3);
    QCOMPARE(c.libraryIssued, 1);
    QCOMPARE(c.bankIssued, 0);
    QCOMPARE(c.available, 2);
}

void TestBookReports::screensShowTheirReports() {
    test::TestDb t;
    catalogue();
    // Set before the screen is constructed, because the report with its heading is already built
    // by then.
    session().firmName = QStringLiteral("GREEN SCHOOL");
    ScriptedMessagesGuard msgs;
    rptBookStock stock;
    QVERIFY(stock.shownTexts().contains(QStringLiteral("STOCK OF BOOKS AVAILABLE IN LIBRARY")));
    QVERIFY2(stock.shownTexts().contains(QStringLiteral("GREEN SCHOOL")),
             qPrintable(stock.shownTexts().mid(0, 12).join(QLatin1Char('|'))));
    QCOMPARE(stock.shownRows(), 5);
    // The choices take effect with GetReport. Every school copy has this author and none is issued
    // or damaged here, so the count stays at 5 and the changed title is what shows that the report
    // was rebuilt.
    stock.choose(C::Author, QStringLiteral("R D SHARMA"));
    stock.chooseSecond(true);
    stock.GetReport();
    QVERIFY(stock.shownTexts().contains(QStringLiteral("STOCK DETAIL FOR R D SHARMA")));
    QCOMPARE(stock.shownRows(), 5);

    rptBookDamage damage;
    // Unlike the stock screen, this one opens blank and waits for GetReport. Nothing is damaged,
    // yet the title still appears.
    QCOMPARE(damage.shownRows(), 0);
    QVERIFY(damage.shownTexts().isEmpty());
    damage.GetReport();
    QVERIFY(damage.shownTexts().contains(QStringLiteral("DAMAGED BOOKS")));

    rptBookSummary summary;
    QCOMPARE(summary.shownRows(), 2);
    rptBookStockSpecimen specimen;
    // No specimen was saved, so the report opens with its title and no rows.
    QCOMPARE(specimen.shownRows(), 0);
    QVERIFY(specimen.shownTexts().contains(QStringLiteral("STOCK OF SPECIMEN BOOKS AVAILABLE IN LIBRARY")));
    // Reports without rows must not raise a message, so nothing may have been recorded from any of
    // the four screens.
    QVERIFY(msgs->shown.empty());
}

QTEST_MAIN(TestBookReports)
#include "tst_reports.moc"
