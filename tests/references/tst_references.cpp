// One reference rule for every delete: a row still named elsewhere is kept,
// the rows that belong to a deleted document alone go with it, and a key once
// given is never given again. Runs on both backends.
#include "accounts/ChartOfAccounts.h"
#include "exams/frmExamMaster.h"
#include "exams/frmPaperMaster.h"
#include "fixtures/TestDb.h"
#include "hr/EmployeeStore.h"
#include "hr/HrMasters.h"
#include "inventory/Items.h"
#include "inventory/NameMasters.h"
#include "inventory/Suppliers.h"
#include "library/BookBillWriter.h"
#include "library/LibraryMasters.h"
#include "library/MembershipWriter.h"
#include "masters/AddressMasters.h"
#include "masters/ClassMasters.h"
#include "masters/SingleNameMasters.h"
#include "masters/frmSemester.h"
#include "masters/frmSessionMaster.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Settings.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/References.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TableWords.h"
#include "platform/db/Transaction.h"
#include "requisitions/Screens.h"
#include "setup/FirmStore.h"
#include "setup/frmCenterMaster.h"
#include "students/AdmissionStore.h"
#include "students/StudentFixture.h"
#include "tools/ToolsMasters.h"
#include "transport/Screens.h"

#include <QFile>
#include <QtTest>
#include <functional>
#include <memory>

using namespace telvo;
using namespace telvo::test::students;
using telvo::db::SqlQuery;

namespace {

// A missing row or a NULL reads as 0, because an invalid or null QVariant turns into 0 in
// toLongLong(); a caller cannot tell that from a stored 0.
qint64 scalar(const QString& sql, const QVariantMap& b = {}) {
    return SqlQuery::scalar(sql, b).toLongLong();
}

// Every row that points nowhere, as "TABLE.COLUMN=key".
QStringList orphans() {
    // The tests compare the result with an empty list, so it must stay empty when nothing dangles.
    // An enrolment key 4242 without its enrolment would read VEHICLE_STUDENT.SEM_ID=4242.
    QStringList out;
    for (const db::Orphan& o : db::References::orphans(db::Db::main()))
        out << QStringLiteral("%1.%2=%3").arg(o.reference.table, o.reference.column, o.key.toString());
    return out;
}

// Adds employee 5 after the designation, group, recruitment type and ALL_TRANS row it names; the
// order matters where the database enforces those references. Ledger 9 and city 30 are named too
// but not made here, so seedSchool() has to run first, as both callers do.
void seedStaff() {
    run(QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'TEACHER')"));
    run(QStringLiteral("INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) VALUES "
                       "(1, 'TEACHING', 'Teaching')"));
    run(QStringLiteral(
        "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE) VALUES (1, 'PERMANENT')"));
    run(QStringLiteral(
        "INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (7005, 'Staff')"));
    // Employee 5 is the row employeeInUseIsKept() deletes and the one the designation case points
    // at designation 2. The employee delete case makes its own employee 6 with ALL_TRANSECTION
    // 9006, which keeps it apart from this one's 7005.
    run(QStringLiteral("INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, "
                       "EMP_GROUP_ID, RECR_ID, LEDGER_ID, CITY_ID, NAME, STATUS) "
                       "VALUES (5, 1, 5, 7005, 1, 1, 1, 9, 30, 'MEERA', 'Yes')"));
}

// The keys of the sample admission a case's statements bind (:sem, :student).
struct Admitted {
    // Filled from the SaveResult of the round's own admission. The remove functions get it beside
    // the plain id because the student delete needs three values (student, enrolment and holder),
    // while a master's delete needs just its key.
    qint64 studentId = 0, semId = 0, holder = 0;
};

// One delete the program offers: the row it deletes (parent.key = id), the
// statements that make that row, a row of another table that uses it, and the
// program's own delete path. `logged`: the refusal writes the using table to
// catcherr.txt (the library's own loan rules answer in their message instead).
struct DeleteCase {
    // Shown as the data row's name. It stays a plain C string because QTest::newRow() takes one.
    const char* name;
    // Table and key column of the row to delete. They also go to References::to(), which lists the
    // columns that may name it, so both must be spelled as the schema has them.
    QString parent, key;
    qint64 id; // 0: the admission's student or enrolment, as `key` says
    // Run in order, so a row comes after the rows it names. It is empty where the admission itself
    // already made the row, as for the student and the enrolment.
    QStringList seed;
    // The table whose row count must survive a refusal and whose name the log must give. It may be
    // the parent table itself, as for a group under a group or a section that is another section's
    // next one.
    QString user;
    // Run in the second round only, after the seeds. These may be updates as well as inserts: the
    // hostel case points the enrolment at hostel 9 instead of adding a row.
    QStringList use;
    // Gets the admission and the resolved id. It may refuse by throwing or by a message on a
    // screen, so the test judges the outcome by the rows left behind.
    std::function<void(const Admitted&, qint64)> remove;
    bool logged = true;
};

// A master screen's delete: the entry chosen from its list, then Delete,
// answered Yes; a refusal is reported by the screen and the row stays.
template <class Screen> std::function<void(const Admitted&, qint64)> onScreen(std::function<Screen*()> make) {
    // The factory is captured by value because the returned function is stored in the case table
    // and called long after this call has ended.
    return [make](const Admitted&, qint64 id) {
        // A new screen for each delete, made only now, so its list can include rows the test
        // seeded before the call. The pointer owns the screen and destroys it when the call ends,
        // also when an exception leaves it.
        std::unique_ptr<ui::MasterScreen> s(make());
        // An entry missing from the list must not pass as a refused delete. In the unused round
        // the exception fails the test with this text; in the round where the row is in use the
        // catch lets it by, and the search of the log for the using table still has to succeed.
        if (!s->chooseEntry(id))
            throw std::runtime_error("the entry is not in the screen's list");
        // The test holds a ScriptedMessagesGuard and has installed a rights check that grants
        // everything before it gets here. A refusal does not have to come back as an exception.
        s->onDelete();
    };
}
// For screens that can be built without arguments. The template argument is spelled out because a
// lambda cannot be used to deduce the type inside std::function; the raw pointer made here is
// owned by onScreen()'s unique_ptr.
template <class Screen> std::function<void(const Admitted&, qint64)> onScreenClass() {
    return onScreen<Screen>([] { return new Screen; });
}

// Bill 1 with title 1 and copy 1, header first because the title and the copy are refused without
// their bill. The "; " between the statements is what split() cuts at, so kBill becomes three
// statements.
const QString kBill = QStringLiteral(
    "INSERT INTO BOOK_BILL_MASTER (BOOK_BILL_ID, VOUCHER_NO_NUM) VALUES (1, 1); "
    "INSERT INTO BOOK_MASTER (BOOK_BILL_ID, BOOK_ID) VALUES (1, 1); "
    "INSERT INTO ACCESSION_MASTER (ACCESSION_NO, BOOK_BILL_ID, BOOK_ID, STATUS_BOOK, ACCESSION_CODE, "
    "ACCESSION_NUM, WITHDRAW_NO, BANK_STATUS) VALUES (1, 1, 1, 'A', 'A1', 1, '1', 'A')");
// Lends copy 1 to the admission's enrolment, so it is used together with kBill, which makes that
// copy. The same loan serves two cases: it holds the bill through its copy, and it holds the
// library member through SEM_ID.
const QString kLoan = QStringLiteral("INSERT INTO STUDENT_BOOK_ISSUE (BOOK_ISSUE_ID, SEM_ID, ACCESSION_NO, "
                                     "DATE_ISSUE) VALUES (1, :sem, 1, '2026-07-01')");
// Vehicle 1 belongs to firm 1. The driver case appends its own statement to this text, so there is
// no trailing separator here.
const QString kVehicle = QStringLiteral(
    "INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, UNIVERSITY_ID) VALUES (1, 'RJ14-1', 1)");
// Section 13 of class 10. The class is not made here, so the seeded school has to hold it.
const QString kSection = QStringLiteral("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, "
                                        "SEMESTER_CODE) VALUES (13, 10, 'C', 'C')");
// Paper 1 of class 10 and section 11, both expected from the seeded school. It is the row under
// test in the paper case and only a supporting row in the exam case, where the marks name it.
const QString kPaper = QStringLiteral(
    "INSERT INTO PAPER_MASTER (PAPER_ID, COURSE_ID, SEMESTER_ID, PAPER_NAME) VALUES (1, 10, 11, 'HINDI')");
// Must remain a single statement: linesNeedTheirHeader() runs it as it stands, without split().
// Ledger 100 is the fee head that the receipt, refund and exemption lines there name.
const QString kLedger = QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME, "
                                       "SHOW_PRESC) VALUES (100, 26, 'TUITION FEE', "
                                       "'FEE/RECOVERY HEAD')");

// Cuts at a semicolon followed by a space, without knowing about SQL quotes, so a text value
// inside a statement must not contain that pair. Empty input gives an empty list; QString::split()
// alone would give one empty statement, which would then be run.
QStringList split(const QString& statements) {
    return statements.isEmpty() ? QStringList() : statements.split(QStringLiteral("; "));
}

// The table behind deleteFollowsTheReferences(). A new case needs a row that can be deleted when
// nothing names it, one use of that row, and a call to the program's real delete path. Fixed ids
// must not clash with rows that seedSchool() or seedStaff() already made.
const std::vector<DeleteCase>& deleteCases() {
    using accounts::AccountGroups;
    using accounts::Ledgers;
    // Built once, on the first call, and kept until the program ends, so the references, indexes
    // and name pointers handed out stay valid. It holds only text and functions; no screen or
    // store is made until a case's remove is called.
    static const std::vector<DeleteCase> cases{
        {"student (admission)",
         "STUDENT_MASTER",
         "STUDENT_ID",
         0,
         {},
         "NO_DUES",
         split("INSERT INTO NO_DUES (DUE_ID, SEM_ID) VALUES (1, :sem)"),
         [](const Admitted& a, qint64) {
             // The id argument goes unused: for this case it equals a.studentId, and the store
             // wants the enrolment and the holder as well.
             students::AdmissionStore().remove(a.studentId, a.semId, a.holder);
         }},
        {"enrolment (administrator)",
         "STUDENT_SEM_DETAILS",
         "SEM_ID",
         0,
         {},
         "GATE_PASS_S",
         split("INSERT INTO GATE_PASS_S (GATE_PASS_ID_S, SLIP_NO_S, UNIVERSITY_ID, SEM_ID) VALUES (1, 1, 1, "
               ":sem)"),
         [](const Admitted& a, qint64) { students::AdmissionStore().removeEnrolment(a.studentId, a.semId); }},
        {"employee (library loan)", "EMPLOYEE_MASTER", "SNO", 6,
         split("INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (9006, 'Staff'); "
               "INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, "
               "EMP_GROUP_ID, "
               "RECR_ID, LEDGER_ID, CITY_ID, NAME, STATUS) VALUES (6, 1, 6, 9006, 1, 1, 1, 9, 30, 'ASHA', "
               "'Yes')"),
         "EMPLOYEE_BOOK_ISSUE",
         split("INSERT INTO EMPLOYEE_BOOK_ISSUE (BOOK_ISSUE_ID, SNO, ACCESSION_NO, ISSUE_TYPE, DATE_ISSUE) "
               "VALUES (1, 6, 1, 'Library Books', '2026-07-01')"),
         [](const Admitted&, qint64 id) { hr::EmployeeStore().remove(id); }},
        {"vehicle (assignment)", "VEHICLE_MASTER", "VEHICLE_ID", 1, split(kVehicle), "VEHICLE_STUDENT",
         split("INSERT INTO VEHICLE_STUDENT (VS_ID, SEM_ID, VEHICLE_ID_IN) VALUES (1, :sem, 1)"),
         onScreenClass<transport::frmVehicleMaster>()},
        {"vehicle (enrolment)", "VEHICLE_MASTER", "VEHICLE_ID", 1, split(kVehicle), "STUDENT_SEM_DETAILS",
         split("UPDATE STUDENT_SEM_DETAILS SET VEHICLE_ID_OUT = 1 WHERE SEM_ID = :sem"),
         onScreenClass<transport::frmVehicleMaster>()},
        {"driver", "DRIVER_MASTER", "DRIVER_ID", 1,
         split(kVehicle + "; INSERT INTO DRIVER_MASTER (DRIVER_ID, DRIVER_NAME) VALUES (1, 'RAMU')"),
         "VEHICLE_SCHEDULE",
         split("INSERT INTO VEHICLE_SCHEDULE (SCHEDULE_ID, UNIVERSITY_ID, SCHEDULE_DATE, VEHICLE_ID, "
               "DRIVER_ID) "
               "VALUES (1, 1, '2026-07-01', 1, 1)"),
         onScreenClass<transport::frmDriverMaster>()},
        {"item", "ITEM_MASTER", "ITEM_ID", 1,
         split("INSERT INTO ITEM_MASTER (ITEM_ID, ITEM_NAME) VALUES (1, 'CHALK')"), "ORDER_DETAIL",
         split("INSERT INTO ORDER_MASTER (ORD_ID, UNIVERSITY_ID, ORD_NUMBER) VALUES (1, 1, 1); "
               "INSERT INTO ORDER_DETAIL (ORD_DETAIL_ID, ORD_ID, ITEM_ID) VALUES (1, 1, 1)"),
         [](const Admitted&, qint64 id) { inventory::Items().remove(id); }},
        {"supplier", "VENDOR_MASTER", "VENDOR_ID", 101,
         split("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (101, 22, 'BOOK HOUSE'); "
               "INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_NAME) VALUES (101, 'BOOK HOUSE')"),
         "ORDER_MASTER",
         split(
             "INSERT INTO ORDER_MASTER (ORD_ID, UNIVERSITY_ID, ORD_NUMBER, VENDER_ID) VALUES (1, 1, 1, 101)"),
         [](const Admitted&, qint64 id) { inventory::Suppliers().remove(id); }},
        {"book bill and its copies", "BOOK_BILL_MASTER", "BOOK_BILL_ID", 1, split(kBill),
         "STUDENT_BOOK_ISSUE", split(kLoan),
         [](const Admitted&, qint64 id) {
             // The use in this case is two steps away: the loan names copy 1, and the copy names
             // bill 1. The delete therefore has to look at the loans of the bill's copies, while
             // titles and copies without a loan must go with the bill.
             library::BookBillWriter(library::BillSeries::library(QStringLiteral("SCHOOL"))).remove(id);
         },
         false},
        {"library member", "STUDENT_LIB_REG", "SEM_ID", 0, split(kBill), "STUDENT_BOOK_ISSUE", split(kLoan),
         [](const Admitted& a, qint64) { library::MembershipWriter().remove(a.semId); }, false},
        {"fee head", "LEDGER_MASTER", "LEDGER_ID", 100, split(kLedger), "STUDENT_FEES_DTL",
         split(
             "INSERT INTO STUDENT_FEES (FEES_ID, SEM_ID) VALUES (1, :sem); "
             "INSERT INTO STUDENT_FEES_DTL (FEES_DTL_ID, FEES_ID, SEM_ID, LEDGER_ID, FEES_COLLECTED) VALUES "
             "(1, 1, :sem, 100, 500)"),
         [](const Admitted&, qint64 id) { Ledgers().remove(int(id)); }},
        {"ledger (posting)", "LEDGER_MASTER", "LEDGER_ID", 100, split(kLedger), "TRANSECTION_MASTER",
         split("INSERT INTO TRANSECTION_MASTER (ALL_TRANSECTION, TRANS_ID, UNIVERSITY_ID, VOUCHER_ID, "
               "VOUCHER_NO, "
               "VOUCHER_DATE, LEDGER_ID, DEBIT, CREDIT, NARRATION2) VALUES (1, 1, 1, 2, 1, '2026-07-01', "
               "100, 0, "
               "0, 'Receipt')"),
         [](const Admitted&, qint64 id) { Ledgers().remove(int(id)); }},
        {"ledger (firm's bank)", "LEDGER_MASTER", "LEDGER_ID", 100, split(kLedger), "UNIVERSITY_MASTER",
         split("UPDATE UNIVERSITY_MASTER SET GROUP_ID = 100 WHERE UNIVERSITY_ID = 2"),
         [](const Admitted&, qint64 id) { Ledgers().remove(int(id)); }},
        {"group (ledger)", "GROUP_MASTER", "GROUP_ID", 40,
         split("INSERT INTO GROUP_MASTER (GROUP_ID, GROUP_NAME, UNDER_GROUP_ID) VALUES (40, 'FUNDS', 5)"),
         "LEDGER_MASTER",
         split("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (102, 40, 'BUILDING "
               "FUND')"),
         [](const Admitted&, qint64 id) { AccountGroups().remove(int(id)); }},
        {"group (group under it)", "GROUP_MASTER", "GROUP_ID", 40,
         split("INSERT INTO GROUP_MASTER (GROUP_ID, GROUP_NAME, UNDER_GROUP_ID) VALUES (40, 'FUNDS', 40)"),
         "GROUP_MASTER",
         split(
             "INSERT INTO GROUP_MASTER (GROUP_ID, GROUP_NAME, UNDER_GROUP_ID) VALUES (41, 'SUB FUNDS', 40)"),
         [](const Admitted&, qint64 id) { AccountGroups().remove(int(id)); }},
        {"hostel", "HOSTEL_MASTER", "HOSTEL_ID", 9,
         split("INSERT INTO HOSTEL_MASTER (HOSTEL_ID, HOSTEL_NAME) VALUES (9, 'SOUTH WING')"),
         "STUDENT_SEM_DETAILS", split("UPDATE STUDENT_SEM_DETAILS SET HOSTEL_ID = 9 WHERE SEM_ID = :sem"),
         onScreenClass<tools::frmHostelMaster>()},
        {"hostel type", "HOSTEL_TYPE_MASTER", "HOSTEL_TYPE_ID", 1,
         split("INSERT INTO HOSTEL_TYPE_MASTER (HOSTEL_TYPE_ID, HOSTEL_TYPE_NAME) VALUES (1, 'BOYS')"),
         "HOSTEL_MASTER", split("UPDATE HOSTEL_MASTER SET HOSTEL_TYPE_ID = 1 WHERE HOSTEL_ID = 4"),
         onScreenClass<tools::frmHostelTypes>()},
        {"exam", "EXAM_MASTER", "EXAM_ID", 1,
         split("INSERT INTO EXAM_MASTER (EXAM_ID, EXAM_NAME) VALUES (1, 'HALF YEARLY'); " + kPaper),
         "STUDENT_MARKS",
         split("INSERT INTO STUDENT_MARKS (STUDENT_MARKS_ID, SEM_ID, PAPER_ID, SEMESTER_ID, SESSION_ID, "
               "EXAM_ID) "
               "VALUES (1, :sem, 1, 11, 5, 1)"),
         onScreenClass<exams::frmExamMaster>()},
        {"paper", "PAPER_MASTER", "PAPER_ID", 1, split(kPaper), "MARKSHEET",
         split("INSERT INTO MARKSHEET (MARKSHEET_ID, PAPER_ID, SEMESTER_ID, SEM_ID, ADMIT_TYPE) VALUES "
               "(1, 1, 11, :sem, 'DAY-BOARDERS')"),
         onScreenClass<exams::frmPaperMaster>()},
        {"class", "COURSE_MASTER", "COURSE_ID", 30,
         split("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) VALUES "
               "(30, 'THIRD', 'III', 1)"),
         "SEMESTER_MASTER",
         split("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) VALUES "
               "(31, 30, 'A', 'A')"),
         onScreenClass<masters::frmCourseMaster>()},
        {"section (paper)", "SEMESTER_MASTER", "SEMESTER_ID", 13, split(kSection), "PAPER_MASTER",
         split("INSERT INTO PAPER_MASTER (PAPER_ID, COURSE_ID, SEMESTER_ID, PAPER_NAME) VALUES (1, 10, 13, "
               "'HINDI')"),
         onScreenClass<masters::frmSemester>()},
        {"section (next section)", "SEMESTER_MASTER", "SEMESTER_ID", 13, split(kSection), "SEMESTER_MASTER",
         split("UPDATE SEMESTER_MASTER SET NEXT_SEMESTER_ID = 13 WHERE SEMESTER_ID = 12"),
         onScreenClass<masters::frmSemester>()},
        {"session", "SESSION_MASTER", "SESSION_ID", 6,
         split("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES (6, '2025-26', "
               "'2025-2026')"),
         "STUDENT_ENQUIRY",
         split("INSERT INTO STUDENT_ENQUIRY (ENQUIRY_ID, SESSION_ID, UNIVERSITY_ID) VALUES (1, 6, 1)"),
         onScreenClass<masters::frmSessionMaster>()},
        {"vehicle type", "VEHICLE_TYPE_MASTER", "VEHICLE_TYPE_ID", 1,
         split("INSERT INTO VEHICLE_TYPE_MASTER (VEHICLE_TYPE_ID, VEHICLE_TYPE_NAME) VALUES (1, 'BUS')"),
         "VEHICLE_MASTER",
         split(
             "INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, VEHICLE_TYPE_ID) VALUES (1, 'RJ14-1', 1)"),
         onScreenClass<transport::frmVehicleTypes>()},
        {"designation", "DESIGNATION_MASTER", "DESIG_ID", 2,
         split("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (2, 'CLERK')"),
         "EMPLOYEE_MASTER", split("UPDATE EMPLOYEE_MASTER SET DESIG_ID = 2 WHERE SNO = 5"),
         onScreenClass<hr::frmDesignationMaster>()},
        {"requisition head", "REQUISITION_MASTER", "REQ_ID", 1,
         split(
             "INSERT INTO REQUISITION_MASTER (REQ_ID, REQ_NAME, REQ_TYPE) VALUES (1, 'BONAFIDE', 'STUDENT')"),
         "STUDENT_REQUISITION",
         split("INSERT INTO STUDENT_REQUISITION (REQUISITION_ID, SEM_ID, REQ_ID) VALUES (1, :sem, 1)"),
         onScreenClass<requisitions::frmRequisitionMaster>()},
        {"media type", "MEDIA_TYPE_MASTER", "MEDIA_TYPE_ID", 1,
         split("INSERT INTO MEDIA_TYPE_MASTER (MEDIA_TYPE_ID, MEDIA_TYPE_NAME) VALUES (1, 'PRESS')"),
         "MEDIA_MANAGER",
         split("INSERT INTO MEDIA_MANAGER (MEDIA_ID, MEDIA_TYPE_ID, MEDIA_NAME) VALUES (1, 1, 'DAILY NEWS')"),
         onScreenClass<tools::frmMediaTypes>()},
        {"subject", "SUBJECT_MASTER", "SUBJECT_ID", 1,
         split("INSERT INTO SUBJECT_MASTER (SUBJECT_ID, SUBJECT_NAME, MEDIUM) VALUES (1, 'SCIENCE', "
               "'ENGLISH'); " +
               kBill),
         "BOOK_MASTER", split("UPDATE BOOK_MASTER SET SUBJECT_ID = 1 WHERE BOOK_BILL_ID = 1"),
         onScreenClass<library::frmSubjectMaster>()},
        {"caste", "CAST_MASTER", "CAST_ID", 9,
         split("INSERT INTO CAST_MASTER (CAST_ID, CAST_NAME) VALUES (9, 'GEN')"), "STUDENT_MASTER",
         split("UPDATE STUDENT_MASTER SET CAST_ID = 9"), onScreenClass<masters::frmCastMaster>()},
        {"item unit", "ITEM_UNIT", "UNIT_ID", 1,
         split("INSERT INTO ITEM_UNIT (UNIT_ID, UNIT_CODE, UNIT_NAME) VALUES (1, 'PC', 'PIECE')"),
         "ITEM_MASTER", split("INSERT INTO ITEM_MASTER (ITEM_ID, ITEM_NAME, UNIT_ID) VALUES (1, 'CHALK', 1)"),
         onScreenClass<inventory::frmUnitMaster>()},
        {"center", "CENTER_MASTER", "CENTER_ID", 9,
         split("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE) VALUES (9, 'CITY', 'C9')"),
         "STUDENT_SEM_DETAILS", split("UPDATE STUDENT_SEM_DETAILS SET CENTER_ID = 9"),
         onScreenClass<setup::frmCenterMaster>()},
        {"batch", "BATCH_MASTER", "BATCH_ID", 9,
         split("INSERT INTO BATCH_MASTER (BATCH_ID, BATCH_NAME) VALUES (9, 'MORNING')"),
         "STUDENT_SEM_DETAILS", split("UPDATE STUDENT_SEM_DETAILS SET BATCH_ID = 9"),
         onScreenClass<masters::frmBatchMaster>()},
        {"city", "CITY_MASTER", "CITY_ID", 32,
         split("INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES (32, 'AJMER', 3)"),
         "STUDENT_MASTER", split("UPDATE STUDENT_MASTER SET CITY_ID = 32"),
         onScreenClass<masters::frmCityMaster>()},
        {"firm", "UNIVERSITY_MASTER", "UNIVERSITY_ID", 3,
         split("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, FIRM_NAME) "
               "VALUES "
               "(3, 'THR', 'THIRD BOARD', 'THIRD SCHOOL')"),
         "VEHICLE_MASTER",
         split("INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, UNIVERSITY_ID) VALUES (2, 'RJ14-2', 3)"),
         [](const Admitted&, qint64 id) { setup::FirmStore::remove(db::Db::main(), id); }},
    };
    return cases;
}

// Gives the whole log as text. A log that is missing or cannot be opened reads as empty, so a
// check that expects a record fails there and prints an empty text.
QString catcherr() {
    QFile f(dataFile(QStringLiteral("catcherr.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once per data
// row. The test bodies open their own TestDb before touching the database, so no case depends on
// rows left by another; the _data slots work without a database.
class TestReferences : public QObject {
    Q_OBJECT
private slots:
    // A row naming an enrolment keeps it, on the administrator's enrolment
    // delete and on the admission screen's whole-student delete alike; the
    // refusal names the table, and nothing changes.
    void enrolmentInUseIsKept_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        // Chooses the delete path: false for removeEnrolment(), true for the remove() that takes
        // the whole student.
        QTest::addColumn<bool>("wholeStudent");
        // Each text must leave exactly one row in the table it is listed under, since the body
        // expects a count of 1. Where the using row names a master of its own, such as requisition
        // head 1 or paper 1, that master is inserted first.
        const QList<QPair<QString, QString>> uses{
            {"GATE_PASS_S", "INSERT INTO GATE_PASS_S (GATE_PASS_ID_S, SLIP_NO_S, UNIVERSITY_ID, SEM_ID) "
                            "VALUES (1, 1, 1, :sem)"},
            {"NO_DUES", "INSERT INTO NO_DUES (DUE_ID, SEM_ID) VALUES (1, :sem)"},
            {"STUDENT_REQUISITION",
             "INSERT INTO REQUISITION_MASTER (REQ_ID, REQ_NAME) VALUES (1, 'BONAFIDE'); "
             "INSERT INTO STUDENT_REQUISITION (REQUISITION_ID, SEM_ID, REQ_ID) VALUES (1, :sem, 1)"},
            {"MARKSHEET", "INSERT INTO PAPER_MASTER (PAPER_ID) VALUES (1); "
                          "INSERT INTO MARKSHEET (MARKSHEET_ID, PAPER_ID, SEMESTER_ID, SEM_ID, ADMIT_TYPE) "
                          "VALUES (1, 1, 11, :sem, 'DAY-BOARDERS')"},
        };
        // Four tables by two delete paths give eight data rows. The suffix keeps the names apart:
        // NO_DUES is the enrolment delete, "NO_DUES (student)" the whole-student one.
        for (bool whole : {false, true})
            for (const auto& [table, insert] : uses)
                QTest::newRow(qPrintable(table + (whole ? QStringLiteral(" (student)") : QString())))
                    << table << insert << whole;
    }
    // Admits one student, adds the using row, tries the delete and expects a DbError. The counts
    // afterwards show that the refusal came before anything was lost, or that whatever had been
    // deleted was put back.
    void enrolmentInUseIsKept() {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        QFETCH(bool, wholeStudent);
        test::TestDb t;
        seedSchool();
        // Makes the student and the enrolment together. The keys come from the result because the
        // store gives them out; a number written into the test would tie it to the seed data.
        const students::SaveResult r = students::AdmissionStore().save(sampleForm(), true);
        for (const QString& st : insert.split(QStringLiteral("; ")))
            run(st, {{QStringLiteral(":sem"), r.semId}});
        try {
            if (wholeStudent)
                students::AdmissionStore().remove(r.studentId, r.semId, r.holder);
            else
                students::AdmissionStore().removeEnrolment(r.studentId, r.semId);
            // Reached only when the chosen delete returned without throwing. It ends this data row
            // here, so the counts below are not read after a delete that went through.
            QFAIL("the delete went through");
        } catch (const db::DbError& e) {
            // What uses the row, in words; the table only in catcherr.txt.
            QVERIFY2(e.description().contains(db::TableWords::of(table)) && !e.description().contains(table),
                     qPrintable(e.description()));
        }
        // One admission was saved, so one enrolment and one student must be left, whichever of the
        // two deletes was tried.
        QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS")), 1);
        QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 1);
        // The using row must survive as well: a delete that cleared it first and then went on
        // would break the rule just as much.
        QCOMPARE(count(table), 1);
        // The library membership belongs to the enrolment and would go with it in a real delete.
        // Finding it still there shows that a refused delete does not leave the enrolment stripped
        // of its own rows.
        QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG")), 1);
        QCOMPARE(orphans(), QStringList());
    }

    // The enrolment's own rows (its bus assignments among them) go with it,
    // nothing points at it afterwards, and the next admission takes a new
    // key: the deleted student's bus is nobody else's.
    void deletedEnrolmentTakesItsOwnRowsAndItsKey() {
        // The counterpart of enrolmentInUseIsKept(): a bus assignment is a row of the enrolment's
        // own, so it does not block the delete the way a gate pass does.
        test::TestDb t;
        seedSchool();
        const students::SaveResult r = students::AdmissionStore().save(sampleForm(), true);
        run(QStringLiteral("INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO) VALUES (1, 'RJ14-1')"));
        // Vehicle 1 is named for both directions, so the assignment points at the enrolment once
        // and at the vehicle twice. Deleting the student must remove the assignment and leave no
        // dangling reference.
        run(QStringLiteral(
                "INSERT INTO VEHICLE_STUDENT (VS_ID, SEM_ID, VEHICLE_ID_IN, VEHICLE_ID_OUT) VALUES "
                "(1, :s, 1, 1)"),
            {{QStringLiteral(":s"), r.semId}});
        students::AdmissionStore().remove(r.studentId, r.semId, r.holder);
        QCOMPARE(count(QStringLiteral("VEHICLE_STUDENT")), 0);
        QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS")), 0);
        QCOMPARE(orphans(), QStringList());
        // The second admission is made while the enrolment table is empty, which is the moment a
        // key taken from the highest row present would start over.
        const students::SaveResult next =
            students::AdmissionStore().save(sampleForm(QStringLiteral("bina")), true);
        // Strictly greater, not just different. If the deleted enrolment had key 1, counting on
        // from the empty table would give 1 again, and any leftover row naming 1 would then belong
        // to the new student.
        QVERIFY(next.semId > r.semId);
        QVERIFY(next.studentId > r.studentId);
        // Asks for the new key itself, so it would also catch an assignment carried over to the
        // next student.
        QCOMPARE(count(QStringLiteral("VEHICLE_STUDENT"), QStringLiteral("SEM_ID = %1").arg(next.semId)), 0);
    }

    // An employee with a library membership or an open loan is kept on both
    // backends alike, the refusal naming the table.
    void employeeInUseIsKept_data() {
        // An empty table name means that nothing uses the employee and the delete must go through.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::newRow("membership") << "EMPLOYEE_LIB_REG"
                                    << "INSERT INTO EMPLOYEE_LIB_REG (STAFF_LIB_REG_ID, SNO, REG_STATUS) "
                                       "VALUES (1, 5, 'Active')";
        QTest::newRow("loan")
            << "EMPLOYEE_BOOK_ISSUE"
            << "INSERT INTO EMPLOYEE_BOOK_ISSUE (BOOK_ISSUE_ID, SNO, ACCESSION_NO, ISSUE_TYPE, "
               "DATE_ISSUE) VALUES (1, 5, 1, 'Library Books', '2026-07-01')";
        // Two statements, the requisition head before the requisition that names it; the body cuts
        // them apart at the separator and runs them in order.
        QTest::newRow("requisition")
            << "STAFF_REQUISITION"
            << "INSERT INTO REQUISITION_MASTER (REQ_ID, REQ_NAME) VALUES (1, 'NOC'); "
               "INSERT INTO STAFF_REQUISITION (REQUISITION_ID, SNO, REQ_ID) VALUES "
               "(1, 5, 1)";
        // The control row: without it, a store that refused every delete would pass this test.
        QTest::newRow("nothing") << QString() << QString();
    }
    // Runs one delete of employee 5 and expects either a refusal that leaves the row or a delete
    // that removes it, depending on whether the data row added a use.
    void employeeInUseIsKept() {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        test::TestDb t;
        seedSchool();
        seedStaff();
        // The check is needed because splitting an empty text yields one empty statement, not
        // none.
        if (!insert.isEmpty())
            for (const QString& st : insert.split(QStringLiteral("; ")))
                run(st);
        // Set only in the catch, so the comparison after the block covers both mistakes: a refusal
        // without a use, and a delete that went through despite one.
        bool refused = false;
        try {
            hr::EmployeeStore().remove(5);
        } catch (const db::DbError& e) {
            refused = true;
            // What uses the row, in words; the table only in catcherr.txt.
            QVERIFY2(e.description().contains(db::TableWords::of(table)) && !e.description().contains(table),
                     qPrintable(e.description()));
        }
        QCOMPARE(refused, !table.isEmpty());
        // seedStaff() adds the only employee, so the count is 1 after a refusal and 0 after a
        // delete.
        QCOMPARE(count(QStringLiteral("EMPLOYEE_MASTER")), table.isEmpty() ? 0 : 1);
        QCOMPARE(orphans(), QStringList());
    }

    // Every master and document with a delete, through the program's own
    // delete path: a row of another table that uses it keeps it (nothing
    // changes, and the log names that table); without one it goes, and no
    // row anywhere points at it.
    void deleteFollowsTheReferences_data() {
        QTest::addColumn<int>("index");
        // A data row carries only the position in the table. The body looks the case up in the
        // same static vector, so both sides see the same order.
        for (int i = 0; i < int(deleteCases().size()); ++i)
            QTest::newRow(deleteCases()[size_t(i)].name) << i;
    }
    // Runs a case in two rounds on one database. Round one seeds the row, deletes it and expects
    // it gone with nothing pointing at its key; round two makes the row again, adds the use and
    // expects the delete to change nothing. The order matters: the second round relies on the
    // first having freed the parent's key for the seeds.
    void deleteFollowsTheReferences() {
        QFETCH(int, index);
        const DeleteCase& c = deleteCases()[size_t(index)];
        test::TestDb t;
        // Lives for the whole test, because the master screens ask before deleting and report a
        // refusal as a message.
        ScriptedMessagesGuard messages;
        // Grants every right at every level, so a delete that is turned down can only be turned
        // down for a reason other than the user's rights.
        rights::install([](const QString&, int) { return true; });
        seedSchool();
        seedStaff();
        // Unused first, then (the row made again, on a new admission) in use:
        // one database for both.
        for (const bool used : {false, true}) {
            // Each round has its own admission, the second under another name. Except where the
            // case deletes it, the first student is still present in round two, so updates without
            // a WHERE, such as the caste one, touch both students.
            const students::SaveResult r = students::AdmissionStore().save(
                used ? sampleForm(QStringLiteral("bina")) : sampleForm(), true);
            const Admitted a{r.studentId, r.semId, r.holder};
            // Master cases bring a fixed id. For an id of 0 the key column decides: STUDENT_ID
            // takes the student, anything else the enrolment. The library member case has SEM_ID,
            // so it looks for the STUDENT_LIB_REG row that the admission made.
            const qint64 id =
                c.id != 0 ? c.id : (c.key == QLatin1String("STUDENT_ID") ? a.studentId : a.semId);
            // The value of :sem is this round's enrolment, so a use in round two names the new
            // admission and not the one from round one. Statements without the placeholder, such
            // as kVehicle, get an empty map.
            const auto bound = [&](const QString& st) {
                QVariantMap b;
                if (st.contains(QLatin1String(":sem")))
                    b.insert(QStringLiteral(":sem"), a.semId);
                return b;
            };
            for (const QString& st : c.seed) {
                // In the first round a seed that fails is a mistake in the case itself, so its
                // exception is left to end the test.
                if (!used) {
                    run(st, bound(st));
                    continue;
                }
                // Made again: the rows the delete took along; the others stay.
                try {
                    // Example: after the driver of round one was deleted, vehicle 1 is still
                    // there, so its insert fails and is passed over, while the insert of driver 1
                    // succeeds. A parent that could not be made again is noticed by the count just
                    // before the delete.
                    run(st, bound(st));
                } catch (const db::DbError&) {
                }
            }
            for (const QString& st : used ? c.use : QStringList())
                run(st, bound(st));
            const QString where = c.key + QStringLiteral(" = %1").arg(id);
            // Taken after the use was added, so the figure includes it. A before-and-after
            // comparison works for tables that also hold seeded rows, where a fixed number would
            // not.
            const int usersBefore = count(c.user);
            // The row must exist before the delete, otherwise the unused round would find it
            // "gone" without anything having been deleted.
            QCOMPARE(count(c.parent, where), 1);
            try {
                // Catching std::exception covers both a store's DbError and the runtime_error of
                // onScreen(). A throw in the unused round fails the test with its text; in the
                // other round a throw is allowed but not required, as screens report the refusal
                // themselves.
                c.remove(a, id);
            } catch (const std::exception& e) {
                QVERIFY2(used, e.what());
            }
            if (used) {
                // The real verdict for a row in use, whether the refusal came as an exception or
                // as a message: the parent and the number of using rows are as before.
                QCOMPARE(count(c.parent, where), 1);
                QCOMPARE(count(c.user), usersBefore);
                // The spaces around the name in the searched text make it match a whole table
                // name, so a record about a table whose name merely begins the same way does not
                // count.
                if (c.logged)
                    QVERIFY2(catcherr().contains(QStringLiteral(" is in use in %1 ").arg(c.user)),
                             qPrintable(catcherr()));
            } else {
                // Also settles a special case: group 40 in "group (group under it)" is seeded with
                // itself as its parent group, and a row naming itself must not block its own
                // delete.
                QCOMPARE(count(c.parent, where), 0);
                // Goes through the known columns that may name this key, not just the case's own
                // using table. For item 1 that includes ORDER_DETAIL.ITEM_ID, which must hold no 1
                // afterwards.
                for (const db::Reference& ref : db::References::to(c.parent, c.key))
                    QCOMPARE(count(ref.table, ref.column + QStringLiteral(" = %1").arg(id)), 0);
            }
            // Checked after both rounds: neither a completed delete nor a refused one may leave a
            // reference without its row.
            QCOMPARE(orphans(), QStringList());
        }
        // Takes the grant-everything check off again once both rounds are done.
        rights::uninstall();
    }

    // A vehicle named by an enrolment's assignment is kept; the highest
    // vehicle deleted, the next one takes a new key, so no assignment moves
    // onto it.
    void vehicleInUseIsKeptAndItsKeyRetired() {
        // Makes two vehicles with allocated keys, uses the lower and deletes the higher. It then
        // checks the use three ways: asked of References, enforced by the database, and respected
        // by the next key given.
        test::TestDb t;
        seedSchool();
        const students::SaveResult r = students::AdmissionStore().save(sampleForm(), true);
        qint64 used = 0, spare = 0;
        {
            // Both keys are taken before either vehicle is written, so the second call has to
            // count the first key as given even though no row shows it yet. The commit makes the
            // two keys final before the rows are inserted.
            db::Transaction tx(db::Db::main());
            used = db::KeyAllocator::next(QStringLiteral("VEHICLE_MASTER"), QStringLiteral("VEHICLE_ID"));
            spare = db::KeyAllocator::next(QStringLiteral("VEHICLE_MASTER"), QStringLiteral("VEHICLE_ID"));
            tx.commit();
        }
        run(QStringLiteral("INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO) VALUES (:a, 'RJ14-1'), "
                           "(:b, 'RJ14-2')"),
            {{QStringLiteral(":a"), used}, {QStringLiteral(":b"), spare}});
        run(QStringLiteral("INSERT INTO VEHICLE_STUDENT (VS_ID, SEM_ID, VEHICLE_ID_IN) VALUES (1, :s, :v)"),
            {{QStringLiteral(":s"), r.semId}, {QStringLiteral(":v"), used}});
        // The answer is the name of the using table, which is what the delete paths put in the
        // log.
        QCOMPARE(db::References::usedBy(db::Db::main(), QStringLiteral("VEHICLE_MASTER"),
                                        QStringLiteral("VEHICLE_ID"), used),
                 QStringLiteral("VEHICLE_STUDENT"));
        // The database itself refuses it too, on both backends.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 run(QStringLiteral("DELETE FROM VEHICLE_MASTER WHERE VEHICLE_ID = :v"),
                                     {{QStringLiteral(":v"), used}}));
        // Deleted with plain SQL, past the program's delete paths, so nothing tells the allocator
        // that the key was freed; it has to remember what it gave out.
        run(QStringLiteral("DELETE FROM VEHICLE_MASTER WHERE VEHICLE_ID = :v"),
            {{QStringLiteral(":v"), spare}});
        db::Transaction tx(db::Db::main());
        // With keys 1 and 2, the table now holds only vehicle 1, and the highest row plus one
        // would be 2 again. The next key must be above 2.
        QVERIFY(db::KeyAllocator::next(QStringLiteral("VEHICLE_MASTER"), QStringLiteral("VEHICLE_ID")) >
                spare);
    }

    // Uses the database does not enforce (older rows may hold 0 there) are
    // still asked on delete: a caste, language, session, section, employee,
    // supplier or checklist entry named by a row is reported in use, while
    // a value pointing nowhere is no orphan of the start-up check.
    void unenforcedUsesAreAskedOnDelete_data() {
        // A data row is a parent key and one column that names it. The column has its own field
        // because the two names can differ.
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("column");
        QTest::newRow("caste") << "CAST_MASTER"
                               << "CAST_ID"
                               << "STUDENT_MASTER"
                               << "CAST_ID";
        QTest::newRow("language") << "LANGUAGE_MASTER"
                                  << "LANGUAGE_ID"
                                  << "STUDENT_MASTER"
                                  << "LANGUAGE_ID";
        QTest::newRow("session") << "SESSION_MASTER"
                                 << "SESSION_ID"
                                 << "STUDENT_SEM_DETAILS"
                                 << "SESSION_ID";
        QTest::newRow("section") << "SEMESTER_MASTER"
                                 << "SEMESTER_ID"
                                 << "COURSE_FEE_MONTHLY"
                                 << "SEMESTER_ID";
        QTest::newRow("staff slip") << "EMPLOYEE_MASTER"
                                    << "SNO"
                                    << "GATE_PASS"
                                    << "SNO";
        // Here the two spellings differ: the supplier's key is VENDOR_ID, while the bill stores it
        // in VENDER_ID. Both are the schema's names and must be kept as they are.
        QTest::newRow("book bill") << "VENDOR_MASTER"
                                   << "VENDOR_ID"
                                   << "BOOK_BILL_MASTER"
                                   << "VENDER_ID";
        QTest::newRow("checklist") << "CHECKLIST"
                                   << "CLST_ID"
                                   << "STUDENT_DOCS"
                                   << "CLST_ID";
    }
    // Compares two lists: References::to(), asked before a delete, must contain the column, and
    // References::all() must not contain it for that parent. Moving such a column into all() would
    // fail here even if deletes still behaved.
    void unenforcedUsesAreAskedOnDelete() {
        QFETCH(QString, parent);
        QFETCH(QString, key);
        QFETCH(QString, user);
        QFETCH(QString, column);
        // Opened although no rows are needed, because the catalogue is read from the schema of an
        // open database.
        test::TestDb t;
        QStringList users;
        for (const db::Reference& r : db::References::to(parent, key))
            users << r.table + QLatin1Char('.') + r.column;
        QVERIFY2(users.contains(user + QLatin1Char('.') + column), qPrintable(users.join(QLatin1Char(' '))));
        // Table, column and parent are compared together, so the same column may still appear in
        // all() as a reference to some other table.
        for (const db::Reference& r : db::References::all())
            QVERIFY(!(r.table == user && r.column == column && r.parent == parent));
    }

    // Every key series: a key given (its row then deleted, or never written)
    // is not given again, and a key is always above every key present.
    void noKeyIsGivenTwice() {
        // For each series it takes one key and commits it without writing a row, then takes two
        // more. The later keys must be above the first, which shows that giving a key out is
        // enough to use it up.
        test::TestDb t;
        const QStringList series = db::KeyAllocator::series(db::Db::main());
        // A few well-known series are named outright, so a list that came back empty or cut short
        // cannot pass by giving the loop nothing to do.
        QVERIFY(series.contains(QStringLiteral("STUDENT_SEM_DETAILS.SEM_ID")));
        QVERIFY(series.contains(QStringLiteral("EMPLOYEE_MASTER.SNO")));
        QVERIFY(series.contains(QStringLiteral("VEHICLE_MASTER.VEHICLE_ID")));
        QVERIFY(series.contains(QStringLiteral("ITEM_MASTER.ITEM_ID")));
        for (const QString& s : series) {
            // A series is written TABLE.COLUMN: EMPLOYEE_MASTER.SNO splits into EMPLOYEE_MASTER
            // and SNO.
            const QString table = s.section(QLatin1Char('.'), 0, 0), column = s.section(QLatin1Char('.'), 1);
            qint64 first = 0;
            {
                // The inner block ends this transaction before the next one begins, so the second
                // request works from what was committed.
                db::Transaction tx(db::Db::main());
                first = db::KeyAllocator::next(table, column);
                tx.commit();
            }
            QVERIFY2(first >
                         scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(column, table)) - 1,
                     qPrintable(s));
            db::Transaction tx(db::Db::main());
            // Asks for a block of two keys in one call. They must come in rising order and both
            // lie above the first; if the first was 8, then 9 and 10 pass, while 8 and 9 do not.
            const QList<qint64> more = db::KeyAllocator::next(db::Db::main(), table, column, 2);
            QVERIFY2(more.size() == 2 && more[0] > first && more[1] > more[0], qPrintable(s));
        }
    }

    // A database an older version wrote may hold rows pointing nowhere, the
    // uses a delete asks about included (a supplier whose ledger is gone): the
    // start-up check writes each to catcherr.txt with its table and key and
    // leaves it as it is; the database's reference check finds both kinds,
    // and 0 names nothing. The database still opens.
    void startUpCheckReportsOrphansAndKeepsThem() {
        // Plants broken rows of both kinds, reads them back through the check, the report and the
        // log, runs the migration over them, and finally removes them to show that the check falls
        // silent.
        test::TestDb t;
        seedSchool();
        // The database would refuse these rows, since there is no enrolment 4242, so they are
        // written with reference checking off. Two rows share the missing key to show that they
        // make one record; their vehicle is NULL, which names nothing.
        test::TestDb::runWithoutReferences(
            QStringLiteral("INSERT INTO VEHICLE_STUDENT (VS_ID, SEM_ID, VEHICLE_ID_IN) VALUES (7, 4242, "
                           "NULL), (8, 4242, NULL)"));
        // An ordinary insert is enough here because the database does not enforce a supplier's
        // ledger. Supplier 5000 has no ledger and counts as broken; supplier 0 must not be
        // counted.
        run(QStringLiteral("INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_NAME) VALUES (5000, 'OLD PAPER "
                           "MART'), (0, 'NO SUPPLIER')"));
        const QStringList broken = db::References::brokenReferences(db::Db::main());
        QVERIFY2(broken.contains(QStringLiteral("VEHICLE_STUDENT.SEM_ID")) &&
                     broken.contains(QStringLiteral("VENDOR_MASTER.VENDOR_ID")),
                 qPrintable(broken.join(QStringLiteral(", "))));
        // With the narrower covering only references the database enforces are checked, so the
        // supplier's missing ledger drops out.
        QVERIFY(!db::References::brokenReferences(db::Db::main(), db::References::Covering::Enforced)
                     .contains(QStringLiteral("VENDOR_MASTER.VENDOR_ID")));
        // The result counts references, not rows: rows 7 and 8 and supplier 5000 are three broken
        // rows, but they belong to two references.
        QCOMPARE(db::References::reportOrphans(db::Db::main()), 2);
        // One record per reference, with how many of its rows point nowhere.
        for (const char* record : {"VEHICLE_STUDENT.SEM_ID: 2 rows have no STUDENT_SEM_DETAILS row (4242)-",
                                   "VENDOR_MASTER.VENDOR_ID: 1 row has no LEDGER_MASTER row (5000)-"})
            QVERIFY2(catcherr().count(QLatin1String(record)) == 1, qPrintable(catcherr()));
        // Searches for the reference without the rest of the record, so a second record for row 8
        // in any other wording would be noticed too.
        QCOMPARE(catcherr().count(QLatin1String("VEHICLE_STUDENT.SEM_ID")), 1);
        // The migration has to get through with the broken rows in place; an exception here would
        // mean that an old database no longer opens.
        db::SchemaRunner(db::Db::main()).migrate();
        // Neither the report nor the migration may tidy up: both assignments and both suppliers
        // are still there.
        QCOMPARE(count(QStringLiteral("VEHICLE_STUDENT"), QStringLiteral("VS_ID IN (7, 8)")), 2);
        QCOMPARE(count(QStringLiteral("VENDOR_MASTER")), 2);
        // Removed by hand so that the last check starts from the seeded school alone. An empty
        // result then shows that the earlier findings came from the planted rows.
        test::TestDb::runWithoutReferences(
            QStringLiteral("DELETE FROM VEHICLE_STUDENT WHERE VS_ID IN (7, 8)"));
        run(QStringLiteral("DELETE FROM VENDOR_MASTER"));
        QCOMPARE(db::References::brokenReferences(db::Db::main()), QStringList());
    }

    // The catalogue is read from the schema: every reference names a table
    // and column that exist, on both backends.
    void catalogueMatchesTheSchema() {
        // Lets the database judge the catalogue: a query on the named column is run for both ends
        // of each reference, so a misspelt or dropped table or column fails when it is executed.
        test::TestDb t;
        // A lower bound, so that a schema reader that finds only a few references cannot pass by
        // leaving the loop little to check.
        QVERIFY(db::References::all().size() > 60);
        // A copy, because the references the database does not enforce are appended to it and the
        // catalogue's own list must not change.
        std::vector<db::Reference> every = db::References::all();
        every.insert(every.end(), db::References::unenforced().begin(), db::References::unenforced().end());
        for (const db::Reference& r : every) {
            // The condition is never true, so no rows are read, yet the database still has to
            // resolve the table and the column.
            SqlQuery q(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(r.column, r.table));
            q.exec();
            SqlQuery p(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(r.parentColumn, r.parent));
            p.exec();
        }
        const auto enrolment =
            db::References::to(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"));
        QStringList tables;
        for (const db::Reference& r : enrolment)
            tables << r.table;
        // Covers both kinds of row that name an enrolment: those that hold it back, such as a gate
        // pass, and those that go with it, such as a bus assignment. Either kind missing from the
        // catalogue would be overlooked when an enrolment is deleted.
        for (const char* t : {"GATE_PASS_S", "NO_DUES", "STUDENT_REQUISITION", "MARKSHEET", "VEHICLE_STUDENT",
                              "STUDENT_MARKS", "STUDENT_FEES"})
            QVERIFY2(tables.contains(QLatin1String(t)), t);
    }

    // A document's lines and copies name their header on both backends: a
    // line without its header is refused, and the header goes only after its
    // lines.
    void linesNeedTheirHeader_data() {
        // The header and line texts are single statements that the body runs whole. The header's
        // key is 7 in each of them, because the body looks for 7 and tries to change it to 8.
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("headerTable");
        QTest::addColumn<QString>("lineTable");
        QTest::addColumn<QString>("key");
        // Shared by two rows, as a receipt has both fee lines and a count of notes; either kind
        // must hold the receipt on its own.
        const QString receipt = QStringLiteral("INSERT INTO STUDENT_FEES (FEES_ID, SEM_ID) VALUES (7, :sem)");
        const QString bill =
            QStringLiteral("INSERT INTO BOOK_BILL_MASTER (BOOK_BILL_ID, VOUCHER_NO_NUM) VALUES (7, 7)");
        const QString specimenBill = QStringLiteral(
            "INSERT INTO SPECIMAN_BOOK_BILL_MASTER (S_BOOK_BILL_ID, VOUCHER_NO_NUM) VALUES (7, 7)");
        QTest::newRow("receipt line")
            << receipt
            << "INSERT INTO STUDENT_FEES_DTL (FEES_DTL_ID, FEES_ID, SEM_ID, LEDGER_ID, FEES_COLLECTED) "
               "VALUES (1, 7, :sem, 100, 500)"
            << "STUDENT_FEES"
            << "STUDENT_FEES_DTL"
            << "FEES_ID";
        QTest::newRow("receipt notes")
            << receipt
            << "INSERT INTO FEES_CURRENCY (CURRENCY_ID, FEES_ID, SEM_ID, DENOMINATION_ID, CURRENCY_QTY, "
               "CURRENCY_VALUE) VALUES (1, 7, :sem, 11, 1, 50000)"
            << "STUDENT_FEES"
            << "FEES_CURRENCY"
            << "FEES_ID";
        QTest::newRow("refund line")
            << "INSERT INTO STUDENT_FEES_REFUND (REFUND_ID, SEM_ID) VALUES (7, :sem)"
            << "INSERT INTO STUDENT_FEES_REFUND_DTL (REFUND_DTL_ID, REFUND_ID, SEM_ID, LEDGER_ID, "
               "FEES_COLLECTED) VALUES (1, 7, :sem, 100, 500)"
            << "STUDENT_FEES_REFUND"
            << "STUDENT_FEES_REFUND_DTL"
            << "REFUND_ID";
        QTest::newRow("exemption line")
            << "INSERT INTO STUDENT_FEES_EXEMPT (EXEMPT_ID, SEM_ID) VALUES (7, :sem)"
            << "INSERT INTO STUDENT_FEES_EXEMPT_DTL (EXEMPT_DTL_ID, EXEMPT_ID, SEM_ID, LEDGER_ID, "
               "FEES_COLLECTED) VALUES (1, 7, :sem, 100, 500)"
            << "STUDENT_FEES_EXEMPT"
            << "STUDENT_FEES_EXEMPT_DTL"
            << "EXEMPT_ID";
        QTest::newRow("bill title line")
            << bill << "INSERT INTO BOOK_MASTER (BOOK_BILL_ID, BOOK_ID) VALUES (7, 1)"
            << "BOOK_BILL_MASTER"
            << "BOOK_MASTER"
            << "BOOK_BILL_ID";
        // The title line (7, 1) is not written here, so this shows that a copy is tied to its bill
        // directly and not only by way of the title.
        QTest::newRow("bill copy")
            << bill
            << "INSERT INTO ACCESSION_MASTER (ACCESSION_NO, BOOK_BILL_ID, BOOK_ID, STATUS_BOOK, "
               "ACCESSION_CODE, ACCESSION_NUM, WITHDRAW_NO, BANK_STATUS) VALUES (1, 7, 1, 'A', 'A1', 1, '1', "
               "'A')"
            << "BOOK_BILL_MASTER"
            << "ACCESSION_MASTER"
            << "BOOK_BILL_ID";
        QTest::newRow("specimen title line")
            << specimenBill << "INSERT INTO SPECIMAN_BOOK_MASTER (S_BOOK_BILL_ID, S_BOOK_ID) VALUES (7, 1)"
            << "SPECIMAN_BOOK_BILL_MASTER"
            << "SPECIMAN_BOOK_MASTER"
            << "S_BOOK_BILL_ID";
        // Specimen copies have their own table and key column, so the rule is checked separately
        // from that of the library's bought copies.
        QTest::newRow("specimen copy")
            << specimenBill
            << "INSERT INTO ACCESSION_MASTER_S (S_ACCESSION_NO, ACCESSION_NUM, ACCESSION_CODE, "
               "S_BOOK_BILL_ID, S_BOOK_ID, STATUS_BOOK, BANK_STATUS) VALUES (1, 1, 'S-1', 7, 1, 'A', 'A')"
            << "SPECIMAN_BOOK_BILL_MASTER"
            << "ACCESSION_MASTER_S"
            << "S_BOOK_BILL_ID";
    }
    // Walks a line through its whole life: refused without its header, accepted after it, then
    // holding the header against a delete and a change of key, until the line goes first and the
    // header can follow.
    void linesNeedTheirHeader() {
        QFETCH(QString, header);
        QFETCH(QString, line);
        QFETCH(QString, headerTable);
        QFETCH(QString, lineTable);
        QFETCH(QString, key);
        test::TestDb t;
        seedSchool();
        // The fee lines name ledger 100 and the enrolment, so both are made first. The only thing
        // missing at the first insert is then the header, and the refusal can be put down to that.
        run(kLedger);
        const qint64 sem = students::AdmissionStore().save(sampleForm(), true).semId;
        const QVariantMap b{{QStringLiteral(":sem"), sem}};
        // The same condition serves both tables because header and line use the same column name,
        // for example FEES_ID = 7.
        const QString mine = key + QStringLiteral(" = 7");
        // The very same statement succeeds a few steps further on, once the header exists, which
        // rules out a mistake in the statement as the cause of this error.
        QVERIFY_THROWS_EXCEPTION(db::DbError, run(line, b));
        QCOMPARE(count(lineTable), 0);
        run(header, b);
        run(line, b);
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(headerTable, mine)));
        // Changing the header's key from 7 to 8 would strand the line on 7 just as a delete would,
        // so the database must refuse that too.
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, run(QStringLiteral("UPDATE %1 SET %2 = 8 WHERE %3").arg(headerTable, key, mine)));
        // Both refused statements must have left the pair untouched, the line included: a delete
        // that passed on to the lines would show here.
        QCOMPARE(count(headerTable, mine), 1);
        QCOMPARE(count(lineTable, mine), 1);
        // Lines first, then the header, which is the one order the database accepts. The delete
        // that was refused above now goes through unchanged.
        run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(lineTable, mine));
        run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(headerTable, mine));
        QCOMPARE(count(headerTable, mine), 0);
        QCOMPARE(orphans(), QStringList());
    }
};

// Supplies main() and the application object that must exist before a screen is built. The moc
// file is included below because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(TestReferences)
#include "tst_references.moc"
