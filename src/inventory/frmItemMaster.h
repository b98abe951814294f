#pragma once
#include "inventory/InventoryMasterDialog.h"
#include "inventory/Items.h"
#include "inventory/ListRefresh.h"

#include <QDate>
#include <QGroupBox>
#include <QList>
#include <optional>
#include <utility>

class QComboBox;
class QLineEdit;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::inventory {

// The stock items as a master's list shows them: ITEM_MASTER by name or by
// code (the code as a number), "Namewise List", the messages of an item.
InventoryMasterDefinition itemsMaster(const QString& windowName, const QString& module,
                                      const QString& caption);

// "Item Master...": the catalogue of stock items with units, group, tag, rate,
// taxes, reorder level, minimum stock and expiry. Save asks add (and edit for
// a stored item), Delete asks delete, for the module "ITEM MASTER".
class frmItemMaster : public InventoryMasterDialog {
    Q_OBJECT
public:
    explicit frmItemMaster(QWidget* parent = nullptr);

    bool chooseItem(qint64 itemId) { return chooseRecord(itemId); }
    // F2 on one of the four lists: asks, marks the list and opens its master.
    void lookup(QComboBox* list);
    // The refill on activation (also run by the activation event).
    void activated();
    // The code check when the code field is left while adding (a warning only).
    bool warnRepeatedCode();

    std::optional<qint64> shownItem() const { return shownRecord(); }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool chooseRecord(qint64 itemId) override;
    void clearEntry() override;
    void emptied() override;
    void addOpened() override;
    void editOpened() override;
    void entryShown(bool entering) override { m_entry->setEnabled(entering); }
    bool onSave() override;
    void removeRecord(qint64 itemId) override;

private:
    void buildUi();
    bool checkFields();
    // The figure boxes with the decimals each keeps, and the refusal of a
    // text too large to read at them ("" when it fits).
    QList<std::pair<QLineEdit*, int>> figureBoxes() const;
    static QString figureRefusal(QLineEdit* box, const QString& text, int places);
    bool checkList(QComboBox* list);

    QDate m_loadedExpiry; // the expiry stored with the shown item
    ListRefresh m_lists;
    QGroupBox* m_entry = nullptr;
    QLineEdit *m_code = nullptr, *m_name = nullptr, *m_ratio = nullptr, *m_reorder = nullptr,
              *m_min = nullptr, *m_rate = nullptr, *m_vatPer = nullptr, *m_stPer = nullptr,
              *m_vatRs = nullptr, *m_stRs = nullptr;
    QComboBox *m_group = nullptr, *m_unit = nullptr, *m_altUnit = nullptr, *m_tag = nullptr;
    ui::DateEdit* m_expiry = nullptr;
};

// The fields of a number box: digits, the point and the colon only.
void numberBox(QLineEdit* box);

} // namespace telvo::inventory
