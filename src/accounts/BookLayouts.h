#pragma once

namespace telvo::accounts {

// Registers the designs built into the program for the account books:
// "dsrLedger" (the ledger report) and "dsrTrialBalance". Safe to call again.
void registerBookLayouts();

} // namespace telvo::accounts
