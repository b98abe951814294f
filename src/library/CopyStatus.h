#pragma once
#include "library/BillSeries.h"
#include "platform/db/Db.h"

namespace telvo::library {

// Every change of a copy's two statuses (the library status STATUS_BOOK and
// the book-bank status BANK_STATUS) goes through here. Each is one conditional
// update: it changes the copy only while the copy still holds the statuses the
// change starts from, and answers whether it did, so two workstations acting
// on one copy at once never both succeed.
class CopyStatus {
public:
    enum class Change {
        Damage,          // on the shelf (both "A") -> "D"/"D", with a remark
        PermanentDamage, // on the shelf (both "A") -> "P"/"P", with a remark
        Repair,          // damaged ("D"/"D") -> "A"/"A"
        Issue,           // library loan: both "A" -> STATUS_BOOK "I"
        Return,          // library return: STATUS_BOOK "I" -> "A"
        BankIssue,       // book-bank loan: both "A" -> BANK_STATUS "I"
        BankReturn       // book-bank return: BANK_STATUS "I" -> "A"
    };

    explicit CopyStatus(BillSeries series, db::Db& db = db::Db::main());

    // Applies the change to the copy with the accession number; true when the
    // copy was in the state the change starts from and has been changed.
    bool apply(Change change, qint64 accessionNo, const QString& remark = {});

private:
    BillSeries m_series;
    db::Db& m_db;
};

} // namespace telvo::library
