#include "accounts/Screens.h"

#include "accounts/BookLayouts.h"
#include "accounts/ScreenHelpers.h"
#include "accounts/frmGroupMaster.h"
#include "accounts/frmLedgerMaster.h"
#include "accounts/rptLedger.h"
#include "platform/ui/ScreenRegistry.h"

namespace telvo::accounts {

namespace {

// A menu entry: the right it asks (open for screens, print for reports), then
// the one instance of its screen.
template <class Screen> void add(const QString& windowName, const QString& module, int action) {
    ui::ScreenRegistry::instance().add(windowName, [windowName, module, action](QWidget*) {
        if (!askRight(module, action))
            return;
        showSingle(windowName, [] { return new Screen(nullptr); });
    });
}

} // namespace

QWidget* openLedgerMaster() {
    return showSingle(QStringLiteral("frmLedgerMaster"), [] { return new frmLedgerMaster(nullptr); });
}

void registerScreens() {
    installRightsCheck();
    registerBookLayouts();
    add<frmGroupMaster>(QStringLiteral("frmGroupMaster"), QStringLiteral("GROUP MASTER"), 5);
    add<frmLedgerMaster>(QStringLiteral("frmLedgerMaster"), QStringLiteral("LEDGER MASTER"), 5);
    add<rptLedger>(QStringLiteral("rptLedger"), QStringLiteral("LEDGER PRINT"), 6);
    add<rptTrialBalance>(QStringLiteral("rptTrialBalance"), QStringLiteral("TRIAL BALANCE PRINT"), 6);
}

} // namespace telvo::accounts
