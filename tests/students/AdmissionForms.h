#pragma once
// The forms of a provisional admission and of a re-admission that pass every
// check, in the small school of StudentFixture.h.
#include "StudentFixture.h"
#include "students/InstalmentChart.h"
#include "students/ProvisionalAdmission.h"
#include "students/Readmission.h"

namespace telvo::test::students {

using telvo::students::ChartInput;
using telvo::students::ChartRow;
using telvo::students::InstalmentChart;
using telvo::students::ProvisionalForm;
using telvo::students::ReadmissionForm;

// A provisional applicant in firm A's class, section A1.
inline ProvisionalForm applicant(const QString& name) {
    ProvisionalForm f;
    f.courseId = kClassA;
    f.semesterId = kSecA1;
    f.sessionId = kSession;
    f.formNo = QStringLiteral("1");
    f.studentName = name;
    f.fatherName = QStringLiteral("hari");
    f.sex = QStringLiteral("Female");
    f.status = QStringLiteral("A/F");
    f.admissionDate = QDate(2024, 4, 1);
    f.sessionDate = QDate(2024, 4, 1);
    f.registrationFee = QStringLiteral("500");
    f.tuitionFee = QStringLiteral("1000");
    f.instalments = QStringLiteral("3");
    f.examFee = QStringLiteral("300");
    f.firstInstalment = QDate(2027, 1, 31);
    return f;
}

// A former student of StudentFixture.h taken back into section A2.
inline ReadmissionForm backAgain(const QString& name) {
    ReadmissionForm r;
    r.person = sampleForm(name);
    r.person.semesterId = kSecA2;
    r.married = QStringLiteral("No");
    r.registrationFee = QStringLiteral("500");
    r.tuitionFee = QStringLiteral("1000");
    r.instalments = QStringLiteral("3");
    return r;
}

// The re-admission's instalment plan: 500 registration, 1000 tuition in three.
inline QVector<ChartRow> chartFor(const ReadmissionForm&) {
    ChartInput in;
    in.registration = Money::fromRupees(500);
    in.tuition = Money::fromRupees(1000);
    in.count = 3;
    in.firstDate = QDate(2025, 4, 10);
    return InstalmentChart::build(in).rows;
}

} // namespace telvo::test::students
