/*
 * Fills the application's screen registry with entries for inventory forms and reports. Each entry
 * pairs a text name with an opener that ui::openerOf makes for the class of that name, so other
 * code can ask for a screen by name without including its header, as the staff recipient of an
 * issue slip does through ScreenRegistry::open. The code here names the screen classes but
 * constructs none of them itself.
 */
#include "inventory/Screens.h"

#include "inventory/IssueReportScreens.h"
#include "inventory/IssueReports.h"
#include "inventory/IssueSlipScreen.h"
#include "inventory/ItemList.h"
#include "inventory/NameMasters.h"
#include "inventory/PurchaseOrders.h"
#include "inventory/PurchaseReports.h"
#include "inventory/StockRegisterScreens.h"
#include "inventory/StockReturnReports.h"
#include "inventory/StockReturnScreen.h"
#include "inventory/frmItemMaster.h"
#include "inventory/frmItemOpening.h"
#include "inventory/frmPurchaseEntry.h"
#include "inventory/frmStockPurchaseOrder.h"
#include "inventory/frmSupplierMaster.h"
#include "inventory/rptStockOrder.h"
#include "platform/ui/ScreenRegistry.h"

namespace telvo::inventory {

// Has to run before one of these screens is opened by name, since this is where the registry
// learns of them. Nothing is kept in this namespace: the whole effect lies in the shared registry,
// and no add call uses the result of an earlier one.
void registerScreens() {
    // Taken by reference, because the entries must land in the shared instance that callers of
    // open also get, not in a copy of it.
    auto& r = ui::ScreenRegistry::instance();
    // The name is given twice, as the registry key and as the argument of openerOf, and the class
    // once, as the template argument. The compiler checks the class but not the strings, so a
    // misspelt name still builds. Keep all three alike when adding or renaming a screen.
    r.add(QStringLiteral("frmUnitMaster"), ui::openerOf<frmUnitMaster>(QStringLiteral("frmUnitMaster")));
    r.add(QStringLiteral("frmSupplierGroup"),
          ui::openerOf<frmSupplierGroup>(QStringLiteral("frmSupplierGroup")));
    r.add(QStringLiteral("frmGroupsMaster"),
          ui::openerOf<frmGroupsMaster>(QStringLiteral("frmGroupsMaster")));
    r.add(QStringLiteral("frmTagMaster"), ui::openerOf<frmTagMaster>(QStringLiteral("frmTagMaster")));
    // StockDocumentFrame::masterAdd opens this class too, through ui::openOnce with the same text
    // name, so a rename has to be made in both places.
    r.add(QStringLiteral("frmItemMaster"), ui::openerOf<frmItemMaster>(QStringLiteral("frmItemMaster")));
    r.add(QStringLiteral("frmItemOpening"), ui::openerOf<frmItemOpening>(QStringLiteral("frmItemOpening")));
    // Also opened by StockDocumentFrame::masterAdd under this name, for lists of suppliers.
    r.add(QStringLiteral("frmSupplierMaster"),
          ui::openerOf<frmSupplierMaster>(QStringLiteral("frmSupplierMaster")));
    r.add(QStringLiteral("frmStockPurchaseOrder"),
          ui::openerOf<frmStockPurchaseOrder>(QStringLiteral("frmStockPurchaseOrder")));
    r.add(QStringLiteral("frmStockTransfer"),
          ui::openerOf<frmStockTransfer>(QStringLiteral("frmStockTransfer")));
    r.add(QStringLiteral("frmStockPurchase"),
          ui::openerOf<frmStockPurchase>(QStringLiteral("frmStockPurchase")));
    r.add(QStringLiteral("rptStockOrderRate"),
          ui::openerOf<rptStockOrderRate>(QStringLiteral("rptStockOrderRate")));
    r.add(QStringLiteral("rptStockOrder"), ui::openerOf<rptStockOrder>(QStringLiteral("rptStockOrder")));
    r.add(QStringLiteral("rptStockPurchase"),
          ui::openerOf<rptStockPurchase>(QStringLiteral("rptStockPurchase")));
    r.add(QStringLiteral("rptStorePurchase"),
          ui::openerOf<rptStorePurchase>(QStringLiteral("rptStorePurchase")));
    r.add(QStringLiteral("rptStorePurchaseItem"),
          ui::openerOf<rptStorePurchaseItem>(QStringLiteral("rptStorePurchaseItem")));
    r.add(QStringLiteral("frmGatePass"), ui::openerOf<frmGatePass>(QStringLiteral("frmGatePass")));
    r.add(QStringLiteral("frmGatePassOther"),
          ui::openerOf<frmGatePassOther>(QStringLiteral("frmGatePassOther")));
    r.add(QStringLiteral("frmGatePassStudent"),
          ui::openerOf<frmGatePassStudent>(QStringLiteral("frmGatePassStudent")));
    r.add(QStringLiteral("rptIssue"), ui::openerOf<rptIssue>(QStringLiteral("rptIssue")));
    r.add(QStringLiteral("rptIssueOther"), ui::openerOf<rptIssueOther>(QStringLiteral("rptIssueOther")));
    r.add(QStringLiteral("rptConsumption"), ui::openerOf<rptConsumption>(QStringLiteral("rptConsumption")));
    r.add(QStringLiteral("rptConsumptionDept"),
          ui::openerOf<rptConsumptionDept>(QStringLiteral("rptConsumptionDept")));
    r.add(QStringLiteral("rptConsumptionMonthly"),
          ui::openerOf<rptConsumptionMonthly>(QStringLiteral("rptConsumptionMonthly")));
    r.add(QStringLiteral("rptConsumptionOther"),
          ui::openerOf<rptConsumptionOther>(QStringLiteral("rptConsumptionOther")));
    r.add(QStringLiteral("rptConsumptionItem"),
          ui::openerOf<rptConsumptionItem>(QStringLiteral("rptConsumptionItem")));
    r.add(QStringLiteral("rptItemDetails"), ui::openerOf<rptItemDetails>(QStringLiteral("rptItemDetails")));
    r.add(QStringLiteral("frmItemReturn"), ui::openerOf<frmItemReturn>(QStringLiteral("frmItemReturn")));
    r.add(QStringLiteral("frmReturnToVendor"),
          ui::openerOf<frmReturnToVendor>(QStringLiteral("frmReturnToVendor")));
    r.add(QStringLiteral("frmBreakageExpiry"),
          ui::openerOf<frmBreakageExpiry>(QStringLiteral("frmBreakageExpiry")));
    r.add(QStringLiteral("rptStockReturn"), ui::openerOf<rptStockReturn>(QStringLiteral("rptStockReturn")));
    r.add(QStringLiteral("frmSTN_QTY"), ui::openerOf<frmSTN_QTY>(QStringLiteral("frmSTN_QTY")));
    r.add(QStringLiteral("rptStockRegisterDetail"),
          ui::openerOf<rptStockRegisterDetail>(QStringLiteral("rptStockRegisterDetail")));
    r.add(QStringLiteral("rptClosingStock"),
          ui::openerOf<rptClosingStock>(QStringLiteral("rptClosingStock")));
    r.add(QStringLiteral("rptStockRegister"),
          ui::openerOf<rptStockRegister>(QStringLiteral("rptStockRegister")));
}

} // namespace telvo::inventory
