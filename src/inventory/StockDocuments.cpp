/*
 * Describes each kind of stock document as a StockSeries of table, column and message names, and
 * lets one writer save, change and remove documents of any kind from that description. A save runs
 * in a fixed order: the document's row is locked if it exists, the masters are held, the number
 * series are locked, key and code are settled, the caller's hook runs, then header and lines are
 * written. Removal locks the row and the hook's series, runs its hook and deletes. Reading lines
 * back uses the same description, so a wrong name in a series affects all of these paths.
 */
#include "inventory/StockDocuments.h"

#include "inventory/Refusal.h"
#include "platform/core/Figure.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

namespace telvo::inventory {

// One name shared by every series that checks stock, so a staff return, a supplier return and a
// breakage wait for each other although they write different tables.
QString stockInHandLock() {
    return QStringLiteral("STOCK.IN_HAND");
}

// The lines' series is always included because a changed document gets newly keyed lines too.
// Header key and number are added only for a new document, since a changed one keeps both. A new
// order thus locks ORD_DETAIL_ID, ORD_ID and ORD_NUMBER; a changed one only ORD_DETAIL_ID.
QStringList StockSeries::seriesOfSave(bool isNew) const {
    QStringList all{db::NumberAllocator::series(lines, lineKey)};
    if (isNew)
        all << db::NumberAllocator::series(header, key)
            << db::NumberAllocator::series(header, numberColumn());
    return all + hookSeries;
}

namespace series {

namespace {
using Pairs = QList<QPair<QString, QString>>;
// Nine of the ten parameters are plain strings, so two swapped names compile without complaint and
// show up only as wrong SQL; keep the order header, key, number, code, prefix, lines, lineKey,
// link. Members not set here keep the defaults of StockSeries until the caller changes them.
StockSeries make(const char* header, const char* key, const char* number, const char* code,
                 const char* prefix, const char* lines, const char* lineKey, const char* link, Pairs repeated,
                 const char* gone) {
    StockSeries s;
    s.header = QLatin1String(header);
    s.key = QLatin1String(key);
    s.number = QLatin1String(number);
    s.code = QLatin1String(code);
    s.prefix = QLatin1String(prefix);
    s.lines = QLatin1String(lines);
    s.lineKey = QLatin1String(lineKey);
    s.link = QLatin1String(link);
    s.repeated = std::move(repeated);
    s.goneMessage = QLatin1String(gone);
    return s;
}
// For a column that bears the same name in header and lines. The pair reads from, to: first the
// header's column, then the line's.
QPair<QString, QString> same(const char* c) {
    return {QLatin1String(c), QLatin1String(c)};
}
// A return checks the stock it takes back or writes off under the stock lock.
StockSeries withStockCheck(StockSeries s) {
    // Assigned, not appended: series put into hookSeries before this call are lost. Both save and
    // remove lock what is listed here.
    s.hookSeries = {stockInHandLock()};
    return s;
}
} // namespace

// Like its siblings, built on the first call and kept until the program ends, so the reference may
// be held by a writer.
const StockSeries& orders() {
    static const StockSeries s =
        make("ORDER_MASTER", "ORD_ID", "ORD_NUMBER", "ORD_CODE", "ORD-", "ORDER_DETAIL", "ORD_DETAIL_ID",
             "ORD_ID", {same("ORD_NUMBER"), same("ORD_CODE")}, "Hey!!! This ORDER can not be Modified...");
    return s;
}
// The number column is empty here, so the document's key serves as its number and STN_NUMBER holds
// the code text. PO_DATE of the header goes into the lines as STN_DATE.
const StockSeries& purchases() {
    static const StockSeries s = [] {
        StockSeries x = make(
            "STN_MASTER", "STN_ID", "", "STN_NUMBER", "V-", "STN_DETAIL", "STN_DETAIL_ID", "STN_ID",
            {same("STN_NUMBER"), same("STN_CODE"), {QStringLiteral("PO_DATE"), QStringLiteral("STN_DATE")}},
            "Hey!!! This STN can not be Modified...");
        x.firmSuffix = true;
        // Every save posts the bill.
        x.hookSeries = {
            db::NumberAllocator::series(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("TRANS_ID"))};
        return x;
    }();
    return s;
}
const StockSeries& staffIssues() {
    static const StockSeries s =
        make("GATE_PASS", "GATE_PASS_ID", "SLIP_NO", "GATE_PASS_CODE", "ISSUE-", "GATE_PASS_DETAIL",
             "GP_DETAIL_ID", "GATE_PASS_ID", {same("GATE_PASS_CODE"), same("SLIP_NO"), same("SNO")},
             "Hey!!! This Gate Pass can not be Modified...");
    return s;
}
const StockSeries& otherIssues() {
    static const StockSeries s =
        make("GATE_PASS_O", "GATE_PASS_O_ID", "SLIP_NO", "GATE_PASS_O_CODE", "OTHER-", "GATE_PASS_O_DETAIL",
             "GP_DETAIL_O_ID", "GATE_PASS_O_ID", {same("GATE_PASS_O_CODE"), same("SLIP_NO")},
             "Hey!!! This Gate Pass can not be Modified...");
    return s;
}
const StockSeries& studentIssues() {
    static const StockSeries s = make("GATE_PASS_S", "GATE_PASS_ID_S", "SLIP_NO_S", "GATE_PASS_CODE_S",
                                      "STI-", "GATE_PASS_DETAIL_S", "GP_DETAIL_ID_S", "GATE_PASS_ID_S",
                                      {same("GATE_PASS_CODE_S"), same("SLIP_NO_S"), same("SEM_ID")},
                                      "Hey!!! This Gate Pass can not be Modified...");
    return s;
}
const StockSeries& staffReturns() {
    static const StockSeries s = withStockCheck(
        make("RETURN", "RETURN_ID", "RETURN_CODE_NUM", "RETURN_CODE", "RTN-", "RETURN_DETAIL",
             "RTN_DETAIL_ID", "RETURN_ID", {same("RETURN_CODE_NUM"), same("RETURN_CODE"), same("SNO")},
             "Hey!!! This RETURN can not be Modified..."));
    return s;
}
const StockSeries& supplierReturns() {
    static const StockSeries s = withStockCheck(make(
        "VRETURN", "VRETURN_ID", "VRETURN_CODE_NUM", "VRETURN_CODE", "VRTN-", "VRETURN_DETAIL",
        "VRTN_DETAIL_ID", "VRETURN_ID", {same("VRETURN_CODE_NUM"), same("VRETURN_CODE"), same("VENDOR_ID")},
        "Hey!!! This RETURN can not be Modified..."));
    return s;
}
const StockSeries& breakages() {
    static const StockSeries s = withStockCheck(make("BREAKAGE_MASTER", "BREAK_ID", "BREAK_NO_NUM",
                                                     "BREAK_NO", "BRK-", "BREAKAGE_DETAIL", "BREAK_DETAIL_ID",
                                                     "BREAK_ID", {same("BREAK_NO"), same("BREAK_NO_NUM")},
                                                     "Hey!!! This RETURN can not be Modified..."));
    return s;
}

} // namespace series

// Calls `take` once per stored line, in line key order, which is the order they were inserted in.
// `columns` must name at least one column of the lines table, as an empty list leaves a stray
// comma in the SELECT.
void readLines(db::Db& db, const StockSeries& s, qint64 key, const QStringList& columns,
               const std::function<void(const LineItemText& item, const QVariantList& values)>& take) {
    QStringList selected;
    for (const QString& c : columns)
        selected << QStringLiteral("d.") + c;
    // Outer joins keep a line whose item or unit is no longer in the masters; inner joins would
    // silently drop it from the document.
    db::SqlQuery l(db,
                   QStringLiteral("SELECT d.ITEM_ID, %1, i.ITEM_CODE, i.ITEM_NAME, u.UNIT_CODE FROM %2 d "
                                  "LEFT JOIN ITEM_MASTER i ON i.ITEM_ID = d.ITEM_ID LEFT JOIN ITEM_UNIT u "
                                  "ON u.UNIT_ID = i.UNIT_ID WHERE d.%3 = :k ORDER BY d.%4")
                       .arg(selected.join(QStringLiteral(", ")), s.lines, s.link, s.lineKey));
    l.bind(QStringLiteral(":k"), db::bigint(key)).exec();
    // The asked columns sit between ITEM_ID and the item's own: with n = 2 the values are 1 and 2,
    // the code 3, the name 4 and the unit 5.
    const int n = int(columns.size());
    while (l.next()) {
        LineItemText item;
        item.itemId = l.value(0).toLongLong();
        QVariantList values;
        for (int c = 1; c <= n; ++c)
            values << l.value(c);
        item.code =
            l.value(n + 1).isNull() ? QString() : TenThousandths::fromVariant(l.value(n + 1)).toString();
        // An item missing from the master still gets a visible name, such as "(item 57)".
        item.name = l.value(n + 2).isNull() ? QStringLiteral("(item %1)").arg(item.itemId)
                                            : l.value(n + 2).toString();
        item.unit = l.value(n + 3).toString();
        take(item, values);
    }
}

// Table and column names cannot be bound, so they come from the series; only the key is a bind. No
// lock is taken, unlike in save and remove.
QString StockDocumentWriter::codeOf(qint64 k) const {
    return db::SqlQuery::scalar(
               m_db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k").arg(m_s.code, m_s.header, m_s.key),
               {{QStringLiteral(":k"), db::bigint(k)}})
        .toString();
}

// `header` must be the completed map, with code and number filled in, because the repeated columns
// are copied from it. A line may not itself name a repeated column, the line key or the link, or
// the INSERT would list that column twice.
void StockDocumentWriter::insertLines(const SavedDocument& d, const QVariantMap& header,
                                      const QList<QVariantMap>& lines) {
    for (const QVariantMap& line : lines) {
        QStringList cols{m_s.lineKey, m_s.link};
        QStringList params{QStringLiteral(":lk"), QStringLiteral(":link")};
        QVariantMap binds{{QStringLiteral(":link"), db::bigint(d.key)}};
        int i = 0;
        // Column, placeholder and bind are added together, so the two lists stay in step: the
        // first column gets :v0, the next :v1.
        auto add = [&](const QString& col, const QVariant& v) {
            cols << col;
            const QString p = QStringLiteral(":v%1").arg(i++);
            params << p;
            binds[p] = v;
        };
        // A column absent from the header map yields an invalid QVariant here, not an error at
        // this point.
        for (const auto& [from, to] : m_s.repeated)
            add(to, header.value(from));
        for (auto it = line.begin(); it != line.end(); ++it)
            add(it.key(), it.value());
        // Line keys: the largest plus 1, under the series lock taken with the header's.
        binds[QStringLiteral(":lk")] = db::bigint(db::KeyAllocator::next(m_db, m_s.lines, m_s.lineKey));
        db::SqlQuery::run(
            m_db,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(m_s.lines, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
            binds);
    }
}

// Called in both branches of save before lockSeries, so masters come before number series whether
// the document is new or changed.
void StockDocumentWriter::holdMasters(const QVariantMap& header, const QList<QVariantMap>& lines) {
    // The employee, supplier, enrolment and items the document names are held
    // until it is saved: deleted meanwhile, the save is refused before any row
    // is written.
    db::MasterHold::holdNamed(m_db, m_s.header, header);
    db::MasterHold::holdNamed(m_db, m_s.lines, lines);
}

// `firmId` counts only for a new document; a changed one keeps its stored firm. `header` need not
// give the code or number, as whatever it holds there is overwritten.
SavedDocument StockDocumentWriter::save(std::optional<qint64> existing, int firmId, const QVariantMap& header,
                                        const QList<QVariantMap>& lines, const Hook& within) {
    // Document and header map are built inside the lambda, so a repeated run starts from the
    // caller's input and not from a half-filled attempt. The hook may then run again as well.
    return db::withRetry(m_db, [&]() -> SavedDocument {
        SavedDocument d;
        QVariantMap full = header;
        if (existing) {
            // The stored header locked and read again; gone meanwhile: refused.
            const QString cols = QStringLiteral("%1, %2, UNIVERSITY_ID").arg(m_s.numberColumn(), m_s.code);
            db::DocumentLock lock(m_db, m_s.header, m_s.key, *existing, cols);
            if (!lock.found())
                throw Refusal(m_s.goneMessage, m_s.goneTitle);
            d.key = *existing;
            // Number, code and firm come from the locked row, so a change never renumbers a
            // document.
            d.number = lock.integer(m_s.numberColumn());
            d.code = lock.text(m_s.code);
            d.firmId = int(lock.integer(QStringLiteral("UNIVERSITY_ID")));
            holdMasters(header, lines);
            m_db.lockSeries(m_s.seriesOfSave(false));
        } else {
            d.firmId = firmId;
            holdMasters(header, lines);
            m_db.lockSeries(m_s.seriesOfSave(true));
            d.isNew = true;
            // Taken only after lockSeries; before it, two saves at once could arrive at the same
            // key or number.
            d.key = db::KeyAllocator::next(m_db, m_s.header, m_s.key);
            d.number = m_s.number.isEmpty() ? d.key : db::NumberAllocator::next(m_db, m_s.header, m_s.number);
            d.code = m_s.prefix + QString::number(d.number);
            // With number 12 and a firm prefix of "AB ", a purchase becomes "V-12/AB"; without the
            // suffix, an order with that number is "ORD-12".
            if (m_s.firmSuffix)
                d.code +=
                    QLatin1Char('/') +
                    db::SqlQuery::scalar(m_db,
                                         QStringLiteral("SELECT UNIVERSITY_PFX1 FROM UNIVERSITY_MASTER WHERE "
                                                        "UNIVERSITY_ID = :f"),
                                         {{QStringLiteral(":f"), firmId}})
                        .toString()
                        .trimmed();
        }
        full[m_s.code] = d.code;
        if (!m_s.number.isEmpty())
            full[m_s.number] = db::bigint(d.number);
        // Purchases have no number column of their own, so the key is stored as STN_CODE, which
        // the lines then repeat.
        if (m_s.header == QLatin1String("STN_MASTER"))
            full[QStringLiteral("STN_CODE")] = db::bigint(d.key);
        // The hook runs before any row of this document is touched: for a change it still finds
        // the old header and lines, for a new document it finds neither. An exception from it ends
        // the save here.
        if (within)
            within(m_db, d);
        // A changed document's lines are written anew: its old ones go first.
        // A new document has none; it touches no row it did not write.
        if (!d.isNew)
            db::DocumentLock::removeChildren(m_db, {m_s.lines}, m_s.link, d.key);
        // cols and params are filled in the same pass and must stay parallel, as the UPDATE pairs
        // them by index.
        QStringList cols, params;
        QVariantMap binds{{QStringLiteral(":k"), db::bigint(d.key)}};
        int i = 0;
        for (auto it = full.begin(); it != full.end(); ++it) {
            const QString p = QStringLiteral(":h%1").arg(i++);
            cols << it.key();
            params << p;
            binds[p] = it.value();
        }
        // Key and firm are named in the INSERT itself, so the header map may not contain them.
        if (d.isNew) {
            db::SqlQuery::run(m_db,
                              QStringLiteral("INSERT INTO %1 (%2, UNIVERSITY_ID, %3) VALUES (:k, :firm, %4)")
                                  .arg(m_s.header, m_s.key, cols.join(QStringLiteral(", ")),
                                       params.join(QStringLiteral(", "))),
                              [&] {
                                  QVariantMap b = binds;
                                  b[QStringLiteral(":firm")] = firmId;
                                  return b;
                              }());
        } else {
            // Only columns in the map are set; others keep their stored values, the firm among
            // them unless the map names it.
            QStringList sets;
            for (int j = 0; j < cols.size(); ++j)
                sets << QStringLiteral("%1 = %2").arg(cols[j], params[j]);
            db::SqlQuery::run(m_db,
                              QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :k")
                                  .arg(m_s.header, sets.join(QStringLiteral(", ")), m_s.key),
                              binds);
        }
        // Last, because the lines carry the header's key and its completed values.
        insertLines(d, full, lines);
        return d;
    });
}

// The hook gets only key, code and firm filled in, and runs while header and lines are still
// stored, so it can read what is about to go.
void StockDocumentWriter::remove(qint64 k, const Hook& before) {
    db::withRetry(m_db, [&] {
        db::DocumentLock lock(m_db, m_s.header, m_s.key, k,
                              QStringLiteral("%1, %2, UNIVERSITY_ID").arg(m_s.key, m_s.code));
        if (!lock.found())
            throw Refusal(m_s.goneMessage, m_s.goneTitle);
        // No key is allocated by the removal itself, so the hook's series suffice.
        m_db.lockSeries(m_s.hookSeries);
        SavedDocument d;
        d.key = k;
        d.code = lock.text(m_s.code);
        d.firmId = int(lock.integer(QStringLiteral("UNIVERSITY_ID")));
        if (before)
            before(m_db, d);
        // One column name serves both tables, which holds because link and key are named alike in
        // every series above. A series where they differ would need a separate call for its lines.
        db::DocumentLock::removeChildren(m_db, {m_s.lines, m_s.header}, m_s.key, k);
    });
}

} // namespace telvo::inventory
