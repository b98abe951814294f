#pragma once
#include "inventory/IssueSlips.h"
#include "inventory/ListRefresh.h"
#include "inventory/StockDocumentFrame.h"

#include <memory>

class QComboBox;
class QGridLayout;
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
class IssueSlipScreen;

// Who receives a slip: a member of the current firm's staff, a person named
// by hand, or a current student's enrolment. Each kind brings its own fields,
// its check before a save and how it reads and shows its part of the slip.
class SlipRecipient {
public:
    virtual ~SlipRecipient() = default;
    // Puts its fields into the entry frame from `row` on; the rows it took.
    virtual int build(IssueSlipScreen* screen, QGridLayout* g, int row) = 0;
    virtual void fill() {} // its lists, read again
    virtual void clear() = 0;
    // False (after its message) when the slip names no recipient.
    virtual bool check() = 0;
    virtual void put(IssueSlip& s) const = 0;
    virtual void show(const IssueSlip& s) = 0;
    // A pick of a recipient by key (staff SNO, student SEM_ID), as from its pick list.
    virtual bool pick(qint64 key) {
        (void)key;
        return false;
    }
    virtual void activated() {}
    virtual QWidget* firstField() const = 0;
    virtual QString truckLabel() const { return QStringLiteral("Truck No :"); }
};

// The issue slip screen, three times: "Issue..." (frmGatePass, to staff),
// "Issue to Others..." (frmGatePassOther) and "Stock Issue to Students..."
// (frmGatePassStudent). Lines are worked out exactly; the item's stock figure
// is shown on every pick and stored with each line (REM); nothing is refused
// for stock. The receipt is printed straight after every save.
class IssueSlipScreen : public StockDocumentFrame {
    Q_OBJECT
public:
    enum Column {
        ColNo,
        ColItem,
        ColName,
        ColUnit,
        ColX,
        ColQty,
        ColFree,
        ColNet,
        ColRem,
        ColRate,
        ColVat,
        ColAmt,
        ColVAmt,
        ColumnCount
    };

    IssueSlipScreen(SlipKind kind, QWidget* parent = nullptr);
    ~IssueSlipScreen() override;

    SlipKind kind() const { return m_kind; }
    // The pick of an item (as from lstItem): its rate and its stock figure.
    void pickItem(qint64 itemId);
    // The pick of a recipient by key (staff SNO, student SEM_ID).
    bool pickRecipient(qint64 key) { return m_recipient->pick(key); }
    void setLineFields(const QString& qty, const QString& free, const QString& units, const QString& rate,
                       const QString& vat);
    bool insertLine();
    // Leaving the grid: the total from the lines' AMT and the net.
    void gridLeft();
    // Leaving a cell: the row's NET, AMT and V AMT worked out again.
    void workOutRow(int row);
    void setBillBox(const QString& name, const QString& text);
    QString billBox(const QString& name) const;
    // Prints the stored slip straight to the printer; false (after saying
    // so) when it could not.
    bool printReceipt(qint64 slipId);
    QTableWidget* grid() const { return m_grid; }
    ui::GridCellEditing* cellEditing() const { return m_editing; }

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
    void printDocument(qint64 key) override { printReceipt(key); }
    QString noDocumentToPrint() const override {
        return QStringLiteral("No ISSUE SLIP Selected for Printing");
    }
    void entryOpened() override;
    void lineRemoving() override;
    void linesChanged() override { gridLeft(); }
    bool event(QEvent* e) override;

private:
    void addRow(const IssueLine& l);
    // The line of a grid row; with `typedColumn`, as it would stand with `typed` in that cell.
    IssueLine rowLine(int row, int typedColumn = -1, const QString& typed = {}) const;
    // Why a cell of the lines refuses `text` ("" when it takes it).
    QString cellRefusal(int row, int column, const QString& text) const;
    // The stock of an item in hand besides the slip's lines of it.
    TenThousandths inHandBeside(qint64 itemId) const;
    BillFigures figures() const;
    void recomputeNet();
    void openItemMaster();

    SlipKind m_kind;
    std::unique_ptr<SlipRecipient> m_recipient;
    ui::DateEdit* m_date = nullptr;
    QLineEdit *m_truck = nullptr, *m_requestedBy = nullptr, *m_remark = nullptr;
    QComboBox* m_item = nullptr;
    // The item list, read again once the screen is back from the item master
    // opened from it, keeping the item chosen.
    ListRefresh m_lists;
    QListWidget* m_itemPick = nullptr;
    QLabel* m_stock = nullptr;
    QLineEdit *m_qty = nullptr, *m_free = nullptr, *m_units = nullptr, *m_rate = nullptr, *m_vat = nullptr;
    QLineEdit *m_total = nullptr, *m_disc = nullptr, *m_st = nullptr, *m_billVat = nullptr, *m_net = nullptr;
    QTableWidget* m_grid = nullptr;
    ui::GridCellEditing* m_editing = nullptr;
    bool m_recomputing = false;
};

class frmGatePass : public IssueSlipScreen {
    Q_OBJECT
public:
    explicit frmGatePass(QWidget* parent = nullptr) : IssueSlipScreen(SlipKind::Staff, parent) {}
};

class frmGatePassOther : public IssueSlipScreen {
    Q_OBJECT
public:
    explicit frmGatePassOther(QWidget* parent = nullptr) : IssueSlipScreen(SlipKind::Others, parent) {}
};

class frmGatePassStudent : public IssueSlipScreen {
    Q_OBJECT
public:
    explicit frmGatePassStudent(QWidget* parent = nullptr) : IssueSlipScreen(SlipKind::Student, parent) {}
};

} // namespace telvo::inventory
