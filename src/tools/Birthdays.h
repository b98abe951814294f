#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace telvo::tools {

// The students' birthdays of a day. A student's BIRTH_DAY is kept as the day
// without a leading zero, "-" and the English month name ("5-December"); the
// year plays no part, and the comparison ignores case.
QString birthdayKey(const QDate& date);

struct BirthdayEntry {
    qint64 studentId = 0;
    QString text; // "NAME (CLASS - SECTION)"
};

struct BirthdayDetails {
    QString name, phone, address;     // "*" when the column holds nothing
    std::optional<QString> classText; // from the "FRESH" enrolment, when there is one
};

class Birthdays {
public:
    explicit Birthdays(db::Db& db = db::Db::main()) : m_db(db) {}

    // The enrolments of every firm whose student was born on the day and month,
    // leaving out the upgraded, re-admitted, dropped-out, expelled, transferred
    // and migrated ones (and enrolments without a status), in name order.
    QList<BirthdayEntry> forDay(const QDate& date) const;
    int countForDay(const QDate& date) const;
    // nullopt when the student is gone.
    std::optional<BirthdayDetails> details(qint64 studentId) const;

private:
    db::Db& m_db;
};

} // namespace telvo::tools
