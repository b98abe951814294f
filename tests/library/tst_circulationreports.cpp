#include "CirculationFixture.h"
#include "fixtures/TestDb.h"
#include "library/CirculationReportScreens.h"
#include "library/CirculationReports.h"
#include "platform/core/MessageService.h"
#include "platform/ui/DateEdit.h"

#include <QLineEdit>
#include <QtTest>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::circulation;
namespace cr = telvo::library::circulationReports;

namespace {
// The BOOK_ISSUE_IDs a report query lists, in its order.
QList<qint64> loansOf(const report::ReportQuery& q) {
    db::SqlQuery s(q.sql);
    for (auto it = q.binds.begin(); it != q.binds.end(); ++it)
        s.bind(it.key(), it.value());
    s.exec();
    QList<qint64> out;
    while (s.next())
        out << s.integer(QStringLiteral("BOOK_ISSUE_ID"));
    return out;
}
QStringList namesOf(const report::ReportQuery& q) {
    QStringList out = columnInOrder(q, QStringLiteral("STUDENT_NAME"));
    out.sort();
    return out;
}
// Three members; loan 1 returned (issued 01-Mar), loans 2 and 3 open (08-Mar, 09-Mar).
// A second firm's member ESHA has loan 4 open (08-Mar) and loan 5 returned
// (issued 01-Mar, back 05-Mar): the reports of every firm list them, those of
// the current firm do not.
void seedLoans() {
    seedSchool();
    addStudent(1, QStringLiteral("ASHA"));
    addStudent(2, QStringLiteral("BINA"));
    addStudent(3, QStringLiteral("CHARU"), 20, 21);
    addStudent(4, QStringLiteral("DEEPA"));
    addMember(1, 1);
    addMember(2, 2, QStringLiteral("Inactive"));
    addMember(3, 3);
    addCopy(40);
    addCopy(41);
    addCopy(42);
    addLoan(1, 1, 40, QDate(2024, 3, 1), 7, QDate(2024, 3, 5));
    addLoan(2, 1, 41, QDate(2024, 3, 8), 7);
    addLoan(3, 3, 42, QDate(2024, 3, 9), 7);
    run(QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, "
                       "FIRM_NAME, FIRM_CODE) VALUES (2, 'SS', 'SECOND BOARD', 'SECOND SCHOOL', '2')"));
    run(QStringLiteral("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) "
                       "VALUES (30, 'OTHER', 'O', 2)"));
    run(QStringLiteral("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) "
                       "VALUES (31, 30, 'A', 'A')"));
    addStudent(5, QStringLiteral("ESHA"), 30, 31);
    addMember(5, 5);
    addCopy(43);
    addCopy(44);
    addLoan(4, 5, 43, QDate(2024, 3, 8), 7);
    addLoan(5, 5, 44, QDate(2024, 3, 1), 7, QDate(2024, 3, 5));
    run(QStringLiteral("UPDATE STUDENT_LIB_REG SET LIB_REG_DATE = :d WHERE SEM_ID IN (3, 5)"),
        {{":d", QDate(2024, 3, 2)}});
}
} // namespace

class TestCirculationReports : public QObject {
    Q_OBJECT

private slots:

    // Today 15-Mar: the late days move the as-on date back by whole days; a
    // returned loan is never listed; the title carries today's date.
    void pendingAsOn_data() {
        QTest::addColumn<QString>("late");
        QTest::addColumn<QDate>("asOn");
        QTest::addColumn<QList<qint64>>("loans");
        // Every firm's open loans: the second firm's loan 4 too.
        QTest::newRow("none") << "" << QDate(2024, 3, 15) << QList<qint64>{2, 4, 3};
        QTest::newRow("seven") << "7" << QDate(2024, 3, 8) << QList<qint64>{2, 4};
        QTest::newRow("fraction dropped") << "1.9" << QDate(2024, 3, 14) << QList<qint64>{2, 4, 3};
        QTest::newRow("colon") << "1:5" << QDate(2024, 3, 14) << QList<qint64>{2, 4, 3};
        QTest::newRow("far back") << "30" << QDate(2024, 2, 14) << QList<qint64>{};
    }
    void pendingAsOn() {
        QFETCH(QString, late);
        QFETCH(QDate, asOn);
        QFETCH(QList<qint64>, loans);
        test::TestDb t;
        seedLoans();
        const QDate today(2024, 3, 15);
        QCOMPARE(cr::pendingAsOn(today, late), asOn);
        const report::ReportQuery q = cr::pendingQuery(today, late, {});
        QCOMPARE(loansOf(q), loans);
        QCOMPARE(q.title, QStringLiteral("PENDING BOOKS REPORT AS ON DATE 15-Mar-2024"));
        cr::Scope sec{cr::Scope::Kind::Section, 11, QStringLiteral("A"), QStringLiteral("FIRST")};
        const report::ReportQuery one = cr::pendingQuery(today, late, sec);
        QCOMPARE(one.title, QStringLiteral("PENDING BOOKS REPORT AS ON DATE 15-Mar-2024 FOR FIRST(A)"));
        QVERIFY(!loansOf(one).contains(3));
    }

    // The three registers: every loan issued (in every firm), the current
    // firm's loans still out, its loans returned in the period (by the return date).
    void registers() {
        test::TestDb t;
        seedLoans();
        const QDate from(2024, 3, 1), to(2024, 3, 8);
        QCOMPARE(loansOf(cr::registerQuery(cr::Register::IssueRegister, from, to, {})),
                 (QList<qint64>{1, 5, 2, 4}));
        QCOMPARE(loansOf(cr::registerQuery(cr::Register::IssueReport, from, to, {})), (QList<qint64>{2}));
        QCOMPARE(
            loansOf(cr::registerQuery(cr::Register::ReturnReport, QDate(2024, 3, 5), QDate(2024, 3, 5), {})),
            (QList<qint64>{1}));
        // Working in the second firm, its own loans are the ones reported.
        session().currentFirmId = 2;
        QCOMPARE(loansOf(cr::registerQuery(cr::Register::IssueReport, from, to, {})), (QList<qint64>{4}));
        QCOMPARE(
            loansOf(cr::registerQuery(cr::Register::ReturnReport, QDate(2024, 3, 5), QDate(2024, 3, 5), {})),
            (QList<qint64>{5}));
        QCOMPARE(loansOf(cr::registerQuery(cr::Register::IssueRegister, from, to, {})),
                 (QList<qint64>{1, 5, 2, 4}));
        session().currentFirmId = 1;
        QCOMPARE(loansOf(cr::registerQuery(cr::Register::ReturnReport, from, QDate(2024, 3, 4), {})),
                 QList<qint64>{});
        cr::Scope member{cr::Scope::Kind::Student, 3, QStringLiteral("L-3-CHARU"), {}};
        const report::ReportQuery q =
            cr::registerQuery(cr::Register::IssueRegister, from, QDate(2024, 3, 9), member);
        QCOMPARE(loansOf(q), (QList<qint64>{3}));
        QCOMPARE(q.title, QStringLiteral("BOOK ISSUE DETAIL FOR L-3-CHARU"));
        QCOMPARE(cr::registerQuery(cr::Register::ReturnReport, from, to, {}).title,
                 QStringLiteral("BOOK RETURN DETAIL"));
    }

    // Active and inactive members registered in the period; "Non Members"
    // lists the enrolments without a membership row; the current firm's only.
    void membershipReport() {
        test::TestDb t;
        seedLoans();
        const QDate from(2024, 3, 1), to(2024, 4, 1);
        QCOMPARE(namesOf(cr::membershipQuery(cr::MemberStatus::Active, from, to, {})),
                 (QStringList{"ASHA", "CHARU"}));
        QCOMPARE(
            namesOf(cr::membershipQuery(cr::MemberStatus::Active, QDate(2024, 3, 2), QDate(2024, 3, 2), {})),
            (QStringList{"CHARU"}));
        session().currentFirmId = 2;
        QCOMPARE(namesOf(cr::membershipQuery(cr::MemberStatus::Active, from, to, {})), (QStringList{"ESHA"}));
        QCOMPARE(namesOf(cr::membershipQuery(cr::MemberStatus::NonMember, from, to, {})), QStringList{});
        session().currentFirmId = 1;
        QCOMPARE(namesOf(cr::membershipQuery(cr::MemberStatus::Inactive, from, to, {})),
                 (QStringList{"BINA"}));
        const report::ReportQuery non = cr::membershipQuery(cr::MemberStatus::NonMember, from, to, {});
        QCOMPARE(namesOf(non), (QStringList{"DEEPA"}));
        QCOMPARE(non.title, QStringLiteral("LIBRARY MEMBERSHIP DETAIL FOR NON MEMBERS "));
        cr::Scope cls{cr::Scope::Kind::Course, 20, QStringLiteral("SECOND"), {}};
        const report::ReportQuery q = cr::membershipQuery(cr::MemberStatus::Active, from, to, cls);
        QCOMPARE(namesOf(q), (QStringList{"CHARU"}));
        QCOMPARE(q.title, QStringLiteral("LIBRARY MEMBERSHIP DETAIL FOR ACTIVE MEMBERS OF SECOND"));
    }

    // The screens open with their first report and show a run's rows.
    void screens() {
        test::TestDb t;
        seedLoans();
        ScriptedMessagesGuard msgs;
        rptBookPending pending;
        QCOMPARE(pending.shownRows(), 3); // every firm's open loans
        pending.lateDays()->setText(QStringLiteral("100000"));
        pending.GetReport();
        QCOMPARE(pending.shownRows(), 0);
        QVERIFY(pending.shownTexts()
                    .join(QLatin1Char(' '))
                    .contains(QStringLiteral("PENDING BOOKS REPORT AS ON DATE")));

        rptBookIssueRegister reg;
        reg.from()->setDate(QDate(2024, 3, 1));
        reg.to()->setDate(QDate(2024, 3, 31));
        reg.GetReport();
        QCOMPARE(reg.shownRows(), 5); // every firm's loans
        QVERIFY(reg.shownTexts()
                    .join(QLatin1Char(' '))
                    .contains(QStringLiteral("FROM 01-Mar-2024 TO 31-Mar-2024")));

        rptLibraryMembership members;
        members.chooseStatus(cr::MemberStatus::NonMember);
        members.GetReport();
        QCOMPARE(members.shownRows(), 1);
    }
};

QTEST_MAIN(TestCirculationReports)
#include "tst_circulationreports.moc"
