#include "MusterFixture.h"
#include "accounts/AccountBooks.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "hr/payroll/PayrollStore.h"
#include "hr/payroll/frmPayGeneration.h"
#include "platform/core/AmountBound.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GridCellEditing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <QtTest>
#include <limits>

using namespace telvo;
using namespace telvo::test;
using namespace telvo::test::hr;
namespace thr = telvo::hr;
using thr::SalaryRow;
using thr::SheetKey;

namespace {

Money rupees(qint64 r) {
    return Money::fromRupees(r);
}

// Employees with basic 10000 and total 13000 of a firm and type.
QList<qint64> addPaidStaff(int n, int firm, int type, const QString& prefix) {
    thr::EmployeeStore store;
    QList<qint64> out;
    for (int i = 0; i < n; ++i) {
        auto r = sampleRecord(QStringLiteral("%1 %2").arg(prefix).arg(i + 1));
        r.firmId = firm;
        r.recrId = type;
        r.basic = rupees(10000);
        r.total = rupees(13000);
        out << store.add(r).sno;
    }
    return out;
}

void storeMuster(const QList<qint64>& snos, int firm, int group) {
    thr::MusterStore(db::Db::main())
        .save(thr::MusterKey{firm, group, QStringLiteral("December"), 2026}, 31, [&] {
            QList<thr::MusterLine> l;
            for (qint64 s : snos)
                l << thr::MusterLine{s, month({{"P", 17}, {"SUN", 4}, {"A", 9}}, 31), blanks(31)};
            return l;
        }());
}

SheetKey december(int firm, int type, int day = 15) {
    return SheetKey{firm, type, QDate(2026, 12, day), 30};
}

// One month of the muster's worked examples and the sheet's figures for an
// employee of basic 10000 and total 13000 (HRA 15 %), no advance.
struct MusterExample {
    const char* what;
    int month; // of 2026: November has 30 days, December 31
    QList<QPair<QString, int>> codes;
    int overtimeDays;  // days with 2 hours of overtime each (8 hours make a day)
    const char* shown; // PRESENT as the sheet shows it
    qint64 basicNew, hraNew, caNew, totalNew, providentFund, gross, grossNew; // rupees
};
const QList<MusterExample>& musterExamples() {
    static const QList<MusterExample> examples{
        // 22 P, 4 SUN, 1 S-HF, 3 A: 27 days counted and 4.5 of Sunday.
        {"the muster's worked example",
         11,
         {{"P", 22}, {"SUN", 4}, {"S-HF", 1}, {"A", 3}},
         0,
         "31.5",
         10500,
         1575,
         1575,
         13650,
         1260,
         11740,
         12390},
        {"the same with its overtime",
         11,
         {{"P", 22}, {"SUN", 4}, {"S-HF", 1}, {"A", 3}},
         6,
         "33",
         11000,
         1650,
         1650,
         14300,
         1320,
         11680,
         12980},
        {"27 P, 4 SUN and 2 overtime days",
         12,
         {{"P", 27}, {"SUN", 4}},
         8,
         "37",
         11935,
         1790,
         1790,
         15515,
         1432,
         11568,
         14083},
        {"31 P and 2 overtime days", 12, {{"P", 31}}, 8, "33", 10645, 1597, 1597, 13839, 1277, 11723, 12562},
    };
    return examples;
}

QString monthName(int month) {
    return QLocale(QLocale::English).monthName(month, QLocale::LongFormat);
}

void storeExampleMuster(const MusterExample& e, const QList<qint64>& snos) {
    const int days = QDate(2026, e.month, 1).daysInMonth();
    QStringList overtime = blanks(days);
    for (int d = 0; d < e.overtimeDays; ++d)
        overtime[d] = QStringLiteral("2");
    QList<thr::MusterLine> lines;
    for (qint64 s : snos)
        lines << thr::MusterLine{s, month(e.codes, days), overtime};
    thr::MusterStore(db::Db::main())
        .save(thr::MusterKey{kFirmA, kAcademic, monthName(e.month), 2026}, days, lines);
}

SheetKey exampleSheet(const MusterExample& e) {
    const QDate d(2026, e.month, 15);
    return SheetKey{kFirmA, kPermanent, d, d.daysInMonth()};
}

// A stored row of the month carries the example's figures, and its salary
// posting its pay.
void expectStoredExample(const MusterExample& e, qint64 sno) {
    const QVariantMap b{{QStringLiteral(":s"), sno}};
    auto stored = [&](const char* column) {
        return value(
                   QStringLiteral("SELECT %1 FROM MONTHLY_DETAIL WHERE SNO = :s").arg(QLatin1String(column)),
                   b)
            .toLongLong();
    };
    QCOMPARE(Millionths::fromVariant(stored("ABSENT_NEW")).toString(), QLatin1String(e.shown));
    QCOMPARE(stored("Absent"), QDate(2026, e.month, 1).daysInMonth());
    QCOMPARE(stored("BASIC_PAY_NEW"), rupees(e.basicNew).paise());
    QCOMPARE(stored("HRA_NEW"), rupees(e.hraNew).paise());
    QCOMPARE(stored("CA_NEW"), rupees(e.caNew).paise());
    QCOMPARE(stored("TOTAL_NEW"), rupees(e.totalNew).paise());
    QCOMPARE(stored("EPF_CON"), rupees(e.providentFund).paise());
    QCOMPARE(stored("Gross"), rupees(e.gross).paise());
    QCOMPARE(stored("GROSS_NEW"), rupees(e.grossNew).paise());
    QCOMPARE(
        value(QStringLiteral("SELECT T.CREDIT FROM TRANSECTION_MASTER T INNER JOIN EMPLOYEE_MASTER E ON "
                             "E.ALL_TRANSECTION = T.ALL_TRANSECTION WHERE E.SNO = :s AND T.LEDGER_ID = 9"),
              b)
            .toLongLong(),
        rupees(e.grossNew).paise());
}

int postingsOf(qint64 sno) {
    return count(QStringLiteral("TRANSECTION_MASTER T INNER JOIN EMPLOYEE_MASTER E ON E.ALL_TRANSECTION = "
                                "T.ALL_TRANSECTION"),
                 QStringLiteral("E.SNO = :s AND T.NARRATION2 = 'Salary Paid to Staff'"),
                 {{QStringLiteral(":s"), sno}});
}

// The trial balance over every ledger: debits equal credits.
void expectTrialBalance() {
    const auto rows = accounts::trialBalanceRows();
    Money dr, cr;
    for (int i = 0; i < rows.rowCount(); ++i) {
        dr += Money::fromVariant(rows.value(i, QStringLiteral("SUM_DR")));
        cr += Money::fromVariant(rows.value(i, QStringLiteral("SUM_CR")));
    }
    QCOMPARE(dr.paise(), cr.paise());
}

// Every employee of the month has at most one row, and exactly the two
// postings of its pay (salary credit, cash debit) when he has one, none else.
void expectOneRowTwoPostings(const QList<qint64>& staff, const QString& monthYear) {
    for (qint64 s : staff) {
        const QVariantMap b{{QStringLiteral(":s"), s}, {QStringLiteral(":my"), monthYear}};
        const int rows =
            count(QStringLiteral("MONTHLY_DETAIL"), QStringLiteral("SNO = :s AND MONTH_YEAR = :my"), b);
        QVERIFY(rows <= 1);
        QCOMPARE(postingsOf(s), 2 * rows);
        if (rows == 0)
            continue;
        const qint64 pay =
            value(QStringLiteral("SELECT GROSS_NEW FROM MONTHLY_DETAIL WHERE SNO = :s AND MONTH_YEAR = :my"),
                  b)
                .toLongLong();
        QCOMPARE(
            count(QStringLiteral("TRANSECTION_MASTER T INNER JOIN EMPLOYEE_MASTER E ON "
                                 "E.ALL_TRANSECTION = T.ALL_TRANSECTION"),
                  QStringLiteral("E.SNO = :s AND T.MONTH_YEAR = :my AND ((T.LEDGER_ID = 9 AND T.CREDIT = "
                                 ":pay AND T.DEBIT = 0) OR (T.LEDGER_ID = 1 AND T.DEBIT = :pay2 AND "
                                 "T.CREDIT = 0))"),
                  {{QStringLiteral(":s"), s},
                   {QStringLiteral(":my"), monthYear},
                   {QStringLiteral(":pay"), pay},
                   {QStringLiteral(":pay2"), pay}}),
            2);
    }
}

} // namespace

class TestPayroll : public QObject {
    Q_OBJECT
    HrFixture fx;

private slots:
    void init() {
        fx.start();
        seedCodes();
        run(QStringLiteral("UPDATE RECRUITMENT_MASTER SET HRA_PER = 1500 WHERE RECR_ID = 1"));
    }
    void cleanup() { fx.stop(); }

    // The worked example, the refresh after typing, the HRA rounding and the days of the month.
    void calculator() {
        namespace s = thr::salary;
        SalaryRow r = s::newRow(15, QStringLiteral("X"), rupees(10000), rupees(13000),
                                Hundredths::fromUnits(1500), 30, Millionths::fromInt(25), Money());
        QCOMPARE(r.hra, rupees(1500));
        QCOMPARE(r.ca, rupees(1500));
        QCOMPARE(r.total, rupees(13000));
        QCOMPARE(r.basicNew, rupees(8333));
        QCOMPARE(r.hraNew, rupees(1250));
        QCOMPARE(r.caNew, rupees(1250));
        QCOMPARE(r.totalNew, rupees(10833));
        QCOMPARE(r.providentFund, rupees(1000));
        QCOMPARE(r.deduction, rupees(1000));
        QCOMPARE(r.gross, rupees(12000));
        QCOMPARE(r.grossNew, rupees(9833));
        SalaryRow adv = s::newRow(15, QStringLiteral("X"), rupees(10000), rupees(13000),
                                  Hundredths::fromUnits(1500), 30, Millionths::fromInt(25), rupees(2000));
        QCOMPARE(adv.grossNew, rupees(7833));

        r.reward = rupees(500);
        r.otPay = rupees(300);
        r.present = Millionths::fromInt(26);
        r.providentFund = rupees(900);
        s::recalculate(r, 30);
        QCOMPARE(r.basicNew, rupees(8667));
        QCOMPARE(r.providentFund, rupees(1040));
        QCOMPARE(r.grossNew, rupees(11027));

        QCOMPARE(s::newRow(1, {}, rupees(4125), rupees(5000), Hundredths::fromUnits(1000), 30, Millionths(),
                           Money())
                     .hra,
                 rupees(413));
        // A total pay below basic plus HRA leaves no CA and lowers the HRA so
        // the row adds up to the total pay; a total below the basic pay alone
        // (or none at all: an employee saved with an empty total) leaves no
        // HRA, never a negative one.
        const struct {
            Money total, hra, rowTotal;
        } lowTotals[] = {
            {rupees(11500), rupees(1500), rupees(11500)}, {rupees(11000), rupees(1000), rupees(11000)},
            {rupees(10001), rupees(1), rupees(10001)},    {rupees(10000), Money(), rupees(10000)},
            {rupees(9000), Money(), rupees(10000)},       {Money(), Money(), rupees(10000)}};
        for (const auto& c : lowTotals) {
            const SalaryRow low = s::newRow(1, {}, rupees(10000), c.total, Hundredths::fromUnits(1500), 30,
                                            Millionths::fromInt(30), Money());
            QCOMPARE(low.ca, Money());
            QCOMPARE(low.hra, c.hra);
            QCOMPARE(low.hraNew, c.hra);
            QCOMPARE(low.total, c.rowTotal);
            QVERIFY(!low.totalNew.isNegative() && !low.grossNew.isNegative());
        }
        // Half a rupee goes up, also below zero (-2.5 gives -2).
        QCOMPARE(s::percentOfPay(Money::fromPaise(-250), Hundredths::fromInt(100)), rupees(-2));
        QCOMPARE(s::percentOfPay(Money::fromPaise(250), Hundredths::fromInt(100)), rupees(3));

        QCOMPARE(s::monthDaysFromText(QStringLiteral("27")), -1);
        QCOMPARE(s::monthDaysFromText(QString()), -1);
        QCOMPARE(s::monthDaysFromText(QStringLiteral("28.5")), 28);
        QCOMPARE(s::monthDaysFromText(QStringLiteral("29.5")), 30);
        QCOMPARE(s::monthDaysFromText(QStringLiteral("31")), 31);
    }

    // A new sheet from the stored muster and the advances, in one read.
    void newSheetFromMusterAndAdvances() {
        const QList<qint64> staff = addPaidStaff(2, kFirmA, kPermanent, QStringLiteral("PAID"));
        storeMuster(staff, kFirmA, kAcademic);
        run(QStringLiteral(
                "INSERT INTO PAYMENTS (Pay_ID, SNO, Month_ID, HBAAdv) VALUES (1, :s, 'a', 500000)"),
            {{QStringLiteral(":s"), staff[1]}});
        run(QStringLiteral(
                "INSERT INTO MONTHLY_DETAIL (MONTHLY_ID, SNO, RECR_ID, MONTH_YEAR, HBA_REC) VALUES "
                "(1, :s, 1, 'October-2026', 300000)"),
            {{QStringLiteral(":s"), staff[1]}});
        thr::PayrollStore store(db::Db::main());
        QVERIFY(!store.sheetStored(december(kFirmA, kPermanent)));
        db::Db::main().resetCounts();
        const thr::SalarySheet sheet = store.fillNew(december(kFirmA, kPermanent), 30);
        QVERIFY(db::Db::main().counts().statements() <= 3);
        QCOMPARE(sheet.rows.size(), 2);
        QCOMPARE(sheet.rows[0].present, Millionths::fromInt(25));
        QCOMPARE(sheet.rows[0].basicNew, rupees(8333));
        QCOMPARE(sheet.rows[0].providentFund, rupees(1000));
        QCOMPARE(sheet.rows[0].grossNew, rupees(9833));
        QCOMPARE(sheet.rows[1].advanceRecovered, rupees(2000));
        QCOMPARE(sheet.rows[1].grossNew, rupees(7833));
        // Another type's staff and the inactive are not on the sheet.
        QCOMPARE(store.fillNew(december(kFirmA, kContract), 30).rows.size(), 0);
    }

    // The days paid are the muster's days as they come, a fraction and above
    // the month's days included: each worked example is filled, saved and
    // paid as its figures say, by the sheet and by the addition alike (an
    // employee made active after the sheet was saved gets the same row).
    void musterDaysPaidAsTheyCome() {
        for (const MusterExample& e : musterExamples()) {
            run(QStringLiteral("DELETE FROM TRANSECTION_MASTER"));
            run(QStringLiteral("DELETE FROM MONTHLY_DETAIL"));
            run(QStringLiteral("DELETE FROM HR_MUSTER_OT"));
            run(QStringLiteral("DELETE FROM HR_MUSTER"));
            run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET STATUS = 'No'"));
            const QList<qint64> staff = addPaidStaff(2, kFirmA, kPermanent, QString::fromLatin1(e.what));
            storeExampleMuster(e, staff);
            run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET STATUS = 'No' WHERE SNO = :s"),
                {{QStringLiteral(":s"), staff[1]}});
            thr::PayrollStore store(db::Db::main());
            const SheetKey key = exampleSheet(e);
            const thr::SalarySheet sheet = store.fillNew(key, key.monthDays);
            QCOMPARE(sheet.rows.size(), 1);
            QCOMPARE(sheet.rows[0].present.toString(), QLatin1String(e.shown));
            QCOMPARE(sheet.rows[0].basicNew, rupees(e.basicNew));
            QCOMPARE(sheet.rows[0].grossNew, rupees(e.grossNew));
            store.save(key, sheet);
            expectStoredExample(e, staff[0]);

            run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET STATUS = 'Yes' WHERE SNO = :s"),
                {{QStringLiteral(":s"), staff[1]}});
            const thr::SalarySheet missing = store.fillNew(key, key.monthDays, true);
            QCOMPARE(missing.rows.size(), 1);
            QCOMPARE(missing.rows[0].sno, staff[1]);
            QCOMPARE(missing.rows[0].present.toString(), QLatin1String(e.shown));
            store.saveAddition(key, missing);
            expectStoredExample(e, staff[1]);
            expectSound(integrity::unbalancedPostings(db::Db::main()));
        }
    }

    // On the screens: the muster's worked example of a 30-day month shows
    // PRESENT 31.5 and its pay, Save and Exit stores it as shown; the
    // addition screen the same for an employee left out.
    void musterExampleOnTheScreens() {
        const MusterExample& e = musterExamples().first();
        const QList<qint64> staff = addPaidStaff(2, kFirmA, kPermanent, QStringLiteral("PAID"));
        storeExampleMuster(e, staff);
        run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET STATUS = 'No' WHERE SNO = :s"),
            {{QStringLiteral(":s"), staff[1]}});
        using F = thr::frmPayGeneration;
        auto open = [&](F* w) {
            w->findChild<ui::DateEdit*>(QStringLiteral("dtpMonth"))->setDate(QDate(2026, 11, 15));
            w->monthLeft();
            QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtMaxDays"))->text(), QStringLiteral("30"));
            auto* type = w->findChild<QComboBox*>(QStringLiteral("cboRecruitment"));
            type->setCurrentIndex(type->findText(QStringLiteral("PERMANENT")));
            QVERIFY(w->ok());
            QTableWidget* g = w->grid();
            QCOMPARE(g->rowCount(), 1);
            QCOMPARE(g->item(0, F::ColDays)->text(), QStringLiteral("30"));
            QCOMPARE(g->item(0, F::ColPresent)->text(), QStringLiteral("31.5"));
            QCOMPARE(g->item(0, F::ColBasicNew)->text(), QStringLiteral("10500"));
            QCOMPARE(g->item(0, F::ColTotalNew)->text(), QStringLiteral("13650"));
            QCOMPARE(g->item(0, F::ColGrossNew)->text(), QStringLiteral("12390"));
            QVERIFY(w->refreshTotals());
            QCOMPARE(g->item(0, F::ColGrossNew)->text(), QStringLiteral("12390"));
            const size_t shown = fx.shown().shown.size();
            QVERIFY(w->saveAndExit());
            QCOMPARE(fx.shown().shown.size(), shown);
        };
        QPointer<F> sheet = new F();
        open(sheet);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(sheet.isNull());
        expectStoredExample(e, staff[0]);
        run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET STATUS = 'Yes' WHERE SNO = :s"),
            {{QStringLiteral(":s"), staff[1]}});
        QPointer<F> addition = new thr::frmPayAddition();
        open(addition);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        expectStoredExample(e, staff[1]);
        QCOMPARE(count(QStringLiteral("MONTHLY_DETAIL")), 2);
    }

    // Numbers of the save and of an addition, postings balanced.
    void saveAndAdditionNumbers() {
        const QList<qint64> staff = addPaidStaff(3, kFirmA, kPermanent, QStringLiteral("PAID"));
        storeMuster(staff, kFirmA, kAcademic);
        const QList<qint64> other = addPaidStaff(1, kFirmB, kPermanent, QStringLiteral("ELSEWHERE"));
        run(QStringLiteral("INSERT INTO MONTHLY_DETAIL (MONTHLY_ID, SNO, RECR_ID, MONTH_YEAR) VALUES "
                           "(120, :s, 1, 'October-2026')"),
            {{QStringLiteral(":s"), other[0]}});
        run(QStringLiteral(
                "INSERT INTO TRANSECTION_MASTER (ALL_TRANSECTION, TRANS_ID, UNIVERSITY_ID, VOUCHER_ID, "
                "VOUCHER_NO, VOUCHER_DATE, LEDGER_ID, NARRATION2) VALUES (1, 500, 1, 2, 1, :d, 1, 'X')"),
            {{QStringLiteral(":d"), QDate(2026, 1, 1)}});
        thr::PayrollStore store(db::Db::main());
        const SheetKey key = december(kFirmA, kPermanent);
        const thr::SalarySheet sheet = store.fillNew(key, 30);
        const thr::SavedSheet saved = store.save(key, sheet);
        QCOMPARE(saved.voucherNo, 121);
        QCOMPARE(saved.firstTransId, 501);
        QCOMPARE(value(QStringLiteral(
                           "SELECT MIN(MONTHLY_ID) FROM MONTHLY_DETAIL WHERE MONTH_YEAR = 'December-2026'"))
                     .toInt(),
                 121);
        QCOMPARE(value(QStringLiteral("SELECT MAX(MONTHLY_ID) FROM MONTHLY_DETAIL")).toInt(), 123);
        QCOMPARE(count(QStringLiteral("TRANSECTION_MASTER"),
                       QStringLiteral(
                           "TRANS_ID BETWEEN 501 AND 506 AND VOUCHER_NO = 121 AND VOUCHER_NO_TXT = 'SAL-121' "
                           "AND VENDER_VOUCHER_NO = 'SAL-121' AND MONTH_YEAR = 'December-2026' AND "
                           "VOUCHER_TYPE_ID = 1 AND VOUCHER_ID = 6")),
                 6);
        // The first employee (in name order) has 501 on the salary ledger and 502 on cash.
        QCOMPARE(
            value(QStringLiteral("SELECT LEDGER_ID FROM TRANSECTION_MASTER WHERE TRANS_ID = 501")).toInt(),
            9);
        QCOMPARE(
            value(QStringLiteral("SELECT CREDIT FROM TRANSECTION_MASTER WHERE TRANS_ID = 501")).toLongLong(),
            rupees(9833).paise());
        QCOMPARE(
            value(QStringLiteral("SELECT LEDGER_ID FROM TRANSECTION_MASTER WHERE TRANS_ID = 502")).toInt(),
            1);
        QCOMPARE(
            value(QStringLiteral("SELECT GROUP_ID FROM TRANSECTION_MASTER WHERE TRANS_ID = 502")).toInt(), 5);
        QCOMPARE(value(QStringLiteral("SELECT Month FROM MONTHLY_DETAIL WHERE MONTHLY_ID = 121")).toString(),
                 QStringLiteral("December-2026-%1").arg(staff[0]));
        QCOMPARE(
            value(QStringLiteral("SELECT REMARK2 FROM MONTHLY_DETAIL WHERE MONTHLY_ID = 121")).toString(),
            QStringLiteral("PENDING"));
        QCOMPARE(value(QStringLiteral("SELECT ABSENT_NEW FROM MONTHLY_DETAIL WHERE MONTHLY_ID = 121"))
                     .toLongLong(),
                 25 * thr::kMillion);
        expectSound(integrity::unbalancedPostings(db::Db::main()));

        // Reload shows the stored sheet.
        QVERIFY(store.sheetStored(key));
        const thr::SalarySheet again = store.reload(key);
        QCOMPARE(again.rows.size(), 3);
        QCOMPARE(again.rows[0].grossNew, rupees(9833));

        // Addition: two new employees, from 41/80 on 15-Dec-2026.
        run(QStringLiteral("DELETE FROM TRANSECTION_MASTER"));
        run(QStringLiteral("DELETE FROM MONTHLY_DETAIL WHERE MONTHLY_ID = 120"));
        run(QStringLiteral("UPDATE MONTHLY_DETAIL SET MONTHLY_ID = MONTHLY_ID - 100"));
        run(QStringLiteral("INSERT INTO MONTHLY_DETAIL (MONTHLY_ID, SNO, RECR_ID, MONTH_YEAR) VALUES "
                           "(41, :s, 1, 'October-2026')"),
            {{QStringLiteral(":s"), other[0]}});
        run(QStringLiteral(
                "INSERT INTO TRANSECTION_MASTER (ALL_TRANSECTION, TRANS_ID, UNIVERSITY_ID, VOUCHER_ID, "
                "VOUCHER_NO, VOUCHER_DATE, LEDGER_ID, NARRATION2) VALUES (1, 80, 1, 2, 1, :d, 1, 'X')"),
            {{QStringLiteral(":d"), QDate(2026, 1, 1)}});
        const QList<qint64> late = addPaidStaff(2, kFirmA, kPermanent, QStringLiteral("ZLATE"));
        const thr::SalarySheet missing = store.fillNew(key, 30, true);
        QCOMPARE(missing.rows.size(), 2);
        QCOMPARE(missing.rows[0].sno, late[0]);
        QCOMPARE(missing.rows[0].present, Millionths());
        const thr::SavedSheet added = store.saveAddition(key, missing);
        QCOMPARE(added.voucherNo, 42);
        // The posting keys come from their series: above every key handed out
        // before (506), although those rows were deleted and 80 is the largest now.
        QCOMPARE(added.firstTransId, 507);
        QCOMPARE(count(QStringLiteral("MONTHLY_DETAIL"), QStringLiteral("MONTHLY_ID IN (42, 43)")), 2);
        QCOMPARE(count(QStringLiteral("TRANSECTION_MASTER"),
                       QStringLiteral("TRANS_ID BETWEEN 507 AND 510 AND VOUCHER_NO = 42151226 AND "
                                      "VENDER_VOUCHER_NO = 'SAL-42'")),
                 4);
        QCOMPARE(store.fillNew(key, 30, true).rows.size(), 0);
        // An addition racing a generation's save of the same employee is refused.
        QVERIFY_THROWS_EXCEPTION(thr::PayrollRefused, store.saveAddition(key, missing));
        expectSound(integrity::unbalancedPostings(db::Db::main()));
    }

    // Types kept apart; an employee made inactive keeps his row; one moved to
    // another type is not paid twice; zero and negative pay posted, balanced.
    void typesInactiveAndMoved() {
        const QList<qint64> a = addPaidStaff(3, kFirmA, kPermanent, QStringLiteral("AAA"));
        const QList<qint64> b = addPaidStaff(2, kFirmA, kContract, QStringLiteral("BBB"));
        thr::PayrollStore store(db::Db::main());
        const SheetKey ka = december(kFirmA, kPermanent), kb = december(kFirmA, kContract);
        store.save(ka, store.fillNew(ka, 30));
        store.save(kb, store.fillNew(kb, 30));
        QCOMPARE(count(QStringLiteral("MONTHLY_DETAIL")), 5);
        for (qint64 s : a + b)
            QCOMPARE(postingsOf(s), 2);

        run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET STATUS = 'No' WHERE SNO = :s"),
            {{QStringLiteral(":s"), a[0]}});
        run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET RECR_ID = 2 WHERE SNO = :s"),
            {{QStringLiteral(":s"), a[1]}});
        thr::SalarySheet sheet = store.reload(ka);
        QCOMPARE(sheet.rows.size(), 1);        // a[2] only
        sheet.rows[0].penalty = rupees(50000); // a negative pay
        store.save(ka, sheet);
        QCOMPARE(postingsOf(a[0]), 2);
        QCOMPARE(count(QStringLiteral("MONTHLY_DETAIL"), QStringLiteral("SNO = :s"),
                       {{QStringLiteral(":s"), a[0]}}),
                 1);
        QVERIFY(value(QStringLiteral("SELECT GROSS_NEW FROM MONTHLY_DETAIL WHERE SNO = :s"),
                      {{QStringLiteral(":s"), a[2]}})
                    .toLongLong() < 0);
        for (qint64 s : b)
            QCOMPARE(postingsOf(s), 2);
        // a[1], now of type B, is paid already: left out and named.
        const thr::SalarySheet bAgain = store.fillNew(kb, 30);
        QCOMPARE(bAgain.paidElsewhere, QStringList{QStringLiteral("AAA 2")});
        QCOMPARE(bAgain.rows.size(), 0); // b's employees are paid too
        QCOMPARE(count(QStringLiteral("MONTHLY_DETAIL"), QStringLiteral("SNO = :s"),
                       {{QStringLiteral(":s"), a[1]}}),
                 1);
        expectSound(integrity::unbalancedPostings(db::Db::main()));
    }

    // Two workstations re-saving one sheet while a third runs its addition.
    void concurrentSavesAndAddition() {
        const QList<qint64> staff = addPaidStaff(4, kFirmA, kPermanent, QStringLiteral("PAID"));
        thr::PayrollStore store(db::Db::main());
        const SheetKey key = december(kFirmA, kPermanent);
        const thr::SalarySheet first = store.fillNew(key, 30);
        store.save(key, first);
        const QList<qint64> late = addPaidStaff(3, kFirmA, kPermanent, QStringLiteral("ZLATE"));
        QStringList refused;
        QMutex lock;
        const auto out = runConcurrently(*fx.db, 3, 20, [&](db::Db& conn, int worker, int round) {
            thr::PayrollStore s(conn);
            if (worker == 2) {
                if (round >= 3)
                    return;
                thr::SalarySheet add = s.fillNew(key, 30, true);
                try {
                    s.saveAddition(key, add);
                } catch (const thr::PayrollRefused& r) {
                    QMutexLocker l(&lock);
                    refused << r.message();
                }
                return;
            }
            thr::SalarySheet sheet = first;
            sheet.rows[0].reward = rupees(round + worker);
            s.save(key, sheet);
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        QVERIFY(refused.isEmpty());
        for (qint64 s : staff + late) {
            QCOMPARE(count(QStringLiteral("MONTHLY_DETAIL"), QStringLiteral("SNO = :s"),
                           {{QStringLiteral(":s"), s}}),
                     1);
            QCOMPARE(postingsOf(s), 2);
        }
        expectSound(integrity::unbalancedPostings(db::Db::main()));
        expectSound(integrity::duplicateNumbers(db::Db::main(), QStringLiteral("TRANSECTION_MASTER"),
                                                QStringLiteral("TRANS_ID")));
        expectTrialBalance();
    }

    // Several workstations on one month's sheet at once: each shows it (the
    // stored sheet, or a new one while none is stored), corrects rows, now
    // and then deletes a row from the grid, and saves; a fourth adds the
    // employees left out meanwhile. No deadlock, one row and two postings per
    // paid employee, the trial balance balanced.
    void concurrentGenerateCorrectDelete() {
        const QList<qint64> staff = addPaidStaff(6, kFirmA, kPermanent, QStringLiteral("PAID"));
        storeMuster(staff, kFirmA, kAcademic);
        const SheetKey key = december(kFirmA, kPermanent);
        const auto out = runConcurrently(*fx.db, 4, 12, [&](db::Db& conn, int worker, int round) {
            thr::PayrollStore s(conn);
            if (worker == 3) {
                if (s.sheetStored(key)) // as the addition screen asks first
                    s.saveAddition(key, s.fillNew(key, 30, true));
                return;
            }
            thr::SalarySheet sheet = s.sheetStored(key) ? s.reload(key) : s.fillNew(key, 30);
            if (sheet.rows.isEmpty())
                return;
            SalaryRow& r = sheet.rows[(round + worker) % sheet.rows.size()];
            r.reward = rupees(100 * worker + round);
            r.present = Millionths::fromInt(20 + round % 6);
            r.penalty = rupees(round % 4 == 0 ? 20000 : 0); // now and then a negative pay
            if ((round + worker) % 3 == 0)
                sheet.rows.removeAt(round % sheet.rows.size());
            s.save(key, sheet);
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        // Only an addition may find an employee paid meanwhile.
        for (const QString& r : out.refusals)
            QVERIFY2(r.contains(QStringLiteral("meanwhile")), qPrintable(r));
        expectOneRowTwoPostings(staff, key.monthYear());
        expectSound(integrity::unbalancedPostings(db::Db::main()));
        expectSound(integrity::duplicateNumbers(db::Db::main(), QStringLiteral("TRANSECTION_MASTER"),
                                                QStringLiteral("TRANS_ID")));
        expectTrialBalance();
    }

    // A save runs the same statements for two employees as for twelve; a
    // sheet whose employee was paid meanwhile under another type is refused, named.
    void saveStatementsAndPaidMeanwhile() {
        thr::PayrollStore store(db::Db::main());
        auto statementsOfSave = [&](int firm, int type, int n) {
            addPaidStaff(n, firm, type, QStringLiteral("F%1T%2").arg(firm).arg(type));
            const SheetKey key = december(firm, type);
            const thr::SalarySheet sheet = store.fillNew(key, 30);
            db::Db::main().resetCounts();
            store.save(key, sheet);
            return db::Db::main().counts().statements();
        };
        statementsOfSave(kFirmB, kContract, 1); // the connection's first save makes its work table
        const qint64 small = statementsOfSave(kFirmA, kPermanent, 2);
        QCOMPARE(statementsOfSave(kFirmB, kPermanent, 12), small);
        QCOMPARE(count(QStringLiteral("MONTHLY_DETAIL")), 15);

        const QList<qint64> c = addPaidStaff(2, kFirmA, kContract, QStringLiteral("CONTRACT"));
        const SheetKey kc = december(kFirmA, kContract);
        const thr::SalarySheet sheet = store.fillNew(kc, 30);
        // Meanwhile the first is moved to the permanent staff and added there.
        run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET RECR_ID = 1 WHERE SNO = :s"),
            {{QStringLiteral(":s"), c[0]}});
        const SheetKey ka = december(kFirmA, kPermanent);
        store.saveAddition(ka, store.fillNew(ka, 30, true));
        try {
            store.save(kc, sheet);
            QFAIL("saved although paid under another type");
        } catch (const thr::PayrollRefused& r) {
            QCOMPARE(r.message(), QStringLiteral("CONTRACT 1 is paid for December-2026 under another "
                                                 "recruitment type; the salary sheet was not saved."));
        }
        QCOMPARE(postingsOf(c[1]), 0);
        expectTrialBalance();
    }

    // What the sheet refuses at save, each with its message and nothing
    // written: an addition to the pay below zero, days paid below zero or past
    // the most days a row pays, an amount past the bound typed or worked out.
    // The edges themselves are saved, days above the month's among them.
    void saveRefusals() {
        const QList<qint64> staff = addPaidStaff(2, kFirmA, kPermanent, QStringLiteral("PAID"));
        storeMuster(staff, kFirmA, kAcademic);
        thr::PayrollStore store(db::Db::main());
        const SheetKey key = december(kFirmA, kPermanent);
        const Money over = kLargestAmount + Money::fromPaise(1);
        const QString notSaved = QStringLiteral(" The salary sheet of December-2026 was not saved.");
        const QString bound = largestAmountText();
        const struct {
            const char* what;
            std::function<void(SalaryRow&)> change;
            QString refusal; // empty: saved
        } cases[] = {
            {"negative reward", [](SalaryRow& r) { r.reward = rupees(-50000); },
             QStringLiteral("REWARD of PAID 2 cannot be below zero.")},
            {"negative OT pay", [](SalaryRow& r) { r.otPay = Money::fromPaise(-1); },
             QStringLiteral("OT PAY of PAID 2 cannot be below zero.")},
            {"negative OT advance", [](SalaryRow& r) { r.otAdvance = rupees(-5); },
             QStringLiteral("OT ADV of PAID 2 cannot be below zero.")},
            {"negative days", [](SalaryRow& r) { r.present = Millionths::fromInt(-1); },
             QStringLiteral("PRESENT of PAID 2 cannot be below zero.")},
            {"a millionth below zero", [](SalaryRow& r) { r.present = Millionths::fromUnits(-1); },
             QStringLiteral("PRESENT of PAID 2 cannot be below zero.")},
            {"a millionth past the most days",
             [](SalaryRow& r) {
                 r.present = Millionths::fromInt(thr::salary::kMostDaysPaid) + Millionths::fromUnits(1);
             },
             QStringLiteral("PRESENT of PAID 2 can be at most 1000 days.")},
            {"days past 64 bits",
             [](SalaryRow& r) { r.present = Millionths::fromUnits(std::numeric_limits<qint64>::max()); },
             QStringLiteral("PRESENT of PAID 2 can be at most 1000 days.")},
            {"reward past the bound", [&](SalaryRow& r) { r.reward = over; },
             QStringLiteral("REWARD of PAID 2 can be at most %1 rupees.").arg(bound)},
            {"penalty past the bound", [&](SalaryRow& r) { r.penalty = over; },
             QStringLiteral("PENALTY of PAID 2 can be at most %1 rupees.").arg(bound)},
            {"total past the bound", [](SalaryRow& r) { r.reward = kLargestAmount; },
             QStringLiteral("TOTAL of PAID 2 can be at most %1 rupees.").arg(bound)},
            {"all the month, no reward", [](SalaryRow& r) { r.present = Millionths::fromInt(30); },
             QString()},
            // The days paid may pass the month's days, and be a fraction.
            {"45 days of 30", [](SalaryRow& r) { r.present = Millionths::fromInt(45); }, QString()},
            {"a millionth past the month",
             [](SalaryRow& r) { r.present = Millionths::fromInt(30) + Millionths::fromUnits(1); }, QString()},
            {"the most days",
             [](SalaryRow& r) { r.present = Millionths::fromInt(thr::salary::kMostDaysPaid); }, QString()},
            {"largest total", [](SalaryRow& r) { r.reward = kLargestAmount - rupees(13000); }, QString()},
        };
        for (const auto& c : cases) {
            thr::SalarySheet sheet = store.fillNew(key, 30);
            c.change(sheet.rows[1]);
            QString said;
            try {
                store.save(key, sheet);
            } catch (const thr::PayrollRefused& r) {
                said = r.message();
            }
            QCOMPARE(said, c.refusal.isEmpty() ? QString() : c.refusal + notSaved);
            QCOMPARE(count(QStringLiteral("MONTHLY_DETAIL")), c.refusal.isEmpty() ? 2 : 0);
            if (!c.refusal.isEmpty())
                QCOMPARE(count(QStringLiteral("TRANSECTION_MASTER")), 0);
            run(QStringLiteral("DELETE FROM TRANSECTION_MASTER"));
            run(QStringLiteral("DELETE FROM MONTHLY_DETAIL"));
        }
    }

    // A muster with a slip of typing in it (9000 hours of overtime on one day)
    // gives a row days paid past the most a row pays: Ok shows the sheet and
    // says so at once, naming the employee, with PRESENT the cell chosen, as
    // Refresh Totals and Save do; nothing is stored. A muster within the
    // bound opens without a word.
    void musterPastTheMostDaysIsSaidAtOk() {
        const QList<qint64> staff = addPaidStaff(2, kFirmA, kPermanent, QStringLiteral("PAID"));
        QStringList slip = blanks(31);
        slip[3] = QStringLiteral("9000");
        thr::MusterStore(db::Db::main())
            .save(thr::MusterKey{kFirmA, kAcademic, QStringLiteral("December"), 2026}, 31,
                  {thr::MusterLine{staff[0], month({{"P", 31}}, 31), blanks(31)},
                   thr::MusterLine{staff[1], month({{"P", 31}}, 31), slip}});
        using F = thr::frmPayGeneration;
        QPointer<F> w = new F();
        w->findChild<ui::DateEdit*>(QStringLiteral("dtpMonth"))->setDate(QDate(2026, 12, 15));
        w->findChild<QLineEdit*>(QStringLiteral("txtMaxDays"))->setText(QStringLiteral("31"));
        auto* type = w->findChild<QComboBox*>(QStringLiteral("cboRecruitment"));
        type->setCurrentIndex(type->findText(QStringLiteral("PERMANENT")));
        const size_t before = fx.shown().shown.size();
        QVERIFY(w->ok());
        const QString refusal = QStringLiteral("PRESENT of PAID 2 can be at most 1000 days.");
        QCOMPARE(fx.shown().shown.size(), before + 1);
        QCOMPARE(fx.shown().last()->text, refusal);
        QTableWidget* g = w->grid();
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->currentRow(), 1);
        QCOMPARE(g->currentColumn(), int(F::ColPresent));
        QCOMPARE(g->item(1, F::ColPresent)->text(), QStringLiteral("1156"));
        QVERIFY(!w->refreshTotals());
        QCOMPARE(fx.shown().last()->text, refusal);
        QVERIFY(!w->saveAndExit());
        QCOMPARE(fx.shown().last()->text, refusal);
        QCOMPARE(count(QStringLiteral("MONTHLY_DETAIL")), 0);
        // Corrected in its cell, the sheet is paid.
        QVERIFY(w->cellEditing()->typeInto(1, F::ColPresent, QStringLiteral("31")));
        QVERIFY(w->saveAndExit());
        QCOMPARE(count(QStringLiteral("MONTHLY_DETAIL")), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());

        // Within the bound: no word at Ok.
        QPointer<F> other = new F();
        other->findChild<ui::DateEdit*>(QStringLiteral("dtpMonth"))->setDate(QDate(2026, 12, 15));
        other->findChild<QLineEdit*>(QStringLiteral("txtMaxDays"))->setText(QStringLiteral("31"));
        auto* otherType = other->findChild<QComboBox*>(QStringLiteral("cboRecruitment"));
        otherType->setCurrentIndex(otherType->findText(QStringLiteral("PERMANENT")));
        const size_t quiet = fx.shown().shown.size();
        QVERIFY(other->ok()); // the sheet stored above, reloaded
        QCOMPARE(fx.shown().shown.size(), quiet);
        delete other.data();
    }

    // The sheet's cells refuse, as they are typed, what the save would
    // refuse, each with its message, and keep what they held; a figure that
    // reached a cell some other way is refused at Refresh Totals and at
    // Save, naming it, with nothing written.
    void typedCellRefusals() {
        const QList<qint64> staff = addPaidStaff(1, kFirmA, kPermanent, QStringLiteral("PAID"));
        storeMuster(staff, kFirmA, kAcademic);
        auto* w = new thr::frmPayGeneration();
        QPointer<thr::frmPayGeneration> alive(w);
        w->findChild<ui::DateEdit*>(QStringLiteral("dtpMonth"))->setDate(QDate(2026, 12, 15));
        w->findChild<QLineEdit*>(QStringLiteral("txtMaxDays"))->setText(QStringLiteral("31"));
        auto* type = w->findChild<QComboBox*>(QStringLiteral("cboRecruitment"));
        type->setCurrentIndex(type->findText(QStringLiteral("PERMANENT")));
        QVERIFY(w->ok());
        QTableWidget* g = w->grid();
        ui::GridCellEditing* typing = w->cellEditing();
        using F = thr::frmPayGeneration;
        const QString bound = QStringLiteral("An amount can be at most 10,00,00,000.00 rupees.");
        const struct {
            int column;
            const char* typed;
            QString refusal;             // empty: taken
            const char* shown = nullptr; // what the cell then shows: the figure stored (null: as typed)
        } cases[] = {
            {F::ColReward, "-50000", QStringLiteral("REWARD of PAID 1 cannot be below zero.")},
            {F::ColOtPay, "-1", QStringLiteral("OT PAY of PAID 1 cannot be below zero.")},
            {F::ColPresent, "-1", QStringLiteral("PRESENT of PAID 1 cannot be below zero.")},
            {F::ColPresent, "-0.5", QStringLiteral("PRESENT of PAID 1 cannot be below zero.")},
            {F::ColPresent, "abc", QStringLiteral("PRESENT of PAID 1 must be a number.")},
            {F::ColPresent, "2.5.1", QStringLiteral("PRESENT of PAID 1 must be a number.")},
            {F::ColPresent, "1000.000001", QStringLiteral("PRESENT of PAID 1 can be at most 1000 days.")},
            {F::ColPresent, "1001", QStringLiteral("PRESENT of PAID 1 can be at most 1000 days.")},
            {F::ColPresent, "99999999999999999999",
             QStringLiteral("PRESENT of PAID 1 can be at most 1000 days.")},
            {F::ColPresent, "1234567890123456",
             QStringLiteral("PRESENT of PAID 1 can be at most 1000 days.")},
            {F::ColPresent, "123456789012345678901",
             QStringLiteral("PRESENT of PAID 1 can be at most 1000 days.")},
            {F::ColPresent, "-1234567890123456", QStringLiteral("PRESENT of PAID 1 cannot be below zero.")},
            // Decimals past the millionths still count on either side of a bound.
            {F::ColPresent, "1000.0000001", QStringLiteral("PRESENT of PAID 1 can be at most 1000 days.")},
            {F::ColPresent, "-0.0000001", QStringLiteral("PRESENT of PAID 1 cannot be below zero.")},
            {F::ColPresent, "999.9999996", QString(), "1000"},
            {F::ColPresent, "45", QString()}, // above the month's 31 days
            {F::ColPresent, "31.5", QString()},
            {F::ColPresent, "1000.0", QString(), "1000"},
            {F::ColPresent, "0001000", QString(), "1000"},
            {F::ColPresent, "-0", QString(), "0"},
            {F::ColIncomeTax, "1a", QStringLiteral("I TAX of PAID 1 must be a number.")},
            {F::ColReward, "100000000.01", bound},
            {F::ColPenalty, "99999999999999999999", bound},
            {F::ColAdvance, "-100000000.5", bound},
            {F::ColPresent, "31", QString()},
            {F::ColPresent, "0.5", QString()},
            {F::ColReward, "100000000", QString()},
            {F::ColAdvance, "-250", QString()}, // more repaid than paid out lowers the deductions
            {F::ColReward, "", QString()},
            {F::ColRemark, "abc -5", QString()},
        };
        for (const auto& c : cases) {
            const QString before = g->item(0, c.column)->text();
            const size_t shown = fx.shown().shown.size();
            QCOMPARE(typing->typeInto(0, c.column, QLatin1String(c.typed)), c.refusal.isEmpty());
            if (c.refusal.isEmpty()) {
                QCOMPARE(g->item(0, c.column)->text(), QLatin1String(c.shown ? c.shown : c.typed));
                QCOMPARE(fx.shown().shown.size(), shown);
            } else {
                QCOMPARE(g->item(0, c.column)->text(), before);
                QCOMPARE(fx.shown().last()->text, c.refusal);
            }
        }
        // A 16- or 21-digit text in every amount cell: the one message of the
        // bound, the cell as it was, nothing thrown.
        for (int column : {F::ColReward, F::ColOtPay, F::ColOtAdvance, F::ColIncomeTax, F::ColProvidentFund,
                           F::ColAdvance, F::ColPenalty})
            for (const char* digits : {"1234567890123456", "123456789012345678901"}) {
                const QString before = g->item(0, column)->text();
                QVERIFY(!typing->typeInto(0, column, QLatin1String(digits)));
                QCOMPARE(fx.shown().last()->text, bound);
                QCOMPARE(g->item(0, column)->text(), before);
            }
        // Typed in the cell's own edit box: refused at once, the box kept
        // open with what was typed, the cell as it was; Escape drops it.
        w->show();
        g->setCurrentCell(0, F::ColOtAdvance);
        g->editItem(g->item(0, F::ColOtAdvance));
        QVERIFY(typing->openEditor());
        typing->openEditor()->setText(QStringLiteral("-7"));
        QVERIFY(!typing->commitOpenEdit());
        QCOMPARE(fx.shown().last()->text, QStringLiteral("OT ADV of PAID 1 cannot be below zero."));
        QCOMPARE(g->item(0, F::ColOtAdvance)->text(), QStringLiteral("0"));
        QCOMPARE(typing->openEditor()->text(), QStringLiteral("-7"));
        QTest::keyClick(typing->openEditor(), Qt::Key_Escape);
        QCOMPARE(g->item(0, F::ColOtAdvance)->text(), QStringLiteral("0"));

        // Put there without typing: refused at Refresh Totals and at Save.
        g->item(0, F::ColPresent)->setText(QStringLiteral("abc"));
        QVERIFY(!w->refreshTotals());
        QCOMPARE(fx.shown().last()->text, QStringLiteral("PRESENT of PAID 1 must be a number."));
        g->item(0, F::ColPresent)->setText(QStringLiteral("25"));
        g->item(0, F::ColReward)->setText(QStringLiteral("-50000"));
        QVERIFY(!w->saveAndExit());
        QCOMPARE(fx.shown().last()->text, QStringLiteral("REWARD of PAID 1 cannot be below zero."));
        QCOMPARE(g->currentColumn(), int(F::ColReward));
        QCOMPARE(count(QStringLiteral("MONTHLY_DETAIL")), 0);
        QCOMPARE(count(QStringLiteral("TRANSECTION_MASTER")), 0);
        g->item(0, F::ColReward)->setText(QStringLiteral("500"));
        QVERIFY(w->saveAndExit());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
        QCOMPARE(value(QStringLiteral("SELECT REWARD FROM MONTHLY_DETAIL")).toLongLong(),
                 rupees(500).paise());
    }

    // The screen: days checked at Ok, the sheet shown, a typed PRESENT
    // refreshed, a row deleted, Save and Exit storing the rest.
    void generationScreen() {
        const QList<qint64> staff = addPaidStaff(3, kFirmA, kPermanent, QStringLiteral("PAID"));
        storeMuster(staff, kFirmA, kAcademic);
        auto* w = new thr::frmPayGeneration();
        QPointer<thr::frmPayGeneration> alive(w);
        w->findChild<ui::DateEdit*>(QStringLiteral("dtpMonth"))->setDate(QDate(2026, 12, 15));
        auto* days = w->findChild<QLineEdit*>(QStringLiteral("txtMaxDays"));
        auto* type = w->findChild<QComboBox*>(QStringLiteral("cboRecruitment"));
        type->setCurrentIndex(type->findText(QStringLiteral("PERMANENT")));
        w->recruitmentChosen();
        QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("cboEmployee"))->count(), 3);
        QVERIFY(!w->ok()); // the days box is still empty
        QCOMPARE(fx.shown().last()->text, QStringLiteral("Please Select Proper Days for Salary Month..."));
        w->monthLeft();
        QCOMPARE(days->text(), QStringLiteral("31"));
        days->setText(QStringLiteral("29.5"));
        QVERIFY(w->ok());
        QTableWidget* g = w->grid();
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(g->item(0, thr::frmPayGeneration::ColDays)->text(), QStringLiteral("30"));
        QCOMPARE(g->item(0, thr::frmPayGeneration::ColPresent)->text(), QStringLiteral("25"));
        QCOMPARE(g->item(0, thr::frmPayGeneration::ColGrossNew)->text(), QStringLiteral("9833"));
        QVERIFY(!w->findChild<QComboBox*>(QStringLiteral("cboRecruitment"))->isEnabled());
        // Typed characters pass the key filter; the remark takes any; worked-out cells take none.
        ui::GridCellEditing* typing = w->cellEditing();
        QVERIFY(typing->typeInto(0, thr::frmPayGeneration::ColPresent, QStringLiteral("2x6")));
        QCOMPARE(g->item(0, thr::frmPayGeneration::ColPresent)->text(), QStringLiteral("26"));
        QVERIFY(typing->typeInto(0, thr::frmPayGeneration::ColRemark, QStringLiteral("Late joiner")));
        QCOMPARE(g->item(0, thr::frmPayGeneration::ColRemark)->text(), QStringLiteral("Late joiner"));
        QVERIFY(!typing->typeInto(0, thr::frmPayGeneration::ColBasicNew, QStringLiteral("1")));
        g->item(0, thr::frmPayGeneration::ColReward)->setText(QStringLiteral("500"));
        g->item(0, thr::frmPayGeneration::ColOtPay)->setText(QStringLiteral("300"));
        g->item(0, thr::frmPayGeneration::ColProvidentFund)->setText(QStringLiteral("900"));
        w->refreshTotals();
        QCOMPARE(g->item(0, thr::frmPayGeneration::ColBasicNew)->text(), QStringLiteral("8667"));
        QCOMPARE(g->item(0, thr::frmPayGeneration::ColProvidentFund)->text(), QStringLiteral("1040"));
        QCOMPARE(g->item(0, thr::frmPayGeneration::ColGrossNew)->text(), QStringLiteral("11027"));
        fx.shown().answers.push_back(MessageService::Answer::Yes);
        w->deleteRow(2);
        QCOMPARE(g->rowCount(), 2);
        QVERIFY(w->saveAndExit());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
        QCOMPARE(count(QStringLiteral("MONTHLY_DETAIL")), 2);
        QCOMPARE(value(QStringLiteral("SELECT GROSS_NEW FROM MONTHLY_DETAIL WHERE SNO = :s"),
                       {{QStringLiteral(":s"), staff[0]}})
                     .toLongLong(),
                 rupees(11027).paise());
        QCOMPARE(postingsOf(staff[2]), 0);

        // The addition lists the employee left out and adds him.
        thr::frmPayAddition a;
        a.findChild<ui::DateEdit*>(QStringLiteral("dtpMonth"))->setDate(QDate(2026, 12, 15));
        a.findChild<QLineEdit*>(QStringLiteral("txtMaxDays"))->setText(QStringLiteral("30"));
        auto* atype = a.findChild<QComboBox*>(QStringLiteral("cboRecruitment"));
        atype->setCurrentIndex(atype->findText(QStringLiteral("PERMANENT")));
        QVERIFY(a.ok());
        QCOMPARE(a.grid()->rowCount(), 1);
        QCOMPARE(a.grid()->item(0, thr::frmPayGeneration::ColSno)->text(), QString::number(staff[2]));
        QVERIFY(a.saveAndExit());
        QCOMPARE(postingsOf(staff[2]), 2);
        expectSound(integrity::unbalancedPostings(db::Db::main()));

        // No sheet of the type: no addition.
        thr::frmPayAddition none;
        none.findChild<QLineEdit*>(QStringLiteral("txtMaxDays"))->setText(QStringLiteral("30"));
        auto* ntype = none.findChild<QComboBox*>(QStringLiteral("cboRecruitment"));
        ntype->setCurrentIndex(ntype->findText(QStringLiteral("CONTRACT")));
        QVERIFY(!none.ok());
        QCOMPARE(fx.shown().last()->text, QStringLiteral("No Salary Addition possible "));
    }
};

QTEST_MAIN(TestPayroll)
#include "tst_payroll.moc"
