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
// slip per enrolment the library has cleared, in firm and name order; the
// firm's logo is read apart from the rows, once per firm (the query's pictures).
report::ReportQuery noDuesSlipQuery(const QList<qint64>& semIds);
// The slips laid out on the report "rptLibraryNoDues" (the firm's logo cut to
// its stored length). Throws db::DbError on a failing query.
std::unique_ptr<report::Report> noDuesSlips(const QList<qint64>& semIds);

// Binds the rows of a query to the report and reads the pictures it prints
// (the logo, the photographs), each once. Throws db::DbError.
void bindPictured(report::Report& r, const report::ReportQuery& q);

} // namespace telvo::library
