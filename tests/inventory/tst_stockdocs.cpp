/*
 * Checks the net amount rule on its own, then saves, edits and deletes stock documents through
 * StockDocumentWriter and compares codes, stored rows and stock figures with worked examples. Each
 * database test builds its own TestDb and seeds masters, firms and items before it saves a
 * document. The stock figures are computed from what the saved documents left in the tables, so
 * those tests cover the writer and StockFigure together. The last two tests run several workers at
 * once and judge the tables after the run is over.
 */
#include "InventoryFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "inventory/NetRule.h"
#include "inventory/Refusal.h"
#include "inventory/StockDocuments.h"
#include "inventory/StockFigure.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

class TestStockDocuments : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slot ending in _data first, then calls the slot of the same name without
    // the suffix once for each row it added.
    void netRule_data();
    void netRule();
    void numbersRunAcrossFirms();
    void editKeepsFirmAndNumber();
    void stockFigure();
    void stockFigureExamples_data();
    void stockFigureExamples();
    void concurrentSavesTakeDistinctNumbers();
    void changeAndDeleteAtOnce();
};

namespace {
// The parse result is dereferenced without a check, so pass only text that is a valid amount.
Money rupees(const char* text) {
    return *Money::parseAmount(QLatin1String(text));
}

// Firm 1 is updated, not inserted, so its row must already exist: call this after seedMasters().
// The prefixes SCH and COL are what the code checks below look for, and supplier 57 is the one the
// order and purchase headers name.
void seedFirms(db::Db& d = db::Db::main()) {
    db::SqlQuery::run(
        d, QStringLiteral("UPDATE UNIVERSITY_MASTER SET UNIVERSITY_PFX1 = 'SCH' WHERE UNIVERSITY_ID = 1"));
    db::SqlQuery::run(
        d, QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_PFX1, FIRM_NAME) "
                          "VALUES (2, 'COL', 'COLLEGE')"));
    putSupplier(57, QStringLiteral("PAPER MART"), d);
}

QVariantMap orderHeader() {
    return {{QStringLiteral("VENDER_ID"), 57},
            {QStringLiteral("PO_NO"), QStringLiteral("R-1")},
            {QStringLiteral("PO_DATE"), QDate(2026, 4, 1)},
            {QStringLiteral("STATUS"), QStringLiteral("NO")}};
}
// The amount follows from the quantity at a fixed rate of 10, so "5" gives 50. Quantities reach
// the table in ten-thousandths: "2" is stored as 20000, which the SQL in changeAndDeleteAtOnce()
// relies on.
QVariantMap orderLine(qint64 item, const char* quantity) {
    return {{QStringLiteral("ITEM_ID"), item},
            {QStringLiteral("QUANTITY"), qty(quantity).toVariant()},
            {QStringLiteral("RATE"), qty("10").toVariant()},
            {QStringLiteral("AMOUNT"), qty(quantity).amount(qty("10")).toVariant()},
            {QStringLiteral("STATUS"), QStringLiteral("N")}};
}
} // namespace

// The expected values follow (total - discount + charges) * (1 + (st + vat) / 100), rounded to
// whole rupees. The discount is an amount, while st and vat are percentages taken on the same
// base, not one on top of the other.
void TestStockDocuments::netRule_data() {
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("charges");
    QTest::addColumn<QString>("st");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<qint64>("net");
    // 1000 - 100 + 100 = 1000; 4% of it is 40 and 12.5% is 125, which gives 1165. Charging vat on
    // the base plus st would give 1170.
    QTest::newRow("all charges") << "1000"
                                 << "100"
                                 << "100"
                                 << "4"
                                 << "12.5" << qint64(1165);
    // 999 * 1.125 = 1123.875, which goes to 1124.
    QTest::newRow("half rounds up") << "999"
                                    << "0"
                                    << "0"
                                    << "0"
                                    << "12.5" << qint64(1124);
    // 1000 - 10 + 5.5 = 995.5, and 995.5 * 1.09 = 1085.095, which goes down to 1085.
    QTest::newRow("freight") << "1000"
                             << "10"
                             << "5.5"
                             << "4"
                             << "5" << qint64(1085);
    // 10 - 12.5 = -2.5. The tie goes up to -2; rounding half away from zero would give -3.
    QTest::newRow("negative half toward +inf") << "10"
                                               << "12.5"
                                               << "0"
                                               << "0"
                                               << "0" << qint64(-2);
    // The base is 180, with 18 and 9 of tax on it: 207.
    QTest::newRow("slip") << "200"
                          << "20"
                          << "0"
                          << "10"
                          << "5" << qint64(207);
    QTest::newRow("empty") << "0"
                           << "0"
                           << "0"
                           << "0"
                           << "0" << qint64(0);
    // An exact half on the positive side, with no tax involved, goes up to 102.
    QTest::newRow("101.5") << "101.5"
                           << "0"
                           << "0"
                           << "0"
                           << "0" << qint64(102);
}

void TestStockDocuments::netRule() {
    QFETCH(QString, total);
    QFETCH(QString, discount);
    QFETCH(QString, charges);
    QFETCH(QString, st);
    QFETCH(QString, vat);
    QFETCH(qint64, net);
    BillFigures f;
    f.total = *Money::parseAmount(total);
    f.discount = *Money::parseAmount(discount);
    f.freight = *Money::parseAmount(charges);
    f.salesTaxPer = *TenThousandths::parse(st);
    f.vatPer = *TenThousandths::parse(vat);
    QCOMPARE(NetRule::netRupees(f), net);
    // Freight, labour and petrol are one term of the base.
    if (charges == QLatin1String("100")) {
        // 50 + 30 + 20 is the same 100 that went in as freight alone, so the net must not move.
        // This runs for the one row whose charges are "100".
        f.freight = rupees("50");
        f.labour = rupees("30");
        f.petrol = rupees("20");
        QCOMPARE(NetRule::netRupees(f), net);
    }
}

void TestStockDocuments::numbersRunAcrossFirms() {
    test::TestDb t;
    seedMasters();
    seedFirms();
    putItem(1, QStringLiteral("PEN"), 1);
    // A series has one run of numbers shared by all firms, and the saves below alternate firms to
    // show it.
    StockDocumentWriter orders(series::orders());
    const SavedDocument first = orders.save(std::nullopt, 1, orderHeader(), {orderLine(1, "5")});
    QCOMPARE(first.key, 1);
    QCOMPARE(first.code, QStringLiteral("ORD-1"));
    for (int i = 2; i <= 5; ++i)
        orders.save(std::nullopt, 1, orderHeader(), {});
    // Firm 2's first order is number 6, not 1, because firm 1 already took 1 to 5. The orders
    // saved in the loop have no lines and still use up numbers.
    const SavedDocument sixth =
        orders.save(std::nullopt, 2, orderHeader(), {orderLine(1, "2"), orderLine(1, "3")});
    QCOMPARE(sixth.code, QStringLiteral("ORD-6"));
    QCOMPARE(
        value(QStringLiteral("SELECT ORD_CODE || '/' || u.UNIVERSITY_PFX1 FROM ORDER_MASTER o JOIN "
                             "UNIVERSITY_MASTER u ON u.UNIVERSITY_ID = o.UNIVERSITY_ID WHERE ORD_ID = 6"))
            .toString(),
        QStringLiteral("ORD-6/COL"));
    // Lines repeat the header's number and code.
    QCOMPARE(count(QStringLiteral("ORDER_DETAIL"),
                   QStringLiteral("ORD_ID = 6 AND ORD_CODE = 'ORD-6' AND ORD_NUMBER = 6")),
             2);
    // Purchase entries: the key is the number, the code carries the firm's prefix.
    StockDocumentWriter entries(series::purchases());
    // Firm 1 takes 1 to 7 here and firm 2 takes 8, so firm 1's next entry must be 9.
    for (int i = 1; i <= 7; ++i)
        entries.save(std::nullopt, 1,
                     {{QStringLiteral("VENDER_ID"), 57}, {QStringLiteral("PO_DATE"), QDate(2026, 4, 2)}}, {});
    entries.save(std::nullopt, 2,
                 {{QStringLiteral("VENDER_ID"), 57}, {QStringLiteral("PO_DATE"), QDate(2026, 4, 2)}}, {});
    const SavedDocument ninth = entries.save(
        std::nullopt, 1, {{QStringLiteral("VENDER_ID"), 57}, {QStringLiteral("PO_DATE"), QDate(2026, 4, 3)}},
        {{{QStringLiteral("ITEM_ID"), 1}, {QStringLiteral("ISSUE"), qty("10").toVariant()}}});
    QCOMPARE(ninth.code, QStringLiteral("V-9/SCH"));
    // STN_CODE holds the bare number and STN_NUMBER the full text, so the two joined read 9
    // followed by V-9/SCH.
    QCOMPARE(
        value(QStringLiteral("SELECT STN_CODE || STN_NUMBER FROM STN_DETAIL WHERE STN_ID = 9")).toString(),
        QStringLiteral("9V-9/SCH"));
    // The line was passed without a date; the one stored on it is the header's PO_DATE.
    QCOMPARE(value(QStringLiteral("SELECT STN_DATE FROM STN_DETAIL WHERE STN_ID = 9")).toDate(),
             QDate(2026, 4, 3));
    // Every other series starts at 1 with its own text.
    const QList<QPair<const StockSeries*, QString>> others{
        {&series::staffIssues(), QStringLiteral("ISSUE-1")},
        {&series::otherIssues(), QStringLiteral("OTHER-1")},
        {&series::studentIssues(), QStringLiteral("STI-1")},
        {&series::staffReturns(), QStringLiteral("RTN-1")},
        {&series::supplierReturns(), QStringLiteral("VRTN-1")},
        {&series::breakages(), QStringLiteral("BRK-1")}};
    // These are saved in firm 2, yet the expected codes carry no firm prefix, unlike those of
    // purchase entries.
    for (const auto& [s, code] : others)
        QCOMPARE(StockDocumentWriter(*s).save(std::nullopt, 2, {}, {{{QStringLiteral("ITEM_ID"), 1}}}).code,
                 code);
}

void TestStockDocuments::editKeepsFirmAndNumber() {
    test::TestDb t;
    seedMasters();
    seedFirms();
    putItem(1, QStringLiteral("PEN"), 1);
    StockDocumentWriter entries(series::purchases());
    // Two lines now and one in the later save: a count of 1 afterwards shows that the old lines
    // were removed and not added to.
    const SavedDocument d =
        entries.save(std::nullopt, 1, {{QStringLiteral("VENDER_ID"), 57}},
                     {{{QStringLiteral("ITEM_ID"), 1}}, {{QStringLiteral("ITEM_ID"), 1}}});
    // Saved again in firm 2: the entry stays firm 1's "V-1/SCH"; its lines are replaced.
    const SavedDocument again = entries.save(
        d.key, 2, {{QStringLiteral("VENDER_ID"), 57}, {QStringLiteral("REMARK"), QStringLiteral("X")}},
        {{{QStringLiteral("ITEM_ID"), 1}}});
    QCOMPARE(again.code, QStringLiteral("V-1/SCH"));
    // Firm 1, the unchanged number and the new remark X, read as one string. No WHERE is needed,
    // since this is the only entry in the table.
    QCOMPARE(value(QStringLiteral("SELECT UNIVERSITY_ID || STN_NUMBER || REMARK FROM STN_MASTER")).toString(),
             QStringLiteral("1V-1/SCHX"));
    QCOMPARE(count(QStringLiteral("STN_DETAIL")), 1);
    // Gone meanwhile: the change and the delete are refused with the series' message.
    entries.remove(d.key);
    // Removing an entry takes its lines along; the sum is 0 only if both tables are empty.
    QCOMPARE(count(QStringLiteral("STN_DETAIL")) + count(QStringLiteral("STN_MASTER")), 0);
    QString refusal;
    try {
        // No staff issue 42 exists, so a save under that key must be refused and not turned into
        // an insert. If nothing is thrown, the text stays empty and the comparison below fails.
        StockDocumentWriter(series::staffIssues()).save(42, 1, {}, {});
    } catch (const Refusal& r) {
        refusal = r.text();
    }
    QCOMPARE(refusal, QStringLiteral("Hey!!! This Gate Pass can not be Modified..."));
    // A failed save uses up no number.
    try {
        // The 300-character remark is there to make the database reject the save. The catch is
        // empty because the next save is the real check: had this one kept number 1, the next code
        // would be ISSUE-2.
        StockDocumentWriter(series::staffIssues())
            .save(std::nullopt, 1, {{QStringLiteral("REMARK"), QString(300, QLatin1Char('x'))}}, {});
    } catch (const db::DbError&) {
    }
    QCOMPARE(StockDocumentWriter(series::staffIssues()).save(std::nullopt, 1, {}, {}).code,
             QStringLiteral("ISSUE-1"));
}

void TestStockDocuments::stockFigure() {
    test::TestDb t;
    seedMasters();
    seedFirms();
    putItem(7, QStringLiteral("PEN"), 7);
    putItem(8, QStringLiteral("INK"), 8);
    // Opening quantities are in ten-thousandths: item 7 opens with 60 in firm 1 and 40 in firm 2,
    // item 8 with 1. The figure adds up both firms, so item 7 starts from 100.
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, OPEN_QTY) "
                       "VALUES (1, 1, 7, 1, 600000), (2, 2, 7, 1, 400000), (3, 1, 8, 1, 10000)"));
    // Builds one document line; the quantities are given as text and converted, while the item id
    // goes in as it is.
    auto line = [](qint64 item, std::initializer_list<std::pair<const char*, const char*>> cols) {
        QVariantMap m{{QStringLiteral("ITEM_ID"), item}};
        for (const auto& [c, v] : cols)
            m[QLatin1String(c)] = qty(v).toVariant();
        return m;
    };
    StockDocumentWriter(series::purchases())
        .save(std::nullopt, 1, {},
              {line(7, {{"ISSUE", "48"}, {"ISSUE_FREE", "2"}}), line(8, {{"ISSUE", "9"}})});
    StockDocumentWriter(series::staffReturns())
        .save(std::nullopt, 2, {{QStringLiteral("SNO"), 3}}, {line(7, {{"ITEM_RETURNED", "3"}})});
    // The result is kept because its key is needed later to leave this slip out of the figure.
    // NET_QTY already includes the free piece (20 + 1), so 21 is what leaves the stock.
    const SavedDocument slip =
        StockDocumentWriter(series::staffIssues())
            .save(std::nullopt, 1, {{QStringLiteral("SNO"), 3}},
                  {line(7, {{"PER_UNIT", "1"}, {"ISSUED", "20"}, {"FREE_ISSUED", "1"}, {"NET_QTY", "21"}})});
    StockDocumentWriter(series::otherIssues()).save(std::nullopt, 1, {}, {line(7, {{"NET_QTY", "5"}})});
    StockDocumentWriter(series::studentIssues()).save(std::nullopt, 2, {}, {line(7, {{"NET_QTY", "7"}})});
    StockDocumentWriter(series::supplierReturns())
        .save(std::nullopt, 1, {}, {line(7, {{"ITEM_RETURNED", "2"}})});
    StockDocumentWriter(series::breakages()).save(std::nullopt, 1, {}, {line(7, {{"QTY", "1"}})});
    // 100 opening + 48 + 2 received + 3 returned by staff = 153; less 21 + 5 + 7 issued, 2 sent
    // back to the supplier and 1 broken = 117.
    QCOMPARE(StockFigure::inHand(t.db(), 7).toString(), QStringLiteral("117"));
    // A line of 4 that is not saved yet is unknown to inHand, so the caller subtracts it.
    QCOMPARE((StockFigure::inHand(t.db(), 7) - qty("4")).toString(), QStringLiteral("113"));
    // Editing the slip that holds the staff issue: its stored lines are left
    // out, its grid lines (21) subtracted by the screen: still 117.
    QCOMPARE((StockFigure::inHand(t.db(), 7, EditedDocument{StockKind::StaffIssue, slip.key}) - qty("21"))
                 .toString(),
             QStringLiteral("117"));
    // 1 opening + 9 received.
    QCOMPARE(StockFigure::inHand(t.db(), 8).toString(), QStringLiteral("10"));
    // An item with no stock rows gives zero, not an error.
    QCOMPARE(StockFigure::inHand(t.db(), 99).toString(), QStringLiteral("0"));
    // What employee 3 still holds: 21 issued, 3 returned.
    QCOMPARE(StockFigure::heldBy(t.db(), 3, 7).toString(), QStringLiteral("18"));
    // The 18 above combines an issue saved in firm 1 with a return saved in firm 2, so holdings
    // run across firms too. An employee with no documents holds 0.
    QCOMPARE(StockFigure::heldBy(t.db(), 4, 7).toString(), QStringLiteral("0"));
}

// The test reads the moves by position, 0 to 8, so a row needs all nine entries in the order given
// below.
void TestStockDocuments::stockFigureExamples_data() {
    // opening, received, free received, staff returns, staff issue, other issue,
    // to suppliers, written off, the grid's lines of the item, the figure shown.
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QString>("figure");
    // 10 + 5 + 2 + 1 = 18 in, 4 + 3 + 1 + 2 = 10 out, less 1 on the grid: 7.
    QTest::newRow("pick on an issue slip: 7")
        << QStringList{"10", "5", "2", "1", "4", "3", "1", "2", "1"} << "7";
    // 148 in, 68 out, less 22 on the grid: 58.
    QTest::newRow("remaining after a new line: 58")
        << QStringList{"100", "40", "5", "3", "60", "0", "8", "0", "22"} << "58";
    QTest::newRow("a line of 4 from 10: 6")
        << QStringList{"10", "0", "0", "0", "0", "0", "0", "0", "4"} << "6";
    QTest::newRow("nothing at all: 0") << QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0"} << "0";
    // 1 - 2.5 = -1.5: the figure is not cut off at zero.
    QTest::newRow("below zero keeps its sign")
        << QStringList{"1", "0", "0", "0", "2.5", "0", "0", "0", "0"} << "-1.5";
}

void TestStockDocuments::stockFigureExamples() {
    QFETCH(QStringList, moves);
    QFETCH(QString, figure);
    // Built anew for each data row, so the moves of one row do not add to those of the next.
    test::TestDb t;
    seedMasters();
    seedFirms();
    putItem(7, QStringLiteral("PEN"), 7);
    // The Latin-1 copy lives only until qty() has returned.
    auto q = [&](int i) { return qty(moves[i].toLatin1().constData()); };
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, "
                       "OPEN_QTY) VALUES (1, 1, 7, 1, :q)"),
        {{QStringLiteral(":q"), q(0).toVariant()}});
    auto line = [](std::initializer_list<std::pair<const char*, TenThousandths>> cols) {
        QVariantMap m{{QStringLiteral("ITEM_ID"), 7}};
        for (const auto& [c, v] : cols)
            m[QLatin1String(c)] = v.toVariant();
        return QList<QVariantMap>{m};
    };
    // A move of zero is saved like any other, so each row goes through all six kinds of document.
    StockDocumentWriter(series::purchases())
        .save(std::nullopt, 1, {}, line({{"ISSUE", q(1)}, {"ISSUE_FREE", q(2)}}));
    StockDocumentWriter(series::staffReturns()).save(std::nullopt, 1, {}, line({{"ITEM_RETURNED", q(3)}}));
    StockDocumentWriter(series::staffIssues()).save(std::nullopt, 1, {}, line({{"NET_QTY", q(4)}}));
    StockDocumentWriter(series::otherIssues()).save(std::nullopt, 1, {}, line({{"NET_QTY", q(5)}}));
    StockDocumentWriter(series::supplierReturns()).save(std::nullopt, 1, {}, line({{"ITEM_RETURNED", q(6)}}));
    StockDocumentWriter(series::breakages()).save(std::nullopt, 1, {}, line({{"QTY", q(7)}}));
    // The grid's quantity, q(8), is not saved anywhere; it is subtracted here just as a screen
    // would do it.
    QCOMPARE((StockFigure::inHand(t.db(), 7) - q(8)).toString(), figure);
}

void TestStockDocuments::concurrentSavesTakeDistinctNumbers() {
    test::TestDb t;
    seedMasters();
    seedFirms();
    putItem(1, QStringLiteral("PEN"), 1);
    // All eight series, so that the workers meet in each of them.
    const QList<const StockSeries*> all{
        &series::orders(),        &series::purchases(),    &series::staffIssues(),     &series::otherIssues(),
        &series::studentIssues(), &series::staffReturns(), &series::supplierReturns(), &series::breakages()};
    const test::ConcurrentOutcome out =
        test::runConcurrently(t, 4, 8, [&](db::Db& conn, int worker, int round) {
            // In any one round the four workers are on four different series. Over the eight
            // rounds each worker visits every series once, so each series receives four saves, one
            // from each worker.
            const StockSeries& s = *all[(worker + round) % all.size()];
            // The writer must use the connection handed to the worker. Even workers save in firm 1
            // and odd ones in firm 2, so the shared numbering is tested across firms as well.
            StockDocumentWriter(s, conn).save(std::nullopt, 1 + worker % 2, {},
                                              {{{QStringLiteral("ITEM_ID"), 1}}});
        });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    // 4 workers times 8 rounds, with no save refused or lost.
    QCOMPARE(out.succeeded, 32);
    for (const StockSeries* s : all) {
        // The number and the code text are checked separately, since both must be unique within a
        // series. Each save wrote one line, so a header without lines would mean a save that was
        // only partly stored.
        expectSound(test::integrity::duplicateNumbers(t.db(), s->header, s->numberColumn()));
        expectSound(test::integrity::duplicateNumbers(t.db(), s->header, s->code));
        expectSound(test::integrity::headersWithoutLines(t.db(), {s->header, s->key, s->lines, s->link}));
    }
}

void TestStockDocuments::changeAndDeleteAtOnce() {
    test::TestDb t;
    seedMasters();
    seedFirms();
    putItem(1, QStringLiteral("PEN"), 1);
    putItem(2, QStringLiteral("INK"), 2);
    StockDocumentWriter orders(series::orders());
    // In the new database these orders get the keys 1 to 50, so round r of each worker aims at
    // order r + 1. Each starts with a single line of quantity 1, a state the final check does not
    // accept.
    for (int i = 0; i < 50; ++i)
        orders.save(std::nullopt, 1, orderHeader(), {orderLine(1, "1")});
    // Workers 0 and 1 change every order (worker w writes w + 2 lines), worker 2 deletes every other one.
    const test::ConcurrentOutcome out =
        test::runConcurrently(t, 3, 50, [](db::Db& conn, int worker, int round) {
            StockDocumentWriter w(series::orders(), conn);
            // Even rounds delete orders 1, 3, up to 49, which leaves the 25 even-numbered orders.
            if (worker == 2) {
                if (round % 2 == 0)
                    w.remove(round + 1);
                return;
            }
            QList<QVariantMap> lines;
            for (int i = 0; i < worker + 2; ++i)
                lines << orderLine(2, worker == 0 ? "2" : "3");
            // If worker 2 has already deleted the order, this is refused. That is an expected
            // outcome and is collected in out.refusals, apart from the failures.
            w.save(round + 1, 1, orderHeader(), lines);
        });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QVERIFY(!out.sawDeadlock());
    for (const QString& r : out.refusals)
        QVERIFY2(r.endsWith(QStringLiteral("Hey!!! This ORDER can not be Modified...")), qPrintable(r));
    // All 25 deletes took effect, and no late change brought a deleted order back.
    QCOMPARE(count(QStringLiteral("ORDER_MASTER")), 25);
    QCOMPARE(count(QStringLiteral("ORDER_DETAIL"),
                   QStringLiteral("ORD_ID NOT IN (SELECT ORD_ID FROM ORDER_MASTER)")),
             0);
    // Each survivor holds one change's lines: 2 lines of 2 or 3 lines of 3.
    QCOMPARE(value(QStringLiteral(
                       "SELECT COUNT(*) FROM (SELECT ORD_ID FROM ORDER_DETAIL GROUP BY ORD_ID HAVING NOT "
                       "((COUNT(*) = 2 AND MIN(QUANTITY) = 20000 AND MAX(QUANTITY) = 20000) OR (COUNT(*) = 3 "
                       "AND MIN(QUANTITY) = 30000 AND MAX(QUANTITY) = 30000))) x"))
                 .toLongLong(),
             0);
    // The check above looks for lines whose order is gone; this one looks for orders left without
    // lines.
    expectSound(test::integrity::headersWithoutLines(
        t.db(), {QStringLiteral("ORDER_MASTER"), QStringLiteral("ORD_ID"), QStringLiteral("ORDER_DETAIL"),
                 QStringLiteral("ORD_ID")}));
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here as well.
QTEST_MAIN(TestStockDocuments)
#include "tst_stockdocs.moc"
