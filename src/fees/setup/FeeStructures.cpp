/*
 * Loads and replaces the fee heads of one structure, named by class, section, financial year and
 * student type: twelve monthly amounts per head in COURSE_FEE_MONTHLY, or one amount in
 * COURSE_FEE_STRUCT. Both load() methods give the stored heads first and then the fee heads not
 * yet in the structure, ready to be filled in. Both save() methods check the key and the lines,
 * delete the structure's rows and insert the given lines under new ids, so a head left out of the
 * list leaves the structure. kKeyWhere and bindKey() belong together, as do kStampColumns,
 * kStampValues and bindStamp().
 */
#include "fees/setup/FeeStructures.h"

#include "accounts/ChartIds.h"
#include "accounts/ChartOfAccounts.h"
#include "platform/core/AmountBound.h"
#include "platform/core/Session.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <set>

namespace telvo::fees {

using db::DbError;
using db::SqlQuery;

namespace {

// Shared by both save() methods, so the monthly and annual structures refuse an amount with the
// same words and the same limit.
QString feeAmountPastBound() {
    return QStringLiteral("A fee amount can be at most %1 rupees").arg(largestAmountText());
}

// Calendar months in the order of the columns written below.
const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// An empty flag is stored as "NO", because the dues rule charges a head to nobody when its flag is
// neither "NO" nor "YES". " yes " becomes "YES"; other words pass through upper-cased.
QString flagOrNo(const QString& s) {
    const QString t = s.trimmed().toUpper();
    return t.isEmpty() ? QStringLiteral("NO") : t;
}

// Fills the eight parameters of kStampValues from the current session, so a statement that uses
// those placeholders needs this call before it runs. A missing port is bound as a NULL of string
// type, not as an empty text.
void bindStamp(SqlQuery& q) {
    const AuditStamp& a = session().audit;
    q.bind(QStringLiteral(":user"), session().currentUserId)
        .bind(QStringLiteral(":mb"), a.mbNo)
        .bind(QStringLiteral(":hdd"), a.hddSerial)
        .bind(QStringLiteral(":ip"), a.localIp)
        .bind(QStringLiteral(":host"), a.hostName)
        .bind(QStringLiteral(":port"), a.localPort.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                                            : QVariant(a.localPort.toString()))
        .bind(QStringLiteral(":rip"), a.remoteIp)
        .bind(QStringLiteral(":info"), a.recordInfo);
}

// Columns and placeholders are paired by position in the INSERT, so a column added here needs its
// parameter at the same place in kStampValues and a bind in bindStamp().
const QString kStampColumns =
    QStringLiteral("USER_ID, MB_No, HDD_SNO, L_IP_ADD, L_Host, L_Port, R_H_IP, RECORD_INFO");
const QString kStampValues = QStringLiteral(":user, :mb, :hdd, :ip, :host, :port, :rip, :info");

// Year and type are names: compared trimmed and without regard to case.
const QString kKeyWhere =
    QStringLiteral("COURSE_ID = :course AND SEMESTER_ID = :sec AND UPPER(TRIM(FINANCIAL_YR)) = UPPER(:fy) "
                   "AND UPPER(TRIM(ADMIT_TYPE)) = UPPER(:type)");

// The SQL side trims the columns but just upper-cases the parameters, so the trimming of the names
// has to happen here; otherwise "2024-25 " would find nothing. The INSERTs use the same binds,
// which is why names are stored trimmed but in the case they were given.
void bindKey(SqlQuery& q, const StructureKey& k) {
    q.bind(QStringLiteral(":course"), k.courseId)
        .bind(QStringLiteral(":sec"), k.sectionId)
        .bind(QStringLiteral(":fy"), k.financialYear.trimmed())
        .bind(QStringLiteral(":type"), k.studentType.trimmed());
}

// One statement is bound and run again for each id, and the first id without a ledger row stops
// the save. It runs before the DELETE, so a head removed while the screen was open does not cost
// the stored structure.
void checkHeadsExist(db::Db& db, const QVector<int>& ledgerIds) {
    SqlQuery q(db, QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER WHERE LEDGER_ID = :id"));
    for (int id : ledgerIds) {
        q.bind(QStringLiteral(":id"), id).exec();
        if (!q.next() || q.value(0).toInt() == 0)
            throw DbError(db::kGenericDbError, QStringLiteral("Fee head %1 no longer exists").arg(id));
    }
}

// insert() reports false in its second member when the id is already in the set: 5, 7, 5 throws at
// the last 5. Two rows of one head under the same key would be twins, of which FeeStructureReader
// counts one.
void checkNoRepeats(const QVector<int>& ledgerIds) {
    std::set<int> seen;
    for (int id : ledgerIds)
        if (!seen.insert(id).second)
            throw DbError(db::kGenericDbError, QStringLiteral("Fee head %1 is listed twice").arg(id));
}

} // namespace

void checkStructureKey(db::Db& db, const StructureKey& key) {
    // Tested after trimming, since a name of blanks alone would otherwise be stored as an empty
    // year or type.
    if (key.financialYear.trimmed().isEmpty() || key.studentType.trimmed().isEmpty())
        throw DbError(db::kGenericDbError, QStringLiteral("Choose the financial year and the student type"));
    // The section is looked up together with its class, so a section that exists but belongs to
    // another class also counts 0 and is refused.
    const int n =
        SqlQuery::scalar(db,
                         QStringLiteral("SELECT COUNT(*) FROM SEMESTER_MASTER S JOIN COURSE_MASTER C "
                                        "ON C.COURSE_ID = S.COURSE_ID WHERE S.SEMESTER_ID = :sec "
                                        "AND S.COURSE_ID = :course"),
                         {{QStringLiteral(":sec"), key.sectionId}, {QStringLiteral(":course"), key.courseId}})
            .toInt();
    if (n == 0)
        throw DbError(db::kGenericDbError, QStringLiteral("Choose a class and section from the list"));
}

QVector<ClassSection> classSections(int firmId, db::Db& db) {
    // One row per section. The inner joins leave out a class that has no section yet. SEMESTER_ID
    // settles the order of sections with equal names, and NULLS FIRST makes unnamed sections sort
    // alike on SQLite and PostgreSQL.
    SqlQuery q(db, QStringLiteral(
                       "SELECT C.COURSE_ID, S.SEMESTER_ID, C.COURSE_CODE, C.COURSE_NAME, S.SEMESTER_NAME, "
                       "U.UNIVERSITY_INI FROM COURSE_MASTER C "
                       "JOIN SEMESTER_MASTER S ON S.COURSE_ID = C.COURSE_ID "
                       "JOIN UNIVERSITY_MASTER U ON U.UNIVERSITY_ID = C.UNIVERSITY_ID "
                       "WHERE C.UNIVERSITY_ID = :firm ORDER BY C.COURSE_ID, S.SEMESTER_NAME NULLS FIRST, "
                       "S.SEMESTER_ID"));
    q.bind(QStringLiteral(":firm"), firmId).exec();
    QVector<ClassSection> out;
    while (q.next()) {
        ClassSection c;
        c.courseId = int(q.integer(QStringLiteral("COURSE_ID")));
        c.sectionId = int(q.integer(QStringLiteral("SEMESTER_ID")));
        // A NULL code becomes an empty string; the three names below are treated the same way.
        c.courseCode = q.value(QStringLiteral("COURSE_CODE")).isNull()
                           ? QString()
                           : q.text(QStringLiteral("COURSE_CODE"));
        c.courseName = q.value(QStringLiteral("COURSE_NAME")).isNull()
                           ? QString()
                           : q.text(QStringLiteral("COURSE_NAME"));
        c.sectionName = q.value(QStringLiteral("SEMESTER_NAME")).isNull()
                            ? QString()
                            : q.text(QStringLiteral("SEMESTER_NAME"));
        c.firmInitials = q.value(QStringLiteral("UNIVERSITY_INI")).isNull()
                             ? QString()
                             : q.text(QStringLiteral("UNIVERSITY_INI"));
        out.push_back(c);
    }
    return out;
}

QVector<MonthlyHeadLine> MonthlyFeeStructure::load(const StructureKey& key) const {
    QVector<MonthlyHeadLine> out;
    {
        // The block ends this query before the next one is made. The conditions repeat kKeyWhere
        // with the prefix F., as the join needs, and keep its parameter names so that bindKey()
        // serves both; a change to the key rule has to be made in both places.
        SqlQuery q(m_db,
                   QStringLiteral("SELECT F.*, L.LEDGER_NAME FROM COURSE_FEE_MONTHLY F JOIN LEDGER_MASTER L "
                                  "ON L.LEDGER_ID = F.LEDGER_ID WHERE F.COURSE_ID = :course AND "
                                  "F.SEMESTER_ID = :sec AND UPPER(TRIM(F.FINANCIAL_YR)) = UPPER(:fy) "
                                  "AND UPPER(TRIM(F.ADMIT_TYPE)) = UPPER(:type) "
                                  "ORDER BY L.LEDGER_NAME, F.LEDGER_ID"));
        bindKey(q, key);
        q.exec();
        while (q.next()) {
            MonthlyHeadLine l;
            l.ledgerId = int(q.integer(QStringLiteral("LEDGER_ID")));
            l.ledgerName = q.text(QStringLiteral("LEDGER_NAME"));
            for (int m = 0; m < 12; ++m)
                l.amounts.months[size_t(m)] = q.money(QLatin1String(kMonths[m]));
            l.newStudents = q.text(QStringLiteral("NEW_STUDENTS"));
            l.lateFee = q.text(QStringLiteral("LATE_FEE"));
            // This is the total as it stands in the row, not a sum of the months just read, so a
            // caller can compare the two.
            l.storedTotal = q.money(QStringLiteral("TOTAL_HEAD"));
            l.stored = true;
            out.push_back(l);
        }
    }
    // Adds the heads this structure lacks. The unqualified columns of kKeyWhere belong to
    // COURSE_FEE_MONTHLY inside the subquery. The group filter applies here alone: a head already
    // stored is listed above whatever its group.
    SqlQuery q(m_db,
               QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID IN (:g1, :g2) "
                              "AND LEDGER_ID NOT IN (SELECT LEDGER_ID FROM COURSE_FEE_MONTHLY WHERE ") +
                   kKeyWhere + QStringLiteral(") ORDER BY LEDGER_NAME, LEDGER_ID"));
    q.bind(QStringLiteral(":g1"), accounts::group::FeeHeads)
        .bind(QStringLiteral(":g2"), accounts::group::OtherFeeHeads);
    bindKey(q, key);
    q.exec();
    while (q.next()) {
        // Amounts and the stored mark keep their defaults; both flags start as "NO", the value
        // flagOrNo() would give an empty one.
        MonthlyHeadLine l;
        l.ledgerId = int(q.integer(QStringLiteral("LEDGER_ID")));
        l.ledgerName = q.text(QStringLiteral("LEDGER_NAME"));
        l.newStudents = QStringLiteral("NO");
        l.lateFee = QStringLiteral("NO");
        out.push_back(l);
    }
    return out;
}

void MonthlyFeeStructure::save(const StructureKey& key, const QVector<MonthlyHeadLine>& lines) {
    // Ids, keys and statements are all made inside the lambda, so a repeated run starts afresh and
    // carries nothing over from the one before.
    db::withRetry(m_db, [&] {
        checkStructureKey(m_db, key);
        QVector<int> ids;
        for (const auto& l : lines)
            ids.push_back(l.ledgerId);
        checkNoRepeats(ids);
        checkHeadsExist(m_db, ids);
        // Every line is checked before the DELETE, so a refused amount is reported while the old
        // rows are still in place.
        for (const auto& l : lines) {
            Money total;
            for (const Money& m : l.amounts.months) {
                if (m.isNegative())
                    throw DbError(db::kGenericDbError, QStringLiteral("A fee amount cannot be negative"));
                if (!withinAmountBound(m))
                    throw DbError(db::kGenericDbError, feeAmountPastBound());
                total += m;
            }
            // Months that pass one by one can still add up to too much: twelve months at the limit
            // make twelve times the limit, and the total is stored in a column of its own.
            if (!withinAmountBound(total))
                throw DbError(db::kGenericDbError,
                              QStringLiteral("The year's total of %1 can be at most %2 rupees")
                                  .arg(l.ledgerName.trimmed(), largestAmountText()));
        }

        // The names are matched without regard to case or outer blanks, so rows saved as "Hostel"
        // and "HOSTEL " both go and the new lines take their place. Without this, saving twice
        // would leave two rows per head.
        SqlQuery del(m_db, QStringLiteral("DELETE FROM COURSE_FEE_MONTHLY WHERE ") + kKeyWhere);
        bindKey(del, key);
        del.exec();
        // An empty list is allowed and clears the structure: the rows are deleted, no ids are
        // requested and the insert loop does not run.
        const QList<qint64> keys =
            lines.isEmpty() ? QList<qint64>()
                            : db::KeyAllocator::next(m_db, QStringLiteral("COURSE_FEE_MONTHLY"),
                                                     QStringLiteral("M_STRUCT_ID"), int(lines.size()));
        qsizetype at = 0;

        // Column names and parameters are built side by side from kMonths, "JANUARY" with
        // ":january", so the INSERT lists them in the same order and the loop below can bind by
        // month index.
        QStringList monthCols, monthVals;
        for (const char* m : kMonths) {
            monthCols << QLatin1String(m);
            monthVals << QStringLiteral(":") + QString::fromLatin1(m).toLower();
        }
        // The markers are filled by number, not by where they stand: %1 and %3 are the month
        // columns and their parameters, %2 and %4 the stamp columns and theirs.
        SqlQuery ins(
            m_db,
            QStringLiteral("INSERT INTO COURSE_FEE_MONTHLY (M_STRUCT_ID, COURSE_ID, SEMESTER_ID, "
                           "FINANCIAL_YR, ADMIT_TYPE, LEDGER_ID, %1, NEW_STUDENTS, LATE_FEE, TOTAL_HEAD, %2) "
                           "VALUES (:id, :course, :sec, :fy, :type, :ledger, %3, :newst, :late, :total, %4)")
                .arg(monthCols.join(QStringLiteral(", ")), kStampColumns,
                     monthVals.join(QStringLiteral(", ")), kStampValues));
        // The statement is prepared once and its parameters are bound anew for every line; `at`
        // moves along with the lines, so the first line takes the first id.
        for (const auto& l : lines) {
            ins.bind(QStringLiteral(":id"), keys.at(at++)).bind(QStringLiteral(":ledger"), l.ledgerId);
            bindKey(ins, key);
            for (int m = 0; m < 12; ++m)
                ins.bind(monthVals[m], l.amounts.months[size_t(m)]);
            // The flags are normalised on the way in, and the total is worked out from the months
            // being written. The storedTotal a line brought from load() is not used, so TOTAL_HEAD
            // agrees with its months.
            ins.bind(QStringLiteral(":newst"), flagOrNo(l.newStudents))
                .bind(QStringLiteral(":late"), flagOrNo(l.lateFee))
                .bind(QStringLiteral(":total"), l.amounts.total());
            bindStamp(ins);
            ins.exec();
        }
    });
}

QVector<AnnualHeadLine> AnnualFeeStructure::load(const StructureKey& key) const {
    QVector<AnnualHeadLine> out;
    {
        SqlQuery q(m_db, QStringLiteral(
                             "SELECT F.LEDGER_ID, F.TUTION_FEE, L.LEDGER_NAME FROM COURSE_FEE_STRUCT F "
                             "JOIN LEDGER_MASTER L ON L.LEDGER_ID = F.LEDGER_ID WHERE F.COURSE_ID = :course "
                             "AND F.SEMESTER_ID = :sec AND UPPER(TRIM(F.FINANCIAL_YR)) = UPPER(:fy) "
                             "AND UPPER(TRIM(F.ADMIT_TYPE)) = UPPER(:type) "
                             "ORDER BY L.LEDGER_NAME, F.LEDGER_ID"));
        bindKey(q, key);
        q.exec();
        // The last value marks the line as stored; the lines added further down carry false and a
        // zero amount.
        while (q.next())
            out.push_back(AnnualHeadLine{int(q.integer(QStringLiteral("LEDGER_ID"))),
                                         q.text(QStringLiteral("LEDGER_NAME")),
                                         q.money(QStringLiteral("TUTION_FEE")), true});
    }
    // Offers heads of the FeeHeads group alone, while the monthly structure also offers
    // OtherFeeHeads.
    SqlQuery q(m_db, QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID = :g "
                                    "AND LEDGER_ID NOT IN (SELECT LEDGER_ID FROM COURSE_FEE_STRUCT WHERE ") +
                         kKeyWhere + QStringLiteral(") ORDER BY LEDGER_NAME, LEDGER_ID"));
    q.bind(QStringLiteral(":g"), accounts::group::FeeHeads);
    bindKey(q, key);
    q.exec();
    while (q.next())
        out.push_back(AnnualHeadLine{int(q.integer(QStringLiteral("LEDGER_ID"))),
                                     q.text(QStringLiteral("LEDGER_NAME")), Money(), false});
    return out;
}

void AnnualFeeStructure::save(const StructureKey& key, const QVector<AnnualHeadLine>& lines) {
    db::withRetry(m_db, [&] {
        checkStructureKey(m_db, key);
        QVector<int> ids;
        // Collects the ids and checks the amounts in one pass. There is a single amount per head
        // here, so no total has to be checked as well.
        for (const auto& l : lines) {
            ids.push_back(l.ledgerId);
            if (l.amount.isNegative())
                throw DbError(db::kGenericDbError, QStringLiteral("A fee amount cannot be negative"));
            if (!withinAmountBound(l.amount))
                throw DbError(db::kGenericDbError, feeAmountPastBound());
        }
        checkNoRepeats(ids);
        checkHeadsExist(m_db, ids);

        // Replaces the whole structure as the monthly save() does, which is why the checks above
        // come first and an empty list leaves no rows.
        SqlQuery del(m_db, QStringLiteral("DELETE FROM COURSE_FEE_STRUCT WHERE ") + kKeyWhere);
        bindKey(del, key);
        del.exec();
        const QList<qint64> keys =
            lines.isEmpty() ? QList<qint64>()
                            : db::KeyAllocator::next(m_db, QStringLiteral("COURSE_FEE_STRUCT"),
                                                     QStringLiteral("STRUCT_ID"), int(lines.size()));
        qsizetype at = 0;
        SqlQuery ins(
            m_db,
            QStringLiteral("INSERT INTO COURSE_FEE_STRUCT (STRUCT_ID, COURSE_ID, SEMESTER_ID, LEDGER_ID, "
                           "FINANCIAL_YR, ADMIT_TYPE, TUTION_FEE, %1) VALUES (:id, :course, :sec, :ledger, "
                           ":fy, :type, :fee, %2)")
                .arg(kStampColumns, kStampValues));
        for (const auto& l : lines) {
            // Id, head and amount differ from line to line; bindKey() and bindStamp() then add the
            // values that the lines share.
            ins.bind(QStringLiteral(":id"), keys.at(at++))
                .bind(QStringLiteral(":ledger"), l.ledgerId)
                .bind(QStringLiteral(":fee"), l.amount);
            bindKey(ins, key);
            bindStamp(ins);
            ins.exec();
        }
    });
}

// Makes no check of its own; whether the head may go is decided by Ledgers::remove() and the table
// references.
void removeFeeHead(int ledgerId, db::Db& db) {
    // The structures' rows of 0 and the receipts', refunds' and exemptions'
    // lines of 0 go with the head (declared with the references); any row
    // that carries an amount refuses the delete and nothing is deleted.
    accounts::Ledgers(db).remove(ledgerId);
}

} // namespace telvo::fees
