#pragma once
#include "platform/report/ReportQuery.h"

namespace telvo::feecards {

// The card queries over the work table FEE_CARD, in the column order the
// layouts rptFeeCard (40 columns) and rptFeeCardDue (70 columns) take. Rows
// come ordered by student name, registration number and head, so the cards of
// two students of one name stay apart. The rows carry the firm's key, and the
// firm's logo is read once for the cards (the queries' pictures).
report::ReportQuery paidCardQuery();
// The paid and due card keeps the heads that have a row of the monthly fee
// structure of the year and student type (compared trimmed, without regard to
// case) for the row's class and section.
report::ReportQuery dueCardQuery(const QString& financialYear, const QString& studentType);

} // namespace telvo::feecards
