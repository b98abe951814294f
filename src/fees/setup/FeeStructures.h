#pragma once
#include "fees/setup/FeeStructureReader.h"
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QString>
#include <QVector>

namespace telvo::fees {

// A structure's key: class, section, financial year's name and student type's name.
struct StructureKey {
    int courseId = 0;
    int sectionId = 0;
    QString financialYear;
    QString studentType;
};

// One section of a class of the current firm, as the structure screens list them.
struct ClassSection {
    int courseId = 0;
    int sectionId = 0;
    QString courseCode, courseName, sectionName, firmInitials; // null texts as read
};
// The sections of every class of the firm, by class id and then section name.
QVector<ClassSection> classSections(int firmId, db::Db& db = db::Db::main());

// One head line of the monthly structure.
struct MonthlyHeadLine {
    int ledgerId = 0;
    QString ledgerName;
    MonthAmounts amounts; // calendar months
    QString newStudents;  // "YES" / "NO"
    QString lateFee;      // "YES" / "NO"
    Money storedTotal;    // TOTAL_HEAD as stored (0 for a head not yet in the structure)
    bool stored = false;  // the head has a row in the structure
};

// One head line of the annual structure.
struct AnnualHeadLine {
    int ledgerId = 0;
    QString ledgerName;
    Money amount;
    bool stored = false;
};

// COURSE_FEE_MONTHLY: a structure is read as its stored heads followed by the
// fee heads (groups 26 and 27) it does not have yet, and saved whole: the key's
// rows are replaced by one row per line, in one transaction.
class MonthlyFeeStructure {
public:
    explicit MonthlyFeeStructure(db::Db& db = db::Db::main()) : m_db(db) {}
    QVector<MonthlyHeadLine> load(const StructureKey& key) const;
    // Refuses (DbError, nothing changed) a key whose section is not a section of
    // its class, an empty year or type, and a line whose head no longer exists.
    void save(const StructureKey& key, const QVector<MonthlyHeadLine>& lines);

private:
    db::Db& m_db;
};

// COURSE_FEE_STRUCT: the stored heads, then the group-26 heads not yet priced;
// saved whole like the monthly structure.
class AnnualFeeStructure {
public:
    explicit AnnualFeeStructure(db::Db& db = db::Db::main()) : m_db(db) {}
    QVector<AnnualHeadLine> load(const StructureKey& key) const;
    void save(const StructureKey& key, const QVector<AnnualHeadLine>& lines);

private:
    db::Db& m_db;
};

// Refuses (DbError) a key that names no section of its class, or no year or type.
void checkStructureKey(db::Db& db, const StructureKey& key);

// Deletes a fee head in one transaction. The structures write a row for every
// head they show, 0 where nothing is asked, and every receipt, refund and
// exemption a line of 0 for every head; such rows carry no fee and go with
// the head. Any other use (a structure asking a fee of it, a line with an
// amount, a posting ...) refuses the delete, and then nothing is deleted.
void removeFeeHead(int ledgerId, db::Db& db = db::Db::main());

} // namespace telvo::fees
