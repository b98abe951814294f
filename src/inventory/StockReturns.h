#pragma once
#include "inventory/StockDocuments.h"
#include "inventory/StockFigure.h"
#include "platform/core/Figure.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace telvo::inventory {

// The three documents that move stock back or out of the store: a return from
// a member of staff (RTN-), a return to a supplier (VRTN-) and a write-off for
// breakage or expiry (BRK-).
enum class ReturnKind { FromStaff, ToSupplier, Breakage };

struct ReturnLine {
    qint64 itemId = 0;
    QString unit;
    TenThousandths quantity, rate;
    TenThousandths figure; // the stock figure after this line, as worked out when it was added
    Money amount() const { return quantity.amount(rate); }
    // Read back for the grid.
    QString name, code;
};

struct StockReturn {
    ReturnKind kind = ReturnKind::Breakage;
    QDate date;
    qint64 employeeSno = 0; // from staff
    qint64 vendorId = 0;    // to a supplier
    QString remark;
    QList<ReturnLine> lines;
    // Read back.
    QString code;
    int firmId = 0;
};

// The one writer of the three: header and lines in one transaction through the
// stock document writer, lines of quantity 0 left out. Inside the transaction,
// under the one stock lock, the quantities are held again against the stock:
// a write-off or a return to a supplier may take at most the stock in hand of
// each item, a return from staff at most what that employee still holds of it
// (the document's own stored lines left out); more is refused with the item's
// name and nothing is written.
class StockReturns {
public:
    explicit StockReturns(db::Db& db = db::Db::main()) : m_db(db) {}

    SavedDocument save(std::optional<qint64> key, int firmId, const StockReturn& r);
    void remove(ReturnKind kind, qint64 key);
    std::optional<StockReturn> load(ReturnKind kind, qint64 key) const;

    static const StockSeries& seriesOf(ReturnKind kind);
    static StockKind stockKind(ReturnKind kind);
    // The bound a line of this kind is held against: the stock in hand, or
    // (from staff) what the employee still holds.
    static TenThousandths available(db::Db& db, ReturnKind kind, qint64 employeeSno, qint64 itemId,
                                    std::optional<EditedDocument> edited = std::nullopt);
    // The refusal of a quantity above that bound, naming the item when given.
    static QString tooMuchText(ReturnKind kind, const QString& itemName = {});
    static QString tooMuchTitle() { return QStringLiteral("Too much..."); }

private:
    void checkStock(const StockReturn& r, const SavedDocument& d);
    db::Db& m_db;
};

} // namespace telvo::inventory
