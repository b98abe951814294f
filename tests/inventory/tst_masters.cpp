/*
 * Runs the inventory master screens against a test database and checks what they store, refuse and
 * show. Qt Test calls the private slots in turn, feeding a data-driven slot one row at a time from
 * its _data partner. Except for the arithmetic checks, a test first sets up its own database,
 * scripted messages and rights, and only then builds a screen. It then drives that screen through
 * its boxes and clicks and reads the result back with SQL. Add serves twice: one click opens an
 * entry, the next saves it.
 */
#include "InventoryFixture.h"
#include "fixtures/GridTyping.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "inventory/NameMasters.h"
#include "inventory/frmItemMaster.h"
#include "platform/core/Figure.h"
#include "platform/core/MessageService.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MasterScreen.h"

#include <QCheckBox>

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <memory>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

class TestInventoryMasters : public QObject {
    Q_OBJECT

private slots:
    void decimals_data();
    void decimals();
    void nameMasters_data();
    void nameMasters();
    void unitCodeOnlyWarns();
    void itemCodes();
    void itemExpiry();
    void itemDeleteRefusedWhileNamed();
    void itemListsRefillKeepingChoice();
    void itemListOrderAndCodeTypedOver();
    void itemSavedWithABoxFocused_data();
    void itemSavedWithABoxFocused();
};

void TestInventoryMasters::decimals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "12.50"
                           << "12.5";
    // 1.08335 is 10833.5 ten-thousandths; the half goes up to 10834, shown as 1.0834.
    QTest::newRow("fifth decimal rounds") << "1.08335"
                                          << "1.0834";
    QTest::newRow("negative") << "-3"
                              << "-3";
    // Reading stops at the first character that cannot continue the number, so "1:5" counts as 1.
    // The item code box relies on this, see itemCodes.
    QTest::newRow("colon stops the leading number") << "1:5"
                                                    << "1";
    QTest::newRow("nothing") << ""
                             << "0";
}

void TestInventoryMasters::decimals() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(TenThousandths::leading(typed).toString(), shown);
    // Exact products and rates.
    QCOMPARE(qty("10").amount(qty("12.5")).paise(), 12500);
    // Rs 143.00 over 132 is 1.08333..., cut back to four decimals as 1.0833.
    QCOMPARE(qty("132").rateOf(Money::fromPaise(14300))->toString(), QStringLiteral("1.0833"));
    // A rate over a zero quantity has no value, so the result comes back empty and must be tested
    // before it is dereferenced.
    QVERIFY(!qty("0").rateOf(Money::fromPaise(100)));
    // Unlike leading(), parse() takes the whole text or nothing: "12abc" gives no value here, and
    // neither does empty text, which leading() reads as 0.
    QVERIFY(!TenThousandths::parse(QStringLiteral("12abc")));
    QVERIFY(!TenThousandths::parse(QStringLiteral("")));
}

namespace {
using Factory = std::function<std::unique_ptr<ui::MasterScreen>()>;
// Hides the concrete screen type behind the common base, so that one test body can serve four
// screens. A fresh screen is built at each call and belongs to the caller.
template <class T> Factory make() {
    return [] { return std::unique_ptr<ui::MasterScreen>(new T()); };
}
} // namespace

// One row per name-only master. The number in "which" is an index into the factories array in
// nameMasters(), so both must keep the same order: 0 units, 1 supplier groups, 2 stock groups, 3
// tags.
void TestInventoryMasters::nameMasters_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QString>("emptyMessage");
    // The split is a plain one on the character, so a semicolon inside a quoted value would cut a
    // statement in two.
    QTest::addColumn<QString>("useSql"); // statements, apart by ';'
    QTest::newRow("units")
        << 0 << "ITEM_UNIT"
        << "UNIT_ID"
        << "txtUNITName"
        << "UNIT_NAME"
        << "Please Enter UNIT Name"
        << "INSERT INTO ITEM_MASTER (ITEM_ID, ITEM_NAME, UNIT_ID, ISSUE_UNIT_ID) VALUES (1, 'X', 2, 1)";
    // The vendor row is what puts supplier group 1 in use. The ledger row's GROUP_ID of 22 matches
    // none of the keys 1, 2, 5 and 6 this test gives to supplier groups.
    QTest::newRow("supplier groups") << 1 << "SUPPLIER_GROUP"
                                     << "GROUP_ID"
                                     << "txtGroupName"
                                     << "GROUP_NAME"
                                     << "Please Enter Group Name"
                                     << "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES "
                                        "(40, 22, 'X'); INSERT INTO VENDOR_MASTER (VENDOR_ID, GROUP_ID) "
                                        "VALUES (40, 1)";
    QTest::newRow("stock groups")
        << 2 << "STOCKGROUPMASTER"
        << "ST_GR_ID"
        << "txtGroupName"
        << "NAME"
        << "Please Enter GROUP Name"
        << "INSERT INTO ITEM_MASTER (ITEM_ID, ITEM_NAME, ST_GR_ID) VALUES (1, 'X', 1)";
    QTest::newRow("tags") << 3 << "TAG_MASTER"
                          << "TAG_ID"
                          << "txtTAGName"
                          << "TAG_NAME"
                          << "Please Enter TAG Name"
                          << "INSERT INTO ITEM_MASTER (ITEM_ID, ITEM_NAME, TAG_ID) VALUES (1, 'X', 1)";
}

// Takes one screen through refusal, adding, deleting and editing on the same table, each step
// building on the rows left by the one before. Key 1 is the first save, 5 is inserted by SQL, 6 is
// the second save, and 2 is inserted for units and supplier groups only.
void TestInventoryMasters::nameMasters() {
    QFETCH(int, which);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, nameField);
    QFETCH(QString, nameColumn);
    QFETCH(QString, emptyMessage);
    QFETCH(QString, useSql);
    // Locals are destroyed in reverse order, so the screen declared further down goes before the
    // rights, the messages and the database it works with.
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    Rights rights;
    const Factory factories[] = {make<frmUnitMaster>(), make<frmSupplierGroup>(), make<frmGroupsMaster>(),
                                 make<frmTagMaster>()};
    std::unique_ptr<ui::MasterScreen> s = factories[which]();
    QCOMPARE(s->existingList()->count(), 0);

    // An empty name is refused with its message; nothing is written.
    s->clickAdd();
    // A screen without a unit code box gives null here, which lets the same steps run for all four
    // masters. The padded " kg " typed now survives the refused save and is checked as "KG" after
    // the good one.
    if (QLineEdit* code = s->textField(QStringLiteral("txtUnitCode")))
        code->setText(QStringLiteral(" kg "));
    s->textField(nameField)->setText(QStringLiteral("   "));
    s->clickAdd();
    QVERIFY(msgs->sawText(emptyMessage));
    QCOMPARE(msgs->last()->title, QStringLiteral("SYS Error 1005"));
    QCOMPARE(count(table), 0);
    // A refused save leaves the entry open, so the next name goes into the same entry without
    // another click to start it.
    QCOMPARE(s->state(), ui::MasterScreen::State::Adding);

    // The first key is 1; the name trimmed and upper-cased.
    s->textField(nameField)->setText(QStringLiteral("  kilo gram "));
    s->clickAdd();
    QCOMPARE(value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1").arg(nameColumn, table, key)).toString(),
             QStringLiteral("KILO GRAM"));
    if (which == 0)
        QCOMPARE(value(QStringLiteral("SELECT UNIT_CODE FROM ITEM_UNIT WHERE UNIT_ID = 1")).toString(),
                 QStringLiteral("KG"));
    QCOMPARE(s->state(), ui::MasterScreen::State::Idle);

    // A second row after a gap: the largest key plus 1.
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (5, 'OLD')").arg(table, key, nameColumn));
    // Keys present are now 1 and 5, so the new row must get 6; counting the rows would have given
    // 3.
    s->clickAdd();
    if (QLineEdit* code = s->textField(QStringLiteral("txtUnitCode")))
        code->setText(QStringLiteral("bx"));
    s->textField(nameField)->setText(QStringLiteral("box"));
    s->clickAdd();
    QCOMPARE(value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 6").arg(nameColumn, table, key)).toString(),
             QStringLiteral("BOX"));

    // A row in use is not deleted.
    if (which == 0 || which == 1)
        db::SqlQuery::run(
            QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (2, 'TWO')").arg(table, key, nameColumn));
    for (const QString& sql : useSql.split(QLatin1Char(';')))
        db::SqlQuery::run(sql);
    // The rows above were written by SQL behind the screen's back, so its list has to be read
    // again before an entry can be chosen from it.
    s->reloadList();
    // The item row of the units case names unit 2 as UNIT_ID and unit 1 as ISSUE_UNIT_ID; the
    // delete is tried on the first of these. The other masters are named through key 1.
    const qint64 used = which == 0 ? 2 : 1;
    QVERIFY(s->chooseEntry(used));
    // With Yes scripted, the row stays because it is in use and not because the deletion was
    // declined.
    msgs->answers = {MessageService::Answer::Yes};
    s->clickDelete();
    QVERIFY(msgs->sawText(QStringLiteral("Shared Information Must not be Deleted")));
    QCOMPARE(msgs->last()->title, QStringLiteral("SYS Error 1003"));
    QCOMPARE(count(table, QStringLiteral("%1 = %2").arg(key).arg(used)), 1);
    // One no row names is deleted.
    QVERIFY(s->chooseEntry(6));
    msgs->answers = {MessageService::Answer::Yes};
    s->clickDelete();
    QCOMPARE(count(table, QStringLiteral("%1 = 6").arg(key)), 0);

    // With only the add right an edit is not saved.
    rights.granted = {1};
    QVERIFY(s->chooseEntry(5));
    s->clickEdit();
    s->textField(nameField)->setText(QStringLiteral("NEW"));
    s->clickAdd();
    QCOMPARE(value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 5").arg(nameColumn, table, key)).toString(),
             QStringLiteral("OLD"));
}

// A repeated unit code draws a warning but does not block the save. The check is called directly
// here, and its return value tells whether it warned.
void TestInventoryMasters::unitCodeOnlyWarns() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    Rights rights;
    seedMasters();
    frmUnitMaster s;
    s.clickAdd();
    // Typed with a blank and in small letters, yet it must match the seeded PC: the comparison
    // works on the trimmed, upper-cased code.
    s.textField(QStringLiteral("txtUnitCode"))->setText(QStringLiteral(" pc"));
    QVERIFY(s.warnRepeatedCode());
    QVERIFY(msgs->sawText(QStringLiteral("Take care! This UNIT CODE is already entered...")));
    s.textField(QStringLiteral("txtUNITName"))->setText(QStringLiteral("pieces"));
    s.clickAdd();
    // Two rows: the seeded one and the one just saved in spite of the warning.
    QCOMPARE(count(QStringLiteral("ITEM_UNIT"), QStringLiteral("UNIT_CODE = 'PC'")), 2);
    // No check while editing.
    QVERIFY(s.chooseEntry(2));
    s.clickEdit();
    s.textField(QStringLiteral("txtUnitCode"))->setText(QStringLiteral("PC"));
    // The code is held by two rows at this point, so only the editing state can explain the
    // silence.
    QVERIFY(!s.warnRepeatedCode());
}

namespace {
// Finds a box by object name at any depth below the screen. An unknown name gives null, and the
// callers use the result at once, so the name must match exactly.
QLineEdit* edit(QWidget* s, const char* name) {
    return s->findChild<QLineEdit*>(QLatin1String(name));
}
} // namespace

// Covers the proposed code, the repeated code, the figures as stored, and the saves refused for
// oversized figures or a blank name.
void TestInventoryMasters::itemCodes() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    Rights rights;
    seedMasters();
    {
        // With no items yet the proposed code is 1. The inner scope ends this screen before the
        // items are put in, so the second one starts from the filled table.
        frmItemMaster s;
        s.clickAdd();
        QCOMPARE(edit(&s, "txtCode")->text(), QStringLiteral("1"));
        s.clickClose();
    }
    putItem(1, QStringLiteral("PEN"), 1);
    putItem(2, QStringLiteral("INK"), 2);
    putItem(3, QStringLiteral("GLUE"), 7);
    frmItemMaster s;
    s.clickAdd();
    // The largest code, 7, plus 1. Going by the number of items would have proposed 4.
    QCOMPARE(edit(&s, "txtCode")->text(), QStringLiteral("8"));
    // A repeated code only warns.
    edit(&s, "txtCode")->setText(QStringLiteral("7"));
    QVERIFY(s.warnRepeatedCode());
    QVERIFY(msgs->sawText(QStringLiteral("Take care! This ITEM CODE Number is already entered...")));
    // "1:5" stored as 1 with its text; the ratio always 1; numbers exact.
    edit(&s, "txtCode")->setText(QStringLiteral("1:5"));
    edit(&s, "txtItemName")->setText(QStringLiteral("  chalk box "));
    edit(&s, "txtUnit")->setText(QStringLiteral("12"));
    edit(&s, "txtRate")->setText(QStringLiteral("0012.50"));
    edit(&s, "txtVatPer")->setText(QStringLiteral("12.5"));
    edit(&s, "txtVatRs")->setText(QStringLiteral("3.25"));
    s.clickAdd();
    QCOMPARE(s.state(), frmItemMaster::State::Idle);
    // Quantities, rates and percentages are stored in ten-thousandths and rupee amounts in paise:
    // 12.50 becomes 125000, 3.25 becomes 325. MEASUREMENT is 10000, a ratio of 1, although 12 was
    // typed. Unit, group and tag were never picked, so 2, 1 and 1 are what the screen chose
    // itself. Joining with || gives null if any part is null, so the match also shows every column
    // was filled.
    QCOMPARE(value(QStringLiteral(
                       "SELECT ITEM_CODE || '|' || ITEM_CODE_TXT || '|' || ITEM_NAME || '|' || "
                       "MEASUREMENT || '|' || ITEM_RT || '|' || VAT_PER || '|' || VAT_RS || '|' || "
                       "UNIT_ID || '|' || ST_GR_ID || '|' || TAG_ID FROM ITEM_MASTER WHERE ITEM_ID = 4"))
                 .toString(),
             QStringLiteral("10000|1:5|CHALK BOX|10000|125000|125000|325|2|1|1"));
    // A figure too large for four decimals (the box holds 15 or 20 characters;
    // 16 or 21 digits typed) is refused at Save with a message naming the box,
    // the box as typed.
    s.clickAdd();
    edit(&s, "txtItemName")->setText(QStringLiteral("CHALK"));
    // Four boxes by two lengths make eight refused saves within one open entry, and the item count
    // must stay at 4 throughout.
    for (const auto& [name, caption] :
         {std::pair{"txtCode", "Code"}, std::pair{"txtReorderLevel", "Reorder Level"},
          std::pair{"txtMinStock", "Min Stock"}, std::pair{"txtRate", "Rate"}})
        for (const char* digits : {"1234567890123456", "123456789012345678901"}) {
            QLineEdit* b = edit(&s, name);
            // Put back at the end of each pass, so that the box under test is the only one with a
            // bad figure and the message can name no other.
            const QString kept = b->text();
            b->setText(QLatin1String(digits));
            // setText cuts the text to the box's maximum length, so the box may hold fewer digits
            // than were given. The message quotes what the box holds, hence the comparison with
            // this and not with the full string.
            const QString held = b->text();
            if (QLatin1String(name) == QLatin1String("txtCode"))
                QVERIFY(!s.warnRepeatedCode()); // no figure to look up, nothing thrown
            s.clickAdd();
            QCOMPARE(msgs->last()->text,
                     QStringLiteral("%1 can have at most 14 digits before the point: \"%2\" has more.")
                         .arg(QLatin1String(caption), held));
            QCOMPARE(b->text(), held);
            QCOMPARE(count(QStringLiteral("ITEM_MASTER")), 4);
            b->setText(kept);
        }
    // The last refused save left the entry open; closing it makes the next click on Add start a
    // new entry instead of saving this one.
    s.clickClose();
    // A name of blanks is refused.
    s.clickAdd();
    edit(&s, "txtItemName")->setText(QStringLiteral("  "));
    s.clickAdd();
    QVERIFY(msgs->sawText(QStringLiteral(" Please enter Valid Name")));
    QCOMPARE(count(QStringLiteral("ITEM_MASTER")), 4);
}

// A figure typed into a box of the item and saved with Alt+S while the box
// still has the focus: the box shows what the row then stores, at its
// column's scale; a figure too large to read is refused by the box's caption.
void TestInventoryMasters::itemSavedWithABoxFocused_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // empty: refused
    QTest::addColumn<QString>("column"); // of ITEM_MASTER, in its units
    // The raw integer in the column: ten-thousandths for rate and reorder level, paise for the
    // rupee amounts.
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<QString>("caption");
    // 12.34567 is 123456.7 ten-thousandths, rounded to 123457 and shown as 12.3457.
    QTest::newRow("rate to four decimals") << "txtRate"
                                           << "12.34567"
                                           << "12.3457"
                                           << "ITEM_RT" << qint64(123457) << "";
    // 1500.005 is 150000.5 paise; the half goes up to 150001, shown as 1500.01.
    QTest::newRow("VAT rupees to the paisa") << "txtVatRs"
                                             << "1500.005"
                                             << "1500.01"
                                             << "VAT_RS" << qint64(150001) << "";
    // 7.004 is 700.4 paise, rounded down to 700. The box then drops the leading zeros and the
    // empty decimals, leaving "7".
    QTest::newRow("ST rupees to the paisa") << "txtSTRs"
                                            << "007.004"
                                            << "7"
                                            << "ST_RS" << qint64(700) << "";
    QTest::newRow("reorder level") << "txtReorderLevel"
                                   << "2.50005"
                                   << "2.5001"
                                   << "REORDER" << qint64(25001) << "";
    // Fifteen digits, one more than the 14 allowed before the point. The empty "shown" sends this
    // row down the refusal branch, where column and stored value are not used.
    QTest::newRow("VAT % too large") << "txtVatPer"
                                     << "123456789012345"
                                     << ""
                                     << "" << qint64(0) << "Vat %";
    QTest::newRow("rate too large") << "txtRate"
                                    << "1234567890123456"
                                    << ""
                                    << "" << qint64(0) << "Rate";
}

// An accepted figure is saved twice: once normally, and once after the row has vanished, to see
// what the box shows when the save fails. A refused figure ends the test after the first half.
void TestInventoryMasters::itemSavedWithABoxFocused() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, column);
    QFETCH(qint64, stored);
    QFETCH(QString, caption);
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    Rights rights;
    seedMasters();
    putItem(1, QStringLiteral("PEN"), 1);
    frmItemMaster s;
    // Keyboard focus and the Alt+S shortcut need an active window.
    QVERIFY(test::activate(&s));
    // Typed into the box of an item being changed, and saved with the focus
    // still there.
    auto typeAndSave = [&] {
        // Selecting everything first makes the typed figure replace the loaded one. The save comes
        // from the keyboard, so focus does not leave the box beforehand and the figure has to be
        // settled by the save itself.
        QLineEdit* b = edit(&s, qPrintable(box));
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, typed);
        // Emptied just before the save, so that the messages counted afterwards are those of this
        // save alone.
        msgs->shown.clear();
        test::pressAltS();
        return b;
    };
    // The two columns the refused rows aim at, rate and VAT %. The table holds a single item, so
    // no WHERE is needed.
    const QString figuresSql = QStringLiteral("SELECT ITEM_RT || '/' || VAT_PER FROM ITEM_MASTER");
    const QString before = value(figuresSql).toString();
    QVERIFY(s.chooseItem(1));
    s.clickEdit();
    if (shown.isEmpty()) {
        QLineEdit* b = typeAndSave();
        QCOMPARE(msgs->shown.size(), size_t(1));
        // Only the caption and the opening words are compared; the digit limit that follows is
        // left open.
        QVERIFY2(msgs->last()->text.startsWith(caption + QStringLiteral(" can have at most ")),
                 qPrintable(msgs->last()->text));
        // A refused figure stays exactly as typed, ready to be corrected.
        QCOMPARE(b->text(), typed);
        QCOMPARE(value(figuresSql).toString(), before);
        return;
    }
    // Saved and stored, the figure the box showed as it went.
    QLineEdit* b = typeAndSave();
    QCOMPARE(s.state(), frmItemMaster::State::Idle);
    QCOMPARE(value(QStringLiteral("SELECT %1 FROM ITEM_MASTER").arg(column)).toLongLong(), stored);
    // A save refused by the writer (the item deleted meanwhile by another
    // workstation) leaves the box showing what would have been stored.
    QVERIFY(s.chooseItem(1));
    s.clickEdit();
    // Deleted only after the edit has begun, so the screen still holds an item whose row is gone
    // when it saves.
    db::SqlQuery::run(QStringLiteral("DELETE FROM ITEM_MASTER"));
    b = typeAndSave();
    QCOMPARE(msgs->shown.size(), size_t(1));
    // The failed save must not bring back the raw text: for the first row the box reads 12.3457,
    // not 12.34567.
    QCOMPARE(b->text(), shown);
}

// The expiry date is checked against today when an item is added, but an old date left alone must
// not block later edits of the item.
void TestInventoryMasters::itemExpiry() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    Rights rights;
    seedMasters();
    frmItemMaster s;
    auto* date = s.findChild<ui::DateEdit*>(QStringLiteral("dtpExpiry"));
    QVERIFY(date);
    // Yesterday is refused, today accepted.
    s.clickAdd();
    edit(&s, "txtItemName")->setText(QStringLiteral("MILK"));
    date->setDate(QDate::currentDate().addDays(-1));
    s.clickAdd();
    QVERIFY(msgs->sawText(QStringLiteral("Invalid Expiry Date...")));
    QCOMPARE(count(QStringLiteral("ITEM_MASTER")), 0);
    // Today is the earliest date accepted. The refused entry is still open with its name, so
    // changing the date is enough before saving again.
    date->setDate(QDate::currentDate());
    s.clickAdd();
    QCOMPARE(count(QStringLiteral("ITEM_MASTER")), 1);
    // An item that has expired since: its rate can change, its date is kept.
    db::SqlQuery::run(QStringLiteral("UPDATE ITEM_MASTER SET EXPIRY_DATE = :d"),
                      {{QStringLiteral(":d"), QDate::currentDate().addDays(-30)}});
    // Chosen after the update, so that the screen loads the date from thirty days ago.
    QVERIFY(s.chooseItem(1));
    test::screenShot(s, "frmItemMaster");
    s.clickEdit();
    edit(&s, "txtRate")->setText(QStringLiteral("20"));
    // The refusal from the first part is still on record; without clearing it the check below
    // would find that old message.
    msgs->shown.clear();
    s.clickAdd();
    QVERIFY(!msgs->sawText(QStringLiteral("Invalid Expiry Date...")));
    QCOMPARE(value(QStringLiteral("SELECT ITEM_RT FROM ITEM_MASTER")).toLongLong(), 200000);
    QCOMPARE(value(QStringLiteral("SELECT EXPIRY_DATE FROM ITEM_MASTER")).toDate(),
             QDate::currentDate().addDays(-30));
    // Without a date the column stays null.
    QVERIFY(s.chooseItem(1));
    s.clickEdit();
    date->clearDate();
    s.clickAdd();
    QVERIFY(value(QStringLiteral("SELECT EXPIRY_DATE FROM ITEM_MASTER")).isNull());
}

// Item 1 is named by an opening row and item 2 by nothing, so the same delete is refused for the
// first and goes through for the second.
void TestInventoryMasters::itemDeleteRefusedWhileNamed() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    Rights rights;
    seedMasters();
    putItem(1, QStringLiteral("PEN"), 1);
    putItem(2, QStringLiteral("INK"), 2);
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, STORE_ID, "
                       "OPEN_QTY) VALUES (1, 1, 1, 1, 50000)"));
    frmItemMaster s;
    QVERIFY(s.chooseItem(1));
    msgs->answers = {MessageService::Answer::Yes};
    s.clickDelete();
    QVERIFY(msgs->sawText(QStringLiteral("Shared Information Must not be Deleted")));
    QCOMPARE(count(QStringLiteral("ITEM_MASTER")), 2);
    QVERIFY(s.chooseItem(2));
    msgs->answers = {MessageService::Answer::Yes};
    s.clickDelete();
    QCOMPARE(count(QStringLiteral("ITEM_MASTER")), 1);
    // A new item never takes over the opening rows of a deleted one.
    QCOMPARE(count(QStringLiteral("ITEM_OPENING"), QStringLiteral("ITEM_ID = 1")), 1);
}

// A lookup marks the lists for refilling, and the refill happens when the screen is next
// activated. Closing the entry drops the mark.
void TestInventoryMasters::itemListsRefillKeepingChoice() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    Rights rights;
    seedMasters();
    frmItemMaster s;
    auto* unit = s.findChild<QComboBox*>(QStringLiteral("cboUnit"));
    s.clickAdd();
    unit->setCurrentIndex(unit->findText(QStringLiteral("PCS")));
    // F2, Yes: the lists are marked; a unit saved meanwhile shows on return, the choice kept.
    msgs->answers = {MessageService::Answer::Yes};
    s.lookup(unit);
    // Written directly to stand for a unit saved on another screen; the open lists cannot know of
    // it until they are refilled.
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ITEM_UNIT (UNIT_ID, UNIT_CODE, UNIT_NAME) VALUES (3, 'DZ', 'DOZEN')"));
    s.activated();
    QCOMPARE(unit->count(), 3);
    // Refilling a combo box loses its current index, so the screen has to find the chosen unit
    // again afterwards.
    QCOMPARE(unit->currentText(), QStringLiteral("PCS"));
    auto* alt = s.findChild<QComboBox*>(QStringLiteral("cboAlternateUnit"));
    // The lookup was made from the unit box, yet the alternate unit list is refilled as well.
    QCOMPARE(alt->count(), 3);
    // Back to browsing clears the mark.
    s.clickClose();
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ITEM_UNIT (UNIT_ID, UNIT_CODE, UNIT_NAME) VALUES (4, 'KG', 'KILO')"));
    s.activated();
    // The table now has four units, but the list still shows three because no refill was due.
    QCOMPARE(unit->count(), 3);
}

// The item list opens in name order with "Namewise List" clear; the first
// tick keeps the name order, the next click gives the code order. The code
// box selects its figure on focus: a code typed replaces the one proposed or
// shown, by the program's focus as by a click.
void TestInventoryMasters::itemListOrderAndCodeTypedOver() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    Rights rights;
    seedMasters();
    putItem(1, QStringLiteral("PEN"), 1);
    putItem(2, QStringLiteral("INK"), 2);
    putItem(3, QStringLiteral("GLUE"), 7);
    frmItemMaster s;
    auto* list = s.findChild<ui::EntryList*>(QStringLiteral("cboItem"));
    auto* byName = s.findChild<QCheckBox*>(QStringLiteral("chkName"));
    // Reads the list afresh at each call, so it reflects the order after the latest click.
    auto entries = [list] {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->entryText(i);
        return out;
    };
    const QStringList names{QStringLiteral("GLUE"), QStringLiteral("INK"), QStringLiteral("PEN")};
    QVERIFY(!byName->isChecked());
    QCOMPARE(entries(), names);
    test::screenShot(s, "frmItemMaster-list-by-name");
    byName->click();
    QCOMPARE(entries(), names);
    byName->click();
    // The box is clear again, as at the start, but the list is now by code: the order depends on
    // the clicks made and not on the tick alone. The entries themselves now read as codes in place
    // of names.
    QCOMPARE(entries(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("7")}));

    QVERIFY(test::activate(&s));
    s.clickAdd();
    QLineEdit* code = edit(&s, "txtCode");
    // Focus may arrive only through the event loop, so the check waits for it before any key is
    // sent.
    QTRY_VERIFY(code->hasFocus());
    QCOMPARE(code->text(), QStringLiteral("8"));
    // The proposed 8 must be gone; had it not been selected, the keys would have joined it, as in
    // "812".
    QTest::keyClicks(code, QStringLiteral("12"));
    QCOMPARE(code->text(), QStringLiteral("12"));
    // Focus is moved away first, so that the click below brings a new focus-in to the code box.
    edit(&s, "txtItemName")->setFocus();
    QTRY_VERIFY(edit(&s, "txtItemName")->hasFocus());
    // Clicks near the right edge, beyond the short text, where a plain click would just put the
    // cursor at the end. Without the selection on focus, the 9 typed next would give "129".
    QTest::mouseClick(code, Qt::LeftButton, {}, QPoint(code->width() - 4, code->height() / 2));
    QTRY_VERIFY(code->hasFocus());
    QTest::keyClicks(code, QStringLiteral("9"));
    QCOMPARE(code->text(), QStringLiteral("9"));
    s.clickClose();
}

// Supplies main() with a QApplication, which the widgets need. The generated .moc file is included
// after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestInventoryMasters)
#include "tst_masters.moc"
