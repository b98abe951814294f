#pragma once
#include <QString>

namespace telvo::db {

// What a user calls a row of a table, for messages that must say what is
// missing, taken or still in use without naming a table: "a section",
// "an employee", "a student's enrolment".
class TableWords {
public:
    // The words with their article ("a section"); "another record" for a table not in the list.
    static QString of(const QString& table);
    // The same with "the" ("the section").
    static QString the(const QString& table);
    // The words without article ("section").
    static QString noun(const QString& table);
    // Whether the list has words for the table.
    static bool has(const QString& table);
    // What a user calls a column that makes a row unique: "name", "code" or "number".
    static QString column(const QString& column);
};

// "the section" -> "The section".
QString capitalised(const QString& text);

} // namespace telvo::db
