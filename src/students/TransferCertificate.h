#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

namespace telvo::students {

// The enrolment and student a transfer certificate is written for, as the
// certificate screen shows them (read only there). Keys of missing lookups are 0.
struct TcStudent {
    qint64 studentId = 0;
    qint64 semId = 0;
    qint64 holder = 0; // the enrolment's ALL_TRANSECTION
    QString studentName, fatherName, motherName, enrolmentNo;
    qint64 courseId = 0, semesterId = 0, castId = 0, nationalityId = 0;
    QDate admissionDate; // null when the student has none
    QDate birthDate;     // null when the student has none
    QString status;      // the enrolment's STUDENT_STATUS
};

// The typed part of a certificate, as it is stored.
struct TcDetails {
    QDate requestDate, issueDate, duesPaidUpto;
    QString bookNo;
    QString tcNumber; // as typed, trimmed (TC_NO_TXT); its leading number is TC_NO
    QString lastClassResult, failedTimes, subjects, qualified, forClass, concession;
    QString workingDays, daysPresent, ncc, activities, conduct, reason, remark, classTeacher, checkedBy;
};

// A stored certificate.
struct TcCertificate {
    qint64 tcId = 0;
    qint64 semId = 0;
    qint64 holder = 0;
    qint64 serialNo = 0;
    double tcNo = 0;
    TcDetails details;
};

// A save the office can act on ("the certificate is gone", "already issued").
class TcRefusal : public std::runtime_error {
public:
    explicit TcRefusal(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Transfer certificates: reading what the certificate screen shows and saving
// a new or corrected certificate together with the marks it puts on the
// enrolment and the student, in one transaction.
class TransferCertificates {
public:
    explicit TransferCertificates(db::Db& db = db::Db::main()) : m_db(db) {}

    // The enrolment `semId` with its student; nothing when it is gone.
    std::optional<TcStudent> student(qint64 semId) const;
    // The certificate `tcId`; nothing when it is gone.
    std::optional<TcCertificate> certificate(qint64 tcId) const;
    // The first certificate of an enrolment (lowest key), if it has one.
    std::optional<TcCertificate> certificateOfEnrolment(qint64 semId) const;

    // A new certificate for the enrolment `semId`: the key and serial number are
    // the largest TC_ID + 1, taken under the write lock. Refused when the
    // enrolment is gone or was given a certificate meanwhile (its status is "TC").
    // Returns the new TC_ID.
    qint64 saveNew(qint64 semId, qint64 holder, const TcDetails& d);
    // Rewrites the certificate `tcId` (its key, enrolment, holder and serial
    // number stay). Refused when it is gone.
    void saveCorrection(qint64 tcId, const TcDetails& d);

private:
    // Writes the details; returns the certificate number stored.
    QVariant writeDetails(qint64 tcId, const TcDetails& d);
    void markTransferred(qint64 semId, const TcDetails& d, const QVariant& tcNo);
    db::Db& m_db;
};

} // namespace telvo::students
