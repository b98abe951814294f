#pragma once
#include "inventory/Items.h"
#include "inventory/ListRefresh.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace telvo::ui {
class DateEdit;
class EntryList;
} // namespace telvo::ui

namespace telvo::inventory {

// "Item Master...": the catalogue of stock items with units, group, tag, rate,
// taxes, reorder level, minimum stock and expiry. Save asks add (and edit for
// a stored item), Delete asks delete, for the module "ITEM MASTER".
class frmItemMaster : public QDialog {
    Q_OBJECT
public:
    enum class State { Idle, Adding, Editing };
    explicit frmItemMaster(QWidget* parent = nullptr);

    void clickAdd();
    void clickEdit();
    void clickDelete();
    void clickClose();
    bool chooseItem(qint64 itemId);
    // F2 on one of the four lists: asks, marks the list and opens its master.
    void lookup(QComboBox* list);
    // The refill on activation (also run by the activation event).
    void activated();
    // The code check when the code field is left while adding (a warning only).
    bool warnRepeatedCode();

    State state() const { return m_state; }
    std::optional<qint64> shownItem() const { return m_shown; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void onLoad();
    void onAdd();
    void onEdit();
    bool onSave();
    bool onDelete();
    void fillItems();
    bool checkFields();
    bool checkList(QComboBox* list);
    void setEntering(bool entering);
    void clearFields();

    State m_state = State::Idle;
    std::optional<qint64> m_shown; // the item the screen loaded and acts on
    QDate m_loadedExpiry;          // the expiry stored with the shown item
    ListRefresh m_lists;
    QGroupBox *m_entry = nullptr, *m_existing = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_close = nullptr;
    QLineEdit *m_code = nullptr, *m_name = nullptr, *m_ratio = nullptr, *m_reorder = nullptr,
              *m_min = nullptr, *m_rate = nullptr, *m_vatPer = nullptr, *m_stPer = nullptr,
              *m_vatRs = nullptr, *m_stRs = nullptr;
    QComboBox *m_group = nullptr, *m_unit = nullptr, *m_altUnit = nullptr, *m_tag = nullptr;
    ui::DateEdit* m_expiry = nullptr;
    QCheckBox* m_byName = nullptr;
    ui::EntryList* m_items = nullptr;
};

// The fields of a number box: digits, the point and the colon only.
void numberBox(QLineEdit* box);

} // namespace telvo::inventory
