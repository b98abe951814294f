#pragma once
#include "frontoffice/Edition.h"
#include "frontoffice/FormFeeReceipts.h"
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace telvo::frontoffice {

// An admission enquiry as the enquiry screens type and show it. Texts are
// stored as the save's rules say (names, father's name, occupation and remark
// upper-cased; everything trimmed).
struct Enquiry {
    qint64 id = 0; // 0: a new enquiry
    qint64 courseId = 0, sessionId = 0;
    QString courseText; // the class as its list shows it (COURSE_SUGGESTED)
    qint64 formNo = 0;  // shown; a new enquiry's number is given by the save
    QDate formDate, birthDate;
    QString name, fatherName, sex, occupation, address, phone1, phone2, qualification, purpose;
    QString employment; // IS_EMPLOYED (college); the school edition stores "NO"
    QString organization, knowBy, eStatus, category, remark;
    QString status = QStringLiteral("PENDING");
    Money income;
    // Read back only: the firm and year the enquiry is numbered in.
    int firmId = 0;
    QString finYear;
};

struct EnquirySaved {
    qint64 enquiryId = 0;
    qint64 formNo = 0;
    FormFeeReceipt receipt; // id 0: no receipt made
};

// "5-March": day without a leading zero and the month's English name.
QString birthDayText(const QDate& d);

// Saves, deletes and marks enquiries, each in one transaction that a deadlock
// or serialization failure runs again whole.
class EnquiryWriter {
public:
    explicit EnquiryWriter(db::Db& db = db::Db::main()) : m_db(db) {}

    // A new enquiry (id 0) gets its key and its form number in the current
    // financial year and firm; a changed one keeps its key, firm, year and
    // number. With `receipt` given, its form-fee receipt is replaced in the
    // same transaction. The college edition starts the follow-up chain of a
    // new enquiry and updates the first row of an existing chain.
    EnquirySaved save(const Enquiry& e, const Edition& ed, const std::optional<FormFeeInput>& receipt);
    // Deletes the enquiry with its receipts, their postings and its follow-ups.
    void remove(qint64 enquiryId);
    // The grid's Delete key: marks the enquiry "ADMITTED"; false when it is gone.
    bool markAdmitted(qint64 enquiryId);

private:
    EnquirySaved write(const Enquiry& e, const Edition& ed, const std::optional<FormFeeInput>& receipt);
    db::Db& m_db;
};

// Locks the enquiry's header row inside the running transaction and reads its
// firm and year; refuses when it is gone.
struct EnquiryHeader {
    int firmId = 0;
    QString finYear;
    qint64 formNo = 0;
    bool formNoNull = true;
    QString name;
};
EnquiryHeader lockEnquiry(db::Db& db, qint64 enquiryId);

// One row of the grids of existing entries.
struct EnquiryListRow {
    qint64 enquiryId = 0;
    QString ecNo; // "*" when empty
    QString name; // "*" when empty
    QString vno;  // receipt number text, "" when none
    QString date; // dd-MMM-yyyy
};

enum class SearchMode { All, PaidOnly, UnpaidOnly };

// The readers of the enquiry and receipt screens.
class EnquiryReader {
public:
    explicit EnquiryReader(db::Db& db = db::Db::main()) : m_db(db) {}
    // Enquiries dated after today less ten days, highest number first.
    QList<EnquiryListRow> recent(const QDate& today) const;
    // Enquiries whose number, name or receipt number begins with `text`.
    QList<EnquiryListRow> search(const QString& text, SearchMode mode) const;
    // The stored enquiry with the defaults of empty columns; nullopt when gone.
    std::optional<Enquiry> load(qint64 enquiryId, const QString& missingPurpose) const;

    struct Receipt {
        qint64 id = 0, number = 0;
        QString numberText, remark;
        QDate date;
        Money amount;
        bool amountNull = true;
    };
    // The enquiry's first receipt, nullopt when it has none.
    std::optional<Receipt> firstReceipt(qint64 enquiryId) const;

private:
    QList<EnquiryListRow> rows(const QString& where, const QVariantMap& binds, bool innerJoin,
                               bool skipPaid) const;
    db::Db& m_db;
};

} // namespace telvo::frontoffice
