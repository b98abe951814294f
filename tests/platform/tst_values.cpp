/*
 * Checks the stored-text byte test, money parsing and arithmetic, and the date and time forms
 * against fixed inputs with known results. The byte, money-parsing and date checks are
 * table-driven: Qt calls the slot ending in _data first, then runs its namesake once per row, and
 * QFETCH takes that row's columns by name and type. A new case therefore usually needs just a new
 * row. The other slots state their cases inline.
 */
#include "fixtures/FuzzCorpus.h"
#include "platform/core/Dates.h"
#include "platform/core/Money.h"
#include "platform/db/Utf8Check.h"

#include <QtTest>

using namespace telvo;

class TestValues : public QObject {
    Q_OBJECT
private slots:
    // The backup's check of SQLite's stored text bytes over its fuzzer's kept
    // corpus, each file named for what it is (valid-..., invalid-...): a text
    // it passes reads back byte for byte as UTF-8, one it refuses would not.
    void storedTextBytesAreChecked_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        const auto corpus = test::fuzzCorpus(QStringLiteral("corpus-utf8"));
        // A corpus that was not found fails here, rather than letting the test pass on the few
        // hand-written rows below.
        QVERIFY(!corpus.isEmpty());
        for (const auto& [name, bytes] : corpus)
            QTest::newRow(qPrintable(name)) << bytes << name.startsWith(QStringLiteral("valid-"));
        QTest::newRow("empty") << QByteArray() << true;
        // F4 8F BF BF is U+10FFFF; the next sequence, F4 90 80 80, lies beyond Unicode.
        QTest::newRow("the last code point") << QByteArray("\xf4\x8f\xbf\xbf") << true;
        // ED 9F BF is U+D7FF; ED A0 80 would already encode a surrogate, which UTF-8 forbids.
        QTest::newRow("the last before the surrogates") << QByteArray("\xed\x9f\xbf") << true;
        // C3 announces one more byte, so the check must respect the length and not read past it.
        QTest::newRow("a lead byte at the end") << QByteArray("a\xc3") << false;
        // The literal is split because "A" is a hex digit and would otherwise join the \xbf
        // escape.
        QTest::newRow("a leading U+FEFF kept") << QByteArray("\xef\xbb\xbf" "A") << true;
    }
    void storedTextBytesAreChecked() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(db::isUtf8(reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size())),
                 valid);
        // Refused bytes must also fail the round trip, so the check and the decoder cannot drift
        // apart unnoticed.
        QCOMPARE(db::textFromUtf8(bytes.constData(), bytes.size()).toUtf8() == bytes, valid);
    }
    void moneyParse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("whole") << "1234" << true << 123400LL;
        // A rupee is 100 paise, so 1234 becomes 123400; in the next row the single decimal of 12.5
        // counts tens of paise, giving 1250.
        QTest::newRow("one decimal") << "12.5" << true << 1250LL;
        QTest::newRow("two decimals") << "0.05" << true << 5LL;
        QTest::newRow("commas") << "1,00,000.50" << true << 10000050LL;
        QTest::newRow("negative") << "-12.05" << true << -1205LL;
        QTest::newRow("leading point") << ".75" << true << 75LL;
        // A third decimal is refused, not rounded.
        QTest::newRow("three decimals") << "1.005" << false << 0LL;
        QTest::newRow("letters") << "12a" << false << 0LL;
        QTest::newRow("empty") << "  " << false << 0LL;
        QTest::newRow("lone point") << "." << false << 0LL;
    }
    void moneyParse() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, paise);
        const auto m = Money::parseAmount(text);
        QCOMPARE(m.has_value(), ok);
        // A refused text leaves no value to read; the 0 in its row is just a filler.
        if (ok)
            QCOMPARE(m->paise(), paise);
    }
    void moneyFormatAndRound() {
        QCOMPARE(Money::fromPaise(123405).toFixedText(), QStringLiteral("1234.05"));
        // Whole rupees here are 0, which has no sign of its own, so the minus must come from the
        // paise.
        QCOMPARE(Money::fromPaise(-5).toFixedText(), QStringLiteral("-0.05"));
        // Halves round away from zero: 250 paise gives 3 and -250 gives -3, while 249 gives 2.
        QCOMPARE(Money::fromPaise(250).roundedRupees(), 3);
        QCOMPARE(Money::fromPaise(249).roundedRupees(), 2);
        QCOMPARE(Money::fromPaise(-250).roundedRupees(), -3);
    }
    // Money arithmetic refuses to overflow instead of wrapping round.
    void moneyOverflowRefused() {
        const Money max = Money::fromPaise(std::numeric_limits<qint64>::max());
        const Money min = Money::fromPaise(std::numeric_limits<qint64>::min());
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, max + Money::fromPaise(1));
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, min - Money::fromPaise(1));
        // The lowest qint64 has no positive counterpart, since the highest is one smaller in
        // magnitude.
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, -min);
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, Money::fromRupees(500) * 9223372036854775LL);
        // This count fits as rupees but overflows once multiplied by 100 into paise.
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, Money::fromRupees(std::numeric_limits<qint64>::max() / 10));
        Money m = max;
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, m += Money::fromPaise(1));
        QCOMPARE(m, max); // unchanged by the refused addition
        // Reaching the limit exactly is allowed; just going past it is refused.
        QCOMPARE((max - Money::fromPaise(1) + Money::fromPaise(1)).paise(),
                 std::numeric_limits<qint64>::max());
        QCOMPARE((Money::fromRupees(-3) * 4).paise(), -1200);
        // The one overflow names an amount as an amount, any other figure as a figure.
        try {
            (void)(max + Money::fromPaise(1));
            QFAIL("no overflow");
        } catch (const FigureOverflow& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("The amount is too large."));
        }
        try {
            (void)(Millionths::fromUnits(std::numeric_limits<qint64>::max()) + Millionths::fromUnits(1));
            QFAIL("no overflow");
        } catch (const FigureOverflow& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("The figure is too large."));
        }
    }

    void dates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("program form") << "05-Jan-2024" << QDate(2024, 1, 5);
        QTest::newRow("upper month") << "31-DEC-2023" << QDate(2023, 12, 31);
        // The day comes first: 1/7/2024 is 1 July.
        QTest::newRow("numeric") << "1/7/2024" << QDate(2024, 7, 1);
        QTest::newRow("iso") << "2024-02-29" << QDate(2024, 2, 29);
        // An invalid QDate stands for a refused text.
        QTest::newRow("no such day") << "30-Feb-2024" << QDate();
        QTest::newRow("two-digit year") << "01-Jan-24" << QDate();
        QTest::newRow("garbage") << "soon" << QDate();
        QTest::newRow("lower month") << "09-sep-2025" << QDate(2025, 9, 9);
        QTest::newRow("day zero") << "00-Jan-2024" << QDate();
        QTest::newRow("no such month") << "05-Jnx-2024" << QDate();
        QTest::newRow("month as digits") << "05-004-2024" << QDate(2024, 4, 5);
        QTest::newRow("spaces around") << "  05-Jan-2024 " << QDate(2024, 1, 5);
    }
    void dates() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(parseDate(text), date);
        if (date.isValid())
            QCOMPARE(parseDate(formatDate(date)), date);
    }
    void fixedFormsIgnoreLocale() {
        // With a Hindi default, a formatter that followed the locale could give other month names
        // or AM/PM marks.
        QLocale::setDefault(QLocale(QLocale::Hindi, QLocale::India));
        QCOMPARE(formatDate(QDate(2010, 12, 15)), QStringLiteral("15-Dec-2010"));
        QCOMPARE(formatTime(QTime(15, 25, 7)), QStringLiteral("03:25:07 PM"));
        // Midnight's hour 0 shows as 12.
        QCOMPARE(formatTime(QTime(0, 5, 0)), QStringLiteral("12:05:00 AM"));
        QCOMPARE(monthNumber(QStringLiteral("september")), 9);
        QCOMPARE(monthName(2), QStringLiteral("FEBRUARY"));
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
