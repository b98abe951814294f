/*
 * Gives the next receipt number of a firm's yearly series, either as a proposal for the screen or
 * as the number a save really uses. The proposals and exists() are plain reads that hold nothing,
 * so two clerks may see the same proposal. take() settles the number, and ReceiptWriter calls it
 * after locking the series.
 */
#include "fees/collection/ReceiptNumbers.h"

#include "platform/db/NumberAllocator.h"
#include "platform/db/SqlQuery.h"

namespace telvo::fees {

// The inner MAX is null for a firm without receipts and the outer MAX skips it: firms at 40, 75
// and none give 76. With no receipts at all, COALESCE turns the null into 0 and the proposal is 1.
qint64 ReceiptNumbers::proposeAnyFirm(const QString& financialYear) {
    // The largest number of every firm's series of the year: one probe of the
    // series index (UNIVERSITY_ID, FIN_YEAR, FEE_VNO) per firm, instead of
    // reading every receipt of the year.
    db::SqlQuery q(
        m_db, QStringLiteral("SELECT COALESCE(MAX((SELECT MAX(s.FEE_VNO) FROM STUDENT_FEES s "
                             "WHERE s.UNIVERSITY_ID = u.UNIVERSITY_ID AND s.FIN_YEAR = :y AND %1)), 0) + 1 "
                             "FROM UNIVERSITY_MASTER u")
                  .arg(m_db.dialect().holdsNumber(QStringLiteral("s.FEE_VNO"))));
    q.bind(QStringLiteral(":y"), financialYear).exec();
    return q.next() ? q.value(0).toLongLong() : 1;
}

// An empty series gives 1. This filters on the same firm and year as take().
qint64 ReceiptNumbers::proposeForFirm(qint64 firmId, const QString& financialYear) {
    db::SqlQuery q(m_db, QStringLiteral("SELECT COALESCE(MAX(FEE_VNO), 0) + 1 FROM STUDENT_FEES "
                                        "WHERE UNIVERSITY_ID = :f AND FIN_YEAR = :y AND %1")
                             .arg(m_db.dialect().holdsNumber(QStringLiteral("FEE_VNO"))));
    q.bind(QStringLiteral(":f"), firmId).bind(QStringLiteral(":y"), financialYear).exec();
    return q.next() ? q.value(0).toLongLong() : 1;
}

// The status is not tested, so the number of a cancelled receipt counts as used.
bool ReceiptNumbers::exists(qint64 firmId, const QString& financialYear, qint64 number) {
    return db::SqlQuery::scalar(m_db,
                                QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES WHERE UNIVERSITY_ID = :f "
                                               "AND FIN_YEAR = :y AND FEE_VNO = :n"),
                                {{QStringLiteral(":f"), firmId},
                                 {QStringLiteral(":y"), financialYear},
                                 {QStringLiteral(":n"), number}})
               .toLongLong() > 0;
}

qint64 ReceiptNumbers::take(qint64 firmId, const QString& financialYear) {
    return db::NumberAllocator::next(m_db, QStringLiteral("STUDENT_FEES"), QStringLiteral("FEE_VNO"),
                                     QStringLiteral("UNIVERSITY_ID = :f AND FIN_YEAR = :y"),
                                     {{QStringLiteral(":f"), firmId}, {QStringLiteral(":y"), financialYear}});
}

} // namespace telvo::fees
