/*
 * Drives the accession register screens for library and specimen books: which copies they list,
 * which cells can be edited and what a save writes. The tests type into the grid, call the save
 * methods and then compare the database with the grid, using fillExisting() to load the stored
 * values again. Bills have to be saved before a screen is constructed, since the grid is read
 * without a further call. The library register shows the series of the session's institutionKind,
 * so the session too must be set beforehand.
 */
#include "LibraryFixture.h"
#include "fixtures/TestDb.h"
#include "library/AccessionRegisterScreen.h"
#include "library/BookBillWriter.h"
#include "library/PickList.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/ui/Grid.h"

#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::library;

class TestRegister : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so the COLLEGE setting made in specimenRegister
    // cannot carry over into another test.
    void init() {
        resetSession();
        session().institutionKind = QStringLiteral("SCHOOL");
    }
    void listsTheSeriesWithItsStatus();
    void savesEditsAndPicks();
    void failedSaveAllKeepsTheEdits();
    void specimenRegister();
};

namespace {
using C = AccessionRegisterScreen;

// Saves three bills, the middle one for the college. Bill ids run on across both series while the
// codes count within one: the optics bill has id 3 and its copy is 3-S, although a college bill
// was saved in between.
void twoBills() {
    seedCatalogue();
    BookBillWriter school(BillSeries::library(QStringLiteral("SCHOOL")));
    BookBill a = bill({line(1, QStringLiteral("algebra"), 2)}, QStringLiteral("A"));
    school.save(a, 1);
    BookBillWriter college(BillSeries::library(QStringLiteral("COLLEGE")));
    BookBill c = bill({line(1, QStringLiteral("calculus"), 1)}, QStringLiteral("C"));
    college.save(c, 1);
    BookBill b = bill({line(1, QStringLiteral("optics"), 1, 5000, 2)}, QString());
    school.save(b, 1);
}
} // namespace

void TestRegister::listsTheSeriesWithItsStatus() {
    test::TestDb t;
    twoBills();
    db::SqlQuery::run(
        QStringLiteral("UPDATE ACCESSION_MASTER SET BANK_STATUS = 'I' WHERE ACCESSION_CODE = '2-S'"));
    // A bill whose supplier is gone (as an older version could leave it)
    // drops out of the register.
    BookBill orphan = bill({line(1, QStringLiteral("lost"), 1)});
    // save() fills in billId, which the update below needs to find this bill.
    BookBillWriter(BillSeries::library(QStringLiteral("SCHOOL"))).save(orphan, 1);
    db::SqlQuery::run(QStringLiteral("UPDATE BOOK_BILL_MASTER SET VENDER_ID = 999 WHERE BOOK_BILL_ID = :b"),
                      {{QStringLiteral(":b"), *orphan.billId}});
    test::TestDb::keepOlderRows({QStringLiteral("BOOK_BILL_MASTER.VENDER_ID")});
    frmAccessionMaster s;
    QTableWidget* g = s.grid();
    // Three rows are the two algebra copies and the optics copy. The college copy belongs to
    // another series and the orphan has no supplier to join to.
    QCOMPARE(g->rowCount(), 3);
    QCOMPARE(g->columnCount(), 19);
    QCOMPARE(ui::gridText(g, 0, C::ColCode), QStringLiteral("1-S"));
    QCOMPARE(ui::gridText(g, 2, C::ColCode), QStringLiteral("3-S"));
    // The cell joins the bill id and the bill number with a slash, so a bill without a number ends
    // in the slash.
    QCOMPARE(ui::gridText(g, 2, C::ColBill), QStringLiteral("3/"));
    QCOMPARE(ui::gridText(g, 0, C::ColBill), QStringLiteral("1/A"));
    // Both algebra copies come from bill 1, so its cell spans their two rows.
    QCOMPARE(g->rowSpan(0, C::ColBill), 2);
    QCOMPARE(ui::gridText(g, 0, C::ColSource), QStringLiteral("BOOK HOUSE"));
    QCOMPARE(ui::gridText(g, 0, C::ColBillDate), QStringLiteral("10-Apr-2024"));
    QCOMPARE(g->item(0, C::ColCode)->background().color(), QColor(255, 224, 192));
    // Row 1 is copy 2-S, marked above as out through the book bank; row 0 shows the colour of a
    // copy that is in.
    QCOMPARE(g->item(1, C::ColCode)->background().color(), QColor(128, 128, 128));
    for (int c : {int(C::ColTitle), int(C::ColEdition), int(C::ColPages), int(C::ColVolume), int(C::ColPrice),
                  int(C::ColIsbn), int(C::ColRack)})
        QVERIFY2(s.isEditable(c), qPrintable(QString::number(c)));
    for (int c :
         {int(C::ColSubject), int(C::ColSource), int(C::ColRemark), int(C::ColOrderDate), int(C::ColCode)})
        QVERIFY(!s.isEditable(c));
}

void TestRegister::savesEditsAndPicks() {
    test::TestDb t;
    twoBills();
    ScriptedMessagesGuard msgs;
    frmAccessionMaster s;
    QTableWidget* g = s.grid();
    // Price text is read up to the first character that is not part of a number and stored in
    // hundredths: 12.50abc becomes 1250. The rack is stored without its outer blanks.
    ui::setGridText(g, 0, C::ColPrice, QStringLiteral("12.50abc"));
    ui::setGridText(g, 0, C::ColRack, QStringLiteral(" R-7 "));
    ui::setGridText(g, 0, C::ColIsbn, QStringLiteral("978-0"));
    // Answers must be queued before the call that asks. After No nothing is written, but the typed
    // cells stay, so the same edits are saved by the Yes that follows.
    msgs->answers = {MessageService::Answer::No};
    QVERIFY(!s.saveSingle(0));
    QVERIFY(msgs->last()->text == QStringLiteral("Do you want to save Accession No. '1-S'"));
    QVERIFY(value("SELECT LOCATION FROM ACCESSION_MASTER WHERE ACCESSION_CODE = '1-S'").toString().isEmpty());
    msgs->answers = {MessageService::Answer::Yes};
    QVERIFY(s.saveSingle(0));
    QCOMPARE(value("SELECT MRP FROM ACCESSION_MASTER WHERE ACCESSION_CODE = '1-S'").toLongLong(), 1250);
    QCOMPARE(value("SELECT LOCATION FROM ACCESSION_MASTER WHERE ACCESSION_CODE = '1-S'").toString(),
             QStringLiteral("R-7"));
    QCOMPARE(value("SELECT ACCESSION_NUM FROM ACCESSION_MASTER WHERE ACCESSION_CODE = '1-S'").toLongLong(),
             1);
    // Picking an author writes the title line at once: both copies of it carry it.
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO AUTHOR_MASTER (AUTHOR_ID, AUTHOR_NAME) VALUES (1, 'NEW AUTHOR')"));
    // The author was added after the screen was built, yet the pick list offers it, so the names
    // are read when the list opens.
    QVERIFY(s.openPick(1, C::ColAuthor));
    QVERIFY(s.pickList()->pickSelected());
    QCOMPARE(ui::gridText(g, 1, C::ColAuthor), QStringLiteral("NEW AUTHOR"));
    // One title row serves both copies, which is why row 0 shows the author too once the grid is
    // reloaded.
    QCOMPARE(count("BOOK_MASTER", "AUTHOR = 'NEW AUTHOR'"), 1);
    s.fillExisting();
    QCOMPARE(ui::gridText(g, 0, C::ColAuthor), QStringLiteral("NEW AUTHOR"));
}

void TestRegister::failedSaveAllKeepsTheEdits() {
    test::TestDb t;
    twoBills();
    ScriptedMessagesGuard msgs;
    // Allocated with new because WA_DeleteOnClose lets Qt delete the widget after a close; the
    // QPointer turns null once that has happened.
    auto* s = new frmAccessionMaster;
    s->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> alive(s);
    s->show();
    ui::setGridText(s->grid(), 0, C::ColTitle, QStringLiteral("ALGEBRA VOL I"));
    // Another workstation deletes the last bill meanwhile.
    BookBillWriter(BillSeries::library(QStringLiteral("SCHOOL"))).remove(3);
    QVERIFY(!s->saveAll());
    QVERIFY(alive);
    QCOMPARE(ui::gridText(s->grid(), 0, C::ColTitle), QStringLiteral("ALGEBRA VOL I"));
    // Row 0 itself was still valid, but the vanished copy in row 2 fails the whole save, so no
    // edit from any row may reach the table.
    QCOMPARE(count("ACCESSION_MASTER", "BOOK_NAME = 'ALGEBRA VOL I'"), 0);
    // Reloading drops the row of the deleted bill, after which saveAll has only existing copies to
    // write.
    s->fillExisting();
    QVERIFY(s->saveAll());
    delete s;
}

void TestRegister::specimenRegister() {
    test::TestDb t;
    seedCatalogue();
    session().institutionKind = QStringLiteral("COLLEGE");
    // The specimen series takes no institution, and its codes put the letter first: S-2, not 2-S.
    BookBillWriter w(BillSeries::specimenBooks());
    BookBill b = bill({line(1, QStringLiteral("sample"), 2)});
    w.save(b, 1);
    frmAccessionMasterSpecimen s;
    QTableWidget* g = s.grid();
    QCOMPARE(g->columnCount(), 17);
    QCOMPARE(g->rowCount(), 2);
    QCOMPARE(ui::gridText(g, 1, C::ColCode), QStringLiteral("S-2"));
    // The remark is open for editing here, while the library register keeps it read-only.
    QVERIFY(s.isEditable(C::ColRemark));
    ui::setGridText(g, 1, C::ColRemark, QStringLiteral("from the fair"));
    // The page count is written to the copy's own PAGE column, as the query below shows, but the
    // grid fills the cell from the title line when it loads.
    ui::setGridText(g, 1, C::ColPages, QStringLiteral("120"));
    QVERIFY(s.saveAll());
    QCOMPARE(
        value("SELECT ACCESSION_REMARK || ' ' || PAGE FROM ACCESSION_MASTER_S WHERE ACCESSION_CODE = 'S-2'")
            .toString(),
        QStringLiteral("from the fair 120"));
    // PAGES shows the title line's pages again after a reload.
    s.fillExisting();
    QCOMPARE(ui::gridText(g, 1, C::ColPages), QStringLiteral("350"));
}

QTEST_MAIN(TestRegister)
#include "tst_register.moc"
