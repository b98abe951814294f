/*
 * Runs Qt tests of the administrator's student records against a database built anew for each
 * test, through the store in its Administrator mode and through the screens themselves. A test
 * usually saves a student with the store, changes rows by plain SQL to set up the case, edits or
 * deletes, and then reads the tables back. Where a screen would open its search dialog, a scripted
 * runner answers instead, and message boxes are answered from a scripted list. The runner is
 * static state shared by all screens, so it has to be set before the Load click that uses it and
 * is removed after each test.
 */
#include "StudentFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "students/AdmissionStore.h"
#include "students/ImageStore.h"
#include "students/StudentSearch.h"
#include "students/frmStudentSchool.h"
#include "students/frmStudentSearch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

namespace {

// Finds a control by its object name and type. The tests use the result without a null check,
// which holds because a missing control ends the program here.
template <class T> T* child(QWidget& w, const char* name) {
    auto* c = w.findChild<T*>(QLatin1String(name));
    // qFatal aborts the whole test run, so a renamed control shows up by name instead of as a null
    // pointer later on.
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Makes the next searches answer with the student of r without showing a dialog. The runner stays
// installed until the next setRunner call and holds its own copy of r, so the caller's variable
// may go out of scope.
void pickOnSearch(const SaveResult& r) {
    frmStudentSearch::setRunner([r](QWidget*, const StudentSearchPolicy& p) {
        // The administrator's screen opens its own search.
        if (p.windowName != QLatin1String("frmStudentSearchAdmin") &&
            p.windowName != QLatin1String("frmStudentSearch"))
            qFatal("unexpected search");
        // The two ids and the holder are filled in from the save; the remaining members stay
        // empty.
        return std::optional<FoundEnrolment>(
            FoundEnrolment{r.studentId, r.semId, r.holder, {}, {}, {}, {}, {}});
    });
}

// Builds the bind map for ":s". The tests also pass it student ids and holders, so the value need
// not be an enrolment id.
QVariantMap sem(qint64 s) {
    return {{QStringLiteral(":s"), s}};
}

} // namespace

// Holds the fixture that init and cleanup renew around each test function and each data row, so no
// row sees what another one wrote.
class TestAdminRecords : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editKeepsOneChecklistAndTheProvisionalFees();
    void deleteRefusedWhileDocumentsReferToTheEnrolment_data();
    void deleteRefusedWhileDocumentsReferToTheEnrolment();
    void deleteTakesOneEnrolmentAndKeepsTheOthers();
    void twoScreensNeverTouchEachOthersStudent();
    void recordDeletedMeanwhileReturnsTheScreenToIdle();
    void adminSearchListsEveryStatus();
    void aStatusTheListLacksIsNeverOverwritten();
    void workstationsEditingAndDeletingAtOnceStaySound();

private:
    // Declared before the message guard, so it would also be destroyed after it, the same order
    // cleanup uses.
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
};

// The database comes first because seedSchool and grantRights take no connection and work on the
// one that is current.
void TestAdminRecords::init() {
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
    grantRights(QStringLiteral("STUDENT ADMISSION"), QStringLiteral("YYYYYY"));
    m_msg = std::make_unique<ScriptedMessagesGuard>();
}

// Qt Test calls this after a failed check too, so the static search runner cannot leak into the
// next test.
void TestAdminRecords::cleanup() {
    // An empty function takes out the runner that pickOnSearch installed.
    frmStudentSearch::setRunner({});
    m_msg.reset();
    m_db.reset();
}

// Edits a student twice on the administrator's store and checks that fees, instalments and status,
// which were set outside the store, survive in both tables while the address changes.
void TestAdminRecords::editKeepsOneChecklistAndTheProvisionalFees() {
    const SaveResult r = AdmissionStore().save(sampleForm(), true);
    // A provisional admission with its fees, entered on another screen.
    for (const char* t : {"STUDENT_MASTER", "STUDENT_SEM_DETAILS"})
        run(QStringLiteral("UPDATE %1 SET STUDENT_STATUS = 'A/F', TOTAL_FEES = 1250050, FEES_DUE = 300000, "
                           "TOTAL_INSTALLMENTS = 4, HAVE_RELATIVE = 'Yes' WHERE STUDENT_ID = :s")
                .arg(QLatin1String(t)),
            sem(r.studentId));
    // The same tables, now through the administrator's rules: this mode keeps a status such as A/F
    // as it was chosen.
    AdmissionStore admin(db::Db::main(), RecordsScreen::Administrator);
    // The second pass loads what the first one saved, so a value lost or a checklist doubled by a
    // save shows up even if one edit alone would look right.
    for (int i = 0; i < 2; ++i) {
        const auto loaded = admin.load(r.semId);
        QVERIFY(loaded);
        QCOMPARE(loaded->form.studentStatus, QStringLiteral("A/F"));
        AdmissionForm f = loaded->form;
        f.permanentAddress = QStringLiteral("NEW ADDRESS %1").arg(i);
        admin.save(f, false, r.studentId, r.semId);
    }
    // Two checklist entries give two rows. If each save added its rows without replacing the old
    // ones, the count would be 6 after two edits.
    QCOMPARE(count(QStringLiteral("STUDENT_DOCS"), QStringLiteral("STUDENT_ID = :s"), sem(r.studentId)), 2);
    // Two distinct entries rule out the case where one entry is stored twice and the other is
    // missing.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(DISTINCT CLST_ID) FROM STUDENT_DOCS")).toInt(), 2);
    // Master row and enrolment row each carry their own copy of these columns, so both are read.
    for (const char* t : {"STUDENT_MASTER", "STUDENT_SEM_DETAILS"}) {
        db::SqlQuery q(QStringLiteral("SELECT * FROM %1 WHERE STUDENT_ID = :s").arg(QLatin1String(t)));
        q.bind(QStringLiteral(":s"), r.studentId).exec();
        QVERIFY(q.next());
        // Money is stored as whole paise: 1250050 is 12500.50 rupees.
        QCOMPARE(q.money(QStringLiteral("TOTAL_FEES")).paise(), 1250050);
        QCOMPARE(q.money(QStringLiteral("FEES_DUE")).paise(), 300000);
        QCOMPARE(q.value(QStringLiteral("TOTAL_INSTALLMENTS")).toInt(), 4);
        QCOMPARE(q.text(QStringLiteral("HAVE_RELATIVE")), QStringLiteral("Yes"));
        QCOMPARE(q.text(QStringLiteral("STUDENT_STATUS")), QStringLiteral("A/F")); // as chosen
        // The loop ends with i = 1, so the address of the second save is the one that must remain.
        QCOMPARE(q.text(QStringLiteral("PERMANENT_ADD")), QStringLiteral("NEW ADDRESS 1"));
    }
    // A new student on the administrator's screen starts with no fees.
    const SaveResult fresh = admin.save(sampleForm(QStringLiteral("new one")), true);
    // The fees belong to the first student; the same store object must not carry them over into
    // the next admission.
    QCOMPARE(value(QStringLiteral("SELECT TOTAL_FEES FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s"),
                   sem(fresh.semId))
                 .toLongLong(),
             0);
}

// Each row is an INSERT that ties one document to the enrolment bound as :s. The test runs it as
// it stands, so a new row needs that same placeholder.
void TestAdminRecords::deleteRefusedWhileDocumentsReferToTheEnrolment_data() {
    QTest::addColumn<QString>("insert");
    QTest::newRow("receipt")
        << "INSERT INTO STUDENT_FEES (FEES_ID, SEM_ID, FEES_TOTAL, VNO_STATUS) VALUES (1, :s, "
           "100, 'Active')";
    // A cancelled receipt with a total of 0 still refers to the enrolment and blocks the delete
    // like an active one.
    QTest::newRow("cancelled receipt")
        << "INSERT INTO STUDENT_FEES (FEES_ID, SEM_ID, FEES_TOTAL, VNO_STATUS) VALUES (1, :s, 0, 'Inactive')";
    QTest::newRow("certificate") << "INSERT INTO STUDENT_TC (TC_ID, SEM_ID) VALUES (1, :s)";
    QTest::newRow("library loan")
        << "INSERT INTO STUDENT_BOOK_ISSUE (BOOK_ISSUE_ID, SEM_ID, ACCESSION_NO, DATE_ISSUE) "
           "VALUES (1, :s, 1, '2024-07-01')";
    // The return date closes the loan, but its row, here with a fine, still counts as a document.
    QTest::newRow("returned loan with its fine")
        << "INSERT INTO STUDENT_BOOK_ISSUE (BOOK_ISSUE_ID, SEM_ID, ACCESSION_NO, DATE_ISSUE, RETURN_DATE, "
           "FINE_AMOUNT) VALUES (1, :s, 1, '2024-07-01', '2024-07-20', 500)";
}

// Expects the administrator's delete to throw and to leave the enrolment, its library row and its
// checklist as they were.
void TestAdminRecords::deleteRefusedWhileDocumentsReferToTheEnrolment() {
    QFETCH(QString, insert);
    const SaveResult r = AdmissionStore().save(sampleForm(), true);
    putLibraryCopy(1); // the copy a loan names
    run(insert, sem(r.semId));
    AdmissionStore admin(db::Db::main(), RecordsScreen::Administrator);
    QVERIFY_THROWS_EXCEPTION(db::DbError, admin.removeEnrolment(r.studentId, r.semId));
    // The counts are taken after the exception: a delete that had removed some rows before it was
    // refused would show here.
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS")), 1);
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG")), 1);
    QCOMPARE(count(QStringLiteral("STUDENT_DOCS")), 2);
}

// Deletes the two enrolments of one student in turn. The first delete may take just the rows of
// that enrolment; the second, being the last, also takes the checklist and pictures, while the
// master row stays both times.
void TestAdminRecords::deleteTakesOneEnrolmentAndKeepsTheOthers() {
    AdmissionStore store;
    const SaveResult r = store.save(sampleForm(), true);
    ImageStore().save(r.studentId, {{1, QByteArray("picture")}});
    // A second enrolment of the same student (as an upgrade writes it).
    const qint64 later = r.semId + 100;
    // The offset of 100 keeps the new id clear of the saved one, for example 101 beside 1. This
    // row gets no library row of its own.
    run(QStringLiteral(
            "INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, ALL_TRANSECTION, COURSE_ID, SEMESTER_ID, "
            "SESSION_ID, STUDENT_STATUS) VALUES (:n, :st, :h, 10, 12, 5, 'FRESH')"),
        {{QStringLiteral(":n"), later},
         {QStringLiteral(":st"), r.studentId},
         {QStringLiteral(":h"), r.holder}});
    // A fee chart line does not block the delete as a receipt does; it is removed with its
    // enrolment.
    run(QStringLiteral("INSERT INTO STUDENT_FEE_CHART (INST_ID, SEM_ID, STUDENT_ID) VALUES (1, :s, :st)"),
        {{QStringLiteral(":s"), r.semId}, {QStringLiteral(":st"), r.studentId}});
    AdmissionStore admin(db::Db::main(), RecordsScreen::Administrator);
    admin.removeEnrolment(r.studentId, r.semId);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID = :s"), sem(r.semId)), 0);
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("SEM_ID = :s"), sem(r.semId)), 0);
    QCOMPARE(count(QStringLiteral("STUDENT_FEE_CHART")), 0);
    // The student, its other enrolment, its checklist and pictures stay.
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS")), 1);
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 1);
    // Here ":s" carries the holder, which both enrolments share, so it has to outlive the first
    // delete.
    QCOMPARE(count(QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION = :s"), sem(r.holder)), 1);
    QCOMPARE(count(QStringLiteral("STUDENT_DOCS")), 2);
    QCOMPARE(count(QStringLiteral("STUDENT_IMG")), 1);
    // Its last enrolment takes the checklist and pictures along.
    admin.removeEnrolment(r.studentId, later);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS")), 0);
    QCOMPARE(count(QStringLiteral("STUDENT_DOCS")), 0);
    QCOMPARE(count(QStringLiteral("STUDENT_IMG")), 0);
    // Unlike the full delete of the admission store, this one leaves the student on record without
    // any enrolment.
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 1);
    QVERIFY(test::integrity::unbalancedPostings(db::Db::main()).isEmpty());
    // Gone meanwhile: refused, nothing else touched.
    QVERIFY_THROWS_EXCEPTION(db::DbError, admin.removeEnrolment(r.studentId, later));
}

// Opens both screens side by side and checks that each saves and deletes the student it loaded
// itself, although they share one search runner.
void TestAdminRecords::twoScreensNeverTouchEachOthersStudent() {
    const SaveResult a = AdmissionStore().save(sampleForm(QStringLiteral("admin one")), true);
    const SaveResult b = AdmissionStore().save(sampleForm(QStringLiteral("desk one")), true);
    frmStudentRecords admin;
    frmStudentSchool desk;
    QCOMPARE(admin.objectName(), QStringLiteral("frmStudentRecords"));
    // Each pick is set directly before the Load that reads it, since the second call replaces the
    // first.
    pickOnSearch(a);
    admin.cmdLoadClick();
    pickOnSearch(b);
    desk.cmdLoadClick();
    // Each screen keeps the student it loaded, whatever the other picked since.
    admin.cmdeditClick();
    QVERIFY(!child<QPushButton>(admin, "cmdLoad")->isEnabled()); // no Load while editing
    child<QPlainTextEdit>(admin, "txtAddress1")->setPlainText(QStringLiteral("CHANGED BY ADMIN"));
    // During an edit the Add button does the saving.
    admin.cmdaddClick();
    // back() on an empty list is undefined, so the text is read only if a message was shown.
    QVERIFY2((*m_msg)->shown.empty(), (*m_msg)->shown.empty() ? "" : qPrintable((*m_msg)->shown.back().text));
    QCOMPARE(
        value(QStringLiteral("SELECT PERMANENT_ADD FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s"), sem(a.semId))
            .toString(),
        QStringLiteral("CHANGED BY ADMIN"));
    // The desk's student keeps the address it got from the sample form.
    QCOMPARE(
        value(QStringLiteral("SELECT PERMANENT_ADD FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s"), sem(b.semId))
            .toString(),
        QStringLiteral("12 MALL ROAD"));
    // The desk's delete takes its own student, though the admin screen loaded another since.
    pickOnSearch(a);
    admin.cmdLoadClick();
    (*m_msg)->answers = {MessageService::Answer::Yes};
    // The desk's delete removes the master row as well, so the student is looked up in
    // STUDENT_MASTER.
    desk.cmddeleteClick();
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID = :s"), sem(b.studentId)), 0);
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID = :s"), sem(a.studentId)), 1);
    // And the admin's delete takes the enrolment it shows, keeping the student row.
    (*m_msg)->answers = {MessageService::Answer::Yes};
    admin.cmddeleteClick();
    QVERIFY((*m_msg)->sawText(QStringLiteral("Record Deleted")));
    // None is left: the desk removed one student's enrolment and the administrator the other's.
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS")), 0);
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID = :s"), sem(a.studentId)), 1);
}

// Deletes the enrolment between Edit and Save, as another workstation could, and expects the
// screen to report it, drop its loaded record and write nothing.
void TestAdminRecords::recordDeletedMeanwhileReturnsTheScreenToIdle() {
    const SaveResult a = AdmissionStore().save(sampleForm(QStringLiteral("vanishing")), true);
    frmStudentRecords admin;
    pickOnSearch(a);
    admin.cmdLoadClick();
    admin.cmdeditClick();
    // A separate store object does the delete, so the screen learns of it only when it saves.
    AdmissionStore(db::Db::main(), RecordsScreen::Administrator).removeEnrolment(a.studentId, a.semId);
    admin.cmdaddClick();
    QVERIFY(!(*m_msg)->shown.empty());
    // The caption "&Add" together with a loaded id of 0 marks the idle state, out of edit mode.
    QCOMPARE(child<QPushButton>(admin, "cmdadd")->text(), QStringLiteral("&Add"));
    QCOMPARE(admin.loadedSemId(), 0);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS")), 0); // nothing written back
    // Loading it again tells the user and stays idle.
    admin.cmdLoadClick();
    // The runner still answers with the deleted ids, so this Load reaches the store and finds no
    // record there.
    QVERIFY((*m_msg)->sawText(QStringLiteral("This student is no longer on record.")));
    QCOMPARE(child<QLineEdit>(admin, "txtStudentName")->text(), QString());
}

// Gives three students the statuses UPGRADED, NULL and the one a save writes, then compares what
// the search policies let through.
void TestAdminRecords::adminSearchListsEveryStatus() {
    AdmissionStore store;
    const SaveResult up = store.save(sampleForm(QStringLiteral("upgraded")), true);
    const SaveResult none = store.save(sampleForm(QStringLiteral("no status")), true);
    store.save(sampleForm(QStringLiteral("current")), true);
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'UPGRADED' WHERE SEM_ID = :s"),
        sem(up.semId));
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = NULL WHERE SEM_ID = :s"),
        sem(none.semId));
    // Runs the real query with an empty search text, so the policy's excluded statuses make the
    // difference between the lists.
    auto names = [](const StudentSearchPolicy& p) {
        QStringList out;
        for (const FoundEnrolment& e :
             searchEnrolments(db::Db::main(), QString(), kFirmA, std::nullopt, p.excludedStatuses))
            out << e.studentName;
        return out;
    };
    // Saved as upgraded, no status, current, but expected in order of name.
    QCOMPARE(
        names(StudentSearchPolicy::administrator()),
        (QStringList{QStringLiteral("CURRENT"), QStringLiteral("NO STATUS"), QStringLiteral("UPGRADED")}));
    // The other two policies drop the UPGRADED row and also the one whose status is NULL.
    QCOMPARE(names(StudentSearchPolicy::admission()), QStringList{QStringLiteral("CURRENT")});
    QCOMPARE(names(StudentSearchPolicy::readmission()), QStringList{QStringLiteral("CURRENT")});
    frmStudentSearch dlg(nullptr, StudentSearchPolicy::administrator());
    QCOMPARE(dlg.objectName(), QStringLiteral("frmStudentSearchAdmin"));
    QCOMPARE(dlg.findChild<QTableWidget*>(QStringLiteral("vsCombo"))->rowCount(), 3);
    // Rows count from 0, so row 2 is the third name, UPGRADED; pick then takes the current row.
    dlg.findChild<QTableWidget*>(QStringLiteral("vsCombo"))->setCurrentCell(2, 3);
    dlg.pick();
    QVERIFY(dlg.picked());
    QCOMPARE(dlg.picked()->semId, up.semId);
}

// Covers a status the combo box knows and one it does not. The unknown one must stay in the table
// until the user picks another, because the save is refused while nothing is chosen.
void TestAdminRecords::aStatusTheListLacksIsNeverOverwritten() {
    const SaveResult up = AdmissionStore().save(sampleForm(QStringLiteral("upgraded")), true);
    const SaveResult back = AdmissionStore().save(sampleForm(QStringLiteral("readmitted")), true);
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'UPGRADED' WHERE SEM_ID = :s"),
        sem(up.semId));
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'RE-ADMISSION' WHERE SEM_ID = :s"),
        sem(back.semId));
    frmStudentRecords admin;
    auto* status = child<QComboBox>(admin, "cboStatus");
    // "UPGRADED" is the administrator's to choose and is kept by a save.
    pickOnSearch(up);
    admin.cmdLoadClick();
    QCOMPARE(status->currentText(), QStringLiteral("UPGRADED"));
    admin.cmdeditClick();
    admin.cmdaddClick();
    QCOMPARE(value(QStringLiteral("SELECT STUDENT_STATUS FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s"),
                   sem(up.semId))
                 .toString(),
             QStringLiteral("UPGRADED"));
    // "RE-ADMISSION" is not in the list: no entry, and the save asks for one.
    pickOnSearch(back);
    admin.cmdLoadClick();
    // Index -1 means no entry is selected, so the screen does not fall back to the first status in
    // the list.
    QCOMPARE(status->currentIndex(), -1);
    admin.cmdeditClick();
    admin.cmdaddClick();
    // The save stops at the check for a blank status, before it reaches the row compared below.
    QCOMPARE((*m_msg)->last()->text, QStringLiteral("Can't be blank..."));
    QCOMPARE(value(QStringLiteral("SELECT STUDENT_STATUS FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s"),
                   sem(back.semId))
                 .toString(),
             QStringLiteral("RE-ADMISSION"));
}

// Four workers edit, add and delete at the same time, each on its own student, so what they
// compete for is the shared tables and number series.
void TestAdminRecords::workstationsEditingAndDeletingAtOnceStaySound() {
    if (!test::TestDb::usePostgres())
        QSKIP("several workstations at once are a PostgreSQL matter");
    QVector<SaveResult> students;
    for (int i = 0; i < 4; ++i)
        students << AdmissionStore().save(sampleForm(QStringLiteral("student %1").arg(i)), true);
    QVector<AdmissionForm> forms;
    for (const SaveResult& s : students)
        forms << AdmissionStore().load(s.semId)->form;
    // Four workers run rounds 0 to 5, each on the connection handed to it.
    const test::ConcurrentOutcome out =
        test::runConcurrently(*m_db, 4, 6, [&](db::Db& conn, int w, int round) {
            AdmissionStore admin(conn, RecordsScreen::Administrator);
            const SaveResult& s = students[w];
            // In the last round workers 1 and 3 delete their student instead of editing it.
            if (round == 5 && w % 2 == 1) {
                admin.removeEnrolment(s.studentId, s.semId);
                return;
            }
            AdmissionForm f = forms[w];
            f.studentName = QStringLiteral("STUDENT %1 ROUND %2").arg(w).arg(round);
            admin.save(f, false, s.studentId, s.semId);
            if (round == 0)
                admin.save(sampleForm(QStringLiteral("added %1").arg(w)), true);
        });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    // 4 students at the start, plus 4 added in round 0, minus 2 deleted in round 5, leaves 6
    // enrolments.
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS")), 6);
    QVERIFY(test::integrity::duplicateNumbers(db::Db::main(), QStringLiteral("STUDENT_MASTER"),
                                              QStringLiteral("REG_NO_NUM"), {})
                .isEmpty());
    // Every remaining student holds its checklist once.
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) FROM (SELECT STUDENT_ID, CLST_ID FROM STUDENT_DOCS GROUP BY "
                             "STUDENT_ID, CLST_ID HAVING COUNT(*) > 1) d"))
            .toInt(),
        0);
    // One library row for each of the 6 enrolments: a delete takes its row along and an edit adds
    // none.
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG")), 6);
}

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included after
// it.
QTEST_MAIN(TestAdminRecords)
#include "tst_adminrecords.moc"
