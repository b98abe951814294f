// Prepared statements kept by the connection: reused by SQL text, never
// handed out twice at once, never carrying a value of an earlier run, dropped
// when the schema changes or the statement failed; series locks taken together.
#include "fixtures/TestDb.h"
#include "platform/db/BulkWriter.h"
#include "platform/db/LockOrder.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/PgDirect.h"
#include "platform/db/RowReader.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QtTest>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

using namespace telvo;
using namespace telvo::db;

namespace {
// Whether a real read back is the one written, to the last bit: the usual
// comparison of doubles in a test allows a difference in the last digits,
// which is what a real written short of its 17 digits shows. A zero comes
// back a zero: not every road keeps a negative zero's sign.
bool sameReal(double got, double want) {
    if (want == 0)
        return got == 0;
    return std::memcmp(&got, &want, sizeof got) == 0;
}

// A table of `rows` rows: ID 1.., NAME "SAME" (null on row 3), ON_DAY 2024-07-ID, AMT 100 x ID.
void listTable(test::TestDb& t, const QString& table, int rows) {
    t.db().exec(t.db().dialect().expandTypes(
        QStringLiteral(
            "CREATE TABLE %1 (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), ON_DAY {DATE}, AMT {MONEY})")
            .arg(table)));
    for (int i = 1; i <= rows; ++i)
        SqlQuery::run(
            QStringLiteral("INSERT INTO %1 (ID, NAME, ON_DAY, AMT) VALUES (:i, :n, :d, :a)").arg(table),
            {{QStringLiteral(":i"), i},
             {QStringLiteral(":n"), i == 3 ? QVariant() : QVariant(QStringLiteral("SAME"))},
             {QStringLiteral(":d"), QDate(2024, 7, i)},
             {QStringLiteral(":a"), QVariant::fromValue<qlonglong>(100LL * i)}});
}
} // namespace

class TestStatements : public QObject {
    Q_OBJECT
private slots:
    void reusedWithoutOldValues() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE S1 (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))"));
        const QString ins = QStringLiteral("INSERT INTO S1 (ID, NAME) VALUES (:id, :name)");
        t.db().resetCounts();
        SqlQuery::run(ins, {{QStringLiteral(":id"), 1}, {QStringLiteral(":name"), QStringLiteral("ONE")}});
        // The name is left out: it must be null, not the earlier run's "ONE".
        SqlQuery::run(ins, {{QStringLiteral(":id"), 2}});
        SqlQuery::run(ins, {{QStringLiteral(":id"), 3}, {QStringLiteral(":name"), QStringLiteral("THREE")}});
        QCOMPARE(t.db().counts().prepared, 1);
        QCOMPARE(t.db().counts().executed, 3);
        QCOMPARE(t.db().counts().released, 0);
        SqlQuery q(QStringLiteral("SELECT ID, NAME FROM S1 ORDER BY ID"));
        q.exec();
        QStringList names;
        while (q.next())
            names << (q.isNull(QStringLiteral("name")) ? QStringLiteral("<null>")
                                                       : q.text(QStringLiteral("NAME")));
        QCOMPARE(names,
                 (QStringList{QStringLiteral("ONE"), QStringLiteral("<null>"), QStringLiteral("THREE")}));
        // Every run after the first is one round trip.
        QCOMPARE(t.db().counts().roundTrips(), t.db().counts().statements() + 2);
    }

    // The same text read twice at once (a loop inside a loop) gets two
    // statements; the second is let go when both are done.
    void sameTextTwiceAtOnce() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE S2 (ID INTEGER PRIMARY KEY)"));
        for (int i = 1; i <= 3; ++i)
            SqlQuery::run(QStringLiteral("INSERT INTO S2 (ID) VALUES (:i)"), {{QStringLiteral(":i"), i}});
        const QString sel = QStringLiteral("SELECT ID FROM S2 WHERE ID >= :from ORDER BY ID");
        int pairs = 0;
        {
            // Read whole before the inner reads: PostgreSQL's row-by-row reading
            // serves one statement of a connection at a time.
            SqlQuery outer(sel);
            outer.bind(QStringLiteral(":from"), 1).exec();
            QList<int> ids;
            while (outer.next())
                ids << outer.value(0).toInt();
            for (int id : ids) {
                SqlQuery inner(sel);
                inner.bind(QStringLiteral(":from"), id).exec();
                while (inner.next())
                    ++pairs;
            }
        }
        QCOMPARE(pairs, 3 + 2 + 1);
        const StatementCounts c = t.db().counts();
        SqlQuery again(sel);
        again.bind(QStringLiteral(":from"), 2).exec();
        QVERIFY(again.next());
        QCOMPARE(again.value(0).toInt(), 2);
        QCOMPARE(t.db().counts().prepared, c.prepared);
    }

    // A table made anew with other columns: statements of the old one are not
    // run against the new one.
    void schemaChangeDropsStatements() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE S3 (A INTEGER)"));
        SqlQuery::run(QStringLiteral("INSERT INTO S3 (A) VALUES (1)"));
        const QString sel = QStringLiteral("SELECT * FROM S3");
        SqlQuery(sel).exec();
        QVERIFY(t.db().cachedStatements() > 0);
        t.db().exec(QStringLiteral("DROP TABLE S3"));
        QCOMPARE(t.db().cachedStatements(), 0);
        t.db().exec(QStringLiteral("CREATE TABLE S3 (A INTEGER, B VARCHAR(5))"));
        SqlQuery::run(QStringLiteral("INSERT INTO S3 (A, B) VALUES (2, 'X')"));
        SqlQuery q(sel);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.record().count(), 2);
        QCOMPARE(q.text(QStringLiteral("b")), QStringLiteral("X"));
    }

    void failedStatementIsPreparedAgain() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE S4 (ID INTEGER PRIMARY KEY)"));
        const QString ins = QStringLiteral("INSERT INTO S4 (ID) VALUES (:i)");
        SqlQuery::run(ins, {{QStringLiteral(":i"), 1}});
        QVERIFY_THROWS_EXCEPTION(DbError, SqlQuery::run(ins, {{QStringLiteral(":i"), 1}}));
        const qint64 prepared = t.db().counts().prepared;
        SqlQuery::run(ins, {{QStringLiteral(":i"), 2}});
        QCOMPARE(t.db().counts().prepared, prepared + 1);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM S4")).toInt(), 2);
    }

    // Columns found by name without regard to case, the first of two of one
    // name winning; a missing one is an error.
    void columnsByName() {
        test::TestDb t;
        SqlQuery q(QStringLiteral("SELECT 1 AS FIRST_ONE, 2 AS Second, 3 AS FIRST_ONE"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("first_one")), 1);
        QCOMPARE(q.integer(QStringLiteral("SECOND")), 2);
        QCOMPARE(q.column(QStringLiteral("Second")), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, q.value(QStringLiteral("THIRD")));
    }

    // A save locks its series together; a number then asks for no lock of its own.
    void seriesLockedTogether() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE S5 (ID INTEGER PRIMARY KEY, NO INTEGER)"));
        const int lockStatement = t.backend() == Backend::PostgreSQL ? 1 : 0;
        {
            Transaction tx;
            qint64 before = t.db().counts().statements();
            t.db().lockSeries({NumberAllocator::series(QStringLiteral("S5"), QStringLiteral("ID")),
                               NumberAllocator::series(QStringLiteral("S5"), QStringLiteral("NO"))});
            QCOMPARE(t.db().counts().statements() - before, lockStatement);
            before = t.db().counts().statements();
            QCOMPARE(NumberAllocator::next(QStringLiteral("S5"), QStringLiteral("ID")), 1);
            QCOMPARE(NumberAllocator::next(QStringLiteral("S5"), QStringLiteral("NO")), 1);
            QCOMPARE(t.db().counts().statements() - before, 2);
            tx.commit();
        }
        // Held only to the end of the transaction.
        Transaction tx;
        const qint64 before = t.db().counts().statements();
        NumberAllocator::next(QStringLiteral("S5"), QStringLiteral("ID"));
        QCOMPARE(t.db().counts().statements() - before, 1 + lockStatement);
        QVERIFY(!t.db().holdsSeries(QStringLiteral("S5.NO")));
    }

    // The one lock order: series are taken by name, all together or in
    // ascending steps; one that sorts before a series already held is refused
    // (on both backends), and a series held is not asked for again.
    void seriesTakenOutOfOrderAreRefused() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE S7 (ID INTEGER PRIMARY KEY, NO INTEGER)"));
        const QString a = NumberAllocator::series(QStringLiteral("A_TABLE"), QStringLiteral("ID"));
        const QString b = NumberAllocator::series(QStringLiteral("S7"), QStringLiteral("ID"));
        const QString c = NumberAllocator::series(QStringLiteral("S7"), QStringLiteral("NO"));
        {
            Transaction tx;
            t.db().lockSeries({c, b}); // sorted before they are taken
            t.db().lockSeries({b});    // held: nothing to ask for
            try {
                t.db().lockSeries({a});
                QFAIL("a series taken out of order was granted");
            } catch (const DbError& e) {
                QCOMPARE(e.number(), kLockOrder);
                QVERIFY2(e.description().startsWith(QStringLiteral("Series A_TABLE.ID locked after S7.NO")),
                         qPrintable(e.description()));
            }
        }
        {
            Transaction tx;
            t.db().lockSeries({a});
            t.db().lockSeries({b}); // later in the order: granted
            QCOMPARE(NumberAllocator::next(QStringLiteral("S7"), QStringLiteral("NO")), 1);
            QVERIFY(t.db().holdsSeries(c));
            tx.commit();
        }
        // A new transaction starts with none held.
        Transaction tx;
        t.db().lockSeries({a});
        QVERIFY(!t.db().holdsSeries(c));
    }

    // Large reads: every row at once, the same values the driver gives, dates
    // as dates, bound values (dates, money) as elsewhere.
    void readAllRowsAtOnce() {
        test::TestDb t;
        listTable(t, QStringLiteral("S6"), 5);
        const ResultRows r = readAllRows(
            t.db(),
            QStringLiteral("SELECT ID, NAME, ON_DAY, AMT FROM S6 WHERE ON_DAY >= :from AND AMT >= :min "
                           "ORDER BY ID"),
            {{QStringLiteral(":from"), QDate(2024, 7, 2)},
             {QStringLiteral(":min"), QVariant::fromValue(Money::fromPaise(200))}});
        QCOMPARE(r.columns.size(), 4);
        QCOMPARE(r.columns[0].toUpper(), QStringLiteral("ID"));
        QCOMPARE(r.cells.size(), size_t(4 * 4));
        QCOMPARE(r.cells[0].toLongLong(), 2);
        QCOMPARE(r.cells[1].toString(), QStringLiteral("SAME"));
        QVERIFY(r.cells[4 + 1].isNull());
        QCOMPARE(r.cells[8 + 1].toString(), QStringLiteral("SAME"));
        QCOMPARE(toDate(r.cells[2]), QDate(2024, 7, 2));
        QCOMPARE(r.cells[3].toLongLong(), 200);
        QVERIFY_THROWS_EXCEPTION(DbError, readAllRows(t.db(), QStringLiteral("SELECT NOPE FROM S6")));
    }

    // A large read keeps its cells by kind: every value comes back as it went
    // in (kind, null or not, value), a text repeated in the row below is made
    // once, and rows taken out of a table share its texts without the table
    // changing when the new one grows.
    void cellsKeptByKind() {
        const QVariantList values{
            QVariant(),
            QVariant::fromValue<qlonglong>(-7),
            QVariant::fromValue<qlonglong>(std::numeric_limits<qlonglong>::min()),
            2.5,
            -0.0,
            true,
            false,
            QDate(2024, 2, 29),
            QDate(),
            QStringLiteral("SAME"),
            QString(),
            QStringLiteral(""),
            QVariant(QMetaType::fromType<qlonglong>()), // a NULL as the driver gives it
            QVariant(QMetaType::fromType<QString>()),
            42, // a plain int stays an int
            QByteArray("\0\1", 2),
            QVariant::fromValue(Money::fromPaise(150)),
            QDateTime(QDate(2024, 3, 1), QTime(10, 30)),
        };
        CellTable cells;
        for (const QVariant& v : values)
            cells.append(v);
        QCOMPARE(cells.size(), size_t(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            const QVariant got = cells.value(size_t(i));
            QCOMPARE(got.metaType(), values[i].metaType());
            QCOMPARE(got.isNull(), values[i].isNull());
            QCOMPARE(got, values[i]);
        }
        QCOMPARE(cells.kind(1), CellTable::Kind::Integer);
        QCOMPARE(cells.kind(9), CellTable::Kind::Text);
        QCOMPARE(cells.kind(12), CellTable::Kind::Other);

        // Texts kept as their UTF-8 bytes give the text the bytes spell, an
        // empty one empty and not null, the same whether asked once or again,
        // and tell bytes of the same text from others.
        CellTable bytes;
        const QByteArray hindi = QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947").toUtf8();
        bytes.appendUtf8(hindi.constData(), size_t(hindi.size()));
        bytes.appendUtf8("", 0);
        bytes.appendCopyOf(0);
        QCOMPARE(bytes.kind(0), CellTable::Kind::Text);
        QCOMPARE(bytes.text(0), QString::fromUtf8(hindi));
        QCOMPARE(bytes.value(0).toString(), QString::fromUtf8(hindi));
        QCOMPARE(bytes.value(1).metaType(), QMetaType::fromType<QString>());
        QVERIFY(!bytes.value(1).isNull() && bytes.text(1).isEmpty());
        QVERIFY(bytes.sameStored(0, 2));
        QVERIFY(bytes.sameUtf8(0, hindi.constData(), size_t(hindi.size())));
        QVERIFY(!bytes.sameUtf8(0, hindi.constData(), size_t(hindi.size()) - 3));
        QVERIFY(!bytes.sameUtf8(1, "x", 1));
        CellTable some = bytes.rowsOf(1, {2, 1});
        some.appendUtf8("MORE", 4);
        QCOMPARE(some.value(0).toString(), QString::fromUtf8(hindi));
        QCOMPARE(some.value(2).toString(), QStringLiteral("MORE"));
        QCOMPARE(bytes.size(), size_t(3));

        test::TestDb t;
        listTable(t, QStringLiteral("S7"), 4);
        const CellRows r = readAllCells(t.db(), QStringLiteral("SELECT ID, NAME FROM S7 ORDER BY ID"));
        QCOMPARE(r.cells.size(), size_t(8));
        QVERIFY(r.cells.sameStored(1, 3)); // "SAME" of rows 1 and 2, made once
        QVERIFY(r.cells.value(5).isNull());
        QCOMPARE(r.cells.value(7).toString(), QStringLiteral("SAME"));
        CellTable picked = r.cells.rowsOf(2, {3, 0});
        QCOMPARE(picked.size(), size_t(4));
        QCOMPARE(picked.value(0).toLongLong(), 4);
        QCOMPARE(picked.value(3).toString(), QStringLiteral("SAME"));
        picked.appendText(QStringLiteral("NEW"));
        QCOMPARE(picked.value(4).toString(), QStringLiteral("NEW"));
        QCOMPARE(r.cells.value(1).toString(), QStringLiteral("SAME"));
        QCOMPARE(r.cells.size(), size_t(8));

        // Cells copied from a read into rows worked out in code: each cell
        // as it was read (a text shared, not made again), the code's own
        // values beside them, and a cell of another table by its value; the
        // read is left as it was.
        CellTable worked = CellTable::takingTextsOf(r.cells);
        worked.appendCellOf(r.cells, 1);
        worked.appendText(QStringLiteral("OWN"));
        worked.appendCellOf(r.cells, 3);
        worked.appendCellOf(r.cells, 5);
        worked.appendCellOf(r.cells, 6);
        worked.appendCellOf(cells, 12);
        worked.appendCellOf(bytes, 0);
        QCOMPARE(worked.size(), size_t(7));
        QCOMPARE(worked.value(0).toString(), QStringLiteral("SAME"));
        QCOMPARE(worked.value(1).toString(), QStringLiteral("OWN"));
        QVERIFY(worked.sameStored(0, 2));
        QVERIFY(worked.value(3).isNull());
        QCOMPARE(worked.value(4).toLongLong(), 4);
        QCOMPARE(worked.value(5), values[12]);
        QCOMPARE(worked.value(6).toString(), QString::fromUtf8(hindi));
        QCOMPARE(r.cells.size(), size_t(8));
        QCOMPARE(r.cells.value(7).toString(), QStringLiteral("SAME"));
    }

    // Rows handed one by one: the same cells readAllRows gives (texts repeated
    // from the row before, nulls, numbers, dates), logged once; a list kept
    // prepared is prepared once for the session on PostgreSQL.
    void rowsOneByOne() {
        test::TestDb t;
        listTable(t, QStringLiteral("S8"), 4);
        const QString sql = QStringLiteral("SELECT ID, NAME, ON_DAY, AMT FROM S8 ORDER BY ID");
        const ResultRows all = readAllRows(t.db(), sql);
        for (int round = 0; round < 2; ++round) {
            const qint64 prepared = t.db().counts().prepared;
            std::vector<LoggedStatement> log;
            t.db().setStatementLog(&log);
            QList<QVariantList> seen;
            QStringList names;
            forEachRow(
                t.db(), sql, {},
                [&](const RowCursor& c) {
                    seen.push_back({c.value(0), c.value(1), c.value(2), c.value(3)});
                    names << c.text(1);
                    QCOMPARE(c.integer(0), qint64(seen.size()));
                    QCOMPARE(c.isNull(1), seen.size() == 3);
                },
                true);
            t.db().setStatementLog(nullptr);
            QCOMPARE(log.size(), size_t(1));
            QCOMPARE(seen.size(), 4);
            // (A null cell's kind differs between the driver's way and the client library's.)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    const QVariant& expected = all.cells[size_t(r * 4 + c)];
                    QCOMPARE(seen[r][c].isNull(), expected.isNull());
                    if (!expected.isNull())
                        QCOMPARE(seen[r][c], expected);
                }
            QCOMPARE(names, QStringList({QStringLiteral("SAME"), QStringLiteral("SAME"), QString(),
                                         QStringLiteral("SAME")}));
            QVERIFY(names[2].isNull());
            if (round == 1)
                QCOMPARE(t.db().counts().prepared, prepared); // prepared in the first round only
        }
        if (t.db().dialect().isPostgres())
            QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements "
                                                     "WHERE name LIKE 'telvo_read_%'"))
                         .toInt(),
                     1);
    }

    // Texts read row by row as stored whether they change from row to row or
    // repeat: a column whose text changed on many rows running, then repeats
    // it, then changes again, NULLs and empty texts among them; a repeated
    // text is shared with the row before again after a run of changing ones.
    void changingTextsReadAsStored() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE S10 (ID INTEGER PRIMARY KEY, NAME VARCHAR(40))"));
        QStringList names;
        for (int i = 0; i < 300; ++i) {
            QString name = QStringLiteral("NAME %1").arg(i);
            if (i >= 100 && i < 200)
                name = QStringLiteral("SAME");
            if (i % 37 == 5)
                name = QString();
            if (i % 41 == 7)
                name = QStringLiteral("");
            names << name;
        }
        {
            Transaction tx(t.db());
            for (int i = 0; i < names.size(); ++i)
                SqlQuery::run(QStringLiteral("INSERT INTO S10 (ID, NAME) VALUES (:i, :n)"),
                              {{QStringLiteral(":i"), i}, {QStringLiteral(":n"), names[i]}});
            tx.commit();
        }
        QStringList seen;
        forEachRow(t.db(), QStringLiteral("SELECT NAME FROM S10 ORDER BY ID"), {},
                   [&](const RowCursor& c) { seen << c.text(0); });
        QCOMPARE(seen.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY2(seen[i] == names[i], qPrintable(QString::number(i)));
            QVERIFY2(seen[i].isNull() == names[i].isNull(), qPrintable(QString::number(i)));
        }
        QVERIFY(seen[198].isSharedWith(seen[199]));
    }

    // Real numbers (a quotient, a float, on PostgreSQL a numeric) read alike by
    // every road, with the special values and a numeric past a double's range.
    void realsReadAlike() {
        test::TestDb t;
        const bool pg = t.db().dialect().isPostgres();
        QString sql = QStringLiteral("SELECT 125000 / 10000.0, -7.25, 1 / 3.0, 0.1");
        QList<double> expected{12.5, -7.25, 1 / 3.0, 0.1};
        if (pg) {
            sql += QStringLiteral(", CAST('NaN' AS DOUBLE PRECISION), CAST('Infinity' AS NUMERIC), "
                                  "CAST('-Infinity' AS DOUBLE PRECISION), CAST('1e400' AS NUMERIC), "
                                  "CAST(2.5 AS REAL)");
            const double inf = std::numeric_limits<double>::infinity();
            expected << std::numeric_limits<double>::quiet_NaN() << inf << -inf << inf << 2.5;
        }
        const auto same = [](double got, double want) {
            return std::isnan(want) ? std::isnan(got) : got == want;
        };
        const ResultRows all = readAllRows(t.db(), sql);
        const CellRows cells = readAllCells(t.db(), sql);
        QList<QVariant> seen;
        QList<double> reals;
        forEachRow(t.db(), sql, {}, [&](const RowCursor& c) {
            for (int i = 0; i < expected.size(); ++i) {
                seen << c.value(i);
                reals << c.real(i);
            }
        });
        SqlQuery q(t.db(), sql);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(seen.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QVERIFY2(same(all.cells[size_t(i)].toDouble(), expected[i]), qPrintable(QString::number(i)));
            QVERIFY2(same(cells.cells.value(size_t(i)).toDouble(), expected[i]),
                     qPrintable(QString::number(i)));
            QVERIFY2(same(seen[i].toDouble(), expected[i]), qPrintable(QString::number(i)));
            QVERIFY2(same(reals[i], expected[i]), qPrintable(QString::number(i)));
            QVERIFY2(same(q.value(i).toDouble(), expected[i]), qPrintable(QString::number(i)));
        }
    }

    // A number's text as the server sends it reads as the C library reads it,
    // a real to the last bit: short decimals, long ones, exponents and the
    // special values; integers to the ends of 64 bits.
    void realTextsReadExactly() {
        for (const char* text :
             {"12.5", "-0.75", "0.1", "100.", "-0", "0.000001", "123456789012345", "1234567890.12345",
              "1234567890123456", "9007199254740993", "12.5000000000000000", "0.33333333333333333333", "1e3",
              "-2.5E-7", "NaN", "Infinity", "-Infinity", "1e400", "-1e-400"}) {
            const double want = std::strtod(text, nullptr);
            const double got = postgresReal(text, int(std::strlen(text)));
            if (std::isnan(want))
                QVERIFY2(std::isnan(got), text);
            else
                QVERIFY2(std::memcmp(&got, &want, sizeof got) == 0, text);
        }
        for (const char* text :
             {"0", "42", "-7", "-0", "123456789012345678", "-999999999999999999", "1234567890123456789",
              "9223372036854775807", "-9223372036854775808", "4294967295"})
            QCOMPARE(postgresInteger(text, int(std::strlen(text))), qint64(std::strtoll(text, nullptr, 10)));

        // On a desktop whose numbers take a decimal comma (the program takes
        // the desktop's locale), the server's texts still read as they are.
        QTemporaryDir locales;
        QCOMPARE(
            QProcess::execute(QStringLiteral("localedef"),
                              {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                               QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("de_DE.UTF-8"))}),
            0);
        qputenv("LOCPATH", locales.path().toLocal8Bit());
        struct BackToC {
            ~BackToC() {
                std::setlocale(LC_NUMERIC, "C");
                qunsetenv("LOCPATH");
            }
        } backToC;
        QVERIFY(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
        QCOMPARE(std::strtod("12.5", nullptr), 12.0); // the C library follows the locale
        QCOMPARE(postgresReal("12.5", 4), 12.5);
        QCOMPARE(postgresReal("1234567890123456.5", 18), 1234567890123456.5);
        QCOMPARE(postgresReal("1.5e400", 7), std::numeric_limits<double>::infinity());
    }

    // Dates read back as stored by every road: the usual days, leap days and
    // the day before one, the ends of a month, a year of fewer digits, the
    // last day of the calendar's four-digit years; a text repeated from the
    // row above and one of another script beside them read as stored too.
    void datesAndTextsReadAsStored() {
        test::TestDb t;
        t.db().exec(t.db().dialect().expandTypes(
            QStringLiteral("CREATE TABLE S9 (ID INTEGER PRIMARY KEY, ON_DAY {DATE}, NAME VARCHAR(40))")));
        const QList<QDate> days{QDate(2025, 4, 1),   QDate(2024, 2, 29),  QDate(2024, 2, 28),
                                QDate(2023, 2, 28),  QDate(2023, 3, 1),   QDate(2000, 2, 29),
                                QDate(1900, 2, 28),  QDate(1900, 3, 1),   QDate(2025, 12, 31),
                                QDate(2026, 1, 1),   QDate(99, 12, 31),   QDate(1, 1, 1),
                                QDate(9999, 12, 31), QDate(2025, 12, 31), QDate()};
        const QString hindi = QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947");
        const QStringList names{QStringLiteral("ABC"),
                                QStringLiteral("ABC"),
                                QStringLiteral("ABD"),
                                hindi,
                                hindi,
                                QStringLiteral("AB"),
                                QString(),
                                QString(),
                                QStringLiteral(""),
                                QStringLiteral("ABC")};
        for (int i = 0; i < days.size(); ++i)
            SqlQuery::run(QStringLiteral("INSERT INTO S9 (ID, ON_DAY, NAME) VALUES (:i, :d, :n)"),
                          {{QStringLiteral(":i"), i},
                           {QStringLiteral(":d"), dateOrNull(days[i])},
                           {QStringLiteral(":n"), names.value(i % names.size())}});
        const QString sql = QStringLiteral("SELECT ON_DAY, NAME FROM S9 ORDER BY ID");
        const CellRows cells = readAllCells(t.db(), sql);
        QList<QDate> seenDays, readDays;
        QStringList seenNames, bytesNames;
        forEachRow(t.db(), sql, {}, [&](const RowCursor& c) {
            seenDays << toDate(c.value(0));
            readDays << c.date(0);
            bytesNames << QString::fromUtf8(c.utf8(1));
            seenNames << c.text(1);
        });
        QCOMPARE(cells.cells.size(), size_t(2 * days.size()));
        QCOMPARE(seenDays.size(), days.size());
        for (int i = 0; i < days.size(); ++i) {
            const QString row = QString::number(i);
            QCOMPARE(toDate(cells.cells.value(size_t(2 * i))), days[i]);
            QVERIFY2(seenDays[i] == days[i], qPrintable(row));
            QVERIFY2(readDays[i] == days[i], qPrintable(row));
            const QString name = names.value(i % names.size());
            QVERIFY2(seenNames[i] == name, qPrintable(row));
            QVERIFY2(bytesNames[i] == name, qPrintable(row));
            if (name.isNull())
                QVERIFY2(seenNames[i].isNull(), qPrintable(row));
            QVERIFY2(cells.cells.value(size_t(2 * i + 1)).toString() == name, qPrintable(row));
        }
    }

    // A read without values is prepared once for the session on PostgreSQL
    // and read again without preparing; a work table made again in another
    // shape is still read whole, as it now stands, inside a transaction or not.
    void readsWithoutValuesPreparedOnce() {
        test::TestDb t;
        const Dialect& d = t.db().dialect();
        t.db().exec(d.createTempTable() + QStringLiteral(" W1 (A INTEGER)"));
        SqlQuery::run(QStringLiteral("INSERT INTO W1 (A) VALUES (7)"));
        const QString sql = QStringLiteral("SELECT * FROM W1");
        QCOMPARE(readAllCells(t.db(), sql).columns.size(), 1);
        const qint64 prepared = t.db().counts().prepared;
        const CellRows again = readAllCells(t.db(), sql);
        QCOMPARE(again.cells.value(0).toLongLong(), 7);
        QCOMPARE(t.db().counts().prepared, prepared);
        if (d.isPostgres())
            QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE "
                                                     "statement = :s"),
                                      {{QStringLiteral(":s"), sql}})
                         .toInt(),
                     1);
        for (const bool inTransaction : {false, true}) {
            // Another shape each time: two columns, then three.
            const QString third = inTransaction ? QStringLiteral(", C INTEGER") : QString();
            t.db().exec(QStringLiteral("DROP TABLE W1"));
            t.db().exec(d.createTempTable() + QStringLiteral(" W1 (A INTEGER, B VARCHAR(10)%1)").arg(third));
            SqlQuery::run(QStringLiteral("INSERT INTO W1 (A, B) VALUES (8, 'EIGHT')"));
            std::optional<Transaction> tx;
            if (inTransaction)
                tx.emplace(t.db());
            // What the transaction's own beginning prepared is not counted.
            const qint64 before = t.db().counts().prepared;
            const CellRows shaped = readAllCells(t.db(), sql);
            QCOMPARE(shaped.columns.size(), inTransaction ? 3 : 2);
            QCOMPARE(shaped.cells.value(0).toLongLong(), 8);
            QCOMPARE(shaped.cells.value(1).toString(), QStringLiteral("EIGHT"));
            if (tx)
                tx->commit();
            // The reshaped table, read once more, reads alike.
            QCOMPARE(readAllCells(t.db(), sql).cells.value(1).toString(), QStringLiteral("EIGHT"));
            // On PostgreSQL the statement was prepared afresh once for the new
            // shape (inside the transaction it ran unprepared).
            if (d.isPostgres())
                QCOMPARE(t.db().counts().prepared, before + 1);
        }
    }

    // Rows written in one statement of each kind, whatever their number (the
    // statement prepared once): every value as bound (text, number, date,
    // null), the common stamp on each row; an update changes the rows it names
    // and counts them; a failing statement leaves nothing once the transaction
    // rolls back.
    void bulkRows_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("a few") << 5;
        QTest::newRow("thousands") << 3000;
    }
    void bulkRows() {
        QFETCH(int, rows);
        test::TestDb t;
        t.db().exec(t.db().dialect().expandTypes(
            QStringLiteral("CREATE TABLE S7 (ID INTEGER PRIMARY KEY, N BIGINT, NAME VARCHAR(20) NOT NULL, "
                           "ON_DAY {DATE}, X DOUBLE PRECISION, USER_ID VARCHAR(20))")));
        const std::vector<TypedColumn> columns{{QStringLiteral("N"), QStringLiteral("BIGINT")},
                                               {QStringLiteral("NAME"), QStringLiteral("TEXT")},
                                               {QStringLiteral("ON_DAY"), QStringLiteral("DATE")},
                                               {QStringLiteral("X"), QStringLiteral("DOUBLE PRECISION")}};
        auto rowsOf = [&](qint64 plus, const QDate& day) {
            std::vector<BulkWriter::Row> out;
            for (int i = 1; i <= rows; ++i)
                out.push_back({i,
                               {QVariant::fromValue<qlonglong>(i + plus), QStringLiteral("R%1").arg(i),
                                i == 2 ? dateOrNull(QDate()) : QVariant(day), QVariant(i + 0.25)}});
            return out;
        };
        auto scalarOf = [](const QString& sql) { return SqlQuery::scalar(sql).toLongLong(); };
        {
            Transaction tx(t.db());
            const qint64 before = t.db().counts().executed;
            BulkWriter(t.db(), QStringLiteral("S7"), QStringLiteral("ID"), columns,
                       {{QStringLiteral("USER_ID"), QStringLiteral("CLERK")}})
                .insert(rowsOf(0, QDate(2025, 4, 1)));
            QCOMPARE(t.db().counts().executed - before, 1);
            tx.commit();
        }
        QCOMPARE(
            scalarOf(QStringLiteral("SELECT COUNT(*) FROM S7 WHERE N = ID AND NAME = 'R' || CAST(ID AS TEXT) "
                                    "AND USER_ID = 'CLERK' AND X = ID + 0.25")),
            rows);
        QCOMPARE(scalarOf(QStringLiteral("SELECT COUNT(*) FROM S7 WHERE ON_DAY IS NULL")), 1);
        QCOMPARE(toDate(SqlQuery::scalar(QStringLiteral("SELECT ON_DAY FROM S7 WHERE ID = :i"),
                                         {{QStringLiteral(":i"), rows}})),
                 QDate(2025, 4, 1));

        std::vector<BulkWriter::Row> changed = rowsOf(1000, QDate(2025, 5, 2));
        changed.push_back({rows + 1, {1, QStringLiteral("NOT STORED"), QVariant(), 0.0}});
        {
            Transaction tx(t.db());
            const qint64 before = t.db().counts().executed;
            QCOMPARE(BulkWriter(t.db(), QStringLiteral("S7"), QStringLiteral("ID"), columns).update(changed),
                     rows);
            QCOMPARE(t.db().counts().executed - before, 1);
            tx.commit();
        }
        QCOMPARE(scalarOf(QStringLiteral("SELECT COUNT(*) FROM S7 WHERE N = ID + 1000")), rows);
        QCOMPARE(scalarOf(QStringLiteral("SELECT COUNT(*) FROM S7")), rows);
        QCOMPARE(toDate(SqlQuery::scalar(QStringLiteral("SELECT ON_DAY FROM S7 WHERE ID = 1"))),
                 QDate(2025, 5, 2));

        // The last row has no name: its chunk fails, and the rollback takes the earlier chunks with it.
        std::vector<BulkWriter::Row> bad = rowsOf(2000, QDate(2025, 6, 3));
        bad.back().values[1] = QVariant(QMetaType(QMetaType::QString));
        {
            Transaction tx(t.db());
            QVERIFY_THROWS_EXCEPTION(
                DbError, BulkWriter(t.db(), QStringLiteral("S7"), QStringLiteral("ID"), columns).update(bad));
        }
        QCOMPARE(scalarOf(QStringLiteral("SELECT COUNT(*) FROM S7 WHERE N = ID + 1000")), rows);
    }

    // A row's values reach the table as they were given, through the rows'
    // list (JSON on SQLite, arrays on PostgreSQL): texts with quotes,
    // backslashes (with a quote and without one), braces, commas, control characters and other scripts, an
    // empty text apart from a null one, fractions, large and negative numbers,
    // and dates; a NUL is taken out of a text.
    void bulkValuesComeBackAsGiven() {
        test::TestDb t;
        t.db().exec(t.db().dialect().expandTypes(QStringLiteral(
            "CREATE TABLE S8 (ID INTEGER PRIMARY KEY, N BIGINT, NAME VARCHAR(60), ON_DAY {DATE}, "
            "X DOUBLE PRECISION)")));
        const std::vector<TypedColumn> columns{{QStringLiteral("N"), QStringLiteral("BIGINT")},
                                               {QStringLiteral("NAME"), QStringLiteral("TEXT")},
                                               {QStringLiteral("ON_DAY"), QStringLiteral("DATE")},
                                               {QStringLiteral("X"), QStringLiteral("DOUBLE PRECISION")}};
        const QList<QString> texts{QStringLiteral("O'Brien \\ \"x\" {a,b} NULL"),
                                   QStringLiteral("tab\there\nline \u0001"),
                                   QStringLiteral("Gr\u00fc\u00dfe \u0928\u092e\u0938\u094d\u0924\u0947"),
                                   QStringLiteral(""),
                                   QString(),
                                   QStringLiteral("NUL"),
                                   QStringLiteral("C:\\new\\table"),
                                   QStringLiteral("ends in \\")};
        std::vector<BulkWriter::Row> rows;
        for (int i = 0; i < texts.size(); ++i) {
            const QString text = i == 5 ? QStringLiteral("N") + QChar(0) + QStringLiteral("UL") : texts[i];
            rows.push_back({i + 1,
                            {QVariant::fromValue<qlonglong>(i % 2 ? -9007199254740993LL : 123456789012LL),
                             QVariant(text), i == 4 ? dateOrNull(QDate()) : QVariant(QDate(2024, 2, 29 - i)),
                             QVariant(i % 2 ? 0.1 * (i + 1) : double(10001 + i))}});
        }
        {
            Transaction tx(t.db());
            BulkWriter(t.db(), QStringLiteral("S8"), QStringLiteral("ID"), columns).insert(rows);
            tx.commit();
        }
        SqlQuery q(QStringLiteral("SELECT ID, N, NAME, ON_DAY, X FROM S8 ORDER BY ID"));
        q.exec();
        for (int i = 0; i < texts.size(); ++i) {
            QVERIFY(q.next());
            QCOMPARE(q.value(1).toLongLong(), i % 2 ? -9007199254740993LL : 123456789012LL);
            QCOMPARE(q.value(2).isNull(), texts[i].isNull());
            QCOMPARE(q.value(2).toString(), texts[i]);
            QCOMPARE(toDate(q.value(3)), i == 4 ? QDate() : QDate(2024, 2, 29 - i));
            QVERIFY2(sameReal(q.value(4).toDouble(), i % 2 ? 0.1 * (i + 1) : double(10001 + i)),
                     qPrintable(QString::number(q.value(4).toDouble(), 'g', 17)));
        }
        QVERIFY(!q.next());
    }

    // Rows made value by value reach the table as the same values given in a
    // list would: the same texts (quotes, backslashes, control characters, other scripts,
    // empty apart from null, a NUL taken out), dates (none as NULL), numbers
    // (fractions, large and negative), typed or as a QVariant; an update
    // changes the stored keys only; a row of too few or too many values is
    // refused before anything is written.
    void bulkRowsMadeValueByValue() {
        test::TestDb t;
        for (const char* table : {"S9", "S10"})
            t.db().exec(t.db().dialect().expandTypes(
                QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY, N BIGINT, NAME VARCHAR(60), "
                               "ON_DAY {DATE}, X DOUBLE PRECISION)")
                    .arg(QLatin1String(table))));
        const std::vector<TypedColumn> columns{{QStringLiteral("N"), QStringLiteral("BIGINT")},
                                               {QStringLiteral("NAME"), QStringLiteral("TEXT")},
                                               {QStringLiteral("ON_DAY"), QStringLiteral("DATE")},
                                               {QStringLiteral("X"), QStringLiteral("DOUBLE PRECISION")}};
        struct Case {
            qint64 n;
            QString name;
            QDate day;
            double x;
        };
        const std::vector<Case> cases{
            {123456789012LL, QStringLiteral("O'Brien \\ \"x\" {a,b} NULL"), QDate(2024, 2, 29), 10001},
            {-9007199254740993LL, QStringLiteral("tab\there\nline \u0001"), QDate(1999, 12, 31), 0.1},
            {std::numeric_limits<qint64>::max(), QStringLiteral("Gr\u00fc\u00dfe \u0928\u092e\u0938\u094d"),
             QDate(2025, 4, 1), -2.5},
            {0, QStringLiteral(""), QDate(), 1e15 + 0.5},
            {-1, QString(), QDate(2024, 1, 1), -0.0},
            {7, QStringLiteral("N") + QChar(0) + QStringLiteral("UL"), QDate(2024, 1, 2), 1e-7},
            {8, QStringLiteral("C:\\new\\table"), QDate(2024, 1, 3), 0.1 + 0.2},
            {9, QStringLiteral("\\"), QDate(2024, 1, 4), -1 / 3.0}};
        const auto stored = [](const Case& c) {
            return c.name.isNull() ? c.name : QString(c.name).remove(QChar(0));
        };
        // The same rows as lists of values into S9, and value by value into S10
        // (the numbers of odd rows as QVariants).
        std::vector<BulkWriter::Row> listed;
        {
            Transaction tx(t.db());
            BulkWriter typedWriter(t.db(), QStringLiteral("S10"), QStringLiteral("ID"), columns);
            BulkWriter::Rows typed = typedWriter.rowsToInsert();
            for (size_t i = 0; i < cases.size(); ++i) {
                const Case& c = cases[i];
                const qint64 id = qint64(i) + 1;
                listed.push_back({id,
                                  {QVariant::fromValue<qlonglong>(c.n), QVariant(c.name), dateOrNull(c.day),
                                   QVariant(c.x)}});
                typed.begin(id);
                if (i % 2)
                    typed.value(QVariant::fromValue<qlonglong>(c.n));
                else
                    typed.integer(c.n);
                typed.text(c.name);
                typed.date(c.day);
                if (i % 2)
                    typed.value(QVariant(c.x));
                else
                    typed.real(c.x);
                typed.end();
            }
            QCOMPARE(typed.size(), cases.size());
            BulkWriter(t.db(), QStringLiteral("S9"), QStringLiteral("ID"), columns).insert(listed);
            typedWriter.write(typed);
            tx.commit();
        }
        const auto checkTable = [&](const QString& table, qint64 plus) {
            SqlQuery q(QStringLiteral("SELECT ID, N, NAME, ON_DAY, X FROM %1 ORDER BY ID").arg(table));
            q.exec();
            for (const Case& c : cases) {
                QVERIFY2(q.next(), qPrintable(table));
                QCOMPARE(q.value(1).toLongLong(), c.n - plus);
                QCOMPARE(q.value(2).isNull(), c.name.isNull());
                QCOMPARE(q.value(2).toString(), stored(c));
                QCOMPARE(toDate(q.value(3)), c.day);
                QVERIFY2(sameReal(q.value(4).toDouble(), c.x),
                         qPrintable(QString::number(q.value(4).toDouble(), 'g', 17)));
            }
            QVERIFY(!q.next());
        };
        checkTable(QStringLiteral("S9"), 0);
        checkTable(QStringLiteral("S10"), 0);

        // An update of every stored row and of a key that is not stored.
        {
            Transaction tx(t.db());
            BulkWriter w(t.db(), QStringLiteral("S10"), QStringLiteral("ID"), columns);
            BulkWriter::Rows changed = w.rowsToUpdate();
            for (size_t i = 0; i <= cases.size(); ++i) {
                const Case& c = cases[std::min(i, cases.size() - 1)];
                changed.begin(qint64(i) + 1);
                changed.integer(c.n - 1);
                changed.text(c.name);
                changed.date(c.day);
                changed.real(c.x);
                changed.end();
            }
            QCOMPARE(w.write(changed), qint64(cases.size()));
            tx.commit();
        }
        checkTable(QStringLiteral("S10"), 1);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM S10")).toLongLong(),
                 qint64(cases.size()));

        // Too few values, then too many: refused as the row is made.
        BulkWriter w(t.db(), QStringLiteral("S10"), QStringLiteral("ID"), columns);
        BulkWriter::Rows few = w.rowsToInsert();
        few.begin(100);
        few.integer(1);
        few.text(QStringLiteral("A"));
        few.date(QDate(2024, 1, 1));
        QVERIFY_THROWS_EXCEPTION(DbError, few.end());
        BulkWriter::Rows many = w.rowsToInsert();
        many.begin(101);
        many.integer(1);
        many.text(QStringLiteral("A"));
        many.date(QDate(2024, 1, 1));
        many.real(1);
        QVERIFY_THROWS_EXCEPTION(DbError, many.integer(2));
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM S10 WHERE ID >= 100")).toLongLong(),
                 0);
    }

    // A real comes back as the same double by every road that writes one: a
    // bound parameter, the bulk writer's list of rows, its rows made value by
    // value, and its update. Reals that need all 17 digits, the ends of a
    // double's range, denormals and a negative zero.
    void realsComeBackExactly_data() {
        QTest::addColumn<double>("x");
        QTest::newRow("17 digits") << 0.1 + 0.2;
        QTest::newRow("a third") << 1 / 3.0;
        QTest::newRow("negative, 17 digits") << -2.0 / 3.0;
        QTest::newRow("past a whole number's digits") << 1e15 + 0.5;
        QTest::newRow("large with a fraction") << 123456789.12345679;
        QTest::newRow("largest") << std::numeric_limits<double>::max();
        QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
        QTest::newRow("denormal") << std::numeric_limits<double>::denorm_min();
        QTest::newRow("negative denormal") << -4.9406564584124654e-322;
        QTest::newRow("negative zero") << -0.0;
    }
    void realsComeBackExactly() {
        QFETCH(double, x);
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE S11 (ID INTEGER PRIMARY KEY, X DOUBLE PRECISION)"));
        const std::vector<TypedColumn> columns{{QStringLiteral("X"), QStringLiteral("DOUBLE PRECISION")}};
        {
            Transaction tx(t.db());
            SqlQuery::run(QStringLiteral("INSERT INTO S11 (ID, X) VALUES (1, :x)"),
                          {{QStringLiteral(":x"), x}});
            BulkWriter writer(t.db(), QStringLiteral("S11"), QStringLiteral("ID"), columns);
            writer.insert({{2, {QVariant(x)}}});
            BulkWriter::Rows typed = writer.rowsToInsert();
            typed.begin(3);
            typed.real(x);
            typed.end();
            typed.begin(4);
            typed.value(QVariant(x));
            typed.end();
            typed.begin(5);
            typed.real(0.5);
            typed.end();
            writer.write(typed);
            BulkWriter::Rows changed = writer.rowsToUpdate();
            changed.begin(5);
            changed.real(x);
            changed.end();
            QCOMPARE(writer.write(changed), qint64(1));
            tx.commit();
        }
        SqlQuery q(QStringLiteral("SELECT ID, X FROM S11 ORDER BY ID"));
        q.exec();
        for (int id = 1; id <= 5; ++id) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), id);
            QVERIFY2(
                sameReal(q.value(1).toDouble(), x),
                qPrintable(QStringLiteral("row %1 holds %2").arg(id).arg(q.value(1).toDouble(), 0, 'g', 17)));
        }
        QVERIFY(!q.next());
    }

    // Each kind of value bound comes back as it went in, on either backend
    // (on PostgreSQL as a parameter of the statement prepared on the session).
    void valuesComeBackAsBound_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("integer") << "I" << QVariant(-42);
        QTest::newRow("money") << "M" << QVariant::fromValue<qlonglong>(123456789012LL);
        QTest::newRow("text with quotes") << "T" << QVariant(QStringLiteral("O'Brien \\ \"x\" ; --"));
        QTest::newRow("text not ascii")
            << "T" << QVariant(QStringLiteral("Gr\u00fc\u00dfe \u0928\u092e\u0938\u094d\u0924\u0947"));
        QTest::newRow("empty text") << "T" << QVariant(QStringLiteral(""));
        QTest::newRow("null text") << "T" << QVariant(QString());
        QTest::newRow("date") << "D" << QVariant(QDate(2025, 2, 28));
        QTest::newRow("bytes with nul") << "B" << QVariant(QByteArray("a\0b\xff\\c", 6));
    }
    void valuesComeBackAsBound() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        test::TestDb t;
        t.db().exec(t.db().dialect().expandTypes(
            QStringLiteral("CREATE TABLE S9 (ID INTEGER PRIMARY KEY, I INTEGER, M {MONEY}, T VARCHAR(40), "
                           "D {DATE}, B {BLOB})")));
        SqlQuery::run(QStringLiteral("INSERT INTO S9 (ID, %1) VALUES (1, :v)").arg(column),
                      {{QStringLiteral(":v"), value}});
        SqlQuery q(QStringLiteral("SELECT %1 FROM S9 WHERE ID = :id").arg(column));
        q.bind(QStringLiteral("id"), 1).exec();
        QVERIFY(q.next());
        const QVariant back = q.value(0);
        const bool isNull = value.typeId() == QMetaType::QString && value.toString().isNull();
        QCOMPARE(back.isNull(), isNull);
        if (value.typeId() == QMetaType::QDate)
            QCOMPARE(toDate(back), value.toDate());
        else if (value.typeId() == QMetaType::QByteArray)
            QCOMPARE(back.toByteArray(), value.toByteArray());
        else if (!isNull)
            QCOMPARE(back.toString(), value.toString());
        QVERIFY(!q.next());
        // Found by the bound value too.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM S9 WHERE %1 = :v").arg(column),
                                  {{QStringLiteral(":v"), value}})
                     .toInt(),
                 isNull ? 0 : 1);
    }

    // A colon inside quoted text is no placeholder; a name used twice gets
    // its value in both places.
    void placeholdersInQuotesAndTwice() {
        test::TestDb t;
        SqlQuery q(QStringLiteral("SELECT ':nope' AS Q, CAST(:a AS INTEGER) + CAST(:a AS INTEGER) AS TWICE, "
                                  "CAST(:b AS INTEGER) AS B"));
        q.bind(QStringLiteral(":b"), 5).bind(QStringLiteral(":a"), 7).exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("Q")), QStringLiteral(":nope"));
        QCOMPARE(q.integer(QStringLiteral("TWICE")), 14);
        QCOMPARE(q.integer(QStringLiteral("B")), 5);
    }

    // A large read row by row (PostgreSQL hands each row as it comes); the
    // connection serves the next statement once it is read or finished.
    void readRowByRow() {
        test::TestDb t;
        listTable(t, QStringLiteral("S10"), 6);
        const QString sql = QStringLiteral("SELECT ID, ON_DAY FROM S10 WHERE ID > :from ORDER BY ID");
        {
            SqlQuery q(sql);
            q.rowByRow().bind(QStringLiteral(":from"), 1).exec();
            QList<int> ids;
            while (q.next()) {
                ids << q.value(0).toInt();
                QCOMPARE(toDate(q.value(QStringLiteral("on_day"))), QDate(2024, 7, ids.last()));
            }
            QCOMPARE(ids, (QList<int>{2, 3, 4, 5, 6}));
            q.bind(QStringLiteral(":from"), 4).exec();
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 5);
            q.finish();
        }
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM S10")).toInt(), 6);
        {
            // Left part way: the rest is let go when the statement ends.
            SqlQuery q(sql);
            q.rowByRow().bind(QStringLiteral(":from"), 0).exec();
            QVERIFY(q.next());
        }
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT MAX(ID) FROM S10")).toInt(), 6);
        QVERIFY_THROWS_EXCEPTION(DbError, SqlQuery(QStringLiteral("SELECT NOPE FROM S10")).rowByRow().exec());
    }

    // A statement failing inside a transaction: the error names the duplicate,
    // and once the transaction has ended the session holds only the
    // statements the connection keeps (PostgreSQL).
    void failureInsideTransactionLeavesNothingBehind() {
        test::TestDb t;
        t.db().exec(QStringLiteral("CREATE TABLE S11 (ID INTEGER PRIMARY KEY)"));
        const QString ins = QStringLiteral("INSERT INTO S11 (ID) VALUES (:i)");
        SqlQuery::run(ins, {{QStringLiteral(":i"), 1}});
        {
            Transaction tx;
            SqlQuery::run(ins, {{QStringLiteral(":i"), 2}});
            try {
                SqlQuery::run(ins, {{QStringLiteral(":i"), 1}});
                QFAIL("a duplicate key was saved");
            } catch (const DbError& e) {
                QVERIFY(e.isDuplicate());
            }
        }
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM S11")).toInt(), 1);
        SqlQuery::run(ins, {{QStringLiteral(":i"), 3}});
        if (t.db().dialect().isPostgres()) {
            const int held = SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements "
                                                             "WHERE name LIKE 'telvo\\_s%'"))
                                 .toInt();
            QCOMPARE(held, t.db().cachedStatements());
        }
    }
};

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
