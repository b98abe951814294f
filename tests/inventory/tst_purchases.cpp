/*
 * Checks that a purchase entry, its lines, its ledger postings, the order it receives and the
 * stock figure agree with one another, for one user and for several at once. The helpers line()
 * and bill() build an entry as the screen would, and PurchaseEntries saves, changes or removes it.
 * Each net is expected as a credit to the supplier's ledger 57 and a debit to ledger 10, tied to
 * the entry by its number as voucher text. The racing tests can't predict who wins, so they check
 * rules that must hold in whatever is left, with counting queries that have to give 0.
 */
#include "InventoryFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "inventory/NetRule.h"
#include "inventory/PurchaseEntries.h"
#include "inventory/PurchaseOrders.h"
#include "inventory/PurchaseReports.h"
#include "inventory/Refusal.h"
#include "inventory/StockFigure.h"
#include "platform/core/AmountBound.h"
#include "platform/core/Session.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

class TestPurchaseEntries : public QObject {
    Q_OBJECT

private slots:
    void directPurchase();
    void billFiguresPastTheBound_data();
    void billFiguresPastTheBound();
    void receiptAgainstOrder();
    void concurrentChangesAndDeletes();
    void receiptsRaceOrderChangesAndDeletes();
    void newEntriesAgainstEditedOnes();
};

namespace {
void seed(db::Db& d = db::Db::main()) {
    seedMasters(d);
    // The prefixes SCH and COL end up in the entry numbers, as in V-9/SCH, so a number tells which
    // firm made the entry.
    db::SqlQuery::run(
        d, QStringLiteral("UPDATE UNIVERSITY_MASTER SET UNIVERSITY_PFX1 = 'SCH' WHERE UNIVERSITY_ID = 1"));
    db::SqlQuery::run(
        d, QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_PFX1, FIRM_NAME) "
                          "VALUES (2, 'COL', 'COLLEGE')"));
    // The ledger has the supplier's own number, 57. The queries below rely on that when they look
    // for the credit side.
    db::SqlQuery::run(
        d, QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (57, 22, "
                          "'PAPER MART')"));
    db::SqlQuery::run(
        d, QStringLiteral("INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) VALUES (57, 57, "
                          "'PAPER MART')"));
    putItem(1, QStringLiteral("PEN"), 1, d);
    putItem(2, QStringLiteral("INK"), 2, d);
    putItem(3, QStringLiteral("GLUE"), 3, d);
}

// measure is the number of issue units in one purchased unit. A quantity of 10 with measure 12 is
// bought as 10 and goes into stock as 120, and a free quantity of 1 becomes 12.
PurchaseLine line(qint64 item, const char* q, const char* free, const char* rate, const char* vat,
                  const char* measure = "1") {
    PurchaseLine l;
    l.itemId = item;
    l.quantity = qty(q);
    l.free = qty(free);
    l.issue = l.quantity.times(qty(measure));
    l.issueFree = l.free.times(qty(measure));
    l.rate = qty(rate);
    l.vatPer = qty(vat);
    return l;
}

// The bill of the screen: total = the lines' amounts with VAT, taken or not; net by the rule.
PurchaseEntry bill(QList<PurchaseLine> lines, const char* disc, const char* freight, const char* vat) {
    PurchaseEntry e;
    e.vendorId = 57;
    // The blanks around the name and the invoice number are deliberate: the tests expect both to
    // be stored trimmed.
    e.vendorName = QStringLiteral(" PAPER MART ");
    e.invoiceNo = QStringLiteral(" INV/77 ");
    e.invoiceDate = QDate(2026, 4, 10);
    e.receivedDate = QDate(2026, 4, 11);
    for (const PurchaseLine& l : lines)
        e.bill.total = e.bill.total + l.amountWithVat();
    // parseAmount returns an optional that is used without a check, so callers must pass text that
    // is a valid amount.
    e.bill.discount = *Money::parseAmount(QLatin1String(disc));
    e.bill.freight = *Money::parseAmount(QLatin1String(freight));
    e.bill.vatPer = qty(vat);
    // Works from the finished bill, so it has to come after the total, discount, freight and VAT
    // are set.
    e.net = NetRule::net(e.bill);
    e.lines = std::move(lines);
    return e;
}

// Adds debits and credits together, so a correctly posted entry gives twice its net. The condition
// is pasted into the SQL as it stands and must come from the test's own constants.
qint64 posted(const QString& where) {
    return value(QStringLiteral("SELECT COALESCE(SUM(DEBIT + CREDIT), 0) FROM TRANSECTION_MASTER WHERE %1")
                     .arg(where))
        .toLongLong();
}

// Entries whose net is not posted exactly once on each side (supplier 57
// credited, purchases ledger 10 debited), and "Vendor Purchase" postings left
// without their entry.
qint64 entriesNotPostedOnce() {
    // COALESCE turns missing postings into 0, so an entry that was never posted is counted just
    // like one posted twice. The ledgers are fixed, so the query fits only tests where each entry
    // is from supplier 57.
    return value(QStringLiteral(
                     "SELECT COUNT(*) FROM STN_MASTER s WHERE (SELECT COALESCE(SUM(t.CREDIT), 0) FROM "
                     "TRANSECTION_MASTER t WHERE t.VOUCHER_NO_TXT = s.STN_NUMBER AND t.LEDGER_ID = 57) <> "
                     "s.BILL_NET OR (SELECT COALESCE(SUM(t.DEBIT), 0) FROM TRANSECTION_MASTER t WHERE "
                     "t.VOUCHER_NO_TXT = s.STN_NUMBER AND t.LEDGER_ID = 10) <> s.BILL_NET"))
        .toLongLong();
}
qint64 postingsWithoutEntry() {
    // Limited to postings with the narration of a purchase, so that vouchers made elsewhere with
    // the same text are not counted.
    return value(QStringLiteral(
                     "SELECT COUNT(*) FROM TRANSECTION_MASTER t WHERE t.NARRATION2 = 'Vendor Purchase' AND "
                     "NOT EXISTS (SELECT 1 FROM STN_MASTER s WHERE s.STN_NUMBER = t.VOUCHER_NO_TXT)"))
        .toLongLong();
}
} // namespace

void TestPurchaseEntries::directPurchase() {
    test::TestDb t;
    seed();
    session().currentUserId = QStringLiteral("7");
    PurchaseEntries entries;
    // Seven entries in firm 1 and one in firm 2 come first. The next number is 9, which shows that
    // the two firms share one series.
    for (int i = 1; i <= 8; ++i)
        entries.save(std::nullopt, i <= 7 ? 1 : 2, bill({line(3, "1", "0", "1", "0")}, "0", "0", "0"));
    const PurchaseEntry e =
        bill({line(1, "10", "1", "12.5", "4", "12"), line(2, "4", "0", "30", "0")}, "10", "20", "5");
    QCOMPARE(e.net.paise(), 27300);
    const SavedDocument d = entries.save(std::nullopt, 1, e);
    QCOMPARE(d.code, QStringLiteral("V-9/SCH"));
    QCOMPARE(
        value(QStringLiteral(
                  "SELECT PO_NO || '|' || BILL_NET || '|' || BILL_TOTAL FROM STN_MASTER WHERE STN_ID = 9"))
            .toString(),
        QStringLiteral("INV/77|27300|25000"));
    // The amount without and with VAT is in paise. The issue quantities are in ten-thousandths: 10
    // x 12 = 120 is stored as 1200000, and the free 12 as 120000.
    QCOMPARE(
        value(QStringLiteral(
                  "SELECT AMOUNT || '/' || VAT_AMOUNT || '/' || ISSUE || '/' || ISSUE_FREE FROM STN_DETAIL "
                  "WHERE STN_ID = 9 AND ITEM_ID = 1"))
            .toString(),
        QStringLiteral("12500/13000/1200000/120000"));
    QCOMPARE(value(QStringLiteral(
                       "SELECT AMOUNT || '/' || VAT_AMOUNT FROM STN_DETAIL WHERE STN_ID = 9 AND ITEM_ID = 2"))
                 .toString(),
             QStringLiteral("12000/12000"));
    // Saving also updates the item's rate per issue unit, VAT included: 130 / 120 = 1.0833 to four
    // places. The 12 free units are left out of the division.
    QCOMPARE(TenThousandths::fromVariant(
                 value(QStringLiteral("SELECT ITEM_RT FROM ITEM_MASTER WHERE ITEM_ID = 1")))
                 .toString(),
             QStringLiteral("1.0833"));
    // The VAT rate of the line is copied to the item as well.
    QCOMPARE(TenThousandths::fromVariant(
                 value(QStringLiteral("SELECT VAT_PER FROM ITEM_MASTER WHERE ITEM_ID = 1")))
                 .toString(),
             QStringLiteral("4"));
    // The supplier's side of the posting. Both sides carry the net of the bill and not the total
    // of its lines.
    QCOMPARE(
        value(QStringLiteral(
                  "SELECT CREDIT FROM TRANSECTION_MASTER WHERE VOUCHER_NO_TXT = 'V-9/SCH' AND "
                  "LEDGER_ID = 57 AND GROUP_ID = 22 AND VOUCHER_ID = 3 AND NARRATION2 = 'Vendor Purchase'"))
            .toLongLong(),
        27300);
    QCOMPARE(value(QStringLiteral("SELECT DEBIT FROM TRANSECTION_MASTER WHERE VOUCHER_NO_TXT = 'V-9/SCH' AND "
                                  "LEDGER_ID = 10 AND GROUP_ID = 11"))
                 .toLongLong(),
             27300);
    QCOMPARE(
        value(QStringLiteral("SELECT VENDER_VOUCHER_NO || '|' || PARTY_NAME FROM TRANSECTION_MASTER WHERE "
                             "VOUCHER_NO_TXT = 'V-9/SCH' AND LEDGER_ID = 57"))
            .toString(),
        QStringLiteral("INV/77|PAPER MART"));
    expectSound(test::integrity::unbalancedPostings(t.db()));
    // The bill as printed: its number, invoice, both lines and the net.
    report::Report printed(report::ReportLayout::load(QStringLiteral("dsrStockPurchase")));
    const report::ReportQuery bq = PurchaseReports::bill(d.key, std::nullopt);
    printed.setQuery(bq.sql, bq.binds);
    printed.setText(QStringLiteral("txtFirmName"), QStringLiteral("FIRST SCHOOL"));
    QCOMPARE(printed.rows().rowCount(), 2);
    const QString texts = printed.document()->texts().join(QLatin1Char('|'));
    // The figures are the two line amounts with VAT and the net. Each is checked with its own
    // message, so a failure names the text that is not on the page.
    for (const char* shown : {"V-9/SCH", "INV/77", "PEN", "INK", "130.00", "120.00", "273.00"})
        QVERIFY2(texts.contains(QLatin1String(shown)), shown);
    QCOMPARE(printed.document()->pageCount(), 1);
    if (const QString keep = qEnvironmentVariable("TELVO_PDF_DIR"); !keep.isEmpty())
        printed.writePdf(keep + QStringLiteral("/purchase-bill-v9.pdf"));

    // An edit in firm 2 rewrites lines and postings; the entry stays firm 1's V-9/SCH.
    PurchaseEntry changed = bill({line(1, "10", "0", "10", "0")}, "0", "0", "0");
    // The firm passed is 2, but for an existing entry it must not move the entry or change its
    // number.
    entries.save(d.key, 2, changed);
    QCOMPARE(count(QStringLiteral("STN_DETAIL"), QStringLiteral("STN_ID = 9")), 1);
    QCOMPARE(count(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("VOUCHER_NO_TXT = 'V-9/SCH'")), 2);
    // The new net is 10 x 10 = 100 rupees, posted once on each side in firm 1. Postings left over
    // from the first save would raise the sum.
    QCOMPARE(posted(QStringLiteral("VOUCHER_NO_TXT = 'V-9/SCH' AND UNIVERSITY_ID = 1")), 2 * 10000);
    expectSound(test::integrity::unbalancedPostings(t.db()));
    // A manual document carrying the same text is not touched by the delete.
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO TRANSECTION_MASTER (ALL_TRANSECTION, TRANS_ID, VOUCHER_TYPE_ID, "
                       "UNIVERSITY_ID, VOUCHER_ID, VOUCHER_NO, VOUCHER_NO_TXT, VOUCHER_DATE, LEDGER_ID, "
                       "GROUP_ID, DEBIT, CREDIT, NARRATION2) VALUES (1, 9000, 1, 1, 5, 9, 'V-9/SCH', "
                       ":d, 1, 5, 0, 0, 'Journal Voucher')"),
        {{QStringLiteral(":d"), QDate(2026, 4, 10)}});
    entries.remove(d.key);
    QCOMPARE(count(QStringLiteral("STN_MASTER"), QStringLiteral("STN_ID = 9")) +
                 count(QStringLiteral("STN_DETAIL"), QStringLiteral("STN_ID = 9")),
             0);
    // The one row left is the journal voucher inserted above. The voucher text alone does not
    // decide what a delete removes, since another kind of document can carry the same text.
    QCOMPARE(count(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("VOUCHER_NO_TXT = 'V-9/SCH'")), 1);
    expectSound(test::integrity::unbalancedPostings(t.db()));
}

void TestPurchaseEntries::billFiguresPastTheBound_data() {
    QTest::addColumn<QString>("figure");
    QTest::addColumn<bool>("taken");
    // The names serve twice: they select the field to set and appear word for word in the refusal
    // text the test expects.
    for (const char* f : {"discount", "freight", "labour", "petrol", "total", "net"}) {
        // The bound itself is allowed and one paisa more is not, so each figure gets a row on
        // either side of the limit.
        QTest::newRow(qPrintable(QStringLiteral("%1 at the bound").arg(QLatin1String(f)))) << f << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 a paisa past").arg(QLatin1String(f)))) << f << false;
    }
}

// Each of a bill's own figures lies within the amount bound, as its lines do:
// one a paisa past is refused by name and nothing of the entry is written.
void TestPurchaseEntries::billFiguresPastTheBound() {
    QFETCH(QString, figure);
    QFETCH(bool, taken);
    test::TestDb t;
    seed();
    session().currentUserId = QStringLiteral("7");
    // The starting bill is 1 rupee throughout, far inside the bound, so a refusal can only come
    // from the one figure replaced below.
    PurchaseEntry e = bill({line(3, "1", "0", "1", "0")}, "0", "0", "0");
    const Money amount = taken ? kLargestAmount : kLargestAmount + Money::fromPaise(1);
    // Points into e itself, so the assignment changes the very entry that is saved.
    Money* const target = figure == QLatin1String("discount")  ? &e.bill.discount
                          : figure == QLatin1String("freight") ? &e.bill.freight
                          : figure == QLatin1String("labour")  ? &e.bill.labour
                          : figure == QLatin1String("petrol")  ? &e.bill.petrol
                          : figure == QLatin1String("total")   ? &e.bill.total
                                                               : &e.net;
    *target = amount;
    if (figure != QLatin1String("net"))
        e.net = Money::fromPaise(100); // the net box typed over, so that only the figure is past
    // Read before the save so that both outcomes can be checked: one entry more when taken, the
    // same number when refused.
    const qint64 before = value(QStringLiteral("SELECT COUNT(*) FROM STN_MASTER")).toLongLong();
    try {
        PurchaseEntries().save(std::nullopt, 1, e);
        // Reached only when the save did not throw; for a row past the bound that is already the
        // failure.
        QVERIFY2(taken, "a bill figure past the bound was saved");
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM STN_MASTER")).toLongLong(), before + 1);
    } catch (const Refusal& r) {
        // The other way round: a figure at the bound that is refused fails here and prints the
        // reason given.
        QVERIFY2(!taken, qPrintable(r.text()));
        QCOMPARE(
            r.text(),
            QStringLiteral(
                "The bill's %1 is past the amount bound. An amount can be at most 10,00,00,000.00 rupees.")
                .arg(figure));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM STN_MASTER")).toLongLong(), before);
    }
}

void TestPurchaseEntries::receiptAgainstOrder() {
    test::TestDb t;
    seed();
    PurchaseOrder o;
    o.vendorId = 57;
    for (qint64 item : {1, 2, 3})
        o.lines << OrderLine{item, qty("5"), qty("1"), {}, {}, {}};
    PurchaseOrders orders;
    orders.save(std::nullopt, 1, o);
    orders.save(std::nullopt, 1, o);
    // The third order is the one received, and an earlier entry is saved first, so the order has
    // key 3 and its entry key 2. A mix-up of the two keys would not go unnoticed.
    const SavedDocument ord3 = orders.save(std::nullopt, 1, o);
    QCOMPARE(ord3.code, QStringLiteral("ORD-3"));
    // Another entry's postings stay through this one's delete.
    PurchaseEntries entries;
    entries.save(std::nullopt, 1, bill({line(3, "1", "0", "100", "0")}, "0", "0", "0"));
    PurchaseEntry e =
        bill({line(1, "5", "0", "1", "0"), line(2, "5", "0", "1", "0"), line(3, "5", "0", "1", "0")}, "0",
             "0", "0");
    e.lines[2].taken = false; // GLUE not taken: not saved, still in the total
    e.orderId = ord3.key;
    // Three lines of 5 at 1 rupee make 15 rupees; GLUE counts here although it will not be saved.
    QCOMPARE(e.net.paise(), 1500);
    const SavedDocument d = entries.save(std::nullopt, 1, e);
    // The order as a whole counts as received even though one of its three lines was not taken.
    QCOMPARE(value(QStringLiteral("SELECT STATUS FROM ORDER_MASTER WHERE ORD_ID = 3")).toString(),
             QStringLiteral("Yes"));
    QCOMPARE(value(QStringLiteral("SELECT ORD_CODE FROM STN_MASTER WHERE STN_ID = :k"),
                   {{QStringLiteral(":k"), d.key}})
                 .toString(),
             QStringLiteral("ORD-3"));
    // Reads the state of one order line by item, which works because each item appears once in the
    // order.
    auto status = [](qint64 item) {
        return value(QStringLiteral("SELECT STATUS FROM ORDER_DETAIL WHERE ORD_ID = 3 AND ITEM_ID = :i"),
                     {{QStringLiteral(":i"), item}})
            .toString();
    };
    // PEN and INK are marked received and GLUE is still open. line() sets no order line id, so
    // here the order's lines are found without one.
    QCOMPARE(status(1) + status(2) + status(3), QStringLiteral("YYN"));
    QCOMPARE(count(QStringLiteral("STN_DETAIL"), QStringLiteral("STN_ID = 2")), 2);
    // The posting follows the net of the bill, 1500 with GLUE included, on both sides.
    QCOMPARE(posted(QStringLiteral("VOUCHER_NO_TXT = 'V-2/SCH'")), 2 * 1500);
    // An edit keeps the tie and leaves the order as it is.
    e.orderId.reset();
    // The entry is saved again without an order id, as a plain edit would be; that must not cut
    // the tie made by the first save.
    entries.save(d.key, 1, e);
    QCOMPARE(value(QStringLiteral("SELECT ORD_CODE FROM STN_MASTER WHERE STN_ID = 2")).toString(),
             QStringLiteral("ORD-3"));
    // Still two postings: an edit replaces the debit and the credit and does not add a second
    // pair.
    QCOMPARE(count(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("VOUCHER_NO_TXT = 'V-2/SCH'")), 2);
    // Deleting the entry opens the order again; received lines stay "Y".
    entries.remove(d.key);
    QCOMPARE(value(QStringLiteral("SELECT STATUS FROM ORDER_MASTER WHERE ORD_ID = 3")).toString(),
             QStringLiteral("NO"));
    QCOMPARE(status(1) + status(2) + status(3), QStringLiteral("YYN"));
    // The first entry, V-1/SCH, keeps its debit and credit, so the delete took only the postings
    // of the entry removed.
    QCOMPARE(count(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("VOUCHER_NO_TXT = 'V-1/SCH'")), 2);
    expectSound(test::integrity::unbalancedPostings(t.db()));
}

void TestPurchaseEntries::concurrentChangesAndDeletes() {
    test::TestDb t;
    seed();
    PurchaseEntries entries;
    // Gives keys 1 to 50, which the workers below reach as round + 1.
    for (int i = 0; i < 50; ++i)
        entries.save(std::nullopt, 1, bill({line(1, "1", "0", "10", "0")}, "0", "0", "0"));
    const test::ConcurrentOutcome out =
        test::runConcurrently(t, 3, 50, [](db::Db& conn, int worker, int round) {
            PurchaseEntries w(conn);
            // The third worker deletes in even rounds only, which means the keys 1, 3, 5 up to 49.
            // The other two change all 50 entries in the same rounds.
            if (worker == 2) {
                if (round % 2 == 0)
                    w.remove(round + 1);
                return;
            }
            // Worker 0 writes two lines of 20, worker 1 three lines of 30.
            QList<PurchaseLine> lines;
            for (int i = 0; i < worker + 2; ++i)
                lines << line(2, worker == 0 ? "2" : "3", "0", "10", "0");
            w.save(round + 1, 1, bill(lines, "0", "0", "0"));
        });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QVERIFY(!out.sawDeadlock());
    // A change that comes after the delete of its entry has to be refused with this text; any
    // other refusal is a fault in the race.
    for (const QString& r : out.refusals)
        QVERIFY2(r.endsWith(QStringLiteral("Hey!!! This STN can not be Modified...")), qPrintable(r));
    // 25 of the 50 entries are deleted. A change that came too late must not have written its
    // entry back, which would make the count higher.
    QCOMPARE(count(QStringLiteral("STN_MASTER")), 25);
    // Survivors: one change's lines, their net posted once on each side.
    QCOMPARE(entriesNotPostedOnce(), 0);
    // Nothing may be left in the books from an entry that was deleted while another connection was
    // changing it.
    QCOMPARE(postingsWithoutEntry(), 0);
    // Worker 0 saves a total of 40 rupees and worker 1 one of 90. If lines of both stood under one
    // entry, their sum would be 130 and match neither total.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM STN_MASTER s WHERE (SELECT SUM(d.VAT_AMOUNT) FROM "
                                  "STN_DETAIL d WHERE d.STN_ID = s.STN_ID) <> s.BILL_TOTAL"))
                 .toLongLong(),
             0);
    // A change that wrote its lines after the entry was deleted would leave them here without a
    // master row.
    QCOMPARE(
        count(QStringLiteral("STN_DETAIL"), QStringLiteral("STN_ID NOT IN (SELECT STN_ID FROM STN_MASTER)")),
        0);
    expectSound(test::integrity::unbalancedPostings(t.db()));
    // Two saves at once take distinct numbers.
    const test::ConcurrentOutcome more = test::runConcurrently(t, 2, 10, [](db::Db& conn, int worker, int) {
        // One worker saves for firm 1 and the other for firm 2, so the numbers are drawn at the
        // same time from both firms.
        PurchaseEntries(conn).save(std::nullopt, 1 + worker,
                                   bill({line(1, "1", "0", "1", "0")}, "0", "0", "0"));
    });
    QVERIFY2(more.failures.isEmpty(), qPrintable(more.failures.join(QLatin1Char('\n'))));
    expectSound(test::integrity::duplicateNumbers(t.db(), QStringLiteral("STN_MASTER"),
                                                  QStringLiteral("STN_NUMBER")));
    // 25 survivors plus 2 x 10 new entries.
    QCOMPARE(count(QStringLiteral("STN_MASTER")), 45);
}

// Several workstations at once on the same orders: two receive each order
// (the screen having loaded its open lines), one changes the order, one
// deletes the order or the entry that received it. However they interleave,
// an order line is received once, an order is "Yes" exactly while an entry
// holds it, every entry's net is posted once on each side, and the stock in
// hand is what the surviving entries brought in.
void TestPurchaseEntries::receiptsRaceOrderChangesAndDeletes() {
    test::TestDb t;
    seed();
    constexpr int kOrders = 30;
    PurchaseOrders orders;
    // The orders get the keys 1 to 30, and each round of the race is about the order with key
    // round + 1.
    for (int i = 0; i < kOrders; ++i) {
        PurchaseOrder o;
        o.vendorId = 57;
        o.lines << OrderLine{1, qty("5"), qty("2"), {}, {}, {}}
                << OrderLine{2, qty("3"), qty("4"), {}, {}, {}};
        orders.save(std::nullopt, 1, o);
    }
    // The receipt as the screen builds it from the order's open lines, every line taken.
    auto receipt = [](db::Db& conn, qint64 orderId) {
        PurchaseEntry e = bill({}, "0", "0", "0");
        // Reads only lines still open, before the save begins. By the time the entry is saved
        // another worker may have received, changed or deleted the order, which is the case the
        // save has to notice.
        db::SqlQuery q(conn, QStringLiteral("SELECT ORD_DETAIL_ID, ITEM_ID, QUANTITY, RATE FROM ORDER_DETAIL "
                                            "WHERE ORD_ID = :o AND STATUS = 'N' ORDER BY ORD_DETAIL_ID"));
        q.bind(QStringLiteral(":o"), orderId).exec();
        while (q.next()) {
            PurchaseLine l;
            l.orderLineId = q.value(0).toLongLong();
            l.itemId = q.value(1).toLongLong();
            // Quantity and issue are equal, one issue unit to one bought, so the stock check at
            // the end can compare them directly.
            l.quantity = l.issue = TenThousandths::fromVariant(q.value(2));
            l.rate = TenThousandths::fromVariant(q.value(3));
            e.lines << l;
            e.bill.total = e.bill.total + l.amountWithVat();
        }
        // bill() was called without lines and worked out a net of zero, so the net must be formed
        // again once the total is known.
        e.net = NetRule::net(e.bill);
        e.orderId = orderId;
        return e;
    };
    const test::ConcurrentOutcome out =
        test::runConcurrently(t, 4, kOrders, [&](db::Db& conn, int worker, int round) {
            const qint64 orderId = round + 1;
            switch (worker) {
            case 0:
            case 1: {
                // With no open line left the screen has nothing to save ("No Items To Save").
                const PurchaseEntry e = receipt(conn, orderId);
                if (!e.lines.isEmpty())
                    PurchaseEntries(conn).save(std::nullopt, 1, e);
                break;
            }
            case 2: {
                PurchaseOrder o;
                o.vendorId = 57;
                o.remark = QStringLiteral("CHANGED");
                // The quantity of item 1 goes from 5 to 6. If an order were changed after its
                // receipt, the entry would still say 5, and the comparison of quantities below
                // would find it.
                o.lines << OrderLine{1, qty("6"), qty("2"), {}, {}, {}}
                        << OrderLine{2, qty("3"), qty("4"), {}, {}, {}};
                PurchaseOrders(conn).save(orderId, 1, o);
                break;
            }
            default:
                // Even rounds delete the order itself. Odd rounds delete the entry that received
                // it, which opens the order again.
                if (round % 2 == 0) {
                    PurchaseOrders(conn).remove(orderId);
                } else {
                    // MIN returns a single NULL when no entry has received the order, so "none
                    // yet" can be told by isNull().
                    const QVariant entry = db::SqlQuery::scalar(
                        conn,
                        QStringLiteral("SELECT MIN(s.STN_ID) FROM STN_MASTER s JOIN ORDER_MASTER o ON "
                                       "o.ORD_CODE = s.ORD_CODE WHERE o.ORD_ID = :o"),
                        {{QStringLiteral(":o"), orderId}});
                    // With no entry yet there is nothing to delete, and the round counts as
                    // succeeded.
                    if (!entry.isNull())
                        PurchaseEntries(conn).remove(entry.toLongLong());
                }
            }
        });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QVERIFY(!out.sawDeadlock());
    // However the race went (it may leave no receipt at all: a delete can come
    // first in every round), the orders and receipts go on working: a new order
    // is received at once, and the checks below count it with the survivors.
    {
        PurchaseOrder o;
        o.vendorId = 57;
        o.lines << OrderLine{1, qty("7"), qty("2"), {}, {}, {}};
        // Saved after the race on the main connection, so its key is taken from the result and not
        // worked out from a round.
        const qint64 after = orders.save(std::nullopt, 1, o).key;
        const PurchaseEntry e = receipt(t.db(), after);
        // The new order has a single line and nobody else knows of it, so it must still be open.
        QCOMPARE(e.lines.size(), 1);
        PurchaseEntries().save(std::nullopt, 1, e);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM STN_MASTER s JOIN ORDER_MASTER o ON "
                                      "o.ORD_CODE = s.ORD_CODE WHERE o.ORD_ID = :o"),
                       {{QStringLiteral(":o"), after}})
                     .toLongLong(),
                 1);
    }
    // Losing the race is allowed, but only with a refusal that tells the user the order or entry
    // has changed, is gone or is closed.
    for (const QString& r : out.refusals)
        QVERIFY2(r.contains(QStringLiteral("Choose the order again")) ||
                     r.contains(QStringLiteral("no longer there")) ||
                     r.contains(QStringLiteral("can not be Modified")),
                 qPrintable(r));
    // Each of the 4 x 30 = 120 rounds must have ended in one of the two ways, so none disappeared
    // without a result.
    QVERIFY(out.succeeded + out.refusals.size() == 4 * kOrders);
    // No order received twice.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM (SELECT ORD_CODE FROM STN_MASTER GROUP BY ORD_CODE "
                                  "HAVING COUNT(*) > 1) x"))
                 .toLongLong(),
             0);
    // "Yes" exactly while an entry holds the order; an entry's order is still there.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ORDER_MASTER o WHERE (o.STATUS = 'Yes') <> EXISTS "
                                  "(SELECT 1 FROM STN_MASTER s WHERE s.ORD_CODE = o.ORD_CODE)"))
                 .toLongLong(),
             0);
    // An entry must not outlive its order; a delete that slipped past a receipt would show here.
    QCOMPARE(count(QStringLiteral("STN_MASTER"),
                   QStringLiteral("ORD_CODE NOT IN (SELECT ORD_CODE FROM ORDER_MASTER)")),
             0);
    // A received order keeps the lines it was received with: the change came first or not at all.
    QCOMPARE(
        value(QStringLiteral(
                  "SELECT COUNT(*) FROM STN_DETAIL d JOIN STN_MASTER s ON s.STN_ID = d.STN_ID JOIN "
                  "ORDER_MASTER o ON o.ORD_CODE = s.ORD_CODE JOIN ORDER_DETAIL od ON od.ORD_ID = o.ORD_ID "
                  "AND od.ITEM_ID = d.ITEM_ID WHERE od.QUANTITY <> d.QUANTITY OR od.STATUS <> 'Y'"))
            .toLongLong(),
        0);
    // Books: each entry's net once on each side, nothing left of deleted entries.
    QCOMPARE(entriesNotPostedOnce(), 0);
    // The odd rounds deleted entries during the race, and their postings must have gone with them.
    QCOMPARE(postingsWithoutEntry(), 0);
    expectSound(test::integrity::unbalancedPostings(t.db()));
    // Receipts of different orders draw their numbers at the same time, so a number given out
    // twice would show here.
    expectSound(test::integrity::duplicateNumbers(t.db(), QStringLiteral("STN_MASTER"),
                                                  QStringLiteral("STN_NUMBER")));
    // Stock: what the surviving entries brought in, and nothing else.
    for (qint64 item : {1, 2})
        QCOMPARE(StockFigure::inHand(t.db(), item),
                 TenThousandths::fromVariant(
                     value(QStringLiteral("SELECT COALESCE(SUM(d.ISSUE), 0) FROM STN_DETAIL d "
                                          "JOIN STN_MASTER s ON s.STN_ID = d.STN_ID JOIN "
                                          "ORDER_MASTER o ON o.ORD_CODE = s.ORD_CODE WHERE "
                                          "d.ITEM_ID = :i AND o.STATUS = 'Yes'"),
                           {{QStringLiteral(":i"), item}})));
}

// Four clerks enter new bills while four edit other bills: a new bill and an
// edit take the line keys' and the postings' series in the one order, so the
// server finds no deadlock (the harness counts them) and every bill is
// posted once on each side.
void TestPurchaseEntries::newEntriesAgainstEditedOnes() {
    test::TestDb t;
    seed();
    PurchaseEntries entries;
    QList<qint64> edited;
    // One entry for each of the four editing workers, so that no two of them change the same bill.
    for (int i = 0; i < 4; ++i)
        edited << entries.save(std::nullopt, 1, bill({line(1, "1", "0", "10", "0")}, "0", "0", "0")).key;
    const test::ConcurrentOutcome out =
        test::runConcurrently(t, 8, 15, [&](db::Db& conn, int worker, int round) {
            PurchaseEntries w(conn);
            QList<PurchaseLine> lines;
            // Gives one, two or three lines depending on the round, so edits replace a bill by a
            // longer or shorter one.
            for (int i = 0; i <= round % 3; ++i)
                lines << line(2, "2", "0", "10", "0");
            // Workers 0 to 3 enter new bills, by turns for firm 1 and firm 2. Workers 4 to 7 each
            // keep changing their own bill, number worker - 4 in the list.
            if (worker < 4)
                w.save(std::nullopt, 1 + worker % 2, bill(lines, "0", "0", "0"));
            else
                w.save(edited[worker - 4], 1, bill(lines, "0", "0", "0"));
        });
    // Unlike in the other races a refusal is a failure too, because nobody deletes and each editor
    // has a bill of its own.
    QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
             qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
    QCOMPARE(out.succeeded, 120);
    // The server's own count of deadlocks is checked only on PostgreSQL. It also catches a
    // deadlock that a retry would hide from the outcome of the saves.
    if (t.backend() == db::Backend::PostgreSQL)
        QCOMPARE(out.serverDeadlocks, 0);
    // The 4 bills saved at the start plus 4 x 15 new ones; the 60 edits add none.
    QCOMPARE(count(QStringLiteral("STN_MASTER")), 64);
    QCOMPARE(entriesNotPostedOnce(), 0);
    QCOMPARE(postingsWithoutEntry(), 0);
    expectSound(test::integrity::unbalancedPostings(t.db()));
    expectSound(test::integrity::duplicateNumbers(t.db(), QStringLiteral("STN_MASTER"),
                                                  QStringLiteral("STN_NUMBER")));
}

QTEST_MAIN(TestPurchaseEntries)
#include "tst_purchases.moc"
