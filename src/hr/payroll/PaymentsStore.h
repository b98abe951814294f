#pragma once
#include "platform/core/Figure.h"
#include "platform/db/Db.h"

#include <QDate>
#include <optional>
#include <stdexcept>

namespace telvo::hr {

// One advance entry of an employee and date (a row of PAYMENTS).
struct AdvanceEntry {
    qint64 payId = 0; // kept once given
    qint64 sno = 0;
    QDate date;
    Money advance;                 // HBAAdv: deducted by the salary sheets
    Money others;                  // othersadv
    Millionths advanceInstalments; // as typed
    Millionths otherInstalments;
    QString remark;
    bool remarkNull = false; // no remark stored at all (not even an empty one)
};

// An entry the writer refuses before anything is written; the message says why.
class AdvanceRefused : public std::runtime_error {
public:
    explicit AdvanceRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The advances given to employees: one row per employee and date, found by
// its key "5-December-2026-12" (day, month, year, employee).
class PaymentsStore {
public:
    explicit PaymentsStore(db::Db& db);

    static QString monthId(const QDate& date, qint64 sno);
    std::optional<AdvanceEntry> find(qint64 sno, const QDate& date);
    // Adds the entry, or rewrites the one of that employee and date keeping
    // its Pay_ID, in one transaction under the entry's lock. Returns the Pay_ID.
    // An amount past the program's bound is refused (AdvanceRefused), nothing
    // written.
    qint64 save(const AdvanceEntry& e);

private:
    db::Db& m_db;
};

} // namespace telvo::hr
