/*
 * Fills the record from which the front-office screens and the enquiry save read their school or
 * college differences, and supplies the fixed choice lists. forKind picks the edition from the
 * installation kind. Several texts here are also stored or compared as data in the enquiry code,
 * so rewording one affects more than the display.
 */
#include "frontoffice/Edition.h"

namespace telvo::frontoffice {

// The flags are not set here, so the defaults of the struct are the school's rules.
Edition Edition::school() {
    Edition e;
    e.sessionCaption = QStringLiteral("FYr/Session :");
    e.courseCaption = QStringLiteral("Class :");
    e.purposeCaption = QStringLiteral("Admission Type :");
    e.eStatusCaption = QStringLiteral("E-Status :");
    e.purposes = {QStringLiteral("DAY BOARDING"), QStringLiteral("HOSTELER"), QStringLiteral("N/A")};
    e.defaultPurpose = QStringLiteral("DAY BOARDING");
    e.noCourseMessage = QStringLiteral("Please update Class and Sections");
    return e;
}

Edition Edition::college_() {
    Edition e;
    e.college = true;
    e.sessionCaption = QStringLiteral("Session :");
    e.courseCaption = QStringLiteral("Course :");
    e.purposeCaption = QStringLiteral("Course Purpose :");
    // The same field, stored in E_STATUS, serves as an e-mail entry here.
    e.eStatusCaption = QStringLiteral("E-Mail :");
    e.purposes = {QStringLiteral("ADDITIONAL QUALIFICATION"),
                  QStringLiteral("TO GO ABROAD TO STUDY"),
                  QStringLiteral("TO KNOW COMPUTER"),
                  QStringLiteral("TO ASSIST IN MY JOB"),
                  QStringLiteral("TO ASSIST IN BUSINESS"),
                  QStringLiteral("FOR A CARRIER"),
                  QStringLiteral("NOT CLEAR")};
    e.defaultPurpose = QStringLiteral("ADDITIONAL QUALIFICATION");
    e.noCourseMessage = QStringLiteral("Please update Course and Semesters");
    e.categoryIsList = true;
    e.hasEmployment = true;
    // Makes EnquiryWriter keep a first follow-up row for each enquiry it saves.
    e.startsFollowUps = true;
    e.newNeedsEditRight = false;
    return e;
}

// The match is exact and case-sensitive: "College" or an empty kind gives the school edition.
Edition Edition::forKind(const QString& institutionKind) {
    return institutionKind == QLatin1String("COLLEGE") ? college_() : school();
}

QStringList sexList() {
    return {QStringLiteral("Male"), QStringLiteral("Female")};
}

// "PENDING" also stands in for a null status on loading, and markAdmitted writes "ADMITTED".
QStringList statusList() {
    return {QStringLiteral("PENDING"), QStringLiteral("ADMITTED"), QStringLiteral("NOT SPECIFIED"),
            QStringLiteral("A/F")};
}

QStringList categoryList() {
    return {QStringLiteral("*"), QStringLiteral("HOT"), QStringLiteral("WARM"), QStringLiteral("COLD"),
            QStringLiteral("DEAD")};
}

QStringList followCategoryList() {
    return {QStringLiteral("*"), QStringLiteral("HOT"), QStringLiteral("WARM"), QStringLiteral("COLD")};
}

QStringList employmentList() {
    return {QStringLiteral("NOT EMPLOYED"), QStringLiteral("EMPLOYED")};
}

// "Continue" is the status a first follow-up row is inserted with.
QStringList finalStatusList() {
    return {QStringLiteral("Continue"), QStringLiteral("Close"), QStringLiteral("Converted")};
}

} // namespace telvo::frontoffice
