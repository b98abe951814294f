#include "setup/Screens.h"

#include "platform/ui/ScreenRegistry.h"
#include "security/RoleManager.h"
#include "setup/frmCenterMaster.h"
#include "setup/frmSetup.h"
#include "setup/frmUniversityMaster.h"

#include <memory>

namespace telvo::setup {

void registerScreens() {
    // The set-up screens ask the same rights check as the master screens.
    security::installRightsCheck();
    auto& r = ui::ScreenRegistry::instance();
    // Administration > Setup > Firms: modal over the main window.
    r.add(QStringLiteral("frmUniversityMaster"), [](QWidget* main) {
        frmUniversityMaster screen(main);
        screen.exec();
    });
    // Administration > Setup > Centers: modal over the main window.
    r.add(QStringLiteral("frmCenterMaster"), [](QWidget* main) {
        frmCenterMaster screen(main);
        screen.exec();
    });
    // Administration > Setup > General Details: modeless, given the focus.
    r.add(QStringLiteral("frmSetup"), [](QWidget*) {
        auto* screen = new frmSetup(nullptr);
        ui::showChild(screen);
        screen->activateWindow();
        screen->setFocus();
    });
}

} // namespace telvo::setup
