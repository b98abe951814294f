#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace telvo::db {
class DocumentLock;
}

namespace telvo::inventory {

// One series of stock documents, as data: its header and line tables, its key
// and number columns, the text of its numbers and the header columns its lines
// repeat. Every series runs across firms; a number is unique in its series.
struct StockSeries {
    QString header;          // e.g. ORDER_MASTER
    QString key;             // e.g. ORD_ID
    QString number;          // e.g. ORD_NUMBER; empty: the key is the number (purchase entries)
    QString code;            // e.g. ORD_CODE
    QString prefix;          // e.g. "ORD-"
    bool firmSuffix = false; // the code ends in "/" and the firm's document prefix ("V-9/SCH")
    QString lines;           // e.g. ORDER_DETAIL
    QString lineKey;         // e.g. ORD_DETAIL_ID
    QString link;            // the lines' column holding the header's key, e.g. ORD_ID
    // Header columns repeated on every line (header column, line column).
    QList<QPair<QString, QString>> repeated;
    // Series the document's hooks take besides its own numbers (postings, the
    // stock in hand): locked up front with them, so no save takes one late.
    QStringList hookSeries;
    QString goneMessage; // a change or delete of a document gone meanwhile
    QString goneTitle = QStringLiteral("Error Prompt");

    // The numbering column (number, or the key when there is none).
    QString numberColumn() const { return number.isEmpty() ? key : number; }
    // Every series a save takes, together and up front (after a stored
    // document's lock): a new document's key and number, the lines' keys and
    // the hooks' series.
    QStringList seriesOfSave(bool isNew) const;
};

// A stored document's lines read back for its grid, in their order: each
// line's item and `columns` (handed to `take` with the line's values of
// `columns`, in order), with the item's code, name and purchase unit
// outer-joined, so a line whose item is gone still shows its id (and an edit
// keeps it).
struct LineItemText {
    qint64 itemId = 0;
    QString code, name, unit;
    // A line of the document's kind with its item and the item's texts set.
    template <class Line> Line line() const {
        Line x;
        x.itemId = itemId;
        x.code = code;
        x.name = name;
        x.unit = unit;
        return x;
    }
};
void readLines(db::Db& db, const StockSeries& s, qint64 key, const QStringList& columns,
               const std::function<void(const LineItemText& item, const QVariantList& values)>& take);

// The lock of the stock in hand: a save that checks the stock takes it, so two
// saves never both take the last of an item.
QString stockInHandLock();

namespace series {
const StockSeries& orders();          // ORD-
const StockSeries& purchases();       // V-n/<prefix>
const StockSeries& staffIssues();     // ISSUE-
const StockSeries& otherIssues();     // OTHER-
const StockSeries& studentIssues();   // STI-
const StockSeries& staffReturns();    // RTN-
const StockSeries& supplierReturns(); // VRTN-
const StockSeries& breakages();       // BRK-
} // namespace series

// What a save gave the document.
struct SavedDocument {
    qint64 key = 0;
    qint64 number = 0;
    QString code;
    bool isNew = false;
    int firmId = 0; // the firm the document belongs to (of its creation)
};

// The one writer of the stock documents' headers and lines. A new document
// takes its key and number from the number allocator inside the saving
// transaction; a change or delete locks and re-reads the header first and
// refuses (Refusal with the series' message) a document gone meanwhile. A
// document keeps the firm, number and code text of its creation. Lines are
// written anew on every save. A hook runs inside the transaction after the
// lock (postings, order status, stock checks), before the lines are touched.
class StockDocumentWriter {
public:
    using Hook = std::function<void(db::Db&, const SavedDocument&)>;
    StockDocumentWriter(const StockSeries& s, db::Db& db = db::Db::main()) : m_s(s), m_db(db) {}

    // `header` holds the header's own columns (without key, number, code,
    // firm); each line its own columns (without keys and repeated columns).
    SavedDocument save(std::optional<qint64> key, int firmId, const QVariantMap& header,
                       const QList<QVariantMap>& lines, const Hook& within = {});
    // Deletes a document: hook first (postings and other documents' rows),
    // then its lines, then its header.
    void remove(qint64 key, const Hook& before = {});
    // The document's code as stored (empty when gone).
    QString codeOf(qint64 key) const;

private:
    void holdMasters(const QVariantMap& header, const QList<QVariantMap>& lines);
    void insertLines(const SavedDocument& d, const QVariantMap& header, const QList<QVariantMap>& lines);
    const StockSeries& m_s;
    db::Db& m_db;
};

} // namespace telvo::inventory
