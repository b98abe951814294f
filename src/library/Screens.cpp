#include "library/Screens.h"

#include "library/AccessionRegisterScreen.h"
#include "library/BookEntryScreen.h"
#include "library/BookReportScreens.h"
#include "library/DamageScreens.h"
#include "library/LibraryMasters.h"
#include "library/frmOPAC.h"
#include "platform/ui/ScreenRegistry.h"
#include "security/RoleManager.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <map>

namespace telvo::library {

namespace {

// Opens a screen once: choosing it again brings the open one forward.
template <class Screen> void openOnce(const QString& windowName) {
    static std::map<QString, QPointer<QWidget>> open;
    QPointer<QWidget>& slot = open[windowName];
    if (slot) {
        QWidget* frame =
            qobject_cast<QMdiSubWindow*>(slot->parentWidget()) ? slot->parentWidget() : slot.data();
        frame->show();
        frame->raise();
        frame->activateWindow();
        slot->setFocus();
        return;
    }
    auto* screen = new Screen();
    screen->setAttribute(Qt::WA_DeleteOnClose);
    slot = screen;
    ui::showChild(screen);
    screen->setFocus();
}

// A menu entry: the right asked first (none when the module is empty).
template <class Screen>
ui::ScreenRegistry::Opener guarded(const QString& windowName, const QString& module, int action) {
    return [windowName, module, action](QWidget*) {
        if (!module.isEmpty() && !security::checkUserPrivilege(module, action))
            return;
        openOnce<Screen>(windowName);
    };
}

} // namespace

void registerScreens() {
    registerBookDesigns();
    auto& r = ui::ScreenRegistry::instance();
    r.add(QStringLiteral("frmSubjectMaster"),
          guarded<frmSubjectMaster>(QStringLiteral("frmSubjectMaster"), QStringLiteral("SUBJECT MASTER"),
                                    security::Open));
    r.add(QStringLiteral("frmAuthorMaster"),
          guarded<frmAuthorMaster>(QStringLiteral("frmAuthorMaster"), QStringLiteral("AUTHOR MASTER"),
                                   security::Open));
    r.add(QStringLiteral("frmPublisherMaster"),
          guarded<frmPublisherMaster>(QStringLiteral("frmPublisherMaster"),
                                      QStringLiteral("PUBLISHER MASTER"), security::Open));
}

} // namespace telvo::library
