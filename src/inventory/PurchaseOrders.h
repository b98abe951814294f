#pragma once
#include "inventory/StockDocuments.h"
#include "platform/core/Figure.h"
#include "platform/report/ReportQuery.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace telvo::inventory {

struct OrderLine {
    qint64 itemId = 0;
    TenThousandths quantity, rate;
    // Read back for the grid.
    QString code, name, unit;
};

// A purchase order (ORD-) as its screen gathers it.
struct PurchaseOrder {
    qint64 vendorId = 0;
    QString requestNo, receivedBy, remark;
    QDate requestDate, receivedDate;
    QList<OrderLine> lines;
    // Read back.
    QString code, status;
    int firmId = 0;
};

// The purchase orders: saved, changed and deleted through the stock document
// writer. Only an open order ("NO") is changed or deleted: one received or
// deleted meanwhile is refused.
class PurchaseOrders {
public:
    explicit PurchaseOrders(db::Db& db = db::Db::main()) : m_db(db) {}

    SavedDocument save(std::optional<qint64> orderId, int firmId, const PurchaseOrder& o);
    void remove(qint64 orderId);
    std::optional<PurchaseOrder> load(qint64 orderId) const;

    // The open orders of a firm (all firms with nullopt), by number: text
    // "ORD-n/<prefix of the order's firm>", key ORD_ID.
    static report::ReportQuery openOrders(std::optional<int> firmId);
    // The order slip's rows: one per line of one order (all orders with
    // nullopt), supplier, city, item and unit outer-joined so no line is lost.
    static report::ReportQuery slipRows(std::optional<qint64> orderId);

private:
    db::Db& m_db;
};

} // namespace telvo::inventory
