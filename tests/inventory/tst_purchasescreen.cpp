#include "InventoryFixture.h"
#include "fixtures/GridTyping.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "inventory/LineAmount.h"
#include "inventory/PurchaseEntries.h"
#include "inventory/PurchaseOrders.h"
#include "inventory/Refusal.h"
#include "inventory/StockFigure.h"
#include "inventory/frmPurchaseEntry.h"
#include "platform/core/AmountBound.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

class TestPurchaseScreens : public QObject {
    Q_OBJECT

private slots:
    void directPurchaseScreen();
    void recallEditAndDelete();
    void twoScreensReceiveOneOrder();
    void linesEditedInPlaceAndMastersRefilled();
    void headerLinesAndBillBoxes();
    void issueQuantityFollowsTheMeasure_data();
    void issueQuantityFollowsTheMeasure();
    void headerBoxesTurnPink();
    void linePastTheBoundRefusedAtInsert_data();
    void linePastTheBoundRefusedAtInsert();
    void writersRefuseALinePastTheBound();
    void figureTooLargeRefusedWhereTyped_data();
    void figureTooLargeRefusedWhereTyped();
    void everyBoxRefusesOnceInItsWords_data();
    void everyBoxRefusesOnceInItsWords();
    void lineCellsCheckTheLine();
};

namespace {
void seed() {
    seedMasters();
    db::SqlQuery::run(
        QStringLiteral("UPDATE UNIVERSITY_MASTER SET UNIVERSITY_PFX1 = 'SCH' WHERE UNIVERSITY_ID = 1"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (57, 22, "
                       "'PAPER MART')"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) VALUES (57, 57, "
                       "'PAPER MART')"));
    putItem(1, QStringLiteral("PEN"), 1);
    putItem(2, QStringLiteral("INK"), 2);
    db::SqlQuery::run(QStringLiteral("UPDATE ITEM_MASTER SET MEASUREMENT = 120000 WHERE ITEM_ID = 1"));
    session().currentFirmId = 1;
    session().firmScopeMode = 1;
}
// An order of today: PEN 5 at 2, INK 3 at 4.
SavedDocument orderOfToday() {
    PurchaseOrder o;
    o.vendorId = 57;
    o.requestDate = QDate::currentDate();
    o.lines << OrderLine{1, qty("5"), qty("2"), {}, {}, {}} << OrderLine{2, qty("3"), qty("4"), {}, {}, {}};
    return PurchaseOrders().save(std::nullopt, 1, o);
}
// Add on a purchase screen: PAPER MART chosen, the invoice number typed.
void openBill(PurchaseEntryScreen& s, const QString& invoice) {
    s.clickAdd();
    s.pickSupplier(57);
    s.findChild<QLineEdit*>(QStringLiteral("txtInvoiceNo"))->setText(invoice);
}
PurchaseEntry simple(const QString& invoice) {
    PurchaseEntry e;
    e.vendorId = 57;
    e.vendorName = QStringLiteral("PAPER MART");
    e.invoiceNo = invoice;
    e.invoiceDate = QDate(2026, 4, 10);
    PurchaseLine l;
    l.itemId = 2;
    l.quantity = qty("1");
    l.issue = qty("1");
    l.rate = qty("10");
    e.lines << l;
    e.bill.total = l.amountWithVat();
    e.net = l.amountWithVat();
    return e;
}
} // namespace

void TestPurchaseScreens::linePastTheBoundRefusedAtInsert_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("refusal"); // "" : the line is inserted
    QTest::newRow("10,000 x 20,000") << "10000"
                                     << "20000"
                                     << ""
                                     << "The line of PEN, 10,000 x 20,000, comes to 20,00,00,000.00 rupees. "
                                        "An amount can be at most 10,00,00,000.00 rupees.";
    QTest::newRow("at the bound") << "10000"
                                  << "10000"
                                  << ""
                                  << "";
    QTest::newRow("the VAT takes it past")
        << "10000"
        << "10000"
        << "0.01"
        << "The line of PEN, 10,000 x 10,000, comes to 10,00,10,000.00 rupees. "
           "An amount can be at most 10,00,00,000.00 rupees.";
    QTest::newRow("sixteen digits")
        << "1234567890123456"
        << "1"
        << ""
        << "A figure of the line of PEN can have at most 14 digits before the point: "
           "\"1234567890123456\" has more.";
    // A figure of four decimals holds 14 whole digits: a VAT % of 15 is refused, not thrown.
    QTest::newRow("a VAT of fifteen digits")
        << "1"
        << "1"
        << "123456789012345"
        << "A figure of the line of PEN can have at most 14 digits before the point: "
           "\"123456789012345\" has more.";
}

// A line whose quantity x rate (with its VAT) passes the amount bound is
// refused where it is made, naming the line: nothing is inserted, the total
// stays as it was; Save never sees it.
void TestPurchaseScreens::linePastTheBoundRefusedAtInsert() {
    QFETCH(QString, quantity);
    QFETCH(QString, rate);
    QFETCH(QString, vat);
    QFETCH(QString, refusal);
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmStockPurchase s;
    openBill(s, QStringLiteral("B-1"));
    s.pickItem(1);
    s.setLineFields(quantity, QString(), rate, vat);
    auto* total = s.findChild<QLineEdit*>(QStringLiteral("txtBillTotal"));
    if (refusal.isEmpty()) {
        QVERIFY(s.insertLine());
        QCOMPARE(s.grid()->rowCount(), 1);
        QCOMPARE(total->text(), QStringLiteral("100000000"));
        return;
    }
    QVERIFY(!s.insertLine());
    QCOMPARE(msgs->last()->text, refusal);
    QCOMPARE(s.grid()->rowCount(), 0);
    QVERIFY(total->text().isEmpty() || total->text() == QLatin1String("0"));
    // The fields stay for the clerk to correct.
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtQty"))->text(), quantity);
}

// The writers refuse such a line too, by name, before anything is written.
void TestPurchaseScreens::writersRefuseALinePastTheBound() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    const QString expected =
        QStringLiteral("The line of INK, 10,000 x 20,000, comes to 20,00,00,000.00 rupees. ") +
        amountBoundMessage();
    PurchaseEntry e = simple(QStringLiteral("B-2"));
    e.lines[0].quantity = qty("10000");
    e.lines[0].rate = qty("20000");
    try {
        PurchaseEntries().save(std::nullopt, 1, e);
        QFAIL("a purchase line past the bound was saved");
    } catch (const Refusal& r) {
        QCOMPARE(r.text(), expected);
    }
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM STN_MASTER")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")).toInt(), 0);

    PurchaseOrder o;
    o.vendorId = 57;
    o.requestDate = QDate::currentDate();
    o.lines << OrderLine{2, qty("10000"), qty("20000"), {}, {}, {}};
    try {
        PurchaseOrders().save(std::nullopt, 1, o);
        QFAIL("an order line past the bound was saved");
    } catch (const Refusal& r) {
        QCOMPARE(r.text(), expected);
    }
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ORDER_MASTER")).toInt(), 0);
    // At the bound both are written.
    o.lines[0].rate = qty("10000");
    PurchaseOrders().save(std::nullopt, 1, o);
    e.lines[0].rate = qty("10000");
    e.bill.total = e.net = e.lines[0].amountWithVat();
    PurchaseEntries().save(std::nullopt, 1, e);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ORDER_MASTER")).toInt(), 1);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM STN_MASTER")).toInt(), 1);
}

void TestPurchaseScreens::figureTooLargeRefusedWhereTyped_data() {
    QTest::addColumn<QString>("box"); // a bill box, or "VAT cell" for the line's VAT typed in place
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // %1: the text the box holds
    const QString percent =
        QStringLiteral("%1 can have at most 14 digits before the point: \"%2\" has more.");
    // The bill's own amounts are named as the writer names them.
    const std::pair<const char*, const char*> amounts[] = {
        {"txtBillTotal", "total"}, {"txtBillDisc", "discount"}, {"txtFrt", "freight"},
        {"txtLabour", "labour"},   {"txtPetrol", "petrol"},     {"txtBillNet", "net"}};
    for (const char* digits : {"100000000.01", "1234567890123456", "123456789012345678901"}) {
        const QString n = QString::number(qstrlen(digits));
        for (const auto& [amount, figure] : amounts)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 digits").arg(QLatin1String(amount), n)))
                << amount << digits << billPastBoundMessage(QLatin1String(figure));
        if (QByteArray(digits).contains('.'))
            continue; // within what a percentage takes
        QTest::newRow(qPrintable(QStringLiteral("txtBillST, %1 digits").arg(n)))
            << "txtBillST" << digits << percent.arg(QStringLiteral("ST %"), QStringLiteral("%1"));
        QTest::newRow(qPrintable(QStringLiteral("txtBillVatPer, %1 digits").arg(n)))
            << "txtBillVatPer" << digits << percent.arg(QStringLiteral("Vat %"), QStringLiteral("%1"));
        QTest::newRow(qPrintable(QStringLiteral("VAT cell, %1 digits").arg(n)))
            << "VAT cell" << digits << percent.arg(QStringLiteral("VAT %"), QStringLiteral("%1"));
    }
}

// A figure too large to read typed into a bill box (each keystroke works the
// net out again) or the VAT cell is refused with a message where it is typed
// and again at Save: nothing is thrown, nothing is stored, the box keeps it.
void TestPurchaseScreens::figureTooLargeRefusedWhereTyped() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmStockPurchase s;
    openBill(s, QStringLiteral("B-16"));
    s.pickItem(1);
    s.setLineFields(QStringLiteral("2"), QString(), QStringLiteral("5"), QString());
    QVERIFY(s.insertLine());
    auto* net = s.findChild<QLineEdit*>(QStringLiteral("txtBillNet"));
    const QString netBefore = net->text();
    auto said = [&refusal](const QString& held) {
        return refusal.contains(QLatin1String("%1")) ? refusal.arg(held) : refusal;
    };
    if (box == QLatin1String("VAT cell")) {
        const QString vatBefore = ui::gridText(s.grid(), 0, 9);
        QVERIFY(!s.cellEditing()->typeInto(0, 9, text));
        QCOMPARE(msgs->last()->text, said(text));
        QCOMPARE(ui::gridText(s.grid(), 0, 9), vatBefore);
        return;
    }
    auto* b = s.findChild<QLineEdit*>(box);
    QVERIFY(b);
    b->setFocus();
    b->setText(text); // the box holds at most its width: a longer text is still too large
    const QString held = b->text();
    QVERIFY(held.size() >= 12);
    if (box != QLatin1String("txtBillNet") && numberTooLarge(held, 2))
        QCOMPARE(net->text(), netBefore); // not worked out of a figure it cannot read
    s.clickAdd();
    QCOMPARE(msgs->last()->text, said(held));
    QCOMPARE(b->text(), held);
    if (QTest::currentDataTag() == QLatin1String("txtBillST, 16 digits"))
        test::screenShot(s, "purchase-st-too-large");
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM STN_MASTER")).toInt(), 0);
}

void TestPurchaseScreens::directPurchaseScreen() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    for (int i = 1; i <= 10; ++i)
        PurchaseEntries().save(std::nullopt, 1, simple(QStringLiteral("INV-%1").arg(i)));
    frmStockPurchase s;
    // The firm's entries by their number text: V-10 before V-2.
    int ten = -1, two = -1;
    for (int i = 0; i < s.documents()->count(); ++i) {
        if (s.documents()->entryText(i).endsWith(QStringLiteral("V-10/SCH")))
            ten = i;
        if (s.documents()->entryText(i).endsWith(QStringLiteral("V-2/SCH")))
            two = i;
    }
    QVERIFY(ten >= 0 && two >= 0 && ten < two);
    // "Invoice Search" narrows by the invoice number.
    s.searchInvoice(QStringLiteral("inv-1"));
    QCOMPARE(s.documents()->count(), 2); // INV-1 and INV-10
    s.fill();
    QCOMPARE(s.documents()->count(), 10);

    // A new bill: PEN 10 + 1 free at 12.5, VAT 4 (12 for issue each); the net typed over is kept.
    s.clickAdd();
    s.pickSupplier(57);
    s.findChild<QLineEdit*>(QStringLiteral("txtInvoiceNo"))->setText(QStringLiteral("inv/77"));
    s.pickItem(1);
    // A quantity that is no number is refused, not made a line of 0.
    s.setLineFields(QStringLiteral("abc"), QString(), QStringLiteral("12.5"), QStringLiteral("4"));
    QVERIFY(!s.insertLine());
    QVERIFY(msgs->sawText(QStringLiteral("Please enter the quantity as a number.")));
    QCOMPARE(s.findChild<QTableWidget*>(QStringLiteral("vsFlexDetails"))->rowCount(), 0);
    s.setLineFields(QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("12.5"), QStringLiteral("4"));
    QVERIFY(s.insertLine());
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtBillTotal"))->text(), QStringLiteral("130"));
    s.setBillBox(QStringLiteral("txtBillDisc"), QStringLiteral("10"));
    s.setBillBox(QStringLiteral("txtFrt"), QStringLiteral("20"));
    s.setBillBox(QStringLiteral("txtBillVatPer"), QStringLiteral("5"));
    QCOMPARE(s.netText(), QStringLiteral("147")); // (130 - 10 + 20) x 1.05
    s.typeNet(QStringLiteral("146.75"));
    s.clickAdd();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
    QCOMPARE(
        value(QStringLiteral("SELECT BILL_NET || '|' || PO_NO FROM STN_MASTER WHERE STN_ID = 11")).toString(),
        QStringLiteral("14675|INV/77"));
    QCOMPARE(value(QStringLiteral("SELECT ISSUE || '/' || ISSUE_FREE FROM STN_DETAIL WHERE STN_ID = 11"))
                 .toString(),
             QStringLiteral("1200000/120000"));
    QCOMPARE(
        value(QStringLiteral("SELECT SUM(CREDIT) FROM TRANSECTION_MASTER WHERE VOUCHER_NO_TXT = 'V-11/SCH'"))
            .toLongLong(),
        14675);
    // Nothing to save, no supplier: refused before anything is written.
    s.clickAdd();
    s.clickAdd();
    QVERIFY(msgs->sawText(QStringLiteral("No Items To Save")));
    s.clickClose();
}

void TestPurchaseScreens::recallEditAndDelete() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    const SavedDocument ord = orderOfToday();
    frmStockTransfer s;
    // Add needs a pending order; with one, its open lines wait for their take marks.
    s.clickAdd();
    QVERIFY(msgs->sawText(QStringLiteral("No Order Selected for Invoicing")));
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
    QVERIFY(s.choosePending(ord.key));
    s.clickAdd();
    QCOMPARE(s.lineCount(), 2);
    s.findChild<QLineEdit*>(QStringLiteral("txtInvoiceNo"))->setText(QStringLiteral("B-1"));
    s.setTaken(0, true);
    s.clickAdd();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
    QCOMPARE(count(QStringLiteral("STN_DETAIL")), 1);
    QCOMPARE(value(QStringLiteral("SELECT STATUS FROM ORDER_MASTER")).toString(), QStringLiteral("Yes"));
    // Unmarked lines count in the total: 10 + 12, net 22.
    QCOMPARE(value(QStringLiteral("SELECT BILL_NET FROM STN_MASTER")).toLongLong(), 2200);
    // Recall, choose an order, Edit, Save: the entry is rewritten, nothing added.
    QVERIFY(s.chooseDocument(1));
    QVERIFY(s.choosePending(ord.key));
    s.clickEdit();
    s.clickAdd();
    QCOMPARE(count(QStringLiteral("STN_MASTER")), 1);
    QCOMPARE(count(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("NARRATION2 = 'Vendor Purchase'")),
             2);
    // A search refills the list; Delete still deletes the entry shown.
    PurchaseEntries().save(std::nullopt, 1, simple(QStringLiteral("OTHER")));
    QVERIFY(s.chooseDocument(1));
    s.searchNumber(QStringLiteral("V-2"));
    msgs->answers = {MessageService::Answer::Yes};
    s.clickDelete();
    QCOMPARE(count(QStringLiteral("STN_MASTER"), QStringLiteral("STN_ID = 1")), 0);
    QCOMPARE(count(QStringLiteral("STN_MASTER"), QStringLiteral("STN_ID = 2")), 1);
    QCOMPARE(value(QStringLiteral("SELECT STATUS FROM ORDER_MASTER")).toString(), QStringLiteral("NO"));
}

// Two workstations take over the same order: the first save receives it; the
// second, whose lines were received meanwhile, is refused and saves nothing.
void TestPurchaseScreens::twoScreensReceiveOneOrder() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    const SavedDocument ord = orderOfToday();
    frmStockTransfer first, second;
    for (frmStockTransfer* s : {&first, &second}) {
        QVERIFY(s->choosePending(ord.key));
        s->clickAdd();
        QCOMPARE(s->lineCount(), 2);
        s->findChild<QLineEdit*>(QStringLiteral("txtInvoiceNo"))->setText(QStringLiteral("B-1"));
        s->setTaken(0, true);
        s->setTaken(1, true);
    }
    first.clickAdd();
    QCOMPARE(first.mode(), StockDocumentFrame::Mode::Browse);
    second.clickAdd();
    QVERIFY(msgs->sawText(QStringLiteral("PEN of this ORDER was received or changed at another workstation "
                                         "meanwhile. Choose the order again.")));
    QCOMPARE(second.mode(), StockDocumentFrame::Mode::Adding);
    QCOMPARE(count(QStringLiteral("STN_MASTER")), 1);
    QCOMPARE(count(QStringLiteral("STN_DETAIL")), 2);
    QCOMPARE(count(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("NARRATION2 = 'Vendor Purchase'")),
             2);
    // Taken over again, the order has no open line left.
    second.clickClose();
    QVERIFY(second.choosePending(ord.key));
    second.clickAdd();
    QCOMPARE(second.lineCount(), 0);
}

void TestPurchaseScreens::linesEditedInPlaceAndMastersRefilled() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmStockPurchase s;
    openBill(s, QStringLiteral("B-9"));
    s.pickItem(1); // PEN, 12 for issue each
    s.setLineFields(QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("12.5"), QStringLiteral("4"));
    QVERIFY(s.insertLine());
    // QTY typed over in place: the issue quantity follows (x 12), then the amount.
    QVERIFY(s.cellEditing()->typeInto(0, 4, QStringLiteral("5")));
    QCOMPARE(ui::gridText(s.grid(), 0, 6), QStringLiteral("60"));
    QCOMPARE(ui::gridText(s.grid(), 0, 10), QStringLiteral("65")); // 5 x 12.5 x 1.04
    // An issue quantity typed over gives way to QTY x measure as the cell is
    // left; the name and the amount take no typing.
    QVERIFY(s.cellEditing()->typeInto(0, 6, QStringLiteral("58")));
    QCOMPARE(ui::gridText(s.grid(), 0, 6), QStringLiteral("60"));
    QVERIFY(!s.cellEditing()->typeInto(0, 2, QStringLiteral("X")));
    QVERIFY(!s.cellEditing()->typeInto(0, 10, QStringLiteral("1")));
    // QTY, F., IS Q and IS F refuse a quantity past the bound as typed, in a
    // quantity's words, RATE an amount past it with the one message of the
    // bound; the bound itself is taken where the line it makes stays within
    // it (the free and issue quantities count in no amount). VAT is a
    // percent. A refused cell keeps what it held.
    for (auto [c, what] : {std::pair{4, "QTY"}, {5, "F."}, {6, "IS Q"}, {7, "IS F"}})
        QCOMPARE(s.cellEditing()->refusal(0, c, QStringLiteral("100000000.01")),
                 QStringLiteral("%1 can be at most 10,00,00,000.").arg(QLatin1String(what)));
    QCOMPARE(s.cellEditing()->refusal(0, 8, QStringLiteral("100000000.01")), amountBoundMessage());
    for (int c : {5, 6, 7})
        QCOMPARE(s.cellEditing()->refusal(0, c, QStringLiteral("100000000")), QString());
    QCOMPARE(s.cellEditing()->refusal(0, 9, QStringLiteral("100000000.01")), QString());
    QVERIFY(!s.cellEditing()->typeInto(0, 8, QStringLiteral("99999999999999")));
    QCOMPARE(msgs->last()->text, amountBoundMessage());
    QCOMPARE(ui::gridText(s.grid(), 0, 8), QStringLiteral("12.5"));
    // Saved while the grid keeps the focus (as Alt+S does): the bill total,
    // its net and the postings follow the line as typed, not the 10 inserted.
    s.clickAdd();
    QCOMPARE(value(QStringLiteral("SELECT QUANTITY || '/' || ISSUE FROM STN_DETAIL")).toString(),
             QStringLiteral("50000/600000"));
    QCOMPARE(value(QStringLiteral("SELECT BILL_TOTAL || '/' || BILL_NET FROM STN_MASTER")).toString(),
             QStringLiteral("6500/6500"));
    QCOMPARE(
        value(QStringLiteral("SELECT SUM(CREDIT) || '/' || SUM(DEBIT) FROM TRANSECTION_MASTER")).toString(),
        QStringLiteral("6500/6500"));
    // The purchase screens print nothing: F5 in the list of saved entries
    // neither prints nor asks for an entry.
    QVERIFY(s.chooseDocument(1));
    const size_t shown = msgs->shown.size();
    QTest::keyClick(s.documents()->editLine(), Qt::Key_F5);
    QTest::keyClick(s.documents()->listView(), Qt::Key_F5);
    QCOMPARE(msgs->shown.size(), shown);

    // F2 in the item list, No: nothing; Yes: the item master, and the list read
    // again when the screen is back, keeping the choice.
    auto* items = s.findChild<QComboBox*>(QStringLiteral("cboItemCode"));
    s.clickAdd();
    s.pickItem(2);
    msgs->answers = {MessageService::Answer::No};
    s.askNewMaster(items);
    putItem(3, QStringLiteral("GLUE"), 3);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&s, &activate);
    QCOMPARE(items->count(), 2);
    s.askNewMaster(items);
    QCOMPARE(msgs->last()->text, QStringLiteral("Do you want to Add New ITEM!!!"));
    QApplication::sendEvent(&s, &activate);
    QCOMPARE(items->count(), 3);
    QCOMPARE(items->currentText(), QStringLiteral("INK"));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmItemMaster"))
            w->close();
}

// PEN comes in boxes of 12: 3 boxes bought are 36 for issue and 36 in stock,
// whatever was typed over in "For Issue" or the IS Q cell, and however the
// item was chosen.
void TestPurchaseScreens::issueQuantityFollowsTheMeasure_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("shownAfterInsert");
    QTest::newRow("For Issue typed over, the grid left") << 0 << QStringLiteral("40");
    QTest::newRow("For Issue typed over, saved at once") << 1 << QStringLiteral("40");
    QTest::newRow("IS Q cell typed over") << 2 << QStringLiteral("36");
    QTest::newRow("item chosen with the drop-down arrow") << 3 << QStringLiteral("36");
}

void TestPurchaseScreens::issueQuantityFollowsTheMeasure() {
    QFETCH(int, how);
    QFETCH(QString, shownAfterInsert);
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmStockPurchase s;
    openBill(s, QStringLiteral("B-12"));
    auto* items = s.findChild<QComboBox*>(QStringLiteral("cboItemCode"));
    auto* forIssue = s.findChild<QLineEdit*>(QStringLiteral("txtIssueQty"));
    if (how == 3) {
        // INK shown first, then PEN taken from the list's own drop-down.
        s.pickItem(2);
        s.findChild<QLineEdit*>(QStringLiteral("txtQty"))->setText(QStringLiteral("3"));
        items->setCurrentIndex(items->findData(QVariant::fromValue<qlonglong>(1)));
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblMeasure"))->text(), QStringLiteral("12"));
        QCOMPARE(forIssue->text(), QStringLiteral("36"));
        s.setLineFields(QStringLiteral("3"), QString(), QStringLiteral("10"), QStringLiteral("0"));
    } else {
        s.pickItem(1);
        s.setLineFields(QStringLiteral("3"), QString(), QStringLiteral("10"), QStringLiteral("0"));
        QCOMPARE(forIssue->text(), QStringLiteral("36"));
        if (how != 2)
            forIssue->setText(QStringLiteral("40"));
    }
    QVERIFY(s.insertLine());
    QCOMPARE(ui::gridText(s.grid(), 0, 6), shownAfterInsert);
    if (how == 0) {
        s.gridLeft();
        QCOMPARE(ui::gridText(s.grid(), 0, 6), QStringLiteral("36"));
    }
    if (how == 2) {
        QVERIFY(s.cellEditing()->typeInto(0, 6, QStringLiteral("40")));
        QCOMPARE(ui::gridText(s.grid(), 0, 6), QStringLiteral("36"));
    }
    s.clickAdd();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
    QCOMPARE(value(QStringLiteral("SELECT ISSUE FROM STN_DETAIL")).toLongLong(), 360000);
    QCOMPARE(StockFigure::inHand(db::Db::main(), 1).toString(), QStringLiteral("36"));
}

// The goods receipt's header boxes turn pink while they hold the focus and
// white again when they lose it.
void TestPurchaseScreens::headerBoxesTurnPink() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    const SavedDocument ord = orderOfToday();
    frmStockTransfer s;
    s.show();
    QApplication::setActiveWindow(&s);
    QVERIFY(QTest::qWaitForWindowActive(&s));
    QVERIFY(s.choosePending(ord.key));
    s.clickAdd();
    s.findChild<QLineEdit*>(QStringLiteral("txtInvoiceNo"))->setText(QStringLiteral("A-1"));
    auto* checkedBy = s.findChild<QLineEdit*>(QStringLiteral("txtReceivedBy"));
    for (const char* name : {"CboVender", "txtInvoiceNo", "txtReceivedBy", "txtRemark"}) {
        auto* box = s.findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(box, name);
        box->setFocus();
        QTRY_VERIFY2(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()), name);
        QCOMPARE(box->palette().color(QPalette::Base), ui::kFocusColour);
        if (box->objectName() == QLatin1String("txtInvoiceNo"))
            test::screenShot(s, "frmStockTransfer-invoice-focused");
        (box == checkedBy ? s.findChild<QWidget*>(QStringLiteral("txtRemark")) : checkedBy)->setFocus();
        QTRY_COMPARE(box->palette().color(QPalette::Base), QColor(Qt::white));
    }
    s.clickClose();
    // The pending-order list, in the list frame, when the screen is browsing.
    auto* pending = s.findChild<QComboBox*>(QStringLiteral("CboPending"));
    pending->setFocus();
    QTRY_VERIFY(pending->hasFocus());
    QCOMPARE(pending->palette().color(QPalette::Base), ui::kFocusColour);
}

namespace {
bool hasLabel(QWidget* w, const QString& text) {
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text() == text)
            return true;
    return false;
}
} // namespace

// The header captions and list headings of both purchase screens, no Print;
// the item's units and measure as the pick list moves; Insert's question and
// where the focus goes; the invoice number checked as it is left; the bill
// boxes showing the number they read; a missing supplier on the direct purchase.
void TestPurchaseScreens::headerLinesAndBillBoxes() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    // PEN is bought by the box of 12 pieces, INK by the piece, VAT 5.
    db::SqlQuery::run(
        QStringLiteral("UPDATE ITEM_MASTER SET UNIT_ID = 2, ISSUE_UNIT_ID = 1 WHERE ITEM_ID = 1"));
    db::SqlQuery::run(QStringLiteral("UPDATE ITEM_MASTER SET VAT_PER = 50000 WHERE ITEM_ID = 2"));
    {
        frmStockTransfer receipt;
        QVERIFY(hasLabel(&receipt, QStringLiteral("Disc :")));
        QVERIFY(receipt.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isHidden());
    }
    frmStockPurchase s;
    for (const char* caption : {"Invoice No. :", "Checked By :", "Entry Date :", "For Issue", "Disc:"})
        QVERIFY2(hasLabel(&s, QLatin1String(caption)), caption);
    QVERIFY(s.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isHidden());
    QCOMPARE(s.findChild<QPushButton*>(QStringLiteral("cmdInsert"))->text(), QStringLiteral("&Insert"));
    QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblListHeading"))->text(),
             QStringLiteral("INVOICE | V NO"));
    s.show();
    QApplication::setActiveWindow(&s);
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.clickAdd();

    // The invoice number box left empty: the message and the focus kept; blanks pass.
    auto* invoice = s.findChild<QLineEdit*>(QStringLiteral("txtInvoiceNo"));
    auto* checkedBy = s.findChild<QLineEdit*>(QStringLiteral("txtReceivedBy"));
    invoice->setFocus();
    checkedBy->setFocus();
    QTRY_VERIFY(msgs->sawText(QStringLiteral(" Choice is Must ")));
    QCOMPARE(msgs->last()->title, QStringLiteral("SYS Error 1002"));
    QTRY_VERIFY(invoice->hasFocus());
    msgs->shown.clear();
    invoice->setText(QStringLiteral("  "));
    checkedBy->setFocus();
    QTest::qWait(20);
    QVERIFY(msgs->shown.empty());
    QCOMPARE(invoice->text(), QString());

    // Moving through the items found shows each one's units, measure and VAT.
    auto* item = s.findChild<QComboBox*>(QStringLiteral("cboItemCode"));
    auto* unit = s.findChild<QLabel*>(QStringLiteral("lblUnit"));
    auto* measure = s.findChild<QLabel*>(QStringLiteral("lblMeasure"));
    auto* vat = s.findChild<QLineEdit*>(QStringLiteral("txtVat"));
    QCOMPARE(measure->text(), QStringLiteral("unit"));
    item->setFocus();
    item->setEditText(QString());
    QTest::keyClick(item->lineEdit(), Qt::Key_Return);
    auto* found = s.findChild<QListWidget*>(QStringLiteral("lstItemCode"));
    QTRY_VERIFY(found->isVisible());
    QCOMPARE(found->currentItem()->text(), QStringLiteral("INK"));
    QCOMPARE(unit->text(), QStringLiteral("PC (1) = PC"));
    QCOMPARE(measure->text(), QStringLiteral("1"));
    QCOMPARE(vat->text(), QStringLiteral("5"));
    QTest::keyClick(found, Qt::Key_Down);
    QCOMPARE(found->currentItem()->text(), QStringLiteral("PEN"));
    QCOMPARE(unit->text(), QStringLiteral("BX (1) = PC"));
    QCOMPARE(measure->text(), QStringLiteral("12"));
    QCOMPARE(vat->text(), QStringLiteral("0"));
    QTest::keyClick(found, Qt::Key_Return);
    QCOMPARE(ui::comboKey(item), qint64(1));
    // Two boxes typed: 24 pieces for issue.
    s.setLineFields(QStringLiteral("2"), QString(), QStringLiteral("30"), QStringLiteral("0"));
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtIssueQty"))->text(), QStringLiteral("24"));

    // Insert asks for more lines: No goes to the bill discount.
    msgs->answers = {MessageService::Answer::No};
    QVERIFY(s.insertLine());
    QCOMPARE(msgs->last()->text, QStringLiteral("Do you want to add more Items???"));
    QCOMPARE(msgs->last()->title, QStringLiteral("Purchase..."));
    QCOMPARE(msgs->last()->icon, MessageService::Icon::None);
    auto* disc = s.findChild<QLineEdit*>(QStringLiteral("txtBillDisc"));
    QVERIFY(disc->hasFocus());
    QCOMPARE(ui::gridText(s.grid(), 0, 6), QStringLiteral("24"));
    // ... and Yes back to the item.
    s.pickItem(2);
    s.setLineFields(QStringLiteral("1"), QString(), QStringLiteral("10"), QStringLiteral("0"));
    msgs->answers = {MessageService::Answer::Yes};
    QVERIFY(s.insertLine());
    QVERIFY(item->hasFocus());

    // The bill boxes show the number they read once left.
    const QList<QPair<QString, QString>> typed{{QStringLiteral("12:30"), QStringLiteral("12")},
                                               {QString(), QStringLiteral("0")},
                                               {QStringLiteral("7.50"), QStringLiteral("7.5")}};
    for (const auto& [text, shown] : typed) {
        disc->setFocus();
        disc->setText(text);
        s.findChild<QLineEdit*>(QStringLiteral("txtFrt"))->setFocus();
        QCOMPARE(disc->text(), shown);
    }

    // No supplier on the direct purchase: " Choice is Must ".
    invoice->setText(QStringLiteral("INV-9"));
    s.findChild<QComboBox*>(QStringLiteral("CboVender"))->setCurrentIndex(-1);
    msgs->shown.clear();
    s.clickAdd();
    QCOMPARE(msgs->shown.front().text, QStringLiteral(" Choice is Must "));
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Adding);
    s.hide();
}

void TestPurchaseScreens::everyBoxRefusesOnceInItsWords_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // %1: the text typed
    const QString percent =
        QStringLiteral("%1 can have at most 14 digits before the point: \"%2\" has more.");
    const QString quantity = QStringLiteral("%1 can be at most 10,00,00,000.");
    const std::pair<const char*, QString> boxes[] = {
        {"txtQty", quantity.arg(QStringLiteral("Qty"))},
        {"txtFree", quantity.arg(QStringLiteral("Free"))},
        {"txtIssueQty", quantity.arg(QStringLiteral("For Issue"))},
        {"txtIssueFree", quantity.arg(QStringLiteral("Free for issue"))},
        {"txtRate", amountBoundMessage()},
        {"txtVat", percent.arg(QStringLiteral("VAT %"), QStringLiteral("%1"))},
        {"txtBillTotal", billPastBoundMessage(QStringLiteral("total"))},
        {"txtBillDisc", billPastBoundMessage(QStringLiteral("discount"))},
        {"txtFrt", billPastBoundMessage(QStringLiteral("freight"))},
        {"txtLabour", billPastBoundMessage(QStringLiteral("labour"))},
        {"txtPetrol", billPastBoundMessage(QStringLiteral("petrol"))},
        {"txtBillST", percent.arg(QStringLiteral("ST %"), QStringLiteral("%1"))},
        {"txtBillVatPer", percent.arg(QStringLiteral("Vat %"), QStringLiteral("%1"))},
        {"txtBillNet", billPastBoundMessage(QStringLiteral("net"))},
    };
    for (const char* digits : {"1234567890123456", "12345678901234567890"})
        for (const auto& [box, refusal] : boxes)
            QTest::newRow(
                qPrintable(QStringLiteral("%1, %2 digits").arg(QLatin1String(box)).arg(qstrlen(digits))))
                << box << digits << refusal;
}

// A figure of 16 or 20 digits typed into any figure box of the direct
// purchase and left with Tab: exactly one message, in the words of what the
// box holds; the box keeps the text with the focus in it, and the issue
// quantities never show part of a quantity refused.
void TestPurchaseScreens::everyBoxRefusesOnceInItsWords() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmStockPurchase s;
    openBill(s, QStringLiteral("B-1"));
    s.pickItem(1);
    QVERIFY(test::activate(&s));
    auto* b = s.findChild<QLineEdit*>(box);
    QVERIFY(b);
    b->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), b);
    b->selectAll();
    QTest::keyClicks(b, typed);
    msgs->shown.clear();
    QTest::keyClick(b, Qt::Key_Tab);
    QTest::qWait(100);
    for (const auto& m : msgs->shown)
        qInfo("shown: %s", qPrintable(m.text));
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->shown.front().text, refusal.contains(QLatin1String("%1")) ? refusal.arg(typed) : refusal);
    QCOMPARE(b->text(), typed);
    QCOMPARE(QApplication::focusWidget(), b);
    if (box == QLatin1String("txtQty"))
        QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtIssueQty"))->text(), QString());
    s.hide();
}

// A line cell typed over is checked with the line it makes, before the cell is
// taken: a RATE or QTY at the bound that with the line's VAT of 1000 % comes to
// more than the bound is refused in its cell by the line's name (never the
// last-resort guard), the cell keeping what it held, and Save stores the line
// as the cells show it.
void TestPurchaseScreens::lineCellsCheckTheLine() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seed();
    frmStockPurchase s;
    openBill(s, QStringLiteral("B-2"));
    s.pickItem(2);
    s.setLineFields(QStringLiteral("1"), QString(), QStringLiteral("5"), QString());
    msgs->answers = {MessageService::Answer::No};
    QVERIFY(s.insertLine());
    constexpr int kQty = 4, kRate = 8, kVat = 9;
    ui::GridCellEditing* e = s.cellEditing();
    QVERIFY(e->typeInto(0, kVat, QStringLiteral("1000")));
    for (auto [column, line] : {std::pair{kRate, "The line of INK, 1 x 10,00,00,000, comes to "},
                                {kQty, "The line of INK, 10,00,00,000 x 5, comes to "}}) {
        const QString held = ui::gridText(s.grid(), 0, column);
        msgs->shown.clear();
        QVERIFY(!e->typeInto(0, column, QStringLiteral("100000000")));
        QCOMPARE(msgs->shown.size(), size_t(1));
        QVERIFY2(msgs->shown.front().text.startsWith(QLatin1String(line)),
                 qPrintable(msgs->shown.front().text));
        QVERIFY(msgs->shown.front().text.endsWith(amountBoundMessage()));
        QCOMPARE(ui::gridText(s.grid(), 0, column), held);
    }
    msgs->shown.clear();
    s.clickAdd();
    QCOMPARE(value(QStringLiteral("SELECT RATE || '/' || VAT_PER FROM STN_DETAIL")).toString(),
             QStringLiteral("50000/10000000"));
}

QTEST_MAIN(TestPurchaseScreens)
#include "tst_purchasescreen.moc"
