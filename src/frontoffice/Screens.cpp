/*
 * Ties each front-office window name to a factory for its screen. Registering builds no widget:
 * the registry holds a callback, and the callback hands the factory to ui::openOnce under the same
 * name. Both editions of a screen, and both twins of a report, come from one class whose
 * constructor argument is fixed in the factory.
 */
#include "frontoffice/Screens.h"

#include "frontoffice/Edition.h"
#include "frontoffice/FrontOfficeReports.h"
#include "frontoffice/ReportScreens.h"
#include "frontoffice/frmStudentEnquiry.h"
#include "frontoffice/frmStudentEnquiryFee.h"
#include "frontoffice/frmStudentFollowUp.h"
#include "platform/ui/ScreenRegistry.h"
#include "security/RoleManager.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <map>

namespace telvo::frontoffice {

namespace {

using Factory = std::function<QWidget*()>;

// A menu entry's screen (the menu has asked the right its entry names).
void add(const QString& windowName, Factory make) {
    // Name and factory are captured by copy because the callback outlives this call. The widget
    // the registry passes in is not used.
    ui::ScreenRegistry::instance().add(windowName,
                                       [windowName, make](QWidget*) { ui::openOnce(windowName, make); });
}

} // namespace

// The report names registered here equal the ones those classes give their base constructor, so a
// rename has to be made in both places. For example, rptFollowUp(true) names itself
// rptFollowUpDetail.
void registerScreens() {
    add(QStringLiteral("frmStudentEnquirySchool"), [] { return new frmStudentEnquiry(Edition::school()); });
    add(QStringLiteral("frmStudentEnquiry"), [] { return new frmStudentEnquiry(Edition::college_()); });
    add(QStringLiteral("frmStudentEnquiryFeeSch"),
        [] { return new frmStudentEnquiryFee(Edition::school()); });
    add(QStringLiteral("frmStudentEnquiryFee"), [] { return new frmStudentEnquiryFee(Edition::college_()); });
    add(QStringLiteral("frmStudentFollowUp"), [] { return new frmStudentFollowUp(); });
    add(QStringLiteral("rptEnquiryForm"), [] { return new rptEnquiry(true); });
    add(QStringLiteral("rptEnquiry"), [] { return new rptEnquiry(false); });
    add(QStringLiteral("rptEnquiryReceipt"), [] { return new rptEnquiryReceipt(); });
    add(QStringLiteral("rptEnquiryCollection"), [] { return new rptEnquiryCollection(); });
    add(QStringLiteral("rptFollowUp"), [] { return new rptFollowUp(false); });
    add(QStringLiteral("rptFollowUpDetail"), [] { return new rptFollowUp(true); });
}

} // namespace telvo::frontoffice
