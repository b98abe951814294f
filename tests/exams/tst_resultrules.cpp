/*
 * Checks the arithmetic and the band edges of the marks rules with plain values, without a
 * database or a window. One group follows a grid row from typed cells through weighting to a paper
 * result, and on to the final result over several papers. The other covers the result sheet, which
 * has its own bands by percentage, its own rounding and an overall result. Most tests are
 * table-driven: Qt runs the test once for each row of the matching _data function.
 */
#include "exams/MarksSheet.h"
#include "exams/ResultRules.h"
#include "exams/ResultSheet.h"

#include <QtTest>

using namespace telvo::exams;

class TestResultRules : public QObject {
    Q_OBJECT
private slots:
    // A grid row's six cells through the weighting to the paper result.
    void paperRow_data() {
        // The cells are main and practical marks in pairs, for term 1, term 2 and the annual exam.
        // The expected terms and totals are already weighted: a tenth of each term and eight
        // tenths of the annual. The three final columns add up the main marks, the practical marks
        // and both together.
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("term1");
        QTest::addColumn<QString>("term2");
        QTest::addColumn<QString>("annual");
        QTest::addColumn<QString>("finalMain");
        QTest::addColumn<QString>("finalPrac");
        QTest::addColumn<QString>("finalTotal");
        QTest::addColumn<QString>("result");
        // Term 1 is (50 + 10) x 0.1 = 6, term 2 is 40 x 0.1 = 4 and the annual is (60 + 20) x 0.8
        // = 64. Main is 5 + 4 + 48 = 57, practical is 1 + 0 + 16 = 17, and the total of 74 stays
        // under the 75 for DISTN.
        QTest::newRow("the worked example") << QStringList{"50", "10", "40", "0", "60", "20"} << "6"
                                            << "4"
                                            << "64"
                                            << "57"
                                            << "17"
                                            << "74"
                                            << "PASS";
        // 0.1 x 5.6 + 0.8 x 36.8 is 30 exactly; in binary floating point it is 29.999... and fails.
        QTest::newRow("5.6 / 0 / 36.8 is grace") << QStringList{"5.6", "", "0", "", "36.8", ""} << "0.56"
                                                 << "0"
                                                 << "29.44"
                                                 << "30"
                                                 << "0"
                                                 << "30"
                                                 << "GRACE";
        QTest::newRow("an empty row fails") << QStringList{"", "", "", "", "", ""} << "0"
                                            << "0"
                                            << "0"
                                            << "0"
                                            << "0"
                                            << "0"
                                            << "FAIL";
        // Spaces inside a number are skipped, so " 1 0abc" reads as 10; "10.25.3" stops at the
        // second point and gives 10.25, and "x" counts as 0. The annual is then (12.5 + 2) x 0.8 =
        // 11.6.
        QTest::newRow("cells read their leading number")
            << QStringList{" 1 0abc", "x", "10.25.3", "", "12.5 marks", "2"} << "1"
            << "1.025"
            << "11.6"
            << "12.025"
            << "1.6"
            << "13.625"
            << "FAIL";
        // 0.05 is 5 hundredths, and a tenth of that is 0.005. Weighted marks therefore need
        // thousandths; keeping them in hundredths would lose this digit.
        QTest::newRow("a tenth of a hundredth is kept") << QStringList{"0.05", "", "", "", "", ""} << "0.005"
                                                        << "0"
                                                        << "0"
                                                        << "0.005"
                                                        << "0"
                                                        << "0.005"
                                                        << "FAIL";
        // Weighing takes no maximum and does not cap: 15 + 15 + 120 = 150.
        QTest::newRow("marks above the maximum are kept")
            << QStringList{"150", "", "150", "", "150", ""} << "15"
            << "15"
            << "120"
            << "150"
            << "0"
            << "150"
            << "DISTN";
    }
    void paperRow() {
        QFETCH(QStringList, cells);
        SheetRow r;
        r.marks = cells;
        // The typed cells go through paperMarks() so that the reading of text is tested together
        // with the weighting. The result is then taken from the unrounded total, not from its
        // text.
        const WeightedMarks w = ResultRules::weigh(r.paperMarks());
        QTEST(ResultRules::weightedText(w.term1), "term1");
        QTEST(ResultRules::weightedText(w.term2), "term2");
        QTEST(ResultRules::weightedText(w.annual), "annual");
        QTEST(ResultRules::weightedText(w.finalMain), "finalMain");
        QTEST(ResultRules::weightedText(w.finalPrac), "finalPrac");
        QTEST(ResultRules::weightedText(w.finalTotal), "finalTotal");
        QTEST(ResultRules::paperResult(w.finalTotal), "result");
    }

    // The band edges of the weighted total (in thousandths).
    void paperBands_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("result");
        // Each edge belongs to the higher band, and a total just below it is not rounded up: 29999
        // still fails while 30000 is grace.
        QTest::newRow("29.99") << qint64(29990) << "FAIL";
        QTest::newRow("29.999") << qint64(29999) << "FAIL";
        QTest::newRow("30") << qint64(30000) << "GRACE";
        QTest::newRow("32.99") << qint64(32990) << "GRACE";
        QTest::newRow("33") << qint64(33000) << "PASS";
        QTest::newRow("74.99") << qint64(74990) << "PASS";
        QTest::newRow("75") << qint64(75000) << "DISTN";
    }
    void paperBands() {
        QFETCH(qint64, total);
        QTEST(ResultRules::paperResult(total), "result");
    }

    void finalResult_data() {
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("final");
        // A single GRACE is forgiven, but a second one fails the enrolment, as does any FAIL. With
        // no results there is nothing to fail on, so the answer is PASS.
        QTest::newRow("pass and grace") << QStringList{"PASS", "GRACE"} << "PASS";
        QTest::newRow("two graces") << QStringList{"GRACE", "PASS", "GRACE"} << "FAIL";
        QTest::newRow("one fail") << QStringList{"DISTN", "FAIL"} << "FAIL";
        QTest::newRow("all pass") << QStringList{"PASS", "DISTN"} << "PASS";
        QTest::newRow("no rows") << QStringList{} << "PASS";
    }
    void finalResult() {
        QFETCH(QStringList, results);
        QTEST(ResultRules::finalResult(results), "final");
    }

    // The result sheet's band of a paper: percent edges compared exactly.
    void sheetBands_data() {
        QTest::addColumn<qint64>("obtained"); // thousandths
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<QString>("band");
        // These bands depend on the share of the maximum, unlike the paper results above, which
        // compare the total alone. The lower edge is included here too: 32999 of 100000 is still
        // Re-Exam.
        QTest::newRow("32.999 of 100") << qint64(32999) << qint64(100000) << "Re-Exam";
        QTest::newRow("33 of 100") << qint64(33000) << qint64(100000) << "3rd Division";
        QTest::newRow("45 of 100") << qint64(45000) << qint64(100000) << "2nd Division";
        QTest::newRow("60 of 100") << qint64(60000) << qint64(100000) << "1st Division";
        QTest::newRow("75 of 100") << qint64(75000) << qint64(100000) << "Distn";
        // 1/3 of the maximum is 33.33 per cent, not a rounding artefact below 33.
        QTest::newRow("33 of 99.99") << qint64(33000) << qint64(99990) << "3rd Division";
        // No percentage exists for a maximum of 0, so the band is empty text rather than Re-Exam.
        QTest::newRow("a zero maximum shows no band") << qint64(10000) << qint64(0) << "";
    }
    void sheetBands() {
        QFETCH(qint64, obtained);
        QFETCH(qint64, maximum);
        QTEST(ResultSheetBuilder::band(obtained, maximum), "band");
    }

    void roundHalfEven() {
        // The first argument is divided by the second, and an exact half goes to the even
        // neighbour: 45.5 gives 46 but 76.5 gives 76. Anything past the half goes up, as 44.501
        // does to 45.
        QCOMPARE(ResultSheetBuilder::roundHalfEven(45500, 1000), 46);
        QCOMPARE(ResultSheetBuilder::roundHalfEven(76500, 1000), 76);
        QCOMPARE(ResultSheetBuilder::roundHalfEven(44500, 1000), 44);
        QCOMPARE(ResultSheetBuilder::roundHalfEven(44501, 1000), 45);
        // The tie rule holds below zero as well: -2.5 lies between -3 and -2, and -2 is even.
        QCOMPARE(ResultSheetBuilder::roundHalfEven(-2500, 1000), -2);
        // Two places of a percent: 2/3 is 66.67, 1/8 is 12.5 (a half to the even digit: 12.50).
        QCOMPARE(ResultSheetBuilder::roundHalfEven(2 * 10000, 3), 6667);
        QCOMPARE(ResultSheetBuilder::roundHalfEven(1 * 10000, 8), 1250);
        QCOMPARE(ResultSheetBuilder::roundHalfEven(1 * 10000, 20000), 0); // 0.005 per cent -> 0.00
        QCOMPARE(ResultSheetBuilder::roundHalfEven(3 * 10000, 20000), 2); // 0.015 per cent -> 0.02
    }

    void overallResult_data() {
        QTest::addColumn<QStringList>("bands");
        // The percentage is in hundredths, so 3300 means 33 per cent. The last input tells whether
        // there is a total to judge by; when it is false the result is empty.
        QTest::addColumn<qint64>("percent");
        QTest::addColumn<bool>("have");
        QTest::addColumn<QString>("result");
        QTest::newRow("a re-exam wins")
            << QStringList{"Distn", "Re-Exam"} << qint64(9000) << true << "Re-Exam";
        // One Distn paper is enough to show Distn, even with no division to go with it. From 33
        // per cent up, the division comes first and Distn follows in brackets.
        QTest::newRow("distn below 33") << QStringList{"Distn", ""} << qint64(3000) << true << "Distn";
        QTest::newRow("distn at 33") << QStringList{"Distn"} << qint64(3300) << true
                                     << "3rd Division (Distn)";
        QTest::newRow("distn at 45") << QStringList{"Distn"} << qint64(4500) << true
                                     << "2nd Division (Distn)";
        QTest::newRow("distn at 60") << QStringList{"Distn"} << qint64(6000) << true
                                     << "1st Division (Distn)";
        // The division comes from the overall percentage, not from the papers' bands: 32.99 per
        // cent gives none although one paper reached 3rd Division.
        QTest::newRow("below 33 is empty") << QStringList{"", "3rd Division"} << qint64(3299) << true << "";
        QTest::newRow("at 45") << QStringList{"2nd Division"} << qint64(4500) << true << "2nd Division";
        // Overall, 75 per cent alone does not earn a distinction; that word comes only from a
        // paper's band.
        QTest::newRow("75 stops at 1st")
            << QStringList{"1st Division"} << qint64(7500) << true << "1st Division";
        QTest::newRow("no total") << QStringList{} << qint64(0) << false << "";
    }
    void overallResult() {
        QFETCH(QStringList, bands);
        QFETCH(qint64, percent);
        QFETCH(bool, have);
        QTEST(ResultSheetBuilder::overall(bands, percent, have), "result");
    }
};

QTEST_GUILESS_MAIN(TestResultRules)
#include "tst_resultrules.moc"
