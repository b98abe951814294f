#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace telvo::library {

// A loan of a library copy to a member enrolment (STUDENT_BOOK_ISSUE).
struct StudentLoan {
    qint64 semId = 0;       // the member enrolment
    qint64 accessionNo = 0; // the copy
    QDate issued;           // DATE_ISSUE
    double days = 7;        // DAYS_ISSUE, at least 1
};

// A circulation change the library refuses; nothing was written.
class LoanRefused : public std::runtime_error {
public:
    explicit LoanRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What a return stored.
struct ReturnedLoan {
    double daysLate = 0; // OTHER_FINE: (return date - issue date) - days issued, negative when early
    QString notice;      // "This Book is 3 Days Late", or "" when not late
};

// The days late of a loan: (returned - issued) - days issued; no days issued
// counts 0. Negative for an early return: never clamped.
double daysLate(const QDate& issued, const QDate& returned, double daysIssued);
// The notice of the return screen: "This Book is <n> Days Late" when n > 0, else "".
QString lateNotice(double daysLate);

// Issue, change, delete and return of student loans. Each runs in one
// transaction: the loan row and the copy's library status change together or
// not at all. The copy goes from available to issued only by a conditional
// update (CopyStatus), and the database keeps one open loan per copy, so two
// workstations issuing one copy at once store exactly one loan.
class StudentLoanWriter {
public:
    explicit StudentLoanWriter(db::Db& db = db::Db::main());

    // Issues the copy to the member; returns the new BOOK_ISSUE_ID. Refused
    // (LoanRefused) when the days are below 1, the enrolment is not an
    // "Active" member, the member already borrowed this copy on that day, or
    // the copy is no longer available.
    qint64 issue(const StudentLoan& loan);

    // Changes the open loan `loanId` (member, copy, date, days). A new copy
    // is taken as an issue is and the old one goes back on the shelf. Refused
    // when the loan is gone or returned.
    void change(qint64 loanId, const StudentLoan& loan);

    // Deletes the open loan `loanId` and puts its copy back on the shelf.
    // Returned loans are history and are never deleted.
    void remove(qint64 loanId);

    // Returns the open loan `loanId` on `returned` with the fine typed at the
    // counter. Refused when the loan is gone or already returned, or when the
    // return date lies before the issue date.
    ReturnedLoan giveBack(qint64 loanId, const QDate& returned, Money fine);

    // The open loan of the member and copy, 0 when there is none.
    qint64 openLoan(qint64 semId, qint64 accessionNo) const;

private:
    void checkMember(qint64 semId);
    void checkSameDay(const StudentLoan& loan, qint64 exceptLoanId);
    void takeCopy(qint64 accessionNo);
    void releaseCopy(qint64 accessionNo);
    db::Db& m_db;
};

} // namespace telvo::library
