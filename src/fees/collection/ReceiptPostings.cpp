#include "fees/collection/ReceiptPostings.h"

#include "accounts/PostingWriter.h"

namespace telvo::fees {

void writeReceiptPostings(db::Db& db, const ReceiptPostingDoc& d) {
    accounts::PostingDocument doc;
    doc.kind = accounts::kind::FeeCollection;
    doc.voucherType = accounts::VoucherType::Receipt;
    doc.holder = d.holderNumber;
    doc.firmId = int(d.firmId);
    doc.voucherNo = d.number;
    doc.voucherNoText = QStringLiteral("ST-") + QString::number(d.number);
    doc.date = d.date;
    doc.chequeNo = d.chequeNo;
    doc.partyName = d.partyName;
    doc.narration1 = d.remark;
    doc.stampUser = true;
    doc.stampAudit = true;
    const QString bankCash = d.bank ? QStringLiteral("BANK") : QStringLiteral("CASH");
    // Money received debits each head paid and credits cash or the bank with the total.
    for (const ReceiptLine& l : d.heads)
        if (l.amount > Money{})
            doc.addLine(int(l.ledgerId), l.amount, Money{}, 0, bankCash);
    // The counter row is written whatever the total: a receipt of nothing still
    // stands in the cash or bank book, with a credit of 0.
    doc.addLine(int(d.counterLedgerId), Money{}, d.total, 0, bankCash);
    doc.keepZeroLines = true;
    accounts::PostingWriter(db).write(doc);
}

int removeReceiptPostings(db::Db& db, qint64 holderNumber, qint64 number, qint64 firmId, const QDate& date) {
    return accounts::PostingWriter(db).remove(
        accounts::DocumentKey{holderNumber, number, accounts::kind::FeeCollection, int(firmId), date});
}

} // namespace telvo::fees
