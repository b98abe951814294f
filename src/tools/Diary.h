#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <optional>

namespace telvo::tools {

// One day of the appointments diary: two appointment notes and two remarks.
struct DiaryDay {
    QString reminder1, reminder2, remark1, remark2;
    bool isBlank() const;
};

// The appointments diary: one row of DAILY_DIARY a day, common to all users
// and firms. Every read goes to the database afresh; a save reads the day
// again inside its own transaction, under the diary's key lock, and then
// writes, updates or (when all four texts are blank) deletes it, so two
// workstations saving the same new day leave one row.
class Diary {
public:
    explicit Diary(db::Db& db = db::Db::main()) : m_db(db) {}

    std::optional<DiaryDay> day(const QDate& date) const;
    // The four texts are stored without leading and trailing blanks (line
    // breaks and tabs stay). Throws db::DbError on failure, nothing written.
    void save(const QDate& date, const DiaryDay& entry);

private:
    db::Db& m_db;
};

} // namespace telvo::tools
