// A restore over a PostgreSQL installation keeps what the database's
// administrator attached to the program's tables, every kind the catalogue
// can attach to a table, exactly as it was, and its triggers and rules do not
// act on the restored rows; what a restore could not keep is refused in
// words, naming the object and its table, before anything changes.
#include "BackupTarget.h"
#include "fixtures/PgRole.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/Catalogue.h"
#include "platform/db/SqlQuery.h"
#include "setup/BackupFile.h"
#include "setup/clsBackup.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using db::SqlQuery;
using test::Target;

namespace {

// The switch between the two kinds of installation the tests run on. A test that fetches a data
// column also called postgres hides this function by that name, so it has to call it as
// ::postgres().
bool postgres() {
    return test::TestDb::usePostgres();
}

// One kind of object attached to the table center_master (or resting on
// it): the statements that attach it, and a question to the catalogue
// whose answer shows it as it is.
struct Attached {
    // Labels the object's line in facts(), so a comparison that fails names the kind of object
    // that changed.
    const char* kind;
    // Run in list order and empty where there is nothing to attach. The placeholder is filled by
    // the test, which has the login, and only in those statements that hold it.
    QStringList statements; // "%1": the login a grant goes to
    // Must give one single value, because facts() reads it as a scalar. Where a table can have
    // several such objects, string_agg joins them into one text.
    QString fact;
};

// The one list that serves both to attach the objects and, through facts(), to read them before
// and after the restore. Its order matters: the rule writes into other_app.log, which the trigger
// entry creates, and the owner changes last. The schema other_app must exist first; Restored
// creates it.
QList<Attached> attachments() {
    // The cast finds the table by name at the moment of the query. A table dropped and created
    // again under the same name gets a new oid, so the first fact below would differ even if the
    // new table looked the same.
    const QString table = QStringLiteral("CAST('public.center_master' AS regclass)");
    return {
        {"the table itself (the same table, not one made anew)",
         {},
         QStringLiteral("SELECT CAST(%1 AS oid)").arg(table)},
        {"index",
         {QStringLiteral("CREATE INDEX admin_centre_names ON public.center_master (lower(center_name))")},
         QStringLiteral("SELECT string_agg(pg_get_indexdef(indexrelid), ';' ORDER BY 1) FROM pg_index WHERE "
                        "indrelid = %1")
             .arg(table)},
        {"constraint",
         {QStringLiteral(
             "ALTER TABLE public.center_master ADD CONSTRAINT admin_positive CHECK (center_id > 0)")},
         QStringLiteral(
             "SELECT string_agg(conname || ' ' || pg_get_constraintdef(oid) || ' ' || convalidated, "
             "';' ORDER BY conname) FROM pg_constraint WHERE conrelid = %1")
             .arg(table)},
        {"triggers, as each was switched",
         {QStringLiteral("CREATE TABLE other_app.log (what TEXT)"),
          // A rule acts with the rights of its table's owner (the last kind below).
          QStringLiteral("GRANT USAGE ON SCHEMA other_app TO %1"),
          QStringLiteral("GRANT INSERT ON other_app.log TO %1"),
          QStringLiteral("CREATE FUNCTION other_app.noted() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                         "INSERT INTO other_app.log VALUES (TG_NAME || ' ' || TG_OP); RETURN NULL; END $$"),
          QStringLiteral(
              "CREATE TRIGGER admin_on_rows AFTER INSERT OR UPDATE OR DELETE ON public.center_master "
              "FOR EACH ROW EXECUTE FUNCTION other_app.noted()"),
          QStringLiteral("CREATE TRIGGER admin_on_truncate AFTER TRUNCATE ON public.center_master FOR EACH "
                         "STATEMENT EXECUTE FUNCTION other_app.noted()"),
          QStringLiteral("CREATE TRIGGER admin_always AFTER INSERT ON public.center_master FOR EACH ROW "
                         "EXECUTE FUNCTION other_app.noted()"),
          QStringLiteral("ALTER TABLE public.center_master ENABLE ALWAYS TRIGGER admin_always"),
          QStringLiteral("CREATE TRIGGER admin_off AFTER INSERT ON public.center_master FOR EACH ROW EXECUTE "
                         "FUNCTION other_app.noted()"),
          QStringLiteral("ALTER TABLE public.center_master DISABLE TRIGGER admin_off")},
         QStringLiteral("SELECT string_agg(tgname || ' ' || CAST(tgenabled AS TEXT) || ' ' || "
                        "pg_get_triggerdef(oid), ';' "
                        "ORDER BY tgname) FROM pg_trigger WHERE tgrelid = %1 AND NOT tgisinternal")
             .arg(table)},
        {"rule",
         {QStringLiteral("CREATE RULE admin_rule AS ON INSERT TO public.center_master DO ALSO INSERT INTO "
                         "other_app.log VALUES ('rule')")},
         QStringLiteral("SELECT string_agg(rulename || ' ' || CAST(ev_enabled AS TEXT) || ' ' || "
                        "pg_get_ruledef(oid), ';') "
                        "FROM pg_rewrite WHERE ev_class = %1")
             .arg(table)},
        {"row-level security and its policies",
         {QStringLiteral("CREATE POLICY admin_policy ON public.center_master USING (center_id < 1000)"),
          QStringLiteral("ALTER TABLE public.center_master ENABLE ROW LEVEL SECURITY"),
          QStringLiteral("ALTER TABLE public.center_master FORCE ROW LEVEL SECURITY")},
         QStringLiteral("SELECT CAST(c.relrowsecurity AS TEXT) || ' ' || CAST(c.relforcerowsecurity AS TEXT) "
                        "|| ' ' || (SELECT "
                        "string_agg(polname || ' ' || CAST(polcmd AS TEXT) || ' ' || pg_get_expr(polqual, "
                        "polrelid), ';') FROM "
                        "pg_policy WHERE polrelid = c.oid) FROM pg_class c WHERE c.oid = %1")
             .arg(table)},
        {"comments of the table and of a column",
         {QStringLiteral("COMMENT ON TABLE public.center_master IS 'The centres, kept by the office'"),
          QStringLiteral("COMMENT ON COLUMN public.center_master.center_name IS 'As printed'")},
         QStringLiteral("SELECT obj_description(%1, 'pg_class') || ' / ' || col_description(%1, 2)")
             .arg(table)},
        {"grants of the table and of a column",
         {QStringLiteral("GRANT SELECT ON public.center_master TO %1"),
          QStringLiteral("GRANT UPDATE (center_name) ON public.center_master TO %1")},
         QStringLiteral(
             "SELECT CAST(c.relacl AS TEXT) || ' / ' || (SELECT string_agg(attname || '=' || CAST(attacl AS "
             "TEXT), "
             "';') FROM pg_attribute WHERE attrelid = c.oid AND attacl IS NOT NULL) FROM pg_class c "
             "WHERE c.oid = %1")
             .arg(table)},
        {"publication",
         {QStringLiteral("CREATE PUBLICATION admin_centres FOR TABLE public.center_master")},
         QStringLiteral("SELECT string_agg(pubname, ';') FROM pg_publication_tables WHERE tablename = "
                        "'center_master'")},
        {"statistics object",
         {QStringLiteral("CREATE STATISTICS other_app.admin_stats ON center_name, center_code FROM "
                         "public.center_master")},
         QStringLiteral("SELECT string_agg(pg_get_statisticsobjdef(oid), ';') FROM pg_statistic_ext WHERE "
                        "stxrelid = %1")
             .arg(table)},
        {"sequence owned by a column",
         {QStringLiteral(
             "CREATE SEQUENCE public.admin_centre_seq OWNED BY public.center_master.center_code")},
         QStringLiteral(
             "SELECT string_agg(CAST(CAST(d.objid AS regclass) AS TEXT), ';' ORDER BY 1) FROM pg_depend d "
             "JOIN pg_class s ON s.oid = d.objid WHERE d.refobjid = %1 AND d.deptype = 'a' AND s.relkind = "
             "'S'")
             .arg(table)},
        {"view on it",
         {QStringLiteral("CREATE VIEW other_app.centres AS SELECT center_name FROM public.center_master")},
         QStringLiteral("SELECT pg_get_viewdef(CAST('other_app.centres' AS regclass))")},
        {"column of the administrator's, with a default",
         {QStringLiteral("ALTER TABLE public.center_master ADD COLUMN admin_note TEXT DEFAULT 'seen'")},
         QStringLiteral("SELECT string_agg(attname || ' ' || format_type(atttypid, atttypmod), ';' ORDER BY "
                        "attnum) FROM pg_attribute WHERE attrelid = %1 AND attnum > 0 AND NOT attisdropped")
             .arg(table)},
        {"storage settings, replica identity, column statistics target",
         {QStringLiteral("ALTER TABLE public.center_master SET (fillfactor = 70)"),
          QStringLiteral("ALTER TABLE public.center_master REPLICA IDENTITY FULL"),
          QStringLiteral("ALTER TABLE public.center_master ALTER COLUMN center_name SET STATISTICS 500")},
         QStringLiteral("SELECT CAST(c.reloptions AS TEXT) || ' ' || CAST(c.relreplident AS TEXT) || ' ' || "
                        "(SELECT CAST(attstattarget AS TEXT) "
                        "FROM pg_attribute WHERE attrelid = c.oid AND attname = 'center_name') FROM pg_class "
                        "c WHERE c.oid = %1")
             .arg(table)},
        // After the changes of the table: a column of its row type stops them.
        {"function and column of its row type",
         {QStringLiteral(
              "CREATE FUNCTION other_app.centre_name(c public.center_master) RETURNS TEXT LANGUAGE "
              "sql AS 'SELECT c.center_name'"),
          QStringLiteral("CREATE TABLE other_app.snapshots (c public.center_master)"),
          QStringLiteral("INSERT INTO other_app.snapshots SELECT m FROM public.center_master m")},
         QStringLiteral(
             "SELECT (SELECT string_agg(other_app.centre_name(c), ';') FROM other_app.snapshots)")},
        // Last: the statements above are the server administrator's own.
        {"owner",
         {QStringLiteral("ALTER TABLE public.center_master OWNER TO %1")},
         QStringLiteral("SELECT pg_get_userbyid(relowner) FROM pg_class WHERE oid = %1").arg(table)},
    };
}

// Centre 2 is the marker of these tests: the backup holds it as NORTH, and the tests rename it to
// CHANGED SINCE afterwards. Its name therefore tells whether the backup's rows are in the table.
QString centreName(db::Db& d) {
    return SqlQuery::scalar(d, QStringLiteral("SELECT CENTER_NAME FROM CENTER_MASTER WHERE CENTER_ID = 2"))
        .toString();
}

// Runs each statement as the server's administrator in the database `name`.
void asAdministrator(const QString& name, const QStringList& statements) {
    // The administrator's settings, pointed at the wanted database. Each call opens a connection
    // of its own, so nothing set in one session carries over to the next call.
    db::ConnectionSettings s = test::TestDb::postgresAdmin();
    s.databaseName = name;
    db::Db a;
    a.open(s);
    for (const QString& st : statements) {
        // No transaction is begun here, so when a statement fails, those before it are not undone
        // here and those after it are not run.
        try {
            a.exec(st);
        } catch (const db::DbError& e) {
            // Callers pass whole lists of statements, so the log names the one that failed, with
            // the engine's text. The error is then passed on, as a test must not continue with
            // half of its objects attached.
            qWarning("%s: %s", qPrintable(st), qPrintable(e.engineText() + e.description()));
            throw;
        }
    }
}

// One line for each kind, in the order of attachments(), so that two results compare line by line.
// It works only once the attached objects exist; before that, some of the questions name things
// the database lacks.
QStringList facts(const QString& name) {
    db::ConnectionSettings s = test::TestDb::postgresAdmin();
    s.databaseName = name;
    db::Db a;
    a.open(s);
    QStringList out;
    for (const Attached& at : attachments()) {
        try {
            // Both values go into one call of arg, which fills them in a single pass. A percent
            // sign with a digit in the catalogue's text is then not taken for a placeholder.
            out << QStringLiteral("%1: %2").arg(QLatin1String(at.kind),
                                                SqlQuery::scalar(a, at.fact).toString());
        } catch (const db::DbError& e) {
            // A question that fails becomes a line of its own and the others are still asked. The
            // caller looks for the words ": not readable" to find such lines, so the two texts
            // must stay the same.
            out << QStringLiteral("%1: not readable (%2)").arg(QLatin1String(at.kind), e.engineText());
        }
    }
    return out;
}

// The test database with a centre, backed up, restored into a database of
// its own, and changed there since.
struct Restored {
    // The members are built in this order and depend on it: file needs the path of dir, and target
    // is made from t. Moving one above what it uses would read an object not yet built.
    test::TestDb t;
    // Removes its folder, and the backup file with it, when the object goes, so a Restored has to
    // outlive each restore from its file.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("school.bkf"));
    Target target{t};
    // Receives the grants and the ownership of the attached objects, and in one of the refusal
    // cases is the login that restores.
    test::PgRole login{QStringLiteral("NOCREATEDB")};
    // A constructor cannot end a test with QVERIFY, so it leaves this false when the backup or the
    // first restore fails. Each test checks it before going on.
    bool ready = false;

    // Leaves the target as an installation with a history: the backup's rows came in by a first
    // restore, then one was changed. A second restore from the same file therefore has something
    // to put back.
    Restored() {
        SqlQuery::run(QStringLiteral("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE, "
                                     "CENTER_CODE_NUM) VALUES (2, 'NORTH', '02', 7654321)"));
        QString error;
        // The backup must succeed before the restore is tried, which the short circuit of ||
        // ensures. The target is a database apart from the test's own, so the source stays as it
        // was backed up.
        if (!test::backUp(t, file) || !test::restore(t.settings(), target, file, &error))
            return;
        // Done after the first restore, so neither the schema nor the new name is in the backup
        // file. The schema gives the administrator's objects a place outside the program's.
        asAdministrator(target.name, {QStringLiteral("CREATE SCHEMA other_app"),
                                      QStringLiteral("UPDATE CENTER_MASTER SET CENTER_NAME = 'CHANGED SINCE' "
                                                     "WHERE CENTER_ID = 2")});
        ready = true;
    }
};

// The work schemas of restores left in the database `name`: none may be.
QStringList workSchemasLeft(const QString& name) {
    // Read as the administrator, so that the answer does not depend on which login ran the
    // restore.
    db::ConnectionSettings s = test::TestDb::postgresAdmin();
    s.databaseName = name;
    db::Db a;
    a.open(s);
    // In LIKE a bare underscore matches one character of whatever kind. The backslash makes it a
    // plain underscore, and it is doubled because C++ takes one of the two.
    SqlQuery q(a, QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'telvo\\_restore\\_%' "
                                 "ORDER BY 1"));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The centres' values of the column `column` ("id=value"), or "no column"
// when the table has none.
QStringList valuesOf(db::Db& d, const QString& column) {
    // Lets a test compare a column's contents in one step, even when the column may be missing.
    // For the generated column of the tests below, centre 2 gives "2=15308642", twice its code
    // number 7654321.
    const QString table = QStringLiteral("CENTER_MASTER");
    // Generated columns are asked for separately and added, so that a column counts as present in
    // either form. The case is ignored because PostgreSQL folds unquoted names to lower case while
    // SQLite keeps them as written. Without this look, selecting a missing column would be an
    // error instead of an answer.
    if (!(db::Catalogue::columnNames(d, table) + db::Catalogue::generatedColumns(d, table))
             .contains(column, Qt::CaseInsensitive))
        return {QStringLiteral("no column")};
    // The name goes in without quotes, so this suits plain names only; one with a space or with
    // capitals that matter needs its own query. The order by id makes two lists comparable.
    SqlQuery q(d, QStringLiteral("SELECT CENTER_ID, %1 FROM CENTER_MASTER ORDER BY CENTER_ID").arg(column));
    q.exec();
    QStringList out;
    // A null is written as the word null, so it does not compare equal to an empty text.
    while (q.next())
        out << QStringLiteral("%1=%2").arg(
            q.value(0).toString(), q.value(1).isNull() ? QStringLiteral("null") : q.value(1).toString());
    return out;
}

// Runs the statements on the test's own database: as the server's
// administrator on PostgreSQL.
void onTheInstallation(const test::TestDb& t, const QStringList& statements) {
    // The columns have to come from the administrator's login and not from the program's own, as
    // they would on a real server. SQLite has no logins, so there the statements go through the
    // program's main connection.
    if (postgres()) {
        asAdministrator(t.settings().databaseName, statements);
        return;
    }
    for (const QString& st : statements)
        SqlQuery::run(st);
}

} // namespace

// Each test makes its own databases, so the tests can run alone or in any order. A slot whose name
// ends in _data fills the table of cases for the slot of the same name, which then runs once for
// each row.
class TestRestoreAttachments : public QObject {
    Q_OBJECT
private slots:
    // Attaches every kind at once, notes the facts, restores over the installation and notes them
    // again. The row itself must have changed back while the facts have not, and the log table
    // shows whether a trigger or the rule acted meanwhile.
    void attachedObjectsStayAsTheyWere() {
        if (!postgres())
            QSKIP("an embedded database file holds the program's tables alone");
        // Gathers the messages the program would show. The test ends by requiring that there were
        // none, so the restore did not stop to tell the user anything.
        ScriptedMessagesGuard msgs;
        Restored r;
        QVERIFY(r.ready);
        for (const Attached& at : attachments()) {
            // The login's name exists only now, so the placeholders are filled here. A statement
            // without one is passed on unchanged, since arg on such a text only prints a warning.
            QStringList statements;
            for (const QString& st : at.statements)
                statements << (st.contains(QLatin1String("%1")) ? st.arg(r.login.name) : st);
            // Run kind by kind in the list's order, since later kinds rest on tables and schemas
            // that earlier ones set up.
            asAdministrator(r.target.name, statements);
        }
        // Starts the log from nothing, so that the count after the restore speaks of the restore
        // alone.
        asAdministrator(r.target.name, {QStringLiteral("DELETE FROM other_app.log")});
        // Taken after everything is attached and before the restore; this is the state that has to
        // come back word for word.
        const QStringList before = facts(r.target.name);
        // Each fact is read (a question the server cannot answer would
        // compare equal to itself).
        QCOMPARE(before.filter(QStringLiteral(": not readable")).join(QLatin1Char('\n')), QString());

        QString error;
        QVERIFY2(test::restore(r.t.settings(), r.target, r.file, &error), qPrintable(error));
        // Covers the oid of the table too, so a restore that dropped the table and made a faithful
        // copy would still fail here.
        QCOMPARE(facts(r.target.name), before);
        QCOMPARE(workSchemasLeft(r.target.name), QStringList());
        // Without this, a restore that did nothing would pass the comparison above. NORTH shows
        // that the backup's rows did replace the changed one.
        QCOMPARE(centreName(*r.target.open()), QStringLiteral("NORTH"));
        db::ConnectionSettings s = test::TestDb::postgresAdmin();
        s.databaseName = r.target.name;
        db::Db a;
        a.open(s);
        // Neither the triggers nor the rule acted on the restored rows.
        QCOMPARE(SqlQuery::scalar(a, QStringLiteral("SELECT COUNT(*) FROM other_app.log")).toInt(), 0);
        // Still on, as they were, for the rows saved after the restore.
        SqlQuery::run(a, QStringLiteral("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE, "
                                        "CENTER_CODE_NUM) VALUES (3, 'SOUTH', '03', 1)"));
        // One insert must leave three lines: the row trigger, the trigger set to fire always, and
        // the rule. The trigger switched off stays silent, and the one on TRUNCATE is not
        // concerned by an insert. Sorting the lines keeps the result free of the order in which
        // they fired.
        QCOMPARE(SqlQuery::scalar(a, QStringLiteral("SELECT string_agg(what, ',' ORDER BY what) FROM "
                                                    "other_app.log"))
                     .toString(),
                 QStringLiteral("admin_always INSERT,admin_on_rows INSERT,rule"));
        QVERIFY(msgs->shown.empty());
    }

    // A column the administrator added to a program's table, the backup
    // taken after it: the backup says what becomes of it, a new installation
    // takes the backup without the column, and a restore over the same
    // installation puts the backup's values back into it (a generated one is
    // computed again; an identity or serial column's sequence goes on past
    // the restored numbers).
    void administratorsColumnsMoveWithTheOffice_data() {
        // Written in lower case, as PostgreSQL stores an unquoted name. The test turns it to upper
        // case where it expects the name in a notice.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("sqlite");   // adds it on SQLite (none: not on SQLite)
        QTest::addColumn<QStringList>("postgres"); // adds it on PostgreSQL
        QTest::addColumn<QStringList>("changed");  // changes it after the backup (PostgreSQL)
        // Chooses the expected notices: a generated column's values are not written to the file,
        // so there is nothing to leave out on restoring.
        QTest::addColumn<bool>("generated");
        // True where a sequence fills the column, which adds a check on the next number it gives.
        QTest::addColumn<bool>("numbered");
        // Only centre 2 gets true, the other keeps the default false. If a restore merely let the
        // default fill the column, centre 2 would come back false and the comparison would fail.
        // The later change flips both rows.
        QTest::newRow("with a default")
            << QStringLiteral("checked")
            << QStringList{QStringLiteral(
                               "ALTER TABLE CENTER_MASTER ADD COLUMN CHECKED boolean NOT NULL DEFAULT false"),
                           QStringLiteral("UPDATE CENTER_MASTER SET CHECKED = 1 WHERE CENTER_ID = 2")}
            << QStringList{QStringLiteral(
                               "ALTER TABLE CENTER_MASTER ADD COLUMN CHECKED boolean NOT NULL DEFAULT false"),
                           QStringLiteral("UPDATE CENTER_MASTER SET CHECKED = true WHERE CENTER_ID = 2")}
            << QStringList{QStringLiteral("UPDATE CENTER_MASTER SET CHECKED = NOT CHECKED")} << false
            << false;
        // A generated column cannot be written to, so the change goes to the number it is computed
        // from: 7654321 gives 15308642, and one more gives 15308644 until the restore. SQLite's
        // ALTER TABLE can add such a column only as VIRTUAL, hence the different form there.
        QTest::newRow("generated")
            << QStringLiteral("code_twice")
            << QStringList{QStringLiteral("ALTER TABLE CENTER_MASTER ADD COLUMN CODE_TWICE INTEGER AS "
                                          "(CENTER_CODE_NUM * 2) VIRTUAL")}
            << QStringList{QStringLiteral("ALTER TABLE CENTER_MASTER ADD COLUMN CODE_TWICE BIGINT GENERATED "
                                          "ALWAYS AS (CENTER_CODE_NUM * 2) STORED")}
            << QStringList{QStringLiteral("UPDATE CENTER_MASTER SET CENTER_CODE_NUM = CENTER_CODE_NUM + 1")}
            << true << false;
        // Adding the column numbers the two centres 1 and 2. An ALWAYS identity can be updated
        // only to DEFAULT, which draws 3 and 4. With the sequence then set to 2, the next number
        // would repeat a restored one unless the restore moves the sequence on.
        QTest::newRow("identity, always")
            << QStringLiteral("office_no") << QStringList{}
            << QStringList{QStringLiteral(
                   "ALTER TABLE CENTER_MASTER ADD COLUMN OFFICE_NO INTEGER GENERATED ALWAYS AS IDENTITY")}
            // Numbers changed since, the sequence put behind the backup's.
            << QStringList{QStringLiteral("UPDATE CENTER_MASTER SET OFFICE_NO = DEFAULT"),
                           QStringLiteral("ALTER TABLE CENTER_MASTER ALTER COLUMN OFFICE_NO RESTART WITH 2")}
            << false << true;
        // The same trap as for the identity, with a sequence that stands apart from the column's
        // definition. The numbers 1 and 2 become 11 and 12, and the sequence goes back to 2. Its
        // name is the one PostgreSQL makes from the table and the column.
        QTest::newRow("serial")
            << QStringLiteral("office_serial") << QStringList{}
            << QStringList{QStringLiteral("ALTER TABLE CENTER_MASTER ADD COLUMN OFFICE_SERIAL SERIAL")}
            << QStringList{QStringLiteral("UPDATE CENTER_MASTER SET OFFICE_SERIAL = OFFICE_SERIAL + 10"),
                           QStringLiteral("ALTER SEQUENCE center_master_office_serial_seq RESTART WITH 2")}
            << false << true;
    }
    // Follows one column through its life: added, backed up, restored into a new database,
    // changed, and restored over the installation it came from. At each stage both the values and
    // the notice to the user are checked.
    void administratorsColumnsMoveWithTheOffice() {
        QFETCH(QString, column);
        QFETCH(QStringList, sqlite);
        // From here on the plain name means this list of statements, so the function is called
        // with :: in front.
        QFETCH(QStringList, postgres);
        QFETCH(QStringList, changed);
        QFETCH(bool, generated);
        QFETCH(bool, numbered);
        // An empty list marks a kind of column that SQLite does not have.
        if (!::postgres() && sqlite.isEmpty())
            QSKIP("SQLite has no such column");
        ScriptedMessagesGuard msgs;
        test::TestDb t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("school.bkf"));
        SqlQuery::run(QStringLiteral("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE, "
                                     "CENTER_CODE_NUM) VALUES (2, 'NORTH', '02', 7654321)"));
        // Comes after the insert, so that both centres exist when the column is added and each
        // gets a value or a number in it.
        onTheInstallation(t, ::postgres() ? postgres : sqlite);
        const QStringList backedUp = valuesOf(db::Db::main(), column);
        // Also proves that the column was found, since valuesOf answers a missing one with a
        // single entry.
        QCOMPARE(backedUp.size(), 2);

        // Uses the class directly instead of the test helper, because the notice it keeps after
        // the backup is part of what is tested.
        setup::clsBackup b;
        b.setConnection(t.settings());
        // For SQLite the database is named by the path of its file.
        b.setDatabaseName(::postgres() ? t.settings().databaseName : t.settings().sqliteFile);
        b.setFileName(file);
        QVERIFY2(b.backup(), qPrintable(b.lastError()));
        const QString named = QStringLiteral("CENTER_MASTER.") + column.toUpper();
        // The two texts are whole sentences shown to the user, so they are compared word for word.
        // The first says that the values are not in the file, the second that they are, and where
        // a restore will put them.
        QCOMPARE(b.notice(),
                 generated
                     ? QStringLiteral("The backup file %1 leaves out the generated columns %2: a table "
                                      "that has them computes them again.")
                           .arg(file, named)
                     : QStringLiteral("The backup file %1 holds the columns %2, which the database's "
                                      "administrator added to the program's tables: a restore puts them "
                                      "back only into a table that has such a column, and leaves them "
                                      "out of every other: a new installation has none of them, and "
                                      "neither has a database restored on SQLite.")
                           .arg(file, named));

        // A new installation takes it, without the column.
        {
            // Lives in a block of its own, so the fresh database and the connection to it end
            // before the restore over the installation begins.
            Target fresh{t};
            setup::clsBackup into;
            into.setConnection(t.settings());
            into.setDatabaseName(fresh.name);
            into.setFileName(file);
            QVERIFY2(into.restore(), qPrintable(into.lastError()));
            // For a generated column there is nothing to report, as the file holds no values of
            // it. In the other cases the values are there but find no column, and the user is told
            // which were dropped.
            QCOMPARE(into.notice(), generated
                                        ? QString()
                                        : QStringLiteral("The backup file %1 holds the columns %2, which "
                                                         "the restored tables do not have; they were left "
                                                         "out.")
                                              .arg(file, named));
            auto d = fresh.open();
            QCOMPARE(centreName(*d), QStringLiteral("NORTH"));
            // The office's rows arrive, but the administrator's column is not created along with
            // them.
            QCOMPARE(valuesOf(*d, column), QStringList{QStringLiteral("no column")});
        }

        // Over the same installation: the backup's values come back into the
        // column where the database keeps it (PostgreSQL); SQLite's restored
        // file holds the program's tables alone.
        SqlQuery::run(
            QStringLiteral("UPDATE CENTER_MASTER SET CENTER_NAME = 'CHANGED SINCE' WHERE CENTER_ID = 2"));
        if (::postgres()) {
            onTheInstallation(t, changed);
            // Makes sure the change took hold. Otherwise the later comparison with the backed-up
            // values would pass even if the restore left the column alone.
            QVERIFY(valuesOf(db::Db::main(), column) != backedUp);
        }
        // A new object, so its notice can come only from this restore and not from the backup
        // before it.
        setup::clsBackup r;
        r.setConnection(t.settings());
        r.setDatabaseName(b.databaseName());
        r.setFileName(file);
        QVERIFY2(r.restore(), qPrintable(r.lastError()));
        // A notice is due in one case only: SQLite with a plain column, whose values the restored
        // file has no place for. On PostgreSQL the column is there to take them, and a generated
        // one was not in the file at all.
        QCOMPARE(r.notice().isEmpty(), ::postgres() || generated);
        // Read through the program's main connection, which must therefore see the restored rows
        // after its own database was restored over.
        QCOMPARE(centreName(db::Db::main()), QStringLiteral("NORTH"));
        if (!::postgres()) {
            QCOMPARE(valuesOf(db::Db::main(), column), QStringList{QStringLiteral("no column")});
        } else {
            QCOMPARE(workSchemasLeft(t.settings().databaseName), QStringList());
            QCOMPARE(valuesOf(db::Db::main(), column), backedUp);
            // Equal values alone would not show a sequence left behind; that appears only when the
            // next row asks it for a number.
            if (numbered) {
                // The next centre takes a number of its own, past the restored ones.
                SqlQuery::run(
                    QStringLiteral("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE, "
                                   "CENTER_CODE_NUM) VALUES (3, 'SOUTH', '03', 1)"));
                // The insert leaves the column out, so its number comes from the sequence. Left at
                // 2, where the change put it, the sequence would give 2, which is not above a
                // restored 2.
                const qint64 next =
                    SqlQuery::scalar(
                        QStringLiteral("SELECT %1 FROM CENTER_MASTER WHERE CENTER_ID = 3").arg(column))
                        .toLongLong();
                // Each entry has the form "id=value", so the part after the equals sign is the
                // number. The new one must be above every restored number, not merely different
                // from them.
                for (const QString& v : backedUp)
                    QVERIFY2(next > v.section(QLatin1Char('='), 1).toLongLong(), qPrintable(v));
            }
        }
        QVERIFY(msgs->shown.empty());
    }

    // The backup is loaded and brought to today's schema in the restore's
    // work schema, the only schema on its search path then (nothing of the
    // installation's is seen or made there), and the work schema goes with
    // the restore.
    void backupIsLoadedInTheWorkSchemaAlone() {
        if (!postgres())
            QSKIP("an embedded database file is one schema");
        ScriptedMessagesGuard msgs;
        Restored r;
        QVERIFY(r.ready);
        // Filled by the function given to setAfterLoad while restore() runs, through a reference,
        // so it is declared before the object that holds the function.
        QStringList seen;
        setup::clsBackup b;
        b.setConnection(r.t.settings());
        b.setDatabaseName(r.target.name);
        b.setFileName(r.file);
        // Gets the restore's own connection at a moment no later query could see, since the work
        // schema is gone by the end. With false, current_schemas leaves out the schemas PostgreSQL
        // searches unasked, such as pg_catalog, and lists only those on the path that exist.
        b.setAfterLoad([&seen](db::Db& d) {
            SqlQuery q(d, QStringLiteral("SELECT unnest(current_schemas(false))"));
            q.exec();
            while (q.next())
                seen << q.value(0).toString();
        });
        QVERIFY2(b.restore(), qPrintable(b.lastError()));
        // Fails if the function was not called or if a second schema was on the path, and allows
        // the first entry to be read on the next line.
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].startsWith(QLatin1String("telvo_restore_")), qPrintable(seen[0]));
        // The name seen during the load must no longer be in the catalogue once the restore is
        // over.
        QCOMPARE(workSchemasLeft(r.target.name), QStringList());
        QCOMPARE(centreName(*r.target.open()), QStringLiteral("NORTH"));
    }

    // A column the backup holds values of that the installation has since
    // made a generated one: the table computes it again, and the backup's
    // values of it are left out and named, never put into a column added
    // as a plain one.
    void columnGeneratedSinceIsComputedAgain() {
        if (!postgres())
            QSKIP("an embedded database file holds the program's tables alone");
        ScriptedMessagesGuard msgs;
        test::TestDb t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("school.bkf"));
        SqlQuery::run(QStringLiteral("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE, "
                                     "CENTER_CODE_NUM) VALUES (2, 'NORTH', '02', 7654321)"));
        // The space and the capitals make quotes necessary wherever the name is used, including in
        // the notice. Every centre gets 5, a value the later formula does not give for centre 2,
        // so a 5 coming back from the file would show.
        onTheInstallation(t, {QStringLiteral("ALTER TABLE CENTER_MASTER ADD COLUMN \"Code Thrice\" BIGINT"),
                              QStringLiteral("UPDATE CENTER_MASTER SET \"Code Thrice\" = 5")});
        QVERIFY(test::backUp(t, file));
        // Dropped and added again under the same name, so the file's values still match a column
        // by name but may no longer be written into it.
        onTheInstallation(t, {QStringLiteral("ALTER TABLE CENTER_MASTER DROP COLUMN \"Code Thrice\""),
                              QStringLiteral("ALTER TABLE CENTER_MASTER ADD COLUMN \"Code Thrice\" BIGINT "
                                             "GENERATED ALWAYS AS (CENTER_CODE_NUM * 3) STORED")});
        setup::clsBackup r;
        r.setConnection(t.settings());
        r.setDatabaseName(t.settings().databaseName);
        r.setFileName(file);
        QVERIFY2(r.restore(), qPrintable(r.lastError()));
        // The expected notice is built by the program's own function, so this checks which column
        // is named, quotes included, and not the wording around it.
        QCOMPARE(r.notice(), setup::leftOutWords(file, {QStringLiteral("CENTER_MASTER.\"Code Thrice\"")}));
        // Three times 7654321 is 22962963, computed from the restored code number; the file's 5
        // would show that the old value was used.
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT \"Code Thrice\" FROM CENTER_MASTER WHERE CENTER_ID = 2"))
                .toLongLong(),
            22962963);
        // Checks every centre, not just the second. IS DISTINCT FROM also counts a row where only
        // one side is null, which a plain comparison would pass over, and treats two nulls as
        // equal.
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM CENTER_MASTER WHERE \"Code Thrice\" IS "
                                            "DISTINCT FROM CENTER_CODE_NUM * 3"))
                .toInt(),
            0);
        QVERIFY(msgs->shown.empty());
    }

    // The references on the program's tables stay through a restore over
    // the installation as they were, each with its comment: an
    // administrator's reference from a program's table to a table of a
    // schema of his own, and the program's own references with a comment an
    // administrator gave one; an administrator's table beside the program's
    // keeps its reference to another schema too.
    void referencesAndTheirCommentsStay() {
        if (!postgres())
            QSKIP("an embedded database file holds the program's tables alone");
        ScriptedMessagesGuard msgs;
        Restored r;
        QVERIFY(r.ready);
        asAdministrator(
            r.target.name,
            {QStringLiteral("CREATE TABLE other_app.codes (code VARCHAR(10) PRIMARY KEY)"),
             QStringLiteral(
                 "INSERT INTO other_app.codes SELECT DISTINCT center_code FROM public.center_master "
                 "WHERE center_code IS NOT NULL"),
             QStringLiteral("ALTER TABLE public.center_master ADD CONSTRAINT \"Admin's code\" FOREIGN KEY "
                            "(center_code) REFERENCES other_app.codes (code)"),
             QStringLiteral("COMMENT ON CONSTRAINT \"Admin's code\" ON public.center_master IS 'Kept by the "
                            "office''s other program'"),
             QStringLiteral("CREATE TABLE public.admin_notes (code VARCHAR(10) REFERENCES other_app.codes)"),
             // A reference of a column whose name holds a comma and a quote.
             QStringLiteral("ALTER TABLE public.center_master ADD COLUMN \"code, \"\"kept\"\"\" VARCHAR(10) "
                            "REFERENCES other_app.codes"),
             QStringLiteral("UPDATE public.center_master SET \"code, \"\"kept\"\"\" = center_code"),
             QStringLiteral(
                 "DO $$ DECLARE k record; BEGIN SELECT conname, CAST(conrelid AS regclass) AS t INTO k "
                 "FROM pg_constraint WHERE contype = 'f' AND connamespace = CAST('public' AS "
                 "regnamespace) AND conrelid <> CAST('public.admin_notes' AS regclass) AND conname "
                 "<> 'Admin''s code' ORDER BY conname LIMIT 1; EXECUTE format('COMMENT ON "
                 "CONSTRAINT %I ON %s IS %L', k.conname, k.t, 'The program''s, noted'); END $$")});
        // One line for each foreign key in the database: table, name, definition, whether it is
        // validated, and comment. COALESCE writes a dash where there is no comment; a null would
        // make the whole line null, string_agg would skip it, and the loss of such a reference
        // would go unnoticed. The ordering makes the two texts comparable.
        const QString references = QStringLiteral(
            "SELECT string_agg(CAST(CAST(conrelid AS regclass) AS TEXT) || ' ' || conname || ' ' || "
            "pg_get_constraintdef(oid) || ' ' || CAST(convalidated AS TEXT) || ' ' || "
            "COALESCE(obj_description(oid, 'pg_constraint'), '-'), E'\\n' ORDER BY CAST(CAST(conrelid AS "
            "regclass) AS TEXT), conname) FROM pg_constraint WHERE contype = 'f'");
        // Opens a new connection at each call, so both readings start from the same session
        // settings and table names are written in the same way.
        const auto now = [&] {
            db::ConnectionSettings s = test::TestDb::postgresAdmin();
            s.databaseName = r.target.name;
            db::Db a;
            a.open(s);
            return SqlQuery::scalar(a, references).toString();
        };
        const QString before = now();
        // Shows that the DO block found a reference and that its comment can be read, before the
        // comparison relies on it.
        QVERIFY2(before.contains(QStringLiteral("The program's, noted")), qPrintable(before));
        // The definition, the validated flag and the comment stand side by side in the text, so
        // this one piece proves that all three belong to the same reference.
        QVERIFY2(
            before.contains(QStringLiteral("REFERENCES other_app.codes(code) true Kept by the office's")),
            qPrintable(before));
        QString error;
        QVERIFY2(test::restore(r.t.settings(), r.target, r.file, &error), qPrintable(error));
        QCOMPARE(now(), before);
        QCOMPARE(centreName(*r.target.open()), QStringLiteral("NORTH"));
        QCOMPARE(workSchemasLeft(r.target.name), QStringList());
        QVERIFY(msgs->shown.empty());
    }

    // A restore makes the tables in the schema the installation is to be
    // in, first on the path while they are made, whatever the login's search
    // path says before it (a path that begins with pg_temp would otherwise
    // make them temporary tables, gone with the restore's session): into a
    // database that exists without an installation, and into one it makes.
    void tablesAreMadeInTheInstallationsSchema_data() {
        // Whether the database is there before the restore starts, or is left for the restore to
        // create.
        QTest::addColumn<bool>("exists");
        QTest::newRow("a database without an installation") << true;
        QTest::newRow("a database the restore makes") << false;
    }
    void tablesAreMadeInTheInstallationsSchema() {
        if (!postgres())
            QSKIP("an embedded database file is one schema");
        QFETCH(bool, exists);
        ScriptedMessagesGuard msgs;
        test::BackedUpTestDb backedUp;
        // Binds by position, not by name, and refers to the parts of backedUp, which stays alive
        // to the end of the test.
        const auto& [t, dir, file, ready] = backedUp;
        QVERIFY(ready);
        Target other{t};
        // The right to create databases is needed for the second case, where the restore makes the
        // database as this login.
        test::PgRole login{QStringLiteral("CREATEDB")};
        // A setting of a role takes effect in sessions that begin after it, so this has to come
        // before the restore connects.
        login.admin.exec(QStringLiteral("ALTER ROLE %1 SET search_path = pg_temp, public").arg(login.name));
        // The login gets both the database and its public schema, so it may create tables there
        // without any grant from the administrator.
        if (exists) {
            login.admin.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(other.name, login.name));
            asAdministrator(other.name, {QStringLiteral("ALTER SCHEMA public OWNER TO %1").arg(login.name)});
        }
        QString error;
        QVERIFY2(test::restore(login.settings(), other, file, &error), qPrintable(error));
        // A new session of the same login. Temporary tables end with the session that made them,
        // so tables wrongly made in pg_temp would not be found here.
        db::ConnectionSettings s = login.settings();
        s.databaseName = other.name;
        db::Db d;
        d.open(s);
        // A table that is not in the map gives an empty text, so this fails for a missing table as
        // well as for one in the wrong schema.
        QCOMPARE(db::Catalogue::tableSchemas(d).value(QStringLiteral("CENTER_MASTER")),
                 QStringLiteral("public"));
        QCOMPARE(db::Catalogue::tableSchemas(d).value(QStringLiteral("TELVO_SCHEMA")),
                 QStringLiteral("public"));
        QCOMPARE(workSchemasLeft(other.name), QStringList());
    }

    // A database that holds tables of the program's names but no
    // installation of it: they are not the program's, and the restore
    // leaves them as they are.
    void tablesOfTheProgramsNamesWithoutAnInstallation() {
        if (!postgres())
            QSKIP("an embedded database file holds the program's tables alone");
        ScriptedMessagesGuard msgs;
        test::BackedUpTestDb backedUp;
        const auto& [t, dir, file, ready] = backedUp;
        QVERIFY(ready);
        Target other{t};
        {
            // Created directly by the administrator and not by a restore, so the database begins
            // without the program's tables.
            db::Db a;
            a.open(test::TestDb::postgresAdmin());
            a.exec(QStringLiteral("CREATE DATABASE %1").arg(other.name));
        }
        // Shares only the name with the program's table; its single column shows that it belongs
        // to someone else.
        asAdministrator(other.name, {QStringLiteral("CREATE TABLE public.center_master (what TEXT)"),
                                     QStringLiteral("INSERT INTO public.center_master VALUES ('theirs')")});
        QString error;
        QVERIFY(!test::restore(t.settings(), other, file, &error));
        // The refusal must name the table with its schema and say why it is not replaced, so the
        // administrator knows what to move.
        QCOMPARE(error, setup::restoreRefusal(
                            file, QStringLiteral("the database holds the tables public.center_master, of the "
                                                 "program's names, without the program's installation; they "
                                                 "are not the program's to replace")));
        auto d = other.open();
        // The row shows that the table was neither emptied nor replaced.
        QCOMPARE(
            SqlQuery::scalar(*d, QStringLiteral("SELECT string_agg(what, ',') FROM public.center_master"))
                .toString(),
            QStringLiteral("theirs"));
        // The refusal must not leave part of an installation beside the foreign table, which a
        // later restore could take for a real one.
        QVERIFY(!db::Catalogue::hasTable(*d, QStringLiteral("TELVO_SCHEMA")));
        QCOMPARE(workSchemasLeft(other.name), QStringList());
    }

    // What a restore could not keep as it was is refused in words before
    // anything changes.
    void whatCannotBeKeptIsRefused_data() {
        // What the administrator does to the target before the restore that is to be refused.
        QTest::addColumn<QStringList>("statements");
        // Whether the restore runs as a login that owns the tables, instead of the test's usual
        // one.
        QTest::addColumn<bool>("asOwner");
        // The reason alone; restoreRefusal() puts it into the full sentence with the name of the
        // file.
        QTest::addColumn<QString>("reason");
        // An owner is normally exempt from the policies of his own table, so FORCE is what makes
        // them apply. With row-level security on and no policy defined, PostgreSQL shows such a
        // login no rows at all.
        QTest::newRow("row-level security applying to the restoring login")
            << QStringList{QStringLiteral("ALTER TABLE public.center_master ENABLE ROW LEVEL SECURITY"),
                           QStringLiteral("ALTER TABLE public.center_master FORCE ROW LEVEL SECURITY")}
            << true
            << "the row-level security of the tables public.center_master applies to this login, so a "
               "restore by it could not bring every row back; restore as the tables' owner or as a login "
               "that bypasses row-level security";
        // The referring table has no rows: the reference alone is enough for a refusal.
        QTest::newRow("a reference from another table")
            << QStringList{QStringLiteral("CREATE TABLE other_app.notes (centre INTEGER REFERENCES "
                                          "public.center_master (center_id))")}
            << false
            << "in the database the table other_app.notes refers to the program's table "
               "public.center_master; "
               "a restore empties the program's tables and fills them again, which would empty or break it, "
               "and it is not the program's to change";
        // Refused although the child table is empty, for the same reason as a reference: it hangs
        // on the program's table without belonging to the program.
        QTest::newRow("a table inheriting from it")
            << QStringList{QStringLiteral("CREATE TABLE other_app.branches (town TEXT) INHERITS "
                                          "(public.center_master)")}
            << false
            << "in the database the table other_app.branches inherits from the program's table "
               "public.center_master; a restore empties the program's tables and fills them again, which "
               "would empty or break it, and it is not the program's to change";
        // The constraint can be added because centre 2 is called CHANGED SINCE at that time. The
        // backup's NORTH then breaks it, so the refusal depends on the rows in the file and not on
        // the table alone.
        QTest::newRow("a constraint of the administrator's the restored rows break")
            << QStringList{QStringLiteral(
                   "ALTER TABLE public.center_master ADD CONSTRAINT admin_no_north CHECK "
                   "(center_name <> 'NORTH')")}
            << false
            << "the restored rows of the table public.center_master are refused by what the database's "
               "administrator attached to it (a constraint, an index or a column of its own; the details are "
               "in catcherr.txt)";
        // The three steps need this order: PostgreSQL refuses a NOT NULL column without a default
        // on a table that has rows, so the column is added, filled and only then made mandatory.
        // The backup is older than the column and has no value for it.
        QTest::newRow("a column of the administrator's no restored row can fill")
            << QStringList{QStringLiteral("ALTER TABLE public.center_master ADD COLUMN region TEXT"),
                           QStringLiteral("UPDATE public.center_master SET region = 'HILLS'"),
                           QStringLiteral(
                               "ALTER TABLE public.center_master ALTER COLUMN region SET NOT NULL")}
            << false
            << "the database's column region of the table public.center_master must hold a value and has no "
               "default, and the backup has none for it; a restore could not fill it";
    }
    // Each case brings about its obstacle, records the state, and expects the restore to fail with
    // the exact reason and leave that state untouched.
    void whatCannotBeKeptIsRefused() {
        if (!postgres())
            QSKIP("an embedded database file holds the program's tables alone");
        QFETCH(QStringList, statements);
        QFETCH(bool, asOwner);
        QFETCH(QString, reason);
        ScriptedMessagesGuard msgs;
        Restored r;
        QVERIFY(r.ready);
        db::ConnectionSettings conn = r.t.settings();
        if (asOwner) {
            // The login owns the database and the program's objects, as a
            // restore by it needs; row-level security forced applies to it.
            statements << QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(r.target.name, r.login.name)
                       << QStringLiteral("ALTER AGGREGATE sum_paise(bigint) OWNER TO %1").arg(r.login.name)
                       << QStringLiteral(
                              "DO $$ DECLARE t name; BEGIN FOR t IN SELECT tablename FROM pg_tables "
                              "WHERE schemaname = 'public' LOOP EXECUTE format('ALTER TABLE "
                              "public.%I OWNER TO %I', t, '%1'); END LOOP; END $$")
                              .arg(r.login.name);
            // Without this the restore would run as the test's usual login, and the case would not
            // show what its policies do to an owner.
            conn = r.login.settings();
        }
        asAdministrator(r.target.name, statements);
        // Taken after the obstacle is in place, so the comparison at the end covers the
        // administrator's changes as well.
        const QString before = test::stateOf(r.target);
        QString error;
        QVERIFY(!test::restore(conn, r.target, r.file, &error));
        // Compares the whole message, so a refusal for some other reason does not count as a pass.
        QCOMPARE(error, setup::restoreRefusal(r.file, reason));
        QCOMPARE(workSchemasLeft(r.target.name), QStringList());
        // A restore that emptied the tables or loaded part of the rows before it gave up would
        // differ here.
        QCOMPARE(test::stateOf(r.target), before);
        // Spells out the most telling part of the state: the row changed after the backup keeps
        // its newer name.
        QCOMPARE(centreName(*r.target.open()), QStringLiteral("CHANGED SINCE"));
    }
};

// Makes the program's main function, which runs the class's slots. The class is declared in this
// source file, so the moc output has to be included here, after it.
QTEST_MAIN(TestRestoreAttachments)
#include "tst_restoreattachments.moc"
