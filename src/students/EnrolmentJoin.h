#pragma once
#include <QString>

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

} // namespace telvo::students
