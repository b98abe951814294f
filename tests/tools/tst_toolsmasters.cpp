#include "fixtures/TestDb.h"
#include "masters/Screens.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/ScreenRegistry.h"
#include "tools/Screens.h"
#include "tools/ToolsMasters.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using namespace telvo;
using namespace telvo::test;
using Icon = MessageService::Icon;
using Answer = MessageService::Answer;
using namespace telvo::tools;

namespace {
int run(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::run(sql, binds);
}
QVariant value(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::scalar(sql, binds);
}
int rows(const QString& table) {
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}
void type(ui::MasterScreen& s, const QString& field, const QString& text) {
    QLineEdit* e = s.textField(field);
    QVERIFY2(e, qPrintable(field));
    e->setText(text);
}
QStringList listTexts(ui::MasterScreen& s) {
    QStringList out;
    for (int i = 0; i < s.existingList()->count(); ++i)
        out << s.existingList()->entryText(i);
    return out;
}
void pick(ui::MasterScreen& s, const QString& combo, const QString& text) {
    QComboBox* c = s.comboField(combo);
    QVERIFY2(c, qPrintable(combo));
    const int i = c->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    c->setCurrentIndex(i);
}
} // namespace

// The hostel and media masters driven as the user drives them, and the tables
// of the office tools.
class TestToolsMasters : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    std::unique_ptr<ScriptedMessagesGuard> msgs;
    ScriptedMessages& shown() { return **msgs; }

private slots:
    void init() {
        db = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessagesGuard>();
        // No right is asked by these screens: a check that refuses all proves it.
        rights::install([](const QString&, int) { return false; });
    }
    void cleanup() {
        msgs.reset();
        db.reset();
    }

    // The diary keeps one row a day; the mixed-case names read unquoted.
    void diaryOneRowPerDay() {
        const QVariantMap day{{QStringLiteral("d"), QDate(2026, 3, 5)}};
        run(QStringLiteral("INSERT INTO DAILY_DIARY (R_ID, R_Date, Reminder1) VALUES (1, :d, 'MEET')"), day);
        bool refused = false;
        try {
            run(QStringLiteral("INSERT INTO DAILY_DIARY (R_ID, R_Date, Reminder1) VALUES (2, :d, 'X')"), day);
        } catch (const std::exception&) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(value(QStringLiteral("SELECT Reminder1 FROM DAILY_DIARY WHERE R_Date = :d"), day).toString(),
                 QStringLiteral("MEET"));
        run(QStringLiteral("INSERT INTO PHONE_BOOK (PHONE_ID, Title, BIG_NAME, Children) VALUES (1, 'Mr', "
                           "'F  L', 'A')"));
        QCOMPARE(value(QStringLiteral("SELECT Title || Children FROM PHONE_BOOK")).toString(),
                 QStringLiteral("MrA"));
    }

    // Hostel types: keys from 1, names trimmed and upper-cased, list in name
    // order after every save, no right asked; a type in use is not deleted.
    void hostelTypesAndHostels() {
        frmHostelTypes types;
        for (const char* name : {"  single seater ", "dormitory"}) {
            types.clickAdd();
            type(types, QStringLiteral("txtTypeName"), QLatin1String(name));
            types.clickAdd();
            QCOMPARE(types.state(), ui::MasterScreen::State::Idle);
        }
        QCOMPARE(listTexts(types),
                 (QStringList{QStringLiteral("DORMITORY"), QStringLiteral("SINGLE SEATER")}));
        QCOMPARE(
            value(QStringLiteral("SELECT HOSTEL_TYPE_NAME FROM HOSTEL_TYPE_MASTER WHERE HOSTEL_TYPE_ID = 1"))
                .toString(),
            QStringLiteral("SINGLE SEATER"));

        telvo::tools::frmHostelMaster hostels;
        hostels.clickAdd();
        hostels.clickAdd(); // nothing typed: the type is asked for first
        QCOMPARE(shown().last()->text, QStringLiteral("Please Enter Hostel Type"));
        QCOMPARE(shown().last()->title, QStringLiteral("SYS Error 1005"));
        QCOMPARE(rows(QStringLiteral("HOSTEL_MASTER")), 0);
        pick(hostels, QStringLiteral("cboHostelType"), QStringLiteral("SINGLE SEATER"));
        type(hostels, QStringLiteral("txtHostelName"), QStringLiteral(" tagore house "));
        // Any key is typed into a count; the count shows its number once left.
        hostels.show();
        QApplication::setActiveWindow(&hostels);
        QVERIFY(QTest::qWaitForWindowActive(&hostels));
        QLineEdit* rooms = hostels.textField(QStringLiteral("txtRooms"));
        QLineEdit* beds = hostels.textField(QStringLiteral("txtBed"));
        QVERIFY(!rooms->validator());
        rooms->setFocus();
        QTest::keyClicks(rooms, QStringLiteral("40 rooms"));
        QCOMPARE(rooms->text(), QStringLiteral("40 rooms"));
        beds->setFocus();
        QCOMPARE(rooms->text(), QStringLiteral("40"));
        QLineEdit* fans = hostels.textField(QStringLiteral("txtFan"));
        for (const auto& [typed, shownAs] : {std::pair{QStringLiteral("none"), QStringLiteral("0")},
                                             std::pair{QString(), QStringLiteral("0")},
                                             std::pair{QStringLiteral("007"), QStringLiteral("7")}}) {
            fans->setFocus();
            fans->setText(typed);
            beds->setFocus();
            QCOMPARE(fans->text(), shownAs);
        }
        type(hostels, QStringLiteral("txtBed"), QStringLiteral("12.5"));
        fans->setText(QStringLiteral("none")); // not left: saved as 0 all the same
        hostels.clickAdd();
        QCOMPARE(hostels.state(), ui::MasterScreen::State::Idle);
        QCOMPARE(listTexts(hostels), QStringList{QStringLiteral("TAGORE HOUSE")});
        db::SqlQuery q(QStringLiteral("SELECT HOSTEL_ID, HOSTEL_TYPE_ID, ROOM_NO, BED_CAPACITY, FAN_NO FROM "
                                      "HOSTEL_MASTER"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toDouble(), 40.0);
        QCOMPARE(q.value(3).toDouble(), 12.5);
        QCOMPARE(q.value(4).toDouble(), 0.0);

        // The type named by the hostel stays; "Shared Information Must not be Deleted".
        frmHostelTypes again;
        QVERIFY(again.chooseEntry(1));
        shown().answers = {Answer::Yes};
        again.clickDelete();
        QCOMPARE(shown().last()->text, QStringLiteral("Shared Information Must not be Deleted"));
        QCOMPARE(rows(QStringLiteral("HOSTEL_TYPE_MASTER")), 2);
        // The unused one goes.
        QVERIFY(again.chooseEntry(2));
        shown().answers = {Answer::Yes};
        again.clickDelete();
        QCOMPARE(rows(QStringLiteral("HOSTEL_TYPE_MASTER")), 1);
        QCOMPARE(listTexts(again), QStringList{QStringLiteral("SINGLE SEATER")});
    }

    // The menu entries and F2 on the admission screens' hostel list reach
    // these screens by window name.
    void registeredByWindowName() {
        telvo::tools::registerScreens();
        for (const char* name : {"frmHostelMaster", "frmHostelTypes", "frmMediaTypes", "frmMediaManager",
                                 "frmReminder", "frmBirthday"})
            QVERIFY2(ui::ScreenRegistry::instance().has(QLatin1String(name)), name);
        run(QStringLiteral(
            "INSERT INTO HOSTEL_TYPE_MASTER (HOSTEL_TYPE_ID, HOSTEL_TYPE_NAME) VALUES (1, 'BOYS')"));
        std::unique_ptr<ui::MasterScreen> f2(masters::createMaster(QStringLiteral("frmHostelMaster")));
        QVERIFY(qobject_cast<frmHostelMaster*>(f2.get()));
        // A hostel added there is in the list the admission screen reads.
        f2->clickAdd();
        f2->comboField(QStringLiteral("cboHostelType"))->setCurrentIndex(0);
        type(*f2, QStringLiteral("txtHostelName"), QStringLiteral("nehru house"));
        f2->clickAdd();
        QCOMPARE(
            value(QStringLiteral("SELECT HOSTEL_NAME FROM HOSTEL_MASTER ORDER BY HOSTEL_NAME")).toString(),
            QStringLiteral("NEHRU HOUSE"));
    }

    // Media contacts: the type, then the first contact, then the name asked
    // for; a failed save is reported, the program goes on and the typed
    // values stay; a media type in use is not deleted.
    void mediaContacts() {
        run(QStringLiteral(
            "INSERT INTO MEDIA_TYPE_MASTER (MEDIA_TYPE_ID, MEDIA_TYPE_NAME) VALUES (1, 'PRINT'), "
            "(2, 'RADIO')"));
        telvo::tools::frmMediaManager s;
        s.clickAdd();
        s.clickAdd();
        QCOMPARE(shown().last()->text, QStringLiteral("Please Select Media Type"));
        pick(s, QStringLiteral("cboMediaType"), QStringLiteral("PRINT"));
        s.clickAdd();
        QCOMPARE(shown().last()->text, QStringLiteral("Please Enter Contact Person Name"));
        type(s, QStringLiteral("txtContact1"), QStringLiteral("ravi"));
        s.clickAdd();
        QCOMPARE(shown().last()->text, QStringLiteral("Please Enter Media Name"));
        QCOMPARE(rows(QStringLiteral("MEDIA_MANAGER")), 0);

        type(s, QStringLiteral("txtMediaName"), QStringLiteral("daily news"));
        type(s, QStringLiteral("txtPhone1"), QStringLiteral(" 0141-22 "));
        // A failure injected in the save: the table is away for a moment.
        db::Db::main().exec(QStringLiteral("ALTER TABLE MEDIA_MANAGER RENAME TO MEDIA_MANAGER_AWAY"));
        const size_t before = shown().shown.size();
        s.clickAdd();
        QVERIFY(shown().shown.size() > before);
        QCOMPARE(shown().last()->icon, Icon::Critical);
        QCOMPARE(s.state(), ui::MasterScreen::State::Adding);
        QCOMPARE(s.textField(QStringLiteral("txtMediaName"))->text(), QStringLiteral("DAILY NEWS"));
        db::Db::main().exec(QStringLiteral("ALTER TABLE MEDIA_MANAGER_AWAY RENAME TO MEDIA_MANAGER"));

        s.clickAdd();
        QCOMPARE(s.state(), ui::MasterScreen::State::Idle);
        QCOMPARE(listTexts(s), QStringList{QStringLiteral("DAILY NEWS")});
        QCOMPARE(
            value(QStringLiteral("SELECT CONTACT_PERSON1 || '|' || PHONE1 || '|' || CONTACT_PERSON2 FROM "
                                 "MEDIA_MANAGER WHERE MEDIA_ID = 1"))
                .toString(),
            QStringLiteral("RAVI|0141-22|"));

        telvo::tools::frmMediaTypes types;
        QVERIFY(types.chooseEntry(1));
        shown().answers = {Answer::Yes};
        types.clickDelete();
        QCOMPARE(shown().last()->text, QStringLiteral("Shared Information Must not be Deleted"));
        QCOMPARE(rows(QStringLiteral("MEDIA_TYPE_MASTER")), 2);
    }
};

QTEST_MAIN(TestToolsMasters)
#include "tst_toolsmasters.moc"
