/*
 * Reads and replaces the attendance of one firm, department and month, kept as two parallel rows
 * per employee: codes in HR_MUSTER and overtime in HR_MUSTER_OT. The SQL is built for the month's
 * number of days, so the same count has to be used for the column lists, the bindings and the
 * reading positions. Loading joins the two rows and then appends active employees who have none.
 * Saving takes the locks first, then deletes, numbers and inserts, with totals computed from the
 * codes as they stand at that moment.
 */
#include "hr/muster/MusterStore.h"

#include "platform/db/BoundValue.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

namespace telvo::hr {

namespace {

// The load reads these columns by position, so they have to come out in day order, with exactly
// `days` of them.
QString dayColumns(const QString& alias, const QString& prefix, int days) {
    QStringList cols;
    for (int d = 1; d <= days; ++d)
        cols << QStringLiteral("%1.Day%2 AS %3%2").arg(alias).arg(d).arg(prefix);
    return cols.join(QStringLiteral(", "));
}

// The insert of one row of either table with Day1 to DayN.
QString insertSql(const QString& table, int days) {
    // Column names and values are built side by side and have to stay in the same order. The
    // parameters :d1 to :dN must all be bound by the caller, with N the same count as here.
    QString cols = QStringLiteral("UNIVERSITY_ID, EMP_GROUP_ID, SNO, RECR_ID, Muster_Month, Muster_Year");
    // RECR_ID is a constant no reader joins: 0, naming no recruitment type.
    QString vals = QStringLiteral(":firm, :grp, :sno, 0, :month, :year");
    for (int d = 1; d <= days; ++d) {
        cols += QStringLiteral(", Day%1").arg(d);
        vals += QStringLiteral(", :d%1").arg(d);
    }
    cols += QStringLiteral(", Total_Days, Less_Days, User_Name, RepNo, Month_Days, Sun_Days");
    vals += QStringLiteral(", :total, :less, '', :rep, :mdays, :sun");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols, vals);
}

// Binds the four key values shared by the load queries, the deletes and the inserts. A statement
// passed here has to use exactly these parameter names; :sno and the rest are left to the caller.
void bindKey(db::SqlQuery& q, const MusterKey& k) {
    q.bind(QStringLiteral(":firm"), k.firmId)
        .bind(QStringLiteral(":grp"), k.groupId)
        .bind(QStringLiteral(":month"), k.month)
        .bind(QStringLiteral(":year"), k.year);
}

} // namespace

MusterStore::MusterStore(db::Db& db) : m_db(db) {}

CodeMap MusterStore::codes() {
    // The DAYS_WIDTH row is left out because it is a screen setting and would otherwise show up as
    // an attendance code. Keys keep the stored text of the code.
    CodeMap map;
    db::SqlQuery q(m_db, QStringLiteral("SELECT PARAM_TYPE, PARAM_VALUE, Allow_OT FROM MUSTER_SETTING "
                                        "WHERE PARAM_TYPE <> 'MUSTER' AND PARAM_TYPE <> 'DAYS_WIDTH'"));
    q.exec();
    while (q.next()) {
        AttendanceCode c;
        c.hours = leadingMillionths(q.value(1).toString());
        c.allowOt = q.value(2).toLongLong() != 0;
        map.insert(q.value(0).toString(), c);
    }
    return map;
}

QStringList MusterStore::codeList() {
    QStringList out;
    db::SqlQuery q(m_db,
                   QStringLiteral("SELECT PARAM_VALUE FROM MUSTER_SETTING WHERE PARAM_TYPE = 'MUSTER'"));
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

int MusterStore::dayWidth() {
    const QVariant v = db::SqlQuery::scalar(
        m_db, QStringLiteral("SELECT PARAM_VALUE FROM MUSTER_SETTING WHERE PARAM_TYPE = 'DAYS_WIDTH'"));
    bool ok = false;
    const int w = v.toString().trimmed().toInt(&ok);
    // Blanks around the number do not matter, so " 900 " gives 900, while "12.5" fails the
    // conversion and gives 700. A width of 0 is accepted.
    return ok && w >= 0 && w <= 32767 ? w : 700;
}

QList<MusterEmployee> MusterStore::load(const MusterKey& key, int days) {
    QList<MusterEmployee> out;
    // The employee's present department is not asked for, so a person who has moved on still
    // appears in the month he was recorded in. The left joins keep an employee whose recruitment
    // type or overtime row is absent. The twelve columns before the day lists are read by number
    // below; adding one means moving firstCode and firstOt.
    const QString stored =
        QStringLiteral("SELECT M.SNO, E.EMP_ID, E.NAME, R.RECRUITEMENT_TYPE, M.Sun_Days, M.Less_Days, "
                       "M.Total_Days, M.RepNo, O.Less_Days AS OT_LESS, O.Total_Days AS OT_TOTAL, "
                       "O.RepNo AS OT_REPNO, O.SNO AS OT_SNO, %1, %2 "
                       "FROM HR_MUSTER M INNER JOIN EMPLOYEE_MASTER E ON E.SNO = M.SNO "
                       "LEFT JOIN RECRUITMENT_MASTER R ON R.RECR_ID = E.RECR_ID "
                       "LEFT JOIN HR_MUSTER_OT O ON O.SNO = M.SNO AND O.UNIVERSITY_ID = M.UNIVERSITY_ID "
                       "AND O.EMP_GROUP_ID = M.EMP_GROUP_ID AND O.Muster_Month = M.Muster_Month "
                       "AND O.Muster_Year = M.Muster_Year "
                       "WHERE M.UNIVERSITY_ID = :firm AND M.EMP_GROUP_ID = :grp AND M.Muster_Month = :month "
                       "AND M.Muster_Year = :year ORDER BY M.RepNo, M.SNO")
            .arg(dayColumns(QStringLiteral("M"), QStringLiteral("C"), days),
                 dayColumns(QStringLiteral("O"), QStringLiteral("T"), days));
    db::SqlQuery q(m_db, stored);
    bindKey(q, key);
    q.exec();
    // Twelve fixed columns, 0 to 11, come first. For a 30-day month the codes are at 12 to 41 and
    // the overtime at 42 to 71.
    const int firstCode = 12, firstOt = 12 + days;
    while (q.next()) {
        MusterEmployee e;
        e.stored = true;
        e.sno = q.value(0).toLongLong();
        e.empId = q.value(1).toLongLong();
        e.name = q.value(2).toString();
        e.category = q.value(3).toString();
        e.sunDays = Millionths::fromVariant(q.value(4));
        e.lessDays = Millionths::fromVariant(q.value(5));
        e.totalDays = Millionths::fromVariant(q.value(6));
        e.repNo = q.value(7).toLongLong();
        // O.SNO is null only when the left join found no overtime row, which separates a row that
        // is absent from one that holds empty days.
        const bool hasOt = !q.value(11).isNull();
        e.otLessDays = Millionths::fromVariant(q.value(8));
        e.otTotalDays = Millionths::fromVariant(q.value(9));
        e.otRepNo = q.value(10).toLongLong();
        for (int d = 0; d < days; ++d) {
            e.codes << q.value(firstCode + d).toString();
            const QVariant ot = q.value(firstOt + d);
            // No overtime row, or a null day, shows as an empty cell and not as "0".
            e.overtime << (!hasOt || ot.isNull() ? QString() : Millionths::fromVariant(ot).toString());
        }
        out << e;
    }
    // The NOT EXISTS test names neither firm nor department, so somebody already recorded
    // elsewhere for the month is not offered a second time. These employees keep stored = false
    // and RepNo 0 until a save gives them rows.
    db::SqlQuery o(m_db, QStringLiteral("SELECT E.SNO, E.EMP_ID, E.NAME, R.RECRUITEMENT_TYPE "
                                        "FROM EMPLOYEE_MASTER E LEFT JOIN RECRUITMENT_MASTER R "
                                        "ON R.RECR_ID = E.RECR_ID WHERE E.UNIVERSITY_ID = :firm "
                                        "AND E.EMP_GROUP_ID = :grp AND UPPER(E.STATUS) = 'YES' "
                                        "AND NOT EXISTS (SELECT 1 FROM HR_MUSTER M WHERE M.SNO = E.SNO "
                                        "AND M.Muster_Month = :month AND M.Muster_Year = :year) "
                                        "ORDER BY E.NAME NULLS FIRST, E.SNO"));
    bindKey(o, key);
    o.exec();
    while (o.next()) {
        MusterEmployee e;
        e.sno = o.value(0).toLongLong();
        e.empId = o.value(1).toLongLong();
        e.name = o.value(2).toString();
        e.category = o.value(3).toString();
        // Blank entries for each day give both lists the same length as those of a stored
        // employee.
        for (int d = 0; d < days; ++d) {
            e.codes << QString();
            e.overtime << QString();
        }
        out << e;
    }
    return out;
}

// The checks at the top run before any lock is taken. Inside the retried block everything is built
// anew from the arguments, so a second run does not depend on what the first one left behind.
void MusterStore::save(const MusterKey& key, int days, const QList<MusterLine>& lines) {
    if (lines.isEmpty())
        throw MusterRefused(QStringLiteral("There is no employee in the muster to save."));
    if (key.groupId <= 0)
        throw MusterRefused(QStringLiteral("Please select the department."));
    // The count decides how many DayN columns the inserts name, so it has to stay within the 28 to
    // 31 days a month can have.
    if (days < 28 || days > 31)
        throw MusterRefused(QStringLiteral("The month of the muster is not valid."));
    const QString where =
        QStringLiteral("EMP_GROUP_ID = :grp AND Muster_Month = :month AND Muster_Year = :year");
    const QVariantMap scope{{QStringLiteral(":grp"), db::bigint(key.groupId)},
                            {QStringLiteral(":month"), key.month},
                            {QStringLiteral(":year"), key.year}};
    // The muster's own lock: one firm, department and month is saved by one
    // workstation at a time; the report numbers' series are locked in the same
    // step, in one fixed order, so two saves never wait on each other in a circle.
    QString month = key.month;
    // Only the lock's name is changed here; the rows are still stored under key.month as it was
    // given.
    month.replace(QLatin1Char(','), QLatin1Char(' '));
    const QString document =
        QStringLiteral("HR_MUSTER.%1.%2.%3.%4").arg(key.firmId).arg(key.groupId).arg(month).arg(key.year);
    db::withRetry(m_db, [&] {
        m_db.lockSeries(
            {document, db::NumberAllocator::series(QStringLiteral("HR_MUSTER"), QStringLiteral("RepNo")),
             db::NumberAllocator::series(QStringLiteral("HR_MUSTER_OT"), QStringLiteral("RepNo"))});
        // The employees of the lines are held until the muster is saved.
        QList<QVariantMap> named;
        for (const MusterLine& l : lines)
            named << QVariantMap{{QStringLiteral("SNO"), db::bigint(l.sno)}};
        db::MasterHold::holdNamed(m_db, QStringLiteral("HR_MUSTER"), named);
        // Read after the lock is taken, so the totals follow the codes as set up now and not as
        // the screen last saw them.
        const CodeMap map = codes();
        for (const QString& table : {QStringLiteral("HR_MUSTER"), QStringLiteral("HR_MUSTER_OT")}) {
            db::SqlQuery del(m_db,
                             QStringLiteral("DELETE FROM %1 WHERE UNIVERSITY_ID = :firm AND EMP_GROUP_ID = "
                                            ":grp AND Muster_Month = :month AND Muster_Year = :year "
                                            "AND SNO = :sno")
                                 .arg(table));
            // One prepared delete is run for each employee in both tables. Deleting by SNO is what
            // leaves the rows of employees outside `lines` alone.
            for (const MusterLine& l : lines) {
                bindKey(del, key);
                del.bind(QStringLiteral(":sno"), l.sno).exec();
            }
        }
        // Numbered after the deletes, so the rows being replaced no longer count. If a department
        // holds 1 to 5 and the rows 4 and 5 are replaced, the largest left is 3 and the new rows
        // follow on from it. Each table has its own series.
        qint64 rep = db::NumberAllocator::next(m_db, QStringLiteral("HR_MUSTER"), QStringLiteral("RepNo"),
                                               where, scope);
        qint64 otRep = db::NumberAllocator::next(m_db, QStringLiteral("HR_MUSTER_OT"),
                                                 QStringLiteral("RepNo"), where, scope);
        db::SqlQuery codesRow(m_db, insertSql(QStringLiteral("HR_MUSTER"), days));
        db::SqlQuery otRow(m_db, insertSql(QStringLiteral("HR_MUSTER_OT"), days));
        // The lines are numbered in the order given, and the load sorts by RepNo, so the order on
        // the screen comes back after a save.
        for (const MusterLine& l : lines) {
            const MusterTotals t = computeTotals(l.codes, l.overtime, days, map);
            bindKey(codesRow, key);
            codesRow.bind(QStringLiteral(":sno"), l.sno);
            // Every :dN has to be bound for each employee because the statement is reused; a list
            // shorter than the month is filled up with empty codes.
            for (int d = 0; d < days; ++d)
                codesRow.bind(QStringLiteral(":d%1").arg(d + 1),
                              d < l.codes.size() ? l.codes.at(d) : QString());
            codesRow.bind(QStringLiteral(":total"), t.totalDays)
                .bind(QStringLiteral(":less"), t.lessDays)
                .bind(QStringLiteral(":rep"), rep++)
                .bind(QStringLiteral(":mdays"), days)
                .bind(QStringLiteral(":sun"), t.sunDays)
                .exec();
            bindKey(otRow, key);
            otRow.bind(QStringLiteral(":sno"), l.sno);
            // Overtime text is stored as a figure, so text without a leading number ends up as 0.
            for (int d = 0; d < days; ++d)
                otRow.bind(QStringLiteral(":d%1").arg(d + 1),
                           leadingMillionths(d < l.overtime.size() ? l.overtime.at(d) : QString()));
            // The overtime row has no lost days or Sundays of its own, so both are written as 0;
            // its total is the overtime expressed in days.
            otRow.bind(QStringLiteral(":total"), t.otDays)
                .bind(QStringLiteral(":less"), qint64(0))
                .bind(QStringLiteral(":rep"), otRep++)
                .bind(QStringLiteral(":mdays"), days)
                .bind(QStringLiteral(":sun"), qint64(0))
                .exec();
        }
    });
}

} // namespace telvo::hr
