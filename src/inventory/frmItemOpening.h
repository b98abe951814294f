#pragma once
#include "inventory/OpeningStock.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvo::ui {
class EntryList;
}

namespace telvo::inventory {

// "Opening Balance Storewise...": the current firm's opening quantity of an
// item in each store. The item's own fields are shown for reference only
// (the item master keeps them); Save asks add and edit, Delete deletes the
// item itself (refused while opening rows or documents name it), for the
// module "OPENING STOCK MASTER".
class frmItemOpening : public QDialog {
    Q_OBJECT
public:
    enum class State { Idle, Shown, Editing };
    explicit frmItemOpening(QWidget* parent = nullptr);

    void clickAdd();
    void clickEdit();
    void clickDelete();
    void clickClose();
    bool chooseItem(qint64 itemId);
    // The QTY cell of the store's line (the grid's order: stores by name).
    void setQuantity(const QString& store, const QString& qty);

    State state() const { return m_state; }
    QTableWidget* grid() const { return m_grid; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void onLoad();
    bool onSave();
    bool onDelete();
    void fillItems();
    void fillGrid(qint64 itemId);
    void setButtons();

    State m_state = State::Idle;
    std::optional<qint64> m_shown;
    QGroupBox *m_entry = nullptr, *m_existing = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_close = nullptr;
    QLineEdit *m_code = nullptr, *m_name = nullptr, *m_measure = nullptr;
    QComboBox *m_unit = nullptr, *m_issueUnit = nullptr, *m_group = nullptr;
    QLabel *m_purchaseLabel = nullptr, *m_issueLabel = nullptr;
    QTableWidget* m_grid = nullptr;
    QCheckBox* m_byName = nullptr;
    ui::EntryList* m_items = nullptr;
};

} // namespace telvo::inventory
