#pragma once
#include "inventory/ListRefresh.h"
#include "inventory/PurchaseOrders.h"
#include "inventory/StockDocumentFrame.h"

namespace telvo::report {
class Report;
}

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::inventory {

class TypeAheadPick;

// "Order Form...": the purchase orders (request orders) to suppliers. Lists the
// open orders; one received meanwhile can be neither changed nor deleted. The
// save offers to print the order slip at once.
class frmStockPurchaseOrder : public StockDocumentFrame {
    Q_OBJECT
public:
    explicit frmStockPurchaseOrder(QWidget* parent = nullptr);

    // The line fields and the Ins button.
    void pickSupplier(qint64 vendorId);
    void pickItem(qint64 itemId);
    bool insertLine();
    // The printing of the slip (false, after saying so, when it did not
    // print): after the save and with F5 on the design's paper, from the Print
    // button on Legal paper, landscape.
    enum class PrintCall { AfterSave, List, Button };
    bool printSlip(qint64 orderId, PrintCall call = PrintCall::AfterSave);
    // The slip of one order laid out for that call's paper.
    static report::Report slipReport(qint64 orderId, PrintCall call);

protected:
    void fillDocuments() override;
    bool loadDocument(qint64 key) override;
    void clearEntry() override;
    bool saveDocument(std::optional<qint64> key) override;
    bool deleteDocument(qint64 key) override;
    void printDocument(qint64 key) override;
    void printFromList(qint64 key) override { printSlip(key, PrintCall::List); }
    QString noDocumentToPrint() const override {
        return QStringLiteral("No ORDER FORM Selected for Printing");
    }
    void entryOpened() override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addGridLine(const OrderLine& l);
    void fillAllSuppliers();
    void fillAllItems();

    QComboBox *m_vendor = nullptr, *m_item = nullptr;
    TypeAheadPick *m_vendorAhead = nullptr, *m_itemAhead = nullptr;
    QLineEdit *m_requestNo = nullptr, *m_receivedBy = nullptr, *m_remark = nullptr, *m_qty = nullptr,
              *m_rate = nullptr, *m_vendorCode = nullptr;
    ui::DateEdit *m_requestDate = nullptr, *m_receivedDate = nullptr;
    QTableWidget* m_grid = nullptr;
    bool m_itemMarked = false;
    ui::MasterAdd* m_itemAdd = nullptr;
};

} // namespace telvo::inventory
