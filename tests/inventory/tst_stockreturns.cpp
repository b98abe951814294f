#include "InventoryFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "inventory/IssueSlips.h"
#include "inventory/Refusal.h"
#include "inventory/StockRegister.h"
#include "inventory/StockReturns.h"

#include <QtTest>
#include <array>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

// The returns from staff, to suppliers and the write-offs: numbers, lines,
// the stock they are held against, and several workstations at once.
class TestStockReturns : public QObject {
    Q_OBJECT

private slots:
    void numbersAcrossFirms();
    void linesOfNoQuantityAreLeftOut();
    void breakageHeldAgainstTheStock();
    void staffReturnHeldAgainstWhatTheEmployeeHolds();
    void changeAndDeleteOfAGoneDocument();
    void lastStockWrittenOffOnce();
    void concurrentChangesAndDeletes();
    void writeOffsRacingIssues();
};

namespace {
const ReturnKind kKinds[] = {ReturnKind::FromStaff, ReturnKind::ToSupplier, ReturnKind::Breakage};
const qint64 kEmployee = 3;
const qint64 kVendor = 57;

ReturnLine line(qint64 item, const char* q, const char* rate = "2") {
    ReturnLine l;
    l.itemId = item;
    l.quantity = qty(q);
    l.rate = qty(rate);
    l.unit = QStringLiteral("PC");
    return l;
}
StockReturn doc(ReturnKind kind, QList<ReturnLine> lines) {
    StockReturn r;
    r.kind = kind;
    r.date = QDate(2026, 4, 10);
    r.employeeSno = kEmployee;
    r.vendorId = kVendor;
    r.remark = QStringLiteral(" broken in transit ");
    r.lines = std::move(lines);
    return r;
}
void seedStore(db::Db& d = db::Db::main()) {
    seedMasters(d);
    putEnrolment(11, d);
    putItem(1, QStringLiteral("PEN"), 1, d);
    putItem(2, QStringLiteral("INK"), 2, d);
    putSupplier(57, QStringLiteral("PAPER MART"), d);
    test::TestDb::addFirms({2}, d);
}
void opening(qint64 item, qint64 whole, db::Db& d = db::Db::main()) {
    db::SqlQuery::run(
        d,
        QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, "
                       "OPEN_QTY) VALUES ((SELECT COALESCE(MAX(OPENING_ID), 0) + 1 FROM ITEM_OPENING), "
                       "1, :i, 1, :q)"),
        {{QStringLiteral(":i"), item}, {QStringLiteral(":q"), whole * TenThousandths::kScale}});
}
// An issue slip of `q` of the item, to the employee (or, for students, to enrolment 11).
IssueSlip issueOf(SlipKind kind, qint64 item, const char* q) {
    IssueSlip s;
    s.kind = kind;
    s.date = QDate(2026, 4, 1);
    s.employeeSno = kEmployee;
    s.semId = 11;
    IssueLine l;
    l.itemId = item;
    l.quantity = qty(q);
    l.unit = QStringLiteral("PC");
    s.lines << l;
    return s;
}
// A staff issue slip of `q` of the item to the employee.
void issueToEmployee(qint64 item, const char* q) {
    IssueSlips().save(std::nullopt, 1, issueOf(SlipKind::Staff, item, q));
}
QString refusalOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Refusal& r) {
        return r.title() + QLatin1Char('|') + r.text();
    }
    return {};
}
} // namespace

void TestStockReturns::numbersAcrossFirms() {
    test::TestDb t;
    seedStore();
    StockReturns w;
    const struct {
        ReturnKind kind;
        const char* prefix;
    } cases[] = {
        {ReturnKind::FromStaff, "RTN-"}, {ReturnKind::ToSupplier, "VRTN-"}, {ReturnKind::Breakage, "BRK-"}};
    for (const auto& c : cases) {
        QCOMPARE(w.save(std::nullopt, 1, doc(c.kind, {})).code, QLatin1String(c.prefix) + QLatin1Char('1'));
        QCOMPARE(w.save(std::nullopt, 2, doc(c.kind, {})).code, QLatin1String(c.prefix) + QLatin1Char('2'));
        const SavedDocument third = w.save(std::nullopt, 1, doc(c.kind, {}));
        QCOMPARE(third.code, QLatin1String(c.prefix) + QLatin1Char('3'));
        // A change keeps the number; the remark is stored trimmed and in capitals.
        QCOMPARE(w.save(third.key, 2, doc(c.kind, {})).code, third.code);
        const std::optional<StockReturn> back = w.load(c.kind, third.key);
        QVERIFY(back);
        QCOMPARE(back->remark, QStringLiteral("BROKEN IN TRANSIT"));
        QCOMPARE(back->date, QDate(2026, 4, 10));
        QCOMPARE(back->firmId, 1);
        // Deleting the highest hands its number out again.
        w.remove(c.kind, third.key);
        QCOMPARE(w.save(std::nullopt, 1, doc(c.kind, {})).code, QLatin1String(c.prefix) + QLatin1Char('3'));
    }
    QCOMPARE(w.load(ReturnKind::FromStaff, 1)->employeeSno, kEmployee);
    QCOMPARE(w.load(ReturnKind::ToSupplier, 1)->vendorId, kVendor);
}

void TestStockReturns::linesOfNoQuantityAreLeftOut() {
    test::TestDb t;
    seedStore();
    opening(1, 100);
    opening(2, 100);
    issueToEmployee(1, "50");
    StockReturns w;
    for (ReturnKind kind : kKinds) {
        ReturnLine noItem = line(0, "5");
        const SavedDocument d = w.save(
            std::nullopt, 1, doc(kind, {line(1, "3", "2.5"), line(2, "0"), noItem, line(1, "0.5", "4")}));
        const std::optional<StockReturn> back = w.load(kind, d.key);
        QVERIFY(back);
        QCOMPARE(back->lines.size(), 2);
        QCOMPARE(back->lines.at(0).quantity.toString(), QStringLiteral("3"));
        QCOMPARE(back->lines.at(0).rate.toString(), QStringLiteral("2.5"));
        QCOMPARE(back->lines.at(0).name, QStringLiteral("PEN"));
        QCOMPARE(back->lines.at(1).quantity.toString(), QStringLiteral("0.5"));
        const StockSeries& s = StockReturns::seriesOf(kind);
        // Every line repeats its document's number and code; amounts exact to the paisa.
        QCOMPARE(count(s.lines,
                       QStringLiteral("%1 = %2 AND %3 = '%4'").arg(s.link).arg(d.key).arg(s.code, d.code)),
                 2);
        QCOMPARE(value(QStringLiteral("SELECT SUM(AMOUNT) FROM %1 WHERE %2 = :k").arg(s.lines, s.link),
                       {{QStringLiteral(":k"), d.key}})
                     .toLongLong(),
                 950);
    }
    // Returns from staff add to the stock (3.5), the others take from it (twice 3.5).
    QCOMPARE(StockFigure::inHand(t.db(), 1).toString(), QStringLiteral("46.5"));
}

void TestStockReturns::breakageHeldAgainstTheStock() {
    test::TestDb t;
    seedStore();
    opening(1, 10);
    StockReturns w;
    // Stock 10: a line of 4 (its figure 6 as the screen worked it out) is stored.
    ReturnLine four = line(1, "4");
    four.figure = StockReturns::available(t.db(), ReturnKind::Breakage, 0, 1) - four.quantity;
    QCOMPARE(four.figure.toString(), QStringLiteral("6"));
    const SavedDocument first = w.save(std::nullopt, 1, doc(ReturnKind::Breakage, {four}));
    QCOMPARE(value(QStringLiteral("SELECT REMAINING_MATERIAL FROM BREAKAGE_DETAIL")).toLongLong(), 60000);
    // Then 7 is refused, naming the item, and nothing is written; 6 passes.
    QCOMPARE(refusalOf([&] { w.save(std::nullopt, 1, doc(ReturnKind::Breakage, {line(1, "7")})); }),
             QStringLiteral("Too much...|Stock not Available... PEN"));
    // Two lines of one item count together.
    QCOMPARE(refusalOf([&] {
                 w.save(std::nullopt, 1, doc(ReturnKind::ToSupplier, {line(1, "3"), line(1, "3.5")}));
             }),
             QStringLiteral("Too much...|Stock not Available... PEN"));
    QCOMPARE(count(QStringLiteral("BREAKAGE_MASTER")), 1);
    QCOMPARE(count(QStringLiteral("VRETURN")), 0);
    w.save(std::nullopt, 1, doc(ReturnKind::Breakage, {line(1, "6")}));
    QVERIFY(StockFigure::inHand(t.db(), 1).isZero());
    // A change is held against the stock without its own stored lines.
    QVERIFY(refusalOf([&] { w.save(first.key, 1, doc(ReturnKind::Breakage, {line(1, "4")})); }).isEmpty());
    QCOMPARE(refusalOf([&] { w.save(first.key, 1, doc(ReturnKind::Breakage, {line(1, "4.0001")})); }),
             QStringLiteral("Too much...|Stock not Available... PEN"));
    // A return to the supplier too, and an item without stock at all.
    QCOMPARE(refusalOf([&] { w.save(std::nullopt, 1, doc(ReturnKind::ToSupplier, {line(2, "1")})); }),
             QStringLiteral("Too much...|Stock not Available... INK"));
}

void TestStockReturns::staffReturnHeldAgainstWhatTheEmployeeHolds() {
    test::TestDb t;
    seedStore();
    opening(1, 100);
    issueToEmployee(1, "5");
    StockReturns w;
    const SavedDocument two = w.save(std::nullopt, 1, doc(ReturnKind::FromStaff, {line(1, "2")}));
    QCOMPARE(StockReturns::available(t.db(), ReturnKind::FromStaff, kEmployee, 1).toString(),
             QStringLiteral("3"));
    QCOMPARE(refusalOf([&] { w.save(std::nullopt, 1, doc(ReturnKind::FromStaff, {line(1, "4")})); }),
             QStringLiteral("Too much...|Return Stock is More than Issued Stock... PEN"));
    // Another employee holds nothing of it.
    StockReturn other = doc(ReturnKind::FromStaff, {line(1, "1")});
    other.employeeSno = kEmployee + 1;
    QVERIFY(!refusalOf([&] { w.save(std::nullopt, 1, other); }).isEmpty());
    // The first return changed to 5 passes (its own 2 left out), 6 does not.
    QVERIFY(refusalOf([&] { w.save(two.key, 1, doc(ReturnKind::FromStaff, {line(1, "5")})); }).isEmpty());
    QVERIFY(!refusalOf([&] { w.save(two.key, 1, doc(ReturnKind::FromStaff, {line(1, "6")})); }).isEmpty());
    w.save(two.key, 1, doc(ReturnKind::FromStaff, {line(1, "2")}));
    QVERIFY(
        refusalOf([&] { w.save(std::nullopt, 1, doc(ReturnKind::FromStaff, {line(1, "3")})); }).isEmpty());
    QVERIFY(StockReturns::available(t.db(), ReturnKind::FromStaff, kEmployee, 1).isZero());
}

void TestStockReturns::changeAndDeleteOfAGoneDocument() {
    test::TestDb t;
    seedStore();
    opening(1, 100);
    StockReturns w;
    for (ReturnKind kind : {ReturnKind::ToSupplier, ReturnKind::Breakage}) {
        const SavedDocument d = w.save(std::nullopt, 1, doc(kind, {line(1, "1")}));
        w.remove(kind, d.key);
        const StockSeries& s = StockReturns::seriesOf(kind);
        QCOMPARE(count(s.lines), 0);
        QCOMPARE(refusalOf([&] { w.save(d.key, 1, doc(kind, {line(1, "1")})); }),
                 QStringLiteral("Error Prompt|Hey!!! This RETURN can not be Modified..."));
        QCOMPARE(refusalOf([&] { w.remove(kind, d.key); }),
                 QStringLiteral("Error Prompt|Hey!!! This RETURN can not be Modified..."));
    }
}

void TestStockReturns::lastStockWrittenOffOnce() {
    test::TestDb t;
    seedStore();
    opening(1, 10);
    const test::ConcurrentOutcome out = test::runConcurrently(t, 2, 1, [](db::Db& conn, int, int) {
        StockReturns(conn).save(std::nullopt, 1, doc(ReturnKind::Breakage, {line(1, "10")}));
    });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QCOMPARE(out.succeeded, 1);
    QCOMPARE(out.refusals.size(), 1);
    QVERIFY2(out.refusals.first().contains(QStringLiteral("Stock not Available... PEN")),
             qPrintable(out.refusals.first()));
    QVERIFY(StockFigure::inHand(t.db(), 1).isZero());
}

void TestStockReturns::concurrentChangesAndDeletes() {
    test::TestDb t;
    seedStore();
    // Item 1: 1000 in the store, 100 held by the employee; item 2: 100000
    // in the store and 100000 held.
    opening(1, 1100);
    opening(2, 200000);
    issueToEmployee(1, "100");
    issueToEmployee(2, "100000");
    StockReturns w;
    for (ReturnKind kind : kKinds)
        for (int i = 0; i < 50; ++i)
            w.save(std::nullopt, 1, doc(kind, {line(1, "1")}));
    // Two workstations change every document (two and three lines of item 2),
    // a third deletes the even ones, all at once.
    const test::ConcurrentOutcome out =
        test::runConcurrently(t, 3, 150, [](db::Db& conn, int worker, int round) {
            const ReturnKind kind = kKinds[round / 50];
            const qint64 key = round % 50 + 1;
            StockReturns writer(conn);
            if (worker == 2) {
                if (key % 2 == 0)
                    writer.remove(kind, key);
                return;
            }
            QList<ReturnLine> lines;
            for (int i = 0; i < worker + 2; ++i)
                lines << line(2, worker == 0 ? "2" : "3");
            writer.save(key, 1, doc(kind, lines));
        });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QVERIFY(!out.sawDeadlock());
    for (const QString& r : out.refusals)
        QVERIFY2(r.endsWith(QStringLiteral("Hey!!! This RETURN can not be Modified...")), qPrintable(r));
    for (ReturnKind kind : kKinds) {
        const StockSeries& s = StockReturns::seriesOf(kind);
        const QString q =
            kind == ReturnKind::Breakage ? QStringLiteral("QTY") : QStringLiteral("ITEM_RETURNED");
        QCOMPARE(count(s.header), 25);
        QCOMPARE(count(s.lines, QStringLiteral("%1 NOT IN (SELECT %1 FROM %2)").arg(s.link, s.header)), 0);
        // Each survivor holds the lines of exactly one change.
        QCOMPARE(value(QStringLiteral(
                           "SELECT COUNT(*) FROM (SELECT %1 FROM %2 GROUP BY %1 HAVING NOT ((COUNT(*) = 2 "
                           "AND MIN(%3) = 20000 AND MAX(%3) = 20000) OR (COUNT(*) = 3 AND MIN(%3) = "
                           "30000 AND MAX(%3) = 30000))) x")
                           .arg(s.link, s.lines, q))
                     .toLongLong(),
                 0);
        expectSound(test::integrity::duplicateNumbers(t.db(), s.header, s.numberColumn(), {}));
    }
    // The stock still adds up: the figure is the sum of what the documents hold.
    const qint64 back =
        value(QStringLiteral("SELECT COALESCE(SUM(ITEM_RETURNED), 0) FROM RETURN_DETAIL WHERE "
                             "ITEM_ID = 2"))
            .toLongLong();
    const qint64 out2 =
        value(QStringLiteral("SELECT COALESCE(SUM(ITEM_RETURNED), 0) FROM VRETURN_DETAIL WHERE "
                             "ITEM_ID = 2"))
            .toLongLong() +
        value(QStringLiteral("SELECT COALESCE(SUM(QTY), 0) FROM BREAKAGE_DETAIL WHERE ITEM_ID = 2"))
            .toLongLong();
    QCOMPARE(StockFigure::inHand(t.db(), 2).units(), 100000 * TenThousandths::kScale + back - out2);
}

// Write-offs of one item saved, changed and deleted while issue slips of it
// are saved, changed and deleted, four workstations at once. Each write-off
// is held against the stock in hand when it is saved, so all of them together
// never exceed the opening (what the issues give back by a change or delete
// is stock they took first). An issue is never refused for stock, so the
// figure itself may end below 0. The books balance: the stock figure is the
// opening less the surviving issues' NET and write-offs, and the stock
// register closes on the same figure with the same movements.
void TestStockReturns::writeOffsRacingIssues() {
    test::TestDb t;
    seedStore();
    opening(1, 300);
    constexpr int kRounds = 24;
    std::array<QList<qint64>, 4> mine; // each workstation's own documents, touched by its thread only
    const test::ConcurrentOutcome out =
        test::runConcurrently(t, 4, kRounds, [&](db::Db& conn, int worker, int round) {
            QList<qint64>& own = mine[size_t(worker)];
            if (worker < 2) { // issues of NET 5: to staff, to students
                const SlipKind kind = worker == 0 ? SlipKind::Staff : SlipKind::Student;
                IssueSlips w(conn);
                if (round % 4 == 3 && !own.isEmpty()) { // the oldest own slip changed to 2, or deleted
                    const qint64 key = own.takeFirst();
                    if (round % 8 == 3)
                        w.save(key, 1, issueOf(kind, 1, "2"));
                    else
                        w.remove(kind, key);
                    return;
                }
                own << w.save(std::nullopt, 1, issueOf(kind, 1, "5")).key;
                return;
            }
            StockReturns w(conn);                   // write-offs of 20
            if (round % 5 == 4 && !own.isEmpty()) { // the oldest own write-off changed to 10, or deleted
                const qint64 key = own.takeFirst();
                if (round % 10 == 4)
                    w.save(key, 1, doc(ReturnKind::Breakage, {line(1, "10")}));
                else
                    w.remove(ReturnKind::Breakage, key);
                return;
            }
            own << w.save(std::nullopt, 1, doc(ReturnKind::Breakage, {line(1, "20")})).key;
        });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QVERIFY(!out.sawDeadlock());
    // Only write-offs are refused, and only for stock.
    for (const QString& r : out.refusals)
        QVERIFY2(r.endsWith(QLatin1String(": Stock not Available... PEN")), qPrintable(r));
    QCOMPARE(out.succeeded + out.refusals.size(), 4 * kRounds);
    auto sum = [](const char* sql) { return value(QLatin1String(sql)).toLongLong(); };
    const qint64 issued = sum("SELECT COALESCE(SUM(NET_QTY), 0) FROM GATE_PASS_DETAIL WHERE ITEM_ID = 1") +
                          sum("SELECT COALESCE(SUM(NET_QTY), 0) FROM GATE_PASS_DETAIL_S WHERE ITEM_ID = 1");
    const qint64 writtenOff = sum("SELECT COALESCE(SUM(QTY), 0) FROM BREAKAGE_DETAIL WHERE ITEM_ID = 1");
    QVERIFY(writtenOff > 0);
    QVERIFY2(writtenOff <= 300 * TenThousandths::kScale, qPrintable(QString::number(writtenOff)));
    // No line outlives its document.
    for (const StockSeries* s :
         {&IssueSlips::seriesOf(SlipKind::Staff), &IssueSlips::seriesOf(SlipKind::Student),
          &StockReturns::seriesOf(ReturnKind::Breakage)})
        QCOMPARE(count(s->lines, QStringLiteral("%1 NOT IN (SELECT %1 FROM %2)").arg(s->link, s->header)), 0);
    const qint64 figure = StockFigure::inHand(t.db(), 1).units();
    QCOMPARE(figure, 300 * TenThousandths::kScale - issued - writtenOff);
    StockRegister reg;
    QCOMPARE(reg.build(QDate(2026, 4, 1), QDate(2026, 4, 30)), 2);
    db::SqlQuery r(QStringLiteral("SELECT OPENING, QTY_ISSUE, QTY_BRK, CLOSING_STOCK FROM STOCK_LEDGER "
                                  "WHERE ITEM_ID = 1"));
    r.exec();
    QVERIFY(r.next());
    QCOMPARE(r.value(0).toLongLong(), 300 * TenThousandths::kScale);
    QCOMPARE(r.value(1).toLongLong(), issued);
    QCOMPARE(r.value(2).toLongLong(), writtenOff);
    QCOMPARE(r.value(3).toLongLong(), figure);
}

QTEST_MAIN(TestStockReturns)
#include "tst_stockreturns.moc"
