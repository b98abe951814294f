/*
 * Tests the storing and reading of fee structures without screens: structures are saved through
 * their classes, then read back by load, by the reader and by SQL. Each test begins with its own
 * TestDb and the shared classes, and most then save one known monthly structure whose amounts give
 * the expected sums. Amounts are compared in paise. The reader is asked both for single enrolments
 * and for a set of them, and refused saves are checked to leave earlier rows as they were.
 */
#include "SetupFixture.h"
#include "fees/setup/FeeStructureReader.h"
#include "fees/setup/FeeStructures.h"
#include "fixtures/TestDb.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::fees;
using db::DbError;
using db::SqlQuery;

namespace {

const QString kYear = QStringLiteral("2024-2025");
const QString kType = QStringLiteral("DAY-BOARDERS");

// Returns a pointer into the caller's vector, or nullptr when the head is not there. The pointer
// holds only while the vector is not resized or reassigned, which is why the vector is taken by
// reference and not copied.
MonthlyHeadLine* line(QVector<MonthlyHeadLine>& lines, int ledgerId) {
    for (auto& l : lines)
        if (l.ledgerId == ledgerId)
            return &l;
    return nullptr;
}

// Class 1 section A, 2024-2025, day-boarders: tuition 1500.50 every month
// ("NO"), admission fee 5000 in July ("YES"), exam fee 300 in September and
// March (flag left blank: stored "NO"); every other fee head stays at 0.
StructureKey enterStructure() {
    const StructureKey key{1, 10, kYear, kType};
    MonthlyFeeStructure s;
    // Nothing is stored under the key yet, so load offers the fee heads at 0. Saving them all back
    // gives one row per head, and the tests count on that. The pointers below are used unchecked,
    // so heads 4, 5 and 8 must be among those offered.
    auto lines = s.load(key);
    auto* tuition = line(lines, 4);
    for (auto& m : tuition->amounts.months)
        m = Money::fromPaise(150050);
    auto* admission = line(lines, 5);
    // Months are indexed from 0 while the reader takes 1 to 12: months[6] is read as month 7, and
    // the exam months 8 and 2 below as 9 and 3.
    admission->amounts.months[6] = Money::fromRupees(5000);
    admission->newStudents = QStringLiteral("YES");
    auto* exam = line(lines, 8);
    exam->amounts.months[8] = Money::fromRupees(300);
    exam->amounts.months[2] = Money::fromRupees(300);
    exam->newStudents = QString();
    s.save(key, lines);
    return key;
}

} // namespace

// Each private slot is a test of its own, and none relies on rows left by another.
class TestStructures : public QObject {
    Q_OBJECT
private slots:
    void readBack_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("ledger");
        QTest::addColumn<int>("month");
        QTest::addColumn<qlonglong>("paise");
        // 5000 rupees in July are 500000 paise.
        QTest::newRow("new: YES head") << "NEW" << 5 << 7 << 500000LL;
        QTest::newRow("empty status counts as new: YES head") << "" << 5 << 7 << 500000LL;
        QTest::newRow("lower-case padded new: YES head") << " new " << 5 << 7 << 500000LL;
        QTest::newRow("old: YES head not charged") << "OLD" << 5 << 7 << 0LL;
        QTest::newRow("new: NO head") << "new" << 4 << 1 << 150050LL;
        // December is asked to show that tuition set for the twelve months reaches the last one.
        QTest::newRow("old: NO head") << "OLD" << 4 << 12 << 150050LL;
        QTest::newRow("empty status: NO head") << "" << 4 << 7 << 150050LL;
        QTest::newRow("old: blank flag stored NO") << "OLD" << 8 << 3 << 30000LL;
        // The exam fee stands in months 3 and 9 only, so April gives 0 although the head has a
        // row.
        QTest::newRow("month without amount") << "NEW" << 8 << 4 << 0LL;
        // Head 6 was saved with nothing but zeros.
        QTest::newRow("head not priced") << "NEW" << 6 << 7 << 0LL;
    }
    // A structure entered for a class, section, year and type is read back
    // for new and old students as the flags say.
    void readBack() {
        QFETCH(QString, status);
        QFETCH(int, ledger);
        QFETCH(int, month);
        QFETCH(qlonglong, paise);
        test::TestDb t;
        addClasses();
        enterStructure();
        // The type is given in lower case with blanks around it, while the structure was saved
        // under "DAY-BOARDERS". A match shows that the reader ignores case and outer blanks.
        const FeeEnrolment e{10, QStringLiteral(" day-boarders "), status};
        FeeStructureReader r;
        QCOMPARE(r.due(e, ledger, month, kYear).paise(), paise);
        // The set-based reader agrees with the single one.
        Money fromHeads;
        // If the set holds no entry for the head, fromHeads stays at zero, which is also the right
        // answer for a head that is not charged.
        for (const HeadDue& h : r.heads(e, kYear))
            if (h.ledgerId == ledger)
                fromHeads = h.amounts.month(month);
        QCOMPARE(fromHeads.paise(), paise);
    }

    // Year totals; another year, type or section has nothing due.
    void yearTotalsAndScope() {
        test::TestDb t;
        addClasses();
        enterStructure();
        FeeStructureReader r;
        // Twelve months of 150050 make 1800600, and the two exam fees of 300 rupees add 60000,
        // giving 1860600. A new student also pays the admission fee of 500000, so 2360600 in all.
        const qint64 monthly = 12 * 150050LL + 60000;
        QCOMPARE(r.yearTotal({10, kType, QStringLiteral("NEW")}, kYear).paise(), monthly + 500000);
        QCOMPARE(r.yearTotal({10, kType, QStringLiteral("OLD")}, kYear).paise(), monthly);
        // This line and the next two change one part of the key at a time (year, type, section),
        // so each shows that its part alone is enough to find nothing.
        QCOMPARE(r.yearTotal({10, kType, QStringLiteral("NEW")}, QStringLiteral("2025-2026")).paise(), 0);
        QCOMPARE(r.yearTotal({10, QStringLiteral("HOSTELLERS"), QStringLiteral("NEW")}, kYear).paise(), 0);
        QCOMPARE(r.yearTotal({11, kType, QStringLiteral("NEW")}, kYear).paise(), 0);
        // Month 13 does not exist, and the reader answers zero for it and does not fail.
        QCOMPARE(r.due({10, kType, QStringLiteral("NEW")}, 4, 13, kYear).paise(), 0);
    }

    // One query answers for a whole class of enrolments, each by its own type
    // and status.
    void setBasedDues() {
        test::TestDb t;
        addClasses();
        enterStructure();
        const struct {
            int sem;
            int section;
            const char* type;
            const char* status;
            qint64 year;
        } enrolments[] = {{1, 10, "DAY-BOARDERS", "NEW", 12 * 150050LL + 60000 + 500000},
                          {2, 10, "DAY-BOARDERS", "OLD", 12 * 150050LL + 60000},
                          {3, 10, "HOSTELLERS", "NEW", 0},
                          {4, 11, "DAY-BOARDERS", "NEW", 0},
                          {5, 10, "day-boarders", "", 12 * 150050LL + 60000 + 500000}};
        for (const auto& e : enrolments) {
            // The student goes in before the enrolment that names it. The same number serves as
            // student id and as enrolment id, so results can be matched by e.sem.
            SqlQuery::run(QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID) VALUES (:s)"),
                          {{QStringLiteral(":s"), e.sem}});
            SqlQuery::run(
                QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, COURSE_ID, SEMESTER_ID, "
                               "HOSTELAR, ADMIT_STATUS) VALUES (:s, :s2, 1, :sec, :t, :st)"),
                {{QStringLiteral(":s"), e.sem},
                 {QStringLiteral(":s2"), e.sem},
                 {QStringLiteral(":sec"), e.section},
                 {QStringLiteral(":t"), QString::fromLatin1(e.type)},
                 {QStringLiteral(":st"), QString::fromLatin1(e.status)}});
        }
        // The source is a query with its own bound values. The aliases matter: ENROL_KEY comes
        // back in enrolmentKey, and the type and status are supplied under ADMIT_TYPE and
        // ADMIT_STATUS whatever the table calls them.
        const EnrolmentSource src{
            QStringLiteral("SELECT SEM_ID AS ENROL_KEY, SEMESTER_ID, HOSTELAR AS ADMIT_TYPE, "
                           "ADMIT_STATUS FROM STUDENT_SEM_DETAILS WHERE COURSE_ID = :course"),
            {{QStringLiteral(":course"), 1}}};
        QMap<int, qint64> totals;
        // There can be several results for one enrolment, one per head, so the year amounts are
        // added up under the enrolment's key.
        for (const HeadDue& h : FeeStructureReader().dues(src, kYear))
            totals[h.enrolmentKey.toInt()] += h.amounts.total().paise();
        // value() gives 0 for a key that is not in the map, so enrolments 3 and 4 pass whether the
        // reader returns no result for them or results of zero.
        for (const auto& e : enrolments)
            QCOMPARE(totals.value(e.sem), e.year);
    }

    // The screen's read of a structure: stored heads first (by name), then the
    // fee heads not yet in it with "NO", "NO"; a save replaces the key's rows
    // whole with one row per line, the total being the sum of the months.
    void saveReplacesWhole() {
        test::TestDb t;
        addClasses();
        // The user must be set before the structure is saved, because save writes the session's
        // user into the rows. The USER_ID check below expects this "3".
        session().currentUserId = QStringLiteral("3");
        const StructureKey key = enterStructure();
        const int heads =
            SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER WHERE GROUP_ID IN (26, 27)"))
                .toInt();
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_MONTHLY")).toInt(), heads);
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT TOTAL_HEAD FROM COURSE_FEE_MONTHLY WHERE LEDGER_ID = 4"))
                .toLongLong(),
            12 * 150050LL);
        QCOMPARE(SqlQuery::scalar(
                     QStringLiteral("SELECT NEW_STUDENTS FROM COURSE_FEE_MONTHLY WHERE LEDGER_ID = 8"))
                     .toString(),
                 QStringLiteral("NO"));
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT USER_ID FROM COURSE_FEE_MONTHLY WHERE LEDGER_ID = 8"))
                .toString(),
            QStringLiteral("3"));

        // A head added later is offered after the stored ones; a stored head
        // moved out of the fee groups still shows.
        SqlQuery::run(QStringLiteral(
            "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (36, 27, 'AAA NEW HEAD')"));
        // Head 7 leaves the fee groups after it was stored, so its row alone must keep it in the
        // list. The size is therefore the old count, head 7 included, plus the new head 36.
        SqlQuery::run(QStringLiteral("UPDATE LEDGER_MASTER SET GROUP_ID = 18 WHERE LEDGER_ID = 7"));
        MonthlyFeeStructure s;
        auto lines = s.load(key);
        QCOMPARE(lines.size(), heads + 1);
        // By name "AAA NEW HEAD" would come first, so finding it last shows that stored heads go
        // ahead of the others before names count.
        QCOMPARE(lines.last().ledgerId, 36);
        QVERIFY(!lines.last().stored);
        QVERIFY(line(lines, 7) && line(lines, 7)->stored);
        for (int i = 0; i + 1 < lines.size(); ++i)
            QVERIFY(lines[i].stored);

        // Dropping lines and saving again leaves exactly the lines saved.
        lines.resize(2);
        // Saving two lines removes the rows of the heads left out, so the table goes from heads
        // rows to 2.
        s.save(key, lines);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_MONTHLY")).toInt(), 2);
        QCOMPARE(s.load(key).first().ledgerName, lines.first().ledgerName);
        // The same grid saved under another year copies the structure.
        s.save({1, 10, QStringLiteral("2025-2026"), kType}, lines);
        // The year is part of the key, so this save leaves the first year's rows alone: 2 for each
        // year makes 4.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_MONTHLY")).toInt(), 4);
    }

    void refusedSaves_data() {
        QTest::addColumn<int>("course");
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("ledger");
        QTest::newRow("no class chosen") << 0 << 0 << kYear << kType << 4;
        // Class 2 and section 10 both exist, but section 10 belongs to class 1. The pair is
        // refused, not a missing id.
        QTest::newRow("section of another class") << 2 << 10 << kYear << kType << 4;
        QTest::newRow("section that does not exist") << 1 << 99 << kYear << kType << 4;
        QTest::newRow("no year") << 1 << 10 << QString(" ") << kType << 4;
        QTest::newRow("no type") << 1 << 10 << kYear << QString() << 4;
        QTest::newRow("head that no longer exists") << 1 << 10 << kYear << kType << 999;
        // The test body puts head 5 in front of the head named here, so 5 makes the duplicate. The
        // other rows use a different head, so the duplicate is not what refuses them.
        QTest::newRow("head twice") << 1 << 10 << kYear << kType << 5;
    }
    // A refused save of either structure stores and deletes nothing.
    void refusedSaves() {
        QFETCH(int, course);
        QFETCH(int, section);
        QFETCH(QString, year);
        QFETCH(QString, type);
        QFETCH(int, ledger);
        test::TestDb t;
        addClasses();
        enterStructure();
        // One annual row is stored first, so there is something that a refused annual save could
        // wrongly delete.
        AnnualFeeStructure().save({1, 10, kYear, kType}, {{4, {}, Money::fromRupees(9000), false}});
        const StructureKey key{course, section, year, type};
        MonthlyHeadLine m;
        m.ledgerId = ledger;
        m.amounts.months[0] = Money::fromRupees(1);
        MonthlyHeadLine five;
        five.ledgerId = 5;
        // The acceptable line for head 5 comes first and the doubtful one second. With head 999
        // the key is that of the stored structure, so a save that had already replaced rows before
        // failing would show in the checks below.
        QVERIFY_THROWS_EXCEPTION(DbError, MonthlyFeeStructure().save(key, {five, m}));
        QVERIFY_THROWS_EXCEPTION(
            DbError, AnnualFeeStructure().save(key, {{5, {}, Money(), false}, {ledger, {}, Money(), false}}));
        const int heads =
            SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER WHERE GROUP_ID IN (26, 27)"))
                .toInt();
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_MONTHLY")).toInt(), heads);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_STRUCT")).toInt(), 1);
        // The row count could match even if amounts had changed, so the year total is checked too:
        // still 2360600 paise.
        QCOMPARE(FeeStructureReader().yearTotal({10, kType, QStringLiteral("NEW")}, kYear).paise(),
                 12 * 150050LL + 60000 + 500000);
    }

    // The annual structure offers group-26 heads only: the stored heads first,
    // then the others at 0; all lines are stored, zero amounts included.
    void annualStructure() {
        test::TestDb t;
        addClasses();
        const StructureKey key{2, 20, kYear, QStringLiteral("HOSTELLERS")};
        AnnualFeeStructure a;
        a.save(key, {{4, {}, Money::fromRupees(12000), false}, {8, {}, Money::fromPaise(75025), false}});
        const auto lines = a.load(key);
        const int group26 =
            SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER WHERE GROUP_ID = 26"))
                .toInt();
        QCOMPARE(lines.size(), group26);
        QCOMPARE(lines[0].ledgerName, QStringLiteral("EXAMINATION FEE"));
        QCOMPARE(lines[0].amount, Money::fromPaise(75025));
        QCOMPARE(lines[1].ledgerId, 4);
        QVERIFY(lines[1].stored && !lines[2].stored);
        for (const auto& l : lines)
            QVERIFY(l.ledgerId != 35); // group 27 is never offered
        // The loaded lines include heads at 0, so saving them turns two rows into group26 rows
        // while the sum stays at 1275025 paise.
        a.save(key, lines);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_STRUCT")).toInt(), group26);
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT CAST(SUM(TUTION_FEE) AS BIGINT) FROM COURSE_FEE_STRUCT"))
                .toLongLong(),
            1200000LL + 75025);
        // Firm 1 has sections 10, 11 and 20. Firm 2 has section 30 alone, listed with the initials
        // that addClasses gave the firm.
        QCOMPARE(classSections(1).size(), 3);
        QCOMPARE(classSections(2).first().firmInitials, QStringLiteral("SEC"));
    }
};

// No widget is created here, so this macro makes a QCoreApplication and the tests run without a
// display.
QTEST_GUILESS_MAIN(TestStructures)
#include "tst_structures.moc"
