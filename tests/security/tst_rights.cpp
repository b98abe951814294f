/*
 * Puts questions to the rights check as a logged-in user of a test database and examines the
 * answer, the message box caught by the scripted messages and the row written to USER_EXCEPTIONS.
 * Users and rights are stored before the log-in, and the log-in comes before the question, because
 * the check answers for the user in the session. The subject named by one question is remembered
 * for the next, which one test follows across two calls. The last tests cover the menus each user
 * type sees, first as a table and then on a real window.
 */
#include "SecurityFixture.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "security/MenuGroup.h"
#include "security/RoleManager.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QtTest>

using namespace telvo;
using security::checkUserPrivilege;

// The tests that ask the rights check each make their own TestDb and message guard, so their
// counts of rows and boxes start from zero.
class TestRights : public QObject {
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void refusalLogRow();
    void typeTwoUserRefusedUserMaster();
    void refusalRemarkWithEmptyActiveModule();
    void remarkNamesTheSubject_data();
    void remarkNamesTheSubject();
    void unknownModuleAndTypeRefused_data();
    void unknownModuleAndTypeRefused();
    void databaseErrorAnswersNo_data();
    void databaseErrorAnswersNo();
    void menuGroupTable_data();
    void menuGroupTable();
    void applyToMainWindow();
};

// Y alone grants. N, NULL and a missing row refuse with a box and a log row, while y, a blank or a
// Y after a blank refuse without either. The stored value is thus neither trimmed nor case-folded.
void TestRights::check_data() {
    QTest::addColumn<QVariant>("stored"); // invalid QVariant: no ROLE_MANAGER row
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("message"); // empty: nothing shown and nothing logged
    const QString fc = QStringLiteral("FEES COLLECTION");
    QTest::newRow("Y grants") << QVariant("Y") << fc << 2 << false << true << "";
    QTest::newRow("N refuses edit") << QVariant("N") << fc << 2 << false << false
                                    << "You don't have priviledge to EDIT in FEES COLLECTION";
    QTest::newRow("no row refuses") << QVariant() << fc << 2 << false << false
                                    << "You don't have priviledge to EDIT in FEES COLLECTION";
    // A QVariant with a type but no value is valid and null, so check() stores a row holding NULL.
    // The QVariant() above is invalid and stores no row.
    QTest::newRow("null counts as N") << QVariant(QMetaType::fromType<QString>()) << fc << 1 << false << false
                                      << "You don't have priviledge to ADD in FEES COLLECTION";
    QTest::newRow("lower y silent") << QVariant("y") << fc << 2 << false << false << "";
    QTest::newRow("blank before Y silent") << QVariant(" Y") << fc << 2 << false << false << "";
    QTest::newRow("blank silent") << QVariant(" ") << fc << 4 << false << false << "";
    // The silent flag holds back the log row as well as the box.
    QTest::newRow("suppressed") << QVariant("N") << fc << 2 << true << false << "";
    QTest::newRow("lower-case module granted")
        << QVariant("Y") << "fees collection" << 3 << false << true << "";
    // The module is found whatever its case, but the message repeats it as it was passed.
    QTest::newRow("lower-case module refused") << QVariant("N") << "fees Collection" << 3 << false << false
                                               << "You don't have priviledge to SEARCH in fees Collection";
    QTest::newRow("open is LOAD") << QVariant("N") << fc << 5 << false << false
                                  << "You don't have priviledge to LOAD in FEES COLLECTION";
    QTest::newRow("print") << QVariant("N") << fc << 6 << false << false
                           << "You don't have priviledge to PRINT in FEES COLLECTION";
    QTest::newRow("delete") << QVariant("N") << fc << 4 << false << false
                            << "You don't have priviledge to DELETE in FEES COLLECTION";
    // 7 is no known action, so even a stored Y does not grant it, and the refusal is silent.
    QTest::newRow("unknown action") << QVariant("Y") << fc << 7 << false << false << "";
}

void TestRights::check() {
    QFETCH(QVariant, stored);
    QFETCH(QString, asked);
    QFETCH(int, action);
    QFETCH(bool, silent);
    QFETCH(bool, granted);
    QFETCH(QString, message);
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(7, "CLERK", 5);
    if (stored.isValid())
        sectest::setRights(7, "FEES COLLECTION", stored);
    sectest::logIn(7, "CLERK");

    // The subject is the same in every row, so the spelling checked below in Module_Name can only
    // come from asked.
    QCOMPARE(checkUserPrivilege(asked, action, QStringLiteral("FEES COLLECTION"), silent), granted);
    if (message.isEmpty()) {
        QCOMPARE(msgs->shown.size(), size_t(0));
        QCOMPARE(sectest::count("SELECT COUNT(*) FROM USER_EXCEPTIONS"), 0);
    } else {
        QCOMPARE(msgs->shown.size(), size_t(1));
        QCOMPARE(msgs->last()->text, message);
        QCOMPARE(msgs->last()->title, QStringLiteral("Security Manager"));
        QCOMPARE(msgs->last()->icon, MessageService::Icon::Critical);
        QCOMPARE(msgs->last()->buttons, MessageService::Buttons::Ok);
        db::SqlQuery q("SELECT Module_Name, ACTION_STATUS FROM USER_EXCEPTIONS");
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text("Module_Name"), asked); // as passed, not upper-cased
        // The messages in the table spell the words out, EDIT for 2 or LOAD for 5, so the
        // numbering is pinned there and not by this line.
        QCOMPARE(q.text("ACTION_STATUS"), security::actionWord(action));
        QVERIFY(!q.next());
    }
}

void TestRights::refusalLogRow() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(3, "MOHAN", 7);
    sectest::setRights(3, "FEES COLLECTION", "N");
    sectest::logIn(3, "MOHAN");
    session().computerName = "DESK-3";
    // The order is that of the columns from MB_No to RECORD_INFO read back below. All seven values
    // differ, so two swapped columns would show.
    session().audit = {"MB1", "HDD1", "10.0.0.3", "desk3.local", "5000", "10.0.0.9", "X"};
    QVERIFY(!checkUserPrivilege("FEES COLLECTION", security::Edit, QStringLiteral("FEES COLLECTION")));

    db::SqlQuery q("SELECT * FROM USER_EXCEPTIONS");
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.date("ACTION_DATE"), QDate::currentDate());
    // A 12-hour clock with two-digit parts, such as 02:05:09 PM. Just the form is compared, as the
    // exact second is not known.
    QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d [AP]M$").match(q.text("ACTION_TIME")).hasMatch());
    QCOMPARE(q.text("User_Name"), QStringLiteral("MOHAN"));
    QCOMPARE(q.text("COMPUTER_NAME"), QStringLiteral("DESK-3"));
    // The action word and the subject are each followed by a blank, so the blank at the end is
    // part of the remark.
    QCOMPARE(q.text("ADMIN_REMARK"), QStringLiteral("Invalid Attempt to EDIT FEES COLLECTION "));
    QCOMPARE(q.integer("USER_ID"), 3);
    const QStringList audit = {q.text("MB_No"),  q.text("HDD_SNO"), q.text("L_IP_ADD"),   q.text("L_Host"),
                               q.text("L_Port"), q.text("R_H_IP"),  q.text("RECORD_INFO")};
    QCOMPARE(audit, QStringList({"MB1", "HDD1", "10.0.0.3", "desk3.local", "5000", "10.0.0.9", "X"}));
}

void TestRights::typeTwoUserRefusedUserMaster() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(2, "LIBRARIAN", 2);
    sectest::setRights(2, "STUDENT BOOK ISSUE", "Y"); // rights elsewhere do not help
    sectest::logIn(2, "LIBRARIAN");
    QVERIFY(!checkUserPrivilege("USER MASTER", security::Open, QStringLiteral("USER MASTER")));
    QVERIFY(msgs->sawText("You don't have priviledge to LOAD in USER MASTER"));
    QCOMPARE(sectest::count(
                 "SELECT COUNT(*) FROM USER_EXCEPTIONS WHERE USER_ID = 2 AND Module_Name = 'USER MASTER' "
                 "AND ACTION_STATUS = 'LOAD' AND ADMIN_REMARK = 'Invalid Attempt to LOAD USER MASTER '"),
             1);
    // The same session gets a yes where a Y is stored. Naming no subject does not affect the
    // answer, as the subject serves the remark.
    QVERIFY(checkUserPrivilege("STUDENT BOOK ISSUE", security::Open, rights::kAsLastNamed));
}

void TestRights::refusalRemarkWithEmptyActiveModule() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(4, "X", 1);
    sectest::logIn(4, "X");
    // An empty string is a subject in its own right and does not mean "as last named", so the
    // remark has nothing between its last two blanks.
    QVERIFY(!checkUserPrivilege("USER RIGHTS", security::Open, QString()));
    QCOMPARE(db::SqlQuery::scalar("SELECT ADMIN_REMARK FROM USER_EXCEPTIONS").toString(),
             QStringLiteral("Invalid Attempt to LOAD  "));
}

// What a refusal's remark names: the subject of the question, or, for one that
// names nothing new, the subject the last question named, whether that one was
// asked of the security area directly or through the rights interface it installs,
// granted or refused.
void TestRights::remarkNamesTheSubject_data() {
    QTest::addColumn<bool>("throughInterface"); // the first question
    QTest::addColumn<QString>("firstModule");
    QTest::addColumn<QVariant>("firstSubject");  // invalid: the interface names the module itself
    QTest::addColumn<QVariant>("secondSubject"); // invalid: nothing new
    QTest::addColumn<QString>("remark");
    // The test stores a Y for STUDENT BOOK ISSUE and nothing for USER MASTER, so one is granted
    // and the other refused. The subject must be remembered either way.
    const QString granted = QStringLiteral("STUDENT BOOK ISSUE");
    const QString refused = QStringLiteral("USER MASTER");
    QTest::newRow("its own subject") << false << granted << QVariant("MEENA-FIRST")
                                     << QVariant("GOPAL-SECOND") << "Invalid Attempt to LOAD GOPAL-SECOND ";
    QTest::newRow("as named by a granted question") << false << granted << QVariant("MEENA-FIRST")
                                                    << QVariant() << "Invalid Attempt to LOAD MEENA-FIRST ";
    QTest::newRow("as named by a refused question") << false << refused << QVariant("MEENA-FIRST")
                                                    << QVariant() << "Invalid Attempt to LOAD MEENA-FIRST ";
    // Asked without a subject, the interface uses the module name as the subject, and the next
    // question inherits that.
    QTest::newRow("the interface names the module")
        << true << granted << QVariant() << QVariant() << "Invalid Attempt to LOAD STUDENT BOOK ISSUE ";
    QTest::newRow("the interface names a subject")
        << true << granted << QVariant("DAILY TRANSPORTATION SCHEDULE") << QVariant()
        << "Invalid Attempt to LOAD DAILY TRANSPORTATION SCHEDULE ";
}

void TestRights::remarkNamesTheSubject() {
    QFETCH(bool, throughInterface);
    QFETCH(QString, firstModule);
    QFETCH(QVariant, firstSubject);
    QFETCH(QVariant, secondSubject);
    QFETCH(QString, remark);
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(6, "CLERK", 5);
    sectest::setRights(6, "STUDENT BOOK ISSUE", "Y");
    sectest::logIn(6, "CLERK");
    // An invalid QVariant becomes kAsLastNamed. For the first question the table has this just
    // with the interface, as its direct questions name a subject.
    const rights::Subject first =
        firstSubject.isValid() ? rights::Subject(firstSubject.toString()) : rights::kAsLastNamed;
    if (throughInterface) {
        security::installRightsCheck();
        // kAsLastNamed tests as false and leads to the call with two arguments, the form in which
        // the interface names the module itself.
        if (first)
            rights::allowed(firstModule, security::Open, first);
        else
            rights::allowed(firstModule, security::Open);
        // Removed straight after the question, so the installed check does not carry over into
        // later tests.
        rights::uninstall();
    } else {
        checkUserPrivilege(firstModule, security::Open, first);
    }
    // A refused first question has left a row of its own. With it gone, the row read below can
    // only be that of the second question.
    db::SqlQuery::run(QStringLiteral("DELETE FROM USER_EXCEPTIONS"));
    const rights::Subject second =
        secondSubject.isValid() ? rights::Subject(secondSubject.toString()) : rights::kAsLastNamed;
    // The user has no rights row for FEES COLLECTION, so this is refused and logged whatever the
    // first question was.
    QVERIFY(!checkUserPrivilege("FEES COLLECTION", security::Open, second));
    db::SqlQuery q("SELECT Module_Name, ADMIN_REMARK FROM USER_EXCEPTIONS");
    q.exec();
    QVERIFY(q.next());
    // The module asked about is logged even when the remark names an older subject.
    QCOMPARE(q.text("Module_Name"), QStringLiteral("FEES COLLECTION"));
    QCOMPARE(q.text("ADMIN_REMARK"), remark);
    QVERIFY(!q.next());
}

// The user holds a Y for FEES COLLECTION, so in the last two rows it is the type, 13 or NULL, that
// causes the refusal: a Y counts only together with a known type.
void TestRights::unknownModuleAndTypeRefused_data() {
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<QString>("module");
    QTest::newRow("module without a row") << QVariant(1) << "NO SUCH MODULE";
    QTest::newRow("type without a row") << QVariant(13) << "FEES COLLECTION";
    QTest::newRow("type null") << QVariant(QMetaType::fromType<int>()) << "FEES COLLECTION";
}

void TestRights::unknownModuleAndTypeRefused() {
    QFETCH(QVariant, type);
    QFETCH(QString, module);
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(9, "ODD", type);
    sectest::setRights(9, "FEES COLLECTION", "Y");
    sectest::logIn(9, "ODD");
    QVERIFY(!checkUserPrivilege(module, security::Open, module));
    // These refusals are as loud as that for a stored N: one box and one log row.
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM USER_EXCEPTIONS"), 1);
}

// With Y stored, only the failed read can turn the answer into a no. With N the answer is no in
// any case, and the point is that the failed log write gets reported.
void TestRights::databaseErrorAnswersNo_data() {
    QTest::addColumn<QString>("breakSql");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("rights unreadable") << "DROP TABLE ROLE_MANAGER" << QVariant("Y");
    QTest::newRow("log unwritable") << "DROP TABLE USER_EXCEPTIONS" << QVariant("N");
}

void TestRights::databaseErrorAnswersNo() {
    QFETCH(QString, breakSql);
    QFETCH(QVariant, stored);
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(5, "CLERK", 5);
    sectest::setRights(5, "FEES COLLECTION", stored);
    sectest::logIn(5, "CLERK");
    // The table is dropped after the set-up, because setRights() still needs ROLE_MANAGER.
    tdb.db().exec(breakSql);
    QVERIFY(!checkUserPrivilege("FEES COLLECTION", security::Open, QStringLiteral("FEES COLLECTION")));
    // Reported: an error message box and a record in the error log.
    QVERIFY(!msgs->shown.empty());
    // The last box is examined, since the refusal may have shown its own box before the log write
    // failed.
    QVERIFY(msgs->last()->title.startsWith(QStringLiteral("Error Prompt=")));
    QFile log(dataFile("catcherr.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("CheckUserPriviledge"));
}

// shown holds the menus a type makes visible, untouched those its list leaves out, and a menu in
// neither must be listed as hidden. Type 2 lists all 14 menus, mnuLM visible and 13 hidden.
void TestRights::menuGroupTable_data() {
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("untouched");
    const QStringList unused = {"mnuHostel", "mnuTransport", "mnuTT", "mnuMedia", "mnuEvents"};
    const QStringList all = {"mnuEM", "mnusrm", "mnuFee", "mnuAcademics", "mnuLM",
                             "mnuSM", "mnuAm",  "mnuIM",  "mnuA"};
    // Type 1 shows nine menus and does not list the other five, so applying it leaves those as
    // they were.
    QTest::newRow("1") << QVariant(1) << all << unused;
    QTest::newRow("2") << QVariant(2) << QStringList{"mnuLM"} << QStringList{};
    QTest::newRow("3") << QVariant(3) << QStringList{"mnuAm"} << QStringList{};
    QTest::newRow("4") << QVariant(4) << QStringList{"mnuEM"} << QStringList{};
    QTest::newRow("5") << QVariant(5) << QStringList{"mnusrm", "mnuFee"} << QStringList{};
    QTest::newRow("6") << QVariant(6) << QStringList{"mnuAm"} << QStringList{};
    QTest::newRow("7") << QVariant(7) << QStringList{"mnuEM", "mnusrm", "mnuFee"} << QStringList{};
    QTest::newRow("8") << QVariant(8) << QStringList{"mnuEM", "mnusrm", "mnuFee", "mnuLM"} << QStringList{};
    QTest::newRow("9") << QVariant(9) << QStringList{"mnusrm", "mnuFee", "mnuLM"} << QStringList{};
    QTest::newRow("10") << QVariant(10) << QStringList{"mnuIM"} << QStringList{};
    QTest::newRow("11") << QVariant(11) << QStringList{"mnuLM", "mnuIM"} << QStringList{};
    QTest::newRow("12") << QVariant(12) << QStringList{"mnuSM"} << QStringList{};
    // Types outside 1 to 12, and no type at all, give an empty list: 14 - 14 = 0 settings.
    QTest::newRow("0") << QVariant(0) << QStringList{} << all + unused;
    QTest::newRow("13") << QVariant(13) << QStringList{} << all + unused;
    QTest::newRow("none") << QVariant() << QStringList{} << all + unused;
}

void TestRights::menuGroupTable() {
    QFETCH(QVariant, type);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, untouched);
    // toInt() on an invalid QVariant would give 0, so the missing type is passed as nullopt to
    // keep it apart from type 0.
    const auto settings =
        security::menuGroup(type.isValid() ? std::optional<int>(type.toInt()) : std::nullopt);
    const QStringList every = {"mnuEM",        "mnusrm", "mnuFee",   "mnuAcademics", "mnuLM",
                               "mnuSM",        "mnuAm",  "mnuIM",    "mnuA",         "mnuHostel",
                               "mnuTransport", "mnuTT",  "mnuMedia", "mnuEvents"};
    // The loop sees just the entries present, so a menu missing from the list shows up only in
    // this count.
    QCOMPARE(settings.size(), size_t(every.size() - untouched.size()));
    for (const auto& s : settings) {
        QVERIFY(every.contains(s.menuName));
        QVERIFY(!untouched.contains(s.menuName));
        QCOMPARE(s.visible, shown.contains(s.menuName));
    }
}

void TestRights::applyToMainWindow() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    // The first argument is the user number, the last the type. They agree for users 1 and 2, but
    // user 3 has type 13. applyMenuGroup() is given the user number.
    sectest::addUser(1, "ADMIN", 1);
    sectest::addUser(2, "LIB", 2);
    sectest::addUser(3, "ODD", 13);
    QMainWindow w;
    const QStringList names = {"mnuEM",    "mnusrm",       "mnuFee", "mnuAcademics", "mnuLM",
                               "mnuSM",    "mnuAm",        "mnuIM",  "mnuHostel",    "mnuTransport",
                               "mnuMedia", "mnuUtilities", "mnuA"};
    for (const QString& n : names) {
        QMenu* m = w.menuBar()->addMenu(n);
        m->setObjectName(n);
    }
    for (const char* n : {"mnuTT", "mnuEvents", "exit"}) // top-level items that are plain actions
        w.menuBar()->addAction(n)->setObjectName(n);
    auto visible = [&](const QString& n) {
        // QMenu::isVisible() tells whether the menu is popped up, so its entry in the bar is asked
        // through menuAction(). Other names are looked up as plain actions, so the name must be
        // one added above.
        if (auto* m = w.findChild<QMenu*>(n))
            return m->menuAction()->isVisible();
        return w.findChild<QAction*>(n)->isVisible();
    };
    // A type outside 1..12 at the first log-in keeps the menus as the window starts them.
    security::applyMenuGroup(&w, "3");
    for (const QString& n : names)
        QVERIFY(visible(n));
    // Type 2 then type 1: the five unused menus stay hidden; Tools and Exit always shown.
    security::applyMenuGroup(&w, "2");
    // mnuTT is a plain action and mnuHostel a real menu, so this shows that both kinds get hidden.
    QVERIFY(visible("mnuLM") && !visible("mnuEM") && !visible("mnuTT") && !visible("mnuHostel"));
    security::applyMenuGroup(&w, "1");
    for (const char* n :
         {"mnuEM", "mnusrm", "mnuFee", "mnuAcademics", "mnuLM", "mnuSM", "mnuAm", "mnuIM", "mnuA"})
        QVERIFY2(visible(n), n);
    // Type 2 hid these and type 1 does not list them, so the result depends on the order of the
    // two log-ins.
    for (const char* n : {"mnuHostel", "mnuTransport", "mnuTT", "mnuMedia", "mnuEvents"})
        QVERIFY2(!visible(n), n);
    // Neither name occurs in the table of menu groups, so no user type changes them.
    QVERIFY(visible("mnuUtilities") && visible("exit"));
    QVERIFY(msgs->shown.empty());
}

// QMainWindow needs a QApplication, so the main macro for GUI tests is used.
QTEST_MAIN(TestRights)
#include "tst_rights.moc"
