#pragma once
#include "platform/ui/ReportCriteriaScreen.h"

class QCheckBox;
class QComboBox;

namespace telvo::inventory {

// "Order Form Printing...": one order, or every order with "Detailed Report",
// in the screen's own viewer. The two screens differ only in their design
// (with or without rates) and in whether the firm's name heads it.
class OrderPrintScreen : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    OrderPrintScreen(const QString& windowName, const QString& design, bool firmHeading,
                     QWidget* parent = nullptr);
    void GetReport() override;

    QComboBox* orders() const { return m_orders; }
    QCheckBox* detailed() const { return m_detailed; }

private:
    bool m_firmHeading;
    QComboBox* m_orders = nullptr;
    QCheckBox* m_detailed = nullptr;
};

class rptStockOrderRate : public OrderPrintScreen {
    Q_OBJECT
public:
    explicit rptStockOrderRate(QWidget* parent = nullptr);
};

class rptStockOrder : public OrderPrintScreen {
    Q_OBJECT
public:
    explicit rptStockOrder(QWidget* parent = nullptr);
};

} // namespace telvo::inventory
