#include "security/Screens.h"

#include "platform/core/Session.h"
#include "platform/ui/ScreenRegistry.h"
#include "security/FrmRoleManager.h"
#include "security/FrmUserException.h"
#include "security/RoleManager.h"
#include "security/frmChangePass.h"
#include "security/frmSetupUser.h"

#include <QPointer>

namespace telvo::security {

namespace {

// A modeless screen has one instance: asked again, the open one comes to the front.
template <class Screen> void openOnce() {
    static QPointer<QWidget> open;
    if (open) {
        ui::bringForward(open);
        return;
    }
    auto* screen = new Screen;
    open = screen;
    ui::showChild(screen);
    screen->activateWindow();
    screen->setFocus();
}

} // namespace

void registerScreens() {
    // The security screens ask their rights as every screen does.
    installRightsCheck();
    auto& registry = ui::ScreenRegistry::instance();
    registry.add(QStringLiteral("frmSetupUser"), [](QWidget*) { openOnce<frmSetupUser>(); });
    registry.add(QStringLiteral("FrmRoleManager"), [](QWidget*) { openOnce<FrmRoleManager>(); });
    registry.add(QStringLiteral("FrmUserException"), [](QWidget*) { openOnce<FrmUserException>(); });
    // Every user may change their own password: no rights check.
    registry.add(QStringLiteral("frmChangePass"), [](QWidget* main) {
        frmChangePass dialog(main);
        dialog.exec();
    });
}

} // namespace telvo::security
