#pragma once
#include <QString>
#include <QStringList>

namespace telvo::students {

// What tells the school and the college editions of the admission screen and
// its save apart: captions, the fixed lists, the fields each edition shows and
// the rules of the save that differ. The screen (frmStudentSchool) and the
// store (AdmissionStore) are one class each and read their differences here.
struct AdmissionEdition {
    bool college = false;
    QString windowName;                 // "frmStudentSchool" / "frmStudentMaster"
    QString courseLabel, semesterLabel; // "Class :" "Sec :" / "Course :" "Sem :"
    // The captions of the Hindi name, the father and the board's registration number.
    QString hindiLabel = QStringLiteral("In Regional Font :");
    QString fatherLabel = QStringLiteral("Father's Name :");
    QString boardRegLabel = QStringLiteral("Exam Reg No :");
    // The course list at opening, as its F2 refill orders it: by firm initials, then name.
    bool coursesByFirmAndName = false;
    // The registration number given by hand takes any key (letters too).
    bool regNoTakesLetters = false;
    // A refused delete leaves no student selected: a second Delete says so.
    bool failedDeleteClearsSelection = false;
    QStringList bloodGroups; // the blood group list, in order
    QStringList statuses;    // the present status list, in order
    QString noCourseMessage, noCourseTitle;
    // Leaving an emptied form number is refused at once ("Form No. can't be
    // blank...", the focus kept); otherwise the save refuses it.
    bool formNoRefusedOnLeave = false;

    // The save.
    bool libraryMembership = true;    // the enrolment gets its library membership (school)
    bool batchAndCentreTyped = false; // batch and centre from the screen; else the own rows (school)
    bool feeTotalsTyped = false;      // TOTAL_FEES, FEES_DUE and TOTAL_INSTALLMENTS from the fee boxes
    // Area, house, student type, admission status and school vehicle are
    // written with fixed values when the enrolment is made and left as stored
    // by an edit (the college screen shows none of them).
    bool enrolmentDefaultsOnInsert = false;
    bool marriedAndRemarkTyped = false; // MARRIED and the remark (PHONE10) from the screen
    bool instalmentChart = false;       // a new admission stores the chart of its fee frame

    // The delete's messages: done; refused while documents refer to the
    // student; any other failure; and nothing on view (empty: no message).
    QString deletedMessage, deleteRefusedMessage, deleteFailedMessage;
    QString noSelectionMessage, noSelectionTitle;

    static AdmissionEdition school();
    static AdmissionEdition college_();
    // The edition of the installation kind: "COLLEGE" takes the college one.
    static AdmissionEdition forKind(const QString& institutionKind);
};

} // namespace telvo::students
