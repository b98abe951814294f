#pragma once
#include "platform/db/Db.h"
#include "platform/report/Report.h"

namespace telvo::fees {

// The printed receipt: rptFeeReceipt bound to one row per head line of the
// receipt. Every lookup is an outer join, so a missing city, section or firm
// row never drops a line of money from the receipt. The rows carry the firm's
// key, not its logo: a layout that prints the logo (PHOTO1) has it read once
// for the receipt by feeReceiptLogo().
QString feeReceiptQuery();
report::PictureQuery feeReceiptLogo();
report::Report feeReceiptReport(qint64 feesId, db::Db& db = db::Db::main());

} // namespace telvo::fees
