#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"
#include "platform/db/StoredReal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace telvo::library {

// A membership row as stored, by the values that tell whether it changed
// (texts alike when equal, a null and an empty text alike).
struct StoredMembership {
    qint64 sno = 0;
    QString prefix;
    std::optional<db::StoredReal> number; // compared as stored (a NaN the same as itself)
    // The membership text when it is not the one the prefix and the number
    // make (StaffMembershipWriter::numberText), as an earlier version or
    // another program may have stored it; none when it is, as on nearly every
    // row, which then keeps no copy of it. numberText() gives it either way.
    std::optional<QString> otherText;
    QDate date; // none for NULL
    QString status;
    std::optional<Money> formFee, regFee;
    bool operator==(const StoredMembership&) const = default;
    // The membership text as stored.
    QString numberText() const;
};

// One employee on the staff membership grid: who he is, his membership row's
// key, the five cells typed in the grid, and the row as it was loaded.
struct StaffMemberRow {
    qint64 sno = 0;
    QVariant holder; // EMPLOYEE_MASTER.ALL_TRANSECTION
    QString group, empId, name, designation;
    qint64 regId = 0; // STAFF_LIB_REG_ID; 0 while the employee has no membership row
    // The grid's cells: prefix, membership number, date, form fee, registration fee.
    QString prefix, number, date, formFee, regFee;
    bool edited = false;
    std::optional<StoredMembership>
        loaded; // the stored row when loaded (none for no row), to find a change made elsewhere
};

} // namespace telvo::library

// A grid of thousands of rows grows by moving its rows' bytes, not row by row.
Q_DECLARE_TYPEINFO(telvo::library::StaffMemberRow, Q_RELOCATABLE_TYPE);

namespace telvo::library {

// A save of the grid the library refuses; nothing was written. `title` is the
// message box's title.
class StaffMembershipRefused : public std::runtime_error {
public:
    StaffMembershipRefused(const QString& message, const QString& title)
        : std::runtime_error(message.toStdString()), m_message(message), m_title(title) {}
    QString message() const { return m_message; }
    QString title() const { return m_title; }

private:
    QString m_message, m_title;
};

// The one writer of the staff library membership (EMPLOYEE_LIB_REG), one row
// per employee. A number above 0 makes the membership "Active" with the text
// prefix-number ("L-7" for "007"); any other number makes it "Inactive" with
// no prefix, number or text, its stored date kept.
class StaffMembershipWriter {
public:
    explicit StaffMembershipWriter(db::Db& db = db::Db::main()) : m_db(db) {}

    // Every employee with a designation, with his membership, by one join;
    // ordered by department and then name.
    QList<StaffMemberRow> load() const;

    // Writes, in one transaction, the rows edited since the load (found again
    // by key or by employee); a row nobody typed in is left as it is stored,
    // and an employee without a membership gets none. The new keys and the
    // stored rows are written back into `rows`, so a second save adds no row.
    // Refused whole, naming the employee, when a date is not a date
    // ("Error!!!") or when a row edited here was changed elsewhere since the
    // load.
    void save(QList<StaffMemberRow>& rows);

    // The membership text of a typed number: "" when inactive.
    static QString numberText(const QString& prefix, double number);

private:
    db::Db& m_db;
};

} // namespace telvo::library
