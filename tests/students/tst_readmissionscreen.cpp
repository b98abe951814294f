/*
 * Drives the student re-admission screen through its public click methods and named controls, then
 * checks both the widgets and the rows left in the database. A test usually creates a former
 * student, scripts the search dialog to pick that student, calls Load and Add, fills the entry and
 * saves by calling the Add handler a second time. Each test gets a new database and a new message
 * recorder from init(), so row counts such as "one student" can be absolute. The session settings
 * and the search runner are shared by the whole process, so cleanup() puts them back. Money is
 * written to the tables in hundredths and read from the screen in whole rupees: 1200000 is shown
 * as 12000.
 */
#include "StudentFixture.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/Db.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ScreenRegistry.h"
#include "students/AdmissionStore.h"
#include "students/Screens.h"
#include "students/frmStudentReAdmissionSchool.h"
#include "students/frmStudentSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;
using Answer = MessageService::Answer;

namespace {

// Finds a control anywhere below the widget by object name and type. A wrong name or type ends the
// whole run through qFatal, so callers can use the result without a null check.
template <class T> T* child(QWidget& w, const char* name) {
    auto* c = w.findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

QString text(QWidget& s, const char* name) {
    return child<QLineEdit>(s, name)->text();
}

// Selects by the key stored with the entry, not by its text or position. The fee proposal is a
// separate step: tests call lookUpFees() or move the focus out of the list when they need it.
void choose(QWidget& s, const char* list, qint64 key) {
    ui::selectComboItem(child<QComboBox>(s, list), key);
}

// Keeps "nothing selected" apart from a real key: an index of -1 gives nullopt, so a test can tell
// a cleared list from one that still holds a value.
std::optional<qint64> keyOf(QWidget& s, const char* list) {
    auto* c = child<QComboBox>(s, list);
    if (c->currentIndex() < 0)
        return std::nullopt;
    return ui::comboKey(c);
}

// Reads one column of the instalment grid from top to bottom. A cell without an item gives an
// empty string, so the list has as many entries as the grid has rows and positions still match.
QStringList chartColumn(QWidget& s, int column) {
    auto* g = child<QTableWidget>(s, "vsInstallments");
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << (g->item(r, column) ? g->item(r, column)->text() : QString());
    return out;
}

// The search answers as a user who types the name and picks the first row.
void searchPicks(const QString& name) {
    // The lambda copies the name because it runs later, when Load opens the search. It stays
    // installed until another runner replaces it or cleanup() clears it, so a second Load picks
    // the same student.
    frmStudentSearch::setRunner([name](QWidget* owner, const StudentSearchPolicy& p) {
        // The window name in the policy shows which screen asked. A search opened with another
        // policy stops the run here instead of returning a student by chance.
        if (p.windowName != QLatin1String("frmStudentSearchReAd"))
            qFatal("not the re-admission search");
        // The dialog is built but not shown: its methods are called directly, in the order a user
        // would cause them. The current row must be set before pick(), which works on the
        // selection, and picked() then hands the result back to the screen.
        frmStudentSearch dlg(owner, p);
        dlg.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(name);
        dlg.search();
        dlg.findChild<QTableWidget*>(QStringLiteral("vsCombo"))->setCurrentCell(0, 3);
        dlg.pick();
        return dlg.picked();
    });
}

// Loads the former student of that name and opens the re-admission entry.
void loadAndAdd(frmStudentReAdmissionSchool& s, const QString& name) {
    // The runner must be in place before Load, and Load must succeed before Add, because Add
    // without a loaded student only shows a message.
    searchPicks(name);
    s.cmdLoadClick();
    s.cmdaddClick();
}

// A former student who left with a transfer certificate, with an old plan.
SaveResult formerStudent(const QString& name, const QString& status = QStringLiteral("TC")) {
    // The student is first admitted through the real store and then altered by SQL, so the master,
    // enrolment, library and document rows exist as a normal admission leaves them.
    const SaveResult r = AdmissionStore().save(sampleForm(name), true);
    // The status is kept in both the master and the enrolment table, so both are changed. Table
    // names cannot be bound as parameters, which is why they are put in with arg() while the
    // values are bound.
    for (const char* t : {"STUDENT_MASTER", "STUDENT_SEM_DETAILS"})
        run(QStringLiteral("UPDATE %1 SET STUDENT_STATUS = :st WHERE STUDENT_ID = :s").arg(QLatin1String(t)),
            {{QStringLiteral(":st"), status}, {QStringLiteral(":s"), r.studentId}});
    // The due fee of 900000 equals the two chart rows of 450000 added below, and the screen shows
    // it as 9000.
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET TOTAL_FEES = 40000, FEES_DUE = 900000, "
                       "TOTAL_INSTALLMENTS = 2 WHERE SEM_ID = :s"),
        {{QStringLiteral(":s"), r.semId}});
    // New chart ids start above the highest one present, so a test that creates two former
    // students gets no duplicate ids: if the maximum is 2, the next pair is 3 and 4.
    const qint64 base =
        value(QStringLiteral("SELECT COALESCE(MAX(INST_ID), 0) FROM STUDENT_FEE_CHART")).toLongLong();
    // The rows are dated 10-Jan-2020 and 10-Feb-2020, well in the past, so a test can tell the
    // former plan from a new one by date alone.
    for (int i = 1; i <= 2; ++i)
        run(QStringLiteral("INSERT INTO STUDENT_FEE_CHART (INST_ID, SEM_ID, STUDENT_ID, INSTALLMENT_NO, "
                           "INSTALLMENT_DATE, INSTALLMENT_AMT, INSTALLMENT_REM, LEDGER_ID) VALUES "
                           "(:id, :sem, :st, :no, :d, 450000, 'INSTALLMENT FEE', 20)"),
            {{QStringLiteral(":id"), base + i},
             {QStringLiteral(":sem"), r.semId},
             {QStringLiteral(":st"), r.studentId},
             {QStringLiteral(":no"), i},
             {QStringLiteral(":d"), QDate(2020, i, 10)}});
    return r;
}

// Makes every further document row fail in the database, as a broken disk would.
void breakDocuments() {
    // Both triggers fire before an insert, so document rows already stored stay as they are and
    // only new ones fail. PostgreSQL needs a separate function for the trigger to run, while
    // SQLite takes the statement in the trigger body.
    if (db::Db::main().backend() == db::Backend::SQLite) {
        db::Db::main().exec(QStringLiteral("CREATE TRIGGER T_BREAK BEFORE INSERT ON STUDENT_DOCS BEGIN "
                                           "SELECT RAISE(ABORT, 'disk failure'); END"));
    } else {
        db::Db::main().exec(QStringLiteral("CREATE FUNCTION F_BREAK() RETURNS trigger AS $$ BEGIN "
                                           "RAISE EXCEPTION 'disk failure'; END $$ LANGUAGE plpgsql"));
        db::Db::main().exec(QStringLiteral(
            "CREATE TRIGGER T_BREAK BEFORE INSERT ON STUDENT_DOCS FOR EACH ROW EXECUTE FUNCTION F_BREAK()"));
    }
}

void mendDocuments() {
    // PostgreSQL names triggers per table and wants the table in the DROP; SQLite does not accept
    // that clause. Until this runs, every save that adds a document fails.
    db::Db::main().exec(db::Db::main().backend() == db::Backend::SQLite
                            ? QStringLiteral("DROP TRIGGER T_BREAK")
                            : QStringLiteral("DROP TRIGGER T_BREAK ON STUDENT_DOCS"));
}

// The tab page of the screen that holds a control.
void showPageOf(QWidget& s, QWidget* w) {
    // A control on a hidden page cannot take the focus, so the page is brought forward before a
    // focus test. If the control lies on none of the pages, the current page stays.
    auto* tabs = child<QTabWidget>(s, "SSTab1");
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(w))
            tabs->setCurrentIndex(i);
}

// What the tables hold of a re-admission, for "nothing changed" checks.
QStringList snapshot() {
    // Row counts catch added or removed rows, and the status texts catch changes made in place.
    // MIN reduces the statuses to one value; with a single former student it is that student's own
    // status, so TC turning into RE-ADMISSION shows up.
    QStringList out;
    for (const char* t : {"STUDENT_MASTER", "STUDENT_SEM_DETAILS", "ALL_TRANS", "STUDENT_LIB_REG",
                          "STUDENT_DOCS", "STUDENT_FEE_CHART"})
        out << QStringLiteral("%1 %2").arg(QLatin1String(t)).arg(count(QLatin1String(t)));
    out << value(QStringLiteral(
                     "SELECT MIN(STUDENT_STATUS) || '/' || MIN(ADMIT_STATUS) FROM STUDENT_SEM_DETAILS"))
               .toString();
    out << value(QStringLiteral("SELECT MIN(REG_STATUS) FROM STUDENT_LIB_REG")).toString();
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it. A slot
// whose name ends in _data supplies the rows for the slot of the same name, and init() and
// cleanup() then run for each row.
class TestReadmissionScreen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openingShowsNothingAndAddWantsAStudent();
    void loadAddAndSaveTakeTheStudentBackWithANewPlan();
    void loadingKeepsNothingOfThePreviousStudent_data();
    void loadingKeepsNothingOfThePreviousStudent();
    void saveRefusalsWriteNothing_data();
    void saveRefusalsWriteNothing();
    void planBuiltAndCutOnScreenIsTheOneSaved();
    void cancelCloseEscAndDelete();
    void collegeKindOpensTheCollegeEditionOfTheScreen();
    void collegeFieldsFollowTheirRules_data();
    void collegeFieldsFollowTheirRules();
    void collegeAgeBesideTheBirthDate();
    void feeLookUpWithoutAStructureAsksRetryOrCancel();
    void aFailedSaveChangesNothingAndTheNextAsksBothRights();

private:
    // Held by pointer so that init() can build a new one for each test and cleanup() can drop it
    // at a known moment, before the next test starts.
    std::unique_ptr<test::TestDb> m_db;
    // Records the messages the screen shows and supplies the scripted answers, so no message box
    // waits for a user.
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
};

void TestReadmissionScreen::init() {
    // The database must exist before seedSchool(), the rights and the fee rows, which are all
    // stored through it.
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
    // This text must equal FINANCIAL_YR in the fee rows below; otherwise the look-up would find no
    // structure for the year.
    session().financialYearText = QStringLiteral("2024-2025");
    // Each letter stands for one right. The tests here show that N in the second place refuses
    // EDIT, in the third SEARCH and in the fourth DELETE.
    grantRights(QStringLiteral("STUDENT RE ADMISSION"), QStringLiteral("YYYYYY"));
    // The annual structure of section B: registration 500, tuition 12000, exam 300.
    run(QStringLiteral(
        "INSERT INTO COURSE_FEE_STRUCT (STRUCT_ID, COURSE_ID, SEMESTER_ID, LEDGER_ID, FINANCIAL_YR, "
        "ADMIT_TYPE, TUTION_FEE) VALUES (1, 10, 12, 4, '2024-2025', 'DAY-BOARDERS', 50000), "
        "(2, 10, 12, 5, '2024-2025', 'DAY-BOARDERS', 1200000), "
        "(3, 10, 12, 8, '2024-2025', 'DAY-BOARDERS', 30000)"));
    m_msg = std::make_unique<ScriptedMessagesGuard>();
}

void TestReadmissionScreen::cleanup() {
    // The runner is static and would otherwise carry over into the next test with the name it
    // captured.
    frmStudentSearch::setRunner({});
    m_msg.reset();
    m_db.reset();
    // One test switches the session to COLLEGE, and the session outlives the test. Resetting it
    // here works even when that test stops early at a failed check.
    session().institutionKind = QStringLiteral("SCHOOL");
}

void TestReadmissionScreen::openingShowsNothingAndAddWantsAStudent() {
    // A second, later session is added so that the order of the session list can be seen: the
    // later one must come first.
    run(QStringLiteral("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES "
                       "(6, '2025-26', '2025-2026')"));
    frmStudentReAdmissionSchool s;
    QCOMPARE(s.objectName(), QStringLiteral("frmStudentReAdmissionSchool"));
    QCOMPARE(s.windowTitle(), QStringLiteral("Student's Re - Admission..."));
    QCOMPARE(child<QLabel>(s, "lblCourse")->text(), QStringLiteral("Class:"));
    QCOMPARE(child<QTabWidget>(s, "SSTab1")->currentIndex(), 0);
    QVERIFY(!child<QGroupBox>(s, "fraentry")->isEnabled());
    for (const char* b : {"cmdadd", "cmdclose", "cmdLoad"})
        QVERIFY2(child<QPushButton>(s, b)->isEnabled(), b);
    // Edit and Delete need a loaded student, so they start disabled, while Add stays enabled and
    // answers with a message instead.
    for (const char* b : {"cmdedit", "cmddelete"})
        QVERIFY2(!child<QPushButton>(s, b)->isEnabled(), b);
    QCOMPARE(keyOf(s, "cboCourse"), std::optional<qint64>(kClassA));
    // The working firm's classes only: the second firm's class is not offered.
    QCOMPARE(child<QComboBox>(s, "cboCourse")->count(), 1);
    QCOMPARE(child<QComboBox>(s, "cboSemester")->count(), 2);
    QCOMPARE(child<QComboBox>(s, "cboSex")->itemText(0), QStringLiteral("Female"));
    QCOMPARE(child<QComboBox>(s, "cboSession")->itemText(0), QStringLiteral("2025-26"));
    QVERIFY(child<QComboBox>(s, "cboStatus")->isHidden());
    QCOMPARE(child<ui::DateEdit>(s, "dtpInstDate")->dateOrNull(), QDate::currentDate());

    s.cmdaddClick();
    QCOMPARE((*m_msg)->last()->text, QStringLiteral("Load Student Data first..."));
    // The caption is still "&Add", which shows that the refused click did not switch the button to
    // its Save role.
    QCOMPARE(child<QPushButton>(s, "cmdadd")->text(), QStringLiteral("&Add"));

    // Load with the search right refused: the refusal, and no search.
    grantRights(QStringLiteral("STUDENT RE ADMISSION"), QStringLiteral("YYNYYY"));
    // The same runner serves both steps below. The flag must stay false while the right is refused
    // and turn true once it is granted, which proves that the first check was not passing merely
    // because the runner could not be reached.
    bool searched = false;
    frmStudentSearch::setRunner([&searched](QWidget*, const StudentSearchPolicy&) {
        searched = true;
        // An empty optional is what the search returns when it is closed without a choice.
        return std::optional<FoundEnrolment>{};
    });
    s.cmdLoadClick();
    QVERIFY(!searched);
    QVERIFY((*m_msg)->last()->text.startsWith(QStringLiteral("You don't have priviledge to SEARCH")));

    // A search closed without a pick right after opening loads nothing.
    grantRights(QStringLiteral("STUDENT RE ADMISSION"), QStringLiteral("YYYYYY"));
    s.cmdLoadClick();
    QVERIFY(searched);
    QCOMPARE(s.loadedSemId(), qint64(0));
    QVERIFY(!child<QPushButton>(s, "cmdedit")->isEnabled());

    // No admission type defined: the message, and no class chosen.
    run(QStringLiteral("DELETE FROM STUDENT_TYPE"));
    // A second screen is needed because the admission types are checked while the screen opens;
    // the first one was opened before they were deleted.
    frmStudentReAdmissionSchool bare;
    QCOMPARE((*m_msg)->last()->text, QStringLiteral("Please update Admission Types"));
    QCOMPARE(child<QComboBox>(bare, "cboCourse")->currentIndex(), -1);
}

void TestReadmissionScreen::loadAddAndSaveTakeTheStudentBackWithANewPlan() {
    const SaveResult former = formerStudent(QStringLiteral("gopal"));
    frmStudentReAdmissionSchool s;
    // The student was admitted as "gopal" but is searched for and shown in capitals.
    searchPicks(QStringLiteral("GOPAL"));
    s.cmdLoadClick();
    QCOMPARE(s.loadedSemId(), former.semId);
    QCOMPARE(s.loadedRegNo(), former.regNo);
    QCOMPARE(text(s, "txtStudentName"), QStringLiteral("GOPAL"));
    QCOMPARE(keyOf(s, "cboSemester"), std::optional<qint64>(kSecA1));
    QCOMPARE(keyOf(s, "cboCity"), std::optional<qint64>(kCity));
    QCOMPARE(child<QComboBox>(s, "cboStatus")->currentText(), QStringLiteral("TC"));
    // 9000 is the FEES_DUE of 900000 stored by formerStudent(). TOTAL_FEES holds 40000, so a
    // screen that read the wrong column would show another number.
    QCOMPARE(text(s, "txtAmtToPay"), QStringLiteral("9000"));
    QCOMPARE(chartColumn(s, 2), (QStringList{"10-Jan-2020", "10-Feb-2020"}));
    QCOMPARE(child<QTableWidget>(s, "vsCertificates")->rowCount(), 2);
    QCOMPARE(child<QLabel>(s, "lblPending")->text(), QStringLiteral("Pending Documents= 1"));
    QVERIFY(child<QPushButton>(s, "cmdedit")->isEnabled());
    QVERIFY(!child<QGroupBox>(s, "fraentry")->isEnabled());

    // The first call opens the entry and turns the button into Save; the next call on the same
    // method saves. The captions are checked because they show which role the button has.
    s.cmdaddClick();
    QCOMPARE(child<QPushButton>(s, "cmdadd")->text(), QStringLiteral("&Save"));
    QCOMPARE(child<QPushButton>(s, "cmdclose")->text(), QStringLiteral("&Cancel"));
    QCOMPARE(text(s, "txtFormNo"), QStringLiteral("2"));
    // Add clears the section and session so that they must be chosen anew, but keeps the class and
    // proposes a new form number and today's date.
    QCOMPARE(keyOf(s, "cboSemester"), std::nullopt);
    QCOMPARE(keyOf(s, "cboSession"), std::nullopt);
    QCOMPARE(keyOf(s, "cboCourse"), std::optional<qint64>(kClassA));
    QCOMPARE(child<ui::DateEdit>(s, "dtpAdmissionDate")->dateOrNull(), QDate::currentDate());
    QVERIFY(!child<QPushButton>(s, "cmdLoad")->isEnabled());
    QVERIFY(!child<QPushButton>(s, "cmddelete")->isEnabled());

    // The new section's fees are proposed while entering.
    choose(s, "cboSemester", kSecA2);
    choose(s, "cboSession", kSession);
    s.lookUpFees();
    QCOMPARE(text(s, "txtCourseAmt"), QStringLiteral("500"));
    QCOMPARE(text(s, "txtAmtToPay"), QStringLiteral("12000"));
    QCOMPARE(text(s, "txtExamFee"), QStringLiteral("300"));
    child<QLineEdit>(s, "txtInstallment")->setText(QStringLiteral("3"));
    // The count is taken just before saving so that the check after it proves the save showed no
    // message at all, neither an error nor a question.
    const size_t shownBefore = (*m_msg)->shown.size();
    // Saved without Ok: the plan comes from the fee boxes, not the former one.
    s.cmdaddClick();
    QCOMPARE((*m_msg)->shown.size(), shownBefore);
    QCOMPARE(child<QPushButton>(s, "cmdadd")->text(), QStringLiteral("&Add"));
    QCOMPARE(s.loadedSemId(), qint64(0));

    // The highest SEM_ID is the enrolment just saved, because the former student's was created
    // earlier with a lower id.
    const qint64 newSem = value(QStringLiteral("SELECT MAX(SEM_ID) FROM STUDENT_SEM_DETAILS")).toLongLong();
    db::SqlQuery q(QStringLiteral(
        "SELECT D.STUDENT_STATUS, D.ADMIT_STATUS, D.SEMESTER_ID, D.REG_NO, D.HOSTELAR, D.FEES_DUE, "
        "M.FORM_NO, M.STUDENT_NAME, M.STUDENT_STATUS AS MS FROM STUDENT_SEM_DETAILS D "
        "INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID WHERE D.SEM_ID = :s"));
    q.bind(QStringLiteral(":s"), newSem).exec();
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("STUDENT_STATUS")), QStringLiteral("FRESH"));
    QCOMPARE(q.text(QStringLiteral("MS")), QStringLiteral("FRESH"));
    QCOMPARE(q.text(QStringLiteral("ADMIT_STATUS")), QStringLiteral("NEW"));
    QCOMPARE(q.integer(QStringLiteral("SEMESTER_ID")), qint64(kSecA2));
    // The registration number goes over to the new enrolment unchanged, although the student gets
    // a new master row and form number.
    QCOMPARE(q.text(QStringLiteral("REG_NO")), former.regNo);
    QCOMPARE(q.text(QStringLiteral("HOSTELAR")), QStringLiteral("DAY-BOARDERS"));
    // The due fee is the tuition alone: 12000, without the registration fee of 500 or the exam fee
    // of 300.
    QCOMPARE(q.money(QStringLiteral("FEES_DUE")), Money::fromRupees(12000));
    QCOMPARE(q.value(QStringLiteral("FORM_NO")).toInt(), 2);
    q.finish();
    // Six rows are one registration fee, three tuition instalments and two exam fees.
    QCOMPARE(count(QStringLiteral("STUDENT_FEE_CHART"), QStringLiteral("SEM_ID = :s"), {{":s", newSem}}), 6);
    // The former plan is dated 2020, so any of its rows copied to the new enrolment would be
    // counted here.
    QCOMPARE(count(QStringLiteral("STUDENT_FEE_CHART"),
                   QStringLiteral("SEM_ID = :s AND INSTALLMENT_DATE < :d"),
                   {{":s", newSem}, {":d", QDate::currentDate()}}),
             0);
    // Tuition of 12000 in three parts gives 4000 each, stored as 400000. The former rows also use
    // ledger 20 but hold 450000, so they cannot satisfy this count.
    QCOMPARE(count(QStringLiteral("STUDENT_FEE_CHART"),
                   QStringLiteral("SEM_ID = :s AND LEDGER_ID = 20 AND INSTALLMENT_AMT = 400000"),
                   {{":s", newSem}}),
             3);
    QCOMPARE(
        count(QStringLiteral("STUDENT_DOCS"),
              QStringLiteral("STUDENT_ID = (SELECT STUDENT_ID FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s)"),
              {{":s", newSem}}),
        2);
    // The former enrolment is kept and marked as retired; the new one is a separate row.
    QCOMPARE(value(QStringLiteral("SELECT STUDENT_STATUS FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s"),
                   {{":s", former.semId}})
                 .toString(),
             QStringLiteral("RE-ADMISSION"));

    // After the save the screen wants a student loaded again.
    s.cmdaddClick();
    QCOMPARE((*m_msg)->last()->text, QStringLiteral("Load Student Data first..."));
}

void TestReadmissionScreen::loadingKeepsNothingOfThePreviousStudent_data() {
    QTest::addColumn<bool>("college");
    QTest::addColumn<QString>("statusShown");
    QTest::addColumn<QString>("typeShown");
    // The editions differ for a status the list does not offer and for a missing type: the school
    // shows both blank, while the college shows the stored status text and "*".
    QTest::newRow("school") << false << QString() << QString();
    QTest::newRow("college") << true << QStringLiteral("DROP-OUT") << QStringLiteral("*");
}

void TestReadmissionScreen::loadingKeepsNothingOfThePreviousStudent() {
    QFETCH(bool, college);
    QFETCH(QString, statusShown);
    QFETCH(QString, typeShown);
    // The order of loading matters: Asha fills the fields first, and Bina, who lacks most of them,
    // comes second. Whatever Bina lacks would still show Asha's value if the screen did not reset
    // it.
    const SaveResult a = formerStudent(QStringLiteral("asha"));
    const SaveResult b = formerStudent(QStringLiteral("bina"));
    // Asha studied here before and keeps a hostel type the list does not offer.
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET PREVIOUS_REG = 'Yes', STUDENT_ID_SELF = :b, "
                       "HOSTELAR = 'HOSTEL' WHERE SEM_ID = :a"),
        {{":a", a.semId}, {":b", b.semId}});
    // Bina's flag reads "yes" in small letters; a status no list entry has, no
    // type, no blood group, no form number, no birth date.
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET PREVIOUS_REG = 'yes', STUDENT_ID_SELF = :a, "
                       "HOSTELAR = NULL, STUDENT_STATUS = 'DROP-OUT' WHERE SEM_ID = :b"),
        {{":a", a.semId}, {":b", b.semId}});
    run(QStringLiteral("UPDATE STUDENT_MASTER SET BLOOD_GROUP = NULL, FORM_NO = NULL, DOB = NULL, "
                       "FORM_DATE = NULL WHERE STUDENT_ID = :b"),
        {{":b", b.studentId}});
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET SESSION_DATE = NULL WHERE SEM_ID = :b"),
        {{":b", b.semId}});

    frmStudentReAdmissionSchool s(college ? ReadmissionEdition::college_() : ReadmissionEdition::school());
    searchPicks(QStringLiteral("ASHA"));
    s.cmdLoadClick();
    QVERIFY(child<QCheckBox>(s, "chkOld")->isChecked());
    // STUDENT_ID_SELF holds the key of an enrolment, so the list of former registrations is
    // compared with a SEM_ID, not a STUDENT_ID.
    QCOMPARE(keyOf(s, "cboRegOld"), std::optional<qint64>(b.semId));
    QCOMPARE(child<QComboBox>(s, "cboAdmissionType")->currentText(), QStringLiteral("HOSTEL"));
    QCOMPARE(child<QComboBox>(s, "cboStatus")->currentText(), QStringLiteral("TC"));
    QCOMPARE(child<ui::DateEdit>(s, "dtpAdmissionDate")->dateOrNull(), QDate(2024, 7, 1));

    searchPicks(QStringLiteral("BINA"));
    s.cmdLoadClick();
    QCOMPARE(s.loadedSemId(), b.semId);
    // The stored flag must read exactly "Yes" to tick the box. With the box clear the former
    // registration stays unselected too, even though Bina's row points to Asha's enrolment.
    QVERIFY(!child<QCheckBox>(s, "chkOld")->isChecked());
    QCOMPARE(keyOf(s, "cboRegOld"), std::nullopt);
    QCOMPARE(child<QComboBox>(s, "cboStatus")->currentText(), statusShown);
    QCOMPARE(child<QComboBox>(s, "cboAdmissionType")->currentText(), typeShown);
    QCOMPARE(child<QComboBox>(s, "cboBloodGroup")->currentText(), QStringLiteral("*"));
    // A form number of NULL is shown as "0", while the missing birth date leaves its field empty.
    QCOMPARE(text(s, "txtFormNo"), QStringLiteral("0"));
    QVERIFY(child<ui::DateEdit>(s, "dtpBirthDate")->isEmpty());
    // Dates Bina lacks are not Asha's: the admission date reads 01-Jan-2001 and
    // the session date stays empty, as stored (Add makes both today).
    QCOMPARE(child<ui::DateEdit>(s, "dtpAdmissionDate")->dateOrNull(), QDate(2001, 1, 1));
    QVERIFY(child<ui::DateEdit>(s, "dtpSession")->isEmpty());
    QCOMPARE(text(s, "txtStudentName"), QStringLiteral("BINA"));
}

void TestReadmissionScreen::saveRefusalsWriteNothing_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    // The number selects the case in the switch of the test, so a new row here needs a new case
    // there.
    QTest::newRow("relative ticked, none chosen") << 0 << "Please Fill all RED entries";
    QTest::newRow("mother's name blank") << 1 << "Mother Name can't be blank...";
    QTest::newRow("no section") << 2 << "Please Enter Class/Semester...";
    QTest::newRow("edit right refused") << 3 << "You don't have priviledge to EDIT in STUDENT RE ADMISSION";
    QTest::newRow("too many instalments") << 4 << "Total Installments can't be more than 120.";
}

void TestReadmissionScreen::saveRefusalsWriteNothing() {
    QFETCH(int, fault);
    QFETCH(QString, message);
    formerStudent(QStringLiteral("gopal"));
    frmStudentReAdmissionSchool s;
    loadAndAdd(s, QStringLiteral("GOPAL"));
    // The section and session are chosen first so that the entry is complete. Each case then
    // spoils one thing, and the message can be traced to that fault.
    choose(s, "cboSemester", kSecA2);
    choose(s, "cboSession", kSession);
    switch (fault) {
    case 0:
        child<QCheckBox>(s, "chkRelative")->setChecked(true);
        break;
    case 1:
        // Blanks alone count as an empty name.
        child<QLineEdit>(s, "txtMotherName")->setText(QStringLiteral("   "));
        break;
    case 2:
        child<QComboBox>(s, "cboSemester")->setCurrentIndex(-1);
        break;
    case 3:
        // The right is withdrawn after the entry was opened, so the refusal must come from the
        // check made on saving.
        grantRights(QStringLiteral("STUDENT RE ADMISSION"), QStringLiteral("YNYYYY"));
        break;
    case 4:
        // 500 is above the limit of 120 instalments, so the save must stop before it builds any
        // plan.
        child<QLineEdit>(s, "txtInstallment")->setText(QStringLiteral("500"));
        break;
    }
    // ALL_TRANS is compared with a count taken just before the save, since its number of rows
    // depends on the admission that set up the former student.
    const int holders = count(QStringLiteral("ALL_TRANS"));
    s.cmdaddClick();
    // Checks that a message exists before the next line reads it, so a save that shows none gives
    // a failed check and not a crash.
    QVERIFY((*m_msg)->last());
    QCOMPARE((*m_msg)->last()->text, message);
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 1);
    QCOMPARE(count(QStringLiteral("ALL_TRANS")), holders);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("STUDENT_STATUS = 'RE-ADMISSION'")),
             0);
    // The entry stays open after a refusal, so the user can correct the field and save again.
    QVERIFY(s.isEntering());
}

void TestReadmissionScreen::planBuiltAndCutOnScreenIsTheOneSaved() {
    formerStudent(QStringLiteral("gopal"));
    // Only the first exam date is set. The chart below shows its effect: the first exam fee falls
    // on 15-Sep-2027, and the second on the plan's start date.
    run(QStringLiteral("UPDATE COURSE_FEE_STRUCT SET DATE_SEM1 = :d1"), {{":d1", QDate(2027, 9, 15)}});
    frmStudentReAdmissionSchool s;
    loadAndAdd(s, QStringLiteral("GOPAL"));
    // Ok with no section chosen is refused.
    QVERIFY(!s.cmdOkClick());
    QCOMPARE((*m_msg)->last()->text, QStringLiteral("Please Enter Class/Semester..."));
    choose(s, "cboSemester", kSecA2);
    choose(s, "cboSession", kSession);
    child<QLineEdit>(s, "txtCourseAmt")->setText(QStringLiteral("500"));
    child<QLineEdit>(s, "txtAmtToPay")->setText(QStringLiteral("1000"));
    child<QLineEdit>(s, "txtInstallment")->setText(QStringLiteral("3"));
    child<QLineEdit>(s, "txtExamFee")->setText(QStringLiteral("300"));
    // The 31st is chosen because February lacks it, which shows how the monthly dates are derived.
    child<ui::DateEdit>(s, "dtpInstDate")->setDate(QDate(2027, 1, 31));
    QVERIFY(s.cmdOkClick());
    // The order is registration, three instalments, two exam fees. Each instalment date is one
    // month after the previous one, so 31-Jan becomes 28-Feb and then 28-Mar; counting from the
    // start date would give 31-Mar instead.
    QCOMPARE(chartColumn(s, 2), (QStringList{"31-Jan-2027", "31-Jan-2027", "28-Feb-2027", "28-Mar-2027",
                                             "15-Sep-2027", "31-Jan-2027"}));
    // 1000 divided by 3 gives 333 with 1 left over, and the remainder goes to the last instalment:
    // 333 + 333 + 334 = 1000.
    QCOMPARE(chartColumn(s, 3), (QStringList{"500", "333", "333", "334", "300", "300"}));
    // Row 2 removed after the question: the numbers are not renumbered.
    auto* grid = child<QTableWidget>(s, "vsInstallments");
    // The grid counts from 0, so row index 1 is the instalment numbered 2.
    grid->setCurrentCell(1, 1);
    (*m_msg)->answers = {Answer::Yes};
    s.removeChartRow();
    QCOMPARE((*m_msg)->last()->text, QStringLiteral("Delete this Record!!!"));
    QCOMPARE(chartColumn(s, 1), (QStringList{"1", "3", "4", "5", "6"}));
    // The cut plan must be saved as it stands. A plan built again from the fee boxes would bring
    // back the removed row and number the rows 1 to 6.
    s.cmdaddClick();
    QCOMPARE(child<QPushButton>(s, "cmdadd")->text(), QStringLiteral("&Add"));
    const qint64 newSem = value(QStringLiteral("SELECT MAX(SEM_ID) FROM STUDENT_SEM_DETAILS")).toLongLong();
    // Sorting by INST_ID gives the order in which the rows were written, so the check covers the
    // order of the grid as well as the gap at 2.
    db::SqlQuery q(
        QStringLiteral("SELECT INSTALLMENT_NO FROM STUDENT_FEE_CHART WHERE SEM_ID = :s ORDER BY INST_ID"));
    q.bind(QStringLiteral(":s"), newSem).exec();
    QStringList numbers;
    while (q.next())
        numbers << QString::number(q.value(QStringLiteral("INSTALLMENT_NO")).toInt());
    QCOMPARE(numbers, (QStringList{"1", "3", "4", "5", "6"}));
}

void TestReadmissionScreen::cancelCloseEscAndDelete() {
    formerStudent(QStringLiteral("gopal"));
    frmStudentReAdmissionSchool s;
    // The window has to be on screen here because the test sends it key presses and later checks
    // that Esc hides it.
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    searchPicks(QStringLiteral("GOPAL"));
    s.cmdLoadClick();

    // Delete with the right refused: the refusal, logged with the student and class.
    grantRights(QStringLiteral("STUDENT RE ADMISSION"), QStringLiteral("YYYNYY"));
    s.cmddeleteClick();
    QVERIFY((*m_msg)->last()->text.startsWith(QStringLiteral("You don't have priviledge to DELETE")));
    // The query has no filter, so it relies on this refusal being the one logged in the new
    // database. The remark joins the student name and the class name with a hyphen.
    QCOMPARE(value(QStringLiteral("SELECT ADMIN_REMARK FROM USER_EXCEPTIONS")).toString().trimmed(),
             QStringLiteral("Invalid Attempt to DELETE GOPAL-FIRST"));
    // Granted, it changes nothing.
    grantRights(QStringLiteral("STUDENT RE ADMISSION"), QStringLiteral("YYYYYY"));
    s.cmddeleteClick();
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 1);
    // The student must also stay loaded after Delete, because the Edit step below works on the
    // same one.
    QCOMPARE(s.loadedSemId(), value(QStringLiteral("SELECT SEM_ID FROM STUDENT_SEM_DETAILS")).toLongLong());

    // Edit opens the entry with an empty form number; Esc cancels it without a question.
    s.cmdeditClick();
    QVERIFY(s.isEntering());
    // Edit leaves the form number empty, whereas Add proposes the next one; the other fields keep
    // the loaded student.
    QCOMPARE(text(s, "txtFormNo"), QString());
    QCOMPARE(text(s, "txtStudentName"), QStringLiteral("GOPAL"));
    const size_t shown = (*m_msg)->shown.size();
    // Esc depends on the state: during an entry it cancels and leaves the screen open, and
    // otherwise it closes the screen. That is why it is pressed twice in this test.
    QTest::keyClick(&s, Qt::Key_Escape);
    QCOMPARE((*m_msg)->shown.size(), shown);
    QVERIFY(!s.isEntering());
    QCOMPARE(s.loadedSemId(), qint64(0));
    QCOMPARE(text(s, "txtStudentName"), QString());
    QCOMPARE(keyOf(s, "cboCourse"), std::optional<qint64>(kClassA));
    QVERIFY(s.isVisible());
    // Esc again closes the screen.
    QTest::keyClick(&s, Qt::Key_Escape);
    QVERIFY(!s.isVisible());
}

void TestReadmissionScreen::collegeKindOpensTheCollegeEditionOfTheScreen() {
    formerStudent(QStringLiteral("gopal"));
    // The kind is set before the screens are registered and opened, so the college value applies
    // whichever of the two steps reads it.
    session().institutionKind = QStringLiteral("COLLEGE");
    registerScreens();
    QVERIFY(ui::ScreenRegistry::instance().has(QStringLiteral("frmStudentReAdmissionSchool")));
    QVERIFY(ui::ScreenRegistry::instance().open(QStringLiteral("frmStudentReAdmission"), nullptr));
    frmStudentReAdmissionSchool* s = nullptr;
    // open() only reports success, so the window is found among the top-level widgets by name.
    // Visibility is checked as well, to skip a hidden window of the same name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmStudentReAdmission") && w->isVisible())
            s = qobject_cast<frmStudentReAdmissionSchool*>(w);
    QVERIFY(s);
    QVERIFY(s->isModal());
    QVERIFY(s->edition().college);
    QCOMPARE(child<QLabel>(*s, "lblCourse")->text(), QStringLiteral("Course :"));
    QVERIFY(!child<QComboBox>(*s, "cboStatus")->isHidden());

    searchPicks(QStringLiteral("GOPAL"));
    s->cmdLoadClick();
    s->cmdaddClick();
    QVERIFY(!child<QComboBox>(*s, "cboCourse")->isEnabled()); // the course stays the former one
    choose(*s, "cboSemester", kSecA2);
    choose(*s, "cboSession", kSession);
    s->lookUpFees();
    QCOMPARE(text(*s, "txtAmtToPay"), QStringLiteral("12000"));
    QVERIFY(s->cmdOkClick());
    s->cmdaddClick();
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 2);
    // The area, batch, centre and house are not entered in this test, so finding them on the new
    // enrolment shows that they come over from the former one. Section 12 is the one chosen here.
    QCOMPARE(
        count(QStringLiteral("STUDENT_SEM_DETAILS"),
              QStringLiteral("STUDENT_STATUS = 'FRESH' AND AREA_ID = 1 AND BATCH_ID = 1 AND CENTER_ID = 1 "
                             "AND HOUSE_ID = 1 AND SEMESTER_ID = 12")),
        1);
    s->close();
}

void TestReadmissionScreen::collegeFieldsFollowTheirRules_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");    // the text once left (with no refusal)
    QTest::addColumn<QString>("refusal"); // the message when the field will not be left
    // A number is put in its plain form when the field is left: leading zeros go, so "007" becomes
    // "7".
    QTest::newRow("form number 007") << "txtFormNo"
                                     << "007"
                                     << "7" << QString();
    QTest::newRow("form number 1 2") << "txtFormNo"
                                     << "1 2"
                                     << "12" << QString();
    // Only digits and the point are taken here: of the keys 1, 2, a, ., 5 and : the letter and the
    // colon are dropped, leaving "12.5".
    QTest::newRow("form number keys 1 2 a . 5 :") << "txtFormNo"
                                                  << "12a.5:"
                                                  << "12.5" << QString();
    // Blanks in the form number turn into "0" and are accepted, while a field with nothing typed
    // is refused. The mother's name differs: there blanks are refused too.
    QTest::newRow("form number of blanks") << "txtFormNo"
                                           << "   "
                                           << "0" << QString();
    QTest::newRow("empty form number")
        << "txtFormNo" << QString() << QString() << "Form No. can't be blank...";
    QTest::newRow("mother's name of blanks") << "txtMotherName"
                                             << "   " << QString() << "Mother Name can't be blank...";
    QTest::newRow("student name trimmed, in capitals") << "txtStudentName"
                                                       << "  ram lal "
                                                       << "RAM LAL" << QString();
    QTest::newRow("income") << "txtMonthlyIncome"
                            << "12.50"
                            << "12.5" << QString();
    // Mail and guardian are trimmed but keep their case, unlike the student name, which is also
    // put in capitals.
    QTest::newRow("mail keeps its letters") << "txtMailID"
                                            << " Ram@Mail.In "
                                            << "Ram@Mail.In" << QString();
    QTest::newRow("local guardian keeps its letters") << "txtLocalGuardian"
                                                      << " ram lal "
                                                      << "ram lal" << QString();
}

void TestReadmissionScreen::collegeFieldsFollowTheirRules() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QFETCH(QString, refusal);
    formerStudent(QStringLiteral("gopal"));
    frmStudentReAdmissionSchool s(ReadmissionEdition::college_());
    s.show();
    // Focus changes reach the fields only in an active window, so the test waits for activation
    // before it moves the focus.
    s.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    loadAndAdd(s, QStringLiteral("GOPAL"));
    auto* e = child<QLineEdit>(s, qPrintable(field));
    showPageOf(s, e);
    e->setFocus();
    QTRY_VERIFY(e->hasFocus());
    // Add has already filled the field from the former student, so it is emptied first; otherwise
    // the typed keys would follow the old text.
    e->clear();
    // Real key presses pass through the field's own key filter, which setText() would bypass.
    QTest::keyClicks(e, typed);
    // Leave it for a field of the same page that has no check of its own.
    auto* next = child<QLineEdit>(s, field == QLatin1String("txtLocalGuardian") ? "txtLGPhone" : "txtphone");
    const size_t shown = (*m_msg)->shown.size();
    next->setFocus();
    if (refusal.isEmpty()) {
        QTRY_VERIFY(next->hasFocus());
        QCOMPARE(e->text(), left);
        QCOMPARE((*m_msg)->shown.size(), shown);
    } else {
        // The refusal may arrive through the event loop after the focus has moved, so the test
        // polls for it. The focus must then return to the refused field.
        QTRY_VERIFY((*m_msg)->shown.size() > shown);
        QCOMPARE((*m_msg)->last()->text, refusal);
        QCOMPARE((*m_msg)->last()->title, QStringLiteral("Student Master"));
        QTRY_VERIFY(e->hasFocus());
    }
    s.close();
}

void TestReadmissionScreen::collegeAgeBesideTheBirthDate() {
    formerStudent(QStringLiteral("gopal"));
    frmStudentReAdmissionSchool s(ReadmissionEdition::college_());
    s.show();
    loadAndAdd(s, QStringLiteral("GOPAL"));
    auto* birth = child<ui::DateEdit>(s, "dtpBirthDate");
    // Twelve years and one month ago, whatever the day: the days do not count.
    const QDate today = QDate::currentDate();
    // Both dates are built from the first of a month, so no day overflows a short month. In June
    // 2024 the first is 1-May-2012, or 145 months ago: 12 years and 1 month. The second is always
    // three months ahead.
    const QDate cases[] = {QDate(today.year() - 12, 1, 1).addMonths(today.month() - 2),
                           QDate(today.year(), today.month(), 1).addMonths(3)};
    // A date in the future gives negative months, not a borrowed year: -3 months is shown as 0
    // years and -3 months.
    const QStringList years{"12", "0"}, months{"1", "-3"};
    for (int i = 0; i < 2; ++i) {
        birth->setDate(cases[i]);
        // The event is sent straight to the field, so the age is worked out without the window
        // having to be active.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(birth, &out);
        QCOMPARE(text(s, "txtYr"), years[i]);
        QCOMPARE(text(s, "txtMonth"), months[i]);
    }
    // An empty birth date must clear both boxes, or the age of the date before it would stay on
    // view.
    birth->clearDate();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(birth, &out);
    QCOMPARE(text(s, "txtYr"), QString());
    QCOMPARE(text(s, "txtMonth"), QString());
    s.close();
}

void TestReadmissionScreen::feeLookUpWithoutAStructureAsksRetryOrCancel() {
    formerStudent(QStringLiteral("gopal"));
    frmStudentReAdmissionSchool s(ReadmissionEdition::college_());
    s.show();
    s.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    searchPicks(QStringLiteral("GOPAL"));
    s.cmdLoadClick();
    // Not entering: the look-up does nothing.
    const size_t shown = (*m_msg)->shown.size();
    // The student is loaded but Add has not been pressed, so the missing structure must not raise
    // a question yet.
    s.lookUpFees();
    QCOMPARE((*m_msg)->shown.size(), shown);

    s.cmdaddClick();
    // Section A has no structure for the year: leaving its list asks; Retry keeps the entry.
    auto* sem = child<QComboBox>(s, "cboSemester");
    choose(s, "cboSemester", kSecA1);
    // The list must hold the focus first, because the look-up is started by leaving it.
    sem->setFocus();
    QTRY_VERIFY(sem->hasFocus());
    (*m_msg)->answers = {Answer::Retry};
    // The answer is scripted before the focus moves, since the question is asked and answered
    // while the list is being left.
    child<QLineEdit>(s, "txtFormNo")->setFocus();
    QTRY_VERIFY((*m_msg)->shown.size() > shown);
    QCOMPARE((*m_msg)->last()->text, QStringLiteral("Fees Recovery Schedule not Assigned for 'A' of FIRST\r\n"
                                                    "Press 'Cancel' to Update or 'Retry' to Proceed..."));
    QCOMPARE((*m_msg)->last()->buttons, MessageService::Buttons::RetryCancel);
    QVERIFY(s.isEntering());
    QCOMPARE(text(s, "txtAmtToPay"), QStringLiteral("9000")); // the former fee stays
    // Section B has one: its fees are proposed.
    choose(s, "cboSemester", kSecA2);
    // Called directly this time, which gives the same proposal without another change of focus.
    s.lookUpFees();
    QCOMPARE(text(s, "txtCourseAmt"), QStringLiteral("500"));
    QCOMPARE(text(s, "txtAmtToPay"), QStringLiteral("12000"));
    QCOMPARE(text(s, "txtExamFee"), QStringLiteral("300"));
    // Cancel drops the entry as the toolbar's Cancel does; nothing is written.
    choose(s, "cboSemester", kSecA1);
    (*m_msg)->answers = {Answer::Cancel};
    // With Cancel scripted, this one call both asks the question and drops the entry, so the
    // loaded enrolment goes back to 0.
    s.lookUpFees();
    QVERIFY(!s.isEntering());
    QCOMPARE(s.loadedSemId(), qint64(0));
    QCOMPARE(text(s, "txtStudentName"), QString());
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 1);
    s.close();
}

void TestReadmissionScreen::aFailedSaveChangesNothingAndTheNextAsksBothRights() {
    const SaveResult former = formerStudent(QStringLiteral("gopal"));
    frmStudentReAdmissionSchool s(ReadmissionEdition::college_());
    loadAndAdd(s, QStringLiteral("GOPAL"));
    choose(s, "cboSemester", kSecA2);
    choose(s, "cboSession", kSession);
    s.lookUpFees();
    // Building the plan beforehand leaves the document trigger as the only thing that can stop the
    // first save.
    QVERIFY(s.cmdOkClick());
    // Taken after the entry is filled but before the first save, so the same picture serves both
    // refused attempts.
    const QStringList before = snapshot();

    // The database refuses the documents: the error is shown, nothing of the
    // retirement or the new student stays, and the entry stays open.
    breakDocuments();
    s.cmdaddClick();
    QVERIFY((*m_msg)->last()->title.startsWith(QStringLiteral("Error Prompt=")));
    QCOMPARE(snapshot(), before);
    // The student and the entry must outlive the error, because the later saves in this test use
    // them without loading again.
    QVERIFY(s.isEntering());
    QCOMPARE(s.loadedSemId(), former.semId);
    QCOMPARE(text(s, "txtStudentName"), QStringLiteral("GOPAL"));
    mendDocuments();

    // The next Save asks the edit right again.
    grantRights(QStringLiteral("STUDENT RE ADMISSION"), QStringLiteral("YNYYYY"));
    // A right found in order on the failed attempt must not be remembered: it has been withdrawn
    // since, and this save has to notice.
    s.cmdaddClick();
    QCOMPARE((*m_msg)->last()->text,
             QStringLiteral("You don't have priviledge to EDIT in STUDENT RE ADMISSION"));
    QCOMPARE(snapshot(), before);
    grantRights(QStringLiteral("STUDENT RE ADMISSION"), QStringLiteral("YYYYYY"));
    // The third attempt saves the same entry. Two students and one retired enrolment show that the
    // earlier attempts left nothing behind to be counted twice.
    s.cmdaddClick();
    QVERIFY(!s.isEntering());
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 2);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("STUDENT_STATUS = 'RE-ADMISSION'")),
             1);
    // Two documents belong to the former student and two to the new one; a row left by the failed
    // save would make the number higher.
    QCOMPARE(count(QStringLiteral("STUDENT_DOCS")), 4);
}

// Supplies main() with the QApplication that widgets need. The include after it brings in the
// meta-object code for the Q_OBJECT class, which is needed here because the class is declared in a
// source file and not in a header.
QTEST_MAIN(TestReadmissionScreen)
#include "tst_readmissionscreen.moc"
