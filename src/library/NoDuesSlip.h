#pragma once
#include "platform/report/ReportQuery.h"
#include "platform/report/RowSet.h"

#include <QList>
#include <memory>

namespace telvo::report {
class Report;
}

namespace telvo::library {

// The library no-dues slips of the given enrolments (their ids bound): one
// slip per enrolment the library has cleared, in firm and name order.
report::ReportQuery noDuesSlipQuery(const QList<qint64>& semIds);
// The slips laid out on the report "rptLibraryNoDues" (the firm's logo cut to
// its stored length). Throws db::DbError on a failing query.
std::unique_ptr<report::Report> noDuesSlips(const QList<qint64>& semIds);

// A report of rows with pictures: LOGO1 cut by LOGO_LEN1, PHOTO1 by PHOTO_LEN1.
report::RowSet rowsWithLogo(const report::ReportQuery& q);

} // namespace telvo::library
