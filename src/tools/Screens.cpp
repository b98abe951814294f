/*
 * Fills the screen registry with one opener per window name, so other code can open these screens
 * by name without knowing their classes. Nothing is built during registration: each lambda creates
 * its screen when it is called.
 */
#include "tools/Screens.h"

#include "masters/Screens.h"
#include "platform/ui/ScreenRegistry.h"
#include "tools/ToolsMasters.h"
#include "tools/frmBirthday.h"
#include "tools/frmPhoneBook.h"
#include "tools/frmReminder.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <map>

namespace telvo::tools {

namespace {

using Factory = std::function<QWidget*()>;

} // namespace

void registerScreens() {
    // F2 on the hostel list of the admission screens opens the hostel master.
    masters::addListMaster(QStringLiteral("frmHostelMaster"),
                           [](QWidget* parent) -> ui::MasterScreen* { return new frmHostelMaster(parent); });
    // Must stay a reference, so that the entries land in the shared registry.
    auto& r = ui::ScreenRegistry::instance();
    // The screen lives on the stack: exec() blocks until it closes, and it is destroyed on return.
    r.add(QStringLiteral("frmHostelMaster"), [](QWidget* mainWindow) {
        frmHostelMaster screen(mainWindow);
        screen.exec();
    });
    // The inner lambda is a factory, so no second window is built when one is already open. These
    // windows get no parent.
    r.add(QStringLiteral("frmHostelTypes"), [](QWidget*) {
        ui::openOnce(QStringLiteral("frmHostelTypes"), [] { return new frmHostelTypes(); });
    });
    r.add(QStringLiteral("frmMediaTypes"), [](QWidget*) {
        ui::openOnce(QStringLiteral("frmMediaTypes"), [] { return new frmMediaTypes(); });
    });
    r.add(QStringLiteral("frmMediaManager"), [](QWidget*) {
        ui::openOnce(QStringLiteral("frmMediaManager"), [] { return new frmMediaManager(); });
    });
    r.add(QStringLiteral("frmReminder"),
          [](QWidget*) { ui::openOnce(QStringLiteral("frmReminder"), [] { return new frmReminder(); }); });
    r.add(QStringLiteral("frmPhoneBook"),
          [](QWidget*) { ui::openOnce(QStringLiteral("frmPhoneBook"), [] { return new frmPhoneBook(); }); });
    r.add(QStringLiteral("frmBirthday"),
          [](QWidget*) { ui::openOnce(QStringLiteral("frmBirthday"), [] { return new frmBirthday(); }); });
}

} // namespace telvo::tools
