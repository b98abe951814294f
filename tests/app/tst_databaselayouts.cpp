// The program on every database layout a school's administrator may set up,
// through its own start-up: the first start installs, the next start logs
// in, a voucher is saved, and a backup of it restores, every row as it was,
// into a second database set up the same way and into the other backend.
// On PostgreSQL the layouts are those of a shared server: the tables in
// public, in the login's own schema, or in a schema its search path names;
// the database made by the program, or beforehand and owned by the login or
// by another login; a login that may not create databases; the server's
// default privileges (since version 15 only a database's owner may create in
// public).
#include "StartRig.h"
#include "accounts/VoucherKind.h"
#include "accounts/VoucherWriter.h"
#include "fixtures/PgRole.h"
#include "fixtures/Snapshot.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/Catalogue.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "setup/BackupFile.h"
#include "setup/clsBackup.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

using namespace telvo;
using db::SqlQuery;

namespace {

enum class Layout {
    File,             // SQLite: a database file the first start makes
    Created,          // PostgreSQL: the program creates the database (a login with CREATEDB); public
    OwnedByLogin,     // made beforehand for a login without CREATEDB, owned by it; public
    OwnSchema,        // owned by another login; the login's own schema ("$user" of the search path)
    NamedSchema,      // owned by another login; a schema the login's search path names
    NamedCreated,     // the program creates the database; its tables in the schema the search path names
    OtherOwnerPublic, // owned by another login that lets this one create in public
    SharedNames       // as OwnSchema, and public holds another program's table of a name of ours
};

bool onPostgres(Layout l) {
    return l != Layout::File;
}

// The schema the program's tables belong in, for a login.
QString expectedSchema(Layout l, const QString& login) {
    switch (l) {
    case Layout::OwnSchema:
    case Layout::SharedNames:
        return login;
    case Layout::NamedSchema:
    case Layout::NamedCreated:
        return QStringLiteral("telvo_office");
    default:
        return QStringLiteral("public");
    }
}

// Runs statements as the server's administrator in one database.
void asAdministrator(const QString& database, const QStringList& statements) {
    db::ConnectionSettings s = test::TestDb::postgresAdmin();
    s.databaseName = database;
    db::Db admin;
    admin.open(s);
    for (const QString& st : statements)
        admin.exec(st);
}

// The databases of one layout on the test server and its logins, removed at
// the end with all they hold.
struct Site {
    Layout layout;
    std::optional<test::PgRole> login;
    std::optional<test::PgRole> owner;
    QStringList databases;

    explicit Site(Layout l) : layout(l) {
        if (!onPostgres(l))
            return;
        login.emplace(createdByProgram() ? QStringLiteral("CREATEDB") : QStringLiteral("NOCREATEDB"));
        if (!createdByProgram() && l != Layout::OwnedByLogin)
            owner.emplace(QStringLiteral("NOCREATEDB"));
        if (l == Layout::NamedSchema || l == Layout::NamedCreated)
            login->set(QStringLiteral("search_path"), QStringLiteral("telvo_office"));
    }
    ~Site() {
        for (const QString& d : std::as_const(databases)) {
            try {
                asAdministrator(QStringLiteral("postgres"),
                                {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(d)});
            } catch (...) {
            }
        }
    }
    bool createdByProgram() const { return layout == Layout::Created || layout == Layout::NamedCreated; }
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    // A database of the layout as its administrator leaves it for the
    // program: nothing where the program makes it itself. `lookAlike`: with
    // the other program's table of a name of ours in public (SharedNames);
    // before an installation that stops the first start (see
    // putLookAlike), so the first database is given it once installed.
    QString prepare(bool lookAlike = true) {
        const QString name = test::uniqueName("telvo_lay");
        databases << name;
        if (createdByProgram())
            return name;
        const QString ownerName = owner ? owner->name : login->name;
        asAdministrator(QStringLiteral("postgres"),
                        {QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, ownerName)});
        // The server's default privileges, on every version: in public only
        // the database's owner creates.
        QStringList inside{QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC")};
        if (layout == Layout::OwnSchema || layout == Layout::SharedNames)
            inside << QStringLiteral("CREATE SCHEMA %1 AUTHORIZATION %1").arg(login->name);
        if (layout == Layout::NamedSchema)
            inside << QStringLiteral("CREATE SCHEMA telvo_office AUTHORIZATION %1").arg(login->name);
        if (layout == Layout::OtherOwnerPublic)
            inside << QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(login->name);
        asAdministrator(name, inside);
        if (lookAlike)
            putLookAlike(name);
        return name;
    }
    void putLookAlike(const QString& database) {
        if (layout != Layout::SharedNames)
            return;
        const QString ownerName = owner ? owner->name : login->name;
        asAdministrator(
            database, {QStringLiteral("CREATE TABLE public.fin_years (code TEXT, note TEXT)"),
                       QStringLiteral("INSERT INTO public.fin_years VALUES ('X', 'another program''s row')"),
                       QStringLiteral("GRANT SELECT ON public.fin_years TO %1").arg(login->name),
                       QStringLiteral("ALTER TABLE public.fin_years OWNER TO %1").arg(ownerName)});
    }
    db::ConnectionSettings connection(const QString& database) const {
        db::ConnectionSettings s = test::TestDb::postgresAdmin();
        s.databaseName = database;
        s.userName = login->name;
        return s;
    }
};

// The schema of the table an unqualified name reaches.
QString schemaOf(db::Db& d, const QString& table) {
    return SqlQuery::scalar(d,
                            QStringLiteral("SELECT n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                           "c.relnamespace WHERE c.relname = LOWER(:t) AND "
                                           "pg_table_is_visible(c.oid)"),
                            {{QStringLiteral(":t"), table}})
        .toString();
}

// A payment voucher of two lines, saved by the voucher screen's writer.
void saveVoucher() {
    session().currentFirmId = 1;
    session().firmScopeMode = 1;
    session().currentUserId = QStringLiteral("1");
    SqlQuery::run(QStringLiteral("UPDATE LEDGER_MASTER SET GROUP_ID = 1 WHERE LEDGER_ID = 12"));
    SqlQuery::run(QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES "
                                 "(40, 18, 'OFFICE EXPENSES'), (41, 18, 'POSTAGE')"));
    accounts::VoucherDraft d;
    d.date = QDate(2024, 6, 10);
    d.counterLedgerId = 12;
    d.party = QStringLiteral("SHARMA TRADERS");
    d.narration = QStringLiteral("June bills");
    d.lines = {{40, Money(), Money::fromRupees(300)}, {41, Money(), Money::fromRupees(200)}};
    QVERIFY(accounts::VoucherWriter(accounts::VoucherKind::payment()).save(d).holder > 0);
}

const QString kKeySeries = QStringLiteral("TELVO_KEYS");

// Every row of every table of the program, read on the main connection, but
// the key series' marks, which a restore raises above every key its rows use,
// and the mark of the last restore, which every restore gives anew.
QStringList everyRow() {
    QList<test::SnapshotTable> tables;
    for (const QString& t : db::Catalogue::tables(db::Db::main()))
        if (t.compare(kKeySeries, Qt::CaseInsensitive) != 0 &&
            t.compare(QStringLiteral("TELVO_RESTORES"), Qt::CaseInsensitive) != 0)
            tables << test::SnapshotTable{t.toUpper(), {}};
    return test::snapshot(tables);
}

QMap<QString, qint64> keyMarks() {
    QMap<QString, qint64> out;
    SqlQuery q(QStringLiteral("SELECT SERIES, LAST_KEY FROM TELVO_KEYS"));
    q.exec();
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toLongLong());
    return out;
}

// Starts the program as a workstation does; a start that ends the program
// fails the test with what it said.
#define START_OR_FAIL(window, msgs)                                                                          \
    do {                                                                                                     \
        try {                                                                                                \
            window = test::startWatchingTheWindow();                                                         \
        } catch (const ProgramEnded&) {                                                                      \
            QFAIL(qPrintable(                                                                                \
                QStringLiteral("the start ended the program: ") +                                            \
                ((msgs)->shown.empty() ? QStringLiteral("without a word") : (msgs)->shown.back().text)));    \
        }                                                                                                    \
    } while (false)

bool restoreInto(const db::ConnectionSettings& server, const QString& name, bool inPlace, const QString& file,
                 QString* error) {
    setup::clsBackup r;
    r.setConnection(server);
    r.setDatabaseName(name);
    r.setFileName(file);
    r.setReplaceDatabase(false);
    r.setLoadInPlace(inPlace);
    const bool ok = r.restore();
    *error = r.lastError();
    return ok;
}

// What the first start is given to judge: the program's tables in part,
// look-alikes of another program, or the program's own out of the search
// path's first schema; each named in words and left as it was, or, with
// none of the program's tables, installed beside what is there.
enum class Found {
    OtherProgramsTables,  // tables of other names only: a new database
    ForeignUsersInPublic, // another program's USER_MASTER with rows in public, the login's own schema first
    SomeTablesInPath,     // two of the program's tables where the search path makes them
    PathChangedAfterInstall, // installed in public, then a schema put first in the login's search path
    PathToAnEmptySchema,     // installed in public, then the login's search path an empty schema alone
    TableGoneAfterInstall,   // installed, then one of its tables dropped
    ForeignUsersFile,        // SQLite: a file with another program's USER_MASTER
    EarlierVersionFile       // SQLite: a database an earlier version made (fewer tables), with its users
};

bool onPostgres(Found f) {
    return f != Found::ForeignUsersFile && f != Found::EarlierVersionFile;
}

// Every table of the database in every schema with its rows counted, as
// its administrator sees it.
QStringList everyTableCounted(const db::ConnectionSettings& s) {
    db::ConnectionSettings as = s;
    if (s.backend == db::Backend::PostgreSQL)
        as = test::TestDb::postgresAdmin(), as.databaseName = s.databaseName;
    db::Db d;
    d.open(as);
    QStringList tables;
    SqlQuery q(d, s.backend == db::Backend::PostgreSQL
                      ? QStringLiteral("SELECT format('%I.%I', n.nspname, c.relname) FROM pg_class c JOIN "
                                       "pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind = 'r' AND "
                                       "n.nspname NOT IN ('pg_catalog', 'information_schema') ORDER BY 1")
                      : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY 1"));
    q.exec();
    while (q.next())
        tables << q.value(0).toString();
    QStringList out;
    for (const QString& t : std::as_const(tables))
        out << QStringLiteral("%1 %2").arg(t).arg(
            SqlQuery::scalar(d, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toLongLong());
    return out;
}

} // namespace

class TestDatabaseLayouts : public QObject {
    Q_OBJECT
private slots:
    void everyLayoutInstallsStartsSavesBacksUpAndRestores_data() {
        QTest::addColumn<int>("layout");
        QTest::newRow("SQLite: a database file") << int(Layout::File);
        QTest::newRow("public: the database the program creates") << int(Layout::Created);
        QTest::newRow("public: made beforehand for a login without CREATEDB") << int(Layout::OwnedByLogin);
        QTest::newRow("the login's own schema (PostgreSQL 15's default privileges)")
            << int(Layout::OwnSchema);
        QTest::newRow("a schema named in the login's search path") << int(Layout::NamedSchema);
        QTest::newRow("a schema named in the login's search path, the database the program creates")
            << int(Layout::NamedCreated);
        QTest::newRow("public of a database owned by another login") << int(Layout::OtherOwnerPublic);
        QTest::newRow("the login's own schema, a table of the same name in public")
            << int(Layout::SharedNames);
    }
    void everyLayoutInstallsStartsSavesBacksUpAndRestores() {
        QFETCH(int, layout);
        const auto l = Layout(layout);
        if (onPostgres(l) && !test::TestDb::usePostgres())
            QSKIP("a layout of the database server");
        Site site(l);
        QTemporaryDir dir;
        ScriptedMessagesGuard msgs;
        test::beginWorkstation(dir.path());
        QString database;
        if (onPostgres(l)) {
            database = site.prepare(false);
            test::configurePostgres(database, site.login->name);
        } else {
            test::configureSqlite(QStringLiteral("school.db"));
        }
        settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
        QVERIFY(settings().save());

        // The first start installs and logs in.
        bool window = false;
        START_OR_FAIL(window, msgs);
        QVERIFY(window);
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown.front().title, QStringLiteral("All Set..."));
        QVERIFY(test::logsIn(QStringLiteral("ADMIN"), QStringLiteral("s3cret")));
        if (onPostgres(l)) {
            QCOMPARE(schemaOf(db::Db::main(), QStringLiteral("TELVO_SCHEMA")),
                     expectedSchema(l, site.login->name));
            QCOMPARE(schemaOf(db::Db::main(), QStringLiteral("FIN_YEARS")),
                     expectedSchema(l, site.login->name));
        }

        // The next start goes straight on to the log-in (another program's
        // table of a name of ours in public, behind the program's own, included).
        if (onPostgres(l))
            site.putLookAlike(database);
        msgs->shown.clear();
        db::Db::main().close();
        resetSession();
        START_OR_FAIL(window, msgs);
        QVERIFY(!window);
        QVERIFY2(msgs->shown.empty(), msgs->shown.empty() ? "" : qPrintable(msgs->shown.front().text));
        QVERIFY(test::logsIn(QStringLiteral("ADMIN"), QStringLiteral("s3cret")));
        saveVoucher();
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER WHERE "
                                                 "UPPER(PARTY_NAME) = 'SHARMA TRADERS'"))
                     .toInt(),
                 3);
        const QStringList rows = everyRow();
        const QMap<QString, qint64> marks = keyMarks();
        const db::ConnectionSettings source = db::Db::main().settings();

        // A backup of it.
        QTemporaryDir work;
        const QString file = work.filePath(QStringLiteral("school.bkf"));
        {
            setup::clsBackup b;
            b.setConnection(source);
            b.setDatabaseName(onPostgres(l) ? database : source.sqliteFile);
            b.setFileName(file);
            QVERIFY2(b.backup(), qPrintable(b.lastError()));
        }

        // Restored into a second database of the same layout, and into the other backend.
        struct Restored {
            QString what;
            db::ConnectionSettings at;
            QString schema; // PostgreSQL: where its tables must be
        };
        QList<Restored> targets;
        db::ConnectionSettings lite;
        lite.sqliteFile = work.filePath(QStringLiteral("restored.db"));
        QString error;
        if (onPostgres(l)) {
            const QString second = site.prepare();
            QVERIFY2(restoreInto(site.connection(second), second, !site.createdByProgram(), file, &error),
                     qPrintable(error));
            targets << Restored{QStringLiteral("the same layout"), site.connection(second),
                                expectedSchema(l, site.login->name)};
            QVERIFY2(restoreInto(lite, lite.sqliteFile, false, file, &error), qPrintable(error));
            targets << Restored{QStringLiteral("SQLite"), lite, {}};
        } else {
            QVERIFY2(restoreInto(lite, lite.sqliteFile, false, file, &error), qPrintable(error));
            targets << Restored{QStringLiteral("the same layout"), lite, {}};
            if (test::TestDb::usePostgres()) {
                db::ConnectionSettings pg = test::TestDb::postgresAdmin();
                pg.databaseName = test::uniqueName("telvo_lay");
                site.databases << pg.databaseName;
                QVERIFY2(restoreInto(pg, pg.databaseName, false, file, &error), qPrintable(error));
                targets << Restored{QStringLiteral("PostgreSQL"), pg, QStringLiteral("public")};
            }
        }
        for (const Restored& t : std::as_const(targets)) {
            db::Db::main().open(t.at);
            qInfo("restored into %s", qPrintable(t.what));
            if (!t.schema.isEmpty())
                QCOMPARE(schemaOf(db::Db::main(), QStringLiteral("TELVO_SCHEMA")), t.schema);
            test::expectSame(rows, everyRow());
            if (QTest::currentTestFailed())
                return;
            const QMap<QString, qint64> now = keyMarks();
            for (auto it = marks.begin(); it != marks.end(); ++it)
                QVERIFY2(now.value(it.key(), -1) >= it.value(), qPrintable(it.key()));
        }
        db::Db::main().close();
    }

    // The first start judges the database on all of the program's tables
    // together, where the login's search path finds them: with none of them
    // it installs beside what is there; with some of them only, or with them
    // outside the schema where the login makes its tables, it says which
    // tables and which schema, installs nothing over them, never takes the
    // database for installed, and leaves every table as it was.
    void startJudgesTheInstallationOnAllOfItsTables_data() {
        QTest::addColumn<int>("found");
        QTest::newRow("tables of another program only") << int(Found::OtherProgramsTables);
        QTest::newRow("another program's USER_MASTER in public, the login's own schema first")
            << int(Found::ForeignUsersInPublic);
        QTest::newRow("two of the program's tables") << int(Found::SomeTablesInPath);
        QTest::newRow("the search path changed after the installation")
            << int(Found::PathChangedAfterInstall);
        QTest::newRow("the search path changed after the installation to an empty schema alone")
            << int(Found::PathToAnEmptySchema);
        QTest::newRow("a table of the installation dropped") << int(Found::TableGoneAfterInstall);
        QTest::newRow("SQLite: a file with another program's USER_MASTER") << int(Found::ForeignUsersFile);
        QTest::newRow("SQLite: a database of an earlier version") << int(Found::EarlierVersionFile);
    }
    void startJudgesTheInstallationOnAllOfItsTables() {
        QFETCH(int, found);
        const auto f = Found(found);
        const bool pg = onPostgres(f) && test::TestDb::usePostgres();
        if (onPostgres(f) && f != Found::TableGoneAfterInstall && !pg)
            QSKIP("a layout of the database server");
        QTemporaryDir dir;
        ScriptedMessagesGuard msgs;
        test::beginWorkstation(dir.path());
        std::optional<test::PgRole> login;
        QString database, words, extraWords;
        if (pg) {
            login.emplace(QStringLiteral("NOCREATEDB"));
            database = test::uniqueName("telvo_lay");
            // Owned by the login: dropped with it at the end.
            asAdministrator(QStringLiteral("postgres"),
                            {QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(database, login->name)});
            test::configurePostgres(database, login->name);
        } else {
            test::configureSqlite(QStringLiteral("school.db"));
        }
        settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
        QVERIFY(settings().save());
        const db::ConnectionSettings at = db::settingsFromInstallation(session().databaseServer);
        bool window = false;
        const auto installFirst = [&] {
            START_OR_FAIL(window, msgs);
            QVERIFY(window);
            db::Db::main().close();
            resetSession();
            msgs->shown.clear();
        };
        switch (f) {
        case Found::OtherProgramsTables:
            asAdministrator(database,
                            {QStringLiteral("CREATE TABLE public.pupils (name TEXT)"),
                             QStringLiteral("INSERT INTO public.pupils VALUES ('another program''s')"),
                             QStringLiteral("GRANT ALL ON public.pupils TO %1").arg(login->name)});
            break;
        case Found::ForeignUsersInPublic:
            asAdministrator(
                database, {QStringLiteral("CREATE SCHEMA %1 AUTHORIZATION %1").arg(login->name),
                           QStringLiteral("CREATE TABLE public.user_master (user_id INTEGER, username TEXT)"),
                           QStringLiteral("INSERT INTO public.user_master VALUES (1, 'OTHER'), (2, 'ADMIN')"),
                           QStringLiteral("GRANT SELECT ON public.user_master TO %1").arg(login->name)});
            words =
                QStringLiteral("it holds tables of the program's names (USER_MASTER in the schema public) "
                               "outside the schema %1, where this login's search path makes its tables; "
                               "they may be another program's, or the program's own before the search "
                               "path was changed")
                    .arg(login->name);
            break;
        case Found::SomeTablesInPath:
            asAdministrator(
                database,
                {QStringLiteral("CREATE TABLE public.fin_years (fin_yr_id INTEGER)"),
                 QStringLiteral("CREATE TABLE public.user_master (user_id INTEGER)"),
                 QStringLiteral("GRANT ALL ON public.fin_years, public.user_master TO %1").arg(login->name)});
            words = QStringLiteral("it holds only some of the program's tables (FIN_YEARS and USER_MASTER in "
                                   "the schema public without TELVO_SCHEMA, ");
            break;
        case Found::PathChangedAfterInstall:
            installFirst();
            if (QTest::currentTestFailed())
                return;
            asAdministrator(database,
                            {QStringLiteral("CREATE SCHEMA telvo_office AUTHORIZATION %1").arg(login->name)});
            asAdministrator(
                QStringLiteral("postgres"),
                {QStringLiteral("ALTER ROLE %1 SET search_path = telvo_office, public").arg(login->name)});
            words =
                QStringLiteral(" in the schema public) outside the schema telvo_office, where this login's "
                               "search path makes its tables;");
            break;
        case Found::PathToAnEmptySchema:
            installFirst();
            if (QTest::currentTestFailed())
                return;
            asAdministrator(database,
                            {QStringLiteral("CREATE SCHEMA telvo_empty AUTHORIZATION %1").arg(login->name)});
            asAdministrator(QStringLiteral("postgres"),
                            {QStringLiteral("ALTER ROLE %1 SET search_path = telvo_empty").arg(login->name)});
            words = QStringLiteral("it holds the program's tables (");
            extraWords =
                QStringLiteral(" in the schema public) outside this login's search path (telvo_empty), "
                               "which finds none of them; the search path may have been changed after "
                               "the installation");
            break;
        case Found::TableGoneAfterInstall: {
            installFirst();
            if (QTest::currentTestFailed())
                return;
            db::Db d;
            d.open(at);
            d.exec(QStringLiteral("DROP TABLE HOSTEL_MASTER%1")
                       .arg(pg ? QStringLiteral(" CASCADE") : QString()));
            words =
                QStringLiteral(" without HOSTEL_MASTER); they may be another program's, or what is left of "
                               "an installation");
            break;
        }
        case Found::ForeignUsersFile: {
            db::Db d;
            d.open(at);
            d.exec(QStringLiteral("CREATE TABLE USER_MASTER (USER_ID INTEGER, USERNAME TEXT)"));
            d.exec(QStringLiteral("INSERT INTO USER_MASTER VALUES (1, 'OTHER')"));
            words = QStringLiteral("it holds only some of the program's tables (USER_MASTER without "
                                   "TELVO_SCHEMA, ");
            break;
        }
        case Found::EarlierVersionFile: {
            // As that version left it: the tables of the schema files it had.
            db::Db d;
            d.open(at);
            d.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
            d.exec(QStringLiteral("BEGIN"));
            setup::loadDatabase(d, qEnvironmentVariable("TELVO_SOURCE_DIR") +
                                       QStringLiteral("/tests/setup/backups/keys-before.sqlite.bkf"));
            d.exec(QStringLiteral("INSERT INTO USER_MASTER (USER_ID, USERNAME) VALUES (1, 'ADMIN')"));
            d.exec(QStringLiteral("COMMIT"));
            QVERIFY(SqlQuery::scalar(d, QStringLiteral("SELECT COUNT(*) FROM TELVO_SCHEMA")).toInt() <
                    int(db::SchemaRunner::files().size()));
            // Installed: the start goes on to the log-in and brings it to today's schema.
            d.close();
            START_OR_FAIL(window, msgs);
            QVERIFY(!window);
            QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM TELVO_SCHEMA")).toInt(),
                     int(db::SchemaRunner::files().size()));
            db::Db::main().close();
            return;
        }
        }

        const QStringList before = everyTableCounted(at);
        if (words.isEmpty()) {
            START_OR_FAIL(window, msgs);
            QVERIFY(window);
            QCOMPARE(msgs->shown.front().title, QStringLiteral("All Set..."));
            QCOMPARE(schemaOf(db::Db::main(), QStringLiteral("USER_MASTER")), QStringLiteral("public"));
            db::Db::main().close();
            QVERIFY(everyTableCounted(at).contains(QStringLiteral("public.pupils 1")));
            return;
        }
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, test::startWatchingTheWindow());
        QVERIFY(!db::Db::main().isOpen());
        QVERIFY(!msgs->shown.empty());
        const QString text = msgs->shown.back().text;
        const QString name = pg ? database : dataFile(QStringLiteral("school.db"));
        const QString head =
            QStringLiteral("The %1 %2 could not be installed: ")
                .arg(pg ? QStringLiteral("database") : QStringLiteral("database file"), name);
        QVERIFY2(text.startsWith(head) && text.contains(words) && text.contains(extraWords) &&
                     text.endsWith(QStringLiteral("; nothing was installed.")),
                 qPrintable(text));
        QCOMPARE(everyTableCounted(at), before);
    }

    // A database where the login may create nothing (another login's, with
    // the server's default privileges and no schema of the login's own): the
    // first start says in the installation's words what failed, naming no
    // backup file, and ends; the database is left as it was, and a start
    // after the administrator has given the login a schema installs there.
    void layoutTheLoginCannotInstallIntoIsSaidInWords() {
        if (!test::TestDb::usePostgres())
            QSKIP("a layout of the database server");
        Site site(Layout::OtherOwnerPublic);
        QTemporaryDir dir;
        ScriptedMessagesGuard msgs;
        test::beginWorkstation(dir.path());
        const QString database = test::uniqueName("telvo_lay");
        site.databases << database;
        asAdministrator(QStringLiteral("postgres"),
                        {QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(database, site.owner->name)});
        asAdministrator(database, {QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC")});
        test::configurePostgres(database, site.login->name);
        settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
        QVERIFY(settings().save());

        QVERIFY_THROWS_EXCEPTION(ProgramEnded, test::startWatchingTheWindow());
        QVERIFY(!msgs->shown.empty());
        const QString text = msgs->shown.back().text;
        QCOMPARE(text, QStringLiteral("The database %1 could not be installed: the database login may not "
                                      "make tables in the schema public (it needs the right CREATE on the "
                                      "schema public); nothing was installed.")
                           .arg(database));
        {
            db::Db d;
            d.open(site.connection(database));
            QCOMPARE(db::Catalogue::tables(d), QStringList());
        }
        asAdministrator(database,
                        {QStringLiteral("CREATE SCHEMA %1 AUTHORIZATION %1").arg(site.login->name)});
        msgs->shown.clear();
        resetSession();
        QVERIFY(test::startWatchingTheWindow());
        QCOMPARE(msgs->shown.front().title, QStringLiteral("All Set..."));
        QCOMPARE(schemaOf(db::Db::main(), QStringLiteral("USER_MASTER")), site.login->name);
        db::Db::main().close();
    }
};

QTEST_MAIN(TestDatabaseLayouts)
#include "tst_databaselayouts.moc"
