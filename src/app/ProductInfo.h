#pragma once
#include <QString>

namespace telvo::app {

// The product and support texts that the log-in window and the About box show
// (clsFirm). The product name and version are the program's own; the support
// contact texts come from the installation settings (empty when not set):
// SupportContactPerson, SupportPhone, SupportAddress1, SupportAddress2,
// SupportMail1, SupportMail2, SupportUrl.
struct ProductInfo {
    QString productName;    // "T E L V O"
    QString productVersion; // "VERSION - 1.0"
    QString contactPerson;
    QString contactNo;
    QString contactAddress1;
    QString contactAddress2;
    QString mailId1;
    QString mailId2;
    QString url1;
    QString url2; // the same as url1

    // Fills every text (ProjectDetails).
    static ProductInfo projectDetails();
};

// The caption of the main window after a good log-in: product name, version in
// parentheses, the firm's name and the financial year in parentheses.
QString mainWindowCaption();

} // namespace telvo::app
