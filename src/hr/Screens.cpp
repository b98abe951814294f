#include "hr/Screens.h"

#include "hr/HrMasters.h"
#include "hr/HrReports.h"
#include "hr/frmEmployeeMaster.h"
#include "hr/muster/frmMuster.h"
#include "hr/muster/frmMusterSettings.h"
#include "hr/payroll/frmPayGeneration.h"
#include "hr/payroll/frmPayments.h"
#include "hr/payroll/rptPaybill.h"
#include "hr/payroll/rptPayments.h"
#include "hr/rptEmployeeList.h"
#include "masters/Screens.h"
#include "platform/ui/ScreenRegistry.h"
#include "security/RoleManager.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <map>

namespace telvo::hr {

namespace {

using Factory = std::function<QWidget*()>;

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

// A menu entry's screen: the menu has asked the right its entry names.
ui::ScreenRegistry::Opener opener(const QString& windowName, Factory make) {
    return [windowName, make](QWidget*) { ui::openOnce(windowName, make); };
}

} // namespace

QWidget* openMasterUnguarded(const QString& windowName) {
    const auto it = masterFactories().find(windowName);
    return it == masterFactories().end() ? nullptr : ui::openOnce(windowName, it->second);
}

void registerScreens() {
    auto& r = ui::ScreenRegistry::instance();
    // The menu asks the add right to open the employee master, the list no right at all.
    r.add(QStringLiteral("frmEmployeeMaster"),
          opener(QStringLiteral("frmEmployeeMaster"), [] { return new frmEmployeeMaster(); }));
    r.add(QStringLiteral("rptEmployeeList"),
          opener(QStringLiteral("rptEmployeeList"), [] { return new rptEmployeeList(); }));
    r.add(QStringLiteral("rptExperience"),
          opener(QStringLiteral("rptExperience"), [] { return new rptExperience(); }));
    // The muster: the menu asks the open right of "EMPLOYEE ATTENDANCE", which
    // also covers its save; the muster settings ask none.
    r.add(QStringLiteral("frmMuster"), ui::openerOf<frmMuster>(QStringLiteral("frmMuster")));
    r.add(QStringLiteral("frmMusterSettings"),
          ui::openerOf<frmMusterSettings>(QStringLiteral("frmMusterSettings")));
    // The payroll: the open right of "PAY GENERATION" and "PAY ADDITION"
    // also covers their saves.
    r.add(QStringLiteral("frmPayGeneration"),
          ui::openerOf<frmPayGeneration>(QStringLiteral("frmPayGeneration")));
    r.add(QStringLiteral("frmPayAddition"), ui::openerOf<frmPayAddition>(QStringLiteral("frmPayAddition")));
    // Loans and advances (the menu asks the delete right; the save asks add
    // and edit), the pay bill and slips (print right) and the advance report.
    r.add(QStringLiteral("frmPayments"), ui::openerOf<frmPayments>(QStringLiteral("frmPayments")));
    r.add(QStringLiteral("rptPaybill"), ui::openerOf<rptPaybill>(QStringLiteral("rptPaybill")));
    r.add(QStringLiteral("rptPayments"), ui::openerOf<rptPayments>(QStringLiteral("rptPayments")));
    const auto& m = masterFactories();
    r.add(QStringLiteral("frmDesignationMaster"),
          opener(QStringLiteral("frmDesignationMaster"), m.at(QStringLiteral("frmDesignationMaster"))));
    r.add(QStringLiteral("frmEmpGroupMaster"),
          opener(QStringLiteral("frmEmpGroupMaster"), m.at(QStringLiteral("frmEmpGroupMaster"))));
    r.add(QStringLiteral("frmRecruitementMaster"),
          opener(QStringLiteral("frmRecruitementMaster"), m.at(QStringLiteral("frmRecruitementMaster"))));
}

} // namespace telvo::hr
