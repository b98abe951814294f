/*
 * Builds the five manual voucher kinds as constant data. Payment and journal are filled from the
 * defaults; cash payment and receipt start as a copy of payment, and contra as a copy of journal.
 * A change to payment or journal therefore reaches the kinds copied from it, unless they set that
 * field again. The accessors build each kind on first use and then return the same object.
 */
#include "accounts/VoucherKind.h"

namespace telvo::accounts {

namespace {

// Fields not set here keep the header's defaults, for example AskThenGoOn for an invalid entry and
// a guard minimum of one ledger.
VoucherKind makePayment() {
    VoucherKind k;
    k.windowName = QStringLiteral("frmVoucherPayment");
    k.caption = QStringLiteral("Payment Voucher...");
    k.postingKind = kind::PaymentVoucher;
    k.voucherType = VoucherType::Payment;
    k.prefix = QStringLiteral("PV-");
    k.module = QStringLiteral("PAYMENT VOUCHERS");
    k.lines = LineSide::Credit;
    k.counter = CounterLedger::Chosen;
    k.bankCash = BankCashMark::ByGroup;
    // Must fit the side of the lines. For a line crediting 500 and its counter row debiting 500,
    // only the line has a debit of 0, so the counter row stays out of the list.
    k.listed = ListedRows::DebitZero;
    k.addGuardUnderGroups = {9, 10, 22};
    k.addGuardMessage = QStringLiteral("Please Create Ledger for Payments... ");
    k.counterLabel = QStringLiteral("Payable At :");
    k.moreLinesQuestion = QStringLiteral("Any more Payments!!!");
    k.deleteQuestion = QStringLiteral("Are you sure to Delete this Voucher");
    // Must not be null: a null text stands for the sanction box, and this kind has none.
    k.fixedSanction = QStringLiteral("");
    k.printLayout = QStringLiteral("rptPaymentVoucher");
    k.entryHint = QStringLiteral("Each line is a ledger paid (Cr) and its amount: Ins (Alt+I) adds it to the "
                                 "grid; F2 in the ledger box adds a new ledger. The bank or cash paying is "
                                 "chosen under \"Payable At :\".");
    return k;
}

// Keeps payment's voucher type, credit lines, guard groups and delete question; the counter is
// fixed to the cash ledger, so there is no ledger to choose and no label for it.
VoucherKind makeCashPayment() {
    VoucherKind k = makePayment();
    k.windowName = QStringLiteral("frmVoucherCash");
    k.caption = QStringLiteral("Cash Payment...");
    k.postingKind = kind::CashPaymentVoucher;
    k.prefix = QStringLiteral("CP-");
    k.module = QStringLiteral("CASH PAYMENTS");
    k.counter = CounterLedger::Cash;
    k.bankCash = BankCashMark::Cash;
    k.addGuardMessage = QStringLiteral("Please Create Ledger for Cash Payments... ");
    k.counterLabel = QString();
    k.moreLinesQuestion = QStringLiteral("Any more Cash Payments!!!");
    k.chequeReadOnly = true;
    k.hasSanction = true;
    // Goes back to null, undoing payment's fixed text, so that the sanction box switched on above
    // supplies the value.
    k.fixedSanction = QString();
    k.printLayout = QStringLiteral("rptCashPayment");
    k.entryHint = QStringLiteral("Each line is a ledger paid (Cr) and its amount: Ins (Alt+I) adds it to the "
                                 "grid; F2 in the ledger box adds a new ledger. The cash ledger pays.");
    return k;
}

// Mirrors payment: a line debiting 300 is balanced by a counter row crediting 300. The side of the
// lines and the rows listed are therefore changed together.
VoucherKind makeReceipt() {
    VoucherKind k = makePayment();
    k.windowName = QStringLiteral("frmVoucherReceipt");
    k.caption = QStringLiteral("Receipt Voucher...");
    k.postingKind = kind::ReceiptVoucher;
    k.voucherType = VoucherType::Receipt;
    k.prefix = QStringLiteral("RV-");
    k.module = QStringLiteral("RECEIPT VOUCHERS");
    k.lines = LineSide::Debit;
    k.listed = ListedRows::CreditZero;
    k.invalidEntry = InvalidEntry::AskThenEnd;
    k.addGuardUnderGroups = {8, 12, 23};
    k.addGuardMessage = QStringLiteral("Please Create Ledger for Receipt... ");
    k.counterLabel = QStringLiteral("Receive At :");
    k.moreLinesQuestion = QStringLiteral("Any more Receipts!!!");
    // Clears the layout copied from payment; otherwise a receipt would carry the payment voucher's
    // print.
    k.printLayout = QString();
    k.entryHint =
        QStringLiteral("Each line is a ledger received from (Dr) and its amount: Ins (Alt+I) adds it "
                       "to the grid; F2 in the ledger box adds a new ledger. The bank or cash "
                       "receiving is chosen under \"Receive At :\".");
    return k;
}

// The lines balance each other without a counter row, such as a debit of 700 against credits of
// 400 and 300. The guard groups stay empty, so one ledger of any group is enough to pass the add
// guard.
VoucherKind makeJournal() {
    VoucherKind k;
    k.windowName = QStringLiteral("frmVoucherJournal");
    k.caption = QStringLiteral("Journal Voucher...");
    k.postingKind = kind::JournalVoucher;
    k.voucherType = VoucherType::Journal;
    k.prefix = QStringLiteral("J-");
    k.module = QStringLiteral("JOURNAL VOUCHERS");
    k.lines = LineSide::TwoSided;
    k.counter = CounterLedger::None;
    k.bankCash = BankCashMark::None;
    // Lines may stand on either side, so a zero debit or credit cannot mark the head rows here.
    k.listed = ListedRows::All;
    k.invalidEntry = InvalidEntry::Quiet;
    k.newLedgerEndsIns = true;
    k.addGuardMessage = QStringLiteral("Please Create Ledgers... ");
    k.tallyMessage = QStringLiteral("Please tally Debit and Credit to Save Journal");
    k.deleteQuestion = QStringLiteral("Are you sure to Delete this Journal Voucher");
    k.hasCheque = false;
    k.fixedCheque = QStringLiteral(" ");
    k.fixedSanction = QStringLiteral(" ");
    k.dateHeading = QStringLiteral("V Date");
    k.newLedgerQuestion = QStringLiteral("Do you want to Add new Ledger...");
    k.newLedgerTitle = QStringLiteral("Confermation");
    k.entryHint =
        QStringLiteral("Each line is Dr or Cr, a ledger and its amount: Ins (Alt+I) adds it to the "
                       "grid; F2 in the ledger box adds a new ledger. Debit and credit must tally.");
    return k;
}

// Takes from journal the two-sided lines, the missing counter, the quiet handling of invalid
// entries and the blank cheque and sanction texts.
VoucherKind makeContra() {
    VoucherKind k = makeJournal();
    k.windowName = QStringLiteral("frmVoucherContra");
    k.caption = QStringLiteral("Contra Voucher...");
    k.postingKind = kind::ContraVoucher;
    k.voucherType = VoucherType::Contra;
    k.prefix = QStringLiteral("B-");
    k.module = QStringLiteral("CONTRA VOUCHERS");
    k.ledgers = LedgerScope::CashBank;
    k.addGuardUnderGroups = {1, 5};
    // A single ledger under groups 1 and 5 gives a count of 1 and is refused; two are needed
    // before a voucher can be added.
    k.addGuardMinimum = 2;
    k.addGuardMessage = QStringLiteral("Please Create Ledger for Cash Payments... ");
    k.tallyMessage = QStringLiteral("Please tally Debit and Credit to Save Contra Entry");
    k.deleteQuestion = QStringLiteral("Are you sure to Delete this Contra Voucher");
    k.hasParty = false;
    // Goes with hasParty being false: a null text here would point to a party box that the kind
    // lacks.
    k.fixedParty = QStringLiteral(" ");
    return k;
}

} // namespace

const VoucherKind& VoucherKind::payment() {
    static const VoucherKind k = makePayment();
    return k;
}
const VoucherKind& VoucherKind::cashPayment() {
    static const VoucherKind k = makeCashPayment();
    return k;
}
const VoucherKind& VoucherKind::receipt() {
    static const VoucherKind k = makeReceipt();
    return k;
}
const VoucherKind& VoucherKind::journal() {
    static const VoucherKind k = makeJournal();
    return k;
}
const VoucherKind& VoucherKind::contra() {
    static const VoucherKind k = makeContra();
    return k;
}

// A new kind must be added here as well, since registerScreens and byWindowName both walk this
// list.
QList<const VoucherKind*> VoucherKind::all() {
    return {&payment(), &cashPayment(), &receipt(), &journal(), &contra()};
}

// Ignores case, so "FRMVOUCHERCASH" finds the cash payment. Reprint names such as
// "rptPaymentVoucher" belong to no kind and give nullptr, which the caller must expect.
const VoucherKind* VoucherKind::byWindowName(const QString& windowName) {
    for (const VoucherKind* k : all())
        if (k->windowName.compare(windowName, Qt::CaseInsensitive) == 0)
            return k;
    return nullptr;
}

} // namespace telvo::accounts
