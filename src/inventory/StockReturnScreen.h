#pragma once
#include "inventory/StockDocumentFrame.h"
#include "inventory/StockReturns.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::inventory {

class TypeAheadPick;

// The three return screens, one class: "Item Return from Staff..."
// (frmItemReturn, the employee who returns), "Return to Supplier..."
// (frmReturnToVendor, the supplier; its slip is printed after each save) and
// "Breakage / Expiry / Dump..." (frmBreakageExpiry, no party). A line is held
// at Insert against the stock of the item actually chosen (a return from
// staff against what that employee still holds), less the grid's lines of the
// item; the writer holds it again when the document is saved.
class StockReturnScreen : public StockDocumentFrame {
    Q_OBJECT
public:
    enum Column {
        ColNo,
        ColCode,
        ColName,
        ColQty,
        ColFigure,
        ColUnit,
        ColRate,
        ColAmt,
        ColItem,
        ColumnCount
    };

    StockReturnScreen(ReturnKind kind, QWidget* parent = nullptr);
    ~StockReturnScreen() override;

    ReturnKind kind() const { return m_kind; }
    // The pick of an item (as from lstItem): its rate and its stock figure in lblQty.
    void pickItem(qint64 itemId);
    // The pick of the party by key (employee SNO, supplier VENDOR_ID).
    bool pickParty(qint64 key);
    void setLineFields(const QString& qty, const QString& rate);
    bool insertLine();
    QTableWidget* grid() const { return m_grid; }
    // Prints a stored return to a supplier straight to the printer.
    bool printSlip(qint64 key);

protected:
    void fillDocuments() override;
    bool loadDocument(qint64 key) override;
    void clearEntry() override;
    bool saveDocument(std::optional<qint64> key) override;
    bool deleteDocument(qint64 key) override;
    void printDocument(qint64 key) override;
    QString noDocumentToPrint() const override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // F2 in the item or supplier list of the return to supplier: the question,
    // then the master, the list read again once back.
    void askNewMaster(bool item);
    void fillParties();
    void fillItems();
    void addRow(const ReturnLine& l);
    // What may be returned of an item besides the document's lines of it.
    TenThousandths availableBeside(qint64 itemId) const;
    qint64 partyKey() const;

    ReturnKind m_kind;
    ui::DateEdit* m_date = nullptr;
    QComboBox* m_party = nullptr; // none for breakage
    QListWidget* m_partyPick = nullptr;
    TypeAheadPick* m_partyAhead = nullptr;
    QLineEdit *m_remark = nullptr, *m_qty = nullptr, *m_rate = nullptr;
    QComboBox* m_item = nullptr;
    QListWidget* m_itemPick = nullptr;
    QLabel* m_stock = nullptr;
    QTableWidget* m_grid = nullptr;
    bool m_refillParties = false, m_refillItems = false;
    ui::MasterAdd *m_partyAdd = nullptr, *m_itemAdd = nullptr;
};

class frmItemReturn : public StockReturnScreen {
    Q_OBJECT
public:
    explicit frmItemReturn(QWidget* parent = nullptr) : StockReturnScreen(ReturnKind::FromStaff, parent) {}
};

class frmReturnToVendor : public StockReturnScreen {
    Q_OBJECT
public:
    explicit frmReturnToVendor(QWidget* parent = nullptr)
        : StockReturnScreen(ReturnKind::ToSupplier, parent) {}
};

class frmBreakageExpiry : public StockReturnScreen {
    Q_OBJECT
public:
    explicit frmBreakageExpiry(QWidget* parent = nullptr) : StockReturnScreen(ReturnKind::Breakage, parent) {}
};

} // namespace telvo::inventory
