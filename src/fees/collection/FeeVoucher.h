#pragma once
#include "fees/collection/Receipt.h"

#include <optional>

namespace telvo::fees {

// The two fee vouchers kept beside the receipts: a refund pays money back per
// fee head (with postings and a printed slip, cancelled rather than deleted);
// an exemption waives a fee per head and month (no postings, deleted for good).
// Everything that differs between them is data here, so one writer, one finder
// and one screen serve both.
struct FeeVoucherPolicy {
    bool refund = false;
    QString table, lineTable, keyColumn, lineKeyColumn;
    QString module;        // the rights module
    QString caption;       // the window caption
    QString title;         // the title of the screen's messages
    QString numberMessage; // a number taken in its series
    QString documentName;  // "Refund" / "Exemption", in the writer's own messages
};

const FeeVoucherPolicy& refundPolicy();
const FeeVoucherPolicy& exemptionPolicy();

// A voucher as the screen holds it: the receipt's fields (no notes counted)
// and the number the screen proposed (Add, or the pick), which gives way to
// the series' next, and says so, when another workstation took it before
// the save; a number typed over it is refused when taken.
struct FeeVoucherInput : ReceiptInput {
    qint64 proposedNumber = 0;
};

// The voucher's number series: per firm of the student's class and financial
// year; a refund cancelled keeps its number in the series.
class FeeVoucherNumbers {
public:
    FeeVoucherNumbers(const FeeVoucherPolicy& policy, db::Db& db = db::Db::main()) : m_p(policy), m_db(db) {}
    // The proposal before the student is known: the largest number of the year
    // over every firm, plus 1.
    qint64 proposeAnyFirm(const QString& financialYear);
    qint64 proposeForFirm(qint64 firmId, const QString& financialYear);
    // True when another voucher (not `exceptId`) of the series holds the number.
    bool exists(qint64 firmId, const QString& financialYear, qint64 number, qint64 exceptId = 0);
    // Inside the saving transaction, under the write lock.
    qint64 take(qint64 firmId, const QString& financialYear);

private:
    const FeeVoucherPolicy& m_p;
    db::Db& m_db;
};

// Saves, changes, cancels (refund) and deletes (exemption) fee vouchers, each
// in one transaction. Refusals come as CollectionRefusal with the screen's text.
class FeeVoucherWriter {
public:
    FeeVoucherWriter(const FeeVoucherPolicy& policy, db::Db& db = db::Db::main()) : m_p(policy), m_db(db) {}

    SavedReceipt saveNew(const FeeVoucherInput& in);
    // The stored voucher under `id`, rewritten whole; its student never changes.
    SavedReceipt saveChange(qint64 id, const FeeVoucherInput& in);
    // Refund: postings and lines gone, the header kept as "Inactive".
    void cancel(qint64 id, const QString& reason);
    // Exemption: lines and header gone.
    void remove(qint64 id);

private:
    void checkInput(const FeeVoucherInput& in) const;
    // The number in the box read as a number (nullopt: empty); a text that is
    // no voucher number is refused.
    std::optional<qint64> typedNumber(const FeeVoucherInput& in) const;
    [[noreturn]] void refuseNumber() const;
    // The series a save numbers: the voucher numbers (checked or taken under
    // their lock), the lines and, for a refund, the postings; a new voucher
    // also takes its key. Locked together, up front, by new and changed alike.
    QStringList seriesOfSave(bool isNew) const;
    SavedReceipt write(qint64 id, qint64 number, bool isNew, const FeeVoucherInput& in,
                       const EnrolmentFacts& e);
    const FeeVoucherPolicy& m_p;
    db::Db& m_db;
};

// The refund writer: the fee voucher writer with the refund's policy.
class RefundWriter : public FeeVoucherWriter {
public:
    explicit RefundWriter(db::Db& db = db::Db::main()) : FeeVoucherWriter(refundPolicy(), db) {}
};

// The exemption writer: the fee voucher writer with the exemption's policy.
class ExemptionWriter : public FeeVoucherWriter {
public:
    explicit ExemptionWriter(db::Db& db = db::Db::main()) : FeeVoucherWriter(exemptionPolicy(), db) {}
};

} // namespace telvo::fees
