#pragma once
#include "inventory/InventoryMasterDialog.h"
#include "inventory/OpeningStock.h"

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace telvo::inventory {

// "Opening Balance Storewise...": the current firm's opening quantity of an
// item in each store. The item's own fields are shown for reference only
// (the item master keeps them); Save asks add and edit, Delete deletes the
// item itself (refused while opening rows or documents name it), for the
// module "OPENING STOCK MASTER".
class frmItemOpening : public InventoryMasterDialog {
    Q_OBJECT
public:
    enum class State { Idle, Shown, Editing };
    explicit frmItemOpening(QWidget* parent = nullptr);

    void clickAdd() override;
    void clickEdit() override;
    bool chooseItem(qint64 itemId);
    // The QTY cell of the store's line (the grid's order: stores by name).
    void setQuantity(const QString& store, const QString& qty);

    State state() const { return m_state; }
    QTableWidget* grid() const { return m_grid; }

protected:
    bool canDelete() const override { return m_state == State::Shown; }
    bool entering() const override { return m_state == State::Editing; }
    void cancelEntry() override;
    void forgetEntry() override { m_state = State::Idle; }

private:
    void buildUi();
    void onLoad();
    bool onSave();
    bool onDelete() override;
    void fillItems();
    void fillGrid(qint64 itemId);
    void setButtons();

    State m_state = State::Idle;
    std::optional<qint64> m_shown;
    QGroupBox* m_entry = nullptr;
    QLineEdit *m_code = nullptr, *m_name = nullptr, *m_measure = nullptr;
    QComboBox *m_unit = nullptr, *m_issueUnit = nullptr, *m_group = nullptr;
    QLabel *m_purchaseLabel = nullptr, *m_issueLabel = nullptr;
    QTableWidget* m_grid = nullptr;
};

} // namespace telvo::inventory
