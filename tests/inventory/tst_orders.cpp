/*
 * Follows a purchase order from entry to printed slip, mostly through the frmStockPurchaseOrder
 * screen and partly through PurchaseOrders itself. Each test creates a TestDb, installs scripted
 * message answers and calls seed() before it builds a screen. The screen moves between browsing,
 * adding and editing, and the first two tests read that state from its buttons and frames. The
 * others compare what reached ORDER_MASTER and ORDER_DETAIL, including an order that is received
 * while it is being edited. Answers to message boxes have to be put in msgs->answers before the
 * click that asks.
 */
#include "InventoryFixture.h"
#include "fixtures/TestDb.h"
#include "inventory/PurchaseOrders.h"
#include "inventory/Refusal.h"
#include "inventory/frmStockPurchaseOrder.h"
#include "inventory/rptStockOrder.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

class TestPurchaseOrders : public QObject {
    Q_OBJECT

private slots:
    void frameStates();
    void stateTable();
    void writeRecallChangeDelete();
    void receivedOrderIsNotChanged();
    void slipPrintsEveryLine();
};

namespace {
void seed() {
    seedMasters();
    // The prefix becomes part of what the document list shows: order ORD-1 of firm 1 is listed as
    // "ORD-1/SCH".
    db::SqlQuery::run(
        QStringLiteral("UPDATE UNIVERSITY_MASTER SET UNIVERSITY_PFX1 = 'SCH' WHERE UNIVERSITY_ID = 1"));
    putSupplier(57, QStringLiteral("PAPER MART"));
    db::SqlQuery::run(QStringLiteral("UPDATE VENDOR_MASTER SET CITY_ID = 1 WHERE VENDOR_ID = 57"));
    // A supplier whose city is unknown: its slip still prints.
    putSupplier(58, QStringLiteral("NOWHERE TRADERS"));
    putItem(1, QStringLiteral("PEN"), 1);
    putItem(2, QStringLiteral("INK"), 2);
    // The screen is never told its firm. It takes it from the session, and the order saved below
    // is expected with UNIVERSITY_ID 1.
    session().currentFirmId = 1;
    session().firmScopeMode = 1;
    session().firmName = QStringLiteral("FIRST SCHOOL");
}
// An open order of supplier 57: PEN 5 at 2.
SavedDocument oneLineOrder() {
    PurchaseOrder o;
    o.vendorId = 57;
    o.lines << OrderLine{1, qty("5"), qty("2"), {}, {}, {}};
    // std::nullopt asks for a new order, where a key would change an existing one. The result
    // carries the key by which the tests choose or remove it.
    return PurchaseOrders().save(std::nullopt, 1, o);
}
// findChild gives null for a name that no child has, and the callers use the result at once, so
// the names must match the object names on the screen exactly.
QPushButton* button(QWidget* s, const char* name) {
    return s->findChild<QPushButton*>(QLatin1String(name));
}
} // namespace

void TestPurchaseOrders::frameStates() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmStockPurchaseOrder s;
    // Packs the toolbar into text: one digit each for Print, Edit, Delete, Add and Close, 1 when
    // enabled, then the captions of the last two. "10011 &Add/&Close" means that Edit and Delete
    // are off because no document is chosen.
    auto enabled = [&] {
        QString out;
        for (const char* b : {"cmdPrint", "cmdedit", "cmddelete", "cmdadd", "cmdclose"})
            out += button(&s, b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out + QLatin1Char(' ') + button(&s, "cmdadd")->text() + QLatin1Char('/') +
               button(&s, "cmdclose")->text();
    };
    QCOMPARE(enabled(), QStringLiteral("10011 &Add/&Close"));
    // Print stays enabled without a document; the click is answered by a message instead.
    s.clickPrint();
    QVERIFY(msgs->sawText(QStringLiteral("No ORDER FORM Selected for Printing")));
    s.clickAdd();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Adding);
    // The digits are the same as in browse mode, so only the captions tell that the same two
    // buttons now save and cancel.
    QCOMPARE(enabled(), QStringLiteral("10011 &Save/&Cancel"));
    // No supplier: refused, nothing written.
    s.clickAdd();
    QVERIFY(msgs->sawText(QStringLiteral(" Select Supplier...")));
    QCOMPARE(count(QStringLiteral("ORDER_MASTER")), 0);
    // An item must be chosen for a line.
    msgs->answers = {MessageService::Answer::No};
    // No declines to correct the choice; the line is not inserted either way, as the false result
    // shows.
    QVERIFY(!s.insertLine());
    QVERIFY(msgs->sawText(QStringLiteral("Invalid Selection!! Do you want to Correct???")));
    // During an entry this button cancels and the screen stays open; closing the screen takes
    // another click in browse mode.
    s.clickClose();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
    QCOMPARE(enabled(), QStringLiteral("10011 &Add/&Close"));
}

// The frame's state table, event by event: the toolbar, the captions of Add
// and Close, and which of the list and the entry is open.
void TestPurchaseOrders::stateTable() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    // Stored before the screen is built, so that there is a document to choose; the last step of
    // the table deletes it again.
    const qint64 key = oneLineOrder().key;
    frmStockPurchaseOrder s;
    // Shown explicitly because the end of the test asks isVisible(), which is false for a widget
    // that was never shown.
    s.show();
    // Adds two digits to the toolbar text, for the list frame and the entry frame. The tests
    // expect one of the two to be open at a time: "10" while browsing, "01" while entering.
    auto state = [&] {
        QString out;
        for (const char* b : {"cmdPrint", "cmdedit", "cmddelete", "cmdadd", "cmdclose"})
            out += button(&s, b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        auto open = [&](const char* frame) {
            return s.findChild<QWidget*>(QLatin1String(frame))->isEnabled() ? QLatin1Char('1')
                                                                            : QLatin1Char('0');
        };
        return out + QLatin1Char(' ') + button(&s, "cmdadd")->text() + QLatin1Char('/') +
               button(&s, "cmdclose")->text() + QLatin1Char(' ') + open("fraExisting") + open("fraEntry");
    };
    const QString browse = QStringLiteral("10011 &Add/&Close 10");
    const QString withDocument = QStringLiteral("11111 &Add/&Close 10");
    const QString entering = QStringLiteral("10011 &Save/&Cancel 01");
    // One event with what must hold after it. The event text doubles as the failure message, so it
    // has to tell the steps apart.
    struct Step {
        const char* event;
        std::function<void()> run;
        QString expected;
        int lines;                     // lines on the grid afterwards
        // Left null, the step must show no message at all; that is checked too and not just passed
        // over.
        const char* message = nullptr; // shown by the step
    };
    // The steps share one screen and one database, and each starts where the one before ended.
    // "Delete declined", for example, relies on the document chosen in the step above it, so a
    // step can't be moved or dropped on its own.
    const QList<Step> steps{
        {"fresh screen", [] {}, browse, 0},
        {"Print with nothing chosen", [&] { s.clickPrint(); }, browse, 0,
         "No ORDER FORM Selected for Printing"},
        {"F5 in the list with nothing chosen",
         [&] { QTest::keyClick(s.documents()->editLine(), Qt::Key_F5); }, browse, 0,
         "No CHALLAN Selected for Printing"},
        {"a document chosen", [&] { s.chooseDocument(key); }, withDocument, 1},
        {"Edit", [&] { s.clickEdit(); }, entering, 1},
        {"Cancel drops the edit", [&] { s.clickClose(); }, browse, 0},
        {"chosen again", [&] { s.chooseDocument(key); }, withDocument, 1},
        {"Delete declined",
         [&] {
             msgs->answers = {MessageService::Answer::No};
             s.clickDelete();
         },
         withDocument, 1, "Are you sure to Delete this ORDER"},
        {"Add", [&] { s.clickAdd(); }, entering, 0},
        {"Save refused (no supplier)", [&] { s.clickAdd(); }, entering, 0, " Select Supplier..."},
        {"Cancel", [&] { s.clickClose(); }, browse, 0},
        {"Edit, then Save",
         [&] {
             // The cancel before this emptied the screen, so the order has to be chosen again
             // before it can be edited.
             s.chooseDocument(key);
             s.clickEdit();
             msgs->answers = {MessageService::Answer::No}; // no slip
             s.clickAdd();
         },
         browse, 0, "Do you want to Print Order Slip!!!"},
        {"Delete confirmed",
         [&] {
             s.chooseDocument(key);
             // The same question as in the declined step, now answered with Yes: the order goes
             // and the screen returns to browse with no lines.
             msgs->answers = {MessageService::Answer::Yes};
             s.clickDelete();
         },
         browse, 0, "Are you sure to Delete this ORDER"},
    };
    for (const Step& step : steps) {
        // Cleared for each step; otherwise a message of an earlier step could satisfy this one or
        // break a step that must be silent.
        msgs->shown.clear();
        step.run();
        // QVERIFY2 is used here so that a failure prints the event and the state actually found.
        QVERIFY2(state() == step.expected,
                 qPrintable(QLatin1String(step.event) + QStringLiteral(": ") + state()));
        QVERIFY2(s.lineCount() == step.lines, step.event);
        if (step.message)
            QVERIFY2(msgs->sawText(QLatin1String(step.message)), step.event);
        else
            QVERIFY2(msgs->shown.empty(), step.event);
    }
    // The single seeded order was deleted by the last step, and the refused save of the "Add"
    // entry left none of its own.
    QCOMPARE(count(QStringLiteral("ORDER_MASTER")), 0);
    // Close in browse mode closes the screen.
    QVERIFY(s.isVisible());
    s.clickClose();
    QVERIFY(!s.isVisible());
}

void TestPurchaseOrders::writeRecallChangeDelete() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmStockPurchaseOrder s;
    s.clickAdd();
    s.pickSupplier(57);
    s.findChild<QLineEdit*>(QStringLiteral("txtPONo"))->setText(QStringLiteral("r-7"));
    // A line whose quantity x rate passes the amount bound is refused at Insert, by name.
    s.pickItem(2);
    s.findChild<QLineEdit*>(QStringLiteral("txtQty"))->setText(QStringLiteral("10000"));
    s.findChild<QLineEdit*>(QStringLiteral("txtRate"))->setText(QStringLiteral("20000.01"));
    QVERIFY(!s.insertLine());
    // 10000 x 20000.01 is 200000100, about twice the bound of 100000000. The message groups digits
    // in the Indian way, 20,00,00,100.00, and gives quantity and rate as they were typed.
    QCOMPARE(msgs->last()->text,
             QStringLiteral("The line of INK, 10,000 x 20,000.01, comes to 20,00,00,100.00 "
                            "rupees. An amount can be at most 10,00,00,000.00 rupees."));
    QCOMPARE(s.lineCount(), 0);
    // The amounts are 2.5 x 4 = 10, 10 x 12.5 = 125 and 1 x 0 = 0 rupees. Item 1 comes twice and
    // the last rate is zero; both are allowed and stay lines of their own.
    for (auto [item, q, r] :
         {std::tuple{1, "2.5", "4"}, std::tuple{2, "10", "12.5"}, std::tuple{1, "1", "0"}}) {
        s.pickItem(item);
        s.findChild<QLineEdit*>(QStringLiteral("txtQty"))->setText(QLatin1String(q));
        s.findChild<QLineEdit*>(QStringLiteral("txtRate"))->setText(QLatin1String(r));
        msgs->answers = {MessageService::Answer::No};
        QVERIFY(s.insertLine());
    }
    QCOMPARE(s.lineCount(), 3);
    msgs->answers = {MessageService::Answer::No}; // no slip
    s.clickAdd();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
    // The order number typed as "r-7" is stored in capitals, and a new order starts with STATUS
    // "NO", meaning not yet received.
    QCOMPARE(value(QStringLiteral(
                       "SELECT ORD_CODE || '|' || ORD_NUMBER || '|' || STATUS || '|' || PO_NO || '|' || "
                       "UNIVERSITY_ID FROM ORDER_MASTER"))
                 .toString(),
             QStringLiteral("ORD-1|1|NO|R-7|1"));
    // Amounts are stored in paise: 1000 for the first line and 12500 for the second, with nothing
    // added by the line at rate zero.
    QCOMPARE(value(QStringLiteral(
                       "SELECT SUM(AMOUNT) FROM ORDER_DETAIL WHERE STATUS = 'N' AND ORD_CODE = 'ORD-1'"))
                 .toLongLong(),
             1000 + 12500);
    QCOMPARE(s.documents()->count(), 1);
    QCOMPARE(s.documents()->entryText(0), QStringLiteral("ORD-1/SCH"));

    // Recall, drop the second line, save: lines written anew, number kept.
    QVERIFY(s.chooseDocument(1));
    QCOMPARE(s.lineCount(), 3);
    s.clickEdit();
    msgs->answers = {MessageService::Answer::Yes};
    // Line numbers count from 0, so this is the INK line between the two PEN lines. The Yes set
    // above answers the question asked before a line is dropped.
    QVERIFY(s.deleteLine(1));
    msgs->answers = {MessageService::Answer::No};
    s.clickAdd();
    QCOMPARE(count(QStringLiteral("ORDER_DETAIL")), 2);
    // Both PEN lines survive the rewrite, 1000 and 0 paise; the old rows were replaced, not added
    // to.
    QCOMPARE(value(QStringLiteral("SELECT SUM(AMOUNT) FROM ORDER_DETAIL WHERE ITEM_ID = 1")).toLongLong(),
             1000);
    QCOMPARE(count(QStringLiteral("ORDER_DETAIL"), QStringLiteral("ITEM_ID = 2")), 0);
    QCOMPARE(value(QStringLiteral("SELECT ORD_CODE FROM ORDER_MASTER")).toString(), QStringLiteral("ORD-1"));

    // The list refilled under the screen does not change what Delete acts on.
    QVERIFY(s.chooseDocument(1));
    // Starting an edit and cancelling it is what refills the list before the order is chosen
    // again.
    s.clickEdit();
    s.clickClose();
    QVERIFY(s.chooseDocument(1));
    msgs->answers = {MessageService::Answer::Yes};
    s.clickDelete();
    // Neither count can be negative, so a sum of 0 means that the order and its lines are both
    // gone.
    QCOMPARE(count(QStringLiteral("ORDER_MASTER")) + count(QStringLiteral("ORDER_DETAIL")), 0);
    QCOMPARE(s.documents()->count(), 0);

    // Saving and asking for the slip without a printer: saved, and said so.
    s.clickAdd();
    s.pickSupplier(57);
    msgs->answers = {MessageService::Answer::Yes};
    // No line was inserted: an order with a supplier and no lines is accepted. The Yes then asks
    // for the slip, whose failure must not undo the save.
    s.clickAdd();
    QCOMPARE(count(QStringLiteral("ORDER_MASTER")), 1);
    QVERIFY(msgs->sawText(QStringLiteral("The order is saved; its slip was not printed.")));
}

void TestPurchaseOrders::receivedOrderIsNotChanged() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    const SavedDocument d = oneLineOrder();
    frmStockPurchaseOrder s;
    // The screen loads the order while it is still open, so what it holds is out of date once the
    // status changes below.
    QVERIFY(s.chooseDocument(d.key));
    s.clickEdit();
    // Received at another workstation meanwhile.
    db::SqlQuery::run(QStringLiteral("UPDATE ORDER_MASTER SET STATUS = 'Yes'"));
    msgs->answers = {MessageService::Answer::No};
    s.clickAdd();
    QVERIFY(msgs->sawText(QStringLiteral("This ORDER is already received: it can not be Modified...")));
    // The refused save leaves the screen in edit, so what was typed is not lost, and the stored
    // line is still there.
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Editing);
    QCOMPARE(count(QStringLiteral("ORDER_DETAIL")), 1);
    bool refused = false;
    // The rule also holds below the screen: PurchaseOrders refuses to remove a received order when
    // called directly.
    try {
        PurchaseOrders().remove(d.key);
    } catch (const Refusal&) {
        refused = true;
    }
    QVERIFY(refused);
    QCOMPARE(count(QStringLiteral("ORDER_MASTER")), 1);
    // A received order is not offered by the screen.
    s.clickClose();
    // The same key could be chosen at the start of the test; after the cancel the order is no
    // longer found, because its status is now "Yes".
    QVERIFY(!s.chooseDocument(d.key));
}

void TestPurchaseOrders::slipPrintsEveryLine() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    PurchaseOrder o;
    o.vendorId = 58; // no city
    o.requestDate = QDate(2026, 4, 1);
    o.lines << OrderLine{1, qty("5"), qty("2"), {}, {}, {}}
            << OrderLine{2, qty("1"), qty("12.5"), {}, {}, {}};
    const SavedDocument d = PurchaseOrders().save(std::nullopt, 1, o);
    // Both designs are fed by the same query, so each must find in it the fields it prints.
    for (const char* design : {"dsrStockOrder", "dsrStockOrderRate"}) {
        report::Report r(report::ReportLayout::load(QLatin1String(design)));
        const report::ReportQuery q = PurchaseOrders::slipRows(d.key);
        r.setQuery(q.sql, q.binds);
        r.setText(QStringLiteral("txtFirmName"), QStringLiteral("FIRST SCHOOL"));
        // Both lines must come back although supplier 58 has no city. A query that insisted on a
        // matching city row would return none and print an empty slip.
        QCOMPARE(r.rows().rowCount(), 2);
        const QString texts = r.document()->texts().join(QLatin1Char(' '));
        QVERIFY(texts.contains(QStringLiteral("NOWHERE TRADERS")));
        QVERIFY(texts.contains(QStringLiteral("INK")));
        // A PDF file begins with these bytes, so this checks that a document was produced without
        // comparing its layout.
        QVERIFY(r.toPdf().startsWith("%PDF"));
        // With this variable set to a directory, the slips are also kept there for viewing.
        // Without it nothing is written to disk.
        const QString keep = qEnvironmentVariable("TELVO_PDF_DIR");
        if (!keep.isEmpty())
            r.writePdf(keep + QStringLiteral("/%1.pdf").arg(QLatin1String(design)));
    }
    // The print screen: one order, or all with "Detailed Report".
    rptStockOrderRate screen;
    // No order is selected yet, so the screen answers with a message and shows no report.
    screen.GetReport();
    QVERIFY(msgs->sawText(QStringLiteral("Select a ORDER Number... ")));
    screen.orders()->setCurrentIndex(0);
    screen.GetReport();
    // The one order in the list has two lines. INK is 1 at 12.5, which the report has to show with
    // two decimals as 12.50.
    QCOMPARE(screen.shownRows(), 2);
    QVERIFY(screen.shownTexts().join(QLatin1Char(' ')).contains(QStringLiteral("12.50")));
}

QTEST_MAIN(TestPurchaseOrders)
#include "tst_orders.moc"
