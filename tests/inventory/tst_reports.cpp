/*
 * Drives the item list screen and then prints the same lists to PDF, against a seeded test
 * database. One screen object is switched between the three scopes, and a new choice shows only
 * after GetReport, so the order of the steps matters. The PDF part bypasses the screen and builds
 * each report straight from its query.
 */
#include "InventoryFixture.h"
#include "fixtures/TestDb.h"
#include "inventory/ItemList.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

class TestInventoryReports : public QObject {
    Q_OBJECT

private slots:
    void listOfItems();
};

void TestInventoryReports::listOfItems() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    seedMasters();
    db::SqlQuery::run(QStringLiteral("INSERT INTO STOCKGROUPMASTER (ST_GR_ID, NAME) VALUES (2, 'Science')"));
    db::SqlQuery::run(QStringLiteral("INSERT INTO TAG_MASTER (TAG_ID, TAG_NAME) VALUES (2, 'Lab')"));
    putItem(1, QStringLiteral("PEN"), 1);
    putItem(2, QStringLiteral("BEAKER"), 2);
    // Rates are stored in ten-thousandths, so 125000 is the 12.50 looked for below.
    db::SqlQuery::run(QStringLiteral(
        "UPDATE ITEM_MASTER SET ST_GR_ID = 2, TAG_ID = 2, ITEM_RT = 125000 WHERE ITEM_ID = 2"));
    // An item without a tag is not listed.
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO ITEM_MASTER (ITEM_ID, ITEM_NAME, UNIT_ID, ST_GR_ID) VALUES (3, 'LOOSE', 1, 1)"));

    rptItemDetails s;
    // Reads the screen afresh on each call, so call it after the GetReport whose result is being
    // checked.
    auto joined = [&] { return s.shownTexts().join(QLatin1Char(' ')); };
    // The screen lists on its own before any GetReport call. Three items are stored, but LOOSE has
    // no tag, which leaves two rows.
    QCOMPARE(s.shownRows(), 2);
    QVERIFY(joined().contains(QStringLiteral("DETAILED LIST OF ITEMS")));
    QVERIFY(joined().contains(QStringLiteral("12.50")));
    // Tagwise or Groupwise with nothing chosen: refused with a message.
    s.tagwise()->setChecked(true);
    s.GetReport();
    QVERIFY(msgs->sawText(QStringLiteral("Please select a Tag...")));
    s.tags()->setCurrentIndex(s.tags()->findText(QStringLiteral("Lab")));
    s.GetReport();
    QCOMPARE(s.shownRows(), 1);
    // The tag is stored as 'Lab' but appears on the report in capitals.
    QVERIFY(joined().contains(QStringLiteral("LAB")));
    QVERIFY(joined().contains(QStringLiteral("BEAKER")));
    QVERIFY(!joined().contains(QStringLiteral("PEN")));
    s.groupwise()->setChecked(true);
    s.GetReport();
    QVERIFY(msgs->sawText(QStringLiteral("Please select a Group...")));
    s.groups()->setCurrentIndex(s.groups()->findText(QStringLiteral("STATIONERY")));
    s.GetReport();
    QCOMPARE(s.shownRows(), 1);
    QVERIFY(joined().contains(QStringLiteral("PEN")));
    // A tag chosen while Detailed is selected still lists all.
    s.detailed()->setChecked(true);
    s.GetReport();
    QCOMPARE(s.shownRows(), 2);

    // The three lists to PDF.
    const QString keep = qEnvironmentVariable("TELVO_PDF_DIR");
    // The middle value is the key handed to itemListQuery; for Tagwise, 2 is the id Lab was stored
    // under.
    for (auto [scope, key, name] : {std::tuple{ItemListScope::Detailed, 0, "detailed"},
                                    std::tuple{ItemListScope::Tagwise, 2, "tagwise"},
                                    std::tuple{ItemListScope::Groupwise, 1, "groupwise"}}) {
        report::Report r(report::ReportLayout::load(QStringLiteral("dsrItemDetails")));
        const report::ReportQuery q = itemListQuery(scope, key);
        r.setQuery(q.sql, q.binds);
        r.setText(QStringLiteral("txtFirmName"), QStringLiteral("FIRST SCHOOL"));
        // Checks the leading PDF signature only, not the rows or the layout.
        QVERIFY(r.toPdf().startsWith("%PDF"));
        // With TELVO_PDF_DIR set, the files are also kept for viewing, for example
        // items-tagwise.pdf.
        if (!keep.isEmpty())
            r.writePdf(keep + QStringLiteral("/items-%1.pdf").arg(QLatin1String(name)));
    }
}

QTEST_MAIN(TestInventoryReports)
#include "tst_reports.moc"
