#pragma once
#include "platform/db/Db.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace telvo::inventory {

// One supplier as the supplier master saves it.
struct SupplierRecord {
    QString name, address1, address2, phone, tin, detail;
    qint64 cityId = 0;
    qint64 groupId = 0;
    QString groupText; // the group's name as the list shows it
    bool active = true;
    // New picture bytes; nullopt keeps the stored picture (none for a new supplier).
    std::optional<QByteArray> photo;
    // Read back.
    qint64 id = 0, holder = 0;
    QByteArray storedPhoto;
};

// The suppliers of the stores and the library (VENDOR_MASTER). A supplier is
// also a ledger of the accounts: a new one gets, in one transaction, its
// ledger in group 22 (suppliers), its account holder ("Suppliers") and its
// row, whose VENDOR_ID and VENDOR_CODE are the ledger's id.
class Suppliers {
public:
    explicit Suppliers(db::Db& db = db::Db::main()) : m_db(db) {}

    std::optional<SupplierRecord> load(qint64 vendorId) const;
    // Saves a new (nullopt) or stored supplier; returns its VENDOR_ID. A
    // change locks and re-reads the supplier and renames its ledger; one
    // deleted meanwhile is refused (Refusal). Throws DbError on a failure,
    // with nothing of the save kept.
    qint64 save(std::optional<qint64> vendorId, const SupplierRecord& r);
    // Deletes the supplier row (its ledger and holder stay); refuses one
    // gone meanwhile (Refusal) and one that documents still name (DbError
    // numbered db::kEntryInUse).
    void remove(qint64 vendorId);

private:
    db::Db& m_db;
};

} // namespace telvo::inventory
