/*
 * Checks the college edition of admissions at three levels: AdmissionStore saving, loading and
 * deleting, checkCollegeAdmission on a form alone, and frmStudentSchool opened with the college
 * edition. Many tests start from collegeForm, store it and read the rows back through the
 * enrolment and student helpers. The edition is passed to the constructor of the store or screen,
 * and leaving it out gives the school edition, which some tests use for contrast. The session, the
 * search runner and the message capture are shared state that init prepares and cleanup undoes.
 * Fees are typed in rupees and stored in paise.
 */
#include "StudentFixture.h"
#include "accounts/PostingWriter.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ScreenRegistry.h"
#include "students/AdmissionStore.h"
#include "students/DocumentChecklist.h"
#include "students/Screens.h"
#include "students/frmStudentSchool.h"
#include "students/frmStudentSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

namespace {

// The key of the MORNING batch that init inserts; the two must agree, or the batch comparisons
// have no row to match.
constexpr int kBatch = 4;

// A college form that passes every check of the college edition.
AdmissionForm collegeForm(const QString& name) {
    // Built on the school's sample, then changed in three ways: college fields are filled, the fee
    // boxes get amounts in rupees, and the fields of the school edition are emptied. The blanks
    // around the remark exercise trimming, as the stored text is expected without them.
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
    // Left empty so that a save has to supply its own values: area 1, house 1, DAY-BOARDERS, NEW
    // and No are what newAdmissionKeepsTheCollegePolicy expects in the row.
    f.houseId.reset();
    f.admissionType.clear();
    f.admitStatus.clear();
    f.schoolVehicle.clear();
    return f;
}

QVariant enrolment(const QString& column, qint64 semId) {
    // A column name cannot be bound as a parameter, so it is pasted into the text; callers pass
    // literals. The key is bound.
    return value(QString("SELECT %1 FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s").arg(column),
                 {{":s", semId}});
}
QVariant student(const QString& column, qint64 studentId) {
    return value(QString("SELECT %1 FROM STUDENT_MASTER WHERE STUDENT_ID = :s").arg(column),
                 {{":s", studentId}});
}

// The annual fee structure row of firm A's course and first semester, which
// gives the chart its two exam rows (the first on 10-Dec-2010, the second on
// the first instalment date).
void seedExamStructure() {
    // LEDGER_ID 8 reappears in both exam rows and DATE_SEM1 in the first of them, where
    // newAdmissionStoresItsChartAndDocumentsOrNothing reads the chart back.
    run("INSERT INTO COURSE_FEE_STRUCT (STRUCT_ID, COURSE_ID, SEMESTER_ID, LEDGER_ID, FINANCIAL_YR, "
        "ADMIT_TYPE, "
        "TUTION_FEE, DATE_SEM1) VALUES (1, 10, 11, 8, '2010-2011', 'DAY-BOARDERS', 30000, :d)",
        {{":d", QDate(2010, 12, 10)}});
}

// A receipt of the enrolment, posted to the books as the fee collection posts it.
void postReceipt(qint64 semId, qint64 holder) {
    // The receipt row and its posting are committed together. FEES_ID and the voucher number are
    // fixed at 1, so the helper serves one receipt per database.
    db::Transaction tx;
    run("INSERT INTO STUDENT_FEES (FEES_ID, SEM_ID, FEE_VNO, FEES_TOTAL, VNO_STATUS) VALUES (1, :s, 1, "
        "100000, "
        "'Active')",
        {{":s", semId}});
    accounts::PostingDocument doc;
    doc.kind = accounts::kind::FeeCollection;
    doc.holder = holder;
    doc.firmId = kFirmA;
    doc.voucherNo = 1;
    doc.voucherNoText = "SCH-1";
    doc.date = QDate(2024, 7, 10);
    // 1000 rupees, the 100000 paise of the receipt above. addCounter then supplies the opposite
    // side, so the document balances and the unbalancedPostings check in the delete test has
    // nothing to report.
    doc.addLine(4, Money(), Money::fromRupees(1000));
    doc.addCounter(1);
    accounts::PostingWriter().write(doc);
    tx.commit();
}

// The rows a student's delete touches, counted, so a refused delete can be
// shown to change nothing.
QList<int> studentRows(qint64 studentId, qint64 holder) {
    // The result is compared as a whole list, so the order of the counts matters. The last one
    // counts TRANSECTION_MASTER without a filter. The chart is counted through the student's
    // enrolments, so lines whose enrolment is gone would not show here; the delete test counts
    // those by SEM_ID.
    const QVariantMap st{{":s", studentId}};
    return {count("STUDENT_MASTER", "STUDENT_ID = :s", st),
            count("STUDENT_SEM_DETAILS", "STUDENT_ID = :s", st),
            count("STUDENT_DOCS", "STUDENT_ID = :s", st),
            count("STUDENT_FEE_CHART",
                  "SEM_ID IN (SELECT SEM_ID FROM STUDENT_SEM_DETAILS WHERE STUDENT_ID = :s)", st),
            count("ALL_TRANS", "ALL_TRANSECTION = :h", {{":h", holder}}),
            count("TRANSECTION_MASTER")};
}

} // namespace

class TestCollegeAdmission : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newAdmissionKeepsTheCollegePolicy();
    void newAdmissionStoresItsChartAndDocumentsOrNothing();
    void formNumberIsTakenUnderTheLock();
    void formNumberPassesOverNonFiniteNumbers_data();
    void formNumberPassesOverNonFiniteNumbers();
    void deleteTakesTheWholeStudentOrNothing_data();
    void deleteTakesTheWholeStudentOrNothing();
    void screenAdmitsShowsTheChartAndDeletes();
    void f2MarksAListThatActivationFillsAgain();
    void registrationNumberFollowsItsScope_data();
    void registrationNumberFollowsItsScope();
    void editKeepsWhatTheCollegeDoesNotShow();
    void collegeChecksInTheirOrder_data();
    void collegeChecksInTheirOrder();
    void emptiedFormNumberIsRefused();
    void collegeKindOpensTheCollegeEditionOfOneClass();
    void loadingLeavesNoChoiceOfThePreviousStudent();
    void collegeCaptionsCourseOrderAndRegNo();
    void workstationsAdmittingAndDeletingAtOnce();

private:
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
};

void TestCollegeAdmission::init() {
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
    // The kind of institution decides which edition the registered screen opens in
    // collegeKindOpensTheCollegeEditionOfOneClass; tests that build a store or screen themselves
    // pass the edition instead.
    session().institutionKind = "COLLEGE";
    run("INSERT INTO BATCH_MASTER (BATCH_ID, BATCH_NAME, BATCH_CODE, BATCH_TIMING) VALUES (4, 'MORNING', "
        "'M', '8-12')");
    grantRights("STUDENT ADMISSION", "YYYYYY");
    m_msg = std::make_unique<ScriptedMessagesGuard>();
}

void TestCollegeAdmission::cleanup() {
    // A runner may capture test locals by reference, as with pick in
    // screenAdmitsShowsTheChartAndDeletes, and would outlive them if left installed.
    frmStudentSearch::setRunner({});
    m_msg.reset();
    m_db.reset();
    // Tests change the institution kind and the numbering flags; without this the changes would
    // carry over into the next test.
    resetSession();
}

// The school fields come in empty and are stored with fixed values, while batch, centre and fees
// are stored as given. The form is then loaded again and, last, a school admission is saved beside
// it to show that the two editions differ inside the same database.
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
    // 5000.50 rupees is 500050 paise; the same two amounts must be in the enrolment and in the
    // student row.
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
    // The amount is written out again from paise, so 5000.50 comes back as 5000.5: equal in value,
    // not in text.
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

// The save is tried first with one bad chart line and then with the good form. With the failing
// save first, the four student tables can simply be checked for being empty, and the good save
// after it shows that the failure blocks nothing.
void TestCollegeAdmission::newAdmissionStoresItsChartAndDocumentsOrNothing() {
    // Six active checklist items, two of them marked complete.
    run("INSERT INTO CHECKLIST (CLST_ID, CLST_SNO, CLST_NAME, REQUIRED, CLST_STATUS) VALUES "
        "(4, 4, 'TC', 'Yes', 'Active'), (5, 5, 'MIGRATION', 'No', 'Active'), (6, 6, 'PHOTO', 'No', "
        "'Active'), "
        "(7, 7, 'CASTE CERTIFICATE', 'No', 'Active')");
    seedExamStructure();
    AdmissionForm f = collegeForm("asha");
    // The two seeded items and the four just added make six rows. Index 3 of a row is its complete
    // mark, stored as DOC_OK.
    f.documents = newAdmissionDocuments(db::Db::main());
    QCOMPARE(f.documents.size(), 6);
    f.documents[0][3] = "*";
    f.documents[3][3] = "*";
    f.courseFee = "500";
    f.tuitionFee = "5000";
    f.instalments = "3";
    f.examFee = "300";
    f.firstInstalment = QDate(2010, 7, 15);
    // One registration line, three instalments and two exam lines make six. 5000 rupees over three
    // is split into whole rupees as 1667, 1667 and 1666: the last takes what is left, so the sum
    // stays 5000.
    f.chart = InstalmentChart::build(chartInputOf(f, examDatesOf(db::Db::main(), kClassA, kSecA1))).rows;
    QCOMPARE(f.chart.size(), 6);

    // A chart line the table refuses leaves no trace of the admission.
    const int holders = count("ALL_TRANS");
    // broken is a copy, so f stays intact for the real save. The fault sits in the fourth chart
    // line, and the save must take back the student, the enrolment, the documents and the holder
    // in ALL_TRANS with it. ALL_TRANS is compared with its count before the attempt, not with 0,
    // since it need not start empty.
    AdmissionForm broken = f;
    broken.chart[3].remark = QString(200, 'X');
    QVERIFY_THROWS_EXCEPTION(db::DbError, AdmissionStore(AdmissionEdition::college_()).save(broken, true));
    QCOMPARE(count("ALL_TRANS"), holders);
    for (const char* t : {"STUDENT_MASTER", "STUDENT_SEM_DETAILS", "STUDENT_DOCS", "STUDENT_FEE_CHART"})
        QCOMPARE(count(QLatin1String(t)), 0);

    const SaveResult r = AdmissionStore(AdmissionEdition::college_()).save(f, true);
    QCOMPARE(count("STUDENT_DOCS", "STUDENT_ID = :s", {{":s", r.studentId}}), 6);
    QCOMPARE(count("STUDENT_DOCS", "STUDENT_ID = :s AND DOC_OK = '*'", {{":s", r.studentId}}), 2);
    QCOMPARE(value("SELECT MAX(DOC_ID) - MIN(DOC_ID) FROM STUDENT_DOCS").toInt(), 5);
    QCOMPARE(count("STUDENT_LIB_REG"), 0);
    // The chart of the worked example: registration, three instalments, two exam rows.
    db::SqlQuery q("SELECT INST_ID, SEM_ID, INSTALLMENT_NO, INSTALLMENT_DATE, MONTH_YEAR, INSTALLMENT_AMT, "
                   "INSTALLMENT_REM, LEDGER_ID FROM STUDENT_FEE_CHART ORDER BY INST_ID");
    q.exec();
    const QList<qint64> amounts{50000, 166700, 166700, 166600, 30000, 30000};
    const QList<int> ledgers{4, 20, 20, 20, 8, 8};
    // The instalments fall a month apart, starting on the first instalment date. The registration
    // line and the second exam line share that first date; the first exam line has the date of the
    // fee structure.
    const QList<QDate> dates{QDate(2010, 7, 15), QDate(2010, 7, 15),  QDate(2010, 8, 15),
                             QDate(2010, 9, 15), QDate(2010, 12, 10), QDate(2010, 7, 15)};
    for (int i = 0; i < 6; ++i) {
        QVERIFY(q.next());
        QCOMPARE(q.integer("INST_ID"), qint64(i + 1));
        QCOMPARE(q.integer("SEM_ID"), r.semId);
        QCOMPARE(q.integer("INSTALLMENT_NO"), qint64(i + 1));
        QCOMPARE(q.date("INSTALLMENT_DATE"), dates[i]);
        QCOMPARE(q.money("INSTALLMENT_AMT").paise(), amounts[i]);
        QCOMPARE(q.integer("LEDGER_ID"), qint64(ledgers[i]));
    }
    QVERIFY(!q.next());
    QCOMPARE(value("SELECT MONTH_YEAR FROM STUDENT_FEE_CHART WHERE INSTALLMENT_NO = 3").toString(),
             QString("August-2010"));
    QCOMPARE(value("SELECT INSTALLMENT_REM FROM STUDENT_FEE_CHART WHERE INSTALLMENT_NO = 1").toString(),
             QString("REGISTRATION FEE"));

    // The plan is read back with the enrolment; an edit with other fees keeps it.
    auto l = AdmissionStore(AdmissionEdition::college_()).load(r.semId);
    QVERIFY(l);
    QCOMPARE(l->chart.size(), 6);
    QCOMPARE(l->chart[3].amount, Money::fromRupees(1666));
    l->form.tuitionFee = "9000";
    l->form.instalments = "2";
    // This chart is built for 9000 rupees in two parts, yet the save must ignore it: FEES_DUE
    // changes to 900000 paise while the stored plan keeps its six lines, with 166700 + 166700 +
    // 166600 = 500000 paise of tuition.
    l->form.chart = InstalmentChart::build(chartInputOf(l->form, std::nullopt)).rows;
    AdmissionStore(AdmissionEdition::college_()).save(l->form, false, r.studentId, r.semId);
    QCOMPARE(enrolment("FEES_DUE", r.semId).toLongLong(), 900000);
    QCOMPARE(count("STUDENT_FEE_CHART"), 6);
    QCOMPARE(value("SELECT SUM(INSTALLMENT_AMT) FROM STUDENT_FEE_CHART WHERE LEDGER_ID = 20").toLongLong(),
             500000);
    QCOMPARE(count("STUDENT_DOCS", "STUDENT_ID = :s", {{":s", r.studentId}}), 6);
}

void TestCollegeAdmission::formNumberIsTakenUnderTheLock() {
    AdmissionStore store(AdmissionEdition::college_());
    // Saves one applicant and folds the outcome into one number: the stored form number, negative
    // if the store replaced the one shown. A result that disagrees with the stored row gives -1.
    auto admit = [&store](const QString& shown) {
        AdmissionForm f = collegeForm("applicant");
        f.formNo = shown;
        const SaveResult r = store.save(f, true);
        const double stored = student("FORM_NO", r.studentId).toDouble();
        if (stored != r.formNo)
            return -1.0;
        return r.formNoReplaced ? -stored : stored;
    };
    // A proposal reserves nothing: it is only read here, and number 1 is still free for the first
    // save below.
    const QString proposal = QString::number(store.proposeFormNumber(kFirmA));
    QCOMPARE(proposal, QString("1"));
    // Another workstation saved form 1 after both were shown the proposal:
    // the next is stored, and said (a replaced number comes back negative).
    QCOMPARE(admit("1"), 1.0);
    QCOMPARE(admit(proposal), -2.0);
    QCOMPARE(admit("77"), 77.0); // a number nobody holds stays
    // 2 is held, so the next after the largest is taken: 77 + 1 = 78. That in turn makes 79 the
    // next free number.
    QCOMPARE(admit("2"), -78.0); // one held by another student does not
    QCOMPARE(admit("79"), 79.0); // a proposal still free is stored as shown
    // An edit keeps the student's own number.
    const auto l = store.load(value("SELECT MAX(SEM_ID) FROM STUDENT_SEM_DETAILS").toLongLong());
    QVERIFY(l);
    // The number 79 is held, but by this very student, so the edit must not treat it as a clash.
    store.save(l->form, false, l->studentId, l->semId);
    QCOMPARE(student("FORM_NO", l->studentId).toInt(), 79);
}

// One student's form number stored as a NaN or an infinity by another tool:
// the store's proposal and the screen's Add propose the next after the largest
// finite number, which a save then takes (never -9223372036854775808, nor a
// number past 15 digits).
void TestCollegeAdmission::formNumberPassesOverNonFiniteNumbers_data() {
    QTest::addColumn<double>("number");
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity();
    if (test::TestDb::usePostgres()) // SQLite keeps a NaN as NULL
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
}

// Of the forms 5 and 6 the second is overwritten, so 5 is the largest finite number and 6 the
// right proposal. With infinity stored, a plain maximum would return it, and an infinity has no
// integer to convert to.
void TestCollegeAdmission::formNumberPassesOverNonFiniteNumbers() {
    QFETCH(double, number);
    AdmissionStore store(AdmissionEdition::college_());
    for (const char* formNo : {"5", "6"}) {
        AdmissionForm f = collegeForm("applicant");
        f.formNo = QLatin1String(formNo);
        store.save(f, true);
    }
    run("UPDATE STUDENT_MASTER SET FORM_NO = :n WHERE FORM_NO = 6", {{":n", number}});
    QCOMPARE(store.proposeFormNumber(kFirmA), qint64(6));
    frmStudentSchool s(AdmissionEdition::college_());
    s.show();
    s.cmdaddClick();
    QCOMPARE(s.findChild<QLineEdit*>("txtFormNo")->text(), QString("6"));
    AdmissionForm f = collegeForm("next");
    f.formNo = QStringLiteral("6");
    const SaveResult r = store.save(f, true);
    QCOMPARE(student("FORM_NO", r.studentId).toDouble(), 6.0);
    QVERIFY(!r.formNoReplaced);
    // The student of the stored non-number, loaded and saved untouched, keeps it.
    const qint64 other =
        value("SELECT STUDENT_ID FROM STUDENT_MASTER WHERE FORM_NO IS NOT NULL AND FORM_NO <> 5 AND FORM_NO <> 6")
            .toLongLong();
    const qint64 sem = value("SELECT SEM_ID FROM STUDENT_SEM_DETAILS WHERE STUDENT_ID = :s", {{":s", other}})
                           .toLongLong();
    const auto l = store.load(sem);
    QVERIFY(l);
    store.save(l->form, false, l->studentId, l->semId);
    const double kept = student("FORM_NO", other).toDouble();
    // A NaN is not equal to itself, so that case needs isnan on both sides; the infinities compare
    // normally.
    QVERIFY2(kept == number || (std::isnan(kept) && std::isnan(number)), qPrintable(QString::number(kept)));
    // Typed over, it is read as typed.
    AdmissionForm typed = l->form;
    typed.formNo = QStringLiteral("0012");
    store.save(typed, false, l->studentId, l->semId);
    QCOMPARE(student("FORM_NO", other).toDouble(), 12.0);
}

// blocker is empty, the word receipt, or an INSERT whose :s is bound to the student's first
// enrolment. A receipt takes a row and a posting, which one statement cannot express, hence the
// word instead of SQL.
void TestCollegeAdmission::deleteTakesTheWholeStudentOrNothing_data() {
    QTest::addColumn<QString>("blocker");
    QTest::newRow("nothing refers to it") << "";
    QTest::newRow("a receipt of the later enrolment") << "receipt";
    QTest::newRow("a library loan")
        << "INSERT INTO STUDENT_BOOK_ISSUE (BOOK_ISSUE_ID, SEM_ID, ACCESSION_NO, "
           "DATE_ISSUE, RETURN_DATE) VALUES (1, :s, 5, '2024-07-01', '2024-07-05')";
    QTest::newRow("a stock issue slip")
        << "INSERT INTO GATE_PASS_S (GATE_PASS_ID_S, SLIP_NO_S, UNIVERSITY_ID, SEM_ID) VALUES (1, 1, 1, :s)";
    QTest::newRow("a requisition")
        << "INSERT INTO STUDENT_REQUISITION (REQUISITION_ID, SEM_ID, REQ_ID) VALUES "
           "(1, :s, 1)";
}

// Two students are saved from the same form: keep is the control that must not change, and r is
// the one deleted. r also gets a second enrolment, so the delete has to cover the whole student
// and not just the enrolment it is called with.
void TestCollegeAdmission::deleteTakesTheWholeStudentOrNothing() {
    QFETCH(QString, blocker);
    seedExamStructure();
    AdmissionForm f = collegeForm("asha");
    f.firstInstalment = QDate(2024, 7, 1);
    f.chart = InstalmentChart::build(chartInputOf(f, examDatesOf(db::Db::main(), kClassA, kSecA1))).rows;
    const SaveResult keep = AdmissionStore(AdmissionEdition::college_()).save(f, true);
    const SaveResult r = AdmissionStore(AdmissionEdition::college_()).save(f, true);
    // The student's later enrolment, with a plan line of its own.
    run("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, ALL_TRANSECTION, STUDENT_STATUS) VALUES (99, "
        ":st, "
        ":h, 'FRESH')",
        {{":st", r.studentId}, {":h", r.holder}});
    run("INSERT INTO STUDENT_FEE_CHART (INST_ID, SEM_ID, INSTALLMENT_NO) VALUES (99, 99, 1)");
    // The receipt hangs on enrolment 99, while remove is called with r.semId, so the refusal shows
    // that the student's later enrolment is examined too.
    if (blocker == "receipt")
        postReceipt(99, r.holder);
    else if (!blocker.isEmpty()) {
        // The rows a blocker may refer to are put in for each SQL case, whichever of them its
        // INSERT names, and before the counts are taken.
        run("INSERT INTO REQUISITION_MASTER (REQ_ID, REQ_NAME) VALUES (1, 'ID CARD')");
        putLibraryCopy(5); // the copy a loan names
        run(blocker, {{":s", r.semId}});
    }
    const QList<int> before = studentRows(r.studentId, r.holder);
    const QList<int> other = studentRows(keep.studentId, keep.holder);

    // 0 stands for no refusal, as remove reports one by throwing a DbError, whose number is kept
    // for the checks below.
    qint32 refusal = 0;
    try {
        AdmissionStore(AdmissionEdition::college_()).remove(r.studentId, r.semId, r.holder);
    } catch (const db::DbError& e) {
        refusal = e.number();
    }
    if (blocker.isEmpty()) {
        QCOMPARE(refusal, 0);
        // The student's own rows go to 0. The last figure is the whole posting table, which the
        // delete must leave as it was.
        QCOMPARE(studentRows(r.studentId, r.holder), (QList<int>{0, 0, 0, 0, 0, before.last()}));
        // studentRows can no longer reach chart lines through the deleted enrolments, so the lines
        // of both enrolments are looked up by key.
        QCOMPARE(count("STUDENT_FEE_CHART", "SEM_ID IN (:a, 99)", {{":a", r.semId}}), 0);
    } else {
        QCOMPARE(refusal, kStudentInUse);
        QCOMPARE(studentRows(r.studentId, r.holder), before);
    }
    QCOMPARE(studentRows(keep.studentId, keep.holder), other);
    expectSound(test::integrity::unbalancedPostings(db::Db::main()));
}

// A single screen instance goes through admitting, loading, a refused delete and a completed one,
// so state left over from one step would show in the next.
void TestCollegeAdmission::screenAdmitsShowsTheChartAndDeletes() {
    seedExamStructure();
    frmStudentSchool s(AdmissionEdition::college_());
    s.show();
    s.cmdaddClick();
    QCOMPARE(s.findChild<QLineEdit*>("txtFormNo")->text(), QString("1"));
    AdmissionForm f = collegeForm("asha");
    f.formNo = "1";
    f.documents = newAdmissionDocuments(db::Db::main());
    s.showForm(f);
    s.cmdaddClick();
    QVERIFY2(!s.isEntering(), qPrintable((*m_msg)->last() ? (*m_msg)->last()->text : QString()));
    // The chart the fee boxes give: registration, three instalments, two exam rows.
    QCOMPARE(count("STUDENT_FEE_CHART"), 6);
    // The split is left open here; whatever the single instalments are, they must add up to
    // 5000.50 rupees.
    QCOMPARE(value("SELECT SUM(INSTALLMENT_AMT) FROM STUDENT_FEE_CHART WHERE LEDGER_ID = 20").toLongLong(),
             500050);
    QCOMPARE(value("SELECT MIN(INSTALLMENT_DATE) FROM STUDENT_FEE_CHART WHERE LEDGER_ID = 4").toDate(),
             QDate::currentDate());
    const qint64 semId = value("SELECT SEM_ID FROM STUDENT_SEM_DETAILS").toLongLong();
    const qint64 studentId = value("SELECT STUDENT_ID FROM STUDENT_SEM_DETAILS").toLongLong();

    // Loaded: the stored chart shows; a search closed without a pick changes nothing.
    std::optional<FoundEnrolment> pick = FoundEnrolment{studentId, semId, 0, {}, {}, {}, {}, {}};
    // pick is captured by reference, so the test changes the search result by changing the
    // variable: an empty optional acts as a search closed without a choice.
    frmStudentSearch::setRunner([&pick](QWidget*, const StudentSearchPolicy&) { return pick; });
    s.cmdLoadClick();
    auto* chart = s.findChild<QTableWidget*>("vsInstallments");
    QCOMPARE(chart->rowCount(), 6);
    QCOMPARE(chart->item(0, 4)->text(), QString("REGISTRATION FEE"));
    QCOMPARE(chart->item(5, 4)->text(), QString("EXAM FEE"));
    pick.reset();
    s.cmdLoadClick();
    QCOMPARE(s.loadedSemId(), semId);
    QCOMPARE(s.findChild<QLineEdit*>("txtStudentName")->text(), QString("ASHA"));
    QCOMPARE(chart->rowCount(), 6);

    // A receipt keeps the student: the administrator's message, nothing deleted.
    postReceipt(semId, value("SELECT ALL_TRANSECTION FROM STUDENT_MASTER").toLongLong());
    (*m_msg)->answers = {MessageService::Answer::Yes};
    s.cmddeleteClick();
    QVERIFY((*m_msg)->last());
    QCOMPARE((*m_msg)->last()->text, QString("Only System Administrator can Delete this Student\n\n "));
    QCOMPARE((*m_msg)->last()->title, QString("Error Prompt=-2147217873"));
    QCOMPARE(count("STUDENT_MASTER"), 1);
    QCOMPARE(count("STUDENT_FEE_CHART"), 6);
    // The refused delete left no student selected: Delete again says so.
    s.cmddeleteClick();
    QCOMPARE((*m_msg)->last()->text, QString("No Student Selected"));
    QCOMPARE(s.loadedSemId(), qint64(0));
    // The student has to be picked and loaded again before the next delete: pick was emptied
    // earlier, and the form holds no selection any more.
    pick = FoundEnrolment{studentId, semId, 0, {}, {}, {}, {}, {}};
    s.cmdLoadClick();
    QCOMPARE(s.loadedSemId(), semId);

    // Without it the student goes whole; Delete with nothing on view says so.
    run("DELETE FROM STUDENT_FEES");
    run("DELETE FROM TRANSECTION_MASTER");
    (*m_msg)->answers = {MessageService::Answer::Yes};
    s.cmddeleteClick();
    QVERIFY((*m_msg)->sawText("Record is Deleted"));
    // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
    QCOMPARE(count("STUDENT_MASTER") + count("STUDENT_SEM_DETAILS") + count("STUDENT_FEE_CHART"), 0);
    QCOMPARE(chart->rowCount(), 0);
    s.cmddeleteClick();
    QCOMPARE((*m_msg)->last()->text, QString("No Student Selected"));
    QCOMPARE((*m_msg)->last()->title, QString("Improper Selection..."));
}

// F2 records in lookupTag which list was opened for change, and the next window activation fills
// that list again. The caste is the marked list; the semester list serves as the control and gets
// a new row too, which must not appear.
void TestCollegeAdmission::f2MarksAListThatActivationFillsAgain() {
    run("INSERT INTO CAST_MASTER (CAST_ID, CAST_NAME) VALUES (40, 'GENERAL')");
    frmStudentSchool s(AdmissionEdition::college_());
    s.show();
    s.cmdaddClick();
    auto* caste = s.findChild<QComboBox*>("cboCaste");
    caste->setCurrentIndex(caste->findData(40));
    auto* sem = s.findChild<QComboBox*>("cboSemester");
    sem->setCurrentIndex(sem->findData(kSecA2));
    // F2 opens the caste master over the screen; it is closed unchanged.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    closer.start(20);
    caste->setFocus();
    // The key click returns only once the master is closed, as the modal window runs its own event
    // loop; the timer started above closes it from there.
    QTest::keyClick(caste, Qt::Key_F2);
    closer.stop();
    QCOMPARE(s.lookupTag(), QString("CATEGORY"));

    // Another workstation adds a caste; the next activation shows it and
    // keeps the choice, and the lists F2 did not mark stay as they were.
    run("INSERT INTO CAST_MASTER (CAST_ID, CAST_NAME) VALUES (41, 'AAA NEW')");
    run("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) VALUES (13, 10, "
        "'C', 'C')");
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&s, &activate);
    QVERIFY(caste->findData(41) >= 0);
    // The choice is compared by key, not by position, so a new entry in the list must not move it
    // to another caste.
    QCOMPARE(caste->currentData().toLongLong(), 40);
    QCOMPARE(sem->findData(13), -1);
    QCOMPARE(sem->currentData().toLongLong(), kSecA2);

    // Leaving the remark (the second tab's last field) goes on to the batch on the third.
    QApplication::setActiveWindow(&s);
    auto* tabs = s.findChild<QTabWidget*>("SSTab1");
    tabs->setCurrentIndex(1);
    auto* remark = s.findChild<QLineEdit*>("txtRemark");
    remark->setFocus();
    QVERIFY(remark->hasFocus());
    QTest::keyClick(remark, Qt::Key_Return); // Enter sends a Tab
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(QApplication::focusWidget(), s.findChild<QComboBox*>("cboBatch"));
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

// Firm A's highest number is set to 57 and firm B's to 300 by hand. Counting per firm gives 57 + 1
// = 58, counting over both gives 301. A typed text is kept as it stands after the SCH- prefix and
// has the number 0.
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

    // Set after the two preparing saves, so that it governs the third one alone.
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
    // Two rounds, because the second loads what the first wrote: a value lost on the way out or in
    // would show after it. The phone differs per round, 982900 then 982901, so the final value
    // shows that the last save did write.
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
    // Two rows and two distinct items together rule out one item stored twice and another lost.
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
    // The form field is religionId, but its box is cboCategory and its message speaks of the
    // caste.
    QTest::newRow("caste list") << "religion"
                                << "cboCategory"
                                << "Please Enter Caste...(F2 for New)";
    QTest::newRow("batch") << "batch"
                           << "cboBatch"
                           << "Please Enter Batch Timings...(F2 for New)";
    QTest::newRow("centre") << "centre"
                            << "cboCenter"
                            << "Can't be blank...(F2 for New)";
    // No expected field means the form must pass, although collegeForm leaves area, house and the
    // other school fields empty.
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
    // The check works on the form alone and returns a single failure with its field and message,
    // or nothing if the form is complete, so no screen is needed here.
    const auto failure = checkCollegeAdmission(f);
    if (field.isEmpty()) {
        QVERIFY(!failure);
        return;
    }
    QVERIFY(failure);
    QCOMPARE(failure->field, field);
    QCOMPARE(failure->message, message);
}

// A form number emptied and left is refused at once: "Form No. can't be
// blank..." and the focus back in the box, which stays empty (it is not made
// "0"); the save refuses it with the same message; nothing is stored.
void TestCollegeAdmission::emptiedFormNumberIsRefused() {
    frmStudentSchool s(AdmissionEdition::college_());
    s.show();
    s.activateWindow();
    // Moving the focus is what triggers the check under test, and focus arrives only in an active
    // window, so the test waits for activation before it touches a field.
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.cmdaddClick();
    AdmissionForm f = collegeForm("asha");
    f.formNo = "1";
    s.showForm(f);
    auto* formNo = s.findChild<QLineEdit*>("txtFormNo");
    formNo->setFocus();
    QTRY_VERIFY(formNo->hasFocus());
    formNo->clear();
    // The count is taken first so that the wait below reacts to a new message and not to an older
    // one.
    const size_t shown = (*m_msg)->shown.size();
    s.findChild<QLineEdit*>("txtStudentName")->setFocus();
    QTRY_VERIFY((*m_msg)->shown.size() > shown);
    QCOMPARE((*m_msg)->last()->text, QStringLiteral("Form No. can't be blank..."));
    QCOMPARE((*m_msg)->last()->title, QStringLiteral("Student Master"));
    QCOMPARE((*m_msg)->last()->icon, MessageService::Icon::Warning);
    QTRY_VERIFY(formNo->hasFocus());
    QCOMPARE(formNo->text(), QString());
    test::screenShot(s, "frmStudentMaster-form-no");
    s.cmdaddClick();
    QVERIFY(s.isEntering());
    QVERIFY((*m_msg)->sawText("Form No. can't be blank..."));
    QCOMPARE(count("STUDENT_MASTER"), 0);
}

void TestCollegeAdmission::collegeKindOpensTheCollegeEditionOfOneClass() {
    registerScreens();
    // The registry is asked for frmStudentMaster and builds a frmStudentSchool under that object
    // name. The instance is then looked for among the top-level windows by that name.
    QVERIFY(ui::ScreenRegistry::instance().open("frmStudentMaster", nullptr));
    frmStudentSchool* college = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmStudentMaster")
            college = qobject_cast<frmStudentSchool*>(w);
    QVERIFY(college);
    QVERIFY(college->edition().college);
    QVERIFY(college->isModal());
    college->show();
    // isHidden tells whether the box itself was hidden by the edition; isVisible would also be
    // false for a box on a tab that is not in front.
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
            return std::optional<FoundEnrolment>(
                FoundEnrolment{r.studentId, r.semId, r.holder, {}, {}, {}, {}, {}});
        });
        s.cmdLoadClick();
    };
    // The student with a state is loaded first, so that there is a choice that could be left
    // behind.
    load(withState);
    QCOMPARE(s.findChild<QComboBox*>("cboState")->currentIndex() >= 0, true);
    load(noState);
    QCOMPARE(s.findChild<QLineEdit*>("txtStudentName")->text(), QString("BINA"));
    QCOMPARE(s.findChild<QComboBox*>("cboState")->currentIndex(), -1);
    s.cmdeditClick();
    // Had the old state stayed in the box, this save could give the second student the first one's
    // state. It must be refused instead, and STATE_ID stay NULL.
    s.cmdaddClick();
    QVERIFY((*m_msg)->sawText("Please Enter State Name...(F2 for New)"));
    QVERIFY(student("STATE_ID", noState.studentId).isNull());
}

void TestCollegeAdmission::workstationsAdmittingAndDeletingAtOnce() {
    // Four workstations admit five college students each at the same time.
    const test::ConcurrentOutcome added = test::runConcurrently(*m_db, 4, 5, [](db::Db& conn, int w, int r) {
        // Every workstation saves the same form number.
        AdmissionForm f = collegeForm(QString("student %1 %2").arg(w).arg(r));
        // The store is given the connection handed to the worker, so that the saves run side by
        // side.
        AdmissionStore(conn, AdmissionEdition::college_()).save(f, true);
    });
    QVERIFY2(added.failures.isEmpty() && added.refusals.isEmpty(),
             qPrintable((added.failures + added.refusals).join('\n')));
    QCOMPARE(count("STUDENT_MASTER"), 20);
    // 4 workstations times 5 saves make 20 students. They all offered the same form number, so 20
    // distinct ones mean that at least 19 were replaced, and that no two saves took the same next
    // number.
    QCOMPARE(value("SELECT COUNT(DISTINCT ALL_TRANSECTION) FROM STUDENT_MASTER").toInt(), 20);
    QCOMPARE(value("SELECT COUNT(DISTINCT REG_NO_NUM) FROM STUDENT_MASTER").toInt(), 20);
    QCOMPARE(value("SELECT COUNT(DISTINCT FORM_NO) FROM STUDENT_MASTER").toInt(), 20);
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
        // (w / 2) * 2 % 4 is 0 for workers 0 and 1 and 2 for workers 2 and 3, so an editor and a
        // deleter are given the same student: indexes 0 and 2 in round 0, 16 and 18 in round 4.
        // The highest index, 18, stays inside the 20 loaded.
        const LoadedAdmission& l = loaded[r * 4 + (w / 2) * 2 % 4];
        if (w % 2 == 0)
            AdmissionStore(conn, AdmissionEdition::college_()).save(l.form, false, l.studentId, l.semId);
        else
            AdmissionStore(conn, AdmissionEdition::college_()).remove(l.studentId, l.semId, l.holder);
    });
    // An edit may lose to the delete of its student, so refusals are not checked for here; a
    // deadlock is not accepted.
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

// The college captions; the course list at opening by firm initials, then
// name; a registration number given by hand takes letters as typed.
void TestCollegeAdmission::collegeCaptionsCourseOrderAndRegNo() {
    run("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) VALUES "
        "(30, 'ARTS', 'III', 1)");
    frmStudentSchool s(AdmissionEdition::college_());
    QStringList labels;
    for (QLabel* l : s.findChildren<QLabel*>())
        labels << l->text();
    for (const char* caption : {"In Hindi :", "Father / Husband :", "Reg No :"})
        QVERIFY2(labels.contains(QLatin1String(caption)), caption);
    auto* course = s.findChild<QComboBox*>("cboCourse");
    QCOMPARE(course->itemText(0), QString("ARTS")); // by name, not by its key 30 after 10
    QCOMPARE(course->itemText(1), QString("FIRST"));
    s.show();
    QApplication::setActiveWindow(&s);
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.cmdaddClick();
    s.findChild<QTabWidget*>("SSTab1")->setCurrentIndex(2);
    auto* reg = s.findChild<QLineEdit*>("txtRegNo");
    reg->setFocus();
    // Sent as key events, since setText would bypass a validator that might drop the letter.
    QTest::keyClicks(reg, "A12");
    QCOMPARE(reg->text(), QString("A12"));
    // The school edition keeps its own captions.
    frmStudentSchool school(AdmissionEdition::school());
    labels.clear();
    for (QLabel* l : school.findChildren<QLabel*>())
        labels << l->text();
    QVERIFY(labels.contains("Father's Name :"));
}

QTEST_MAIN(TestCollegeAdmission)
#include "tst_collegeadmission.moc"
