#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <array>

namespace telvo::fees {

// What an enrolment brings to the monthly fee structure: its section
// (STUDENT_SEM_DETAILS.SEMESTER_ID), its student type's name (HOSTELAR) and its
// admission status (ADMIT_STATUS: "NEW", "OLD" or empty).
struct FeeEnrolment {
    int sectionId = 0;
    QString studentType;
    QString admitStatus;
};

// The twelve calendar-month amounts of one head (index 0 = January).
struct MonthAmounts {
    std::array<Money, 12> months{};
    Money month(int calendarMonth) const {
        return calendarMonth >= 1 && calendarMonth <= 12 ? months[size_t(calendarMonth - 1)] : Money();
    }
    Money total() const;
};

// One head's dues for one enrolment.
struct HeadDue {
    QVariant enrolmentKey; // the key the enrolment source gave (e.g. SEM_ID)
    int ledgerId = 0;
    MonthAmounts amounts;
};

// The enrolments of a set-based read: a SELECT fixed in the caller's code that
// yields the columns ENROL_KEY, SEMESTER_ID, ADMIT_TYPE and ADMIT_STATUS, with
// its bound values. For example, a class's enrolments:
//   {"SELECT SEM_ID AS ENROL_KEY, SEMESTER_ID, HOSTELAR AS ADMIT_TYPE, ADMIT_STATUS "
//    "FROM STUDENT_SEM_DETAILS WHERE COURSE_ID = :course", {{":course", courseId}}}
// Its parameter names must not begin with ":due_".
struct EnrolmentSource {
    QString sql;
    QVariantMap binds;
};

// The one reader of COURSE_FEE_MONTHLY: what falls due for an enrolment, head
// and calendar month in a financial year. Rows match by section, financial
// year's name and student type's name (both compared trimmed and without
// regard to case). The one dues rule of the program, for the counter, the fee
// cards, the due-fee lists and the income estimate alike: the admission status
// is compared trimmed and upper-cased, an empty or NULL status counts as
// "NEW"; heads flagged "YES" fall due for new students only, "NO" for every
// student, any other flag for nobody. Amounts are exact paise.
class FeeStructureReader {
public:
    explicit FeeStructureReader(db::Db& db = db::Db::main()) : m_db(db) {}

    // The due of one head in one calendar month (1 = January).
    Money due(const FeeEnrolment& e, int ledgerId, int calendarMonth, const QString& financialYear) const;
    // The year's due of every head (the total shown when a student is picked).
    Money yearTotal(const FeeEnrolment& e, const QString& financialYear) const;
    // Every head's twelve months for one enrolment, by LEDGER_ID.
    QVector<HeadDue> heads(const FeeEnrolment& e, const QString& financialYear) const;

    // Set-based: every head's twelve months for every enrolment of the source,
    // in one query, ordered by enrolment key and head.
    QVector<HeadDue> dues(const EnrolmentSource& source, const QString& financialYear) const;
    // The same query as SQL text, for callers that aggregate it further or
    // insert it into a work table: columns ENROL_KEY, LEDGER_ID and JANUARY ..
    // DECEMBER (sums in paise). Bind the source's values and ":due_fy".
    static QString duesSql(const QString& sourceSql);

    // The structure of a year summed per section, student type and head, the
    // heads charged to everybody ("NO") apart from those charged to new
    // students only ("YES"): columns SEMESTER_ID, TYPE_KEY (the type's name
    // trimmed and upper-cased), LEDGER_ID, NO_JANUARY .. NO_DECEMBER and
    // YES_JANUARY .. YES_DECEMBER (paise). Bind ":due_fy".
    // `sections`, when given, is a condition on SEMESTER_ID that keeps only the
    // sections a run needs (for example "SEMESTER_ID IN (SELECT ...)").
    static QString structureSql(const QString& sections = {});
    // The due of a calendar month for an enrolment whose admission status is
    // the SQL expression `status`, from a row of structureSql() under `alias`
    // (NULL when no row matched): the rule above, set-based.
    static QString dueExpression(const QString& alias, const QString& status, int calendarMonth);
    // 1 when the admission status `status` (an SQL expression) counts as a new
    // student's, else 0: an empty or NULL status counts as new.
    static QString isNewExpression(const QString& status);
    // dueExpression() for an enrolment whose newness was worked out once as
    // `isNew` (an SQL expression of isNewExpression()), so a row of twelve
    // months does not trim and upper-case the status twelve times.
    static QString dueExpressionByFlag(const QString& alias, const QString& isNew, int calendarMonth);

    // A condition on the COURSE_FEE_MONTHLY row under `alias` that keeps one
    // row per class, section, head, year and type, the year and type compared
    // as names (trimmed, without regard to case): the first one. An older
    // database may still hold twins differing only so; every reader counts
    // such a head once.
    static QString oneRowPerKey(const QString& alias);

    // "JANUARY" .. "DECEMBER": the column of a calendar month.
    static QString monthColumn(int calendarMonth);

private:
    db::Db& m_db;
};

} // namespace telvo::fees
