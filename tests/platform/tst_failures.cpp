/*
 * Provokes or fakes database failures and checks what comes out of them: the error number, the
 * words for the user, and the engine's text left in the log. Several tests are pairs, where a
 * function ending in _data fills a table and its partner runs once for each row. Some of these
 * hand a made-up QSqlError to DbError::from and need no real fault; others send statements to a
 * test database on SQLite or PostgreSQL and catch the DbError thrown. Tests that read the log
 * share the file catcherr.txt in the current data folder, so that folder has to be set before the
 * failure happens. The later tests hold real locks from second connections and measure how long a
 * save waits.
 */
#include "fixtures/FileSystems.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/db/BusyWait.h"
#include "platform/db/DbError.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/References.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TableWords.h"
#include "platform/db/TextWidths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <thread>

using namespace telvo;
using namespace telvo::db;

namespace {
// Returns the whole log as text, or an empty string when the file cannot be opened. A check that
// something was logged therefore fails on a missing file, while a check that nothing was logged
// passes.
QString errorLog() {
    QFile f(dataFile(QStringLiteral("catcherr.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}
} // namespace

// How the data layer meets engine failures: clear messages for the user, the
// engine's words only in catcherr.txt, whole transactions run again after a
// deadlock, and texts kept to their columns on both backends.
class TestDbFailures : public QObject {
    Q_OBJECT
private slots:
    // The native column holds what the driver reports: a five-character SQLSTATE from PostgreSQL,
    // a decimal result code from SQLite. Each row pairs it with the engine's text, because some
    // codes are decided by both together.
    void engineErrorsMapped_data() {
        QTest::addColumn<QString>("native");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("message");
        const QString busy = QStringLiteral("Another workstation is saving; try again.");
        QTest::newRow("pg deadlock") << "40P01"
                                     << "deadlock detected" << kDbDeadlock << busy;
        // A serialization failure gets the same number as a deadlock, since the cure is the same:
        // run the whole transaction again. A lock timeout gets kDbBusy instead, because it has
        // already used up its wait.
        QTest::newRow("pg serialization") << "40001"
                                          << "could not serialize access" << kDbDeadlock << busy;
        QTest::newRow("pg lock timeout") << "55P03"
                                         << "canceling statement due to lock timeout" << kDbBusy << busy;
        QTest::newRow("sqlite busy") << "5"
                                     << "database is locked" << kDbBusy << busy;
        // SQLite's extended codes carry the basic code in the low byte: 517 is 2 * 256 + 5, so it
        // must be treated as the plain busy code 5 in the row before.
        QTest::newRow("sqlite busy snapshot") << "517"
                                              << "database is locked" << kDbBusy << busy;
        QTest::newRow("pg disk full") << "53100"
                                      << "could not extend file: No space left on device" << kDbDiskFull
                                      << DbError::userMessage(kDbDiskFull);
        QTest::newRow("sqlite disk full")
            << "13"
            << "database or disk is full" << kDbDiskFull << DbError::userMessage(kDbDiskFull);
        QTest::newRow("pg read only") << "25006"
                                      << "cannot execute INSERT in a read-only transaction" << kDbReadOnly
                                      << DbError::userMessage(kDbReadOnly);
        QTest::newRow("sqlite read only")
            << "1032"
            << "attempt to write a readonly database" << kDbReadOnly << DbError::userMessage(kDbReadOnly);
        // The limit in the message comes out of the engine's own text, here the 20 in varying(20).
        // It is the one part of that text the user is meant to see.
        QTest::newRow("pg too long")
            << "22001"
            << "value too long for type character varying(20)" << kDbValueTooLong
            << "A text is longer than its field allows (at most 20 characters). Please "
               "shorten it; nothing was saved.";
        // On SQLite the limit follows the colon in the text, so TELVO_TOO_LONG:20 has to give word
        // for word the same message as PostgreSQL's varying(20) above.
        QTest::newRow("sqlite too long")
            << "1811"
            << "TELVO_TOO_LONG:20" << kDbValueTooLong
            << "A text is longer than its field allows (at most 20 characters). Please "
               "shorten it; nothing was saved.";
        QTest::newRow("pg duplicate") << "23505"
                                      << "duplicate key value violates unique constraint" << err::DuplicateKey
                                      << "The number is already taken by another record; nothing was saved.";
        QTest::newRow("pg out of range") << "22003"
                                         << "value \"34359743699\" is out of range for type integer"
                                         << kDbOutOfRange << DbError::userMessage(kDbOutOfRange);
        // Code 1 is SQLite's general error and covers many unrelated failures, such as a missing
        // table. Only the text can tell an overflow apart here.
        QTest::newRow("sqlite sum overflow")
            << "1"
            << "integer overflow" << kDbOutOfRange << DbError::userMessage(kDbOutOfRange);
    }
    void engineErrorsMapped() {
        QFETCH(QString, native);
        QFETCH(QString, text);
        QFETCH(qint32, number);
        QFETCH(QString, message);
        test::TestDb t(false);
        // The first argument of QSqlError is the driver's text and stays empty. The engine's words
        // go in as the database text and the code as the native code, which are the two things the
        // mapping can go by.
        const DbError e = DbError::from(QSqlError(QString(), text, QSqlError::StatementError, native));
        QCOMPARE(e.number(), number);
        QCOMPARE(e.description(), message);
        // Where the user reads other words than the engine's, the engine's text must still be
        // available from the error, must not appear inside the description, and must be in the log
        // or not depending on the number.
        if (message != text) {
            QCOMPARE(e.engineText(), text);
            QVERIFY(!e.description().contains(text));
            // A deadlock is retried and logged only when the retries give up.
            QCOMPARE(errorLog().contains(text), number != kDbDeadlock);
        }
    }

    // A reference or a unique key the database refuses reads, on both
    // backends, as what is missing, taken or still in use, in the user's
    // words; the engine's own words go to catcherr.txt, once. The trigger
    // cases are the references SQLite keeps as triggers (added to a table
    // after it was made); the engine cases those it keeps itself.
    void refusedRowsSpeakInWords_data() {
        // An empty pgSql means that both backends run sql, and an empty sqliteMessage means that
        // both give message. The test function applies these two defaults.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("pgSql"); // when PostgreSQL needs another statement
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sqliteMessage"); // when SQLite can say less
        const QString gone = QStringLiteral(" no longer exists; nothing was saved.");
        // The seed rows use the id 9001 only. Id 9002 is therefore free and 999999 has no parent,
        // which leaves the reference as the one reason for refusing the row.
        QTest::newRow("missing parent, trigger")
            << "INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES (9002, 'X', 999999)"
            << "" << err::RowInsertion << "The state" + gone << "";
        QTest::newRow("missing parent, engine")
            << "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (9002, 999999, 'X')"
            << "" << err::RowInsertion << "The account group" + gone << "";
        QTest::newRow("missing parent on update, trigger")
            << "UPDATE CITY_MASTER SET STATE_ID = 999999 WHERE CITY_ID = 9001"
            << "" << err::RowInsertion << "The state" + gone << "";
        QTest::newRow("row in use, trigger")
            << "DELETE FROM STATE_MASTER WHERE STATE_ID = 9001"
            << "" << err::RowInsertion << "The state is still used by a city and was not deleted."
            << "";
        // SQLite's own foreign key error does not say which table holds the reference, so the
        // message there can only speak of other records. PostgreSQL names the table, and the
        // ledger can be mentioned.
        QTest::newRow("row in use, engine")
            << "DELETE FROM GROUP_MASTER WHERE GROUP_ID = 9001"
            << "" << err::RowInsertion << "The account group is still used by a ledger and was not deleted."
            << "The account group is still used by other records and was not deleted.";
        QTest::newRow("key taken") << "INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (9001, 'Y')"
                                   << "" << err::DuplicateKey
                                   << "The number is already taken by another state; nothing was saved."
                                   << "";
        // Gives the row with the lowest id the smallest name found among the other rows, so the
        // clash arises without knowing any name. The table needs at least two rows, and the seeds
        // below add none to it.
        QTest::newRow("name taken")
            << "UPDATE SUB_MENU_MASTER SET SUB_MENU_NAME = (SELECT MIN(SUB_MENU_NAME) FROM SUB_MENU_MASTER "
               "WHERE SUB_MENU_ID <> (SELECT MIN(SUB_MENU_ID) FROM SUB_MENU_MASTER)) WHERE SUB_MENU_ID = "
               "(SELECT MIN(SUB_MENU_ID) FROM SUB_MENU_MASTER)"
            << "" << err::DuplicateKey << "The name is already taken by another menu item; nothing was saved."
            << "";
        // The backends overflow in different places. SQLite fails when a sum passes
        // 9223372036854775807, the largest 64-bit integer, whereas PostgreSQL sums such values as
        // numeric and would succeed. There an id is used that does not fit 32 bits: 34359743699 is
        // 8 * 4294967296 + 5331, so a silent cut would have stored the harmless-looking id 5331.
        QTest::newRow("number out of range")
            << "SELECT SUM(v) FROM (SELECT 9223372036854775807 AS v UNION ALL SELECT 1 AS v) s"
            << "INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (34359743699, 'Z')" << kDbOutOfRange
            << DbError::userMessage(kDbOutOfRange) << "";
        // A table an older or damaged database lacks ("no such table", "relation ... does not exist").
        QTest::newRow("missing table")
            << "SELECT COUNT(*) FROM STATE_MASTER_GONE"
            << "" << kGenericDbError
            << "A table this work needs is missing from the database, which is older than the program or "
               "damaged. Nothing was changed; ask the administrator to check the database."
            << "";
    }
    void refusedRowsSpeakInWords() {
        QFETCH(QString, sql);
        QFETCH(QString, pgSql);
        QFETCH(qint32, number);
        QFETCH(QString, message);
        QFETCH(QString, sqliteMessage);
        test::TestDb t;
        // Parents come before children: the city needs its state and the ledger its group, or the
        // seed itself would be refused. The delete cases rely on these children, the key case on
        // state 9001.
        for (const char* seed :
             {"INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (9001, 'Rajasthan')",
              "INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES (9001, 'Jaipur', 9001)",
              "INSERT INTO GROUP_MASTER (GROUP_ID, GROUP_NAME) VALUES (9001, 'Fees')",
              "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (9001, 9001, 'Tuition')"})
            SqlQuery::run(t.db(), QLatin1String(seed));
        const bool pg = t.db().dialect().isPostgres();
        try {
            SqlQuery::run(t.db(), pg && !pgSql.isEmpty() ? pgSql : sql);
            // QFAIL does not throw a DbError, so the handler below cannot swallow it and a
            // statement that goes through is reported as a failure.
            QFAIL("the statement was not refused");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), number);
            QCOMPARE(e.description(), !pg && !sqliteMessage.isEmpty() ? sqliteMessage : message);
            // engineWordIn gives back the engine's wording it finds, so an empty result means the
            // message is clean of it. The message is printed on failure because the comparison
            // alone would not show it.
            QVERIFY2(engineWordIn(e.description()).isEmpty(), qPrintable(e.description()));
            // Table names are looked for without regard to case, since PostgreSQL folds unquoted
            // names to lower case and would report state_master.
            for (const char* table :
                 {"STATE_MASTER", "CITY_MASTER", "GROUP_MASTER", "LEDGER_MASTER", "SUB_MENU_MASTER"})
                QVERIFY2(!e.description().contains(QLatin1String(table), Qt::CaseInsensitive),
                         qPrintable(e.description()));
            // This has to hold before the count below means anything: an empty string is found at
            // every position of the log.
            QVERIFY(!e.engineText().isEmpty());
            // Exactly one entry is wanted. Zero would lose the cause for the administrator, and
            // two would mean that two layers logged the same failure.
            QCOMPARE(errorLog().count(e.engineText()), 1);
        }
    }

    // A refused row keeps the shared handler's row-insertion message and shows
    // under it what was refused, when the data layer said it in words: a
    // reference refused on the database itself, on both backends. Any other
    // description of that number (the program's own, or an engine's text that
    // never passed through the data layer) stays in catcherr.txt.
    void refusedRowShowsWhatWasRefused_data() {
        // The how column selects the way the error is made in the test function; shown is the
        // complete text of the message box, line breaks included.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("shown");
        const QString part = QStringLiteral("Row Insertion Error. Please Check !!!");
        QTest::newRow("reference refused by the database")
            << "database" << part + QStringLiteral("\n\nThe state no longer exists; nothing was saved.");
        QTest::newRow("engine text made into an error by hand") << "by hand" << part;
        QTest::newRow("program's own description") << "own" << part;
        QTest::newRow("trapped error without words") << "trapped" << part;
    }
    void refusedRowShowsWhatWasRefused() {
        QFETCH(QString, how);
        QFETCH(QString, shown);
        test::TestDb t;
        // The text is written out by hand in the form of an engine error. It serves the two cases
        // that never reach the database, so that the handler has real engine wording to hold back.
        const QString engine =
            QStringLiteral("FOREIGN KEY constraint failed: CITY_MASTER.STATE_ID -> STATE_MASTER.STATE_ID");
        // Declared outside the branches so that each way of making the error ends in the same
        // handleError call and the same checks.
        AppError e;
        if (how == QLatin1String("database")) {
            try {
                SqlQuery::run(t.db(), QStringLiteral("INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) "
                                                     "VALUES (9002, 'X', 999999)"));
                QFAIL("the row was not refused");
            } catch (const DbError& refused) {
                e = refused.toAppError(QStringLiteral("Fee Receipt"));
            }
        } else if (how == QLatin1String("by hand")) {
            // This is a DbError with the right number but built directly, not through
            // DbError::from. The number alone must not be enough to have its description shown.
            e = DbError(err::RowInsertion, engine).toAppError(QStringLiteral("Fee Receipt"));
        } else if (how == QLatin1String("own")) {
            e = DbError(err::RowInsertion, QStringLiteral("no first user")).toAppError();
        } else {
            // Here no DbError is involved at all, so nothing has marked the description as fit for
            // the user and the handler must show the fixed line alone.
            e = AppError{err::RowInsertion, engine, QStringLiteral("Fee Receipt")};
        }
        QCOMPARE(e.number, err::RowInsertion);
        // The guard must exist before handleError is called, because it is what records the
        // message for the checks below.
        ScriptedMessagesGuard msgs;
        handleError(e);
        // Checked before the first element is read. QCOMPARE ends the test when it fails, so an
        // empty list is never indexed.
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown[0].text, shown);
        QCOMPARE(msgs->shown[0].title, QString::number(err::RowInsertion));
        QVERIFY(engineWordIn(msgs->shown[0].text).isEmpty());
        // What the user was told, and the engine's own words, are in the log.
        QVERIFY(errorLog().contains(e.description));
    }

    // A delete refused while the row is in use names the user in words, and
    // the table in catcherr.txt only.
    void refusalNamesTheUserInWords() {
        test::TestDb t;
        SqlQuery::run(t.db(),
                      QStringLiteral("INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (9001, 'Goa')"));
        SqlQuery::run(t.db(), QStringLiteral("INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES "
                                             "(9001, 'Panaji', 9001)"));
        try {
            // No DELETE is sent here. The call itself looks for rows that use state 9001, finds
            // the city and throws, with %1 in the given sentence replaced by the words for the
            // table that holds the city.
            References::refuseWhileUsed(t.db(), QStringLiteral("STATE_MASTER"), QStringLiteral("STATE_ID"),
                                        9001, kGenericDbError,
                                        QStringLiteral("The entry is used by %1 and cannot be deleted."));
            QFAIL("the delete was not refused");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), QStringLiteral("The entry is used by a city and cannot be deleted."));
        }
        QVERIFY2(errorLog().contains(QStringLiteral("STATE_MASTER STATE_ID = 9001 is in use in CITY_MASTER")),
                 qPrintable(errorLog()));
    }

    // Every table a declared reference names has words for the messages.
    void everyReferencedTableHasWords() {
        // Gaps are collected and reported together, each table once, so that a single run names
        // everything that still needs words.
        QStringList missing;
        // Both lists are walked, the unenforced references too, and both ends of each reference
        // count: a message may have to name the child that uses a row as well as the parent that
        // is missing.
        for (const auto* list : {&References::all(), &References::unenforced()})
            for (const Reference& r : *list)
                for (const QString& table : {r.table, r.parent})
                    if (!TableWords::has(table) && !missing.contains(table))
                        missing << table;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    // The test programs fail a test whose messages carry the engine's words.
    void engineWordsInAMessageFailTheTest() {
        ScriptedMessagesGuard shown;
        // The failure being tested is raised inside show, by the check on the message text, and
        // QEXPECT_FAIL turns it into a pass. It has to stand directly before that call because it
        // applies to the next check made. If show stopped checking, the expectation would fall on
        // the QCOMPARE below, which succeeds, and Qt reports such an unexpected pass as a failure.
        QEXPECT_FAIL("", "a message with the engine's words is a failure", Continue);
        messages().show(QStringLiteral("FOREIGN KEY constraint failed: A.B -> C.D"), QStringLiteral("Error"));
        QCOMPARE(int(shown->shown.size()), 1);
    }

    // A deadlock reruns the whole transaction; nothing of a failed run stays.
    void deadlockRetriesWholeTransaction() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE R1 (ID INTEGER PRIMARY KEY)"));
        int runs = 0;
        // The row is inserted before the error is thrown, so each failed run has something to
        // undo. The runs insert 10, 11 and 12; the first two throw, the third returns 3. A single
        // row with the id 12 shows that the earlier two were rolled back and that the body really
        // ran again.
        const int got = withRetry(t.db(), [&] {
            SqlQuery::run(QStringLiteral("INSERT INTO R1 (ID) VALUES (:id)"),
                          {{QStringLiteral(":id"), 10 + runs}});
            if (++runs < 3)
                throw DbError(kDbDeadlock, DbError::userMessage(kDbDeadlock));
            return runs;
        });
        QCOMPARE(got, 3);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM R1")).toInt(), 1);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT ID FROM R1")).toInt(), 12);

        // Past the bound the user gets the busy message, and nothing is saved.
        runs = 0;
        try {
            // The body never succeeds, so the number of runs is decided by withRetry alone. Its
            // last error is not passed on as it is: kDbDeadlock goes in and kDbBusy comes out.
            withRetry(t.db(), [&] {
                ++runs;
                SqlQuery::run(QStringLiteral("INSERT INTO R1 (ID) VALUES (99)"));
                throw DbError(kDbDeadlock, DbError::userMessage(kDbDeadlock));
            });
            QFAIL("no error after endless deadlocks");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), kDbBusy);
            QCOMPARE(e.description(), QStringLiteral("Another workstation is saving; try again."));
        }
        QCOMPARE(runs, kTransactionAttempts);
        // The one row is still the 12 from above; a surviving 99 would make it two. The depth of 0
        // then matters to the next step, which needs its own transaction to be the outermost.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM R1")).toInt(), 1);
        QCOMPARE(t.db().transactionDepth(), 0);

        // Inside a running transaction the retry is left to the outermost caller.
        runs = 0;
        // A retry in here could repeat only the inner part, while the deadlock has undone the
        // outer work as well. The error must therefore pass through after a single run.
        Transaction outer(t.db());
        QVERIFY_THROWS_EXCEPTION(DbError, withRetry(t.db(), [&] {
                                     ++runs;
                                     throw DbError(kDbDeadlock, QStringLiteral("x"));
                                 }));
        QCOMPARE(runs, 1);
    }

    // The document lock re-reads the header and says when it is gone.
    void documentLockRereads() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE H1 (ID INTEGER PRIMARY KEY, STATUS VARCHAR(10))"));
        // The status is stored in lower case with a blank on each side, to be matched below
        // against a tidy spelling.
        SqlQuery::run(QStringLiteral("INSERT INTO H1 (ID, STATUS) VALUES (1, ' inactive ')"));
        // The row exists, so the refusal is about the missing transaction: a row lock lasts only
        // until its transaction ends and would protect nothing here.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 DocumentLock(t.db(), QStringLiteral("H1"), QStringLiteral("ID"), 1));
        Transaction tx(t.db());
        const DocumentLock one(t.db(), QStringLiteral("H1"), QStringLiteral("ID"), 1,
                               QStringLiteral("STATUS"));
        QVERIFY(one.found());
        // Both the column name and the value differ in case from what is stored, and the value in
        // its outer blanks too, yet they have to match.
        QVERIFY(one.hasStatus(QStringLiteral("status"), QStringLiteral("Inactive")));
        // A row that is gone is no error for the lock. It is reported through found, and the
        // caller must ask before relying on the document.
        QVERIFY(!DocumentLock(t.db(), QStringLiteral("H1"), QStringLiteral("ID"), 2).found());
        // Table and column names cannot be bound as parameters, so a name that is not a plain
        // identifier has to be refused before it becomes part of a statement.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 DocumentLock(t.db(), QStringLiteral("H1; DROP"), QStringLiteral("ID"), 1));
    }

    // A text one character over its column is refused alike on both backends;
    // one that fits is stored whole, and a NUL never reaches the driver.
    void textKeptToColumnWidth() {
        test::TestDb t;
        // The lower-case names show that the lookup ignores case. In the two lines after it, 0
        // means that there is no width to keep to, whether the column has none or does not exist;
        // it is not a width of zero.
        QCOMPARE(TextWidths::width(t.db(), QStringLiteral("student_fees"), QStringLiteral("fee_remark")),
                 255);
        QCOMPARE(TextWidths::width(t.db(), QStringLiteral("STUDENT_FEES"), QStringLiteral("FEES_TOTAL")), 0);
        QCOMPARE(TextWidths::width(t.db(), QStringLiteral("STUDENT_FEES"), QStringLiteral("NO_SUCH")), 0);
        const QString insert =
            QStringLiteral("INSERT INTO CAST_MASTER (CAST_ID, CAST_NAME) VALUES (:id, :n)");
        const int w = TextWidths::width(t.db(), QStringLiteral("CAST_MASTER"), QStringLiteral("CAST_NAME"));
        // The texts below are built from w, so a 0 would leave nothing to test at the limit.
        QVERIFY(w > 0);
        try {
            SqlQuery::run(insert, {{QStringLiteral(":id"), 901},
                                   {QStringLiteral(":n"), QString(w + 1, QLatin1Char('A'))}});
            QFAIL("a text over its column was stored");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), kDbValueTooLong);
            QCOMPARE(e.description(), DbError::userMessage(kDbValueTooLong, w));
        }
        // The letter used takes three bytes in UTF-8, so w of them fill 3 * w bytes. Being stored
        // whole shows that the width is counted in characters; a count in bytes would refuse the
        // text at a third of its allowed length.
        SqlQuery::run(insert,
                      {{QStringLiteral(":id"), 902}, {QStringLiteral(":n"), QString(w, QChar(0x0915))}});
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT CAST_NAME FROM CAST_MASTER WHERE CAST_ID = 902"))
                     .toString(),
                 QString(w, QChar(0x0915)));
        // An update is checked too.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 SqlQuery::run(QStringLiteral("UPDATE CAST_MASTER SET CAST_NAME = :n "
                                                              "WHERE CAST_ID = 902"),
                                               {{QStringLiteral(":n"), QString(w + 1, QLatin1Char('B'))}}));
        // The zero character sits between GEN and ERAL, making eight characters of which seven are
        // stored. PostgreSQL cannot hold it in a text at all, so it has to be taken out before the
        // value is bound.
        SqlQuery::run(insert, {{QStringLiteral(":id"), 903},
                               {QStringLiteral(":n"), QStringLiteral("GEN%1ERAL").arg(QChar(0))}});
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT CAST_NAME FROM CAST_MASTER WHERE CAST_ID = 903"))
                     .toString(),
                 QStringLiteral("GENERAL"));
    }

    // The client library's words for a lost connection are a lost connection,
    // said in the program's words; the test hook knows the driver's words and
    // passes the program's own.
    void lostConnectionWords_data() {
        // The state may be empty, as in two of the rows: once the connection has gone there may be
        // no server left to send one. Those rows have to be recognised by the text alone.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("ended by an administrator")
            << "57P01"
            << "FATAL:  terminating connection due to administrator command\nserver closed the connection "
               "unexpectedly\n\tThis probably means the server terminated abnormally";
        QTest::newRow("server crashed")
            << "57P02"
            << "terminating connection because of crash of another server process";
        QTest::newRow("server shutting down") << "57P03"
                                              << "FATAL:  the database system is shutting down";
        QTest::newRow("connection gone") << ""
                                         << "no connection to the server";
        QTest::newRow("closed unexpectedly") << ""
                                             << "server closed the connection unexpectedly";
        QTest::newRow("link failure") << "08006"
                                      << "could not receive data from server: Connection reset by peer";
    }
    void lostConnectionWords() {
        QFETCH(QString, state);
        QFETCH(QString, text);
        // A folder of its own for each row keeps what earlier rows logged out of the check at the
        // end.
        QTemporaryDir dir;
        setDataDir(dir.path());
        // The driver's text is filled in this time, and engineText must still give only the
        // database text. The driver's general phrase would say nothing about the cause.
        const DbError e = DbError::from(
            QSqlError(QStringLiteral("Unable to run the query"), text, QSqlError::ConnectionError, state),
            QStringLiteral("BEGIN"));
        QVERIFY(e.isLostConnection());
        QCOMPARE(e.description(),
                 QStringLiteral("SQL Server Does Not Exist or Not Connected. Please Check !!!"));
        QCOMPARE(e.engineText(), text);
        QVERIFY(engineWordIn(e.description()).isEmpty());
        // This mark travels with the error to the shared message handler and tells it that the
        // description may be shown to the user.
        QVERIFY(e.toAppError().describedInWords);
        // The engine's words themselves go to catcherr.txt only.
        QFile log(dataFile(QStringLiteral("catcherr.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Only the first line is looked for, so the check does not depend on how a text of several
        // lines is laid out in the log. For the one-line rows this is the whole text.
        QVERIFY(QString::fromLocal8Bit(log.readAll()).contains(text.section(QLatin1Char('\n'), 0, 0)));
    }
    // A failure of the database's own condition is said by its cause, on
    // both backends: SQLite's "cannot open" and "disk I/O error" by the
    // system's error behind them (a read-only folder is no lost server), the
    // PostgreSQL states of a server short of resources, a right lacking or a
    // database in use. A folder that is missing stays a database that cannot
    // be reached.
    void conditionsSaidByCause_data() {
        // The system's error number decides the SQLite rows, where one code covers several causes.
        // The PostgreSQL rows pass 0, as their state already names the cause.
        QTest::addColumn<QString>("native");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("osError");
        QTest::addColumn<qint32>("number");
        const QString cannotOpen = QStringLiteral("unable to open database file");
        QTest::newRow("sqlite cannot open, folder read-only") << "14" << cannotOpen << EACCES << kDbReadOnly;
        QTest::newRow("sqlite cannot open, file system read-only")
            << "14" << cannotOpen << EROFS << kDbReadOnly;
        QTest::newRow("sqlite cannot open, disk full") << "14" << cannotOpen << ENOSPC << kDbDiskFull;
        // A missing folder and an unknown cause share the number for a database that cannot be
        // reached. Without evidence of a full disk or a lacking right, neither may be claimed.
        QTest::newRow("sqlite cannot open, folder missing")
            << "14" << cannotOpen << ENOENT << err::CannotConnect;
        QTest::newRow("sqlite cannot open, cause unknown") << "14" << cannotOpen << 0 << err::CannotConnect;
        // 778 is 3 * 256 + 10 and 3338 below is 13 * 256 + 10, so both belong to SQLite's basic
        // code 10, the I/O error. The system's error then separates a full disk, a read-only
        // folder and a real fault.
        QTest::newRow("sqlite write failed, disk full") << "778"
                                                        << "disk I/O error" << ENOSPC << kDbDiskFull;
        QTest::newRow("sqlite write failed, over the file size limit")
            << "778"
            << "disk I/O error" << EFBIG << kDbDiskFull;
        QTest::newRow("sqlite journal file, folder read-only") << "3338"
                                                               << "disk I/O error" << EACCES << kDbReadOnly;
        QTest::newRow("sqlite write failed, disk fault") << "778"
                                                         << "disk I/O error" << EIO << kDbDiskFault;
        QTest::newRow("pg out of memory") << "53200"
                                          << "out of memory" << 0 << kDbServerShort;
        QTest::newRow("pg too many connections") << "53300"
                                                 << "sorry, too many clients already" << 0 << kDbServerShort;
        QTest::newRow("pg temporary file limit")
            << "53400"
            << "temporary file size exceeds temp_file_limit (1024kB)" << 0 << kDbServerShort;
        QTest::newRow("pg no right") << "42501"
                                     << "permission denied to create database" << 0 << kDbNoPermission;
        QTest::newRow("pg database in use")
            << "55006"
            << "database \"telvo\" is being accessed by other users" << 0 << kDbBusy;
    }
    void conditionsSaidByCause() {
        QFETCH(QString, native);
        QFETCH(QString, text);
        QFETCH(int, osError);
        QFETCH(qint32, number);
        QTemporaryDir dir;
        setDataDir(dir.path());
        // The system's error is handed in as an argument, which lets the test play a full or
        // broken disk without having one.
        const DbError e =
            DbError::from(QSqlError(QString(), text, QSqlError::StatementError, native),
                          QStringLiteral("INSERT INTO CAST_MASTER (CAST_ID) VALUES (1)"), false, osError);
        QCOMPARE(e.number(), number);
        QCOMPARE(e.description(), DbError::userMessage(number));
        // None of these conditions is the fault of the row being written, so a caller must not
        // point the user at a value.
        QVERIFY(!e.refusesValue());
        QCOMPARE(e.engineText(), text);
        QVERIFY(engineWordIn(e.description()).isEmpty());
        QVERIFY(errorLog().contains(text));
    }

    // The failures that are a value's (a text too long, a number too large, a
    // key taken, a value missing, of the wrong kind or not allowed) are told
    // apart from the database's condition: a restore names the backup's row
    // only for those.
    void valueRefusalsToldApart_data() {
        // The value column is the expected answer of refusesValue: true where another value would
        // have been accepted, false where the same row could be saved once the database is in
        // order.
        QTest::addColumn<QString>("native");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("osError");
        QTest::addColumn<bool>("value");
        QTest::newRow("pg too long") << "22001"
                                     << "value too long for type character varying(20)" << 0 << true;
        QTest::newRow("pg out of range") << "22003"
                                         << "integer out of range" << 0 << true;
        QTest::newRow("pg not a number") << "22P02"
                                         << "invalid input syntax for type integer: \"abc\"" << 0 << true;
        QTest::newRow("pg not a date") << "22007"
                                       << "invalid input syntax for type date: \"17th March\"" << 0 << true;
        QTest::newRow("pg text with a zero byte")
            << "22021"
            << "invalid byte sequence for encoding \"UTF8\": 0x00" << 0 << true;
        QTest::newRow("pg wrong type") << "42804"
                                       << "column \"x\" is of type integer but expression is of "
                                          "type text"
                                       << 0 << true;
        QTest::newRow("pg key taken") << "23505"
                                      << "duplicate key value violates unique constraint" << 0 << true;
        QTest::newRow("pg value missing")
            << "23502"
            << "null value in column \"x\" of relation \"fin_years\"" << 0 << true;
        // 1555 is 6 * 256 + 19, one of SQLite's constraint codes. A trigger's refusal, 1811 in the
        // first table, shares that low byte 19, so the basic code alone does not say which
        // constraint was broken.
        QTest::newRow("sqlite key taken") << "1555"
                                          << "UNIQUE constraint failed: FIN_YEARS.FIN_YR_ID" << 0 << true;
        QTest::newRow("sqlite too big") << "18"
                                        << "string or blob too big" << 0 << true;
        QTest::newRow("sqlite wrong kind") << "20"
                                           << "datatype mismatch" << 0 << true;
        QTest::newRow("pg disk full") << "53100"
                                      << "could not extend file: No space left on device" << 0 << false;
        QTest::newRow("sqlite disk full") << "13"
                                          << "database or disk is full" << 0 << false;
        QTest::newRow("pg read only") << "25006"
                                      << "cannot execute INSERT in a read-only transaction" << 0 << false;
        QTest::newRow("sqlite read only") << "1032"
                                          << "attempt to write a readonly database" << 0 << false;
        QTest::newRow("sqlite read-only folder") << "14"
                                                 << "unable to open database file" << EACCES << false;
        QTest::newRow("pg connection ended")
            << "57P01"
            << "terminating connection due to administrator command" << 0 << false;
        // Waiting and deadlocks count as conditions: the same value may well be saved at the next
        // attempt.
        QTest::newRow("pg lock timeout") << "55P03"
                                         << "canceling statement due to lock timeout" << 0 << false;
        QTest::newRow("sqlite busy") << "5"
                                     << "database is locked" << 0 << false;
        QTest::newRow("pg deadlock") << "40P01"
                                     << "deadlock detected" << 0 << false;
        QTest::newRow("pg no right") << "42501"
                                     << "permission denied for table fin_years" << 0 << false;
        QTest::newRow("pg out of memory") << "53200"
                                          << "out of memory" << 0 << false;
        QTest::newRow("sqlite disk fault") << "266"
                                           << "disk I/O error" << EIO << false;
        // A failure nobody has classified must come out as false, so that a restore does not blame
        // a row without reason.
        QTest::newRow("anything else") << "XX000"
                                       << "internal error" << 0 << false;
    }
    void valueRefusalsToldApart() {
        QFETCH(QString, native);
        QFETCH(QString, text);
        QFETCH(int, osError);
        QFETCH(bool, value);
        QTemporaryDir dir;
        setDataDir(dir.path());
        const DbError e =
            DbError::from(QSqlError(QString(), text, QSqlError::StatementError, native),
                          QStringLiteral("INSERT INTO FIN_YEARS (FIN_YR_ID) VALUES (1)"), false, osError);
        QCOMPARE(e.refusesValue(), value);
    }

    // An SQLite database in a folder it cannot be written in is told as
    // read-only, not as a server that cannot be reached; in a folder that is
    // not there, as a database that cannot be opened (the start's words).
    void sqliteFolderConditionsAtOpen() {
        QTemporaryDir dir;
        setDataDir(dir.path());
        // Declared after dir and therefore destroyed before it, while the folder is still there. A
        // process with full rights may be able to write regardless of the folder's mode, and then
        // the case cannot be produced and is skipped.
        test::ReadOnlyFolder locked(dir.filePath(QStringLiteral("locked")));
        if (!locked.makeReadOnly())
            QSKIP("the folder cannot be made read-only for this process");
        // Turns the outcome of an open into a value that can be compared. The number 0 stands for
        // an open that succeeded, so an unexpected success shows up as a wrong number. The
        // connection is local and ends with each call.
        const auto openIn = [](const QString& file) {
            db::ConnectionSettings s;
            s.backend = Backend::SQLite;
            s.sqliteFile = file;
            Db d;
            try {
                d.open(s);
            } catch (const DbError& e) {
                return e;
            }
            return DbError(0, QString());
        };
        const DbError readOnly = openIn(QDir(locked.path()).filePath(QStringLiteral("telvo.db")));
        QCOMPARE(readOnly.number(), kDbReadOnly);
        QCOMPARE(readOnly.description(), DbError::userMessage(kDbReadOnly));
        // The distinction matters because a lost connection is reported as a server that cannot be
        // found, which would send the user looking in the wrong place.
        QVERIFY(!readOnly.isLostConnection());
        const DbError missing = openIn(dir.filePath(QStringLiteral("no/such/folder/telvo.db")));
        QCOMPARE(missing.number(), err::CannotConnect);
    }

    // Sample texts for the check that makes a test fail when a message carries engine wording. The
    // last two rows hold the phrase "does not exist" in the program's own sentences, so that
    // phrase alone must not count; it has to come with a relation or a function, as in the
    // PostgreSQL rows.
    void engineWordsOfTheHook_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("engine");
        QTest::newRow("sqlite table") << "no such table: TELVO_KEYS" << true;
        QTest::newRow("postgres relation") << "ERROR:  relation \"telvo_keys\" does not exist" << true;
        QTest::newRow("postgres function") << "function sum_paise(text) does not exist" << true;
        QTest::newRow("terminated") << "terminating connection due to administrator command" << true;
        QTest::newRow("the program's connection message")
            << "SQL Server Does Not Exist or Not Connected. Please Check !!!" << false;
        QTest::newRow("the program's own words") << "The group chosen under does not exist any more" << false;
    }
    // Only whether something was found is compared, not which wording, so the list of phrases can
    // change without touching this test.
    void engineWordsOfTheHook() {
        QFETCH(QString, text);
        QFETCH(bool, engine);
        QCOMPARE(!engineWordIn(text).isEmpty(), engine);
    }

    // SQLite waits a few seconds for another workstation's write lock, showing
    // the busy pointer past the first moments, then refuses clearly.
    void sqliteBusyWaitIsShortAndShown() {
        if (test::TestDb::usePostgres())
            QSKIP("SQLite's write lock");
        test::TestDb t;
        auto other = t.openSecond();
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without having to write anything. A
        // plain BEGIN would leave the lock free and the test would not wait.
        other->exec(QStringLiteral("BEGIN IMMEDIATE"));
        QList<bool> shown;
        setBusyIndicator([&](bool on) { shown << on; });
        QElapsedTimer timer;
        timer.start();
        try {
            // On SQLite the write lock is asked for when the transaction starts, so the whole wait
            // and the refusal happen in this constructor.
            Transaction tx(t.db());
            QFAIL("the write lock was taken twice");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), kDbBusy);
            QCOMPARE(e.description(), QStringLiteral("Another workstation is saving; try again."));
        }
        // The callback refers to the local list, so it must be taken away before the list goes out
        // of scope.
        setBusyIndicator({});
        // The lower bound shows that the wait really took place and the refusal was not immediate.
        // The upper one leaves room for a slow machine, yet not for a wait that keeps being
        // repeated.
        QVERIFY(timer.elapsed() >= kSqliteBusyWaitMs - 500);
        QVERIFY(timer.elapsed() < kSqliteBusyWaitMs + 3000);
        // The pointer must come on once and go off once, also when the wait ends in an error;
        // otherwise it would stay busy after the message. The extra parentheses keep the comma in
        // the braces from splitting the macro's arguments.
        QCOMPARE(shown, (QList<bool>{true, false}));
        // A start that failed must not be counted as open, or the next transaction would take
        // itself for an inner one.
        QCOMPARE(t.db().transactionDepth(), 0);
        other->exec(QStringLiteral("ROLLBACK"));
        // Once free, the lock is taken at once and without the pointer.
        Transaction tx(t.db());
        tx.commit();
        QCOMPARE(shown.size(), 2);
    }

    // A PostgreSQL save waits for the locks it needs 5 s in all, not 5 s for
    // each: its document held for 3 s by one workstation, then its number
    // series held by another, it is refused at about 5 s (not 8), in words,
    // with nothing saved.
    void postgresLockWaitIsForTheWholeSave() {
        if (!test::TestDb::usePostgres())
            QSKIP("SQLite's one write lock is waited for at the transaction's start (above)");
        test::TestDb t;
        SqlQuery::run(QStringLiteral("INSERT INTO CAST_MASTER (CAST_ID, CAST_NAME) VALUES (901, 'GENERAL')"));
        const QString series = QStringLiteral("CAST_MASTER.CAST_ID");
        // The series is locked first and stays locked until held is rolled back further down, so
        // the save is certain to meet it after getting the document.
        auto seriesHolder = t.openSecond();
        Transaction held(*seriesHolder);
        seriesHolder->lockSeries({series});
        // The document's holder lets go after three seconds.
        std::atomic<bool> documentHeld{false};
        // The thread opens its own connection, since a Qt database connection may only be used in
        // the thread that created it. It borrows locals of this test by reference and so must be
        // joined before they go.
        std::thread documentHolder([&] {
            Db d;
            d.open(t.settings());
            {
                Transaction tx(d);
                DocumentLock lock(d, QStringLiteral("CAST_MASTER"), QStringLiteral("CAST_ID"), 901);
                // Set only after the lock has been taken. The main thread waits for it, otherwise
                // the save could reach the document first and the three seconds would never be
                // spent. Leaving the block ends the uncommitted transaction and with it the lock.
                documentHeld = true;
                QThread::msleep(3000);
            }
            d.close();
        });
        while (!documentHeld)
            QThread::msleep(5);
        QElapsedTimer timer;
        timer.start();
        try {
            // About 3 s go by on the document, which leaves about 2 s for the series. The update
            // stands between the two locks so that the refused save has a change to undo.
            withRetry(t.db(), [&] {
                DocumentLock doc(t.db(), QStringLiteral("CAST_MASTER"), QStringLiteral("CAST_ID"), 901);
                SqlQuery::run(
                    QStringLiteral("UPDATE CAST_MASTER SET CAST_NAME = 'CHANGED' WHERE CAST_ID = 901"));
                t.db().lockSeries({series});
            });
            QFAIL("a series held elsewhere was taken");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), kDbBusy);
            QCOMPARE(e.description(), QStringLiteral("Another workstation is saving; try again."));
        }
        // Read before the join, so that waiting for the thread cannot add to the measured time.
        const qint64 waited = timer.elapsed();
        documentHolder.join();
        // With a wait of 5000 ms this accepts 4300 up to just under 6200. A fresh wait for each
        // lock would end near 3000 + 5000 = 8000, and one that gave up at the document near 3000;
        // both fall outside.
        QVERIFY2(waited >= kLockWaitMs - 700 && waited < kLockWaitMs + 1200,
                 qPrintable(QString::number(waited)));
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT CAST_NAME FROM CAST_MASTER WHERE CAST_ID = 901"))
                     .toString(),
                 QStringLiteral("GENERAL"));
        QCOMPARE(t.db().transactionDepth(), 0);
        // Frees the series. The save that follows would otherwise run into the same refusal.
        held.rollback();
        // The next save starts with the whole wait again and, unhindered, commits.
        withRetry(t.db(), [&] {
            DocumentLock doc(t.db(), QStringLiteral("CAST_MASTER"), QStringLiteral("CAST_ID"), 901);
            t.db().lockSeries({series});
            // Read after both locks have been taken: more than the full wait less one second must
            // be left, so nothing of the previous save's waiting has been carried over. A failed
            // comparison returns from the lambda only, not from the test, and the update after it
            // is then skipped.
            QCOMPARE(t.db().lockWaitLeft() > kLockWaitMs - 1000, true);
            SqlQuery::run(QStringLiteral("UPDATE CAST_MASTER SET CAST_NAME = 'CHANGED' WHERE CAST_ID = 901"));
        });
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT CAST_NAME FROM CAST_MASTER WHERE CAST_ID = 901"))
                     .toString(),
                 QStringLiteral("CHANGED"));
    }
};

// Supplies a main function with an application object but no GUI, so the tests run without a
// display. The moc output is included after it because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestDbFailures)
#include "tst_failures.moc"
