/*
 * Turns purchase orders into rows and back, and builds the queries that list open orders and fill
 * the order slip. Saving and deleting go through StockDocumentWriter, which is handed requireOpen
 * as a callback, so an order whose status is no longer NO stops the write with a Refusal. Loading
 * reads the header itself and leaves the lines to readLines. The two query builders touch no
 * database: they return SQL text with its binds for the caller to run.
 */
#include "inventory/PurchaseOrders.h"

#include "inventory/LineAmount.h"

#include "inventory/Refusal.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportLayout.h"

namespace telvo::inventory {

namespace {
const QString kReceived = QStringLiteral("This ORDER is already received: it can not be Modified...");

// Refuses an order that is no longer open (its header is locked by the writer).
void requireOpen(db::Db& db, qint64 orderId) {
    // A NULL status reads as an empty string here, which is not "NO", so such an order is refused
    // like a received one.
    const QString status =
        db::SqlQuery::scalar(db, QStringLiteral("SELECT STATUS FROM ORDER_MASTER WHERE ORD_ID = :k"),
                             {{QStringLiteral(":k"), db::bigint(orderId)}})
            .toString();
    if (status.trimmed().toUpper() != QLatin1String("NO"))
        throw Refusal(kReceived, QStringLiteral("Order Form..."));
}

// Quantities and rates are stored as whole ten-thousandths, so 25000 comes out as 2.5; the divisor
// is written 10000.0 to keep the fraction. AMOUNT is selected undivided because it is not kept in
// that scale. The inner join means an order without lines gives no row. The text ends without a
// WHERE so that slipRows can append one.
const char* const kSlipSelect =
    "SELECT CITY_MASTER.CITY_NAME, VENDOR_MASTER.VENDOR_CODE, VENDOR_MASTER.VENDOR_NAME, "
    "VENDOR_MASTER.VENDOR_AD1, "
    "VENDOR_MASTER.VENDOR_AD2, ITEM_MASTER.ITEM_CODE / 10000.0 AS ITEM_CODE, ITEM_MASTER.ITEM_NAME, "
    "ITEM_MASTER.ITEM_RT / 10000.0 AS ITEM_RT, ITEM_UNIT.UNIT_CODE, ITEM_UNIT.UNIT_NAME, "
    "ORDER_MASTER.ORD_ID, "
    "ORDER_MASTER.ORD_CODE, ORDER_MASTER.ORD_NUMBER, ORDER_MASTER.PO_NO, ORDER_MASTER.PO_DATE, "
    "ORDER_MASTER.RECEIVED_BY, ORDER_MASTER.RECEIVED_DATE, ORDER_MASTER.REMARK, ORDER_MASTER.STATUS, "
    "ORDER_DETAIL.QUANTITY / 10000.0 AS QUANTITY, ORDER_DETAIL.RATE / 10000.0 AS RATE, ORDER_DETAIL.AMOUNT "
    "FROM ORDER_MASTER INNER JOIN ORDER_DETAIL ON ORDER_MASTER.ORD_ID = ORDER_DETAIL.ORD_ID "
    "LEFT JOIN VENDOR_MASTER ON VENDOR_MASTER.VENDOR_ID = ORDER_MASTER.VENDER_ID "
    "LEFT JOIN CITY_MASTER ON CITY_MASTER.CITY_ID = VENDOR_MASTER.CITY_ID "
    "LEFT JOIN ITEM_MASTER ON ITEM_MASTER.ITEM_ID = ORDER_DETAIL.ITEM_ID "
    "LEFT JOIN ITEM_UNIT ON ITEM_UNIT.UNIT_ID = ITEM_MASTER.UNIT_ID";

} // namespace

// Builds the header and line maps first and enters the writer last. STATUS is written as NO on a
// change as well, which alters nothing, since requireOpen lets only an order in that state
// through. Received-by and remark are stored in upper case, the request number only trimmed, so
// load may return text that differs from what was typed.
SavedDocument PurchaseOrders::save(std::optional<qint64> orderId, int firmId, const PurchaseOrder& o) {
    const QVariantMap header{{QStringLiteral("VENDER_ID"), db::bigint(o.vendorId)},
                             {QStringLiteral("PO_NO"), o.requestNo.trimmed()},
                             {QStringLiteral("PO_DATE"), db::dateOrNull(o.requestDate)},
                             {QStringLiteral("RECEIVED_BY"), o.receivedBy.trimmed().toUpper()},
                             {QStringLiteral("RECEIVED_DATE"), db::dateOrNull(o.receivedDate)},
                             {QStringLiteral("REMARK"), o.remark.trimmed().toUpper()},
                             {QStringLiteral("USER_ID"), session().currentUserId},
                             {QStringLiteral("STATUS"), QStringLiteral("NO")}};
    QList<QVariantMap> lines;
    // The bound check throws from inside this loop, before the writer is called, so one bad line
    // stops the whole order.
    for (const OrderLine& l : o.lines) {
        // A line past the amount bound is refused by name, nothing written.
        refuseLinePastBound(
            m_db, l.itemId, l.name, l.quantity, l.rate,
            [&l] { return QList<Money>{l.quantity.amount(l.rate)}; }, QStringLiteral("Purchase Order..."));
        // The amount is worked out again from quantity and rate, the same product the bound check
        // has just seen, and no amount is taken from the screen.
        lines << QVariantMap{{QStringLiteral("ITEM_ID"), db::bigint(l.itemId)},
                             {QStringLiteral("QUANTITY"), l.quantity.toVariant()},
                             {QStringLiteral("RATE"), l.rate.toVariant()},
                             {QStringLiteral("AMOUNT"), l.quantity.amount(l.rate).toVariant()},
                             {QStringLiteral("STATUS"), QStringLiteral("N")},
                             {QStringLiteral("USER_ID"), session().currentUserId}};
    }
    return StockDocumentWriter(series::orders(), m_db)
        .save(orderId, firmId, header, lines, [](db::Db& db, const SavedDocument& d) {
            // A new order has no earlier status to protect, so only a change is checked.
            if (!d.isNew)
                requireOpen(db, d.key);
        });
}

void PurchaseOrders::remove(qint64 orderId) {
    StockDocumentWriter(series::orders(), m_db).remove(orderId, [](db::Db& db, const SavedDocument& d) {
        requireOpen(db, d.key);
    });
}

// Returns nullopt when no header has this key. The header columns are read by position, so the
// SELECT list and the value() indexes must be changed together.
std::optional<PurchaseOrder> PurchaseOrders::load(qint64 orderId) const {
    db::SqlQuery h(
        m_db,
        QStringLiteral("SELECT VENDER_ID, PO_NO, PO_DATE, RECEIVED_BY, RECEIVED_DATE, REMARK, ORD_CODE, "
                       "STATUS, UNIVERSITY_ID FROM ORDER_MASTER WHERE ORD_ID = :k"));
    h.bind(QStringLiteral(":k"), db::bigint(orderId)).exec();
    if (!h.next())
        return std::nullopt;
    PurchaseOrder o;
    o.vendorId = h.value(0).toLongLong();
    o.requestNo = h.value(1).toString();
    o.requestDate = h.value(2).toDate();
    o.receivedBy = h.value(3).toString();
    o.receivedDate = h.value(4).toDate();
    o.remark = h.value(5).toString();
    o.code = h.value(6).toString();
    o.status = h.value(7).toString();
    o.firmId = h.value(8).toInt();
    // The names listed here fix the order of v: v[0] is QUANTITY and v[1] is RATE.
    readLines(m_db, series::orders(), orderId, {QStringLiteral("QUANTITY"), QStringLiteral("RATE")},
              [&](const LineItemText& item, const QVariantList& v) {
                  auto x = item.line<OrderLine>();
                  x.quantity = TenThousandths::fromVariant(v[0]);
                  x.rate = TenThousandths::fromVariant(v[1]);
                  o.lines << x;
              });
    return o;
}

// The status test is always present, so the firm filter can be added with AND; ORDER BY has to
// come after it.
report::ReportQuery PurchaseOrders::openOrders(std::optional<int> firmId) {
    report::ReportQuery q{
        QStringLiteral("SELECT o.ORD_ID, o.ORD_CODE || '/' || COALESCE(u.UNIVERSITY_PFX1, '') AS "
                       "CODE_UNI FROM ORDER_MASTER o LEFT JOIN UNIVERSITY_MASTER u ON "
                       "u.UNIVERSITY_ID = o.UNIVERSITY_ID WHERE UPPER(o.STATUS) = 'NO'"),
        {},
        QString()};
    if (firmId) {
        q.sql += QStringLiteral(" AND o.UNIVERSITY_ID = :firm");
        q.binds[QStringLiteral(":firm")] = *firmId;
    }
    q.sql += QStringLiteral(" ORDER BY o.ORD_NUMBER NULLS FIRST");
    return q;
}

report::ReportQuery PurchaseOrders::slipRows(std::optional<qint64> orderId) {
    report::ReportQuery q{QLatin1String(kSlipSelect), {}, QStringLiteral("ORDER FORM")};
    if (orderId) {
        q.sql += QStringLiteral(" WHERE ORDER_MASTER.ORD_ID = :ord");
        q.binds[QStringLiteral(":ord")] = db::bigint(*orderId);
    }
    return q;
}

} // namespace telvo::inventory
