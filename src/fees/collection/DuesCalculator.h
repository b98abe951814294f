#pragma once
#include "fees/collection/CollectionCommon.h"

namespace telvo::fees {

// The due of one fee head for one month of an enrolment.
struct MonthDue {
    FeeHead head;
    Money structure; // the month's amount of the monthly fee structure
    Money paid;      // receipt lines of the head and month
    Money refunded;  // refund lines
    Money exempted;  // exemption lines
    Money due() const { return structure - (paid - refunded + exempted); }
};

// Works out what an enrolment still owes per fee head for one month: the
// structure's amount for the enrolment's section, the financial year, the
// student type and the new or old status, less what receipts hold, plus what
// was refunded, less what was exempted. A fixed number of queries, whatever
// the number of heads.
class DuesCalculator {
public:
    explicit DuesCalculator(db::Db& db = db::Db::main()) : m_db(db) {}

    // One row per fee head in LEDGER_CODE order; all heads with zero amounts
    // when the enrolment does not exist.
    std::vector<MonthDue> duesFor(qint64 semId, int month, const QString& financialYear);

    // The year's structure total of the enrolment (all heads, all months).
    Money yearStructureTotal(qint64 semId, const QString& financialYear);

private:
    db::Db& m_db;
};

} // namespace telvo::fees
