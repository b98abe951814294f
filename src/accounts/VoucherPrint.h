#pragma once
#include "accounts/VoucherKind.h"
#include "platform/report/ReportPictures.h"

#include <QList>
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
// print has its heading; the lines carry the firm's key, not its logos.
QString voucherPrintSql(const VoucherKind& kind);
// The firm's logos a voucher prints (PHOTO1, and PHOTO2 beside it on a voucher
// with a sanction), read once for the voucher.
QList<report::PictureQuery> voucherLogos(const VoucherKind& kind);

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
