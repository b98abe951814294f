/*
 * Drives the admission screen as a clerk would, through its click handlers and widgets, and checks
 * the outcome both on the form and in the database tables. A test runs against its own freshly
 * seeded database, with messages captured in m_msg and answers to questions queued there
 * beforehand. Loading a student goes through the search dialog, which a test replaces by handing a
 * runner to frmStudentSearch::setRunner before it calls cmdLoadClick. That runner is static state
 * shared between tests, so it has to be set before the load and cleared afterwards.
 */
#include "AdmissionTyping.h"
#include "StudentFixture.h"
#include "TwoSchools.h"
#include "fixtures/GridTyping.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "students/AdmissionStore.h"
#include "students/ImageStore.h"
#include "students/frmStudentSchool.h"
#include "students/frmStudentSearch.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

class TestAdmissionScreen : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and again for each data row,
    // so the rows of a data-driven test do not see each other's students.
    void init();
    void cleanup();
    void admitWithAPhotoThenFindLoadChangeAndDelete();
    void saveRefusesAnEmptyFieldOnItsTab();
    void saveAsksTheRights_data();
    void saveAsksTheRights();
    void emptySearchResultLeavesNothingToDelete();
    void searchClosedWithoutAPickLoadsTheSameStudentAgain();
    void studentWithoutPhotoNeverShowsThePreviousOne();
    void firmWithoutClassesIsTold_data();
    void firmWithoutClassesIsTold();
    void listReadAgainAfterTheMasterItOffered();
    void overlongGridTextNamesItsDocument();
    void twoSchoolsFormNumbers_data();
    void twoSchoolsFormNumbers();

private:
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
};

void TestAdmissionScreen::init() {
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
    grantRights(QStringLiteral("STUDENT ADMISSION"), QStringLiteral("YYYYYY"));
    m_msg = std::make_unique<ScriptedMessagesGuard>();
}

void TestAdmissionScreen::cleanup() {
    // The runners installed by the tests capture locals such as listed1 by reference. Clearing the
    // runner here keeps a later test from calling into a stack frame that is gone.
    frmStudentSearch::setRunner({});
    m_msg.reset();
    m_db.reset();
}

// One student's whole life on a single form instance. cmdaddClick has two roles: from rest it
// opens an entry and turns the caption to &Save, and while entering it stores the form and turns
// the caption back to &Add. The same call therefore appears in pairs here.
void TestAdmissionScreen::admitWithAPhotoThenFindLoadChangeAndDelete() {
    frmStudentSchool s;
    QCOMPARE(child<QPushButton>(s, "cmdedit")->isEnabled(), false);
    s.cmdaddClick();
    QCOMPARE(child<QPushButton>(s, "cmdadd")->text(), QStringLiteral("&Save"));
    QCOMPARE(child<QLineEdit>(s, "txtFormNo")->text(), QStringLiteral("1"));
    // The grid has one row per checklist item. Neither of the two is marked complete, so the
    // pending count after loading is 2 as well.
    QCOMPARE(child<QTableWidget>(s, "vsCertificates")->rowCount(), 2);
    QCOMPARE(child<QComboBox>(s, "cboStatus")->currentText(), QStringLiteral("FRESH"));
    typeStudent(s, QStringLiteral("SEEMA"));
    s.setChosenPhoto(pngOf(Qt::green, 16, 20));
    s.cmdaddClick();
    // The description may be evaluated even when the check passes, and back() on an empty list is
    // undefined, hence the emptiness test inside it.
    QVERIFY2((*m_msg)->shown.empty(), (*m_msg)->shown.empty() ? "" : qPrintable((*m_msg)->shown.back().text));
    QCOMPARE(child<QPushButton>(s, "cmdadd")->text(), QStringLiteral("&Add"));
    QCOMPARE(count("STUDENT_MASTER", "STUDENT_NAME = 'SEEMA'"), 1);
    const qint64 studentId = value("SELECT STUDENT_ID FROM STUDENT_MASTER").toLongLong();
    QCOMPARE(ImageStore().load(studentId)->pictures[0], pngOf(Qt::green, 16, 20));

    // Found with the search dialog, as a user picks the only row.
    int listed1 = -1;
    // The dialog is built for real but never executed, so no event loop waits for a user: the
    // runner sets the text, searches and picks in turn. Searching for see finds SEEMA, so case
    // does not matter. listed1 starts at -1, which tells a runner that was never called from an
    // empty result.
    frmStudentSearch::setRunner([&listed1](QWidget* owner, const StudentSearchPolicy& policy) {
        frmStudentSearch dlg(owner, policy);
        dlg.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QStringLiteral("see"));
        dlg.search();
        listed1 = dlg.findChild<QTableWidget*>(QStringLiteral("vsCombo"))->rowCount();
        dlg.pick();
        return dlg.picked();
    });
    s.cmdLoadClick();
    QCOMPARE(listed1, 1);
    QCOMPARE(child<QLineEdit>(s, "txtStudentName")->text(), QStringLiteral("SEEMA"));
    QCOMPARE(child<QLineEdit>(s, "txtStudentNameHindi")->text(), QString::fromUtf8("सीता"));
    QCOMPARE(child<QLineEdit>(s, "txtRegNo")->text(), QStringLiteral("1"));
    QCOMPARE(child<QLabel>(s, "lblPending")->text(), QStringLiteral("Pending Documents= 2"));
    QVERIFY(!child<QLabel>(s, "imgStudent")->pixmap().isNull());
    QVERIFY(child<QPushButton>(s, "cmddelete")->isEnabled());

    // Changed.
    s.cmdeditClick();
    child<QLineEdit>(s, "txtOccupation")->setText(QStringLiteral("TEACHER"));
    s.cmdaddClick();
    QCOMPARE(value("SELECT FATHER_OCCUPATION FROM STUDENT_MASTER").toString(), QStringLiteral("TEACHER"));
    // Still one row: after Edit the same save click updates the loaded student instead of adding a
    // second one.
    QCOMPARE(count("STUDENT_MASTER"), 1);

    // Deleted, after a No that changes nothing.
    s.cmdLoadClick();
    (*m_msg)->answers = {MessageService::Answer::No};
    // The queued No answers the confirmation. The student stays loaded and Delete stays enabled,
    // so the next click can ask again without another search.
    s.cmddeleteClick();
    QCOMPARE(count("STUDENT_MASTER"), 1);
    QVERIFY(child<QPushButton>(s, "cmddelete")->isEnabled());
    (*m_msg)->answers = {MessageService::Answer::Yes};
    s.cmddeleteClick();
    QVERIFY((*m_msg)->sawText(QStringLiteral("Record Deleted")));
    QCOMPARE(count("STUDENT_MASTER"), 0);
    QCOMPARE(count("STUDENT_IMG"), 0);
    // 0 is the value for no student loaded. After a delete the form must let go of the id, or a
    // further Edit or Delete would aim at a row that no longer exists.
    QCOMPARE(s.loadedSemId(), 0);
}

// House is the one field emptied after typeStudent has filled the form. The screen must bring up
// the tab holding that field (index 2, the third tab), stay in entry with the &Save caption and
// keep what was typed.
void TestAdmissionScreen::saveRefusesAnEmptyFieldOnItsTab() {
    frmStudentSchool s;
    s.cmdaddClick();
    typeStudent(s, QStringLiteral("ASHA"));
    child<QComboBox>(s, "cboHouse")->setCurrentIndex(-1);
    s.cmdaddClick();
    QVERIFY((*m_msg)->last());
    QCOMPARE((*m_msg)->last()->text, QStringLiteral("Please Enter House of Student...(F2 for New)"));
    QCOMPARE((*m_msg)->last()->title, QStringLiteral("Student Master"));
    QCOMPARE(child<QTabWidget>(s, "SSTab1")->currentIndex(), 2);
    QCOMPARE(child<QPushButton>(s, "cmdadd")->text(), QStringLiteral("&Save"));
    QCOMPARE(child<QLineEdit>(s, "txtStudentName")->text(), QStringLiteral("ASHA"));
    QCOMPARE(count("STUDENT_MASTER"), 0);
}

// The first letter of the rights string is the right to add and the second the right to change:
// YNYYYY saves a new student but refuses an edit, while NYYYYY refuses a new one.
void TestAdmissionScreen::saveAsksTheRights_data() {
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("saved");
    QTest::newRow("add right saves a new student") << "YNYYYY" << false << true;
    QTest::newRow("edit right alone saves nothing new") << "NYYYYY" << false << false;
    QTest::newRow("add without edit cannot change") << "YNYYYY" << true << false;
    QTest::newRow("add and edit change") << "YYYYYY" << true << true;
}

void TestAdmissionScreen::saveAsksTheRights() {
    QFETCH(QString, rights);
    QFETCH(bool, editing);
    QFETCH(bool, saved);
    // Stored before the rights are narrowed, so each row starts with exactly one student on file,
    // whatever rights it tests.
    const SaveResult stored = AdmissionStore().save(sampleForm(QStringLiteral("stored")), true);
    grantRights(QStringLiteral("STUDENT ADMISSION"), rights);
    frmStudentSchool s;
    if (editing) {
        frmStudentSearch::setRunner([&stored](QWidget*, const StudentSearchPolicy&) {
            return std::optional<FoundEnrolment>(
                FoundEnrolment{stored.studentId, stored.semId, stored.holder, {}, {}, {}, {}, {}});
        });
        s.cmdLoadClick();
        s.cmdeditClick(); // Edit itself asks no right
        child<QLineEdit>(s, "txtStudentName")->setText(QStringLiteral("CHANGED"));
    } else {
        s.cmdaddClick();
        typeStudent(s, QStringLiteral("CHANGED"));
    }
    s.cmdaddClick();
    QCOMPARE(count("STUDENT_MASTER", "STUDENT_NAME = 'CHANGED'"), saved ? 1 : 0);
    // The stored student counts in each row. An edit adds none, so 1; a refused add leaves 1; an
    // allowed add gives the stored one plus the new one, 2.
    QCOMPARE(count("STUDENT_MASTER"), editing || !saved ? 1 : 2);
    if (!saved) {
        QVERIFY((*m_msg)->last());
        QCOMPARE((*m_msg)->last()->title, QStringLiteral("Security Manager"));
        QCOMPARE(child<QPushButton>(s, "cmdadd")->text(), QStringLiteral("&Save"));
    }
}

// Picking on an empty result differs from closing the dialog: here the form is emptied and its ids
// return to 0, while searchClosedWithoutAPickLoadsTheSameStudentAgain keeps the student. Mixing
// the two up would leave the old student's ids behind a form that looks empty.
void TestAdmissionScreen::emptySearchResultLeavesNothingToDelete() {
    const SaveResult shown = AdmissionStore().save(sampleForm(QStringLiteral("shown")), true);
    frmStudentSchool s;
    frmStudentSearch::setRunner([&shown](QWidget*, const StudentSearchPolicy&) {
        return std::optional<FoundEnrolment>(
            FoundEnrolment{shown.studentId, shown.semId, shown.holder, {}, {}, {}, {}, {}});
    });
    s.cmdLoadClick();
    QCOMPARE(child<QLineEdit>(s, "txtStudentName")->text(), QStringLiteral("SHOWN"));
    QCOMPARE(s.loadedAllTransection(), shown.holder);

    // The next search finds nothing and the user picks on the empty list.
    int listed0 = -1;
    frmStudentSearch::setRunner([&listed0](QWidget* owner, const StudentSearchPolicy& policy) {
        frmStudentSearch dlg(owner, policy);
        dlg.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QStringLiteral("nobody"));
        dlg.search();
        listed0 = dlg.findChild<QTableWidget*>(QStringLiteral("vsCombo"))->rowCount();
        dlg.pick();
        return dlg.picked();
    });
    s.cmdLoadClick();
    QCOMPARE(listed0, 0);
    QCOMPARE(s.loadedSemId(), 0);
    QCOMPARE(s.loadedAllTransection(), 0);
    QCOMPARE(child<QLineEdit>(s, "txtStudentName")->text(), QString());
    QVERIFY(!child<QPushButton>(s, "cmddelete")->isEnabled());
    QVERIFY(!child<QPushButton>(s, "cmdedit")->isEnabled());
    // Even a delete forced through leaves the shown student whole.
    (*m_msg)->answers = {MessageService::Answer::Yes};
    // The handler is called directly because a click on the disabled button would do nothing. With
    // Yes queued, the cleared selection is what has to protect the stored student.
    s.cmddeleteClick();
    QCOMPARE(count("STUDENT_MASTER"), 1);
    QCOMPARE(count("ALL_TRANS", "ALL_TRANSECTION = :h", {{":h", shown.holder}}), 1);
    QCOMPARE(count("STUDENT_LIB_REG"), 1);
}

void TestAdmissionScreen::searchClosedWithoutAPickLoadsTheSameStudentAgain() {
    const SaveResult shown = AdmissionStore().save(sampleForm(QStringLiteral("again")), true);
    frmStudentSchool s;
    frmStudentSearch::setRunner([&shown](QWidget*, const StudentSearchPolicy&) {
        return std::optional<FoundEnrolment>(
            FoundEnrolment{shown.studentId, shown.semId, shown.holder, {}, {}, {}, {}, {}});
    });
    s.cmdLoadClick();
    frmStudentSearch::setRunner([](QWidget* owner, const StudentSearchPolicy& policy) {
        frmStudentSearch dlg(owner, policy);
        // cmdClose ends the dialog with nothing picked, and the screen then shows the student it
        // already had rather than clearing the form.
        dlg.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        return dlg.picked();
    });
    s.cmdLoadClick();
    QCOMPARE(s.loadedSemId(), shown.semId);
    QCOMPARE(child<QLineEdit>(s, "txtStudentName")->text(), QStringLiteral("AGAIN"));
    QVERIFY(child<QPushButton>(s, "cmddelete")->isEnabled());
}

// The load with a photo comes before each load without one, so a picture left in the label would
// be noticed. Two ways of having no photo are tried: bytes that cannot be decoded, and no
// STUDENT_IMG row at all.
void TestAdmissionScreen::studentWithoutPhotoNeverShowsThePreviousOne() {
    const SaveResult withPhoto = AdmissionStore().save(sampleForm(QStringLiteral("with")), true);
    const SaveResult without = AdmissionStore().save(sampleForm(QStringLiteral("without")), true);
    ImageStore().save(withPhoto.studentId, {{1, pngOf(Qt::red, 16, 20)}});
    // A picture row whose first slot holds bytes that are no picture.
    ImageStore().save(without.studentId, {{1, QByteArray("not a picture")}});
    frmStudentSchool s;
    auto load = [&s](const SaveResult& r) {
        frmStudentSearch::setRunner([r](QWidget*, const StudentSearchPolicy&) {
            return std::optional<FoundEnrolment>(
                FoundEnrolment{r.studentId, r.semId, r.holder, {}, {}, {}, {}, {}});
        });
        s.cmdLoadClick();
    };
    load(withPhoto);
    QVERIFY(!child<QLabel>(s, "imgStudent")->pixmap().isNull());
    load(without);
    QVERIFY(child<QLabel>(s, "imgStudent")->pixmap().isNull());
    load(withPhoto);
    run("DELETE FROM STUDENT_IMG WHERE STUDENT_ID = :s", {{":s", without.studentId}});
    load(without);
    QVERIFY(child<QLabel>(s, "imgStudent")->pixmap().isNull());
}

// A firm without classes: the class master is offered, then the screen says the
// board has no class; nothing is chosen. Cancel says the firm has no course, on
// the admission screen and on the administrator's records screen alike.
void TestAdmissionScreen::firmWithoutClassesIsTold_data() {
    QTest::addColumn<bool>("administrator");
    QTest::newRow("admission") << false;
    QTest::newRow("administrator") << true;
}

void TestAdmissionScreen::firmWithoutClassesIsTold() {
    QFETCH(bool, administrator);
    session().currentFirmId = 2;
    run(QStringLiteral("DELETE FROM SEMESTER_MASTER WHERE COURSE_ID = 20"));
    run(QStringLiteral("DELETE FROM COURSE_MASTER WHERE UNIVERSITY_ID = 2"));
    QStringList offered;
    QTimer closer;
    // The class master opens modally inside the screen's constructor and would block the test
    // there. The timer keeps firing in that nested event loop, notes the window's name and closes
    // it, so it has to be running before the screen is built.
    connect(&closer, &QTimer::timeout, [&offered] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            offered << w->objectName();
            w->close();
        }
    });
    closer.start(20);
    frmStudentSchool s(
        administrator ? StudentScreenPolicy::administrator() : StudentScreenPolicy::admission(), nullptr);
    closer.stop();
    QCOMPARE(offered, QStringList{QStringLiteral("frmCourseMaster")});
    QVERIFY((*m_msg)->sawText(QStringLiteral("Please update Class Master")));
    const auto* last = (*m_msg)->last();
    QCOMPARE(last->text, QStringLiteral("Please Update Class Master for this Board"));
    QCOMPARE(last->title, QStringLiteral("Class not Updated..."));
    QCOMPARE(last->icon, MessageService::Icon::Information);
    QCOMPARE(child<QComboBox>(s, "cboSemester")->count(), 0);

    // Add turns Close into Cancel, and OnClose then acts as the cancel. The messages are cleared
    // in between, so the single one counted below must come from the cancel.
    s.OnAdd();
    QCOMPARE(child<QPushButton>(s, "cmdclose")->text(), QStringLiteral("&Cancel"));
    (*m_msg)->shown.clear();
    s.OnClose();
    QCOMPARE((*m_msg)->shown.size(), size_t(1));
    last = (*m_msg)->last();
    QCOMPARE(last->text, QStringLiteral("Please Update Courses for this Organizations"));
    QCOMPARE(last->title, QStringLiteral("Courses not Updated..."));
    QCOMPARE(last->icon, MessageService::Icon::Information);
    QCOMPARE(child<QPushButton>(s, "cmdclose")->text(), QStringLiteral("&Close"));
    QCOMPARE(child<QComboBox>(s, "cboCourse")->currentIndex(), -1);
}

// An empty session list offers the session master; a session added there is
// in the list when the master closes, and the other lists are filled too.
void TestAdmissionScreen::listReadAgainAfterTheMasterItOffered() {
    run(QStringLiteral("DELETE FROM SESSION_MASTER"));
    QStringList offered;
    QTimer closer;
    // This timer also inserts a session while the master is open, standing in for the user's save.
    // The form can show 2025-26 only if it reads the list again after offering the master.
    connect(&closer, &QTimer::timeout, [&offered] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            offered << w->objectName();
            // What the user saves in the master meanwhile.
            run(QStringLiteral("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES "
                               "(9, '2025-26', '2025-2026')"));
            w->close();
        }
    });
    closer.start(20);
    frmStudentSchool s;
    closer.stop();
    QCOMPARE(offered, QStringList{QStringLiteral("frmSessionMaster")});
    QVERIFY((*m_msg)->sawText(QStringLiteral("Please update Session Master")));
    auto* sessions = child<QComboBox>(s, "cboSession");
    QCOMPARE(sessions->count(), 1);
    QCOMPARE(sessions->itemText(0), QStringLiteral("2025-26"));
    QVERIFY(child<QComboBox>(s, "cboCity")->count() > 0); // the lists after it were filled too
    QCOMPARE(child<QComboBox>(s, "cboCourse")->currentText(), QStringLiteral("FIRST"));
}

// A board typed past its column in the documents grid is refused naming the
// grid's column and the document, and nothing of the admission is saved.
void TestAdmissionScreen::overlongGridTextNamesItsDocument() {
    frmStudentSchool s;
    QVERIFY(test::activate(&s));
    s.cmdaddClick();
    typeStudent(s, QStringLiteral("ASHA"));
    child<QTabWidget>(s, "SSTab1")->setCurrentIndex(1);
    auto* g = child<QTableWidget>(s, "vsCertificates");
    const int row = g->item(0, 2)->text() == QLatin1String("MARK SHEET") ? 0 : 1;
    // Column 4 holds the board. 151 characters is one more than the 150 named in the message, the
    // shortest text that must be refused.
    QVERIFY(test::typeIntoCell(g, row, 4, QString(151, QLatin1Char('B'))));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    s.cmdaddClick();
    QVERIFY((*m_msg)->last());
    QCOMPARE((*m_msg)->last()->text,
             db::DbError::userMessage(db::kDbValueTooLong, 150, QStringLiteral("BOARD of MARK SHEET")));
    QCOMPARE(count("STUDENT_MASTER"), 0);
    QCOMPARE(child<QPushButton>(s, "cmdadd")->text(), QStringLiteral("&Save"));
}

// Two schools' form numbers (TwoSchools.h) on this screen.
void TestAdmissionScreen::twoSchoolsFormNumbers_data() {
    twoSchoolsFormNumberRows();
}

void TestAdmissionScreen::twoSchoolsFormNumbers() {
    QFETCH(bool, perFirm);
    QFETCH(QStringList, toldB);
    QFETCH(double, storedB);
    session().numberingFlags.registrationFormPerFirm = perFirm;
    AdmissionForm held = sampleForm(QStringLiteral("FIRST HOLDER"));
    held.formNo = QStringLiteral("1");
    AdmissionStore().save(held, true);
    expectTwoSchoolsFormNumbers(perFirm, toldB, storedB,
                                [&](int firm, qint64 course, qint64 section, const QString& name) {
                                    // The firm is switched before the screen is built, because the
                                    // constructor already fills its lists for the current firm.
                                    // The course is chosen before the section, which belongs to a
                                    // course.
                                    session().currentFirmId = firm;
                                    frmStudentSchool s;
                                    s.cmdaddClick();
                                    typeStudent(s, name);
                                    ui::selectComboItem(child<QComboBox>(s, "cboCourse"), course);
                                    ui::selectComboItem(child<QComboBox>(s, "cboSemester"), section);
                                    return typeFormNumberAndSave(s, **m_msg, [&s] { s.cmdaddClick(); });
                                });
}

// The class is declared in a .cpp, so the moc output has to be included here; without it the
// Q_OBJECT members would be undefined at link time.
QTEST_MAIN(TestAdmissionScreen)
#include "tst_admissionscreen.moc"
