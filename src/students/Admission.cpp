#include "students/Admission.h"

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

std::optional<CheckFailure> checkAdmission(const AdmissionForm& f) {
    auto fail = [](const char* field, int page, const char* message) {
        return std::optional<CheckFailure>(
            CheckFailure{QLatin1String(field), page, QString::fromUtf8(message)});
    };
    auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };

    if (!f.courseId)
        return fail("cboCourse", 0, "Please Enter Course Name...(F2 for New)");
    if (!f.semesterId)
        return fail("cboSemester", 0, "Please Enter Section Name...(F2 for New)");
    if (blank(f.formNo))
        return fail("txtFormNo", 0, "Form No. can't be blank...");
    if (!f.sessionId)
        return fail("cboSession", 0, "Please Enter Session...(F2 for New)");
    if (blank(f.studentName))
        return fail("txtStudentName", 0, "Student Name can't be blank...");
    if (blank(f.fatherName))
        return fail("txtFatherName", 0, "Father's Name can't be blank...");
    if (blank(f.motherName))
        return fail("txtMotherName", 0, "Mother's Name can't be blank...");
    if (blank(f.sex))
        return fail("cboSex", 0, "Gender can't be blank...");
    if (blank(f.permanentAddress))
        return fail("txtAddress1", 0, "Address can't be blank...");
    if (!f.stateId)
        return fail("cboState", 0, "Please Enter State Name...(F2 for New)");
    if (!f.cityId)
        return fail("cboCity", 0, "Please Enter City Name...(F2 for New)");
    if (!f.nationalityId)
        return fail("cboNationality", 0, "Please Enter Country Name...(F2 for New)");
    if (!f.languageId)
        return fail("cboTongue", 1, "Please Enter Mother Tongue...(F2 for New)");
    // Blanks count as a text here.
    if (f.admissionType.isEmpty())
        return fail("cboAdmissionType", 2, "Please Enter Admission Type...");
    if (!f.areaId)
        return fail("cboArea", 1, "Please Enter Area of Student...(F2 for New)");
    if (!f.castId)
        return fail("cboCaste", 1, "Please Enter Category...(F2 for New)");
    if (!f.religionId)
        return fail("cboCategory", 1, "Please Enter Caste...(F2 for New)");
    if (!f.houseId)
        return fail("cboHouse", 2, "Please Enter House of Student...(F2 for New)");
    if (blank(f.bloodGroup))
        return fail("cboBloodGroup", 2, "Select Blood Group...");
    if (blank(f.admitStatus))
        return fail("cboStudentStatus", 2, "Select Status of Student...");
    // The lists' own validations, in the keyboard order of the third tab.
    if (f.schoolVehicle.isEmpty())
        return fail("cboVehicle", 2, "Can't be blank...");
    if (f.studentStatus.isEmpty())
        return fail("cboStatus", 2, "Can't be blank...");
    return std::nullopt;
}

std::optional<CheckFailure> checkCollegeAdmission(const AdmissionForm& f) {
    auto fail = [](const char* field, int page, const char* message) {
        return std::optional<CheckFailure>(
            CheckFailure{QLatin1String(field), page, QString::fromUtf8(message)});
    };
    auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };

    if (!f.courseId)
        return fail("cboCourse", 0, "Please Enter Course Name...(F2 for New)");
    if (!f.semesterId)
        return fail("cboSemester", 0, "Please Enter Semester Name...(F2 for New)");
    if (blank(f.formNo))
        return fail("txtFormNo", 0, "Form No. can't be blank...");
    if (!f.sessionId)
        return fail("cboSession", 0, "Please Enter Session...(F2 for New)");
    if (blank(f.studentName))
        return fail("txtStudentName", 0, "Student Name can't be blank...");
    if (blank(f.fatherName))
        return fail("txtFatherName", 0, "Father's Name can't be blank...");
    if (blank(f.motherName))
        return fail("txtMotherName", 0, "Mother's Name can't be blank...");
    if (blank(f.sex))
        return fail("cboSex", 0, "Gender can't be blank...");
    if (blank(f.permanentAddress))
        return fail("txtAddress1", 0, "Address can't be blank...");
    if (!f.stateId)
        return fail("cboState", 0, "Please Enter State Name...(F2 for New)");
    if (!f.cityId)
        return fail("cboCity", 0, "Please Enter City Name...(F2 for New)");
    if (!f.nationalityId)
        return fail("cboNationality", 0, "Please Enter Country Name...(F2 for New)");
    if (!f.languageId)
        return fail("cboTongue", 1, "Please Enter Mother Tongue...(F2 for New)");
    if (!f.castId)
        return fail("cboCaste", 1, "Please Enter Category...(F2 for New)");
    if (!f.religionId)
        return fail("cboCategory", 1, "Please Enter Caste...(F2 for New)");
    if (!f.batchId)
        return fail("cboBatch", 2, "Please Enter Batch Timings...(F2 for New)");
    // The lists' own validations, in the keyboard order of the third tab.
    if (f.bloodGroup.isEmpty())
        return fail("cboBloodGroup", 2, "Can't be blank...");
    if (!f.centerId)
        return fail("cboCenter", 2, "Can't be blank...(F2 for New)");
    if (f.studentStatus.isEmpty())
        return fail("cboStatus", 2, "Can't be blank...");
    return std::nullopt;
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
