#pragma once

namespace telvo::fees {

// Registers the fee set-up screens: the fee set-up menu "frmFeeMenu" (the way
// to the fee heads, both fee structures and the late-fee schedule), the
// student types "frmStudentType" and the bank list "frmBankMaster".
void registerSetupScreens();

} // namespace telvo::fees
