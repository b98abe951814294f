/*
 * Checks the catalogue search, first by handing criteria straight to CatalogueSearch, then through
 * the lookups, grid and holders panel of frmOPAC. Both tests create a TestDb before anything else
 * and fill it with catalogue(), whose four copies take accession numbers 1 to 4 in the order they
 * are saved. The expected counts rest on those four copies, so a change to the fixture moves the
 * numbers in both tests. The screen test builds up state as it goes: later steps use the author
 * picked and the rows found by earlier ones.
 */
#include "LibraryFixture.h"
#include "fixtures/TestDb.h"
#include "library/BookBillWriter.h"
#include "library/CatalogueSearch.h"
#include "library/CopyStatus.h"
#include "library/LoanTables.h"
#include "library/frmOPAC.h"
#include "platform/core/MessageService.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::library;

class TestOpac : public QObject {
    Q_OBJECT

private slots:
    void criteriaCombine();
    void screenMarksAndShowsHolders();
};

namespace {
// ALGEBRA (2 copies, author R D SHARMA), ALGEBRA WORKBOOK (1), O'NEIL OPTICS (1, PHYSICS), bill dates apart.
void catalogue() {
    // Seeding comes first because the bills refer to master rows. Saving then numbers the copies:
    // 1 and 2 are ALGEBRA, 3 is the workbook, 4 is the optics book. Only copy 1 gets a LOCATION,
    // which the rack criterion relies on.
    seedCatalogue();
    BookBillWriter w(BillSeries::library(QStringLiteral("SCHOOL")));
    BookBill a =
        bill({line(1, QStringLiteral("algebra"), 2), line(2, QStringLiteral("algebra workbook"), 1)});
    w.save(a, 1);
    BookBill b = bill({line(1, QStringLiteral("o'neil optics"), 1, 100, 2)});
    b.billDate = QDate(2024, 6, 1);
    b.lines[0].author = QStringLiteral("H C VERMA");
    w.save(b, 1);
    db::SqlQuery::run(
        QStringLiteral("UPDATE ACCESSION_MASTER SET LOCATION = 'R-1', RECORD_INFO = '978-1' WHERE "
                       "ACCESSION_NO = 1"));
}
int found(const CatalogueCriteria& c) {
    return int(CatalogueSearch().search(c).size());
}
} // namespace

void TestOpac::criteriaCombine() {
    test::TestDb t;
    catalogue();
    CatalogueCriteria none;
    const QList<CatalogueHit> all = CatalogueSearch().search(none);
    QCOMPARE(all.size(), 4);
    QCOMPARE(all.first().bookName, QStringLiteral("ALGEBRA"));
    QCOMPARE(all.last().bookName, QStringLiteral("O'NEIL OPTICS"));

    CatalogueCriteria c;
    c.bookName = QStringLiteral("algebra ");
    QCOMPARE(found(c), 2); // equal, trimmed, without regard to case
    // like matches from the start of the value: "algebra" now also takes in ALGEBRA WORKBOOK, so 2
    // + 1 = 3, while a bare "workbook" finds nothing until the text brings its own %.
    c.like = true;
    QCOMPARE(found(c), 3);
    c.bookName = QStringLiteral("workbook");
    QCOMPARE(found(c), 0);
    c.bookName = QStringLiteral("%workbook");
    QCOMPARE(found(c), 1); // the user's own wildcard keeps its meaning
    // like is still on here, and the apostrophe has to reach the query as part of the value.
    c.bookName = QStringLiteral("o'neil");
    QCOMPARE(found(c), 1);
    // The name still matches the optics copy, but its subject is PHYSICS, so both conditions
    // together leave nothing.
    c.subject = QStringLiteral("MATH");
    QCOMPARE(found(c), 0); // AND of the ticked criteria
    CatalogueCriteria s;
    s.subject = QStringLiteral("PHYSICS");
    QCOMPARE(found(s), 1);
    // A ticked empty entry: with like every copy having the value, without it only an empty value.
    CatalogueCriteria rack;
    // Assigning even a null string switches the criterion on. Copy 1 with R-1 is the one hit under
    // like; the three copies without a rack match in neither mode.
    rack.rack = QString();
    rack.like = true;
    QCOMPARE(found(rack), 1);
    rack.like = false;
    QCOMPARE(found(rack), 0);
    CatalogueCriteria dates;
    // Both ends of the range are inclusive: a range of one day finds the bill of that day. A
    // reversed range, from June to April, finds nothing, and 10 April alone finds the three copies
    // of the first bill.
    dates.billFrom = QDate(2024, 6, 1);
    dates.billTo = QDate(2024, 6, 1);
    QCOMPARE(found(dates), 1);
    dates.billTo = QDate(2024, 4, 10);
    QCOMPARE(found(dates), 0);
    dates.billFrom = QDate(2024, 4, 10);
    QCOMPARE(found(dates), 3);
}

void TestOpac::screenMarksAndShowsHolders() {
    test::TestDb t;
    catalogue();
    QVERIFY(
        CopyStatus(BillSeries::library(QStringLiteral("SCHOOL"))).apply(CopyStatus::Change::BankIssue, 2));
    // Set up before the screen so that the messages it raises can be read back below.
    ScriptedMessagesGuard msgs;
    frmOPAC s;
    s.show();
    // Lookups list stored values beginning with the typed text.
    s.findChild<QLineEdit*>(QStringLiteral("txtAuthor"))->setText(QStringLiteral("zz"));
    QVERIFY(!s.lookup(CatalogueSearch::Lookup::Author));
    QCOMPARE(msgs->last()->text, QStringLiteral("No such Author..."));
    s.findChild<QLineEdit*>(QStringLiteral("txtAuthor"))->setText(QStringLiteral("h"));
    QVERIFY(s.lookup(CatalogueSearch::Lookup::Author));
    auto* list = s.findChild<QListWidget*>(QStringLiteral("lstAuthor"));
    QCOMPARE(list->count(), 1);
    // The test selects no entry beforehand; Return on the list alone has to carry the name into
    // txtAuthor.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtAuthor"))->text(), QStringLiteral("H C VERMA"));

    // txtAuthor holds H C VERMA by now, but chkAuthor is not ticked, so the text does not narrow
    // the search and all four copies come back. Ticking it below brings the count to 1.
    QCOMPARE(s.search(), 4);
    QVERIFY(msgs->sawText(QStringLiteral("Total search Results = ' 4 ' ")));
    QTableWidget* g = s.results();
    // Column 8 carries the accession number, so this finds the row of copy 2, lent above, wherever
    // the sort puts it. The check on lent keeps item() from being asked for row -1.
    int lent = -1;
    for (int r = 0; r < g->rowCount(); ++r)
        if (ui::gridText(g, r, 8) == QLatin1String("2"))
            lent = r;
    QVERIFY(lent >= 0);
    QCOMPARE(g->item(lent, 0)->background().color(), QColor(255, 55, 55));
    QCOMPARE(g->item(lent == 0 ? 1 : 0, 0)->background().color(), QColor(255, 255, 255));
    s.findChild<QCheckBox*>(QStringLiteral("chkAuthor"))->setChecked(true);
    QCOMPARE(s.search(), 1);

    // Holders: none on file for copy 1.
    QVERIFY(!s.showHolders(0));
    // Row 0 is now the single H C VERMA hit, accession number 4, because the last search was
    // narrowed by author.
    QCOMPARE(msgs->last()->text, QStringLiteral("Book Available in Library"));
    // Creating the tables below would fail if they already existed, so the rest runs only where
    // both are absent.
    if (tableExists(t.db(), QStringLiteral("STUDENT_BOOK_ISSUE")) ||
        tableExists(t.db(), QStringLiteral("BOOK_BANK_ISSUE_DTL")))
        return; // the circulation area's own tests show its loans
    t.db().exec(QStringLiteral(
        "CREATE TABLE STUDENT_BOOK_ISSUE (ACCESSION_NO INTEGER, SEM_ID INTEGER, DATE_ISSUE DATE, "
        "RETURN_DATE DATE)"));
    t.db().exec(QStringLiteral(
        "CREATE TABLE BOOK_BANK_ISSUE_DTL (ACCESSION_NO INTEGER, SEM_ID INTEGER, ISSUE_DATE DATE, "
        "RETURN_DATE DATE)"));
    db::SqlQuery::run(QStringLiteral("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME) VALUES (71, 'VI')"));
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME) VALUES (72, 71, 'A')"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME) VALUES (73, 'ASHA RANI')"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, COURSE_ID, SEMESTER_ID) "
                       "VALUES (74, 73, 71, 72)"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO STUDENT_LIB_REG (LIB_REG_ID, SEM_ID, LIB_REG_NO) VALUES (75, 74, 12)"));
    // These inserts name no columns and depend on the order in the CREATE statements above. Three
    // loans of copy 4 go in, one of them with a return date, so two holders remain: one from each
    // table.
    db::SqlQuery::run(QStringLiteral("INSERT INTO STUDENT_BOOK_ISSUE VALUES (4, 74, '2024-07-01', NULL)"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO STUDENT_BOOK_ISSUE VALUES (4, 74, '2024-05-01', '2024-05-09')"));
    db::SqlQuery::run(QStringLiteral("INSERT INTO BOOK_BANK_ISSUE_DTL VALUES (4, 74, '2024-07-02', NULL)"));
    const QList<CopyHolder> h = CatalogueSearch().holders(4);
    QCOMPARE(h.size(), 2);
    // Sorted because the order of the two sources is not fixed. Student and course can be read
    // from h[0] either way, as both loans belong to SEM_ID 74.
    QStringList sources{h[0].source, h[1].source};
    sources.sort();
    QCOMPARE(sources, (QStringList{"Book Bank", "Library"}));
    QCOMPARE(h[0].student, QStringLiteral("12 / ASHA RANI"));
    QCOMPARE(h[0].course, QStringLiteral("VI"));
    // No new search is made: the same row 0 that had no holder now has two, so the loans are read
    // at the moment of the call.
    QVERIFY(s.showHolders(0));
    QCOMPARE(s.holdersGrid()->rowCount(), 2);
    s.hideHolders();
}

QTEST_MAIN(TestOpac)
#include "tst_opac.moc"
