#pragma once
#include "fees/collection/Receipt.h"

namespace telvo::fees {

// Saves a fee receipt in one transaction: the receipt row, one line per fee
// head, the notes counted and, for cash, a draft or a cleared cheque, the
// accounts postings. Refusals throw CollectionRefusal before anything is
// written; database errors throw db::DbError after the rollback.
class ReceiptWriter {
public:
    // The most notes of one denomination a receipt takes.
    static constexpr qint64 kMaxNoteQuantity = 99999;
    // "The number of notes of one kind cannot be more than 99999."
    static QString tooManyNotesMessage();

    explicit ReceiptWriter(db::Db& db = db::Db::main()) : m_db(db) {}

    // A new receipt: checked against the financial year and for a duplicate
    // typed number, then numbered in its firm's series of the year.
    SavedReceipt saveNew(const ReceiptInput& in);
    // A change of a saved, active receipt: it keeps its key and its number.
    SavedReceipt saveChange(qint64 feesId, const ReceiptInput& in);

    // The checks that need no transaction (shared by both paths): the bank of a
    // cheque (a refusal without message), negative amounts, note numbers.
    static void checkInput(const ReceiptInput& in);

private:
    SavedReceipt write(qint64 feesId, qint64 number, bool isNew, const ReceiptInput& in,
                       const struct EnrolmentFacts& e);
    db::Db& m_db;
};

} // namespace telvo::fees
