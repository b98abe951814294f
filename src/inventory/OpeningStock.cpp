/*
 * Reads, replaces and sums the opening quantities of an item per firm and store. Zero is never
 * stored: save skips it, and both lines and quantity read a missing row as 0. A save checks the
 * typed text first and then does its database work in one retried block, in the order lock, hold,
 * delete, insert.
 */
#include "inventory/OpeningStock.h"
#include "inventory/StockDocuments.h"

#include "inventory/Refusal.h"
#include "platform/db/BoundValue.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

namespace telvo::inventory {

QVector<OpeningLine> OpeningStock::lines(qint64 itemId, int firmId) const {
    // Item and firm are tested in the join and not in a WHERE clause; there they would drop the
    // stores that have no row yet.
    db::SqlQuery q(m_db, QStringLiteral("SELECT s.STORE_ID, s.STORE, o.OPEN_QTY FROM STORE_MASTER s "
                                        "LEFT JOIN ITEM_OPENING o ON o.STORE_ID = s.STORE_ID "
                                        "AND o.ITEM_ID = :item AND o.UNIVERSITY_ID = :firm "
                                        "ORDER BY s.STORE NULLS FIRST, s.STORE_ID"));
    q.bind(QStringLiteral(":item"), db::bigint(itemId)).bind(QStringLiteral(":firm"), firmId).exec();
    QVector<OpeningLine> out;
    while (q.next())
        out.append(OpeningLine{q.value(0).toLongLong(), q.value(1).toString(),
                               q.value(2).isNull() ? QStringLiteral("0")
                                                   : TenThousandths::fromVariant(q.value(2)).toString()});
    return out;
}

void OpeningStock::save(qint64 itemId, int firmId, const QVector<OpeningLine>& lines) {
    // Runs parallel to `lines`: qty[i] belongs to lines[i], zeros included, and the loops below
    // rely on the shared index.
    QVector<TenThousandths> qty;
    for (const OpeningLine& l : lines) {
        const std::optional<TenThousandths> v = TenThousandths::parse(l.qtyText);
        if (!v)
            throw Refusal(QStringLiteral("Please enter the QTY of %1 as a number.").arg(l.store.trimmed()),
                          QStringLiteral("SYS Error 1005"));
        qty.append(*v);
    }
    // The block may run more than once, so the list of holds and the next key are built inside it
    // and start afresh on each attempt.
    db::withRetry(m_db, [&] {
        // The series lock first: two workstations saving one item's stock
        // follow each other, the later one replacing the earlier's rows.
        m_db.lockSeries(
            {db::NumberAllocator::series(QStringLiteral("ITEM_OPENING"), QStringLiteral("OPENING_ID"))});
        // The item and the stores named are held until the stock is saved.
        QList<QVariantMap> named;
        for (int i = 0; i < lines.size(); ++i)
            if (!qty[i].isZero())
                named << QVariantMap{{QStringLiteral("ITEM_ID"), db::bigint(itemId)},
                                     {QStringLiteral("STORE_ID"), db::bigint(lines[i].storeId)}};
        // Lines of zero are not held, as no row will name their store.
        db::MasterHold::holdNamed(m_db, QStringLiteral("ITEM_OPENING"), named);
        // Clears the firm's rows for this item in every store, so a store left out of `lines`
        // loses its quantity just as one typed as 0 does.
        db::SqlQuery::run(
            m_db, QStringLiteral("DELETE FROM ITEM_OPENING WHERE ITEM_ID = :item AND UNIVERSITY_ID = :firm"),
            {{QStringLiteral(":item"), db::bigint(itemId)}, {QStringLiteral(":firm"), firmId}});
        qint64 next =
            db::KeyAllocator::next(m_db, QStringLiteral("ITEM_OPENING"), QStringLiteral("OPENING_ID"));
        // One statement serves all the rows, with each value bound again before it is run.
        db::SqlQuery ins(m_db,
                         QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, "
                                        "STORE_ID, OPEN_QTY) VALUES (:id, :firm, :item, :store, :qty)"));
        for (int i = 0; i < lines.size(); ++i) {
            if (qty[i].isZero())
                continue;
            // The key advances only for a stored line: with 5, 0 and 3 typed and 41 as the next
            // key, the rows get 41 and 42.
            ins.bind(QStringLiteral(":id"), db::bigint(next++))
                .bind(QStringLiteral(":firm"), firmId)
                .bind(QStringLiteral(":item"), db::bigint(itemId))
                .bind(QStringLiteral(":store"), db::bigint(lines[i].storeId))
                .bind(QStringLiteral(":qty"), qty[i].toVariant())
                .exec();
        }
    });
}

TenThousandths OpeningStock::quantity(db::Db& db, qint64 itemId, std::optional<int> firmId,
                                      std::optional<qint64> storeId) {
    // A sum over no rows is NULL in SQL, and COALESCE turns it into 0 for an item without opening
    // stock.
    QString sql = QStringLiteral("SELECT COALESCE(%1, 0) FROM ITEM_OPENING WHERE ITEM_ID = :item")
                      .arg(db.dialect().sumPaise(QStringLiteral("OPEN_QTY")));
    QVariantMap binds{{QStringLiteral(":item"), db::bigint(itemId)}};
    // Each condition is added together with its bind, so the text never holds a placeholder
    // without a value. Firm 2 with no store given sums that firm's rows over all stores.
    if (firmId) {
        sql += QStringLiteral(" AND UNIVERSITY_ID = :firm");
        binds[QStringLiteral(":firm")] = *firmId;
    }
    if (storeId) {
        sql += QStringLiteral(" AND STORE_ID = :store");
        binds[QStringLiteral(":store")] = db::bigint(*storeId);
    }
    return TenThousandths::fromVariant(db::SqlQuery::scalar(db, sql, binds));
}

} // namespace telvo::inventory
