#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QHash>
#include <QList>
#include <QString>

namespace telvo::accounts {

// A ledger's balance as the voucher screens show it: the opening amount on the
// side its opening type names plus the sums of all its posting rows (every
// firm, year and kind), as "1250.00 Dr." when the debit side is greater and
// otherwise the absolute difference as "1250.00 Cr." (equal sides: "0.00 Cr.").
QString ledgerBalanceText(Money opening, const QString& openingType, Money debits, Money credits);

// The balance texts of several ledgers in one query; a ledger that does not
// exist is missing from the result.
QHash<int, QString> ledgerBalanceTexts(db::Db& db, const QList<int>& ledgerIds);
inline QString ledgerBalanceText(db::Db& db, int ledgerId) {
    return ledgerBalanceTexts(db, {ledgerId}).value(ledgerId);
}

// The present account group of several ledgers in one query (missing: no such ledger).
QHash<int, int> ledgerGroups(db::Db& db, const QList<int>& ledgerIds);

// The ledger lists of the voucher screens, ordered by name with LEDGER_ID and
// LEDGER_NAME: every ledger, the bank and cash ledgers (their group stands
// under group 1 or 5), and those under the given groups.
QString allLedgersSql();
QString cashBankLedgersSql();
// Counts the ledgers whose group stands under one of `underGroups` (every
// ledger when empty).
int countLedgersUnder(db::Db& db, const QList<int>& underGroups);

} // namespace telvo::accounts
