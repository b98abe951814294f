/*
 * Checks fixed-point figures, which are whole units at a scale of 0, 2, 4 or 6 decimal places,
 * from reading typed text through arithmetic to writing text again. Functions ending in _data fill
 * a table and the slot of the same name runs once per row; the remaining slots check fixed values
 * directly. In the reader, money and product tables an expected "-" means that no figure comes
 * back, whether by a status, an empty optional or a thrown FigureOverflow. The slots share no
 * state, so they can run in any order or singly.
 */
#include "platform/core/AmountBound.h"
#include "platform/core/Figure.h"
#include "platform/core/TypedText.h"

#include <QtTest>

using namespace telvo;

// The one figure type: its two readers at every scale, where it rounds, where
// it refuses, and the amount bound.
class TestFigure : public QObject {
    Q_OBJECT
private slots:
    // One table over both readers and the four scales. "-" in a units column:
    // that reader gives no figure (strict) or refuses it as too large (leading).
    void readers_data() {
        // Expected units are held as text, not as integers, so that the "-" marker fits in the
        // same column as a number. In the "sign alone" row the "-" under text is real input, not
        // the marker.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("strict");
        QTest::addColumn<QString>("leading");
        // Paise / hundredths.
        QTest::newRow("2: whole") << "1500" << 2 << "150000"
                                  << "150000";
        // Outer blanks are accepted even by the strict reader, while a blank between digits, as in
        // the "blanks inside" row, makes it give no figure.
        QTest::newRow("2: blanks around, sign") << "  -12.05 " << 2 << "-1205"
                                                << "-1205";
        QTest::newRow("2: bare point") << ".5" << 2 << "50"
                                       << "50";
        QTest::newRow("2: trailing point") << "12." << 2 << "1200"
                                           << "1200";
        QTest::newRow("2: half rounds away") << "2.345" << 2 << "235"
                                             << "235";
        QTest::newRow("2: negative half away") << "-2.345" << 2 << "-235"
                                               << "-235";
        // The cut is made once from all the digits. Rounding 2.3449 in two steps, first to 2.345
        // and then to 2.35, would wrongly give 235.
        QTest::newRow("2: below half down") << "2.3449" << 2 << "234"
                                            << "234";
        QTest::newRow("2: rounding carries") << "9.995" << 2 << "1000"
                                             << "1000";
        // The leading reader takes the number at the front and stops at the first character that
        // can't belong to it. Here it stops at the comma, so "1,500" reads as 1 and gives 100
        // units, not 150000.
        QTest::newRow("2: comma stops leading") << "1,500" << 2 << "-"
                                                << "100";
        QTest::newRow("2: word after") << "40 students" << 2 << "-"
                                       << "4000";
        QTest::newRow("2: percent") << "12.5%" << 2 << "-"
                                    << "1250";
        QTest::newRow("2: two points") << "1.2.3" << 2 << "-"
                                       << "120";
        // Blanks are skipped by the leading reader even between digits and before the point, so
        // this reads as 12.5.
        QTest::newRow("2: blanks inside") << " 1 2 .5 " << 2 << "-"
                                          << "1250";
        // Text without a number is zero to the leading reader, not a refusal. Code that must tell
        // "abc" from "0" needs the strict reader.
        QTest::newRow("2: no number") << "abc" << 2 << "-"
                                      << "0";
        QTest::newRow("2: empty") << "" << 2 << "-"
                                  << "0";
        QTest::newRow("2: sign alone") << "-" << 2 << "-"
                                       << "0";
        QTest::newRow("2: minus zero") << "-0" << 2 << "0"
                                       << "0";
        QTest::newRow("2: fifteen digits") << "999999999999999.99" << 2 << "99999999999999999"
                                           << "99999999999999999";
        // The digit bound refuses this, not the integer size: 1234567890123456 x 100 is about
        // 1.2e17 and would still fit in 64 bits. Fifteen whole digits pass and sixteen don't.
        QTest::newRow("2: sixteen digits refused") << "1234567890123456" << 2 << "-"
                                                   << "-";
        QTest::newRow("2: twenty-one digits refused") << "123456789012345678901" << 2 << "-"
                                                      << "-";
        // The bound counts whole digits from the first nonzero one, so only the 1 and the 2 count
        // here.
        QTest::newRow("2: leading zeros do not count") << "0000000000000000012" << 2 << "1200"
                                                       << "1200";
        // A number that is too large is refused whole. The leading reader doesn't shorten it to
        // the digits that would fit.
        QTest::newRow("2: sixteen digits then text") << "1234567890123456 rupees" << 2 << "-"
                                                     << "-";
        // Ten-thousandths.
        QTest::newRow("4: quantity") << "12.5" << 4 << "125000"
                                     << "125000";
        QTest::newRow("4: fifth decimal rounds") << "0.33335" << 4 << "3334"
                                                 << "3334";
        QTest::newRow("4: fifth decimal below half") << "0.33334" << 4 << "3333"
                                                     << "3333";
        QTest::newRow("4: colon stops") << "1:5" << 4 << "-"
                                        << "10000";
        QTest::newRow("4: fifteen digits") << "100000000000000" << 4 << "1000000000000000000"
                                           << "1000000000000000000";
        // Fifteen digits pass the digit bound, yet at four places the units would be about
        // 9.99e18, above the 64-bit maximum of about 9.22e18. Both limits are therefore needed,
        // and the finer the scale, the sooner the second one applies.
        QTest::newRow("4: past 64 bits refused") << "999999999999999" << 4 << "-"
                                                 << "-";
        // Millionths.
        QTest::newRow("6: hours") << "7.5" << 6 << "7500000"
                                  << "7500000";
        // Half of one millionth rounds away from zero to a whole unit, so a nonzero input this
        // small doesn't vanish.
        QTest::newRow("6: seventh decimal rounds") << "0.0000005" << 6 << "1"
                                                   << "1";
        QTest::newRow("6: negative") << "-1.25" << 6 << "-1250000"
                                     << "-1250000";
        QTest::newRow("6: past 64 bits refused") << "10000000000000" << 6 << "-"
                                                 << "-";
        // Whole numbers.
        QTest::newRow("0: half rounds up") << "2.5" << 0 << "3"
                                           << "3";
        QTest::newRow("0: negative half away") << "-2.5" << 0 << "-3"
                                               << "-3";
    }
    void readers() {
        QFETCH(QString, text);
        QFETCH(int, places);
        QFETCH(QString, strict);
        QFETCH(QString, leading);
        const FigureReading s = readFigure(text, places);
        // The strict column doesn't separate "not a number" from "too large": any status other
        // than Number is shown as "-".
        QCOMPARE(s.status == FigureStatus::Number ? QString::number(s.units) : QStringLiteral("-"), strict);
        const FigureReading l = readFigure(text, places, {.leading = true});
        QCOMPARE(l.status == FigureStatus::Number ? QString::number(l.units) : QStringLiteral("-"), leading);
        // The typed scales' own readers agree with the one reader.
        if (places == 2) {
            QCOMPARE(Hundredths::parse(text) ? QString::number(Hundredths::parse(text)->units())
                                             : QStringLiteral("-"),
                     strict);
            // For a refused text the three ways of asking must agree: tryLeading comes back empty,
            // leading throws, and numberRefusal has a message to show. A caller that uses leading
            // directly has to expect FigureOverflow.
            if (leading == QLatin1String("-")) {
                QVERIFY(!Hundredths::tryLeading(text));
                QVERIFY_THROWS_EXCEPTION(FigureOverflow, Hundredths::leading(text));
                QVERIFY(!numberRefusal(text, QStringLiteral("The amount")).isEmpty());
            } else {
                QCOMPARE(QString::number(Hundredths::leading(text).units()), leading);
            }
        }
        // Rows marked "-" are left out because TenThousandths::leading gives no figure to compare
        // for a number that is too large.
        if (places == 4 && leading != QLatin1String("-"))
            QCOMPARE(QString::number(TenThousandths::leading(text).units()), leading);
    }

    // What the reader notes of a number besides its figure, whatever the
    // scale: the digits as typed (a box shows them once left, none dropped,
    // however long), the whole digits counted for the digit bound, a sign
    // below zero counted from any decimal, and a sign or point written.
    void readerNotes_data() {
        // These columns have no scale, since what they describe is a property of the text and must
        // come out the same at every number of places tried.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("wholeDigits");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<bool>("hasSign");
        QTest::addColumn<bool>("hasPoint");
        // Zeros that don't change the value go from both ends, so "012.50" becomes "12.5". The
        // digits are otherwise kept.
        QTest::newRow("needless zeros") << "012.50"
                                        << "12.5" << 2 << false << false << true;
        QTest::newRow("no number") << "abc"
                                   << "0" << 0 << false << false << false;
        QTest::newRow("empty") << ""
                               << "0" << 0 << false << false << false;
        // Zero has no whole digits to count and isn't negative, and its text loses the minus.
        // hasSign and hasPoint still record that both characters were typed.
        QTest::newRow("minus zero") << " - 0.00"
                                    << "0" << 0 << false << true << true;
        // The value rounds to zero units at 0, 2 and 6 places, yet negative stays true. A check
        // for "below zero" must use this flag, because the sign of the units would miss it.
        QTest::newRow("below zero past six places") << "-0.0000001"
                                                    << "-0.0000001" << 0 << true << true << true;
        QTest::newRow("blanks inside") << " 1 2 .5x"
                                       << "12.5" << 2 << false << false << true;
        QTest::newRow("plus sign") << "+7"
                                   << "7" << 1 << false << true << false;
        QTest::newRow("trailing point") << "7."
                                        << "7" << 1 << false << false << true;
        // Too long for a figure at any scale, but the text and the digit count are still filled
        // in. The three needless zeros are dropped, which leaves 21 counted digits.
        QTest::newRow("twenty-one digits") << "-000123456789012345678901 kg"
                                           << "-123456789012345678901" << 21 << true << true << false;
        QTest::newRow("comma stops") << "1,500"
                                     << "1" << 1 << false << false << false;
    }
    void readerNotes() {
        QFETCH(QString, text);
        QFETCH(QString, digits);
        QFETCH(int, wholeDigits);
        QFETCH(bool, negative);
        QFETCH(bool, hasSign);
        QFETCH(bool, hasPoint);
        // Three scales are tried, with a fresh string each time, so that text left from an earlier
        // pass can't hide a reading that wrote nothing.
        for (int places : {0, 2, 6}) {
            QString typed;
            const FigureReading r = readFigure(text, places, {.leading = true}, &typed);
            QCOMPARE(typed, digits);
            QCOMPARE(r.wholeDigits, wholeDigits);
            QCOMPARE(r.negative, negative);
            QCOMPARE(r.hasSign, hasSign);
            QCOMPARE(r.hasPoint, hasPoint);
        }
        // The shortcut that returns only the text must match what readFigure writes through its
        // last argument.
        QCOMPARE(leadingNumberText(text), digits);
    }

    // An amount as written (parseAmount): commas allowed, more than two decimals refused.
    void moneyParse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("paise");
        // Commas are dropped wherever the Indian grouping puts them: 1,23,456.50 is 123456.50
        // rupees, or 12345650 paise. The plain readers above treat the same comma as the end of
        // the number.
        QTest::newRow("commas") << "1,23,456.50"
                                << "12345650";
        QTest::newRow("negative") << "-12.05"
                                  << "-1205";
        // An amount isn't rounded on entry. readFigure at two places would round a third decimal,
        // but parseAmount gives nothing.
        QTest::newRow("three decimals refused") << "1.005"
                                                << "-";
        QTest::newRow("letters refused") << "12a"
                                         << "-";
        QTest::newRow("empty refused") << " "
                                       << "-";
        QTest::newRow("fifteen digits") << "999999999999999"
                                        << "99999999999999900";
        QTest::newRow("sixteen digits refused") << "1234567890123456"
                                                << "-";
        QTest::newRow("twenty-one digits refused") << "123456789012345678901"
                                                   << "-";
    }
    void moneyParse() {
        QFETCH(QString, text);
        QFETCH(QString, paise);
        const std::optional<Money> m = Money::parseAmount(text);
        QCOMPARE(m ? QString::number(m->paise()) : QStringLiteral("-"), paise);
    }

    // Arithmetic is checked, and products and quotients round half away from zero.
    void arithmetic() {
        const auto q = TenThousandths::fromUnits(15);   // 0.0015
        const auto r = TenThousandths::fromUnits(5000); // 0.5
        QCOMPARE(q.times(r).units(), qint64(8));        // 0.00075 -> 0.0008
        QCOMPARE((-q).times(r).units(), qint64(-8));
        // The quotient is rounded once at four places: 1/3 is 3333.33 units and becomes 3333,
        // while 2/3 is 6666.67 and becomes 6667.
        QCOMPARE(TenThousandths::fromInt(1).dividedBy(TenThousandths::fromInt(3))->units(), qint64(3333));
        QCOMPARE(TenThousandths::fromInt(2).dividedBy(TenThousandths::fromInt(3))->units(), qint64(6667));
        // Division by zero gives an empty result, not an exception, so callers must test the
        // result before using it.
        QVERIFY(!TenThousandths::fromInt(1).dividedBy(TenThousandths()));
        // 10,000 x 20,000 is twenty crore: exact, not cut.
        QCOMPARE(TenThousandths::fromInt(10000).amount(TenThousandths::fromInt(20000)),
                 Money::fromRupees(200000000));
        // 1.005 x 1 rupee rounds to 1.01 (half away from zero at the paisa).
        QCOMPARE(TenThousandths::fromUnits(10050).amount(TenThousandths::fromInt(1)), Money::fromPaise(101));
        // Going to a coarser scale rounds: -1.005 is -100.5 hundredths and becomes -101, away from
        // zero. Going to a finer scale, as with 150 to 1500000 below, only multiplies and is
        // exact, but can overflow.
        QCOMPARE(Millionths::fromUnits(1500000).rescaled<2>().units(), qint64(150));
        QCOMPARE(Millionths::fromUnits(-1005000).rescaled<2>().units(), qint64(-101));
        QCOMPARE(Hundredths::fromUnits(150).rescaled<6>().units(), qint64(1500000));
        // rateOf divides the amount by the quantity: 10 rupees over 4 is 2.5, held as 25000 units
        // at four places.
        QCOMPARE(TenThousandths::fromInt(4).rateOf(Money::fromRupees(10))->units(), qint64(25000));
        QCOMPARE(Money::fromPaise(150).rescaled<4>().units(), qint64(15000));
        QCOMPARE(TenThousandths::fromUnits(15050).rescaled<2>(), Money::fromPaise(151)); // 1.505 -> 1.51

        const auto most = TenThousandths::fromUnits(std::numeric_limits<qint64>::max());
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, most + TenThousandths::fromUnits(1));
        // -most is one above the lowest 64-bit value, so taking away 1 would still fit. Taking
        // away 2 is the smallest step that must throw.
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, -most - TenThousandths::fromUnits(2));
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, most * 2);
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, most.times(TenThousandths::fromInt(2)));
        // The product of two largest values is about 2^126, which fits in 128 bits. It is the
        // result, still far too large after the cut to paise, that can't be held in 64.
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, most.amount(most));
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, Millionths::fromInt(10000000000000));
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, most.rescaled<6>());
        // Starting one below the maximum and adding 2 passes it by exactly one, which shows that
        // the compound form is checked like the plain sum.
        auto sum = TenThousandths::fromUnits(std::numeric_limits<qint64>::max() - 1);
        QVERIFY_THROWS_EXCEPTION(FigureOverflow, sum += TenThousandths::fromUnits(2));
    }

    // An exact product of figures cut once: the rounding stated, a whole
    // number shared out by before the cut, a finer or coarser result, and
    // refusal past 128 bits in the product or 64 in the result.
    void products_data() {
        // places is the total number of decimals in the factors together, and resultPlaces the
        // number wanted in the answer. The value is the product of the factors divided by per and
        // by 10 to the power (places - resultPlaces).
        QTest::addColumn<QList<qint64>>("factors");
        QTest::addColumn<int>("places");
        QTest::addColumn<int>("resultPlaces");
        QTest::addColumn<bool>("halfUp");
        QTest::addColumn<qint64>("per");
        QTest::addColumn<QString>("units"); // "-": FigureOverflow
        constexpr qint64 kMost = std::numeric_limits<qint64>::max();
        // The lambda's parameter types turn plain literals into the column types. Streaming an int
        // such as 1 straight into a qint64 column would fail Qt's type check when the table is
        // built.
        const auto row = [](const char* name, QList<qint64> factors, int places, int resultPlaces,
                            bool halfUp, qint64 per, const QString& units) {
            QTest::newRow(name) << factors << places << resultPlaces << halfUp << per << units;
        };
        // 0.0015 x 0.5 = 0.00075 at four places.
        row("a half, away from zero", {15, 5000}, 8, 4, false, 1, "8");
        row("a negative half, away from zero", {-15, 5000}, 8, 4, false, 1, "-8");
        row("a half, up", {15, 5000}, 8, 4, true, 1, "8");
        // The two roundings differ only at an exact negative half: -7.5 goes to -8 away from zero,
        // but to -7 half up. Positive halves agree, and so does anything just past a half, such as
        // -7.501.
        row("a negative half, up", {-15, 5000}, 8, 4, true, 1, "-7");
        row("just past a negative half, up", {-7501}, 3, 0, true, 1, "-8");
        row("just short of a half, up", {7499}, 3, 0, true, 1, "7");
        // Shared out before the one cut.
        row("a third", {100}, 0, 0, false, 3, "33");
        row("two thirds", {200}, 0, 0, false, 3, "67");
        row("half of one, away", {1}, 0, 0, false, 2, "1");
        row("half of minus one, away", {-1}, 0, 0, false, 2, "-1");
        row("half of minus one, up", {-1}, 0, 0, true, 2, "0");
        // 123450 x 1234 is 152337300; four places and the share by 100 divide it by a million,
        // giving 152.3373 and so 152.
        row("a percent of rupees to whole rupees", {123450, 1234}, 4, 0, true, 100, "152");
        // The scale of the result.
        row("to a finer scale", {5}, 0, 6, false, 1, "5000000");
        row("to a finer scale past 64 bits", {kMost / 10}, 0, 2, false, 1, "-");
        // 2.5 x 3.0001 x 7.3333 x 1.125 is about 61.8768, or 6187.68 paise, which rounds to 6188.
        // The eighteen places are 4 + 4 + 4 + 6.
        row("four factors at eighteen places to the paisa", {25000, 30001, 73333, 1125000}, 18, 2, false, 1,
            "6188");
        // The bounds.
        row("the largest units", {kMost, 1}, 0, 0, false, 1, QString::number(kMost));
        row("the largest units, negative", {-kMost, 1}, 0, 0, true, 1, QString::number(-kMost));
        row("one past 64 bits", {kMost, 2}, 0, 0, false, 1, "-");
        // Only the final result has to fit in 64 bits. The product here is a million times too
        // large, but the six places bring it back exactly.
        row("through 128 bits back into 64", {kMost, 1000000}, 6, 0, false, 1, QString::number(kMost));
        row("128 bits, too large for 64 after the cut", {kMost, kMost}, 12, 0, true, 1, "-");
        // Two largest values make about 2^126, and the factor 4 takes that to nearly 2^128, beyond
        // a signed 128-bit integer. This must be refused, not wrapped round.
        row("past 128 bits", {kMost, kMost, 4}, 0, 0, false, 1, "-");
        row("shared out by a large number", {kMost, kMost}, 0, 0, false, kMost, QString::number(kMost));
    }
    void products() {
        QFETCH(QList<qint64>, factors);
        QFETCH(int, places);
        QFETCH(int, resultPlaces);
        QFETCH(bool, halfUp);
        QFETCH(qint64, per);
        QFETCH(QString, units);
        const ProductRule rule{halfUp ? Rounding::HalfUp : Rounding::HalfAwayFromZero, per};
        // The braced list needs its length at compile time, so each count of factors has its own
        // call. Rows must hold one to four factors; a fifth would be ignored by the default
        // branch. Wrapping the calls in a lambda delays them until the checks below, so an
        // exception is raised inside the macro that expects it.
        const auto product = [&] {
            switch (factors.size()) {
            case 1:
                return roundedProduct({factors[0]}, places, resultPlaces, rule);
            case 2:
                return roundedProduct({factors[0], factors[1]}, places, resultPlaces, rule);
            case 3:
                return roundedProduct({factors[0], factors[1], factors[2]}, places, resultPlaces, rule);
            default:
                return roundedProduct({factors[0], factors[1], factors[2], factors[3]}, places, resultPlaces,
                                      rule);
            }
        };
        if (units == QLatin1String("-"))
            QVERIFY_THROWS_EXCEPTION(FigureOverflow, product());
        else
            QCOMPARE(product(), units.toLongLong());
    }
    // The figures' own form adds their places: a line's amount with VAT, and
    // a percent of a pay to whole rupees half up.
    void productOfFigures() {
        const auto q = TenThousandths::fromUnits(30001), r = TenThousandths::fromUnits(73333);
        const auto vat = Millionths::fromUnits(1125000);
        // 3.0001 x 7.3333 x 1.125 is about 24.7507, so 2475 paise. The scales come from the types,
        // 4 + 4 + 6 places, and the caller names only the two places of the result.
        QCOMPARE(productAt<2>({}, q, r, vat), Money::fromPaise(2475));
        // 50 percent of one rupee is exactly half a rupee and goes up to 1. For minus one rupee,
        // below, the same rule goes up to 0, not to -1.
        QCOMPARE(productAt<0>({.rounding = Rounding::HalfUp, .per = 100}, Money::fromRupees(1),
                              Hundredths::fromInt(50))
                     .units(),
                 qint64(1));
        QCOMPARE(productAt<0>({.rounding = Rounding::HalfUp, .per = 100}, Money::fromRupees(-1),
                              Hundredths::fromInt(50))
                     .units(),
                 qint64(0));
        // per is a divisor, so zero is rejected with std::domain_error, apart from the
        // FigureOverflow used for size.
        QVERIFY_THROWS_EXCEPTION(std::domain_error, productAt<2>({.per = 0}, q, r));
    }

    void texts() {
        // toString drops trailing zeros, and the point with them when nothing follows, so -30000
        // units read "-3". toFixedText keeps both decimals.
        QCOMPARE(TenThousandths::fromUnits(10833).toString(), QStringLiteral("1.0833"));
        QCOMPARE(TenThousandths::fromUnits(-30000).toString(), QStringLiteral("-3"));
        QCOMPARE(Hundredths::fromUnits(123450).toFixedText(), QStringLiteral("1234.50"));
        // The whole part is zero and can't carry a minus, so the sign has to come from the units.
        // Without that, -5 would read as "0.05".
        QCOMPARE(Hundredths::fromUnits(-5).toFixedText(), QStringLiteral("-0.05"));
        QCOMPARE(Millionths::fromUnits(937500).toString(), QStringLiteral("0.9375"));
        // The lowest 64-bit value has no positive counterpart in qint64, so text made by simply
        // negating the units would overflow here.
        QCOMPARE(TenThousandths::fromUnits(std::numeric_limits<qint64>::min()).toString(),
                 QStringLiteral("-922337203685477.5808"));
        // Grouping is Indian: the last three digits, then pairs. groupedText also trims trailing
        // zeros, whereas groupedMoneyText keeps two decimals.
        QCOMPARE(TenThousandths::fromInt(20000000).groupedText(), QStringLiteral("2,00,00,000"));
        QCOMPARE(TenThousandths::fromUnits(100005000).groupedText(), QStringLiteral("10,000.5"));
        QCOMPARE(groupedMoneyText(Money::fromRupees(200000000)), QStringLiteral("20,00,00,000.00"));
        QCOMPARE(groupedMoneyText(Money::fromPaise(-99)), QStringLiteral("-0.99"));
    }

    // The bound: at it taken, a paisa past it refused, read exactly from the text.
    void amountBound_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("within");
        QTest::newRow("at the bound") << "100000000" << true;
        QTest::newRow("at the bound with paise") << "100000000.00" << true;
        QTest::newRow("at the bound with commas") << "10,00,00,000.00" << true;
        QTest::newRow("a paisa past") << "100000000.01" << false;
        // A reader that stopped at the first comma would see only 10 and accept this row, so the
        // bound has to be checked on the whole amount.
        QTest::newRow("a paisa past with commas") << "10,00,00,000.01" << false;
        // Rounded to paise, this would equal the bound and pass. It is refused because the
        // comparison uses the typed digits before any rounding; 99999999.995 is below the bound by
        // the same test and is taken.
        QTest::newRow("a thousandth past") << "100000000.001" << false;
        QTest::newRow("rounds up to the bound") << "99999999.995" << true;
        QTest::newRow("negative at the bound") << "-100000000" << true;
        QTest::newRow("negative past") << "-100000000.01" << false;
        // Too many digits to read as a figure counts as past the bound, not as text without a
        // number, which the last two rows accept.
        QTest::newRow("sixteen digits") << "1234567890123456" << false;
        QTest::newRow("twenty-one digits") << "123456789012345678901" << false;
        QTest::newRow("no number") << "abc" << true;
        QTest::newRow("empty") << "" << true;
    }
    void amountBound() {
        QFETCH(QString, typed);
        QFETCH(bool, within);
        QCOMPARE(typedWithinAmountBound(typed), within);
        QCOMPARE(amountBoundMessage(), QStringLiteral("An amount can be at most 10,00,00,000.00 rupees."));
        QVERIFY(withinAmountBound(kLargestAmount));
        // One paisa either side of the range must fail, which shows that the bound itself is
        // included and applies equally to negative amounts.
        QVERIFY(!withinAmountBound(kLargestAmount + Money::fromPaise(1)));
        QVERIFY(!withinAmountBound(-kLargestAmount - Money::fromPaise(1)));
        // Ties the constant to the figure quoted in the message above, so that changing one
        // without the other fails here.
        QCOMPARE(kLargestAmount, Money::parseAmount(QStringLiteral("10,00,00,000.00")).value());
    }
};

// Supplies main and runs the private slots. The class is defined in a .cpp with Q_OBJECT, so its
// generated moc code has to be included below, after the class definition.
QTEST_MAIN(TestFigure)
#include "tst_figure.moc"
