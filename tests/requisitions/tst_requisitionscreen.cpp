/*
 * Drives the requisition screen for students and for staff the way a clerk would and checks both
 * what it shows and what reaches the database. Most tests start from a Fixture, which fills a
 * fresh database, stores two requisitions and puts scripted answers in the place of the pickers,
 * the rights check and the message boxes. A test sets what the next picker is to return, calls the
 * screen's handler, then reads controls by name, the last message, or the tables by SQL. Order
 * matters inside a test: a load or an add comes first, and a change to a loaded requisition needs
 * onEdit before onSave.
 */
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/ScreenRegistry.h"
#include "requisitions/Screens.h"
#include "requisitions/frmRequisition.h"
#include "students/frmStudentSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <set>

using namespace telvo;
using namespace telvo::requisitions;
using db::SqlQuery;

namespace {

// Takes the single value a query gives, so it serves for keys as well as for COUNT(*). A key read
// this way means something only if one row can match, which is why the tests check the count
// first.
qint64 count(const QString& sql) {
    return SqlQuery::scalar(sql).toLongLong();
}

// One firm, enrolments 11 and 12, heads 1 (STUDENT) and 2 (BOTH); two stored
// requisitions A (enrolment 11, head 1) and B (enrolment 12, head 2).
struct Fixture {
    // Declared first, so the database is there before the constructor's body runs its inserts, and
    // goes last, after the other members.
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    // Pairs of a right's name and an action number that are to be denied; an empty set allows
    // everything.
    std::set<std::pair<QString, int>> refused;
    // What the pickers hand back at their next call. No value stands for a search closed without a
    // pick; a test may change these while the screen is open.
    std::optional<qint64> nextSubject, nextRequisition;
    qint64 a = 0, b = 0;
    Fixture() {
        session().currentFirmId = 1;
        session().currentUserId = QStringLiteral("7");
        session().currentUserName = QStringLiteral("CLERK");
        SqlQuery::run(
            QStringLiteral("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) VALUES "
                           "(1, 'FIRST', 1)"));
        SqlQuery::run(
            QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME) VALUES (1, 'ASHA'), "
                           "(2, 'BINA')"));
        SqlQuery::run(
            QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, COURSE_ID, REG_NO, "
                           "STUDENT_STATUS) VALUES (11, 1, 1, 'R1', 'NEW'), (12, 2, 1, 'R2', 'NEW')"));
        // The type decides who is offered a head: a student screen lists both STUDENT and BOTH, so
        // A and B can each show theirs until a test changes the type.
        SqlQuery::run(QStringLiteral("INSERT INTO REQUISITION_MASTER (REQ_ID, REQ_NAME, REQ_TYPE) VALUES "
                                     "(1, 'BONAFIDE', 'STUDENT'), (2, 'OTHER', 'BOTH')"));
        RequisitionWriter w(RequisitionSubject::student());
        Requisition r;
        r.subjectId = 11;
        r.headId = 1;
        r.formNo = QStringLiteral("A1");
        r.date = QDate(2010, 1, 5);
        r.status = QStringLiteral("Pending");
        a = w.save(r);
        // The same record is saved again with a new enrolment, head and form number; date and
        // status carry over, so A and B differ in just those three.
        r.subjectId = 12;
        r.headId = 2;
        r.formNo = QStringLiteral("B1");
        b = w.save(r);
        // The set is looked up at each call, not copied, so a test can refuse or allow an action
        // between two clicks on the same screen.
        rights::install([this](const QString& m, int act) { return !refused.count({m, act}); });
        // Both pickers ignore which kind of subject is asked for, so nextSubject serves as an
        // enrolment for the student screen and as an employee for the staff one.
        frmRequisition::setPickers([this](const RequisitionSubject&, QWidget*) { return nextSubject; },
                                   [this](const RequisitionSubject&, QWidget*) { return nextRequisition; });
    }
    // The pickers are static and hold this fixture's address, so they must be emptied before it
    // goes out of scope.
    ~Fixture() { frmRequisition::setPickers({}, {}); }
};

// Stops the run with the control's name when it is missing or of another type; callers can
// therefore use the pointer without a check.
template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

} // namespace

class TestRequisitionScreen : public QObject {
    Q_OBJECT
private slots:
    // Load A, then B whose head is no longer offered: no head, Save refused;
    // a search closed without a pick keeps B, and Save changes only B.
    void loadIsWhole() {
        Fixture fx;
        frmRequisition s(RequisitionSubject::student());
        fx.nextRequisition = fx.a;
        QVERIFY(s.onLoadRequisition());
        QCOMPARE(child<QComboBox>(&s, "cboReason")->currentText(), QStringLiteral("BONAFIDE"));
        QCOMPARE(child<QLineEdit>(&s, "txtStudentName")->text(), QStringLiteral("ASHA"));
        // Head 2 becomes one for staff alone while B still refers to it, so the student screen can
        // load B but has no entry to select for its head.
        SqlQuery::run(QStringLiteral("UPDATE REQUISITION_MASTER SET REQ_TYPE = 'STAFF' WHERE REQ_ID = 2"));
        fx.nextRequisition = fx.b;
        QVERIFY(s.onLoadRequisition());
        // Blank, not BONAFIDE: the head left over from A must not stay on show as if it were B's.
        QCOMPARE(child<QComboBox>(&s, "cboReason")->currentText(), QString());
        QCOMPARE(child<QLineEdit>(&s, "txtStudentName")->text(), QStringLiteral("BINA"));
        fx.nextRequisition.reset(); // closed without a pick
        QVERIFY(!s.onLoadRequisition());
        // The empty pick returns false and leaves the loaded key alone, so the edit that follows
        // still works on B.
        QCOMPARE(s.requisitionId(), fx.b);
        s.onEdit();
        QVERIFY(!s.onSave());
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Can't be blank..."));
        QCOMPARE(fx.msgs->last()->title, QStringLiteral("Requisition"));
        child<QComboBox>(&s, "cboReason")->setCurrentIndex(0); // BONAFIDE
        child<QLineEdit>(&s, "txtRemark")->setText(QStringLiteral("changed"));
        QVERIFY(s.onSave());
        // Two checks together: one row carries the new remark, and its enrolment is 12. A save
        // that had also written to A would give 2 here.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_REQUISITION WHERE REMARK1 = 'changed'")),
                 1);
        QCOMPARE(count(QStringLiteral("SELECT SEM_ID FROM STUDENT_REQUISITION WHERE REMARK1 = 'changed'")),
                 12);
    }

    // Rights: Save of a change lacking edit, or add, is refused; Load needs
    // search; Delete with its right removes exactly the shown requisition.
    void rights() {
        Fixture fx;
        frmRequisition s(RequisitionSubject::student());
        const QString m = QStringLiteral("STUDENT REQUISITION");
        // The numbers are the actions as the screen asks for them: 3 stops a load, 2 and 1 each
        // stop the save of a change, and 4 stops a delete.
        fx.refused.insert({m, 3});
        fx.nextRequisition = fx.a;
        QVERIFY(!s.onLoadRequisition());
        fx.refused.clear();
        QVERIFY(s.onLoadRequisition());
        s.onEdit();
        child<QLineEdit>(&s, "txtRemark")->setText(QStringLiteral("x"));
        fx.refused.insert({m, 2});
        QVERIFY(!s.onSave());
        // Replaces the set instead of adding to it, so action 2 is allowed again and the refusal
        // can come from action 1 alone. The screen is still in its edit after the first refusal,
        // so no second onEdit is needed.
        fx.refused = {{m, 1}};
        QVERIFY(!s.onSave());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_REQUISITION WHERE REMARK1 = 'x'")), 0);
        fx.refused.clear();
        // During an edit onClose drops the change and leaves the screen usable, so A can be loaded
        // again by the same picker answer.
        s.onClose(); // cancel
        QVERIFY(s.onLoadRequisition());
        fx.refused.insert({m, 4});
        QVERIFY(!s.onDelete());
        fx.refused.clear();
        QVERIFY(s.onDelete());
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Are you sure to Delete this Student"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_REQUISITION")), 1);
        // With one row left its key can be read directly; it must be B, since A was the one on
        // show.
        QCOMPARE(count(QStringLiteral("SELECT REQUISITION_ID FROM STUDENT_REQUISITION")), fx.b);
    }

    // Add: a new requisition for the student picked; blanks refused.
    void addNew() {
        Fixture fx;
        frmRequisition s(RequisitionSubject::student());
        fx.nextSubject.reset();
        QVERIFY(!s.onAdd());
        QVERIFY(!s.isEntering());
        fx.nextSubject = 11;
        QVERIFY(s.onAdd());
        // Filled from the session's user name as Add begins, before anything is typed.
        QCOMPARE(child<QLineEdit>(&s, "txtCheckedBy")->text(), QStringLiteral("CLERK"));
        child<QComboBox>(&s, "cboReason")->setCurrentIndex(0);
        child<QComboBox>(&s, "cboStatus")->setCurrentIndex(2);
        // Head and status are chosen, so the form number is the one blank left to complain of.
        QVERIFY(!s.onSave());
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Requisition Form No. Can't be blank..."));
        child<QLineEdit>(&s, "txtFormNo")->setText(QStringLiteral("15/2010"));
        QVERIFY(s.onSave());
        // The stored number is the part before the slash: 15/2010 gives 15. The key is 3 because
        // the fixture has already stored two requisitions.
        QCOMPARE(
            count(QStringLiteral("SELECT REQUISITION_NO FROM STUDENT_REQUISITION WHERE REQUISITION_ID = 3")),
            15);
        // A requisition deleted from elsewhere: a message, the screen idle.
        fx.nextRequisition = 3;
        QVERIFY(s.onLoadRequisition());
        // Removed through a separate writer, so the screen still holds key 3 and learns that the
        // row is gone when it tries to save.
        RequisitionWriter(RequisitionSubject::student()).remove(3);
        s.onEdit();
        QVERIFY(!s.onSave());
        QCOMPARE(fx.msgs->last()->text, RequisitionRefused::gone().message());
        QCOMPARE(s.requisitionId(), 0);
    }

    // Add picks the student in the students area's search of current students:
    // closed without a pick, or a pick in an empty list, adds nothing.
    void addPicksInStudentSearch() {
        Fixture fx;
        // With no pickers set the screen falls back on its own search, which the runner below
        // intercepts.
        frmRequisition::setPickers({}, {});
        QString asked;
        std::optional<students::FoundEnrolment> answer;
        // Holds the two locals by reference, so changing answer later changes the next pick, and
        // the runner has to be cleared before they go out of scope.
        students::frmStudentSearch::setRunner([&](QWidget*, const students::StudentSearchPolicy& p) {
            asked = p.windowName;
            return answer;
        });
        frmRequisition s(RequisitionSubject::student());
        QVERIFY(!s.onAdd());
        QCOMPARE(asked, QStringLiteral("frmStudentSearch"));
        answer = students::FoundEnrolment{}; // a pick in an empty list: keys 0
        QVERIFY(!s.onAdd());
        QVERIFY(!s.isEntering());
        // The two keys differ on purpose: the screen must take the enrolment, 12, as its subject
        // and not the student, 2.
        answer->studentId = 2;
        answer->semId = 12;
        QVERIFY(s.onAdd());
        QCOMPARE(s.subjectId(), 12);
        QCOMPARE(child<QLineEdit>(&s, "txtStudentName")->text(), QStringLiteral("BINA"));
        students::frmStudentSearch::setRunner({});
    }

    // The requisition search narrowed to a section: ticked with none chosen it
    // asks for one and keeps its list; with one chosen it lists that section's.
    void searchBySection() {
        Fixture fx;
        session().institutionKind = QStringLiteral("SCHOOL");
        SqlQuery::run(QStringLiteral("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, SEMESTER_NAME, COURSE_ID) "
                                     "VALUES (1, 'A', 1), (2, 'B', 1)"));
        // Puts enrolment 11 in section 1 (A) and enrolment 12 in section 2 (B), so each section
        // has one requisition.
        SqlQuery::run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET SEMESTER_ID = SEM_ID - 10"));
        const auto dialog = frmRequisitionSearch::studentRequisitions();
        QCOMPARE(dialog->objectName(), QStringLiteral("frmStudentReqSearch"));
        QCOMPARE(dialog->sectionCheck()->text(), QStringLiteral("Section"));
        QCOMPARE(dialog->sectionList()->count(), 2);
        QCOMPARE(dialog->sectionList()->itemText(1), QStringLiteral("FIRST-B"));
        // The list is already filled before any search is called, which gives the refused search
        // below something to keep.
        QCOMPARE(dialog->list()->rowCount(), 2);
        dialog->sectionCheck()->setChecked(true);
        dialog->search();
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Select Section/Sem..."));
        QCOMPARE(dialog->list()->rowCount(), 2);
        // Entry 1 is FIRST-B, so what remains is the requisition of enrolment 12.
        dialog->sectionList()->setCurrentIndex(1);
        dialog->search();
        QCOMPARE(dialog->list()->rowCount(), 1);
        dialog->list()->setCurrentCell(0, 1);
        dialog->pick();
        QVERIFY(dialog->result());
        QCOMPARE(dialog->result()->key, fx.b);
        QCOMPARE(dialog->result()->subjectId, 12);
    }

    // The staff requisition: the employee's join date and salary shown; the
    // dues panel's figures (advances less recoveries, absences by month), its
    // labels, and the entry and toolbar waiting while it is open; the staff
    // search's caption and Enter moving on in its search box.
    void staffDuesPanel() {
        Fixture fx;
        SqlQuery::run(
            QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'TEACHER')"));
        SqlQuery::run(QStringLiteral("INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, "
                                     "EMP_GROUP) VALUES (1, 'T', 'TEACHING')"));
        SqlQuery::run(QStringLiteral(
            "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE) VALUES (1, 'PERMANENT')"));
        SqlQuery::run(QStringLiteral(
            "INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (101, 'Staff')"));
        SqlQuery::run(
            QStringLiteral(
                "INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, "
                "EMP_GROUP_ID, RECR_ID, LEDGER_ID, CITY_ID, NAME, DATE_OF_JOIN, TOTAL_ACTUAL) VALUES "
                "(21, 1, 501, 101, 1, 1, 1, 9, 1, 'RAJ', :j, 2500050)"),
            {{QStringLiteral(":j"), QDate(2019, 7, 1)}});
        // Advances 5000 and 250.50; recoveries 1500 in two months, with 2 and 1.5 days absent.
        SqlQuery::run(QStringLiteral("INSERT INTO PAYMENTS (Pay_ID, SNO, Month_ID, HBAAdv) VALUES "
                                     "(1, 21, '1-May-2026-21', 500000), (2, 21, '9-May-2026-21', 25050)"));
        // The expected days are 30 less 28 for May and 30 less 28.5 for June, ABSENT_NEW being
        // written in millionths. The recoveries are in paise: 100000 and 50000 make 1500.
        SqlQuery::run(QStringLiteral(
            "INSERT INTO MONTHLY_DETAIL (MONTHLY_ID, SNO, RECR_ID, MONTH_YEAR, Absent, ABSENT_NEW, HBA_REC) "
            "VALUES (1, 21, 1, 'May-2026', 30, 28000000, 100000), (2, 21, 1, 'June-2026', 30, 28500000, "
            "50000)"));

        frmRequisition s(RequisitionSubject::staff());
        fx.nextSubject = 21;
        QVERIFY(s.onAdd());
        // The date box of the student form shows the join date here, and the salary stored as
        // 2500050 paise reads 25000.50.
        QCOMPARE(child<QLineEdit>(&s, "dtpAdmissionDate")->text(), QStringLiteral("01-Jul-2019"));
        QCOMPARE(child<QLineEdit>(&s, "txtSalary")->text(), QStringLiteral("25000.50"));
        auto* due = child<QPushButton>(&s, "cmdFee");
        QCOMPARE(due->text(), QStringLiteral("Due Status..."));
        auto* panel = child<QGroupBox>(&s, "fraDues");
        // isHidden is asked because the screen itself is never shown; isVisible would be false for
        // its children whether the panel is open or not.
        QVERIFY(panel->isHidden());
        due->click();
        QVERIFY(!panel->isHidden());
        // 5000 and 250.50 advanced make 5250.50, less 1500 recovered leaves 3750.50; the label
        // drops the last zero.
        QCOMPARE(child<QLabel>(&s, "lblDue")->text(), QStringLiteral("Advance Dues As On = ( 3750.5 )"));
        bool attendance = false;
        for (QLabel* l : panel->findChildren<QLabel*>())
            attendance = attendance || l->text() == QLatin1String("Attendance Status");
        QVERIFY(attendance);
        auto* grid = child<QTableWidget>(&s, "msfDues");
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("May-2026"));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("2"));
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("1.5"));
        QVERIFY(!child<QGroupBox>(&s, "fraentry")->isEnabled());
        QVERIFY(!child<QGroupBox>(&s, "fratoolbar")->isEnabled());
        auto* hide = child<QPushButton>(&s, "cmdHide");
        QCOMPARE(hide->text(), QStringLiteral("Cl&ose"));
        hide->click();
        QVERIFY(panel->isHidden());
        QVERIFY(child<QGroupBox>(&s, "fraentry")->isEnabled());
        QVERIFY(child<QGroupBox>(&s, "fratoolbar")->isEnabled());

        const auto search = frmRequisitionSearch::staff();
        QCOMPARE(search->windowTitle(), QStringLiteral("Staff Search..."));
        QCOMPARE(search->findChild<QTableWidget*>(QStringLiteral("vsCombo"))->rowCount(), 1);
        // A widget has keyboard focus only in the active window, so the dialog must be shown and
        // active before the Enter check means anything.
        search->show();
        QApplication::setActiveWindow(search.get());
        QVERIFY(QTest::qWaitForWindowActive(search.get()));
        auto* text = search->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
        text->setFocus();
        // Matches no employee, so the row count tells whether a search ran: 1 after Enter, 0 after
        // the button.
        QTest::keyClicks(text, QStringLiteral("zz"));
        QTest::keyClick(text, Qt::Key_Return);
        QVERIFY(!text->hasFocus()); // moved on, as Tab does
        QCOMPARE(search->findChild<QTableWidget*>(QStringLiteral("vsCombo"))->rowCount(), 1); // no search
        search->findChild<QPushButton*>(QStringLiteral("cmdSearch"))->click();
        QCOMPARE(search->findChild<QTableWidget*>(QStringLiteral("vsCombo"))->rowCount(), 0);
    }

    // Needs a database but none of the fixture's rows. A name that is not registered is printed as
    // the failure's text.
    void registered() {
        test::TestDb t;
        registerScreens();
        for (const char* name : {"frmRequisitionMaster", "frmStudentRequisition", "frmStaffRequisition"})
            QVERIFY2(ui::ScreenRegistry::instance().has(QLatin1String(name)), name);
    }
};

QTEST_MAIN(TestRequisitionScreen)
#include "tst_requisitionscreen.moc"
