#include "inventory/StockReturnReports.h"

#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace telvo::inventory {

namespace {

// A return per page: the supplier at the head, the lines, the total.
const char* const kReturnDesign = R"(<report name="dsrStockReturn" title="RETURN TO SUPPLIER">
  <page size="A4" orientation="portrait" margins="10" fit="onesheet"/>
  <font family="Noto Sans" size="9"/>
  <group column="VRETURN_ID" order="none" newpage="true">
    <header height="46">
      <textobject name="txtFirmName" x="0" y="0" w="190" h="8" align="center" size="13" bold="true">STORE</textobject>
      <text x="0" y="8" w="190" h="7" align="center" size="11" bold="true" underline="true">RETURN TO SUPPLIER</text>
      <field x="0" y="17" w="95" h="6" bold="true">Return No : {VRETURN_CODE}</field>
      <field column="VRETURN_DATE" format="date" prefix="Date : " x="120" y="17" w="70" h="6" align="right"/>
      <field x="0" y="23" w="190" h="6">To : {VENDOR_NAME} ({VENDOR_CODE:number})</field>
      <field x="0" y="29" w="190" h="6">{VENDOR_AD1} {VENDOR_AD2} {CITY_NAME}</field>
      <text x="0" y="39" w="10" h="6" bold="true">S.No</text>
      <text x="10" y="39" w="24" h="6" bold="true">Code</text>
      <text x="34" y="39" w="70" h="6" bold="true">Item</text>
      <text x="104" y="39" w="18" h="6" bold="true">Unit</text>
      <text x="122" y="39" w="20" h="6" bold="true" align="right">Qty</text>
      <text x="142" y="39" w="22" h="6" bold="true" align="right">Rate</text>
      <text x="164" y="39" w="26" h="6" bold="true" align="right">Amount</text>
      <line x1="0" y1="45.5" x2="190" y2="45.5" width="0.3"/>
    </header>
    <footer height="34">
      <line x1="0" y1="1" x2="190" y2="1" width="0.3"/>
      <sum column="AMOUNT" format="money" prefix="Total : " x="120" y="2" w="70" h="6" align="right" bold="true"/>
      <field x="0" y="9" w="190" h="6">Remark : {REMARK}</field>
      <text x="0" y="26" w="60" h="6" align="center">Prepared By</text>
      <text x="130" y="26" w="60" h="6" align="center">Received By</text>
    </footer>
  </group>
  <detail height="6">
    <runningcount scope="VRETURN_ID" x="0" y="0" w="10" h="6"/>
    <field column="ITEM_CODE_TXT" x="10" y="0" w="24" h="6"/>
    <field column="ITEM_NAME" x="34" y="0" w="70" h="6"/>
    <field column="UNIT_CODE" x="104" y="0" w="18" h="6"/>
    <field column="ITEM_RETURNED" format="number" decimals="2" x="122" y="0" w="20" h="6" align="right"/>
    <field column="RATE" format="number" decimals="2" x="142" y="0" w="22" h="6" align="right"/>
    <field column="AMOUNT" format="money" x="164" y="0" w="26" h="6" align="right"/>
  </detail>
</report>)";

} // namespace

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
        "LEFT JOIN ITEM_UNIT u ON u.UNIT_ID = i.UNIT_ID");
    if (returnId) {
        q.sql += QStringLiteral(" WHERE r.VRETURN_ID = :r");
        q.binds[QStringLiteral(":r")] = QVariant::fromValue<qlonglong>(*returnId);
    }
    q.sql += QStringLiteral(" ORDER BY r.VRETURN_CODE_NUM DESC, d.VRTN_DETAIL_ID");
    return q;
}

void StockReturnReports::registerDesigns() {
    report::ReportLayout::registerBuiltInXml(QStringLiteral("dsrStockReturn"), QLatin1String(kReturnDesign));
}

rptStockReturn::rptStockReturn(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptStockReturn"), QStringLiteral("Return to Supplier..."),
                           QStringLiteral("dsrStockReturn"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_returns = new QComboBox(f);
    m_returns->setObjectName(QStringLiteral("cboReturn"));
    m_returns->setEditable(true);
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
        QStringLiteral("SELECT VRETURN_ID, VRETURN_CODE FROM VRETURN ORDER BY VRETURN_CODE_NUM DESC"), {},
        QStringLiteral("VRETURN_CODE"), QStringLiteral("VRETURN_ID"));
    m_returns->setCurrentIndex(-1);
    ui::requireChoiceOnLeave(m_returns);
}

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
