#pragma once
#include "hr/muster/MusterFigures.h"
#include "platform/db/Db.h"

#include <QList>
#include <stdexcept>

namespace telvo::hr {

// A muster save or a code refused for a reason the user can mend.
class MusterRefused : public std::runtime_error {
public:
    explicit MusterRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Which muster: the firm, the department, the month's full name and the year.
struct MusterKey {
    int firmId = 0;
    qint64 groupId = 0;
    QString month;
    int year = 0;
};

// One employee of a department's month as the muster screen shows it: the
// stored rows, or empty days for an active employee without rows.
struct MusterEmployee {
    qint64 sno = 0;
    qint64 empId = 0;
    QString name;
    QString category;                        // the employee's recruitment type
    QStringList codes;                       // one per day, "" for none
    QStringList overtime;                    // the stored overtime hours of each day as text, "" for none
    Millionths sunDays, lessDays, totalDays; // days
    qint64 repNo = 0;
    Millionths otLessDays, otTotalDays;
    qint64 otRepNo = 0;
    bool stored = false;
};

// What a save writes for one employee: his codes and overtime cells; the
// figures are worked out again inside the save.
struct MusterLine {
    qint64 sno = 0;
    QStringList codes;
    QStringList overtime;
};

// The stored muster: the attendance codes, a department's month read and
// saved. Every value is bound.
class MusterStore {
public:
    explicit MusterStore(db::Db& db);

    // Every code that has a code row, read in one statement.
    CodeMap codes();
    // The code-list rows' codes, in the order the database gives.
    QStringList codeList();
    // The width of a day column in twips (700 when the row is missing, empty
    // or not a whole number from 0 to 32767).
    int dayWidth();

    // The department's stored rows of the month (whatever the employee's
    // present department or status), then its active employees of the firm
    // without a row that month in any department. `days` is the month's N.
    QList<MusterEmployee> load(const MusterKey& key, int days);

    // Replaces the stored rows of exactly these employees in the firm,
    // department and month with the lines given, in one transaction under
    // the muster's lock; numbers the new rows on from the largest RepNo of the
    // department and month over all firms. Rows of other employees stay.
    // Throws MusterRefused (no employee) or db::DbError; nothing is kept then.
    void save(const MusterKey& key, int days, const QList<MusterLine>& lines);

private:
    db::Db& m_db;
};

} // namespace telvo::hr
