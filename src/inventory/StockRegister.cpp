/*
 * Builds a per-item stock ledger for a period in temporary tables and supplies the report queries
 * that read it. StockRegister::build() fills STOCK_LEDGER with one set-based INSERT and notes the
 * dates in STOCK_LEDGER_PERIOD; period() and the query from rows() then depend on those tables, so
 * a build has to come first on the same connection. The list of sources drives both the SQL and
 * its binds, and the movement column names come from one shared list. StockStatus::rows() stands
 * apart: it queries purchases and staff issues directly and needs no build.
 */
#include "inventory/StockRegister.h"

#include "platform/core/Figure.h"
#include "platform/db/BoundValue.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportLayout.h"

#include <QLocale>
#include <QStringList>

namespace telvo::inventory {

namespace {

// The kinds of movement, in the register's column order.
const char* const kKinds[] = {"IN", "ISSUE", "RTN", "BACK", "BRK"};
// Before, within and after the period. CLOSING_IN and its siblings are therefore movements after
// the To day, not the closing stock, which has its own column CLOSING_STOCK.
const char* const kSlices[] = {"OPENING", "QTY", "CLOSING"};

// The documents that feed each kind: header, its key and date, line table and
// the line's quantity; every line table carries the header's key and ITEM_ID.
struct Source {
    // Several sources may share a kind; their sums are then added together in the pivot.
    int kind; // index into kKinds
    const char* header;
    const char* key;
    // Written without an alias; buildSql() puts "h." in front.
    const char* date;
    const char* lines;
    // An SQL expression that must use the alias d for the line table.
    const char* quantity;
};
// A source's position gives the number in its bind names, and build() loops over the same array,
// so a further source of an existing kind needs no other change. A further kind would also need
// the pivot loops, which count to 5, and adds() to be extended.
const Source kSources[] = {
    {0, "STN_MASTER", "STN_ID", "PO_DATE", "STN_DETAIL", "COALESCE(d.ISSUE, 0) + COALESCE(d.ISSUE_FREE, 0)"},
    {1, "GATE_PASS", "GATE_PASS_ID", "GATE_PASS_DATE", "GATE_PASS_DETAIL", "d.NET_QTY"},
    {1, "GATE_PASS_O", "GATE_PASS_O_ID", "GATE_PASS_O_DATE", "GATE_PASS_O_DETAIL", "d.NET_QTY"},
    {1, "GATE_PASS_S", "GATE_PASS_ID_S", "GATE_PASS_DATE_S", "GATE_PASS_DETAIL_S", "d.NET_QTY"},
    {2, "VRETURN", "VRETURN_ID", "VRETURN_DATE", "VRETURN_DETAIL", "d.ITEM_RETURNED"},
    {3, "RETURN", "RETURN_ID", "RETURN_DATE", "RETURN_DETAIL", "d.ITEM_RETURNED"},
    {4, "BREAKAGE_MASTER", "BREAK_ID", "BREAK_DATE", "BREAKAGE_DETAIL", "d.QTY"},
};
// IN and BACK add to the stock; ISSUE, RTN and BRK take from it.
bool adds(int kind) {
    // The signs in the OPENING_STOCK expression of rows() are written out by hand and must agree
    // with this.
    return kind == 0 || kind == 3;
}

// Gives 15 names, slice by slice: OPENING_IN, OPENING_ISSUE and so on up to CLOSING_BRK. The table
// definition, the INSERT and rows() all use this list, so their columns stay in step.
QStringList movementColumns() {
    QStringList out;
    for (const char* s : kSlices)
        for (const char* k : kKinds)
            out << QStringLiteral("%1_%2").arg(QLatin1String(s), QLatin1String(k));
    return out;
}

// The quantities and the rate are BIGINT and NOT NULL, which is why the INSERT coalesces each of
// them to 0. USER_ID is not filled by that INSERT and stays NULL.
QString tableSql(const db::Dialect& d) {
    QStringList defs{QStringLiteral("ITEM_ID INTEGER NOT NULL"), QStringLiteral("ITEM_CODE VARCHAR(50)"),
                     QStringLiteral("ITEM_NAME VARCHAR(255)"),   QStringLiteral("OPENING BIGINT NOT NULL"),
                     QStringLiteral("ITEM_RT BIGINT NOT NULL"),  QStringLiteral("UNIT_CODE VARCHAR(50)"),
                     QStringLiteral("TAG VARCHAR(255)"),         QStringLiteral("STOCK_GRP VARCHAR(255)")};
    for (const QString& c : movementColumns())
        defs << c + QStringLiteral(" BIGINT NOT NULL");
    defs << QStringLiteral("CLOSING_STOCK BIGINT NOT NULL") << QStringLiteral("USER_ID INTEGER");
    return d.createTempTable() + QStringLiteral(" IF NOT EXISTS STOCK_LEDGER (") +
           defs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// "units(x.A) AS A, units(x.B) AS B, ...": the stock status's sums in whole units.
QString units(const QStringList& columns) {
    QStringList out;
    for (const QString& c : columns)
        out << TenThousandths::sqlUnits(QStringLiteral("x.") + c) + QStringLiteral(" AS ") + c;
    return out.join(QStringLiteral(", "));
}

} // namespace

// Works in layers: each source is summed per item, the sources are stacked, the stack is pivoted
// into one row per item, and that row is joined to the item. Take an opening quantity of 100 and a
// period of June: a purchase of 20 in May goes to OPENING_IN, an issue of 5 in June to QTY_ISSUE
// and an issue of 3 in July to CLOSING_ISSUE. MOVED is 20 - 5 = 15, so CLOSING_STOCK is 115.
QString StockRegister::buildSql(const db::Dialect& dialect) {
    const auto sum = [&](const QString& e) { return dialect.sumPaise(e); };
    // Each document's lines summed per item (read in item order through the
    // lines' covering index, so no sort): before the period (a document
    // without a date counts there), within it, after it, and the signed sum
    // of everything up to the To day. The slices are tested each on its own:
    // with a From after the To, a day between counts before and after.
    QStringList lines;
    // Counts from 1, as the bind loop in build() does; the two must agree.
    int n = 0;
    for (const Source& s : kSources) {
        ++n;
        const QString d = QStringLiteral("h.") + QLatin1String(s.date);
        const QString q = QLatin1String(s.quantity);
        const QString slice = QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END");
        // K is the kind, B, W and A are the three slices, and M is everything up to the To day. M
        // is not derived from B and W, because they overlap when From is after To: with From 10
        // June and To 5 June, a purchase of 7 on 8 June is in both B and A but rightly not in M.
        lines << QStringLiteral("SELECT d.ITEM_ID, %1 AS K, %2 AS B, %3 AS W, %4 AS A, %5 AS M "
                                "FROM %6 d JOIN %7 h ON h.%8 = d.%8 GROUP BY d.ITEM_ID")
                     .arg(QString::number(s.kind),
                          sum(slice.arg(QStringLiteral("%1 IS NULL OR %1 < :f%2").arg(d).arg(n), q)),
                          sum(slice.arg(QStringLiteral("%1 >= :g%2 AND %1 <= :u%2").arg(d).arg(n), q)),
                          sum(slice.arg(QStringLiteral("%1 > :t%2").arg(d).arg(n), q)),
                          sum(slice.arg(QStringLiteral("%1 IS NULL OR %1 <= :v%2").arg(d).arg(n), q)),
                          QLatin1String(s.lines), QLatin1String(s.header), QLatin1String(s.key));
    }
    // The kinds side by side, and the stock at the To day.
    const char* const slice[] = {"B", "W", "A"};
    // Turns rows into columns: B of kind 1 becomes OPENING_ISSUE, which gathers staff, other and
    // student issues. The letters run parallel to kSlices, so both lists must keep the same order.
    QStringList pivot;
    for (int sl = 0; sl < 3; ++sl)
        for (int k = 0; k < 5; ++k)
            pivot << QStringLiteral("%1 AS %2_%3")
                         .arg(sum(QStringLiteral("CASE WHEN x.K = %1 THEN x.%2 ELSE 0 END")
                                      .arg(k)
                                      .arg(QLatin1String(slice[sl]))),
                              QLatin1String(kSlices[sl]), QLatin1String(kKinds[k]));
    // Yields "0, 3", so MOVED adds M for IN and BACK and subtracts it for the other kinds.
    QStringList added;
    for (int k = 0; k < 5; ++k)
        if (adds(k))
            added << QString::number(k);
    pivot << sum(QStringLiteral("CASE WHEN x.K IN (%1) THEN x.M ELSE -x.M END")
                     .arg(added.join(QStringLiteral(", ")))) +
                 QStringLiteral(" AS MOVED");

    // The same list names the INSERT's target columns and picks the values, which keeps the two in
    // the same order. An item without movements has no row in m, hence the COALESCE.
    const QStringList moves = movementColumns();
    QStringList picked;
    for (const QString& c : moves)
        picked << QStringLiteral("COALESCE(m.%1, 0)").arg(c);
    // UNION ALL is essential: if staff and students were each issued 5 of an item in the period,
    // their rows are identical, and a plain UNION would drop one. The left joins keep items with
    // no opening or movement, with zeros; the inner joins mean that an item appears only when its
    // issue unit, tag and stock group exist.
    return QStringLiteral(
               "INSERT INTO STOCK_LEDGER (ITEM_ID, ITEM_CODE, ITEM_NAME, OPENING, ITEM_RT, UNIT_CODE, "
               "TAG, STOCK_GRP, %1, CLOSING_STOCK) "
               "SELECT i.ITEM_ID, i.ITEM_CODE_TXT, UPPER(TRIM(i.ITEM_NAME)), COALESCE(o.Q, 0), "
               "COALESCE(i.ITEM_RT, 0), UPPER(TRIM(u.UNIT_CODE)), UPPER(TRIM(t.TAG_NAME)), "
               "UPPER(TRIM(g.NAME)), %2, COALESCE(o.Q, 0) + COALESCE(m.MOVED, 0) "
               "FROM ITEM_MASTER i "
               "JOIN ITEM_UNIT u ON u.UNIT_ID = i.ISSUE_UNIT_ID "
               "JOIN TAG_MASTER t ON t.TAG_ID = i.TAG_ID "
               "JOIN STOCKGROUPMASTER g ON g.ST_GR_ID = i.ST_GR_ID "
               "LEFT JOIN (SELECT ITEM_ID, %5 AS Q FROM ITEM_OPENING GROUP BY ITEM_ID) o "
               "ON o.ITEM_ID = i.ITEM_ID "
               "LEFT JOIN (SELECT x.ITEM_ID, %3 FROM (%4) x GROUP BY x.ITEM_ID) m "
               "ON m.ITEM_ID = i.ITEM_ID")
        .arg(moves.join(QStringLiteral(", ")), picked.join(QStringLiteral(", ")),
             pivot.join(QStringLiteral(", ")), lines.join(QStringLiteral(" UNION ALL ")),
             sum(QStringLiteral("OPEN_QTY")));
}

void StockRegister::ensureTables() {
    m_db.exec(tableSql(m_db.dialect()));
    m_db.exec(m_db.dialect().createTempTable() +
              QStringLiteral(" IF NOT EXISTS STOCK_LEDGER_PERIOD (FROM_DATE DATE, TO_DATE DATE)"));
}

// Replaces the previous register completely. The ledger and its period are written in one
// transaction, so that the dates shown in a title belong to the figures beside them. The return
// value is what the ledger INSERT reports, not counting the period row.
int StockRegister::build(const QDate& from, const QDate& to) {
    db::Transaction tx(m_db);
    // Has to precede the emptying, which needs both tables to exist.
    ensureTables();
    m_db.exec(m_db.dialect().emptyTable(QStringLiteral("STOCK_LEDGER")));
    m_db.exec(m_db.dialect().emptyTable(QStringLiteral("STOCK_LEDGER_PERIOD")));
    QVariantMap binds;
    // Five names for each source: f and g carry the From day, u, t and v the To day. A date bound
    // as NULL makes its comparisons unknown, so dated documents fall out of the slices that test
    // it.
    for (int i = 1; i <= int(std::size(kSources)); ++i) {
        binds[QStringLiteral(":f%1").arg(i)] = db::dateOrNull(from);
        binds[QStringLiteral(":g%1").arg(i)] = db::dateOrNull(from);
        binds[QStringLiteral(":u%1").arg(i)] = db::dateOrNull(to);
        binds[QStringLiteral(":t%1").arg(i)] = db::dateOrNull(to);
        binds[QStringLiteral(":v%1").arg(i)] = db::dateOrNull(to);
    }
    const int rows = db::SqlQuery::run(m_db, buildSql(m_db.dialect()), binds);
    db::SqlQuery::run(
        m_db, QStringLiteral("INSERT INTO STOCK_LEDGER_PERIOD (FROM_DATE, TO_DATE) VALUES (:f, :t)"),
        {{QStringLiteral(":f"), db::dateOrNull(from)}, {QStringLiteral(":t"), db::dateOrNull(to)}});
    tx.commit();
    return rows;
}

// Gives no period both when the table holds no row and when reading it throws; callers can't tell
// the two apart.
std::optional<StockPeriod> StockRegister::period() const {
    // The period table exists only once this connection has built a register.
    try {
        db::SqlQuery q(m_db, QStringLiteral("SELECT FROM_DATE, TO_DATE FROM STOCK_LEDGER_PERIOD"));
        q.exec();
        if (!q.next())
            return std::nullopt;
        return StockPeriod{q.value(0).toDate(), q.value(1).toDate()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The locale is fixed to English so that month names don't follow the user's settings: 5 March
// 2024 becomes "05/MAR/2024".
QString StockRegister::dateText(const QDate& d) {
    return QLocale(QLocale::English).toString(d, QStringLiteral("dd/MMM/yyyy")).toUpper();
}

QString StockRegister::detailedTitle(const StockPeriod& p) {
    return QStringLiteral(" DETAILED STOCK REPORT FROM DATE  ") + dateText(p.from) +
           QStringLiteral("  TO  ") + dateText(p.to);
}

QString StockRegister::statusTitle(const QString& itemName, const StockPeriod& p) {
    return QStringLiteral("STOCK STATUS OF  ") + itemName + QStringLiteral("  FROM DATE  ") +
           dateText(p.from) + QStringLiteral("  TO  ") + dateText(p.to);
}

// Only composes the query; the figures are those of the last build. OPENING_STOCK is the opening
// quantity plus the signed movements before the From day, so an opening of 100 with 20 received
// and 5 issued earlier gives 115. CLOSING_VALUE converts quantity and rate separately before
// multiplying, so that each is scaled once.
report::ReportQuery StockRegister::rows(const QList<qint64>& items) {
    QStringList cols{QStringLiteral("ITEM_ID"),   QStringLiteral("ITEM_CODE"), QStringLiteral("ITEM_NAME"),
                     QStringLiteral("UNIT_CODE"), QStringLiteral("TAG"),       QStringLiteral("STOCK_GRP"),
                     QStringLiteral("USER_ID")};
    // Quantities and the rate in whole units for the design.
    for (const QString& c : QStringList{QStringLiteral("OPENING"), QStringLiteral("ITEM_RT")} +
                                movementColumns() + QStringList{QStringLiteral("CLOSING_STOCK")})
        cols << TenThousandths::sqlUnits(c) + QStringLiteral(" AS ") + c;
    // What stood at the From day, and what stands at the To day at the item's rate.
    cols << TenThousandths::sqlUnits(QStringLiteral(
                "OPENING + OPENING_IN + OPENING_BACK - OPENING_ISSUE - OPENING_RTN - OPENING_BRK")) +
                QStringLiteral(" AS OPENING_STOCK")
         << QStringLiteral("(%1) * (%2) AS CLOSING_VALUE")
                .arg(TenThousandths::sqlUnits(QStringLiteral("CLOSING_STOCK")),
                     TenThousandths::sqlUnits(QStringLiteral("ITEM_RT")));
    report::ReportQuery q;
    q.sql =
        QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM STOCK_LEDGER");
    // An empty list means all items, and the condition is left out because IN () with nothing
    // inside is not valid SQL on every backend.
    if (!items.isEmpty()) {
        QStringList names;
        for (int i = 0; i < items.size(); ++i) {
            names << QStringLiteral(":item%1").arg(i);
            q.binds[names.last()] = db::bigint(items.at(i));
        }
        q.sql += QStringLiteral(" WHERE ITEM_ID IN (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // ITEM_ID settles the order of items with the same name, so repeated runs list them alike.
    q.sql += QStringLiteral(" ORDER BY ITEM_NAME NULLS FIRST, ITEM_ID");
    return q;
}

// Lines are grouped by item, rate and date: purchases of 10 and 4 on one day at the same rate
// become one row of 14, while a purchase at another rate that day gets its own row. Undated
// documents are left out here, whereas the register counts them as before the period. The sums use
// QUANTITY, QUANTITY_FREE and ISSUED, not the columns the register reads, so the two reports need
// not agree.
report::ReportQuery StockStatus::rows(const QDate& from, const QDate& to, bool everyItem,
                                      const QList<qint64>& items) {
    const db::Dialect& dialect = db::Db::main().dialect();
    const auto sum = [&](const QString& e) { return dialect.sumPaise(e); };
    report::ReportQuery q;
    // Starts with AND because it is appended to "WHERE 1 = 1"; left empty, it lets every item
    // through.
    QString itemCondition;
    // An empty selection counts as no restriction, even when everyItem is false.
    if (!everyItem && !items.isEmpty()) {
        QStringList names;
        for (int i = 0; i < items.size(); ++i) {
            names << QStringLiteral(":item%1").arg(i);
            q.binds[names.last()] = db::bigint(items.at(i));
        }
        itemCondition =
            QStringLiteral(" AND i.ITEM_ID IN (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // Names starting with ":f" get the From day and the others the To day. Each half of the union
    // has its own pair, and BETWEEN includes both end days.
    for (const char* n : {":f1", ":t1", ":f2", ":t2"})
        q.binds[QLatin1String(n)] =
            db::dateOrNull(QLatin1String(n).startsWith(QLatin1String(":f")) ? from : to);
    // Each side summed on its own, then set one under the other: a purchase
    // row carries no issue and an issue row no purchase.
    q.sql = QStringLiteral("SELECT i.ITEM_ID, i.ITEM_CODE, i.ITEM_CODE_TXT, i.ITEM_NAME, u.UNIT_NAME, ") +
            units({QStringLiteral("SUM_QTY"), QStringLiteral("SUM_FREE"), QStringLiteral("PURCHASE_RATE"),
                   QStringLiteral("SUM_ISSUE"), QStringLiteral("SALE_RATE")}) +
            QStringLiteral(
                ", x.STN_DATE, x.GATE_PASS_DATE "
                "FROM (SELECT p.ITEM_ID, %1 AS SUM_QTY, "
                "%2 AS SUM_FREE, p.RATE AS PURCHASE_RATE, 0 AS SUM_ISSUE, "
                "NULL AS SALE_RATE, h.PO_DATE AS STN_DATE, NULL AS GATE_PASS_DATE "
                "FROM STN_DETAIL p JOIN STN_MASTER h ON h.STN_ID = p.STN_ID "
                "WHERE h.PO_DATE BETWEEN :f1 AND :t1 GROUP BY p.ITEM_ID, p.RATE, h.PO_DATE "
                "UNION ALL "
                "SELECT d.ITEM_ID, 0, 0, NULL, %3, d.RATE, NULL, g.GATE_PASS_DATE "
                "FROM GATE_PASS_DETAIL d JOIN GATE_PASS g ON g.GATE_PASS_ID = d.GATE_PASS_ID "
                "WHERE g.GATE_PASS_DATE BETWEEN :f2 AND :t2 GROUP BY d.ITEM_ID, d.RATE, g.GATE_PASS_DATE) x "
                "JOIN ITEM_MASTER i ON i.ITEM_ID = x.ITEM_ID LEFT JOIN ITEM_UNIT u ON u.UNIT_ID = i.UNIT_ID "
                "WHERE 1 = 1")
                .arg(sum(QStringLiteral("COALESCE(p.QUANTITY, 0)")),
                     sum(QStringLiteral("COALESCE(p.QUANTITY_FREE, 0)")),
                     sum(QStringLiteral("COALESCE(d.ISSUED, 0)"))) +
            itemCondition +
            QStringLiteral(" ORDER BY i.ITEM_NAME NULLS FIRST, i.ITEM_ID, x.STN_DATE NULLS FIRST, "
                           "x.GATE_PASS_DATE NULLS FIRST");
    return q;
}

} // namespace telvo::inventory
