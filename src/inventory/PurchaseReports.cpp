/*
 * Builds the purchase bill and purchase register queries and runs the two kinds of screen that
 * choose their criteria. Each screen fills its combos or lists in its constructor, and its
 * GetReport turns the current choices into a ReportQuery from PurchaseReports and passes it to
 * showQuery. On the bill screen the supplier chosen also decides which bills are listed. On the
 * register screen one class serves both the plain and the item-wise report, and the item list
 * exists only in the second.
 */
#include "inventory/PurchaseReports.h"
#include "inventory/StockDocuments.h"

#include "platform/db/BoundValue.h"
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

// Quantities, rates and the BILL_ST and BILL_VAT figures are stored as ten-thousandths and divided
// by 10000.0, so 125000 reads 12.5; totals and amounts are selected as they stand. The string
// pieces are joined with nothing between them, so each needs its own space at the break. It ends
// without a WHERE, which bill appends.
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

// The stock group is reached through the item, so a line whose item is not found has a NULL group
// and NULL item key. It still appears in the unfiltered register, but cannot match a ticked group
// or item.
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

} // namespace

// The entry key wins when both are given. With neither, the supplier key is bound as -1 instead of
// leaving the condition out, so the query never widens to the bills of every supplier.
report::ReportQuery PurchaseReports::bill(std::optional<qint64> entryId, std::optional<qint64> vendorId) {
    report::ReportQuery q{QLatin1String(kBillSelect), {}, QStringLiteral("PURCHASE BILL")};
    if (entryId) {
        q.sql += QStringLiteral(" WHERE STN_MASTER.STN_ID = :k");
        q.binds[QStringLiteral(":k")] = db::bigint(*entryId);
    } else {
        q.sql += QStringLiteral(" WHERE STN_MASTER.VENDER_ID = :k");
        q.binds[QStringLiteral(":k")] = db::bigint(vendorId.value_or(-1));
    }
    return q;
}

report::ReportQuery PurchaseReports::registerRows(const QDate& from, const QDate& to, bool detailed,
                                                  const QList<qint64>& groups, const QList<qint64>& suppliers,
                                                  const QList<qint64>& items) {
    // BETWEEN includes both end dates. An entry with no receiving date is left out, and a start
    // later than the end gives no rows. This WHERE is always there, so the filters below can each
    // begin with AND.
    report::ReportQuery q{QLatin1String(kRegisterSelect) +
                              QStringLiteral(" WHERE STN_MASTER.RECEIVED_DATE BETWEEN :from AND :to"),
                          {{QStringLiteral(":from"), from}, {QStringLiteral(":to"), to}},
                          QString()};
    // With detailed set, the ticked keys are ignored even when the caller passes them.
    if (!detailed) {
        // All three calls share q.binds, so each list passes a prefix of its own, g, s or i, to
        // keep the parameter names apart.
        q.sql += report::andKeyIn(QStringLiteral("STOCKGROUPMASTER.ST_GR_ID"), QStringLiteral("g"), groups,
                                  q.binds);
        q.sql += report::andKeyIn(QStringLiteral("VENDOR_MASTER.VENDOR_ID"), QStringLiteral("s"), suppliers,
                                  q.binds);
        q.sql += report::andKeyIn(QStringLiteral("ITEM_MASTER.ITEM_ID"), QStringLiteral("i"), items, q.binds);
    }
    return q;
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
    // The combos can be typed into for searching, but NoInsert keeps typed text from becoming an
    // entry with no key behind it.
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
    ui::fillCombo(
        m_vendors,
        QStringLiteral(
            "SELECT VENDOR_NAME, VENDOR_ID FROM VENDOR_MASTER ORDER BY VENDOR_NAME NULLS FIRST, VENDOR_ID"),
        {}, QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"));
    // Starts with no supplier chosen, so a detailed report has to wait for a real choice instead
    // of taking the first name in the list.
    m_vendors->setCurrentIndex(-1);
    // activated fires only when the user picks an entry, not when code changes the index. That is
    // why chooseVendor has to refresh the bills itself.
    connect(m_vendors, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (ui::comboHasSelection(m_vendors))
            listBills(ui::comboKey(m_vendors));
    });
    // A detailed report covers all bills of the supplier and never reads the bill combo, so the
    // combo is disabled while the box is ticked.
    connect(m_detailed, &QCheckBox::toggled, m_bills, [this](bool on) { m_bills->setEnabled(!on); });
    // Until a supplier is picked, the bills of all suppliers are offered, so a bill can be chosen
    // without one.
    listBills(std::nullopt);
}

// Refills the bill combo for one supplier, or for all with nullopt. The old entries are cleared
// first, so a bill of the previous supplier cannot stay selected.
void rptStockPurchase::listBills(std::optional<qint64> vendorId) {
    m_bills->clear();
    try {
        db::SqlQuery q(
            vendorId
                ? QStringLiteral("SELECT PO_NO, STN_ID, PO_DATE FROM STN_MASTER WHERE VENDER_ID = :v "
                                 "ORDER BY PO_NO NULLS FIRST, STN_ID")
                : QStringLiteral(
                      "SELECT PO_NO, STN_ID, PO_DATE FROM STN_MASTER ORDER BY PO_NO NULLS FIRST, STN_ID"));
        if (vendorId)
            q.bind(QStringLiteral(":v"), *vendorId);
        q.exec();
        // The label is the bill number, a comma and the date; bill B-17 without a date reads
        // "B-17, ". The entry's key is STN_ID, so two bills sharing a number remain separate
        // choices.
        while (q.next())
            m_bills->addItem(q.value(0).toString() + QStringLiteral(", ") +
                                 (q.value(2).isNull()
                                      ? QString()
                                      : q.value(2).toDate().toString(QStringLiteral("dd-MMM-yyyy"))),
                             db::bigint(q.value(1).toLongLong()));
    } catch (const db::DbError&) {
    }
    // Adding the first entry to an empty combo selects it, so the selection is cleared again and
    // the user must choose a bill.
    m_bills->setCurrentIndex(-1);
}

// Selects a supplier from code and lists that supplier's bills, as a pick by the user would.
void rptStockPurchase::chooseVendor(qint64 vendorId) {
    ui::selectComboItem(m_vendors, vendorId);
    listBills(vendorId);
}

// Exactly one of the two keys is passed to bill, depending on the check box. A missing choice ends
// the method before any query is shown.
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

// The itemwise flag picks the screen name, caption, report layout and labels, and decides whether
// an item list is made. Both dates start at today, so the first report covers a single day.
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
    // The next free grid column. The plain screen puts the check box and button in column 4 and
    // the stretch in 5; the item-wise one gives column 4 to the item list, moving them to 5 and 6.
    int c = 4;
    if (itemwise) {
        m_items = multiList("lstItem", f);
        g->addWidget(m_items, 0, c++, 2, 1);
    }
    g->addWidget(m_detailed, 0, c);
    g->addWidget(reportButton(), 1, c);
    g->setColumnStretch(c + 1, 1);
    fillList(
        m_groups,
        QStringLiteral("SELECT ST_GR_ID, NAME FROM STOCKGROUPMASTER ORDER BY NAME NULLS FIRST, ST_GR_ID"),
        QStringLiteral("NAME"), QStringLiteral("ST_GR_ID"));
    fillList(
        m_suppliers,
        QStringLiteral(
            "SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER ORDER BY VENDOR_NAME NULLS FIRST, VENDOR_ID"),
        QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"));
    // m_items stays null on the plain screen, so this test and the one in GetReport stand in for
    // the itemwise flag.
    if (m_items)
        fillList(m_items,
                 QStringLiteral(
                     "SELECT ITEM_ID, ITEM_NAME FROM ITEM_MASTER ORDER BY ITEM_NAME NULLS FIRST, ITEM_ID"),
                 QStringLiteral("ITEM_NAME"), QStringLiteral("ITEM_ID"));
}

void PurchaseRegisterScreen::setPeriod(const QDate& from, const QDate& to) {
    m_from->setDate(from);
    m_to->setDate(to);
}

// The list is found by object name, so the name must belong to this variant: findChild returns
// null for one that is not there.
void PurchaseRegisterScreen::tick(const char* list, qint64 k) {
    tickKey(findChild<QListWidget*>(QLatin1String(list)), k);
}

// Without an item list an empty key list is passed, which adds no item filter. The title is built
// from the same two dates as the query, so the heading states the period actually selected.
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
