#pragma once
#include "platform/core/Figure.h"
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <optional>

namespace telvo::inventory {

// One item of the stores as the item master saves it.
struct ItemRecord {
    QString codeText; // as typed; ITEM_CODE is its leading number
    QString name;
    qint64 groupId = 0, unitId = 0, issueUnitId = 0, tagId = 0;
    QDate expiry; // null: none
    TenThousandths reorder, minQty, rate, vatPer, stPer;
    Money vatRs, stRs;
    TenThousandths measurement =
        TenThousandths::fromInt(1); // read back; an addition writes 1, a change keeps it
    TenThousandths code;            // read back: ITEM_CODE
};

// The catalogue of stock items (ITEM_MASTER), shared by all firms. Each write
// runs in its own transaction on the given connection; a change or delete
// locks and re-reads the item first, refusing one deleted meanwhile.
class Items {
public:
    explicit Items(db::Db& db = db::Db::main()) : m_db(db) {}

    // The code Add proposes: the largest ITEM_CODE plus 1 (1 with no item).
    TenThousandths proposedCode() const;
    // Whether some item already has this code (a warning only).
    bool codeTaken(TenThousandths code) const;
    std::optional<ItemRecord> load(qint64 itemId) const;
    // Adds (nullopt) or changes an item; returns its ITEM_ID. A new item's
    // MEASUREMENT is 1, a change keeps the stored one; USER_ID is the
    // session's user. Throws DbError.
    qint64 save(std::optional<qint64> itemId, const ItemRecord& r);
    // Deletes an item; refuses (DbError numbered db::kEntryInUse) while opening
    // rows or stock documents name it, so no later item inherits them.
    void remove(qint64 itemId);

private:
    db::Db& m_db;
};

} // namespace telvo::inventory
