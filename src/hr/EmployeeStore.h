#pragma once
#include "hr/Employee.h"
#include "platform/db/Db.h"
#include "platform/db/DbError.h"

#include <optional>

namespace telvo::hr {

// The employee was deleted at another workstation after it was shown.
class EmployeeGone : public db::DbError {
public:
    EmployeeGone();
};

// A record the writer refuses before anything is written (no recruitment
// type, an empty name ...). The description is the message to show.
class EmployeeRefused : public db::DbError {
public:
    explicit EmployeeRefused(const QString& message);
};

// What an addition gave the new employee.
struct AddedEmployee {
    qint64 sno = 0;    // SNO and EMP_ID
    qint64 holder = 0; // ALL_TRANSECTION, a new "Staff" row of ALL_TRANS
};

// Save, load and delete of the staff register. Every write is one
// transaction: a failure anywhere rolls it back whole and throws db::DbError,
// so a failed addition leaves neither its holder row nor its employee row.
//   - add: SNO (= EMP_ID, one series over all firms) and the holder number
//     (the series students and suppliers also draw from) are taken from the
//     number allocator inside the transaction;
//   - update and remove lock the employee's row first and re-read it, and
//     throw EmployeeGone when another workstation deleted it meanwhile;
//   - a photo given replaces the stored one wholly; none keeps it.
class EmployeeStore {
public:
    explicit EmployeeStore(db::Db& db = db::Db::main()) : m_db(db) {}

    // Throws EmployeeRefused for a record that must not be saved.
    static void check(const EmployeeRecord& r);

    AddedEmployee add(const EmployeeRecord& r, const std::optional<QByteArray>& photo = std::nullopt);
    void update(qint64 sno, const EmployeeRecord& r, const std::optional<QByteArray>& photo = std::nullopt);
    std::optional<StoredEmployee> load(qint64 sno) const;
    // Deletes the employee and its photo; its ALL_TRANS row stays. Refused
    // (DbError db::kEntryInUse, nothing deleted) while rows of other tables
    // (muster, salaries, loans, stock issues ...) name it.
    void remove(qint64 sno);

private:
    void lockEmployee(qint64 sno);
    void writeFields(qint64 sno, const EmployeeRecord& r);
    void writePhoto(qint64 sno, const QByteArray& photo);
    db::Db& m_db;
};

} // namespace telvo::hr
