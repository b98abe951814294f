/*
 * Runs tables of decimal strings through the net rule, the issue and purchase lines, the pay sheet
 * row, the total-pay check and the muster reader, and compares the results with exact integers. Qt
 * Test pairs a slot with the one of the same name plus _data, so both must be renamed together. A
 * row's strings are fetched by column name, parsed by the helpers at the top and handed to the
 * product code. No state passes from row to row. Pay figures are expected in paise although they
 * round to whole rupees, so 33 rupees stands as 3300.
 */
#include "hr/Employee.h"
#include "hr/muster/MusterFigures.h"
#include "hr/payroll/SalaryCalculator.h"
#include "inventory/IssueSlips.h"
#include "inventory/NetRule.h"
#include "inventory/PurchaseEntries.h"

#include <QtTest>

using namespace telvo;

namespace {
// A figure that does not parse is a mistake in the table itself, so it ends the whole run through
// qFatal instead of failing one row. QVERIFY cannot stand here: it leaves the function with a bare
// return, and this one must return a value.
template <class F> F figure(const QString& text) {
    const std::optional<F> f = F::parse(text);
    if (!f)
        qFatal("not a figure: %s", qPrintable(text));
    return *f;
}
Money money(const QString& text) {
    return figure<Money>(text);
}
TenThousandths ten(const QString& text) {
    return figure<TenThousandths>(text);
}
} // namespace

// The products of the stores' bills and lines and of the pay sheet, at the
// halves and the bounds where a product cut in the wrong place, rounded the
// wrong way or formed in too few bits gives another figure. The expected
// figures are worked out with exact fractions, apart from the code.
class TestProducts : public QObject {
    Q_OBJECT
private slots:
    // The net rule: net = B x (1 + ST/100 + VAT/100), to the paisa half away
    // from zero for the figure shown and to whole rupees half up for the net.
    void netRule_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QString>("labour");
        QTest::addColumn<QString>("petrol");
        QTest::addColumn<QString>("salesTax");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<qint64>("unroundedPaise");
        QTest::addColumn<qint64>("netRupees");
        // Taking the last two figures as qint64 parameters gives the streamed values the exact
        // type of their columns. Qt Test checks that type, so a plain int literal such as 0
        // streamed directly would stop the run.
        const auto row = [](const char* name, const char* total, const char* discount, const char* freight,
                            const char* labour, const char* petrol, const char* salesTax, const char* vat,
                            qint64 unroundedPaise, qint64 netRupees) {
            QTest::newRow(name) << QString(total) << QString(discount) << QString(freight) << QString(labour)
                                << QString(petrol) << QString(salesTax) << QString(vat) << unroundedPaise
                                << netRupees;
        };
        // 112.50 and -2.50 both lie on a half rupee and both go up, to 113 and -2. Rounding away
        // from zero, as the paisa figure does, would give -3 for the second.
        row("half up a positive half", "112.50", "0", "0", "0", "0", "0", "0", 11250, 113);
        row("half up a negative half", "-2.50", "0", "0", "0", "0", "0", "0", -250, -2);
        // The rates are added before they are applied: 100 x (1 + 0.125 + 0.05) = 117.50, so 118.
        // VAT charged on top of the sales tax would give 100 x 1.125 x 1.05 = 118.125, or 11813
        // paise.
        row("both rates on one base", "100.00", "0", "0", "0", "0", "12.5", "5", 11750, 118);
        row("a negative base, both rates", "-100.00", "0", "0", "0", "0", "12.5", "5", -11750, -117);
        // 1 paisa x 1.5 = 1.5 paise, shown as 2, and as -2 with the sign turned. Both nets are 0,
        // since 0.015 rupee is well under a half.
        row("a paisa with half its VAT", "0.01", "0", "0", "0", "0", "0", "50", 2, 0);
        row("minus a paisa with half its VAT", "-0.01", "0", "0", "0", "0", "0", "50", -2, 0);
        // The discount comes off and the three charges go on before the rates: 1000 - 33.33 +
        // 12.34 + 5.55 + 0.07 = 984.63, and 984.63 x 1.201235 = 1182.772, so 118277 paise and 1183
        // rupees.
        row("discount, freight, labour, petrol", "1000.00", "33.33", "12.34", "5.55", "0.07", "7.1234",
            "13.0001", 118277, 1183);
        row("the largest amount at 100% and 100%", "100000000.00", "0", "0", "0", "0", "100", "100",
            30000000000, 300000000);
        // 0.49 x 1.020408 = 0.49999992, shown as 50 paise but still under the half rupee, so the
        // net is 0. A net taken from the rounded 0.50 would be 1; both figures must come from the
        // exact product.
        row("just under a half rupee", "0.49", "0", "0", "0", "0", "0", "2.0408", 50, 0);
        row("a ten-thousandth of a percent", "9999.99", "0", "0", "0", "0", "0.0001", "0", 1000000, 10000);
    }
    void netRule() {
        QFETCH(QString, total);
        QFETCH(QString, discount);
        QFETCH(QString, freight);
        QFETCH(QString, labour);
        QFETCH(QString, petrol);
        QFETCH(QString, salesTax);
        QFETCH(QString, vat);
        QFETCH(qint64, unroundedPaise);
        QFETCH(qint64, netRupees);
        const inventory::BillFigures f{money(total),  money(discount), money(freight), money(labour),
                                       money(petrol), ten(salesTax),   ten(vat)};
        QCOMPARE(inventory::NetRule::unrounded(f).paise(), unroundedPaise);
        QCOMPARE(inventory::NetRule::netRupees(f), netRupees);
        QCOMPARE(inventory::NetRule::net(f), Money::fromRupees(netRupees));
    }

    // An issue line: AMT = u x QTY x RATE (QTY x RATE without units), V AMT =
    // AMT x (1 + VAT/100), each one exact product rounded once to the paisa.
    void issueLine_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<qint64>("amountPaise");
        QTest::addColumn<qint64>("withVatPaise");
        const auto row = [](const char* name, const char* units, const char* quantity, const char* rate,
                            const char* vat, qint64 amountPaise, qint64 withVatPaise) {
            QTest::newRow(name) << QString(units) << QString(quantity) << QString(rate) << QString(vat)
                                << amountPaise << withVatPaise;
        };
        // Units of 0 leave the factor out instead of making the amount 0: 3 x 7.3333 = 21.9999, so
        // 2200 paise.
        row("no units: quantity x rate", "0", "3", "7.3333", "0", 2200, 2200);
        row("units below one multiply", "0.5", "1", "0.01", "0", 1, 1);
        row("a half paisa, negative rate", "0.5", "1", "-0.01", "0", -1, -1);
        row("units, quantity, rate to four places", "2.5", "3.0001", "7.3333", "12.5", 5500, 6188);
        // Units of -2 are left out just as 0 is: 4 x 2.5 = 10.00, and 11.00 with 10% VAT.
        // Multiplying by them would give -20.00.
        row("negative units count as none", "-2", "4", "2.5", "10", 1000, 1100);
        // At four places the three factors are 10^7, 10^9 and 10^9 units. Their product, 10^25, is
        // far past the 9.2 x 10^18 of a signed 64-bit integer, although the amount itself, 10^15
        // paise, fits.
        row("large figures, at the line bound", "1000", "100000", "100000", "0", 1000000000000000,
            1000000000000000);
        row("large figures with VAT", "100", "100000", "99999.9999", "12.5", 99999999900000, 112499999887500);
        row("VAT makes the half", "1", "1", "0.01", "50", 1, 2);
        // 1 paisa x 1.499999 stays under the half and gives 1. Rounding the VAT to two places
        // first would make it 50 and the result 2, as in the row above.
        row("VAT just under the half", "1", "1", "0.01", "49.9999", 1, 1);
    }
    void issueLine() {
        QFETCH(QString, units);
        QFETCH(QString, quantity);
        QFETCH(QString, rate);
        QFETCH(QString, vat);
        QFETCH(qint64, amountPaise);
        QFETCH(qint64, withVatPaise);
        inventory::IssueLine l;
        l.units = ten(units);
        l.quantity = ten(quantity);
        l.rate = ten(rate);
        l.vatPer = ten(vat);
        // Asked before the amounts, so that a row outside the line's bound fails here and not as a
        // puzzling product.
        QVERIFY(l.fits());
        QCOMPARE(l.amount().paise(), amountPaise);
        QCOMPARE(l.amountWithVat().paise(), withVatPaise);
    }

    // A purchase line: quantity x rate, and that x (1 + VAT/100), to the paisa.
    void purchaseLine_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<qint64>("amountPaise");
        QTest::addColumn<qint64>("withVatPaise");
        const auto row = [](const char* name, const char* quantity, const char* rate, const char* vat,
                            qint64 amountPaise, qint64 withVatPaise) {
            QTest::newRow(name) << QString(quantity) << QString(rate) << QString(vat) << amountPaise
                                << withVatPaise;
        };
        row("a half paisa of VAT", "0.5", "0.01", "0", 1, 1);
        row("a half paisa with VAT", "1", "0.01", "50", 1, 2);
        // Halves go away from zero here too: -1 paisa x 1.5 = -1.5, so -2.
        row("minus a half paisa", "1", "-0.01", "50", -1, -2);
        // 3.0001 x 7.3333 = 22.0006, so 2200 paise; with 12.5% VAT it is 24.7507, so 2475.
        row("four places each", "3.0001", "7.3333", "12.5", 2200, 2475);
        row("large", "100000", "100000", "99.9999", 1000000000000, 1999999000000);
    }
    void purchaseLine() {
        QFETCH(QString, quantity);
        QFETCH(QString, rate);
        QFETCH(QString, vat);
        QFETCH(qint64, amountPaise);
        QFETCH(qint64, withVatPaise);
        inventory::PurchaseLine l;
        l.quantity = ten(quantity);
        l.rate = ten(rate);
        l.vatPer = ten(vat);
        QCOMPARE(l.amount().paise(), amountPaise);
        QCOMPARE(l.amountWithVat().paise(), withVatPaise);
    }

    // A pay sheet row: HRA = basic x percent / 100, each pay earned = full x
    // present / days of the month, PF = 12% of the basic earned, every one to
    // whole rupees half up; the total-pay check uses the same HRA.
    void salaryRow_data() {
        QTest::addColumn<QString>("basic");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("hraPercent");
        QTest::addColumn<int>("monthDays");
        QTest::addColumn<QString>("present");
        QTest::addColumn<qint64>("hra");
        QTest::addColumn<qint64>("basicNew");
        QTest::addColumn<qint64>("hraNew");
        QTest::addColumn<qint64>("caNew");
        QTest::addColumn<qint64>("providentFund");
        const auto row = [](const char* name, const char* basic, const char* total, const char* hraPercent,
                            int monthDays, const char* present, qint64 hra, qint64 basicNew, qint64 hraNew,
                            qint64 caNew, qint64 providentFund) {
            QTest::newRow(name) << QString(basic) << QString(total) << QString(hraPercent) << monthDays
                                << QString(present) << hra << basicNew << hraNew << caNew << providentFund;
        };
        // The CA is what the total leaves after basic and HRA: 15000 - 10000 - 1250 = 3750, of
        // which 15 days in 30 earn 1875. The PF is 12% of the earned 5000, not of the full 10000,
        // so 600.
        row("round figures", "10000", "15000", "12.5", 30, "15", 125000, 500000, 62500, 187500, 60000);
        // 50% of 1 rupee is 0.50, so the HRA becomes 1 and the CA 2 - 1 - 1 = 0. Taking the CA
        // from an unrounded HRA would leave 0.50, which rounds up to 1.
        row("HRA at a half rupee", "1", "2", "50", 30, "30", 100, 100, 100, 0, 0);
        row("a half day's pay at a half", "3", "3", "0", 2, "1", 0, 200, 0, 0, 0);
        // 100 / 3 = 33.33, so 33 rupees are earned; 12% of that is 3.96, so the PF is 4.
        row("a third of the month", "100", "100", "0", 3, "1", 0, 3300, 0, 0, 400);
        // The HRA of 4114.81 becomes 4115 and leaves a CA of 20000 - 12345.67 - 4115 = 3539.33.
        // The share 17.123456 / 31 then earns 6819, 2273 and 1955 rupees.
        row("days in millionths", "12345.67", "20000", "33.33", 31, "17.123456", 411500, 681900, 227300,
            195500, 81800);
        // 99999999.99 x 1000 / 28 = 3571428571.07, so 3571428571 rupees are earned, more than the
        // full basic. The HRA expected, one paisa, is all that the total leaves above the basic.
        row("a month of 28 days, the most paid", "99999999.99", "100000000", "0.01", 28, "1000", 1,
            357142857100, 0, 0, 42857142900);
        row("PF at a half rupee", "12.50", "12.50", "0", 1, "1", 0, 1300, 0, 0, 200);
    }
    void salaryRow() {
        QFETCH(QString, basic);
        QFETCH(QString, total);
        QFETCH(QString, hraPercent);
        QFETCH(int, monthDays);
        QFETCH(QString, present);
        QFETCH(qint64, hra);
        QFETCH(qint64, basicNew);
        QFETCH(qint64, hraNew);
        QFETCH(qint64, caNew);
        QFETCH(qint64, providentFund);
        const hr::SalaryRow r = hr::salary::newRow(1, QStringLiteral("A"), money(basic), money(total),
                                                   figure<Hundredths>(hraPercent), monthDays,
                                                   figure<Millionths>(present), Money());
        QCOMPARE(r.hra.paise(), hra);
        QCOMPARE(r.basicNew.paise(), basicNew);
        QCOMPARE(r.hraNew.paise(), hraNew);
        QCOMPARE(r.caNew.paise(), caNew);
        QCOMPARE(r.providentFund.paise(), providentFund);
    }

    // The total-pay check works out the HRA as the sheet does: a total one
    // paisa short of basic + HRA is refused, basic + HRA itself is taken.
    void totalPayCheck_data() {
        QTest::addColumn<QString>("basic");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("least");
        QTest::newRow("HRA below a half rupee") << "1000.00"
                                                << "12.34"
                                                << "1123.00";
        QTest::newRow("HRA at a half rupee, up") << "1"
                                                 << "50"
                                                 << "2.00";
        // 0.01% of 99999999.99 is just under 10000 and rounds up to it; adding the basic gives
        // 100009999.99.
        QTest::newRow("HRA of a large basic") << "99999999.99"
                                              << "0.01"
                                              << "100009999.99";
    }
    void totalPayCheck() {
        QFETCH(QString, basic);
        QFETCH(QString, percent);
        QFETCH(QString, least);
        const Money b = money(basic), l = money(least);
        const Hundredths p = figure<Hundredths>(percent);
        // An empty text means the total is accepted. Without this half, a check that refused every
        // total could still pass.
        QVERIFY(hr::totalPayRefusal(b, l, p).isEmpty());
        const QString refusal = hr::totalPayRefusal(b, l - Money::fromPaise(1), p);
        // The full stop is part of the match, so a longer figure that merely begins with the same
        // digits does not pass.
        QVERIFY2(refusal.contains(QStringLiteral("at least %1.").arg(l.toString())), qPrintable(refusal));
    }

    // A muster figure read at fewer places and widened to millionths: taken
    // while it fits 64 bits, refused (no figure) one unit past.
    void musterWidening_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("units"); // "-": no figure
        // Whole days are multiplied by 10^6. 9223372036854 gives 9223372036854000000, under the
        // signed 64-bit limit of 9223372036854775807; one day more goes over it.
        QTest::newRow("whole days, the largest") << "9223372036854" << 0 << "9223372036854000000";
        QTest::newRow("whole days, one past") << "9223372036855" << 0 << "-";
        QTest::newRow("whole days, the most negative") << "-9223372036854" << 0 << "-9223372036854000000";
        // From four places the factor is 100, so this figure ends in 775800, just under the
        // limit's 775807, and the next one would end in 775900.
        QTest::newRow("four places, the largest") << "9223372036854.7758" << 4 << "9223372036854775800";
        QTest::newRow("four places, one past") << "9223372036854.7759" << 4 << "-";
        QTest::newRow("six places, no widening") << "9223372036854.775807" << 6 << "9223372036854775807";
        // Rounding comes before widening: 1.2345 at three places is 1.235, so 1235000. Widening it
        // unrounded would give 1234500.
        QTest::newRow("three places, rounded then widened") << "1.2345" << 3 << "1235000";
    }
    void musterWidening() {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(QString, units);
        const std::optional<Millionths> m = hr::tryLeadingMillionths(text, decimals);
        // The message tests m again because an empty optional, the expected case here, must not be
        // dereferenced.
        if (units == QLatin1String("-"))
            QVERIFY2(!m, qPrintable(m ? m->toString() : QString()));
        else {
            // QVERIFY leaves the slot on failure, so the comparison beneath is not reached without
            // a figure.
            QVERIFY(m);
            QCOMPARE(m->units(), units.toLongLong());
        }
    }
};

QTEST_MAIN(TestProducts)
#include "tst_products.moc"
