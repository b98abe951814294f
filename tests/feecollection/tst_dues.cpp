/*
 * Checks what a student owes for a month and how a student is found and picked, against a real
 * database filled by the collection fixture. The dues tests write settlement lines straight into
 * the detail tables with addLine, bypassing the code that saves documents, and then ask
 * DuesCalculator for the result. Each test function, and each data row, builds its own fixture, so
 * amounts settled in one do not reach the next. The last test changes the stored enrolments step
 * by step and repeats its queries on one StudentFinder, so its statements depend on their order.
 */
#include "CollectionFixture.h"
#include "fees/collection/DuesCalculator.h"
#include "fees/collection/StudentFinder.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::fees;
using Fx = telvo::test::CollectionFixture;

namespace {
// Runs on through the whole program and is shared by the three line tables, so ids are unique in
// each table but do not start at 1 in every test.
int g_lineId = 1;
// A line of a receipt, refund or exemption of the first student.
void addLine(const char* kind, qint64 ledger, const QString& month, qint64 rupees) {
    // Any kind other than "paid" or "refunded" becomes an exemption, so a misspelt kind in the
    // test data would lower the due instead of failing.
    const QString table =
        QString::fromLatin1(kind) == QLatin1String("paid")       ? QStringLiteral("STUDENT_FEES_DTL")
        : QString::fromLatin1(kind) == QLatin1String("refunded") ? QStringLiteral("STUDENT_FEES_REFUND_DTL")
                                                                 : QStringLiteral("STUDENT_FEES_EXEMPT_DTL");
    // Two column names in one string, the line's id and then its document's id. The insert uses
    // both, and the header key is cut from the second.
    const QString key = table == QLatin1String("STUDENT_FEES_DTL") ? QStringLiteral("FEES_DTL_ID, FEES_ID")
                        : table == QLatin1String("STUDENT_FEES_REFUND_DTL")
                            ? QStringLiteral("REFUND_DTL_ID, REFUND_ID")
                            : QStringLiteral("EXEMPT_DTL_ID, EXEMPT_ID");
    // Every line is on document 1 of its kind, whose header goes first.
    const QString header = table.chopped(4), headerKey = key.section(QStringLiteral(", "), 1);
    // Chopping "_DTL" off STUDENT_FEES_DTL gives the header table STUDENT_FEES. The header is
    // inserted only when it is not there yet, because a second line of the same kind would
    // otherwise insert document 1 again.
    if (db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1").arg(header, headerKey))
            .toInt() == 0)
        db::SqlQuery::run(
            QStringLiteral("INSERT INTO %1 (%2, SEM_ID) VALUES (1, :sem)").arg(header, headerKey),
            {{QStringLiteral(":sem"), Fx::kSem}});
    // The literal 1 is the document id, falling on the second name in the key. Rupees are stored
    // as paise, so 200 becomes 20000.
    db::SqlQuery::run(QStringLiteral("INSERT INTO %1 (%2, SEM_ID, LEDGER_ID, FEE_MONTH, FEES_COLLECTED) "
                                     "VALUES (:id, 1, :sem, :l, :m, :amt)")
                          .arg(table, key),
                      {{QStringLiteral(":id"), g_lineId++},
                       {QStringLiteral(":sem"), Fx::kSem},
                       {QStringLiteral(":l"), ledger},
                       {QStringLiteral(":m"), month},
                       {QStringLiteral(":amt"), rupees * 100}});
}
} // namespace

class TestDues : public QObject {
    Q_OBJECT
private slots:
    // Lines are "kind:rupees" on head A for July; the due is the structure's
    // 300 less paid, plus refunded, less exempted.
    void settledLines_data() {
        // Each row gives the lines to store, the month asked for and the due expected in rupees.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("month");
        QTest::addColumn<qint64>("due");
        QTest::newRow("nothing settled") << QStringList{} << 7 << qint64(300);
        QTest::newRow("part paid") << QStringList{"paid:200"} << 7 << qint64(100);
        QTest::newRow("paid in full") << QStringList{"paid:300"} << 7 << qint64(0);
        // 300 - 400 = -100: an overpayment stays negative and is not cut off at 0.
        QTest::newRow("overpaid") << QStringList{"paid:400"} << 7 << qint64(-100);
        // 300 - 300 + 100 = 100: money given back is owed again.
        QTest::newRow("paid then refunded") << QStringList{"paid:300", "refunded:100"} << 7 << qint64(100);
        QTest::newRow("exempted") << QStringList{"exempted:50"} << 7 << qint64(250);
        // 300 - 100 + 50 - 100 = 150.
        QTest::newRow("all three") << QStringList{"paid:100", "refunded:50", "exempted:100"} << 7
                                   << qint64(150);
        // Lines of the same head and month add up: 300 - (100 + 150) = 50.
        QTest::newRow("two receipts") << QStringList{"paid:100", "paid:150"} << 7 << qint64(50);
        // The fixture's structure has amounts for July only, so August owes nothing.
        QTest::newRow("other month unpaid") << QStringList{} << 8 << qint64(0);
        // "@" names the month stored on the line; without it the line is for July.
        QTest::newRow("August lines leave July") << QStringList{"paid:300@AUGUST"} << 7 << qint64(300);
        QTest::newRow("month in any case") << QStringList{"paid:100@july"} << 7 << qint64(200);
    }
    void settledLines() {
        QFETCH(QStringList, lines);
        QFETCH(int, month);
        QFETCH(qint64, due);
        Fx fx;
        for (const QString& l : lines) {
            // "paid:300@AUGUST" splits into the kind "paid", the amount 300 and the month AUGUST.
            // With no "@" the whole rest is the amount.
            const QString kind = l.section(QLatin1Char(':'), 0, 0);
            const QString rest = l.section(QLatin1Char(':'), 1);
            const QString m =
                rest.contains(QLatin1Char('@')) ? rest.section(QLatin1Char('@'), 1) : QStringLiteral("JULY");
            addLine(kind.toLatin1().constData(), Fx::kHeadA, m,
                    rest.section(QLatin1Char('@'), 0, 0).toLongLong());
        }
        const auto dues = DuesCalculator().duesFor(Fx::kSem, month, session().financialYearText);
        // The calculator returns an entry for every fee head, charged or not, which is why the
        // size is compared with the ledger table and not with the structure.
        QCOMPARE(qint64(dues.size()),
                 Fx::count(QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER WHERE GROUP_ID IN (26, 27)")));
        const auto it = std::find_if(dues.begin(), dues.end(),
                                     [](const MonthDue& d) { return d.head.ledgerId == Fx::kHeadA; });
        QVERIFY(it != dues.end());
        QCOMPARE(it->due(), Money::fromRupees(due));
        // The other heads keep their own dues.
        if (month == 7)
            QCOMPARE(Fx::julyDues().mid(1), (QList<qint64>{100, 300}));
    }

    // A head for new students only: charged to NEW (and a missing status), not to OLD.
    void newStudentsOnly_data() {
        QTest::addColumn<QVariant>("admitStatus");
        QTest::addColumn<qint64>("due");
        QTest::newRow("old student") << QVariant(QStringLiteral("OLD")) << qint64(0);
        QTest::newRow("new student") << QVariant(QStringLiteral("NEW")) << qint64(500);
        QTest::newRow("no status") << QVariant() << qint64(500);
    }
    void newStudentsOnly() {
        QFETCH(QVariant, admitStatus);
        QFETCH(qint64, due);
        Fx fx;
        // Uses structure id 10 because the fixture has taken 1 to 4, and ledger 7 so that the
        // three usual heads stay untouched. 50000 paise are the 500 rupees expected below.
        Fx::structure(10, 1, 1, 7, "JULY", 50000, "YES");
        // An invalid variant stands for the missing status and is bound as a null string, so the
        // column becomes NULL and not an empty text.
        db::SqlQuery::run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET ADMIT_STATUS = :s WHERE SEM_ID = 1"),
                          {{QStringLiteral(":s"),
                            admitStatus.isValid() ? admitStatus : QVariant(QMetaType(QMetaType::QString))}});
        const auto dues = DuesCalculator().duesFor(Fx::kSem, 7, session().financialYearText);
        const auto it =
            std::find_if(dues.begin(), dues.end(), [](const MonthDue& d) { return d.head.ledgerId == 7; });
        QCOMPARE(it->due(), Money::fromRupees(due));
        // The restriction works head by head: the heads marked "NO" are charged alike in all three
        // cases.
        QCOMPARE(Fx::julyDues(), (QList<qint64>{300, 100, 300}));
    }

    void unknownEnrolmentListsHeadsWithoutDues() {
        Fx fx;
        const auto dues = DuesCalculator().duesFor(999, 7, session().financialYearText);
        // Needed beside the next check, since all_of is also true for an empty list.
        QVERIFY(!dues.empty());
        QVERIFY(std::all_of(dues.begin(), dues.end(), [](const MonthDue& d) { return d.due().isZero(); }));
    }

    // The pick of a student: its caption sums the year and what was paid, and
    // the number proposed is that of the student's own firm.
    void pickCaptionAndNumber() {
        Fx fx;
        // Adds 300 for August to the 700 of July, which gives the 1000 to pay in the caption. The
        // caption thus covers the year and not just one month.
        db::SqlQuery::run(
            QStringLiteral("UPDATE COURSE_FEE_MONTHLY SET AUGUST = 30000 WHERE M_STRUCT_ID = 1"));
        StudentFinder f;
        const auto p = f.pick(Fx::kSem, session().financialYearText);
        QVERIFY(p.has_value());
        QCOMPARE(p->caption,
                 QStringLiteral("Father's Name : FATHER, Class : CLASS V, A. To Pay : 1000/-. Paid : 0/-. "
                                "Balance : 1000/-"));
        // No receipt has been stored yet, so the firm's series starts at 1.
        QCOMPARE(p->proposedNumber, 1);
        QCOMPARE(p->facts.firmPrefix, QStringLiteral("ORG"));
        // A type without a structure for the class says so instead of a bare 0 to pay.
        db::SqlQuery::run(
            QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET HOSTELAR = 'HOSTELLERS' WHERE SEM_ID = :s"),
            {{QStringLiteral(":s"), Fx::kSem}});
        // The fixture's structure rows are all for DAY-BOARDERS, so the changed type matches none
        // of them. The same finder sees the change, so pick reads the enrolment afresh.
        QCOMPARE(f.pick(Fx::kSem, session().financialYearText)->caption,
                 QStringLiteral("Father's Name : FATHER, Class : CLASS V, A. No fee structure for HOSTELLERS "
                                "students of this class in %1. Paid : 0/-. Balance : 0/-")
                     .arg(session().financialYearText));
        db::SqlQuery::run(
            QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET HOSTELAR = 'DAY-BOARDERS' WHERE SEM_ID = :s"),
            {{QStringLiteral(":s"), Fx::kSem}});
        // A student whose status is left out is never picked nor found.
        db::SqlQuery::run(
            QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'TC' WHERE SEM_ID = 2"));
        // Only the enrolment was set to 'TC'; the student row still says 'FRESH'. The enrolment's
        // status is therefore enough to hide the student from both pick and search.
        QVERIFY(!f.pick(Fx::kSemFirm2, session().financialYearText).has_value());
        QCOMPARE(int(f.search(QString(), QStringLiteral("RAVI")).size()), 0);
        // Lower-case text finds values stored in upper case, here the number R-1.
        const auto found = f.search(QStringLiteral("class"), QStringLiteral("r-1"));
        QCOMPARE(int(found.size()), 1);
        QCOMPARE(found[0].listText, QStringLiteral("ASHA VERMA(R-1), FATHER, CLASS V, A"));
        QCOMPARE(int(f.search(QString(), QStringLiteral("1")).size()), 1); // the numeric part of the number
        // The start of a name is enough, again in any case: "as" finds ASHA VERMA.
        const auto rows = f.existing(StudentFinder::By::Name, QStringLiteral("as"));
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows[0].name, QStringLiteral("ASHA VERMA, FATHER"));
    }
};

// Runs the tests without a GUI application, as they use no widgets. The moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDues)
#include "tst_dues.moc"
