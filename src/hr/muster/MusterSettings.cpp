/*
 * Reads and writes attendance codes in MUSTER_SETTING, where one table holds two kinds of row for
 * a code. The code-list row has PARAM_TYPE 'MUSTER' and the code in PARAM_VALUE; the code row has
 * the code itself in PARAM_TYPE and its hours in PARAM_VALUE. Adding writes both rows inside one
 * retried block, and updating touches the code row, creating it where it is lacking. Both send the
 * hours through storedHours, so they are checked and brought to plain form before they are bound.
 */
#include "hr/muster/MusterSettings.h"

#include "hr/muster/MusterFigures.h"
#include "hr/muster/MusterStore.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

namespace telvo::hr {

namespace {
const QString kExists = QStringLiteral("The code already exists.");
}

MusterSettingsStore::MusterSettingsStore(db::Db& db) : m_db(db) {}

// The size check comes first, because the parse that follows is meant only for numbers that fit.
// Both writers call this while building their bindings, so a refusal is thrown before that
// statement runs.
QString MusterSettingsStore::storedHours(const QString& typed) {
    if (const QString why = millionthsTooLargeRefusal(typed, QStringLiteral("Working hours")); !why.isEmpty())
        throw MusterRefused(why);
    return leadingMillionths(typed).toString();
}

// Code-list rows are excluded, so asking for the text MUSTER finds nothing instead of some code's
// list row.
std::optional<CodeSetting> MusterSettingsStore::read(const QString& code) {
    db::SqlQuery q(m_db,
                   QStringLiteral("SELECT PARAM_TYPE, PARAM_VALUE, Allow_OT, Description FROM MUSTER_SETTING "
                                  "WHERE PARAM_TYPE = :code AND PARAM_TYPE <> 'MUSTER'"));
    q.bind(QStringLiteral(":code"), code).exec();
    if (!q.next())
        return std::nullopt;
    CodeSetting s;
    s.code = q.value(0).toString();
    s.hours = q.value(1).toString();
    s.allowOt = q.value(2).toLongLong() != 0;
    s.description = q.value(3).toString();
    return s;
}

void MusterSettingsStore::addCode(const QString& code, const QString& hours, bool allowOt,
                                  const QString& description) {
    if (code.trimmed().isEmpty())
        throw MusterRefused(QStringLiteral("Please enter the Code."));
    if (code.contains(QLatin1Char('|')))
        throw MusterRefused(QStringLiteral("A code may not hold \"|\"."));
    // Both names have a meaning of their own as PARAM_TYPE: MUSTER marks code-list rows, and
    // DAYS_WIDTH is the row MusterStore::dayWidth reads. The comparison is made in upper case, so
    // "muster" is refused as well.
    const QString upper = code.toUpper();
    if (upper == QLatin1String("MUSTER") || upper == QLatin1String("DAYS_WIDTH"))
        throw MusterRefused(QStringLiteral("\"%1\" cannot be used as a code.").arg(code));
    const QString desc = description.trimmed();
    try {
        db::withRetry(m_db, [&] {
            // Looks in both places a code can stand, so a code that has only its code-list row
            // counts as existing too. With "P" stored, adding "p" finds it and is refused.
            const int found =
                db::SqlQuery::scalar(
                    m_db,
                    QStringLiteral("SELECT COUNT(*) FROM MUSTER_SETTING WHERE (PARAM_TYPE = 'MUSTER' "
                                   "AND UPPER(PARAM_VALUE) = UPPER(:c1)) OR (PARAM_TYPE <> 'MUSTER' "
                                   "AND UPPER(PARAM_TYPE) = UPPER(:c2))"),
                    {{QStringLiteral(":c1"), code}, {QStringLiteral(":c2"), code}})
                    .toInt();
            if (found)
                throw MusterRefused(kExists);
            const QString sql = QStringLiteral("INSERT INTO MUSTER_SETTING (PARAM_TYPE, PARAM_VALUE, "
                                               "Allow_OT, EXTRA_1, EXTRA_2, Description, "
                                               "EXTRA_3) VALUES (:type, :value, :ot, 0, 0, :desc, '')");
            // The code-list row. Its hours live in the other row, so PARAM_VALUE carries the code
            // here and overtime is simply 0.
            db::SqlQuery::run(m_db, sql,
                              {{QStringLiteral(":type"), QStringLiteral("MUSTER")},
                               {QStringLiteral(":value"), code},
                               {QStringLiteral(":ot"), 0},
                               {QStringLiteral(":desc"), desc}});
            // The code row, written by the same statement text with the roles changed: the code
            // goes to PARAM_TYPE and the hours to PARAM_VALUE.
            db::SqlQuery::run(m_db, sql,
                              {{QStringLiteral(":type"), code},
                               {QStringLiteral(":value"), storedHours(hours)},
                               {QStringLiteral(":ot"), allowOt ? 1 : 0},
                               {QStringLiteral(":desc"), desc}});
        });
    } catch (const db::DbError& e) {
        // Another workstation added the same code between the check and the insert.
        if (e.isDuplicate())
            throw MusterRefused(kExists);
        // Database errors other than a duplicate go on to the caller unchanged.
        throw;
    }
}

void MusterSettingsStore::updateCode(const QString& code, const QString& hours, bool allowOt) {
    db::withRetry(m_db, [&] {
        const int changed = db::SqlQuery::run(
            m_db,
            QStringLiteral(
                "UPDATE MUSTER_SETTING SET PARAM_VALUE = :value, Allow_OT = :ot WHERE PARAM_TYPE = :code "
                "AND PARAM_TYPE <> 'MUSTER'"),
            {{QStringLiteral(":value"), storedHours(hours)},
             {QStringLiteral(":ot"), allowOt ? 1 : 0},
             {QStringLiteral(":code"), code}});
        // The count of changed rows tells the two cases apart: one or more means the code row was
        // there and nothing is left to do; 0 leads on to the insert.
        if (changed > 0)
            return;
        // A code with only its code-list row is completed with its code row.
        const QVariant desc = db::SqlQuery::scalar(
            m_db,
            QStringLiteral(
                "SELECT Description FROM MUSTER_SETTING WHERE PARAM_TYPE = 'MUSTER' AND PARAM_VALUE = :code"),
            {{QStringLiteral(":code"), code}});
        db::SqlQuery::run(
            m_db,
            QStringLiteral("INSERT INTO MUSTER_SETTING (PARAM_TYPE, PARAM_VALUE, Allow_OT, EXTRA_1, "
                           "EXTRA_2, Description, EXTRA_3) VALUES (:type, :value, :ot, 0, 0, :desc, '')"),
            {{QStringLiteral(":type"), code},
             {QStringLiteral(":value"), storedHours(hours)},
             {QStringLiteral(":ot"), allowOt ? 1 : 0},
             {QStringLiteral(":desc"), desc.toString()}});
    });
}

} // namespace telvo::hr
