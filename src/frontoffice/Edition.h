#pragma once
#include <QString>
#include <QStringList>

namespace telvo::frontoffice {

// What tells the school and college editions of the front-office screens
// apart: captions, fixed lists, defaults and the few rules that differ. The
// screens are one class each; they read their differences from here.
struct Edition {
    bool college = false;
    QString sessionCaption;        // "FYr/Session :" / "Session :"
    QString courseCaption;         // "Class :" / "Course :"
    QString purposeCaption;        // "Admission Type :" / "Course Purpose :"
    QString eStatusCaption;        // "E-Status :" / "E-Mail :"
    QStringList purposes;          // the purpose list, in order
    QString defaultPurpose;        // the purpose a new enquiry starts with
    QString noCourseMessage;       // shown when the firm has no class
    bool categoryIsList = false;   // the category is a list with typing (college)
    bool hasEmployment = false;    // the employment list (college)
    bool startsFollowUps = false;  // the enquiry save starts the follow-up chain (college)
    bool newNeedsEditRight = true; // saving a new enquiry asks the edit right too (school)

    static Edition school();
    static Edition college_();
    // The edition of the installation kind: "COLLEGE" takes the college one.
    static Edition forKind(const QString& institutionKind);
};

// The fixed lists the editions share.
QStringList sexList();
QStringList statusList();
QStringList categoryList();       // the enquiry screen's categories ("*" ... "DEAD")
QStringList followCategoryList(); // the follow-up screen's ("*" ... "COLD")
QStringList employmentList();
QStringList finalStatusList();

} // namespace telvo::frontoffice
