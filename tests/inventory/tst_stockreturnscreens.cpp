#include "InventoryFixture.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "inventory/IssueSlips.h"
#include "inventory/StockRegisterScreens.h"
#include "inventory/StockReturnReports.h"
#include "inventory/StockReturnScreen.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

// The three return screens, the returns report and the register screens.
class TestStockReturnScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {}
    void breakageLinesHeldAgainstTheChosenItem();
    void staffReturnBoundedByWhatTheEmployeeHolds();
    void supplierReturnSavedAndReported();
    void documentGoneMeanwhileAndDeleteKey();
    void registerScreens();
    void choiceBoxesAndSupplierReturnKeys();
};

namespace {

// Items PEN (1, rate 2.5, stock 10) and INK (2, no stock); employee RAJ (21),
// supplier PAPER MART (57).
void seed() {
    seedMasters();
    db::SqlQuery::run(QStringLiteral("UPDATE UNIVERSITY_MASTER SET FIRM_NAME = 'CITY SCHOOL' WHERE "
                                     "UNIVERSITY_ID = 1"));
    putItem(1, QStringLiteral("PEN"), 1);
    putItem(2, QStringLiteral("INK"), 2);
    db::SqlQuery::run(QStringLiteral("UPDATE ITEM_MASTER SET ITEM_RT = 25000 WHERE ITEM_ID = 1"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, "
                       "OPEN_QTY) VALUES (1, 1, 1, 1, 100000)"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'CLERK')"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) "
                       "VALUES (1, 'OFFICE', 'OFFICE')"));
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE) VALUES (1, 'PERMANENT')"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (101, 'Staff')"));
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, EMP_GROUP_ID, "
        "RECR_ID, LEDGER_ID, CITY_ID, NAME, STATUS) VALUES (21, 1, 501, 101, 1, 1, 1, 9, 1, 'RAJ', 'Yes')"));
    putSupplier(57, QStringLiteral("PAPER MART"));
    db::SqlQuery::run(
        QStringLiteral("UPDATE VENDOR_MASTER SET VENDOR_AD1 = 'MALL ROAD' WHERE VENDOR_ID = 57"));
    session().currentFirmId = 1;
    session().firmScopeMode = 1;
    session().firmName = QStringLiteral("CITY SCHOOL");
    session().currentUserId = QStringLiteral("1");
}

// A staff issue slip of PEN (rate 2.5) to RAJ.
void issuePensToRaj(const QDate& date, const char* q) {
    IssueSlip issue;
    issue.kind = SlipKind::Staff;
    issue.date = date;
    issue.employeeSno = 21;
    IssueLine l;
    l.itemId = 1;
    l.quantity = qty(q);
    l.rate = qty("2.5");
    issue.lines << l;
    IssueSlips().save(std::nullopt, 1, issue);
}

// Picks the item as from its pick list, types the line and inserts it,
// answering No to "add more".
bool addLine(StockReturnScreen& s, ScriptedMessagesGuard& msgs, qint64 item, const char* q) {
    s.pickItem(item); // its rate into txtRate
    s.findChild<QLineEdit*>(QStringLiteral("txtQty"))->setText(QLatin1String(q));
    msgs->answers = {MessageService::Answer::No};
    return s.insertLine();
}
QString figureOf(StockReturnScreen& s, int row) {
    return ui::gridText(s.grid(), row, StockReturnScreen::ColFigure);
}
QString pdfDir() {
    const QString dir = QDir::tempPath() + QStringLiteral("/telvo-stock-returns");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

void TestStockReturnScreens::breakageLinesHeldAgainstTheChosenItem() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmBreakageExpiry s;
    QCOMPARE(s.windowTitle(), QStringLiteral("Breakage / Expiry / Dump..."));
    QVERIFY(!s.findChild<QComboBox*>(QStringLiteral("cboSupplier")));
    s.clickAdd();
    s.pickItem(1);
    QCOMPARE(s.stockText(), QStringLiteral("10"));
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtRate"))->text(), QStringLiteral("2.5"));
    // Stock 10: a line of 4 shows 6 left; then 7 is refused and 6 passes.
    QVERIFY(addLine(s, msgs, 1, "4"));
    QCOMPARE(figureOf(s, 0), QStringLiteral("6"));
    QVERIFY(!addLine(s, msgs, 1, "7"));
    QCOMPARE(msgs->last()->text, QStringLiteral("Stock not Available..."));
    QCOMPARE(msgs->last()->title, QStringLiteral("Too much..."));
    QVERIFY(addLine(s, msgs, 1, "6"));
    QCOMPARE(figureOf(s, 1), QStringLiteral("0"));
    // An item chosen in the box itself is held against its own stock, not the
    // figure of the item picked before.
    s.pickItem(1);
    ui::selectComboItem(s.findChild<QComboBox*>(QStringLiteral("cboItem")), 2);
    s.setLineFields(QStringLiteral("1"), QString());
    QVERIFY(!s.insertLine());
    QCOMPARE(msgs->last()->text, QStringLiteral("Stock not Available..."));
    QCOMPARE(s.lineCount(), 2);
    s.clickAdd();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
    QCOMPARE(value(QStringLiteral("SELECT BREAK_NO FROM BREAKAGE_MASTER")).toString(),
             QStringLiteral("BRK-1"));
    QCOMPARE(count(QStringLiteral("BREAKAGE_DETAIL")), 2);
    // Loaded and edited: its own lines do not count against it.
    QCOMPARE(s.documents()->entryText(0), QStringLiteral("BRK-1"));
    QVERIFY(s.chooseDocument(s.documents()->entryKey(0)));
    test::screenShot(s, "frmBreakageExpiry");
    QCOMPARE(s.lineCount(), 2);
    s.clickEdit();
    s.pickItem(1);
    QCOMPARE(s.stockText(), QStringLiteral("0"));
    msgs->answers = {MessageService::Answer::Yes};
    QVERIFY(s.deleteLine(1));
    QVERIFY(addLine(s, msgs, 1, "5"));
    QVERIFY(!addLine(s, msgs, 1, "1.5"));
    s.clickAdd();
    QCOMPARE(value(QStringLiteral("SELECT SUM(QTY) FROM BREAKAGE_DETAIL")).toLongLong(), 90000);
    QCOMPARE(StockFigure::inHand(t.db(), 1).toString(), QStringLiteral("1"));
}

// Two workstations on one write-off: the one whose document another deleted
// meanwhile is told so on choosing or deleting it and its list is read again;
// Delete in the lines grid removes the current line only while entering.
void TestStockReturnScreens::documentGoneMeanwhileAndDeleteKey() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmBreakageExpiry s;
    s.clickAdd();
    QVERIFY(addLine(s, msgs, 1, "1"));
    QVERIFY(addLine(s, msgs, 1, "2"));
    QVERIFY(addLine(s, msgs, 1, "3"));
    s.grid()->setCurrentCell(1, StockReturnScreen::ColName);
    msgs->answers = {MessageService::Answer::Yes};
    QTest::keyClick(s.grid(), Qt::Key_Delete);
    QCOMPARE(msgs->last()->text, QStringLiteral("Do you want to delete this Entry.."));
    QCOMPARE(s.lineCount(), 2);
    QCOMPARE(ui::gridText(s.grid(), 1, StockReturnScreen::ColNo), QStringLiteral("2"));
    QCOMPARE(ui::gridText(s.grid(), 1, StockReturnScreen::ColQty), QStringLiteral("3"));
    s.clickAdd();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
    const qint64 key = s.documents()->entryKey(0);
    QVERIFY(s.chooseDocument(key));
    // Browsing: Delete asks nothing and removes nothing.
    const std::size_t shown = msgs->shown.size();
    s.grid()->setCurrentCell(0, StockReturnScreen::ColName);
    QTest::keyClick(s.grid(), Qt::Key_Delete);
    QCOMPARE(msgs->shown.size(), shown);
    QCOMPARE(s.lineCount(), 2);

    frmBreakageExpiry other;
    QCOMPARE(other.documents()->count(), 1);
    msgs->answers = {MessageService::Answer::Yes};
    s.clickDelete();
    QCOMPARE(count(QStringLiteral("BREAKAGE_MASTER")), 0);
    // Chosen on the other workstation after the delete: nothing loads.
    QVERIFY(!other.chooseDocument(key));
    QCOMPARE(msgs->last()->text,
             QStringLiteral("This document is no longer there: another workstation deleted it."));
    QCOMPARE(other.documents()->count(), 0);
    QCOMPARE(other.lineCount(), 0);
    QVERIFY(!other.loadedKey());

    // Deleted on one while the other holds it loaded: the other's delete is refused.
    s.clickAdd();
    QVERIFY(addLine(s, msgs, 1, "1"));
    s.clickAdd();
    frmBreakageExpiry third;
    QVERIFY(third.chooseDocument(third.documents()->entryKey(0)));
    msgs->answers = {MessageService::Answer::Yes};
    s.chooseDocument(s.documents()->entryKey(0));
    s.clickDelete();
    msgs->answers = {MessageService::Answer::Yes};
    third.clickDelete();
    QCOMPARE(msgs->last()->text, QStringLiteral("Hey!!! This RETURN can not be Modified..."));
    QCOMPARE(third.documents()->count(), 0);
    QVERIFY(!third.loadedKey());
    QCOMPARE(third.mode(), StockDocumentFrame::Mode::Browse);
}

void TestStockReturnScreens::staffReturnBoundedByWhatTheEmployeeHolds() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    issuePensToRaj(QDate(2026, 4, 1), "5");

    frmItemReturn s;
    s.clickAdd();
    // No employee chosen: the save says so and writes nothing.
    s.clickAdd();
    QCOMPARE(msgs->last()->text, QStringLiteral("Select Employee..."));
    QCOMPARE(count(QStringLiteral("RETURN")), 0);
    QVERIFY(s.pickParty(21));
    QVERIFY(addLine(s, msgs, 1, "2"));
    QCOMPARE(figureOf(s, 0), QStringLiteral("3")); // what RAJ still holds
    QVERIFY(!addLine(s, msgs, 1, "4"));
    QCOMPARE(msgs->last()->text, QStringLiteral("Return Stock is More than Issued Stock..."));
    QVERIFY(addLine(s, msgs, 1, "3"));
    s.findChild<QLineEdit*>(QStringLiteral("txtRemark"))->setText(QStringLiteral("unused"));
    s.clickAdd();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
    QCOMPARE(
        value(QStringLiteral("SELECT RETURN_CODE || '|' || SNO || '|' || REMARK FROM RETURN")).toString(),
        QStringLiteral("RTN-1|21|UNUSED"));
    QCOMPARE(StockFigure::heldBy(t.db(), 21, 1).toString(), QStringLiteral("0"));
    // Loaded with its employee, even one the list no longer holds.
    db::SqlQuery::run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET STATUS = 'No' WHERE SNO = 21"));
    frmItemReturn again;
    QVERIFY(again.chooseDocument(again.documents()->entryKey(0)));
    test::screenShot(again, "frmItemReturn");
    QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("cboDeptName"))->currentText(),
             QStringLiteral("RAJ"));
    // Deleted after a question.
    msgs->answers = {MessageService::Answer::Yes};
    again.clickDelete();
    QCOMPARE(msgs->last()->text, QStringLiteral("Are you sure to Delete this Challan"));
    QCOMPARE(count(QStringLiteral("RETURN")) + count(QStringLiteral("RETURN_DETAIL")), 0);
}

void TestStockReturnScreens::supplierReturnSavedAndReported() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmReturnToVendor s;
    s.clickAdd();
    QVERIFY(addLine(s, msgs, 1, "2"));
    s.clickAdd();
    QCOMPARE(msgs->last()->text, QStringLiteral("Select Supplier..."));
    QCOMPARE(count(QStringLiteral("VRETURN")), 0);
    QVERIFY(s.pickParty(57));
    s.findChild<QLineEdit*>(QStringLiteral("txtRemark"))->setText(QStringLiteral("damaged box"));
    s.clickAdd();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
    QCOMPARE(value(QStringLiteral("SELECT VRETURN_CODE || '|' || VENDOR_ID FROM VRETURN")).toString(),
             QStringLiteral("VRTN-1|57"));
    QCOMPARE(StockFigure::inHand(t.db(), 1).toString(), QStringLiteral("8"));
    QVERIFY(s.chooseDocument(s.documents()->entryKey(0)));
    test::screenShot(s, "frmReturnToVendor");

    // The slip as printed: the supplier, the line and its amount. The item is
    // bought in boxes and issued in pieces: the quantity, kept in pieces, is
    // printed with the issue unit.
    db::SqlQuery::run(
        QStringLiteral("UPDATE ITEM_MASTER SET UNIT_ID = 2, ISSUE_UNIT_ID = 1 WHERE ITEM_ID = 1"));
    report::Report r(report::ReportLayout::load(QStringLiteral("dsrStockReturn")));
    const report::ReportQuery q = StockReturnReports::rows(1);
    r.setQuery(q.sql, q.binds);
    r.setText(QStringLiteral("txtFirmName"), QStringLiteral("CITY SCHOOL"));
    QCOMPARE(r.rows().value(0, QStringLiteral("UNIT_CODE")).toString(), QStringLiteral("PC"));
    const QString texts = r.document()->texts().join(QLatin1Char('|'));
    for (const char* e : {"VRTN-1", "PAPER MART", "MALL ROAD", "PEN", "2.00", "5.00", "DAMAGED BOX", "PC"})
        QVERIFY2(texts.contains(QLatin1String(e)),
                 qPrintable(QLatin1String(e) + QStringLiteral(" in ") + texts));
    QVERIFY2(!texts.contains(QStringLiteral("BX")), qPrintable(texts));
    QCOMPARE(r.document()->pageCount(), 1);
    r.writePdf(pdfDir() + QStringLiteral("/dsrStockReturn.pdf"));

    // The report screen: a choice is asked for unless every return is wanted.
    rptStockReturn report;
    report.GetReport();
    QCOMPARE(msgs->last()->text, QStringLiteral("Select a Voucher... "));
    report.detailed()->setChecked(true);
    report.GetReport();
    QCOMPARE(report.shownRows(), 1);
}

void TestStockReturnScreens::registerScreens() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    issuePensToRaj(QDate(2026, 4, 10), "3");

    // No register built yet on this connection: the report says so.
    rptStockRegisterDetail early;
    early.detailed()->setChecked(true);
    early.GetReport();
    QVERIFY(msgs->last()->text.startsWith(QStringLiteral("Generate the Stock Register first")));

    frmSTN_QTY gen;
    gen.setPeriod(QDate(2026, 4, 1), QDate(2026, 4, 30));
    QVERIFY(gen.generate());
    rptStockRegisterDetail reg;
    QCOMPARE(reg.period()->to, QDate(2026, 4, 30));
    reg.GetReport();
    QCOMPARE(msgs->last()->text, QStringLiteral("Select a Item... "));
    reg.detailed()->setChecked(true);
    reg.GetReport();
    QCOMPARE(reg.shownRows(), 2);
    const QString shown = reg.shownTexts().join(QLatin1Char('|'));
    QVERIFY2(shown.contains(QStringLiteral(" DETAILED STOCK REPORT FROM DATE  01/APR/2026  TO  30/APR/2026")),
             qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("7.00"))); // PEN: 10 less 3
    // An item ticked but not highlighted is chosen as well: titled with it.
    reg.detailed()->setChecked(false);
    reg.items()->setCurrentItem(nullptr);
    reg.items()->item(1)->setCheckState(Qt::Checked); // PEN
    const size_t said = msgs->shown.size();
    reg.GetReport();
    QCOMPARE(msgs->shown.size(), said);
    QCOMPARE(reg.shownRows(), 1);
    QVERIFY(reg.shownTexts().join(QLatin1Char('|')).contains(QStringLiteral("STOCK STATUS OF  PEN  ")));
    reg.items()->item(1)->setCheckState(Qt::Unchecked);
    // A choice: the ticked items, titled with the highlighted one.
    reg.items()->setCurrentRow(1); // PEN
    reg.items()->item(1)->setCheckState(Qt::Checked);
    reg.GetReport();
    QCOMPARE(reg.shownRows(), 1);
    QVERIFY(reg.shownTexts()
                .join(QLatin1Char('|'))
                .contains(QStringLiteral("STOCK STATUS OF  PEN  FROM DATE  01/APR/2026  TO  30/APR/2026")));

    rptClosingStock closing;
    closing.detailed()->setChecked(true);
    closing.GetReport();
    QVERIFY(closing.shownTexts().join(QLatin1Char('|')).contains(QStringLiteral("17.50"))); // 7 x 2.5

    rptStockRegister status;
    status.setPeriod(QDate(2026, 4, 1), QDate(2026, 4, 30));
    status.detailed()->setChecked(true);
    status.GetReport();
    QCOMPARE(status.shownRows(), 1);
    status.detailed()->setChecked(false);
    status.items()->setCurrentItem(nullptr);
    status.items()->item(1)->setCheckState(Qt::Checked);
    status.GetReport();
    QCOMPARE(msgs->shown.size(), said);

    // The reports as PDF, for looking at.
    for (auto [design, query] :
         {std::pair{"dsrStockRegisterDetail", StockRegister::rows()},
          std::pair{"dsrClosingStock", StockRegister::rows()},
          std::pair{"dsrStockRegister",
                    StockStatus::rows(QDate(2026, 4, 1), QDate(2026, 4, 30), true, {})}}) {
        report::Report r(report::ReportLayout::load(QLatin1String(design)));
        r.setQuery(query.sql, query.binds);
        r.setText(QStringLiteral("txtFirmName"), QStringLiteral("CITY SCHOOL"));
        r.setText(QStringLiteral("txtTitle"),
                  StockRegister::detailedTitle({QDate(2026, 4, 1), QDate(2026, 4, 30)}));
        const QString path = pdfDir() + QStringLiteral("/%1.pdf").arg(QLatin1String(design));
        r.writePdf(path);
        QVERIFY(QFileInfo(path).size() > 0);
    }
}

QTEST_MAIN(TestStockReturnScreens)
#include "tst_stockreturnscreens.moc"

namespace {
// Shows a screen as the active window, so that focus moves are the user's.
bool activate(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}
} // namespace

// Leaving an empty choice says " Choice is Must " and keeps the focus, on the
// returns report and the register screens; the stock status is reached from
// the stock register; F2 in the return to supplier's item and supplier lists
// asks before opening their masters; its rate takes any key and shows its number.
void TestStockReturnScreens::choiceBoxesAndSupplierReturnKeys() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    {
        rptStockReturn report;
        QVERIFY(activate(report));
        auto* returns = report.findChild<QComboBox*>(QStringLiteral("cboReturn"));
        returns->setFocus();
        report.findChild<QCheckBox*>(QStringLiteral("chkDetailed"))->setFocus();
        QTRY_VERIFY(msgs->sawText(QStringLiteral(" Choice is Must ")));
        QCOMPARE(msgs->last()->title, QStringLiteral("SYS Error 1002"));
        QCOMPARE(msgs->last()->icon, MessageService::Icon::Warning);
        QTRY_VERIFY(returns->hasFocus());
        msgs->shown.clear();
    }
    {
        rptStockRegister status;
        QVERIFY(activate(status));
        // Clicked into (a click on no entry highlights none), then left.
        status.items()->setFocus(Qt::MouseFocusReason);
        QVERIFY(!status.items()->currentItem());
        status.findChild<QCheckBox*>(QStringLiteral("chkDetailed"))->setFocus();
        QTRY_VERIFY(msgs->sawText(QStringLiteral(" Choice is Must ")));
        QTRY_VERIFY(status.items()->hasFocus());
        msgs->shown.clear();
        // With an entry highlighted the list is left freely.
        status.items()->setCurrentRow(0);
        status.findChild<QCheckBox*>(QStringLiteral("chkDetailed"))->setFocus();
        QTest::qWait(20);
        QVERIFY(msgs->shown.empty());
    }
    {
        rptStockRegisterDetail reg;
        auto* button = reg.findChild<QPushButton*>(QStringLiteral("cmdStatus"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Stock Status"));
        button->click();
        QWidget* opened = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("rptStockRegister") && w->isVisible())
                opened = w;
        QVERIFY(opened);
        QCOMPARE(opened->windowTitle(), QStringLiteral("Stock Register..."));
        opened->close();
    }

    frmReturnToVendor s;
    s.clickAdd();
    auto* item = s.findChild<QComboBox*>(QStringLiteral("cboItem"));
    auto* supplier = s.findChild<QComboBox*>(QStringLiteral("cboSupplier"));
    msgs->answers = {MessageService::Answer::No, MessageService::Answer::No};
    QTest::keyClick(item->lineEdit(), Qt::Key_F2);
    QCOMPARE(msgs->last()->text, QStringLiteral("Do you want to Add New ITEM!!!"));
    QCOMPARE(msgs->last()->buttons, MessageService::Buttons::YesNo);
    QTest::keyClick(supplier->lineEdit(), Qt::Key_F2);
    QCOMPARE(msgs->last()->text, QStringLiteral("Do you want to Add New Supplier!!!"));
    QCOMPARE(int(msgs->shown.size()), 2);
    QVERIFY(activate(s));
    auto* rate = s.findChild<QLineEdit*>(QStringLiteral("txtRate"));
    auto* qty = s.findChild<QLineEdit*>(QStringLiteral("txtQty"));
    for (const auto& [typed, shown] : {std::pair{QStringLiteral("about"), QStringLiteral("0")},
                                       std::pair{QStringLiteral("2.50 each"), QStringLiteral("2.5")}}) {
        rate->setFocus();
        rate->clear();
        QTest::keyClicks(rate, typed);
        QCOMPARE(rate->text(), typed); // every key reaches the box
        qty->setFocus();
        QCOMPARE(rate->text(), shown);
    }
    s.hide();
}
