#pragma once
#include "library/BillSeries.h"
#include "platform/db/Db.h"

#include <QList>

namespace telvo::library {

// The loan tables of student and staff circulation and of the book bank that
// name a copy by its accession number. Those areas create their tables; until
// they exist there is no loan to find.
struct LoanTable {
    QString table;     // e.g. STUDENT_BOOK_ISSUE
    QString condition; // further condition on the loan row ("" none); binds nothing
    QString source;    // "Library" or "Book Bank" (holder lists)
    QString issueDate; // the loan's date-of-issue column
};

// The loan tables of the series that exist in the database.
QList<LoanTable> loanTables(db::Db& db, const BillSeries& series);
bool tableExists(db::Db& db, const QString& table);

// True when some loan, open or returned, names the copy.
bool everLent(db::Db& db, const BillSeries& series, qint64 accessionNo);

} // namespace telvo::library
