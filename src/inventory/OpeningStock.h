#pragma once
#include "platform/core/Figure.h"
#include "platform/db/Db.h"

#include <QString>
#include <QVector>
#include <optional>

namespace telvo::inventory {

// One store's line of an item's opening stock: the quantity as typed.
struct OpeningLine {
    qint64 storeId = 0;
    QString store;
    QString qtyText;
};

// The opening stock of the items (ITEM_OPENING): one row per firm, item and
// store whose quantity is not 0.
class OpeningStock {
public:
    explicit OpeningStock(db::Db& db = db::Db::main()) : m_db(db) {}

    // Every store by name with the firm's quantity of the item ("0" without a row).
    QVector<OpeningLine> lines(qint64 itemId, int firmId) const;
    // Replaces the firm's rows of the item by the lines, in one transaction:
    // new keys follow the largest of all firms, one per line not 0, in line
    // order. A quantity that is no number (an empty one too) is refused with
    // a Refusal naming the store before anything is written.
    void save(qint64 itemId, int firmId, const QVector<OpeningLine>& lines);

    // The item's opening quantity: its rows summed over every store and firm,
    // or over one firm and/or one store when asked.
    static TenThousandths quantity(db::Db& db, qint64 itemId, std::optional<int> firmId = std::nullopt,
                                   std::optional<qint64> storeId = std::nullopt);

private:
    db::Db& m_db;
};

} // namespace telvo::inventory
