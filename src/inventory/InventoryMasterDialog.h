#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QVariant;

namespace telvo::ui {
class EntryList;
}

namespace telvo::inventory {

// What sets one inventory master apart, as data: its module and caption, its
// "Search..." list and the table that fills it, and its messages.
struct InventoryMasterDefinition {
    QString windowName;             // e.g. frmItemMaster
    QString module;                 // the rights' module, e.g. "ITEM MASTER"
    QString caption;                // the window title, also the error log's caption
    QString checkCaption, listName; // chkName's caption and the list's name
    // The list's rows: key, name and code columns of `table`, ordered by name
    // or by code as chkName says; in code order each row shows `codeText`.
    QString table, keyColumn, nameColumn, codeColumn;
    std::function<QString(const QVariant& code, const QString& name)> codeText;
    QString goneText;   // a record chosen that another workstation deleted
    QString deleteWhat; // "Are you sure to Delete this <deleteWhat>"
    // A delete that fails in the database: "SYS Error 1003" (true) or the
    // error's own prompt with the fixed text (false).
    bool deleteFailureIsSysError = false;
    // A record chosen that is gone: the screen shows nothing (true) or keeps
    // what it showed (false).
    bool emptyWhenGone = true;
    // Whether Add opens a new record here (false: records are made elsewhere).
    bool adds = true;
};

// The inventory masters, one class: the entry frame the screen builds, the
// "Search..." frame with its order check box and list of stored records, the
// "Actions..." toolbar with cmdadd, cmdedit, cmddelete and cmdclose, and the
// states Idle, Adding and Editing. Save asks the add right (and the edit right
// for a stored record), Delete the delete right of the screen's module. Edit
// and delete act on the record the screen loaded, whatever the list shows
// since. Close cancels an entry in progress, otherwise closes the screen; the
// window's own close box closes it in any state without saving.
class InventoryMasterDialog : public QDialog {
    Q_OBJECT
public:
    enum class State { Idle, Adding, Editing };

    void clickAdd();
    void clickEdit();
    void clickDelete();
    void clickClose();

    State state() const { return m_state; }
    std::optional<qint64> shownRecord() const { return m_shown; }

protected:
    InventoryMasterDialog(InventoryMasterDefinition definition, QWidget* parent);

    // Makes the entry frame (fraentry) captioned `caption`, the "Search..."
    // frame (fraexisting) and the "Actions..." frame (fratoolbar, the four
    // buttons in a column, wired to the clicks).
    QGroupBox* buildEntryFrame(const QString& caption);
    QGroupBox* buildSearchFrame();
    QGroupBox* buildActionFrame();

    // Fills the list from the table, in the order chkName says (or by name).
    void fillList();
    void fillList(bool byName);
    // Shows a stored record chosen in the list (read by `load`, false when it
    // is gone); not while entering. True when shown.
    bool showChosen(qint64 key, const std::function<bool()>& load);
    // Back to the empty screen, nothing shown.
    void showEmpty();
    // Saves through `write`; a refusal or database failure is said and the
    // entry stays. Saved: the list read again and the screen emptied.
    bool saveEntry(const std::function<void()>& write);
    // Saves a record of the master's own table through `write`, which answers
    // its key; once saved, the lists of other screens that offer this table's
    // entries follow (the program-wide notice of a saved master entry).
    bool saveRecord(const std::function<qint64()>& write);
    // Sets the buttons' captions and states for the state and record shown.
    void showState();

    // What each screen supplies. The record chosen in the list (also what a
    // click in the list does), shown through showChosen.
    virtual bool chooseRecord(qint64 key) = 0;
    // Its fields emptied, for a new record and for the empty screen; and what
    // the empty screen clears besides.
    virtual void clearEntry() = 0;
    virtual void emptied() {}
    // A new record or an edit opened (the state and buttons already set).
    virtual void addOpened() {}
    virtual void editOpened() = 0;
    // Shows or locks the entry for the state (after the buttons).
    virtual void entryShown(bool entering) = 0;
    // The checks and the write of Save.
    virtual bool onSave() = 0;
    // The store's delete of the shown record.
    virtual void removeRecord(qint64 key) = 0;
    // The shown record let go (a cancel or a delete), before the screen empties.
    virtual void dropShown() {}

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

    State m_state = State::Idle;
    std::optional<qint64> m_shown; // the record the screen loaded and acts on
    QGroupBox* m_existing = nullptr;
    QCheckBox* m_byName = nullptr;
    ui::EntryList* m_list = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_close = nullptr;

private:
    bool onDelete();
    InventoryMasterDefinition m_def;
};

} // namespace telvo::inventory
