#include "MusterFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/PrintPictures.h"
#include "hr/payroll/PaymentsStore.h"
#include "hr/payroll/PayrollStore.h"
#include "hr/payroll/frmPayments.h"
#include "hr/payroll/rptPaybill.h"
#include "hr/payroll/rptPayments.h"
#include "platform/core/AmountBound.h"
#include "platform/report/Report.h"

#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"
#include <QRadioButton>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace telvo;
using namespace telvo::test;
using namespace telvo::test::hr;
namespace thr = telvo::hr;

class TestPayments : public QObject {
    Q_OBJECT
    HrFixture fx;

private slots:
    void init() { fx.start(); }
    void cleanup() { fx.stop(); }

    // One row per employee and date, Pay_ID kept on a rewrite; two dates two rows.
    void oneRowPerKey() {
        const qint64 sno = addStaff(1, kFirmA, kAcademic).first();
        thr::PaymentsStore store(db::Db::main());
        QCOMPARE(thr::PaymentsStore::monthId(QDate(2026, 12, 5), 12), QStringLiteral("5-December-2026-12"));
        thr::AdvanceEntry e;
        e.sno = sno;
        e.date = QDate(2026, 12, 5);
        e.advance = Money::fromRupees(5000);
        e.remark = QStringLiteral("  festival  ");
        QCOMPARE(store.save(e), 1);
        e.advance = Money::fromRupees(6000);
        QCOMPARE(store.save(e), 1);
        QCOMPARE(count(QStringLiteral("PAYMENTS")), 1);
        const auto got = store.find(sno, QDate(2026, 12, 5));
        QVERIFY(got);
        QCOMPARE(got->advance, Money::fromRupees(6000));
        QCOMPARE(got->remark, QStringLiteral("festival"));
        e.date = QDate(2026, 12, 20);
        QCOMPARE(store.save(e), 2);
        QCOMPARE(value(QStringLiteral("SELECT SUM(HBAAdv) FROM PAYMENTS WHERE SNO = :s"),
                       {{QStringLiteral(":s"), sno}})
                     .toLongLong(),
                 Money::fromRupees(12000).paise());
    }

    // Two workstations saving one advance key at once: one row.
    void concurrentSavesOfOneKey() {
        const qint64 sno = addStaff(1, kFirmA, kAcademic).first();
        const auto out = runConcurrently(*fx.db, 2, 10, [&](db::Db& conn, int worker, int round) {
            thr::AdvanceEntry e;
            e.sno = sno;
            e.date = QDate(2026, 12, 5);
            e.advance = Money::fromRupees(100 * (worker + 1) + round);
            thr::PaymentsStore(conn).save(e);
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QCOMPARE(count(QStringLiteral("PAYMENTS")), 1);
        QCOMPARE(value(QStringLiteral("SELECT Pay_ID FROM PAYMENTS")).toInt(), 1);
    }

    // The screen: both rights asked at every save; the entry of a date shown;
    // a date changed after the pick shows that date's entry.
    void screen() {
        const qint64 sno = addStaff(1, kFirmA, kAcademic).first();
        thr::AdvanceEntry old;
        old.sno = sno;
        old.date = QDate(2026, 12, 5);
        old.advance = Money::fromRupees(700);
        thr::PaymentsStore(db::Db::main()).save(old);

        thr::frmPayments w;
        auto* date = w.findChild<ui::DateEdit*>(QStringLiteral("DTPMonth"));
        auto* emp = w.findChild<QComboBox*>(QStringLiteral("cboEmployee"));
        auto* adv = w.findChild<QLineEdit*>(QStringLiteral("txtHbaAdv"));
        w.edit();
        date->setDate(QDate(2026, 12, 5));
        emp->setCurrentIndex(0);
        w.employeePicked();
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("txtName"))->text(), QStringLiteral("STAFF 01"));
        QCOMPARE(adv->text(), QStringLiteral("700"));
        date->setDate(QDate(2026, 12, 6));
        QCOMPARE(adv->text(), QString()); // no entry on the 6th
        adv->setText(QStringLiteral("250.50"));
        fx.refused = {1};
        QVERIFY(!w.save());
        QCOMPARE(count(QStringLiteral("PAYMENTS")), 1);
        fx.refused = {2};
        QVERIFY(!w.save());
        fx.refused.clear();
        fx.asked.clear();
        QVERIFY(w.save());
        QCOMPARE(fx.asked.size(), 2);
        QCOMPARE(fx.asked[0], qMakePair(QStringLiteral("EMPLOYEE LOAN/ADVANCES"), 1));
        QCOMPARE(fx.asked[1], qMakePair(QStringLiteral("EMPLOYEE LOAN/ADVANCES"), 2));
        QCOMPARE(value(QStringLiteral("SELECT HBAAdv FROM PAYMENTS WHERE Month_ID = :k"),
                       {{QStringLiteral(":k"), thr::PaymentsStore::monthId(QDate(2026, 12, 6), sno)}})
                     .toLongLong(),
                 25050);
        QCOMPARE(value(QStringLiteral("SELECT HBAAdv FROM PAYMENTS WHERE Pay_ID = 1")).toLongLong(), 70000);
    }

    // An instalments box holding a figure too large to read is refused at
    // Save with a message, the box as typed, nothing stored; so is an amount
    // box holding a 16- or 21-digit text, with the one message of the bound.
    void figuresTooLargeRefused() {
        const qint64 sno = addStaff(1, kFirmA, kAcademic).first();
        thr::frmPayments w;
        w.edit();
        w.findChild<ui::DateEdit*>(QStringLiteral("DTPMonth"))->setDate(QDate(2026, 12, 5));
        w.findChild<QComboBox*>(QStringLiteral("cboEmployee"))->setCurrentIndex(0);
        w.employeePicked();
        for (const char* name : {"txtHBAInst", "txtOtherInst", "txtHbaAdv", "txtOtherAdv"})
            for (const char* digits : {"1234567890123456", "123456789012345678901", "9999999999999"}) {
                auto* box = w.findChild<QLineEdit*>(QLatin1String(name));
                box->setText(QLatin1String(digits));
                const QString held = box->text();
                QVERIFY(!w.save());
                const bool amount = QLatin1String(name).endsWith(QLatin1String("Adv"));
                QCOMPARE(fx.shown().last()->text,
                         amount ? amountBoundMessage()
                                : QStringLiteral("Installments: \"%1\" is too large a number.").arg(held));
                QCOMPARE(box->text(), held);
                QCOMPARE(count(QStringLiteral("PAYMENTS")), 0);
                box->clear();
            }
        // Within what a figure holds, the instalments are stored as typed.
        w.findChild<QLineEdit*>(QStringLiteral("txtHBAInst"))->setText(QStringLiteral("999999999999"));
        QVERIFY(w.save());
        QCOMPARE(
            value(QStringLiteral("SELECT hbaInt FROM PAYMENTS WHERE SNO = :s"), {{QStringLiteral(":s"), sno}})
                .toLongLong(),
            Q_INT64_C(999999999999000000));
    }

    // The look and the checks of the screen: the employee, the two amounts and
    // the remark take the focus colour (the instalments do not) and Enter stays;
    // leaving the employee box empty says " Choice is Must " and keeps the
    // focus; a stored empty remark shows empty, a missing one a single blank;
    // the buttons are in a bold serif.
    void screenFocusAndChecks() {
        const qint64 sno = addStaff(1, kFirmA, kAcademic).first();
        thr::PaymentsStore store(db::Db::main());
        thr::AdvanceEntry e;
        e.sno = sno;
        e.date = QDate(2026, 12, 5);
        e.remark = QStringLiteral("   ");
        store.save(e);
        run(QStringLiteral("INSERT INTO PAYMENTS (Pay_ID, SNO, Month_ID, MY_DATE, REMARK) VALUES "
                           "(2, :s, :k, :d, NULL)"),
            {{QStringLiteral(":s"), sno},
             {QStringLiteral(":k"), thr::PaymentsStore::monthId(QDate(2026, 12, 6), sno)},
             {QStringLiteral(":d"), QDate(2026, 12, 6)}});

        thr::frmPayments w;
        auto* date = w.findChild<ui::DateEdit*>(QStringLiteral("DTPMonth"));
        auto* emp = w.findChild<QComboBox*>(QStringLiteral("cboEmployee"));
        auto* adv = w.findChild<QLineEdit*>(QStringLiteral("txtHbaAdv"));
        auto* inst = w.findChild<QLineEdit*>(QStringLiteral("txtHBAInst"));
        auto* remark = w.findChild<QLineEdit*>(QStringLiteral("txtRemark"));
        const QFont face = w.findChild<QPushButton*>(QStringLiteral("cmdSave"))->font();
        QCOMPARE(face.family(), QStringLiteral("Noto Serif"));
        QCOMPARE(face.pointSize(), 15);
        QVERIFY(face.bold());
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edit();

        // Leaving the empty employee box: the message, and the focus back.
        emp->setFocus();
        QCOMPARE(emp->palette().color(QPalette::Base), ui::kFocusColour);
        adv->setFocus();
        QTRY_VERIFY(fx.shown().sawText(QStringLiteral(" Choice is Must ")));
        QCOMPARE(fx.shown().last()->title, QStringLiteral("SYS Error 1002"));
        QTRY_VERIFY(emp->hasFocus());

        date->setDate(QDate(2026, 12, 5));
        emp->setCurrentIndex(0);
        w.employeePicked();
        QCOMPARE(remark->text(), QString()); // stored empty
        date->setDate(QDate(2026, 12, 6));
        QCOMPARE(remark->text(), QStringLiteral(" ")); // stored as nothing at all

        const int before = int(fx.shown().shown.size());
        adv->setFocus();
        QCOMPARE(adv->palette().color(QPalette::Base), ui::kFocusColour);
        QCOMPARE(emp->palette().color(QPalette::Base), QColor(Qt::white));
        QTest::keyClick(adv, Qt::Key_Return);
        QVERIFY(adv->hasFocus()); // Enter does not move on here
        inst->setFocus();
        QVERIFY(inst->palette().color(QPalette::Base) != ui::kFocusColour);
        remark->setFocus();
        QCOMPARE(remark->palette().color(QPalette::Base), ui::kFocusColour);
        QCOMPARE(int(fx.shown().shown.size()), before); // an employee is chosen now
    }

    // The report: every payment at opening, then the period's; a first date
    // after the last refused with the report left on view; only OTHERSADV.
    void report() {
        const QList<qint64> staff = addStaff(2, kFirmA, kAcademic);
        const qint64 other = addStaff(1, kFirmB, kAcademic, QStringLiteral("OTHER")).first();
        thr::PaymentsStore store(db::Db::main());
        auto put = [&](qint64 sno, const QDate& d, qint64 advance, qint64 others) {
            thr::AdvanceEntry e;
            e.sno = sno;
            e.date = d;
            e.advance = Money::fromRupees(advance);
            e.others = Money::fromRupees(others);
            store.save(e);
        };
        put(staff[0], QDate(2026, 12, 5), 4321, 100);
        put(staff[1], QDate(2026, 12, 6), 0, 200);
        put(other, QDate(2026, 11, 30), 0, 300);
        thr::rptPayments w;
        QCOMPARE(w.shownRows(), 3);
        QVERIFY(!w.shownTexts().join(QLatin1Char(' ')).contains(QStringLiteral("4321")));
        auto* from = w.findChild<ui::DateEdit*>(QStringLiteral("dtpFrom"));
        auto* to = w.findChild<ui::DateEdit*>(QStringLiteral("DTPTo"));
        to->setDate(QDate(2026, 12, 31));
        from->setDate(QDate(2026, 12, 5));
        QCOMPARE(w.shownRows(), 2);
        to->setDate(QDate(2026, 12, 5));
        QCOMPARE(w.shownRows(), 1); // a period of one day
        from->setDate(QDate(2026, 12, 6));
        QCOMPARE(fx.shown().last()->text, QStringLiteral("Date range is Invalid"));
        QCOMPARE(fx.shown().last()->title, QStringLiteral("SYS Error 1007"));
        QCOMPARE(w.shownRows(), 1);
    }

    // December's sheets of both firms: three paid employees of firm A, one of firm B.
    QList<qint64> saveDecember() {
        const QList<qint64> staff = addStaff(3, kFirmA, kAcademic, QStringLiteral("PAID"));
        addStaff(1, kFirmB, kAcademic, QStringLiteral("OTHER"));
        seedCodes();
        QList<thr::MusterLine> lines;
        for (qint64 s : staff)
            lines << thr::MusterLine{s, month({{"P", 17}, {"SUN", 4}, {"A", 10}}, 31), blanks(31)};
        thr::MusterStore(db::Db::main())
            .save(thr::MusterKey{kFirmA, kAcademic, QStringLiteral("December"), 2026}, 31, lines);
        thr::PayrollStore store(db::Db::main());
        for (int firm : {kFirmA, kFirmB}) {
            const thr::SheetKey key{firm, kPermanent, QDate(2026, 12, 15), 31};
            store.save(key, store.fillNew(key, 31));
        }
        return staff;
    }

    // Pay bill and slips of a saved month: the choices, a choice without an
    // entry refused, a row kept when its designation is gone; PDFs written.
    void paybillAndSlips() {
        const QList<qint64> staff = saveDecember();
        run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET DESIG_ID = 2 WHERE SNO = :s"),
            {{QStringLiteral(":s"), staff[2]}});
        thr::PaybillCriteria c;
        c.month = QDate(2026, 12, 1);
        c.firmId = kFirmA;
        auto rows = [&](const thr::PaybillCriteria& cr) {
            const auto q = thr::paybillQuery(cr);
            return q ? thr::paybillReport(QStringLiteral("rptPaybill"), *q).rows().rowCount() : -1;
        };
        QCOMPARE(rows(c), 3);
        c.firmId.reset();
        QCOMPARE(rows(c), 4);
        c.firmId = kFirmA;
        c.scope = thr::PaybillCriteria::Scope::Designation;
        QCOMPARE(rows(c), -1); // nothing picked
        c.key = kClerk;
        QCOMPARE(rows(c), 1);
        c.scope = thr::PaybillCriteria::Scope::Employee;
        c.key = staff[0];
        QCOMPARE(rows(c), 1);
        c.scope = thr::PaybillCriteria::Scope::Month;
        c.month = QDate(2026, 11, 3);
        QCOMPARE(rows(c), 0);

        thr::rptPaybill w;
        w.findChild<ui::DateEdit*>(QStringLiteral("DTPicker1"))->setDate(QDate(2026, 12, 9));
        w.findChild<QRadioButton*>(QStringLiteral("optRecruitment"))->setChecked(true);
        QVERIFY(!w.build(QStringLiteral("rptPaybill")));
        QCOMPARE(fx.shown().last()->text, QStringLiteral("Please select a Recruitment Type..."));
        w.findChild<QRadioButton*>(QStringLiteral("OptMonth"))->setChecked(true);
        for (const QString& layout : {QStringLiteral("rptPaybill"), QStringLiteral("rptPayslip")}) {
            auto r = w.build(layout);
            QVERIFY(r);
            QCOMPARE(r->rows().rowCount(), 3);
            const QStringList texts = r->document()->texts();
            const QString all = texts.join(QLatin1Char('|'));
            QVERIFY2(all.contains(QStringLiteral("PAID 01")), qPrintable(all));
            QVERIFY2(all.contains(QStringLiteral("25")), qPrintable(all)); // the days paid
            const QString pdf = fx.db->dataDir() + QLatin1Char('/') + layout + QStringLiteral(".pdf");
            r->writePdf(pdf);
            QVERIFY(QFileInfo(pdf).size() > 1000);
            if (qEnvironmentVariableIsSet("TELVO_KEEP_PDF"))
                QFile::copy(pdf, qEnvironmentVariable("TELVO_KEEP_PDF") + layout + QStringLiteral(".pdf"));
        }
    }

    // The pay bill's rows carry the employee's and the firm's keys, never
    // their pictures: with photos and a logo stored they hold no picture and
    // print as ever; a copy of the layout that prints them has the logo read
    // once for the bill and each photo once, and prints the same texts.
    void paybillReadsEachPictureOnce() {
        const QList<qint64> staff = saveDecember();
        const QByteArray logo = test::picturePng(Qt::darkRed);
        run(QStringLiteral("UPDATE UNIVERSITY_MASTER SET PHOTO1 = :p, PHOTO_LEN1 = :n"),
            {{QStringLiteral(":p"), logo}, {QStringLiteral(":n"), int(logo.size())}});
        for (int i = 0; i < staff.size(); ++i) {
            const QByteArray photo = test::picturePng(QColor(40 * i, 120, 90));
            run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET PHOTO = :p, PHOTO_LEN = :n WHERE SNO = :s"),
                {{QStringLiteral(":p"), photo},
                 {QStringLiteral(":n"), int(photo.size())},
                 {QStringLiteral(":s"), staff[i]}});
        }
        thr::PaybillCriteria c;
        c.month = QDate(2026, 12, 1);
        c.firmId = kFirmA;
        const auto q = thr::paybillQuery(c);
        QVERIFY(q);
        report::Report shipped = thr::paybillReport(QStringLiteral("rptPaybill"), *q);
        QCOMPARE(shipped.rows().rowCount(), 3);
        QVERIFY(test::pictureCells(shipped.rows()).isEmpty());
        for (const char* column : {"PHOTO", "PHOTO1"})
            QVERIFY2(!shipped.rows().hasColumn(QLatin1String(column)), column);
        QCOMPARE(test::picturesIn(*shipped.document()), 0); // the shipped pay bill prints no picture

        test::writeLayoutCopy(fx.db->dataDir(), QStringLiteral("rptPaybill"),
                              QStringLiteral("<reportheader height=\"16\">"),
                              QStringLiteral("<image column=\"PHOTO1\" x=\"0\" y=\"0\" w=\"16\" h=\"15\"/>"));
        test::writeLayoutCopy(fx.db->dataDir(), QStringLiteral("rptPaybill"),
                              QStringLiteral("<detail height=\"5\">"),
                              QStringLiteral("<image column=\"PHOTO\" x=\"50\" y=\"0\" w=\"4\" h=\"5\"/>"));
        db::Db::main().resetCounts();
        report::Report copy = thr::paybillReport(QStringLiteral("rptPaybill"), *q);
        QCOMPARE(db::Db::main().counts().statements(), qint64(1 + 1 + 3)); // the rows, the logo, the photos
        const auto doc = copy.document();
        QCOMPARE(test::picturesIn(*doc), 1 + 3);
        QCOMPARE(test::decodedPictures(*doc).size(), 1 + 3);
        QCOMPARE(doc->texts(), shipped.document()->texts());
    }
};

QTEST_MAIN(TestPayments)
#include "tst_payments.moc"
