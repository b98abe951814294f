/*
 * Saves, removes and loads purchase entries together with what depends on them: detail lines,
 * account postings, the order received and the items' rates. A save first turns the entry into
 * column maps and checks its amounts, then works inside one retried block. There the order is
 * locked and checked before StockDocumentWriter stores the entry, and a callback given to that
 * writer does the dependent work. A removal follows the same order, first the order and then the
 * entry, so the two do not wait for each other crosswise.
 */
#include "inventory/PurchaseEntries.h"

#include "inventory/LineAmount.h"

#include "accounts/ChartIds.h"
#include "accounts/PostingWriter.h"
#include "inventory/Refusal.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

namespace telvo::inventory {

namespace {
const QString kOrderGone = QStringLiteral("The ORDER is no longer there: another workstation deleted it.");

// Refuses a receipt when an order line it took over is no longer open: another
// workstation received it after this one loaded it (the order is locked).
void requireOpenLines(db::Db& db, qint64 orderId, const QList<PurchaseLine>& taken) {
    for (const PurchaseLine& l : taken) {
        // A line that did not come from the order has no order line to check.
        if (l.orderLineId <= 0)
            continue;
        // The order is part of the condition, so a line id belonging to another order finds
        // nothing. A missing row gives an empty text, which is not "N", and a deleted order line
        // is therefore refused like a received one.
        const QVariant status = db::SqlQuery::scalar(
            db, QStringLiteral("SELECT STATUS FROM ORDER_DETAIL WHERE ORD_DETAIL_ID = :d AND ORD_ID = :o"),
            {{QStringLiteral(":d"), db::bigint(l.orderLineId)}, {QStringLiteral(":o"), db::bigint(orderId)}});
        if (status.toString().trimmed().toUpper() != QLatin1String("N"))
            throw Refusal(QStringLiteral("%1 of this ORDER was received or changed at another workstation "
                                         "meanwhile. Choose the order again.")
                              .arg(l.name.isEmpty() ? QStringLiteral("An item") : l.name.trimmed()),
                          QStringLiteral("Stock Purchase Entry..."));
    }
}

// The postings of one entry: its number text, voucher kind 3, "Vendor
// Purchase" and its firm, so no other document's rows are touched.
void removePostings(db::Db& db, const QString& number, int firmId) {
    // These conditions must match what post writes: the same number text, voucher type, kind and
    // firm. If one is changed there but not here, an edit would leave the old postings beside the
    // new ones.
    db::SqlQuery::run(
        db,
        QStringLiteral("DELETE FROM TRANSECTION_MASTER WHERE VOUCHER_NO_TXT = :t AND VOUCHER_ID = :v "
                       "AND NARRATION2 = :k AND UNIVERSITY_ID = :f"),
        {{QStringLiteral(":t"), number},
         {QStringLiteral(":v"), int(accounts::VoucherType::Purchase)},
         {QStringLiteral(":k"), accounts::kind::VendorPurchase},
         {QStringLiteral(":f"), firmId}});
}

// Writes two balancing lines, one for the supplier and one for the purchase ledger. On an edit the
// old postings must be gone before this runs.
void post(db::Db& db, const SavedDocument& d, const PurchaseEntry& e) {
    accounts::PostingDocument p;
    p.kind = accounts::kind::VendorPurchase;
    p.voucherType = accounts::VoucherType::Purchase;
    p.holder = 1;
    p.firmId = d.firmId;
    p.voucherNo = d.key;
    p.voucherNoText = d.code;
    p.vendorVoucherNo = e.invoiceNo.trimmed();
    p.date = e.invoiceDate;
    p.chequeNo = QStringLiteral(" ");
    p.partyName = e.vendorName.trimmed();
    p.narration1 = accounts::kind::VendorPurchase;
    p.stampAudit = true;
    // The postings carry the net without its sign; the side it stands on tells the direction.
    const Money net = e.net.isNegative() ? Money() - e.net : e.net;
    const QString cash = QStringLiteral("CASH");
    // A net of 500 puts 500 in the second amount for the supplier and in the first for the
    // purchase ledger. A net of -500 swaps the sides and still posts 500. A net of zero takes this
    // branch.
    if (!e.net.isNegative()) {
        p.addLine(int(e.vendorId), Money(), net, accounts::group::Suppliers, cash);
        p.addLine(kPurchaseLedger, net, Money(), 11, cash);
    } else {
        // A discount above the bill: the supplier owes the store.
        p.addLine(int(e.vendorId), net, Money(), accounts::group::Suppliers, cash);
        p.addLine(kPurchaseLedger, Money(), net, 11, cash);
    }
    accounts::PostingWriter(db).write(p);
}

// The item's rate per unit of issue and its VAT, from the line; a line with
// nothing for issue leaves the rate.
void writeBack(db::Db& db, const PurchaseLine& l) {
    // Uses the amount with VAT and the quantity for issue, without the free issue quantity. When
    // an entry has the same item on several lines, the last one that gives a rate sets it, as the
    // lines are written back in order.
    const std::optional<TenThousandths> rate = l.issue.rateOf(l.amountWithVat());
    if (rate)
        db::SqlQuery::run(
            db, QStringLiteral("UPDATE ITEM_MASTER SET ITEM_RT = :r, VAT_PER = :v WHERE ITEM_ID = :i"),
            {{QStringLiteral(":r"), rate->toVariant()},
             {QStringLiteral(":v"), l.vatPer.toVariant()},
             {QStringLiteral(":i"), db::bigint(l.itemId)}});
    else
        db::SqlQuery::run(
            db, QStringLiteral("UPDATE ITEM_MASTER SET VAT_PER = :v WHERE ITEM_ID = :i"),
            {{QStringLiteral(":v"), l.vatPer.toVariant()}, {QStringLiteral(":i"), db::bigint(l.itemId)}});
}
} // namespace

Money PurchaseLine::amount() const {
    return quantity.amount(rate);
}

Money PurchaseLine::amountWithVat() const {
    // q x r x (1 + VAT/100), exact, rounded once to the paisa.
    return productAt<2>({}, quantity, rate, percentFactor(vatPer));
}

// Stores a new entry when `entryId` is empty and otherwise replaces the one it names. The amount
// checks stand before the retried block, so a refusal by them comes before any lock or write.
SavedDocument PurchaseEntries::save(std::optional<qint64> entryId, int firmId, const PurchaseEntry& e) {
    // Holds the columns common to new and edited entries. The order's number and code are added
    // further down, and only for a new entry made from an order.
    QVariantMap header{{QStringLiteral("VENDER_ID"), db::bigint(e.vendorId)},
                       {QStringLiteral("PO_NO"), e.invoiceNo.trimmed()},
                       {QStringLiteral("PO_DATE"), db::dateOrNull(e.invoiceDate)},
                       {QStringLiteral("RECEIVED_BY"), e.receivedBy.trimmed()},
                       {QStringLiteral("RECEIVED_DATE"), db::dateOrNull(e.receivedDate)},
                       {QStringLiteral("REMARK"), e.remark.trimmed()},
                       {QStringLiteral("BILL_TOTAL"), e.bill.total.toVariant()},
                       {QStringLiteral("BILL_DISC"), e.bill.discount.toVariant()},
                       {QStringLiteral("BILL_ST"), e.bill.salesTaxPer.toVariant()},
                       {QStringLiteral("BILL_VAT"), e.bill.vatPer.toVariant()},
                       {QStringLiteral("FREIGHT_TOTAL"), e.bill.freight.toVariant()},
                       {QStringLiteral("LABOUR_TOTAL"), e.bill.labour.toVariant()},
                       {QStringLiteral("PETROL_TOTAL"), e.bill.petrol.toVariant()},
                       {QStringLiteral("BILL_NET"), e.net.toVariant()},
                       {QStringLiteral("USER_ID"), session().currentUserId}};
    // `lines` holds the column values for the writer, while `taken` keeps the same lines as
    // objects for the order check, the order marks and the write-back of rates. Both are filled in
    // one pass, so they cover the same lines.
    QList<QVariantMap> lines;
    QList<PurchaseLine> taken;
    for (const PurchaseLine& l : e.lines) {
        // Lines not ticked as taken, and lines without an item, take no part in anything that
        // follows.
        if (!l.taken || l.itemId <= 0)
            continue;
        // A line past the amount bound is refused by name, nothing written.
        refuseLinePastBound(
            m_db, l.itemId, l.name, l.quantity, l.rate,
            [&l] {
                // Both amounts are checked because VAT alone can carry a line past the bound when
                // its plain amount is still within it.
                return QList<Money>{l.amount(), l.amountWithVat()};
            },
            QStringLiteral("Purchase..."));
        taken << l;
        lines << QVariantMap{{QStringLiteral("ITEM_ID"), db::bigint(l.itemId)},
                             {QStringLiteral("QUANTITY"), l.quantity.toVariant()},
                             {QStringLiteral("QUANTITY_FREE"), l.free.toVariant()},
                             {QStringLiteral("ISSUE"), l.issue.toVariant()},
                             {QStringLiteral("ISSUE_FREE"), l.issueFree.toVariant()},
                             {QStringLiteral("RATE"), l.rate.toVariant()},
                             {QStringLiteral("VAT_PER"), l.vatPer.toVariant()},
                             {QStringLiteral("AMOUNT"), l.amount().toVariant()},
                             {QStringLiteral("VAT_AMOUNT"), l.amountWithVat().toVariant()},
                             {QStringLiteral("USER_ID"), session().currentUserId}};
    }
    // The bill's own figures within the amount bound, as its lines are.
    refuseBillPastBound(e.bill, e.net, QStringLiteral("Purchase..."));
    // Only a new entry receives an order. Editing an entry neither locks the order nor marks its
    // lines again, even if the entry carries an order id.
    const bool fromOrder = !entryId && e.orderId.has_value();
    return db::withRetry(m_db, [&]() -> SavedDocument {
        // The order first, then the entry (in the writer), then lines and postings.
        if (fromOrder) {
            // The lock comes before the check of the open lines; the other way round, another
            // workstation could receive a line between the two. The columns asked for here are the
            // ones copied into the header below.
            db::DocumentLock order(m_db, QStringLiteral("ORDER_MASTER"), QStringLiteral("ORD_ID"), *e.orderId,
                                   QStringLiteral("ORD_NUMBER, ORD_CODE"));
            if (!order.found())
                throw Refusal(kOrderGone, QStringLiteral("Stock Purchase Entry..."));
            requireOpenLines(m_db, *e.orderId, taken);
            // A repeated attempt sets the same two keys again, so changing the header inside the
            // retried block does no harm.
            header[QStringLiteral("ORD_NUMBER")] = order.value(QStringLiteral("ORD_NUMBER"));
            header[QStringLiteral("ORD_CODE")] = order.value(QStringLiteral("ORD_CODE"));
        }
        return StockDocumentWriter(series::purchases(), m_db)
            .save(entryId, firmId, header, lines, [&](db::Db& db, const SavedDocument& d) {
                // An edit does not compare old and new lines: the stored lines and postings are
                // deleted and written afresh. The deletion must come before post, since both go by
                // the same number and it would otherwise remove the new postings too.
                if (!d.isNew) {
                    db::SqlQuery::run(db, QStringLiteral("DELETE FROM STN_DETAIL WHERE STN_ID = :k"),
                                      {{QStringLiteral(":k"), db::bigint(d.key)}});
                    removePostings(db, d.code, d.firmId);
                }
                if (fromOrder) {
                    db::SqlQuery::run(
                        db, QStringLiteral("UPDATE ORDER_MASTER SET STATUS = 'Yes' WHERE ORD_ID = :o"),
                        {{QStringLiteral(":o"), db::bigint(*e.orderId)}});
                    // One open order line per received line; a line whose item
                    // the order lacks is saved all the same and marks nothing.
                    for (const PurchaseLine& l : taken)
                        db::SqlQuery::run(
                            db,
                            QStringLiteral(
                                "UPDATE ORDER_DETAIL SET STATUS = 'Y' WHERE ORD_DETAIL_ID = (SELECT "
                                "MIN(ORD_DETAIL_ID) FROM ORDER_DETAIL WHERE ORD_ID = :o AND ITEM_ID = :i "
                                "AND STATUS = 'N')"),
                            {{QStringLiteral(":o"), db::bigint(*e.orderId)},
                             {QStringLiteral(":i"), db::bigint(l.itemId)}});
                }
                // Done for edits as well as new entries, so saving an old entry again sets the
                // item's VAT, and its rate where there is one, from that entry.
                for (const PurchaseLine& l : taken)
                    writeBack(db, l);
                post(db, d, e);
            });
    });
}

// Removes an entry with its lines and postings and sets its order back to not received, all in one
// retried block.
void PurchaseEntries::remove(qint64 entryId) {
    db::withRetry(m_db, [&] {
        // Read before the entry is removed, because the order code is found through the entry's
        // own row. It is empty for an entry made without an order, and the order step is then
        // skipped.
        const QString orderCode =
            db::SqlQuery::scalar(m_db, QStringLiteral("SELECT ORD_CODE FROM STN_MASTER WHERE STN_ID = :k"),
                                 {{QStringLiteral(":k"), db::bigint(entryId)}})
                .toString();
        // The order first: it opens again.
        if (!orderCode.isEmpty()) {
            // The result is not used; the query is there to lock the order's rows before they
            // change. Taking them in key order keeps two workstations from locking the same rows
            // in opposite orders.
            db::SqlQuery::run(m_db,
                              QStringLiteral("SELECT ORD_ID FROM ORDER_MASTER WHERE ORD_CODE = :c ORDER BY "
                                             "ORD_ID%1")
                                  .arg(m_db.dialect().forUpdate()),
                              {{QStringLiteral(":c"), orderCode}});
            db::SqlQuery::run(m_db,
                              QStringLiteral("UPDATE ORDER_MASTER SET STATUS = 'NO' WHERE ORD_CODE = :c"),
                              {{QStringLiteral(":c"), orderCode}});
        }
        StockDocumentWriter(series::purchases(), m_db)
            .remove(entryId, [](db::Db& db, const SavedDocument& d) {
                // The entry's key and number come from the writer, so the postings removed are
                // those of the number it holds for this entry.
                db::SqlQuery::run(db, QStringLiteral("DELETE FROM STN_DETAIL WHERE STN_ID = :k"),
                                  {{QStringLiteral(":k"), db::bigint(d.key)}});
                removePostings(db, d.code, d.firmId);
            });
    });
}

// Returns nothing when no entry has this key. The order is given back by its code only; `orderId`
// is not set here, so a caller must not expect it in a loaded entry.
std::optional<PurchaseEntry> PurchaseEntries::load(qint64 entryId) const {
    // The vendor is joined from the left, so an entry whose vendor is no longer in the master
    // still loads, with an empty name.
    db::SqlQuery h(
        m_db, QStringLiteral("SELECT s.VENDER_ID, v.VENDOR_NAME, s.PO_NO, s.PO_DATE, s.RECEIVED_BY, "
                             "s.RECEIVED_DATE, s.REMARK, s.BILL_TOTAL, s.BILL_DISC, s.BILL_ST, s.BILL_VAT, "
                             "s.FREIGHT_TOTAL, s.LABOUR_TOTAL, s.PETROL_TOTAL, s.BILL_NET, s.STN_NUMBER, "
                             "s.ORD_CODE, s.UNIVERSITY_ID FROM STN_MASTER s LEFT JOIN VENDOR_MASTER v ON "
                             "v.VENDOR_ID = s.VENDER_ID WHERE s.STN_ID = :k"));
    h.bind(QStringLiteral(":k"), db::bigint(entryId)).exec();
    if (!h.next())
        return std::nullopt;
    PurchaseEntry e;
    // Values are read by position, so a column added to the SELECT must go at its end or every
    // number after it has to move.
    e.vendorId = h.value(0).toLongLong();
    e.vendorName = h.value(1).toString();
    e.invoiceNo = h.value(2).toString();
    e.invoiceDate = h.value(3).toDate();
    e.receivedBy = h.value(4).toString();
    e.receivedDate = h.value(5).toDate();
    e.remark = h.value(6).toString();
    e.bill.total = Money::fromVariant(h.value(7));
    e.bill.discount = Money::fromVariant(h.value(8));
    e.bill.salesTaxPer = TenThousandths::fromVariant(h.value(9));
    e.bill.vatPer = TenThousandths::fromVariant(h.value(10));
    e.bill.freight = Money::fromVariant(h.value(11));
    e.bill.labour = Money::fromVariant(h.value(12));
    e.bill.petrol = Money::fromVariant(h.value(13));
    e.net = Money::fromVariant(h.value(14));
    e.number = h.value(15).toString();
    e.orderCode = h.value(16).toString();
    e.firmId = h.value(17).toInt();
    readLines(m_db, series::purchases(), entryId,
              {QStringLiteral("QUANTITY"), QStringLiteral("QUANTITY_FREE"), QStringLiteral("ISSUE"),
               QStringLiteral("ISSUE_FREE"), QStringLiteral("RATE"), QStringLiteral("VAT_PER")},
              [&](const LineItemText& item, const QVariantList& v) {
                  // v follows the order of the column names passed above: v[0] is QUANTITY and
                  // v[5] is VAT_PER. Both lists must be changed together.
                  auto x = item.line<PurchaseLine>();
                  x.quantity = TenThousandths::fromVariant(v[0]);
                  x.free = TenThousandths::fromVariant(v[1]);
                  x.issue = TenThousandths::fromVariant(v[2]);
                  x.issueFree = TenThousandths::fromVariant(v[3]);
                  x.rate = TenThousandths::fromVariant(v[4]);
                  x.vatPer = TenThousandths::fromVariant(v[5]);
                  e.lines << x;
              });
    return e;
}

} // namespace telvo::inventory
