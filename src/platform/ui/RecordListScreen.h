#pragma once
#include "platform/core/MessageService.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace telvo::db {
class DbError;
}

namespace telvo::ui {

class EntryList;

// The list-and-record frame of the masters whose records are written by a
// class of their area (account groups, ledgers, fee heads): the existing
// entries (fraExisting) beside the entry frame (fraEntry), and a toolbar
// (fraToolbar) with Add/Save, Edit, Delete and Close/Cancel. Browsing, a click
// on the list shows the entry; Add and Edit enter it, Save asks the add right
// (and the edit right while editing), runs the screen's checks and the form's
// field checks, writes through the screen and goes back to browsing; Delete
// asks the delete right and a question first. A screen file holds only its
// fields, its checks and how it reads and writes a record.
class RecordListScreen : public QDialog {
    Q_OBJECT
public:
    struct Frame {
        QString windowName, caption;
        QString listName;        // objectName of the entry list, e.g. "cboLedger"
        bool listSorted = false; // alphabetical, else in the order read
        QStringList buttons;     // objectNames in toolbar order: add, edit, delete, close
        QString module;          // the rights asked by Save and Delete
        QString title;           // title of the screen's warnings
        QString deleteQuestion;  // e.g. "Are you sure to Delete this Ledger"
    };
    RecordListScreen(Frame frame, QWidget* parent = nullptr);

    void clickAdd(); // Add, or Save while an entry is being entered
    void clickEdit();
    void clickDelete();
    void clickClose(); // Close, or Cancel while an entry is being entered

    void onLoad(); // back to browsing, the fields cleared
    void onAdd();
    bool onSave(); // true when the entry was written
    bool chooseEntry(qint64 id);

    bool isEntering() const { return m_mode != Mode::Browse; }
    EntryList* existingList() const { return m_list; }

protected:
    enum class Mode { Browse, New, Edit };
    Mode mode() const { return m_mode; }
    QGroupBox* entryFrame() const { return m_entry; }
    QFormLayout* entryForm() const { return m_form; }
    // The screen's first field: it takes the focus on Add and Edit.
    void setFirstField(QWidget* field) { m_first = field; }
    // A name box of the entry frame: trimmed when left, refused empty with `emptyMessage`.
    QLineEdit* nameField(const QString& name, int maxLength, const QString& emptyMessage);
    // A warning titled as the screen's.
    void warn(const QString& text) const;
    // Reads the list of existing entries again (a failure is reported).
    void refill();
    // What a screen does with its records.
    struct Records {
        // The entries of the list, text and key.
        std::function<std::vector<std::pair<QString, qint64>>()> entries;
        // Empties the fields the screen clears between entries.
        std::function<void()> clear;
        // Shows the chosen entry's record (the name is shown already).
        std::function<void(qint64 id)> show;
        // Whether the entry may be changed or deleted (the screen may say why); empty: every entry.
        std::function<bool(qint64 id)> mayChange;
        // The screen's own checks of a Save, before the form's field checks; empty: none.
        std::function<bool()> check;
        // Writes the entry (the chosen key while editing); throws db::DbError.
        std::function<void(std::optional<qint64> id)> write;
        // Deletes the entry; throws db::DbError.
        std::function<void(qint64 id)> remove;
    };
    // Takes the screen's records, reads the entries and shows the browsing
    // state: the end of a screen's constructor.
    void load(Records records);
    // The name box is filled (the text of a Save's first check).
    bool requireName();
    // An entry of the list is chosen; otherwise the warning and the focus there.
    bool requireChoice(EntryList* list, const QString& message);

    void reject() override; // Esc presses Close/Cancel
    // Closing always closes (the close box, Esc, the Close button, close()).
    void closeEvent(QCloseEvent* e) override;

private:
    void setEntering(bool entering);
    void show(qint64 id);

    Frame m_def;
    Mode m_mode = Mode::Browse;
    QGroupBox* m_existing = nullptr;
    QGroupBox* m_entry = nullptr;
    QFormLayout* m_form = nullptr;
    EntryList* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QString m_nameMessage;
    QWidget* m_first = nullptr;
    Records m_records;
    QPushButton* m_add = nullptr;
};

} // namespace telvo::ui
