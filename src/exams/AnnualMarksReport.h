#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace telvo::exams {

// The choices of the annual marks report: a session and, when any are picked,
// some exams, class sections and students (none picked adds no condition).
struct AnnualMarksCriteria {
    std::optional<qint64> sessionId;
    QList<qint64> exams;    // EXAM_IDs
    QList<qint64> sections; // SEMESTER_IDs
    QList<qint64> students; // STUDENT_IDs
};

// The query of the report: the 27 columns of each exam result of STUDENT_MARKS
// whose section, class and session agree with its enrolment and paper, kept
// to the chosen session and picks. Every key is a bound parameter.
struct AnnualMarksQuery {
    QString sql;
    QVariantMap binds;
};
// nullopt when no session is chosen.
std::optional<AnnualMarksQuery> annualMarksQuery(const AnnualMarksCriteria& c);

} // namespace telvo::exams
