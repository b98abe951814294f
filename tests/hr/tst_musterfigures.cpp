#include "hr/muster/MusterFigures.h"
#include "platform/core/Figure.h"

#include <QtTest>

using namespace telvo::hr;
using telvo::FigureOverflow;

namespace {
QStringList days(const QList<QPair<QString, int>>& counts, int n) {
    QStringList out;
    for (const auto& c : counts)
        for (int i = 0; i < c.second; ++i)
            out << c.first;
    while (out.size() < n)
        out << QString();
    return out;
}
CodeMap exampleCodes(const QString& sunHours = QStringLiteral("16"),
                     const QString& halfHours = QStringLiteral("12")) {
    CodeMap m;
    m.insert(QStringLiteral("P"), {leadingMillionths(QStringLiteral("8")), true});
    m.insert(QStringLiteral("A"), {telvo::Millionths(), false});
    m.insert(QStringLiteral("SUN"), {leadingMillionths(sunHours), true});
    m.insert(QStringLiteral("S-HF"), {leadingMillionths(halfHours), false});
    m.insert(QStringLiteral("H"), {leadingMillionths(QStringLiteral("7.5")), false});
    m.insert(QStringLiteral("X"), {leadingMillionths(QStringLiteral("abc")), true});
    return m;
}
} // namespace

class TestMusterFigures : public QObject {
    Q_OBJECT
private slots:
    // Cells and hours are read as the number they begin with, exactly.
    void leadingNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("whole") << "8"
                               << "8";
        QTest::newRow("trailing zeros") << "8.50"
                                        << "8.5";
        QTest::newRow("letters") << "abc"
                                 << "0";
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("number then text") << " 2h"
                                          << "2";
        QTest::newRow("negative") << "-1.25"
                                  << "-1.25";
        QTest::newRow("leading point") << ".5"
                                       << "0.5";
        QTest::newRow("beyond three places") << "7.33339"
                                             << "7.333";
    }
    void leadingNumbers() {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(leadingMillionths(text).toString(), plain);
    }

    // A number too large for millionths: the leading reader refuses it
    // (FigureOverflow), the trying reader gives none and the refusal says so;
    // the largest that fits is read whole.
    void tooLargeForMillionths_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("fits");
        QTest::newRow("16 digits") << "1234567890123456" << 3 << false;
        QTest::newRow("21 digits") << "123456789012345678901" << 6 << false;
        QTest::newRow("13 digits at 6 places") << "9999999999999" << 6 << false;
        QTest::newRow("13 digits at 0 places") << "9999999999999" << 0 << false;
        QTest::newRow("12 digits") << "999999999999" << 6 << true;
        QTest::newRow("negative 16 digits") << "-1234567890123456" << 3 << false;
        QTest::newRow("letters") << "abc" << 3 << true;
    }
    void tooLargeForMillionths() {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(bool, fits);
        QCOMPARE(tryLeadingMillionths(text, decimals).has_value(), fits);
        QCOMPARE(millionthsTooLargeRefusal(text, QStringLiteral("Hours"), decimals).isEmpty(), fits);
        if (fits) {
            QCOMPARE(leadingMillionths(text, decimals), *tryLeadingMillionths(text, decimals));
        } else {
            QVERIFY_THROWS_EXCEPTION(FigureOverflow, leadingMillionths(text, decimals));
            QCOMPARE(millionthsTooLargeRefusal(text, QStringLiteral("Hours"), decimals),
                     QStringLiteral("Hours: \"%1\" is too large a number.").arg(text));
        }
    }

    // The worked example and the single-day cases: hours / 8, no rounding.
    void totals_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("overtime");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("sunHours");
        QTest::addColumn<QString>("halfHours");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("sun");
        QTest::addColumn<QString>("less");
        QTest::addColumn<QString>("ot");
        const QStringList noOt = days({}, 31);
        QStringList ot6 = days({{QStringLiteral("2"), 6}}, 30);
        QTest::newRow("worked example")
            << days({{"P", 22}, {"SUN", 4}, {"S-HF", 1}, {"A", 3}}, 30) << ot6 << 30 << "16"
            << "12"
            << "27"
            << "4.5"
            << "3"
            << "1.5";
        QTest::newRow("employee 15, November")
            << days({{"P", 17}, {"SUN", 4}, {"A", 9}}, 30) << noOt << 30 << "16"
            << "12"
            << "21"
            << "4"
            << "9"
            << "0";
        QTest::newRow("22 P 8 A") << days({{"P", 22}, {"A", 8}}, 30) << noOt << 30 << "16"
                                  << "12"
                                  << "22"
                                  << "0"
                                  << "8"
                                  << "0";
        QTest::newRow("7.5 hours in 31 days") << days({{"H", 1}}, 31) << noOt << 31 << "16"
                                              << "12"
                                              << "0.9375"
                                              << "0"
                                              << "30.0625"
                                              << "0";
        QTest::newRow("SUN at 16") << days({{"SUN", 1}}, 31) << noOt << 31 << "16"
                                   << "12"
                                   << "1"
                                   << "1"
                                   << "30"
                                   << "0";
        QTest::newRow("SUN at 8 adds nothing") << days({{"SUN", 1}}, 31) << noOt << 31 << "8"
                                               << "12"
                                               << "0"
                                               << "0"
                                               << "31"
                                               << "0";
        QTest::newRow("S-HF at 12") << days({{"S-HF", 1}}, 31) << noOt << 31 << "16"
                                    << "12"
                                    << "1"
                                    << "0.5"
                                    << "30"
                                    << "0";
        QTest::newRow("S-HF at 4") << days({{"S-HF", 1}}, 31) << noOt << 31 << "16"
                                   << "4"
                                   << "0"
                                   << "-0.5"
                                   << "31"
                                   << "0";
        QTest::newRow("code without row, case counts")
            << days({{"Q", 3}, {"sun", 2}, {"p", 1}}, 31) << noOt << 31 << "16"
            << "12"
            << "0"
            << "0"
            << "31"
            << "0";
        QTest::newRow("hours not a number") << days({{"X", 5}}, 31) << noOt << 31 << "16"
                                            << "12"
                                            << "0"
                                            << "0"
                                            << "31"
                                            << "0";
        QTest::newRow("overtime whatever the code")
            << days({}, 28) << days({{"2", 1}, {"abc", 1}, {"1.5", 1}}, 28) << 28 << "16"
            << "12"
            << "0"
            << "0"
            << "28"
            << "0.4375";
    }
    void totals() {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, overtime);
        QFETCH(int, n);
        QFETCH(QString, sunHours);
        QFETCH(QString, halfHours);
        const MusterTotals t = computeTotals(codes, overtime, n, exampleCodes(sunHours, halfHours));
        QTEST(t.totalDays.toString(), "total");
        QTEST(t.sunDays.toString(), "sun");
        QTEST(t.lessDays.toString(), "less");
        QTEST(t.otDays.toString(), "ot");
    }

    void overtimeCheck_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::newRow("allowed") << "P"
                                 << "2" << int(OtCheck::Keep);
        QTest::newRow("not permitted") << "A"
                                       << "2" << int(OtCheck::NotPermitted);
        QTest::newRow("no code above") << " "
                                       << "2" << int(OtCheck::NoCode);
        QTest::newRow("code without row keeps") << "Q"
                                                << "3" << int(OtCheck::Keep);
        QTest::newRow("zero") << "P"
                              << "0" << int(OtCheck::Zero);
        QTest::newRow("negative") << "P"
                                  << "-1" << int(OtCheck::Zero);
        QTest::newRow("letters") << "A"
                                 << "abc" << int(OtCheck::Zero);
        QTest::newRow("letters no code") << ""
                                         << "x" << int(OtCheck::Zero);
    }
    void overtimeCheck() {
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QTEST(int(checkOvertime(code, typed, exampleCodes())), "result");
    }

    void monthLengths() {
        QCOMPARE(musterDaysInMonth(2, 2024), 29);
        QCOMPARE(musterDaysInMonth(2, 2026), 28);
        QCOMPARE(musterDaysInMonth(11, 2026), 30);
        QCOMPARE(musterDaysInMonth(12, 2026), 31);
    }
};

QTEST_APPLESS_MAIN(TestMusterFigures)
#include "tst_musterfigures.moc"
