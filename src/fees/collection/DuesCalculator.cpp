/*
 * Computes the month's dues of one enrolment by laying a row per fee head and filling its four
 * amounts in two steps, first from the fee structure, then from one grouped query over receipts,
 * refunds and exemptions. The enrolment is read first because its section, student type and
 * admission status select the structure. Nothing is cached between calls.
 */
#include "fees/collection/DuesCalculator.h"

#include "fees/setup/FeeStructureReader.h"
#include "platform/core/Dates.h"
#include "platform/db/SqlQuery.h"

#include <map>

namespace telvo::fees {

namespace {
FeeEnrolment structureKey(const EnrolmentFacts& e) {
    return FeeEnrolment{int(e.sectionId), e.studentType, e.admitStatus};
}
} // namespace

std::vector<MonthDue> DuesCalculator::duesFor(qint64 semId, int month, const QString& financialYear) {
    std::vector<MonthDue> out;
    // The rows are laid before anything can fail to be found, so both early returns still hand
    // back every head.
    for (const FeeHead& h : readFeeHeads(m_db))
        out.push_back(MonthDue{h, {}, {}, {}, {}});
    const QString column = monthName(month); // fixed in code: JANUARY .. DECEMBER
    if (column.isEmpty())
        return out;
    const auto enrolment = readEnrolment(m_db, semId);
    if (!enrolment)
        return out;

    // These pointers lead into out, so out must not grow from here on; another push_back could
    // move the rows and leave them dangling.
    std::map<qint64, MonthDue*> byLedger;
    for (MonthDue& d : out)
        byLedger[d.head.ledgerId] = &d;

    // Every head's structure in one read.
    for (const HeadDue& h : FeeStructureReader(m_db).heads(structureKey(*enrolment), financialYear))
        if (auto it = byLedger.find(h.ledgerId); it != byLedger.end())
            it->second->structure = h.amounts.month(month);

    // Paid, refunded and exempted in one pass over the three kinds of lines.
    db::SqlQuery x(
        m_db, QStringLiteral("SELECT LEDGER_ID, KIND, %1 FROM ("
                             "SELECT LEDGER_ID, 1 AS KIND, FEES_COLLECTED FROM STUDENT_FEES_DTL "
                             "WHERE SEM_ID = :s1 AND UPPER(FEE_MONTH) = :m1 "
                             "UNION ALL SELECT LEDGER_ID, 2, FEES_COLLECTED FROM STUDENT_FEES_REFUND_DTL "
                             "WHERE SEM_ID = :s2 AND UPPER(FEE_MONTH) = :m2 "
                             "UNION ALL SELECT LEDGER_ID, 3, FEES_COLLECTED FROM STUDENT_FEES_EXEMPT_DTL "
                             "WHERE SEM_ID = :s3 AND UPPER(FEE_MONTH) = :m3) LINES "
                             "GROUP BY LEDGER_ID, KIND")
                  .arg(m_db.dialect().sumPaise(QStringLiteral("FEES_COLLECTED"))));
    for (const char* n : {":s1", ":s2", ":s3"})
        x.bind(QString::fromLatin1(n), semId);
    for (const char* n : {":m1", ":m2", ":m3"})
        x.bind(QString::fromLatin1(n), column);
    x.exec();
    while (x.next()) {
        // Lines of a ledger that is not among the fee heads are left out.
        auto it = byLedger.find(x.value(0).toLongLong());
        if (it == byLedger.end())
            continue;
        const Money sum = Money::fromVariant(x.value(2));
        // KIND tells the three sources apart, 3 falling to the default. With a structure of 500,
        // paid 300, refunded 100 and exempted 50, due() gives 500 - (300 - 100 + 50) = 250.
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
    // An enrolment that is not found gives a zero total, not an error.
    const auto enrolment = readEnrolment(m_db, semId);
    if (!enrolment)
        return {};
    return FeeStructureReader(m_db).yearTotal(structureKey(*enrolment), financialYear);
}

} // namespace telvo::fees
