#pragma once
#include "platform/db/Db.h"
#include "platform/report/Report.h"
#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace telvo::accounts {

// The six selections of the ledger report.
enum class LedgerSelection { Detail, LedgerWise, BankBook, CashBook, VoucherType, GroupWise };

struct LedgerCriteria {
    LedgerSelection selection = LedgerSelection::Detail;
    int id = 0;         // the chosen ledger, voucher type or group (not used by Detail)
    QString chosenName; // the chosen entry's shown text (the voucher type's title)
    QDate from, to;
};

// The statement of a ledger report: the opening part (one row per ledger with
// postings before the first date: its opening balance once, and the sums of
// those earlier rows) followed by the period part (one row per posting row of
// the period, both dates included), with their bound values and the title.
struct LedgerQuery {
    QString sql;
    QVariantMap binds;
    QString title;
};

// Builds the statement for the criteria; nullopt when the selection needs a
// chosen entry and none is chosen (the report is then refused, never built
// from an earlier selection). Every value is bound.
std::optional<LedgerQuery> buildLedgerQuery(const LedgerCriteria& c, const db::Db& db = db::Db::main());
// Runs it: the fifteen columns of the ledger report's rows.
report::RowSet ledgerRows(const LedgerQuery& q, db::Db& db = db::Db::main());
// The rows as the printed ledger shows them: per ledger (by group and ledger
// name) one opening line (the opening balance carried to the first date,
// whether or not the ledger has earlier postings) and its period rows by date,
// with the columns LEDGER_HEAD, LINE_DATE, DR_AMT, CR_AMT (paise),
// BALANCE_TEXT (the running balance, "1234.50 Dr") and CLOSING_TEXT beside the
// fifteen columns of the query.
report::RowSet ledgerDisplayRows(const report::RowSet& rows, const QDate& from);

// The trial balance: one row per ledger that has posting rows, over every firm
// and date: GROUP_ID, GROUP_CODE, GROUP_NAME, LEDGER_ID, LEDGER_CODE,
// LEDGER_NAME, SUM_DR, SUM_CR, SUM_OPEN (the opening balance once) and
// LEDGER_OPENING_TYPE.
QString trialBalanceSql(const db::Dialect& dialect);
report::RowSet trialBalanceRows(db::Db& db = db::Db::main());
// The rows as printed, by group and ledger name, with OPENING_TEXT ("500.00 Dr"),
// and the closing balance split into CLOSING_DR and CLOSING_CR (paise).
report::RowSet trialBalanceDisplayRows(const report::RowSet& rows);

// The two reports bound to their rows, with the firm's name and address line
// (from the session) and the title set. A failing query throws DbError.
report::Report ledgerReport(const LedgerQuery& q, const QDate& from, db::Db& db = db::Db::main());
report::Report trialBalanceReport(db::Db& db = db::Db::main());
// The firm's address line of the reports: address, " Ph.", phone 1, ", ", phone 2.
QString firmAddressLine();

// "1234.50 Dr" / "1234.50 Cr" for a signed balance (debit positive); "0.00" for none.
QString balanceText(qint64 paise);

} // namespace telvo::accounts
