/*
 * Runs the database layer against a real database, SQLite or PostgreSQL as the fixture is set up,
 * and checks what comes back rather than the SQL that was built. A test opens a TestDb, makes the
 * small tables it needs, and drives the layer through SqlQuery, Transaction, Catalogue,
 * NumberAllocator or MasterHold. Calls that name no connection rely on the one the fixture opened;
 * tests with a second connection pass it explicitly. Where the two backends differ in kind, a test
 * skips itself or branches on the dialect. Failures are expected as DbError, often with a
 * particular number.
 */
#include "fixtures/TestDb.h"
#include "platform/core/Money.h"
#include "platform/db/Catalogue.h"
#include "platform/db/DbError.h"
#include "platform/db/Identifier.h"
#include "platform/db/LikePattern.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QSqlRecord>
#include <QtConcurrent/QtConcurrent>
#include <QtTest>
#include <set>
#include <sqlite3.h>

using namespace telvo;
using namespace telvo::db;

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table of rows for the slot of the same name. Each test builds its own TestDb, which is why
// table names such as T1 and T3 can recur with different columns.
class TestDbLayer : public QObject {
    Q_OBJECT
private slots:
    // The catalogue names a table as an unqualified name in a statement
    // reaches it: of two tables of one name in two schemas of the search
    // path, the one of the schema first in the path, its columns included,
    // whichever order the path gives them; one outside the path is none.
    // Tables of the program's names that are no installation's: a
    // session's temporary work tables, made under their usual names, are
    // none of the database's tables, in an empty database or beside the
    // program's own.
    void temporaryTablesOfTheProgramsNamesAreNotTheDatabases() {
        // The first pass has no tables of the program, the second has them, so the last check of
        // the loop expects USER_MASTER to be absent and then present.
        for (const bool installed : {false, true}) {
            test::TestDb t(installed);
            // Both snapshots must be taken before the temporary tables are made: the comparisons
            // below then hold whatever the fixture itself put in the database.
            const QStringList before = Catalogue::tables(t.db());
            const QMap<QString, QString> schemasBefore = Catalogue::tableSchemas(t.db());
            t.db().exec(QStringLiteral("CREATE TEMPORARY TABLE TELVO_WORK_ONLY (ID INTEGER)"));
            // Only the empty database gets a temporary USER_MASTER. There it is the sole table of
            // that name, so hasTable answering true could come from nothing but the temporary one.
            if (!installed)
                t.db().exec(QStringLiteral("CREATE TEMPORARY TABLE USER_MASTER (USER_ID INTEGER)"));
            QCOMPARE(Catalogue::tables(t.db()), before);
            QCOMPARE(Catalogue::tableSchemas(t.db()), schemasBefore);
            QVERIFY(!Catalogue::hasTable(t.db(), QStringLiteral("TELVO_WORK_ONLY")));
            QCOMPARE(Catalogue::hasTable(t.db(), QStringLiteral("USER_MASTER")), installed);
        }
    }

    // The columns tell the twins apart: telvo_a's table has one column and telvo_b's has two, so a
    // right schema paired with the other table's columns still fails. The last row's path leads to
    // a schema without the table, and its null schema name stands for "not found".
    void catalogueFollowsTheSearchPathsOrder_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("telvo_a first") << "telvo_a, telvo_b"
                                       << "telvo_a" << QStringList{"a_only"};
        QTest::newRow("telvo_b first") << "telvo_b, telvo_a"
                                       << "telvo_b" << QStringList{"b_only", "b_two"};
        QTest::newRow("telvo_b alone") << "telvo_b"
                                       << "telvo_b" << QStringList{"b_only", "b_two"};
        QTest::newRow("neither") << "telvo_c" << QString() << QStringList{};
    }
    void catalogueFollowsTheSearchPathsOrder() {
        QFETCH(QString, path);
        QFETCH(QString, schema);
        QFETCH(QStringList, columns);
        if (!test::TestDb::usePostgres())
            QSKIP("the schemas of the database server");
        test::TestDb t(false);
        // The tables are made with their schema written out, so where they land does not depend on
        // the search path, which is changed only afterwards.
        for (const char* sql : {"CREATE SCHEMA telvo_a", "CREATE SCHEMA telvo_b", "CREATE SCHEMA telvo_c",
                                "CREATE TABLE telvo_a.city_twin (a_only INTEGER)",
                                "CREATE TABLE telvo_b.city_twin (b_only INTEGER, b_two INTEGER)"})
            t.db().exec(QString::fromLatin1(sql));
        t.db().exec(QStringLiteral("SET search_path = ") + path);
        // A map without the key gives an empty QString here, which equals the expected schema of
        // the "neither" row; the same emptiness drives the two checks after the columns.
        QCOMPARE(Catalogue::tableSchemas(t.db()).value(QStringLiteral("CITY_TWIN")), schema);
        QCOMPARE(Catalogue::columnNames(t.db(), QStringLiteral("CITY_TWIN")), columns);
        QCOMPARE(Catalogue::hasTable(t.db(), QStringLiteral("CITY_TWIN")), !schema.isEmpty());
        // The count guards against listing both twins when both schemas are on the path. The name
        // is looked for in lower case here, while the schema map and the lists of every schema are
        // asked in upper case.
        QCOMPARE(Catalogue::tables(t.db()).count(QStringLiteral("city_twin")), schema.isEmpty() ? 0 : 1);
        // Every schema's tables, the path's or not, for the start that finds none where it looks.
        QCOMPARE(Catalogue::tablesOfEverySchema(t.db()).value(QStringLiteral("telvo_a")),
                 QStringList{QStringLiteral("CITY_TWIN")});
        QCOMPARE(Catalogue::tablesOfEverySchema(t.db()).value(QStringLiteral("telvo_b")),
                 QStringList{QStringLiteral("CITY_TWIN")});
    }

    // Each year that began by the given day matches, and the descending order puts the latest
    // first. For 15 August 2024 that is the year from 1 July 2024 to 30 June 2025; the next one
    // starts too late to match.
    void seedRowsAndDates() {
        test::TestDb t;
        SqlQuery q(QStringLiteral("SELECT FIN_YEAR, FIN_DATE_MIN, FIN_DATE_MAX FROM FIN_YEARS "
                                  "WHERE FIN_DATE_MIN <= :d ORDER BY FIN_YR_ID DESC"));
        q.bind(QStringLiteral(":d"), QDate(2024, 8, 15)).exec();
        QVERIFY(q.next());
        // The column is asked for in lower case though the statement writes it in upper case: a
        // lookup by name must not depend on case, since PostgreSQL folds unquoted names to lower
        // case and SQLite does not.
        QCOMPARE(q.text(QStringLiteral("fin_year")), QStringLiteral("2024-2025"));
        QCOMPARE(q.date(QStringLiteral("FIN_DATE_MIN")), QDate(2024, 7, 1));
        QCOMPARE(q.date(QStringLiteral("FIN_DATE_MAX")), QDate(2025, 6, 30));
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM FIN_YEARS")).toInt(), 51);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT ROLL_NUMBER FROM SETUP")).toString(),
                 QStringLiteral("N"));
    }

    void boundTextIsNeverSql() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE T1 (ID INTEGER PRIMARY KEY, NAME VARCHAR(50))"));
        // Pasted into the statement, this text would close the string and the VALUES list, then
        // drop the table. Reading it back from T1 proves two things at once: the value was stored
        // unchanged and the table still exists.
        const QString evil = QStringLiteral("O'Brien'); DROP TABLE T1; --");
        SqlQuery::run(QStringLiteral("INSERT INTO T1 (ID, NAME) VALUES (1, :n)"),
                      {{QStringLiteral(":n"), evil}});
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT NAME FROM T1 WHERE ID = 1")).toString(), evil);
    }

    // The dialect's match finds the same rows on both backends whatever the
    // typed text holds: a "\\" matches itself (PostgreSQL's LIKE would take it
    // as its escape, SQLite's as a character), "%" and "_" keep their meaning
    // or match themselves as the search asks, and case is ignored.
    void likeMatchesTheSameRowsOnBothBackends_data() {
        // "typed" is what a user enters, "literal" whether its wildcards should match themselves,
        // and "found" the names expected. In these C++ strings a doubled backslash is one
        // character.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("literal");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("backslash") << "BACK\\" << false << QStringList{"BACK\\SLASH"};
        QTest::newRow("backslash literal") << "back\\" << true << QStringList{"BACK\\SLASH"};
        // The backslash does not escape the percent sign that follows: the pattern asks for 50, a
        // backslash, then anything. So "50%OFF" is not found, although an escaping backslash would
        // have found exactly that one.
        QTest::newRow("backslash before a wildcard") << "50\\%" << false << QStringList{"50\\%OFF"};
        QTest::newRow("backslash alone") << "\\" << false << QStringList{"\\"};
        QTest::newRow("percent kept") << "50%" << false << QStringList{"50 OFF", "50%OFF", "50\\%OFF"};
        QTest::newRow("percent literal") << "50%" << true << QStringList{"50%OFF"};
        QTest::newRow("underscore kept") << "a_b" << false << QStringList{"A_B", "AXB"};
        QTest::newRow("underscore literal") << "a_b" << true << QStringList{"A_B"};
        QTest::newRow("plain") << "back" << false << QStringList{"BACK\\SLASH", "BACKUP"};
    }
    void likeMatchesTheSameRowsOnBothBackends() {
        QFETCH(QString, typed);
        QFETCH(bool, literal);
        QFETCH(QStringList, found);
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE T1 (ID INTEGER PRIMARY KEY, NAME VARCHAR(50))"));
        const QStringList names{"BACK\\SLASH", "BACKUP", "50%OFF", "50 OFF", "50\\%OFF", "A_B", "AXB", "\\"};
        for (int i = 0; i < names.size(); ++i)
            SqlQuery::run(QStringLiteral("INSERT INTO T1 (ID, NAME) VALUES (:i, :n)"),
                          {{QStringLiteral(":i"), i + 1}, {QStringLiteral(":n"), names[i]}});
        // The pattern is bound and only the column and placeholder names go into the SQL text, so
        // the dialect decides the operator and the typed text never becomes part of the statement.
        SqlQuery q(QStringLiteral("SELECT NAME FROM T1 WHERE ") +
                   Dialect::ciLike(QStringLiteral("NAME"), QStringLiteral(":p")) +
                   QStringLiteral(" ORDER BY NAME"));
        // The closing percent sign makes this a search by beginning. It is added after likeText
        // has run, so it stays a wildcard even in literal mode: "50%" taken literally still finds
        // "50%OFF".
        q.bind(QStringLiteral(":p"),
               likeText(typed, literal ? Wildcards::Literal : Wildcards::Kept) + QLatin1Char('%'));
        q.exec();
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        // Both lists are sorted again by QString's order, because the order of punctuation and
        // case in ORDER BY depends on the backend's collation. Only the set of rows, with any
        // repeats, is compared.
        found.sort();
        got.sort();
        QCOMPARE(got, found);
    }

    void moneySumsAreExact() {
        test::TestDb t;
        t.db().exec(t.db().dialect().expandTypes(
            QStringLiteral("CREATE TABLE M1 (ID INTEGER PRIMARY KEY, AMT {MONEY})")));
        // One transaction covers the 3000 inserts, so they are committed once instead of row by
        // row, and the one prepared query is bound anew for each.
        Transaction tx;
        SqlQuery ins(QStringLiteral("INSERT INTO M1 (ID, AMT) VALUES (:i, :a)"));
        // An amount of 0.10 is 10 paise, so each row holds 900000000010 paise, far beyond 32 bits.
        // The expected sum is 3000 times that, 2700000000030000, and a loss of even one paisa in
        // any row or in the total would show.
        for (int i = 1; i <= 3000; ++i)
            ins.bind(QStringLiteral(":i"), i)
                .bind(QStringLiteral(":a"),
                      Money::parseAmount(QStringLiteral("0.10"))->paise() + 900000000000LL)
                .exec();
        tx.commit();
        const Money sum = Money::fromVariant(SqlQuery::scalar(QStringLiteral("SELECT SUM(AMT) FROM M1")));
        QCOMPARE(sum.paise(), 3000LL * (900000000000LL + 10));
    }

    // The dialect's exact paise sum: a BIGINT on both backends, NULL over no
    // rows, an error (never a wrapped or rounded figure) past 64 bits.
    void paiseSumsAreExactAndChecked() {
        test::TestDb t;
        const Dialect& d = t.db().dialect();
        t.db().exec(d.expandTypes(QStringLiteral("CREATE TABLE M2 (K INTEGER, AMT {MONEY})")));
        // The first group adds up to the largest 64-bit value and then loses 7, giving
        // 9223372036854775800, a figure a double cannot hold exactly. The second passes the limit
        // by 1. The third has a row whose amount is zero, which must not be confused with having
        // no rows.
        const QList<QPair<int, qint64>> rows = {{1, 4611686018427387904LL},
                                                {1, 4611686018427387903LL},
                                                {1, -7},
                                                {2, 9223372036854775807LL},
                                                {2, 1},
                                                {3, 0}};
        for (const auto& r : rows)
            SqlQuery::run(QStringLiteral("INSERT INTO M2 (K, AMT) VALUES (:k, :a)"),
                          {{QStringLiteral(":k"), r.first}, {QStringLiteral(":a"), r.second}});
        // Runs the dialect's sum over the rows of one condition and hands back the raw QVariant,
        // so that a NULL can still be told from a zero.
        const auto sumOf = [&](const QString& where) {
            return SqlQuery::scalar(QStringLiteral("SELECT ") + d.sumPaise(QStringLiteral("AMT")) +
                                    QStringLiteral(" FROM M2 WHERE ") + where);
        };
        QCOMPARE(sumOf(QStringLiteral("K = 1")).toLongLong(), 9223372036854775800LL);
        QCOMPARE(sumOf(QStringLiteral("K = 3")).toLongLong(), 0);
        // No row has K = 4, and the sum of nothing is NULL; K = 3 above has a row and gives 0.
        QVERIFY(sumOf(QStringLiteral("K = 4")).isNull());
        QVERIFY_THROWS_EXCEPTION(DbError, sumOf(QStringLiteral("K = 2")));
    }

    // SQLite's MONTH_SUMS / MONTH_SUM give what twelve sums filtered by the
    // month's name give: lines matched without case, a line naming no month
    // or with no amount left out, NULL for a month without lines; amounts
    // that are not whole paise, and sums past 64 bits, are errors.
    void monthSumsMatchFilteredSums() {
        test::TestDb t;
        if (!t.db().dialect().isSqlite())
            QSKIP("SQLite's own functions.");
        t.db().exec(QStringLiteral("CREATE TABLE L1 (K INTEGER, M TEXT, A BIGINT)"));
        // The lines mix the spellings that count with those that must not: a misspelt month, a
        // missing month, a missing amount and a trailing space. They share K = 1, so the grouping
        // below yields a single row.
        const QList<QPair<QVariant, QVariant>> lines = {
            {"January", 100},      {"JANUARY", 50},   {"january", 1}, {"Febuary", 999}, {QVariant(), 7},
            {"MARCH", QVariant()}, {"december", -20}, {"JUNE ", 3},   {"June", 4},      {"jUnE", 5}};
        for (const auto& l : lines)
            SqlQuery::run(QStringLiteral("INSERT INTO L1 (K, M, A) VALUES (1, :m, :a)"),
                          {{QStringLiteral(":m"), l.first}, {QStringLiteral(":a"), l.second}});
        const QStringList months = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
        // Each month gives two neighbouring columns, the function's answer and then the filtered
        // sum. Month m, counted from 1, therefore sits at positions 2m - 2 and 2m - 1: January at
        // 0 and 1, June at 10 and 11, December at 22 and 23.
        QStringList cols;
        for (int m = 1; m <= 12; ++m)
            cols << QStringLiteral("MONTH_SUM(P, %1)").arg(m) << QStringLiteral("F%1").arg(m);
        QStringList filtered;
        for (int m = 1; m <= 12; ++m)
            filtered << QStringLiteral("SUM(A) FILTER (WHERE M = '%1' COLLATE NOCASE) AS F%2")
                            .arg(months[m - 1])
                            .arg(m);
        // The inner select gathers the group's lines into one value P with MONTH_SUMS and computes
        // the twelve filtered sums beside it; the outer one takes single months out of P. The last
        // three columns, 24 to 26, ask for months 0 and 13 and for a month of a NULL.
        SqlQuery q(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
                   QStringLiteral(", MONTH_SUM(P, 0), MONTH_SUM(P, 13), MONTH_SUM(NULL, 1) FROM (SELECT "
                                  "MONTH_SUMS(M, A) AS P, ") +
                   filtered.join(QStringLiteral(", ")) + QStringLiteral(" FROM L1 GROUP BY K)"));
        q.exec();
        QVERIFY(q.next());
        for (int m = 0; m < 12; ++m)
            QCOMPARE(q.value(2 * m), q.value(2 * m + 1));
        // Fixed figures as well, so that two equal but wrong columns cannot pass: January is 100 +
        // 50 + 1 in three spellings.
        QCOMPARE(q.value(0).toLongLong(), 151);
        QCOMPARE(q.value(10).toLongLong(), 9); // "JUNE " is no month
        QCOMPARE(q.value(22).toLongLong(), -20);
        QVERIFY(q.value(2).isNull() && q.value(4).isNull()); // February misspelt, March without amount
        QVERIFY(q.value(24).isNull() && q.value(25).isNull() && q.value(26).isNull());

        // True only when the statement raises DbError; any other exception passes through and
        // fails the test.
        const auto fails = [](const QString& sql) {
            try {
                SqlQuery::scalar(sql);
            } catch (const DbError&) {
                return true;
            }
            return false;
        };
        QVERIFY(fails(QStringLiteral("SELECT MONTH_SUMS(M, A) FROM (SELECT 'MAY' AS M, 1.5 AS A)")));
        QVERIFY(
            fails(QStringLiteral("SELECT MONTH_SUMS(M, A) FROM (SELECT 'MAY' AS M, 9223372036854775807 AS A "
                                 "UNION ALL SELECT 'may', 1)")));
        // The same two amounts under different months are accepted, so the 64-bit limit applies to
        // each month's own sum and not to the group's total.
        QVERIFY(
            !fails(QStringLiteral("SELECT MONTH_SUMS(M, A) FROM (SELECT 'MAY' AS M, 9223372036854775807 AS A "
                                  "UNION ALL SELECT 'JULY', 1)")));
    }

    // SQLite: the connection's in-memory work tables skip zeroing the space
    // they free; the database file keeps the library's own setting, so rows
    // deleted there are still overwritten when the library does that.
    void secureDeleteKeptForTheFile() {
        test::TestDb t;
        if (!t.db().dialect().isSqlite())
            QSKIP("SQLite only");
        // The default is read from a bare connection rather than written here as a number, because
        // it is chosen when the SQLite library is built and may differ between systems.
        sqlite3* fresh = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &fresh), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(fresh, "PRAGMA main.secure_delete", -1, &st, nullptr);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        const int libraryDefault = sqlite3_column_int(st, 0);
        // The value is read before this, since finalizing ends the statement's row, and the
        // statement goes before the connection: sqlite3_close refuses to close one that still has
        // statements.
        sqlite3_finalize(st);
        sqlite3_close(fresh);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("PRAGMA main.secure_delete")).toInt(), libraryDefault);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("PRAGMA temp.secure_delete")).toInt(), 0);
    }

    void transactionRollsBackWhole() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE T2 (ID INTEGER PRIMARY KEY)"));
        // The second insert throws before the commit is reached, and leaving the block destroys tx
        // uncommitted. The count after the catch must be 0, not 1: the first insert, which
        // succeeded by itself, has to go too.
        try {
            Transaction tx;
            SqlQuery::run(QStringLiteral("INSERT INTO T2 (ID) VALUES (1)"));
            SqlQuery::run(QStringLiteral("INSERT INTO T2 (ID) VALUES (1)")); // duplicate
            tx.commit();
            QFAIL("duplicate accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), err::DuplicateKey);
        }
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM T2")).toInt(), 0);
    }

    // A name quoted for SQL text reaches the server as exactly that name:
    // the table it makes bears it, and a column named by it is read back
    // under it.
    void quotedNamesReachTheServerAsTheyAre_data() {
        // Names that work unquoted stand beside ones that change or break when quoted badly: upper
        // case that PostgreSQL would fold, spaces, quotes inside the name, a second statement and
        // letters outside ASCII.
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("school");
        QTest::newRow("upper case") << QStringLiteral("School2024");
        QTest::newRow("spaces") << QStringLiteral("my school db");
        QTest::newRow("a quote inside") << QStringLiteral("O\"Brien");
        QTest::newRow("quotes only") << QStringLiteral("\"\"");
        QTest::newRow("statement after a quote") << QStringLiteral("x\"; DROP TABLE T3; --");
        QTest::newRow("Devanagari") << QStringLiteral("विद्यालय");
    }
    void quotedNamesReachTheServerAsTheyAre() {
        QFETCH(QString, name);
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE T3 (ID INTEGER PRIMARY KEY)"));
        // Both places take the same quoted name, since arg replaces each %1, so the table and its
        // column are tested together.
        t.db().exec(QStringLiteral("CREATE TABLE %1 (%1 INTEGER)").arg(quotedIdentifier(name)));
        const QString made =
            SqlQuery::scalar(t.db().dialect().isPostgres()
                                 ? QStringLiteral("SELECT relname FROM pg_class WHERE relname = :n")
                                 : QStringLiteral("SELECT name FROM sqlite_master WHERE name = :n"),
                             {{QStringLiteral(":n"), name}})
                .toString();
        QCOMPARE(made, name);
        SqlQuery q(t.db(), QStringLiteral("SELECT 7 AS %1").arg(quotedIdentifier(name)));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.record().fieldName(0), name);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM T3")).toInt(), 0); // still there
        // A zero character cannot be part of a name, so the quoting itself must throw; no
        // statement is run here.
        QVERIFY_THROWS_EXCEPTION(DbError, quotedIdentifier(QStringLiteral("a") + QChar(0)));
    }

    // A negative zero is bound as one: the server keeps its sign.
    void negativeZeroIsBoundWithItsSign() {
        test::TestDb t;
        if (!t.db().dialect().isPostgres())
            QSKIP("SQLite keeps every zero as 0");
        t.db().exec(QStringLiteral("CREATE TABLE T4 (ID INTEGER PRIMARY KEY, X DOUBLE PRECISION)"));
        SqlQuery::run(QStringLiteral("INSERT INTO T4 (ID, X) VALUES (1, :x)"),
                      {{QStringLiteral(":x"), -0.0}});
        // Compared as text because -0.0 == 0.0 is true for numbers, and a lost sign would go
        // unnoticed.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT CAST(X AS TEXT) FROM T4")).toString(),
                 QStringLiteral("-0"));
    }

    void errorMapping() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE T3 (ID INTEGER PRIMARY KEY, NAME VARCHAR(10) NOT NULL)"));
        try {
            SqlQuery::run(QStringLiteral("INSERT INTO T3 (ID, NAME) VALUES (1, NULL)"));
            QFAIL("null accepted");
        } catch (const DbError& e) {
            // A NULL in a NOT NULL column has its own number, apart from the DuplicateKey that a
            // repeated key gives.
            QCOMPARE(e.number(), err::RowInsertion);
        }
        // The working settings are copied and only the place is spoiled, so the failure can come
        // from nothing else. For SQLite the folder has to be missing, since a missing file alone
        // would simply be created.
        ConnectionSettings bad = t.settings();
        if (bad.backend == Backend::PostgreSQL) {
            bad.host = QStringLiteral("127.0.0.1");
            bad.port = 1; // nothing listens there
        } else {
            bad.sqliteFile = QStringLiteral("/nonexistent-folder/x.db");
        }
        Db other;
        try {
            other.open(bad);
            QFAIL("opened");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), err::CannotConnect);
        }
    }

    void allocatorScopes() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE DOCS (FIRM INTEGER, NO INTEGER, UNIQUE (FIRM, NO))"));
        // Takes a number and stores it in the same transaction, so the next call for that firm
        // finds it used. Firm 1 gets 1 and then 2, while firm 2 starts at 1 again because the
        // condition limits the series to its own rows.
        auto take = [](int firm) {
            Transaction tx;
            const qint64 n =
                NumberAllocator::next(QStringLiteral("DOCS"), QStringLiteral("NO"),
                                      QStringLiteral("FIRM = :f"), {{QStringLiteral(":f"), firm}});
            SqlQuery::run(QStringLiteral("INSERT INTO DOCS (FIRM, NO) VALUES (:f, :n)"),
                          {{QStringLiteral(":f"), firm}, {QStringLiteral(":n"), n}});
            tx.commit();
            return n;
        };
        QCOMPARE(take(1), 1);
        QCOMPARE(take(1), 2);
        QCOMPARE(take(2), 1);
        // No transaction is open here, and the allocator must refuse: a number taken outside one
        // could be given out again before its row is stored.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 NumberAllocator::next(QStringLiteral("DOCS"), QStringLiteral("NO")));
        // This time a transaction is open, so the error is owed to the table name, which carries a
        // second statement.
        QVERIFY_THROWS_EXCEPTION(DbError, [] {
            Transaction tx;
            NumberAllocator::next(QStringLiteral("DOCS; DROP TABLE DOCS"), QStringLiteral("NO"));
        }());
    }

    // Two workstations taking numbers from one series at once never share one.
    void allocatorConcurrent() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE SERIES (NO INTEGER PRIMARY KEY)"));
        std::vector<std::unique_ptr<Db>> conns;
        auto worker = [&t](QList<qint64>* got) {
            // The connection is opened inside the worker because a Qt database connection may be
            // used only in the thread that created it.
            auto d = t.openSecond();
            for (int i = 0; i < 200; ++i) {
                // A try that loses to the other worker is rolled back as tx leaves the block and
                // starts again with a fresh number. Attempts count from 0, so the 52nd failure in
                // a row is thrown on instead of looping for ever.
                for (int attempt = 0;; ++attempt) {
                    try {
                        Transaction tx(*d);
                        const qint64 n =
                            NumberAllocator::next(*d, QStringLiteral("SERIES"), QStringLiteral("NO"));
                        SqlQuery::run(*d, QStringLiteral("INSERT INTO SERIES (NO) VALUES (:n)"),
                                      {{QStringLiteral(":n"), n}});
                        tx.commit();
                        // Recorded only after the commit, so a number from a try that was rolled
                        // back is not counted as taken.
                        got->append(n);
                        break;
                    } catch (const DbError&) {
                        if (attempt > 50)
                            throw;
                    }
                }
            }
        };
        QList<qint64> a, b;
        auto fa = QtConcurrent::run(worker, &a);
        auto fb = QtConcurrent::run(worker, &b);
        // Both waits come before the lists are read, and before t, which the workers hold by
        // reference, goes out of scope.
        fa.waitForFinished();
        fb.waitForFinished();
        std::set<qint64> all(a.begin(), a.end());
        all.insert(b.begin(), b.end());
        // Two hundred numbers from each worker make 400 in the lists; the set drops repeats, so
        // 400 there as well means none was given twice.
        QCOMPARE(a.size() + b.size(), 400);
        QCOMPARE(int(all.size()), 400);
    }
    // A save naming many masters holds them with one statement, whatever their
    // number; a gone one among them refuses the save; on PostgreSQL the held
    // rows cannot be deleted until the save ends. Whole-number keys are held
    // alike when the key column is text.
    void manyMastersHeldAtOnce() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE T_HELD (ID INTEGER PRIMARY KEY, CODE VARCHAR(20))"));
        for (int i = 1; i <= 300; ++i)
            SqlQuery::run(QStringLiteral("INSERT INTO T_HELD (ID, CODE) VALUES (:i, :c)"),
                          {{QStringLiteral(":i"), i}, {QStringLiteral(":c"), QString::number(i)}});
        QVariantList keys;
        // Each of the 300 keys comes twice, as an int and as a 64-bit integer, in falling order,
        // with a null at the end: 601 entries. Repeats, mixed integer types and a null must
        // neither refuse the save nor add statements.
        for (int i = 300; i >= 1; --i)
            keys << QVariant(i) << QVariant::fromValue<qlonglong>(i);
        keys << QVariant();
        {
            Transaction tx(t.db());
            // The counter is read just before and just after the call, so the difference is the
            // hold's own cost: one statement for the whole list.
            const qint64 before = t.db().counts().statements();
            MasterHold::hold(t.db(), QStringLiteral("T_HELD"), QStringLiteral("ID"), keys,
                             QStringLiteral("thing"));
            QCOMPARE(t.db().counts().statements() - before, 1);
            MasterHold::hold(t.db(), QStringLiteral("T_HELD"), QStringLiteral("CODE"), QVariantList{7, 8, 9},
                             QStringLiteral("thing"));
            if (test::TestDb::usePostgres()) {
                auto other = t.openSecond();
                // Without a time limit the DELETE would wait for the lock held by tx, which this
                // same thread ends only later, and the test would hang. After 300 ms the server
                // gives up with an error instead.
                other->exec(QStringLiteral("SET lock_timeout = '300ms'"));
                QVERIFY_THROWS_EXCEPTION(DbError,
                                         other->exec(QStringLiteral("DELETE FROM T_HELD WHERE ID = 150")));
            }
            tx.commit();
        }
        // In each list at least one key exists and one does not: 301 is past the last row and 0
        // was never stored. Unlike the null above, a zero counts as a master that is gone.
        for (const QVariantList& named : {QVariantList{1, 2, 301}, QVariantList{5, 0}}) {
            Transaction tx(t.db());
            try {
                MasterHold::hold(t.db(), QStringLiteral("T_HELD"), QStringLiteral("ID"), named,
                                 QStringLiteral("thing"));
                QFAIL("a gone master was held");
            } catch (const DbError& e) {
                QCOMPARE(e.number(), kMasterGone);
                // The word passed to hold as the last argument is the one the user reads in the
                // message.
                QCOMPARE(e.description(), QStringLiteral("This thing no longer exists; nothing was saved."));
            }
        }
        // Still 300 rows: neither the refused holds nor the DELETE from the second connection
        // removed anything.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM T_HELD")).toInt(), 300);
    }
};

// Supplies main with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestDbLayer)
#include "tst_db.moc"
