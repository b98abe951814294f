#pragma once
#include "library/CopyStatus.h"
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace telvo::db {
class DocumentLock;
}

namespace telvo::library {

// A loan of a copy to a library member: a student enrolment (STUDENT_BOOK_ISSUE)
// or an employee (EMPLOYEE_BOOK_ISSUE).
struct Loan {
    qint64 member = 0;      // the member: the enrolment's SEM_ID, or the employee's SNO
    qint64 accessionNo = 0; // the copy's number in its own table
    QDate issued;           // DATE_ISSUE
    double days = 7;        // DAYS_ISSUE, at least 1
    bool specimen = false;  // a specimen copy (staff loans only): ACCESSION_MASTER_S
};
using StudentLoan = Loan;

// Who borrows, as data: the loan table, its member column, the membership
// that must be "Active", and whether a loan names the kind of its copy
// (staff borrow library and specimen copies, whose numbers overlap).
struct Borrowers {
    QString loanTable;       // STUDENT_BOOK_ISSUE
    QString memberColumn;    // SEM_ID
    QString membershipTable; // STUDENT_LIB_REG
    QString membershipKey;   // LIB_REG_ID
    bool typed = false;      // ISSUE_TYPE stored ("Library Books" / "Specimen Books")
    QString notMember;       // refusal: the member is not an active library member
    QString sameDay;         // refusal: the member borrowed this copy on that day
    // The return's days-late notice shows whenever the return is after the
    // issue day, however many days that is (staff); otherwise only for a
    // return past the days allowed (students).
    bool noticeAfterIssueDay = false;

    static Borrowers students();
    static Borrowers staff();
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
// The notice of the borrowers' return screen for a loan issued and returned on
// these days with n days late: as above, or with noticeAfterIssueDay
// "This Book is <n> Days Late" for any n (0 and negative included) whenever
// the return is after the issue day, "" on the issue day itself.
QString lateNotice(const Borrowers& borrowers, const QDate& issued, const QDate& returned, double daysLate);

// Issue, change, delete and return of loans, for students and staff alike.
// Each runs in one transaction: the loan row and the copy's library status
// change together or not at all. The copy goes from available to issued only
// by a conditional update (CopyStatus), and the database keeps one open loan
// per copy, so two workstations issuing one copy at once store exactly one
// loan (a student and a staff issue of one copy too: the copy's status decides).
class LoanWriter {
public:
    explicit LoanWriter(Borrowers borrowers, db::Db& db = db::Db::main());

    // Issues the copy to the member; returns the new BOOK_ISSUE_ID. Refused
    // (LoanRefused) when the days are below 1, the enrolment is not an
    // "Active" member, the member already borrowed this copy on that day, or
    // the copy is no longer available.
    qint64 issue(const Loan& loan);

    // Changes the open loan `loanId` (member, copy, date, days). A new copy
    // is taken as an issue is and the old one goes back on the shelf. Refused
    // when the loan is gone or returned.
    void change(qint64 loanId, const Loan& loan);

    // Deletes the open loan `loanId` and puts its copy back on the shelf.
    // Returned loans are history and are never deleted.
    void remove(qint64 loanId);

    // Returns the open loan `loanId` on `returned` with the fine typed at the
    // counter. Refused when the loan is gone or already returned, or when the
    // return date lies before the issue date.
    ReturnedLoan giveBack(qint64 loanId, const QDate& returned, Money fine);

    // The open loan of the member and copy, 0 when there is none.
    qint64 openLoan(qint64 member, qint64 accessionNo, bool specimen = false) const;

private:
    CopyStatus copies(bool specimen) const;
    void checkMember(qint64 member);
    void checkSameDay(const Loan& loan, qint64 exceptLoanId);
    void takeCopy(const Loan& loan);
    void releaseCopy(bool specimen, qint64 accessionNo);
    bool specimenLoan(const db::DocumentLock& row) const;
    Borrowers m_borrowers;
    db::Db& m_db;
};

// The loans of student enrolments.
class StudentLoanWriter : public LoanWriter {
public:
    explicit StudentLoanWriter(db::Db& db = db::Db::main()) : LoanWriter(Borrowers::students(), db) {}
};
// The loans of employees, of library and specimen copies.
class StaffLoanWriter : public LoanWriter {
public:
    explicit StaffLoanWriter(db::Db& db = db::Db::main()) : LoanWriter(Borrowers::staff(), db) {}
};

} // namespace telvo::library
