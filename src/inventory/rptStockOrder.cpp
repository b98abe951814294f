/*
 * Lets the clerk pick one purchase order, or all of them, and shows the order slips in the report
 * viewer. Both concrete screens only pass a window name, a design and the heading flag to
 * OrderPrintScreen, which does the work. GetReport turns the criteria into a
 * PurchaseOrders::slipRows query.
 */
#include "inventory/rptStockOrder.h"

#include "inventory/PurchaseOrders.h"
#include "platform/ui/Combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace telvo::inventory {

OrderPrintScreen::OrderPrintScreen(const QString& windowName, const QString& design, bool firmHeading,
                                   QWidget* parent)
    : ReportCriteriaScreen(windowName, QStringLiteral("Order Form Printing..."), design, parent),
      m_firmHeading(firmHeading) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    auto* label = new QLabel(QStringLiteral("Selection :"), f);
    label->setObjectName(QStringLiteral("Label1"));
    m_orders = new QComboBox(f);
    m_orders->setObjectName(QStringLiteral("cboOrderNo"));
    m_orders->setEditable(true);
    // The box can be typed in, but typed text never becomes a new entry.
    m_orders->setInsertPolicy(QComboBox::NoInsert);
    m_orders->setMinimumContentsLength(16);
    m_detailed = new QCheckBox(QStringLiteral("Detailed Report"), f);
    m_detailed->setObjectName(QStringLiteral("chkDetailed"));
    reportButton()->setText(QStringLiteral("Get Report"));
    g->addWidget(label, 0, 0);
    g->addWidget(m_orders, 0, 1);
    g->addWidget(m_detailed, 0, 2);
    g->addWidget(reportButton(), 0, 3);
    g->setColumnStretch(4, 1);
    // The detailed report covers every order, so the choice of one is disabled while it is ticked.
    connect(m_detailed, &QCheckBox::toggled, m_orders, [this](bool on) { m_orders->setEnabled(!on); });
    ui::fillCombo(
        m_orders,
        QStringLiteral("SELECT ORD_ID, ORD_CODE FROM ORDER_MASTER ORDER BY ORD_NUMBER DESC NULLS LAST"), {},
        QStringLiteral("ORD_CODE"), QStringLiteral("ORD_ID"));
    // Starts without a choice, so that the newest order is not printed merely because it heads the
    // list.
    m_orders->setCurrentIndex(-1);
    if (!m_firmHeading)
        setViewText(QStringLiteral("txtFirmName"), QString());
}

void OrderPrintScreen::GetReport() {
    if (m_detailed->isChecked()) {
        // nullopt puts no single order on the query, so this path needs no choice.
        showQuery(PurchaseOrders::slipRows(std::nullopt));
        return;
    }
    // Guards the comboKey call below, which needs a chosen order.
    if (!needChoice(m_orders, QStringLiteral("Select a ORDER Number... ")))
        return;
    showQuery(PurchaseOrders::slipRows(ui::comboKey(m_orders)));
}

rptStockOrderRate::rptStockOrderRate(QWidget* parent)
    : OrderPrintScreen(QStringLiteral("rptStockOrderRate"), QStringLiteral("dsrStockOrderRate"), false,
                       parent) {}

rptStockOrder::rptStockOrder(QWidget* parent)
    : OrderPrintScreen(QStringLiteral("rptStockOrder"), QStringLiteral("dsrStockOrder"), true, parent) {}

} // namespace telvo::inventory
