#pragma once
#include "inventory/InventoryMasterDialog.h"
#include "inventory/OpeningStock.h"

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
    explicit frmItemOpening(QWidget* parent = nullptr);

    bool chooseItem(qint64 itemId) { return chooseRecord(itemId); }
    // The QTY cell of the store's line (the grid's order: stores by name).
    void setQuantity(const QString& store, const QString& qty);

    QTableWidget* grid() const { return m_grid; }

protected:
    bool chooseRecord(qint64 itemId) override;
    void clearEntry() override;
    void editOpened() override;
    void entryShown(bool entering) override;
    bool onSave() override;
    void removeRecord(qint64 itemId) override;
    void dropShown() override;

private:
    void buildUi();
    void fillGrid(qint64 itemId);

    QGroupBox* m_entry = nullptr;
    QLineEdit *m_code = nullptr, *m_name = nullptr, *m_measure = nullptr;
    QComboBox *m_unit = nullptr, *m_issueUnit = nullptr, *m_group = nullptr;
    QLabel *m_purchaseLabel = nullptr, *m_issueLabel = nullptr;
    QTableWidget* m_grid = nullptr;
};

} // namespace telvo::inventory
