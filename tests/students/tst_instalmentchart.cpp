/*
 * Checks how fees, a number of instalments and a first date become a chart of dated rows, and
 * which fees are proposed from the stored fee structure. The chart tests pass a ChartInput to
 * InstalmentChart::build() and compare the rows as text, without a database. Only the last test
 * opens one, fills COURSE_FEE_STRUCT and asks for proposed fees and exam dates.
 */
#include "StudentFixture.h"
#include "fixtures/TestDb.h"
#include "students/InstalmentChart.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

// Lets a ChartInput travel in a QVariant, as the test data table needs. The macro must stand
// outside any namespace and before addColumn<ChartInput>().
Q_DECLARE_METATYPE(telvo::students::ChartInput)

namespace {
// Fees are given in whole rupees. The count is a double because fractions such as 2.5 are allowed,
// and 0 stands for an empty count. The defaults mean no exam fee and no exam dates, while
// ExamDates{} means that there are exam rows but no dates of their own.
ChartInput input(qint64 r, qint64 t, double n, const QDate& d, bool merge = false, qint64 e = 0,
                 std::optional<ExamDates> exam = std::nullopt) {
    ChartInput in;
    in.registration = Money::fromRupees(r);
    in.tuition = Money::fromRupees(t);
    in.exam = Money::fromRupees(e);
    in.count = n;
    in.firstDate = d;
    in.merge = merge;
    in.examDates = exam;
    return in;
}

// "date amount kind-ledger" per row, e.g. "31-01-2027 500 4".
QStringList rows(const QVector<ChartRow>& chart) {
    QStringList out;
    // Row numbers must run 1, 2, 3 without a gap. A wrong one adds an extra line, so the
    // comparison fails even if dates and amounts are right.
    int n = 1;
    for (const ChartRow& r : chart) {
        if (r.number != n++)
            out << QStringLiteral("bad number");
        // In the expected rows ledger 4 carries the registration, 20 the tuition or the merged
        // fee, and 8 the exam fee.
        out << QStringLiteral("%1 %2 %3")
                   .arg(r.date.toString(QStringLiteral("dd-MM-yyyy")), r.amount.toFixedText(),
                        QString::number(r.ledgerId));
    }
    return out;
}
} // namespace

class TestInstalmentChart : public QObject {
    Q_OBJECT

private slots:
    void builds_data();
    void builds();
    void refusesTooManyInstalments();
    void proposesFeesInAFixedOrder();
};

void TestInstalmentChart::builds_data() {
    QTest::addColumn<ChartInput>("in");
    QTest::addColumn<QStringList>("expected");
    const QDate jan31(2027, 1, 31), apr15(2011, 4, 15);
    // 1000 / 3 is rounded to 333 for the first two shares, and the last takes what is left: 1000 -
    // 666 = 334.
    QTest::newRow("R500 T1000 N3 from 31-Jan: the last a month after 28-Feb")
        << input(500, 1000, 3, jan31)
        << QStringList{"31-01-2027 500.00 4", "31-01-2027 333.00 20", "28-02-2027 333.00 20",
                       "28-03-2027 334.00 20"};
    // The rows before the last count their months from the first date, so March is back on the
    // 31st. The last row is a month after the one before it: 31-Mar gives 30-Apr. Three shares of
    // 2 leave 4 for it.
    QTest::newRow("merged R0 T10 N4: 2.5 goes to the even 2")
        << input(0, 10, 4, jan31, true)
        << QStringList{"31-01-2027 2.00 20", "28-02-2027 2.00 20", "31-03-2027 2.00 20",
                       "30-04-2027 4.00 20"};
    // Halves go to the even rupee: 508 now, 1015 - 508 = 507 last. Without merging, a registration
    // of 0 still gets its row.
    QTest::newRow("T1015 N2: 507.5 goes to 508")
        << input(0, 1015, 2, apr15)
        << QStringList{"15-04-2011 0.00 4", "15-04-2011 508.00 20", "15-05-2011 507.00 20"};
    QTest::newRow("T1005 N2: 502.5 goes to 502")
        << input(0, 1005, 2, apr15)
        << QStringList{"15-04-2011 0.00 4", "15-04-2011 502.00 20", "15-05-2011 503.00 20"};
    // No equal share comes first, so 1000 / 1.5 is never charged; the last row takes all 1000 and
    // still falls a month after the first date.
    QTest::newRow("N1.5: K 0, the whole fee a month on")
        << input(100, 1000, 1.5, apr15) << QStringList{"15-04-2011 100.00 4", "15-05-2011 1000.00 20"};
    // 1000 / 2.5 = 400; two shares make 800 and the third row takes the remaining 200.
    QTest::newRow("N2.5: shares of 400, the rest last")
        << input(0, 1000, 2.5, apr15)
        << QStringList{"15-04-2011 0.00 4", "15-04-2011 400.00 20", "15-05-2011 400.00 20",
                       "15-06-2011 200.00 20"};
    // 200 + 1000 falls due at once on the first date, not a month later.
    QTest::newRow("merged N1.2: K below zero gives the one merged row")
        << input(200, 1000, 1.2, apr15, true) << QStringList{"15-04-2011 1200.00 20"};
    // An empty count must not be divided by; the tuition stays whole and falls on the first date.
    QTest::newRow("N empty, not merged: R then T on D")
        << input(500, 1000, 0, apr15) << QStringList{"15-04-2011 500.00 4", "15-04-2011 1000.00 20"};
    QTest::newRow("N1 merged: one row of R + T")
        << input(500, 1000, 1, apr15, true) << QStringList{"15-04-2011 1500.00 20"};
    // The exam fee is charged twice in full, 300 each time and not halved, and both rows follow
    // the tuition.
    QTest::newRow("R500 T10000 N3 with exam rows on D")
        << input(500, 10000, 3, apr15, false, 300, ExamDates{})
        << QStringList{"15-04-2011 500.00 4",   "15-04-2011 3333.00 20", "15-05-2011 3333.00 20",
                       "15-06-2011 3334.00 20", "15-04-2011 300.00 8",   "15-04-2011 300.00 8"};
    // (500 + 10000) / 3 = 3500 without a remainder. The first exam row takes its own date; the
    // second has none and falls back to the first date of the chart.
    QTest::newRow("merged with the structure's exam dates")
        << input(500, 10000, 3, apr15, true, 300, ExamDates{QDate(2011, 9, 1), QDate()})
        << QStringList{"15-04-2011 3500.00 20", "15-05-2011 3500.00 20", "15-06-2011 3500.00 20",
                       "01-09-2011 300.00 8", "15-04-2011 300.00 8"};
    QTest::newRow("1000/10000/3 from 05-Jan-2011")
        << input(1000, 10000, 3, QDate(2011, 1, 5))
        << QStringList{"05-01-2011 1000.00 4", "05-01-2011 3333.00 20", "05-02-2011 3333.00 20",
                       "05-03-2011 3334.00 20"};
    // 11000 / 3 is rounded up to 3667, so the last row comes out smaller: 11000 - 7334 = 3666.
    QTest::newRow("merged 1000/10000/3")
        << input(1000, 10000, 3, QDate(2011, 1, 5), true)
        << QStringList{"05-01-2011 3667.00 20", "05-02-2011 3667.00 20", "05-03-2011 3666.00 20"};
    QTest::newRow("1000/10000/3 from 05-Jan-2011, exam 500 without dates")
        << input(1000, 10000, 3, QDate(2011, 1, 5), false, 500, ExamDates{})
        << QStringList{"05-01-2011 1000.00 4",  "05-01-2011 3333.00 20", "05-02-2011 3333.00 20",
                       "05-03-2011 3334.00 20", "05-01-2011 500.00 8",   "05-01-2011 500.00 8"};
    QTest::newRow("merged 1000/10000/3, exam rows after")
        << input(1000, 10000, 3, QDate(2011, 1, 5), true, 500, ExamDates{})
        << QStringList{"05-01-2011 3667.00 20", "05-02-2011 3667.00 20", "05-03-2011 3666.00 20",
                       "05-01-2011 500.00 8", "05-01-2011 500.00 8"};
    QTest::newRow("merged N3 from 31-Jan-2011: the last a month after 28-Feb")
        << input(0, 900, 3, QDate(2011, 1, 31), true)
        << QStringList{"31-01-2011 300.00 20", "28-02-2011 300.00 20", "28-03-2011 300.00 20"};
    QTest::newRow("T10001 N2: 5000.5 goes to 5000")
        << input(0, 10001, 2, apr15)
        << QStringList{"15-04-2011 0.00 4", "15-04-2011 5000.00 20", "15-05-2011 5001.00 20"};
    QTest::newRow("T10003 N2: 5001.5 goes to 5002")
        << input(0, 10003, 2, apr15)
        << QStringList{"15-04-2011 0.00 4", "15-04-2011 5002.00 20", "15-05-2011 5001.00 20"};
    // The empty list tells builds() to check only the count, the total and the last date.
    QTest::newRow("N 120 is allowed") << input(0, 120, 120, apr15) << QStringList();
}

void TestInstalmentChart::builds() {
    QFETCH(ChartInput, in);
    QFETCH(QStringList, expected);
    const InstalmentChart::Result r = InstalmentChart::build(in);
    QVERIFY(r.ok());
    if (expected.isEmpty()) { // the long chart: count and total only
        // One registration row and 120 tuition rows.
        QCOMPARE(r.rows.size(), 121);
        Money sum;
        for (const ChartRow& row : r.rows)
            sum = sum + row.amount;
        // Whatever rounding does to the shares, the total must be the fees that went in.
        QCOMPARE(sum, in.registration + in.tuition);
        // The 120th instalment is 119 months after the first. Starting on the 15th, no short month
        // shifts the date.
        QCOMPARE(r.rows.last().date, in.firstDate.addMonths(119));
        return;
    }
    QCOMPARE(rows(r.rows), expected);
}

void TestInstalmentChart::refusesTooManyInstalments() {
    // 121 is the first whole count above the limit. Infinity must be refused before rows are
    // built, and a refusal carries no rows but names the limit in its text.
    for (double n : {121.0, 1e9, std::numeric_limits<double>::infinity()}) {
        const InstalmentChart::Result r = InstalmentChart::build(input(0, 1000, n, QDate(2011, 1, 1)));
        QVERIFY(!r.ok());
        QVERIFY(r.rows.isEmpty());
        QVERIFY(r.refusal.contains(QStringLiteral("120")));
    }
}

void TestInstalmentChart::proposesFeesInAFixedOrder() {
    test::TestDb t;
    seedSchool();
    // Amounts go in as paise here, so 900000 is 9000 rupees. The id also gives the day in
    // September 2024. Course 10 and semester 11 are the class and section the queries below ask
    // for.
    auto add = [](int id, int ledger, const char* type, qint64 paise, const char* year = "2024-2025") {
        run(QStringLiteral(
                "INSERT INTO COURSE_FEE_STRUCT (STRUCT_ID, COURSE_ID, SEMESTER_ID, LEDGER_ID, FINANCIAL_YR, "
                "ADMIT_TYPE, TUTION_FEE, DATE_SEM1) VALUES (:id, 10, 11, :l, :y, :t, :f, :d)"),
            {{QStringLiteral(":id"), id},
             {QStringLiteral(":l"), ledger},
             {QStringLiteral(":y"), QString::fromUtf8(year)},
             {QStringLiteral(":t"), QString::fromUtf8(type)},
             {QStringLiteral(":f"), paise},
             {QStringLiteral(":d"), QDate(2024, 9, id)}});
    };
    // Both answers are negative while the table has no matching row, so the later positive ones
    // come from the rows added here.
    QVERIFY(!hasAnnualStructure(t.db(), kClassA, kSecA1, QStringLiteral("2024-2025")));
    QVERIFY(!examDatesOf(t.db(), kClassA, kSecA1));
    // The ids go in as 3, 2, 1, 4, so a result that followed the order of insertion would differ
    // from the expected one.
    add(3, 5, "HOSTEL", 900000);
    add(2, 5, "DAY-BOARDERS", 800000);
    add(1, 4, "DAY-BOARDERS", 50000);
    add(4, 4, "DAY-BOARDERS", 70000, "2023-2024");
    // Blanks around the year do not matter.
    QVERIFY(hasAnnualStructure(t.db(), kClassA, kSecA1, QStringLiteral(" 2024-2025 ")));
    const ProposedFees f = proposeFees(t.db(), kClassA, kSecA1, QStringLiteral("2024-2025"));
    // 50000 paise of ledger 4 are 500 rupees. The 700 rupees of 2023-2024 on the same ledger must
    // not be taken.
    QCOMPARE(f.registration, Money::fromRupees(500));
    QCOMPARE(f.tuition, Money::fromRupees(8000)); // DAY-BOARDERS before HOSTEL
    // No exam fee was added, so the proposal leaves it empty instead of giving 0.
    QVERIFY(!f.exam);
    const auto exam = examDatesOf(t.db(), kClassA, kSecA1);
    QVERIFY(exam);
    // No year is passed here. The date is that of id 1, the earliest of the four although it went
    // in third.
    QCOMPARE(exam->first, QDate(2024, 9, 1));
}

QTEST_MAIN(TestInstalmentChart)
#include "tst_instalmentchart.moc"
