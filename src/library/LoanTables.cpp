#include "library/LoanTables.h"

#include "platform/db/Catalogue.h"
#include "platform/db/References.h"
#include "platform/db/SqlQuery.h"

namespace telvo::library {

bool tableExists(db::Db& db, const QString& table) {
    return db::Catalogue::hasTable(db, table);
}

QList<LoanTable> loanTables(db::Db& db, const BillSeries& series) {
    QList<LoanTable> all;
    if (!series.specimen) {
        all << LoanTable{QStringLiteral("STUDENT_BOOK_ISSUE"), QString(), QStringLiteral("Library"),
                         QStringLiteral("DATE_ISSUE")};
        all << LoanTable{QStringLiteral("BOOK_BANK_ISSUE_DTL"), QString(), QStringLiteral("Book Bank"),
                         QStringLiteral("ISSUE_DATE")};
    }
    all << LoanTable{QStringLiteral("EMPLOYEE_BOOK_ISSUE"),
                     QStringLiteral("UPPER(ISSUE_TYPE) = UPPER('%1')").arg(series.staffIssueType),
                     QStringLiteral("Staff"), QStringLiteral("DATE_ISSUE")};
    QList<LoanTable> present;
    for (const LoanTable& t : all)
        if (tableExists(db, t.table))
            present << t;
    return present;
}

bool everLent(db::Db& db, const BillSeries& series, qint64 accessionNo) {
    // Student and book-bank loans name a library copy: the declared references answer.
    if (!db::References::usedBy(db, series.copyTable, series.copyKey, accessionNo).isEmpty())
        return true;
    // A staff loan names a library or a specimen copy as its issue type says,
    // which a reference between two tables cannot.
    return db::SqlQuery::scalar(
               db,
               QStringLiteral("SELECT COUNT(*) FROM EMPLOYEE_BOOK_ISSUE WHERE ACCESSION_NO = :n "
                              "AND UPPER(ISSUE_TYPE) = UPPER(:t)"),
               {{QStringLiteral(":n"), accessionNo}, {QStringLiteral(":t"), series.staffIssueType}})
               .toLongLong() > 0;
}

} // namespace telvo::library
