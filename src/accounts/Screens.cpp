#include "accounts/Screens.h"

#include "accounts/BookLayouts.h"
#include "accounts/ScreenHelpers.h"
#include "accounts/frmGroupMaster.h"
#include "accounts/frmLedgerMaster.h"
#include "accounts/rptLedger.h"
#include "platform/ui/ScreenRegistry.h"

namespace telvo::accounts {

namespace {

// The one instance of a screen (the menu has asked the right its entry names).
template <class Screen> void add(const QString& windowName) {
    ui::ScreenRegistry::instance().add(
        windowName, [windowName](QWidget*) { showSingle(windowName, [] { return new Screen(nullptr); }); });
}

} // namespace

QWidget* openLedgerMaster() {
    return showSingle(QStringLiteral("frmLedgerMaster"), [] { return new frmLedgerMaster(nullptr); });
}

void registerScreens() {
    installRightsCheck();
    registerBookLayouts();
    add<frmGroupMaster>(QStringLiteral("frmGroupMaster"));
    add<frmLedgerMaster>(QStringLiteral("frmLedgerMaster"));
    add<rptLedger>(QStringLiteral("rptLedger"));
    add<rptTrialBalance>(QStringLiteral("rptTrialBalance"));
}

} // namespace telvo::accounts
