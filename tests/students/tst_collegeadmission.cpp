#include "StudentFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/ui/ScreenRegistry.h"
#include "students/AdmissionStore.h"
#include "students/Screens.h"
#include "students/frmStudentSchool.h"
#include "students/frmStudentSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

namespace {

constexpr int kBatch = 4;

// A college form that passes every check of the college edition.
AdmissionForm collegeForm(const QString& name) {
    AdmissionForm f = sampleForm(name);
    f.batchId = kBatch;
    f.centerId = 1;
    f.married = "Yes";
    f.remark = " NEEDS HOSTEL LATER ";
    f.courseFee = "500";
    f.tuitionFee = "5000.50";
    f.instalments = "3";
    // Fields the college screen does not show.
    f.areaId.reset();
    f.houseId.reset();
    f.admissionType.clear();
    f.admitStatus.clear();
    f.schoolVehicle.clear();
    return f;
}

QVariant enrolment(const QString& column, qint64 semId) {
    return value(QString("SELECT %1 FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s").arg(column),
                 {{":s", semId}});
}
QVariant student(const QString& column, qint64 studentId) {
    return value(QString("SELECT %1 FROM STUDENT_MASTER WHERE STUDENT_ID = :s").arg(column),
                 {{":s", studentId}});
}

} // namespace

class TestCollegeAdmission : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newAdmissionKeepsTheCollegePolicy();
    void registrationNumberFollowsItsScope_data();
    void registrationNumberFollowsItsScope();
    void editKeepsWhatTheCollegeDoesNotShow();
    void collegeChecksInTheirOrder_data();
    void collegeChecksInTheirOrder();
    void collegeKindOpensTheCollegeEditionOfOneClass();
    void loadingLeavesNoChoiceOfThePreviousStudent();
    void workstationsAdmittingAndDeletingAtOnce();

private:
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
};

void TestCollegeAdmission::init() {
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
    session().institutionKind = "COLLEGE";
    run("INSERT INTO BATCH_MASTER (BATCH_ID, BATCH_NAME, BATCH_CODE, BATCH_TIMING) VALUES (4, 'MORNING', "
        "'M', '8-12')");
    grantRights("STUDENT ADMISSION", "YYYYYY");
    m_msg = std::make_unique<ScriptedMessagesGuard>();
}

void TestCollegeAdmission::cleanup() {
    frmStudentSearch::setRunner({});
    m_msg.reset();
    m_db.reset();
    resetSession();
}

void TestCollegeAdmission::newAdmissionKeepsTheCollegePolicy() {
    const SaveResult r = AdmissionStore(AdmissionEdition::college_()).save(collegeForm("asha"), true);
    QCOMPARE(enrolment("BATCH_ID", r.semId).toInt(), kBatch);
    QCOMPARE(enrolment("CENTER_ID", r.semId).toInt(), 1);
    QCOMPARE(enrolment("AREA_ID", r.semId).toInt(), 1);
    QCOMPARE(enrolment("HOUSE_ID", r.semId).toInt(), 1);
    QCOMPARE(enrolment("HOSTELAR", r.semId).toString(), QString("DAY-BOARDERS"));
    QCOMPARE(enrolment("ADMIT_STATUS", r.semId).toString(), QString("NEW"));
    QCOMPARE(enrolment("SCHOOL_VEHICLE", r.semId).toString(), QString("No"));
    // The fee boxes, in paise, in both rows.
    QCOMPARE(enrolment("TOTAL_FEES", r.semId).toLongLong(), 50000);
    QCOMPARE(enrolment("FEES_DUE", r.semId).toLongLong(), 500050);
    QCOMPARE(enrolment("TOTAL_INSTALLMENTS", r.semId).toDouble(), 3.0);
    QCOMPARE(student("TOTAL_FEES", r.studentId).toLongLong(), 50000);
    QCOMPARE(student("FEES_DUE", r.studentId).toLongLong(), 500050);
    QCOMPARE(student("MARRIED", r.studentId).toString(), QString("Yes"));
    QCOMPARE(student("PHONE10", r.studentId).toString(), QString("NEEDS HOSTEL LATER"));
    // The college gives no library membership; the documents are stored.
    QCOMPARE(count("STUDENT_LIB_REG", "SEM_ID = :s", {{":s", r.semId}}), 0);
    QCOMPARE(count("STUDENT_DOCS", "STUDENT_ID = :s", {{":s", r.studentId}}), 2);

    // Loaded back as the college screen shows it.
    const auto l = AdmissionStore(AdmissionEdition::college_()).load(r.semId);
    QVERIFY(l);
    QCOMPARE(*l->form.batchId, qint64(kBatch));
    QCOMPARE(l->form.courseFee, QString("500"));
    QCOMPARE(l->form.tuitionFee, QString("5000.5"));
    QCOMPARE(l->form.instalments, QString("3"));
    QCOMPARE(l->form.married, QString("Yes"));

    // The school edition keeps its own rules: membership, typed area and house, totals 0.
    const SaveResult s = AdmissionStore().save(sampleForm("bala"), true);
    QCOMPARE(count("STUDENT_LIB_REG", "SEM_ID = :s", {{":s", s.semId}}), 1);
    QCOMPARE(enrolment("HOUSE_ID", s.semId).toInt(), kHouse);
    QCOMPARE(enrolment("BATCH_ID", s.semId).toInt(), 1);
    QCOMPARE(enrolment("TOTAL_FEES", s.semId).toLongLong(), 0);
}

void TestCollegeAdmission::registrationNumberFollowsItsScope_data() {
    QTest::addColumn<bool>("perFirm");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("regNo");
    QTest::newRow("per firm") << true << "" << 58.0 << "SCH-58";
    QTest::newRow("over all firms") << false << "" << 301.0 << "SCH-301";
    QTest::newRow("typed text wins") << true << "A12" << 0.0 << "SCH-A12";
}

void TestCollegeAdmission::registrationNumberFollowsItsScope() {
    QFETCH(bool, perFirm);
    QFETCH(QString, typed);
    QFETCH(double, number);
    QFETCH(QString, regNo);
    const SaveResult a = AdmissionStore(AdmissionEdition::college_()).save(collegeForm("in a"), true);
    run("UPDATE STUDENT_MASTER SET REG_NO_NUM = 57 WHERE STUDENT_ID = :s", {{":s", a.studentId}});
    AdmissionForm other = collegeForm("in b");
    other.courseId = kClassB;
    other.semesterId = kSecB1;
    const SaveResult b = AdmissionStore(AdmissionEdition::college_()).save(other, true);
    run("UPDATE STUDENT_MASTER SET REG_NO_NUM = 300 WHERE STUDENT_ID = :s", {{":s", b.studentId}});

    session().numberingFlags.rollNumberPerFirm = perFirm;
    AdmissionForm f = collegeForm("new one");
    f.regNo = typed;
    const SaveResult r = AdmissionStore(AdmissionEdition::college_()).save(f, true);
    QCOMPARE(r.regNoNum, number);
    QCOMPARE(student("REG_NO_NUM", r.studentId).toDouble(), number);
    QCOMPARE(enrolment("REG_NO_NUM", r.semId).toDouble(), number);
    QCOMPARE(student("REG_NO", r.studentId).toString(), regNo);
    QCOMPARE(enrolment("REG_NO", r.semId).toString(), regNo);
}

void TestCollegeAdmission::editKeepsWhatTheCollegeDoesNotShow() {
    const SaveResult r = AdmissionStore(AdmissionEdition::college_()).save(collegeForm("asha"), true);
    // Another screen made it an old boarder's enrolment of area 8 and house 7.
    run("UPDATE STUDENT_SEM_DETAILS SET ADMIT_STATUS = 'OLD', HOSTELAR = 'HOSTELLERS', AREA_ID = 8, HOUSE_ID "
        "= 7, "
        "STUDENT_STATUS = 'UPGRADED' WHERE SEM_ID = :s",
        {{":s", r.semId}});
    for (int i = 0; i < 2; ++i) {
        auto l = AdmissionStore(AdmissionEdition::college_()).load(r.semId);
        QVERIFY(l);
        // A stored status that is none of the list's entries is shown, and so written back.
        QCOMPARE(l->form.studentStatus, QString("UPGRADED"));
        l->form.phone1 = QString("98290%1").arg(i);
        AdmissionStore(AdmissionEdition::college_()).save(l->form, false, r.studentId, r.semId);
    }
    QCOMPARE(enrolment("ADMIT_STATUS", r.semId).toString(), QString("OLD"));
    QCOMPARE(enrolment("HOSTELAR", r.semId).toString(), QString("HOSTELLERS"));
    QCOMPARE(enrolment("AREA_ID", r.semId).toInt(), 8);
    QCOMPARE(enrolment("HOUSE_ID", r.semId).toInt(), 7);
    QCOMPARE(enrolment("STUDENT_STATUS", r.semId).toString(), QString("UPGRADED"));
    QCOMPARE(enrolment("PHONE1", r.semId).toString(), QString("982901"));
    QCOMPARE(enrolment("TOTAL_FEES", r.semId).toLongLong(), 50000);
    // Each checklist item once.
    QCOMPARE(count("STUDENT_DOCS", "STUDENT_ID = :s", {{":s", r.studentId}}), 2);
    QCOMPARE(
        value("SELECT COUNT(DISTINCT CLST_ID) FROM STUDENT_DOCS WHERE STUDENT_ID = :s", {{":s", r.studentId}})
            .toInt(),
        2);
}

void TestCollegeAdmission::collegeChecksInTheirOrder_data() {
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("semester") << "semester"
                              << "cboSemester"
                              << "Please Enter Semester Name...(F2 for New)";
    QTest::newRow("state") << "state"
                           << "cboState"
                           << "Please Enter State Name...(F2 for New)";
    QTest::newRow("caste list") << "religion"
                                << "cboCategory"
                                << "Please Enter Caste...(F2 for New)";
    QTest::newRow("batch") << "batch"
                           << "cboBatch"
                           << "Please Enter Batch Timings...(F2 for New)";
    QTest::newRow("centre") << "centre"
                            << "cboCenter"
                            << "Can't be blank...(F2 for New)";
    QTest::newRow("school fields are not asked") << ""
                                                 << ""
                                                 << "";
}

void TestCollegeAdmission::collegeChecksInTheirOrder() {
    QFETCH(QString, missing);
    QFETCH(QString, field);
    QFETCH(QString, message);
    AdmissionForm f = collegeForm("asha");
    if (missing == "semester")
        f.semesterId.reset();
    if (missing == "state")
        f.stateId.reset();
    if (missing == "religion")
        f.religionId.reset();
    if (missing == "batch")
        f.batchId.reset();
    if (missing == "centre")
        f.centerId.reset();
    const auto failure = checkCollegeAdmission(f);
    if (field.isEmpty()) {
        QVERIFY(!failure);
        return;
    }
    QVERIFY(failure);
    QCOMPARE(failure->field, field);
    QCOMPARE(failure->message, message);
}

void TestCollegeAdmission::collegeKindOpensTheCollegeEditionOfOneClass() {
    registerScreens();
    QVERIFY(ui::ScreenRegistry::instance().open("frmStudentMaster", nullptr));
    frmStudentSchool* college = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmStudentMaster")
            college = qobject_cast<frmStudentSchool*>(w);
    QVERIFY(college);
    QVERIFY(college->edition().college);
    QVERIFY(college->isModal());
    college->show();
    QVERIFY(!college->findChild<QComboBox*>("cboBatch")->isHidden());
    QVERIFY(!college->findChild<QComboBox*>("cboCenter")->isHidden());
    QVERIFY(college->findChild<QComboBox*>("cboArea")->isHidden());
    QVERIFY(college->findChild<QComboBox*>("cboHouse")->isHidden());
    QVERIFY(college->findChild<QComboBox*>("cboBatch")->findText("MORNING") >= 0);
    QVERIFY(!college->findChild<QWidget*>("fraFee")->isEnabled());
    bool courseLabel = false;
    for (QLabel* l : college->findChildren<QLabel*>())
        courseLabel = courseLabel || l->text() == "Course :";
    QVERIFY(courseLabel);
    college->close();

    frmStudentSchool school;
    QCOMPARE(school.objectName(), QString("frmStudentSchool"));
    QVERIFY(!school.edition().college);
    QVERIFY(school.findChild<QComboBox*>("cboBatch")->isHidden());
    QVERIFY(!school.findChild<QComboBox*>("cboArea")->isHidden());
}

void TestCollegeAdmission::loadingLeavesNoChoiceOfThePreviousStudent() {
    const SaveResult withState = AdmissionStore(AdmissionEdition::college_()).save(collegeForm("asha"), true);
    const SaveResult noState = AdmissionStore(AdmissionEdition::college_()).save(collegeForm("bina"), true);
    run("UPDATE STUDENT_MASTER SET STATE_ID = NULL WHERE STUDENT_ID = :s", {{":s", noState.studentId}});
    frmStudentSchool s(AdmissionEdition::college_());
    s.show();
    auto load = [&s](const SaveResult& r) {
        frmStudentSearch::setRunner([r](QWidget*, const StudentSearchPolicy&) {
            return std::optional<FoundEnrolment>(FoundEnrolment{r.studentId, r.semId, r.holder, {}, {}, {}, {}, {}});
        });
        s.cmdLoadClick();
    };
    load(withState);
    QCOMPARE(s.findChild<QComboBox*>("cboState")->currentIndex() >= 0, true);
    load(noState);
    QCOMPARE(s.findChild<QLineEdit*>("txtStudentName")->text(), QString("BINA"));
    QCOMPARE(s.findChild<QComboBox*>("cboState")->currentIndex(), -1);
    s.cmdeditClick();
    s.cmdaddClick();
    QVERIFY((*m_msg)->sawText("Please Enter State Name...(F2 for New)"));
    QVERIFY(student("STATE_ID", noState.studentId).isNull());
}

void TestCollegeAdmission::workstationsAdmittingAndDeletingAtOnce() {
    // Four workstations admit five college students each at the same time.
    const test::ConcurrentOutcome added = test::runConcurrently(*m_db, 4, 5, [](db::Db& conn, int w, int r) {
        AdmissionStore(conn, AdmissionEdition::college_())
            .save(collegeForm(QString("student %1 %2").arg(w).arg(r)), true);
    });
    QVERIFY2(added.failures.isEmpty() && added.refusals.isEmpty(),
             qPrintable((added.failures + added.refusals).join('\n')));
    QCOMPARE(count("STUDENT_MASTER"), 20);
    QCOMPARE(value("SELECT COUNT(DISTINCT ALL_TRANSECTION) FROM STUDENT_MASTER").toInt(), 20);
    QCOMPARE(value("SELECT COUNT(DISTINCT REG_NO_NUM) FROM STUDENT_MASTER").toInt(), 20);
    QCOMPARE(value("SELECT COUNT(DISTINCT SEM_ID) FROM STUDENT_SEM_DETAILS").toInt(), 20);
    QVERIFY(test::integrity::duplicateNumbers(m_db->db(), "STUDENT_MASTER", "REG_NO_NUM").isEmpty());

    // Edits racing deletes of the same students: whatever wins, no enrolment
    // is left without its student and no checklist item is stored twice.
    QList<qint64> semIds;
    db::SqlQuery q("SELECT SEM_ID FROM STUDENT_SEM_DETAILS ORDER BY SEM_ID");
    q.exec();
    while (q.next())
        semIds << q.integer("SEM_ID");
    QList<LoadedAdmission> loaded;
    for (qint64 semId : semIds)
        if (auto l = AdmissionStore(AdmissionEdition::college_()).load(semId))
            loaded << *l;
    QCOMPARE(loaded.size(), 20);
    const test::ConcurrentOutcome raced = test::runConcurrently(*m_db, 4, 5, [&](db::Db& conn, int w, int r) {
        const LoadedAdmission& l = loaded[r * 4 + (w / 2) * 2 % 4];
        if (w % 2 == 0)
            AdmissionStore(conn, AdmissionEdition::college_()).save(l.form, false, l.studentId, l.semId);
        else
            AdmissionStore(conn, AdmissionEdition::college_()).remove(l.studentId, l.semId, l.holder);
    });
    QVERIFY(!raced.sawDeadlock());
    QCOMPARE(count("STUDENT_SEM_DETAILS", "STUDENT_ID NOT IN (SELECT STUDENT_ID FROM STUDENT_MASTER)"), 0);
    QCOMPARE(count("STUDENT_MASTER", "STUDENT_ID NOT IN (SELECT STUDENT_ID FROM STUDENT_SEM_DETAILS)"), 0);
    QCOMPARE(
        value(
            "SELECT COUNT(*) FROM (SELECT STUDENT_ID, CLST_ID FROM STUDENT_DOCS GROUP BY STUDENT_ID, CLST_ID "
            "HAVING COUNT(*) > 1) d")
            .toInt(),
        0);
}

QTEST_MAIN(TestCollegeAdmission)
#include "tst_collegeadmission.moc"
