/*
 * Admits students, fills in a complete set of certificate details and reads back the two status
 * columns, so that a test can issue a certificate and look at its effect. The SaveResult of admit
 * carries the keys for the next steps: semId goes to the certificate calls and to statusOf,
 * studentId to studentStatusOf. The database has to be open and seeded before admit is called,
 * because the form points at seeded class and section keys.
 */
#pragma once
// Students of the school fixture for the certificate tests.
#include "students/AdmissionStore.h"
#include "students/StudentFixture.h"
#include "students/TransferCertificate.h"

namespace telvo::test::certificates {

using namespace telvo::test::students;

// Admits a student of firm A (section A1 unless told) and returns its keys.
inline telvo::students::SaveResult admit(const QString& name, int course = kClassA, int section = kSecA1) {
    telvo::students::AdmissionForm f = sampleForm(name);
    f.courseId = course;
    f.semesterId = section;
    return telvo::students::AdmissionStore().save(f, true);
}

// Details that pass every check of the certificate screen.
inline telvo::students::TcDetails sampleDetails(const QString& number = QStringLiteral("0012")) {
    telvo::students::TcDetails d;
    // Tests override issueDate and tcNumber on a copy when they need other values.
    d.requestDate = QDate(2025, 3, 1);
    d.issueDate = QDate(2025, 3, 10);
    d.duesPaidUpto = QDate(2025, 3, 31);
    d.bookNo = QStringLiteral("B-1");
    d.tcNumber = number;
    d.lastClassResult = QStringLiteral("Pass");
    d.failedTimes = QStringLiteral("0");
    d.subjects = QStringLiteral("HINDI, ENGLISH, MATHS");
    d.qualified = QStringLiteral("Yes");
    d.forClass = QStringLiteral("SECOND");
    d.workingDays = QStringLiteral("220");
    d.daysPresent = QStringLiteral("201");
    d.ncc = QStringLiteral("Nil");
    d.conduct = QStringLiteral("Good");
    d.reason = QStringLiteral("PARENTS TRANSFERRED");
    d.classTeacher = QStringLiteral("MRS SHARMA");
    d.checkedBy = QStringLiteral("MR GUPTA");
    return d;
}

// Reads the status of one enrolment row; STUDENT_MASTER has a column of the same name, which
// studentStatusOf reads.
inline QString statusOf(qint64 semId) {
    return value(QStringLiteral("SELECT STUDENT_STATUS FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s"),
                 {{QStringLiteral(":s"), semId}})
        .toString();
}

inline QString studentStatusOf(qint64 studentId) {
    return value(QStringLiteral("SELECT STUDENT_STATUS FROM STUDENT_MASTER WHERE STUDENT_ID = :s"),
                 {{QStringLiteral(":s"), studentId}})
        .toString();
}

} // namespace telvo::test::certificates
