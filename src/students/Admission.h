#pragma once
#include "students/InstalmentChart.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace telvo::students {

// The fixed entries of the admission screen's pick lists, in their order.
QStringList sexEntries();
QStringList vehicleEntries();
QStringList admitStatusEntries();
QStringList bloodGroupEntries();
QStringList studentStatusEntries();
// The status list of the administrator's screen: the same with "UPGRADED".
QStringList adminStatusEntries();

// One row of the documents checklist grid: ten cells, as shown.
//   0 CLST_ID, 1 row number, 2 item name, 3 "*" when received complete,
//   4 board, 5 subjects, 6 year of passing, 7 marks, 8 out of, 9 percentage.
using DocumentRow = QStringList;
constexpr int kDocumentColumns = 10;

// What the admission screen holds: list choices by key (empty when no entry
// of the list is chosen), the texts of the fields as typed, and the dates of
// the date pickers (a null date: the picker holds none).
struct AdmissionForm {
    std::optional<qint64> courseId, semesterId, sessionId, stateId, cityId, nationalityId, languageId, areaId,
        castId, religionId, houseId, hostelId, busInId, busOutId;
    QString hostelText, busInText, busOutText;

    QString formNo, studentName, studentNameHindi, fatherName, motherName, sex, income, occupation;
    QString permanentAddress, localAddress, phone1, phone2, mail;
    QString localGuardian, lgAddress, lgPhone;
    QString admissionType, lastSchool, lastTcNo, boardRegNo, tcNumber;
    QString bloodGroup, medicalProblem, allergies, schoolVehicle, admitStatus, studentStatus, regNo;

    QDate admissionDate, sessionDate, birthDate, lastTcDate, tcDate;

    // The college edition's own fields: batch and study centre, marital status,
    // remark, and the fee boxes as typed (registration fee, tuition fee, count
    // of instalments).
    std::optional<qint64> batchId, centerId;
    QString married, remark, courseFee, tuitionFee, instalments;
    // The rest of the college's fee frame: the exam fee box, the first
    // instalment date and the merge box, which only the chart keeps.
    QString examFee;
    QDate firstInstalment;
    bool merge = false;
    // The instalment chart as built from the fee frame when the save began;
    // a new college admission stores it as the enrolment's plan.
    QVector<ChartRow> chart;

    QVector<DocumentRow> documents;

    // A photo chosen on the screen for the student's first picture slot, saved
    // with the admission; empty keeps the stored picture.
    QByteArray photo;
};

// A refused check of the save: the field (its control name), the tab page
// that holds it (0 to 2) and the message.
struct CheckFailure {
    QString field;
    int page = 0;
    QString message;
};

// The checks the save makes before it writes anything, in their order; the
// first that fails is returned.
std::optional<CheckFailure> checkAdmission(const AdmissionForm& f);
// The same for the college edition: its sixteen checks, then its lists' own
// (study centre, blood group, status).
std::optional<CheckFailure> checkCollegeAdmission(const AdmissionForm& f);

// The text stored for a present status: "A/F" is stored as "FRESH".
QString storedStatus(const QString& shownStatus);

// How a loaded enrolment shows its stored texts in the fixed lists: a stored
// value that matches an entry (outer blanks trimmed, case counting) is shown
// as stored; anything else shows the placeholder.
QString shownStatus(const QVariant& stored);      // placeholder "*"
QString shownBloodGroup(const QVariant& stored);  // placeholder "*"
QString shownAdmitStatus(const QVariant& stored); // placeholder "NEW"

} // namespace telvo::students
