#pragma once
#include <QString>
#include <initializer_list>

// Named pieces of the report queries that start from an enrolment
// (STUDENT_SEM_DETAILS) and reach its student, class, firm, section, city and
// the student's lookups. Each join is written once here; the student reports
// join them inner (an enrolment without a partner is not listed), the
// collection reports outer (a missing lookup row never drops money).
namespace telvo::students::sql {

enum class Lookup {
    Student,        // STUDENT_MASTER, the enrolment's student
    Class,          // COURSE_MASTER, the enrolment's class
    Firm,           // UNIVERSITY_MASTER, the firm of the class (after Class)
    City,           // CITY_MASTER, the enrolment's city
    Section,        // SEMESTER_MASTER, the enrolment's section
    SectionOfClass, // SEMESTER_MASTER, the enrolment's section when it is of its class (after Class)
    Caste,          // CAST_MASTER, the student's category (after Student)
    State,          // STATE_MASTER, the student's state (after Student)
    Language,       // LANGUAGE_MASTER, the student's mother tongue (after Student)
    Session         // SESSION_MASTER, the enrolment's session
};
enum class Join { Inner, Outer };

// " INNER JOIN STUDENT_MASTER ON ..." for each lookup, in the order given.
QString lookups(Join join, std::initializer_list<Lookup> which);

// " JOIN STUDENT_SEM_DETAILS ON STUDENT_SEM_DETAILS.SEM_ID = <table>.SEM_ID":
// the enrolment of a row of a receipt, refund or their lines.
QString enrolmentOf(const QString& table);

} // namespace telvo::students::sql
