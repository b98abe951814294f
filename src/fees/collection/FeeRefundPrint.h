#pragma once
#include "platform/db/Db.h"
#include "platform/report/Report.h"

namespace telvo::fees {

// The refund slip: rptFeeRefund bound to one row per line of the refund, in
// head code order. The descriptive masters (city, class, section, firm) are
// outer joins, so a missing master never drops a line of money from the slip.
// Its logo is read once for the slip, as the receipt's.
QString feeRefundQuery();
report::Report feeRefundReport(qint64 refundId, db::Db& db = db::Db::main());

} // namespace telvo::fees
