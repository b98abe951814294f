#include "fees/setup/SetupScreens.h"

#include "accounts/ScreenHelpers.h"
#include "fees/setup/frmFeeMenu.h"
#include "platform/ui/ScreenRegistry.h"
#include "security/RoleManager.h"

namespace telvo::fees {

void registerSetupScreens() {
    security::installRightsCheck();
    auto& reg = ui::ScreenRegistry::instance();
    // Administration > "Fee Heads/Structure": asks no right; modal over the main window.
    reg.add(QStringLiteral("frmFeeMenu"), [](QWidget* main) {
        frmFeeMenu menu(main);
        menu.exec();
    });
    // Administration > "Student Type Master".
    reg.add(QStringLiteral("frmStudentType"), [](QWidget*) {
        accounts::showSingle(QStringLiteral("frmStudentType"),
                             [] { return createSetupScreen(QStringLiteral("frmStudentType")); });
    });
    // "Payment Modes...": asks no right; no menu entry of its own leads to it.
    reg.add(QStringLiteral("frmBankMaster"), [](QWidget*) {
        accounts::showSingle(QStringLiteral("frmBankMaster"),
                             [] { return createSetupScreen(QStringLiteral("frmBankMaster")); });
    });
}

} // namespace telvo::fees
