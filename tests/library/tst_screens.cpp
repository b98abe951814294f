/*
 * Drives the library's bill entry, specimen entry, damage and repair screens through their own
 * widgets, then checks the messages, the grid and the rows in the database. A database test
 * creates a TestDb, seeds the catalogue and sets the firm again before it builds a screen, because
 * the screen reads its numbers and lists from that data. Scripted messages stand in for the user's
 * answers and keep the texts for checking. The helpers type a whole bill line, pick the vendor and
 * start a bill, so a test can begin from a complete bill and spoil just the part it is about. The
 * last test needs no database and only asks the screen registry for names.
 */
#include "LibraryFixture.h"
#include "fixtures/TestDb.h"
#include "library/BookBillWriter.h"
#include "library/BookEntryScreen.h"
#include "library/CopyStatus.h"
#include "library/DamageScreens.h"
#include "library/Screens.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::library;

// Qt Test runs the private slots as tests in the order declared, except init, which it calls
// before each test and again before each data row, and the slot ending in _data, which supplies
// the rows for the test of the same name.
class TestLibraryScreens : public QObject {
    Q_OBJECT

private slots:
    // The kind and firm are set after the reset, which would otherwise undo them. The kind is the
    // same "SCHOOL" that the tests pass to BillSeries::library, so screen and writer work on one
    // series.
    void init() {
        resetSession();
        session().institutionKind = QStringLiteral("SCHOOL");
        session().currentFirmId = 1;
    }
    void billEnteredPickedAndSaved();
    void specimenBillNeedsItsNumber();
    void refusedSaveKeepsTheTypedBill();
    void lineWithoutItsNameOrSubjectRefused();
    void lastLineCheckedOnceUsed_data();
    void lastLineCheckedOnceUsed();
    void damageAndRepairScreens();
    void lineTakenOffKeepsItsNumber();
    void everyLibraryEntryHasItsScreen();
};

namespace {

// Fills one line the way a user would, ending with a picked subject and computed amounts. It needs
// the seeded catalogue and a visible screen, since the subject list must be visible. A failed
// check returns from this helper only: the test is marked as failed but its next statement still
// runs, so the first failure reported is the one to read.
void typeLine(BookEntryScreen& s, int row, const QString& title, const QString& qty, const QString& rate) {
    QTableWidget* g = s.grid();
    ui::setGridText(g, row, BookEntryScreen::ColBookName, title);
    // The subject is picked: Enter in the Subject cell lists the subjects that begin with the typed text.
    ui::setGridText(g, row, BookEntryScreen::ColSubject, QStringLiteral("mat"));
    // enterInGrid acts on the current cell: on Subject it searches, on the Rate of a complete last
    // line it appends a line. The cell therefore has to be made current first.
    g->setCurrentCell(row, BookEntryScreen::ColSubject);
    s.enterInGrid();
    auto* subjects = s.findChild<QListWidget*>(QStringLiteral("lstSubject"));
    QVERIFY(subjects && subjects->isVisible());
    // Exactly one seeded subject may begin with "mat", in either case. A second one in the seed
    // data would break every test that types a line.
    QCOMPARE(subjects->count(), 1);
    QTest::keyClick(subjects, Qt::Key_Return);
    // The pick fills the id as well as the name. Saving depends on the id, so a subject text
    // without it does not count as picked.
    QCOMPARE(ui::gridText(g, row, BookEntryScreen::ColSubjectId), QStringLiteral("1"));
    QCOMPARE(ui::gridText(g, row, BookEntryScreen::ColSubject), QStringLiteral("MATHEMATICS"));
    QCOMPARE(g->currentColumn(), int(BookEntryScreen::ColQty));
    ui::setGridText(g, row, BookEntryScreen::ColQty, qty);
    ui::setGridText(g, row, BookEntryScreen::ColAuthor, QStringLiteral("AUTHOR"));
    ui::setGridText(g, row, BookEntryScreen::ColPublication, QStringLiteral("PUB"));
    ui::setGridText(g, row, BookEntryScreen::ColRate, rate);
    ui::setGridText(g, row, BookEntryScreen::ColMedium, QStringLiteral("ENGLISH"));
    // Leaves the cursor on Rate so that a caller's enterInGrid appends the next line, and
    // recalculates because callers read the amount right afterwards.
    g->setCurrentCell(row, BookEntryScreen::ColRate);
    s.recalc();
}

// Finds the seeded vendor by the start of its name, "book" for BOOK HOUSE, and takes it from the
// list with Return. The final check proves that the combo holds the full name and not the typed
// text.
void pickVendor(BookEntryScreen& s) {
    auto* vendor = s.findChild<QComboBox*>(QStringLiteral("CboVender"));
    vendor->setEditText(QStringLiteral("book"));
    QVERIFY(s.searchVendor());
    auto* list = s.findChild<QListWidget*>(QStringLiteral("lstVendor"));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(vendor->currentText(), QStringLiteral("BOOK HOUSE"));
}

// A new bill on the shown screen with its number and the vendor picked.
void startBill(BookEntryScreen& s, const QString& billNo) {
    s.show();
    s.onAdd();
    s.findChild<QLineEdit*>(QStringLiteral("txtBillNo"))->setText(billNo);
    pickVendor(s);
}

} // namespace

void TestLibraryScreens::billEnteredPickedAndSaved() {
    test::TestDb t;
    seedCatalogue();
    session().currentFirmId = 1; // the test database resets the session
    // Copies 1 to 25 are on file beforehand, so the new bill has to continue the numbering: its 3
    // + 2 copies become 26 to 30.
    for (int i = 1; i <= 25; ++i)
        putCopy(i, QStringLiteral("1"), i);
    ScriptedMessagesGuard msgs;
    frmBookBillMaster s;
    s.show();
    QCOMPARE(s.lastLabel(), QStringLiteral("Last Accession No. = 25"));
    s.onAdd();
    QCOMPARE(s.mode(), BookEntryScreen::Mode::Adding);
    // The spaces are deliberate: the number is expected in the table as INV-9, without them.
    s.findChild<QLineEdit*>(QStringLiteral("txtBillNo"))->setText(QStringLiteral(" INV-9 "));
    pickVendor(s);
    // 3 copies at 125.50 make 376.5, shown without a trailing zero. The second line adds 2 x 100,
    // which gives the bill amount of 576.5.
    typeLine(s, 0, QStringLiteral("algebra"), QStringLiteral("3"), QStringLiteral("125.50"));
    QCOMPARE(ui::gridText(s.grid(), 0, BookEntryScreen::ColAmount), QStringLiteral("376.5"));
    // Enter on a complete last line appends the next numbered line.
    s.enterInGrid();
    QCOMPARE(s.grid()->rowCount(), 2);
    QCOMPARE(ui::gridText(s.grid(), 1, BookEntryScreen::ColNo), QStringLiteral("2"));
    typeLine(s, 1, QStringLiteral("geometry"), QStringLiteral("2"), QStringLiteral("100"));
    s.enterInGrid();
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtBillAmount"))->text(), QStringLiteral("576.5"));
    // A search that finds nothing says so.
    ui::setGridText(s.grid(), 2, BookEntryScreen::ColSubject, QStringLiteral("zz"));
    s.grid()->setCurrentCell(2, BookEntryScreen::ColSubject);
    s.enterInGrid();
    QVERIFY(msgs->sawText(QStringLiteral("No such Subject. Please Check...")));
    // The third line still holds the subject "zz" that found nothing. With no name, quantity or
    // rate it is not a title line, so the save passes and stores two lines.
    QVERIFY2(s.save(), qPrintable(msgs->last() ? msgs->last()->text : QString()));
    QCOMPARE(s.mode(), BookEntryScreen::Mode::Idle);
    QCOMPARE(s.lastLabel(), QStringLiteral("Last Accession No. = 30"));
    // The bill takes the key and voucher after the bill of the copies on file.
    QCOMPARE(count("ACCESSION_MASTER", "BOOK_BILL_ID = 901"), 5);
    QCOMPARE(value("SELECT BILL_NO FROM BOOK_BILL_MASTER WHERE BOOK_BILL_ID = 901").toString(),
             QStringLiteral("INV-9"));
    // The bill list offers it, newest first; showing it fills the amount.
    auto* bills = s.findChild<QComboBox*>(QStringLiteral("cboExisting"));
    // One entry is the bill that the 25 copies belong to, the other is the bill just saved. An
    // entry reads key, slash, bill number.
    QCOMPARE(bills->count(), 2);
    QCOMPARE(bills->itemText(0), QStringLiteral("901/INV-9"));
    QVERIFY(s.showBill(901));
    QCOMPARE(s.mode(), BookEntryScreen::Mode::Showing);
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtBillAmount"))->text(), QStringLiteral("576.5"));
    // A bill that is only shown has its stored lines and no empty entry line; that line appears
    // once editing starts.
    QCOMPARE(s.grid()->rowCount(), 2);
    // Delete asks twice; No leaves the bill.
    msgs->answers = {MessageService::Answer::Yes, MessageService::Answer::No};
    QVERIFY(!s.onDelete());
    QCOMPARE(count("BOOK_BILL_MASTER", "BOOK_BILL_ID = 901"), 1);
    msgs->answers = {MessageService::Answer::Yes, MessageService::Answer::Yes};
    QVERIFY(s.onDelete());
    QCOMPARE(count("BOOK_BILL_MASTER", "BOOK_BILL_ID = 901"), 0);
    // Deleting the bill takes its five copies with it, so no copy is left pointing at a missing
    // bill.
    QCOMPARE(count("ACCESSION_MASTER", "BOOK_BILL_ID = 901"), 0);
}

void TestLibraryScreens::specimenBillNeedsItsNumber() {
    test::TestDb t;
    seedCatalogue();
    session().currentFirmId = 1; // the test database resets the session
    ScriptedMessagesGuard msgs;
    frmSpecimenBooks s;
    s.show();
    // Specimen copies are numbered in a series of their own, kept in their own tables, and none
    // are seeded, so the label starts at 0.
    QCOMPARE(s.lastLabel(), QStringLiteral("Last Accession No. = 0"));
    s.onAdd();
    pickVendor(s);
    typeLine(s, 0, QStringLiteral("sample"), QStringLiteral("2"), QStringLiteral("50"));
    QVERIFY(!s.save());
    QVERIFY(msgs->sawText(QStringLiteral("Please enter bill No")));
    QCOMPARE(count("SPECIMAN_BOOK_BILL_MASTER"), 0);
    // Only the missing number is filled in. The vendor and the line typed before the refusal must
    // still be there for this save to pass.
    s.findChild<QLineEdit*>(QStringLiteral("txtBillNo"))->setText(QStringLiteral("SP-1"));
    QVERIFY(s.save());
    // Lowest and highest code are compared as text, which is enough for the two copies S-1 and
    // S-2.
    QCOMPARE(
        value("SELECT MIN(ACCESSION_CODE) || ' ' || MAX(ACCESSION_CODE) FROM ACCESSION_MASTER_S").toString(),
        QStringLiteral("S-1 S-2"));
    QCOMPARE(s.lastLabel(), QStringLiteral("Last Accession No. = 2"));
}

void TestLibraryScreens::refusedSaveKeepsTheTypedBill() {
    test::TestDb t;
    seedCatalogue();
    session().currentFirmId = 1; // the test database resets the session
    ScriptedMessagesGuard msgs;
    frmBookBillMaster s;
    startBill(s, QStringLiteral("A1"));
    typeLine(s, 0, QStringLiteral("algebra"), QStringLiteral("3"), QStringLiteral("10"));
    QVERIFY(s.save());
    // Lends copy 2 of the three just saved. Cutting the quantity from 3 to 1 would remove copies 2
    // and 3, so the save must be refused, naming the lent copy by its code 2-S.
    QVERIFY(CopyStatus(BillSeries::library(QStringLiteral("SCHOOL"))).apply(CopyStatus::Change::Issue, 2));
    QVERIFY(s.showBill(1));
    QVERIFY(s.onEdit());
    ui::setGridText(s.grid(), 0, BookEntryScreen::ColQty, QStringLiteral("1"));
    s.grid()->setCurrentCell(0, BookEntryScreen::ColQty);
    s.recalc();
    QVERIFY(!s.save());
    QVERIFY(msgs->last()->text.contains(QStringLiteral("'2-S'")));
    // After the refusal the screen is still editing and shows the typed 1, while the table still
    // has all three copies.
    QCOMPARE(s.mode(), BookEntryScreen::Mode::Editing);
    QCOMPARE(ui::gridText(s.grid(), 0, BookEntryScreen::ColQty), QStringLiteral("1"));
    QCOMPARE(count("ACCESSION_MASTER"), 3);
    // Paying without a ledger is refused before anything is written.
    ui::setGridText(s.grid(), 0, BookEntryScreen::ColQty, QStringLiteral("4"));
    // Quantity 4 only adds a copy and is acceptable in itself, so the amount paid without a ledger
    // is the sole reason for this refusal. Once the amount is cleared, the same bill saves with 4
    // copies.
    s.findChild<QLineEdit*>(QStringLiteral("TxtAmount"))->setText(QStringLiteral("40"));
    QVERIFY(!s.save());
    QCOMPARE(msgs->last()->text, QStringLiteral("Please Select the Ledger A/c"));
    s.findChild<QLineEdit*>(QStringLiteral("TxtAmount"))->clear();
    QVERIFY(s.save());
    QCOMPARE(count("ACCESSION_MASTER"), 4);
}

// A title line without its book name or subject is refused with the line
// named; nothing is written until the line is whole.
void TestLibraryScreens::lineWithoutItsNameOrSubjectRefused() {
    test::TestDb t;
    seedCatalogue();
    session().currentFirmId = 1; // the test database resets the session
    ScriptedMessagesGuard msgs;
    frmBookBillMaster s;
    startBill(s, QStringLiteral("B7"));
    typeLine(s, 0, QStringLiteral("algebra"), QStringLiteral("3"), QStringLiteral("10"));
    s.enterInGrid();
    typeLine(s, 1, QStringLiteral("geometry"), QStringLiteral("2"), QStringLiteral("10"));
    ui::setGridText(s.grid(), 0, BookEntryScreen::ColBookName, QString());
    QVERIFY(!s.save());
    QCOMPARE(msgs->last()->text, QStringLiteral("Please enter the Book Name and pick the Subject of line 1"));
    QCOMPARE(s.grid()->currentRow(), 0);
    QCOMPARE(s.grid()->currentColumn(), int(BookEntryScreen::ColBookName));
    QCOMPARE(count("BOOK_BILL_MASTER"), 0);
    QCOMPARE(count("ACCESSION_MASTER"), 0);
    ui::setGridText(s.grid(), 0, BookEntryScreen::ColBookName, QStringLiteral("algebra"));
    // Only the id is emptied; the cell still reads MATHEMATICS. The refusal shows that the check
    // goes by the id and not by the visible text.
    ui::setGridText(s.grid(), 0, BookEntryScreen::ColSubjectId, QString());
    QVERIFY(!s.save());
    QCOMPARE(s.grid()->currentColumn(), int(BookEntryScreen::ColSubject));
    QCOMPARE(count("BOOK_BILL_MASTER"), 0);
    ui::setGridText(s.grid(), 0, BookEntryScreen::ColSubjectId, QStringLiteral("1"));
    QVERIFY2(s.save(), qPrintable(msgs->last()->text));
    // 3 + 2 copies, written once by the save that passed; the two refused saves left none behind.
    QCOMPARE(count("ACCESSION_MASTER"), 5);
}

// The bill's last line: left as the empty entry line (or with only a subject
// that found nothing) it is no title line and the bill is saved without it;
// once it has a book name, a quantity or a rate it is checked like every
// other line, so a subject tabbed through instead of picked is refused there
// too, with the line named and nothing written.
void TestLibraryScreens::lastLineCheckedOnceUsed_data() {
    QTest::addColumn<QString>("bookName");
    QTest::addColumn<QString>("subject"); // typed, not picked
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("rate");
    // A value of 0 or more is the grid column where the cursor must stand after the refusal.
    QTest::addColumn<int>("refusedColumn"); // -1: saved with the first line alone
    QTest::newRow("empty entry line") << QString() << QString() << QString() << QString() << -1;
    QTest::newRow("subject that found nothing") << QString() << "zz" << QString() << QString() << -1;
    QTest::newRow("subject tabbed through") << "physics"
                                            << "phy"
                                            << "3"
                                            << "350" << int(BookEntryScreen::ColSubject);
    QTest::newRow("no subject typed") << "physics" << QString() << "3"
                                      << "350" << int(BookEntryScreen::ColSubject);
    // Name and subject are both missing here, and the cursor is expected on Subject. It goes to
    // Book Name when the name alone is missing, as the test above shows.
    QTest::newRow("figures without a book name") << QString() << QString() << "3"
                                                 << "350" << int(BookEntryScreen::ColSubject);
}

void TestLibraryScreens::lastLineCheckedOnceUsed() {
    QFETCH(QString, bookName);
    QFETCH(QString, subject);
    QFETCH(QString, qty);
    QFETCH(QString, rate);
    QFETCH(int, refusedColumn);
    test::TestDb t;
    seedCatalogue();
    session().currentFirmId = 1; // the test database resets the session
    ScriptedMessagesGuard msgs;
    frmBookBillMaster s;
    startBill(s, QStringLiteral("B8"));
    typeLine(s, 0, QStringLiteral("algebra"), QStringLiteral("2"), QStringLiteral("10"));
    s.enterInGrid();
    QCOMPARE(s.grid()->rowCount(), 2);
    QTableWidget* g = s.grid();
    // The cells are written directly instead of through typeLine, so nothing is picked and the
    // subject id of this line stays empty in every data row.
    ui::setGridText(g, 1, BookEntryScreen::ColBookName, bookName);
    ui::setGridText(g, 1, BookEntryScreen::ColSubject, subject);
    ui::setGridText(g, 1, BookEntryScreen::ColQty, qty);
    ui::setGridText(g, 1, BookEntryScreen::ColRate, rate);
    g->setCurrentCell(1, BookEntryScreen::ColRate);
    s.recalc();
    if (refusedColumn < 0) {
        QVERIFY2(s.save(), qPrintable(msgs->last() ? msgs->last()->text : QString()));
        QCOMPARE(count("BOOK_BILL_MASTER"), 1);
        // Amounts are stored in paise: 2 x 10 rupees is 2000. The sum also shows that the unused
        // last line added nothing.
        QCOMPARE(value("SELECT SUM(AMOUNT) FROM BOOK_MASTER").toLongLong(), 2000);
        QCOMPARE(count("BOOK_MASTER"), 1);
        QCOMPARE(count("ACCESSION_MASTER"), 2);
        return;
    }
    // 2 x 10 + 3 x 350 = 1070: the total already includes the unfinished line, so a save that
    // silently dropped it would not match the amount on the screen.
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtBillAmount"))->text(), QStringLiteral("1070"));
    QVERIFY(!s.save());
    QCOMPARE(msgs->last()->text, QStringLiteral("Please enter the Book Name and pick the Subject of line 2"));
    QCOMPARE(s.mode(), BookEntryScreen::Mode::Adding);
    QCOMPARE(g->currentRow(), 1);
    QCOMPARE(g->currentColumn(), refusedColumn);
    QCOMPARE(count("BOOK_BILL_MASTER"), 0);
    QCOMPARE(count("BOOK_MASTER"), 0);
    QCOMPARE(count("ACCESSION_MASTER"), 0);
}

void TestLibraryScreens::damageAndRepairScreens() {
    test::TestDb t;
    seedCatalogue();
    session().currentFirmId = 1; // the test database resets the session
    putCopy(1, QStringLiteral("1"), 1);
    putCopy(2, QStringLiteral("1"), 2);
    // Marks copy 2 as lent in BANK_STATUS alone; its STATUS_BOOK is not touched. The damage list
    // has to look at both columns.
    db::SqlQuery::run(QStringLiteral("UPDATE ACCESSION_MASTER SET BANK_STATUS = 'I' WHERE ACCESSION_NO = 2"));
    ScriptedMessagesGuard msgs;
    frmDamageBookP d;
    d.show();
    // The copy lent through the book bank is not offered.
    QCOMPARE(d.books()->count(), 1);
    QCOMPARE(d.books()->itemText(0), QStringLiteral("1-S @ OLD BOOK"));
    // Clearing the index first makes sure that the typed text does not sit on top of an earlier
    // pick.
    d.books()->setCurrentIndex(-1);
    d.books()->setEditText(QStringLiteral("nothing"));
    QVERIFY(!d.damage(false));
    QVERIFY(msgs->sawText(QStringLiteral("Please Select Book")));
    d.books()->setCurrentIndex(0);
    // Called with true, damage asks a second question, and No to it must leave the copy available.
    // Called with false, a single Yes is enough.
    msgs->answers = {MessageService::Answer::Yes, MessageService::Answer::No};
    QVERIFY(!d.damage(true));
    QCOMPARE(value("SELECT STATUS_BOOK FROM ACCESSION_MASTER WHERE ACCESSION_NO = 1").toString(),
             QStringLiteral("A"));
    msgs->answers = {MessageService::Answer::Yes};
    QVERIFY(d.damage(false));
    QVERIFY(msgs->sawText(QStringLiteral("Damage Entry Done")));
    // Copy 1 is now damaged and copy 2 is still lent, so nothing is left to offer.
    QCOMPARE(d.books()->count(), 0);

    // Built only after the damage entry, so that copy 1 is already in the grid when the screen
    // opens.
    frmBookRepair r;
    r.show();
    QCOMPARE(r.grid()->rowCount(), 1);
    QCOMPARE(ui::gridText(r.grid(), 0, 0), QStringLiteral("OLD BOOK / 1"));
    QVERIFY(!r.repair()); // nothing picked
    r.pickRow(0);
    msgs->answers = {MessageService::Answer::Yes};
    QVERIFY(r.repair());
    QCOMPARE(r.grid()->rowCount(), 0);
    // Joins both status columns in one text: after the repair the copy must be available in the
    // library and in the book bank alike.
    QCOMPARE(
        value("SELECT STATUS_BOOK || BANK_STATUS FROM ACCESSION_MASTER WHERE ACCESSION_NO = 1").toString(),
        QStringLiteral("AA"));
}

void TestLibraryScreens::lineTakenOffKeepsItsNumber() {
    test::TestDb t;
    seedCatalogue();
    session().currentFirmId = 1; // the test database resets the session
    BookBill b = bill({line(1, QStringLiteral("algebra"), 1), line(2, QStringLiteral("optics"), 2)});
    // Stores the bill through the writer, without a screen, so the test starts from a bill that is
    // already on file.
    BookBillWriter(BillSeries::library(QStringLiteral("SCHOOL"))).save(b, 1);
    ScriptedMessagesGuard msgs;
    frmBookBillMaster s;
    s.show();
    QVERIFY(s.showBill(1));
    QVERIFY(s.onEdit());
    QCOMPARE(s.grid()->rowCount(), 3); // an entry line follows the stored ones
    // Line 2 and the entry line taken off; a line added now is a new title line, not line 2.
    msgs->answers = {MessageService::Answer::Yes, MessageService::Answer::Yes};
    s.grid()->setCurrentCell(2, BookEntryScreen::ColBookName);
    s.deleteGridRow();
    s.grid()->setCurrentCell(1, BookEntryScreen::ColBookName);
    s.deleteGridRow();
    s.appendRow();
    // The number 2 is not given out again although its line is gone. If it were, the save would
    // treat chemistry as a change to the stored optics title.
    QCOMPARE(ui::gridText(s.grid(), 1, BookEntryScreen::ColNo), QStringLiteral("3"));
    typeLine(s, 1, QStringLiteral("chemistry"), QStringLiteral("1"), QStringLiteral("10"));
    QVERIFY(s.save());
    QCOMPARE(count("BOOK_MASTER", "BOOK_ID = 2"), 0);
    QCOMPARE(value("SELECT BOOK_NAME FROM BOOK_MASTER WHERE BOOK_ID = 3").toString(),
             QStringLiteral("CHEMISTRY"));
    QCOMPARE(count("ACCESSION_MASTER", "BOOK_NAME = 'OPTICS'"), 0);
    // One copy of algebra and one of chemistry; the copies of optics went with their line.
    QCOMPARE(count("ACCESSION_MASTER"), 2);
}

void TestLibraryScreens::everyLibraryEntryHasItsScreen() {
    // Fills the registry that the loop reads. The names are lookup keys, so they must match the
    // registered spelling exactly; a missing one is printed by the failing check.
    registerScreens();
    const QStringList names{"frmBookBillMaster",  "frmAccessionMaster",
                            "frmSpecimenBooks",   "frmAccessionMasterSpecimen",
                            "frmSubjectMaster",   "frmAuthorMaster",
                            "frmPublisherMaster", "frmDamageBookP",
                            "frmBookRepair",      "frmOPAC",
                            "rptBookStock",       "rptBookStockSpecimen",
                            "rptBookDamage",      "rptBookSummary"};
    for (const QString& n : names)
        QVERIFY2(ui::ScreenRegistry::instance().has(n), qPrintable(n));
}

// Supplies main with the application object that widgets need. The include after it brings in the
// generated meta-object code, required because a Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestLibraryScreens)
#include "tst_screens.moc"
