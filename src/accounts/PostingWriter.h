#pragma once
#include "accounts/ChartIds.h"
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace telvo::accounts {

// VOUCHER_ID of a posting row: the voucher type of its kind.
enum class VoucherType : int { Receipt = 2, Purchase = 3, Contra = 4, Journal = 5, Payment = 6 };

// The kind texts kept in NARRATION2, exactly as every writer stores them.
namespace kind {
inline const QString PaymentVoucher = QStringLiteral("Payment Voucher");
inline const QString CashPaymentVoucher = QStringLiteral("Cash Payment Voucher");
inline const QString ReceiptVoucher = QStringLiteral("Receipt Voucher");
inline const QString JournalVoucher = QStringLiteral("Journal Voucher");
inline const QString ContraVoucher = QStringLiteral("Contra Voucher");
inline const QString Salary = QStringLiteral("Salary Paid to Staff");
inline const QString FeeCollection = QStringLiteral("Fee Collection");
inline const QString FeeRefund = QStringLiteral("Fee Refund");
inline const QString FormFee = QStringLiteral("FORM/PROSPECTUS FEE");
inline const QString VendorPurchase = QStringLiteral("Vendor Purchase");
} // namespace kind

// The holder kinds of ALL_TRANS besides the manual voucher kinds.
namespace holderKind {
inline const QString Student = QStringLiteral("Student");
inline const QString Staff = QStringLiteral("Staff");
inline const QString Suppliers = QStringLiteral("Suppliers");
} // namespace holderKind

// One ledger line of a document. Exactly one of debit and credit is above zero,
// except on journal and contra lines, which carry both as typed.
struct PostingLine {
    int ledgerId = 0;
    Money debit;
    Money credit;
    int groupId = 0;  // 0: the ledger's present group from LEDGER_MASTER; else this fixed group
    QString bankCash; // "BANK" / "CASH"; a null string leaves the column empty
};

// A money document to post: the values every row of it shares, and its lines in
// writing order (head lines first, the counter row last).
struct PostingDocument {
    QString kind; // NARRATION2, one of kind::*
    VoucherType voucherType = VoucherType::Receipt;
    qint64 holder = 0; // ALL_TRANSECTION
    int firmId = 0;    // UNIVERSITY_ID, repeated in VOUCHER_TYPE_ID
    qint64 voucherNo = 0;
    QString voucherNoText;   // e.g. "PV-12", "ST-305", "E-7/2024-2025"
    QString vendorVoucherNo; // null: a copy of voucherNoText (all kinds but purchases)
    QDate date;
    qint64 monthNumber = 0; // last part of Month: 0 = the row's own TRANS_ID
    QString chequeNo;       // null: left empty
    QString partyName;
    QString narration1;
    QString preparedBy;         // manual vouchers only; null: left empty
    QString sanctionedBy;       // manual vouchers only; null: left empty
    bool stampUser = true;      // USER_ID = the session's user (all but salary)
    bool stampAudit = false;    // the seven audit-stamp columns (receipts, refunds, form fees, purchases)
    bool keepZeroLines = false; // journal and contra: write every line that names a ledger

    void addLine(int ledgerId, Money debit, Money credit, int groupId = 0,
                 const QString& bankCash = QString());
    // Adds the counter row on `ledgerId` that balances the lines so far: a credit
    // when the lines debit more, a debit otherwise.
    void addCounter(int ledgerId, int groupId = 0, const QString& bankCash = QString());
    Money totalDebit() const;
    Money totalCredit() const;

    QVector<PostingLine> lines;
};

// A posting row as stored.
struct PostingRow {
    qint64 transId = 0;
    qint64 holder = 0;
    int voucherTypeId = 0;
    int firmId = 0;
    int voucherId = 0;
    qint64 voucherNo = 0;
    QString voucherNoText, vendorVoucherNo, month, monthYear;
    QDate date;
    int ledgerId = 0, groupId = 0, subId = 0;
    QString bankCash, chequeNo;
    Money debit, credit;
    QString partyName, preparedBy, sanctionedBy, narration1, narration2, userId;
    QString mbNo, hddSerial, localIp, hostName, localPort, remoteIp, recordInfo;
};

// How the rows of one receipt, refund or other numbered document are found
// again: holder, number, kind, firm and date together. Two documents of one
// holder that share a number (another firm's series, another year) never mix.
struct DocumentKey {
    qint64 holder = 0;
    qint64 voucherNo = 0;
    QString kind;
    int firmId = 0;
    QDate date;
};

// Writes and finds the rows of TRANSECTION_MASTER and hands out account holder
// numbers. Every write runs inside the caller's transaction (the one that saves
// the document itself), so a failure rolls the whole document back.
class PostingWriter {
public:
    explicit PostingWriter(db::Db& db = db::Db::main()) : m_db(db) {}

    // Writes the document's rows; returns their TRANS_IDs in writing order.
    // Refuses (DbError) outside a transaction, a negative amount, an unknown
    // ledger, a missing date, kind or firm, and a document whose debits and
    // credits differ. Lines with both amounts zero are skipped unless
    // keepZeroLines is set.
    QVector<qint64> write(const PostingDocument& doc);

    // The rows of one document, in TRANS_ID order.
    QVector<PostingRow> find(const DocumentKey& key) const;
    // Deletes the rows of one document; returns how many were deleted.
    int remove(const DocumentKey& key);
    // Rows found by their shown number and kind (form fees, purchases).
    QVector<PostingRow> findByVoucherText(const QString& kind, const QString& voucherNoText) const;
    int removeByVoucherText(const QString& kind, const QString& voucherNoText);
    // A manual voucher's rows: its own holder number and its kind.
    QVector<PostingRow> findVoucher(qint64 holder, const QString& kind) const;
    int removeVoucher(qint64 holder, const QString& kind);

    // A new account holder number with its ALL_TRANS row: the largest number of
    // ALL_TRANS and of the posting rows, plus 1, taken under the write lock, so
    // a number whose holder row was deleted is never handed out again.
    qint64 newHolder(const QString& holderKind);
    // The next number of a manual voucher kind: largest VOUCHER_NO of the kind
    // over all firms plus 1.
    qint64 nextVoucherNo(const QString& kind);

    // Long runs (a month's salary sheet) write their rows set-based: the
    // first of `rows` TRANS_IDs taken together from the key series (never one
    // handed out before, a deleted row's included), then one INSERT ... SELECT
    // whose SELECT gives the columns of selectedColumns() in order and numbers
    // its rows on from that id, up to `rows` of them. The caller's SELECT
    // binds every value. Returns the rows written.
    static QString selectedColumns();
    qint64 firstTransId(int rows);
    int writeSelected(const QString& select, const QVariantMap& binds);
    // Deletes the rows of one kind and month text of a firm whose holder is
    // one of `holders`, a SELECT of holder numbers (binds for it in `binds`).
    int removeMonthKind(const QString& kind, const QString& monthYear, int firmId, const QString& holders,
                        const QVariantMap& binds);

    // "March-2010": the month's English name and the four-digit year.
    static QString monthYearText(const QDate& d);

private:
    QVector<PostingRow> select(const QString& where, const QVariantMap& binds) const;
    void requireTransaction(const char* what) const;
    db::Db& m_db;
};

} // namespace telvo::accounts
