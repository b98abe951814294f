/*
 * Checks which purchase lines the registers and printed bills contain, for periods, ticked filters
 * and single vouchers. Five lines are saved in three entries through PurchaseEntries and then read
 * back with the queries of PurchaseReports, either counted by rows() or shown by the two report
 * screens. The expected counts all follow from those five lines and their dates, so a changed
 * entry changes many of them.
 */
#include "InventoryFixture.h"
#include "fixtures/TestDb.h"
#include "inventory/PurchaseEntries.h"
#include "inventory/PurchaseReports.h"
#include "platform/core/MessageService.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

class TestPurchaseReports : public QObject {
    Q_OBJECT

private slots:
    void billsAndRegisters();
};

namespace {
PurchaseEntry entry(qint64 vendor, const QString& name, const QDate& received, QList<qint64> items) {
    PurchaseEntry e;
    e.vendorId = vendor;
    e.vendorName = name;
    // The number depends on the supplier alone, so both entries of supplier 58 carry "INV-58";
    // both are saved.
    e.invoiceNo = QStringLiteral("INV-%1").arg(vendor);
    e.invoiceDate = received;
    e.receivedDate = received;
    for (qint64 item : items) {
        PurchaseLine l;
        l.itemId = item;
        l.quantity = qty("2");
        l.issue = qty("2");
        l.rate = qty("5");
        e.lines << l;
        // Each line is 2 at 5, with no VAT set here. The total is built up line by line because a
        // PurchaseEntry carries its bill figures as given.
        e.bill.total = e.bill.total + l.amountWithVat();
    }
    // No discount, freight or bill VAT is set, so the net equals the total.
    e.net = e.bill.total;
    return e;
}
// Counts through the report itself, so that the query is also run with its binds the way the
// printed register runs it.
int rows(const report::ReportQuery& q) {
    report::Report r(report::ReportLayout::load(QStringLiteral("dsrStorePurchaseItem")));
    r.setQuery(q.sql, q.binds);
    return r.rows().rowCount();
}
} // namespace

void TestPurchaseReports::billsAndRegisters() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seedMasters();
    db::SqlQuery::run(QStringLiteral("INSERT INTO STOCKGROUPMASTER (ST_GR_ID, NAME) VALUES (2, 'LAB')"));
    for (int v : {57, 58}) {
        // Ledger and supplier get the same number, since a purchase is posted to the ledger that
        // bears the supplier's id.
        db::SqlQuery::run(
            QStringLiteral(
                "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (:v, 22, 'S')"),
            {{QStringLiteral(":v"), v}});
        db::SqlQuery::run(
            QStringLiteral("INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) VALUES (:v, :v, "
                           ":n)"),
            {{QStringLiteral(":v"), v}, {QStringLiteral(":n"), QStringLiteral("SUPPLIER %1").arg(v)}});
    }
    putItem(1, QStringLiteral("PEN"), 1);
    putItem(2, QStringLiteral("BEAKER"), 2);
    putItem(3, QStringLiteral("LOOSE"), 3);
    db::SqlQuery::run(QStringLiteral("UPDATE ITEM_MASTER SET ST_GR_ID = 2 WHERE ITEM_ID = 2"));
    // An item with neither group nor unit: its lines still show.
    db::SqlQuery::run(
        QStringLiteral("UPDATE ITEM_MASTER SET ST_GR_ID = NULL, UNIT_ID = NULL WHERE ITEM_ID = 3"));
    PurchaseEntries entries;
    entries.save(std::nullopt, 1, entry(57, QStringLiteral("SUPPLIER 57"), QDate(2026, 4, 1), {1, 2, 3}));
    entries.save(std::nullopt, 1, entry(58, QStringLiteral("SUPPLIER 58"), QDate(2026, 4, 30), {1}));
    entries.save(std::nullopt, 1, entry(58, QStringLiteral("SUPPLIER 58"), QDate(2026, 5, 1), {2}));
    const QDate from(2026, 4, 1), to(2026, 4, 30);
    // Both ends of the period count: three lines of 1 April and one of 30 April make 4, while the
    // entry of 1 May stays out.
    QCOMPARE(rows(PurchaseReports::registerRows(from, to, true, {}, {}, {})), 4);
    QCOMPARE(rows(PurchaseReports::registerRows(from, to, false, {}, {58}, {})), 1);
    // Within a list any ticked entry, across lists every list.
    QCOMPARE(rows(PurchaseReports::registerRows(from, to, false, {1, 2}, {}, {})), 3);
    // The lists narrow each other. Supplier 57 has a PEN and a BEAKER line that pass the first
    // list, and the third leaves only the PEN line.
    QCOMPARE(rows(PurchaseReports::registerRows(from, to, false, {1, 2}, {57}, {1})), 1);
    // "Detailed" ignores the ticks.
    QCOMPARE(rows(PurchaseReports::registerRows(from, to, true, {2}, {58}, {1})), 4);

    rptStorePurchaseItem screen;
    screen.setPeriod(from, to);
    screen.tick("lstItem", 1);
    screen.GetReport();
    // PEN was bought on 1 April and again on 30 April, once from each supplier, which gives two
    // rows.
    QCOMPARE(screen.shownRows(), 2);
    QVERIFY(screen.shownTexts()
                .join(QLatin1Char(' '))
                .contains(QStringLiteral("FROM 01-Apr-2026 TO 30-Apr-2026")));

    rptStockPurchase bills;
    // Nothing is selected yet, so this gives the message; a supplier has to be chosen first, which
    // fills the list of bills.
    bills.GetReport();
    QVERIFY(msgs->sawText(QStringLiteral("Select a Voucher... ")));
    bills.chooseVendor(57);
    QCOMPARE(bills.bills()->count(), 1);
    bills.bills()->setCurrentIndex(0);
    bills.GetReport();
    // All three lines show, including LOOSE, which has neither group nor unit; a bill must not
    // lose a line over a missing master row.
    QCOMPARE(bills.shownRows(), 3);
    QVERIFY(bills.shownTexts().join(QLatin1Char(' ')).contains(QStringLiteral("LOOSE")));

    const QString keep = qEnvironmentVariable("TELVO_PDF_DIR");
    report::Report bill(report::ReportLayout::load(QStringLiteral("dsrStockPurchase")));
    // Key 1 is the first entry saved above, the one of supplier 57 with three lines.
    const report::ReportQuery bq = PurchaseReports::bill(1, std::nullopt);
    bill.setQuery(bq.sql, bq.binds);
    QVERIFY(bill.toPdf().startsWith("%PDF"));
    report::Report reg(report::ReportLayout::load(QStringLiteral("dsrStorePurchaseItem")));
    const report::ReportQuery rq = PurchaseReports::registerRows(from, to, true, {}, {}, {});
    reg.setQuery(rq.sql, rq.binds);
    QVERIFY(reg.toPdf().startsWith("%PDF"));
    if (!keep.isEmpty()) {
        bill.writePdf(keep + QStringLiteral("/purchase-bill.pdf"));
        reg.writePdf(keep + QStringLiteral("/purchase-itemwise.pdf"));
    }
}

QTEST_MAIN(TestPurchaseReports)
#include "tst_purchasereports.moc"
