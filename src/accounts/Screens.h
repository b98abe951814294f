#pragma once

class QWidget;

namespace telvo::accounts {

// Registers the screens of this area with the screen registry, by window name.
void registerScreens();

// Opens the ledger master for a voucher screen that lacks a ledger: no right
// is asked on the way (its Save and Delete ask theirs); an open ledger master
// comes forward unchanged. Returns the screen.
QWidget* openLedgerMaster();

} // namespace telvo::accounts
