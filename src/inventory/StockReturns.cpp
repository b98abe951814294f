/*
 * Stores, deletes and reads back three kinds of stock document through one code path, where the
 * kind picks the table series, the stock kind and the column names. A save first builds the header
 * and line maps, then hands them to the stock document writer together with checkStock, which runs
 * as a hook within the writer's save and stops it by throwing a Refusal. A load goes past the
 * writer with two queries of its own on the same series and columns. The kind given to load or
 * remove must be that of the stored document, since it decides the table in which the key is
 * looked up.
 */
#include "inventory/StockReturns.h"

#include "inventory/LineAmount.h"

#include "inventory/Refusal.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

#include <QMap>

namespace telvo::inventory {

namespace {

// The columns that differ between the three documents.
struct Columns {
    const char* date;
    const char* quantity;
    // The figure is stored and read back with the line, but checkStock does not rely on it: it
    // compares quantities with what available() returns at the time of the save.
    const char* figure;
};
// These names are put into SQL text and used as map keys, so they must stay fixed literals that
// match the columns of the tables named by seriesOf for the same kind.
Columns columnsOf(ReturnKind kind) {
    switch (kind) {
    case ReturnKind::FromStaff:
        return {"RETURN_DATE", "ITEM_RETURNED", "PRE_ISSUED"};
    case ReturnKind::ToSupplier:
        return {"VRETURN_DATE", "ITEM_RETURNED", "PRE_ISSUED"};
    case ReturnKind::Breakage:
        // There is no default label, so a compiler that checks switches over enums can point out a
        // kind added later. Without a case of its own, such a kind would take the breakage names
        // below.
        break;
    }
    return {"BREAK_DATE", "QTY", "REMAINING_MATERIAL"};
}

// The one lock under which every write that is held against the stock checks
// it, taken after the document's own locks.
const QString kStockLock = stockInHandLock();
} // namespace

const StockSeries& StockReturns::seriesOf(ReturnKind kind) {
    switch (kind) {
    case ReturnKind::FromStaff:
        return series::staffReturns();
    case ReturnKind::ToSupplier:
        return series::supplierReturns();
    case ReturnKind::Breakage:
        break;
    }
    return series::breakages();
}

// Together with the document key this tells StockFigure which document is being changed, so it
// must agree with seriesOf for each kind.
StockKind StockReturns::stockKind(ReturnKind kind) {
    switch (kind) {
    case ReturnKind::FromStaff:
        return StockKind::StaffReturn;
    case ReturnKind::ToSupplier:
        return StockKind::SupplierReturn;
    case ReturnKind::Breakage:
        break;
    }
    return StockKind::Breakage;
}

// The employee matters for a return from staff and is ignored for the other kinds. With an edited
// document its own stored lines are left out: if a stored write-off of 4 left 10 in hand, the
// bound while changing it is 14, not 10.
TenThousandths StockReturns::available(db::Db& db, ReturnKind kind, qint64 employeeSno, qint64 itemId,
                                       std::optional<EditedDocument> edited) {
    return kind == ReturnKind::FromStaff ? StockFigure::heldBy(db, employeeSno, itemId, edited)
                                         : StockFigure::inHand(db, itemId, edited);
}

QString StockReturns::tooMuchText(ReturnKind kind, const QString& itemName) {
    QString text = kind == ReturnKind::FromStaff ? QStringLiteral("Return Stock is More than Issued Stock...")
                                                 : QStringLiteral("Stock not Available...");
    if (!itemName.isEmpty())
        text += QLatin1Char(' ') + itemName;
    return text;
}

// Quantities are added up per item before they are compared, because lines of one item share one
// bound. With 10 in hand, two lines of 6 and 5 would each pass alone, but their sum of 11 is
// refused.
void StockReturns::checkStock(const StockReturn& r, const SavedDocument& d) {
    QMap<qint64, TenThousandths> wanted;
    for (const ReturnLine& l : r.lines)
        if (l.itemId > 0 && !l.quantity.isZero())
            wanted[l.itemId] += l.quantity;
    // With no line that moves stock there is nothing to hold, so neither the lock nor a stock
    // query is needed.
    if (wanted.isEmpty())
        return;
    // Held since the save began (the series' hook series): nothing to ask for.
    m_db.lockSeries({kStockLock});
    std::optional<EditedDocument> edited;
    // A new document has no earlier lines to leave out, so edited stays empty for it.
    if (!d.isNew)
        edited = EditedDocument{stockKind(r.kind), d.key};
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        // A quantity equal to the bound passes, so the whole stock of an item may go. The map runs
        // in ascending item id, so when several items are short the refusal names the one with the
        // lowest id.
        if (available(m_db, r.kind, r.employeeSno, it.key(), edited) >= it.value())
            continue;
        // The name is read from the item table on a refusal alone. If it comes back empty, the
        // text shows the id, such as "(item 57)".
        const QString name =
            db::SqlQuery::scalar(m_db, QStringLiteral("SELECT ITEM_NAME FROM ITEM_MASTER WHERE ITEM_ID = :i"),
                                 {{QStringLiteral(":i"), db::bigint(it.key())}})
                .toString();
        throw Refusal(tooMuchText(r.kind, name.isEmpty() ? QStringLiteral("(item %1)").arg(it.key()) : name),
                      tooMuchTitle());
    }
}

SavedDocument StockReturns::save(std::optional<qint64> existing, int firmId, const StockReturn& r) {
    const Columns c = columnsOf(r.kind);
    QVariantMap header{{QLatin1String(c.date), db::dateOrNull(r.date)},
                       {QStringLiteral("REMARK"), r.remark.trimmed().toUpper()},
                       {QStringLiteral("USER_ID"), session().currentUserId}};
    // The party key goes into the map just for the kind that has such a party; a breakage carries
    // neither.
    if (r.kind == ReturnKind::FromStaff)
        header[QStringLiteral("SNO")] = db::bigint(r.employeeSno);
    if (r.kind == ReturnKind::ToSupplier)
        header[QStringLiteral("VENDOR_ID")] = db::bigint(r.vendorId);
    QList<QVariantMap> lines;
    for (const ReturnLine& l : r.lines) {
        // This is the same test as in checkStock, so the lines written are exactly the lines
        // counted against the stock. Change both together.
        if (l.itemId <= 0 || l.quantity.isZero())
            continue;
        // A line past the amount bound is refused by name, nothing written.
        refuseLinePastBound(
            m_db, l.itemId, l.name, l.quantity, l.rate, [&l] { return QList<Money>{l.amount()}; },
            QStringLiteral("Stock Return..."));
        // The amount is worked out again from quantity and rate, 2.5 at 40 giving 100, and load
        // does not read it back, so ReturnLine::amount() stays its one source.
        lines << QVariantMap{{QStringLiteral("ITEM_ID"), db::bigint(l.itemId)},
                             {QLatin1String(c.quantity), l.quantity.toVariant()},
                             {QLatin1String(c.figure), l.figure.toVariant()},
                             {QStringLiteral("UNIT"), l.unit.trimmed()},
                             {QStringLiteral("RATE"), l.rate.toVariant()},
                             {QStringLiteral("AMOUNT"), l.amount().toVariant()},
                             {QStringLiteral("USER_ID"), session().currentUserId}};
    }
    // The hook needs the writer's SavedDocument: its key and isNew flag decide whether stored
    // lines are left out of the stock figure.
    return StockDocumentWriter(seriesOf(r.kind), m_db)
        .save(existing, firmId, header, lines, [&](db::Db&, const SavedDocument& d) { checkStock(r, d); });
}

void StockReturns::remove(ReturnKind kind, qint64 k) {
    // A deleted return from staff lowers the stock in hand: under the stock
    // lock, so that a write-off checking the stock at the same time sees it.
    StockDocumentWriter(seriesOf(kind), m_db).remove(k, [&](db::Db& d, const SavedDocument&) {
        // Deleting one of the other two kinds puts stock back, which cannot break a check made at
        // the same time, so those go without this lock.
        if (kind == ReturnKind::FromStaff)
            d.lockSeries({kStockLock});
    });
}

std::optional<StockReturn> StockReturns::load(ReturnKind kind, qint64 k) const {
    const StockSeries& s = seriesOf(kind);
    const Columns c = columnsOf(kind);
    // The header is read with all its columns and then by name, because the date and party columns
    // differ between the kinds.
    db::SqlQuery h(m_db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(s.header, s.key));
    h.bind(QStringLiteral(":k"), db::bigint(k)).exec();
    if (!h.next())
        return std::nullopt;
    StockReturn x;
    x.kind = kind;
    x.code = h.value(s.code).toString();
    x.firmId = h.value(QStringLiteral("UNIVERSITY_ID")).toInt();
    x.date = h.value(QLatin1String(c.date)).toDate();
    x.remark = h.value(QStringLiteral("REMARK")).toString();
    if (kind == ReturnKind::FromStaff)
        x.employeeSno = h.value(QStringLiteral("SNO")).toLongLong();
    if (kind == ReturnKind::ToSupplier)
        x.vendorId = h.value(QStringLiteral("VENDOR_ID")).toLongLong();
    // Outer join: a line whose item is gone still shows (by its id), and a
    // change of the document keeps it.
    db::SqlQuery l(
        m_db, QStringLiteral("SELECT d.ITEM_ID, d.%1, d.%2, d.UNIT, d.RATE, i.ITEM_NAME, i.ITEM_CODE_TXT "
                             "FROM %3 d LEFT JOIN ITEM_MASTER i ON i.ITEM_ID = d.ITEM_ID WHERE d.%4 = :k "
                             "ORDER BY d.%5")
                  .arg(QLatin1String(c.quantity), QLatin1String(c.figure), s.lines, s.link, s.lineKey));
    l.bind(QStringLiteral(":k"), db::bigint(k)).exec();
    while (l.next()) {
        ReturnLine y;
        y.itemId = l.value(0).toLongLong();
        y.quantity = TenThousandths::fromVariant(l.value(1));
        y.figure = TenThousandths::fromVariant(l.value(2));
        y.unit = l.value(3).toString();
        y.rate = TenThousandths::fromVariant(l.value(4));
        // For a missing item the name column is null and the id stands in, while the code below
        // becomes an empty string.
        y.name = l.value(5).isNull() ? QStringLiteral("(item %1)").arg(y.itemId) : l.value(5).toString();
        y.code = l.value(6).toString();
        x.lines << y;
    }
    return x;
}

} // namespace telvo::inventory
