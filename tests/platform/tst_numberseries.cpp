// A document number series counts the numbers of its column alone: a text an
// earlier version left in an SQLite number column sorts above every number
// there, and read as the largest would start the series again at 1. Every
// statement of the sources that proposes or takes a series' next number
// (the largest plus 1) asks the dialect for the rows holding a number; a new
// one that does not fails here.
#include "fixtures/TestDb.h"
#include "platform/core/NumberInBox.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <limits>

using namespace telvo;

namespace {

// The largest-plus-1 statements that are no document number series, with why.
const struct {
    const char* file;
    const char* why;
} kNotSeries[] = {
    {"src/accounts/PostingWriter.cpp", "holder numbers: the holders' key series is asked first"},
};

} // namespace

class TestNumberSeries : public QObject {
    Q_OBJECT
private slots:
    void textInTheColumnIsPassedOver() {
        test::TestDb t;
        db::SqlQuery::run(
            QStringLiteral("CREATE TABLE SERIES_PROBE (ID INTEGER PRIMARY KEY, FIRM INTEGER, NO "
                           "BIGINT)"));
        db::SqlQuery::run(QStringLiteral("CREATE INDEX IX_SERIES_PROBE ON SERIES_PROBE (FIRM, NO)"));
        db::SqlQuery::run(
            QStringLiteral("INSERT INTO SERIES_PROBE (ID, FIRM, NO) VALUES (1, 1, 1), (2, 1, 2), (3, 2, 7)"));
        if (t.db().dialect().isSqlite())
            db::SqlQuery::run(QStringLiteral("INSERT INTO SERIES_PROBE (ID, FIRM, NO) VALUES (4, 1, 'abc')"));
        db::Transaction tx(t.db());
        QCOMPARE(db::NumberAllocator::next(t.db(), QStringLiteral("SERIES_PROBE"), QStringLiteral("NO"),
                                           QStringLiteral("FIRM = :f"), {{QStringLiteral(":f"), 1}}),
                 3);
        QCOMPARE(db::NumberAllocator::next(t.db(), QStringLiteral("SERIES_PROBE"), QStringLiteral("NO")), 8);
        tx.commit();
    }

    // A floating-point series column holding a NaN or an infinity another
    // tool stored: the next number follows the largest finite number (one
    // infinity would make it no number, -9223372036854775808 as a whole
    // number), or is 1 when there is none. SQLite keeps a NaN as NULL.
    void nonFiniteValuesArePassedOver_data() {
        QTest::addColumn<QVariantList>("stored");
        QTest::addColumn<qint64>("next");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity above 12") << QVariantList{7.0, 12.0, inf} << qint64(13);
        QTest::newRow("NaN above 12") << QVariantList{12.0, nan} << qint64(13);
        QTest::newRow("NaN, infinity, many infinities")
            << QVariantList{5.0, inf, inf, nan, nan, inf} << qint64(6);
        QTest::newRow("-infinity below 4") << QVariantList{-inf, 4.0} << qint64(5);
        QTest::newRow("infinity alone") << QVariantList{inf} << qint64(1);
        QTest::newRow("-infinity alone") << QVariantList{-inf} << qint64(1);
        QTest::newRow("NaN alone") << QVariantList{nan} << qint64(1);
        QTest::newRow("all three") << QVariantList{nan, -inf, inf} << qint64(1);
    }
    void nonFiniteValuesArePassedOver() {
        QFETCH(QVariantList, stored);
        QFETCH(qint64, next);
        test::TestDb t;
        db::SqlQuery::run(QStringLiteral(
            "CREATE TABLE SERIES_FLOAT_PROBE (ID INTEGER PRIMARY KEY, FIRM INTEGER, NO DOUBLE PRECISION)"));
        db::SqlQuery::run(
            QStringLiteral("CREATE INDEX IX_SERIES_FLOAT_PROBE ON SERIES_FLOAT_PROBE (FIRM, NO)"));
        int id = 0;
        for (const QVariant& v : stored)
            db::SqlQuery::run(
                QStringLiteral("INSERT INTO SERIES_FLOAT_PROBE (ID, FIRM, NO) VALUES (:i, 1, :n)"),
                {{QStringLiteral(":i"), ++id}, {QStringLiteral(":n"), v}});
        // A row of another firm, finite and larger, is outside the scope.
        db::SqlQuery::run(QStringLiteral("INSERT INTO SERIES_FLOAT_PROBE (ID, FIRM, NO) VALUES (99, 2, 50)"));
        db::Transaction tx(t.db());
        QCOMPARE(db::NumberAllocator::next(t.db(), QStringLiteral("SERIES_FLOAT_PROBE"), QStringLiteral("NO"),
                                           QStringLiteral("FIRM = :f"), {{QStringLiteral(":f"), 1}}),
                 next);
        tx.commit();
    }

    // A number box read as a number: leading zeros and blanks around say
    // nothing; anything else is no document number.
    void boxNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::addColumn<qint64>("number");
        const int empty = int(BoxNumber::State::Empty), number = int(BoxNumber::State::Number),
                  none = int(BoxNumber::State::NotNumber);
        QTest::newRow("empty") << "" << empty << qint64(0);
        QTest::newRow("blanks") << "   " << empty << qint64(0);
        QTest::newRow("1") << "1" << number << qint64(1);
        QTest::newRow("01") << "01" << number << qint64(1);
        QTest::newRow(" 1 ") << " 1 " << number << qint64(1);
        QTest::newRow("000") << "000" << number << qint64(0);
        QTest::newRow("12 digits after zeros") << "000123456789012" << number << qint64(123456789012);
        QTest::newRow("13 digits") << "1234567890123" << none << qint64(0);
        QTest::newRow("1 2") << "1 2" << none << qint64(0);
        QTest::newRow("-1") << "-1" << none << qint64(0);
        QTest::newRow("1.0") << "1.0" << none << qint64(0);
        QTest::newRow("abc") << "abc" << none << qint64(0);
    }
    void boxNumbers() {
        QFETCH(QString, text);
        QFETCH(int, state);
        QFETCH(qint64, number);
        const BoxNumber b = readBoxNumber(text, 12);
        QCOMPARE(int(b.state), state);
        QCOMPARE(b.number, number);
    }

    void everySeriesStatementCountsNumbersOnly() {
        const QString root = qEnvironmentVariable("TELVO_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "TELVO_SOURCE_DIR is not set");
        static const QRegularExpression next(
            QStringLiteral(R"(MAX\((?:[^()]|\([^()]*\))*\)\s*,\s*0\)\s*\+\s*1)"));
        QStringList faults;
        int seen = 0;
        QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = QDir(root).relativeFilePath(path);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            bool exempt = false;
            for (const auto& n : kNotSeries)
                exempt = exempt || rel == QLatin1String(n.file);
            for (auto m = next.globalMatch(text); m.hasNext();) {
                const auto hit = m.next();
                ++seen;
                // The statement's text and the arguments given to it, up to its end.
                const qsizetype end = text.indexOf(QLatin1Char(';'), hit.capturedEnd());
                const QString statement = text.mid(hit.capturedStart(), end - hit.capturedStart());
                if (!exempt && !statement.contains(QLatin1String("holdsNumber")) &&
                    !statement.contains(QLatin1String("finiteNumber")))
                    faults << QStringLiteral("%1: %2").arg(rel, hit.captured(0));
            }
        }
        QVERIFY2(seen >= 5, "the series statements were not found");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    }
};

QTEST_MAIN(TestNumberSeries)
#include "tst_numberseries.moc"
