#pragma once
#include "platform/db/Db.h"
#include "platform/report/ReportQuery.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace telvo::fees {

using report::ReportQuery;

// Every lookup of these reports (city, section, caste, state, ledger, group,
// user) is an outer join: a missing lookup row never drops money from a report.
namespace collectionreports {

// Daily collection: receipts and refunds (refund totals negative) whose date
// lies in the period, one row per document.
struct DailyCriteria {
    QDate from, to;
    QList<qint64> firms; // none: every firm
    enum class Scope { Detail, Course, Section, Student, Staff } scope = Scope::Detail;
    qint64 key = 0;       // the class, section, student or user chosen
    QString keyText;      // its text, for the title
    QString courseText;   // the class text shown with a section
    bool withUser = true; // the user columns (a "Show" run)
};
ReportQuery daily(const DailyCriteria& c, db::Db& db = db::Db::main());

// The day book: the non-zero receipt lines of the period, head by head.
struct DayBookCriteria {
    QDate from, to;
    enum class Scope { Detail, Course, Section, Cast, City, Student, Firm } scope = Scope::Detail;
    qint64 key = 0;
    QString keyText, courseText;
};
ReportQuery dayBook(const DayBookCriteria& c);

// The head-wise register (with a period) and the paid-fee report (without):
// receipt lines and refund lines (negative), non-zero, for the chosen heads.
struct HeadwiseCriteria {
    bool paidReport = false; // false: the fee register
    QDate from, to;          // the register's period
    enum class Scope { Detailed, Course, Section, Student } scope = Scope::Detailed;
    qint64 key = 0;
    QString keyText;
    qint64 firmId = 0;   // Detailed: the current firm
    QList<qint64> heads; // none: every head
};
ReportQuery headwise(const HeadwiseCriteria& c);

// The claim certificate: fees paid less refunded, by head and fee month, for
// one student, class or section. The scope's key must be chosen.
struct ClaimCriteria {
    enum class Scope { Student, Course, Section } scope = Scope::Course;
    qint64 key = 0;
    QList<qint64> heads; // none: every head
    QList<int> months;   // 1..12; none: every month
};
ReportQuery claim(const ClaimCriteria& c);

// Shortlisted due fees: per enrolment and head of the firm, the year's annual
// structure beside the total collected. Inline views of this connection only.
struct ShortCriteria {
    enum class Scope { Detailed, Student, Course, Section } scope = Scope::Detailed;
    qint64 key = 0;
    QString keyText;
    qint64 firmId = 0;
    QString financialYear;
    QList<qint64> heads;
    QDate asOn;
};
ReportQuery shortlisted(const ShortCriteria& c);

} // namespace collectionreports
} // namespace telvo::fees
