#pragma once

// The fixed ids of the chart of accounts that the program names in its SQL and
// in the rows it writes (seeded by the accounts schema).
namespace telvo::accounts {

namespace ledger {
constexpr int Cash = 1;        // group 5; counter ledger of cash receipts and payments
constexpr int DefaultBank = 2; // group 1; the bank ledger a new firm starts with
constexpr int CourseFee = 4;   // fee heads read by id at provisional admission
constexpr int AmountToPay = 5;
constexpr int ExamFee = 8;
constexpr int Salary = 9;        // group 9
constexpr int Purchases = 10;    // group 11
constexpr int TransportFee = 27; // the head of the students' vehicle rows
constexpr int FormFee = 35;      // form and prospectus fee, group 27
// Ledgers the ledger master shows but never changes or deletes. The ones the
// writers name by themselves (these and the transport fee head) are the
// program's own rows of platform/db/SeededDefaults: never deleted.
constexpr bool isProtected(int id) {
    return id == Cash || id == Salary || id == Purchases || id == FormFee;
}
} // namespace ledger

namespace group {
constexpr int Bank = 1;
constexpr int BankOd = 2;
constexpr int Cash = 5;
constexpr int Salary = 9;
constexpr int Purchases = 11;
constexpr int Suppliers = 22;
constexpr int FeeHeads = 26;      // the annual structure offers this group only
constexpr int OtherFeeHeads = 27; // with 26, the fee heads
// Groups 1 to 26 are the main groups: never changed or deleted.
constexpr bool isMain(int id) {
    return id >= 1 && id <= 26;
}
} // namespace group

// Holder number 1: the common holder of purchases and form fees.
constexpr long long kCommonHolder = 1;

} // namespace telvo::accounts
