#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace telvo::app {

// Today's birthday key as the admission screens store STUDENT_MASTER.BIRTH_DAY:
// the day without a leading zero, "-", and the English month name ("5-March").
QString birthdayKey(const QDate& day);
// Number of current enrolments (of every firm) of students born on that day of
// the year; an enrolment counts unless it was upgraded, re-admitted, dropped,
// expelled, transferred or migrated (a student with two such enrolments counts twice).
int countBirthdays(const QDate& day);

// The global student search: every current enrolment of every firm of which
// the student's name, registration number, class, section, father's name,
// permanent address, either telephone, local guardian, or the firm's names
// begins with `text` (trimmed; "%" and "_" keep their wildcard meaning).
// Each row holds, in order: name, registration number, class, section, date of
// birth (dd-MMM-yyyy), father, telephone, firm name, student id and enrolment
// id; a NULL value reads "*". Ordered by the student's name.
QList<QStringList> searchStudents(const QString& text);

} // namespace telvo::app
