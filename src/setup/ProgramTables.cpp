#include "setup/ProgramTables.h"

#include "platform/core/ErrorHandler.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Identifier.h"
#include "platform/db/RestoreMark.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "setup/BackupFile.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <algorithm>
#include <vector>

namespace telvo::setup {

namespace {

using db::SqlQuery;

// The schema the installation is in: where an unqualified TELVO_SCHEMA
// reaches through the login's search path (empty when none does).
QString installationSchema(db::Db& d) {
    return SqlQuery::scalar(d, QStringLiteral("SELECT n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid "
                                              "= c.relnamespace WHERE c.oid = to_regclass('telvo_schema') "
                                              "AND c.relkind IN ('r', 'p')"))
        .toString();
}

// The program's tables of schema :s as a common table expression "ours"
// (oid, name, owner), with the table names bound as :t0, :t1, ...
struct OwnTables {
    QString with;
    QVariantMap params;
};

OwnTables ownTables(const QString& schema) {
    OwnTables out;
    QStringList marks;
    const QStringList names = programTables();
    for (int i = 0; i < names.size(); ++i) {
        const QString mark = QStringLiteral(":t%1").arg(i);
        marks << mark;
        out.params.insert(mark, names[i].toLower());
    }
    out.params.insert(QStringLiteral(":s"), schema);
    out.with =
        QStringLiteral("WITH ours AS (SELECT c.oid, c.relname, c.relowner FROM pg_class c JOIN "
                       "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = :s AND c.relkind IN "
                       "('r', 'p') AND c.relname IN (%1)) ")
            .arg(marks.join(QStringLiteral(", ")));
    return out;
}

QList<QStringList> rows(db::Db& d, const QString& sql, const QVariantMap& params, int columns) {
    SqlQuery q(d, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QList<QStringList> out;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row << q.value(i).toString();
        out << row;
    }
    return out;
}

QStringList texts(db::Db& d, const QString& sql, const QVariantMap& params) {
    QStringList out;
    for (const QStringList& r : rows(d, sql, params, 1))
        out << r.value(0);
    return out;
}

QVariantMap with(QVariantMap p, const QString& name, const QVariant& value) {
    p.insert(name, value);
    return p;
}

[[noreturn]] void refuseInWords(const QString& sentence) {
    // A failure the program puts into words: no statement of its own to log.
    throw db::DbError(db::kGenericDbError, sentence);
}

// The server's lock wait of the rest of the transaction: what is left of
// the restore's wait (a lock free at once is still taken once it is spent).
void waitAtMostTheRest(db::Db& d, const QDeadlineTimer& waitEnds) {
    d.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(std::max<qint64>(1, waitEnds.remainingTime())));
}

// Takes every table of the program in one statement, before anything is
// changed. A session that reads them (a report) may hold one and ask for
// another meanwhile: each try waits less than the server takes to look for a
// deadlock, then lets go of what it took and tries again, until the
// restore's wait is spent (`waitEnds`, one wait for the gate and every try
// of the tables together). So the restore never holds a table while it
// waits for one in a circle.
void lockProgramTables(db::Db& d, const QStringList& tables, const QDeadlineTimer& waitEnds) {
    if (tables.isEmpty())
        return;
    const qint64 deadlockCheck =
        SqlQuery::scalar(d,
                         QStringLiteral("SELECT EXTRACT(EPOCH FROM CAST(current_setting('deadlock_timeout') "
                                        "AS INTERVAL)) * 1000"))
            .toLongLong();
    const qint64 each = std::max<qint64>(10, std::min<qint64>(500, deadlockCheck / 2));
    const QString lock =
        QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(tables.join(QStringLiteral(", ")));
    for (;;) {
        d.exec(QStringLiteral("SAVEPOINT telvo_restore_locks"));
        d.exec(QStringLiteral("SET LOCAL lock_timeout = %1")
                   .arg(std::max<qint64>(1, std::min(each, waitEnds.remainingTime()))));
        try {
            d.exec(lock);
            d.exec(QStringLiteral("RELEASE SAVEPOINT telvo_restore_locks"));
            waitAtMostTheRest(d, waitEnds);
            return;
        } catch (const db::DbError& e) {
            if (e.number() != db::kDbBusy && e.number() != db::kDbDeadlock)
                throw;
            d.exec(QStringLiteral("ROLLBACK TO SAVEPOINT telvo_restore_locks"));
            d.exec(QStringLiteral("RELEASE SAVEPOINT telvo_restore_locks"));
            if (waitEnds.hasExpired())
                throw;
        }
        QThread::msleep(std::clamp<qint64>(waitEnds.remainingTime(), 0, 20));
    }
}

// What the administrator attached to the program's tables that a restore
// cannot keep as it was, refused in words before anything changes.
void refuseWhatCannotBeKept(db::Db& d, const OwnTables& own) {
    // Row-level security that applies to the restoring login would hide
    // rows from it and refuse some of the rows it puts back.
    const QStringList secured =
        texts(d,
              own.with + QStringLiteral("SELECT format('%I.%I', CAST(:s AS TEXT), relname) FROM ours WHERE "
                                        "row_security_active(oid) ORDER BY 1"),
              own.params);
    if (!secured.isEmpty())
        refuseInWords(
            QStringLiteral("The row-level security of the tables %1 applies to this login, so a restore by "
                           "it could not bring every row back; restore as the tables' owner or as a login "
                           "that bypasses row-level security.")
                .arg(secured.join(QStringLiteral(", "))));

    // Another table's reference to a program's table, or another table
    // inheriting from one: a restore empties the program's tables, which
    // would empty or break that table too.
    const QList<QStringList> resting = rows(
        d,
        own.with +
            QStringLiteral(
                "SELECT format('%I.%I', dn.nspname, dc.relname), format('%I.%I', CAST(:s AS TEXT), "
                "o.relname), "
                "'refers to' FROM pg_constraint k JOIN ours o ON o.oid = k.confrelid JOIN pg_class dc ON "
                "dc.oid = k.conrelid JOIN pg_namespace dn ON dn.oid = dc.relnamespace WHERE k.contype = 'f' "
                "AND k.conrelid NOT IN (SELECT oid FROM ours) UNION SELECT format('%I.%I', dn.nspname, "
                "dc.relname), format('%I.%I', CAST(:s AS TEXT), o.relname), 'inherits from' FROM pg_inherits "
                "i JOIN ours o ON o.oid = i.inhparent JOIN pg_class dc ON dc.oid = i.inhrelid JOIN "
                "pg_namespace dn ON dn.oid = dc.relnamespace WHERE i.inhrelid NOT IN (SELECT oid FROM ours) "
                "ORDER BY 1, 2"),
        own.params, 3);
    if (!resting.isEmpty()) {
        QStringList said;
        for (const QStringList& r : resting)
            said << QStringLiteral("the table %1 %2 the program's table %3").arg(r[0], r[2], r[1]);
        refuseInWords(QStringLiteral("In the database %1; a restore empties the program's tables and fills "
                                     "them again, which would empty or break it, and it is not the "
                                     "program's to change.")
                          .arg(said.join(QStringLiteral(", "))));
    }
}

// The administrator's triggers and rules on the program's tables that are on:
// switched off while the restored rows go in (the rows come back as the
// backup holds them, and are not new entries), and on again after, as each
// was.
struct SwitchedOff {
    QStringList off, on;
};

SwitchedOff switchOffTriggersAndRules(db::Db& d, const OwnTables& own) {
    SwitchedOff out;
    const QList<QStringList> found = rows(
        d,
        own.with +
            QStringLiteral(
                "SELECT format('ALTER TABLE %I.%I DISABLE TRIGGER %I', CAST(:s AS TEXT), o.relname, "
                "t.tgname), "
                "format('ALTER TABLE %I.%I ENABLE %s TRIGGER %I', CAST(:s AS TEXT), o.relname, CASE "
                "t.tgenabled WHEN 'A' THEN 'ALWAYS' ELSE '' END, t.tgname) FROM pg_trigger t JOIN ours o ON "
                "o.oid = t.tgrelid WHERE NOT t.tgisinternal AND t.tgenabled IN ('O', 'A') UNION ALL SELECT "
                "format('ALTER TABLE %I.%I DISABLE RULE %I', CAST(:s AS TEXT), o.relname, r.rulename), "
                "format('ALTER TABLE %I.%I ENABLE %s RULE %I', CAST(:s AS TEXT), o.relname, CASE "
                "r.ev_enabled WHEN 'A' THEN 'ALWAYS' ELSE '' END, r.rulename) FROM pg_rewrite r JOIN ours o "
                "ON o.oid = r.ev_class WHERE r.rulename <> '_RETURN' AND r.ev_enabled IN ('O', 'A') ORDER BY "
                "1"),
        own.params, 2);
    for (const QStringList& r : found) {
        out.off << r[0];
        out.on << r[1];
    }
    for (const QString& st : std::as_const(out.off))
        d.exec(st);
    return out;
}

// The columns of the table `table` in schema `schema` that take values (not
// generated), in their order.
QStringList valueColumns(db::Db& d, const QString& schema, const QString& table) {
    return texts(
        d,
        QStringLiteral("SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                       "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = :s AND "
                       "c.relname = :t AND a.attnum > 0 AND NOT a.attisdropped AND a.attgenerated = '' "
                       "ORDER BY a.attnum NULLS FIRST"),
        {{QStringLiteral(":s"), schema}, {QStringLiteral(":t"), table}});
}

// The administrator's columns of the backup that a table of the work schema
// `work` lacks and its table of `schema` has, writable (not generated),
// added to the work table in their type there, so the backup's values of
// them go in with the rows; a name is matched exactly as the catalogue keeps
// it ("AREA_NAME" is not area_name). A generated column of the installation
// is never added as a plain one: the table computes it again.
AddColumns administratorsColumns(const QString& schema, const QString& work) {
    return [schema, work](db::Db& d, const QString& table, const QStringList& lacking) {
        QStringList added;
        for (const QString& c : lacking) {
            const QString type =
                SqlQuery::scalar(
                    d,
                    QStringLiteral("SELECT format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                                   "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON "
                                   "n.oid = c.relnamespace WHERE n.nspname = :s AND c.relname = "
                                   "LOWER(:t) AND a.attname = :c AND a.attnum > 0 AND NOT "
                                   "a.attisdropped AND a.attgenerated = ''"),
                    {{QStringLiteral(":s"), schema},
                     {QStringLiteral(":t"), table},
                     {QStringLiteral(":c"), c}})
                    .toString();
            if (type.isEmpty())
                continue;
            d.exec(QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3 %4")
                       .arg(db::quotedIdentifier(work), db::quotedIdentifier(table.toLower()),
                            db::quotedIdentifier(c), type));
            added << c;
        }
        return added;
    };
}

// Fills the program's tables of `schema` from those the backup was loaded
// into in `work`: emptied in one statement, then each filled with the rows
// of its twin. Refuses in words, before the tables are emptied, a column an
// administrator added that no restored row could fill.
void refill(db::Db& d, const OwnTables& own, const QString& schema, const QString& work) {
    const QStringList live = texts(
        d, own.with + QStringLiteral("SELECT relname FROM ours ORDER BY relname NULLS FIRST"), own.params);
    const QStringList loaded = texts(
        d,
        QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                       "n.nspname = :w AND c.relkind = 'r' ORDER BY c.relname NULLS FIRST"),
        {{QStringLiteral(":w"), work}});
    struct Fill {
        QString table;
        QStringList columns;
    };
    std::vector<Fill> fills;
    for (const QString& table : loaded) {
        if (!live.contains(table))
            refuseInWords(QStringLiteral("The database has no table %1.%2 for the restored rows of it.")
                              .arg(db::quotedIdentifier(schema), table));
        const QStringList columns = valueColumns(d, work, table);
        const QStringList there = valueColumns(d, schema, table);
        for (const QString& c : columns)
            if (!there.contains(c))
                refuseInWords(QStringLiteral("The table %1.%2 of the database has no column %3 for the "
                                             "restored rows.")
                                  .arg(schema, table, c));
        fills.push_back({table, columns});
    }
    // A column of the administrator's that must hold a value and has none
    // to take would refuse every restored row.
    const QStringList unfillable =
        texts(d,
              own.with +
                  QStringLiteral(
                      "SELECT format('%I of the table %I.%I', a.attname, CAST(:s AS TEXT), o.relname) FROM "
                      "ours o JOIN pg_attribute a ON a.attrelid = o.oid WHERE a.attnum > 0 AND NOT "
                      "a.attisdropped AND a.attnotnull AND NOT a.atthasdef AND a.attidentity = '' AND "
                      "a.attgenerated = '' AND NOT EXISTS (SELECT 1 FROM pg_attribute w JOIN pg_class wc ON "
                      "wc.oid = w.attrelid JOIN pg_namespace wn ON wn.oid = wc.relnamespace WHERE wn.nspname "
                      "= :w AND wc.relname = o.relname AND w.attname = a.attname AND w.attnum > 0 AND NOT "
                      "w.attisdropped) ORDER BY 1"),
              with(own.params, QStringLiteral(":w"), work));
    if (!unfillable.isEmpty())
        refuseInWords(QStringLiteral("The database's column %1 must hold a value and has no default, and the "
                                     "backup has none for it; a restore could not fill it.")
                          .arg(unfillable.join(QStringLiteral(", the column "))));

    // The identity and serial columns of the tables: they take the backup's
    // numbers (ALWAYS ones too), and their sequences then go on past the
    // largest of them. A serial column's default takes the next number of the
    // sequence it owns (not of any sequence merely owned by it). The table
    // is named by its oid: the server may call the function on a column of
    // another schema's table of the same name before it leaves that row out.
    const QList<QStringList> numbered = rows(
        d,
        own.with +
            QStringLiteral(
                "SELECT o.relname, a.attname, a.attidentity, q.seq FROM ours o JOIN pg_attribute a ON "
                "a.attrelid = o.oid CROSS JOIN LATERAL (SELECT pg_get_serial_sequence(CAST(CAST(o.oid AS "
                "regclass) AS TEXT), a.attname) AS seq) q WHERE a.attnum > 0 AND NOT a.attisdropped AND "
                "q.seq IS NOT NULL AND (a.attidentity <> '' OR EXISTS (SELECT 1 FROM pg_attrdef ad JOIN "
                "pg_depend dep ON dep.classid = CAST('pg_attrdef' AS regclass) AND dep.objid = ad.oid WHERE "
                "ad.adrelid = a.attrelid AND ad.adnum = a.attnum AND dep.refobjid = CAST(q.seq AS "
                "regclass)))"),
        own.params, 4);

    QStringList qualified;
    for (const QString& table : live)
        qualified << db::quotedIdentifier(schema) + QLatin1Char('.') + db::quotedIdentifier(table);
    d.exec(QStringLiteral("TRUNCATE TABLE ") + qualified.join(QStringLiteral(", ")));
    for (const Fill& f : fills) {
        QStringList cols;
        for (const QString& c : f.columns)
            cols << db::quotedIdentifier(c);
        const QString list = cols.join(QStringLiteral(", "));
        bool always = false;
        QStringList sequences; // column, sequence, ...
        for (const QStringList& n : numbered)
            if (n[0] == f.table && f.columns.contains(n[1])) {
                always = always || n[2] == QLatin1String("a");
                sequences << n[1] << n[3];
            }
        const QString sql = QStringLiteral("INSERT INTO %1.%2 (%3) %5SELECT %3 FROM %4.%2")
                                .arg(db::quotedIdentifier(schema), db::quotedIdentifier(f.table), list,
                                     db::quotedIdentifier(work),
                                     always ? QStringLiteral("OVERRIDING SYSTEM VALUE ") : QString());
        try {
            d.exec(sql);
        } catch (const db::DbError& e) {
            if (!e.refusesValue())
                throw;
            if (!e.toAppError().describedInWords)
                appendErrorLog(e.number(), e.description(), QStringLiteral("Restore: ") + sql.left(200));
            refuseInWords(QStringLiteral("The restored rows of the table %1.%2 are refused by what the "
                                         "database's administrator attached to it (a constraint, an index or "
                                         "a column of its own; the details are in catcherr.txt).")
                              .arg(schema, f.table));
        }
        // Moved only forward, where its next number is not past them (the
        // sequence's name as the catalogue quotes it).
        for (int i = 0; i + 1 < sequences.size(); i += 2)
            SqlQuery::scalar(
                d,
                QStringLiteral(
                    "SELECT setval(CAST(:q AS regclass), x.m) FROM (SELECT MAX(%1) AS m FROM %2.%3) "
                    "x CROSS JOIN %4 q JOIN pg_sequence s ON s.seqrelid = CAST(:q AS regclass) WHERE "
                    "s.seqincrement > 0 AND x.m >= CASE WHEN q.is_called THEN q.last_value + 1 ELSE "
                    "q.last_value END")
                    .arg(db::quotedIdentifier(sequences[i]), db::quotedIdentifier(schema),
                         db::quotedIdentifier(f.table), sequences[i + 1]),
                {{QStringLiteral(":q"), sequences[i + 1]}});
    }
}

} // namespace

void replaceProgramTables(db::Db& d, const std::function<void(const AddColumns&)>& loadNew,
                          const QDeadlineTimer& waitEnds) {
    // A login whose sessions are read-only is told so before it waits for anything.
    if (SqlQuery::scalar(d, QStringLiteral("SELECT current_setting('transaction_read_only')")).toString() ==
        QLatin1String("on"))
        throw db::DbError(db::kDbReadOnly, db::DbError::userMessage(db::kDbReadOnly));
    // The restore gate first, before any table: the saves under way end,
    // and those that begin meanwhile wait before they touch a table.
    waitAtMostTheRest(d, waitEnds);
    db::takeRestoreGate(d);
    QString schema = installationSchema(d);
    const bool installed = !schema.isEmpty();
    if (!installed) {
        db::Catalogue::makeCreationSchema(d);
        schema = db::Catalogue::creationSchema(d);
    }
    const OwnTables own = ownTables(schema);
    const QStringList present = texts(
        d,
        own.with +
            QStringLiteral(
                "SELECT format('%I.%I', CAST(:s AS TEXT), relname) FROM ours ORDER BY relname NULLS FIRST"),
        own.params);
    if (!installed && !present.isEmpty())
        refuseInWords(QStringLiteral("The database holds the tables %1, of the program's names, without "
                                     "the program's installation; they are not the program's to replace.")
                          .arg(present.join(QStringLiteral(", "))));
    if (!installed) {
        // Nothing of the program's there yet: the tables are made where the
        // login's search path makes them.
        db::Catalogue::putCreationSchemaFirst(d);
        loadNew({});
        return;
    }

    // The tables stay, with everything attached to them (indexes, triggers,
    // rules, policies and row-level security, comments, grants, owner,
    // statistics, publications, the views and functions resting on them):
    // they are emptied and filled again in place.
    lockProgramTables(d, present, waitEnds);
    refuseWhatCannotBeKept(d, own);
    // A start brings the installation to today's schema; so does a restore,
    // before it fills the tables with rows of today's schema.
    db::SchemaRunner(d).migrate();
    const OwnTables now = ownTables(schema); // tables today's schema added included
    const QStringList tablesNow = texts(
        d,
        now.with +
            QStringLiteral(
                "SELECT format('%I.%I', CAST(:s AS TEXT), relname) FROM ours ORDER BY relname NULLS FIRST"),
        now.params);
    lockProgramTables(d, tablesNow, waitEnds);

    // The backup is loaded into a work schema of this transaction alone,
    // brought to today's schema there, then copied into the tables.
    const QString work =
        QStringLiteral("telvo_restore_%1").arg(QRandomGenerator::global()->generate() % 100000000u);
    if (!SqlQuery::scalar(d, QStringLiteral("SELECT has_database_privilege(current_database(), 'CREATE')"))
             .toBool())
        refuseInWords(
            QStringLiteral("This login may not make the work schema a restore loads the backup into "
                           "(it needs the right CREATE on the database)."));
    const QString path =
        SqlQuery::scalar(d, QStringLiteral("SELECT current_setting('search_path')")).toString();
    d.exec(QStringLiteral("CREATE SCHEMA %1").arg(db::quotedIdentifier(work)));
    SqlQuery::scalar(d,
                     QStringLiteral("SELECT set_config('search_path', format('%I', CAST(:w AS TEXT)), true)"),
                     {{QStringLiteral(":w"), work}});
    loadNew(administratorsColumns(schema, work));
    SqlQuery::scalar(d, QStringLiteral("SELECT set_config('search_path', :p, true)"),
                     {{QStringLiteral(":p"), path}});

    const std::vector<db::DeclaredReference> references = [&] {
        QStringList upper;
        for (const QString& t : programTables())
            upper << t.toUpper();
        return takeReferencesOff(d, upper);
    }();
    const SwitchedOff switched = switchOffTriggersAndRules(d, now);
    refill(d, now, schema, work);
    putReferencesBack(d, references);
    for (const QString& st : switched.on)
        d.exec(st);
    d.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(db::quotedIdentifier(work)));
}

} // namespace telvo::setup
