#pragma once
#include "platform/core/Figure.h"
#include "platform/db/Db.h"

#include <optional>

namespace telvo::inventory {

// The kinds of stock documents whose lines move stock.
enum class StockKind {
    Purchase,
    StaffIssue,
    OtherIssue,
    StudentIssue,
    StaffReturn,
    SupplierReturn,
    Breakage
};

// A stored document whose lines the figure leaves out: the one being edited,
// whose lines stand in the screen's grid instead.
struct EditedDocument {
    StockKind kind;
    qint64 key;
};

// The stock in hand of an item, counted afresh from every movement of every
// firm and date in one query: its opening rows summed + received (ISSUE +
// ISSUE_FREE) + returned by staff - issued to staff, others and students
// (each line's NET, the units factor times quantity and free) - returned to
// suppliers - written off. The stored lines of the document being edited are
// left out; a screen subtracts its grid lines of the item itself.
class StockFigure {
public:
    static TenThousandths inHand(db::Db& db, qint64 itemId,
                                 std::optional<EditedDocument> edited = std::nullopt);
    // What one employee still holds of an item: issued to him (NET) less
    // returned by him, leaving out the document being edited.
    static TenThousandths heldBy(db::Db& db, qint64 employeeSno, qint64 itemId,
                                 std::optional<EditedDocument> edited = std::nullopt);
};

} // namespace telvo::inventory
