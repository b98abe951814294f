#pragma once
#include "platform/core/MessageService.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::db {
class Db;
class DbError;
class SqlQuery;
} // namespace telvo::db

namespace telvo::ui {

// ---------------------------------------------------------------------------
// Numbers typed into entry fields are read the way office users expect: the
// number the text begins with, blanks anywhere ignored, reading stopping at the
// first character that cannot continue it ("1,500" is 1, "12.5%" is 12.5,
// "1.2.3" is 1.2); a text without a number is 0.
//
// The leading number as a plain decimal text without needless zeros ("012.50"
// gives "12.5", "" gives "0").
QString leadingNumberText(const QString& text);
// A box that, once left, shows the number its text reads as ("12 rooms" shows
// 12, an emptied box 0); what it takes while typing is the caller's.
void showNumberWhenLeft(QLineEdit* box);
// The leading number as a double (distances, capacities).
double leadingNumber(const QString& text);
// The leading number in hundredths, rounded half away from zero (rupees to
// paise, percentages kept to two places).
qint64 leadingHundredths(const QString& text);
// Whether a typed text is a number as a whole: an optional sign, digits with
// at most one full stop, blanks around ("12", "-3.5", " .5 "); "", "abc" and
// "12abc" are not.
bool isNumberText(const QString& text);
// Whether a text begins with a number, which its leading number then reads
// ("12.5%" reads 12.5); "abc", "-" and "." do not.
bool startsWithNumber(const QString& text);
// The refusal of a number field's text, or "" when it may be stored: an empty
// text (read as 0) passes, and so does a text that begins with a number (its
// leading number is stored); a text that does not begin with one is refused
// rather than stored as 0, and so is a negative number unless negatives are
// allowed. `what` names the field.
QString numberRefusal(const QString& text, const QString& what, bool allowNegative = false);
// Hundredths shown as a plain number ("12.5", "0", "1500").
QString hundredthsText(qint64 hundredths);
// First letter of each word capital, the rest small; the text trimmed.
QString properCase(const QString& text);

// ---------------------------------------------------------------------------
// The list of existing entries of a master screen: an always-open list under an
// edit line. Each entry shows a text and keeps a whole-number key. A click (or
// the arrow keys) on an entry chooses it and puts its text in the edit line;
// typing into the edit line leaves nothing chosen (the list scrolls to the
// first entry that begins with the typed text); Enter on a typed text that
// equals an entry chooses that entry.
class EntryList : public QWidget {
    Q_OBJECT
public:
    explicit EntryList(QWidget* parent = nullptr);

    void clear();
    void addEntry(const QString& text, qint64 key);
    // Keeps the entries in alphabetical order of their text as they are added.
    void setSorted(bool sorted) { m_sorted = sorted; }
    // The edit line turns pink while it has the focus.
    void setFocusColour(bool on) { m_focusColour = on; }
    // Enter in the edit line or the list chooses the entry after the chosen
    // one (the first when none is chosen), as the Down key of a list does.
    void setEnterStepsDown(bool on) { m_enterStepsDown = on; }
    int count() const;
    QString entryText(int row) const;
    qint64 entryKey(int row) const;
    int row(qint64 key) const; // -1 when no entry has the key

    // The chosen entry (-1 / nullopt when nothing is chosen).
    int chosenRow() const { return m_chosen; }
    std::optional<qint64> chosenKey() const;
    // Chooses the entry with the key, as a click would (emits chosen()).
    bool choose(qint64 key);
    // Chooses the entry in the given row, as a click would.
    bool chooseRow(int row);

    QString text() const;
    // Sets the edit line's text; the entry whose text equals it stays chosen,
    // otherwise nothing is chosen. Emits nothing.
    void setText(const QString& text);

    QLineEdit* editLine() const { return m_edit; }
    QListWidget* listView() const { return m_list; }

signals:
    // The user (or choose()) chose an entry.
    void chosen(qint64 key);
    // The user typed into the edit line: nothing is chosen any more.
    void typedOver();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick(int row, bool notify);

    QLineEdit* m_edit;
    QListWidget* m_list;
    int m_chosen = -1;
    bool m_sorted = false;
    bool m_quiet = false;
    bool m_focusColour = false;
    bool m_enterStepsDown = false;
};

// ---------------------------------------------------------------------------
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
    bool focusBehaviour = true;  // pink while focused, Enter moves to the next field
    bool keepOnClear = false;    // a text box that keeps its text when the entry is cleared
    bool allowNegative = false;  // a number field (Integer, Real, Hundredths) that takes values below 0
    bool readOnly = false;       // a text box that only shows (takes no typing; Tab passes it over)
    bool noNumberIsZero = false; // a number field whose text begins with no number stores 0, unrefused

    // Lists: fixed entries, or entries read from the database.
    QStringList items;
    QString sql; // e.g. "SELECT STATE_ID, STATE_NAME FROM STATE_MASTER ORDER BY STATE_NAME"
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

// The error number a delete is refused with while other rows still refer to the entry.
constexpr qint32 kEntryInUse = qint32(0x80040E2Fu);

// Writes one entry of a master: a new row, its key taken from the number
// allocator inside the saving transaction, or the stored row `key`, locked and
// read again first (gone: a DbError, nothing written). `columns` and `values`
// pair up; the names come from the definition, the values are bound. Returns
// the key. The screen saves through it; tests drive it from several connections.
qint64 writeMasterRow(db::Db& db, const MasterDefinition& def, const QStringList& columns,
                      const QVariantList& values, std::optional<qint64> key);

// ---------------------------------------------------------------------------
// The master screen: an entry frame with the fields of one entry, a toolbar
// with Add/Save, Edit, Delete and Close/Cancel, and the list of existing
// entries. States: idle (Add and Close usable; a click on the list shows an
// entry and enables Edit and Delete), adding and editing (Save and Cancel).
// A new entry's key is the table's largest key plus 1, taken inside the saving
// transaction; every value reaches the database as a bound parameter.
class MasterScreen : public QDialog {
    Q_OBJECT
public:
    enum class State { Idle, Adding, Editing };

    explicit MasterScreen(MasterDefinition definition, QWidget* parent = nullptr);
    // A screen that is its definition alone (it overrides nothing): its lists
    // are read at once, as load() would.
    struct Loaded {};
    MasterScreen(MasterDefinition definition, QWidget* parent, Loaded);
    ~MasterScreen() override;

    const MasterDefinition& definition() const { return m_def; }

    // The buttons as the user presses them (with the rights configured).
    void clickAdd();
    void clickEdit();
    void clickDelete();
    void clickClose();

    // The procedures behind the buttons.
    void onLoad();
    void onAdd();
    bool onEdit();
    bool onSave();
    bool onDelete();
    void onClose();

    // Shows the entry with the key, as a click on the list would.
    bool chooseEntry(qint64 key);
    // Reads the list of existing entries again.
    void reloadList();

    State state() const { return m_state; }
    std::optional<qint64> chosenKey() const;
    EntryList* existingList() const { return m_list; }
    QWidget* field(const QString& name) const;
    QComboBox* comboField(const QString& name) const;
    QLineEdit* textField(const QString& name) const;
    QPushButton* button(int index) const { return m_buttons[index]; }
    // The text a field shows (a list's shown text, a date field's date text).
    QString fieldText(const QString& name) const;
    // A date field (Kind::Date).
    DateEdit* dateField(const QString& name) const;

    // The picture (MasterPhoto): takes the image file as the entry's new
    // picture, to be written by the next save; a file that is missing, empty
    // or no picture is refused with a message. The picture shown, and whether
    // a new one waits to be saved.
    bool takePhoto(const QString& path);
    const QImage& shownPicture() const { return m_picture; }
    bool hasNewPhoto() const { return m_newPhoto.has_value(); }

    // The rights check the screens ask (module name, action 1 add, 2 edit,
    // 4 delete); installed once by the program. Without one every right is refused.
    using RightsCheck = std::function<bool(const QString& module, int action)>;
    static void setRightsCheck(RightsCheck check);
    static bool checkRight(const QString& module, int action);
    // The same check, leaving the session's active module as the caller set it
    // (the main menu sets it from its table before asking).
    static bool checkRightAsSet(const QString& module, int action);

protected:
    // Reads the lists and shows the idle state; the screens call it at the end
    // of their constructors.
    void load();
    // A check made before the fields' own checks when saving; false stops the save.
    virtual bool checkBeforeSave() { return true; }
    // After a chosen entry's row was shown.
    virtual void afterShow(db::SqlQuery&) {}
    // The F2 lookup has returned: lists that follow the other master are read again.
    void afterLookup();

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    const MasterField* fieldDef(const QString& name) const;
    // Fills a list field from its query or fixed entries (its pick is lost).
    void fillListField(const MasterField& f);
    void refillKeepingPick(const MasterField& f);

private:
    void buildUi();
    void setEntering(bool entering);
    void clearEntry(bool includeList);
    void showChosen(qint64 key);
    void showRow(db::SqlQuery& row);
    void applyLeave(const MasterField& f, QWidget* w);
    bool validateField(const MasterField& f, bool report);
    bool validateAll();
    bool passesFirstChecks();
    QVariant valueOf(const MasterField& f) const;
    qint64 write(std::optional<qint64> key);
    void deleteRow(qint64 key);
    void refillAfterChange();
    void reportFailure(const FailureReport& how, const db::DbError& e);
    void focusField(const QString& name);
    void onFocusChanged(QWidget* old, QWidget* now);
    void onTypedOver();
    void noEntryChosen(const QString& what);
    // A number field that still shows the null text its empty column gave it.
    bool showsStoredNull(const MasterField& f) const;

    MasterDefinition m_def;
    State m_state = State::Idle;
    bool m_editing = false; // the edit flag: set by Add and Edit, read by Save
    bool m_checking = false;
    bool m_shown = false;
    bool m_changed = false; // a save or delete has run: the list follows listSqlAfterChange
    QGroupBox* m_entry = nullptr;
    QGroupBox* m_existing = nullptr;
    QGroupBox* m_toolbar = nullptr;
    EntryList* m_list = nullptr;
    QPushButton* m_buttons[4] = {nullptr, nullptr, nullptr, nullptr};
    QGroupBox* m_photoFrame = nullptr;
    QLabel* m_image = nullptr;
    QImage m_picture;
    std::optional<QByteArray> m_newPhoto;
    void showPicture(const QByteArray& bytes);
    void clearPicture();
    QList<QWidget*> m_fieldWidgets; // in the order of m_def.fields
    QSet<QString> m_storedNull;     // number fields whose column held no value when shown
    QMetaObject::Connection m_focusConn;
};

} // namespace telvo::ui
