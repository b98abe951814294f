#include "setup/Screens.h"

#include "platform/ui/MasterScreen.h"
#include "platform/ui/ScreenRegistry.h"
#include "setup/frmCenterMaster.h"
#include "setup/frmSetup.h"
#include "setup/frmUniversityMaster.h"

#if __has_include("security/RoleManager.h")
#include "security/RoleManager.h"
#define TELVO_HAVE_ROLE_MANAGER 1
#endif

#include <memory>

namespace telvo::setup {

void registerScreens() {
#ifdef TELVO_HAVE_ROLE_MANAGER
    // The set-up screens ask the same rights check as the master screens.
    ui::MasterScreen::setRightsCheck([](const QString& module, int action) {
        return security::checkUserPrivilege(module, action, false);
    });
#endif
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
