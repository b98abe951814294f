#include "inventory/PurchaseReports.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace telvo::inventory {

namespace {
QVariant key(qint64 v) {
    return QVariant::fromValue<qlonglong>(v);
}

const char* const kBillSelect =
    "SELECT CITY_MASTER.CITY_NAME, VENDOR_MASTER.VENDOR_CODE, VENDOR_MASTER.VENDOR_NAME, "
    "VENDOR_MASTER.VENDOR_AD1, "
    "VENDOR_MASTER.VENDOR_AD2, ITEM_MASTER.ITEM_CODE / 10000.0 AS ITEM_CODE, ITEM_MASTER.ITEM_NAME, "
    "ITEM_MASTER.ITEM_RT / 10000.0 AS ITEM_RT, ITEM_UNIT.UNIT_CODE, ITEM_UNIT.UNIT_NAME, STN_MASTER.STN_ID, "
    "STN_MASTER.STN_NUMBER, STN_MASTER.PO_NO, STN_MASTER.PO_DATE, STN_MASTER.RECEIVED_BY, "
    "STN_MASTER.RECEIVED_DATE, "
    "STN_MASTER.ORD_CODE, STN_MASTER.REMARK, STN_MASTER.BILL_TOTAL, STN_MASTER.BILL_DISC, STN_MASTER.BILL_ST "
    "/ "
    "10000.0 AS BILL_ST, STN_MASTER.BILL_VAT / 10000.0 AS BILL_VAT, STN_MASTER.FREIGHT_TOTAL, "
    "STN_MASTER.LABOUR_TOTAL, "
    "STN_MASTER.PETROL_TOTAL, STN_MASTER.BILL_NET, STN_DETAIL.QUANTITY / 10000.0 AS QUANTITY, "
    "STN_DETAIL.QUANTITY_FREE / 10000.0 AS QUANTITY_FREE, STN_DETAIL.RATE / 10000.0 AS RATE, "
    "STN_DETAIL.VAT_PER / "
    "10000.0 AS VAT_PER, STN_DETAIL.AMOUNT, STN_DETAIL.VAT_AMOUNT FROM STN_MASTER INNER JOIN STN_DETAIL ON "
    "STN_MASTER.STN_ID = STN_DETAIL.STN_ID LEFT JOIN VENDOR_MASTER ON VENDOR_MASTER.VENDOR_ID = "
    "STN_MASTER.VENDER_ID "
    "LEFT JOIN CITY_MASTER ON CITY_MASTER.CITY_ID = VENDOR_MASTER.CITY_ID LEFT JOIN ITEM_MASTER ON "
    "ITEM_MASTER.ITEM_ID = STN_DETAIL.ITEM_ID LEFT JOIN ITEM_UNIT ON ITEM_UNIT.UNIT_ID = ITEM_MASTER.UNIT_ID";

const char* const kRegisterSelect =
    "SELECT ITEM_MASTER.ITEM_NAME, ITEM_UNIT.UNIT_NAME, STOCKGROUPMASTER.NAME, STN_MASTER.STN_NUMBER, "
    "STN_MASTER.RECEIVED_DATE, STN_MASTER.ORD_NUMBER, STN_MASTER.ORD_CODE, STN_MASTER.PO_NO, "
    "STN_MASTER.PO_DATE, "
    "STN_MASTER.BILL_TOTAL, STN_MASTER.BILL_DISC, STN_MASTER.BILL_ST / 10000.0 AS BILL_ST, "
    "STN_MASTER.BILL_VAT / "
    "10000.0 AS BILL_VAT, STN_MASTER.BILL_NET, STN_DETAIL.QUANTITY / 10000.0 AS QUANTITY, "
    "STN_DETAIL.QUANTITY_FREE / "
    "10000.0 AS QUANTITY_FREE, STN_DETAIL.RATE / 10000.0 AS RATE, STN_DETAIL.VAT_PER / 10000.0 AS VAT_PER, "
    "STN_DETAIL.AMOUNT, STN_DETAIL.VAT_AMOUNT, VENDOR_MASTER.VENDOR_NAME, VENDOR_MASTER.VENDOR_AD1 FROM "
    "STN_MASTER "
    "INNER JOIN STN_DETAIL ON STN_MASTER.STN_ID = STN_DETAIL.STN_ID LEFT JOIN VENDOR_MASTER ON "
    "VENDOR_MASTER.VENDOR_ID = STN_MASTER.VENDER_ID LEFT JOIN ITEM_MASTER ON ITEM_MASTER.ITEM_ID = "
    "STN_DETAIL.ITEM_ID "
    "LEFT JOIN ITEM_UNIT ON ITEM_UNIT.UNIT_ID = ITEM_MASTER.UNIT_ID LEFT JOIN STOCKGROUPMASTER ON "
    "STOCKGROUPMASTER.ST_GR_ID = ITEM_MASTER.ST_GR_ID";

const char* const kBillDesign = R"(<report name="dsrStockPurchase" title="PURCHASE BILL">
  <page size="A4" orientation="portrait" margins="10" fit="onesheet"/>
  <font family="Noto Sans" size="9"/>
  <sort column="STN_ID"/>
  <group column="STN_ID" order="asc" newpage="true">
    <header height="40">
      <textobject name="txtFirmName" x="0" y="0" w="190" h="8" align="center" size="13" bold="true">FIRM</textobject>
      <textobject name="txtTitle" x="0" y="8" w="190" h="7" align="center" size="11" bold="true" underline="true">PURCHASE BILL</textobject>
      <field x="0" y="16" w="95" h="6" bold="true">Entry : {STN_NUMBER}</field>
      <field x="95" y="16" w="95" h="6" align="right">Invoice : {PO_NO}</field>
      <field x="0" y="22" w="120" h="6">Supplier : {VENDOR_NAME}</field>
      <field column="PO_DATE" format="date" prefix="Date : " x="120" y="22" w="70" h="6" align="right"/>
      <field x="0" y="28" w="190" h="5">{VENDOR_AD1} {VENDOR_AD2} {CITY_NAME}</field>
      <text x="0" y="34" w="60" h="5" bold="true">Item</text>
      <text x="60" y="34" w="16" h="5" bold="true">Unit</text>
      <text x="76" y="34" w="18" h="5" bold="true" align="right">Qty</text>
      <text x="94" y="34" w="16" h="5" bold="true" align="right">Free</text>
      <text x="110" y="34" w="20" h="5" bold="true" align="right">Rate</text>
      <text x="130" y="34" w="14" h="5" bold="true" align="right">VAT %</text>
      <text x="144" y="34" w="22" h="5" bold="true" align="right">Amount</text>
      <text x="166" y="34" w="24" h="5" bold="true" align="right">With VAT</text>
      <line x1="0" y1="39.5" x2="190" y2="39.5" width="0.3"/>
    </header>
    <footer height="50">
      <line x1="0" y1="1" x2="190" y2="1" width="0.3"/>
      <field list="bill" column="BILL_TOTAL" format="money" prefix="Total : " x="110" y="2" w="80" h="5" align="right"/>
      <field list="bill" column="BILL_DISC" format="money" prefix="Less Discount : " x="110" y="7" w="80" h="5" align="right"/>
      <field list="bill" column="FREIGHT_TOTAL" format="money" prefix="Add Freight : " x="110" y="12" w="80" h="5" align="right"/>
      <field list="bill" column="LABOUR_TOTAL" format="money" prefix="Add Labour : " x="110" y="17" w="80" h="5" align="right"/>
      <field list="bill" column="PETROL_TOTAL" format="money" prefix="Add Petrol : " x="110" y="22" w="80" h="5" align="right"/>
      <field list="bill" column="BILL_ST" format="number" decimals="2" prefix="Sales Tax % : " x="110" y="27" w="80" h="5" align="right"/>
      <field list="bill" column="BILL_VAT" format="number" decimals="2" prefix="VAT % : " x="110" y="32" w="80" h="5" align="right"/>
      <field list="bill" column="BILL_NET" format="money" prefix="Net : " x="110" y="38" w="80" h="6" align="right" bold="true"/>
      <field list="about" column="ORD_CODE" prefix="Against order : " x="0" y="2" w="105" h="5"/>
      <field list="about" column="RECEIVED_BY" prefix="Received by : " x="0" y="7" w="105" h="5"/>
      <field list="about" column="REMARK" prefix="Remark : " x="0" y="12" w="105" h="5"/>
    </footer>
  </group>
  <detail height="5">
    <field column="ITEM_NAME" x="0" y="0" w="60" h="5"/>
    <field column="UNIT_CODE" x="60" y="0" w="16" h="5"/>
    <field column="QUANTITY" format="number" decimals="2" x="76" y="0" w="18" h="5" align="right"/>
    <field column="QUANTITY_FREE" format="number" decimals="2" x="94" y="0" w="16" h="5" align="right"/>
    <field column="RATE" format="number" decimals="2" x="110" y="0" w="20" h="5" align="right"/>
    <field column="VAT_PER" format="number" decimals="2" x="130" y="0" w="14" h="5" align="right"/>
    <field column="AMOUNT" format="money" x="144" y="0" w="22" h="5" align="right"/>
    <field column="VAT_AMOUNT" format="money" x="166" y="0" w="24" h="5" align="right"/>
  </detail>
  <pagefooter height="7">
    <pageno x="0" y="1" w="190" h="5" align="right">Page {page} of {pages}</pageno>
  </pagefooter>
</report>)";

QString registerDesign(const char* name, const char* title, const char* groupColumn) {
    return QStringLiteral(R"(<report name="%1" title="%2">
  <page size="A4" orientation="landscape" margins="10"/>
  <font family="Noto Sans" size="8"/>
  <sort column="%3"/>
  <reportheader height="16">
    <textobject name="txtFirmName" x="0" y="0" w="277" h="8" align="center" size="13" bold="true">FIRM</textobject>
    <textobject name="txtTitle" x="0" y="8" w="277" h="7" align="center" size="11" bold="true" underline="true">%2</textobject>
  </reportheader>
  <pageheader height="8">
    <text x="0" y="1" w="22" h="6" bold="true">Entry</text>
    <text x="22" y="1" w="20" h="6" bold="true">Received</text>
    <text x="42" y="1" w="24" h="6" bold="true">Invoice</text>
    <text x="66" y="1" w="50" h="6" bold="true">Supplier</text>
    <text x="116" y="1" w="50" h="6" bold="true">Item</text>
    <text x="166" y="1" w="20" h="6" bold="true">Unit</text>
    <text x="186" y="1" w="18" h="6" bold="true" align="right">Qty</text>
    <text x="204" y="1" w="16" h="6" bold="true" align="right">Free</text>
    <text x="220" y="1" w="18" h="6" bold="true" align="right">Rate</text>
    <text x="238" y="1" w="14" h="6" bold="true" align="right">VAT %</text>
    <text x="252" y="1" w="25" h="6" bold="true" align="right">Amount</text>
    <line x1="0" y1="7.5" x2="277" y2="7.5" width="0.3"/>
  </pageheader>
  <group column="%3" order="asc">
    <header height="6"><field x="0" y="0" w="277" h="6" bold="true">{%3}</field></header>
    <footer height="7">
      <sum column="QUANTITY" format="number" decimals="2" x="186" y="1" w="18" h="5" align="right" bold="true"/>
      <sum column="VAT_AMOUNT" format="money" x="252" y="1" w="25" h="5" align="right" bold="true"/>
    </footer>
  </group>
  <detail height="5">
    <field column="STN_NUMBER" x="0" y="0" w="22" h="5"/>
    <field column="RECEIVED_DATE" format="date" x="22" y="0" w="20" h="5"/>
    <field column="PO_NO" x="42" y="0" w="24" h="5"/>
    <field column="VENDOR_NAME" x="66" y="0" w="50" h="5"/>
    <field column="ITEM_NAME" x="116" y="0" w="50" h="5"/>
    <field column="UNIT_NAME" x="166" y="0" w="20" h="5"/>
    <field column="QUANTITY" format="number" decimals="2" x="186" y="0" w="18" h="5" align="right"/>
    <field column="QUANTITY_FREE" format="number" decimals="2" x="204" y="0" w="16" h="5" align="right"/>
    <field column="RATE" format="number" decimals="2" x="220" y="0" w="18" h="5" align="right"/>
    <field column="VAT_PER" format="number" decimals="2" x="238" y="0" w="14" h="5" align="right"/>
    <field column="VAT_AMOUNT" format="money" x="252" y="0" w="25" h="5" align="right"/>
  </detail>
  <reportfooter height="8">
    <line x1="0" y1="1" x2="277" y2="1" width="0.3"/>
    <sum column="VAT_AMOUNT" format="money" prefix="Total : " x="200" y="2" w="77" h="5" align="right" bold="true"/>
  </reportfooter>
  <pagefooter height="7">
    <pageno x="0" y="1" w="277" h="5" align="right">Page {page} of {pages}</pageno>
  </pagefooter>
</report>)")
        .arg(QLatin1String(name), QLatin1String(title), QLatin1String(groupColumn));
}
} // namespace

report::ReportQuery PurchaseReports::bill(std::optional<qint64> entryId, std::optional<qint64> vendorId) {
    report::ReportQuery q{QLatin1String(kBillSelect), {}, QStringLiteral("PURCHASE BILL")};
    if (entryId) {
        q.sql += QStringLiteral(" WHERE STN_MASTER.STN_ID = :k");
        q.binds[QStringLiteral(":k")] = key(*entryId);
    } else {
        q.sql += QStringLiteral(" WHERE STN_MASTER.VENDER_ID = :k");
        q.binds[QStringLiteral(":k")] = key(vendorId.value_or(-1));
    }
    return q;
}

report::ReportQuery PurchaseReports::registerRows(const QDate& from, const QDate& to, bool detailed,
                                                  const QList<qint64>& groups, const QList<qint64>& suppliers,
                                                  const QList<qint64>& items) {
    report::ReportQuery q{QLatin1String(kRegisterSelect) +
                              QStringLiteral(" WHERE STN_MASTER.RECEIVED_DATE BETWEEN :from AND :to"),
                          {{QStringLiteral(":from"), from}, {QStringLiteral(":to"), to}},
                          QString()};
    if (!detailed) {
        q.sql += report::andKeyIn(QStringLiteral("STOCKGROUPMASTER.ST_GR_ID"), QStringLiteral("g"), groups, q.binds);
        q.sql += report::andKeyIn(QStringLiteral("VENDOR_MASTER.VENDOR_ID"), QStringLiteral("s"), suppliers, q.binds);
        q.sql += report::andKeyIn(QStringLiteral("ITEM_MASTER.ITEM_ID"), QStringLiteral("i"), items, q.binds);
    }
    return q;
}

void PurchaseReports::registerDesigns() {
    report::ReportLayout::registerBuiltInXml(QStringLiteral("dsrStockPurchase"),
                                             QString::fromUtf8(kBillDesign));
    report::ReportLayout::registerBuiltInXml(
        QStringLiteral("dsrStorePurchase"),
        registerDesign("dsrStorePurchase", "DAILY PURCHASE REPORT", "VENDOR_NAME"));
    report::ReportLayout::registerBuiltInXml(
        QStringLiteral("dsrStorePurchaseItem"),
        registerDesign("dsrStorePurchaseItem", "DAILY PURCHASE REPORT (ITEM WISE)", "ITEM_NAME"));
}

rptStockPurchase::rptStockPurchase(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptStockPurchase"), QStringLiteral("Purchase Details..."),
                           QStringLiteral("dsrStockPurchase"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_vendors = new QComboBox(f);
    m_vendors->setObjectName(QStringLiteral("cboVendor"));
    m_bills = new QComboBox(f);
    m_bills->setObjectName(QStringLiteral("cboPurchaseNo"));
    for (QComboBox* c : {m_vendors, m_bills}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumContentsLength(20);
    }
    m_detailed = new QCheckBox(QStringLiteral("Detailed Report"), f);
    m_detailed->setObjectName(QStringLiteral("chkDetailed"));
    reportButton()->setText(QStringLiteral("Get Report"));
    g->addWidget(new QLabel(QStringLiteral("Supplier :"), f), 0, 0);
    g->addWidget(m_vendors, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Bill No :"), f), 0, 2);
    g->addWidget(m_bills, 0, 3);
    g->addWidget(m_detailed, 0, 4);
    g->addWidget(reportButton(), 0, 5);
    g->setColumnStretch(6, 1);
    ui::fillCombo(m_vendors,
                  QStringLiteral("SELECT VENDOR_NAME, VENDOR_ID FROM VENDOR_MASTER ORDER BY VENDOR_NAME"), {},
                  QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"));
    m_vendors->setCurrentIndex(-1);
    connect(m_vendors, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (ui::comboHasSelection(m_vendors))
            listBills(ui::comboKey(m_vendors));
    });
    connect(m_detailed, &QCheckBox::toggled, m_bills, [this](bool on) { m_bills->setEnabled(!on); });
    listBills(std::nullopt);
}

void rptStockPurchase::listBills(std::optional<qint64> vendorId) {
    m_bills->clear();
    try {
        db::SqlQuery q(
            vendorId ? QStringLiteral("SELECT PO_NO, STN_ID, PO_DATE FROM STN_MASTER WHERE VENDER_ID = :v "
                                      "ORDER BY PO_NO")
                     : QStringLiteral("SELECT PO_NO, STN_ID, PO_DATE FROM STN_MASTER ORDER BY PO_NO"));
        if (vendorId)
            q.bind(QStringLiteral(":v"), *vendorId);
        q.exec();
        while (q.next())
            m_bills->addItem(q.value(0).toString() + QStringLiteral(", ") +
                                 (q.value(2).isNull()
                                      ? QString()
                                      : q.value(2).toDate().toString(QStringLiteral("dd-MMM-yyyy"))),
                             QVariant::fromValue<qlonglong>(q.value(1).toLongLong()));
    } catch (const db::DbError&) {
    }
    m_bills->setCurrentIndex(-1);
}

void rptStockPurchase::chooseVendor(qint64 vendorId) {
    ui::selectComboItem(m_vendors, vendorId);
    listBills(vendorId);
}

void rptStockPurchase::GetReport() {
    if (m_detailed->isChecked()) {
        if (!needChoice(m_vendors, QStringLiteral("Select a Supplier... ")))
            return;
        showQuery(PurchaseReports::bill(std::nullopt, ui::comboKey(m_vendors)));
        return;
    }
    if (!needChoice(m_bills, QStringLiteral("Select a Voucher... ")))
        return;
    showQuery(PurchaseReports::bill(ui::comboKey(m_bills), std::nullopt));
}

PurchaseRegisterScreen::PurchaseRegisterScreen(bool itemwise, QWidget* parent)
    : ReportCriteriaScreen(
          itemwise ? QStringLiteral("rptStorePurchaseItem") : QStringLiteral("rptStorePurchase"),
          itemwise ? QStringLiteral("Daily Purchase Report (Item Wise)...")
                   : QStringLiteral("Daily Purchase Report..."),
          itemwise ? QStringLiteral("dsrStorePurchaseItem") : QStringLiteral("dsrStorePurchase"), parent),
      m_itemwise(itemwise) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_from = new ui::DateEdit(QDate::currentDate(), f);
    m_from->setObjectName(QStringLiteral("dtpFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), f);
    m_to->setObjectName(QStringLiteral("dtpTo"));
    watchPeriod(m_from, m_to);
    m_groups = multiList("lstDepartment", f);
    m_suppliers = multiList("lstSupplier", f);
    m_detailed = new QCheckBox(itemwise ? QStringLiteral("Detailed") : QStringLiteral("Detailed Report"), f);
    m_detailed->setObjectName(QStringLiteral("chkDetailed"));
    reportButton()->setText(QStringLiteral("Get Report"));
    g->addWidget(new QLabel(itemwise ? QStringLiteral("Fr : ") : QStringLiteral("From : "), f), 0, 0);
    g->addWidget(m_from, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("To : "), f), 1, 0);
    g->addWidget(m_to, 1, 1);
    g->addWidget(m_groups, 0, 2, 2, 1);
    g->addWidget(m_suppliers, 0, 3, 2, 1);
    int c = 4;
    if (itemwise) {
        m_items = multiList("lstItem", f);
        g->addWidget(m_items, 0, c++, 2, 1);
    }
    g->addWidget(m_detailed, 0, c);
    g->addWidget(reportButton(), 1, c);
    g->setColumnStretch(c + 1, 1);
    fillList(m_groups, QStringLiteral("SELECT ST_GR_ID, NAME FROM STOCKGROUPMASTER ORDER BY NAME"),
             QStringLiteral("NAME"), QStringLiteral("ST_GR_ID"));
    fillList(m_suppliers,
             QStringLiteral("SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER ORDER BY VENDOR_NAME"),
             QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"));
    if (m_items)
        fillList(m_items, QStringLiteral("SELECT ITEM_ID, ITEM_NAME FROM ITEM_MASTER ORDER BY ITEM_NAME"),
                 QStringLiteral("ITEM_NAME"), QStringLiteral("ITEM_ID"));
}

void PurchaseRegisterScreen::setPeriod(const QDate& from, const QDate& to) {
    m_from->setDate(from);
    m_to->setDate(to);
}

void PurchaseRegisterScreen::tick(const char* list, qint64 k) {
    tickKey(findChild<QListWidget*>(QLatin1String(list)), k);
}

void PurchaseRegisterScreen::GetReport() {
    report::ReportQuery q = PurchaseReports::registerRows(
        m_from->date(), m_to->date(), m_detailed->isChecked(), tickedKeys(m_groups), tickedKeys(m_suppliers),
        m_items ? tickedKeys(m_items) : QList<qint64>{});
    setViewText(QStringLiteral("txtTitle"), (m_itemwise ? QStringLiteral("DAILY PURCHASE REPORT (ITEM WISE) ")
                                                        : QStringLiteral("DAILY PURCHASE REPORT ")) +
                                                periodText(m_from->date(), m_to->date()));
    showQuery(q);
}

} // namespace telvo::inventory
