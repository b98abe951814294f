/*
 * Reads returns to suppliers for printing and offers the screen that chooses among them. The query
 * builder makes one statement for both uses, one return or all of them, and the screen only
 * decides which key to pass. The same builder serves the slip printed from the return entry
 * screen, so a change to its columns reaches both.
 */
#include "inventory/StockReturnReports.h"

#include "platform/db/BoundValue.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace telvo::inventory {

// Without a key no WHERE is added and every return is read. Quantities and rates are stored as
// ten-thousandths and divided here, so a stored 125000 comes out as 12.5; AMOUNT is passed on as
// stored. The inner join to the lines means a return without lines gives no row.
report::ReportQuery StockReturnReports::rows(std::optional<qint64> returnId) {
    report::ReportQuery q;
    q.sql = QStringLiteral(
        "SELECT c.CITY_NAME, v.VENDOR_CODE, v.VENDOR_NAME, v.VENDOR_AD1, v.VENDOR_AD2, i.ITEM_CODE, "
        "i.ITEM_CODE_TXT, i.ITEM_NAME, i.ITEM_RT / 10000.0 AS ITEM_RT, u.UNIT_CODE, u.UNIT_NAME, r.*, "
        "d.ITEM_RETURNED / 10000.0 AS ITEM_RETURNED, d.RATE / 10000.0 AS RATE, d.AMOUNT "
        "FROM VRETURN r JOIN VRETURN_DETAIL d ON d.VRETURN_ID = r.VRETURN_ID "
        "LEFT JOIN VENDOR_MASTER v ON v.VENDOR_ID = r.VENDOR_ID "
        "LEFT JOIN CITY_MASTER c ON c.CITY_ID = v.CITY_ID "
        "LEFT JOIN ITEM_MASTER i ON i.ITEM_ID = d.ITEM_ID "
        "LEFT JOIN ITEM_UNIT u ON u.UNIT_ID = i.ISSUE_UNIT_ID");
    if (returnId) {
        q.sql += QStringLiteral(" WHERE r.VRETURN_ID = :r");
        q.binds[QStringLiteral(":r")] = db::bigint(*returnId);
    }
    // The newest code number comes first, returns without a number come last, and lines follow
    // their own key.
    q.sql += QStringLiteral(" ORDER BY r.VRETURN_CODE_NUM DESC NULLS LAST, d.VRTN_DETAIL_ID");
    return q;
}

rptStockReturn::rptStockReturn(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptStockReturn"), QStringLiteral("Return to Supplier..."),
                           QStringLiteral("dsrStockReturn"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_returns = new QComboBox(f);
    m_returns->setObjectName(QStringLiteral("cboReturn"));
    m_returns->setEditable(true);
    // Text typed into the editable box and confirmed with Enter must not become an entry, as it
    // would have no return key behind it.
    m_returns->setInsertPolicy(QComboBox::NoInsert);
    m_returns->setMinimumContentsLength(16);
    m_detailed = new QCheckBox(QStringLiteral("Detailed Report"), f);
    m_detailed->setObjectName(QStringLiteral("chkDetailed"));
    reportButton()->setText(QStringLiteral("Get Report"));
    g->addWidget(new QLabel(QStringLiteral("Selection :"), f), 0, 0);
    g->addWidget(m_returns, 0, 1);
    g->addWidget(m_detailed, 0, 2);
    g->addWidget(reportButton(), 0, 3);
    g->setColumnStretch(4, 1);
    connect(m_detailed, &QCheckBox::toggled, m_returns, [this](bool on) { m_returns->setEnabled(!on); });
    // Every firm's returns, newest first.
    ui::fillCombo(
        m_returns,
        QStringLiteral(
            "SELECT VRETURN_ID, VRETURN_CODE FROM VRETURN ORDER BY VRETURN_CODE_NUM DESC NULLS LAST"),
        {}, QStringLiteral("VRETURN_CODE"), QStringLiteral("VRETURN_ID"));
    // Starts with nothing chosen, so the first report needs a deliberate pick.
    m_returns->setCurrentIndex(-1);
    ui::requireChoiceOnLeave(m_returns);
}

// The check box wins over the combo: when it is ticked, any return still selected is ignored.
void rptStockReturn::GetReport() {
    if (m_detailed->isChecked()) {
        showQuery(StockReturnReports::rows(std::nullopt));
        return;
    }
    if (!needChoice(m_returns, QStringLiteral("Select a Voucher... ")))
        return;
    showQuery(StockReturnReports::rows(ui::comboKey(m_returns)));
}

} // namespace telvo::inventory
