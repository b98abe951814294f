/*
 * Builds the report's SQL text and its bound values side by side and runs nothing itself. A fixed
 * select with its joins comes first, then the one required session condition, then up to three
 * optional IN lists. Each placeholder written into the text is entered in the same map under the
 * same name, so the caller has to bind the whole map before running the query.
 */
#include "exams/AnnualMarksReport.h"

#include "platform/db/BoundValue.h"
#include "platform/report/ReportLayout.h"

#include <QStringList>

namespace telvo::exams {

namespace {

// The text ends in a space because the WHERE clause is appended straight to it. It sets no ORDER
// BY, so the rows come in no promised order.
const char* const kColumns =
    "SELECT STUDENT_MASTER.STUDENT_ID, STUDENT_MASTER.REG_NO, STUDENT_MASTER.REG_NO_NUM, "
    "STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.F_NAME, STUDENT_MASTER.PHONE1, STUDENT_SEM_DETAILS.SEM_ID, "
    "COURSE_MASTER.COURSE_ID, COURSE_MASTER.COURSE_NAME, SEMESTER_MASTER.SEMESTER_ID, "
    "SEMESTER_MASTER.SEMESTER_NAME, PAPER_MASTER.PAPER_ID, PAPER_MASTER.PAPER_CODE, PAPER_MASTER.PAPER_NAME, "
    "SESSION_MASTER.SESSION_ID, SESSION_MASTER.SESSION_NAME, EXAM_MASTER.EXAM_ID, EXAM_MASTER.EXAM_NAME, "
    "STUDENT_MARKS.RESULT_ID, STUDENT_MARKS.EXAM_DATE, STUDENT_MARKS.EXAM_MONTH, STUDENT_MARKS.EXAM_YEAR, "
    "STUDENT_MARKS.MAX_MARKS, STUDENT_MARKS.QUALIFYING_MARKS, STUDENT_MARKS.OBTAINED_MARKS, "
    "STUDENT_MARKS.PRESENT, STUDENT_MARKS.REMARK "
    "FROM STUDENT_MARKS "
    "INNER JOIN STUDENT_SEM_DETAILS ON STUDENT_SEM_DETAILS.SEM_ID = STUDENT_MARKS.SEM_ID "
    "INNER JOIN STUDENT_MASTER ON STUDENT_MASTER.STUDENT_ID = STUDENT_SEM_DETAILS.STUDENT_ID "
    "INNER JOIN PAPER_MASTER ON PAPER_MASTER.PAPER_ID = STUDENT_MARKS.PAPER_ID "
    "INNER JOIN COURSE_MASTER ON COURSE_MASTER.COURSE_ID = STUDENT_SEM_DETAILS.COURSE_ID "
    "AND COURSE_MASTER.COURSE_ID = PAPER_MASTER.COURSE_ID "
    "INNER JOIN SEMESTER_MASTER ON SEMESTER_MASTER.SEMESTER_ID = STUDENT_MARKS.SEMESTER_ID "
    "AND SEMESTER_MASTER.SEMESTER_ID = STUDENT_SEM_DETAILS.SEMESTER_ID "
    "AND SEMESTER_MASTER.SEMESTER_ID = PAPER_MASTER.SEMESTER_ID "
    "AND SEMESTER_MASTER.COURSE_ID = COURSE_MASTER.COURSE_ID "
    "INNER JOIN SESSION_MASTER ON SESSION_MASTER.SESSION_ID = STUDENT_MARKS.SESSION_ID "
    "AND SESSION_MASTER.SESSION_ID = STUDENT_SEM_DETAILS.SESSION_ID "
    "INNER JOIN EXAM_MASTER ON EXAM_MASTER.EXAM_ID = STUDENT_MARKS.EXAM_ID ";

// " AND column IN (:x0, :x1, ...)" with every key bound; nothing when none is picked.
QString inList(const QString& column, const QString& prefix, const QList<qint64>& keys, QVariantMap& binds) {
    // Standard SQL does not accept an empty IN (), so the clause is left out altogether.
    if (keys.isEmpty())
        return {};
    QStringList holders;
    for (int i = 0; i < keys.size(); ++i) {
        // The prefix must differ between calls that share one map: inserting a name already there
        // would replace the earlier value.
        const QString name = QStringLiteral(":%1%2").arg(prefix).arg(i);
        holders << name;
        binds.insert(name, db::bigint(keys[i]));
    }
    // The column goes into the text as it stands, since a placeholder cannot stand for a column
    // name; pass only fixed names.
    return QStringLiteral(" AND %1 IN (%2)").arg(column, holders.join(QStringLiteral(", ")));
}

} // namespace

std::optional<AnnualMarksQuery> annualMarksQuery(const AnnualMarksCriteria& c) {
    if (!c.sessionId)
        return std::nullopt;
    AnnualMarksQuery q;
    q.binds.insert(QStringLiteral(":session"), db::bigint(*c.sessionId));
    q.sql = QLatin1String(kColumns) + QStringLiteral("WHERE SESSION_MASTER.SESSION_ID = :session");
    // Each list begins with " AND", so it can only follow the WHERE above. With exams 4 and 9
    // picked and nothing else, the text ends in " AND EXAM_MASTER.EXAM_ID IN (:exam0, :exam1)" and
    // the map holds three values, the session included.
    q.sql += inList(QStringLiteral("EXAM_MASTER.EXAM_ID"), QStringLiteral("exam"), c.exams, q.binds);
    q.sql +=
        inList(QStringLiteral("SEMESTER_MASTER.SEMESTER_ID"), QStringLiteral("sec"), c.sections, q.binds);
    q.sql +=
        inList(QStringLiteral("STUDENT_MASTER.STUDENT_ID"), QStringLiteral("student"), c.students, q.binds);
    return q;
}

} // namespace telvo::exams
