#pragma once
#include "hr/muster/MusterStore.h"
#include "platform/report/Report.h"

namespace telvo::hr {

// The rows of the attendance muster print (layout crMuster): one per employee
// with both stored rows of the firm, department and month, whatever the
// employee's present department; the day figures as numbers of days and
// hours, the firm's heading and key.
report::RowSet musterPrintRows(db::Db& db, const MusterKey& key);
// The muster print bound to its rows, with the firm's logo read once.
report::Report musterReport(db::Db& db, const MusterKey& key);

} // namespace telvo::hr
