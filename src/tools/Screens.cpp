#include "tools/Screens.h"

#include "masters/Screens.h"
#include "platform/ui/ScreenRegistry.h"
#include "tools/ToolsMasters.h"
#include "tools/frmBirthday.h"
#include "tools/frmReminder.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <map>

namespace telvo::tools {

namespace {

using Factory = std::function<QWidget*()>;

// Opens a screen once: a second opening only brings the open one forward.
void openOnce(const QString& windowName, const Factory& make) {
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
    QWidget* screen = make();
    screen->setAttribute(Qt::WA_DeleteOnClose);
    slot = screen;
    ui::showChild(screen);
    screen->activateWindow();
    screen->setFocus();
}

} // namespace

void registerScreens() {
    // F2 on the hostel list of the admission screens opens the hostel master.
    masters::addListMaster(QStringLiteral("frmHostelMaster"),
                           [](QWidget* parent) -> ui::MasterScreen* { return new frmHostelMaster(parent); });
    auto& r = ui::ScreenRegistry::instance();
    r.add(QStringLiteral("frmHostelMaster"), [](QWidget* mainWindow) {
        frmHostelMaster screen(mainWindow);
        screen.exec();
    });
    r.add(QStringLiteral("frmHostelTypes"),
          [](QWidget*) { openOnce(QStringLiteral("frmHostelTypes"), [] { return new frmHostelTypes(); }); });
    r.add(QStringLiteral("frmMediaTypes"),
          [](QWidget*) { openOnce(QStringLiteral("frmMediaTypes"), [] { return new frmMediaTypes(); }); });
    r.add(QStringLiteral("frmMediaManager"), [](QWidget*) {
        openOnce(QStringLiteral("frmMediaManager"), [] { return new frmMediaManager(); });
    });
    r.add(QStringLiteral("frmReminder"),
          [](QWidget*) { openOnce(QStringLiteral("frmReminder"), [] { return new frmReminder(); }); });
    r.add(QStringLiteral("frmBirthday"),
          [](QWidget*) { openOnce(QStringLiteral("frmBirthday"), [] { return new frmBirthday(); }); });
}

} // namespace telvo::tools
