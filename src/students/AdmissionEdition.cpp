/*
 * Builds the set of values that tells the two institution kinds apart. forKind picks one of two
 * builders, and each starts from the defaults in the header and sets what departs from them, so a
 * flag school() doesn't mention has its header value. AdmissionStore branches on these flags in
 * save and load, so a change here alters which columns are written.
 */
#include "students/AdmissionEdition.h"

#include "students/Admission.h"

namespace telvo::students {

AdmissionEdition AdmissionEdition::school() {
    // The save's flags keep their defaults: library membership on, typed batch, typed fees and
    // chart off. The no-selection texts stay empty, so no message is given.
    AdmissionEdition e;
    e.windowName = QStringLiteral("frmStudentSchool");
    e.courseLabel = QStringLiteral("Class :");
    e.semesterLabel = QStringLiteral("Sec :");
    e.bloodGroups = bloodGroupEntries();
    e.statuses = studentStatusEntries();
    e.noCourseMessage = QStringLiteral("Please Update Class Master for this Board");
    e.noCourseTitle = QStringLiteral("Class not Updated...");
    e.deletedMessage = QStringLiteral("Record Deleted");
    e.deleteRefusedMessage = QStringLiteral("This Student Can't be deleted.");
    // Copied once the refused text is set, so both kinds of failed delete read alike.
    e.deleteFailedMessage = e.deleteRefusedMessage;
    return e;
}

AdmissionEdition AdmissionEdition::college_() {
    AdmissionEdition e;
    e.college = true;
    e.windowName = QStringLiteral("frmStudentMaster");
    e.courseLabel = QStringLiteral("Course :");
    e.semesterLabel = QStringLiteral("Sem :");
    e.hindiLabel = QStringLiteral("In Hindi :");
    e.fatherLabel = QStringLiteral("Father / Husband :");
    e.boardRegLabel = QStringLiteral("Reg No :");
    e.coursesByFirmAndName = true;
    e.regNoTakesLetters = true;
    e.formNoRefusedOnLeave = true;
    e.failedDeleteClearsSelection = true;
    e.bloodGroups = {QStringLiteral("O+"),  QStringLiteral("O-"),  QStringLiteral("A+"),
                     QStringLiteral("A-"),  QStringLiteral("B+"),  QStringLiteral("B-"),
                     QStringLiteral("AB+"), QStringLiteral("AB-"), QStringLiteral("Bombay Type Blood"),
                     QStringLiteral("*")};
    // A stored status missing from this list, such as "UPGRADED", still loads as it is, because
    // the store's load skips shownStatus for the college.
    e.statuses = {QStringLiteral("FRESH"),
                  QStringLiteral("BACKLOG"),
                  QStringLiteral("DROP OUT"),
                  QStringLiteral("EXPELLED"),
                  QStringLiteral("TC"),
                  QStringLiteral("MIGRATED"),
                  QStringLiteral("SUSPEND"),
                  QStringLiteral("ABSENT WITHOUT NOTICE"),
                  QStringLiteral("MEDICAL BREAK"),
                  QStringLiteral("FAIL"),
                  QStringLiteral("NOT SPECIFIED"),
                  QStringLiteral("A/F")};
    e.noCourseMessage = QStringLiteral("Please Update Courses for this Organizations");
    e.noCourseTitle = QStringLiteral("Courses not Updated...");
    e.libraryMembership = false;
    e.batchAndCentreTyped = true;
    e.feeTotalsTyped = true;
    // With this on, an edit leaves house and area out of the update and out of the master holds.
    e.enrolmentDefaultsOnInsert = true;
    e.marriedAndRemarkTyped = true;
    e.instalmentChart = true;
    e.deletedMessage = QStringLiteral("Record is Deleted");
    e.deleteRefusedMessage = QStringLiteral("Only System Administrator can Delete this Student\n\n ");
    e.deleteFailedMessage = QStringLiteral("Shared Information Must not be Deleted");
    e.noSelectionMessage = QStringLiteral("No Student Selected");
    e.noSelectionTitle = QStringLiteral("Improper Selection...");
    return e;
}

AdmissionEdition AdmissionEdition::forKind(const QString& institutionKind) {
    // The whole text must match, in any case: "College" gives the college edition, while an empty
    // text or "College " with a trailing blank gives the school.
    return institutionKind.compare(QLatin1String("COLLEGE"), Qt::CaseInsensitive) == 0 ? college_()
                                                                                       : school();
}

} // namespace telvo::students
