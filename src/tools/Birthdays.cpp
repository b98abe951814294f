/*
 * Finds the students whose birthday falls on a given day, counts them, and looks up the contact
 * details of one. The list and the count share one FROM and WHERE text, so they agree on which
 * rows match. The day is matched as text, through the key that birthdayKey builds, so that format
 * must stay equal to what BIRTH_DAY holds.
 */
#include "tools/Birthdays.h"

#include "platform/db/SqlQuery.h"

#include <QLocale>

namespace telvo::tools {

namespace {

// The joins and the condition shared by the list and its count.
const char* const kFromWhere =
    " FROM STUDENT_MASTER S"
    " INNER JOIN STUDENT_SEM_DETAILS D ON D.STUDENT_ID = S.STUDENT_ID"
    " INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID"
    " INNER JOIN SEMESTER_MASTER M ON M.SEMESTER_ID = D.SEMESTER_ID AND M.COURSE_ID = C.COURSE_ID"
    " WHERE UPPER(S.BIRTH_DAY) = UPPER(:key)"
    " AND UPPER(D.STUDENT_STATUS) NOT IN ('UPGRADED', 'RE-ADMISSION', 'DROP-OUT', 'EXPELLED', 'TC', "
    "'MIGRATED')";

// Only a database null becomes a star; an empty text is returned as it is.
QString orStar(const QVariant& v) {
    return v.isNull() ? QStringLiteral("*") : v.toString();
}

} // namespace

// For 5 March the key is 5-March: no leading zero and no year. The C locale keeps the month name
// in English whatever language the user runs, which the stored text needs to match. Letter case
// does not matter, as the query upper-cases both sides.
QString birthdayKey(const QDate& date) {
    return QString::number(date.day()) + QLatin1Char('-') +
           QLocale::c().monthName(date.month(), QLocale::LongFormat);
}

// Gives one entry per matching class row, so a student with two such rows appears twice. A row
// whose status is null drops out, because NOT IN is not true for null.
QList<BirthdayEntry> Birthdays::forDay(const QDate& date) const {
    db::SqlQuery q(m_db,
                   QStringLiteral("SELECT S.STUDENT_ID, S.STUDENT_NAME, C.COURSE_NAME, M.SEMESTER_NAME") +
                       QLatin1String(kFromWhere) +
                       QStringLiteral(" ORDER BY S.STUDENT_NAME NULLS FIRST, S.STUDENT_ID"));
    q.bind(QStringLiteral(":key"), birthdayKey(date)).exec();
    QList<BirthdayEntry> out;
    while (q.next())
        out << BirthdayEntry{q.integer(QStringLiteral("STUDENT_ID")),
                             q.text(QStringLiteral("STUDENT_NAME")) + QStringLiteral(" (") +
                                 q.text(QStringLiteral("COURSE_NAME")) + QStringLiteral(" - ") +
                                 q.text(QStringLiteral("SEMESTER_NAME")) + QLatin1Char(')')};
    return out;
}

// Counts joined rows, not distinct students, and so equals the length of the list forDay returns
// for the same data.
int Birthdays::countForDay(const QDate& date) const {
    return db::SqlQuery::scalar(m_db, QStringLiteral("SELECT COUNT(*)") + QLatin1String(kFromWhere),
                                {{QStringLiteral(":key"), birthdayKey(date)}})
        .toInt();
}

std::optional<BirthdayDetails> Birthdays::details(qint64 studentId) const {
    db::SqlQuery s(m_db,
                   QStringLiteral("SELECT STUDENT_NAME, PHONE1, PERMANENT_ADD FROM STUDENT_MASTER WHERE "
                                  "STUDENT_ID = :id"));
    s.bind(QStringLiteral(":id"), studentId).exec();
    if (!s.next())
        return std::nullopt;
    BirthdayDetails d{orStar(s.value(QStringLiteral("STUDENT_NAME"))),
                      orStar(s.value(QStringLiteral("PHONE1"))),
                      orStar(s.value(QStringLiteral("PERMANENT_ADD"))), std::nullopt};
    // The class comes from a second query, so a student without a FRESH row still gets details,
    // with classText left empty. Of several FRESH rows only the first is read: with semester ids 4
    // and 9, the class of 4 is shown.
    db::SqlQuery c(m_db, QStringLiteral("SELECT C.COURSE_NAME, M.SEMESTER_NAME FROM STUDENT_SEM_DETAILS D"
                                        " INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID"
                                        " INNER JOIN SEMESTER_MASTER M ON M.SEMESTER_ID = D.SEMESTER_ID"
                                        " WHERE D.STUDENT_ID = :id AND UPPER(D.STUDENT_STATUS) = 'FRESH'"
                                        " ORDER BY D.SEMESTER_ID NULLS FIRST, D.SEM_ID"));
    c.bind(QStringLiteral(":id"), studentId).exec();
    if (c.next())
        d.classText = c.text(QStringLiteral("COURSE_NAME")) + QStringLiteral(" - ") +
                      c.text(QStringLiteral("SEMESTER_NAME"));
    return d;
}

} // namespace telvo::tools
