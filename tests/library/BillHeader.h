#pragma once
// The bill that title lines and copies written directly belong to: the
// catalogue writes a bill before its lines and copies, and the database holds
// every line and copy to its bill.
#include "platform/db/SqlQuery.h"

namespace telvo::test {

// Writes the header of library bill `billId` (or of specimen bill `billId`)
// unless it is already on file; its voucher number is its key.
inline void putBillHeader(qint64 billId, bool specimen = false) {
    const QString table =
        specimen ? QStringLiteral("SPECIMAN_BOOK_BILL_MASTER") : QStringLiteral("BOOK_BILL_MASTER");
    const QString key = specimen ? QStringLiteral("S_BOOK_BILL_ID") : QStringLiteral("BOOK_BILL_ID");
    const QVariantMap bill{{QStringLiteral(":b"), billId}};
    if (db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :b").arg(table, key), bill)
            .toInt())
        return;
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO %1 (%2, VOUCHER_NO_NUM, VOUCHER_NO) VALUES (:b, :n, :t)").arg(table, key),
        {{QStringLiteral(":b"), billId},
         {QStringLiteral(":n"), billId},
         {QStringLiteral(":t"), QString::number(billId)}});
}

} // namespace telvo::test
