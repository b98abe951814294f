/*
 * Assembles the join part of enrolment queries as plain text: lookups() puts the join word before
 * each piece from joinText(), and enrolmentOf() leads from another table to the enrolment. Nothing
 * here checks that a table used in a condition is already joined, so the caller's order decides
 * whether the statement is valid.
 */
#include "students/EnrolmentSql.h"

namespace telvo::students::sql {

namespace {
QString joinText(Lookup l) {
    switch (l) {
    case Lookup::Student:
        return QStringLiteral("STUDENT_MASTER ON STUDENT_MASTER.STUDENT_ID = STUDENT_SEM_DETAILS.STUDENT_ID");
    case Lookup::Class:
        return QStringLiteral("COURSE_MASTER ON COURSE_MASTER.COURSE_ID = STUDENT_SEM_DETAILS.COURSE_ID");
    case Lookup::Firm:
        return QStringLiteral(
            "UNIVERSITY_MASTER ON UNIVERSITY_MASTER.UNIVERSITY_ID = COURSE_MASTER.UNIVERSITY_ID");
    case Lookup::City:
        return QStringLiteral("CITY_MASTER ON CITY_MASTER.CITY_ID = STUDENT_SEM_DETAILS.CITY_ID");
    case Lookup::Section:
        return QStringLiteral(
            "SEMESTER_MASTER ON SEMESTER_MASTER.SEMESTER_ID = STUDENT_SEM_DETAILS.SEMESTER_ID");
    // For a section of another class, an inner join drops the enrolment and an outer one leaves
    // the section's columns null. It names the same table as Section without an alias, so one
    // query takes one of the two.
    case Lookup::SectionOfClass:
        return QStringLiteral(
            "SEMESTER_MASTER ON SEMESTER_MASTER.SEMESTER_ID = STUDENT_SEM_DETAILS.SEMESTER_ID "
            "AND SEMESTER_MASTER.COURSE_ID = COURSE_MASTER.COURSE_ID");
    case Lookup::Caste:
        return QStringLiteral("CAST_MASTER ON CAST_MASTER.CAST_ID = STUDENT_MASTER.CAST_ID");
    case Lookup::State:
        return QStringLiteral("STATE_MASTER ON STATE_MASTER.STATE_ID = STUDENT_MASTER.STATE_ID");
    case Lookup::Language:
        return QStringLiteral("LANGUAGE_MASTER ON LANGUAGE_MASTER.LANGUAGE_ID = STUDENT_MASTER.LANGUAGE_ID");
    case Lookup::Session:
        return QStringLiteral("SESSION_MASTER ON SESSION_MASTER.SESSION_ID = STUDENT_SEM_DETAILS.SESSION_ID");
    }
    return {};
}
} // namespace

QString lookups(Join join, std::initializer_list<Lookup> which) {
    // The blanks on both sides let pieces follow one another directly.
    const QString word = join == Join::Inner ? QStringLiteral(" INNER JOIN ") : QStringLiteral(" LEFT JOIN ");
    QString out;
    for (Lookup l : which)
        out += word + joinText(l);
    return out;
}

QString enrolmentOf(const QString& table) {
    // The name goes into the SQL as it stands: R gives "= R.SEM_ID".
    return QStringLiteral(" JOIN STUDENT_SEM_DETAILS ON STUDENT_SEM_DETAILS.SEM_ID = %1.SEM_ID").arg(table);
}

} // namespace telvo::students::sql
