#include "platform/core/Figure.h"
#include "platform/core/TypedText.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace telvo::ui;

// How typed numbers and names are read and shown by the master screens.
class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void readsLeadingNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("hundredths");
        QTest::newRow("empty") << ""
                               << "0" << qint64(0);
        QTest::newRow("trailing zeros") << "12.50"
                                        << "12.5" << qint64(1250);
        QTest::newRow("two full stops") << "1.2.3"
                                        << "1.2" << qint64(120);
        QTest::newRow("comma stops") << "1,500"
                                     << "1" << qint64(100);
        QTest::newRow("percent") << "12.5%"
                                 << "12.5" << qint64(1250);
        QTest::newRow("blanks inside") << " 1 2 .5 "
                                       << "12.5" << qint64(1250);
        QTest::newRow("leading zeros") << "007"
                                       << "7" << qint64(700);
        QTest::newRow("letters") << "abc"
                                 << "0" << qint64(0);
        QTest::newRow("bare fraction") << ".5"
                                       << "0.5" << qint64(50);
        QTest::newRow("rounded paise") << "1500.505"
                                       << "1500.505" << qint64(150051);
        QTest::newRow("word after") << "40 students"
                                    << "40" << qint64(4000);
        QTest::newRow("negative whole") << "-42"
                                        << "-42" << qint64(-4200);
        QTest::newRow("minus zero") << "-0"
                                    << "0" << qint64(0);
        // A figure of more than 15 whole digits is refused, never read as a tenth of itself.
        QTest::newRow("fifteen digits") << "123456789012345"
                                        << "123456789012345" << qint64(12345678901234500);
        // Digits alone, as a membership or form number is typed, up to fifteen.
        QTest::newRow("one digit") << "0"
                                   << "0" << qint64(0);
        QTest::newRow("fifteen zeros") << "000000000000000"
                                       << "0" << qint64(0);
        QTest::newRow("fifteen nines") << "999999999999999"
                                       << "999999999999999" << qint64(99999999999999900);
        QTest::newRow("zeros before fifteen digits") << "0000123456789012345"
                                                     << "123456789012345" << qint64(12345678901234500);
        // A word for a number is no number typed: the number the text begins
        // with, 0 when there is none ("1e999" begins with 1).
        for (const char* word : {"Infinity", "infinity", "inf", "INF", "NaN", "nan", "-Infinity", "-inf",
                                 " Infinity ", "+Infinity"})
            QTest::newRow(word) << word << "0" << qint64(0);
        QTest::newRow("1e999") << "1e999"
                               << "1" << qint64(100);
        QTest::newRow("-1e999") << "-1e999"
                                << "-1" << qint64(-100);
        QTest::newRow("12Infinity") << "12Infinity"
                                    << "12" << qint64(1200);
        QTest::newRow("0x1p3") << "0x1p3"
                               << "0" << qint64(0);
    }
    void readsLeadingNumber() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(qint64, hundredths);
        QCOMPARE(leadingNumberText(typed), text);
        QCOMPARE(telvo::Hundredths::leading(typed).units(), hundredths);
        QCOMPARE(floatColumnNumber(typed), text.toDouble());
    }

    // A stored value is shown as stored: a floating-point NaN or infinity by
    // its name, a number an older version kept as text exactly as it is
    // kept (never made a real: "12.50" keeps its zero, "1e3" its power). A
    // box or cell still showing it writes the stored value back; a text
    // typed over it, or shown with no stored value, is typed text.
    void storedValueShownAndKept_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << "NaN";
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << "Infinity";
        QTest::newRow("-infinity") << QVariant(-std::numeric_limits<double>::infinity()) << "-Infinity";
        QTest::newRow("real") << QVariant(12.3456789) << "12.3456789";
        QTest::newRow("large real") << QVariant(1e20) << "100000000000000000000";
        QTest::newRow("minus zero") << QVariant(-0.0) << "0";
        QTest::newRow("whole") << QVariant::fromValue<qlonglong>(42) << "42";
        QTest::newRow("text 12.50") << QVariant(QStringLiteral("12.50")) << "12.50";
        QTest::newRow("text 1e3") << QVariant(QStringLiteral("1e3")) << "1e3";
        QTest::newRow("text 007") << QVariant(QStringLiteral("007")) << "007";
    }
    void storedValueShownAndKept() {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QCOMPARE(storedNumberText(stored), shown);
        QVERIFY(showsStoredNumber(shown, stored));
        QVERIFY(!showsStoredNumber(shown + QLatin1Char('1'), stored));
        QVERIFY(!showsStoredNumber(QStringLiteral(" ") + shown, stored));
        // The same text with nothing stored behind it is typed text.
        QVERIFY(!showsStoredNumber(shown, QVariant()));
        QVERIFY(!showsStoredNumber(shown, QVariant(QMetaType(QMetaType::Double))));
        // ... which never reads as a NaN or an infinity.
        QVERIFY(std::isfinite(floatColumnNumber(shown)));
    }

    // A box reading its leading number refuses one of 16 or 21 whole digits
    // with a message, and the reader refuses it too: nothing is cut.
    void tooLargeRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("sixteen digits") << "1234567890123456";
        QTest::newRow("twenty-one digits") << "123456789012345678901";
        QTest::newRow("sixteen digits with decimals") << "1234567890123456.5 rupees";
    }
    void tooLargeRefused() {
        QFETCH(QString, typed);
        QVERIFY(numberTooLarge(typed));
        QCOMPARE(numberRefusal(typed, QStringLiteral("The amount")),
                 QStringLiteral("The amount can have at most 15 digits before the point: \"%1\" has more.")
                     .arg(typed));
        QVERIFY_THROWS_EXCEPTION(telvo::FigureOverflow, telvo::Hundredths::leading(typed));
        // Its text as typed is left for the clerk to correct.
        QCOMPARE(leadingNumberText(typed), typed.section(QLatin1Char(' '), 0, 0));
    }

    void hundredthsShown_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("whole") << qint64(150000) << "1500";
        QTest::newRow("one place") << qint64(1250) << "12.5";
        QTest::newRow("two places") << qint64(1205) << "12.05";
        QTest::newRow("negative") << qint64(-75) << "-0.75";
    }
    void hundredthsShown() {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(telvo::Hundredths::fromUnits(value).toString(), text);
    }

    void properCaseNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("blanks kept inside") << "  new  DELHI "
                                            << "New  Delhi";
        QTest::newRow("one word") << "kerala"
                                  << "Kerala";
        QTest::newRow("empty") << "   "
                               << "";
    }
    void properCaseNames() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(telvo::ui::properCase(typed), shown);
    }
};

QTEST_MAIN(TestNumbers)
#include "tst_numbers.moc"
