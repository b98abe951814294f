/*
 * Exercises saving, changing, loading and deleting issue slips, along with the figures those
 * writes store: a line's factor, NET, AMT and V AMT, the bill's net, slip numbers and stock in
 * hand. Table-driven tests take their rows from the matching _data slots, and tests that write
 * open a TestDb, seed the masters and go through IssueSlips. The helpers line() and slip() build
 * the input, and slip() works out total and net before save() sees them. Stock is read back
 * through StockFigure and must agree with the NET of the stored lines. The last two tests repeat
 * the writes from several connections at once and check the tables after the workers have
 * finished.
 */
#include "InventoryFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "inventory/IssueSlips.h"
#include "inventory/Refusal.h"
#include "platform/core/AmountBound.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot it
// is named after, which then runs once per row. Columns are fetched by name, so a column renamed
// in one slot must be renamed in its partner.
class TestIssueSlips : public QObject {
    Q_OBJECT

private slots:
    void lineArithmetic_data();
    void lineArithmetic();
    void tooLargeFigures_data();
    void tooLargeFigures();
    void totals_data();
    void totals();
    void numbers();
    void stockFigureCountsTheNet();
    void concurrentChangesAndDeletes();
    void concurrentNewSlipsKeepStockAndNumbers();
};

namespace {
// The text arguments are quantity, free, units, rate and VAT percent, in that order. Each goes
// through qty(), which dereferences the parse result unchecked, so pass only text that reads as a
// number.
IssueLine line(qint64 item, const char* q, const char* f, const char* u, const char* r, const char* v) {
    IssueLine l;
    l.itemId = item;
    l.quantity = qty(q);
    l.free = qty(f);
    l.units = qty(u);
    l.rate = qty(r);
    l.vatPer = qty(v);
    l.unit = QStringLiteral("PC");
    return l;
}
// The masters, firms 1 and 2, and item 1, PEN, with an opening stock.
void seedPen(TenThousandths opening) {
    // The masters come first because the item written below names unit 1, group 1 and tag 1.
    seedMasters();
    test::TestDb::addFirms({2});
    // slip() names enrolment 11 on the slips it builds, so a student slip needs this row.
    putEnrolment(11);
    putItem(1, QStringLiteral("PEN"), 1);
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, OPEN_QTY) "
                       "VALUES (1, 1, 1, 1, :q)"),
        {{QStringLiteral(":q"), opening.toVariant()}});
}
// Fills in a recipient for all three kinds (employee 3, a visitor's name, enrolment 11), so one
// helper serves Staff, Others and Student. Employee 3 must already be seeded by seedMasters() and
// enrolment 11 by putEnrolment(). Adding up the lines can throw FigureOverflow, which
// tooLargeFigures() catches.
IssueSlip slip(SlipKind kind, QList<IssueLine> lines) {
    IssueSlip s;
    s.kind = kind;
    s.date = QDate(2026, 4, 10);
    s.employeeSno = 3;
    s.issueTo = QStringLiteral("visitor");
    s.semId = 11;
    s.lines = std::move(lines);
    s.bill.total = IssueSlips::total(s.lines);
    // The net is worked out from s.bill, so the total has to be set before this.
    s.net = NetRule::net(s.bill);
    return s;
}
} // namespace

// Expected figures follow NET = (quantity + free) x factor and AMT = quantity x factor x rate, so
// free pieces leave the stock but are not charged; V AMT is AMT with the VAT percent added. For
// quantity 3, free 1, units 2, rate 10, VAT 5: factor 2, NET 4 x 2 = 8, AMT 3 x 2 x 10 = 60, V AMT
// 63.
void TestIssueSlips::lineArithmetic_data() {
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("f");
    QTest::addColumn<QString>("u");
    QTest::addColumn<QString>("r");
    QTest::addColumn<QString>("v");
    QTest::addColumn<QString>("expected"); // X/NET/AMT/V AMT
    QTest::newRow("no units") << "10"
                              << "2"
                              << "0"
                              << "5"
                              << "12"
                              << "1/12/50/56";
    QTest::newRow("units 6") << "10"
                             << "2"
                             << "6"
                             << "5"
                             << "0"
                             << "6/72/300/300";
    // Units of 0.5 count as a factor of 1, giving NET 4 and AMT 40 rather than 2 and 20. Units of
    // 0, as in the first row, count as 1 too.
    QTest::newRow("half a unit") << "4"
                                 << "0"
                                 << "0.5"
                                 << "10"
                                 << "0"
                                 << "1/4/40/40";
    QTest::newRow("units 2 free 1") << "3"
                                    << "1"
                                    << "2"
                                    << "10"
                                    << "5"
                                    << "2/8/60/63";
    QTest::newRow("student slip") << "5"
                                  << "1"
                                  << "0"
                                  << "10"
                                  << "5"
                                  << "1/6/50/52.5";
    QTest::newRow("no rate") << "5"
                             << "0"
                             << "0"
                             << "0"
                             << "5"
                             << "1/5/0/0";
}

void TestIssueSlips::lineArithmetic() {
    QFETCH(QString, q);
    QFETCH(QString, f);
    QFETCH(QString, u);
    QFETCH(QString, r);
    QFETCH(QString, v);
    QFETCH(QString, expected);
    IssueLine l;
    l.quantity = *TenThousandths::parse(q);
    l.free = *TenThousandths::parse(f);
    l.units = *TenThousandths::parse(u);
    l.rate = *TenThousandths::parse(r);
    l.vatPer = *TenThousandths::parse(v);
    // Amounts are held in paise, so multiplying by 100 turns them into ten-thousandths and all
    // four figures print in one format: 52.50 rupees is 5250 paise, then 525000 units, printed as
    // 52.5.
    const QString got = QStringList{l.factor().toString(), l.net().toString(),
                                    TenThousandths::fromUnits(l.amount().paise() * 100).toString(),
                                    TenThousandths::fromUnits(l.amountWithVat().paise() * 100).toString()}
                            .join(QLatin1Char('/'));
    QCOMPARE(got, expected);
}

void TestIssueSlips::tooLargeFigures_data() {
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("u");
    QTest::addColumn<QString>("r");
    QTest::addColumn<QString>("v");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<bool>("saved"); // within the amount bound too
    // AMT is 100000 x 12 x 50 = 60000000 rupees, which is 6000000000 paise. That is more than 32
    // bits hold, so the stored amount is read back as a 64-bit value.
    QTest::newRow("a large order") << "100000"
                                   << "12"
                                   << "50"
                                   << "18" << true << true;
    // 1,20,00,00,000.00 rupees: worked out, but past the amount bound.
    QTest::newRow("an order past the amount bound") << "1000000"
                                                    << "12"
                                                    << "1000"
                                                    << "18" << true << false;
    QTest::newRow("a code scanned into the quantity") << "8901234567890"
                                                      << "0"
                                                      << "45"
                                                      << "0" << false << false;
    QTest::newRow("quantity and rate too large together") << "9999999999"
                                                          << "0"
                                                          << "9999999999"
                                                          << "0" << false << false;
    // The rate is 0, so AMT is 0 as well; what cannot be worked out here is the NET, 5 x
    // 99999999999999.
    QTest::newRow("units too large for NET") << "5"
                                             << "99999999999999"
                                             << "0"
                                             << "0" << false << false;
    // Quantity and rate make a modest AMT of 1000, so only the VAT added to it is too large.
    QTest::newRow("VAT too large") << "1"
                                   << "0"
                                   << "1000"
                                   << "99999999999999" << false << false;
}

void TestIssueSlips::tooLargeFigures() {
    QFETCH(QString, q);
    QFETCH(QString, u);
    QFETCH(QString, r);
    QFETCH(QString, v);
    QFETCH(bool, fits);
    QFETCH(bool, saved);
    IssueLine l;
    l.itemId = 1;
    l.quantity = *TenThousandths::parse(q);
    l.units = *TenThousandths::parse(u);
    l.rate = *TenThousandths::parse(r);
    l.vatPer = *TenThousandths::parse(v);
    QCOMPARE(l.fits(), fits);
    // The writer stores no line it cannot work out: nothing is written.
    test::TestDb t;
    seedPen(qty("10"));
    IssueSlip s;
    // slip() adds up the line before save() is reached, so a line that does not fit may already
    // throw here. That is accepted only for rows where fits is false.
    try {
        s = slip(SlipKind::Staff, {l});
    } catch (const FigureOverflow&) {
        // A total that cannot be worked out is refused, never wrapped round.
        QVERIFY(!fits);
        s = slip(SlipKind::Staff, {});
        // The line is attached after the total was worked out for an empty list, so save() itself
        // still has to meet the line and refuse it.
        s.lines = {l};
    }
    QString refusal;
    try {
        // No key means a new slip, and 1 is the firm. Only Refusal is caught, so any other
        // exception escapes and fails the test.
        IssueSlips().save(std::nullopt, 1, s);
    } catch (const Refusal& e) {
        refusal = e.text();
    }
    // A row must either be refused with a message or be saved; silence without a stored slip fails
    // here or at the count below.
    QCOMPARE(refusal.isEmpty(), saved);
    if (fits && !saved)
        QVERIFY2(refusal.endsWith(amountBoundMessage()), qPrintable(refusal));
    QCOMPARE(count(QStringLiteral("GATE_PASS")), saved ? 1 : 0);
    if (saved)
        QCOMPARE(value(QStringLiteral("SELECT AMOUNT FROM GATE_PASS_DETAIL")).toLongLong(),
                 l.amount().paise());
    // A number beyond what the columns hold reads as no number, never as a wrapped one.
    QVERIFY(!TenThousandths::parse(QStringLiteral("99999999999999999")));
    // With four decimals this is 9 x 10^18 ten-thousandths, just under the signed 64-bit limit of
    // about 9.22 x 10^18.
    QCOMPARE(TenThousandths::parse(QStringLiteral("900000000000000"))->toString(),
             QStringLiteral("900000000000000"));
}

// The net is (total - discount) with VAT added, in whole rupees, and a half goes upward: (100 -
// 10) x 1.05 = 94.5 gives 95, and 150 x 1.05 = 157.5 gives 158. A discount above the total leaves
// a negative net, where upward means towards zero: (10 - 15) x 1.1 = -5.5 gives -5.
void TestIssueSlips::totals_data() {
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<qint64>("net");
    QTest::newRow("60 + 40") << QStringList{"60", "40"} << "10"
                             << "5" << qint64(95);
    QTest::newRow("50 + 100") << QStringList{"50", "100"} << "0"
                              << "5" << qint64(158);
    QTest::newRow("discount above") << QStringList{"10"} << "15"
                                    << "10" << qint64(-5);
}

void TestIssueSlips::totals() {
    QFETCH(QStringList, amounts);
    QFETCH(QString, discount);
    QFETCH(QString, vat);
    QFETCH(qint64, net);
    QList<IssueLine> lines;
    for (const QString& a : amounts) {
        IssueLine l;
        // With a quantity of 1 and no units, the line's AMT equals its rate, so the amounts column
        // can be used as rates.
        l.quantity = qty("1");
        l.rate = *TenThousandths::parse(a);
        l.vatPer = qty("18"); // the lines' VAT is not part of the total
        lines << l;
    }
    BillFigures b;
    b.total = IssueSlips::total(lines);
    b.discount = *Money::parseAmount(discount);
    b.vatPer = *TenThousandths::parse(vat);
    QCOMPARE(NetRule::netRupees(b), net);
}

// Each kind has its own run of numbers, and the firms share it: after six staff slips in firm 1,
// the next in firm 1 is ISSUE-7 and the next in firm 2 is ISSUE-8. Every successful save uses a
// number, including those inside QCOMPARE, so an extra save of a kind shifts the codes expected
// after it.
void TestIssueSlips::numbers() {
    test::TestDb t;
    seedMasters();
    test::TestDb::addFirms({2});
    putEnrolment(11);
    putItem(1, QStringLiteral("PEN"), 1);
    IssueSlips slips;
    for (int i = 1; i <= 6; ++i)
        slips.save(std::nullopt, 1, slip(SlipKind::Staff, {line(1, "1", "0", "0", "1", "0")}));
    // A slip without lines is saved and numbered like any other.
    QCOMPARE(slips.save(std::nullopt, 1, slip(SlipKind::Staff, {})).code, QStringLiteral("ISSUE-7"));
    QCOMPARE(slips.save(std::nullopt, 2, slip(SlipKind::Staff, {})).code, QStringLiteral("ISSUE-8"));
    QCOMPARE(slips.save(std::nullopt, 1, slip(SlipKind::Others, {})).code, QStringLiteral("OTHER-1"));
    for (int i = 1; i <= 4; ++i)
        slips.save(std::nullopt, 2, slip(SlipKind::Student, {}));
    QCOMPARE(slips.save(std::nullopt, 2, slip(SlipKind::Student, {})).code, QStringLiteral("STI-5"));
    // A failed save uses up no number.
    IssueSlip bad = slip(SlipKind::Student, {});
    // A remark of 300 characters is what makes this save throw DbError. STI-5 was the last number
    // given, so the next good save must still get STI-6.
    bad.remark = QString(300, QLatin1Char('x'));
    bool failed = false;
    try {
        slips.save(std::nullopt, 1, bad);
    } catch (const db::DbError&) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(slips.save(std::nullopt, 1, slip(SlipKind::Student, {})).code, QStringLiteral("STI-6"));
    // The recipient and the lines read back; gone meanwhile: refused.
    const std::optional<IssueSlip> back = slips.load(SlipKind::Others, 1);
    QVERIFY(back);
    // slip() wrote "visitor"; the name comes back in capitals.
    QCOMPARE(back->issueTo, QStringLiteral("VISITOR"));
    slips.remove(SlipKind::Others, 1);
    QString refusal;
    try {
        // A key makes this a change of slip 1, just removed. The save must refuse rather than
        // write the slip anew.
        slips.save(1, 1, slip(SlipKind::Others, {}));
    } catch (const Refusal& r) {
        refusal = r.text();
    }
    QCOMPARE(refusal, QStringLiteral("Hey!!! This Gate Pass can not be Modified..."));
}

// The line takes (3 + 1) x 2 = 8 from stock for each kind, so the figure goes 100, 92, 84, 76.
// Each pass reads its own starting figure because the slips of earlier passes stay stored.
void TestIssueSlips::stockFigureCountsTheNet() {
    test::TestDb t;
    seedPen(qty("100"));
    IssueSlips slips;
    for (SlipKind kind : {SlipKind::Staff, SlipKind::Others, SlipKind::Student}) {
        const TenThousandths before = StockFigure::inHand(t.db(), 1);
        const IssueLine l = line(1, "3", "1", "2", "10", "0");
        // On the grid: the figure less the line's NET.
        QCOMPARE((before - l.net()).toString(), (before - qty("8")).toString());
        const SavedDocument d = slips.save(std::nullopt, 1, slip(kind, {l}));
        QCOMPARE((before - StockFigure::inHand(t.db(), 1)).toString(), QStringLiteral("8"));
        // Editing the slip: its stored line is left out and its grid line counted, once.
        const EditedDocument edited{IssueSlips::stockKind(kind), d.key};
        // In the first pass stock is 92 once saved. Leaving out the edited slip gives 100, and
        // taking off the grid line's 8 gives 92 again.
        QCOMPARE((StockFigure::inHand(t.db(), 1, edited) - l.net()).toString(),
                 StockFigure::inHand(t.db(), 1).toString());
        // Saving under the same key must replace the stored line; if it added a second one, the
        // difference would be 16.
        slips.save(d.key, 1, slip(kind, {l}));
        QCOMPARE((before - StockFigure::inHand(t.db(), 1)).toString(), QStringLiteral("8"));
    }
    // An issue is never refused for stock: the figure shows its sign.
    slips.save(std::nullopt, 1, slip(SlipKind::Staff, {line(1, "200", "0", "0", "1", "0")}));
    // 76 less 200 leaves -124.
    QVERIFY(StockFigure::inHand(t.db(), 1).isNegative());
}

// Two workers rewrite the same slips while a third deletes the even-numbered ones. Each kind
// starts with 50 slips keyed 1 to 50, and 25 must remain, each holding the lines of one writer
// only.
void TestIssueSlips::concurrentChangesAndDeletes() {
    test::TestDb t;
    seedMasters();
    putEnrolment(11);
    putItem(1, QStringLiteral("PEN"), 1);
    putItem(2, QStringLiteral("INK"), 2);
    IssueSlips slips;
    for (SlipKind kind : {SlipKind::Staff, SlipKind::Others, SlipKind::Student})
        for (int i = 0; i < 50; ++i)
            slips.save(std::nullopt, 1, slip(kind, {line(1, "1", "0", "0", "1", "0")}));
    const test::ConcurrentOutcome out =
        test::runConcurrently(t, 3, 150, [](db::Db& conn, int worker, int round) {
            // Rounds 0 to 149 cover 50 keys for each kind: round 73 is kind 1, key 24. The cast
            // relies on the three SlipKind values being 0, 1 and 2.
            const SlipKind kind = SlipKind(round / 50);
            const qint64 key = round % 50 + 1;
            // Each worker writes through the connection handed to it, not through the outer slips
            // object.
            IssueSlips w(conn);
            if (worker == 2) {
                if (key % 2 == 0)
                    w.remove(kind, key);
                return;
            }
            // Worker 0 writes two lines of quantity 2 and worker 1 three lines of quantity 3, so a
            // slip's line count and quantities tell whose save it holds.
            QList<IssueLine> lines;
            for (int i = 0; i < worker + 2; ++i)
                lines << line(2, worker == 0 ? "2" : "3", "0", "0", "1", "0");
            w.save(key, 1, slip(kind, lines));
        });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QVERIFY(!out.sawDeadlock());
    // Changing a slip that the third worker has already deleted is the one refusal expected; any
    // other text fails.
    for (const QString& r : out.refusals)
        QVERIFY2(r.endsWith(QStringLiteral("Hey!!! This Gate Pass can not be Modified...")), qPrintable(r));
    for (SlipKind kind : {SlipKind::Staff, SlipKind::Others, SlipKind::Student}) {
        const StockSeries& s = IssueSlips::seriesOf(kind);
        QCOMPARE(count(s.header), 25);
        QCOMPARE(count(s.lines, QStringLiteral("%1 NOT IN (SELECT %1 FROM %2)").arg(s.link, s.header)), 0);
        // Counts slips whose lines are neither two of 20000 nor three of 30000, the stored forms
        // of 2 and 3. A mix of both writers' lines, or a leftover line of the original quantity 1,
        // would be counted.
        QCOMPARE(value(QStringLiteral(
                           "SELECT COUNT(*) FROM (SELECT %1 FROM %2 GROUP BY %1 HAVING NOT ((COUNT(*) = 2 "
                           "AND MIN(ISSUED) = 20000 AND MAX(ISSUED) = 20000) OR (COUNT(*) = 3 AND "
                           "MIN(ISSUED) = 30000 AND MAX(ISSUED) = 30000))) x")
                           .arg(s.link, s.lines))
                     .toLongLong(),
                 0);
        expectSound(test::integrity::totalsDifferFromLines(t.db(), {s.header, s.key, s.lines, s.link},
                                                           QStringLiteral("GP_TOTAL"),
                                                           QStringLiteral("AMOUNT")));
    }
}

// Four workstations at once on every kind of slip: two saving new slips, one
// changing and one deleting the slips already there. Every number is used
// once and in turn, no line outlives its slip, each slip's total is its lines'
// AMT, and the stock figure is the opening less the NET of the lines that are left.
void TestIssueSlips::concurrentNewSlipsKeepStockAndNumbers() {
    test::TestDb t;
    seedPen(qty("500"));
    IssueSlips slips;
    const QList<SlipKind> kinds{SlipKind::Staff, SlipKind::Others, SlipKind::Student};
    for (SlipKind kind : kinds)
        for (int i = 0; i < 20; ++i)
            slips.save(std::nullopt, 1, slip(kind, {line(1, "1", "0", "0", "1", "0")}));
    const int rounds = 60;
    const test::ConcurrentOutcome out =
        test::runConcurrently(t, 4, rounds, [&](db::Db& conn, int worker, int round) {
            const SlipKind kind = kinds[round % 3];
            // The kind changes every round and the key every third: round 59 is the third kind,
            // key 20. Over 60 rounds a worker meets keys 1 to 20 of each kind once.
            const qint64 key = round / 3 + 1; // the first 20 slips of the kind
            IssueSlips w(conn);
            switch (worker) {
            case 0:
            case 1: // new slips, in both firms: Q3 F1 X2 takes 8
                w.save(std::nullopt, worker + 1, slip(kind, {line(1, "3", "1", "2", "10", "5")}));
                break;
            case 2: // a change: two lines of NET 2
                w.save(key, 1,
                       slip(kind, {line(1, "2", "0", "0", "1", "0"), line(1, "2", "0", "0", "1", "0")}));
                break;
            default:
                // Only odd keys are deleted, 10 of each kind. The even ones survive and must end
                // up with the two lines written by worker 2.
                if (key % 2 == 1)
                    w.remove(kind, key);
            }
        });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QVERIFY(!out.sawDeadlock());
    for (const QString& r : out.refusals)
        QVERIFY2(r.endsWith(QStringLiteral("Hey!!! This Gate Pass can not be Modified...")), qPrintable(r));
    // Every round done or, for a change of a slip deleted first, refused.
    QCOMPARE(out.succeeded + int(out.refusals.size()), 4 * rounds);
    for (SlipKind kind : kinds) {
        const StockSeries& s = IssueSlips::seriesOf(kind);
        // 20 + 2 x 20 new, less the 10 deleted.
        QCOMPARE(count(s.header), 50);
        // Number, slip key and line key are checked separately, since two slips saved at the same
        // moment could clash on any of them.
        expectSound(test::integrity::duplicateNumbers(t.db(), s.header, s.numberColumn()));
        expectSound(test::integrity::duplicateNumbers(t.db(), s.header, s.key));
        expectSound(test::integrity::duplicateNumbers(t.db(), s.lines, s.lineKey));
        // Numbers in turn: the largest is the count of slips ever saved.
        QCOMPARE(value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(s.numberColumn(), s.header)).toLongLong(),
                 60);
        QCOMPARE(count(s.lines, QStringLiteral("%1 NOT IN (SELECT %1 FROM %2)").arg(s.link, s.header)), 0);
        // The code is the number of its own row.
        QCOMPARE(count(s.header, QStringLiteral("%1 <> '%2' || %3").arg(s.code, s.prefix, s.numberColumn())),
                 0);
        expectSound(test::integrity::totalsDifferFromLines(t.db(), {s.header, s.key, s.lines, s.link},
                                                           QStringLiteral("GP_TOTAL"),
                                                           QStringLiteral("AMOUNT")));
        // A changed slip holds the change's two lines; a new one its one line.
        QCOMPARE(count(s.header, QStringLiteral("%1 <= 20 AND (SELECT COUNT(*) FROM %2 d WHERE d.%3 = %4.%1) "
                                                "<> 2")
                                     .arg(s.key, s.lines, s.link, s.header)),
                 0);
    }
    // Stock: 500 less every surviving line's NET; nothing else moved it.
    const qint64 netLeft =
        value(QStringLiteral("SELECT (SELECT COALESCE(SUM(NET_QTY), 0) FROM GATE_PASS_DETAIL) + "
                             "(SELECT COALESCE(SUM(NET_QTY), 0) FROM GATE_PASS_O_DETAIL) + "
                             "(SELECT COALESCE(SUM(NET_QTY), 0) FROM GATE_PASS_DETAIL_S)"))
            .toLongLong();
    // Per kind: 10 changed survivors x 4 + 40 new x 8 = 360.
    QCOMPARE(netLeft, qint64(3 * 360) * TenThousandths::kScale);
    // The stock ends at 500 - 1080 = -580, which is allowed because issues are not refused for
    // lack of stock.
    QCOMPARE(StockFigure::inHand(t.db(), 1).toString(), QString::number(500 - 3 * 360));
}

// The test class is declared in this .cpp, so the moc output for its Q_OBJECT is included here,
// after the class.
QTEST_MAIN(TestIssueSlips)
#include "tst_issues.moc"
