/*
 * Takes a saved receipt out of the accounts while its row and number stay. cancel() locks the row,
 * reads what identifies the receipt's postings, removes those postings and the child rows, and
 * zeroes the header last. The number, firm, date and holder together form the key
 * removeReceiptPostings() needs, so they are read before anything is changed.
 */
#include "fees/collection/ReceiptCanceller.h"

#include "fees/collection/ReceiptPostings.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

namespace telvo::fees {

void ReceiptCanceller::cancel(qint64 feesId, const QString& reason) {
    // A reason of nothing but spaces counts as blank. The test comes before the transaction, so a
    // refusal here takes no lock.
    if (reason.trimmed().isEmpty())
        throw CollectionRefusal(QStringLiteral("Reason Not Cleared. Select Proper Reason!!!"), QString(),
                                CollectionRefusal::Focus::Reason);
    db::withRetry(m_db, [&] {
        // Locked first, so a change of the same receipt waits for the cancel or sees it.
        const db::DocumentLock doc(m_db, QStringLiteral("STUDENT_FEES"), QStringLiteral("FEES_ID"), feesId,
                                   QStringLiteral("VNO_STATUS"));
        if (!doc.found())
            throw CollectionRefusal(QStringLiteral("The receipt is no longer there."), kFeeCollectionTitle);
        if (doc.hasStatus(QStringLiteral("VNO_STATUS"), QStringLiteral("Inactive")))
            throw CollectionRefusal(QStringLiteral("This receipt is already cancelled."),
                                    kFeeCollectionTitle);
        // The outer joins keep the receipt row in the result even when its enrolment, class or
        // student row is gone.
        db::SqlQuery r(m_db,
                       QStringLiteral("SELECT f.SEM_ID, f.FEE_VNO, f.COLLECTION_DATE, f.FEES_TOTAL, "
                                      "f.UNIVERSITY_ID, c.UNIVERSITY_ID AS CLASS_FIRM, m.ALL_TRANSECTION "
                                      "FROM STUDENT_FEES f "
                                      "LEFT JOIN STUDENT_SEM_DETAILS d ON d.SEM_ID = f.SEM_ID "
                                      "LEFT JOIN COURSE_MASTER c ON c.COURSE_ID = d.COURSE_ID "
                                      "LEFT JOIN STUDENT_MASTER m ON m.STUDENT_ID = d.STUDENT_ID "
                                      "WHERE f.FEES_ID = :id"));
        r.bind(QStringLiteral(":id"), feesId).exec();
        if (!r.next())
            throw CollectionRefusal(QStringLiteral("The receipt is no longer there."), kFeeCollectionTitle);
        refuseUnnumbered(r.value(QStringLiteral("FEE_VNO")), QStringLiteral("receipt"), kFeeCollectionTitle);
        const qint64 number = r.integer(QStringLiteral("FEE_VNO"));
        const QDate date = r.date(QStringLiteral("COLLECTION_DATE"));
        const Money total = r.money(QStringLiteral("FEES_TOTAL"));
        // A receipt stored without a firm takes the firm of its class, much as saveChange() falls
        // back on the enrolment's firm. With a wrong firm the key would miss the postings.
        const qint64 firm = r.isNull(QStringLiteral("UNIVERSITY_ID"))
                                ? r.integer(QStringLiteral("CLASS_FIRM"))
                                : r.integer(QStringLiteral("UNIVERSITY_ID"));
        const qint64 holder = r.integer(QStringLiteral("ALL_TRANSECTION"));
        r.finish();

        // The receipt's fixed order, as a change: postings, child tables, header.
        removeReceiptPostings(m_db, holder, number, firm, date);
        db::DocumentLock::removeChildren(m_db, kReceiptChildTables, QStringLiteral("FEES_ID"), feesId);
        // total was read before this sets FEES_TOTAL to 0, so the status text can still show the
        // old amount. The zero also keeps the receipt out of the paid sum in
        // StudentFinder::pick(), which does not look at the status.
        db::SqlQuery::run(
            m_db,
            QStringLiteral("UPDATE STUDENT_FEES SET FEES_TOTAL = 0, VNO_STATUS = 'Inactive', "
                           "REASON_DELETE = :reason, RECEIPT_STATUS = :status WHERE FEES_ID = :id"),
            {{QStringLiteral(":reason"), reason.trimmed()},
             {QStringLiteral(":status"), QStringLiteral("Cancelled (%1/-)").arg(plainAmount(total))},
             {QStringLiteral(":id"), feesId}});
    });
}

} // namespace telvo::fees
