#include "hr/Screens.h"

#include "hr/HrMasters.h"
#include "hr/HrReports.h"
#include "hr/frmEmployeeMaster.h"
#include "hr/rptEmployeeList.h"
#include "masters/Screens.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/ScreenRegistry.h"
#include "security/RoleManager.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <map>

namespace telvo::hr {

namespace {

using Factory = std::function<QWidget*()>;

std::map<QString, QPointer<QWidget>>& openScreens() {
    static std::map<QString, QPointer<QWidget>> open;
    return open;
}

// Opens a screen once: a second opening only brings the open one forward.
QWidget* openOnce(const QString& windowName, const Factory& make) {
    QPointer<QWidget>& slot = openScreens()[windowName];
    if (slot) {
        QWidget* frame =
            qobject_cast<QMdiSubWindow*>(slot->parentWidget()) ? slot->parentWidget() : slot.data();
        frame->show();
        frame->raise();
        frame->activateWindow();
        slot->setFocus();
        return slot;
    }
    QWidget* screen = make();
    if (!screen)
        return nullptr;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    slot = screen;
    ui::showChild(screen);
    screen->activateWindow();
    screen->setFocus();
    return screen;
}

const std::map<QString, Factory>& masterFactories() {
    static const std::map<QString, Factory> all{
        {QStringLiteral("frmDesignationMaster"), [] { return new frmDesignationMaster(); }},
        {QStringLiteral("frmEmpGroupMaster"), [] { return new frmEmpGroupMaster(); }},
        {QStringLiteral("frmRecruitementMaster"), [] { return new frmRecruitementMaster(); }},
        {QStringLiteral("frmCityMaster"),
         [] { return static_cast<QWidget*>(masters::createMaster(QStringLiteral("frmCityMaster"))); }},
    };
    return all;
}

// A menu entry: the right asked first (module name, action), then the screen.
ui::ScreenRegistry::Opener guarded(const QString& windowName, Factory make, const QString& module,
                                   int action) {
    return [windowName, make, module, action](QWidget*) {
        if (!module.isEmpty() && !ui::MasterScreen::checkRight(module, action))
            return;
        openOnce(windowName, make);
    };
}

} // namespace

QWidget* openMasterUnguarded(const QString& windowName) {
    const auto it = masterFactories().find(windowName);
    return it == masterFactories().end() ? nullptr : openOnce(windowName, it->second);
}

void registerScreens() {
    registerHrDesigns();
    auto& r = ui::ScreenRegistry::instance();
    // The employee master asks the add right to open, the list no right at all.
    r.add(QStringLiteral("frmEmployeeMaster"),
          guarded(
              QStringLiteral("frmEmployeeMaster"), [] { return new frmEmployeeMaster(); },
              QStringLiteral("EMPLOYEE MASTER"), security::Add));
    r.add(QStringLiteral("rptEmployeeList"),
          guarded(
              QStringLiteral("rptEmployeeList"), [] { return new rptEmployeeList(); }, QString(), 0));
    r.add(QStringLiteral("rptExperience"),
          guarded(
              QStringLiteral("rptExperience"), [] { return new rptExperience(); },
              QStringLiteral("EXPERIENCE CERTIFICATE"), security::Print));
    const auto& m = masterFactories();
    r.add(QStringLiteral("frmDesignationMaster"),
          guarded(QStringLiteral("frmDesignationMaster"), m.at(QStringLiteral("frmDesignationMaster")),
                  QStringLiteral("DESIGNATION MASTER"), security::Open));
    r.add(QStringLiteral("frmEmpGroupMaster"),
          guarded(QStringLiteral("frmEmpGroupMaster"), m.at(QStringLiteral("frmEmpGroupMaster")),
                  QStringLiteral("EMPLOYEE GROUP MASTER"), security::Open));
    r.add(QStringLiteral("frmRecruitementMaster"),
          guarded(QStringLiteral("frmRecruitementMaster"), m.at(QStringLiteral("frmRecruitementMaster")),
                  QStringLiteral("RECRUITEMENT TYPE MASTER"), security::Open));
}

} // namespace telvo::hr
