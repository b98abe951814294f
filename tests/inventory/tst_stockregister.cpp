/*
 * Seeds a small stock with documents on and around the edges of a period, builds the register for
 * that period and compares its rows with sums worked out by hand. Each test first creates its own
 * TestDb and then seeds it; move() writes the documents, StockRegister::build() fills
 * STOCK_LEDGER, and rowOf() turns one row into a short text to compare. The stock status report is
 * checked straight from the documents, without a register being built. Quantities are stored
 * multiplied by TenThousandths::kScale, so the helpers multiply on writing and divide on reading.
 */
#include "InventoryFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/TestDb.h"
#include "inventory/StockFigure.h"
#include "inventory/StockRegister.h"
#include "platform/report/RowSet.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

// The stock register of a period and the stock status report.
class TestStockRegister : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs the private slots in the order they are declared. Each one makes its own TestDb,
    // so none relies on rows left by another; only the id counter in move() carries on between
    // them.
    void registerOfAMonth();
    void closingIsTheStockFigure();
    void periodAndTitles();
    void chosenItems();
    void twoConnectionsKeepTheirOwnRegisters();
    void stockStatusSumsEachSide();
};

namespace {

// One document of a kind, written straight: header and one line of the item.
// kind: IN (purchase, with its free quantity), STAFF, OTHER, STUDENT, RTN (to
// a supplier), BACK (from staff), BRK.
void move(db::Db& d, const QString& kind, qint64 item, const QDate& date, qint64 q, qint64 free = 0) {
    // One counter serves all kinds and all tests in the process, so an id is never used twice,
    // even across different tables. It is a plain static without a lock: call move() from one
    // thread, before any concurrent part starts.
    static int next = 0;
    const qint64 id = ++next;
    // Both statements get the same map, though neither uses every name in it: the headers have no
    // :i or :q, and :f matters to purchases only. Whole units are scaled here, so callers pass 5
    // for five pieces.
    const QVariantMap b{{QStringLiteral(":id"), id},
                        {QStringLiteral(":d"), date},
                        {QStringLiteral(":i"), item},
                        {QStringLiteral(":q"), q * TenThousandths::kScale},
                        {QStringLiteral(":f"), free * TenThousandths::kScale}};
    // The header goes in before its line, because the line refers to it by the same :id.
    auto run = [&](const char* header, const char* line) {
        db::SqlQuery::run(d, QLatin1String(header), b);
        db::SqlQuery::run(d, QLatin1String(line), b);
    };
    // An unknown kind is not reported: whatever matches no branch falls through to the last one
    // and is written as a breakage.
    if (kind == QLatin1String("IN"))
        run("INSERT INTO STN_MASTER (STN_ID, STN_CODE, UNIVERSITY_ID, PO_DATE) VALUES (:id, :id, 1, :d)",
            "INSERT INTO STN_DETAIL (STN_DETAIL_ID, STN_ID, ITEM_ID, QUANTITY, QUANTITY_FREE, ISSUE, "
            "ISSUE_FREE, "
            "RATE, STN_DATE) VALUES (:id, :id, :i, :q, :f, :q, :f, 50000, :d)");
    else if (kind == QLatin1String("STAFF"))
        run("INSERT INTO GATE_PASS (GATE_PASS_ID, UNIVERSITY_ID, SLIP_NO, GATE_PASS_DATE, SNO) VALUES (:id, "
            "1, "
            ":id, :d, 3)",
            "INSERT INTO GATE_PASS_DETAIL (GP_DETAIL_ID, GATE_PASS_ID, SNO, ITEM_ID, ISSUED, NET_QTY, RATE) "
            "VALUES "
            "(:id, :id, 3, :i, :q, :q, 50000)");
    else if (kind == QLatin1String("OTHER"))
        run("INSERT INTO GATE_PASS_O (GATE_PASS_O_ID, UNIVERSITY_ID, SLIP_NO, GATE_PASS_O_DATE) VALUES (:id, "
            "1, "
            ":id, :d)",
            "INSERT INTO GATE_PASS_O_DETAIL (GP_DETAIL_O_ID, GATE_PASS_O_ID, ITEM_ID, ISSUED, NET_QTY) "
            "VALUES "
            "(:id, :id, :i, :q, :q)");
    else if (kind == QLatin1String("STUDENT"))
        run("INSERT INTO GATE_PASS_S (GATE_PASS_ID_S, SLIP_NO_S, UNIVERSITY_ID, GATE_PASS_DATE_S) VALUES "
            "(:id, "
            ":id, 1, :d)",
            "INSERT INTO GATE_PASS_DETAIL_S (GP_DETAIL_ID_S, GATE_PASS_ID_S, ITEM_ID, ISSUED, NET_QTY) "
            "VALUES "
            "(:id, :id, :i, :q, :q)");
    else if (kind == QLatin1String("RTN"))
        run("INSERT INTO VRETURN (VRETURN_ID, UNIVERSITY_ID, VRETURN_CODE_NUM, VRETURN_DATE) VALUES (:id, 1, "
            ":id, "
            ":d)",
            "INSERT INTO VRETURN_DETAIL (VRTN_DETAIL_ID, VRETURN_ID, ITEM_ID, ITEM_RETURNED) VALUES (:id, "
            ":id, :i, "
            ":q)");
    else if (kind == QLatin1String("BACK"))
        run("INSERT INTO RETURN (RETURN_ID, RETURN_CODE_NUM, UNIVERSITY_ID, RETURN_DATE, SNO) VALUES (:id, "
            ":id, "
            "1, :d, 3)",
            "INSERT INTO RETURN_DETAIL (RTN_DETAIL_ID, RETURN_ID, SNO, ITEM_ID, ITEM_RETURNED) VALUES (:id, "
            ":id, 3, "
            ":i, :q)");
    else
        run("INSERT INTO BREAKAGE_MASTER (BREAK_ID, BREAK_NO_NUM, UNIVERSITY_ID, BREAK_DATE) VALUES (:id, "
            ":id, 1, "
            ":d)",
            "INSERT INTO BREAKAGE_DETAIL (BREAK_DETAIL_ID, BREAK_ID, ITEM_ID, QTY) VALUES (:id, :id, :i, "
            ":q)");
}

// Day first, then month, always in 2011: day(1, 4) is 1 April.
QDate day(int d, int m) {
    return QDate(2011, m, d);
}

// Item 7 (opening 100, in two rows) with a movement of every kind around
// April 2011; item 8 has no tag and item 9 no movement at all.
void seedRegister(db::Db& d = db::Db::main()) {
    seedMasters(d);
    test::TestDb::addFirms({2}, d);
    putItem(7, QStringLiteral("Chalk box"), 7, d);
    putItem(8, QStringLiteral("DUSTER"), 8, d);
    putItem(9, QStringLiteral("ERASER"), 9, d);
    // Must follow putItem for item 8, since it takes the tag off the row written there.
    db::SqlQuery::run(d, QStringLiteral("UPDATE ITEM_MASTER SET TAG_ID = NULL WHERE ITEM_ID = 8"));
    // Item 7 opens with 60 under UNIVERSITY_ID 1 and 40 under 2, so the expected 100 shows that
    // the register adds up both.
    db::SqlQuery::run(
        d, QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, "
                          "OPEN_QTY) VALUES (1, 1, 7, 1, 600000), (2, 2, 7, 1, 400000), (3, 1, 8, 1, "
                          "50000)"));
    move(d, QStringLiteral("IN"), 7, day(15, 3), 10);
    // Free pieces count as received: this purchase adds 5 + 2 = 7 to the IN figure.
    move(d, QStringLiteral("IN"), 7, day(1, 4), 5, 2);
    move(d, QStringLiteral("IN"), 7, day(30, 4), 3);
    move(d, QStringLiteral("IN"), 7, day(1, 5), 7);
    move(d, QStringLiteral("STAFF"), 7, day(31, 3), 4);
    move(d, QStringLiteral("STAFF"), 7, day(10, 4), 2);
    move(d, QStringLiteral("OTHER"), 7, day(31, 3), 1);
    move(d, QStringLiteral("OTHER"), 7, day(12, 4), 1);
    move(d, QStringLiteral("STUDENT"), 7, day(20, 4), 3);
    move(d, QStringLiteral("STUDENT"), 7, day(2, 5), 5);
    move(d, QStringLiteral("RTN"), 7, day(5, 4), 1);
    move(d, QStringLiteral("BACK"), 7, day(6, 5), 2);
    move(d, QStringLiteral("BRK"), 7, day(1, 1), 1);
    // Item 8 has an opening of 5 and this purchase inside April, so its absence from the register
    // can only come from the missing tag, not from a lack of stock.
    move(d, QStringLiteral("IN"), 8, day(10, 4), 4);
}

// The register row of an item, whole units: "OPENING|IN/ISSUE/RTN/BACK/BRK of
// the three slices|CLOSING_STOCK".
QString rowOf(db::Db& d, qint64 item) {
    db::SqlQuery q(d, QStringLiteral("SELECT * FROM STOCK_LEDGER WHERE ITEM_ID = :i"));
    q.bind(QStringLiteral(":i"), item).exec();
    if (!q.next())
        return QStringLiteral("none");
    // Reads the current row of q, so it works only after next() has succeeded. The division is
    // between integers and would drop a fraction of a unit; the seeded quantities are all whole.
    auto n = [&](const QString& c) {
        return QString::number(q.value(c).toLongLong() / TenThousandths::kScale);
    };
    QStringList slices;
    // The CLOSING columns hold the movements after the period. They are not part of CLOSING_STOCK,
    // which is the opening plus the first two slices.
    for (const char* s : {"OPENING", "QTY", "CLOSING"}) {
        QStringList kinds;
        for (const char* k : {"IN", "ISSUE", "RTN", "BACK", "BRK"})
            kinds << n(QStringLiteral("%1_%2").arg(QLatin1String(s), QLatin1String(k)));
        slices << kinds.join(QLatin1Char('/'));
    }
    return n(QStringLiteral("OPENING")) + QLatin1Char('|') + slices.join(QLatin1Char('|')) +
           QLatin1Char('|') + n(QStringLiteral("CLOSING_STOCK"));
}

} // namespace

void TestStockRegister::registerOfAMonth() {
    test::TestDb t;
    seedRegister();
    StockRegister reg;
    // Two rows: items 7 and 9. An item without movements still gets a row of zeros.
    QCOMPARE(reg.build(day(1, 4), day(30, 4)), 2);
    // Before April: 10 in, 4 + 1 issued, 1 broken. Within: 7 + 3 in, 2 + 1 + 3 issued, 1 to the
    // supplier. So 100 + 10 - 5 - 1 + 10 - 6 - 1 = 107; the 7, 5 and 2 of May are left out.
    QCOMPARE(rowOf(t.db(), 7), QStringLiteral("100|10/5/0/0/1|10/6/1/0/0|7/5/0/2/0|107"));
    QCOMPARE(rowOf(t.db(), 9), QStringLiteral("0|0/0/0/0/0|0/0/0/0/0|0/0/0/0/0|0"));
    QCOMPARE(rowOf(t.db(), 8), QStringLiteral("none")); // no tag
    QCOMPARE(
        value(QStringLiteral("SELECT ITEM_NAME || '/' || UNIT_CODE || '/' || TAG || '/' || STOCK_GRP FROM "
                             "STOCK_LEDGER WHERE ITEM_ID = 7"))
            .toString(),
        QStringLiteral("CHALK BOX/PC/OFFICE/STATIONERY"));
    // The From and To days belong to the period.
    QVERIFY(reg.build(day(31, 3), day(1, 5)) == 2);
    // The issues of 31 March (4 + 1) and the purchase of 1 May (7) move into the middle slice: 100
    // + 10 - 1 + 17 - 11 - 1 = 114.
    QCOMPARE(rowOf(t.db(), 7), QStringLiteral("100|10/0/0/0/1|17/11/1/0/0|0/5/0/2/0|114"));
    // A From after the To: nothing within, the days between count both sides.
    reg.build(day(1, 5), day(30, 4));
    // The first slice takes everything before 1 May and the last everything after 30 April. These
    // two dates are neighbours, so no movement is counted twice and the closing stays 107.
    QCOMPARE(rowOf(t.db(), 7), QStringLiteral("100|20/11/1/0/1|0/0/0/0/0|7/5/0/2/0|107"));
}

void TestStockRegister::closingIsTheStockFigure() {
    test::TestDb t;
    seedRegister();
    StockRegister reg;
    // The To lies after the last movement (6 May), which the comparison needs: the stock in hand
    // knows no period. April's 107 + 7 - 5 + 2 gives 111.
    reg.build(day(1, 4), day(31, 5));
    QCOMPARE(rowOf(t.db(), 7).section(QLatin1Char('|'), -1), QStringLiteral("111"));
    QCOMPARE(StockFigure::inHand(t.db(), 7).toString(), QStringLiteral("111"));
}

void TestStockRegister::periodAndTitles() {
    test::TestDb t;
    seedRegister();
    StockRegister reg;
    // Before the first build there is no period, so callers must test the optional before using
    // it.
    QVERIFY(!reg.period());
    reg.build(day(1, 4), day(30, 4));
    const std::optional<StockPeriod> p = reg.period();
    QVERIFY(p);
    QCOMPARE(p->from, day(1, 4));
    QCOMPARE(p->to, day(30, 4));
    QCOMPARE(StockRegister::detailedTitle(*p),
             QStringLiteral(" DETAILED STOCK REPORT FROM DATE  01/APR/2011  TO  "
                            "30/APR/2011"));
    QCOMPARE(StockRegister::statusTitle(QStringLiteral("Chalk box"), *p),
             QStringLiteral("STOCK STATUS OF  Chalk box  FROM DATE  01/APR/2011  TO  30/APR/2011"));
    // A second build replaces the register and its period whole.
    reg.build(day(1, 5), day(31, 5));
    QCOMPARE(reg.period()->from, day(1, 5));
    // The whole table is counted: rows added to those of the first build would make 4.
    QCOMPARE(count(QStringLiteral("STOCK_LEDGER")), 2);
}

void TestStockRegister::chosenItems() {
    test::TestDb t;
    seedRegister();
    // The register object is gone after this line, but its rows stay readable on the same
    // connection, which is what the static rows() relies on.
    StockRegister(t.db()).build(day(1, 4), day(30, 4));
    const report::RowSet all = report::RowSet::fromQuery(t.db(), StockRegister::rows().sql, {});
    QCOMPARE(all.rowCount(), 2);
    // The ids travel as bound values (:item0 and so on), so sql must be run together with binds.
    // Without ids, as above, no binds are needed.
    const report::ReportQuery q = StockRegister::rows({9});
    QVERIFY(q.sql.contains(QStringLiteral(":item0")));
    const report::RowSet one = report::RowSet::fromQuery(t.db(), q.sql, q.binds);
    QCOMPARE(one.rowCount(), 1);
    // Whole units for the design; an item's text never reaches the statement.
    const report::ReportQuery two = StockRegister::rows({7, 9});
    const report::RowSet both = report::RowSet::fromQuery(t.db(), two.sql, two.binds);
    QCOMPARE(both.rowCount(), 2);
    // Reads 107 and not 1070000, as the query already gives whole units. Row 0 must be item 7,
    // since item 9 closes at 0.
    QCOMPARE(both.value(0, QStringLiteral("CLOSING_STOCK")).toDouble(), 107.0);
}

void TestStockRegister::twoConnectionsKeepTheirOwnRegisters() {
    test::TestDb t;
    seedRegister();
    // Each workstation builds its own period many times over and always reads
    // its own rows and period back.
    const test::ConcurrentOutcome out = test::runConcurrently(t, 2, 20, [](db::Db& conn, int worker, int) {
        StockRegister reg(conn);
        const QDate to = worker == 0 ? day(30, 4) : day(31, 5);
        reg.build(day(1, 4), to);
        const QString expected = worker == 0 ? QStringLiteral("107") : QStringLiteral("111");
        if (rowOf(conn, 7).section(QLatin1Char('|'), -1) != expected)
            throw std::runtime_error("another workstation's register");
        if (!reg.period() || reg.period()->to != to)
            throw std::runtime_error("another workstation's period");
    });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    // 2 workers times 20 rounds.
    QCOMPARE(out.succeeded, 40);
}

void TestStockRegister::stockStatusSumsEachSide() {
    test::TestDb t;
    seedMasters();
    putItem(7, QStringLiteral("CHALK"), 7);
    putItem(8, QStringLiteral("DUSTER"), 8);
    putItem(9, QStringLiteral("ERASER"), 9);
    move(t.db(), QStringLiteral("IN"), 7, day(10, 4), 10);
    move(t.db(), QStringLiteral("IN"), 7, day(10, 4), 5, 1);
    // Two purchases and three issues of one item: joined row by row they would give 15 x 3 = 45
    // and 5 x 2 = 10. The expected 15 and 5 hold only if each side is summed by itself.
    for (int q : {2, 2, 1})
        move(t.db(), QStringLiteral("STAFF"), 7, day(10, 4), q);
    move(t.db(), QStringLiteral("IN"), 8, day(1, 4), 4);     // purchases only
    move(t.db(), QStringLiteral("STAFF"), 9, day(30, 4), 3); // issues only
    // If the day after the To were counted, item 9 would show 9 instead of 3.
    move(t.db(), QStringLiteral("STAFF"), 9, day(1, 5), 6);  // after the period
    auto sums = [&](bool every, const QList<qint64>& items) {
        const report::ReportQuery q = StockStatus::rows(day(1, 4), day(30, 4), every, items);
        const report::RowSet rows = report::RowSet::fromQuery(t.db(), q.sql, q.binds);
        QMap<qint64, QString> out;
        QMap<qint64, std::array<double, 3>> s;
        for (int r = 0; r < rows.rowCount(); ++r) {
            // A new key starts with three zeros, and further rows of the same item are added up,
            // so the check does not depend on how many rows the report gives per item.
            auto& x = s[rows.value(r, QStringLiteral("ITEM_ID")).toLongLong()];
            x[0] += rows.value(r, QStringLiteral("SUM_QTY")).toDouble();
            x[1] += rows.value(r, QStringLiteral("SUM_FREE")).toDouble();
            x[2] += rows.value(r, QStringLiteral("SUM_ISSUE")).toDouble();
        }
        for (auto it = s.cbegin(); it != s.cend(); ++it)
            out[it.key()] =
                QStringLiteral("%1/%2/%3").arg(it.value()[0]).arg(it.value()[1]).arg(it.value()[2]);
        return out;
    };
    // With every set to true the list is ignored: asking for item 8 still brings all three items.
    const QMap<qint64, QString> all = sums(true, {8});
    QCOMPARE(all.value(7), QStringLiteral("15/1/5"));
    QCOMPARE(all.value(8), QStringLiteral("4/0/0"));
    QCOMPARE(all.value(9), QStringLiteral("0/0/3"));
    QCOMPARE(sums(false, {9}).keys(), QList<qint64>{9});
    // An empty list means no restriction, even with every set to false.
    QCOMPARE(sums(false, {}).size(), 3);
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included below it;
// without that the test does not link.
QTEST_MAIN(TestStockRegister)
#include "tst_stockregister.moc"
