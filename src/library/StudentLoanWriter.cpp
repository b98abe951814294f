#include "library/StudentLoanWriter.h"

#include "library/BillSeries.h"
#include "library/CopyStatus.h"
#include "library/MembershipWriter.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlQuery.h"

#include <cmath>

namespace telvo::library {

using db::SqlQuery;

namespace {
const QString kTable = QStringLiteral("STUDENT_BOOK_ISSUE");
const QString kKey = QStringLiteral("BOOK_ISSUE_ID");

QVariant key(qint64 v) {
    return QVariant::fromValue<qlonglong>(v);
}

CopyStatus copies(db::Db& db) {
    return CopyStatus(BillSeries::library(session().institutionKind), db);
}

// Locks the loan and refuses when it is gone or already returned.
void lockOpenLoan(db::DocumentLock& loan, const QString& whenReturned) {
    if (!loan.found())
        throw LoanRefused(QStringLiteral("This loan is no longer there; pick the member again."));
    if (!loan.isNull(QStringLiteral("RETURN_DATE")))
        throw LoanRefused(whenReturned);
}
} // namespace

double daysLate(const QDate& issued, const QDate& returned, double daysIssued) {
    return double(issued.daysTo(returned)) - daysIssued;
}

QString lateNotice(double late) {
    if (!(late > 0))
        return QString();
    return QStringLiteral("This Book is %1 Days Late").arg(QString::number(late, 'g', 15));
}

StudentLoanWriter::StudentLoanWriter(db::Db& db) : m_db(db) {}

void StudentLoanWriter::checkMember(qint64 semId) {
    // Locks the membership row, so a delete of the membership waits for this
    // issue (and then sees its loan) or this issue sees the membership gone.
    db::DocumentLock member(m_db, QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("SEM_ID"), semId,
                            QStringLiteral("LIB_REG_ID, REG_STATUS"));
    if (!member.found() || !member.hasStatus(QStringLiteral("REG_STATUS"), membership::kActive))
        throw LoanRefused(QStringLiteral("This student is not an active library member."));
}

void StudentLoanWriter::checkSameDay(const StudentLoan& loan, qint64 exceptLoanId) {
    const qint64 same =
        SqlQuery::scalar(m_db,
                         QStringLiteral("SELECT COUNT(*) FROM STUDENT_BOOK_ISSUE WHERE SEM_ID = :s AND "
                                        "ACCESSION_NO = :a AND DATE_ISSUE = :d AND BOOK_ISSUE_ID <> :id"),
                         {{QStringLiteral(":s"), key(loan.semId)},
                          {QStringLiteral(":a"), key(loan.accessionNo)},
                          {QStringLiteral(":d"), loan.issued},
                          {QStringLiteral(":id"), key(exceptLoanId)}})
            .toLongLong();
    if (same > 0)
        throw LoanRefused(QStringLiteral("This book can't be issued to same student at same day"));
}

void StudentLoanWriter::takeCopy(qint64 accessionNo) {
    if (!copies(m_db).apply(CopyStatus::Change::Issue, accessionNo))
        throw LoanRefused(
            QStringLiteral("This book is no longer available; it may have been issued meanwhile."));
}

void StudentLoanWriter::releaseCopy(qint64 accessionNo) {
    copies(m_db).apply(CopyStatus::Change::Return, accessionNo);
}

static void checkInput(const StudentLoan& loan) {
    if (!(loan.days >= 1))
        throw LoanRefused(QStringLiteral("Please Enter Valid Days"));
    if (loan.semId <= 0 || loan.accessionNo <= 0 || !loan.issued.isValid())
        throw LoanRefused(QStringLiteral("Choose the student, the book and the date of issue."));
}

qint64 StudentLoanWriter::issue(const StudentLoan& loan) {
    checkInput(loan);
    return db::withRetry(m_db, [&] {
        const qint64 id = db::NumberAllocator::next(m_db, kTable, kKey);
        checkMember(loan.semId);
        checkSameDay(loan, 0);
        takeCopy(loan.accessionNo);
        db::insertRow(m_db, kTable,
                      {{kKey, key(id)},
                       {QStringLiteral("SEM_ID"), key(loan.semId)},
                       {QStringLiteral("ACCESSION_NO"), key(loan.accessionNo)},
                       {QStringLiteral("SESSION_ID"), QVariant(1)},
                       {QStringLiteral("DATE_ISSUE"), loan.issued},
                       {QStringLiteral("DAYS_ISSUE"), QVariant(loan.days)}});
        return id;
    });
}

void StudentLoanWriter::change(qint64 loanId, const StudentLoan& loan) {
    checkInput(loan);
    db::withRetry(m_db, [&] {
        m_db.lockSeries({db::NumberAllocator::series(kTable, kKey)});
        db::DocumentLock row(m_db, kTable, kKey, loanId);
        lockOpenLoan(row, QStringLiteral("A returned loan cannot be changed."));
        const qint64 oldCopy = row.integer(QStringLiteral("ACCESSION_NO"));
        checkMember(loan.semId);
        checkSameDay(loan, loanId);
        if (oldCopy != loan.accessionNo) {
            releaseCopy(oldCopy);
            takeCopy(loan.accessionNo);
        }
        db::updateRow(m_db, kTable, kKey, loanId,
                      {{QStringLiteral("SEM_ID"), key(loan.semId)},
                       {QStringLiteral("ACCESSION_NO"), key(loan.accessionNo)},
                       {QStringLiteral("SESSION_ID"), QVariant(1)},
                       {QStringLiteral("DATE_ISSUE"), loan.issued},
                       {QStringLiteral("DAYS_ISSUE"), QVariant(loan.days)}});
    });
}

void StudentLoanWriter::remove(qint64 loanId) {
    db::withRetry(m_db, [&] {
        db::DocumentLock row(m_db, kTable, kKey, loanId);
        lockOpenLoan(row, QStringLiteral("A returned loan is history and cannot be deleted."));
        SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_BOOK_ISSUE WHERE BOOK_ISSUE_ID = :id"),
                      {{QStringLiteral(":id"), key(loanId)}});
        releaseCopy(row.integer(QStringLiteral("ACCESSION_NO")));
    });
}

ReturnedLoan StudentLoanWriter::giveBack(qint64 loanId, const QDate& returned, Money fine) {
    if (!returned.isValid())
        throw LoanRefused(QStringLiteral("Enter the date of return."));
    if (fine < Money())
        throw LoanRefused(QStringLiteral("The fine cannot be negative."));
    return db::withRetry(m_db, [&] {
        db::DocumentLock row(m_db, kTable, kKey, loanId);
        lockOpenLoan(row, QStringLiteral("This book has already been returned."));
        const QDate issued = row.date(QStringLiteral("DATE_ISSUE"));
        if (issued.isValid() && returned < issued)
            throw LoanRefused(QStringLiteral("The date of return cannot be before the date of issue."));
        ReturnedLoan r;
        r.daysLate = daysLate(issued.isValid() ? issued : QDate(2001, 1, 1), returned,
                              row.value(QStringLiteral("DAYS_ISSUE")).toDouble());
        r.notice = lateNotice(r.daysLate);
        db::updateRow(m_db, kTable, kKey, loanId,
                      {{QStringLiteral("RETURN_DATE"), returned},
                       {QStringLiteral("FINE_AMOUNT"), fine.toVariant()},
                       {QStringLiteral("OTHER_FINE"), QVariant(r.daysLate)}});
        releaseCopy(row.integer(QStringLiteral("ACCESSION_NO")));
        return r;
    });
}

qint64 StudentLoanWriter::openLoan(qint64 semId, qint64 accessionNo) const {
    return SqlQuery::scalar(
               m_db,
               QStringLiteral("SELECT MAX(BOOK_ISSUE_ID) FROM STUDENT_BOOK_ISSUE WHERE SEM_ID = :s "
                              "AND ACCESSION_NO = :a AND RETURN_DATE IS NULL"),
               {{QStringLiteral(":s"), key(semId)}, {QStringLiteral(":a"), key(accessionNo)}})
        .toLongLong();
}

} // namespace telvo::library
