/*
 * Reads and writes the transport records: the daily vehicle schedule of a firm, the dated vehicle
 * assignments of students and their monthly options, and builds the query of the options report.
 * The three differ in how they save: a schedule day is deleted and written anew, assignments are
 * only ever added, and options are updated, inserted or deleted to match the sheet. Each write
 * runs inside db::withRetry(), and the saves first hold the master rows they name. A rule that is
 * not met throws TransportRefused, whose message is meant for the user. What a student sheet or
 * the report lists is narrowed by currentOnly().
 */
#include "transport/Transport.h"

#include "accounts/ChartIds.h"
#include "platform/core/Dates.h"
#include "platform/core/Figure.h"
#include "platform/core/TypedText.h"
#include "platform/db/BoundValue.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportLayout.h"
#include "students/EnrolmentJoin.h"
#include "students/StudentSearch.h"

#include <QLocale>
#include <QSet>

namespace telvo::transport {

// Zero decimals are allowed, so the result is the whole-number part as digits. Any status other
// than Number gives no value, which passengersRefusal() turns into a message.
std::optional<QString> passengersText(const QString& typed) {
    QString digits;
    if (readFigure(typed, 0, FigureSyntax{.leading = true}, &digits).status != FigureStatus::Number)
        return std::nullopt;
    return digits;
}

// An empty result means the figure is acceptable. The test is passengersText() itself, so the
// check and the later conversion cannot disagree about what is readable.
QString passengersRefusal(const QString& typed, const QString& what) {
    if (passengersText(typed))
        return {};
    return QStringLiteral("%1 can have at most %2 digits before the point: \"%3\" has more.")
        .arg(what)
        .arg(kFigureDigits)
        .arg(typed.trimmed());
}

// Does not report a figure that cannot be read: it goes on as an empty text. A caller that has to
// tell the user asks passengersRefusal() first.
double passengersCount(const QString& typed) {
    return floatColumnNumber(passengersText(typed).value_or(QString()));
}

using db::SqlQuery;

namespace {

// A vehicle or driver not chosen is stored as no value, never as 0.
QVariant keyOrNull(qint64 v) {
    // The empty value still carries the 64-bit integer type, so it is bound as a null of the key's
    // type. A key of 7 stays 7; 0 and negative numbers become null.
    return v > 0 ? db::bigint(v) : QVariant(QMetaType(QMetaType::LongLong));
}

// Gives a bare condition, so the caller's SQL must end in "WHERE " or "AND " just before it. The
// list of statuses comes from one place, which keeps the sheets and the report to the same
// students.
QString currentOnly(const QString& statusColumn) {
    return students::statusNotIn(statusColumn, students::notCurrentStatuses());
}

} // namespace

// --- the daily schedule ---------------------------------------------------------

QString scheduleTimeText(const QTime& t) {
    // The C locale keeps the text the same whatever language the workstation uses: 14:05:09 gives
    // "02:05:09 PM". The schedule stores its times as text, so a format that varied would mix
    // spellings in the table.
    return QLocale::c().toString(t, QStringLiteral("hh:mm:ss AP"));
}

// Gives one entry per date, newest first, with the largest key of that day. The placeholder :d is
// in the SQL only when a date is given, so its bind depends on the same condition.
QVector<DayEntry> ScheduleStore::days(std::optional<QDate> onDate) const {
    QString sql =
        QStringLiteral("SELECT MAX(SCHEDULE_ID) AS MAX_SCHEDULE, SCHEDULE_DATE FROM VEHICLE_SCHEDULE "
                       "WHERE UNIVERSITY_ID = :firm");
    if (onDate)
        sql += QStringLiteral(" AND SCHEDULE_DATE = :d");
    sql += QStringLiteral(" GROUP BY SCHEDULE_DATE ORDER BY SCHEDULE_DATE DESC NULLS LAST");
    SqlQuery q(m_db, sql);
    q.bind(QStringLiteral(":firm"), m_firm);
    if (onDate)
        q.bind(QStringLiteral(":d"), *onDate);
    q.exec();
    QVector<DayEntry> out;
    while (q.next())
        out.push_back({q.integer(QStringLiteral("MAX_SCHEDULE")), q.date(QStringLiteral("SCHEDULE_DATE"))});
    return out;
}

// The joins are inner ones, so a row is read only when both its vehicle and its driver exist.
// Sorting by the key gives a fixed order, which save() needs because it compares two readings of a
// day position by position.
ScheduleDay ScheduleStore::read(const QDate& date) const {
    SqlQuery q(
        m_db, QStringLiteral(
                  "SELECT s.SCHEDULE_ID, s.VEHICLE_ID, v.VEHICLE_NO, s.DRIVER_ID, d.DRIVER_NAME, s.OUT_TIME, "
                  "s.ACTUAL_OUT_TIME, s.IN_TIME, s.ACTUAL_IN_TIME, s.Qty, s.ACTUAL_QTY, s.REMARK1 FROM "
                  "VEHICLE_SCHEDULE s JOIN VEHICLE_MASTER v ON v.VEHICLE_ID = s.VEHICLE_ID JOIN "
                  "DRIVER_MASTER d ON d.DRIVER_ID = s.DRIVER_ID WHERE s.UNIVERSITY_ID = :firm AND "
                  "s.SCHEDULE_DATE = :d ORDER BY s.SCHEDULE_ID"));
    q.bind(QStringLiteral(":firm"), m_firm).bind(QStringLiteral(":d"), date).exec();
    ScheduleDay day;
    day.date = date;
    while (q.next()) {
        Trip t;
        t.vehicleId = q.integer(QStringLiteral("VEHICLE_ID"));
        t.vehicleNo = q.text(QStringLiteral("VEHICLE_NO"));
        t.driverId = q.integer(QStringLiteral("DRIVER_ID"));
        t.driverName = q.text(QStringLiteral("DRIVER_NAME"));
        t.outTime = q.text(QStringLiteral("OUT_TIME"));
        t.actualOutTime = q.text(QStringLiteral("ACTUAL_OUT_TIME"));
        t.inTime = q.text(QStringLiteral("IN_TIME"));
        t.actualInTime = q.text(QStringLiteral("ACTUAL_IN_TIME"));
        // A quantity without a value reads as 0.
        t.qty = q.value(QStringLiteral("Qty")).toDouble();
        t.actualQty = q.value(QStringLiteral("ACTUAL_QTY")).toDouble();
        t.remark = q.text(QStringLiteral("REMARK1"));
        // Added in the same pass as the trip, so ids and trips run in parallel: the key at a
        // position belongs to the trip at that position.
        day.ids << q.integer(QStringLiteral("SCHEDULE_ID"));
        day.trips << t;
    }
    return day;
}

ScheduleDay ScheduleStore::load(const QDate& date) const {
    return read(date);
}

// Replaces the whole day of this firm with the given trips and returns their new keys in the same
// order. The caller passes in loaded the day as it was read before editing, or nothing for a day
// entered afresh. All checks come before the delete, so a refusal leaves the stored day as it was.
QVector<qint64> ScheduleStore::save(const QDate& date, const QVector<Trip>& trips,
                                    const std::optional<ScheduleDay>& loaded) {
    if (trips.isEmpty())
        throw TransportRefused(QStringLiteral("No Items To Save"));
    if (!date.isValid())
        throw TransportRefused(QStringLiteral("Please enter the schedule date."));
    return db::withRetry(m_db, [&] {
        // Every writer of the schedule takes its lock first, so a day is read
        // and replaced by one workstation at a time.
        m_db.lockSeries(
            {db::NumberAllocator::series(QStringLiteral("VEHICLE_SCHEDULE"), QStringLiteral("SCHEDULE_ID"))});
        // Compares the stored day with what the user started from, under the lock, so nobody can
        // change it between this check and the delete. The date checked is the one loaded, which
        // may differ from the one being saved. The keys are compared too: a day saved again
        // elsewhere with identical trips has new keys and counts as changed.
        if (loaded) {
            const ScheduleDay now = read(loaded->date);
            if (now.ids != loaded->ids || now.trips != loaded->trips)
                throw TransportRefused(
                    QStringLiteral("The schedule of %1 was changed on another workstation meanwhile. "
                                   "Please load it again.")
                        .arg(formatDate(loaded->date)));
        }
        // The firm, vehicles and drivers the trips name are held until the day is saved.
        QList<QVariantMap> named;
        for (const Trip& t : trips)
            named << QVariantMap{{QStringLiteral("UNIVERSITY_ID"), m_firm},
                                 {QStringLiteral("VEHICLE_ID"), db::bigint(t.vehicleId)},
                                 {QStringLiteral("DRIVER_ID"), db::bigint(t.driverId)}};
        db::MasterHold::holdNamed(m_db, QStringLiteral("VEHICLE_SCHEDULE"), named);
        // Only a day that was loaded may be overwritten. If the 5th was loaded and is saved as the
        // 6th, the save is refused when the 6th already has trips; otherwise the 6th is written
        // and the rows of the 5th stay.
        const bool sameDay = loaded && loaded->date == date;
        if (!sameDay && !read(date).ids.isEmpty())
            throw TransportRefused(QStringLiteral("The schedule of %1 is already saved. Please load that day "
                                                  "to change it.")
                                       .arg(formatDate(date)));
        // The new keys follow the largest key held before the day's old trips
        // go, so a key is never used twice: a list entry read before this save
        // can never name one of the new trips.
        const QList<qint64> fresh =
            trips.isEmpty() ? QList<qint64>()
                            : db::KeyAllocator::next(m_db, QStringLiteral("VEHICLE_SCHEDULE"),
                                                     QStringLiteral("SCHEDULE_ID"), int(trips.size()));
        qsizetype at = 0;
        // Must run before the inserts, which it would otherwise remove again. The firm is part of
        // the condition because other firms have trips on the same date.
        SqlQuery::run(m_db,
                      QStringLiteral("DELETE FROM VEHICLE_SCHEDULE WHERE UNIVERSITY_ID = :firm AND "
                                     "SCHEDULE_DATE = :d"),
                      {{QStringLiteral(":firm"), m_firm}, {QStringLiteral(":d"), date}});
        QVector<qint64> keys;
        for (const Trip& t : trips) {
            // One key was taken for each trip, so this index stays within the list.
            const qint64 key = fresh.at(at++);
            db::Columns cols{{QStringLiteral("SCHEDULE_ID"), db::bigint(key)},
                             {QStringLiteral("UNIVERSITY_ID"), m_firm},
                             {QStringLiteral("SCHEDULE_DATE"), date},
                             {QStringLiteral("VEHICLE_ID"), db::bigint(t.vehicleId)},
                             {QStringLiteral("DRIVER_ID"), db::bigint(t.driverId)},
                             {QStringLiteral("OUT_TIME"), t.outTime},
                             {QStringLiteral("ACTUAL_OUT_TIME"), t.actualOutTime},
                             {QStringLiteral("IN_TIME"), t.inTime},
                             {QStringLiteral("ACTUAL_IN_TIME"), t.actualInTime},
                             {QStringLiteral("Qty"), double(t.qty)},
                             {QStringLiteral("ACTUAL_QTY"), double(t.actualQty)},
                             {QStringLiteral("REMARK1"), t.remark.trimmed()}};
            db::appendStamp(cols);
            db::insertRow(m_db, QStringLiteral("VEHICLE_SCHEDULE"), cols);
            keys << key;
        }
        return keys;
    });
}

// The key, firm and date must all match. Since save() gives a day new keys, an entry read before
// another workstation saved that day matches no row and cannot hit a different trip.
void ScheduleStore::removeTrip(qint64 tripId, const QDate& date) {
    db::withRetry(m_db, [&] {
        m_db.lockSeries(
            {db::NumberAllocator::series(QStringLiteral("VEHICLE_SCHEDULE"), QStringLiteral("SCHEDULE_ID"))});
        const int removed = SqlQuery::run(
            m_db,
            QStringLiteral(
                "DELETE FROM VEHICLE_SCHEDULE WHERE SCHEDULE_ID = :id AND UNIVERSITY_ID = :firm AND "
                "SCHEDULE_DATE = :d"),
            {{QStringLiteral(":id"), db::bigint(tripId)},
             {QStringLiteral(":firm"), m_firm},
             {QStringLiteral(":d"), date}});
        // Deleting nothing is reported as a refusal, so the user learns that the list shown is out
        // of date.
        if (removed < 1)
            throw TransportRefused(
                QStringLiteral("This entry is no longer there: the schedule of %1 was changed "
                               "on another workstation meanwhile.")
                    .arg(formatDate(date)));
    });
}

// --- vehicles of the students ---------------------------------------------------------

QVector<AssignRow> assignmentSheet(db::Db& db, qint64 semesterId, std::optional<QDate> onDate) {
    // The condition goes inside the subquery that picks one assignment per enrolment: the latest
    // date first, undated rows last, and the larger key when dates are equal. With key 4 on 1
    // March and keys 7 and 9 on 1 April, key 9 is chosen; asking for 1 March chooses key 4.
    const QString dateCondition = onDate ? QStringLiteral(" AND x.ASSIGN_DATE = :d") : QString();
    QString sql =
        QStringLiteral(
            "SELECT d.SEM_ID, s.STUDENT_NAME, d.REG_NO, a.VS_ID, a.VEHICLE_ID_IN AS V_IN, vi.VEHICLE_NO "
            "AS VNO_IN, a.VEHICLE_ID_OUT AS V_OUT, vo.VEHICLE_NO AS VNO_OUT FROM STUDENT_SEM_DETAILS d "
            "JOIN STUDENT_MASTER s ON s.STUDENT_ID = d.STUDENT_ID JOIN SEMESTER_MASTER m ON "
            "m.SEMESTER_ID = d.SEMESTER_ID LEFT JOIN VEHICLE_STUDENT a ON a.VS_ID = (SELECT x.VS_ID "
            "FROM VEHICLE_STUDENT x WHERE x.SEM_ID = d.SEM_ID%1 ORDER BY x.ASSIGN_DATE DESC NULLS LAST, "
            "x.VS_ID DESC LIMIT 1) LEFT JOIN VEHICLE_MASTER vi ON vi.VEHICLE_ID = a.VEHICLE_ID_IN "
            "LEFT JOIN VEHICLE_MASTER vo ON vo.VEHICLE_ID = a.VEHICLE_ID_OUT WHERE m.SEMESTER_ID = "
            ":sem AND ")
            .arg(dateCondition) +
        currentOnly(QStringLiteral("d.STUDENT_STATUS"));
    // Without a date every current student of the section is listed, with or without a vehicle.
    // With a date only those who have an assignment of that very day remain.
    if (onDate)
        sql += QStringLiteral(" AND a.VS_ID IS NOT NULL");
    sql += QStringLiteral(" ORDER BY s.STUDENT_NAME NULLS FIRST, d.SEM_ID");
    SqlQuery q(db, sql);
    q.bind(QStringLiteral(":sem"), db::bigint(semesterId));
    if (onDate)
        q.bind(QStringLiteral(":d"), *onDate);
    q.exec();
    QVector<AssignRow> out;
    while (q.next()) {
        AssignRow r;
        r.semId = q.integer(QStringLiteral("SEM_ID"));
        r.studentName = q.text(QStringLiteral("STUDENT_NAME"));
        r.regNo = q.text(QStringLiteral("REG_NO"));
        // The loaded and the editable value start out equal; saveAssignments() later writes only
        // the rows that report a change.
        r.loadedIn = r.in = q.integer(QStringLiteral("V_IN"));
        r.loadedOut = r.out = q.integer(QStringLiteral("V_OUT"));
        r.inText = q.text(QStringLiteral("VNO_IN"));
        r.outText = q.text(QStringLiteral("VNO_OUT"));
        out << r;
    }
    return out;
}

// Adds a new dated row for each changed student and leaves the earlier rows as they are, so they
// stay readable by date. The undated sheet shows the latest date, so a change entered with an
// earlier date than an existing row does not replace that row there. Returns the number of rows
// written, which is 0 when nothing was changed.
int saveAssignments(db::Db& db, int firmId, const QDate& asOn, const QVector<AssignRow>& rows) {
    if (!asOn.isValid())
        throw TransportRefused(QStringLiteral("Please enter the As on Date."));
    return db::withRetry(db, [&] {
        // The firm, enrolments and buses named are held until the sheet is saved.
        QList<QVariantMap> named;
        // Uses the same test as the writing loop below, so what is held is exactly what the new
        // rows will name. A vehicle that was cleared goes in as null.
        for (const AssignRow& r : rows)
            if (r.changed())
                named << QVariantMap{{QStringLiteral("UNIVERSITY_ID"), firmId},
                                     {QStringLiteral("SEM_ID"), db::bigint(r.semId)},
                                     {QStringLiteral("VEHICLE_ID_IN"), keyOrNull(r.in)},
                                     {QStringLiteral("VEHICLE_ID_OUT"), keyOrNull(r.out)}};
        db::MasterHold::holdNamed(db, QStringLiteral("VEHICLE_STUDENT"), named);
        int written = 0;
        for (const AssignRow& r : rows) {
            if (!r.changed())
                continue;
            const qint64 key =
                db::KeyAllocator::next(db, QStringLiteral("VEHICLE_STUDENT"), QStringLiteral("VS_ID"));
            db::insertRow(db, QStringLiteral("VEHICLE_STUDENT"),
                          {{QStringLiteral("VS_ID"), db::bigint(key)},
                           {QStringLiteral("UNIVERSITY_ID"), firmId},
                           {QStringLiteral("SEM_ID"), db::bigint(r.semId)},
                           {QStringLiteral("VEHICLE_ID_IN"), keyOrNull(r.in)},
                           {QStringLiteral("VEHICLE_ID_OUT"), keyOrNull(r.out)},
                           {QStringLiteral("ASSIGN_DATE"), asOn}});
            ++written;
        }
        return written;
    });
}

// --- monthly options ---------------------------------------------------------------

namespace {
// The transport fee head every option row names.
constexpr int kTransportFeeLedger = accounts::ledger::TransportFee;
} // namespace

// The order is part of the contract: position 0 is January and position 3 is April.
// sectionOptions() fills the months of a row in this order and saveSectionOptions() writes them
// back by position, so a reordering must not reach only one of them.
QStringList monthColumns() {
    return {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
            QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"),
            QStringLiteral("SEP"), QStringLiteral("Oct"), QStringLiteral("NOV"), QStringLiteral("DEC")};
}

// The left join keeps students who have no option row yet, so the sheet can offer them for a first
// entry. The result is one row per student only as long as STUDENT_BUS holds one row per
// enrolment, which saveSectionOptions() sees to.
QVector<OptionRow> sectionOptions(db::Db& db, qint64 semesterId) {
    QStringList months;
    for (const QString& m : monthColumns())
        months << QStringLiteral("b.") + m;
    SqlQuery q(
        db, QStringLiteral("SELECT d.SEM_ID, s.STUDENT_NAME, d.REG_NO, %1 FROM STUDENT_MASTER s JOIN "
                           "STUDENT_SEM_DETAILS d ON d.STUDENT_ID = s.STUDENT_ID JOIN SEMESTER_MASTER m ON "
                           "m.SEMESTER_ID = d.SEMESTER_ID LEFT JOIN STUDENT_BUS b ON b.SEM_ID = d.SEM_ID "
                           "WHERE m.SEMESTER_ID = :sem AND ")
                    .arg(months.join(QStringLiteral(", "))) +
                currentOnly(QStringLiteral("d.STUDENT_STATUS")) +
                QStringLiteral(" ORDER BY s.STUDENT_NAME NULLS FIRST, d.SEM_ID"));
    q.bind(QStringLiteral(":sem"), db::bigint(semesterId)).exec();
    QVector<OptionRow> out;
    while (q.next()) {
        OptionRow r;
        r.semId = q.integer(QStringLiteral("SEM_ID"));
        r.studentName = q.text(QStringLiteral("STUDENT_NAME"));
        r.regNo = q.text(QStringLiteral("REG_NO"));
        for (const QString& m : monthColumns()) {
            // Only a missing value becomes "N", so a student without an option row starts with
            // twelve of them. A stored text is shown unchanged, even an empty one.
            const QVariant v = q.value(m);
            r.months << (v.isNull() ? QStringLiteral("N") : v.toString());
        }
        out << r;
    }
    return out;
}

// The rows must be the complete sheet, because a saved row of the section that is not among them
// is deleted; an empty list clears the section. With 11, 12 and 13 saved and 11, 13 and 14 given,
// 12 is deleted, 11 and 13 are updated and 14 is inserted.
void saveSectionOptions(db::Db& db, qint64 semesterId, const QVector<OptionRow>& rows) {
    db::withRetry(db, [&] {
        // The section, the enrolments and the transport fee head the rows
        // name, held until the sheet is saved (before the series): one deleted
        // meanwhile refuses the sheet before anything is written.
        QList<QVariantMap> named;
        for (const OptionRow& r : rows)
            named << QVariantMap{{QStringLiteral("SEM_ID"), db::bigint(r.semId)},
                                 {QStringLiteral("SEMESTER_ID"), db::bigint(semesterId)},
                                 {QStringLiteral("LEDGER_ID"), kTransportFeeLedger}};
        db::MasterHold::holdNamed(db, QStringLiteral("STUDENT_BUS"), named);
        // One writer of the options at a time: the keys and the one row per
        // enrolment are decided under this lock.
        db.lockSeries({db::NumberAllocator::series(QStringLiteral("STUDENT_BUS"), QStringLiteral("SNO"))});
        QSet<qint64> listed;
        for (const OptionRow& r : rows)
            listed.insert(r.semId);
        SqlQuery saved(db, QStringLiteral("SELECT SEM_ID FROM STUDENT_BUS WHERE SEMESTER_ID = :sec"));
        saved.bind(QStringLiteral(":sec"), db::bigint(semesterId)).exec();
        // The enrolments to drop are collected first and deleted after the loop, so the table is
        // not changed while its rows are still being read.
        QVector<qint64> gone;
        while (saved.next())
            if (!listed.contains(saved.integer(QStringLiteral("SEM_ID"))))
                gone << saved.integer(QStringLiteral("SEM_ID"));
        for (qint64 sem : gone)
            SqlQuery::run(db, QStringLiteral("DELETE FROM STUDENT_BUS WHERE SEM_ID = :s"),
                          {{QStringLiteral(":s"), db::bigint(sem)}});
        for (const OptionRow& r : rows) {
            // These columns serve both the update and the insert. The section is among them, so an
            // option row stored under another section is moved to this one when its enrolment is
            // saved here.
            db::Columns cols{{QStringLiteral("SEMESTER_ID"), db::bigint(semesterId)},
                             {QStringLiteral("LEDGER_ID"), kTransportFeeLedger}};
            const QStringList names = monthColumns();
            // A position beyond the end of the months gives an empty text instead of failing. The
            // text is normalised on the way in, so " y " is stored as "Y".
            for (int i = 0; i < names.size(); ++i)
                cols.push_back({names[i], r.months.value(i).trimmed().toUpper()});
            // The row is looked up by enrolment alone. A count of 0 means there is none yet, and
            // only then is a key taken and a row inserted, which keeps one row per enrolment.
            const int changed =
                db::updateRow(db, QStringLiteral("STUDENT_BUS"), QStringLiteral("SEM_ID"), r.semId, cols);
            if (changed > 0)
                continue;
            const qint64 sno =
                db::KeyAllocator::next(db, QStringLiteral("STUDENT_BUS"), QStringLiteral("SNO"));
            // The update must not touch the key and finds its row by the enrolment, so these two
            // columns are added for the insert only.
            cols.insert(cols.begin(), {{QStringLiteral("SNO"), db::bigint(sno)},
                                       {QStringLiteral("SEM_ID"), db::bigint(r.semId)}});
            db::insertRow(db, QStringLiteral("STUDENT_BUS"), cols);
        }
    });
}

// Only builds the text and its binds; nothing is read here. The months come from monthColumns() as
// in the sheet, but STUDENT_BUS is joined with an inner join, so students without an option row
// are missing from the report although the sheet lists them. The FROM part comes from
// enrolmentFrom() and has to supply the student, enrolment, course and section tables under their
// full names.
report::ReportQuery vehicleOptionsQuery(std::optional<qint64> courseId, std::optional<qint64> semesterId) {
    QStringList months;
    for (const QString& m : monthColumns())
        months << QStringLiteral("STUDENT_BUS.") + m;
    report::ReportQuery q;
    q.sql =
        QStringLiteral(
            "SELECT STUDENT_SEM_DETAILS.REG_NO, STUDENT_SEM_DETAILS.REG_NO_NUM, STUDENT_MASTER.STUDENT_NAME, "
            "STUDENT_SEM_DETAILS.STUDENT_STATUS, COURSE_MASTER.COURSE_ID, COURSE_MASTER.UNIVERSITY_ID, "
            "COURSE_MASTER.COURSE_CODE, COURSE_MASTER.COURSE_NAME, SEMESTER_MASTER.SEMESTER_ID, "
            "SEMESTER_MASTER.SEMESTER_NAME, SESSION_MASTER.SESSION_ID, SESSION_MASTER.SESSION_NAME, "
            "STUDENT_BUS.SEM_ID, %1 ")
            .arg(months.join(QStringLiteral(", "))) +
        students::enrolmentFrom() +
        QStringLiteral(
            "INNER JOIN STUDENT_BUS ON STUDENT_BUS.SEM_ID = STUDENT_SEM_DETAILS.SEM_ID INNER JOIN "
            "SESSION_MASTER ON SESSION_MASTER.SESSION_ID = STUDENT_SEM_DETAILS.SESSION_ID WHERE ") +
        currentOnly(QStringLiteral("STUDENT_SEM_DETAILS.STUDENT_STATUS"));
    // Each filter adds its condition and its bind together, so the SQL and the binds match for any
    // mix of the two. With neither given, the report covers the current students of all courses.
    if (courseId) {
        q.sql += QStringLiteral(" AND COURSE_MASTER.COURSE_ID = :course");
        q.binds.insert(QStringLiteral(":course"), db::bigint(*courseId));
    }
    if (semesterId) {
        q.sql += QStringLiteral(" AND SEMESTER_MASTER.SEMESTER_ID = :sem");
        q.binds.insert(QStringLiteral(":sem"), db::bigint(*semesterId));
    }
    // Comes last because the conditions above are appended to the WHERE part. The enrolment key
    // separates students of the same name.
    q.sql += QStringLiteral(" ORDER BY STUDENT_MASTER.STUDENT_NAME NULLS FIRST, STUDENT_SEM_DETAILS.SEM_ID");
    return q;
}

} // namespace telvo::transport
