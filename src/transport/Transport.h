#pragma once
#include "platform/db/Db.h"
#include "platform/db/StoredReal.h"
#include "platform/report/ReportQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace telvo::transport {

// A save or delete refused for a reason the user can mend; nothing was written.
class TransportRefused : public std::runtime_error {
public:
    explicit TransportRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// ---------------------------------------------------------------------------
// The daily schedule: the trips of one firm on one date form one document.

// A trip's time as it is stored, whatever the desktop's settings: "07:30:00 AM".
QString scheduleTimeText(const QTime& t);

// A count of passengers as typed into its box or its grid cell: the number
// the text begins with (blanks skipped, reading stopping where the number
// does: "12:30" reads 12, a text without a number 0), written without needless
// zeros and with every decimal typed, as the floating-point count columns keep
// it. nullopt when its whole part has more digits than a figure holds: the
// box and the cell then refuse it alike.
std::optional<QString> passengersText(const QString& typed);
// That refusal, naming the box or cell `what` ("" when the text is taken).
QString passengersRefusal(const QString& typed, const QString& what);
// The count the column stores: the nearest value of passengersText (0 for a
// text refused).
double passengersCount(const QString& typed);

struct Trip {
    qint64 vehicleId = 0;
    QString vehicleNo;
    qint64 driverId = 0;
    QString driverName;
    QString outTime, actualOutTime, inTime, actualInTime;
    // As stored: compared as stored values are (a NaN the same as itself).
    db::StoredReal qty = 0, actualQty = 0;
    QString remark;
    bool operator==(const Trip&) const = default;
};

// A day as stored: its trips in the order of their keys.
struct ScheduleDay {
    QDate date;
    QVector<qint64> ids;
    QVector<Trip> trips;
    bool operator==(const ScheduleDay&) const = default;
};

// An entry of the list of saved days: the day's largest key and its date.
struct DayEntry {
    qint64 key = 0;
    QDate date;
};

class ScheduleStore {
public:
    ScheduleStore(int firmId, db::Db& db = db::Db::main()) : m_firm(firmId), m_db(db) {}

    // The firm's days, newest first; only `onDate` when given.
    QVector<DayEntry> days(std::optional<QDate> onDate = std::nullopt) const;
    // The firm's trips of the date.
    ScheduleDay load(const QDate& date) const;

    // Saves the trips as the firm's schedule of `date`, in one transaction
    // under the schedule's lock; each trip gets the next key. `loaded` is the
    // day as it was loaded for an edit (nothing for a new day). A day changed
    // or deleted meanwhile on another workstation is refused; so is a save
    // onto a date that already holds the firm's trips, unless it is the very
    // day loaded (which is then replaced). Returns the new keys.
    QVector<qint64> save(const QDate& date, const QVector<Trip>& trips,
                         const std::optional<ScheduleDay>& loaded);

    // Deletes the day's trip of key `id` (the list entry's key: the day's last
    // trip), refused when it is no longer a trip of the firm on that date.
    void removeTrip(qint64 id, const QDate& date);

private:
    ScheduleDay read(const QDate& date) const;
    int m_firm;
    db::Db& m_db;
};

// ---------------------------------------------------------------------------
// Vehicles assigned to the students of a section.

struct AssignRow {
    qint64 semId = 0;
    QString studentName, regNo;
    qint64 loadedIn = 0, loadedOut = 0; // as loaded (0: none)
    qint64 in = 0, out = 0;             // as now picked
    QString inText, outText;            // shown
    bool changed() const { return in != loadedIn || out != loadedOut; }
};

// Each current enrolment of the section once, with its latest assignment (the
// latest of `onDate` when given; then only the enrolments assigned that day).
QVector<AssignRow> assignmentSheet(db::Db& db, qint64 semesterId, std::optional<QDate> onDate = std::nullopt);
// Writes one assignment row, dated `asOn`, for each changed row, in one
// transaction; a vehicle not picked is stored as no value. Returns the number written.
int saveAssignments(db::Db& db, int firmId, const QDate& asOn, const QVector<AssignRow>& rows);

// ---------------------------------------------------------------------------
// The students' monthly vehicle options.

struct OptionRow {
    qint64 semId = 0;
    QString studentName, regNo;
    QStringList months; // JAN .. DEC; "N" where none is stored
};

// The stored option columns, in month order (October is spelt Oct).
QStringList monthColumns();
// Each current enrolment of the section once with its options.
QVector<OptionRow> sectionOptions(db::Db& db, qint64 semesterId);
// Saves the section in one transaction: the section's rows of enrolments no
// longer listed are removed, each listed enrolment keeps one row (moved to
// this section when it was saved under another), the months trimmed and upper-cased.
void saveSectionOptions(db::Db& db, qint64 semesterId, const QVector<OptionRow>& rows);

// The options report's rows: every current enrolment with options, of every
// firm; within one class or one section when given.
report::ReportQuery vehicleOptionsQuery(std::optional<qint64> courseId = std::nullopt,
                                        std::optional<qint64> semesterId = std::nullopt);

} // namespace telvo::transport
