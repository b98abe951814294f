/*
 * Saves one department's clearance into the enrolment's NO_DUES row, creating the row if there is
 * none. The fine is checked and the department's columns are prepared first; the database work
 * then runs as one retried block. Inside it the order matters: hold the enrolment and student,
 * take the key, check the loans, look up the row, write it. A refusal is thrown before the write.
 */
#include "library/NoDuesWriter.h"

#include "library/MembershipWriter.h"
#include "platform/core/AmountBound.h"
#include "platform/db/BoundValue.h"
#include "platform/db/EmptyText.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlQuery.h"

namespace telvo::library {

using db::SqlQuery;

// The name is stored in the DUE column as well as shown in the fine's refusal, so rewording one
// changes what is saved. A value outside the enum gives a null string.
QString departmentName(Department d) {
    switch (d) {
    case Department::Library:
        return QStringLiteral("Library");
    case Department::Accounts:
        return QStringLiteral("Accounts");
    case Department::Lab:
        return QStringLiteral("Lab");
    case Department::Stand:
        return QStringLiteral("Stand");
    case Department::Sports:
        return QStringLiteral("Sports");
    }
    return {};
}

// Any department's clearance makes this true, while the slip query also wants DATE1 filled: a row
// made by Accounts alone counts here but prints no slip. No lock is taken, so clear() does its own
// look-up.
bool NoDuesWriter::hasRow(qint64 semId) const {
    return SqlQuery::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM NO_DUES WHERE SEM_ID = :s"),
                            {{QStringLiteral(":s"), semId}})
               .toLongLong() > 0;
}

NoDuesWriter::Result NoDuesWriter::clear(qint64 semId, const Clearance& c) {
    // The fine is read exactly, never cut: past the program's bound nothing is saved.
    if (!typedWithinAmountBound(c.fineText))
        throw NoDuesRefused(QStringLiteral("The fine of %1 can be at most %2 rupees.")
                                .arg(departmentName(c.department), largestAmountText()));
    // The enum's value picks the columns: Lab is 3, so it writes DATE3, DUE3, FINE3 and REMARK3.
    // Renumbering the enum would send clearances to another department's columns.
    const int n = int(c.department);
    const db::Columns department{{QStringLiteral("DATE%1").arg(n), db::dateOrNull(c.date)},
                                 {QStringLiteral("DUE%1").arg(n), departmentName(c.department)},
                                 {QStringLiteral("FINE%1").arg(n), Money::leading(c.fineText).toVariant()},
                                 {QStringLiteral("REMARK%1").arg(n), db::textOrEmpty(c.remark.trimmed())}};
    // The block may run more than once, so whatever it reads from the database is read inside it;
    // the department's columns depend only on the arguments and are built once outside.
    return db::withRetry(m_db, [&] {
        // The enrolment and its student are held until the clearance is
        // saved: deleted meanwhile, nothing is saved; a delete waiting on the
        // hold then sees the clearance.
        db::MasterHold::holdNamed(m_db, QStringLiteral("NO_DUES"),
                                  QVariantMap{{QStringLiteral("SEM_ID"), db::bigint(semId)}});
        // Read after the enrolment is held, so the student held next is the one this enrolment
        // names.
        const QVariant student = SqlQuery::scalar(
            m_db, QStringLiteral("SELECT STUDENT_ID FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s"),
            {{QStringLiteral(":s"), semId}});
        db::MasterHold::holdNamed(m_db, QStringLiteral("NO_DUES"),
                                  QVariantMap{{QStringLiteral("STUDENT_ID"), student}});
        // One clearance at a time: the look-up and the insert cannot interleave.
        const qint64 fresh =
            db::KeyAllocator::next(m_db, QStringLiteral("NO_DUES"), QStringLiteral("DUE_ID"));
        // Only the Library's clearance asks about loans; Accounts or Sports can clear an enrolment
        // that still has books out.
        if (c.department == Department::Library && MembershipWriter(m_db).hasOpenLoans(semId))
            throw NoDuesRefused(QStringLiteral("Student is Having Books. No Dues can't be Generated..."));
        const QVariant existing =
            SqlQuery::scalar(m_db, QStringLiteral("SELECT DUE_ID FROM NO_DUES WHERE SEM_ID = :s"),
                             {{QStringLiteral(":s"), semId}});
        db::Columns cols{{QStringLiteral("SEM_ID"), semId}, {QStringLiteral("STUDENT_ID"), student}};
        cols.insert(cols.end(), department.begin(), department.end());
        // DUE_ID is added only for a new row; an update keeps the row's own key and leaves the
        // fresh one unused.
        if (existing.isNull()) {
            cols.insert(cols.begin(), {QStringLiteral("DUE_ID"), fresh});
            db::insertRow(m_db, QStringLiteral("NO_DUES"), cols);
            return Result::Generated;
        }
        db::updateRow(m_db, QStringLiteral("NO_DUES"), QStringLiteral("DUE_ID"), existing.toLongLong(), cols);
        return Result::Updated;
    });
}

} // namespace telvo::library
