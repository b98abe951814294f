#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>

namespace telvo::frontoffice {

// The form and prospectus fee ledger, its group, and the cash ledger.
constexpr int kFormFeeLedger = 35;
constexpr int kFormFeeGroup = 27;
constexpr int kCashLedger = 1;
// The account holder every form-fee posting carries (the receipts belong to no holder).
constexpr qint64 kFormFeeHolder = 1;

// What a form-fee receipt is made of.
struct FormFeeInput {
    QDate date;
    Money amount;
    QString remark;        // FEE_REMARK and NARRATION1, trimmed, case kept
    QString partyName;     // PARTY_NAME of the postings, trimmed and upper-cased by the writer
    qint64 keepNumber = 0; // a receipt saved again keeps this number; 0 takes the next one
};

struct FormFeeReceipt {
    qint64 id = 0;     // ENQ_FEE_ID
    qint64 number = 0; // FEE_VNO
    QString numberText;
};

// The one writer of form-fee receipts and their postings, used by the enquiry
// screens and the receipt screens alike. Its functions run inside the
// caller's saving transaction (the enquiry's own rows are written in it too),
// with the enquiry's header row already locked and the receipt's masters
// held (holdNamedMasters) by the caller.
class FormFeeReceiptWriter {
public:
    explicit FormFeeReceiptWriter(db::Db& db = db::Db::main()) : m_db(db) {}

    // Replaces every receipt of the enquiry (and the postings of each, found by
    // its number and date under the firm it was saved in) by one new receipt
    // in the firm `firmId`, with two postings: the form-fee ledger debited and
    // cash credited in the cash ledger's own group. Refuses an amount below 1.
    FormFeeReceipt replace(qint64 enquiryId, int firmId, const FormFeeInput& in);
    // The series a receipt's save takes together, up front: its key, its
    // number and its postings.
    static QStringList seriesOfSave();
    // Holds the masters a receipt names until it is saved: its firm, the
    // form-fee and cash ledgers and the fee's group (db::MasterHold), after the
    // enquiry's lock and before the series; one deleted meanwhile refuses the
    // save with a clear message.
    static void holdNamedMasters(db::Db& db, int firmId);
    // Removes every receipt of the enquiry with their postings; returns how many receipts went.
    int removeAll(qint64 enquiryId);

    // The receipt screens' save, in its own transaction: locks the enquiry,
    // writes its remark (upper-cased) and stamp, and replaces its receipt. The
    // enquiry keeps its firm; a receipt saved again keeps its number when the
    // enquiry still holds a receipt of that number.
    FormFeeReceipt saveOnEnquiry(qint64 enquiryId, const FormFeeInput& in);
    // The receipt screens' delete, in its own transaction: the enquiry's
    // receipts and their postings go; the enquiry stays.
    int deleteOfEnquiry(qint64 enquiryId);

    // "E-<n>/<year>".
    static QString numberText(qint64 number, const QString& finYear);
    // The default form fee: the largest FEES_AMT1 of the form-fee ledger, or 100 rupees.
    static Money defaultFee(db::Db& db = db::Db::main());

private:
    db::Db& m_db;
};

} // namespace telvo::frontoffice
