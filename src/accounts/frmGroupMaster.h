#pragma once
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace telvo::ui {
class EntryList;
}

namespace telvo::accounts {

// "Group Master...": lists every account group, shows a chosen group's name and
// parent, adds groups and changes or deletes those that are not main groups.
class frmGroupMaster : public QDialog {
    Q_OBJECT
public:
    explicit frmGroupMaster(QWidget* parent = nullptr);

    // The buttons as the user presses them.
    void clickAdd(); // Add, or Save while a group is being entered
    void clickEdit();
    void clickDelete();
    void clickClose(); // Close, or Cancel while a group is being entered

    void onLoad(); // back to browsing
    void onAdd();
    bool onSave(); // true when the group was written
    // Shows the group, as a click on the list does.
    bool chooseGroup(int groupId);

    bool isEntering() const { return m_mode != Mode::Browse; }
    ui::EntryList* groupList() const { return m_groups; }
    ui::EntryList* underGroupList() const { return m_under; }

protected:
    void reject() override; // Esc presses Close/Cancel
    // Closing always closes (the close box, Esc, the Close button, close()).
    void closeEvent(QCloseEvent* e) override;

private:
    enum class Mode { Browse, New, Edit };
    void fillGroups();
    void setEntering(bool entering);
    void showGroup(qint64 id);

    Mode m_mode = Mode::Browse;
    QGroupBox* m_existing = nullptr;
    QGroupBox* m_entry = nullptr;
    ui::EntryList* m_groups = nullptr;
    QLineEdit* m_name = nullptr;
    ui::EntryList* m_under = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace telvo::accounts
