#include "fixtures/Snapshot.h"
#include "fixtures/TestDb.h"
#include "frontoffice/FollowUps.h"
#include "frontoffice/FrontOfficeFixture.h"
#include "frontoffice/FrontOfficeReports.h"
#include "frontoffice/frmStudentEnquiry.h"
#include "frontoffice/frmStudentEnquiryFee.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "students/AdmissionStore.h"
#include "students/ProvisionalAdmission.h"
#include "students/Readmission.h"
#include "students/StudentFixture.h"
#include "students/TransferCertificate.h"
#include "students/frmStudentNew.h"
#include "students/frmStudentSchool.h"
#include "students/frmStudentSearch.h"
#include "students/frmStudentTC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

// Every stored document of the students' office and the front office survives load, Edit and Save untouched:
// each column of each row it owns, the rows other screens own beside it, and its postings stay as they were.
// The documents are stored by the writers their screens call, with fractional figures and a date left empty
// where the document has one to leave; each is then loaded as the user loads it and saved through its
// screen's own save.

namespace {

// The tables the documents of these screens write or keep beside them, with
// the line and posting keys a save may take anew.
QList<test::SnapshotTable> tables() {
    return {{QStringLiteral("ALL_TRANS"), {}},
            {QStringLiteral("STUDENT_MASTER"), {}},
            {QStringLiteral("STUDENT_SEM_DETAILS"), {}},
            {QStringLiteral("STUDENT_DOCS"), {QStringLiteral("DOC_ID")}},
            {QStringLiteral("STUDENT_FEE_CHART"), {}},
            {QStringLiteral("STUDENT_LIB_REG"), {}},
            {QStringLiteral("STUDENT_TC"), {}},
            // A posting's MONTH is its month and its TRANS_ID.
            {QStringLiteral("TRANSECTION_MASTER"), {QStringLiteral("TRANS_ID"), QStringLiteral("MONTH")}}};
}

using test::expectSame;

template <class T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Nothing the user must answer was shown (a refusal or an error would be).
void expectNoMessage(ScriptedMessagesGuard& msgs) {
    QVERIFY2(msgs->shown.empty(), msgs->shown.empty() ? "" : qPrintable(msgs->shown.back().text));
}

// ---- The students' office ------------------------------------------------

// The search the screens open answers with the stored enrolment.
void searchFinds(const SaveResult& r) {
    frmStudentSearch::setRunner([r](QWidget*, const StudentSearchPolicy&) {
        return std::optional<FoundEnrolment>(
            FoundEnrolment{r.studentId, r.semId, r.holder, {}, {}, {}, {}, {}});
    });
}

// An admission with fractional income and fees, no session date, and a
// library membership (form fee 100.00, fee 500.50, "Inactive") beside an
// older, upgraded one: the membership rows are the library's own.
SaveResult admitted(const AdmissionEdition& edition) {
    AdmissionForm f = sampleForm(QStringLiteral("asha rani"));
    f.sessionDate = QDate();
    if (edition.college) {
        session().institutionKind = QStringLiteral("COLLEGE");
        run(QStringLiteral("INSERT INTO BATCH_MASTER (BATCH_ID, BATCH_NAME, BATCH_CODE, BATCH_TIMING) VALUES "
                           "(4, 'MORNING', 'M', '8-12')"));
        f.batchId = 4;
        f.centerId = 1;
        f.married = QStringLiteral("No");
        f.remark = QStringLiteral("NEEDS HOSTEL LATER");
        f.courseFee = QStringLiteral("500.25");
        f.tuitionFee = QStringLiteral("5000.50");
        f.instalments = QStringLiteral("3");
        f.areaId.reset();
        f.houseId.reset();
        f.admissionType.clear();
        f.admitStatus.clear();
        f.schoolVehicle.clear();
    }
    const SaveResult r = AdmissionStore(edition).save(f, true);
    return r;
}

void keepOwnMembership(const SaveResult& r) {
    run(QStringLiteral("UPDATE STUDENT_LIB_REG SET FORM_FEE = 10000, MEMBERSHIP_FEE = 50050, "
                       "REG_STATUS = 'Inactive' WHERE SEM_ID = :s"),
        {{QStringLiteral(":s"), r.semId}});
}

// Loads the enrolment on the screen, Edit, Save.
void resaveAdmission(frmStudentSchool& s, const SaveResult& r, ScriptedMessagesGuard& msgs) {
    searchFinds(r);
    s.cmdLoadClick();
    QCOMPARE(s.loadedSemId(), r.semId);
    s.cmdeditClick();
    QVERIFY(s.isEntering());
    s.cmdaddClick();
    expectNoMessage(msgs);
    QVERIFY(!s.isEntering());
}

using StudentCase = std::function<void(ScriptedMessagesGuard&)>;

// The school's admission, its form and TC numbers as an earlier version kept
// them: a form number of eleven decimals and a TC number of 100000 (which a
// double's own text writes 1e+05), the enrolment's as text.
void schoolAdmission(ScriptedMessagesGuard& msgs) {
    const SaveResult r = admitted(AdmissionEdition::school());
    keepOwnMembership(r);
    run(QStringLiteral("UPDATE STUDENT_MASTER SET FORM_NO = :f, TC_NUMBER = :tc WHERE STUDENT_ID = :s"),
        {{QStringLiteral(":f"), 12.34567890123},
         {QStringLiteral(":tc"), 100000.0},
         {QStringLiteral(":s"), r.studentId}});
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET TC_NUMBER = '100000' WHERE SEM_ID = :s"),
        {{QStringLiteral(":s"), r.semId}});
    const QStringList before = test::snapshot(tables());
    frmStudentSchool s;
    resaveAdmission(s, r, msgs);
    if (!QTest::currentTestFailed())
        expectSame(before, test::snapshot(tables()));
}

void collegeAdmission(ScriptedMessagesGuard& msgs) {
    const SaveResult r = admitted(AdmissionEdition::college_());
    const QStringList before = test::snapshot(tables());
    frmStudentSchool s(AdmissionEdition::college_());
    resaveAdmission(s, r, msgs);
    if (!QTest::currentTestFailed())
        expectSame(before, test::snapshot(tables()));
}

// The administrator's screen edits an enrolment whose membership the library
// keeps: the current one with its fees and status, and an older upgraded one.
void studentRecords(ScriptedMessagesGuard& msgs) {
    const SaveResult r = admitted(AdmissionEdition::school());
    keepOwnMembership(r);
    run(QStringLiteral(
            "INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, ALL_TRANSECTION, COURSE_ID, "
            "SEMESTER_ID, SESSION_ID, STUDENT_STATUS, REG_NO, REG_NO_NUM) VALUES (:n, :st, :h, 10, "
            "12, 5, 'UPGRADED', :reg, :num)"),
        {{QStringLiteral(":n"), r.semId + 100},
         {QStringLiteral(":st"), r.studentId},
         {QStringLiteral(":h"), r.holder},
         {QStringLiteral(":reg"), r.regNo},
         {QStringLiteral(":num"), r.regNoNum}});
    run(QStringLiteral("INSERT INTO STUDENT_LIB_REG (LIB_REG_ID, SEM_ID, LIB_REG_NO, LIB_REG_NO_TXT, "
                       "FORM_FEE, MEMBERSHIP_FEE, REG_STATUS) VALUES (:id, :s, 7, '7', 2525, 0, 'UPGRADED')"),
        {{QStringLiteral(":id"), 900}, {QStringLiteral(":s"), r.semId + 100}});
    const QStringList before = test::snapshot(tables());
    frmStudentRecords s;
    resaveAdmission(s, r, msgs);
    if (!QTest::currentTestFailed())
        expectSame(before, test::snapshot(tables()));
}

ProvisionalForm applicant() {
    ProvisionalForm f;
    f.courseId = kClassA;
    f.semesterId = kSecA1;
    f.sessionId = kSession;
    f.formNo = QStringLiteral("1");
    f.studentName = QStringLiteral("meena");
    f.fatherName = QStringLiteral("hari");
    f.sex = QStringLiteral("Female");
    f.status = QStringLiteral("A/F");
    f.admissionDate = QDate(2024, 4, 1);
    f.registrationFee = QStringLiteral("500.50");
    f.tuitionFee = QStringLiteral("1000.25");
    f.instalments = QStringLiteral("3");
    f.examFee = QStringLiteral("300");
    f.firstInstalment = QDate(2027, 1, 31);
    return f;
}

void provisional(ScriptedMessagesGuard& msgs) {
    const ProvisionalForm f = applicant();
    const SaveResult r = ProvisionalAdmissionStore().save(
        f, InstalmentChart::build(chartInputOf(f, ExamDates{})).rows, true, 0, 0, QDate(2024, 7, 10));
    const QStringList before = test::snapshot(tables());
    searchFinds(r);
    frmStudentNew s;
    s.cmdLoadClick();
    QCOMPARE(s.loadedSemId(), r.semId);
    s.cmdeditClick();
    s.cmdaddClick();
    expectNoMessage(msgs);
    QVERIFY(!s.isEntering());
    if (!QTest::currentTestFailed())
        expectSame(before, test::snapshot(tables()));
}

// A former student re-admitted with a plan of fractional instalments; the new
// enrolment is then corrected on the admission screen untouched.
void readmission(ScriptedMessagesGuard& msgs) {
    const SaveResult former = admitted(AdmissionEdition::school());
    for (const char* t : {"STUDENT_MASTER", "STUDENT_SEM_DETAILS"})
        run(QStringLiteral("UPDATE %1 SET STUDENT_STATUS = 'TC' WHERE STUDENT_ID = :s").arg(QLatin1String(t)),
            {{QStringLiteral(":s"), former.studentId}});
    const auto loaded = ReadmissionStore().loadFormer(former.semId);
    QVERIFY(loaded);
    ReadmissionForm f = loaded->form;
    f.person.semesterId = kSecA2;
    f.person.sessionId = kSession;
    f.person.formNo = QStringLiteral("2");
    f.person.admissionDate = QDate(2024, 8, 1);
    f.registrationFee = QStringLiteral("500.50");
    f.tuitionFee = QStringLiteral("1000.25");
    f.instalments = QStringLiteral("3");
    ChartInput in;
    in.registration = Money::fromPaise(50050);
    in.tuition = Money::fromPaise(100025);
    in.count = 3;
    in.firstDate = QDate(2024, 9, 10);
    const SaveResult r = ReadmissionStore().readmit(former.studentId, f, InstalmentChart::build(in).rows);
    const QStringList before = test::snapshot(tables());
    frmStudentSchool s;
    resaveAdmission(s, r, msgs);
    if (!QTest::currentTestFailed())
        expectSame(before, test::snapshot(tables()));
}

// A certificate without the date the dues are paid up to.
void transferCertificate(ScriptedMessagesGuard& msgs) {
    const SaveResult r = admitted(AdmissionEdition::school());
    TcDetails d;
    d.requestDate = QDate(2025, 3, 1);
    d.issueDate = QDate(2025, 3, 10);
    d.bookNo = QStringLiteral("B-1");
    d.tcNumber = QStringLiteral("0012");
    d.lastClassResult = QStringLiteral("Pass");
    d.failedTimes = QStringLiteral("0");
    d.subjects = QStringLiteral("HINDI, ENGLISH");
    d.qualified = QStringLiteral("Yes");
    d.forClass = QStringLiteral("SECOND");
    d.workingDays = QStringLiteral("220.5");
    d.daysPresent = QStringLiteral("201");
    d.ncc = QStringLiteral("Nil");
    d.conduct = QStringLiteral("Good");
    d.reason = QStringLiteral("PARENTS TRANSFERRED");
    d.classTeacher = QStringLiteral("MRS SHARMA");
    d.checkedBy = QStringLiteral("MR GUPTA");
    const qint64 tc = TransferCertificates().saveNew(r.semId, r.holder, d);
    const QStringList before = test::snapshot(tables());
    frmStudentTC::setCertificatePicker([&](QWidget*) {
        FoundCertificate c;
        c.studentId = r.studentId;
        c.semId = r.semId;
        c.tcId = tc;
        return std::optional<FoundCertificate>(c);
    });
    frmStudentTC s;
    s.cmdLoadClick();
    QCOMPARE(s.mode(), frmStudentTC::Mode::Loaded);
    s.cmdeditClick();
    QCOMPARE(s.mode(), frmStudentTC::Mode::Editing);
    s.cmdaddClick();
    expectNoMessage(msgs);
    QCOMPARE(s.mode(), frmStudentTC::Mode::Idle);
    frmStudentTC::setCertificatePicker({});
    if (!QTest::currentTestFailed())
        expectSame(before, test::snapshot(tables()));
}

// ---- The front office ----------------------------------------------------

using Fx = test::FrontOfficeFixture;

QList<test::SnapshotTable> frontOfficeTables() {
    return {{QStringLiteral("STUDENT_ENQUIRY"), {}},
            // A receipt saved again is a new row under its kept number (MONTH
            // ends with the row's key).
            {QStringLiteral("STUDENT_ENQUIRY_FEE"), {QStringLiteral("ENQ_FEE_ID"), QStringLiteral("MONTH")}},
            {QStringLiteral("STUDENT_ENQUIRY_FOLLOW"), {}},
            {QStringLiteral("TRANSECTION_MASTER"), {QStringLiteral("TRANS_ID"), QStringLiteral("MONTH")}}};
}

// An enquiry with no date of birth, a fractional income and a receipt of
// 250.50 taken on an earlier day, as the enquiry screen saves them (the
// receipt's remark is the enquiry's).
qint64 storeEnquiry(const frontoffice::Edition& edition) {
    frontoffice::Enquiry e = Fx::enquiry(QStringLiteral("ASHA"));
    e.birthDate = QDate();
    e.income = Money::fromPaise(1250050);
    e.remark = QStringLiteral("WANTS TRANSPORT");
    if (edition.college)
        e.employment = QStringLiteral("NOT EMPLOYED");
    frontoffice::FormFeeInput fee = Fx::fee(0, QDate(2024, 8, 6));
    fee.amount = Money::fromPaise(25050);
    fee.remark = e.remark;
    return frontoffice::EnquiryWriter().save(e, edition, fee).enquiryId;
}

// Finds the enquiry by name on the enquiry screen, Edit, Save without a new receipt.
void resaveEnquiry(const frontoffice::Edition& edition, ScriptedMessagesGuard& msgs) {
    frontoffice::frmStudentEnquiry s(edition);
    child<QLineEdit>(s, "txtSearch")->setText(QStringLiteral("ASHA"));
    s.search();
    s.fillFromCombo(0);
    QCOMPARE(child<QLineEdit>(s, "txtStudentName")->text(), QStringLiteral("ASHA"));
    s.clickEdit();
    QVERIFY(!s.isNewEnquiry());
    msgs->answers = {MessageService::Answer::No};
    s.clickAdd();
    QVERIFY(msgs->sawText(QStringLiteral("Generate Receipt for Admission Form...")));
    QCOMPARE(child<QPushButton>(s, "cmdadd")->text(), QStringLiteral("&Add"));
}

void schoolEnquiry(ScriptedMessagesGuard& msgs) {
    storeEnquiry(frontoffice::Edition::school());
    const QStringList before = test::snapshot(frontOfficeTables());
    resaveEnquiry(frontoffice::Edition::school(), msgs);
    if (!QTest::currentTestFailed())
        expectSame(before, test::snapshot(frontOfficeTables()));
}

// A college enquiry whose first call was recorded on the follow-up screen:
// the chain's rows are the follow-up screen's, kept by the enquiry's save.
void followUp(ScriptedMessagesGuard& msgs) {
    session().institutionKind = QStringLiteral("COLLEGE");
    const qint64 id = storeEnquiry(frontoffice::Edition::college_());
    const qint64 first =
        db::SqlQuery::scalar(QStringLiteral("SELECT MIN(FOLLOW_ID) FROM STUDENT_ENQUIRY_FOLLOW"))
            .toLongLong();
    frontoffice::FollowUpInput call;
    call.listDay = QDate(2024, 8, 9);
    call.response = QStringLiteral("WILL VISIT");
    call.remark = QStringLiteral("CALL AGAIN");
    call.category = QStringLiteral("HOT");
    call.finalStatus = QStringLiteral("Open");
    frontoffice::FollowUps().record(first, id, call); // no next call date
    const QStringList before = test::snapshot(frontOfficeTables());
    resaveEnquiry(frontoffice::Edition::college_(), msgs);
    if (!QTest::currentTestFailed())
        expectSame(before, test::snapshot(frontOfficeTables()));
}

// The receipt chosen on the receipt screen, Edit, Save: its number, date,
// amount and postings stay.
void formFeeReceipt(ScriptedMessagesGuard& msgs) {
    storeEnquiry(frontoffice::Edition::school());
    const QStringList before = test::snapshot(frontOfficeTables());
    frontoffice::frmStudentEnquiryFee s(frontoffice::Edition::school());
    child<QCheckBox>(s, "chkPaid")->setChecked(true);
    child<QLineEdit>(s, "txtSearch")->setText(QStringLiteral("ASHA"));
    s.search();
    s.fillFromCombo(0);
    QCOMPARE(s.chosenReceiptNo(), 1);
    s.clickEdit();
    s.clickAdd();
    expectNoMessage(msgs);
    QCOMPARE(child<QPushButton>(s, "cmdadd")->text(), QStringLiteral("&Add"));
    if (!QTest::currentTestFailed())
        expectSame(before, test::snapshot(frontOfficeTables()));
}

} // namespace

Q_DECLARE_METATYPE(StudentCase)

class TestRoundTripStudents : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        frmStudentSearch::setRunner({});
        resetSession();
    }

    void studentDocumentSaveChangesNothing_data() {
        QTest::addColumn<StudentCase>("roundTrip");
        QTest::newRow("school admission") << StudentCase(schoolAdmission);
        QTest::newRow("college admission") << StudentCase(collegeAdmission);
        QTest::newRow("student records") << StudentCase(studentRecords);
        QTest::newRow("provisional admission") << StudentCase(provisional);
        QTest::newRow("re-admission") << StudentCase(readmission);
        QTest::newRow("transfer certificate") << StudentCase(transferCertificate);
    }
    void studentDocumentSaveChangesNothing() {
        QFETCH(StudentCase, roundTrip);
        test::TestDb t;
        seedSchool();
        session().financialYearText = QStringLiteral("2024-2025");
        for (const char* m :
             {"STUDENT ADMISSION", "PROVISIONAL ADMISSION", "STUDENT RE ADMISSION", "TC GENERATION"})
            grantRights(QString::fromLatin1(m), QStringLiteral("YYYYYY"));
        ScriptedMessagesGuard msgs;
        roundTrip(msgs);
    }

    void frontOfficeDocumentSaveChangesNothing_data() {
        QTest::addColumn<StudentCase>("roundTrip");
        QTest::newRow("enquiry") << StudentCase(schoolEnquiry);
        QTest::newRow("follow-up") << StudentCase(followUp);
        QTest::newRow("form-fee receipt") << StudentCase(formFeeReceipt);
    }
    void frontOfficeDocumentSaveChangesNothing() {
        QFETCH(StudentCase, roundTrip);
        Fx fx;
        for (const char* m : {"ENQUIRY FORM", "ENQUIRY FORM/PROSPECTUS FEE", "FOLLOW UP"})
            Fx::grantRights(QString::fromLatin1(m), QStringLiteral("YYYYYY"));
        frontoffice::setReceiptPrintHook([](report::Report&) { return true; });
        ScriptedMessagesGuard msgs;
        roundTrip(msgs);
        frontoffice::setReceiptPrintHook({});
    }
};

QTEST_MAIN(TestRoundTripStudents)
#include "tst_roundtrip_students.moc"
