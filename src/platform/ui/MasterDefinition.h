#pragma once
#include "platform/core/MessageService.h"
#include "platform/db/MasterRowWriter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QWidget;

namespace telvo::ui {

// How a master screen is configured.

// How a field's value is written into its column (and read back).
enum class Store {
    UpperTrim,     // text, trimmed and in upper case
    Trim,          // text, trimmed
    AsTyped,       // text exactly as typed
    Integer,       // the leading number's whole part
    Real,          // the leading number (double)
    Hundredths,    // the leading number in hundredths (money in paise, percentages)
    Key,           // list: the chosen entry's key
    ListText,      // list: the shown text, trimmed
    ListTextUpper, // list: the shown text, trimmed and in upper case
    Date           // date field: its date, or no value when it holds none
};

// What leaving a text field does to its text.
enum class Leave { None, Trim, UpperTrim, ProperCase, NumberText };

// The check a field makes when it is left and when the entry is saved.
enum class Rule {
    None,
    NotEmpty, // the trimmed text is not empty
    Chosen,   // an entry of the list is chosen
    InList    // the trimmed text equals an entry of the list
};

struct MasterField {
    enum class Kind {
        Text,         // a text box
        List,         // a drop-down list: entries can only be picked
        EditableList, // a drop-down list with an edit line
        Date          // a date field that may also hold no date (Store::Date)
    };
    Kind kind = Kind::Text;
    QString name;      // objectName, e.g. "txtCastName"
    QString label;     // e.g. "Name :"
    QString labelName; // objectName of the label (optional)
    QString column;    // the column written; empty: the field writes nothing
    Store store = Store::UpperTrim;
    Leave leave = Leave::None;
    int maxLength = 0;           // 0: no limit of the field's own
    bool numericKeys = false;    // only blanks, digits and the full stop can be typed
    bool colonKey = false;       // numericKeys: ":" can be typed too (the number read stops there)
    bool focusBehaviour = true;  // pink while focused, Enter moves to the next field
    bool keepOnClear = false;    // a text box that keeps its text when the entry is cleared
    bool allowNegative = false;  // a number field (Integer, Real, Hundredths) that takes values below 0
    bool readOnly = false;       // a text box that only shows (takes no typing; Tab passes it over)
    bool noNumberIsZero = false; // a number field whose text begins with no number stores 0, unrefused
    // What a Store::Hundredths field holds, for the words of its bound: an
    // amount ("An amount can be at most ... rupees."), or a percentage or marks
    // ("HRA % can be at most ...").
    enum class Holds { Amount, Percentage, Marks };
    Holds holds = Holds::Amount;

    // Lists: fixed entries, or entries read from the database.
    QStringList items;
    QString
        sql; // e.g. "SELECT STATE_ID, STATE_NAME FROM STATE_MASTER ORDER BY STATE_NAME NULLS FIRST, STATE_ID"
    std::function<QVariantMap()> binds;
    QString textColumn, keyColumn;
    bool sorted = false;
    bool refillAfterLookup = false;    // filled again (and left unpicked) after F2 returns
    bool refillAfterChange = false;    // filled again, keeping its pick, after a save or delete
    std::optional<qint64> noChoiceKey; // Store::Key: the value written when nothing is chosen
    QString textAlsoInto;              // a further column that receives the shown text, upper-cased
    // F2 on the field opens another master over this screen (no rights asked).
    std::function<void(QWidget* owner)> onF2;

    Rule rule = Rule::None;
    int minLength = 0; // Rule::NotEmpty: at least this many characters once trimmed (0: one)
    QString message, title;
    MessageService::Icon icon = MessageService::Icon::Warning;

    bool showsKey = false; // a read-only text box that shows the chosen entry's key (column empty)
    QString nullChoice;    // a list whose column holds no value shows this entry
};

// A check the save makes before the fields' own checks, in the order given:
// the field's rule, and the message shown (the focus then goes to the field).
struct MasterCheck {
    QString field;
    Rule rule = Rule::None;
    QString message, title;
    MessageService::Icon icon = MessageService::Icon::Warning;
};

// How a failed save or delete is reported.
struct FailureReport {
    enum class Text { Description, NumberAndDescription, Fixed };
    Text text = Text::Description;
    QString fixedText;
    QString title;
    bool numberInTitle = false; // the title is followed by the error number
    MessageService::Icon icon = MessageService::Icon::Critical;
};

// Which rights the Save button asks.
enum class SaveRights {
    None,                // no rights at all
    AddAndEditIfEditing, // add, and also edit while editing
    OneByMode,           // add while adding, edit while editing
    AddOnly              // add only
};

// A picture kept with each entry: the bytes of the chosen image file in a blob
// column beside its length. The screen shows it in a "Photo..." frame
// (fraPhoto: Image1 and the button cmdPhoto), or the program's placeholder
// when the entry has none. A save writes the picture only when one was chosen
// during that add or edit; otherwise the stored one stays.
struct MasterPhoto {
    QString column;       // e.g. "Photo"; empty: the master keeps no picture
    QString lengthColumn; // e.g. "Photo_Len"
};

struct MasterDefinition {
    QString windowName; // objectName of the screen, e.g. "frmCastMaster"
    QString caption;    // window caption, e.g. "Category Master..."
    QString table;      // e.g. "CAST_MASTER"
    QString keyColumn;  // e.g. "CAST_ID"
    QList<MasterField> fields;

    // The list of existing entries.
    QString listName; // e.g. "cboCast"
    QString listSql;  // must return listText and listKey
    // The list read after a save or a delete, when its order is another one
    // (empty: listSql again).
    QString listSqlAfterChange;
    std::function<QVariantMap()> listBinds;
    QString listText, listKey;
    bool listSorted = true; // alphabetical order of the text (else the query's order)
    bool listFirst = false; // the list comes before the fields in the tab order
    bool listFocusColour = false;
    bool listEnterStepsDown = false; // Enter in the list chooses the next entry

    // Frames and buttons.
    QString entryFrame = QStringLiteral("fraEntry"), entryCaption = QStringLiteral("Entry");
    QString existingFrame = QStringLiteral("fraExisting"),
            existingCaption = QStringLiteral("Existing Entries");
    QString toolbarFrame = QStringLiteral("fraToolbar"), toolbarCaption = QStringLiteral("Toolbar");
    QStringList buttonNames{QStringLiteral("cmdAdd"), QStringLiteral("cmdEdit"), QStringLiteral("cmdDelete"),
                            QStringLiteral("cmdClose")};
    QString idleAddCaption = QStringLiteral("&Add"), idleCloseCaption = QStringLiteral("&Close");
    QString firstField; // gets the focus on Add and Edit (default: the first field)

    // Rights (module empty: no rights asked at all).
    QString module;
    SaveRights saveRights = SaveRights::AddAndEditIfEditing;

    // Delete.
    QString deleteQuestion;
    MessageService::Icon deleteIcon = MessageService::Icon::None;

    // Failures.
    FailureReport saveFailure{FailureReport::Text::Description,
                              {},
                              QStringLiteral("Error Prompt"),
                              false,
                              MessageService::Icon::Critical};
    FailureReport deleteFailure{FailureReport::Text::Fixed,
                                QStringLiteral("Shared Information Must not be Deleted"),
                                QStringLiteral("Error Prompt"), false, MessageService::Icon::Critical};
    bool logErrors = false;            // append failed saves and deletes to catcherr.txt
    bool duplicateEndsProgram = false; // a duplicate-key failure ends the program after its message
    QString nullText;                  // shown for a column that holds no value

    // Columns written only into a new entry (e.g. the firm that created it).
    std::function<QVariantMap()> insertValues;
    MasterPhoto photo;

    // Checks made first when saving: while editing with nothing chosen from the
    // list, this message (untitled, no icon) when it is set; then checksFirst.
    QString noChoiceOnEdit;
    QList<MasterCheck> checksFirst;
};

// The field's label as a message names it: "&Charge (In Rs) :" gives
// "Charge (In Rs)"; empty when the field has no label.
QString fieldLabelText(const MasterField& f);

// Where the master's entries are written (db::writeMasterRow): its table and
// key, and every field kept in hundredths as a figure held to the amount
// bound, named by its label (or its column when it has none).
db::MasterRows masterRows(const MasterDefinition& def);

// The class master family (classes, batches, centers): idle captions "Add" and
// "Close" without access keys, the entry frame "Edit Zone", an uncaptioned
// toolbar; a failed save says "Error in saving data" (title "Error Prompt"), a
// failed delete shows the failure's own description in a plain box.
MasterDefinition classFamilyDefinition();
// The family whose toolbar frame is captioned "Actions..." (lower-case control
// names): failed saves and deletes are logged to catcherr.txt with the screen's
// caption; a failed save shows its description titled "Error Prompt=" and the
// error number, a failed delete "Shared Information Must not be Deleted"
// titled "SYS Error 1003".
MasterDefinition actionsFamilyDefinition();

} // namespace telvo::ui
