#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace telvo::library {

// The five departments of a no-dues clearance, numbered as their columns.
enum class Department { Library = 1, Accounts = 2, Lab = 3, Stand = 4, Sports = 5 };
// "Library", "Accounts", "Lab", "Stand", "Sports".
QString departmentName(Department d);

// A department's clearance of one enrolment.
struct Clearance {
    Department department = Department::Library;
    QDate date;
    QString fineText; // as typed: its leading number is the fine, 0 without one
    QString remark;   // stored trimmed
};

class NoDuesRefused : public std::runtime_error {
public:
    explicit NoDuesRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The writer of NO_DUES. A clearance looks up the enrolment's row and inserts
// or updates it in one transaction under the series lock, writing only its
// department's four columns: clearances from several workstations land in
// the enrolment's one row (the database keeps SEM_ID unique).
class NoDuesWriter {
public:
    enum class Result { Generated, Updated };

    explicit NoDuesWriter(db::Db& db = db::Db::main()) : m_db(db) {}

    // Records the clearance. The library's is refused (NoDuesRefused, nothing
    // written) while the enrolment has books not returned. Throws DbError
    // when the enrolment does not exist.
    Result clear(qint64 semId, const Clearance& c);
    // True when the enrolment has a no-dues row.
    bool hasRow(qint64 semId) const;

private:
    db::Db& m_db;
};

} // namespace telvo::library
