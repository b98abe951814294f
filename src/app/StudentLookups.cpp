/*
 * Answers two read-only questions about enrolments: how many belong to students with a given
 * birthday, and which match a typed text. Both queries append the same status condition, which
 * keeps the current enrolments despite its name; a NULL status fails NOT IN, so such a row is left
 * out. Their inner joins also drop an enrolment whose course or semester row is missing.
 */
#include "app/StudentLookups.h"

#include "platform/core/Dates.h"
#include "platform/db/LikePattern.h"
#include "platform/db/SqlQuery.h"

#include <QLocale>

namespace telvo::app {

namespace {
// The enrolment statuses that are no longer current.
const char* const kNotCurrent =
    "UPPER(d.STUDENT_STATUS) NOT IN ('UPGRADED', 'RE-ADMISSION', 'DROP-OUT', 'EXPELLED', 'TC', 'MIGRATED')";
} // namespace

// The locale is fixed to English so that the key does not change with the workstation's language.
// An invalid date gives "0-".
QString birthdayKey(const QDate& day) {
    return (QString::number(day.day()) + QLatin1Char('-') +
            QLocale(QLocale::English, QLocale::UnitedKingdom)
                .standaloneMonthName(day.month(), QLocale::LongFormat))
        .trimmed();
}

int countBirthdays(const QDate& day) {
    db::SqlQuery q(
        QStringLiteral(
            "SELECT COUNT(*) FROM STUDENT_MASTER m "
            "JOIN STUDENT_SEM_DETAILS d ON d.STUDENT_ID = m.STUDENT_ID "
            "JOIN COURSE_MASTER c ON c.COURSE_ID = d.COURSE_ID "
            "JOIN SEMESTER_MASTER s ON s.SEMESTER_ID = d.SEMESTER_ID AND s.COURSE_ID = d.COURSE_ID "
            "WHERE UPPER(m.BIRTH_DAY) = UPPER(:key) AND ") +
        QLatin1String(kNotCurrent));
    // Both sides are upper-cased, so 5 March of whatever year is compared as "5-MARCH".
    q.bind(QStringLiteral("key"), birthdayKey(day)).exec();
    return q.next() ? int(q.value(0).toLongLong()) : 0;
}

QList<QStringList> searchStudents(const QString& text) {
    const QStringList columns{
        QStringLiteral("m.STUDENT_NAME"),    QStringLiteral("d.REG_NO"),   QStringLiteral("c.COURSE_NAME"),
        QStringLiteral("s.SEMESTER_NAME"),   QStringLiteral("m.F_NAME"),   QStringLiteral("m.PERMANENT_ADD"),
        QStringLiteral("m.PHONE1"),          QStringLiteral("m.PHONE2"),   QStringLiteral("m.L_G_NAME"),
        QStringLiteral("u.UNIVERSITY_NAME"), QStringLiteral("u.FIRM_NAME")};
    db::SqlQuery q(
        QStringLiteral(
            "SELECT m.STUDENT_NAME, d.REG_NO, c.COURSE_NAME, s.SEMESTER_NAME, m.DOB, m.F_NAME, "
            "m.PHONE1, u.FIRM_NAME, m.STUDENT_ID, d.SEM_ID "
            "FROM STUDENT_SEM_DETAILS d "
            "JOIN STUDENT_MASTER m ON m.STUDENT_ID = d.STUDENT_ID "
            "JOIN COURSE_MASTER c ON c.COURSE_ID = d.COURSE_ID "
            "JOIN SEMESTER_MASTER s ON s.SEMESTER_ID = d.SEMESTER_ID AND s.COURSE_ID = c.COURSE_ID "
            "JOIN UNIVERSITY_MASTER u ON u.UNIVERSITY_ID = c.UNIVERSITY_ID WHERE ") +
        QLatin1String(kNotCurrent) + QStringLiteral(" AND ") +
        db::Dialect::ciLikeAny(columns, QStringLiteral(":p")) +
        QStringLiteral(" ORDER BY m.STUDENT_NAME NULLS FIRST, d.SEM_ID"));
    // The text is upper-cased for the case-blind comparison, and the closing "%" makes it a
    // prefix: " ram " becomes "RAM%". An empty text leaves "%" alone, which matches every
    // enrolment with a non-NULL value in one of the columns.
    const QString pattern = db::likeText(text.trimmed().toUpper(), db::Wildcards::Kept) + QLatin1Char('%');
    for (int i = 1; i <= columns.size(); ++i)
        q.bind(QStringLiteral("p%1").arg(i), pattern);
    q.exec();
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        // The ten indexes follow the SELECT list, not the searched columns; index 4 is DOB, the
        // one value formatted as a date.
        for (int i = 0; i < 10; ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                row << QStringLiteral("*");
            else if (i == 4)
                row << formatDate(db::toDate(v));
            else
                row << v.toString();
        }
        rows << row;
    }
    return rows;
}

} // namespace telvo::app
