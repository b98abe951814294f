#include "InventoryFixture.h"
#include "fixtures/GridTyping.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "inventory/IssueReportScreens.h"
#include "inventory/IssueReports.h"
#include "inventory/IssueSlipScreen.h"
#include "inventory/LineAmount.h"
#include "inventory/PurchaseOrders.h"
#include "inventory/frmStockPurchaseOrder.h"
#include "platform/core/AmountBound.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"
#include "students/frmStudentSearch.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <QtWidgets>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

class TestIssueScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {}
    void lineFigures_data();
    void lineFigures();
    void stockFiguresOfTheParts();
    void figureOnEveryScreenBeforeAndAfterSave();
    void saveLoadAndRefusals();
    void studentPickShowsThePickedOnesFather();
    void cellsEditedInPlace();
    void unitsCellShowsWhatTheLineStores_data();
    void unitsCellShowsWhatTheLineStores();
    void unitsBoxShowsTheFactorStored();
    void lineCheckedBeforeItsCellIsTaken();
    void figuresTooLargeRefusedWhereTyped();
    void documentListKeys();
    void listsReadAgainAfterAMaster();
    void receiptsAndReprints();
    void consumptionReports();
};

namespace {
using Cols = std::initializer_list<std::pair<const char*, const char*>>;
QVariantMap line(qint64 item, Cols cols) {
    QVariantMap m{{QStringLiteral("ITEM_ID"), item}};
    for (const auto& [c, v] : cols)
        m[QLatin1String(c)] = qty(v).toVariant();
    return m;
}

// Items PEN (1, rate 2.5), INK (2, purchase unit BX, issue unit PC) and GLUE
// (3); staff RAJ (21) and RANI (22, firm 2); two students named ASHA.
void seed() {
    seedMasters();
    db::SqlQuery::run(QStringLiteral("UPDATE UNIVERSITY_MASTER SET UNIVERSITY_PFX1 = 'SCH', FIRM_NAME = "
                                     "'CITY SCHOOL' WHERE UNIVERSITY_ID = 1"));
    putItem(1, QStringLiteral("PEN"), 1);
    putItem(2, QStringLiteral("INK"), 2);
    putItem(3, QStringLiteral("GLUE"), 3);
    db::SqlQuery::run(QStringLiteral("UPDATE ITEM_MASTER SET ITEM_RT = 25000 WHERE ITEM_ID = 1"));
    db::SqlQuery::run(QStringLiteral("UPDATE ITEM_MASTER SET UNIT_ID = 2 WHERE ITEM_ID = 2"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'CLERK')"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) "
                       "VALUES (1, 'OFFICE', 'OFFICE')"));
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE) VALUES (1, 'PERMANENT')"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (101, "
                       "'Staff'), (102, 'Staff')"));
    db::SqlQuery::run(QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_PFX1, "
                                     "FIRM_NAME) VALUES (2, 'COL', 'COLLEGE')"));
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, EMP_GROUP_ID, "
        "RECR_ID, LEDGER_ID, CITY_ID, NAME, STATUS) VALUES (21, 1, 501, 101, 1, 1, 1, 9, 1, 'RAJ', 'Yes'), "
        "(22, 2, 502, 102, 1, 1, 1, 9, 1, 'RANI', 'Yes')"));
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) VALUES (1, 'CLASS I', 1)"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME) VALUES "
                       "(1, 1, 'A'), (2, 1, 'B')"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME, F_NAME, COURSE_ID, "
                       "SEMESTER_ID) VALUES (1, 'ASHA', 'RAM', 1, 1), (2, 'ASHA', 'SHYAM', 1, 2)"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, COURSE_ID, "
                       "SEMESTER_ID, STUDENT_STATUS) VALUES (11, 1, 1, 1, 'NEW'), (12, 2, 1, 2, "
                       "'NEW')"));
    session().currentFirmId = 1;
    session().firmScopeMode = 1;
    session().firmName = QStringLiteral("CITY SCHOOL");
    session().currentUserId = QStringLiteral("1");
}

QString cell(IssueSlipScreen& s, int row, int col) {
    return ui::gridText(s.grid(), row, col);
}
// X/NET/REM/AMT/V AMT of a grid row.
QString figuresOf(IssueSlipScreen& s, int row) {
    QStringList out;
    for (int c :
         {IssueSlipScreen::ColX, IssueSlipScreen::ColNet, IssueSlipScreen::ColAmt, IssueSlipScreen::ColVAmt})
        out << cell(s, row, c);
    return out.join(QLatin1Char('/'));
}
// A line added as the clerk adds it: pick, the fields, Ins.
bool addLine(IssueSlipScreen& s, qint64 item, const char* q, const char* f, const char* u, const char* r,
             const char* v) {
    s.pickItem(item);
    s.setLineFields(QLatin1String(q), QLatin1String(f), QLatin1String(u), QLatin1String(r), QLatin1String(v));
    return s.insertLine();
}
std::unique_ptr<IssueSlipScreen> screen(SlipKind k) {
    switch (k) {
    case SlipKind::Staff:
        return std::make_unique<frmGatePass>();
    case SlipKind::Others:
        return std::make_unique<frmGatePassOther>();
    case SlipKind::Student:
        return std::make_unique<frmGatePassStudent>();
    }
    return nullptr;
}
// Names the recipient of a new slip on its screen.
void nameRecipient(IssueSlipScreen& s) {
    if (s.kind() == SlipKind::Others)
        s.findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("VISITOR"));
    else
        QVERIFY(s.pickRecipient(s.kind() == SlipKind::Staff ? 21 : 11));
}
} // namespace

void TestIssueScreens::lineFigures_data() {
    QTest::addColumn<QStringList>("entry"); // qty, free, units, rate, vat
    QTest::addColumn<QString>("expected");  // X/NET/AMT/V AMT
    QTest::newRow("no units") << QStringList{"10", "2", "", "5", "12"} << "1/12/50/56";
    QTest::newRow("units 6") << QStringList{"10", "2", "6", "5", "0"} << "6/72/300/300";
    QTest::newRow("half a unit") << QStringList{"4", "0", "0.5", "10", "0"} << "1/4/40/40";
    QTest::newRow("units 2, free 1") << QStringList{"3", "1", "2", "10", "5"} << "2/8/60/63";
    QTest::newRow("no rate") << QStringList{"4", "", "", "", "5"} << "1/4/0/0";
}

void TestIssueScreens::lineFigures() {
    QFETCH(QStringList, entry);
    QFETCH(QString, expected);
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmGatePass s;
    s.clickAdd();
    s.pickItem(2);
    s.setLineFields(entry[0], entry[1], entry[2], entry[3], entry[4]);
    QVERIFY(s.insertLine());
    QCOMPARE(figuresOf(s, 0), expected);
    QCOMPARE(msgs->last()->text, QStringLiteral("Do you want to add more Items???"));
    QCOMPARE(msgs->last()->title, QStringLiteral("Item Issue..."));
    // The line boxes are emptied; the item stays chosen.
    QVERIFY(s.findChild<QLineEdit*>(QStringLiteral("txtQty"))->text().isEmpty());
    QCOMPARE(s.findChild<QComboBox*>(QStringLiteral("cboItem"))->currentText(), QStringLiteral("INK"));
}

void TestIssueScreens::stockFiguresOfTheParts() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    // Opening 10, received 5 + 2 free, returned by staff 1, issued to others 3
    // and to staff 4, returned to suppliers 1, written off 2.
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, "
                       "OPEN_QTY) VALUES (1, 1, 3, 1, 100000)"));
    StockDocumentWriter(series::purchases())
        .save(std::nullopt, 1, {}, {line(3, {{"ISSUE", "5"}, {"ISSUE_FREE", "2"}})});
    StockDocumentWriter(series::staffReturns())
        .save(std::nullopt, 1, {}, {line(3, {{"ITEM_RETURNED", "1"}})});
    StockDocumentWriter(series::otherIssues())
        .save(std::nullopt, 1, {}, {line(3, {{"ISSUED", "3"}, {"NET_QTY", "3"}})});
    StockDocumentWriter(series::staffIssues())
        .save(std::nullopt, 1, {}, {line(3, {{"ISSUED", "4"}, {"NET_QTY", "4"}})});
    StockDocumentWriter(series::supplierReturns())
        .save(std::nullopt, 1, {}, {line(3, {{"ITEM_RETURNED", "1"}})});
    StockDocumentWriter(series::breakages()).save(std::nullopt, 1, {}, {line(3, {{"QTY", "2"}})});
    // A grid line of NET 1, then the pick: 7.
    frmGatePassOther s;
    s.clickAdd();
    QVERIFY(addLine(s, 3, "1", "", "", "", ""));
    s.pickItem(3);
    QCOMPARE(s.stockText(), QStringLiteral("7"));
    QCOMPARE(cell(s, 0, IssueSlipScreen::ColRem), QStringLiteral("7"));

    // Opening 100, received 40 + 5, returned by staff 3, to staff 60, to
    // suppliers 8; a line of NET 10, then one of NET 12: REM 58, the first kept.
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, "
                       "OPEN_QTY) VALUES (2, 1, 1, 1, 1000000)"));
    StockDocumentWriter(series::purchases())
        .save(std::nullopt, 1, {}, {line(1, {{"ISSUE", "40"}, {"ISSUE_FREE", "5"}})});
    StockDocumentWriter(series::staffReturns())
        .save(std::nullopt, 1, {}, {line(1, {{"ITEM_RETURNED", "3"}})});
    StockDocumentWriter(series::staffIssues())
        .save(std::nullopt, 1, {}, {line(1, {{"ISSUED", "60"}, {"NET_QTY", "60"}})});
    StockDocumentWriter(series::supplierReturns())
        .save(std::nullopt, 1, {}, {line(1, {{"ITEM_RETURNED", "8"}})});
    frmGatePass staff;
    staff.clickAdd();
    QVERIFY(addLine(staff, 1, "10", "", "", "2", ""));
    QVERIFY(addLine(staff, 1, "10", "2", "", "2", ""));
    QCOMPARE(cell(staff, 0, IssueSlipScreen::ColRem), QStringLiteral("70"));
    QCOMPARE(cell(staff, 1, IssueSlipScreen::ColRem), QStringLiteral("58"));
    // The pick put the item's rate into the rate box.
    staff.pickItem(1);
    QCOMPARE(staff.findChild<QLineEdit*>(QStringLiteral("txtRate"))->text(), QStringLiteral("2.5"));

    // A stock of 10 and a first line of 4: 6; a quantity above the stock is
    // taken, its figure negative.
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, "
                       "OPEN_QTY) VALUES (3, 2, 2, 1, 100000)"));
    frmGatePassStudent student;
    student.clickAdd();
    QVERIFY(addLine(student, 2, "4", "", "", "", ""));
    QCOMPARE(cell(student, 0, IssueSlipScreen::ColRem), QStringLiteral("6"));
    QVERIFY(addLine(student, 2, "9", "", "", "", ""));
    QCOMPARE(cell(student, 1, IssueSlipScreen::ColRem), QStringLiteral("-3"));
}

// A 16- or 21-digit text typed into a bill box (each keystroke works the net
// out again) or the VAT cell: refused with a message where it is typed and at
// Save, nothing thrown, nothing stored, the box keeping it.
void TestIssueScreens::figuresTooLargeRefusedWhereTyped() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    const QString percent =
        QStringLiteral("%1 can have at most 14 digits before the point: \"%2\" has more.");
    for (const char* digits : {"1234567890123456", "123456789012345678901"}) {
        frmGatePass s;
        s.clickAdd();
        nameRecipient(s);
        QVERIFY(addLine(s, 2, "4", "", "", "5", ""));
        QVERIFY(!s.cellEditing()->typeInto(0, IssueSlipScreen::ColVat, QLatin1String(digits)));
        QCOMPARE(msgs->last()->text, percent.arg(QStringLiteral("VAT"), QLatin1String(digits)));
        auto* net = s.findChild<QLineEdit*>(QStringLiteral("txtBillNet"));
        const QString netBefore = net->text();
        for (const char* name : {"txtBillTotal", "txtBillDisc", "txtBillST", "txtBillVatPer", "txtBillNet"}) {
            auto* b = s.findChild<QLineEdit*>(QLatin1String(name));
            QVERIFY2(b, name);
            const QString kept = b->text();
            b->setText(QLatin1String(digits));
            const QString held = b->text();
            s.clickAdd();
            const QString box = QLatin1String(name);
            QCOMPARE(msgs->last()->text,
                     box == QLatin1String("txtBillST")       ? percent.arg(QStringLiteral("ST %"), held)
                     : box == QLatin1String("txtBillVatPer") ? percent.arg(QStringLiteral("Vat %"), held)
                     : box == QLatin1String("txtBillTotal")  ? billPastBoundMessage(QStringLiteral("total"))
                     : box == QLatin1String("txtBillDisc") ? billPastBoundMessage(QStringLiteral("discount"))
                                                           : billPastBoundMessage(QStringLiteral("net")));
            QCOMPARE(b->text(), held);
            QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM GATE_PASS")).toInt(), 0);
            b->setText(kept);
            QCOMPARE(net->text(), netBefore);
        }
    }
}

void TestIssueScreens::figureOnEveryScreenBeforeAndAfterSave() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, "
                       "OPEN_QTY) VALUES (1, 1, 1, 1, 1000000)"));
    auto figure = [](SlipKind k) {
        auto s = screen(k);
        s->clickAdd();
        s->pickItem(1);
        return s->stockText();
    };
    int stock = 100;
    for (SlipKind k : {SlipKind::Staff, SlipKind::Others, SlipKind::Student}) {
        auto s = screen(k);
        s->clickAdd();
        nameRecipient(*s);
        // A line Q3 F1 X2 takes 8 on the grid...
        QVERIFY(addLine(*s, 1, "3", "1", "2", "10", "5"));
        s->pickItem(1);
        QCOMPARE(s->stockText(), QString::number(stock - 8));
        s->clickAdd(); // saved (its receipt not printed here: said so)
        QCOMPARE(s->mode(), StockDocumentFrame::Mode::Browse);
        QVERIFY(msgs->sawText(QStringLiteral("The slip is saved; its receipt was not printed.")));
        stock -= 8;
        // ... and once saved, on every screen.
        for (SlipKind other : {SlipKind::Staff, SlipKind::Others, SlipKind::Student})
            QCOMPARE(figure(other), QString::number(stock));
        // Editing the slip counts its line once.
        QVERIFY(s->chooseDocument(s->documents()->entryKey(0)));
        test::screenShot(*s, qPrintable(s->objectName()));
        s->clickEdit();
        s->pickItem(1);
        QCOMPARE(s->stockText(), QString::number(stock));
        s->clickClose();
    }
    QCOMPARE(count(QStringLiteral("GATE_PASS_DETAIL"), QStringLiteral("NET_QTY = 80000")), 1);
    QCOMPARE(count(QStringLiteral("GATE_PASS_DETAIL_S"), QStringLiteral("NET_QTY = 80000 AND SEM_ID = 11")),
             1);
}

void TestIssueScreens::saveLoadAndRefusals() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    // Each kind refuses a slip without its recipient; nothing is written.
    const QStringList refusals{QStringLiteral("Select Employee... "),
                               QStringLiteral("Name can't be Blank..."),
                               QStringLiteral("Select Student... ")};
    int i = 0;
    for (SlipKind k : {SlipKind::Staff, SlipKind::Others, SlipKind::Student}) {
        auto s = screen(k);
        s->clickAdd();
        QVERIFY(addLine(*s, 1, "1", "", "", "", ""));
        s->clickAdd();
        QCOMPARE(s->mode(), StockDocumentFrame::Mode::Adding);
        QCOMPARE(msgs->last()->text, refusals[i++]);
    }
    QCOMPARE(count(QStringLiteral("GATE_PASS")) + count(QStringLiteral("GATE_PASS_O")) +
                 count(QStringLiteral("GATE_PASS_S")),
             0);

    // The insertion's own refusal: no quantity.
    frmGatePass s;
    s.clickAdd();
    msgs->answers = {MessageService::Answer::No};
    s.pickItem(1);
    s.setLineFields(QString(), QString(), QString(), QString(), QString());
    QVERIFY(!s.insertLine());
    QCOMPARE(msgs->last()->text, QStringLiteral("Invalid Selection!! Do you want to Correct???"));
    QCOMPARE(s.lineCount(), 0);

    // Totals 60 + 40, discount 10, VAT 5: 95 (total 100); the net typed over is kept to the paisa.
    s.pickRecipient(21);
    s.findChild<QLineEdit*>(QStringLiteral("txtTruckNo"))->setText(QStringLiteral("hr 12"));
    QVERIFY(addLine(s, 1, "6", "", "", "10", ""));
    QVERIFY(addLine(s, 3, "4", "", "", "10", "18"));
    s.setBillBox(QStringLiteral("txtBillDisc"), QStringLiteral("10"));
    s.setBillBox(QStringLiteral("txtBillVatPer"), QStringLiteral("5"));
    QCOMPARE(s.billBox(QStringLiteral("txtBillTotal")), QStringLiteral("100"));
    QCOMPARE(s.billBox(QStringLiteral("txtBillNet")), QStringLiteral("95"));
    s.setBillBox(QStringLiteral("txtBillNet"), QStringLiteral("94.75"));
    s.clickAdd();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
    QCOMPARE(
        value(QStringLiteral("SELECT GATE_PASS_CODE || '|' || GP_TOTAL || '|' || GP_NET || '|' || SNO FROM "
                             "GATE_PASS"))
            .toString(),
        QStringLiteral("ISSUE-1|10000|9475|21"));

    // Loaded: its own recipient even when the list no longer holds him, and the stored net.
    db::SqlQuery::run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET STATUS = 'No' WHERE SNO = 21"));
    frmGatePass again;
    QCOMPARE(again.documents()->entryText(0), QStringLiteral("ISSUE-1 - RAJ"));
    QVERIFY(again.chooseDocument(again.documents()->entryKey(0)));
    QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("cboName"))->currentText(), QStringLiteral("RAJ"));
    QCOMPARE(again.billBox(QStringLiteral("txtBillNet")), QStringLiteral("94.75"));
    QCOMPARE(again.billBox(QStringLiteral("txtTruckNo")), QStringLiteral("HR 12"));
    QCOMPARE(again.lineCount(), 2);
    // Edited: a line deleted, the slip keeps its number and has one line.
    again.clickEdit();
    QVERIFY(again.deleteLine(0));
    QCOMPARE(msgs->last()->text, QStringLiteral("Do you want to delete this Entry.."));
    QCOMPARE(again.billBox(QStringLiteral("txtBillTotal")), QStringLiteral("40"));
    again.clickAdd();
    QCOMPARE(value(QStringLiteral("SELECT GATE_PASS_CODE || '|' || GP_TOTAL FROM GATE_PASS")).toString(),
             QStringLiteral("ISSUE-1|4000"));
    QCOMPARE(count(QStringLiteral("GATE_PASS_DETAIL")), 1);

    // A slip gone meanwhile: its change is refused with the series' message.
    QVERIFY(again.chooseDocument(again.documents()->entryKey(0)));
    again.clickEdit();
    IssueSlips().remove(SlipKind::Staff, *again.loadedKey());
    again.clickAdd();
    QCOMPARE(msgs->last()->text, QStringLiteral("Hey!!! This Gate Pass can not be Modified..."));
    QCOMPARE(count(QStringLiteral("GATE_PASS")), 0);

    // The others' slip: a blank name is refused as it is left, unless for Cancel.
    frmGatePassOther o;
    o.clickAdd();
    o.show();
    QApplication::setActiveWindow(&o);
    QVERIFY(QTest::qWaitForWindowActive(&o));
    auto* name = o.findChild<QLineEdit*>(QStringLiteral("txtName"));
    name->setText(QStringLiteral("   "));
    name->setFocus();
    msgs->shown.clear();
    o.findChild<QLineEdit*>(QStringLiteral("txtInstitute"))->setFocus();
    QVERIFY(msgs->sawText(QStringLiteral("Name can't be Blank...")));
    QCOMPARE(QApplication::focusWidget(), name);
    msgs->shown.clear();
    o.findChild<QPushButton*>(QStringLiteral("cmdclose"))->setFocus();
    QVERIFY(msgs->shown.empty());
    o.hide();
    // Name and institute in capitals, the department as typed.
    o.findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("mohan"));
    o.findChild<QLineEdit*>(QStringLiteral("txtDepartment"))->setText(QStringLiteral(" Physics "));
    o.findChild<QLineEdit*>(QStringLiteral("txtTruckNo"))->setText(QStringLiteral("98100"));
    QVERIFY(addLine(o, 1, "1", "", "", "", ""));
    o.clickAdd();
    QCOMPARE(value(QStringLiteral(
                       "SELECT GATE_PASS_O_CODE || '|' || ISSUE_TO || '|' || DEPARTMENT || '|' || PHONE "
                       "FROM GATE_PASS_O"))
                 .toString(),
             QStringLiteral("OTHER-1|MOHAN|Physics|98100"));
}

void TestIssueScreens::studentPickShowsThePickedOnesFather() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmGatePassStudent s;
    s.clickAdd();
    auto* name = s.findChild<QComboBox*>(QStringLiteral("cboName"));
    QCOMPARE(name->count(), 2);
    // Typed "as" and Enter: both ASHAs offered (the box fills nothing in for
    // the clerk), the second taken from the list: her father.
    s.show();
    QApplication::setActiveWindow(&s);
    QVERIFY(QTest::qWaitForWindowActive(&s));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("as"));
    QCOMPARE(name->currentText(), QStringLiteral("as"));
    QTest::keyClick(name, Qt::Key_Return);
    auto* pick = s.findChild<QListWidget*>(QStringLiteral("lstName"));
    QVERIFY(pick->isVisible());
    QCOMPARE(pick->count(), 2);
    QTest::keyClick(pick, Qt::Key_Down);
    QTest::keyClick(pick, Qt::Key_Return);
    QCOMPARE(ui::comboKey(name), qint64(12));
    QCOMPARE(s.windowTitle(), QStringLiteral("Father's Name : SHYAM, Class : CLASS I, B"));
    s.hide();
    // The second ASHA picked by her key: her father.
    s.clickClose();
    s.clickAdd();
    QVERIFY(s.pickRecipient(12));
    QCOMPARE(s.windowTitle(), QStringLiteral("Father's Name : SHYAM, Class : CLASS I, B"));
    QCOMPARE(name->count(), 1);
    // The shared student search hands its pick back as a value.
    students::frmStudentSearch::setRunner([](QWidget*, const students::StudentSearchPolicy&) {
        students::FoundEnrolment e;
        e.semId = 11;
        return std::optional<students::FoundEnrolment>(e);
    });
    s.findChild<QPushButton*>(QStringLiteral("cmdName"))->click();
    students::frmStudentSearch::setRunner({});
    QCOMPARE(s.windowTitle(), QStringLiteral("Father's Name : RAM, Class : CLASS I, A"));
    QVERIFY(addLine(s, 1, "2", "", "", "3", ""));
    s.clickAdd();
    QCOMPARE(value(QStringLiteral("SELECT GATE_PASS_CODE_S || '|' || SEM_ID FROM GATE_PASS_S")).toString(),
             QStringLiteral("STI-1|11"));
    QCOMPARE(s.windowTitle(), QStringLiteral("Stock Issue to Students..."));
    // The loaded slip shows its own student, whatever was picked before.
    s.clickAdd();
    s.pickRecipient(12);
    s.clickClose();
    QVERIFY(s.chooseDocument(s.documents()->entryKey(0)));
    QCOMPARE(ui::comboKey(name), qint64(11));
    QCOMPARE(s.documents()->entryText(0), QStringLiteral("STI-1, ASHA, CLASS I, A"));
}

void TestIssueScreens::cellsEditedInPlace() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmGatePass s;
    s.clickAdd();
    QVERIFY(addLine(s, 1, "3", "1", "2", "10", "5"));
    QVERIFY(addLine(s, 2, "4", "", "", "10", ""));
    QCOMPARE(s.billBox(QStringLiteral("txtBillTotal")), QStringLiteral("100"));
    // X, QTY, FREE, RATE and VAT take typing; NET, REM, AMT and V AMT do not.
    ui::GridCellEditing* e = s.cellEditing();
    QVERIFY(!e->typeInto(0, IssueSlipScreen::ColNet, QStringLiteral("1")));
    QVERIFY(!e->typeInto(0, IssueSlipScreen::ColAmt, QStringLiteral("1")));
    // Figures too large to work out: no line added, a cell typed over goes back.
    QVERIFY(!addLine(s, 3, "8901234567890", "", "", "45", ""));
    QCOMPARE(msgs->last()->text, kLineTooLarge);
    QCOMPARE(s.lineCount(), 2);
    // A rate past the program's amount bound is refused as typed with the one
    // message of the bound, a quantity past it in a quantity's words, and the
    // cell keeps what it held. VAT is a percent, not bounded as an amount.
    QCOMPARE(e->refusal(0, IssueSlipScreen::ColRate, QStringLiteral("100000000.01")), amountBoundMessage());
    for (auto [c, what] : {std::pair{IssueSlipScreen::ColX, "X"},
                           {IssueSlipScreen::ColQty, "QTY"},
                           {IssueSlipScreen::ColFree, "FREE"}})
        QCOMPARE(e->refusal(0, c, QStringLiteral("100000000.01")),
                 QStringLiteral("%1 can be at most 10,00,00,000.").arg(QLatin1String(what)));
    QCOMPARE(e->refusal(0, IssueSlipScreen::ColVat, QStringLiteral("100000000.01")), QString());
    QVERIFY(!e->typeInto(1, IssueSlipScreen::ColRate, QStringLiteral("99999999999999")));
    QCOMPARE(msgs->last()->text, amountBoundMessage());
    QCOMPARE(cell(s, 1, IssueSlipScreen::ColRate), QStringLiteral("10"));
    QVERIFY(!e->typeInto(0, IssueSlipScreen::ColX, QStringLiteral("99999999999999")));
    QCOMPARE(cell(s, 0, IssueSlipScreen::ColX), QStringLiteral("2"));
    // Each within the bound, but the line they make past it: refused in the
    // cell, by the line's name, the cell keeping what it held.
    QVERIFY(!e->typeInto(1, IssueSlipScreen::ColRate, QStringLiteral("100000000")));
    QVERIFY(msgs->last()->text.startsWith(QStringLiteral("The line of INK, 4 x 10,00,00,000, comes to ")));
    QVERIFY(msgs->last()->text.endsWith(amountBoundMessage()));
    QCOMPARE(cell(s, 1, IssueSlipScreen::ColRate), QStringLiteral("10"));
    QVERIFY(!e->typeInto(1, IssueSlipScreen::ColQty, QStringLiteral("100000000")));
    QCOMPARE(cell(s, 1, IssueSlipScreen::ColQty), QStringLiteral("4"));
    s.workOutRow(0);
    QCOMPARE(figuresOf(s, 0), QStringLiteral("2/8/60/63"));
    QVERIFY(e->typeInto(0, IssueSlipScreen::ColX, QStringLiteral("0")));
    // Leaving the cell works the row out again (X 0 counts, and shows, 1: NET 4, AMT 30, V AMT 31.5) ...
    s.grid()->setCurrentCell(0, IssueSlipScreen::ColX);
    s.grid()->setCurrentCell(0, IssueSlipScreen::ColQty);
    QCOMPARE(figuresOf(s, 0), QStringLiteral("1/4/30/31.5"));
    // ... the total follows when the grid is left.
    QCOMPARE(s.billBox(QStringLiteral("txtBillTotal")), QStringLiteral("100"));
    s.gridLeft();
    QCOMPARE(s.billBox(QStringLiteral("txtBillTotal")), QStringLiteral("70"));
    // A fraction of a unit counts one unit, as X shows and stores it.
    QVERIFY(addLine(s, 3, "4", "", "0.5", "10", ""));
    s.workOutRow(2);
    QCOMPARE(figuresOf(s, 2), QStringLiteral("1/4/40/40"));
    s.setBillBox(QStringLiteral("txtBillDisc"), QStringLiteral("15"));
    s.setBillBox(QStringLiteral("txtBillVatPer"), QStringLiteral("10"));
    QCOMPARE(s.billBox(QStringLiteral("txtBillNet")), QStringLiteral("105")); // (110 - 15) x 1.1 = 104.5
    s.pickRecipient(21);
    // A rate typed over and saved while the grid still has the focus: the
    // total and net follow the lines (30 + 50 + 40, (120 - 15) x 1.1 = 115.5).
    QVERIFY(e->typeInto(1, IssueSlipScreen::ColRate, QStringLiteral("12.5")));
    s.clickAdd();
    QCOMPARE(value(QStringLiteral("SELECT SUM(AMOUNT) FROM GATE_PASS_DETAIL")).toLongLong(), 12000);
    QCOMPARE(value(QStringLiteral("SELECT GP_TOTAL || '/' || GP_NET FROM GATE_PASS")).toString(),
             QStringLiteral("12000/11600"));
    QCOMPARE(value(QStringLiteral("SELECT NET_QTY FROM GATE_PASS_DETAIL WHERE ITEM_ID = 3")).toLongLong(),
             40000);
}

// The units factor typed into the X cell of a line (QTY 4, FREE 1, RATE 10,
// VAT 5) with the keys, the cell left by Tab, and the slip saved: the cell
// shows the factor the line stores, and NET, AMT and V AMT, shown and stored,
// are worked out from it, on every issue screen. A fraction, 0 and a negative
// figure count one unit.
void TestIssueScreens::unitsCellShowsWhatTheLineStores_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("figures"); // X/NET/AMT/V AMT shown once left
    QTest::addColumn<QString>("stored");  // PER_UNIT/NET_QTY/AMOUNT/VAT_AMOUNT in their units
    const std::pair<SlipKind, const char*> kinds[] = {
        {SlipKind::Staff, "staff"}, {SlipKind::Others, "others"}, {SlipKind::Student, "student"}};
    const struct {
        const char* typed;
        const char* figures;
        const char* stored;
    } rows[] = {
        {"0.5", "1/5/40/42", "10000/50000/4000/4200"},
        {"0.005", "1/5/40/42", "10000/50000/4000/4200"},
        {"-0", "1/5/40/42", "10000/50000/4000/4200"},
        {"0", "1/5/40/42", "10000/50000/4000/4200"},
        {"2.5", "2.5/12.5/100/105", "25000/125000/10000/10500"},
        {"1.00005", "1.0001/5.0005/40/42", "10001/50005/4000/4200"},
        // Emptied, or a word typed: read 0, so the line keeps 1, and X shows it.
        {"", "1/5/40/42", "10000/50000/4000/4200"},
        {"abc", "1/5/40/42", "10000/50000/4000/4200"},
    };
    for (const auto& [kind, name] : kinds)
        for (const auto& r : rows)
            QTest::newRow(
                qPrintable(QStringLiteral("%1, X \"%2\"").arg(QLatin1String(name), QLatin1String(r.typed))))
                << int(kind) << r.typed << r.figures << r.stored;
}

void TestIssueScreens::unitsCellShowsWhatTheLineStores() {
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, figures);
    QFETCH(QString, stored);
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    const std::unique_ptr<IssueSlipScreen> s = screen(SlipKind(kind));
    s->clickAdd();
    nameRecipient(*s);
    QVERIFY(addLine(*s, 1, "4", "1", "", "10", "5"));
    QCOMPARE(figuresOf(*s, 0), QStringLiteral("1/5/40/42"));
    QVERIFY(test::activate(s.get()));
    QLineEdit* box = nullptr;
    if (typed.isEmpty()) {
        // F2 opens the cell; its text selected and deleted.
        s->grid()->setFocus(Qt::OtherFocusReason);
        s->grid()->setCurrentCell(0, IssueSlipScreen::ColX);
        QTest::keyClick(s->grid(), Qt::Key_F2);
        box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box && s->grid()->isAncestorOf(box));
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QString());
    } else {
        box = test::typeIntoCell(s->grid(), 0, IssueSlipScreen::ColX, typed);
    }
    QVERIFY(box);
    QTest::keyClick(box, Qt::Key_Tab);
    test::screenShot(*s, qPrintable(QStringLiteral("%1-X-%2").arg(s->objectName(), typed)));
    QCOMPARE(figuresOf(*s, 0), figures);
    s->clickAdd();
    const StockSeries& ser = IssueSlips::seriesOf(SlipKind(kind));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(ser.header)).toInt(), 1);
    QCOMPARE(value(QStringLiteral(
                       "SELECT PER_UNIT || '/' || NET_QTY || '/' || AMOUNT || '/' || VAT_AMOUNT FROM %1")
                       .arg(ser.lines))
                 .toString(),
             stored);
}

// The Units box, typed with the keys and left, shows the factor the line
// will store and X will show (a fraction, 0, an empty box or a text that
// begins with no number 1: letters are not taken, a ":" or "." alone reads
// 0), and Ins puts that factor on the line. Passed over by Tab without a
// key, the box shows the factor as well.
void TestIssueScreens::unitsBoxShowsTheFactorStored() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    for (const SlipKind kind : {SlipKind::Staff, SlipKind::Others, SlipKind::Student})
        for (const auto& [typed, shown] : {std::pair{"0.5", "1"},
                                           {"", "1"},
                                           {"0", "1"},
                                           {"2.5", "2.5"},
                                           {"pcs", "1"},
                                           {":", "1"},
                                           {". :", "1"},
                                           {"untouched", "1"}}) {
            const std::unique_ptr<IssueSlipScreen> s = screen(kind);
            s->clickAdd();
            nameRecipient(*s);
            QVERIFY(test::activate(s.get()));
            s->pickItem(1);
            const bool untouched = QLatin1String(typed) == QLatin1String("untouched");
            if (untouched) {
                // The Units box as the slip opened it, never given a text.
                s->findChild<QLineEdit*>(QStringLiteral("txtQty"))->setText(QStringLiteral("4"));
                s->findChild<QLineEdit*>(QStringLiteral("txtRate"))->setText(QStringLiteral("10"));
            } else {
                s->setLineFields(QStringLiteral("4"), QString(), QString(), QStringLiteral("10"), QString());
            }
            auto* units = s->findChild<QLineEdit*>(QStringLiteral("txtUnits"));
            units->setFocus();
            QTRY_VERIFY(units->hasFocus());
            if (!untouched) {
                units->selectAll();
                QTest::keyClick(units, Qt::Key_Backspace);
                QTest::keyClicks(units, QLatin1String(typed));
            }
            QTest::keyClick(units, Qt::Key_Tab);
            const QString where = QStringLiteral("%1 \"%2\"").arg(s->objectName(), QLatin1String(typed));
            QVERIFY2(units->text() == QLatin1String(shown),
                     qPrintable(where + QStringLiteral(" shows ") + units->text()));
            msgs->answers = {MessageService::Answer::No};
            QVERIFY(s->insertLine());
            QVERIFY2(cell(*s, 0, IssueSlipScreen::ColX) == QLatin1String(shown), qPrintable(where));
            s->clickClose();
        }
}

// A quantity typed into the open QTY cell that makes the line too large is
// refused by Save before anything is written: one message, the box open with
// the text typed and the focus in it, no slip stored; mended, the slip saves.
void TestIssueScreens::lineCheckedBeforeItsCellIsTaken() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmGatePass s;
    s.clickAdd();
    nameRecipient(s);
    QVERIFY(addLine(s, 1, "1", "", "", "5", ""));
    QVERIFY(test::activate(&s));
    QLineEdit* box = test::typeIntoCell(s.grid(), 0, IssueSlipScreen::ColQty, QStringLiteral("100000000"));
    QVERIFY(box);
    msgs->shown.clear();
    test::pressAltS();
    QCOMPARE(msgs->shown.size(), size_t(1));
    QVERIFY(
        msgs->shown.front().text.startsWith(QStringLiteral("The line of PEN, 10,00,00,000 x 5, comes to ")));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM GATE_PASS")).toInt(), 0);
    QCOMPARE(cell(s, 0, IssueSlipScreen::ColQty), QStringLiteral("1"));
    QWidget* open = test::openCellBox(s.grid());
    QVERIFY(open);
    QCOMPARE(ui::cellEditorText(open), QStringLiteral("100000000"));
    QCOMPARE(QApplication::focusWidget(), open);
    qobject_cast<QLineEdit*>(open)->setText(QStringLiteral("3"));
    msgs->shown.clear();
    test::pressAltS();
    QCOMPARE(value(QStringLiteral("SELECT ISSUED FROM GATE_PASS_DETAIL")).toLongLong(),
             3 * TenThousandths::kScale);
    s.hide();
}

void TestIssueScreens::documentListKeys() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmGatePass s;
    s.clickPrint();
    QCOMPARE(msgs->last()->text, QStringLiteral("No ISSUE SLIP Selected for Printing"));
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(s.documents()->editLine(), &f5);
    QCOMPARE(msgs->last()->text, QStringLiteral("No CHALLAN Selected for Printing"));

    // Leaving the list with nothing chosen is refused while it has entries.
    s.clickAdd();
    s.pickRecipient(21);
    QVERIFY(addLine(s, 1, "1", "", "", "", ""));
    s.clickAdd();
    s.show();
    QApplication::setActiveWindow(&s);
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.documents()->editLine()->setFocus();
    msgs->shown.clear();
    s.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->setFocus();
    QVERIFY(msgs->sawText(QStringLiteral("Invalid Selection...")));
    QCOMPARE(QApplication::focusWidget(), s.documents()->editLine());
    // Enter in the item list searches the names; Enter in the pick list takes one.
    s.clickAdd();
    auto* item = s.findChild<QComboBox*>(QStringLiteral("cboItem"));
    item->setFocus();
    QTest::keyClicks(item, QStringLiteral("gl"));
    QTest::keyClick(item, Qt::Key_Return);
    auto* pick = s.findChild<QListWidget*>(QStringLiteral("lstItem"));
    QVERIFY(pick->isVisible());
    QCOMPARE(pick->count(), 1);
    QTest::keyClick(pick, Qt::Key_Return);
    QCOMPARE(ui::comboKey(item), qint64(3));
    QCOMPARE(QApplication::focusWidget(), s.findChild<QLineEdit*>(QStringLiteral("txtQty")));
    s.clickClose();
    s.documents()->editLine()->setFocus();
    msgs->shown.clear();
    // Add and Close stay open; a chosen slip lets the focus go.
    msgs->shown.clear();
    s.findChild<QPushButton*>(QStringLiteral("cmdadd"))->setFocus();
    QVERIFY(msgs->shown.empty());
    QVERIFY(s.chooseDocument(s.documents()->entryKey(0)));
    s.documents()->editLine()->setFocus();
    s.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->setFocus();
    QVERIFY(msgs->shown.empty());

    // The order slip: the Print button's on Legal paper, landscape; the save's on A4.
    putSupplier(57, QStringLiteral("PAPER MART"));
    PurchaseOrder o;
    o.vendorId = 57;
    o.requestDate = QDate(2026, 4, 1);
    o.lines << OrderLine{};
    o.lines.back().itemId = 1;
    o.lines.back().quantity = qty("5");
    const qint64 order = PurchaseOrders().save(std::nullopt, 1, o).key;
    report::Report button =
        frmStockPurchaseOrder::slipReport(order, frmStockPurchaseOrder::PrintCall::Button);
    QCOMPARE(button.document()->pageLayout.pageSize().id(), QPageSize::Legal);
    QCOMPARE(button.document()->pageLayout.orientation(), QPageLayout::Landscape);
    report::Report saved =
        frmStockPurchaseOrder::slipReport(order, frmStockPurchaseOrder::PrintCall::AfterSave);
    QCOMPARE(saved.document()->pageLayout.pageSize().id(), QPageSize::A4);
    QVERIFY(saved.document()->texts().contains(QStringLiteral("PEN")));
}

void TestIssueScreens::listsReadAgainAfterAMaster() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmGatePass s;
    s.clickAdd();
    auto* name = s.findChild<QComboBox*>(QStringLiteral("cboName"));
    auto* item = s.findChild<QComboBox*>(QStringLiteral("cboItem"));
    QVERIFY(s.pickRecipient(21));
    s.pickItem(2);
    QCOMPARE(name->count(), 1);
    QCOMPARE(item->count(), 3);
    // A person and an item added elsewhere.
    putItem(4, QStringLiteral("CHALK"), 4);
    db::SqlQuery::run(QStringLiteral("INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES "
                                     "(103, 'Staff')"));
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, EMP_GROUP_ID, "
        "RECR_ID, LEDGER_ID, CITY_ID, NAME, STATUS) VALUES (23, 1, 503, 103, 1, 1, 1, 9, 1, 'RAVI', 'Yes')"));
    // Coming back to the slip without having opened a master changes no list.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&s, &activate);
    QCOMPARE(name->count(), 1);
    QCOMPARE(item->count(), 3);
    // Back from the employee and item masters opened from the slip: both lists
    // read again, the choices kept.
    s.findChild<QPushButton*>(QStringLiteral("cmdName"))->click();
    s.findChild<QPushButton*>(QStringLiteral("cmdNew"))->click();
    QApplication::sendEvent(&s, &activate);
    // Read again: 21, RAVI added meanwhile, and the fixture's two store staff.
    QCOMPARE(name->count(), 4);
    QVERIFY(name->findText(QStringLiteral("RAVI")) >= 0);
    QCOMPARE(ui::comboKey(name), qint64(21));
    QCOMPARE(item->count(), 4);
    QCOMPARE(ui::comboKey(item), qint64(2));
    QCOMPARE(item->currentText(), QStringLiteral("INK"));
    // Once the entry is over, coming back reads nothing again.
    s.clickClose();
    putItem(5, QStringLiteral("TAPE"), 5);
    QApplication::sendEvent(&s, &activate);
    QCOMPARE(item->count(), 4);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmItemMaster"))
            w->close();
}

void TestIssueScreens::receiptsAndReprints() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    IssueSlip staff;
    staff.kind = SlipKind::Staff;
    staff.date = QDate(2026, 4, 10);
    staff.employeeSno = 21;
    IssueLine l;
    l.itemId = 2;
    l.unit = QStringLiteral("PC");
    l.quantity = qty("3");
    l.free = qty("1");
    l.units = qty("2");
    l.rate = qty("10");
    l.vatPer = qty("5");
    staff.lines << l;
    staff.bill.total = IssueSlips::total(staff.lines);
    staff.net = NetRule::net(staff.bill);
    const qint64 k = IssueSlips().save(std::nullopt, 1, staff).key;
    IssueSlip student = staff;
    student.kind = SlipKind::Student;
    student.semId = 12;
    student.lines << l;
    student.lines.back().itemId = 99; // an item gone from the master: its line still prints
    putItem(99, QStringLiteral("GONE"), 99);
    student.requestedBy = QStringLiteral("CLASS TEACHER");
    student.bill.total = IssueSlips::total(student.lines);
    student.net = NetRule::net(student.bill);
    const qint64 ks = IssueSlips().save(std::nullopt, 1, student).key;
    test::TestDb::runWithoutReferences(QStringLiteral("DELETE FROM ITEM_MASTER WHERE ITEM_ID = 99"));

    const QString dir = QDir::tempPath() + QStringLiteral("/telvo-issue-receipts");
    QDir().mkpath(dir);
    for (auto [kind, key, name, expect] :
         {std::tuple{SlipKind::Staff, k, "staff",
                     QStringList{"ISSUE-1", "RAJ", "INK", "60.00", "63.00", "Requested By :", "Truck No :"}},
          std::tuple{SlipKind::Student, ks, "student",
                     QStringList{"STI-1", "ASHA", "CLASS I B", "INK", "(item 99)",
                                 "Referred By : CLASS TEACHER", "Total : 120.00"}}}) {
        report::Report r(report::ReportLayout::load(IssueReports::receiptDesign(kind)));
        const report::ReportQuery q = IssueReports::receiptRows(kind, key);
        r.setQuery(q.sql, q.binds);
        r.setText(QStringLiteral("txtFirmName"), QStringLiteral("CITY SCHOOL"));
        const QStringList texts = r.document()->texts();
        for (const QString& e : expect)
            QVERIFY2(texts.join(QLatin1Char('|')).contains(e),
                     qPrintable(e + QStringLiteral(" in ") + texts.join(QLatin1Char('|'))));
        QCOMPARE(r.document()->pageCount(), 1);
        QCOMPARE(r.rows().rowCount(), kind == SlipKind::Staff ? 1 : 2);
        // A student's slip names no truck.
        QCOMPARE(texts.join(QLatin1Char('|')).contains(QStringLiteral("Truck No")), kind == SlipKind::Staff);
        r.writePdf(dir + QStringLiteral("/%1.pdf").arg(QLatin1String(name)));
    }
    // The reprint: one slip, or every slip with "Detailed Report".
    rptIssue reprint;
    reprint.GetReport();
    QCOMPARE(msgs->last()->text, QStringLiteral("Select a ISSUE Number... "));
    ui::selectComboItem(reprint.slips(), k);
    reprint.GetReport();
    QCOMPARE(reprint.shownRows(), 1);
    QVERIFY(reprint.shownTexts().contains(QStringLiteral("CITY SCHOOL")));
    // Leaving the slip box empty: " Choice is Must ", the focus kept, on both reprints.
    rptIssueOther others;
    for (ui::ReportCriteriaScreen* screen :
         std::initializer_list<ui::ReportCriteriaScreen*>{&reprint, &others}) {
        msgs->shown.clear();
        auto* slips = screen->findChild<QComboBox*>(QStringLiteral("cboOrderNo"));
        slips->setCurrentIndex(-1);
        slips->setEditText(QString());
        screen->show();
        QApplication::setActiveWindow(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        slips->setFocus();
        screen->findChild<QCheckBox*>()->setFocus();
        QTRY_VERIFY(msgs->sawText(QStringLiteral(" Choice is Must ")));
        QCOMPARE(msgs->last()->title, QStringLiteral("SYS Error 1002"));
        QTRY_VERIFY(slips->hasFocus());
        screen->hide();
    }
}

void TestIssueScreens::consumptionReports() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    auto slip = [](SlipKind kind, const QDate& d, qint64 item, const char* q) {
        IssueSlip s;
        s.kind = kind;
        s.date = d;
        s.employeeSno = 21;
        s.issueTo = QStringLiteral("VISITOR");
        IssueLine l;
        l.itemId = item;
        l.quantity = qty(q);
        l.rate = qty("10");
        s.lines << l;
        IssueSlips().save(std::nullopt, 1, s);
    };
    // INK's purchase and issue units differ: it is reported all the same.
    slip(SlipKind::Staff, QDate(2026, 4, 3), 2, "5");
    slip(SlipKind::Staff, QDate(2026, 4, 30), 1, "2");
    slip(SlipKind::Staff, QDate(2026, 5, 1), 1, "7");
    slip(SlipKind::Others, QDate(2026, 4, 15), 2, "4");
    QCOMPARE(IssueReports::periodText(QDate(2026, 4, 1), QDate(2026, 4, 30)),
             QStringLiteral(" PERIOD FROM 01/APR/2026 TO 30/APR/2026"));

    rptConsumption staff;
    staff.setPeriod(QDate(2026, 4, 1), QDate(2026, 4, 30));
    staff.GetReport();
    QCOMPARE(staff.shownRows(), 2);
    QVERIFY(staff.shownTexts().contains(QStringLiteral("INK")));
    QVERIFY(staff.shownTexts()
                .join(QLatin1Char('|'))
                .contains(QStringLiteral("PERIOD FROM 01/APR/2026 TO 30/APR/2026")));
    // One bound placeholder per ticked key; "Detailed Report" ignores them.
    const report::ReportQuery q = IssueReports::consumptionRows(
        IssueReports::Consumption::Staff, QDate(2026, 4, 1), QDate(2026, 4, 30), false, {4, 9, 12});
    QVERIFY(q.sql.contains(QStringLiteral("g.SNO IN (:k0, :k1, :k2)")));
    QCOMPARE(q.binds.value(QStringLiteral(":k2")).toLongLong(), 12);
    staff.tick(22);
    staff.GetReport();
    QCOMPARE(staff.shownRows(), 0);
    staff.detailed()->setChecked(true);
    staff.GetReport();
    QCOMPARE(staff.shownRows(), 2);

    rptConsumptionItem items;
    items.setPeriod(QDate(2026, 4, 1), QDate(2026, 4, 30));
    items.tick(2);
    items.GetReport();
    QCOMPARE(items.shownRows(), 2); // INK to staff and to the visitor
    QVERIFY(items.shownTexts().join(QLatin1Char('|')).contains(QStringLiteral("RAJ OFFICE")));

    rptConsumptionOther others;
    others.setPeriod(QDate(2026, 4, 15), QDate(2026, 4, 15));
    others.GetReport();
    QCOMPARE(others.shownRows(), 1);

    rptConsumptionDept dept;
    dept.setPeriod(QDate(2026, 4, 1), QDate(2026, 5, 31));
    dept.tick(1);
    dept.GetReport();
    QCOMPARE(dept.shownRows(), 3);

    // The tabular report: staff and item across the months.
    rptConsumptionMonthly tab;
    tab.setPeriod(QDate(2026, 4, 1), QDate(2026, 5, 31));
    tab.GetReport();
    QCOMPARE(tab.shownRows(), 2); // RAJ: INK, PEN
    const QStringList texts = tab.shownTexts();
    QVERIFY(texts.contains(QStringLiteral("APR-26")) && texts.contains(QStringLiteral("MAY-26")));
    QVERIFY(texts.contains(QStringLiteral("9.00"))); // PEN: 2 in April + 7 in May
    // Twelve months fit its columns; a thirteenth is refused, the report on view kept.
    tab.setPeriod(QDate(2026, 4, 1), QDate(2027, 3, 31));
    tab.GetReport();
    QCOMPARE(tab.shownRows(), 2);
    QVERIFY(tab.shownTexts().contains(QStringLiteral("MAR-27")));
    tab.setPeriod(QDate(2025, 4, 1), QDate(2026, 4, 30));
    msgs->shown.clear();
    tab.GetReport();
    QVERIFY(msgs->sawText(
        QStringLiteral("The tabular report covers twelve months at most: choose a shorter period...")));
    QVERIFY(tab.shownTexts().contains(QStringLiteral("MAR-27")));
}

QTEST_MAIN(TestIssueScreens)
#include "tst_issuescreens.moc"
