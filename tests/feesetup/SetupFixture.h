/*
 * Fills an open test database with a second firm, three classes and four sections whose fixed ids
 * the tests then use directly. Firm 1 is not inserted, so the database must hold it before this
 * runs. Rows go in parent first: firm, then classes, then sections.
 */
#pragma once
#include "platform/db/SqlQuery.h"

#include <QString>

// Classes and sections of the fee set-up tests: firm 1 has class 1 ("CLASS I",
// sections 10 "A" and 11 "B") and class 2 ("CLASS II", section 20 "A"); firm 2
// has class 3 with section 30.
inline void addClasses() {
    using telvo::db::SqlQuery;
    SqlQuery::run(QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, "
                                 "UNIVERSITY_NAME) VALUES (2, 'SEC', 'SECOND')"));
    const struct {
        int id, firm;
        const char* name;
    } classes[] = {{1, 1, "CLASS I"}, {2, 1, "CLASS II"}, {3, 2, "CLASS III"}};
    // The class code is built from the id, so class 3 gets "C3". Sections refer to these ids, so
    // this loop must stay ahead of theirs.
    for (const auto& c : classes)
        SqlQuery::run(
            QStringLiteral("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) "
                           "VALUES (:id, :n, :c, :f)"),
            {{QStringLiteral(":id"), c.id},
             {QStringLiteral(":n"), QString::fromLatin1(c.name)},
             {QStringLiteral(":c"), QStringLiteral("C%1").arg(c.id)},
             {QStringLiteral(":f"), c.firm}});
    const struct {
        int id, course;
        const char* name;
    } sections[] = {{10, 1, "A"}, {11, 1, "B"}, {20, 2, "A"}, {30, 3, "A"}};
    for (const auto& s : sections)
        SqlQuery::run(
            QStringLiteral(
                "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME) VALUES (:id, :c, :n)"),
            {{QStringLiteral(":id"), s.id},
             {QStringLiteral(":c"), s.course},
             {QStringLiteral(":n"), QString::fromLatin1(s.name)}});
}
