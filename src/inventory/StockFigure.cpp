/*
 * Works out live stock quantities straight from the stored document lines, with nothing cached
 * between calls. Both public methods build one SELECT of scalar subqueries, one for each source
 * table, added or subtracted by the direction in which that table moves stock, and run it as a
 * single scalar query. Every subquery over document lines carries a key exclusion, and skip()
 * fills it so that only the document being edited drops out.
 */
#include "inventory/StockFigure.h"
#include "inventory/StockDocuments.h"

#include "platform/db/BoundValue.h"
#include "platform/db/SqlQuery.h"

namespace telvo::inventory {

namespace {
// The key of the edited document of this kind, or -1 (no document has it).
QVariant skip(const std::optional<EditedDocument>& e, StockKind k) {
    // A document is left out only in the subquery of its own kind, since keys of different kinds
    // can coincide. For an edited StaffIssue 42, :x3 gets 42 and the other exclusions get -1,
    // which lets their rows through. Binding -1 keeps the SQL text the same with or without an
    // edit.
    return db::bigint(e && e->kind == k ? e->key : -1);
}
} // namespace

// An item with no rows in a table adds 0 there, because each sum is coalesced on its own;
// otherwise one NULL would turn the whole total into NULL. With opening 10, receipts of 5 plus 1
// free and an issue of 4 the result is 12; while that issue is being edited it is 16. The result
// is not clamped, so it can be negative.
TenThousandths StockFigure::inHand(db::Db& db, qint64 itemId, std::optional<EditedDocument> edited) {
    // The text is made once per backend; the sums are exact in whole units.
    const auto text = [](const db::Dialect& d) {
        const auto sum = [&](const char* e) { return d.sumPaise(QLatin1String(e)); };
        return QStringLiteral(
                   "SELECT (SELECT COALESCE(%1, 0) FROM ITEM_OPENING WHERE ITEM_ID = :i0)"
                   " + (SELECT COALESCE(%2, 0) FROM STN_DETAIL WHERE ITEM_ID = :i1 AND STN_ID <> :x1)"
                   " + (SELECT COALESCE(%3, 0) FROM RETURN_DETAIL WHERE ITEM_ID = :i2 AND RETURN_ID <> :x2)"
                   " - (SELECT COALESCE(%4, 0) FROM GATE_PASS_DETAIL WHERE ITEM_ID = :i3 AND GATE_PASS_ID <> "
                   ":x3)"
                   " - (SELECT COALESCE(%4, 0) FROM GATE_PASS_O_DETAIL WHERE ITEM_ID = :i4 AND "
                   "GATE_PASS_O_ID "
                   "<> :x4)"
                   " - (SELECT COALESCE(%4, 0) FROM GATE_PASS_DETAIL_S WHERE ITEM_ID = :i5 AND "
                   "GATE_PASS_ID_S "
                   "<> :x5)"
                   " - (SELECT COALESCE(%3, 0) FROM VRETURN_DETAIL WHERE ITEM_ID = :i6 AND VRETURN_ID <> :x6)"
                   " - (SELECT COALESCE(%5, 0) FROM BREAKAGE_DETAIL WHERE ITEM_ID = :i7 AND BREAK_ID <> :x7)")
            .arg(sum("OPEN_QTY"), sum("COALESCE(ISSUE, 0) + COALESCE(ISSUE_FREE, 0)"), sum("ITEM_RETURNED"),
                 sum("NET_QTY"), sum("QTY"));
    };
    // Both texts are built on the first call and kept for the life of the process; later calls
    // only choose between them.
    static const QString sqlite = text(db::Dialect(db::Backend::SQLite)),
                         postgres = text(db::Dialect(db::Backend::PostgreSQL));
    const QString& sql = db.dialect().isSqlite() ? sqlite : postgres;
    QVariantMap b;
    // Names :i0 to :i7 match the eight subqueries. There is no :x0, because opening rows belong to
    // no document.
    for (int i = 0; i < 8; ++i)
        b[QStringLiteral(":i%1").arg(i)] = db::bigint(itemId);
    // Each number must stay paired with the kind whose key column its subquery tests. Crossing two
    // of them would leave out an unrelated document that happens to have the same key.
    b[QStringLiteral(":x1")] = skip(edited, StockKind::Purchase);
    b[QStringLiteral(":x2")] = skip(edited, StockKind::StaffReturn);
    b[QStringLiteral(":x3")] = skip(edited, StockKind::StaffIssue);
    b[QStringLiteral(":x4")] = skip(edited, StockKind::OtherIssue);
    b[QStringLiteral(":x5")] = skip(edited, StockKind::StudentIssue);
    b[QStringLiteral(":x6")] = skip(edited, StockKind::SupplierReturn);
    b[QStringLiteral(":x7")] = skip(edited, StockKind::Breakage);
    return TenThousandths::fromVariant(db::SqlQuery::scalar(db, sql, b));
}

// Only staff issues and staff returns enter this balance, so an edited document of another kind
// changes nothing. Issues of 6 and 4 with a return of 3 give 7; while that return is being edited
// the result is 10.
TenThousandths StockFigure::heldBy(db::Db& db, qint64 employeeSno, qint64 itemId,
                                   std::optional<EditedDocument> edited) {
    const auto text = [](const db::Dialect& d) {
        return QStringLiteral(
                   "SELECT (SELECT COALESCE(%1, 0) FROM GATE_PASS_DETAIL WHERE ITEM_ID = :i1 AND SNO = :s1"
                   " AND GATE_PASS_ID <> :x1)"
                   " - (SELECT COALESCE(%2, 0) FROM RETURN_DETAIL WHERE ITEM_ID = :i2 AND SNO = :s2"
                   " AND RETURN_ID <> :x2)")
            .arg(d.sumPaise(QStringLiteral("NET_QTY")), d.sumPaise(QStringLiteral("ITEM_RETURNED")));
    };
    static const QString sqlite = text(db::Dialect(db::Backend::SQLite)),
                         postgres = text(db::Dialect(db::Backend::PostgreSQL));
    const QString& sql = db.dialect().isSqlite() ? sqlite : postgres;
    return TenThousandths::fromVariant(
        db::SqlQuery::scalar(db, sql,
                             {{QStringLiteral(":i1"), db::bigint(itemId)},
                              {QStringLiteral(":i2"), db::bigint(itemId)},
                              {QStringLiteral(":s1"), db::bigint(employeeSno)},
                              {QStringLiteral(":s2"), db::bigint(employeeSno)},
                              {QStringLiteral(":x1"), skip(edited, StockKind::StaffIssue)},
                              {QStringLiteral(":x2"), skip(edited, StockKind::StaffReturn)}}));
}

} // namespace telvo::inventory
