#pragma once
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace telvo::ui {
class EntryList;
}

namespace telvo::inventory {

// The frame shared by the inventory masters: the "Search..." frame with its
// order check box and list of stored records, the "Actions..." toolbar with
// cmdadd, cmdedit, cmddelete and cmdclose, and the Delete and Close handling.
// Delete asks the delete right of the screen's module; Close cancels an entry
// in progress, otherwise closes the screen; the window's own close box closes
// it in any state without saving.
class InventoryMasterDialog : public QDialog {
    Q_OBJECT
public:
    virtual void clickAdd() = 0;
    virtual void clickEdit() = 0;
    void clickDelete();
    void clickClose();

protected:
    InventoryMasterDialog(const QString& module, QWidget* parent);

    // Makes the "Search..." frame (fraexisting) with the check box chkName
    // captioned `checkCaption` over the list named `listName`.
    QGroupBox* buildSearchFrame(const QString& checkCaption, const QString& listName);
    // Makes the "Actions..." frame (fratoolbar) with the four buttons in a
    // column, wired to clickAdd, clickEdit, clickDelete and clickClose.
    QGroupBox* buildActionFrame();

    // Asks "Are you sure to Delete this <what>" (Yes/No); true on Yes.
    static bool confirmDelete(const QString& what);

    // True while a record is shown and nothing is being entered.
    virtual bool canDelete() const = 0;
    virtual bool onDelete() = 0;
    // True while a record is being added or edited.
    virtual bool entering() const = 0;
    // Drops the entry in progress and shows the empty screen.
    virtual void cancelEntry() = 0;
    // Puts the screen back to idle as it closes.
    virtual void forgetEntry() = 0;

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

    QGroupBox* m_existing = nullptr;
    QCheckBox* m_byName = nullptr;
    ui::EntryList* m_list = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_close = nullptr;

private:
    QString m_module;
};

} // namespace telvo::inventory
