/*
 * Writes and removes form-fee receipts, each a STUDENT_ENQUIRY_FEE row with matching postings in
 * the accounts. A save is a replacement: the enquiry's receipts go with their postings, then one
 * new row is inserted and one new document posted. saveOnEnquiry and deleteOfEnquiry run their own
 * transaction and lock the enquiry first, whereas replace and removeAll rely on the caller for
 * both. The order is enquiry lock, masters, number series, then receipt rows, and a caller that
 * uses replace directly has to keep to it.
 */
#include "frontoffice/FormFeeReceipts.h"

#include "accounts/PostingWriter.h"
#include "frontoffice/Enquiry.h"
#include "frontoffice/Rows.h"
#include "platform/core/AmountBound.h"
#include "platform/core/Session.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "setup/Numbering.h"

#include <QVector>

namespace telvo::frontoffice {

namespace {

// The parts of a posting's key that vary from receipt to receipt; the holder and the kind are the
// same for all form fees.
struct StoredReceipt {
    qint64 number = 0;
    QDate date;
    int firmId = 0;
};

QVector<StoredReceipt> receiptsOf(db::Db& db, qint64 enquiryId) {
    db::SqlQuery q(db, QStringLiteral("SELECT FEE_VNO, FEE_DATE, UNIVERSITY_ID FROM STUDENT_ENQUIRY_FEE "
                                      "WHERE ENQUIRY_ID = :id ORDER BY ENQ_FEE_ID"));
    q.bind(QStringLiteral(":id"), enquiryId).exec();
    QVector<StoredReceipt> out;
    while (q.next())
        out.push_back({q.integer(QStringLiteral("FEE_VNO")), q.date(QStringLiteral("FEE_DATE")),
                       int(q.integer(QStringLiteral("UNIVERSITY_ID")))});
    return out;
}

} // namespace

// Number 12 with the year text "2024-25" gives "E-12/2024-25".
QString FormFeeReceiptWriter::numberText(qint64 number, const QString& finYear) {
    return QStringLiteral("E-%1/%2").arg(number).arg(finYear);
}

// MAX yields one row even when no ledger matches, with a null value, so the null test covers both
// a missing ledger and an unset fee. A stored fee of 0 is returned as 0, not as 100.
Money FormFeeReceiptWriter::defaultFee(db::Db& db) {
    const QVariant v = db::SqlQuery::scalar(
        db, QStringLiteral("SELECT MAX(FEES_AMT1) FROM LEDGER_MASTER WHERE LEDGER_ID = :id"),
        {{QStringLiteral(":id"), kFormFeeLedger}});
    return v.isNull() ? Money::fromRupees(100) : Money::fromVariant(v);
}

int FormFeeReceiptWriter::removeAll(qint64 enquiryId) {
    // Postings and receipt rows are deleted by separate statements. Without a transaction, a
    // failure between them would leave receipts whose postings are already gone.
    if (m_db.transactionDepth() == 0)
        throw db::DbError(db::kGenericDbError,
                          QStringLiteral("Form-fee receipts change only inside a transaction"));
    // This has to be read before the DELETE, because the receipt rows are the source of the
    // posting keys. The stored firm and date are used, since a new save may bring different ones.
    const QVector<StoredReceipt> old = receiptsOf(m_db, enquiryId);
    accounts::PostingWriter postings(m_db);
    for (const StoredReceipt& r : old)
        postings.remove(
            accounts::DocumentKey{kFormFeeHolder, r.number, accounts::kind::FormFee, r.firmId, r.date});
    db::SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_ENQUIRY_FEE WHERE ENQUIRY_ID = :id"),
                      {{QStringLiteral(":id"), enquiryId}});
    return int(old.size());
}

// These cover what replace draws on: the row key, the receipt number and the keys of the postings.
// A further numbered column in the save needs its series added here.
QStringList FormFeeReceiptWriter::seriesOfSave() {
    using db::NumberAllocator;
    return {NumberAllocator::series(QStringLiteral("STUDENT_ENQUIRY_FEE"), QStringLiteral("ENQ_FEE_ID")),
            NumberAllocator::series(QStringLiteral("STUDENT_ENQUIRY_FEE"), QStringLiteral("FEE_VNO")),
            NumberAllocator::series(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("TRANS_ID"))};
}

// The maps mirror the lines that replace posts: the fee ledger with its group, and cash without
// one, because its counter line is written with group 0. A change to those lines has to be made
// here as well.
void FormFeeReceiptWriter::holdNamedMasters(db::Db& db, int firmId) {
    db::MasterHold::holdNamed(db, QStringLiteral("STUDENT_ENQUIRY_FEE"),
                              QVariantMap{{QStringLiteral("UNIVERSITY_ID"), firmId}});
    // The two postings, as they name their ledgers and groups.
    db::MasterHold::holdNamed(db, QStringLiteral("TRANSECTION_MASTER"),
                              QList<QVariantMap>{{{QStringLiteral("LEDGER_ID"), kFormFeeLedger},
                                                  {QStringLiteral("GROUP_ID"), kFormFeeGroup}},
                                                 {{QStringLiteral("LEDGER_ID"), kCashLedger}}});
}

FormFeeReceipt FormFeeReceiptWriter::replace(qint64 enquiryId, int firmId, const FormFeeInput& in) {
    // The input checks come before anything is removed, so a refusal leaves the existing receipts
    // as they were. An amount of 0.50 is refused just like 0.
    if (in.amount < Money::fromRupees(1))
        throw Refusal(QStringLiteral("Can't be blank..."), QStringLiteral("Fees Receipt"));
    if (!withinAmountBound(in.amount))
        throw Refusal(QStringLiteral("The form fee can be at most %1 rupees.").arg(largestAmountText()),
                      QStringLiteral("Fees Receipt"));
    if (!in.date.isValid())
        throw Refusal(QStringLiteral("Please Fill all RED entries"), QStringLiteral("Error Prompt=381"));
    // Whether the number can be kept must be settled while the old rows still exist. It has to
    // match in the same firm: with keepNumber 12 and a stored receipt 12 of firm 2, a save in firm
    // 3 takes firm 3's next number, since 12 there may belong to another enquiry.
    const QVector<StoredReceipt> old = receiptsOf(m_db, enquiryId);
    bool keep = false;
    for (const StoredReceipt& o : old)
        keep = keep || (in.keepNumber > 0 && o.number == in.keepNumber && o.firmId == firmId);
    m_db.lockSeries(seriesOfSave());
    removeAll(enquiryId);

    const QString year = session().financialYearText;
    FormFeeReceipt r;
    // The row gets a new ENQ_FEE_ID even when its number is kept, so an id remembered from before
    // the save no longer finds the receipt.
    r.id = db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_ENQUIRY_FEE"), QStringLiteral("ENQ_FEE_ID"));
    r.number = keep ? in.keepNumber : setup::nextEnquiryReceiptNumber(m_db, firmId);
    r.numberText = numberText(r.number, year);

    const QString month = monthText(in.date);
    const QString yearText = QString::number(in.date.year());
    // MONTH_YEAR is shared by the receipts of a month, while the Month column adds the row's key
    // to it, ending in "-57" for id 57, and so differs for each receipt.
    const QString monthYear = month + QLatin1Char('-') + yearText;
    Columns c{
        {QStringLiteral("ENQ_FEE_ID"), r.id},
        {QStringLiteral("ENQUIRY_ID"), enquiryId},
        {QStringLiteral("Month"), monthYear + QLatin1Char('-') + QString::number(r.id)},
        {QStringLiteral("M_MONTH"), month},
        {QStringLiteral("M_YEAR"), yearText},
        {QStringLiteral("MONTH_YEAR"), monthYear},
        {QStringLiteral("FEE_DATE"), QVariant(in.date)},
        {QStringLiteral("FEE_VNO"), r.number},
        {QStringLiteral("FEE_VNO_TXT"), r.numberText},
        {QStringLiteral("FEE_AMOUNT"), in.amount.toVariant()},
        {QStringLiteral("PAY_MODE"), QStringLiteral("Cash")},
        {QStringLiteral("FEE_REMARK"), in.remark.trimmed()},
        {QStringLiteral("UNIVERSITY_ID"), firmId},
    };
    appendStamp(c);
    insertRow(m_db, QStringLiteral("STUDENT_ENQUIRY_FEE"), c);

    // Kind, holder, firm, number and date form the key that removeAll later rebuilds from the
    // stored row. They must equal the values inserted above, or the next save would not find these
    // postings to remove.
    accounts::PostingDocument doc;
    doc.kind = accounts::kind::FormFee;
    doc.voucherType = accounts::VoucherType::Receipt;
    doc.holder = kFormFeeHolder;
    doc.firmId = firmId;
    doc.voucherNo = r.number;
    doc.voucherNoText = r.numberText;
    doc.date = in.date;
    doc.monthNumber = r.number;
    doc.chequeNo = QStringLiteral("");
    doc.partyName = in.partyName.trimmed().toUpper();
    doc.narration1 = in.remark.trimmed();
    doc.stampAudit = true;
    doc.addLine(kFormFeeLedger, in.amount, Money(), kFormFeeGroup, QStringLiteral("CASH"));
    // Cash in the cash ledger's own group, so the trial balance shows one cash line.
    doc.addCounter(kCashLedger, 0, QStringLiteral("CASH"));
    accounts::PostingWriter(m_db).write(doc);
    return r;
}

// The amount is checked here as well as in replace so that a bad one is refused before any lock is
// taken. An invalid date is refused later, by replace, from inside the transaction.
FormFeeReceipt FormFeeReceiptWriter::saveOnEnquiry(qint64 enquiryId, const FormFeeInput& in) {
    if (in.amount < Money::fromRupees(1))
        throw Refusal(QStringLiteral("Can't be blank..."), QStringLiteral("Fees Receipt"));
    if (!withinAmountBound(in.amount))
        throw Refusal(QStringLiteral("The form fee can be at most %1 rupees.").arg(largestAmountText()),
                      QStringLiteral("Fees Receipt"));
    return db::withRetry(m_db, [&] {
        const EnquiryHeader h = lockEnquiry(m_db, enquiryId);
        // An enquiry without a firm takes the session's current one, and the update below stores
        // it, so later saves find it there.
        const int firmId = h.firmId > 0 ? h.firmId : session().currentFirmId;
        holdNamedMasters(m_db, firmId);
        Columns c{{QStringLiteral("UNIVERSITY_ID"), firmId},
                  {QStringLiteral("REMARK1"), in.remark.trimmed().toUpper()}};
        appendStamp(c);
        updateRow(m_db, QStringLiteral("STUDENT_ENQUIRY"), QStringLiteral("ENQUIRY_ID"), enquiryId, c);
        // The name is filled in on a copy, which leaves the caller's input unchanged for a
        // repeated attempt.
        FormFeeInput r = in;
        if (r.partyName.trimmed().isEmpty())
            r.partyName = h.name;
        return replace(enquiryId, firmId, r);
    });
}

// It takes the same enquiry lock as saveOnEnquiry, so a save and a delete of one enquiry follow
// each other. No series is locked, as nothing new is numbered.
int FormFeeReceiptWriter::deleteOfEnquiry(qint64 enquiryId) {
    return db::withRetry(m_db, [&] {
        lockEnquiry(m_db, enquiryId);
        return removeAll(enquiryId);
    });
}

} // namespace telvo::frontoffice
