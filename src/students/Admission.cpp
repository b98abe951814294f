#include "students/Admission.h"

#include <vector>

namespace telvo::students {

QStringList sexEntries() {
    return {QStringLiteral("Male"), QStringLiteral("Female")};
}

QStringList vehicleEntries() {
    return {QStringLiteral("Yes"), QStringLiteral("No")};
}

QStringList admitStatusEntries() {
    return {QStringLiteral("OLD"), QStringLiteral("NEW")};
}

QStringList bloodGroupEntries() {
    return {QStringLiteral("O+"),  QStringLiteral("O-"),  QStringLiteral("A+"),
            QStringLiteral("A-"),  QStringLiteral("B+"),  QStringLiteral("B-"),
            QStringLiteral("AB+"), QStringLiteral("AB-"), QStringLiteral("Bombay Type Blood"),
            QStringLiteral("*")};
}

QStringList studentStatusEntries() {
    return {QStringLiteral("FRESH"),
            QStringLiteral("BACKLOG"),
            QStringLiteral("COURSE COMPLETED"),
            QStringLiteral("EXPELLED"),
            QStringLiteral("TC"),
            QStringLiteral("MIGRATED"),
            QStringLiteral("SUSPEND"),
            QStringLiteral("ABSENT WITHOUT NOTICE"),
            QStringLiteral("MEDICAL BREAK"),
            QStringLiteral("FAIL"),
            QStringLiteral("NOT SPECIFIED"),
            QStringLiteral("A/F")};
}

QStringList adminStatusEntries() {
    QStringList out = studentStatusEntries();
    out.insert(out.size() - 1, QStringLiteral("UPGRADED"));
    return out;
}

namespace {

// One check of the admission form: the field that is missing, its tab, the message.
struct FormCheck {
    const char* field;
    int page;
    const char* message;
    bool (*missing)(const AdmissionForm&);
};

bool blank(const QString& s) {
    return s.trimmed().isEmpty();
}

// The checks both editions make first, in this order; only the section's
// caption differs ("Section" in the school edition, "Semester" in the college one).
std::vector<FormCheck> openingChecks(const char* sectionMessage) {
    return {
        {"cboCourse", 0, "Please Enter Course Name...(F2 for New)",
         [](const AdmissionForm& f) { return !f.courseId; }},
        {"cboSemester", 0, sectionMessage, [](const AdmissionForm& f) { return !f.semesterId; }},
        {"txtFormNo", 0, "Form No. can't be blank...",
         [](const AdmissionForm& f) { return blank(f.formNo); }},
        {"cboSession", 0, "Please Enter Session...(F2 for New)",
         [](const AdmissionForm& f) { return !f.sessionId; }},
        {"txtStudentName", 0, "Student Name can't be blank...",
         [](const AdmissionForm& f) { return blank(f.studentName); }},
        {"txtFatherName", 0, "Father's Name can't be blank...",
         [](const AdmissionForm& f) { return blank(f.fatherName); }},
        {"txtMotherName", 0, "Mother's Name can't be blank...",
         [](const AdmissionForm& f) { return blank(f.motherName); }},
        {"cboSex", 0, "Gender can't be blank...", [](const AdmissionForm& f) { return blank(f.sex); }},
        {"txtAddress1", 0, "Address can't be blank...",
         [](const AdmissionForm& f) { return blank(f.permanentAddress); }},
        {"cboState", 0, "Please Enter State Name...(F2 for New)",
         [](const AdmissionForm& f) { return !f.stateId; }},
        {"cboCity", 0, "Please Enter City Name...(F2 for New)",
         [](const AdmissionForm& f) { return !f.cityId; }},
        {"cboNationality", 0, "Please Enter Country Name...(F2 for New)",
         [](const AdmissionForm& f) { return !f.nationalityId; }},
        {"cboTongue", 1, "Please Enter Mother Tongue...(F2 for New)",
         [](const AdmissionForm& f) { return !f.languageId; }},
    };
}

const FormCheck kCaste{"cboCaste", 1, "Please Enter Category...(F2 for New)",
                       [](const AdmissionForm& f) { return !f.castId; }};
const FormCheck kReligion{"cboCategory", 1, "Please Enter Caste...(F2 for New)",
                          [](const AdmissionForm& f) { return !f.religionId; }};
const FormCheck kStatus{"cboStatus", 2, "Can't be blank...",
                        [](const AdmissionForm& f) { return f.studentStatus.isEmpty(); }};

std::vector<FormCheck> schoolChecks() {
    std::vector<FormCheck> c = openingChecks("Please Enter Section Name...(F2 for New)");
    c.insert(c.end(),
             {// Blanks count as a text here.
              {"cboAdmissionType", 2, "Please Enter Admission Type...",
               [](const AdmissionForm& f) { return f.admissionType.isEmpty(); }},
              {"cboArea", 1, "Please Enter Area of Student...(F2 for New)",
               [](const AdmissionForm& f) { return !f.areaId; }},
              kCaste,
              kReligion,
              {"cboHouse", 2, "Please Enter House of Student...(F2 for New)",
               [](const AdmissionForm& f) { return !f.houseId; }},
              {"cboBloodGroup", 2, "Select Blood Group...",
               [](const AdmissionForm& f) { return blank(f.bloodGroup); }},
              {"cboStudentStatus", 2, "Select Status of Student...",
               [](const AdmissionForm& f) { return blank(f.admitStatus); }},
              // The lists' own validations, in the keyboard order of the third tab.
              {"cboVehicle", 2, "Can't be blank...",
               [](const AdmissionForm& f) { return f.schoolVehicle.isEmpty(); }},
              kStatus});
    return c;
}

std::vector<FormCheck> collegeChecks() {
    std::vector<FormCheck> c = openingChecks("Please Enter Semester Name...(F2 for New)");
    c.insert(c.end(), {kCaste,
                       kReligion,
                       {"cboBatch", 2, "Please Enter Batch Timings...(F2 for New)",
                        [](const AdmissionForm& f) { return !f.batchId; }},
                       // The lists' own validations, in the keyboard order of the third tab.
                       {"cboBloodGroup", 2, "Can't be blank...",
                        [](const AdmissionForm& f) { return f.bloodGroup.isEmpty(); }},
                       {"cboCenter", 2, "Can't be blank...(F2 for New)",
                        [](const AdmissionForm& f) { return !f.centerId; }},
                       kStatus});
    return c;
}

// The first check the form fails, in the table's order.
std::optional<CheckFailure> firstFailure(const std::vector<FormCheck>& checks, const AdmissionForm& f) {
    for (const FormCheck& c : checks)
        if (c.missing(f))
            return CheckFailure{QLatin1String(c.field), c.page, QString::fromUtf8(c.message)};
    return std::nullopt;
}

} // namespace

std::optional<CheckFailure> checkAdmission(const AdmissionForm& f) {
    static const std::vector<FormCheck> checks = schoolChecks();
    return firstFailure(checks, f);
}

std::optional<CheckFailure> checkCollegeAdmission(const AdmissionForm& f) {
    static const std::vector<FormCheck> checks = collegeChecks();
    return firstFailure(checks, f);
}

QString storedStatus(const QString& shownStatus) {
    const QString t = shownStatus.trimmed();
    return t == QLatin1String("A/F") ? QStringLiteral("FRESH") : t;
}

namespace {
QString shownFrom(const QVariant& stored, const QStringList& entries, const QString& placeholder) {
    if (stored.isNull())
        return placeholder;
    const QString raw = stored.toString();
    return entries.contains(raw.trimmed()) ? raw : placeholder;
}
} // namespace

QString shownStatus(const QVariant& stored) {
    return shownFrom(stored, studentStatusEntries(), QStringLiteral("*"));
}

QString shownBloodGroup(const QVariant& stored) {
    QStringList groups = bloodGroupEntries();
    groups.removeAll(QStringLiteral("*"));
    return shownFrom(stored, groups, QStringLiteral("*"));
}

QString shownAdmitStatus(const QVariant& stored) {
    return shownFrom(stored, admitStatusEntries(), QStringLiteral("NEW"));
}

} // namespace telvo::students
