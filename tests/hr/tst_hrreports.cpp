#include "HrFixture.h"
#include "fixtures/PrintPictures.h"
#include "hr/EmployeeStore.h"
#include "hr/HrReports.h"
#include "hr/rptEmployeeList.h"
#include "platform/report/Report.h"
#include "platform/report/RowSet.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QRadioButton>
#include <QtTest>
#include <set>

using namespace telvo;
using namespace telvo::test::hr;
using telvo::hr::EmployeeListCriteria;
using Option = EmployeeListCriteria::Option;

// The employee list and the experience certificate.
class TestHrReports : public QObject {
    Q_OBJECT
    HrFixture fx;

    static std::set<QString> names(const report::RowSet& rows) {
        std::set<QString> out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out.insert(rows.value(r, QStringLiteral("NAME")).toString());
        return out;
    }
    static report::RowSet rowsOf(const report::ReportQuery& q) {
        return report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds);
    }
    static QByteArray png() {
        QImage img(60, 80, QImage::Format_RGB32);
        img.fill(QColor(30, 90, 160));
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return out;
    }
    // Four employees of firm A (one inactive, one a clerk, one on contract)
    // and one of firm B.
    void seedStaff() {
        telvo::hr::EmployeeStore s;
        s.add(sampleRecord(QStringLiteral("ANITA")), png());
        auto r = sampleRecord(QStringLiteral("BHOLA"));
        r.status = QStringLiteral("No");
        r.retirement = QDate(2023, 3, 31);
        s.add(r);
        r = sampleRecord(QStringLiteral("CHANDER"));
        r.desigId = kClerk;
        s.add(r);
        r = sampleRecord(QStringLiteral("DEEPA"));
        r.recrId = kContract;
        r.sex = QStringLiteral("Female");
        s.add(r);
        r = sampleRecord(QStringLiteral("ELSEWHERE"));
        r.firmId = kFirmB;
        s.add(r);
    }

private slots:
    void init() {
        fx.start();
        seedStaff();
    }
    void cleanup() { fx.stop(); }

    // "Active" exactly lists STATUS 'Yes'; any other text the inactive.
    void statusText_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("listed");
        const QStringList active{QStringLiteral("ANITA"), QStringLiteral("CHANDER"), QStringLiteral("DEEPA")};
        const QStringList inactive{QStringLiteral("BHOLA")};
        QTest::newRow("Active") << "Active" << active;
        QTest::newRow("Inactive") << "Inactive" << inactive;
        QTest::newRow("active") << "active" << inactive;
        QTest::newRow("empty") << "" << inactive;
    }
    void statusText() {
        QFETCH(QString, shown);
        QFETCH(QStringList, listed);
        EmployeeListCriteria c;
        c.statusText = shown;
        const auto q = telvo::hr::employeeListQuery(c, kFirmA);
        QVERIFY(q);
        const auto got = names(rowsOf(*q));
        QCOMPARE(QStringList(got.begin(), got.end()), listed);
    }

    // The opening list holds the whole firm, active or not; the list-wise
    // options keep to the item picked and are refused with nothing picked;
    // an employee whose master row is gone is not listed; without the firm
    // scope every firm's employees come.
    void optionsAndScope() {
        auto opening = names(rowsOf(telvo::hr::employeeListOpening(kFirmA)));
        QCOMPARE(int(opening.size()), 4);
        // Every column of the employee but the photo, which the list does not print.
        const report::RowSet listed = rowsOf(telvo::hr::employeeListOpening(kFirmA));
        QVERIFY(test::pictureCells(listed).isEmpty());
        QStringList expected =
            report::RowSet::fromQuery(db::Db::main(), QStringLiteral("SELECT * FROM EMPLOYEE_MASTER"))
                .columns();
        expected.removeAll(QStringLiteral("PHOTO"));
        expected << QStringLiteral("RECRUITEMENT_TYPE") << QStringLiteral("DESIG_NAME");
        QStringList got = listed.columns();
        expected.sort();
        got.sort();
        QCOMPARE(got, expected);
        QCOMPARE(int(names(rowsOf(telvo::hr::employeeListOpening(std::nullopt))).size()), 5);

        EmployeeListCriteria c;
        c.statusText = QStringLiteral("Active");
        c.option = Option::Designationwise;
        c.recrId = kContract; // ignored by this option
        QVERIFY(!telvo::hr::employeeListQuery(c, kFirmA));
        c.desigId = kClerk;
        QCOMPARE(names(rowsOf(*telvo::hr::employeeListQuery(c, kFirmA))),
                 (std::set<QString>{QStringLiteral("CHANDER")}));
        c.option = Option::Recruitmentwise;
        QCOMPARE(names(rowsOf(*telvo::hr::employeeListQuery(c, kFirmA))),
                 (std::set<QString>{QStringLiteral("DEEPA")}));
        c.recrId.reset();
        QVERIFY(!telvo::hr::employeeListQuery(c, kFirmA));

        // A database an older version wrote can hold employees whose
        // designation is gone: they are left out, not shown blank.
        test::TestDb::runWithoutReferences(
            QStringLiteral("DELETE FROM DESIGNATION_MASTER WHERE DESIG_ID = 2"));
        opening = names(rowsOf(telvo::hr::employeeListOpening(kFirmA)));
        QVERIFY(!opening.count(QStringLiteral("CHANDER")));
    }

    // The screen: opening shows the firm's employees; Show applies the
    // criteria; a list-wise option with nothing picked is refused.
    void listScreen() {
        telvo::hr::rptEmployeeList s;
        QCOMPARE(s.shownRows(), 4);
        QCOMPARE(s.findChild<QComboBox*>(QStringLiteral("cboStatus"))->currentText(),
                 QStringLiteral("Active"));
        s.GetReport();
        QCOMPARE(s.shownRows(), 3);
        QVERIFY(s.shownTexts().contains(QStringLiteral("FIRST SCHOOL")));
        s.findChild<QRadioButton*>(QStringLiteral("optDesignation"))->setChecked(true);
        s.GetReport();
        QCOMPARE(fx.shown().last()->text, QStringLiteral("Please select a Designation..."));
        QCOMPARE(s.shownRows(), 3);
        auto* d = s.findChild<QComboBox*>(QStringLiteral("cboDesignation"));
        d->setCurrentIndex(d->findText(QStringLiteral("CLERK")));
        s.GetReport();
        QCOMPARE(s.shownRows(), 1);
    }

    // The certificate: exactly the picked employee, the photo (read apart from
    // the row) on it, the end of service; the screen lists the firm's active staff by
    // name and refuses a print with nobody picked.
    void certificate() {
        const auto rows = telvo::hr::experienceRows(db::Db::main(), 1, kFirmA);
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.value(0, QStringLiteral("NAME")).toString(), QStringLiteral("ANITA"));
        QVERIFY(test::pictureCells(rows).isEmpty());
        QVERIFY(!rows.hasColumn(QStringLiteral("PHOTO")));
        QCOMPARE(rows.value(0, QStringLiteral("SERVICE_TO")).toString(), QStringLiteral("this date"));
        QCOMPARE(rows.value(0, QStringLiteral("EMP_GROUP_NAME")).toString(), QStringLiteral("ACADEMIC"));
        const auto left = telvo::hr::experienceRows(db::Db::main(), 2, kFirmA);
        QCOMPARE(left.value(0, QStringLiteral("SERVICE_TO")).toString(), QStringLiteral("31-Mar-2023"));
        QCOMPARE(telvo::hr::experienceRows(db::Db::main(), 5, kFirmA).rowCount(), 0); // another firm's

        auto r = telvo::hr::experienceCertificate(db::Db::main(), 1, kFirmA, QStringLiteral("FIRST SCHOOL"));
        const auto doc = r.document();
        QCOMPARE(doc->pageCount(), 1);
        const QString all = doc->texts().join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("FIRST SCHOOL")));
        QVERIFY(all.contains(QStringLiteral("This is to certify that ANITA S/o SHYAM PRASAD")));
        QCOMPARE(int(test::picturesOn(doc->pages[0]).size()), 1);
        QCOMPARE(test::picturesOn(doc->pages[0]).front()->shownImage().size(), QSize(60, 80));

        telvo::hr::rptExperience screen;
        auto* list = screen.findChild<QComboBox*>(QStringLiteral("CboEmployee"));
        QStringList offered;
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        QCOMPARE(offered,
                 (QStringList{QStringLiteral("ANITA"), QStringLiteral("CHANDER"), QStringLiteral("DEEPA")}));
        QVERIFY(!screen.certificate());
        QCOMPARE(fx.shown().last()->text, QStringLiteral("Please select an Employee..."));
        list->setCurrentIndex(2);
        auto c = screen.certificate();
        QVERIFY(c);
        QVERIFY(c->document()->texts().join(QLatin1Char(' ')).contains(QStringLiteral("DEEPA D/o")));

        // For checking by eye: TELVO_PDF_DIR keeps the PDFs.
        const QString keep = qEnvironmentVariable("TELVO_PDF_DIR");
        if (!keep.isEmpty()) {
            r.writePdf(keep + QStringLiteral("/experience.pdf"));
            report::Report list2(report::ReportLayout::load(QStringLiteral("dsrEmployeeList")));
            const auto q = telvo::hr::employeeListOpening(kFirmA);
            list2.setQuery(q.sql, q.binds);
            list2.setText(QStringLiteral("txtFirmName"), QStringLiteral("FIRST SCHOOL"));
            list2.writePdf(keep + QStringLiteral("/employeelist.pdf"));
        }
        QVERIFY(r.toPdf().startsWith("%PDF"));
    }
};

QTEST_MAIN(TestHrReports)
#include "tst_hrreports.moc"
