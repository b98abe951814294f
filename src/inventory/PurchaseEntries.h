#pragma once
#include "inventory/NetRule.h"
#include "inventory/StockDocuments.h"
#include "platform/core/Figure.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace telvo::inventory {

// One line of a supplier's bill: quantities in the purchase unit, the
// quantities for issue in the issue unit, rate per purchase unit, VAT percent.
struct PurchaseLine {
    qint64 itemId = 0;
    TenThousandths quantity, free, issue, issueFree, rate, vatPer;
    bool taken = true; // the take mark: a line without it is not saved
    // The open order line the goods receipt loaded this line from (0: typed in).
    qint64 orderLineId = 0;
    // quantity x rate, and that with its VAT, each rounded to the paisa.
    Money amount() const;
    Money amountWithVat() const;
    // Read back for the grid.
    QString code, name, unit;
};

// A purchase entry (V-n/prefix): a supplier's bill received against an order
// or bought directly.
struct PurchaseEntry {
    qint64 vendorId = 0;
    QString vendorName;
    QString invoiceNo, receivedBy, remark;
    QDate invoiceDate, receivedDate;
    std::optional<qint64> orderId; // a new entry received against this pending order
    BillFigures bill;
    Money net; // as the net box holds it (the net rule's, or typed over)
    QList<PurchaseLine> lines;
    // Read back.
    QString number, orderCode;
    int firmId = 0;
};

// Writes, changes and deletes purchase entries in one transaction each: the
// header and its taken lines, the order received (closed, its received lines
// "Y"), each item's rate and VAT written back, and the two "Vendor Purchase"
// postings of the net (the supplier's ledger credited in group 22, purchases
// ledger 10 debited in group 11). Locks are taken in one fixed order: the
// order, the entry, its lines, its postings. A receipt whose taken lines were
// loaded from order lines received meanwhile at another workstation is
// refused: the same goods are not entered and posted twice.
class PurchaseEntries {
public:
    explicit PurchaseEntries(db::Db& db = db::Db::main()) : m_db(db) {}

    SavedDocument save(std::optional<qint64> entryId, int firmId, const PurchaseEntry& e);
    // Deletes the entry, its lines and its postings, and opens its order again.
    void remove(qint64 entryId);
    std::optional<PurchaseEntry> load(qint64 entryId) const;

private:
    db::Db& m_db;
};

// The kind and voucher type of the purchase postings.
constexpr int kPurchaseLedger = 10;

} // namespace telvo::inventory
