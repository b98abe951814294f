/*
 * Ties window names to the code that opens the screens of this area. registerScreens gives the
 * screen registry a callback for each name, and no screen is built until its callback runs and
 * goes through showSingle. openLedgerMaster uses the same name as the registered ledger master, so
 * both ways share one instance.
 */
#include "accounts/Screens.h"

#include "accounts/ScreenHelpers.h"
#include "accounts/frmGroupMaster.h"
#include "accounts/frmLedgerMaster.h"
#include "accounts/frmVoucher.h"
#include "accounts/rptLedger.h"
#include "platform/ui/ScreenRegistry.h"
#include "security/RoleManager.h"

namespace telvo::accounts {

namespace {

// The one instance of a screen (the menu has asked the right its entry names).
template <class Screen> void add(const QString& windowName) {
    // The name is captured by value because the callback can run long after this call has
    // returned.
    ui::ScreenRegistry::instance().add(
        windowName, [windowName](QWidget*) { showSingle(windowName, [] { return new Screen(nullptr); }); });
}

} // namespace

QWidget* openLedgerMaster() {
    return showSingle(QStringLiteral("frmLedgerMaster"), [] { return new frmLedgerMaster(nullptr); });
}

void registerScreens() {
    security::installRightsCheck();
    add<frmGroupMaster>(QStringLiteral("frmGroupMaster"));
    add<frmLedgerMaster>(QStringLiteral("frmLedgerMaster"));
    add<rptLedger>(QStringLiteral("rptLedger"));
    add<rptTrialBalance>(QStringLiteral("rptTrialBalance"));
    // The manual vouchers: one frame, one kind each.
    for (const VoucherKind* k : VoucherKind::all()) {
        const QString name = k->windowName;
        // The bare pointer k may be kept: it points to a static object inside its VoucherKind
        // accessor, not to the temporary list.
        ui::ScreenRegistry::instance().add(
            name, [k, name](QWidget*) { showSingle(name, [k] { return new frmVoucher(*k, nullptr); }); });
    }
    struct Reprint {
        const VoucherKind* kind;
        QString windowName, caption;
    };
    // Only these two kinds set a printLayout. The list ends with the loop, so each callback copies
    // its whole entry.
    for (const Reprint& r : {Reprint{&VoucherKind::payment(), QStringLiteral("rptPaymentVoucher"),
                                     QStringLiteral("Payment Voucher...")},
                             Reprint{&VoucherKind::cashPayment(), QStringLiteral("rptCashPaymentVoucher"),
                                     QStringLiteral("Cash Payment Voucher...")}}) {
        ui::ScreenRegistry::instance().add(r.windowName, [r](QWidget*) {
            showSingle(r.windowName, [r] { return new rptVoucherReprint(*r.kind, r.windowName, r.caption); });
        });
    }
}

} // namespace telvo::accounts
