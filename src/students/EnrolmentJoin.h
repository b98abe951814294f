#pragma once
#include <QString>
#include <QStringList>

namespace telvo::students {

// The class and section (of that class) of an enrolment, joined to
// STUDENT_SEM_DETAILS: the one place the report queries write this join.
inline QString enrolmentClassJoins() {
    return QStringLiteral(
        "INNER JOIN COURSE_MASTER ON COURSE_MASTER.COURSE_ID = STUDENT_SEM_DETAILS.COURSE_ID "
        "INNER JOIN SEMESTER_MASTER ON SEMESTER_MASTER.SEMESTER_ID = STUDENT_SEM_DETAILS.SEMESTER_ID "
        "AND SEMESTER_MASTER.COURSE_ID = COURSE_MASTER.COURSE_ID ");
}

// The enrolment with its student, class and section: the FROM of the lists
// of enrolled students. The firm is COURSE_MASTER.UNIVERSITY_ID.
inline QString enrolmentFrom() {
    return QStringLiteral("FROM STUDENT_SEM_DETAILS INNER JOIN STUDENT_MASTER ON STUDENT_MASTER.STUDENT_ID = "
                          "STUDENT_SEM_DETAILS.STUDENT_ID ") +
           enrolmentClassJoins();
}

// The columns a typed text of the enrolment searches begins: the student's
// name, the enrolment's number, the class, the section and the session year
// (SESSION_MASTER joined by the caller).
inline QStringList enrolmentSearchColumns() {
    return {QStringLiteral("STUDENT_MASTER.STUDENT_NAME"), QStringLiteral("STUDENT_SEM_DETAILS.REG_NO"),
            QStringLiteral("COURSE_MASTER.COURSE_NAME"), QStringLiteral("SEMESTER_MASTER.SEMESTER_NAME"),
            QStringLiteral("SESSION_MASTER.SESSION_FYR")};
}

} // namespace telvo::students
