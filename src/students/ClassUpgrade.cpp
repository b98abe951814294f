#include "students/ClassUpgrade.h"

#include "library/MembershipWriter.h"
#include "platform/db/DbError.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SeededDefaults.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "students/StudentSearch.h"

#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

namespace telvo::students {

using db::SqlQuery;

QStringList endedStatuses() {
    return {QStringLiteral("TC"), QStringLiteral("DROP-OUT"), QStringLiteral("EXPELLED"),
            QStringLiteral("MIGRATED"), QStringLiteral("RE-ADMISSION")};
}

QVector<UpgradeCandidate> upgradeCandidates(db::Db& db, UpgradeEdition edition, qint64 courseId,
                                            qint64 semesterId, qint64 sessionId) {
    const QString statusRule =
        edition == UpgradeEdition::School
            ? QStringLiteral("UPPER(STUDENT_SEM_DETAILS.STUDENT_STATUS) <> 'UPGRADED'")
            : statusNotIn(QStringLiteral("STUDENT_SEM_DETAILS.STUDENT_STATUS"), notCurrentStatuses());
    SqlQuery q(
        db, QStringLiteral(
                "SELECT STUDENT_SEM_DETAILS.SEM_ID, STUDENT_MASTER.REG_NO, STUDENT_MASTER.STUDENT_NAME, "
                "STUDENT_MASTER.F_NAME, SESSION_MASTER.SESSION_NAME, SEMESTER_MASTER.SEMESTER_NAME, "
                "STUDENT_SEM_DETAILS.STUDENT_STATUS "
                "FROM STUDENT_MASTER INNER JOIN STUDENT_SEM_DETAILS "
                "ON STUDENT_MASTER.STUDENT_ID = STUDENT_SEM_DETAILS.STUDENT_ID "
                "INNER JOIN SESSION_MASTER ON STUDENT_SEM_DETAILS.SESSION_ID = SESSION_MASTER.SESSION_ID "
                "INNER JOIN COURSE_MASTER ON STUDENT_SEM_DETAILS.COURSE_ID = COURSE_MASTER.COURSE_ID "
                "INNER JOIN SEMESTER_MASTER ON STUDENT_SEM_DETAILS.SEMESTER_ID = SEMESTER_MASTER.SEMESTER_ID "
                "AND SEMESTER_MASTER.COURSE_ID = COURSE_MASTER.COURSE_ID "
                "WHERE %1 AND STUDENT_SEM_DETAILS.COURSE_ID = :course "
                "AND STUDENT_SEM_DETAILS.SEMESTER_ID = :sem AND STUDENT_SEM_DETAILS.SESSION_ID = :session "
                "ORDER BY STUDENT_MASTER.STUDENT_NAME, STUDENT_SEM_DETAILS.SEM_ID")
                .arg(statusRule));
    q.bind(QStringLiteral(":course"), courseId)
        .bind(QStringLiteral(":sem"), semesterId)
        .bind(QStringLiteral(":session"), sessionId)
        .exec();
    auto shown = [&q](const char* c) {
        const QString t = q.text(QLatin1String(c));
        return t.isEmpty() ? QStringLiteral("-") : t;
    };
    const QStringList ended = endedStatuses();
    QVector<UpgradeCandidate> out;
    while (q.next()) {
        UpgradeCandidate c;
        c.semId = q.integer(QStringLiteral("SEM_ID"));
        c.regNo = shown("REG_NO");
        c.studentName = shown("STUDENT_NAME");
        c.fatherName = shown("F_NAME");
        c.sessionName = shown("SESSION_NAME");
        c.sectionName = shown("SEMESTER_NAME");
        c.status = q.text(QStringLiteral("STUDENT_STATUS")).trimmed();
        c.excluded = ended.contains(c.status.toUpper());
        out << c;
    }
    return out;
}

namespace {

// One column of the new enrolment: its value in the school and the college
// edition, as SQL over the old enrolment `o`, the work row `w` and the run's
// bound values (nullptr: the edition does not set it).
struct NewColumn {
    const char* name;
    const char* school;
    const char* college;
    // School edition: the old value while it names a row of its master,
    // otherwise (empty, or a row an older version deleted) the program's own row.
    std::optional<db::SeededDefaults::Row> seeded = {};
};

// Empty old values get a stored substitute of the column's own type; numbers
// and dates never receive an empty text.
const NewColumn kNewEnrolment[] = {
    {"SEM_ID", "w.NEW_SEM_ID", "w.NEW_SEM_ID"},
    {"STUDENT_ID", "o.STUDENT_ID", "o.STUDENT_ID"},
    {"ALL_TRANSECTION", "o.ALL_TRANSECTION", "o.ALL_TRANSECTION"},
    {"COURSE_ID", "CAST(:course AS INTEGER)", "o.COURSE_ID"},
    {"SESSION_ID", "CAST(:session AS INTEGER)", "CAST(:session AS INTEGER)"},
    {"SEMESTER_ID", "CAST(:semester AS INTEGER)", "CAST(:semester AS INTEGER)"},
    {"BATCH_ID", nullptr, "o.BATCH_ID", db::SeededDefaults::Row::Batch},
    {"CENTER_ID", nullptr, nullptr, db::SeededDefaults::Row::Centre},
    {"CITY_ID", nullptr, "o.CITY_ID", db::SeededDefaults::Row::City},
    {"AREA_ID", nullptr, "o.AREA_ID", db::SeededDefaults::Row::Area},
    {"HOUSE_ID", nullptr, "o.HOUSE_ID", db::SeededDefaults::Row::House},
    {"REG_NO", "COALESCE(o.REG_NO, '')", "COALESCE(o.REG_NO, '')"},
    {"REG_NO_NUM", "o.REG_NO_NUM", "o.REG_NO_NUM"},
    {"BOARD_REG_NO", "COALESCE(o.BOARD_REG_NO, '')", "COALESCE(o.BOARD_REG_NO, '')"},
    {"SESSION_DATE", "COALESCE(o.SESSION_DATE, :today)", "COALESCE(o.SESSION_DATE, :today)"},
    {"SESSION_DATE_NUM", "COALESCE(o.SESSION_DATE_NUM, 0)", "COALESCE(o.SESSION_DATE_NUM, 0)"},
    {"L_G_NAME", "COALESCE(o.L_G_NAME, '')", "COALESCE(o.L_G_NAME, '')"},
    {"L_G_ADD", "COALESCE(o.L_G_ADD, '')", "COALESCE(o.L_G_ADD, '')"},
    {"LOCAL_ADD", "COALESCE(o.LOCAL_ADD, '')", "COALESCE(o.LOCAL_ADD, '')"},
    {"PERMANENT_ADD", "COALESCE(o.PERMANENT_ADD, '')", "COALESCE(o.PERMANENT_ADD, '')"},
    {"PHONE1", "COALESCE(o.PHONE1, '')", "COALESCE(o.PHONE1, '')"},
    {"PHONE2", "COALESCE(o.PHONE2, '')", "COALESCE(o.PHONE2, '')"},
    {"PHONE3", "COALESCE(o.PHONE3, '')", "COALESCE(o.PHONE3, '')"},
    {"PHONE4", "COALESCE(o.PHONE4, '')", "COALESCE(o.PHONE4, '')"},
    {"PHONE5", "COALESCE(o.PHONE5, '')", "COALESCE(o.PHONE5, '')"},
    {"PHONE6", "COALESCE(o.PHONE6, '')", "COALESCE(o.PHONE6, '')"},
    {"PHONE7", "COALESCE(o.PHONE7, '')", "COALESCE(o.PHONE7, '')"},
    {"PHONE8", "COALESCE(o.PHONE8, '')", "COALESCE(o.PHONE8, '')"},
    {"PHONE9", "COALESCE(o.PHONE9, '')", "COALESCE(o.PHONE9, '')"},
    {"PHONE10", "COALESCE(o.PHONE10, '')", "COALESCE(o.PHONE10, '')"},
    {"MAIL_ID1", "COALESCE(o.MAIL_ID1, '')", "COALESCE(o.MAIL_ID1, '')"},
    {"MAIL_ID2", "COALESCE(o.MAIL_ID2, '')", "COALESCE(o.MAIL_ID2, '')"},
    {"REG_FEE", "COALESCE(o.REG_FEE, 0)", "COALESCE(o.REG_FEE, 0)"},
    {"TOTAL_FEES", "COALESCE(o.TOTAL_FEES, 0)", "COALESCE(o.TOTAL_FEES, 0)"},
    {"TOTAL_INSTALLMENTS", "COALESCE(o.TOTAL_INSTALLMENTS, 0)", "COALESCE(o.TOTAL_INSTALLMENTS, 0)"},
    {"FIRST_INST_DATE", "o.FIRST_INST_DATE", "o.FIRST_INST_DATE"},
    {"DISC_PER", "COALESCE(o.DISC_PER, 0)", "COALESCE(o.DISC_PER, 0)"},
    {"DISC_AMT", "COALESCE(o.DISC_AMT, 0)", "COALESCE(o.DISC_AMT, 0)"},
    {"FEES_DUE", "COALESCE(o.FEES_DUE, 0)", "COALESCE(o.FEES_DUE, 0)"},
    {"FEES_PAID", "COALESCE(o.FEES_PAID, 0)", "COALESCE(o.FEES_PAID, 0)"},
    {"CHEQUE_NO", "COALESCE(o.CHEQUE_NO, '')", "COALESCE(o.CHEQUE_NO, '')"},
    {"PREVIOUS_REG", "COALESCE(o.PREVIOUS_REG, '')", "COALESCE(o.PREVIOUS_REG, '')"},
    {"STUDENT_ID_SELF", "COALESCE(o.STUDENT_ID_SELF, 0)", "COALESCE(o.STUDENT_ID_SELF, 0)"},
    {"HAVE_RELATIVE", "COALESCE(o.HAVE_RELATIVE, '')", "COALESCE(o.HAVE_RELATIVE, '')"},
    {"STUDENT_ID_RELATIVE", "COALESCE(o.STUDENT_ID_RELATIVE, 0)", "COALESCE(o.STUDENT_ID_RELATIVE, 0)"},
    {"TC_NUMBER", "'0'", "'0'"},
    {"HOSTELAR", "COALESCE(o.HOSTELAR, 'DAY-BOARDERS')", "COALESCE(o.HOSTELAR, 'DAY-BOARDERS')"},
    {"LAST_SCHOOL", "COALESCE(o.LAST_SCHOOL, '')", nullptr},
    {"LAST_TC_DATE", "o.LAST_TC_DATE", nullptr},
    {"LAST_TC_NO", "COALESCE(o.LAST_TC_NO, '')", nullptr},
    {"MEDICAL_PROBLEM", "COALESCE(o.MEDICAL_PROBLEM, '')", nullptr},
    {"ALLERGIES", "COALESCE(o.ALLERGIES, '')", nullptr},
    {"SCHOOL_VEHICLE", "COALESCE(o.SCHOOL_VEHICLE, '')", "COALESCE(o.SCHOOL_VEHICLE, '')"},
    {"VEHICLE_TYPE", "COALESCE(o.VEHICLE_TYPE, '')", nullptr},
    {"HOSTEL_ID", "o.HOSTEL_ID", nullptr},
    {"HOSTEL_NAME", "COALESCE(o.HOSTEL_NAME, '')", nullptr},
    {"VEHICLE_ID_IN", "o.VEHICLE_ID_IN", nullptr},
    {"VEHICLE_NO_IN", "o.VEHICLE_NO_IN", nullptr},
    {"VEHICLE_ID_OUT", "o.VEHICLE_ID_OUT", nullptr},
    {"VEHICLE_NO_OUT", "o.VEHICLE_NO_OUT", nullptr},
    {"ADMIT_STATUS", "'OLD'", "'OLD'"},
    {"STUDENT_STATUS", "'FRESH'", "'FRESH'"},
};

const char* const kStamp[] = {"USER_ID", "MB_No",  "HDD_SNO", "L_IP_ADD",
                              "L_Host",  "L_Port", "R_H_IP",  "RECORD_INFO"};

QSet<QString> columnsOf(db::Db& db, const QString& table) {
    const QSqlRecord r = db.handle().record(db.dialect().isPostgres() ? table.toLower() : table);
    QSet<QString> out;
    for (int i = 0; i < r.count(); ++i)
        out.insert(r.fieldName(i).toUpper());
    return out;
}

// The stamp as bound values ":st0" ... ":st7", cast so that PostgreSQL knows their type.
QString stampSelect(QVariantMap& binds) {
    db::Columns stamp;
    db::appendStamp(stamp);
    QStringList out;
    for (size_t i = 0; i < stamp.size(); ++i) {
        const QString name = QStringLiteral(":st%1").arg(i);
        binds.insert(name, stamp[i].second.toString());
        out << QStringLiteral("CAST(%1 AS VARCHAR(100))").arg(name);
    }
    return out.join(QLatin1String(", "));
}

QString stampNames() {
    QStringList out;
    for (const char* c : kStamp)
        out << QLatin1String(c);
    return out.join(QLatin1String(", "));
}

// The old enrolment's value of `column` while its master holds that row,
// else the program's own row, bound into `binds`.
QString heldOrSeeded(const char* column, db::SeededDefaults::Row row, QVariantMap& binds) {
    const db::SeededDefaults::Entry& e = db::SeededDefaults::entry(row);
    const QString mark = QStringLiteral(":seeded_%1").arg(QLatin1String(column));
    binds.insert(mark, db::SeededDefaults::value(row));
    return QStringLiteral("COALESCE((SELECT p.%1 FROM %2 p WHERE p.%1 = o.%3), CAST(%4 AS INTEGER))")
        .arg(e.keyColumn, e.table, QLatin1String(column), mark);
}

// ":k0, :k1 ..." for a slice of keys, bound into `binds`.
QString keyList(const QVector<qint64>& keys, int from, int to, QVariantMap& binds) {
    QStringList marks;
    for (int i = from; i < to; ++i) {
        const QString m = QStringLiteral(":k%1").arg(i - from);
        marks << m;
        binds.insert(m, QVariant::fromValue<qlonglong>(keys[i]));
    }
    return marks.join(QLatin1String(", "));
}

constexpr int kSlice = 200; // keys bound per statement

} // namespace

UpgradeResult ClassUpgrade::run(const QVector<qint64>& semIds, const UpgradeTarget& target,
                                const QDate& today) {
    return db::withRetry(m_db, [&] { return runOnce(semIds, target, today); });
}

UpgradeResult ClassUpgrade::runOnce(const QVector<qint64>& semIds, const UpgradeTarget& target,
                                    const QDate& today) {
    UpgradeResult res;
    db::Transaction tx(m_db);

    // The class of the target section (school edition).
    QVariant course;
    if (m_edition == UpgradeEdition::School) {
        course = SqlQuery::scalar(
            m_db, QStringLiteral("SELECT COURSE_ID FROM SEMESTER_MASTER WHERE SEMESTER_ID = :s"),
            {{QStringLiteral(":s"), QVariant::fromValue<qlonglong>(target.semesterId)}});
        if (course.isNull())
            throw db::DbError(db::kGenericDbError, QStringLiteral("The new section is no longer on record."));
    }

    // Each listed enrolment locked and re-read, as it stands now.
    struct Old {
        QString status;
        qint64 semesterId = 0;
    };
    QHash<qint64, Old> now;
    QHash<qint64, qint64> firstMembership;
    // Locked in ascending order, whatever the list's, slice by slice.
    QVector<qint64> ascending = semIds;
    std::sort(ascending.begin(), ascending.end());
    for (int from = 0; from < ascending.size(); from += kSlice) {
        const int to = std::min<int>(ascending.size(), from + kSlice);
        QVariantMap binds;
        const QString keys = keyList(ascending, from, to, binds);
        SqlQuery q(m_db, QStringLiteral("SELECT SEM_ID, STUDENT_STATUS, SEMESTER_ID FROM STUDENT_SEM_DETAILS "
                                        "WHERE SEM_ID IN (%1)")
                                 .arg(keys) +
                             m_db.dialect().forUpdate());
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next())
            now.insert(q.integer(QStringLiteral("SEM_ID")),
                       Old{q.text(QStringLiteral("STUDENT_STATUS")).trimmed(),
                           q.integer(QStringLiteral("SEMESTER_ID"))});
        SqlQuery m(m_db, QStringLiteral("SELECT SEM_ID, MIN(LIB_REG_ID) AS FIRST_ID FROM STUDENT_LIB_REG "
                                        "WHERE SEM_ID IN (%1) GROUP BY SEM_ID")
                             .arg(keys));
        for (auto it = binds.begin(); it != binds.end(); ++it)
            m.bind(it.key(), it.value());
        m.exec();
        while (m.next())
            firstMembership.insert(m.integer(QStringLiteral("SEM_ID")),
                                   m.integer(QStringLiteral("FIRST_ID")));
    }

    // The series after the enrolments' own locks (the one lock order): a
    // membership save of one of them, which holds the enrolment before the
    // series, then never waits on this run in a circle.
    m_db.lockSeries(
        {db::NumberAllocator::series(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID")),
         db::NumberAllocator::series(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("LIB_REG_ID"))});

    // The work rows: old and new keys, in the list's order.
    struct Work {
        qint64 oldSem, newSem;
        bool hasMembership;
    };
    QVector<Work> work;
    const QList<qint64> newKeys = db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_SEM_DETAILS"),
                                                         QStringLiteral("SEM_ID"), int(semIds.size()));
    int usedKeys = 0;
    QSet<qint64> seen;
    for (qint64 semId : semIds) {
        const auto it = now.constFind(semId);
        if (it == now.constEnd() || seen.contains(semId) ||
            it->status.compare(QLatin1String("UPGRADED"), Qt::CaseInsensitive) == 0 ||
            it->semesterId == target.semesterId) {
            ++res.skipped;
            continue;
        }
        seen.insert(semId);
        Work w{semId, newKeys[usedKeys++], firstMembership.contains(semId)};
        work << w;
    }
    step(1);
    if (work.isEmpty()) {
        tx.commit();
        return res;
    }

    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS UPGRADE_WORK"));
    m_db.exec(m_db.dialect().createTempTable() +
              QStringLiteral(
                  " UPGRADE_WORK (OLD_SEM_ID INTEGER NOT NULL PRIMARY KEY, NEW_SEM_ID INTEGER NOT NULL)"));
    for (int from = 0; from < work.size(); from += kSlice) {
        const int to = std::min<int>(work.size(), from + kSlice);
        QStringList rows;
        QVariantMap binds;
        for (int i = from; i < to; ++i) {
            const int n = i - from;
            rows << QStringLiteral("(:o%1, :n%1)").arg(n);
            binds.insert(QStringLiteral(":o%1").arg(n), QVariant::fromValue<qlonglong>(work[i].oldSem));
            binds.insert(QStringLiteral(":n%1").arg(n), QVariant::fromValue<qlonglong>(work[i].newSem));
        }
        SqlQuery::run(m_db,
                      QStringLiteral("INSERT INTO UPGRADE_WORK (OLD_SEM_ID, NEW_SEM_ID) VALUES ") +
                          rows.join(QLatin1String(", ")),
                      binds);
    }
    step(2);

    // The new enrolments, in one statement.
    const QSet<QString> have = columnsOf(m_db, QStringLiteral("STUDENT_SEM_DETAILS"));
    QVariantMap binds{{QStringLiteral(":session"), QVariant::fromValue<qlonglong>(target.sessionId)},
                      {QStringLiteral(":semester"), QVariant::fromValue<qlonglong>(target.semesterId)},
                      {QStringLiteral(":today"), today}};
    const bool school = m_edition == UpgradeEdition::School;
    QStringList names, values;
    for (const NewColumn& c : kNewEnrolment) {
        if (!have.contains(QLatin1String(c.name)))
            continue;
        if (school && c.seeded) {
            names << QLatin1String(c.name);
            values << heldOrSeeded(c.name, *c.seeded, binds);
            continue;
        }
        const char* expr = school ? c.school : c.college;
        if (!expr)
            continue;
        names << QLatin1String(c.name);
        values << QLatin1String(expr);
    }
    if (school)
        binds.insert(QStringLiteral(":course"), QVariant::fromValue<qlonglong>(course.toLongLong()));
    const QString stamp = stampSelect(binds);
    res.upgraded = SqlQuery::run(
        m_db,
        QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (%1, %2) SELECT %3, %4 FROM UPGRADE_WORK w "
                       "INNER JOIN STUDENT_SEM_DETAILS o ON o.SEM_ID = w.OLD_SEM_ID")
            .arg(names.join(QLatin1String(", ")), stampNames(), values.join(QLatin1String(", ")), stamp),
        binds);
    step(3);

    // The memberships carried over to the new enrolments ("Inactive" until the
    // library takes them up; the old ones "UPGRADED") by the library's writer.
    library::MembershipWriter memberships(m_db);
    for (const Work& w : work)
        if (w.hasMembership && memberships.carryOverOnUpgrade(w.oldSem, w.newSem) != 0)
            ++res.memberships;
    step(4);
    SqlQuery::run(m_db,
                  QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'UPGRADED' WHERE SEM_ID IN "
                                 "(SELECT OLD_SEM_ID FROM UPGRADE_WORK)"));
    step(5);
    m_db.exec(QStringLiteral("DROP TABLE UPGRADE_WORK"));
    tx.commit();
    return res;
}

} // namespace telvo::students
