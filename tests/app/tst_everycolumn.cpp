// Every column a database's administrator can add to a program's table comes
// back exactly or is left out and named, and never touches a program column.
// The columns are generated from the whole space, not listed: on PostgreSQL
// every type the server's own catalogue has that a column can have (and an
// array of each, a domain over a domain, an enum and a composite), on SQLite
// declared types of every affinity, each under names of every shape (blanks,
// hyphens, quotes, a reserved word, letters beyond ASCII, 63 bytes; on
// PostgreSQL the case twins of program columns too), filled with values of
// its type, its edge values among them. The backup is made by the built
// program's `--backup`, and restored every way a restore goes: over the
// installation, into a new PostgreSQL database, into SQLite, and by the
// first installation from temp.bkf.
#include "StartRig.h"
#include "TelvoCommand.h"
#include "fixtures/PgRole.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/db/Identifier.h"
#include "platform/db/SqlQuery.h"
#include "setup/clsBackup.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using db::SqlQuery;

namespace {

constexpr int kRows = 14; // areas 2..15, one value of each column a row

// A name of each shape a catalogue holds, the i-th column's.
QString nameOfShape(int i, const QString& type) {
    QString plain = QStringLiteral("t%1_%2").arg(i).arg(type);
    plain.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    switch (i % 8) {
    case 0:
        return plain.left(40);
    case 1:
        return QStringLiteral("T%1 Upper").arg(i);
    case 2:
        return QStringLiteral("bus stop %1").arg(i);
    case 3:
        return QStringLiteral("bus-stop-%1").arg(i);
    case 4:
        return QStringLiteral("select %1").arg(i); // a reserved word, with a blank
    case 5:
        return QStringLiteral("naïve स्थान %1").arg(i);
    case 6:
        return QStringLiteral("quo\"te'%1").arg(i);
    default: {
        QString n = QStringLiteral("long_%1_").arg(i);
        return n + QString(63 - n.size(), QLatin1Char('x')); // 63 bytes, PostgreSQL's most
    }
    }
}

// The column as a restore's words name it: in capitals where its name is a
// plain one as its backend keeps it, otherwise exactly, in double quotes.
QString named(const QString& column, bool sqlite) {
    static const QRegularExpression pg(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    static const QRegularExpression lite(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if ((sqlite ? lite : pg).match(column).hasMatch())
        return QStringLiteral("AREA_MASTER.") + column.toUpper();
    return QStringLiteral("AREA_MASTER.") + db::quotedIdentifier(column);
}

// Text literals of each type category of PostgreSQL's catalogue (the values
// a type does not accept are not used): the edge values of the types that
// have them (the largest numeric, NaN, infinities, negative zero, dates BC
// and infinite, empty strings and ranges...), and a few of every other.
QStringList candidates(QChar category) {
    switch (category.toLatin1()) {
    case 'N':
        return {QStringLiteral("12345678901234567890.0123456789"),
                QStringLiteral("14.2857142857142857"),
                QStringLiteral("NaN"),
                QStringLiteral("Infinity"),
                QStringLiteral("-Infinity"),
                QStringLiteral("-0"),
                QStringLiteral("9223372036854775807"),
                QStringLiteral("-2147483648"),
                QStringLiteral("32767"),
                QStringLiteral("1.7976931348623157e308"),
                QStringLiteral("4.9e-324"),
                QStringLiteral("0.1"),
                QStringLiteral("1234.56")};
    case 'S':
        return {QString(), QStringLiteral("a\"b'c\\d"), QStringLiteral("é€😀 नमस्ते"),
                QStringLiteral("  trailing  "), QStringLiteral("x")};
    case 'D':
        return {QStringLiteral("2024-02-29"),
                QStringLiteral("infinity"),
                QStringLiteral("-infinity"),
                QStringLiteral("4713-01-01 BC"),
                QStringLiteral("2024-02-29 13:45:56.123456+05:30"),
                QStringLiteral("13:45:56.123456"),
                QStringLiteral("23:59:59.999999+14"),
                QStringLiteral("294276-12-31 23:59:59")};
    case 'T':
        return {QStringLiteral("1 year 2 mons 3 days 04:05:06.789"), QStringLiteral("-178000000 years"),
                QStringLiteral("0"), QStringLiteral("infinity"), QStringLiteral("00:00:00.000001")};
    case 'G':
        return {QStringLiteral("(1,2)"),
                QStringLiteral("((0,0),(1,1))"),
                QStringLiteral("[(0,0),(1,1),(2,0)]"),
                QStringLiteral("((0,0),(1,1),(2,0))"),
                QStringLiteral("<(1,2),3>"),
                QStringLiteral("{1,2,3}"),
                QStringLiteral("(1.5e300,-0)")};
    case 'I':
        return {QStringLiteral("192.168.0.1/24"), QStringLiteral("::1/128"), QStringLiteral("10.0.0.0/8"),
                QStringLiteral("08:00:2b:01:02:03"), QStringLiteral("08:00:2b:01:02:03:04:05")};
    case 'V':
        return {QStringLiteral("101"), QString(), QStringLiteral("1")};
    case 'B':
        return {QStringLiteral("t"), QStringLiteral("f")};
    case 'R':
        return {QStringLiteral("empty"),     QStringLiteral("[1,5)"),
                QStringLiteral("(,)"),       QStringLiteral("[2024-01-01,2024-12-31]"),
                QStringLiteral("[1.5,2.5]"), QStringLiteral("{[1,3),[5,7)}"),
                QStringLiteral("{}")};
    case 'E':
        return {QStringLiteral("happy"), QStringLiteral("it's")};
    case 'C':
        return {QStringLiteral("(1,\"a b\",12345678901234567890.5)"), QStringLiteral("(,,)")};
    default: // uuid, json, xml, tsvector, money, lsn, oids, snapshots...
        return {QStringLiteral("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"),
                QStringLiteral("{\"a\": [1, 2.50, null], \"b\": \"é\"}"),
                QStringLiteral("[]"),
                QStringLiteral("<x a=\"1\">t&amp;</x>"),
                QStringLiteral("fat & rat"),
                QStringLiteral("'fat':1A 'rat':2"),
                QStringLiteral("0/16B3748"),
                QStringLiteral("10:20:10,14,15"),
                QStringLiteral("$.a[*] ? (@ > 1)"),
                QStringLiteral("\\x00ff"),
                QStringLiteral("1"),
                QStringLiteral("(0,1)"),
                QStringLiteral("a"),
                QString()};
    }
}

// The office the columns are added to: a user (so the backup command takes
// the installation as complete) and the areas whose rows hold the values.
void fillOffice(db::Db& d) {
    SqlQuery::run(d, QStringLiteral(
                         "INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID) VALUES (1, 'ADMIN', 1)"));
    for (int id = 2; id < 2 + kRows; ++id)
        SqlQuery::run(
            d,
            QStringLiteral("INSERT INTO AREA_MASTER (AREA_ID, AREA_NAME, AREA_DETAIL, AREA_DISTANCE, "
                           "AREA_CHARGE1) VALUES (:i, :n, 'd', 1.5, :i)"),
            {{QStringLiteral(":i"), id}, {QStringLiteral(":n"), QStringLiteral("AREA %1").arg(id)}});
}

// A database of the test server a restore made, dropped at the end (the
// program's connection closed first); nothing for an SQLite file.
struct DroppedAfter {
    QString name;
    bool server;
    ~DroppedAfter() {
        db::Db::main().close();
        if (!server)
            return;
        db::Db admin;
        admin.open(test::TestDb::postgresAdmin());
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }
};

struct AddedColumn {
    QString name;
    QString type;
};

// Each column's values by area ("id=text"), and the program's columns'.
QStringList valuesOf(db::Db& d, const QList<AddedColumn>& columns) {
    QStringList selected{QStringLiteral("CAST(area_id AS TEXT)")};
    for (const AddedColumn& c : columns)
        selected << QStringLiteral("CAST(%1 AS TEXT)").arg(db::quotedIdentifier(c.name));
    SqlQuery q(d, QStringLiteral("SELECT %1 FROM area_master ORDER BY area_id").arg(selected.join(", ")));
    q.exec();
    QStringList out;
    while (q.next())
        for (int i = 1; i <= columns.size(); ++i)
            out << QStringLiteral("%1 %2=%3")
                       .arg(q.value(0).toString(), columns[i - 1].name,
                            q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
    return out;
}

QStringList programRows(db::Db& d) {
    QStringList out;
    SqlQuery q(d, QStringLiteral("SELECT AREA_ID, AREA_NAME, AREA_DETAIL, AREA_DISTANCE, AREA_CHARGE1 FROM "
                                 "AREA_MASTER ORDER BY AREA_ID"));
    q.exec();
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString());
    return out;
}

// The columns the restore's notice names as left out.
QStringList leftOutIn(const QString& notice, const QList<AddedColumn>& columns, bool sqlite) {
    QStringList out;
    for (const AddedColumn& c : columns)
        if (notice.contains(named(c.name, sqlite)))
            out << c.name;
    return out;
}

QStringList namesOf(const QList<AddedColumn>& columns) {
    QStringList out;
    for (const AddedColumn& c : columns)
        out << c.name;
    return out;
}

} // namespace

class TestEveryColumn : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;

    // `telvo --data-dir <folder> --backup <file>`, the data folder naming
    // the test's database.
    QString backUpByTheCommand(const test::TestDb& t) {
        const QString folder =
            m_work.filePath(QStringLiteral("office-%1").arg(QRandomGenerator::global()->generate()));
        test::beginWorkstation(folder);
        if (t.backend() == db::Backend::PostgreSQL)
            test::configurePostgres(t.settings().databaseName, test::TestDb::postgresAdmin().userName);
        else
            test::configureSqlite(t.settings().sqliteFile);
        if (!settings().save())
            return {};
        const QString file =
            m_work.filePath(QStringLiteral("every-%1.bkf").arg(QRandomGenerator::global()->generate()));
        const test::TelvoRun run =
            test::runTelvo({QStringLiteral("--data-dir"), folder, QStringLiteral("--backup"), file});
        if (!run.ended || run.status != 0 || !QFileInfo::exists(file)) {
            qWarning("%s", test::said(run).constData());
            return {};
        }
        return file;
    }

    // Restores `file` every way a restore goes apart from over the
    // installation: into a new database of the test's backend, into
    // SQLite, and by the first installation of an SQLite workstation from
    // temp.bkf. Each says ok, names every added column as left out, and
    // holds the program's rows as they were backed up.
    void restoredElsewhere(const test::TestDb& t, const QString& file, const QList<AddedColumn>& columns,
                           const QStringList& rows, bool sourceSqlite) {
        QStringList ways{QStringLiteral("sqlite")};
        if (t.backend() == db::Backend::PostgreSQL)
            ways << QStringLiteral("postgresql");
        for (const QString& way : ways) {
            QTemporaryDir dir;
            db::ConnectionSettings s = t.settings();
            QString name = dir.filePath(QStringLiteral("restored.db"));
            if (way == QLatin1String("sqlite")) {
                s = db::ConnectionSettings{};
                s.backend = db::Backend::SQLite;
                s.sqliteFile = name;
            } else {
                name = test::uniqueName("telvo_every");
            }
            const DroppedAfter drop{name, way != QLatin1String("sqlite")};
            setup::clsBackup r;
            r.setConnection(s);
            r.setDatabaseName(name);
            r.setFileName(file);
            QVERIFY2(r.restore(), qPrintable(way + QStringLiteral(": ") + r.lastError()));
            QCOMPARE(leftOutIn(r.notice(), columns, sourceSqlite), namesOf(columns));
            db::Db d;
            if (way == QLatin1String("sqlite"))
                s.sqliteFile = name;
            else
                s.databaseName = name;
            d.open(s);
            QCOMPARE(programRows(d), rows);
        }
        // The first installation of a new workstation, from temp.bkf, on
        // each backend of the run.
        for (const QString& way : ways) {
            QTemporaryDir dir;
            test::beginWorkstation(dir.path());
            const QString database = test::uniqueName("telvo_every_first");
            const DroppedAfter drop{database, way != QLatin1String("sqlite")};
            if (drop.server)
                test::configurePostgres(database, test::TestDb::postgresAdmin().userName);
            else
                test::configureSqlite(QStringLiteral("office.db"));
            QVERIFY(settings().save());
            QVERIFY(QFile::copy(file, dataFile(QStringLiteral("temp.bkf"))));
            ScriptedMessagesGuard msgs;
            QVERIFY(test::startWatchingTheWindow());
            QVERIFY(!msgs->shown.empty());
            QCOMPARE(msgs->shown.back().title, QStringLiteral("All Set..."));
            QCOMPARE(programRows(db::Db::main()), rows);
        }
    }

private slots:
    void cleanup() {
        db::Db::main().close();
        setEndProgramHandler({});
    }

    void everyTypeOfTheServerComesBackOrIsLeftOutAndNamed() {
        if (!test::TestDb::usePostgres())
            QSKIP("the types of the database server");
        test::TestDb t;
        db::ConnectionSettings as = test::TestDb::postgresAdmin();
        as.databaseName = t.settings().databaseName;
        db::Db a;
        a.open(as);
        // The administrator's own types, in a schema of his.
        for (const char* st :
             {"CREATE SCHEMA other_app", "CREATE TYPE other_app.mood AS ENUM ('happy', 'sad', 'it''s')",
              "CREATE TYPE other_app.pair AS (a integer, b text, c numeric)",
              "CREATE DOMAIN other_app.positive AS numeric CHECK (VALUE > 0)",
              "CREATE DOMAIN other_app.small AS other_app.positive CHECK (VALUE < 1e30)",
              "CREATE DOMAIN other_app.grid AS integer[]"})
            a.exec(QString::fromLatin1(st));
        fillOffice(a);

        // Every type a column can have, from the server's catalogue: base
        // types, ranges and multiranges of its own (pseudo-types are not
        // among them), the administrator's enum, composite and domains; an
        // array of each that has one.
        struct Type {
            QString name;
            QChar category;
            QString array;
        };
        QList<Type> types;
        {
            SqlQuery q(a,
                       QStringLiteral(
                           "SELECT format_type(t.oid, NULL), t.typcategory, CASE WHEN t.typarray <> 0 THEN "
                           "format_type(t.typarray, NULL) END FROM pg_type t WHERE t.typisdefined AND "
                           "((t.typnamespace = CAST('pg_catalog' AS regnamespace) AND t.typtype IN ('b', "
                           "'r', 'm') AND t.typcategory <> 'A' AND t.typcategory <> 'P') OR "
                           "(t.typnamespace = CAST('other_app' AS regnamespace) AND t.typtype IN ('e', "
                           "'c', 'd'))) ORDER BY t.oid"));
            q.exec();
            while (q.next())
                types.push_back({q.value(0).toString(), q.value(1).toString().at(0), q.value(2).toString()});
        }
        QVERIFY(types.size() > 60);

        // Each added under a name of its own shape, filled with the values it takes.
        QList<AddedColumn> columns;
        QStringList refused;
        const auto tryStatement = [&a](const QString& sql, const QVariantMap& params = {}) {
            a.exec(QStringLiteral("SAVEPOINT t"));
            try {
                SqlQuery q(a, sql);
                for (auto it = params.begin(); it != params.end(); ++it)
                    q.bind(it.key(), it.value());
                q.exec();
                a.exec(QStringLiteral("RELEASE SAVEPOINT t"));
                return true;
            } catch (const db::DbError&) {
                a.exec(QStringLiteral("ROLLBACK TO SAVEPOINT t"));
                a.exec(QStringLiteral("RELEASE SAVEPOINT t"));
                return false;
            }
        };
        a.exec(QStringLiteral("BEGIN"));
        // The case twins of program columns: values of the administrator's own.
        for (const AddedColumn& twin : {AddedColumn{QStringLiteral("AREA_NAME"), QStringLiteral("text")},
                                        AddedColumn{QStringLiteral("Area_Id"), QStringLiteral("bigint")}}) {
            a.exec(QStringLiteral("ALTER TABLE area_master ADD COLUMN %1 %2")
                       .arg(db::quotedIdentifier(twin.name), twin.type));
            a.exec(QStringLiteral("UPDATE area_master SET %1 = area_id * 1000 + 1")
                       .arg(db::quotedIdentifier(twin.name)));
            columns << twin;
        }
        int filled = 0;
        for (int i = 0; i < types.size(); ++i) {
            const Type& type = types[i];
            const QString column = nameOfShape(i, type.name);
            if (!tryStatement(QStringLiteral("ALTER TABLE area_master ADD COLUMN %1 %2")
                                  .arg(db::quotedIdentifier(column), type.name))) {
                refused << type.name; // a type no column can have
                continue;
            }
            columns << AddedColumn{column, type.name};
            int row = 2;
            for (const QString& v : candidates(type.category))
                if (row < 1 + kRows &&
                    tryStatement(QStringLiteral("UPDATE area_master SET %1 = CAST(CAST(:v AS TEXT) AS %2) "
                                                "WHERE area_id = :r")
                                     .arg(db::quotedIdentifier(column), type.name),
                                 {{QStringLiteral(":v"), v.isNull() ? QStringLiteral("") : v},
                                  {QStringLiteral(":r"), row}}))
                    ++row;
            filled += row > 2 ? 1 : 0;
            if (type.array.isEmpty())
                continue;
            // Its array: empty, of one dimension, of two with a NULL in it.
            const QString arrays = QStringLiteral("%1 []").arg(column);
            if (!tryStatement(QStringLiteral("ALTER TABLE area_master ADD COLUMN %1 %2")
                                  .arg(db::quotedIdentifier(arrays), type.array)))
                continue;
            columns << AddedColumn{arrays, type.array};
            tryStatement(
                QStringLiteral("UPDATE area_master SET %1 = CASE area_id % 3 WHEN 0 THEN '{}' WHEN 1 "
                               "THEN ARRAY[%2] ELSE ARRAY[[%2, NULL], [%2, %2]] END WHERE area_id < %3")
                    .arg(db::quotedIdentifier(arrays), db::quotedIdentifier(column))
                    .arg(1 + kRows));
        }
        a.exec(QStringLiteral("COMMIT"));
        // Nearly every type took values (a type without an input of its
        // own, as pg_node_tree, holds only NULL).
        QVERIFY2(filled > types.size() * 3 / 4, qPrintable(QString::number(filled)));
        qInfo("%lld types, %lld columns, %d filled; no column of: %s", qlonglong(types.size()),
              qlonglong(columns.size()), filled, qPrintable(refused.join(QStringLiteral(", "))));

        const QStringList values = valuesOf(a, columns);
        const QStringList rows = programRows(a);
        const QString file = backUpByTheCommand(t);
        QVERIFY(!file.isEmpty());

        // Over the installation: every value back exactly, the program's
        // columns with their own.
        a.exec(QStringLiteral("UPDATE area_master SET area_name = 'CHANGED SINCE', area_detail = NULL"));
        for (const AddedColumn& c : columns)
            a.exec(QStringLiteral("UPDATE area_master SET %1 = NULL").arg(db::quotedIdentifier(c.name)));
        {
            setup::clsBackup r;
            r.setConnection(t.settings());
            r.setDatabaseName(t.settings().databaseName);
            r.setFileName(file);
            QVERIFY2(r.restore(), qPrintable(r.lastError()));
            QCOMPARE(r.notice(), QString());
        }
        QCOMPARE(programRows(a), rows);
        QCOMPARE(valuesOf(a, columns), values);

        restoredElsewhere(t, file, columns, rows, false);
    }

    void everyDeclaredTypeOfSqliteIsLeftOutAndNamed() {
        if (test::TestDb::usePostgres())
            QSKIP("SQLite's declared types");
        test::TestDb t;
        // Declared types of every affinity by SQLite's rules, the words of
        // other databases' types among them ("POINT" is of integer affinity).
        const QStringList declared{QStringLiteral("INTEGER"),
                                   QStringLiteral("TINYINT"),
                                   QStringLiteral("UNSIGNED BIG INT"),
                                   QStringLiteral("POINT"),
                                   QStringLiteral("INTERVAL"),
                                   QStringLiteral("INTEGER[]"),
                                   QStringLiteral("VARCHAR(5)"),
                                   QStringLiteral("NCHAR(55)"),
                                   QStringLiteral("CLOB"),
                                   QStringLiteral("TEXT"),
                                   QStringLiteral("BLOB"),
                                   QString(),
                                   QStringLiteral("REAL"),
                                   QStringLiteral("DOUBLE"),
                                   QStringLiteral("FLOAT"),
                                   QStringLiteral("NUMERIC"),
                                   QStringLiteral("DECIMAL(10,5)"),
                                   QStringLiteral("BOOLEAN"),
                                   QStringLiteral("DATE"),
                                   QStringLiteral("DATETIME"),
                                   QStringLiteral("TIMESTAMP"),
                                   QStringLiteral("JSON"),
                                   QStringLiteral("UUID"),
                                   QStringLiteral("ANY"),
                                   QStringLiteral("FLOATING POINT"),
                                   QStringLiteral("STRING"),
                                   QStringLiteral("MONEY")};
        // Values of every storage class, the edges of each among them.
        const QVariantList values{QVariant::fromValue<qlonglong>(std::numeric_limits<qint64>::max()),
                                  QVariant::fromValue<qlonglong>(std::numeric_limits<qint64>::min()),
                                  1.5,
                                  -0.0,
                                  1.7976931348623157e308,
                                  QString(),
                                  QStringLiteral("12345678901234567890.0123456789"),
                                  QStringLiteral("é€😀 नमस्ते"),
                                  QByteArray::fromHex("00ff"),
                                  QVariant()};
        fillOffice(db::Db::main());
        QList<AddedColumn> columns;
        for (int i = 0; i < declared.size(); ++i) {
            const QString column = nameOfShape(i, declared[i].toLower());
            SqlQuery::run(QStringLiteral("ALTER TABLE AREA_MASTER ADD COLUMN %1 %2")
                              .arg(db::quotedIdentifier(column), declared[i]));
            columns << AddedColumn{column, declared[i]};
            for (int v = 0; v < values.size(); ++v) {
                SqlQuery q(QStringLiteral("UPDATE AREA_MASTER SET %1 = :v WHERE AREA_ID = :r")
                               .arg(db::quotedIdentifier(column)));
                q.bind(QStringLiteral(":v"), values[v]).bind(QStringLiteral(":r"), 2 + v).exec();
            }
        }
        // A case twin of a program column is the same column to SQLite.
        QVERIFY_THROWS_EXCEPTION(db::DbError, SqlQuery::run(QStringLiteral(
                                                  "ALTER TABLE AREA_MASTER ADD COLUMN \"Area_Name\" TEXT")));
        const QStringList rows = programRows(db::Db::main());
        const QString file = backUpByTheCommand(t);
        QVERIFY(!file.isEmpty());

        // Over the installation: SQLite's restored file holds the program's
        // tables alone; every added column named as left out.
        {
            db::ConnectionSettings s = t.settings();
            db::Db d;
            d.open(s);
            d.exec(QStringLiteral("UPDATE AREA_MASTER SET AREA_NAME = 'CHANGED SINCE'"));
        }
        setup::clsBackup r;
        r.setConnection(t.settings());
        r.setDatabaseName(t.settings().sqliteFile);
        r.setFileName(file);
        QVERIFY2(r.restore(), qPrintable(r.lastError()));
        QCOMPARE(leftOutIn(r.notice(), columns, true), namesOf(columns));
        {
            db::Db d;
            d.open(t.settings());
            QCOMPARE(programRows(d), rows);
        }
        restoredElsewhere(t, file, columns, rows, true);
    }
};

QTEST_MAIN(TestEveryColumn)
#include "tst_everycolumn.moc"
