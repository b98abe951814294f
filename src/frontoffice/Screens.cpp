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
    slot = screen;
    ui::showChild(screen);
    screen->setFocus();
}

// A menu entry: the right it names first (none when `module` is empty), then the screen.
void add(const QString& windowName, const QString& module, int action, Factory make) {
    ui::ScreenRegistry::instance().add(windowName, [windowName, module, action, make](QWidget*) {
        if (!module.isEmpty() && !security::checkUserPrivilege(module, action))
            return;
        openOnce(windowName, make);
    });
}

} // namespace

void registerScreens() {
    registerFrontOfficeDesigns();
    const QString enquiry = QStringLiteral("ENQUIRY FORM");
    const QString fee = QStringLiteral("ENQUIRY FORM/PROSPECTUS FEE");
    add(QStringLiteral("frmStudentEnquirySchool"), enquiry, security::Open,
        [] { return new frmStudentEnquiry(Edition::school()); });
    add(QStringLiteral("frmStudentEnquiry"), enquiry, security::Open,
        [] { return new frmStudentEnquiry(Edition::college_()); });
    add(QStringLiteral("frmStudentEnquiryFeeSch"), fee, security::Open,
        [] { return new frmStudentEnquiryFee(Edition::school()); });
    add(QStringLiteral("frmStudentEnquiryFee"), fee, security::Open,
        [] { return new frmStudentEnquiryFee(Edition::college_()); });
    add(QStringLiteral("frmStudentFollowUp"), QStringLiteral("FOLLOW UP"), security::Open,
        [] { return new frmStudentFollowUp(); });
    add(QStringLiteral("rptEnquiryForm"), QStringLiteral("ENQUIRY FORM PRINTING"), security::Print,
        [] { return new rptEnquiry(true); });
    add(QStringLiteral("rptEnquiry"), QStringLiteral("ENQUIRY REPORT"), security::Print,
        [] { return new rptEnquiry(false); });
    add(QStringLiteral("rptEnquiryReceipt"), fee, security::Print, [] { return new rptEnquiryReceipt(); });
    add(QStringLiteral("rptEnquiryCollection"), QStringLiteral("DAILY COLLECTION REPORT"), security::Print,
        [] { return new rptEnquiryCollection(); });
    add(QStringLiteral("rptFollowUp"), QStringLiteral("DAILY FOLLOWUP"), security::Print,
        [] { return new rptFollowUp(false); });
    add(QStringLiteral("rptFollowUpDetail"), QString(), 0, [] { return new rptFollowUp(true); });
}

} // namespace telvo::frontoffice
