#include "feecards/FeeCardBuilder.h"

#include "fees/setup/FeeStructureReader.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QMap>
#include <stdexcept>

namespace telvo::feecards {

using db::SqlQuery;

namespace {

// The descriptive columns copied from the enrolment, its student and its masters.
const char* const kRowColumns[] = {
    "STUDENT_ID",    "SEM_ID",        "UNIVERSITY_ID", "COURSE_ID", "SEMESTER_ID",  "LEDGER_ID",
    "REG_NO",        "REG_NO_NUM",    "STUDENT_NAME",  "F_NAME",    "M_NAME",       "LOCAL_ADD",
    "PERMANENT_ADD", "PHONE1",        "PHONE2",        "PHONE3",    "ADMIT_STATUS", "STUDENT_STATUS",
    "COURSE_NAME",   "SEMESTER_NAME", "LEDGER_NAME"};

// The four families of month columns, in the table's order, with the kind of
// fee line that feeds each (0: the fee structure).
struct Family {
    const char* suffix;
    int kind;
};
const Family kFamilies[] = {{"", 1}, {"_REFUND", 2}, {"_EXEMPT", 3}, {"_DUE", 0}};

const char* const kLineTables[] = {"STUDENT_FEES_DTL", "STUDENT_FEES_REFUND_DTL", "STUDENT_FEES_EXEMPT_DTL"};

bool familyAsked(const FeeCardRequest& r, int kind) {
    switch (kind) {
    case 1:
        return r.paid;
    case 2:
        return r.refund;
    case 3:
        return r.exempt;
    default:
        return r.due;
    }
}

// The enrolments of the selection, with the descriptive columns of the card,
// whether each pays the heads of new students, its student type as the fee
// structure names it (typeKey) and its group: the enrolments of one section,
// type and newness owe the same dues head by head. The group is named by one
// text made of the three (an enrolment without a type stays apart from one
// whose type is blank), worked out row by row: numbering the groups instead
// would sort the whole selection first.
QString selectionSql(const FeeCardRequest& r, const QString& typeKey, QVariantMap& binds) {
    const QString isNew = fees::FeeStructureReader::isNewExpression(QStringLiteral("D.ADMIT_STATUS"));
    QString sql =
        QStringLiteral(
            "SELECT D.SEM_ID, D.STUDENT_ID, C.UNIVERSITY_ID, C.COURSE_ID, S.SEMESTER_ID, D.REG_NO, "
            "D.REG_NO_NUM, "
            "M.STUDENT_NAME, M.F_NAME, M.M_NAME, D.LOCAL_ADD, D.PERMANENT_ADD, D.PHONE1, D.PHONE2, D.PHONE3, "
            "D.ADMIT_STATUS, D.STUDENT_STATUS, C.COURSE_NAME, S.SEMESTER_NAME, ") +
        isNew +
        QStringLiteral(
            " AS IS_NEW, %1 AS TYPE_KEY, CAST(S.SEMESTER_ID AS TEXT) || '/' || %2 || COALESCE('/' || %1, '') "
            "AS GROUP_NO ")
            .arg(typeKey, isNew) +
        QStringLiteral("FROM STUDENT_SEM_DETAILS D JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
                       "JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID "
                       "JOIN SEMESTER_MASTER S ON S.SEMESTER_ID = D.SEMESTER_ID "
                       "JOIN UNIVERSITY_MASTER U ON U.UNIVERSITY_ID = C.UNIVERSITY_ID WHERE ");
    const QString former =
        QStringLiteral("('UPGRADED', 'RE-ADMISSION', 'DROP-OUT', 'EXPELLED', 'TC', 'MIGRATED')");
    const QString current =
        QStringLiteral("D.STUDENT_STATUS IS NOT NULL AND UPPER(TRIM(D.STUDENT_STATUS)) NOT IN ") + former;
    const QString type = QStringLiteral(" AND UPPER(TRIM(D.HOSTELAR)) = UPPER(TRIM(:sel_type))");
    switch (r.selection) {
    case Selection::CurrentSection:
        sql += QStringLiteral("D.SEMESTER_ID = :sel_section AND ") + current + type;
        binds[QStringLiteral(":sel_section")] = r.sectionId;
        break;
    case Selection::OneEnrolment:
        sql += QStringLiteral("D.SEM_ID = :sel_sem AND ") + current;
        binds[QStringLiteral(":sel_sem")] = r.semId;
        break;
    case Selection::FormerSection:
        sql += QStringLiteral("D.SEMESTER_ID = :sel_section AND D.SESSION_ID = :sel_session AND "
                              "UPPER(TRIM(D.STUDENT_STATUS)) IN ") +
               former + type;
        binds[QStringLiteral(":sel_section")] = r.sectionId;
        binds[QStringLiteral(":sel_session")] = r.sessionId;
        break;
    case Selection::WholeFirm:
        sql += QStringLiteral("C.UNIVERSITY_ID = :sel_firm AND ") + current;
        if (r.studentType)
            sql += type;
        binds[QStringLiteral(":sel_firm")] = r.firmId;
        break;
    }
    if (r.selection == Selection::CurrentSection || r.selection == Selection::FormerSection ||
        (r.selection == Selection::WholeFirm && r.studentType))
        binds[QStringLiteral(":sel_type")] = r.studentType.value_or(QString());
    return sql;
}

} // namespace

const QStringList& formerStudentStatuses() {
    static const QStringList s{QStringLiteral("UPGRADED"), QStringLiteral("RE-ADMISSION"),
                               QStringLiteral("DROP-OUT"), QStringLiteral("EXPELLED"),
                               QStringLiteral("TC"),       QStringLiteral("MIGRATED")};
    return s;
}

const QStringList& feeMonths() {
    static const QStringList m{
        QStringLiteral("JANUARY"), QStringLiteral("FEBRUARY"), QStringLiteral("MARCH"),
        QStringLiteral("APRIL"),   QStringLiteral("MAY"),      QStringLiteral("JUNE"),
        QStringLiteral("JULY"),    QStringLiteral("AUGUST"),   QStringLiteral("SEPTEMBER"),
        QStringLiteral("OCTOBER"), QStringLiteral("NOVEMBER"), QStringLiteral("DECEMBER")};
    return m;
}

const QStringList& FeeCardBuilder::columns() {
    static const QStringList c = [] {
        QStringList out;
        for (const char* n : kRowColumns)
            out << QLatin1String(n);
        for (const Family& f : kFamilies)
            for (const QString& m : feeMonths())
                out << m + QLatin1String(f.suffix);
        return out;
    }();
    return c;
}

void FeeCardBuilder::ensureTable(db::Db& db) {
    const QString exists =
        db.dialect().isSqlite()
            ? QStringLiteral(
                  "SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'table' AND name = 'FEE_CARD'")
            : QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relnamespace = pg_my_temp_schema() "
                             "AND relname = 'fee_card'");
    if (SqlQuery::scalar(db, exists).toInt() > 0)
        return;
    for (const QString& sql : tableSql(db.dialect()))
        db.exec(sql);
}

QStringList FeeCardBuilder::tableSql(const db::Dialect& dialect) {
    QStringList defs;
    for (const char* n : kRowColumns) {
        const QString name = QLatin1String(n);
        if (name.endsWith(QLatin1String("_ID")))
            defs << name + QStringLiteral(" INTEGER");
        else if (name == QLatin1String("REG_NO_NUM"))
            defs << name + QStringLiteral(" DOUBLE PRECISION");
        else
            defs << name + QStringLiteral(" TEXT");
    }
    // The amounts: whole paise. The run writes every one of them in every
    // row, 0 where nothing is due, paid, refunded or exempted; a NOT NULL
    // check of the 48 columns on each of a firm's rows would cost PostgreSQL
    // a tenth of the run and find nothing.
    for (int i = int(std::size(kRowColumns)); i < columns().size(); ++i)
        defs << columns().at(i) + QStringLiteral(" BIGINT DEFAULT 0");
    QStringList out{dialect.createTempTable() + QStringLiteral(" FEE_CARD (") +
                    defs.join(QStringLiteral(", ")) + QLatin1Char(')')};
    // SQLite reads the rows in (enrolment, head) order off this index, so the
    // due windows' sums per enrolment (or per enrolment and head) need no sort
    // of the whole table. Keeping it costs each run less than the sort costs
    // each window. PostgreSQL sums the rows in a hash table instead.
    if (dialect.isSqlite())
        out << QStringLiteral("CREATE INDEX IX_FEE_CARD_ENROLMENT ON FEE_CARD (SEM_ID, LEDGER_ID)");
    return out;
}

FeeCardBuilder::Statement FeeCardBuilder::statement(const FeeCardRequest& r, const db::Dialect& dialect) {
    Statement st;
    const bool dues = r.due && r.months != 0;
    // Each enrolment's student type as the structure names it: its own, or the
    // one the run names for everybody (the income estimate).
    QString typeKey = QStringLiteral("UPPER(TRIM(D.HOSTELAR))");
    if (r.dueType) {
        typeKey = QStringLiteral("UPPER(TRIM(CAST(:due_type AS TEXT)))");
        st.binds[QStringLiteral(":due_type")] = *r.dueType;
    }
    // The enrolments, each with its group: the dues are worked out once per
    // group and handed to its enrolments by one join.
    QString sql = QStringLiteral("WITH SEL AS (") + selectionSql(r, typeKey, st.binds) +
                  QStringLiteral("), HEADS AS (SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE "
                                 "LEDGER_ID IN (");

    // The heads: bound values, one placeholder each.
    QStringList headNames;
    for (int i = 0; i < r.heads.size(); ++i) {
        const QString n = QStringLiteral(":head%1").arg(i);
        headNames << n;
        st.binds[n] = r.heads.at(i);
    }
    sql += headNames.join(QStringLiteral(", ")) + QStringLiteral(")), ");

    // The month sums of the lines, per enrolment and head. Receipts are many
    // and are summed apart from the rest, so each receipt line meets only the
    // twelve sums of its own family: on SQLite straight off their covering
    // index, which hands them over in (enrolment, head) order, each line's
    // month matched once without case (MONTH_SUMS). Refunds and exemptions
    // are few and are summed together, each line's kind and month made one
    // number (kind * 16 + month) once. On PostgreSQL both go that second way,
    // enrolment by enrolment (see below). The month's name is folded to
    // capitals in ASCII only there (the "C" collation's UPPER, much cheaper
    // than the locale's): the same match as SQLite's NOCASE, and month names
    // are plain English words. Most lines name their month in capitals
    // already: PostgreSQL tries the name as it stands first and folds only
    // the others.
    const auto monthCase = [](const QString& month) {
        QString out = QStringLiteral("CASE ") + month;
        for (int m = 1; m <= 12; ++m)
            out += QStringLiteral(" WHEN '%1' THEN %2").arg(feeMonths().at(m - 1)).arg(m);
        return out;
    };
    const QString monthNumber =
        dialect.isSqlite()
            ? monthCase(QStringLiteral("L.FEE_MONTH COLLATE NOCASE")) + QStringLiteral(" ELSE 0 END")
            : monthCase(QStringLiteral("L.FEE_MONTH")) + QStringLiteral(" ELSE ") +
                  monthCase(QStringLiteral("UPPER(L.FEE_MONTH COLLATE \"C\")")) +
                  QStringLiteral(" ELSE 0 END END");
    const QString enrolmentLines =
        QStringLiteral(" L WHERE L.SEM_ID IN (SELECT SEM_ID FROM SEL) AND L.FEES_COLLECTED <> 0");
    const QString runHeads = QStringLiteral("L.LEDGER_ID IN (SELECT LEDGER_ID FROM HEADS)");
    QString lineWhere = enrolmentLines + QStringLiteral(" AND ") + runHeads;
    if (dialect.isPostgres()) {
        // One enrolment's lines at a time, read off the (enrolment, head, ...)
        // index, with the heads as values the index scan checks itself: a
        // firm's run then reads its own lines only, not a hash join of every
        // line of the school against its enrolments. The heads' placeholders
        // are those of HEADS again: a name used twice takes its value twice.
        lineWhere =
            QStringLiteral(" L WHERE L.SEM_ID = E.SEM_ID AND L.FEES_COLLECTED <> 0 AND L.LEDGER_ID IN (") +
            headNames.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    QList<QList<int>> groups; // the families summed together
    QList<int> asked;
    for (int kind = 1; kind <= 3; ++kind)
        if (familyAsked(r, kind) && r.months != 0)
            asked << kind;
    if (asked.contains(1)) {
        groups << QList<int>{1};
        asked.removeOne(1);
    }
    if (!asked.isEmpty())
        groups << asked;
    QMap<int, int> groupOf; // family -> index of its sums
    for (int g = 0; g < groups.size(); ++g) {
        const QList<int>& kinds = groups.at(g);
        QStringList sums;
        for (int kind : kinds) {
            groupOf[kind] = g;
            for (int m = 1; m <= 12; ++m) {
                if (!r.hasMonth(m))
                    continue;
                const QString column = feeMonths().at(m - 1) + QLatin1String(kFamilies[kind - 1].suffix);
                if (kinds.size() == 1 && dialect.isSqlite())
                    sums << QStringLiteral("MONTH_SUM(P, %1) AS %2").arg(m).arg(column);
                else
                    sums << QStringLiteral("%1 FILTER (WHERE SLOT = %2) AS %3")
                                .arg(dialect.sumPaise(QStringLiteral("AMOUNT")))
                                .arg(kind * 16 + m)
                                .arg(column);
            }
        }
        sql += QStringLiteral("S%1 AS ").arg(g);
        if (kinds.size() == 1 && dialect.isSqlite()) {
            // The lines of an enrolment and head added up by month in one
            // pass (the connection's MONTH_SUMS), then read back month by
            // month. Every head's lines are summed and the run's heads kept:
            // one test per enrolment and head instead of one per line.
            sql += QStringLiteral("(SELECT SEM_ID, LEDGER_ID, ") + sums.join(QStringLiteral(", ")) +
                   QStringLiteral(
                       " FROM (SELECT L.SEM_ID, L.LEDGER_ID, MONTH_SUMS(L.FEE_MONTH, L.FEES_COLLECTED) "
                       "AS P FROM ") +
                   QLatin1String(kLineTables[kinds.first() - 1]) + enrolmentLines +
                   QStringLiteral(" GROUP BY L.SEM_ID, L.LEDGER_ID HAVING ") + runHeads +
                   QStringLiteral(")), ");
            continue;
        }
        QStringList lineParts;
        for (int kind : kinds)
            lineParts << QStringLiteral(
                             "SELECT L.SEM_ID, L.LEDGER_ID, %1 * 16 + %2 AS SLOT, L.FEES_COLLECTED "
                             "AS AMOUNT FROM %3")
                                 .arg(kind)
                                 .arg(monthNumber, QLatin1String(kLineTables[kind - 1])) +
                             lineWhere;
        if (dialect.isPostgres()) {
            // Per enrolment: its lines of the run's heads, summed per head.
            // OFFSET 0 keeps the lines a subquery of their own, so a single
            // family's month number is worked out once per line and not again
            // in each of the sums. (SEL's SEM_ID is already unique; asked as
            // DISTINCT, the planner expects fewer sums and keeps them in a
            // hash table for the final join instead of sorting every card row.)
            // MATERIALIZED: worked out once. When the planner expects a
            // handful of enrolments (a section, after the tables' statistics
            // are fresh) it would otherwise run the sums again for every card
            // row: seconds instead of milliseconds.
            sql +=
                QStringLiteral(
                    "MATERIALIZED (SELECT E.SEM_ID, X.* FROM (SELECT DISTINCT SEM_ID FROM SEL) E CROSS JOIN "
                    "LATERAL (SELECT LEDGER_ID, ") +
                sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
                lineParts.join(QStringLiteral(" UNION ALL ")) +
                QStringLiteral(" OFFSET 0) LN GROUP BY LEDGER_ID) X), ");
            continue;
        }
        // A single family's lines are kept apart (MATERIALIZED), or the
        // month number would be worked out again in every sum.
        sql += (kinds.size() == 1 ? QStringLiteral("MATERIALIZED ") : QString()) +
               QStringLiteral("(SELECT SEM_ID, LEDGER_ID, ") + sums.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM (") + lineParts.join(QStringLiteral(" UNION ALL ")) +
               QStringLiteral(") LN GROUP BY SEM_ID, LEDGER_ID), ");
    }

    // The groups and, per group and head, the twelve dues under the one dues
    // rule: the structure of the year for the group's section, type and head.
    sql += QStringLiteral("G AS (SELECT DISTINCT GROUP_NO, SEMESTER_ID, TYPE_KEY, IS_NEW FROM SEL), ");
    QStringList dueColumns;
    if (dues) {
        st.binds[QStringLiteral(":due_fy")] = r.dueYear;
        sql += QStringLiteral("ST AS (") +
               fees::FeeStructureReader::structureSql(
                   QStringLiteral("SEMESTER_ID IN (SELECT SEMESTER_ID FROM G)")) +
               QStringLiteral("), ");
        for (int m = 1; m <= 12; ++m)
            dueColumns << (r.hasMonth(m) ? fees::FeeStructureReader::dueExpressionByFlag(
                                               QStringLiteral("ST"), QStringLiteral("G.IS_NEW"), m)
                                         : QStringLiteral("0")) +
                              QStringLiteral(" AS ") + feeMonths().at(m - 1) + QStringLiteral("_DUE");
    }
    // Materialized, so each enrolment meets its group's rows by one look-up
    // instead of the structure being looked up per enrolment and head.
    sql += QStringLiteral("K AS MATERIALIZED (SELECT G.GROUP_NO, HD.LEDGER_ID, HD.LEDGER_NAME") +
           (dues ? QStringLiteral(", ") + dueColumns.join(QStringLiteral(", ")) : QString()) +
           QStringLiteral(" FROM G CROSS JOIN HEADS HD") +
           (dues ? QStringLiteral(" LEFT JOIN ST ON ST.SEMESTER_ID = G.SEMESTER_ID AND ST.LEDGER_ID = "
                                  "HD.LEDGER_ID AND ST.TYPE_KEY = G.TYPE_KEY")
                 : QString()) +
           QStringLiteral(")");

    QStringList amounts; // the 48 month expressions in the table's order
    for (const Family& f : kFamilies) {
        for (int m = 1; m <= 12; ++m) {
            const QString column = feeMonths().at(m - 1) + QLatin1String(f.suffix);
            if (!familyAsked(r, f.kind) || !r.hasMonth(m))
                amounts << QStringLiteral("0");
            else if (f.kind == 0)
                amounts << QStringLiteral("K.") + column;
            else // NULL when the enrolment and head have no line of the month; read as 0.
                amounts << QStringLiteral("COALESCE(S%1.%2, 0)").arg(groupOf.value(f.kind)).arg(column);
        }
    }
    sql += QStringLiteral(" INSERT INTO FEE_CARD (") + columns().join(QStringLiteral(", ")) +
           QStringLiteral(") SELECT SEL.STUDENT_ID, SEL.SEM_ID, SEL.UNIVERSITY_ID, SEL.COURSE_ID, "
                          "SEL.SEMESTER_ID, K.LEDGER_ID, SEL.REG_NO, SEL.REG_NO_NUM, SEL.STUDENT_NAME, "
                          "SEL.F_NAME, SEL.M_NAME, SEL.LOCAL_ADD, SEL.PERMANENT_ADD, SEL.PHONE1, SEL.PHONE2, "
                          "SEL.PHONE3, SEL.ADMIT_STATUS, SEL.STUDENT_STATUS, SEL.COURSE_NAME, "
                          "SEL.SEMESTER_NAME, K.LEDGER_NAME, ") +
           amounts.join(QStringLiteral(", ")) +
           // Each enrolment, then its group's heads: SQLite keeps the order a
           // CROSS JOIN is written in, so an enrolment's row is read once for
           // all its heads.
           QStringLiteral(" FROM SEL CROSS JOIN K");
    for (int g = 0; g < groups.size(); ++g)
        sql += QStringLiteral(" LEFT JOIN S%1 ON S%1.SEM_ID = SEL.SEM_ID AND S%1.LEDGER_ID = K.LEDGER_ID")
                   .arg(g);
    sql += QStringLiteral(" WHERE K.GROUP_NO = SEL.GROUP_NO");
    st.sql = sql;
    return st;
}

int FeeCardBuilder::build(const FeeCardRequest& r) {
    if (r.heads.isEmpty())
        throw std::invalid_argument("A fee card needs at least one fee head.");
    const Statement st = statement(r, m_db.dialect());
    // The work table is made outside the run's transaction: on PostgreSQL a
    // temporary table created inside a transaction that rolls back is gone again.
    ensureTable(m_db);
    const bool postgres = m_db.dialect().isPostgres();
    // PostgreSQL: the last card is emptied and committed before the run. A
    // TRUNCATE inside the run's transaction keeps the old file (and its pages
    // in the connection's buffers) until the commit, in case of a rollback,
    // so a firm's new rows found the buffers held by its last card and wrote
    // pages out to make room. Committed first, the old pages are freed and the
    // run writes into empty buffers; a failed run then leaves the card empty.
    // SQLite keeps its temporary tables in memory, and empties inside the run.
    if (postgres)
        m_db.exec(m_db.dialect().emptyTable(QStringLiteral("FEE_CARD")));
    db::Transaction tx(m_db);
    if (postgres)
        // The planner cannot tell how many enrolments a selection holds (its
        // conditions are on expressions) and, taking a section's seventy for
        // one, looks each card row's sums up by reading all of them: three
        // times the run. Joined by hashing, a run costs the same whatever the
        // estimate; the per-enrolment reads of the lines stay as they are
        // (they can be made no other way). For this run's transaction only.
        m_db.exec(QStringLiteral("SET LOCAL enable_nestloop = off"));
    if (!postgres)
        m_db.exec(m_db.dialect().emptyTable(QStringLiteral("FEE_CARD")));
    const int rows = SqlQuery::run(m_db, st.sql, st.binds);
    tx.commit();
    return rows;
}

} // namespace telvo::feecards
