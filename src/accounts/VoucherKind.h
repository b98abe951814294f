#pragma once
#include "accounts/PostingWriter.h"

#include <QList>
#include <QString>

namespace telvo::accounts {

// What a manual voucher's lines carry.
enum class LineSide {
    Credit,   // one-sided: each line credits its ledger (payment, cash payment)
    Debit,    // one-sided: each line debits its ledger (receipt)
    TwoSided, // each line debits or credits as typed; the lines balance each other
};

// The ledger that balances the lines of a one-sided voucher.
enum class CounterLedger {
    Chosen, // the bank or cash ledger chosen under "Payable At :" / "Receive At :"
    Cash,   // always the cash ledger
    None,   // two-sided vouchers have no counter row
};

// How a posting row's BANK_CASH is set.
enum class BankCashMark { ByGroup, Cash, None };

// Which ledgers the line entry offers.
enum class LedgerScope { All, CashBank };

// Which posting rows make a voucher's entry in its list (the head rows).
enum class ListedRows { DebitZero, CreditZero, All };

// What Ins does with an entry it cannot add as it stands: no ledger chosen,
// or an amount of 0.
enum class InvalidEntry {
    // "Invalid Entry. Do you want to Correct !!!": Yes goes back to the
    // ledger box; No goes on with the entry as it stands (without a ledger,
    // "Do you want to Add New"; with an amount of 0, a line with an empty
    // amount cell).
    AskThenGoOn,
    // The same question; Yes goes back to the ledger box, No to the counter
    // ledger, and Ins ends either way with nothing added.
    AskThenEnd,
    // No question: without a ledger the focus goes back to the ledger box and
    // Ins ends; an amount of 0 adds a line whose Debit and Credit cells are empty.
    Quiet,
};

// One kind of manual voucher: everything in which the five voucher screens
// differ, as data. The screens, the writer and the prints read it.
struct VoucherKind {
    QString windowName;  // "frmVoucherPayment"
    QString caption;     // "Payment Voucher..."; ends each line of the error log
    QString postingKind; // NARRATION2 and ALL_TRANSECTION_DSC
    VoucherType voucherType = VoucherType::Payment;
    QString prefix; // of the number text: "PV-"
    QString module; // the menu module whose open right covers saving and deleting

    LineSide lines = LineSide::Credit;
    CounterLedger counter = CounterLedger::Chosen;
    BankCashMark bankCash = BankCashMark::ByGroup;
    LedgerScope ledgers = LedgerScope::All;
    ListedRows listed = ListedRows::DebitZero;
    InvalidEntry invalidEntry = InvalidEntry::AskThenGoOn;
    // "Do you want to Add New" answered Yes (the ledger master opened): Ins
    // ends there, or it empties the entry and asks for more lines as after a line.
    bool newLedgerEndsIns = false;

    // Add guard: ledgers whose group stands under one of these groups (empty:
    // any ledger of the scope) must number at least addGuardMinimum.
    QList<int> addGuardUnderGroups;
    int addGuardMinimum = 1;
    QString addGuardMessage;

    QString counterLabel;      // "Payable At :" / "Receive At :" ("" without a chosen counter)
    QString moreLinesQuestion; // asked after each Ins of a one-sided voucher
    QString tallyMessage;      // two-sided: refused save while the sides differ
    QString deleteQuestion;
    QString dateHeading = QStringLiteral("Date"); // over the date box of the entry row
    // F2 in the ledger box: the question before the ledger master opens, and its title.
    QString newLedgerQuestion = QStringLiteral("Do you want to add new ledger...");
    QString newLedgerTitle;
    // The status line of the entry frame: how the lines are entered.
    QString entryHint;

    bool hasParty = true;
    bool hasCheque = true;
    bool chequeReadOnly = false;
    bool hasSanction = false;
    // Texts the kind writes where it has no field: journal and contra write one
    // blank as the cheque number and the sanctioning officer, contra as the party.
    QString fixedCheque;   // null: the cheque box
    QString fixedSanction; // null: the sanction box ("" when the kind has none)
    QString fixedParty;    // null: the party box

    QString printLayout; // report layout of its print; "" when the kind prints nothing

    bool oneSided() const { return lines != LineSide::TwoSided; }
    QString numberText(qint64 number) const { return prefix + QString::number(number); }

    static const VoucherKind& payment();
    static const VoucherKind& cashPayment();
    static const VoucherKind& receipt();
    static const VoucherKind& journal();
    static const VoucherKind& contra();
    static QList<const VoucherKind*> all();
    static const VoucherKind* byWindowName(const QString& windowName);
};

} // namespace telvo::accounts
