#pragma once
#include "fees/collection/CollectionCommon.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace telvo::fees {

// The child tables of a receipt (keyed by FEES_ID), in the one order every
// change and cancel deletes them, after the postings and before the header.
inline const QStringList kReceiptChildTables{QStringLiteral("STUDENT_FEES_DTL"),
                                             QStringLiteral("FEES_CURRENCY")};

// One fee head of a receipt and what is paid on it.
struct ReceiptLine {
    qint64 ledgerId = 0;
    Money amount;
};

// Notes or coins of one denomination handed over.
struct CurrencyLine {
    qint64 denominationId = 0;
    Money faceValue;
    qint64 quantity = 0;
    QString numbers; // the numbers of the notes, as typed
};

enum class PayMode { CashOrDraft, Cheque };

// A receipt as the fee collection screen holds it.
struct ReceiptInput {
    qint64 semId = 0;
    QString partyName;    // the student's name as shown in the student box
    QString numberText;   // "Receipt No :" (new receipts: checked for duplicates, then replaced)
    QString manualNumber; // "Manual Rec No :"
    QDate receiptDate;    // "Rec Date :"
    int feeMonth = 0;     // "For Month :", 1..12
    PayMode mode = PayMode::CashOrDraft;
    qint64 bankLedgerId = 0; // the counter ledger of a cheque
    QString chequeNo;
    QDate chequeDate;
    bool cleared = false;
    QDate clearDate; // null: no clearing date
    QString remark;
    QString reason; // the text of the reason list at the save
    std::vector<ReceiptLine> lines;
    std::vector<CurrencyLine> currency;

    Money linesTotal() const;
    Money currencyTotal() const;
};

// Refuses (CollectionRefusal under `title`) a fee amount or a total of the
// lines beyond the largest amount the program accepts (AmountBound.h).
void checkAmounts(const std::vector<ReceiptLine>& lines, const QString& title);
// Holds the enrolment and the ledgers a receipt, refund or exemption names
// until it is saved (after the document's own lock, before the series): a
// ledger deleted meanwhile refuses the save before anything is written; a
// gone enrolment is left to the writer's own refusal.
void holdNamedMasters(db::Db& db, qint64 semId, const ReceiptInput& in);

// What a save gives back: the receipt's key and its number.
struct SavedReceipt {
    qint64 feesId = 0;
    qint64 number = 0;
    QString numberText; // FEE_VNO_TXT
    // The number in the box of a new voucher that another workstation took
    // before the save, given way to `number` (0: the box's own number or none).
    qint64 gaveWay = 0;
};

} // namespace telvo::fees
