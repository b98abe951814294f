#pragma once
#include "platform/report/ReportQuery.h"

#include <QDate>
#include <QString>

namespace telvo::library {

// The queries of the student circulation reports: every value the user chose
// is bound; the titles are the reports' own texts.
namespace circulationReports {

// The scope of a report: every loan (or member), one class, one section or
// one member enrolment. `text` is what the chosen list shows (for the title),
// `sectionText` the section list's text beside the class text.
struct Scope {
    enum class Kind { Detail, Course, Section, Student };
    Kind kind = Kind::Detail;
    qint64 key = 0;
    QString text;       // the class, section or member as its list shows it
    QString courseText; // the class text, for the section title
};

// The three circulation registers.
enum class Register {
    IssueRegister, // every loan issued in the period, of every firm
    IssueReport,   // loans issued in the period and not returned, of the current firm
    ReturnReport   // loans returned in the period, of the current firm
};
report::ReportQuery registerQuery(Register which, const QDate& from, const QDate& to, const Scope& scope);

// The as-on date of the pending report: today less the whole days typed
// (their leading number, a fraction dropped; empty or no number is 0).
QDate pendingAsOn(const QDate& today, const QString& lateDays);
// The loans not returned and issued on or before the as-on date, of every
// firm (the lists keep to the current firm); the title carries today's date.
report::ReportQuery pendingQuery(const QDate& today, const QString& lateDays, const Scope& scope);

// The membership report: active or inactive members registered in the
// period, or the enrolments without any membership row (no period: they
// have no registration date), of the current firm's classes.
enum class MemberStatus { Active, Inactive, NonMember };
report::ReportQuery membershipQuery(MemberStatus status, const QDate& from, const QDate& to,
                                    const Scope& scope);

// The library clearances given in the period (NO_DUES.DATE1), of the current
// firm's classes, all, one class or one section.
report::ReportQuery noDuesQuery(const QDate& from, const QDate& to, const Scope& scope);

// The book bank lines issued (by the line's issue date) or returned (by the
// return date) in the period, of the current firm's classes. The Student
// scope's key is the student (STUDENT_ID): the lines of all their enrolments.
report::ReportQuery bookBankQuery(bool returns, const QDate& from, const QDate& to, const Scope& scope);
// The book bank ledger: the lines issued in the period (the scope as above),
// or every line of one voucher (`voucherId` > 0, no period), of the current firm.
// Its Student scope's key is one enrolment (SEM_ID).
report::ReportQuery bookBankLedgerQuery(const QDate& from, const QDate& to, const Scope& scope,
                                        qint64 voucherId, const QString& voucherText = {});

// The staff pending report's choice: the current firm's loans ("Detail"), one
// member, the employees of one firm ("Posting") or of one designation.
struct StaffScope {
    enum class Kind { Detail, Staff, Posting, Designation } kind = Kind::Detail;
    qint64 key = 0;
    QString text; // the list's text, for the title
};
// The staff loans not returned issued on or before today less the whole days
// typed; a specimen loan shows its own copy's code and title.
report::ReportQuery staffPendingQuery(const QDate& today, const QString& lateDays, const StaffScope& scope);

} // namespace circulationReports
} // namespace telvo::library
