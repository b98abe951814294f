#pragma once
#include "platform/report/ReportQuery.h"
#include "platform/ui/ReportCriteriaScreen.h"

#include <QDate>
#include <QList>
#include <optional>

class QCheckBox;
class QComboBox;
class QListWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::inventory {

// The purchase reports. Keys and dates are bound; supplier, city, unit and
// stock group are outer-joined so no line of a bill disappears.
struct PurchaseReports {
    // One bill's lines, or every bill of one supplier.
    static report::ReportQuery bill(std::optional<qint64> entryId, std::optional<qint64> vendorId);
    // The lines received (by the entry's receiving date) in a period; unless
    // detailed, narrowed by the ticked groups, suppliers and items: any ticked
    // entry of one list, every list that has a tick.
    static report::ReportQuery registerRows(const QDate& from, const QDate& to, bool detailed,
                                            const QList<qint64>& groups, const QList<qint64>& suppliers,
                                            const QList<qint64>& items);
};

// "Purchase Details...": one purchase bill, or with "Detailed Report" every
// bill of the chosen supplier.
class rptStockPurchase : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptStockPurchase(QWidget* parent = nullptr);
    void GetReport() override;
    void chooseVendor(qint64 vendorId);

    QComboBox* vendors() const { return m_vendors; }
    QComboBox* bills() const { return m_bills; }
    QCheckBox* detailed() const { return m_detailed; }

private:
    void listBills(std::optional<qint64> vendorId);
    QComboBox *m_vendors = nullptr, *m_bills = nullptr;
    QCheckBox* m_detailed = nullptr;
};

// "Daily Purchase Report..." and its item-wise twin: the purchase lines of a period.
class PurchaseRegisterScreen : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    PurchaseRegisterScreen(bool itemwise, QWidget* parent = nullptr);
    void GetReport() override;
    void setPeriod(const QDate& from, const QDate& to);
    void tick(const char* list, qint64 key);

    QCheckBox* detailed() const { return m_detailed; }

private:
    bool m_itemwise;
    ui::DateEdit *m_from = nullptr, *m_to = nullptr;
    QListWidget *m_groups = nullptr, *m_suppliers = nullptr, *m_items = nullptr;
    QCheckBox* m_detailed = nullptr;
};

class rptStorePurchase : public PurchaseRegisterScreen {
    Q_OBJECT
public:
    explicit rptStorePurchase(QWidget* parent = nullptr) : PurchaseRegisterScreen(false, parent) {}
};

class rptStorePurchaseItem : public PurchaseRegisterScreen {
    Q_OBJECT
public:
    explicit rptStorePurchaseItem(QWidget* parent = nullptr) : PurchaseRegisterScreen(true, parent) {}
};

} // namespace telvo::inventory
