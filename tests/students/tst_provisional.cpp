/*
 * Tests provisional admission on two levels: some tests call ProvisionalAdmissionStore directly,
 * others drive the frmStudentNew screen through its child widgets, and both read the tables back
 * with plain SQL. Form data becomes chart rows through chartOf, and the store writes student,
 * enrolment and chart together. The fixture builds a new database and a scripted message service
 * before a test and drops them after it. Rights, firm, financial year and numbering flags live in
 * the shared session, so a test that depends on them must set them before the click or save that
 * reads them.
 */
#include "AdmissionForms.h"
#include "StudentFixture.h"
#include "TwoSchools.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "students/ProvisionalAdmission.h"
#include "students/frmStudentNew.h"
#include "students/frmStudentSearch.h"

#include "platform/core/AmountBound.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

namespace {

// Builds the rows that a save expects next to the form, from default exam dates. Just the rows are
// kept from the result of build.
QVector<ChartRow> chartOf(const ProvisionalForm& f) {
    return InstalmentChart::build(chartInputOf(f, ExamDates{})).rows;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, so renaming one of them means renaming both.
class TestProvisional : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savesWithItsChartThenAnEditChangesOnlyTheScreensColumns();
    void aFailureLeavesNothing();
    void screenBuildsTheChartFromTheStructureAndSaves();
    void formNumberBoxFollowsItsRules_data();
    void formNumberBoxFollowsItsRules();
    void rightsAndEscOnTheScreen();
    void workstationsSavingAtOnceGetDistinctKeysAndFormNumbers();
    void twoSchoolsFormNumbers_data();
    void twoSchoolsFormNumbers();

private:
    // Declared before m_msg, so that it is destroyed after it, which is the same order cleanup
    // uses.
    std::unique_ptr<test::TestDb> m_db;
    // Captures the messages the screen shows, so that a test can read the last one or count them
    // instead of waiting for a click.
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
};

// Runs before each test and each data row. The database comes first because the seeding writes
// into it. The year text equals the FINANCIAL_YR of the fee schedules inserted below. In the
// rights string the first letter governs ADD and the fourth DELETE, as rightsAndEscOnTheScreen
// shows by turning them to N.
void TestProvisional::init() {
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
    session().financialYearText = QStringLiteral("2024-2025");
    grantRights(QStringLiteral("PROVISIONAL ADMISSION"), QStringLiteral("YYYYYY"));
    m_msg = std::make_unique<ScriptedMessagesGuard>();
}

// Runs after a failed test too. The search runner is static and would otherwise stay in place for
// the next test, so it is cleared here and not at the end of the tests that set it.
void TestProvisional::cleanup() {
    frmStudentSearch::setRunner({});
    m_msg.reset();
    m_db.reset();
}

// Follows one student through a new save, a load and an edit. Between the save and the edit,
// columns that the screen does not own are changed by SQL, so an edit that rewrote the whole row
// would show up as lost values.
void TestProvisional::savesWithItsChartThenAnEditChangesOnlyTheScreensColumns() {
    const ProvisionalForm f = applicant(QStringLiteral("  meena  "));
    const QVector<ChartRow> chart = chartOf(f);
    QCOMPARE(chart.size(), 6);
    // The count is taken before the save, because the comparison after the edit expects one more:
    // the new admission adds a holder and the edit adds none.
    const int holders = count(QStringLiteral("ALL_TRANS"));
    const SaveResult r = ProvisionalAdmissionStore().save(f, chart, true, 0, 0, QDate(2024, 7, 10));
    QCOMPARE(count(QStringLiteral("STUDENT_FEE_CHART"), QStringLiteral("SEM_ID = :s"), {{":s", r.semId}}), 6);
    // Joining the lowest and highest key into one string checks both ends of the range at once.
    QCOMPARE(
        value(QStringLiteral("SELECT MIN(INST_ID) || '-' || MAX(INST_ID) FROM STUDENT_FEE_CHART")).toString(),
        QStringLiteral("1-6"));
    QCOMPARE(
        value(QStringLiteral("SELECT MONTH_YEAR FROM STUDENT_FEE_CHART WHERE INSTALLMENT_NO = 3")).toString(),
        QStringLiteral("February-2027"));
    // Amounts are stored in hundredths of a rupee, so 33400 is 334 rupees.
    QCOMPARE(value(QStringLiteral("SELECT INSTALLMENT_AMT FROM STUDENT_FEE_CHART WHERE INSTALLMENT_NO = 4"))
                 .toLongLong(),
             33400);
    // Both tables have STUDENT_STATUS and REG_NO, so the enrolment's columns get the aliases S2
    // and R2; without them a lookup by name could not tell the two apart.
    db::SqlQuery q(
        QStringLiteral("SELECT M.STUDENT_NAME, M.STUDENT_STATUS, D.STUDENT_STATUS AS S2, D.ADMIT_STATUS, "
                       "M.TOTAL_FEES, D.FEES_DUE, M.BLOOD_GROUP, D.BOARD_REG_NO, M.REG_NO, D.REG_NO AS R2 "
                       "FROM STUDENT_MASTER M INNER JOIN STUDENT_SEM_DETAILS D ON D.STUDENT_ID = "
                       "M.STUDENT_ID"));
    q.exec();
    QVERIFY(q.next());
    // The name went in as "  meena  ", so the store both trims it and turns it into capitals.
    QCOMPARE(q.text(QStringLiteral("STUDENT_NAME")), QStringLiteral("MEENA"));
    QCOMPARE(q.text(QStringLiteral("STUDENT_STATUS")), QStringLiteral("A/F"));
    QCOMPARE(q.text(QStringLiteral("S2")), QStringLiteral("A/F"));
    QCOMPARE(q.text(QStringLiteral("ADMIT_STATUS")), QStringLiteral("NEW"));
    QCOMPARE(q.money(QStringLiteral("TOTAL_FEES")), Money::fromRupees(500));
    QCOMPARE(q.money(QStringLiteral("FEES_DUE")), Money::fromRupees(1000));
    QCOMPARE(q.text(QStringLiteral("BLOOD_GROUP")), QStringLiteral("*"));
    QCOMPARE(q.text(QStringLiteral("BOARD_REG_NO")), QStringLiteral("N/R"));
    QCOMPARE(q.text(QStringLiteral("REG_NO")), QStringLiteral("SCH-1"));
    QCOMPARE(q.text(QStringLiteral("R2")), QStringLiteral("SCH-1"));
    // Ends the read before the updates below write to the same two tables.
    q.finish();

    // Another screen fills in the address and blood group; the edit keeps them.
    run(QStringLiteral("UPDATE STUDENT_MASTER SET PERMANENT_ADD = '5 HILL ROAD', BLOOD_GROUP = 'O+'"));
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET PERMANENT_ADD = '5 HILL ROAD', HOSTELAR = 'HOSTEL'"));
    // The load goes by the enrolment key, not by the student's key.
    const auto loaded = ProvisionalAdmissionStore().load(r.semId);
    QVERIFY(loaded);
    QCOMPARE(loaded->chart.size(), 6);
    // The edit starts from the loaded form, so fields not touched here go back as they were
    // stored.
    ProvisionalForm edit = loaded->form;
    edit.studentName = QStringLiteral("MEENA KUMARI");
    edit.tuitionFee = QStringLiteral("1200");
    edit.instalments = QStringLiteral("4");
    // False marks an edit, and the two keys name the student and the enrolment to change. The
    // chart passed in is built for 4 instalments, yet the checks below expect the stored plan to
    // keep its six rows while TOTAL_INSTALLMENTS becomes 4.
    ProvisionalAdmissionStore().save(edit, chartOf(edit), false, r.studentId, r.semId);
    QCOMPARE(count(QStringLiteral("STUDENT_FEE_CHART")), 6); // the plan stays
    QCOMPARE(count(QStringLiteral("ALL_TRANS")), holders + 1);
    QCOMPARE(value(QStringLiteral("SELECT STUDENT_NAME FROM STUDENT_MASTER")).toString(),
             QStringLiteral("MEENA KUMARI"));
    QCOMPARE(value(QStringLiteral("SELECT BLOOD_GROUP FROM STUDENT_MASTER")).toString(),
             QStringLiteral("O+"));
    QCOMPARE(value(QStringLiteral("SELECT PERMANENT_ADD FROM STUDENT_SEM_DETAILS")).toString(),
             QStringLiteral("5 HILL ROAD"));
    QCOMPARE(value(QStringLiteral("SELECT HOSTELAR FROM STUDENT_SEM_DETAILS")).toString(),
             QStringLiteral("HOSTEL"));
    // The amount due follows the edited tuition fee, from 1000 to 1200 rupees.
    QCOMPARE(Money::fromVariant(value(QStringLiteral("SELECT FEES_DUE FROM STUDENT_SEM_DETAILS"))),
             Money::fromRupees(1200));
    QCOMPARE(value(QStringLiteral("SELECT TOTAL_INSTALLMENTS FROM STUDENT_MASTER")).toInt(), 4);
    QCOMPARE(value(QStringLiteral("SELECT REG_NO_NUM FROM STUDENT_MASTER")).toInt(), 1);

    // A second admission typing a form number already held gets the next one.
    const SaveResult second = ProvisionalAdmissionStore().save(applicant(QStringLiteral("second")), {}, true);
    // Two students exist from here on, so the row is picked by key; the queries above could do
    // without a condition because there was one student. The save also shows that an empty chart
    // is accepted.
    QCOMPARE(value(QStringLiteral("SELECT FORM_NO FROM STUDENT_MASTER WHERE STUDENT_ID = :s"),
                   {{":s", second.studentId}})
                 .toInt(),
             2);
}

// Makes the fourth chart row impossible to store and checks that the student and enrolment
// belonging to it are gone as well, which holds only if all the writes share one transaction.
void TestProvisional::aFailureLeavesNothing() {
    ProvisionalForm f = applicant(QStringLiteral("too long"));
    QVector<ChartRow> chart = chartOf(f);
    chart[3].remark = QString(200, QLatin1Char('X')); // wider than its column
    const int holders = count(QStringLiteral("ALL_TRANS"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, ProvisionalAdmissionStore().save(f, chart, true));
    // Holders are compared with the count from before the save, since the seeded data may include
    // some; the other three tables start empty and must still be empty.
    QCOMPARE(count(QStringLiteral("ALL_TRANS")), holders);
    for (const char* t : {"STUDENT_MASTER", "STUDENT_SEM_DETAILS", "STUDENT_FEE_CHART"})
        QCOMPARE(count(QLatin1String(t)), 0);
}

void TestProvisional::screenBuildsTheChartFromTheStructureAndSaves() {
    // Ties ledger 5 to this class, section, year and admission type as the monthly fee. Its amount
    // in the next insert is the one that reaches txtAmtToPay.
    run(QStringLiteral("INSERT INTO COURSE_FEE_MONTHLY (M_STRUCT_ID, COURSE_ID, SEMESTER_ID, FINANCIAL_YR, "
                       "ADMIT_TYPE, LEDGER_ID) VALUES (1, 10, 11, '2024-2025', 'DAY-BOARDERS', 5)"));
    // Amounts in hundredths: ledger 4 has 50000 and appears as 500 in txtCourseAmt, ledger 5 has
    // 1000000 and appears as 10000 in txtAmtToPay, ledger 8 has 30000, which is 300 rupees and
    // ends up in two chart rows.
    run(QStringLiteral(
        "INSERT INTO COURSE_FEE_STRUCT (STRUCT_ID, COURSE_ID, SEMESTER_ID, LEDGER_ID, FINANCIAL_YR, "
        "ADMIT_TYPE, TUTION_FEE) VALUES (1, 10, 11, 4, '2024-2025', 'DAY-BOARDERS', 50000), "
        "(2, 10, 11, 5, '2024-2025', 'DAY-BOARDERS', 1000000), "
        "(3, 10, 11, 8, '2024-2025', 'DAY-BOARDERS', 30000)"));
    frmStudentNew s;
    QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblCourse"))->text(), QStringLiteral("Class :"));
    // The same button starts an entry and later saves it; this click starts one.
    s.cmdaddClick();
    QCOMPARE(s.findChild<QComboBox*>(QStringLiteral("cboStatus"))->currentText(), QStringLiteral("A/F"));
    auto* course = s.findChild<QComboBox*>(QStringLiteral("cboCourse"));
    auto* sem = s.findChild<QComboBox*>(QStringLiteral("cboSemester"));
    // Classes and sections are chosen by the key stored with the item, not by the text. findData
    // gives -1 for an unknown key, which would leave the box with nothing selected.
    course->setCurrentIndex(course->findData(kClassA));
    sem->setCurrentIndex(sem->findData(kSecA2));
    s.lookUpFees(); // no schedule for section B: the question, Retry keeps the entry
    (*m_msg)->answers = {MessageService::Answer::Retry};
    QVERIFY((*m_msg)->last() && (*m_msg)->last()->text.startsWith(QStringLiteral("Fees Recovery Schedule")));
    sem->setCurrentIndex(sem->findData(kSecA1));
    s.lookUpFees();
    // This section has a schedule, so the second lookup fills the boxes, converted from hundredths
    // to rupees.
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtAmtToPay"))->text(), QStringLiteral("10000"));
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtCourseAmt"))->text(), QStringLiteral("500"));
    // The trailing underscore keeps the variable from hiding the session() function.
    auto* session_ = s.findChild<QComboBox*>(QStringLiteral("cboSession"));
    session_->setCurrentIndex(session_->findData(kSession));
    s.findChild<QLineEdit*>(QStringLiteral("txtStudentName"))->setText(QStringLiteral("RUPA"));
    s.findChild<QLineEdit*>(QStringLiteral("txtFatherName"))->setText(QStringLiteral("RAM"));
    auto* sex = s.findChild<QComboBox*>(QStringLiteral("cboSex"));
    sex->setCurrentIndex(sex->findText(QStringLiteral("Female")));
    s.findChild<QLineEdit*>(QStringLiteral("txtInstallment"))->setText(QStringLiteral("3"));
    // Ok checks the entry and lays out the chart in the grid; its return value tells whether the
    // entry was accepted.
    QVERIFY(s.cmdOkClick());
    // Three instalments make six rows here, because the chart also holds the other fees: the
    // stored rows checked further down include two for ledger 8.
    QCOMPARE(s.findChild<QTableWidget*>(QStringLiteral("vsInstallments"))->rowCount(), 6);
    s.findChild<QLineEdit*>(QStringLiteral("txtInstallment"))->setText(QStringLiteral("500"));
    QVERIFY(!s.cmdOkClick()); // too many instalments: refused with a message
    // Put back, so that the refusals in the loop below come from the amount and not from the
    // instalment count.
    s.findChild<QLineEdit*>(QStringLiteral("txtInstallment"))->setText(QStringLiteral("3"));
    // A fee box holding a figure past the bound (16 or 21 digits typed, the
    // box keeping its 15): the one message of the bound at Ok and again at
    // Save, nothing thrown, nothing stored.
    for (const char* name : {"txtCourseAmt", "txtAmtToPay", "txtExamFee"})
        for (const char* digits : {"1234567890123456", "123456789012345678901"}) {
            // Six passes, three boxes with two texts each. The old text is kept and restored, so
            // one box at a time is out of bounds.
            auto* box = s.findChild<QLineEdit*>(QLatin1String(name));
            const QString kept = box->text();
            box->setText(QLatin1String(digits));
            QVERIFY(!s.cmdOkClick());
            QCOMPARE((*m_msg)->last()->text, amountBoundMessage());
            s.cmdaddClick();
            QCOMPARE((*m_msg)->last()->text, amountBoundMessage());
            // Checked in each pass, so a wrongly stored student is noticed at the pass that stored
            // it.
            QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 0);
            box->setText(kept);
        }
    // With the boxes restored, the save succeeds and stores six chart rows, although the last
    // accepted Ok came before the refusals. The caption back at "&Add" shows that the entry has
    // ended.
    s.cmdaddClick();
    QCOMPARE(s.findChild<QPushButton*>(QStringLiteral("cmdadd"))->text(), QStringLiteral("&Add"));
    QCOMPARE(count(QStringLiteral("STUDENT_FEE_CHART")), 6);
    QCOMPARE(count(QStringLiteral("STUDENT_FEE_CHART"),
                   QStringLiteral("LEDGER_ID = 8 AND INSTALLMENT_AMT = 30000")),
             2);

    // Found again with the search's New Students list and loaded.
    frmStudentSearch::setRunner([](QWidget* owner, const StudentSearchPolicy& p) {
        // Takes the user's part in the search: the dialog is built, filled with the new students
        // and asked to pick, without exec(), so the test does not block. The result is read before
        // the local dialog is destroyed.
        frmStudentSearch dlg(owner, p);
        dlg.newStudents();
        dlg.pick();
        return dlg.picked();
    });
    s.cmdLoadClick();
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtStudentName"))->text(), QStringLiteral("RUPA"));
    QCOMPARE(s.findChild<QTableWidget*>(QStringLiteral("vsInstallments"))->rowCount(), 6);
    QVERIFY(s.loadedSemId() > 0);
}

// Each row gives the keys typed and the text expected in the box once the focus has moved on.
void TestProvisional::formNumberBoxFollowsItsRules_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("leading zeros") << "007"
                                   << "7";
    QTest::newRow("trailing zero") << "12.50"
                                   << "12.5";
    // The colon itself can be typed, unlike letters, but reading the number stops there: 12:5
    // leaves 12.
    QTest::newRow("colon ends the number") << "12:5"
                                           << "12";
    QTest::newRow("letters cannot be typed") << "1a2b"
                                             << "12";
    // Three blanks are not an empty text, so they get past the check for a missing number and are
    // then read as 0. An empty box is refused before any number is read from it, hence no 0 in the
    // next row.
    QTest::newRow("blanks only pass and read 0") << "   "
                                                 << "0";
    QTest::newRow("empty is refused as it is") << ""
                                               << "";
}

void TestProvisional::formNumberBoxFollowsItsRules() {
    QFETCH(QString, typed);
    QFETCH(QString, left);
    frmStudentNew s;
    s.show();
    s.activateWindow();
    // Focus moves between widgets only in the active window, and the box is tidied when it loses
    // the focus, so the test cannot go on without it.
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.cmdaddClick();
    // A class is chosen first: the class list refuses to be left empty.
    s.findChild<QComboBox*>(QStringLiteral("cboCourse"))->setCurrentIndex(0);
    auto* formNo = s.findChild<QLineEdit*>(QStringLiteral("txtFormNo"));
    formNo->setFocus();
    QTRY_VERIFY(formNo->hasFocus());
    // Starting an entry may already have put a number in the box; clearing it makes the typed keys
    // its whole content.
    formNo->clear();
    // Sends the keys one by one, as a user would, because setText would bypass the filter that
    // drops letters.
    QTest::keyClicks(formNo, typed);
    // Taken just before the focus moves, so that messages shown earlier do not count.
    const size_t shown = (*m_msg)->shown.size();
    s.findChild<QLineEdit*>(QStringLiteral("txtStudentName"))->setFocus();
    // For the empty row this holds from the start, so the real check of that case is the message
    // and the returning focus below.
    QTRY_COMPARE(formNo->text(), left);
    if (left.isEmpty()) {
        // Refused before it is tidied: the message, and the focus back in the box.
        QTRY_VERIFY((*m_msg)->shown.size() > shown);
        QCOMPARE((*m_msg)->last()->text, QStringLiteral("Form No. can't be blank..."));
        QCOMPARE((*m_msg)->last()->title, QStringLiteral("Student Master"));
        QTRY_VERIFY(formNo->hasFocus());
    } else {
        // Leaves the event loop some time, so that a message posted late would still be counted.
        QTest::qWait(20);
        QCOMPARE((*m_msg)->shown.size(), shown);
    }
}

// One record goes through a refused save, a cancelled edit, a refused delete and the closing of
// the screen. The steps build on each other: the Esc key cancels while an entry is open and closes
// the screen when none is.
void TestProvisional::rightsAndEscOnTheScreen() {
    const ProvisionalForm f = applicant(QStringLiteral("meena"));
    ProvisionalAdmissionStore().save(f, chartOf(f), true);
    frmStudentSearch::setRunner([](QWidget* owner, const StudentSearchPolicy& p) {
        frmStudentSearch dlg(owner, p);
        dlg.newStudents();
        dlg.pick();
        return dlg.picked();
    });
    frmStudentNew s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    s.cmdLoadClick();
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtStudentName"))->text(), QStringLiteral("MEENA"));

    // An edit needs the add right as well as the edit right.
    grantRights(QStringLiteral("PROVISIONAL ADMISSION"), QStringLiteral("NYYYYY"));
    // Starting the edit is allowed without the add right; the refusal comes at the save.
    s.cmdeditClick();
    s.findChild<QLineEdit*>(QStringLiteral("txtStudentName"))->setText(QStringLiteral("MEENA DEVI"));
    s.cmdaddClick();
    QCOMPARE((*m_msg)->last()->text,
             QStringLiteral("You don't have priviledge to ADD in PROVISIONAL ADMISSION"));
    QCOMPARE(value(QStringLiteral("SELECT STUDENT_NAME FROM STUDENT_MASTER")).toString(),
             QStringLiteral("MEENA"));
    // The refusal leaves the entry open, so the typed text is not lost. The Esc check that follows
    // relies on this state.
    QVERIFY(s.isEntering());

    // Esc cancels the entry without a question.
    const size_t shown = (*m_msg)->shown.size();
    QTest::keyClick(&s, Qt::Key_Escape);
    QVERIFY(!s.isEntering());
    QCOMPARE((*m_msg)->shown.size(), shown);
    QVERIFY(s.isVisible());

    // Delete without its right: the refusal, logged with the student and the class.
    s.cmdLoadClick();
    // Gives the add right back and takes away the delete right, the fourth letter.
    grantRights(QStringLiteral("PROVISIONAL ADMISSION"), QStringLiteral("YYYNYY"));
    s.cmddeleteClick();
    QVERIFY((*m_msg)->last()->text.startsWith(QStringLiteral("You don't have priviledge to DELETE")));
    // The LIKE condition singles out the delete attempt, in case the refused ADD above was logged
    // too. The remark ends in the student's name and the class, joined by a hyphen.
    QCOMPARE(
        value(QStringLiteral("SELECT ADMIN_REMARK FROM USER_EXCEPTIONS WHERE ADMIN_REMARK LIKE '%DELETE%'"))
            .toString()
            .trimmed(),
        QStringLiteral("Invalid Attempt to DELETE MEENA-FIRST"));
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 1);

    // Esc with a record shown closes the screen.
    QTest::keyClick(&s, Qt::Key_Escape);
    QVERIFY(!s.isVisible());
}

// Saves from several connections at once and then looks for numbers given out twice. The
// applicants differ in name but bring the same form number, so the saves compete for the next free
// one.
void TestProvisional::workstationsSavingAtOnceGetDistinctKeysAndFormNumbers() {
    if (!test::TestDb::usePostgres())
        QSKIP("several workstations at once are a PostgreSQL matter");
    // Four workers with five rounds each make the 20 students counted below. The store is built on
    // the connection handed to the worker, not on the main one.
    const test::ConcurrentOutcome out =
        test::runConcurrently(*m_db, 4, 5, [](db::Db& conn, int w, int round) {
            const ProvisionalForm f = applicant(QStringLiteral("W%1 R%2").arg(w).arg(round));
            ProvisionalAdmissionStore(conn).save(f, chartOf(f), true);
        });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 20);
    // Duplicates are looked for column by column, since form number, registration number, holder
    // and enrolment key could each clash without the others doing so.
    for (const auto& [table, column] :
         {std::pair{"STUDENT_MASTER", "FORM_NO"}, std::pair{"STUDENT_MASTER", "REG_NO_NUM"},
          std::pair{"STUDENT_MASTER", "ALL_TRANSECTION"}, std::pair{"STUDENT_SEM_DETAILS", "SEM_ID"}})
        QVERIFY(test::integrity::duplicateNumbers(db::Db::main(), QLatin1String(table), QLatin1String(column))
                    .isEmpty());
    // Six chart rows per student, 120 in all, so no save lost or doubled part of its plan.
    QCOMPARE(count(QStringLiteral("STUDENT_FEE_CHART")), 20 * 6);
}

// Two schools' form numbers (TwoSchools.h) on this screen.
void TestProvisional::twoSchoolsFormNumbers_data() {
    // Supplies the columns perFirm, toldB and storedB, which the test below fetches by these
    // names.
    twoSchoolsFormNumberRows();
}

void TestProvisional::twoSchoolsFormNumbers() {
    QFETCH(bool, perFirm);
    QFETCH(QStringList, toldB);
    QFETCH(double, storedB);
    // A fee schedule for a class of each school.
    run(QStringLiteral("INSERT INTO COURSE_FEE_MONTHLY (M_STRUCT_ID, COURSE_ID, SEMESTER_ID, FINANCIAL_YR, "
                       "ADMIT_TYPE, LEDGER_ID) VALUES (1, 10, 11, '2024-2025', 'DAY-BOARDERS', 5), "
                       "(2, 20, 21, '2024-2025', 'DAY-BOARDERS', 5)"));
    run(QStringLiteral(
        "INSERT INTO COURSE_FEE_STRUCT (STRUCT_ID, COURSE_ID, SEMESTER_ID, LEDGER_ID, FINANCIAL_YR, "
        "ADMIT_TYPE, TUTION_FEE) VALUES (1, 10, 11, 4, '2024-2025', 'DAY-BOARDERS', 50000), "
        "(2, 20, 21, 4, '2024-2025', 'DAY-BOARDERS', 50000)"));
    // Set before the first holder is saved, so that all form numbers in this test are given under
    // the same rule.
    session().numberingFlags.registrationFormPerFirm = perFirm;
    ProvisionalForm held = applicant(QStringLiteral("FIRST HOLDER"));
    held.formNo = QStringLiteral("1");
    ProvisionalAdmissionStore().save(held, chartOf(held), true);
    // The shared helper decides which school saves and what to expect; the lambda makes one
    // complete entry for the firm, class, section and name it is given.
    expectTwoSchoolsFormNumbers(
        perFirm, toldB, storedB, [&](int firm, qint64 course, qint64 section, const QString& name) {
            // The firm is switched before the screen is built, so that the whole entry runs as
            // that school.
            session().currentFirmId = firm;
            frmStudentNew s;
            s.cmdaddClick();
            auto* c = s.findChild<QComboBox*>(QStringLiteral("cboCourse"));
            auto* sem = s.findChild<QComboBox*>(QStringLiteral("cboSemester"));
            c->setCurrentIndex(c->findData(course));
            sem->setCurrentIndex(sem->findData(section));
            s.lookUpFees();
            auto* session_ = s.findChild<QComboBox*>(QStringLiteral("cboSession"));
            session_->setCurrentIndex(session_->findData(kSession));
            s.findChild<QLineEdit*>(QStringLiteral("txtStudentName"))->setText(name);
            s.findChild<QLineEdit*>(QStringLiteral("txtFatherName"))->setText(QStringLiteral("RAM"));
            auto* sex = s.findChild<QComboBox*>(QStringLiteral("cboSex"));
            sex->setCurrentIndex(sex->findText(QStringLiteral("Female")));
            s.findChild<QLineEdit*>(QStringLiteral("txtInstallment"))->setText(QStringLiteral("3"));
            // The helper types the number and then calls back to save. The callback holds the
            // screen by reference, which is fine because it is used before the screen goes out of
            // scope.
            return typeFormNumberAndSave(s, **m_msg, [&s] { s.cmdaddClick(); });
        });
}

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TestProvisional)
#include "tst_provisional.moc"
