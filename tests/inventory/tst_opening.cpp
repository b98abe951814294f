/*
 * Checks how opening quantities, kept in ITEM_OPENING per firm, item and store, are read, replaced
 * and refused. Each test builds its own TestDb, seeds the same three rows and compares the table
 * afterwards as text or by counts. The first test calls OpeningStock directly, the second works
 * through the frmItemOpening screen with scripted answers and rights, and the third lets two
 * connections save one item at once. A save replaces the rows of one firm and item as a set, so
 * the first and last tests also watch that firm 2's row 12 stays as seeded.
 */
#include "InventoryFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/GridTyping.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "inventory/OpeningStock.h"
#include "inventory/Refusal.h"
#include "inventory/frmItemOpening.h"
#include "platform/core/AmountBound.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/ui/Grid.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

class TestOpeningStock : public QObject {
    Q_OBJECT

private slots:
    void replacesTheFirmsRows();
    void screenSavesAndRefuses();
    void twoWorkstationsSaveOneItem();
};

namespace {
// Stores KITCHEN (2) and LAB (3) beside the seeded MAIN STORE (1); items 7 and 9;
// rows (10, firm 1, item 7, MAIN STORE, 5), (12, firm 2, item 7, KITCHEN, 4),
// (40, firm 1, item 9, LAB, 1).
void seedOpening(db::Db& d = db::Db::main()) {
    seedMasters(d);
    // Row 12 belongs to this second firm; it shows whether a save for firm 1 leaves other firms
    // alone.
    test::TestDb::addFirms({2}, d);
    db::SqlQuery::run(d, QStringLiteral("INSERT INTO STORE_MASTER (STORE_ID, STORE) VALUES (2, 'KITCHEN')"));
    db::SqlQuery::run(d, QStringLiteral("INSERT INTO STORE_MASTER (STORE_ID, STORE) VALUES (3, 'LAB')"));
    putItem(7, QStringLiteral("PEN"), 7, d);
    putItem(9, QStringLiteral("INK"), 9, d);
    // OPEN_QTY holds ten-thousandths, so 50000 reads back as 5. The highest id is 40, which is why
    // the rows of a later save are expected from 41 on.
    for (const char* row : {"(10, 1, 7, 1, 50000)", "(12, 2, 7, 2, 40000)", "(40, 1, 9, 3, 10000)"})
        db::SqlQuery::run(d, QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, "
                                            "STORE_ID, OPEN_QTY) VALUES %1")
                                 .arg(QLatin1String(row)));
}
// Renders the whole table in id order as id:firm:item:store:quantity, so one comparison covers
// ids, owners and quantities together. Row 12 comes out as "12:2:7:2:4".
QString rows() {
    QStringList out;
    db::SqlQuery q(
        QStringLiteral("SELECT OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, OPEN_QTY FROM ITEM_OPENING "
                       "ORDER BY OPENING_ID"));
    q.exec();
    while (q.next())
        out << QStringLiteral("%1:%2:%3:%4:%5")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString(), TenThousandths::fromVariant(q.value(4)).toString());
    return out.join(QLatin1Char(' '));
}
} // namespace

void TestOpeningStock::replacesTheFirmsRows() {
    test::TestDb t;
    seedOpening();
    OpeningStock stock;
    // The grid of firm 1: stores by name, the firm's quantity or 0.
    const QVector<OpeningLine> lines = stock.lines(7, 1);
    QCOMPARE(lines.size(), 3);
    // KITCHEN shows 0 although firm 2 holds 4 there: the grid reads the quantities of the firm
    // asked for and still lists each store.
    QCOMPARE(lines[0].store + lines[0].qtyText + lines[1].store + lines[1].qtyText + lines[2].store +
                 lines[2].qtyText,
             QStringLiteral("KITCHEN0LAB0MAIN STORE5"));
    stock.save(7, 1,
               {{2, QStringLiteral("KITCHEN"), QStringLiteral("3")},
                {3, QStringLiteral("LAB"), QStringLiteral("0")},
                {1, QStringLiteral("MAIN STORE"), QStringLiteral("2.5")}});
    // Row 10 is gone and the new rows took ids 41 and 42 in the order of the list passed in. LAB
    // was given as 0 and got no row, while item 9 and firm 2 are as before.
    QCOMPARE(rows(), QStringLiteral("12:2:7:2:4 40:1:9:3:1 41:1:7:2:3 42:1:7:1:2.5"));
    // One reader for the stock figure and the register.
    QCOMPARE(OpeningStock::quantity(t.db(), 7).toString(), QStringLiteral("9.5"));
    // Firm 1 alone is 3 + 2.5 = 5.5; without a firm, firm 2's 4 is added and gives 9.5.
    QCOMPARE(OpeningStock::quantity(t.db(), 7, 1).toString(), QStringLiteral("5.5"));
    // With the store given and the firm left open, KITCHEN counts both firms: 4 + 3 = 7.
    QCOMPARE(OpeningStock::quantity(t.db(), 7, std::nullopt, 2).toString(), QStringLiteral("7"));
    // An empty QTY is refused, naming the store; nothing changes.
    bool refused = false;
    try {
        stock.save(7, 1,
                   {{2, QStringLiteral("KITCHEN"), QString()},
                    {1, QStringLiteral("MAIN STORE"), QStringLiteral("1")}});
    } catch (const Refusal& r) {
        refused = r.text().contains(QStringLiteral("KITCHEN"));
    }
    QVERIFY(refused);
    // The ids 41 and 42 are still there, so the old rows were not deleted and written again, and
    // the valid MAIN STORE line was not saved on its own.
    QCOMPARE(rows(), QStringLiteral("12:2:7:2:4 40:1:9:3:1 41:1:7:2:3 42:1:7:1:2.5"));
    // All zero: no row of the firm left; negative and fractional kept as typed.
    stock.save(7, 1,
               {{2, QStringLiteral("KITCHEN"), QStringLiteral("0")},
                {1, QStringLiteral("MAIN STORE"), QStringLiteral("0")}});
    QCOMPARE(count(QStringLiteral("ITEM_OPENING"), QStringLiteral("ITEM_ID = 7 AND UNIVERSITY_ID = 1")), 0);
    stock.save(7, 1, {{1, QStringLiteral("MAIN STORE"), QStringLiteral("-1.25")}});
    QCOMPARE(OpeningStock::quantity(t.db(), 7, 1).toString(), QStringLiteral("-1.25"));
}

void TestOpeningStock::screenSavesAndRefuses() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    Rights rights;
    seedOpening();
    // The screen is given no firm of its own; the total read at the end is that of this session
    // firm.
    session().currentFirmId = 1;
    frmItemOpening s;
    QVERIFY(s.chooseItem(7));
    test::screenShot(s, "frmItemOpening");
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtItemName"))->text(), QStringLiteral("PEN"));
    QVERIFY(s.findChild<QLineEdit*>(QStringLiteral("txtItemName"))->isReadOnly());
    s.clickEdit();
    {
        // A quantity past the bound of a quantity is refused as typed, in a
        // quantity's words; the cell keeps what it held.
        QVERIFY(test::activate(&s));
        auto* grid = s.findChild<QTableWidget*>();
        // Row 0 is KITCHEN, the first store by name, and column 3 its quantity. The bound itself,
        // 10,00,00,000, is still accepted; only a value above it is refused.
        QVERIFY(test::enterIntoCell(grid, 0, 3, QStringLiteral("100000000")));
        QCOMPARE(ui::gridText(grid, 0, 3), QStringLiteral("100000000"));
        const size_t shown = msgs->shown.size();
        QVERIFY(test::enterIntoCell(grid, 0, 3, QStringLiteral("100000000.01")));
        // The count is taken before typing so that exactly one new message is required.
        // QTRY_COMPARE keeps the event loop running until the message has come or the wait runs
        // out.
        QTRY_COMPARE(msgs->shown.size(), shown + 1);
        QCOMPARE(msgs->last()->text, QStringLiteral("QTY can be at most 10,00,00,000."));
        QCOMPARE(ui::gridText(grid, 0, 3), QStringLiteral("100000000"));
        s.hide();
    }
    s.setQuantity(QStringLiteral("KITCHEN"), QStringLiteral("abc"));
    s.clickAdd();
    QVERIFY(msgs->last() && msgs->last()->text.contains(QStringLiteral("KITCHEN")));
    QCOMPARE(s.state(), frmItemOpening::State::Editing);
    // A save would replace row 10 by rows with new ids, so finding this id again proves that
    // nothing was written.
    QCOMPARE(count(QStringLiteral("ITEM_OPENING"), QStringLiteral("OPENING_ID = 10")), 1);
    // Without the edit right nothing is saved.
    s.setQuantity(QStringLiteral("KITCHEN"), QStringLiteral("3"));
    // The rights are narrowed while the screen is already in edit, so the refusal has to come from
    // the save itself and not from opening the edit.
    rights.granted = {1};
    s.clickAdd();
    QCOMPARE(count(QStringLiteral("ITEM_OPENING"), QStringLiteral("OPENING_ID = 10")), 1);
    rights.granted = {1, 2, 4};
    s.clickAdd();
    QCOMPARE(s.state(), frmItemOpening::State::Idle);
    // KITCHEN 3 plus the 5 that MAIN STORE had when the item was loaded; the refused tries before
    // left nothing behind.
    QCOMPARE(OpeningStock::quantity(t.db(), 7, 1).toString(), QStringLiteral("8"));
    // Delete deletes the item, refused while its opening rows stand.
    QVERIFY(s.chooseItem(7));
    msgs->answers = {MessageService::Answer::Yes};
    s.clickDelete();
    QVERIFY(msgs->sawText(QStringLiteral("Shared Information Must not be Deleted")));
    QCOMPARE(count(QStringLiteral("ITEM_MASTER"), QStringLiteral("ITEM_ID = 7")), 1);
}

void TestOpeningStock::twoWorkstationsSaveOneItem() {
    test::TestDb t;
    seedOpening();
    // Each worker saves its own quantities; the rows left are one save's.
    const test::ConcurrentOutcome out =
        test::runConcurrently(t, 2, 10, [](db::Db& conn, int worker, int round) {
            // Each save has a number of its own: worker 0 uses 1 to 10, worker 1 uses 101 to 110.
            // None is 0, so each save leaves a row for all three stores.
            const QString q = QString::number(worker * 100 + round + 1);
            OpeningStock(conn).save(7, 1,
                                    {{2, QStringLiteral("KITCHEN"), q},
                                     {3, QStringLiteral("LAB"), q},
                                     {1, QStringLiteral("MAIN STORE"), q}});
        });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QCOMPARE(out.succeeded, 20);
    // Two saves that both deleted the old rows and then both inserted would leave six rows here
    // instead of three.
    QCOMPARE(count(QStringLiteral("ITEM_OPENING"), QStringLiteral("ITEM_ID = 7 AND UNIVERSITY_ID = 1")), 3);
    // One distinct quantity means the three rows come from the same save; a mixture would show,
    // for example, both 10 and 110.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(DISTINCT OPEN_QTY) FROM ITEM_OPENING WHERE ITEM_ID = 7 AND "
                                  "UNIVERSITY_ID = 1"))
                 .toLongLong(),
             1);
    QCOMPARE(count(QStringLiteral("ITEM_OPENING"), QStringLiteral("OPENING_ID = 12")), 1);
}

QTEST_MAIN(TestOpeningStock)
#include "tst_opening.moc"
