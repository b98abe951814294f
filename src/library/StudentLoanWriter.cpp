/*
 * Issues, changes, deletes and takes back loans, keeping each loan row in step with the status of
 * its copy. A Borrowers record supplies the tables, columns and messages, so the same steps serve
 * students and staff. Each write runs inside db::withRetry: it locks what it depends on, checks
 * it, and then writes the loan and the copy together. Input that needs no database is checked
 * before that, and a broken rule is thrown as LoanRefused with the text for the user. An existing
 * loan's row is locked before its member and copies, an order that new code here must keep.
 */
#include "library/StudentLoanWriter.h"

#include "library/BillSeries.h"
#include "library/CopyStatus.h"
#include "library/MembershipWriter.h"
#include "platform/core/AmountBound.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlQuery.h"

#include <cmath>

namespace telvo::library {

using db::SqlQuery;

namespace {
// Both loan tables use this key name; ISSUE_TYPE is read and written for staff loans alone.
const QString kIssueKey = QStringLiteral("BOOK_ISSUE_ID");
const QString kIssueType = QStringLiteral("ISSUE_TYPE");
// The row's SESSION_ID is read by nothing: written empty, it names no session.
const QVariant kNoSession{QMetaType::fromType<qlonglong>()};

// The library series depends on the session's kind of institution, looked up at each call; the
// specimen series does not.
BillSeries seriesOf(bool specimen) {
    return specimen ? BillSeries::specimenBooks() : BillSeries::library(session().institutionKind);
}

// Locks the loan and refuses when it is gone or already returned.
void lockOpenLoan(db::DocumentLock& loan, const QString& whenReturned) {
    // The caller's DocumentLock has already been taken; this tests what it found. A missing row is
    // refused first, since its RETURN_DATE would say nothing.
    if (!loan.found())
        throw LoanRefused(QStringLiteral("This loan is no longer there; pick the member again."));
    if (!loan.isNull(QStringLiteral("RETURN_DATE")))
        throw LoanRefused(whenReturned);
}
} // namespace

// Issued on 1 March for 14 days and returned on the 20th gives 19 - 14 = 5; returned on the 10th
// it gives 9 - 14 = -5. The result is not cut off at zero, so callers must expect a negative
// number.
double daysLate(const QDate& issued, const QDate& returned, double daysIssued) {
    return double(issued.daysTo(returned)) - daysIssued;
}

namespace {
// Up to 15 significant digits without trailing zeros: 5.0 reads "5" and 2.5 reads "2.5".
QString lateText(double late) {
    return QStringLiteral("This Book is %1 Days Late").arg(QString::number(late, 'g', 15));
}
} // namespace

// Zero, a negative number and a NaN all fail the test and give no notice.
QString lateNotice(double late) {
    return late > 0 ? lateText(late) : QString();
}

// With noticeAfterIssueDay the dates decide, not the lateness: a return on a later day than the
// issue brings the text even when `late` is zero or negative, and a return on the same day brings
// none.
QString lateNotice(const Borrowers& borrowers, const QDate& issued, const QDate& returned, double late) {
    if (!borrowers.noticeAfterIssueDay)
        return lateNotice(late);
    return issued < returned ? lateText(late) : QString();
}

// The values are matched to the fields by position, so a field added or moved in Borrowers must be
// followed here and in staff(). The last one is left out and takes its default.
Borrowers Borrowers::students() {
    return {QStringLiteral("STUDENT_BOOK_ISSUE"),
            QStringLiteral("SEM_ID"),
            QStringLiteral("STUDENT_LIB_REG"),
            QStringLiteral("LIB_REG_ID"),
            false,
            QStringLiteral("This student is not an active library member."),
            QStringLiteral("This book can't be issued to same student at same day")};
}

// Both flags are on: staff loans carry an ISSUE_TYPE, and their notice goes by the dates.
Borrowers Borrowers::staff() {
    return {QStringLiteral("EMPLOYEE_BOOK_ISSUE"),
            QStringLiteral("SNO"),
            QStringLiteral("EMPLOYEE_LIB_REG"),
            QStringLiteral("STAFF_LIB_REG_ID"),
            true,
            QStringLiteral("This employee is not an active library member."),
            QStringLiteral("This book can't be issued to same staff at same day"),
            true};
}

LoanWriter::LoanWriter(Borrowers borrowers, db::Db& db) : m_borrowers(std::move(borrowers)), m_db(db) {}

CopyStatus LoanWriter::copies(bool specimen) const {
    return CopyStatus(seriesOf(specimen), m_db);
}

// For students the first test ends it, so ISSUE_TYPE is not asked of a row that lacks it. A staff
// loan with any other type text counts as a library loan.
bool LoanWriter::specimenLoan(const db::DocumentLock& row) const {
    return m_borrowers.typed && row.text(kIssueType) == BillSeries::specimenBooks().staffIssueType;
}

// A missing enrolment or employee, a missing membership and one that is not active all get the
// same refusal. Call it inside the transaction that writes the loan, so the locks still hold when
// the row is written.
void LoanWriter::checkMember(qint64 member) {
    // The member's enrolment or employee is held first (a delete of it waits,
    // or the issue sees it gone), then the membership row is locked, so a
    // delete of the membership waits for this issue (and then sees its loan)
    // or this issue sees the membership gone. Every writer takes the
    // enrolment before its membership row.
    const QString memberTable =
        m_borrowers.typed ? QStringLiteral("EMPLOYEE_MASTER") : QStringLiteral("STUDENT_SEM_DETAILS");
    if (!db::MasterHold::tryHold(m_db, memberTable, m_borrowers.memberColumn, db::bigint(member)))
        throw LoanRefused(m_borrowers.notMember);
    db::DocumentLock row(m_db, m_borrowers.membershipTable, m_borrowers.memberColumn, member,
                         m_borrowers.membershipKey + QStringLiteral(", REG_STATUS"));
    if (!row.found() || !row.hasStatus(QStringLiteral("REG_STATUS"), membership::kActive))
        throw LoanRefused(m_borrowers.notMember);
}

// Returned loans count too, as RETURN_DATE is not tested: a copy lent and brought back in the
// morning cannot go to the same member again that day. A change passes its own key as
// exceptLoanId, or it would find itself whenever the copy and date stay the same.
void LoanWriter::checkSameDay(const Loan& loan, qint64 exceptLoanId) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :s AND ACCESSION_NO = :a AND "
                                 "DATE_ISSUE = :d AND BOOK_ISSUE_ID <> :id")
                      .arg(m_borrowers.loanTable, m_borrowers.memberColumn);
    QVariantMap binds{{QStringLiteral(":s"), db::bigint(loan.member)},
                      {QStringLiteral(":a"), db::bigint(loan.accessionNo)},
                      {QStringLiteral(":d"), loan.issued},
                      {QStringLiteral(":id"), db::bigint(exceptLoanId)}};
    // Copy 15 of the library and specimen 15 are different books, so the type must match as well.
    if (m_borrowers.typed) {
        sql += QStringLiteral(" AND ISSUE_TYPE = :t");
        binds.insert(QStringLiteral(":t"), seriesOf(loan.specimen).staffIssueType);
    }
    if (SqlQuery::scalar(m_db, sql, binds).toLongLong() > 0)
        throw LoanRefused(m_borrowers.sameDay);
}

// The status change is itself the test of availability. Looking first and updating afterwards
// would let two issues at the same moment both find the copy free.
void LoanWriter::takeCopy(const Loan& loan) {
    if (!copies(loan.specimen).apply(CopyStatus::Change::Issue, loan.accessionNo))
        throw LoanRefused(
            QStringLiteral("This book is no longer available; it may have been issued meanwhile."));
}

void LoanWriter::releaseCopy(bool specimen, qint64 accessionNo) {
    copies(specimen).apply(CopyStatus::Change::Return, accessionNo);
}

// Needs no database, so it runs before any lock is taken. Half a day is refused and exactly 1 is
// accepted.
static void checkInput(const Loan& loan, bool typed) {
    // A NaN is no typed number (the typed reader gives none): only the
    // stored days shown untouched bring one, and they go back as stored.
    if (loan.days < 1)
        throw LoanRefused(QStringLiteral("Please Enter Valid Days"));
    // Zero stands for nothing picked.
    if (loan.member <= 0 || loan.accessionNo <= 0 || !loan.issued.isValid())
        throw LoanRefused(QStringLiteral("Choose the member, the book and the date of issue."));
    // Without an ISSUE_TYPE, a student's loan could not tell later which kind of copy to give
    // back.
    if (loan.specimen && !typed)
        throw LoanRefused(QStringLiteral("Specimen books are lent to staff only."));
}

qint64 LoanWriter::issue(const Loan& loan) {
    checkInput(loan, m_borrowers.typed);
    return db::withRetry(m_db, [&] {
        // A new loan has no row to lock yet: the member and the copy are held
        // first (the copy by the very update that issues it), the key's series last.
        checkMember(loan.member);
        // A new loan has no key yet, and 0 leaves no loan out of the count.
        checkSameDay(loan, 0);
        takeCopy(loan);
        // Taken after the checks that can refuse the loan, so the key series is held as briefly as
        // possible.
        const qint64 id = db::KeyAllocator::next(m_db, m_borrowers.loanTable, kIssueKey);
        // RETURN_DATE is not among the columns, which leaves the loan open.
        db::Columns c{{kIssueKey, db::bigint(id)},
                      {m_borrowers.memberColumn, db::bigint(loan.member)},
                      {QStringLiteral("ACCESSION_NO"), db::bigint(loan.accessionNo)},
                      {QStringLiteral("SESSION_ID"), kNoSession},
                      {QStringLiteral("DATE_ISSUE"), loan.issued},
                      {QStringLiteral("DAYS_ISSUE"), QVariant(loan.days)}};
        if (m_borrowers.typed)
            c.push_back({kIssueType, seriesOf(loan.specimen).staffIssueType});
        db::insertRow(m_db, m_borrowers.loanTable, c);
        return id;
    });
}

void LoanWriter::change(qint64 loanId, const Loan& loan) {
    checkInput(loan, m_borrowers.typed);
    db::withRetry(m_db, [&] {
        // The loan's own row first, then the member and the copies; a change
        // takes no key, so no series.
        db::DocumentLock row(m_db, m_borrowers.loanTable, kIssueKey, loanId);
        lockOpenLoan(row, QStringLiteral("A returned loan cannot be changed."));
        // The old copy comes from the locked row, not from the screen, which may be out of date.
        const qint64 oldCopy = row.integer(QStringLiteral("ACCESSION_NO"));
        const bool oldSpecimen = specimenLoan(row);
        checkMember(loan.member);
        checkSameDay(loan, loanId);
        // A copy is known by its number and its kind together: going from library 15 to specimen
        // 15 is a change of copy. When both stay the same the status must be left alone, because
        // the copy is already out on this very loan and takeCopy would refuse it.
        if (oldCopy != loan.accessionNo || oldSpecimen != loan.specimen) {
            releaseCopy(oldSpecimen, oldCopy);
            takeCopy(loan);
        }
        // The change writes what the screen shows; the loan's session stays as issued.
        db::Columns c{{m_borrowers.memberColumn, db::bigint(loan.member)},
                      {QStringLiteral("ACCESSION_NO"), db::bigint(loan.accessionNo)},
                      {QStringLiteral("DATE_ISSUE"), loan.issued},
                      {QStringLiteral("DAYS_ISSUE"), QVariant(loan.days)}};
        if (m_borrowers.typed)
            c.push_back({kIssueType, seriesOf(loan.specimen).staffIssueType});
        db::updateRow(m_db, m_borrowers.loanTable, kIssueKey, loanId, c);
    });
}

void LoanWriter::remove(qint64 loanId) {
    db::withRetry(m_db, [&] {
        db::DocumentLock row(m_db, m_borrowers.loanTable, kIssueKey, loanId);
        lockOpenLoan(row, QStringLiteral("A returned loan is history and cannot be deleted."));
        SqlQuery::run(m_db,
                      QStringLiteral("DELETE FROM %1 WHERE BOOK_ISSUE_ID = :id").arg(m_borrowers.loanTable),
                      {{QStringLiteral(":id"), db::bigint(loanId)}});
        // The table row is deleted by now; the kind and number come from the values read when it
        // was locked.
        releaseCopy(specimenLoan(row), row.integer(QStringLiteral("ACCESSION_NO")));
    });
}

// A zero fine is accepted and stored as an amount, unlike the NULL of an open loan. The amount is
// checked before the lock, the dates after it, since the issue date must come from the stored row.
ReturnedLoan LoanWriter::giveBack(qint64 loanId, const QDate& returned, Money fine) {
    if (!returned.isValid())
        throw LoanRefused(QStringLiteral("Enter the date of return."));
    if (fine < Money())
        throw LoanRefused(QStringLiteral("The fine cannot be negative."));
    if (!withinAmountBound(fine))
        throw LoanRefused(QStringLiteral("The fine can be at most %1 rupees.").arg(largestAmountText()));
    return db::withRetry(m_db, [&] {
        db::DocumentLock row(m_db, m_borrowers.loanTable, kIssueKey, loanId);
        lockOpenLoan(row, QStringLiteral("This book has already been returned."));
        const QDate issued = row.date(QStringLiteral("DATE_ISSUE"));
        // A return on the day of issue is allowed, and a loan with no issue date skips this test.
        if (issued.isValid() && returned < issued)
            throw LoanRefused(QStringLiteral("The date of return cannot be before the date of issue."));
        ReturnedLoan r;
        // A loan without an issue date is counted from this fixed day: returned on 1 January 2024
        // after 14 allowed days, it comes to 8400 - 14 = 8386 days late. The date is used for the
        // count and the notice and is not stored.
        const QDate from = issued.isValid() ? issued : QDate(2001, 1, 1);
        r.daysLate = daysLate(from, returned, row.value(QStringLiteral("DAYS_ISSUE")).toDouble());
        r.notice = lateNotice(m_borrowers, from, returned, r.daysLate);
        // OTHER_FINE receives the days late, not money, and is negative for an early return.
        // FINE_AMOUNT alone holds the fine.
        db::updateRow(m_db, m_borrowers.loanTable, kIssueKey, loanId,
                      {{QStringLiteral("RETURN_DATE"), returned},
                       {QStringLiteral("FINE_AMOUNT"), fine.toVariant()},
                       {QStringLiteral("OTHER_FINE"), QVariant(r.daysLate)}});
        releaseCopy(specimenLoan(row), row.integer(QStringLiteral("ACCESSION_NO")));
        return r;
    });
}

// MAX over no rows is NULL, which becomes 0, so 0 means no open loan; of several the newest key is
// returned. No lock is taken, so the loan may be returned before the caller acts on it, and the
// writing methods test that again under their own lock.
qint64 LoanWriter::openLoan(qint64 member, qint64 accessionNo, bool specimen) const {
    QString sql = QStringLiteral("SELECT MAX(BOOK_ISSUE_ID) FROM %1 WHERE %2 = :s AND ACCESSION_NO = :a AND "
                                 "RETURN_DATE IS NULL")
                      .arg(m_borrowers.loanTable, m_borrowers.memberColumn);
    QVariantMap binds{{QStringLiteral(":s"), db::bigint(member)},
                      {QStringLiteral(":a"), db::bigint(accessionNo)}};
    if (m_borrowers.typed) {
        sql += QStringLiteral(" AND ISSUE_TYPE = :t");
        binds.insert(QStringLiteral(":t"), seriesOf(specimen).staffIssueType);
    }
    return SqlQuery::scalar(m_db, sql, binds).toLongLong();
}

} // namespace telvo::library
