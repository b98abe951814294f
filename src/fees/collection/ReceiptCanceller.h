#pragma once
#include "fees/collection/CollectionCommon.h"

namespace telvo::fees {

// Cancels a fee receipt: the receipt row stays with a total of 0, the status
// "Inactive", the reason and the cancellation text; its lines, its notes and
// its own accounts postings go. Nothing new is posted. One transaction.
class ReceiptCanceller {
public:
    explicit ReceiptCanceller(db::Db& db = db::Db::main()) : m_db(db) {}

    // Refuses a blank reason ("Reason Not Cleared. Select Proper Reason!!!")
    // and a receipt that is missing or already cancelled.
    void cancel(qint64 feesId, const QString& reason);

private:
    db::Db& m_db;
};

} // namespace telvo::fees
