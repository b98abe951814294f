/*
 * Builds and runs the queries of the student search: enrolments matching a typed text, the
 * provisional admissions and the list of sections. Both enrolment queries put kColumns and kFrom
 * before their own condition and order, and readRows turns the result into FoundEnrolment values.
 * A StudentSearchPolicy carries the statuses to leave out; a caller hands them to
 * searchEnrolments, which has statusNotIn write them as a condition. Nothing is kept between
 * calls, as each search works on the Db it is given.
 */
#include "students/StudentSearch.h"

#include "students/EnrolmentJoin.h"

#include "platform/db/BoundValue.h"
#include "platform/db/LikePattern.h"
#include "platform/db/SqlQuery.h"

namespace telvo::students {

using db::SqlQuery;

// These must stay in upper case: statusNotIn compares them with UPPER(column), so a lower-case
// entry would exclude nothing.
QStringList notCurrentStatuses() {
    return {QStringLiteral("UPGRADED"), QStringLiteral("RE-ADMISSION"), QStringLiteral("DROP-OUT"),
            QStringLiteral("EXPELLED"), QStringLiteral("TC"),           QStringLiteral("MIGRATED")};
}

QStringList notSearchedStatuses() {
    return QStringList{QStringLiteral("FAIL")} + notCurrentStatuses();
}

// For column S and the statuses FAIL and TC this gives UPPER(S) NOT IN ('FAIL', 'TC'). A null
// status makes the condition unknown rather than true, which is why rows without a status drop out
// too. The list must not be empty, or the brackets would hold nothing.
QString statusNotIn(const QString& column, const QStringList& statuses) {
    // The statuses are fixed texts of the program, never typed ones.
    QStringList quoted;
    for (const QString& s : statuses)
        quoted << QLatin1Char('\'') + s + QLatin1Char('\'');
    return QStringLiteral("UPPER(%1) NOT IN (%2)").arg(column, quoted.join(QLatin1String(", ")));
}

namespace {

// The inner joins drop an enrolment whose student, class, section or session row is missing, and
// one whose section belongs to another class than its own. The closing blank lets a WHERE follow
// directly.
const QString kFrom = QStringLiteral(
    "FROM STUDENT_MASTER INNER JOIN STUDENT_SEM_DETAILS ON STUDENT_MASTER.STUDENT_ID = "
    "STUDENT_SEM_DETAILS.STUDENT_ID "
    "INNER JOIN COURSE_MASTER ON STUDENT_SEM_DETAILS.COURSE_ID = COURSE_MASTER.COURSE_ID "
    "INNER JOIN SEMESTER_MASTER ON STUDENT_SEM_DETAILS.SEMESTER_ID = SEMESTER_MASTER.SEMESTER_ID "
    "AND SEMESTER_MASTER.COURSE_ID = COURSE_MASTER.COURSE_ID "
    "INNER JOIN SESSION_MASTER ON STUDENT_SEM_DETAILS.SESSION_ID = SESSION_MASTER.SESSION_ID ");

// Both SESSION_NAME and SESSION_FYR are selected, so that each search can name the one it shows.
const QString kColumns = QStringLiteral(
    "SELECT STUDENT_SEM_DETAILS.STUDENT_ID, STUDENT_SEM_DETAILS.SEM_ID, STUDENT_SEM_DETAILS.ALL_TRANSECTION, "
    "STUDENT_MASTER.STUDENT_NAME, STUDENT_SEM_DETAILS.REG_NO, STUDENT_SEM_DETAILS.REG_NO_NUM, "
    "COURSE_MASTER.COURSE_ID, COURSE_MASTER.COURSE_NAME, SEMESTER_MASTER.SEMESTER_ID, "
    "SEMESTER_MASTER.SEMESTER_NAME, "
    "SESSION_MASTER.SESSION_ID, SESSION_MASTER.SESSION_NAME, SESSION_MASTER.SESSION_FYR, "
    "STUDENT_SEM_DETAILS.STUDENT_STATUS, COURSE_MASTER.UNIVERSITY_ID ");

// A null and an empty text both become "*"; a text of blanks stays as it is.
QString shown(const QVariant& v) {
    const QString t = v.toString();
    return t.isEmpty() ? QStringLiteral("*") : t;
}

// Expects a query already executed and not yet stepped. Columns are fetched by name, so their
// order in kColumns is free but their names are not.
QVector<FoundEnrolment> readRows(SqlQuery& q, const QString& sessionColumn) {
    QVector<FoundEnrolment> out;
    while (q.next()) {
        FoundEnrolment e;
        e.studentId = q.integer(QStringLiteral("STUDENT_ID"));
        e.semId = q.integer(QStringLiteral("SEM_ID"));
        e.holder = q.integer(QStringLiteral("ALL_TRANSECTION"));
        e.studentName = shown(q.value(QStringLiteral("STUDENT_NAME")));
        e.regNo = shown(q.value(QStringLiteral("REG_NO")));
        e.className = shown(q.value(QStringLiteral("COURSE_NAME")));
        e.section = shown(q.value(QStringLiteral("SEMESTER_NAME")));
        e.session = shown(q.value(sessionColumn));
        out << e;
    }
    return out;
}

} // namespace

StudentSearchPolicy StudentSearchPolicy::admission() {
    return {QStringLiteral("frmStudentSearch"), notSearchedStatuses(), false};
}

// With no excluded statuses searchEnrolments adds no status condition, so enrolments with a null
// status are found here as well.
StudentSearchPolicy StudentSearchPolicy::administrator() {
    return {QStringLiteral("frmStudentSearchAdmin"), {}, false};
}

StudentSearchPolicy StudentSearchPolicy::readmission() {
    return {QStringLiteral("frmStudentSearchReAd"),
            {QStringLiteral("UPGRADED"), QStringLiteral("RE-ADMISSION")},
            true};
}

QVector<FoundEnrolment> searchEnrolments(db::Db& db, const QString& text, int firmId,
                                         std::optional<qint64> semesterId,
                                         const QStringList& excludedStatuses) {
    QString sql = kColumns + kFrom + QStringLiteral("WHERE ") +
                  db::Dialect::ciLikeAny(enrolmentSearchColumns(), QStringLiteral(":t")) +
                  QStringLiteral(" "
                                 "AND COURSE_MASTER.UNIVERSITY_ID = :firm");
    // Skipped for an empty list, which statusNotIn cannot express.
    if (!excludedStatuses.isEmpty())
        sql += QStringLiteral(" AND ") +
               statusNotIn(QStringLiteral("STUDENT_SEM_DETAILS.STUDENT_STATUS"), excludedStatuses);
    if (semesterId)
        sql += QStringLiteral(" AND SEMESTER_MASTER.SEMESTER_ID = :sem");
    // SEM_ID settles the order among several enrolments of one student and among students of the
    // same name.
    sql += QStringLiteral(" ORDER BY STUDENT_MASTER.STUDENT_NAME NULLS FIRST, STUDENT_SEM_DETAILS.SEM_ID");
    SqlQuery q(db, sql);
    // The "%" is added after likeText has treated the typed text, so the match is on the
    // beginning: " an " searches for "an%".
    const QString pattern = db::likeText(text.trimmed(), db::Wildcards::Kept) + QLatin1Char('%');
    // One placeholder for each searched column, :t1 to :t5; a change in the number of
    // enrolmentSearchColumns() must be matched here.
    for (int i = 1; i <= 5; ++i)
        q.bind(QStringLiteral(":t%1").arg(i), pattern);
    q.bind(QStringLiteral(":firm"), firmId);
    // Bound under the same test that added the clause, so :sem is bound exactly when the statement
    // contains it.
    if (semesterId)
        q.bind(QStringLiteral(":sem"), db::bigint(*semesterId));
    q.exec();
    return readRows(q, QStringLiteral("SESSION_NAME"));
}

QVector<FoundEnrolment> newStudentEnrolments(db::Db& db, int firmId) {
    SqlQuery q(db, kColumns + kFrom +
                       QStringLiteral(
                           "WHERE COURSE_MASTER.UNIVERSITY_ID = :firm "
                           "AND UPPER(STUDENT_SEM_DETAILS.STUDENT_STATUS) = 'A/F' "
                           "ORDER BY STUDENT_MASTER.STUDENT_NAME NULLS FIRST, STUDENT_SEM_DETAILS.SEM_ID"));
    q.bind(QStringLiteral(":firm"), firmId).exec();
    return readRows(q, QStringLiteral("SESSION_FYR"));
}

// No firm condition applies here, but searchEnrolments keeps its own: the section of another firm,
// passed as semesterId, finds no rows.
QVector<SectionEntry> searchSections(db::Db& db) {
    SqlQuery q(db,
               QStringLiteral(
                   "SELECT COURSE_MASTER.COURSE_NAME || '-' || SEMESTER_MASTER.SEMESTER_NAME AS C_S, "
                   "COURSE_MASTER.COURSE_NAME, SEMESTER_MASTER.SEMESTER_ID, SEMESTER_MASTER.SEMESTER_NAME "
                   "FROM SEMESTER_MASTER INNER JOIN COURSE_MASTER "
                   "ON SEMESTER_MASTER.COURSE_ID = COURSE_MASTER.COURSE_ID "
                   "ORDER BY COURSE_MASTER.COURSE_NAME NULLS FIRST, SEMESTER_MASTER.SEMESTER_NAME NULLS "
                   "FIRST, SEMESTER_MASTER.SEMESTER_ID"));
    q.exec();
    QVector<SectionEntry> out;
    while (q.next())
        out << SectionEntry{q.integer(QStringLiteral("SEMESTER_ID")), q.text(QStringLiteral("C_S"))};
    return out;
}

} // namespace telvo::students
