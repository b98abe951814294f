/*
 * Finds enrolments for the fee screen and prepares what it shows once a student is chosen.
 * search() and existing() turn typed text into a list of enrolment keys with labels, and pick()
 * takes such a key and returns the enrolment's facts, dues, payments and a proposed receipt
 * number. All three share one condition for a current enrolment, so a key from either list still
 * meets it in pick() unless the data has changed since. The class only reads and takes no locks.
 */
#include "fees/collection/StudentFinder.h"

#include "fees/collection/DuesCalculator.h"
#include "fees/collection/ReceiptNumbers.h"
#include "platform/db/LikePattern.h"
#include "platform/db/SqlQuery.h"

namespace telvo::fees {

namespace {
// Matches from the start of a value, so ram becomes ram%. Wildcards in the typed text keep their
// effect.
QString prefix(const QString& typed) {
    return db::likeText(typed.trimmed(), db::Wildcards::Kept) + QLatin1Char('%');
}
} // namespace

// The class must match, and so must one of the student's name, registration number or numeric
// registration number. COALESCE keeps the label whole, since one null part would make the joined
// text null. SEM_ID ends the sort order, so students of the same name are listed in a steady
// order.
std::vector<StudentFinder::Match> StudentFinder::search(const QString& classText, const QString& text) {
    const auto& d = m_db.dialect();
    db::SqlQuery q(
        m_db, QStringLiteral(
                  "SELECT d.SEM_ID, COALESCE(m.STUDENT_NAME, '') || '(' || COALESCE(m.REG_NO, '') || "
                  "'), ' || COALESCE(m.F_NAME, '') || ', ' || COALESCE(c.COURSE_NAME, '') || ', ' || "
                  "COALESCE(s.SEMESTER_NAME, '') AS LIST_DATA "
                  "FROM STUDENT_SEM_DETAILS d "
                  "JOIN STUDENT_MASTER m ON m.STUDENT_ID = d.STUDENT_ID "
                  "JOIN COURSE_MASTER c ON c.COURSE_ID = d.COURSE_ID "
                  "JOIN SEMESTER_MASTER s ON s.SEMESTER_ID = d.SEMESTER_ID AND s.COURSE_ID = c.COURSE_ID "
                  "WHERE %1 AND (%2 OR %3 OR %4) AND %5 ORDER BY m.STUDENT_NAME NULLS FIRST, d.SEM_ID")
                  .arg(d.ciLike(QStringLiteral("c.COURSE_NAME"), QStringLiteral(":course")),
                       d.ciLike(QStringLiteral("m.STUDENT_NAME"), QStringLiteral(":t1")),
                       d.ciLike(QStringLiteral("m.REG_NO"), QStringLiteral(":t2")),
                       d.ciLike(d.castText(QStringLiteral("m.REG_NO_NUM")), QStringLiteral(":t3")),
                       currentEnrolmentCondition(QStringLiteral("d"))));
    // The three student conditions have placeholders of their own, so the same pattern is bound
    // three times.
    q.bind(QStringLiteral(":course"), prefix(classText))
        .bind(QStringLiteral(":t1"), prefix(text))
        .bind(QStringLiteral(":t2"), prefix(text))
        .bind(QStringLiteral(":t3"), prefix(text))
        .exec();
    std::vector<Match> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

// Returns nothing when the enrolment is no longer current or has no firm. The section is an outer
// join here, so a missing section row leaves its name blank in the caption and the student can
// still be picked.
std::optional<StudentFinder::Pick> StudentFinder::pick(qint64 semId, const QString& financialYear) {
    db::SqlQuery q(
        m_db, QStringLiteral("SELECT m.F_NAME, c.COURSE_NAME, s.SEMESTER_NAME FROM STUDENT_SEM_DETAILS d "
                             "JOIN STUDENT_MASTER m ON m.STUDENT_ID = d.STUDENT_ID "
                             "JOIN COURSE_MASTER c ON c.COURSE_ID = d.COURSE_ID "
                             "LEFT JOIN SEMESTER_MASTER s ON s.SEMESTER_ID = d.SEMESTER_ID "
                             "WHERE d.SEM_ID = :sem AND %1")
                  .arg(currentEnrolmentCondition(QStringLiteral("d"))));
    q.bind(QStringLiteral(":sem"), semId).exec();
    if (!q.next())
        return std::nullopt;
    const auto facts = readEnrolment(m_db, semId);
    // Without a firm there is no series to propose a number from.
    if (!facts || !facts->firmExists)
        return std::nullopt;
    Pick p;
    p.facts = *facts;
    // All three names are filled in by one arg() call, so a percent sign and digit inside a name
    // are not taken for a placeholder. The later parts are built separately and appended for the
    // same reason.
    QString caption = QStringLiteral("Father's Name : %1, Class : %2, %3")
                          .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    DuesCalculator dues(m_db);
    db::SqlQuery has(m_db,
                     QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_MONTHLY WHERE SEMESTER_ID = :sec AND "
                                    "FINANCIAL_YR = :fy AND UPPER(ADMIT_TYPE) = UPPER(:type)"));
    has.bind(QStringLiteral(":sec"), facts->sectionId)
        .bind(QStringLiteral(":fy"), financialYear)
        .bind(QStringLiteral(":type"), facts->studentType)
        .exec();
    // The structure must fit the section, the year and the student type. The type is compared
    // without regard to case.
    p.hasStructure = has.next() && has.value(0).toLongLong() > 0;
    if (p.hasStructure) {
        p.yearTotal = dues.yearStructureTotal(semId, financialYear);
        caption += QStringLiteral(". To Pay : %1/-").arg(plainAmount(p.yearTotal));
    } else {
        // Nothing is due without a monthly structure: the clerk is told why, not
        // shown a bare 0. The dues come from the monthly structure alone, so an
        // annual one saved for the class is named as not enough.
        const bool annual =
            db::SqlQuery::scalar(
                m_db,
                QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_STRUCT WHERE SEMESTER_ID = :sec AND "
                               "FINANCIAL_YR = :fy AND UPPER(ADMIT_TYPE) = UPPER(:type)"),
                {{QStringLiteral(":sec"), facts->sectionId},
                 {QStringLiteral(":fy"), financialYear},
                 {QStringLiteral(":type"), facts->studentType}})
                .toLongLong() > 0;
        caption += (annual ? QStringLiteral(". No monthly fee structure for %1 students of this class in %2 "
                                            "(only an annual one)")
                           : QStringLiteral(". No fee structure for %1 students of this class in %2"))
                       .arg(facts->studentType.trimmed(), financialYear);
    }
    // Adds up every receipt of the enrolment without testing the status. Cancelled receipts do no
    // harm, because cancelling sets their total to 0. An enrolment without receipts gives 0.
    p.paidTotal = Money::fromVariant(
        db::SqlQuery::scalar(m_db,
                             QStringLiteral("SELECT COALESCE(%1, 0) FROM STUDENT_FEES WHERE SEM_ID = :sem")
                                 .arg(m_db.dialect().sumPaise(QStringLiteral("FEES_TOTAL"))),
                             {{QStringLiteral(":sem"), semId}}));
    // With 12000 to pay and 4500 paid the balance is 7500. A student who has paid more than the
    // year's total gets a negative balance.
    caption += QStringLiteral(". Paid : %1/-. Balance : %2/-")
                   .arg(plainAmount(p.paidTotal), plainAmount(p.yearTotal - p.paidTotal));
    p.caption = caption;
    // A number for display, read without a lock; the save takes its own.
    p.proposedNumber = ReceiptNumbers(m_db).proposeForFirm(facts->firmId, financialYear);
    return p;
}

// Each kind of search supplies a column, a sort order and, where needed, one more join to the same
// statement. These pieces are fixed text, and what the clerk typed is bound as a value. A
// sectionId of 0 or less means every section.
std::vector<StudentFinder::Row> StudentFinder::existing(By by, const QString& text, qint64 sectionId) {
    QString column, join, order;
    switch (by) {
    case By::Name:
        column = QStringLiteral("m.STUDENT_NAME");
        order = QStringLiteral(" ORDER BY m.STUDENT_NAME NULLS FIRST, d.SEM_ID");
        break;
    case By::RegNo:
        // This is the registration number held by the enrolment, whereas search() looks at the one
        // in the student's master row.
        column = QStringLiteral("d.REG_NO");
        order = QStringLiteral(" ORDER BY m.STUDENT_NAME NULLS FIRST, d.REG_NO_NUM NULLS FIRST, d.SEM_ID");
        break;
    case By::Course:
        column = QStringLiteral("c.COURSE_NAME");
        order = QStringLiteral(" ORDER BY m.STUDENT_NAME NULLS FIRST, c.COURSE_NAME NULLS FIRST, d.SEM_ID");
        break;
    case By::Session:
        column = QStringLiteral("x.SESSION_NAME");
        // The city search uses the alias x as well, which works because one search adds at most
        // one of the two joins. As an inner join it leaves out enrolments without a session.
        join = QStringLiteral(" JOIN SESSION_MASTER x ON x.SESSION_ID = d.SESSION_ID");
        order = QStringLiteral(" ORDER BY m.STUDENT_NAME NULLS FIRST, x.SESSION_NAME NULLS FIRST, d.SEM_ID");
        break;
    case By::Enrollment:
        column = QStringLiteral("d.BOARD_REG_NO");
        order = QStringLiteral(" ORDER BY m.STUDENT_NAME NULLS FIRST, d.BOARD_REG_NO NULLS FIRST, d.SEM_ID");
        break;
    case By::City:
        column = QStringLiteral("x.CITY_NAME");
        join = QStringLiteral(" JOIN CITY_MASTER x ON x.CITY_ID = d.CITY_ID");
        // Within one section the list is sorted by student alone; across all sections the city
        // decides between students of the same name.
        order =
            sectionId > 0
                ? QStringLiteral(" ORDER BY m.STUDENT_NAME NULLS FIRST, d.SEM_ID")
                : QStringLiteral(" ORDER BY m.STUDENT_NAME NULLS FIRST, x.CITY_NAME NULLS FIRST, d.SEM_ID");
        break;
    }
    QString sql =
        QStringLiteral("SELECT d.SEM_ID, d.REG_NO, m.STUDENT_NAME, m.F_NAME, d.STUDENT_ID "
                       "FROM STUDENT_MASTER m JOIN STUDENT_SEM_DETAILS d ON d.STUDENT_ID = m.STUDENT_ID "
                       "JOIN COURSE_MASTER c ON c.COURSE_ID = d.COURSE_ID%1 WHERE %2 AND %3")
            .arg(join, m_db.dialect().ciLike(column, QStringLiteral(":t")),
                 currentEnrolmentCondition(QStringLiteral("d")));
    // The placeholder is added and bound under the same test. Changing one without the other would
    // leave the statement and its values out of step.
    if (sectionId > 0)
        sql += QStringLiteral(" AND d.SEMESTER_ID = :sec");
    sql += order;
    db::SqlQuery q(m_db, sql);
    q.bind(QStringLiteral(":t"), prefix(text));
    if (sectionId > 0)
        q.bind(QStringLiteral(":sec"), sectionId);
    q.exec();
    std::vector<Row> out;
    // A null shows as a star, so a student without a father's name reads as the name followed by a
    // comma and a star.
    auto orStar = [](const QVariant& v) { return v.isNull() ? QStringLiteral("*") : v.toString(); };
    while (q.next())
        out.push_back({q.value(0).toLongLong(), orStar(q.value(1)),
                       orStar(q.value(2)) + QStringLiteral(", ") + orStar(q.value(3)),
                       q.value(4).toLongLong()});
    return out;
}

// Sections that share class name, section name and firm become one entry with the smallest key:
// keys 14 and 9 give 9. The firm takes part in the grouping but is not returned, so two firms with
// the same names give two entries with equal text and different keys.
std::vector<std::pair<QString, qint64>> StudentFinder::classSections() {
    db::SqlQuery q(
        m_db,
        QStringLiteral("SELECT c.COURSE_NAME || ' - ' || s.SEMESTER_NAME AS C_S, MIN(s.SEMESTER_ID), "
                       "c.UNIVERSITY_ID FROM COURSE_MASTER c JOIN SEMESTER_MASTER s "
                       "ON s.COURSE_ID = c.COURSE_ID GROUP BY c.COURSE_NAME, s.SEMESTER_NAME, "
                       "c.UNIVERSITY_ID ORDER BY c.COURSE_NAME NULLS FIRST, s.SEMESTER_NAME NULLS FIRST"));
    q.exec();
    std::vector<std::pair<QString, qint64>> out;
    while (q.next())
        out.emplace_back(q.value(0).toString(), q.value(1).toLongLong());
    return out;
}

} // namespace telvo::fees
