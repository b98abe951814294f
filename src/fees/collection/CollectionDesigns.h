#pragma once

namespace telvo::fees {

// Registers the collection report designs built into the program
// (dsrFeesDayBookSummary, dsrFeesDayBookStaff, dsrFeesDayBook,
// dsrFeesLedgerHeads, dsrFeesPaid, dsrFeesLedgerShort). Safe to call more than once.
void registerCollectionDesigns();

} // namespace telvo::fees
