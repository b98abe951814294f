#pragma once
#include "inventory/ListRefresh.h"
#include "inventory/PurchaseEntries.h"
#include "inventory/StockDocumentFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
class GridCellEditing;
} // namespace telvo::ui

namespace telvo::inventory {

class TypeAheadPick;

// What tells the goods receipt (against an order) from the direct purchase.
struct PurchaseScreenPolicy {
    bool fromOrder = false; // pending orders, the take mark, a net that is not typed over
    QString windowName, caption;
};

// The purchase entry screen, twice: "Stock Purchase Entry (From Order)..."
// (frmStockTransfer) and "Stock Purchase Entry..." (frmStockPurchase). A
// recalled entry is always rewritten by Edit; the pending order drives only
// Add and the take-over of its lines.
class PurchaseEntryScreen : public StockDocumentFrame {
    Q_OBJECT
public:
    PurchaseEntryScreen(PurchaseScreenPolicy policy, QWidget* parent = nullptr);

    // The line fields and Ins.
    void pickSupplier(qint64 vendorId);
    void pickItem(qint64 itemId);
    void setLineFields(const QString& qty, const QString& free, const QString& rate, const QString& vat);
    bool insertLine();
    void setTaken(int row, bool taken);
    // Choosing a pending order (goods receipt).
    bool choosePending(qint64 orderId);
    // The bill boxes by name (txtBillDisc, txtFrt ...): sets the text and works the net out again.
    void setBillBox(const QString& name, const QString& text);
    // A net typed over (kept to the paisa).
    void typeNet(const QString& text);
    QString netText() const;
    // The searches of the saved-entry list.
    void searchNumber(const QString& text);
    void searchInvoice(const QString& text);
    void fill();
    QTableWidget* grid() const { return m_grid; }
    ui::GridCellEditing* cellEditing() const { return m_editing; }
    // Leaving the grid: the total from the lines' amounts and the net.
    void gridLeft();
    // F2 in the supplier or item list: the question, the master, and the list marked to be read again.
    void askNewMaster(QComboBox* list);

protected:
    void fillDocuments() override;
    bool loadDocument(qint64 key) override;
    void clearEntry() override;
    bool saveDocument(std::optional<qint64> key) override;
    void settleFigures() override;
    bool typedFiguresTaken() override;
    // The bill's own amount boxes, each with the figure it holds.
    NamedBoxes billAmounts() const;
    bool deleteDocument(qint64 key) override;
    void entryOpened() override;
    bool canAdd() override;
    void linesChanged() override {
        m_linesChanged = true;
        gridLeft();
    }
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;

private:
    // A cell of a line typed over: the line is worked out again.
    void lineEdited(int row, int column);
    // One line worked out again: its issue quantities from its quantities by
    // the item's measure, its amount from quantity, rate and VAT.
    void workOutRow(int row);
    // Every line's amount worked out again; their sum.
    Money workOutLines();
    void fillList(const QString& sql, const QVariantMap& binds);
    void fillPending();
    void addGridLine(const PurchaseLine& l, bool taken);
    // The line of a grid row; with `typedColumn`, as it would stand with `typed` in that cell.
    PurchaseLine gridLine(int row, int typedColumn = -1, const QString& typed = {}) const;
    // Why a cell of the lines refuses `text` ("" when it takes it).
    QString cellRefusal(int row, int column, const QString& text) const;
    void recompute();
    BillFigures figures() const;
    // The units ("BX (1) = PC"), measure and VAT of an item, as the pick list moves or a pick is made.
    void showItemDetails(qint64 itemId);
    // After a line: "Do you want to add more Items???", then the item list or the bill discount.
    void askForMoreLines();
    // An issue quantity from a purchase quantity typed, by the measure shown.
    void convertToIssue(QLineEdit* typed, QLineEdit* issue);

    PurchaseScreenPolicy m_policy;
    QComboBox *m_vendor = nullptr, *m_item = nullptr, *m_pending = nullptr;
    TypeAheadPick *m_vendorAhead = nullptr, *m_itemAhead = nullptr;
    QLineEdit *m_invoice = nullptr, *m_receivedBy = nullptr, *m_remark = nullptr, *m_vendorCode = nullptr;
    QLineEdit *m_qty = nullptr, *m_free = nullptr, *m_issueQty = nullptr, *m_issueFree = nullptr,
              *m_rate = nullptr, *m_vat = nullptr;
    QLineEdit *m_total = nullptr, *m_disc = nullptr, *m_frt = nullptr, *m_labour = nullptr,
              *m_petrol = nullptr, *m_st = nullptr, *m_billVat = nullptr, *m_net = nullptr;
    QLineEdit *m_numberSearch = nullptr, *m_invoiceSearch = nullptr;
    QLabel* m_unitLabel = nullptr;
    QLabel* m_measureLabel = nullptr;
    ui::DateEdit *m_invoiceDate = nullptr, *m_receivedDate = nullptr;
    QTableWidget* m_grid = nullptr;
    ui::GridCellEditing* m_editing = nullptr;
    ListRefresh m_lists;
    ui::MasterAdd *m_supplierAdd = nullptr, *m_itemAdd = nullptr;
    bool m_recomputing = false;
    // A line inserted, typed over or deleted since the entry was opened or recalled.
    bool m_linesChanged = false;
};

class frmStockTransfer : public PurchaseEntryScreen {
    Q_OBJECT
public:
    explicit frmStockTransfer(QWidget* parent = nullptr);
};

class frmStockPurchase : public PurchaseEntryScreen {
    Q_OBJECT
public:
    explicit frmStockPurchase(QWidget* parent = nullptr);
};

} // namespace telvo::inventory
