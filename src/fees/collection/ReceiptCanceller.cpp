#include "fees/collection/ReceiptCanceller.h"

#include "fees/collection/ReceiptPostings.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

namespace telvo::fees {

void ReceiptCanceller::cancel(qint64 feesId, const QString& reason) {
    if (reason.trimmed().isEmpty())
        throw CollectionRefusal(QStringLiteral("Reason Not Cleared. Select Proper Reason!!!"), QString(),
                                CollectionRefusal::Focus::Reason);
    db::Transaction tx(m_db);
    db::SqlQuery r(
        m_db, QStringLiteral("SELECT f.SEM_ID, f.FEE_VNO, f.COLLECTION_DATE, f.FEES_TOTAL, f.VNO_STATUS, "
                             "f.UNIVERSITY_ID, c.UNIVERSITY_ID AS CLASS_FIRM, m.ALL_TRANSECTION "
                             "FROM STUDENT_FEES f "
                             "LEFT JOIN STUDENT_SEM_DETAILS d ON d.SEM_ID = f.SEM_ID "
                             "LEFT JOIN COURSE_MASTER c ON c.COURSE_ID = d.COURSE_ID "
                             "LEFT JOIN STUDENT_MASTER m ON m.STUDENT_ID = d.STUDENT_ID "
                             "WHERE f.FEES_ID = :id"));
    r.bind(QStringLiteral(":id"), feesId).exec();
    if (!r.next())
        throw CollectionRefusal(QStringLiteral("The receipt is no longer there."), kFeeCollectionTitle);
    if (r.text(QStringLiteral("VNO_STATUS")).compare(QStringLiteral("Inactive"), Qt::CaseInsensitive) == 0)
        throw CollectionRefusal(QStringLiteral("This receipt is already cancelled."), kFeeCollectionTitle);
    const qint64 number = r.integer(QStringLiteral("FEE_VNO"));
    const QDate date = r.date(QStringLiteral("COLLECTION_DATE"));
    const Money total = r.money(QStringLiteral("FEES_TOTAL"));
    const qint64 firm = r.isNull(QStringLiteral("UNIVERSITY_ID"))
                            ? r.integer(QStringLiteral("CLASS_FIRM"))
                            : r.integer(QStringLiteral("UNIVERSITY_ID"));
    const qint64 holder = r.integer(QStringLiteral("ALL_TRANSECTION"));

    removeReceiptPostings(m_db, holder, number, firm, date);
    for (const char* table : {"FEES_CURRENCY", "STUDENT_FEES_DTL"})
        db::SqlQuery::run(m_db,
                          QStringLiteral("DELETE FROM %1 WHERE FEES_ID = :id").arg(QLatin1String(table)),
                          {{QStringLiteral(":id"), feesId}});
    db::SqlQuery::run(
        m_db,
        QStringLiteral("UPDATE STUDENT_FEES SET FEES_TOTAL = 0, VNO_STATUS = 'Inactive', "
                       "REASON_DELETE = :reason, RECEIPT_STATUS = :status WHERE FEES_ID = :id"),
        {{QStringLiteral(":reason"), reason.trimmed()},
         {QStringLiteral(":status"), QStringLiteral("Cancelled (%1/-)").arg(plainAmount(total))},
         {QStringLiteral(":id"), feesId}});
    tx.commit();
}

} // namespace telvo::fees
