#include "fees/collection/DuesCalculator.h"

#include "platform/core/Dates.h"
#include "platform/db/SqlQuery.h"

#include <map>

namespace telvo::fees {

namespace {

// "NEW" students pay the rows for new students and those for everybody; any
// other status only the rows for everybody.
QString newStudentsCondition(const QString& admitStatus) {
    return admitStatus.trimmed().compare(QStringLiteral("NEW"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("UPPER(NEW_STUDENTS) IN ('YES', 'NO')")
               : QStringLiteral("UPPER(NEW_STUDENTS) = 'NO'");
}

} // namespace

std::vector<HeadDue> DuesCalculator::duesFor(qint64 semId, int month, const QString& financialYear) {
    std::vector<HeadDue> out;
    for (const FeeHead& h : readFeeHeads(m_db))
        out.push_back(HeadDue{h, {}, {}, {}, {}});
    const QString column = monthName(month); // fixed in code: JANUARY .. DECEMBER
    if (column.isEmpty())
        return out;
    const auto enrolment = readEnrolment(m_db, semId);
    if (!enrolment)
        return out;

    std::map<qint64, HeadDue*> byLedger;
    for (HeadDue& d : out)
        byLedger[d.head.ledgerId] = &d;

    db::SqlQuery s(m_db, QStringLiteral("SELECT LEDGER_ID, SUM(%1) FROM COURSE_FEE_MONTHLY "
                                        "WHERE SEMESTER_ID = :sec AND FINANCIAL_YR = :fy "
                                        "AND UPPER(ADMIT_TYPE) = UPPER(:type) AND %2 GROUP BY LEDGER_ID")
                             .arg(column, newStudentsCondition(enrolment->admitStatus)));
    s.bind(QStringLiteral(":sec"), enrolment->sectionId)
        .bind(QStringLiteral(":fy"), financialYear)
        .bind(QStringLiteral(":type"), enrolment->studentType)
        .exec();
    while (s.next())
        if (auto it = byLedger.find(s.value(0).toLongLong()); it != byLedger.end())
            it->second->structure = Money::fromVariant(s.value(1));

    // Paid, refunded and exempted in one pass over the three kinds of lines.
    db::SqlQuery x(
        m_db, QStringLiteral("SELECT LEDGER_ID, KIND, SUM(FEES_COLLECTED) FROM ("
                             "SELECT LEDGER_ID, 1 AS KIND, FEES_COLLECTED FROM STUDENT_FEES_DTL "
                             "WHERE SEM_ID = :s1 AND UPPER(FEE_MONTH) = :m1 "
                             "UNION ALL SELECT LEDGER_ID, 2, FEES_COLLECTED FROM STUDENT_FEES_REFUND_DTL "
                             "WHERE SEM_ID = :s2 AND UPPER(FEE_MONTH) = :m2 "
                             "UNION ALL SELECT LEDGER_ID, 3, FEES_COLLECTED FROM STUDENT_FEES_EXEMPT_DTL "
                             "WHERE SEM_ID = :s3 AND UPPER(FEE_MONTH) = :m3) LINES "
                             "GROUP BY LEDGER_ID, KIND"));
    for (const char* n : {":s1", ":s2", ":s3"})
        x.bind(QString::fromLatin1(n), semId);
    for (const char* n : {":m1", ":m2", ":m3"})
        x.bind(QString::fromLatin1(n), column);
    x.exec();
    while (x.next()) {
        auto it = byLedger.find(x.value(0).toLongLong());
        if (it == byLedger.end())
            continue;
        const Money sum = Money::fromVariant(x.value(2));
        switch (x.value(1).toInt()) {
        case 1:
            it->second->paid = sum;
            break;
        case 2:
            it->second->refunded = sum;
            break;
        default:
            it->second->exempted = sum;
        }
    }
    return out;
}

Money DuesCalculator::yearStructureTotal(qint64 semId, const QString& financialYear) {
    const auto enrolment = readEnrolment(m_db, semId);
    if (!enrolment)
        return {};
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("COALESCE(%1, 0)").arg(monthName(m));
    db::SqlQuery s(
        m_db, QStringLiteral("SELECT SUM(%1) FROM COURSE_FEE_MONTHLY WHERE SEMESTER_ID = :sec "
                             "AND FINANCIAL_YR = :fy AND UPPER(ADMIT_TYPE) = UPPER(:type) AND %2")
                  .arg(months.join(QStringLiteral(" + ")), newStudentsCondition(enrolment->admitStatus)));
    s.bind(QStringLiteral(":sec"), enrolment->sectionId)
        .bind(QStringLiteral(":fy"), financialYear)
        .bind(QStringLiteral(":type"), enrolment->studentType)
        .exec();
    return s.next() ? Money::fromVariant(s.value(0)) : Money{};
}

} // namespace telvo::fees
