#pragma once
#include "accounts/VoucherKind.h"

#include <QString>
#include <functional>

class QWidget;

namespace telvo::report {
class Report;
}

namespace telvo::accounts {

// The printed voucher of the payment and cash payment vouchers: the voucher's
// head lines (not its counter row), each with its ledger, group and firm.
// `holder` is bound. The firm columns are kept for the reprint too, so every
// print has its heading.
QString voucherPrintSql(const VoucherKind& kind);

// The per-firm layout of the cash payment reprint: Report/<initials>/
// rptCashPayment.xml in the data folder, taken only when the initials are
// letters and digits and the file is there; "" otherwise (the shared layout).
QString firmLayoutPath(const QString& initials, const QString& layoutName);

// The report of one voucher, laid out from the kind's layout (or the firm's
// own layout file when `firmLayout` names one). Throws db::DbError or
// report::ReportError.
report::Report voucherReport(const VoucherKind& kind, qint64 holder, const QString& firmLayout = QString());

// Shows a voucher report in the report window, modally. Tests replace it.
using VoucherShowHook = std::function<void(report::Report&, QWidget*)>;
void setVoucherShowHook(VoucherShowHook hook);
void showVoucherReport(report::Report& r, QWidget* parent);

} // namespace telvo::accounts
