/*
 * Reads transfer certificates with their students, and saves new or corrected ones. Both saves run
 * inside db::withRetry and end in the same two steps: writeDetails fills the STUDENT_TC row and
 * returns the certificate number, then markTransferred copies that number, the issue date and the
 * status "TC" to the enrolment and the student. A TcRefusal thrown at any step abandons the save.
 * The order of the locks matters, since the student has to be held before its enrolment is locked
 * or changed.
 */
#include "students/TransferCertificate.h"

#include "platform/db/BoundValue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/EditedFloat.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlQuery.h"
#include "students/FieldRules.h"

namespace telvo::students {

using db::SqlQuery;

namespace {

// Shared by both certificate lookups, which append their own WHERE after the closing blank. A
// column that readCertificate asks for by name has to be in this list.
const QString kCertificateColumns = QStringLiteral(
    "SELECT TC_ID, SEM_ID, ALL_TRANSECTION, SERIAL_NO, TC_NO, TC_NO_TXT, TC_REQUEST_DATE, TC_DATE, "
    "DUES_PAID_UPTO, BOOK_NO, IF_FAILED, FAILED_NO, SUBJECTS, IF_QUALIFIED, FOR_CLASS, CONCESSION_TYPE, "
    "WORKING_DAYS, DAYS_PRESENT, NCC_SCOUT, CURRICULARS, CONDUCT, TC_REASON, REMARK1, CLASS_TEACHER, "
    "CHECKED_BY FROM STUDENT_TC ");

// Reads the row the query stands on; the caller must have had a true next() first.
TcCertificate readCertificate(const SqlQuery& q) {
    TcCertificate c;
    c.tcId = q.integer(QStringLiteral("TC_ID"));
    c.semId = q.integer(QStringLiteral("SEM_ID"));
    c.holder = q.integer(QStringLiteral("ALL_TRANSECTION"));
    c.serialNo = q.integer(QStringLiteral("SERIAL_NO"));
    // A null TC_NO becomes 0 here, so a 0 does not tell whether a number was stored; the text as
    // typed is in details.tcNumber.
    c.tcNo = q.value(QStringLiteral("TC_NO")).toDouble();
    TcDetails& d = c.details;
    d.tcNumber = q.text(QStringLiteral("TC_NO_TXT"));
    d.requestDate = q.date(QStringLiteral("TC_REQUEST_DATE"));
    d.issueDate = q.date(QStringLiteral("TC_DATE"));
    d.duesPaidUpto = q.date(QStringLiteral("DUES_PAID_UPTO"));
    d.bookNo = q.text(QStringLiteral("BOOK_NO"));
    d.lastClassResult = q.text(QStringLiteral("IF_FAILED"));
    d.failedTimes = q.isNull(QStringLiteral("FAILED_NO"))
                        ? QString()
                        : numberText(q.value(QStringLiteral("FAILED_NO")).toDouble());
    d.subjects = q.text(QStringLiteral("SUBJECTS"));
    d.qualified = q.text(QStringLiteral("IF_QUALIFIED"));
    d.forClass = q.text(QStringLiteral("FOR_CLASS"));
    d.concession = q.text(QStringLiteral("CONCESSION_TYPE"));
    d.workingDays = q.text(QStringLiteral("WORKING_DAYS"));
    d.daysPresent = q.text(QStringLiteral("DAYS_PRESENT"));
    d.ncc = q.text(QStringLiteral("NCC_SCOUT"));
    d.activities = q.text(QStringLiteral("CURRICULARS"));
    d.conduct = q.text(QStringLiteral("CONDUCT"));
    d.reason = q.text(QStringLiteral("TC_REASON"));
    d.remark = q.text(QStringLiteral("REMARK1"));
    d.classTeacher = q.text(QStringLiteral("CLASS_TEACHER"));
    d.checkedBy = q.text(QStringLiteral("CHECKED_BY"));
    return c;
}

// Holds the student of enrolment `semId` (when the enrolment is there) before
// the enrolment's row is locked or changed: a student's delete locks the
// student before its enrolments, so the two never wait on each other in a
// circle. The certificate marks the student's row too.
void holdStudentOf(db::Db& db, qint64 semId) {
    // This plain read does not settle whether the enrolment exists. saveNew finds that out from
    // its DocumentLock, saveCorrection from the row count in markTransferred.
    const QVariant student =
        SqlQuery::scalar(db, QStringLiteral("SELECT STUDENT_ID FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :sem"),
                         {{QStringLiteral(":sem"), db::bigint(semId)}});
    db::MasterHold::tryHold(db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"), student);
}

} // namespace

// The inner join means that an enrolment whose student row is missing also gives nothing, not a
// half-filled TcStudent.
std::optional<TcStudent> TransferCertificates::student(qint64 semId) const {
    SqlQuery q(m_db,
               QStringLiteral(
                   "SELECT STUDENT_SEM_DETAILS.SEM_ID, STUDENT_SEM_DETAILS.STUDENT_ID, "
                   "STUDENT_SEM_DETAILS.ALL_TRANSECTION, STUDENT_SEM_DETAILS.BOARD_REG_NO, "
                   "STUDENT_SEM_DETAILS.COURSE_ID, STUDENT_SEM_DETAILS.SEMESTER_ID, "
                   "STUDENT_SEM_DETAILS.STUDENT_STATUS, STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.F_NAME, "
                   "STUDENT_MASTER.M_NAME, STUDENT_MASTER.CAST_ID, STUDENT_MASTER.NATIONALITY_ID, "
                   "STUDENT_MASTER.FORM_DATE, STUDENT_MASTER.DOB "
                   "FROM STUDENT_SEM_DETAILS INNER JOIN STUDENT_MASTER "
                   "ON STUDENT_MASTER.STUDENT_ID = STUDENT_SEM_DETAILS.STUDENT_ID "
                   "WHERE STUDENT_SEM_DETAILS.SEM_ID = :sem"));
    q.bind(QStringLiteral(":sem"), semId).exec();
    if (!q.next())
        return std::nullopt;
    TcStudent s;
    s.semId = q.integer(QStringLiteral("SEM_ID"));
    s.studentId = q.integer(QStringLiteral("STUDENT_ID"));
    s.holder = q.integer(QStringLiteral("ALL_TRANSECTION"));
    s.enrolmentNo = q.text(QStringLiteral("BOARD_REG_NO"));
    s.courseId = q.integer(QStringLiteral("COURSE_ID"));
    s.semesterId = q.integer(QStringLiteral("SEMESTER_ID"));
    s.status = q.text(QStringLiteral("STUDENT_STATUS"));
    s.studentName = q.text(QStringLiteral("STUDENT_NAME"));
    s.fatherName = q.text(QStringLiteral("F_NAME"));
    s.motherName = q.text(QStringLiteral("M_NAME"));
    s.castId = q.integer(QStringLiteral("CAST_ID"));
    s.nationalityId = q.integer(QStringLiteral("NATIONALITY_ID"));
    s.admissionDate = q.date(QStringLiteral("FORM_DATE"));
    s.birthDate = q.date(QStringLiteral("DOB"));
    return s;
}

std::optional<TcCertificate> TransferCertificates::certificate(qint64 tcId) const {
    SqlQuery q(m_db, kCertificateColumns + QStringLiteral("WHERE TC_ID = :tc"));
    q.bind(QStringLiteral(":tc"), tcId).exec();
    if (!q.next())
        return std::nullopt;
    return readCertificate(q);
}

std::optional<TcCertificate> TransferCertificates::certificateOfEnrolment(qint64 semId) const {
    SqlQuery q(m_db, kCertificateColumns + QStringLiteral("WHERE SEM_ID = :sem ORDER BY TC_ID"));
    q.bind(QStringLiteral(":sem"), semId).exec();
    if (!q.next())
        return std::nullopt;
    return readCertificate(q);
}

// Holds the student, locks the enrolment, checks it, and only then takes a key and writes. A
// refusal by either check therefore comes before anything is inserted.
qint64 TransferCertificates::saveNew(qint64 semId, qint64 holder, const TcDetails& d) {
    return db::withRetry(m_db, [&] {
        holdStudentOf(m_db, semId);
        // The columns named here are the ones the lock can be asked about, so STUDENT_STATUS must
        // stay in the list for the test below.
        db::DocumentLock enrolment(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"),
                                   semId, QStringLiteral("SEM_ID, STUDENT_STATUS"));
        if (!enrolment.found())
            throw TcRefusal(
                QStringLiteral("This enrolment is no longer there; the certificate was not saved."));
        // The test is on the enrolment's status, not on rows in STUDENT_TC. It is made under the
        // lock, so of two saves for one enrolment the later one sees the "TC" that markTransferred
        // left and is refused.
        if (enrolment.hasStatus(QStringLiteral("STUDENT_STATUS"), QStringLiteral("TC")))
            throw TcRefusal(QStringLiteral("A transfer certificate has already been issued to this student "
                                           "meanwhile; the certificate was not saved."));
        // One number serves as key and serial number: with 41 as the largest TC_ID, the new row
        // gets 42 in both columns.
        const qint64 tcId =
            db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_TC"), QStringLiteral("TC_ID"));
        // Only the keys go in at first. The row has to exist before writeDetails runs, because
        // that method updates and refuses when no row is changed.
        db::insertRow(m_db, QStringLiteral("STUDENT_TC"),
                      {{QStringLiteral("TC_ID"), tcId},
                       {QStringLiteral("SERIAL_NO"), tcId},
                       {QStringLiteral("SEM_ID"), semId},
                       {QStringLiteral("ALL_TRANSECTION"), holder}});
        // writeDetails is an argument of the call, so it has finished before markTransferred
        // starts, and the enrolment and student get the number that was really stored.
        markTransferred(semId, d, writeDetails(tcId, d));
        return tcId;
    });
}

// The certificate is locked first because its row tells which enrolment it belongs to; the caller
// cannot move it to another. The enrolment's status is not tested: a correction expects "TC" and
// sets it again on both rows.
void TransferCertificates::saveCorrection(qint64 tcId, const TcDetails& d) {
    db::withRetry(m_db, [&] {
        db::DocumentLock tc(m_db, QStringLiteral("STUDENT_TC"), QStringLiteral("TC_ID"), tcId,
                            QStringLiteral("TC_ID, SEM_ID"));
        if (!tc.found())
            throw TcRefusal(
                QStringLiteral("This certificate is no longer there; the correction was not saved."));
        // Must come before markTransferred, which changes the enrolment's row.
        holdStudentOf(m_db, tc.integer(QStringLiteral("SEM_ID")));
        markTransferred(tc.integer(QStringLiteral("SEM_ID")), d, writeDetails(tcId, d));
    });
}

// Serves new and corrected certificates alike. The key, enrolment, holder and serial number are
// not among its columns, so they keep the values saveNew inserted.
QVariant TransferCertificates::writeDetails(qint64 tcId, const TcDetails& d) {
    // The numbers as stored: each is written back while its box shows it
    // (the certificate's number box shows its text), a NaN or an infinity
    // another tool stored included.
    QVariant storedNo, storedNoText, storedFailed;
    {
        // The inner block ends the query before the update of the same row below.
        SqlQuery q(m_db,
                   QStringLiteral("SELECT TC_NO, TC_NO_TXT, FAILED_NO FROM STUDENT_TC WHERE TC_ID = :id"));
        q.bind(QStringLiteral(":id"), tcId).exec();
        // If the row is gone the three values stay null, and the update further down reports it.
        if (q.next()) {
            // Read by position, so these indexes follow the order of the SELECT: number, text,
            // failed count.
            storedNo = q.value(0);
            storedNoText = q.value(1);
            storedFailed = q.value(2);
        }
    }
    // The typed text is compared with the stored text, not with the number. With TC_NO 12 and
    // TC_NO_TXT "12/A", leaving "12/A" in the box writes the stored 12 back. The text is trimmed
    // here just as it is for TC_NO_TXT, so that an unchanged entry compares equal next time.
    const QVariant tcNo = db::editedFloat(d.tcNumber.trimmed(), storedNoText, storedNo);
    // The free texts are trimmed; the class result, NCC entry, conduct, class teacher and checker
    // are stored exactly as passed in.
    db::Columns c{{QStringLiteral("TC_REQUEST_DATE"), db::dateOrNull(d.requestDate)},
                  {QStringLiteral("TC_DATE"), db::dateOrNull(d.issueDate)},
                  {QStringLiteral("BOOK_NO"), d.bookNo.trimmed()},
                  {QStringLiteral("TC_NO"), tcNo},
                  {QStringLiteral("TC_NO_TXT"), d.tcNumber.trimmed()},
                  {QStringLiteral("IF_FAILED"), d.lastClassResult},
                  {QStringLiteral("FAILED_NO"), db::editedFloat(d.failedTimes, storedFailed)},
                  {QStringLiteral("SUBJECTS"), d.subjects.trimmed()},
                  {QStringLiteral("IF_QUALIFIED"), d.qualified.trimmed()},
                  {QStringLiteral("FOR_CLASS"), d.forClass.trimmed()},
                  {QStringLiteral("DUES_PAID_UPTO"), db::dateOrNull(d.duesPaidUpto)},
                  {QStringLiteral("CONCESSION_TYPE"), d.concession.trimmed()},
                  {QStringLiteral("WORKING_DAYS"), d.workingDays.trimmed()},
                  {QStringLiteral("DAYS_PRESENT"), d.daysPresent.trimmed()},
                  {QStringLiteral("NCC_SCOUT"), d.ncc},
                  {QStringLiteral("CURRICULARS"), d.activities.trimmed()},
                  {QStringLiteral("CONDUCT"), d.conduct},
                  {QStringLiteral("TC_REASON"), d.reason.trimmed()},
                  {QStringLiteral("REMARK1"), d.remark.trimmed()},
                  {QStringLiteral("CLASS_TEACHER"), d.classTeacher},
                  {QStringLiteral("CHECKED_BY"), d.checkedBy}};
    // The stamp goes into the same column list, so it has to be added before the update.
    db::appendStamp(c);
    // Anything but exactly one changed row means that the certificate was not there to write.
    if (db::updateRow(m_db, QStringLiteral("STUDENT_TC"), QStringLiteral("TC_ID"), tcId, c) != 1)
        throw TcRefusal(QStringLiteral("This certificate is no longer there; it was not saved."));
    return tcNo;
}

// Puts the issue date, the number and "TC" on the enrolment and then on the student. It runs after
// the certificate is written, so a refusal here counts on the surrounding transaction to take the
// earlier writes back.
void TransferCertificates::markTransferred(qint64 semId, const TcDetails& d, const QVariant& tcNo) {
    // A null number becomes 0, and that 0 is what both rows receive.
    const double number = tcNo.toDouble();
    // The student is looked up from the enrolment itself, so the two marked rows belong together.
    const QVariant studentId = SqlQuery::scalar(
        m_db, QStringLiteral("SELECT STUDENT_ID FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :sem"),
        {{QStringLiteral(":sem"), semId}});
    // The enrolment takes the number as text through numberText, while the student's row below
    // takes the double. The status set here is what makes a second saveNew for this enrolment
    // refuse.
    if (db::updateRow(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"), semId,
                      {{QStringLiteral("TC_DATE"), db::dateOrNull(d.issueDate)},
                       {QStringLiteral("TC_NUMBER"), numberText(number)},
                       {QStringLiteral("STUDENT_STATUS"), QStringLiteral("TC")}}) != 1)
        throw TcRefusal(QStringLiteral("This enrolment is no longer there; the certificate was not saved."));
    // The null test stands first, so that no update is tried with the key 0 that toLongLong()
    // gives for a null.
    if (studentId.isNull() || db::updateRow(m_db, QStringLiteral("STUDENT_MASTER"),
                                            QStringLiteral("STUDENT_ID"), studentId.toLongLong(),
                                            {{QStringLiteral("TC_DATE"), db::dateOrNull(d.issueDate)},
                                             {QStringLiteral("TC_NUMBER"), number},
                                             {QStringLiteral("STUDENT_STATUS"), QStringLiteral("TC")}}) != 1)
        throw TcRefusal(
            QStringLiteral("The student of this enrolment is no longer there; the certificate was "
                           "not saved."));
}

} // namespace telvo::students
