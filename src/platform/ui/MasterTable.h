#pragma once
#include "platform/ui/MasterDefinition.h"

#include <span>

namespace telvo::ui {

// An area writes its masters as one table: a row per master naming its table,
// key, list, captions, rights module, delete question, fields and checks; the
// area's family of screens (toolbar, frames, failure reports) comes from the
// definition the row is laid over. What one master does beyond its row stays
// in a few lines beside the table.

struct FieldFlag {
    enum : unsigned {
        NumericKeys = 1,      // only blanks, digits and the full stop can be typed
        NoFocusBehaviour = 2, // not pink while focused, Enter does not move on
        NoNumberIsZero = 4,   // a text that begins with no number stores 0, unrefused
        ReadOnly = 8,         // shows only
        ShowsKey = 16,        // shows the chosen entry's key
        ColonKey = 32,        // with NumericKeys: ":" can be typed too
        Percentage = 64,      // a Hundredths field holding a percentage, not an amount
    };
};

// One field of a master; the members after `leave` may be left out.
struct FieldRow {
    MasterField::Kind kind;
    const char* name;   // objectName, e.g. "txtTypeName"
    const char* label;  // "Type Name :"
    const char* column; // "": the field writes nothing
    Store store;
    Leave leave;
    int maxLength = 0;
    unsigned flags = 0; // FieldFlag bits
    // The check made when the field is left and when the entry is saved.
    Rule rule = Rule::None;
    const char* message = "";
    const char* title = "SYS Error 1005"; // the masters' usual title of a check's message
    MessageService::Icon icon = MessageService::Icon::Warning;
    // A list: entries read by the query (its key and text columns), or fixed
    // entries separated by '|' ("Yes|No").
    const char* sql = "";
    const char* keyColumn = "";
    const char* textColumn = "";
    const char* items = "";
};

struct ListFlag {
    enum : unsigned {
        QueryOrder = 1,     // the list keeps the query's order (else alphabetical)
        FocusColour = 2,    // its edit line is pink while focused
        First = 4,          // it comes before the fields in the tab order
        EnterStepsDown = 8, // Enter in it chooses the next entry
    };
};

// One master: the members after `fields` may be left out; "" keeps the
// family's frame name or caption.
struct MasterRow {
    const char* window;    // objectName of the screen, e.g. "frmHostelTypes"
    const char* caption;   // "Hostel Types..."
    const char* table;     // "HOSTEL_TYPE_MASTER"
    const char* key;       // "HOSTEL_TYPE_ID"
    const char* list;      // objectName of the list of existing entries
    const char* listText;  // the column the list shows
    const char* listOrder; // the list query's ORDER BY ("": the table's own order)
    const char* module;    // the rights module ("": no rights asked)
    const char* deleteQuestion;
    std::span<const FieldRow> fields;
    unsigned listFlags = 0; // ListFlag bits
    const char* entryFrame = "";
    const char* entryCaption = "";
    const char* existingFrame = "";
    const char* existingCaption = "";
    const char* firstField = ""; // gets the focus on Add and Edit ("": the first field)
    const char* noChoiceOnEdit = "";
    std::span<const MasterCheck> checksFirst = {};
};

// Short names for writing the tables: `using namespace ui::table;`.
namespace table {
using K = MasterField::Kind;
using S = Store;
using L = Leave;
using R = Rule;
using telvo::ui::FieldFlag;
using telvo::ui::ListFlag;
constexpr auto kWarning = MessageService::Icon::Warning;
constexpr const char* kSys1005 = "SYS Error 1005";
} // namespace table

MasterField fieldOf(const FieldRow& row);
// The row laid over its family's definition.
MasterDefinition definitionOf(const MasterRow& row, MasterDefinition family);
// The row of `table` for the window name, laid over the family's definition.
MasterDefinition definitionOf(std::span<const MasterRow> table, const char* window, MasterDefinition family);

} // namespace telvo::ui
