#pragma once
#include "fees/collection/Receipt.h"

namespace telvo::fees {

// The accounts postings of one fee receipt: a debit per head paid and the
// crediting cash or bank row with the total.
struct ReceiptPostingDoc {
    qint64 firmId = 0;
    qint64 holderNumber = 0;
    qint64 number = 0;
    QDate date;
    bool bank = false; // a cheque: BANK rows and the bank as counter ledger
    qint64 counterLedgerId = 0;
    QString partyName;
    QString chequeNo;
    QString remark;
    std::vector<ReceiptLine> heads;
    Money total;
};

// Writes the rows inside the caller's transaction.
void writeReceiptPostings(db::Db& db, const ReceiptPostingDoc& doc);
// Removes the rows of one receipt only: its holder, number, kind, firm and date.
int removeReceiptPostings(db::Db& db, qint64 holderNumber, qint64 number, qint64 firmId, const QDate& date);

} // namespace telvo::fees
