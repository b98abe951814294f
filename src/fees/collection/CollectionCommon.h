#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <stdexcept>
#include <vector>

namespace telvo::fees {

// Texts of the fee collection screen that several classes share.
inline const QString kFeeCollectionTitle = QStringLiteral("Student Fee Collection");
inline const QString kFeeCollectionCaption = QStringLiteral("Student Fee Collection...");
inline const QString kFeeCollectionKind = QStringLiteral("Fee Collection");
inline const QString kFeesCollectionModule = QStringLiteral("FEES COLLECTION");

// The enrolment statuses that no fee list shows; a null status is left out too.
QString currentEnrolmentCondition(const QString& alias = QStringLiteral("STUDENT_SEM_DETAILS"));

// "January" for 1: the month as the receipt header keeps it.
QString properMonthName(int month);

// One fee head: a ledger of the fee-head groups 26 and 27.
struct FeeHead {
    qint64 ledgerId = 0;
    QString name;
    QString kind; // SHOW_PRESC
    qint64 groupId = 0;
    bool isFeeHead() const; // "FEE/RECOVERY HEAD": a white amount cell
};

// Every fee head in LEDGER_CODE order.
std::vector<FeeHead> readFeeHeads(db::Db& db);

// What a receipt needs of its enrolment: the student, the firm of the class
// with its prefix and the student's account-holder number.
struct EnrolmentFacts {
    qint64 semId = 0;
    qint64 studentId = 0;
    QString studentName;
    qint64 holderNumber = 0; // STUDENT_MASTER.ALL_TRANSECTION
    qint64 firmId = 0;       // COURSE_MASTER.UNIVERSITY_ID of the enrolment's class
    QString firmPrefix;      // UNIVERSITY_PFX1, "" when none
    bool firmExists = false; // the class's firm has its UNIVERSITY_MASTER row
    qint64 sectionId = 0;
    QString studentType; // HOSTELAR
    QString admitStatus; // ADMIT_STATUS, null read as "NEW"
};

// Reads the enrolment; nullopt when it, its student or its class is missing.
std::optional<EnrolmentFacts> readEnrolment(db::Db& db, qint64 semId);

// A plain decimal number without group separators or trailing zeros: 1500, 1500.5.
QString plainAmount(Money m);

// A save or a cancellation refused with a message for the user.
class CollectionRefusal : public std::runtime_error {
public:
    enum class Focus { None, ReceiptDate, ReceiptNumber, Student, Heads, Currency, Bank, Reason };
    CollectionRefusal(QString message, QString title, Focus focus = Focus::None, bool critical = true)
        : std::runtime_error(message.toStdString()), m_message(std::move(message)), m_title(std::move(title)),
          m_focus(focus), m_critical(critical) {}
    const QString& message() const { return m_message; }
    const QString& title() const { return m_title; }
    Focus focus() const { return m_focus; }
    bool critical() const { return m_critical; }

private:
    QString m_message, m_title;
    Focus m_focus;
    bool m_critical;
};

// Refuses the change or cancellation of a fee document stored without a
// number, or under a text that is none (an earlier version left it so in
// the number column): it would be stored under 0 and its postings, kept
// under its own number, missed. The document stays as it is; `document`
// names it ("receipt", "refund").
void refuseUnnumbered(const QVariant& storedNumber, const QString& document, const QString& title);

} // namespace telvo::fees
