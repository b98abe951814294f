#include "students/ClassUpgrade.h"

#include "library/MembershipWriter.h"
#include "platform/db/BoundValue.h"
#include "platform/db/Catalogue.h"
#include "platform/db/DbError.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/References.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SeededDefaults.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "students/StudentSearch.h"

#include <QSet>
#include <map>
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
                "ORDER BY STUDENT_MASTER.STUDENT_NAME NULLS FIRST, STUDENT_SEM_DETAILS.SEM_ID")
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
    // A bus is carried over while it is on record (an older version may have
    // left one deleted), its number with it.
    {"VEHICLE_ID_IN", "(SELECT v.VEHICLE_ID FROM VEHICLE_MASTER v WHERE v.VEHICLE_ID = o.VEHICLE_ID_IN)",
     nullptr},
    {"VEHICLE_NO_IN", "(SELECT o.VEHICLE_NO_IN FROM VEHICLE_MASTER v WHERE v.VEHICLE_ID = o.VEHICLE_ID_IN)",
     nullptr},
    {"VEHICLE_ID_OUT", "(SELECT v.VEHICLE_ID FROM VEHICLE_MASTER v WHERE v.VEHICLE_ID = o.VEHICLE_ID_OUT)",
     nullptr},
    {"VEHICLE_NO_OUT",
     "(SELECT o.VEHICLE_NO_OUT FROM VEHICLE_MASTER v WHERE v.VEHICLE_ID = o.VEHICLE_ID_OUT)", nullptr},
    {"ADMIT_STATUS", "'OLD'", "'OLD'"},
    {"STUDENT_STATUS", "'FRESH'", "'FRESH'"},
};

const char* const kStamp[] = {"USER_ID", "MB_No",  "HDD_SNO", "L_IP_ADD",
                              "L_Host",  "L_Port", "R_H_IP",  "RECORD_INFO"};

QSet<QString> columnsOf(db::Db& db, const QString& table) {
    QSet<QString> out;
    for (const QString& c : db::Catalogue::columnNames(db, table))
        out.insert(c.toUpper());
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
        binds.insert(m, db::bigint(keys[i]));
    }
    return marks.join(QLatin1String(", "));
}

constexpr int kSlice = 200; // keys bound per statement

// A key, or an empty value of the key's type for 0.
QVariant keyOrNull(qint64 key) {
    return key ? db::bigint(key) : QVariant(QMetaType::fromType<qlonglong>());
}

// Holds every master the new enrolments name: for each declared reference of
// an enrolment (enforced, or asked on delete) that the insert writes, the
// values its expression gives over the run's enrolments (UPGRADE_LISTED),
// one statement per master, masters in name order.
void holdNamedByRun(db::Db& db, const QStringList& names, const QStringList& values,
                    const QVariantMap& binds) {
    const QString table = QStringLiteral("STUDENT_SEM_DETAILS");
    std::map<QString, std::pair<QString, QStringList>> named; // parent -> its key, the expressions
    const auto gather = [&](const db::Reference& r) {
        if (r.table.compare(table, Qt::CaseInsensitive) != 0 ||
            r.parent.compare(table, Qt::CaseInsensitive) == 0)
            return;
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(r.column, Qt::CaseInsensitive) == 0) {
                auto& [key, exprs] = named[r.parent.toUpper()];
                key = r.parentColumn;
                exprs << values[i];
            }
    };
    for (const db::Reference& r : db::References::all())
        gather(r);
    for (const db::Reference& r : db::References::unenforced())
        gather(r);
    for (const auto& [parent, held] : named) {
        QStringList selects;
        for (const QString& e : held.second)
            selects << QStringLiteral("SELECT %1 FROM UPGRADE_LISTED w INNER JOIN STUDENT_SEM_DETAILS o "
                                      "ON o.SEM_ID = w.SEM_ID")
                           .arg(e);
        db::MasterHold::holdAll(db, parent, held.first, selects.join(QStringLiteral(" UNION ALL ")), binds);
    }
}

} // namespace

UpgradeResult ClassUpgrade::run(const QVector<qint64>& semIds, const UpgradeTarget& target,
                                const QDate& today) {
    return db::withRetry(m_db, [&] { return runOnce(semIds, target, today); });
}

UpgradeResult ClassUpgrade::runOnce(const QVector<qint64>& semIds, const UpgradeTarget& target,
                                    const QDate& today) {
    UpgradeResult res;
    db::Transaction tx(m_db);

    // The target section, held in its own words; the school edition gives
    // the new enrolments its class.
    const QVariant section = db::bigint(target.semesterId);
    if (!db::MasterHold::tryHold(m_db, QStringLiteral("SEMESTER_MASTER"), QStringLiteral("SEMESTER_ID"),
                                 section))
        throw db::DbError(db::kMasterGone, QStringLiteral("The new section is no longer on record."));
    QVariant course;
    if (m_edition == UpgradeEdition::School)
        course = SqlQuery::scalar(
            m_db, QStringLiteral("SELECT COURSE_ID FROM SEMESTER_MASTER WHERE SEMESTER_ID = :s"),
            {{QStringLiteral(":s"), section}});

    // The listed enrolments, once each, as the run's work table.
    QVector<qint64> listed;
    {
        QSet<qint64> seen;
        for (qint64 semId : semIds)
            if (!seen.contains(semId)) {
                seen.insert(semId);
                listed << semId;
            }
    }
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS UPGRADE_LISTED"));
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS UPGRADE_WORK"));
    m_db.exec(m_db.dialect().createTempTable() +
              QStringLiteral(" UPGRADE_LISTED (SEM_ID INTEGER NOT NULL PRIMARY KEY)"));
    for (int from = 0; from < listed.size(); from += kSlice) {
        const int to = std::min<int>(listed.size(), from + kSlice);
        QVariantMap binds;
        QStringList rows;
        for (int i = from; i < to; ++i) {
            const QString mark = QStringLiteral(":k%1").arg(i - from);
            rows << QLatin1Char('(') + mark + QLatin1Char(')');
            binds.insert(mark, db::bigint(listed[i]));
        }
        SqlQuery::run(m_db,
                      QStringLiteral("INSERT INTO UPGRADE_LISTED (SEM_ID) VALUES ") +
                          rows.join(QLatin1String(", ")),
                      binds);
    }
    const QString listedEnrolments = QStringLiteral("SELECT SEM_ID FROM UPGRADE_LISTED");

    // Their students first, as a student's delete locks the student before
    // its enrolments; a student deleted meanwhile took its enrolments along,
    // which the re-read below then skips.
    db::MasterHold::tryHoldAll(m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"),
                               QStringLiteral("SELECT o.STUDENT_ID FROM STUDENT_SEM_DETAILS o WHERE o.SEM_ID "
                                              "IN (%1)")
                                   .arg(listedEnrolments));

    // Each listed enrolment re-read under the lock, as it stands now.
    struct Old {
        QString status;
        qint64 semesterId = 0;
    };
    QHash<qint64, Old> now;
    {
        SqlQuery q(m_db, QStringLiteral("SELECT SEM_ID, STUDENT_STATUS, SEMESTER_ID FROM STUDENT_SEM_DETAILS "
                                        "WHERE SEM_ID IN (%1) ORDER BY SEM_ID")
                                 .arg(listedEnrolments) +
                             m_db.dialect().forUpdate());
        q.exec();
        while (q.next())
            now.insert(q.integer(QStringLiteral("SEM_ID")),
                       Old{q.text(QStringLiteral("STUDENT_STATUS")).trimmed(),
                           q.integer(QStringLiteral("SEMESTER_ID"))});
    }

    // The enrolments that move, in the list's order; the others leave the
    // work table (gone ones are not in it any more).
    struct Work {
        qint64 oldSem = 0, newSem = 0;
        qint64 oldMembership = 0, newMembership = 0; // 0: the student has none
    };
    QVector<Work> work;
    QVector<qint64> staying;
    for (qint64 semId : listed) {
        const auto it = now.constFind(semId);
        if (it == now.constEnd())
            continue;
        if (it->status.compare(QLatin1String("UPGRADED"), Qt::CaseInsensitive) == 0 ||
            it->semesterId == target.semesterId) {
            staying << semId;
            continue;
        }
        work << Work{semId};
    }
    res.skipped = int(semIds.size() - work.size());
    for (int from = 0; from < staying.size(); from += kSlice) {
        QVariantMap binds;
        const QString keys = keyList(staying, from, std::min<int>(staying.size(), from + kSlice), binds);
        SqlQuery::run(m_db, QStringLiteral("DELETE FROM UPGRADE_LISTED WHERE SEM_ID IN (%1)").arg(keys),
                      binds);
    }
    step(1);
    if (work.isEmpty()) {
        m_db.exec(QStringLiteral("DROP TABLE UPGRADE_LISTED"));
        tx.commit();
        return res;
    }

    // The columns of the new enrolments, as SQL over the old enrolment `o`.
    const QSet<QString> have = columnsOf(m_db, QStringLiteral("STUDENT_SEM_DETAILS"));
    QVariantMap binds{{QStringLiteral(":session"), db::bigint(target.sessionId)},
                      {QStringLiteral(":semester"), db::bigint(target.semesterId)},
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
        binds.insert(QStringLiteral(":course"), db::bigint(course.toLongLong()));

    // Every master the new enrolments name, held for the whole run with one
    // statement per master (the values exactly as the insert below writes
    // them), before the number series; one gone refuses the run.
    holdNamedByRun(m_db, names, values, binds);

    m_db.lockSeries(
        {db::NumberAllocator::series(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID")),
         db::NumberAllocator::series(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("LIB_REG_ID"))});
    const QList<qint64> newKeys = db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_SEM_DETAILS"),
                                                         QStringLiteral("SEM_ID"), int(work.size()));
    for (int i = 0; i < work.size(); ++i)
        work[i].newSem = newKeys[i];

    // The memberships that move with them: each enrolment's first row, locked
    // after the series as every membership writer takes its rows; their new
    // keys in one call, in the list's order (a student without one takes none).
    library::MembershipWriter memberships(m_db);
    const QHash<qint64, qint64> firstRows = memberships.lockRowsToCarry(listedEnrolments);
    if (!firstRows.isEmpty()) {
        const QList<qint64> copyKeys = db::KeyAllocator::next(
            m_db, QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("LIB_REG_ID"), int(firstRows.size()));
        int next = 0;
        for (Work& w : work)
            if (const auto it = firstRows.constFind(w.oldSem); it != firstRows.constEnd()) {
                w.oldMembership = *it;
                w.newMembership = copyKeys[next++];
            }
    }

    // The work rows: old and new keys, in the list's order.
    m_db.exec(m_db.dialect().createTempTable() +
              QStringLiteral(" UPGRADE_WORK (OLD_SEM_ID INTEGER NOT NULL PRIMARY KEY, NEW_SEM_ID INTEGER NOT "
                             "NULL, OLD_LIB_REG_ID INTEGER, NEW_LIB_REG_ID INTEGER)"));
    for (int from = 0; from < work.size(); from += kSlice) {
        const int to = std::min<int>(work.size(), from + kSlice);
        QStringList rows;
        QVariantMap pairs;
        for (int i = from; i < to; ++i) {
            const int n = i - from;
            rows << QStringLiteral("(:o%1, :n%1, :ol%1, :nl%1)").arg(n);
            pairs.insert(QStringLiteral(":o%1").arg(n), db::bigint(work[i].oldSem));
            pairs.insert(QStringLiteral(":n%1").arg(n), db::bigint(work[i].newSem));
            pairs.insert(QStringLiteral(":ol%1").arg(n), keyOrNull(work[i].oldMembership));
            pairs.insert(QStringLiteral(":nl%1").arg(n), keyOrNull(work[i].newMembership));
        }
        SqlQuery::run(m_db,
                      QStringLiteral("INSERT INTO UPGRADE_WORK (OLD_SEM_ID, NEW_SEM_ID, OLD_LIB_REG_ID, "
                                     "NEW_LIB_REG_ID) VALUES ") +
                          rows.join(QLatin1String(", ")),
                      pairs);
    }
    step(2);

    // The new enrolments, in one statement.
    const QString stamp = stampSelect(binds);
    res.upgraded = SqlQuery::run(
        m_db,
        QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (%1, %2) SELECT %3, %4 FROM UPGRADE_WORK w "
                       "INNER JOIN STUDENT_SEM_DETAILS o ON o.SEM_ID = w.OLD_SEM_ID")
            .arg(names.join(QLatin1String(", ")), stampNames(), values.join(QLatin1String(", ")), stamp),
        binds);
    step(3);

    // The memberships carried over to the new enrolments ("Inactive" until the
    // library takes them up; the old ones "UPGRADED") by the library's writer,
    // for the whole run at once.
    if (!firstRows.isEmpty())
        res.memberships = memberships.carryOverOnUpgrade(QStringLiteral("UPGRADE_WORK"));
    step(4);
    SqlQuery::run(m_db,
                  QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'UPGRADED' WHERE SEM_ID IN "
                                 "(SELECT OLD_SEM_ID FROM UPGRADE_WORK)"));
    step(5);
    m_db.exec(QStringLiteral("DROP TABLE UPGRADE_WORK"));
    m_db.exec(QStringLiteral("DROP TABLE UPGRADE_LISTED"));
    tx.commit();
    return res;
}

} // namespace telvo::students
