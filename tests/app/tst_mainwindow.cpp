/*
 * Tests the main window with its menu, the rules for choosing a firm, and the search, pick list
 * and about windows with Qt Test. Most menu tests work with recorders: the rights check set by
 * init writes each question to asked() and named(), and a screen added by registerFake writes its
 * name to opened(), so a test compares lists instead of windows. A module put into refused() is
 * denied by that check. The main window and the ScreenRegistry are single instances that outlive a
 * test, so a screen registered in one test is still there in the next. Tests that need firms or
 * students build them in a fresh TestDb through addFirm and addSchool.
 */
#include "app/Firm.h"
#include "app/MainMenu.h"
#include "app/Startup.h"
#include "app/StudentLookups.h"
#include "app/frmAbout.h"
#include "app/frmSearchAll.h"
#include "app/mdiTelvo.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/frmSearch.h"
#include "security/MenuGroup.h"
#include "setup/Screens.h"
#include "setup/frmUniversityMaster.h"
#include "students/frmStudentReAdmissionSchool.h"

#include <QtTest>
#include <QtWidgets>
#include <set>

using namespace telvo;
using app::mdiTelvo;

namespace {
void run(const QString& sql, const QVariantMap& binds = {}) {
    db::SqlQuery::run(sql, binds);
}

// The parameter bank goes into GROUP_ID. It is a QVariant so that a caller can pass a null, as
// firmRules does for its single firm.
void addFirm(int id, const QString& name, const QString& ini, const QString& board,
             const QVariant& bank = 3) {
    run(QStringLiteral(
            "INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, FIRM_NAME, UNIVERSITY_INI, UNIVERSITY_NAME, "
            "GROUP_ID) VALUES (:i, :n, :s, :b, :g)"),
        {{"i", id}, {"n", name}, {"s", ini}, {"b", board}, {"g", bank}});
}

// A database without any firm: the seeded firm's officers go with it.
void removeFirms() {
    run(QStringLiteral("DELETE FROM SANCTION_MASTER"));
    run(QStringLiteral("DELETE FROM UNIVERSITY_MASTER"));
}

// Two firms with a class and a section each, and students in them.
void addSchool() {
    // The seeded firm has to go first, because it holds the id 1 that ST MARY takes.
    run(QStringLiteral("DELETE FROM UNIVERSITY_MASTER"));
    addFirm(1, QStringLiteral("ST MARY"), QStringLiteral("SM"), QStringLiteral("CITY BOARD"));
    addFirm(2, QStringLiteral("GREEN FIELD"), QStringLiteral("GF"), QStringLiteral("STATE BOARD"));
    // An enrolment names a class and a section but no firm, so the firm of a student follows from
    // the class: 910 belongs to firm 1 and 920 to firm 2.
    run(QStringLiteral(
        "INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) VALUES (910, 'CLASS I', 1)"));
    run(QStringLiteral(
        "INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) VALUES (920, 'CLASS V', 2)"));
    run(QStringLiteral(
        "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME) VALUES (911, 910, 'A')"));
    run(QStringLiteral(
        "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME) VALUES (921, 920, 'B')"));
    // BIRTH_DAY holds the day and month as text. Using today's key gives these students a birthday
    // on whatever day the tests run.
    const QString today = app::birthdayKey(QDate::currentDate());
    // The QVariant members may be null, which stands for a value the school does not have. O'NEIL
    // has neither a birth date nor a first phone number, for the tests of gaps in the lists.
    struct Student {
        int id;
        const char* name;
        const char* father;
        QVariant dob, phone1, phone2, birthday;
    };
    const Student students[] = {
        {1, "RAM KUMAR", "SHYAM", QDate(2015, 3, 5), "98100", QVariant(), today},
        {2, "RAMESH", "MOHAN", QDate(2014, 1, 1), "98200", QVariant(), today},
        {3, "O'NEIL", "PAT", QVariant(), QVariant(), "77123", QStringLiteral("1-January")},
        {4, "ZARA", "ALI", QDate(2016, 8, 9), "98400", QVariant(), today},
        {5, "NULLSTAT", "X", QDate(2016, 8, 9), "98500", QVariant(), today},
    };
    for (const Student& s : students) {
        db::SqlQuery q(
            QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME, F_NAME, DOB, PHONE1, "
                           "PHONE2, BIRTH_DAY) VALUES (:i, :n, :f, :d, :p1, :p2, :b)"));
        q.bind("i", s.id).bind("n", s.name).bind("f", s.father).bind("b", s.birthday);
        // A null date is bound with its type, and the phone numbers below with the default type of
        // bindNull.
        s.dob.isNull() ? q.bindNull("d", QMetaType::QDate) : q.bind("d", s.dob.toDate());
        s.phone1.isNull() ? q.bindNull("p1") : q.bind("p1", s.phone1);
        s.phone2.isNull() ? q.bindNull("p2") : q.bind("p2", s.phone2);
        q.exec();
    }
    struct Enrolment {
        int sem, student, course, section;
        const char* reg;
        QVariant status;
    };
    // The status decides which enrolments count as current. FRESH, FAIL and the small-letter old
    // do, TC and a null do not, so RAMESH and NULLSTAT stay out of the search and the birthday
    // count. ZARA has two current enrolments and appears twice.
    const Enrolment enrolments[] = {
        {1, 1, 910, 911, "R001", QStringLiteral("FRESH")}, {2, 2, 910, 911, "R002", QStringLiteral("TC")},
        {3, 3, 920, 921, "G7", QStringLiteral("FAIL")},    {4, 4, 910, 911, "R004", QStringLiteral("FRESH")},
        {5, 4, 910, 911, "R005", QStringLiteral("old")},   {6, 5, 910, 911, "R006", QVariant()},
    };
    for (const Enrolment& e : enrolments) {
        db::SqlQuery q(
            QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, COURSE_ID, SEMESTER_ID, "
                           "REG_NO, STUDENT_STATUS) VALUES (:s, :st, :c, :se, :r, :x)"));
        q.bind("s", e.sem).bind("st", e.student).bind("c", e.course).bind("se", e.section).bind("r", e.reg);
        e.status.isNull() ? q.bindNull("x") : q.bind("x", e.status);
        q.exec();
    }
}

// The name is made from the id, so 301 becomes U301. No password is stored, as this user is not
// logged in.
void addUserOfType(int id, int type) {
    run(QStringLiteral(
            "INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, STATUS) VALUES (:i, :n, :t, "
            "'Active')"),
        {{"i", id}, {"n", QStringLiteral("U%1").arg(id)}, {"t", type}});
}

// Tells whether f reached the end of the program, which the handler set by init reports by
// throwing ProgramEnded.
bool ends(const std::function<void()>& f) {
    try {
        f();
        return false;
    } catch (const ProgramEnded&) {
        return true;
    }
}

// Records which registered screens were opened.
QStringList& opened() {
    // Made on first use and kept until the process ends, like the three lists below, so init has
    // to empty them before each test.
    static QStringList o;
    return o;
}
// The rights asked through the program's rights check, "MODULE/action", and the modules refused.
QStringList& asked() {
    static QStringList a;
    return a;
}
// Filled by a test with module names to deny. It is read when a question is asked, so emptying it
// grants the right again at once.
QStringList& refused() {
    static QStringList r;
    return r;
}
// What each question asked named as the work in hand; "(nothing new)" for rights::kAsLastNamed.
QStringList& named() {
    static QStringList n;
    return n;
}
// The lambda holds a copy of the name, since it stays in the registry long after this call has
// returned.
void registerFake(const QString& name) {
    ui::ScreenRegistry::instance().add(name, [name](QWidget*) { opened() << name; });
}
} // namespace

// The slots run in the order they are declared and the registry keeps what they add. A later test
// can therefore not count on a certain screen being unregistered.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Sets up the recorders for each test and each data row: the end of the program throws, the
    // lists are empty and every right is granted.
    void init() {
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
        opened().clear();
        asked().clear();
        // Every right granted, each one asked recorded with what it named.
        rights::install([](const QString& module, int action, const rights::Subject& subject) {
            asked() << QStringLiteral("%1/%2").arg(module).arg(action);
            // A question without a subject still adds an entry, so named() stays in step with
            // asked(), one entry for each question.
            named() << subject.value_or(QStringLiteral("(nothing new)"));
            // The refusal goes by the module alone, whatever the action.
            return !refused().contains(module);
        });
        refused().clear();
        named().clear();
    }
    // The rights check stays installed; the next init puts its own in place.
    void cleanup() { setEndProgramHandler({}); }

    void menusPerUserType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("shown");
        // Menus that depend on the type of the user. mnuUtilities and exit are missing here
        // because the test expects them to be visible for every type.
        const QStringList nine{"mnuEM", "mnusrm", "mnuFee", "mnuAcademics", "mnuLM",
                               "mnuSM", "mnuAm",  "mnuIM",  "mnuA"};
        const QStringList off{"mnuHostel", "mnuTransport", "mnuTT", "mnuMedia", "mnuEvents"};
        // Types 1 and 13 expect the same list, as the test makes all menus visible beforehand and
        // neither type hides any.
        QTest::newRow("1") << 1 << nine + off; // the switched-off menus keep their state
        QTest::newRow("2") << 2 << QStringList{"mnuLM"};
        QTest::newRow("3") << 3 << QStringList{"mnuAm"};
        QTest::newRow("6") << 6 << QStringList{"mnuAm"};
        QTest::newRow("8") << 8 << QStringList{"mnuEM", "mnusrm", "mnuFee", "mnuLM"};
        QTest::newRow("12") << 12 << QStringList{"mnuSM"};
        QTest::newRow("13 changes nothing") << 13 << nine + off;
    }
    void menusPerUserType() {
        QFETCH(int, type);
        QFETCH(QStringList, shown);
        test::TestDb tdb;
        addUserOfType(301, type);
        auto& main = mdiTelvo::instance();
        // The window keeps its menus from the row before, so all of them are shown first. What is
        // hidden afterwards is then the work of applyMenuGroup for this type.
        for (const auto& t : app::topMenus())
            main.setMenuVisible(QLatin1String(t.name), true);
        security::applyMenuGroup(&main, QStringLiteral("301"));
        for (const auto& t : app::topMenus()) {
            const QString name = QLatin1String(t.name);
            // These two have to stay visible for each type, so that a user can always leave the
            // program.
            const bool always = name == QLatin1String("mnuUtilities") || name == QLatin1String("exit");
            QVERIFY2(main.isMenuVisible(name) == (always || shown.contains(name)), qPrintable(name));
            // The menus nothing switches on can never be chosen.
            if (main.isMenuVisible(name))
                QCOMPARE(main.menuAction(name)->isEnabled(), !t.switchedOff);
        }
    }

    void everyModuleAskedIsARightThatExists() {
        test::TestDb tdb;
        std::set<QString> modules;
        int checks = 0;
        for (const auto& e : app::menuEntries()) {
            const QString module = QLatin1String(e.module);
            // The module and the action go together: an entry has both or neither, so an entry
            // with an action but no name for its right fails here.
            QCOMPARE(module.isEmpty(), e.action == 0);
            if (module.isEmpty())
                continue;
            ++checks;
            modules.insert(module);
            // Both sides are compared in capitals, so a difference in case between the menu and
            // SUB_MENU_MASTER does not matter.
            const int found =
                db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM SUB_MENU_MASTER WHERE "
                                                    "UPPER(SUB_MENU_NAME) = UPPER(:m)"),
                                     {{QStringLiteral("m"), module}})
                    .toInt();
            QVERIFY2(found > 0, qPrintable(module));
        }
        // The menu's rights vocabulary: 152 checks over 148 module names.
        QCOMPARE(checks, 152);
        // Fewer names than checks, because some modules are asked by more than one entry: 152 -
        // 148 leaves 4 repeats. A new menu entry with a right changes one or both numbers.
        QCOMPARE(int(modules.size()), 148);
    }

    // Every entry that opens a window names a window that is registered once
    // every area has registered its screens, in either edition; an entry
    // whose screen is not built yet is left disabled by the menu.
    void everyEntryNamesARegisteredWindowOrIsDisabled() {
        test::TestDb tdb;
        app::registerAllScreens();
        auto& main = mdiTelvo::instance();
        const auto& reg = ui::ScreenRegistry::instance();
        QStringList built;
        // Some entries open a different screen for a school than for a college, so the whole menu
        // is gone through once for each kind.
        for (const QString& kind : {QStringLiteral("SCHOOL"), QStringLiteral("COLLEGE")}) {
            session().institutionKind = kind;
            // Has to follow the change of kind, because whether an entry is enabled depends on the
            // screen it would open.
            main.refreshMenuStates();
            for (const auto& e : app::menuEntries()) {
                const QString name = QLatin1String(e.name);
                QAction* a = main.menuAction(name);
                const QString screen = app::screenFor(e, kind);
                // Passes over entries with nothing to look up: those without an action in the
                // window, those without a screen for this kind, and the top menus themselves.
                if (!a || screen.isEmpty() || name == QLatin1String(e.top))
                    continue;
                // built gathers the screens of both kinds, possibly more than once, which does no
                // harm as it is just searched.
                if (reg.has(screen))
                    built << screen;
                else
                    QVERIFY2(!a->isEnabled(), qPrintable(name + QLatin1Char(' ') + screen));
            }
        }
        // The screens built so far, each reached from its entry.
        for (const char* w : {"frmStudentSchool", "rptStudentList", "rptFeesDayBookSummary", "frmGroupMaster",
                              "frmLedgerMaster", "frmFeeMenu", "frmUniversityMaster", "frmSetupUser",
                              "frmCastMaster", "frmStudentFees"})
            QVERIFY2(built.contains(QLatin1String(w)), w);
        // The entries asking no right open nothing through a check.
        QVERIFY(asked().isEmpty());
    }

    // The menu asks the right its entry names, once; refused, the screen does not open.
    void theMenuAsksTheRightOfItsEntry_data() {
        // right is written the way asked() records it, module, slash and action, and is empty for
        // an entry that opens without a question.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("right");
        QTest::newRow("group master") << "mnuAmasterAccountsGroupMaster"
                                      << "GROUP MASTER/5";
        QTest::newRow("student list") << "mnusrmreportstudentList"
                                      << "STUDENT LIST/6";
        QTest::newRow("daily collection") << "mnusrmreportDayBook"
                                          << "DAILY FEES COLLECTION REPORT/6";
        QTest::newRow("firms") << "mnuASetupUniversities"
                               << "FIRM MASTER/5";
        QTest::newRow("category master") << "mnuAmasterCast"
                                         << "CAST MASTER/5";
        QTest::newRow("no right") << "mnuAmasterStudentsFeeHeads"
                                  << "";
    }
    void theMenuAsksTheRightOfItsEntry() {
        QFETCH(QString, item);
        QFETCH(QString, right);
        const app::MenuEntry* e = app::findMenuEntry(item);
        QVERIFY(e);
        session().institutionKind = QStringLiteral("SCHOOL");
        const QString screen = app::screenFor(*e, session().institutionKind);
        // Replaces the real window by a recorder, so that opening it adds a line to opened() and
        // shows nothing.
        registerFake(screen);
        const QStringList expected = right.isEmpty() ? QStringList() : QStringList{right};
        // Takes the part before the slash, so "GROUP MASTER/5" denies GROUP MASTER. An empty right
        // adds an empty name, which stops nothing because no question is asked.
        refused() << right.section(QLatin1Char('/'), 0, 0);
        // Denied, the entry must report failure unless it asks no right at all. The two lines
        // below check that the question came once and that the screen stayed shut.
        QCOMPARE(app::runMenuEntry(*e, nullptr), right.isEmpty());
        QCOMPARE(asked(), expected);
        QCOMPARE(opened().isEmpty(), !right.isEmpty());
        // The second run has the right granted. asked() is emptied too, so that one question is
        // again the whole list.
        refused().clear();
        asked().clear();
        QVERIFY(app::runMenuEntry(*e, nullptr));
        QCOMPARE(asked(), expected);
        QCOMPARE(opened().last(), screen);
    }

    void itemsFollowTheRegistry() {
        test::TestDb tdb;
        auto& main = mdiTelvo::instance();
        registerFake(QStringLiteral("frmItemMaster"));
        // Enabling is worked out when this is called, so a screen registered since then needs it
        // before its entry can be used.
        main.refreshMenuStates();
        QVERIFY(main.menuAction(QStringLiteral("mnuAmasterInventoryItemMaster"))->isEnabled());
        // An entry whose screen is not registered (yet) is disabled.
        for (const app::MenuEntry& e : app::menuEntries())
            if (*e.screen && !*e.college && !ui::ScreenRegistry::instance().has(QLatin1String(e.screen))) {
                // The conditions above pick an entry that has one screen for both kinds and is not
                // registered. One such entry is enough, hence the break, and if every screen is
                // registered there is nothing to check.
                QVERIFY2(!main.menuAction(QLatin1String(e.name))->isEnabled(), e.name);
                break;
            }
        // An entry without a handler stays in sight but cannot be chosen.
        QVERIFY(!main.menuAction(QStringLiteral("mnuAcademicsReportMarksheets"))->isEnabled()); // no handler
        QVERIFY(main.menuAction(QStringLiteral("mnuAcademicsReportMarksheets"))->isVisible());
        QVERIFY(main.menuAction(QStringLiteral("mnuUtilitiesExit"))->isEnabled());
        QCOMPARE(main.menuAction(QStringLiteral("mnuUtilitiesAboutUs"))->shortcut(),
                 QKeySequence(Qt::Key_F1));
        // Goes the way of a click: the action runs the entry, the right is granted and the
        // recorder notes the screen.
        main.menuAction(QStringLiteral("mnuAmasterInventoryItemMaster"))->trigger();
        QCOMPARE(opened(), QStringList{QStringLiteral("frmItemMaster")});
    }

    // "Student Re-Admission" opens, once "STUDENT RE ADMISSION" may be opened,
    // the re-admission screen of the installation's kind, modally.
    void reAdmissionEntryOpensTheEditionOfTheKind_data() {
        // Both kinds ask the same right; the kind decides the name of the window and the words of
        // the label for the course.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("courseLabel");
        QTest::newRow("school") << "SCHOOL"
                                << "frmStudentReAdmissionSchool"
                                << "Class:";
        QTest::newRow("college") << "COLLEGE"
                                 << "frmStudentReAdmission"
                                 << "Course :";
    }
    void reAdmissionEntryOpensTheEditionOfTheKind() {
        QFETCH(QString, kind);
        QFETCH(QString, window);
        QFETCH(QString, courseLabel);
        test::TestDb tdb;
        ScriptedMessagesGuard msgs;
        app::registerAllScreens();
        // Takes the place of the check from init for this test. It has no subject parameter, since
        // what the question names is not looked at here.
        rights::install([](const QString& module, int action) {
            asked() << QStringLiteral("%1/%2").arg(module).arg(action);
            return !refused().contains(module);
        });
        session().institutionKind = kind;
        const app::MenuEntry* e = app::findMenuEntry(QStringLiteral("mnusrmMasterReAdmission"));
        QVERIFY(e);
        QCOMPARE(QLatin1String(e->caption), QLatin1String("Student Re-Admission"));
        // runMenuEntry hands back no window, so it is looked up among the visible top-level
        // widgets. Both editions are the same class and are told apart by their object name.
        auto shown = [&window]() -> students::frmStudentReAdmissionSchool* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == window && w->isVisible())
                    return qobject_cast<students::frmStudentReAdmissionSchool*>(w);
            return nullptr;
        };
        // Denied first: the question is asked, but no window may appear.
        refused() << QStringLiteral("STUDENT RE ADMISSION");
        QVERIFY(!app::runMenuEntry(*e, nullptr));
        QCOMPARE(asked(), QStringList{QStringLiteral("STUDENT RE ADMISSION/5")});
        QVERIFY(!shown());
        refused().clear();
        QVERIFY(app::runMenuEntry(*e, nullptr));
        students::frmStudentReAdmissionSchool* s = shown();
        QVERIFY(s);
        QVERIFY(s->isModal());
        QCOMPARE(s->edition().college, kind == QLatin1String("COLLEGE"));
        QCOMPARE(s->findChild<QLabel*>(QStringLiteral("lblCourse"))->text(), courseLabel);
        // The window is modal and would block the others if it were left open.
        s->close();
        // The kind belongs to the shared session, so it is set back after the college row.
        session().institutionKind = QStringLiteral("SCHOOL");
    }

    void screenForKind_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("screen");
        QTest::newRow("admission school") << "mnusrmMasterAdmission"
                                          << "SCHOOL"
                                          << "frmStudentSchool";
        QTest::newRow("admission college") << "mnusrmMasterAdmission"
                                           << "COLLEGE"
                                           << "frmStudentMaster";
        // The kind is compared with its case. The small-letter school is neither kind, and the
        // admission entry then has no screen at all.
        QTest::newRow("admission lower case") << "mnusrmMasterAdmission"
                                              << "school"
                                              << "";
        QTest::newRow("upgrade college") << "mnusrmMasterResultsFinalization"
                                         << "COLLEGE"
                                         << "frmStudentSemChange";
        QTest::newRow("form fee school") << "mnusrmMasterFormProspectusFee"
                                         << "SCHOOL"
                                         << "frmStudentEnquiryFeeSch";
        // This entry treats a kind it does not know differently: it opens the screen without Sch
        // in its name instead of none.
        QTest::newRow("form fee lower case") << "mnusrmMasterFormProspectusFee"
                                             << "school"
                                             << "frmStudentEnquiryFee";
        // An entry with one screen opens it whatever the kind, even when the kind is written in
        // small letters.
        QTest::newRow("single screen") << "mnuAmasterCity"
                                       << "school"
                                       << "frmCityMaster";
        QTest::newRow("no handler") << "mnusmReportsSalaryStatement"
                                    << "SCHOOL"
                                    << "";
    }
    void screenForKind() {
        QFETCH(QString, item);
        QFETCH(QString, kind);
        QFETCH(QString, screen);
        const app::MenuEntry* e = app::findMenuEntry(item);
        // An item that is not in the menu table gives a null pointer, so this has to come before e
        // is used.
        QVERIFY(e);
        QCOMPARE(app::screenFor(*e, kind), screen);
    }

    // What an entry's rights question names as the work in hand (the log of a
    // refusal quotes it): the module, a caption of the entry's own, or nothing
    // new, so that the log names what was named last.
    void menuQuestionNamesItsSubject_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("subjects");
        QTest::newRow("module itself") << "mnuAmasterCity" << QStringList{"CITY MASTER"};
        QTest::newRow("enquiry form print") << "mnusrmMasterEnquiryFormPrint" << QStringList{"ENQUIRY FORM"};
        QTest::newRow("enquiry receipt print")
            << "mnusrmMasterEnquiryReceipt" << QStringList{"ENQUIRY RECEIPT PRINTING"};
        QTest::newRow("re-admission") << "mnusrmMasterReAdmission" << QStringList{"STUDENT RE-ADMISSION"};
        QTest::newRow("admission names nothing new")
            << "mnusrmMasterAdmission" << QStringList{"(nothing new)"};
        QTest::newRow("no check asks nothing") << "mnuUtilitiesBirthdays" << QStringList{};
    }
    void menuQuestionNamesItsSubject() {
        QFETCH(QString, item);
        QFETCH(QStringList, subjects);
        const app::MenuEntry* e = app::findMenuEntry(item);
        QVERIFY(e);
        // The admission entry has a screen per kind, so without a valid kind there would be
        // nothing to open.
        session().institutionKind = QStringLiteral("SCHOOL");
        const QString screen = app::screenFor(*e, session().institutionKind);
        registerFake(screen);
        QVERIFY(app::runMenuEntry(*e, nullptr));
        // The exact lists show that the screen opened once and that the question, where there is
        // one, was asked once with the right name.
        QCOMPARE(opened(), QStringList{screen});
        QCOMPARE(named(), subjects);
    }

    void aFailingScreenNeverCrashesTheProgram_data() {
        QTest::addColumn<int>("kind");
        // The number picks what the screen throws: 0 a DbError, 1 a std::runtime_error, 2 a plain
        // int.
        QTest::newRow("database error") << 0;
        QTest::newRow("standard exception") << 1;
        QTest::newRow("anything else") << 2;
    }
    void aFailingScreenNeverCrashesTheProgram() {
        QFETCH(int, kind);
        QTemporaryDir dir;
        // A folder of its own, so that the catcherr.txt found at the end was written in this row.
        setDataDir(dir.path());
        ScriptedMessagesGuard msgs;
        // Puts a function that throws in place of the screen. The entry below leads to it through
        // the registry, as it would to a real screen.
        ui::ScreenRegistry::instance().add(QStringLiteral("frmGroupsMaster"), [kind](QWidget*) {
            if (kind == 0)
                throw db::DbError::from(QSqlError(QStringLiteral("Unable to execute statement"),
                                                  QStringLiteral("no such table: ITEM_GROUPS"),
                                                  QSqlError::StatementError, QStringLiteral("1")));
            if (kind == 1)
                throw std::runtime_error("bad state");
            // An int does not derive from std::exception, so just a handler that catches
            // everything can stop it.
            throw 42;
        });
        // Starts as true and is set to false inside the lambda, which shows that the lambda was
        // entered.
        bool ended = true;
        QVERIFY(!ends([&] {
            ended = false;
            QVERIFY(!app::runMenuEntry(*app::findMenuEntry(QStringLiteral("mnuAmasterInventoryItemGroups")),
                                       nullptr));
        }));
        QVERIFY(!ended);
        // One message for each failure, neither silence nor the same error told twice.
        QCOMPARE(int(msgs->shown.size()), 1);
        QVERIFY(msgs->shown[0].title.startsWith(QStringLiteral("Error Prompt=")));
        QVERIFY(QFile::exists(dataFile(QStringLiteral("catcherr.txt"))));
    }

    void endOfSession_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("endsProgram");
        QTest::newRow("no") << int(MessageService::Answer::No) << false;
        QTest::newRow("yes") << int(MessageService::Answer::Yes) << true;
    }
    void endOfSession() {
        QFETCH(int, answer);
        QFETCH(bool, endsProgram);
        // The top menu exit and the entry in the utilities menu have to behave the same.
        for (const char* item : {"exit", "mnuUtilitiesExit"}) {
            // A guard for each round, so the queued answer and the last message belong to this
            // entry.
            ScriptedMessagesGuard msgs;
            msgs->answers.push_back(MessageService::Answer(answer));
            QCOMPARE(ends([&] { app::runMenuEntry(*app::findMenuEntry(QLatin1String(item)), nullptr); }),
                     endsProgram);
            QCOMPARE(msgs->last()->text, QStringLiteral("Do You want to end this Session..."));
            QCOMPARE(msgs->last()->title, QStringLiteral("Close Window"));
            QCOMPARE(msgs->last()->icon, MessageService::Icon::None);
            QCOMPARE(msgs->last()->buttons, MessageService::Buttons::YesNo);
        }
    }

    void closingAndAnsweringNoKeepsTheWindow() {
        test::TestDb tdb;
        ScriptedMessagesGuard msgs;
        msgs->answers.push_back(MessageService::Answer::No);
        auto& main = mdiTelvo::instance();
        // With a firm already chosen, the firm rules have nothing to do when the window is
        // activated, so no firm window gets in the way.
        session().currentFirmId = 1;
        main.show();
        ui::showChild(new QWidget);
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        // close() gives false because the answer No rejects it.
        QVERIFY(!main.close());
        // The child window is closed all the same; just the main window stays. The check waits, as
        // the child may go away later through the event loop.
        QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 0);
        QVERIFY(main.isVisible());
        QVERIFY(msgs->sawText(QStringLiteral("Do You want to end this Session...")));
        main.hide();
    }

    void clipboardIsEmptiedWhileTheMainWindowLives() {
        auto& main = mdiTelvo::instance();
        QVERIFY(main.clipboardTimer().isActive());
        QCOMPARE(main.clipboardTimer().interval(), 500);
        QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
        // The timer fires every 500 ms, so 1500 ms leave room for about three turns.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QString(), 1500);
    }

    void oneCopyOfAScreen() {
        auto& main = mdiTelvo::instance();
        auto* first = new QLabel(QStringLiteral("one"));
        // The object name is what makes two windows the same screen; the text of the labels
        // differs on purpose.
        first->setObjectName(QStringLiteral("frmSameScreen"));
        ui::showChild(first);
        auto* second = new QLabel(QStringLiteral("two"));
        second->setObjectName(QStringLiteral("frmSameScreen"));
        // A QPointer turns null when its object is deleted, so the test can see that the second
        // copy was thrown away and not merely hidden.
        QPointer<QLabel> secondPtr(second);
        ui::showChild(second);
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        // The window already open is brought to the front in place of the new one.
        QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), first);
        QTRY_VERIFY(secondPtr.isNull());
        // The area belongs to the shared main window, so the label is removed before the next test
        // counts children.
        main.mdiArea()->closeAllSubWindows();
    }

    void firmRules_data() {
        QTest::addColumn<int>("firms"); // 0 none, 1 one firm (id 7), 2 placeholder firm 1, 3 two firms
        QTest::addColumn<int>("chosenBefore");
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("firmAfter");
        QTest::addColumn<QString>("panel");
        QTest::newRow("no firm") << 0 << 0 << int(app::FirmRule::NoFirm) << 0 << "";
        // The id 7 shows that the id is read from the table and not taken to be 1. The firm has no
        // code, so the brackets in the panel are empty.
        QTest::newRow("single firm whose id is not 1")
            << 1 << 0 << int(app::FirmRule::TookSingle) << 7 << "SUNRISE ()";
        QTest::newRow("placeholder") << 2 << 0 << int(app::FirmRule::TookPlaceholder) << 1
                                     << "NAME OF YOUR ORGANIZATION (ORG)";
        QTest::newRow("two firms") << 3 << 0 << int(app::FirmRule::MustChoose) << 0 << "";
        // A firm chosen earlier stays, although there are two to choose from.
        QTest::newRow("two firms, one chosen") << 3 << 2 << int(app::FirmRule::Nothing) << 2 << "";
    }
    void firmRules() {
        QFETCH(int, firms);
        QFETCH(int, chosenBefore);
        QFETCH(int, rule);
        QFETCH(int, firmAfter);
        QFETCH(QString, panel);
        test::TestDb tdb;
        // The placeholder is the seeded firm itself, so case 2 leaves the database as it is and
        // the others begin by emptying it.
        if (firms != 2)
            removeFirms();
        // Neither a code nor a bank is given: the null goes into GROUP_ID, and a single firm must
        // be taken even so.
        if (firms == 1)
            addFirm(7, QStringLiteral("SUNRISE"), QString(), QStringLiteral("BOARD"),
                    QVariant(QMetaType(QMetaType::Int)));
        if (firms == 3) {
            addFirm(1, QStringLiteral("ST MARY"), QStringLiteral("SM"), QStringLiteral("B"));
            addFirm(2, QStringLiteral("GREEN FIELD"), QStringLiteral("GF"), QStringLiteral("B"));
        }
        session().currentFirmId = chosenBefore;
        QCOMPARE(int(app::applyFirmRules()), rule);
        QCOMPARE(session().currentFirmId, firmAfter);
        // The panel is compared just in the rows where the rules took a firm.
        if (!panel.isEmpty())
            QCOMPARE(app::firmPanelText(), panel);
    }

    void mainWindowFirmRules_data() {
        QTest::addColumn<bool>("noFirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("subject");
        QTest::newRow("placeholder") << false << ""
                                     << "FIRM MASTER";
    }
    void mainWindowFirmRules() {
        QFETCH(bool, noFirm);
        QFETCH(QString, message);
        QFETCH(QString, subject);
        test::TestDb tdb;
        ScriptedMessagesGuard msgs;
        registerFake(QStringLiteral("frmUniversityMaster"));
        if (noFirm)
            removeFirms();
        auto& main = mdiTelvo::instance();
        // The rules take the placeholder firm and then open the firm master, after asking the
        // right to it, so that its name can be changed.
        main.applyFirmRules();
        QCOMPARE(opened(), QStringList{QStringLiteral("frmUniversityMaster")});
        QCOMPARE(asked(), QStringList{QStringLiteral("FIRM MASTER/5")});
        QCOMPARE(named(), QStringList{subject});
        if (message.isEmpty()) {
            QVERIFY(msgs->shown.empty());
            QCOMPARE(main.panelText(2), QStringLiteral("NAME OF YOUR ORGANIZATION (ORG)"));
        } else {
            QCOMPARE(msgs->last()->text, message);
            QCOMPARE(msgs->last()->icon, MessageService::Icon::Information);
        }
        // Once a firm is chosen the rules do nothing more.
        opened().clear();
        // The first call has put the placeholder in the session, so this one finds a firm chosen
        // and opens nothing.
        main.applyFirmRules();
        QCOMPARE(opened().isEmpty(), !noFirm);
    }

    // The first start: no firm in the database and a user without any right to
    // "FIRM MASTER". The real firm master opens adding a firm, saves it without
    // asking a right, and the next activation takes the new firm.
    void noFirmStartAddsTheFirstFirmWithoutRights() {
        test::TestDb tdb;
        ScriptedMessagesGuard msgs;
        // This replaces the recording check from init, so the rights are those of the database,
        // where user 7 is given none.
        setup::registerScreens(); // installs the program's rights check
        removeFirms();
        run(QStringLiteral(
            "INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID) VALUES (7, 'CLERK', 5)"));
        session().currentUserId = QStringLiteral("7");
        session().currentFirmId = 0;
        auto& main = mdiTelvo::instance();
        QString stateSeen;
        bool saved = false;
        // applyFirmRules does not return while the modal firm window is open. A timer of 0 ms set
        // beforehand fires inside the event loop of that window and plays the user.
        QTimer::singleShot(0, [&] {
            auto* firms = qobject_cast<setup::frmUniversityMaster*>(QApplication::activeModalWidget());
            // Without the window stateSeen stays empty and saved stays false, so the test fails
            // after the call instead of using a null pointer here.
            if (!firms)
                return;
            stateSeen = firms->state() == setup::frmUniversityMaster::State::Adding ? QStringLiteral("adding")
                                                                                    : QStringLiteral("other");
            firms->findChild<QLineEdit*>(QStringLiteral("txtUniversityName"))
                ->setText(QStringLiteral("CBSE"));
            firms->findChild<QLineEdit*>(QStringLiteral("txtFirmName"))
                ->setText(QStringLiteral("St. Mary's"));
            firms->findChild<QLineEdit*>(QStringLiteral("txtFirmCode"))->setText(QStringLiteral("SM1"));
            auto* bank = firms->findChild<QComboBox*>(QStringLiteral("cboBank"));
            // The bank has to be chosen too before the firm is saved.
            bank->setCurrentIndex(0);
            firms->clickAdd(); // Save
            // Back to Idle means that the firm was accepted; a refused save would leave the window
            // adding.
            saved = firms->state() == setup::frmUniversityMaster::State::Idle;
            // Closing the window is what lets applyFirmRules below return.
            firms->clickClose();
        });
        // Whatever happens, no modal window is left waiting.
        QTimer::singleShot(5000, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        main.applyFirmRules();
        QCOMPARE(stateSeen, QStringLiteral("adding"));
        QVERIFY(saved);
        // One firm was added, and no row in USER_EXCEPTIONS was needed to give the user a right
        // for it.
        QCOMPARE(db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM UNIVERSITY_MASTER")).toInt(), 1);
        QCOMPARE(db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM USER_EXCEPTIONS")).toInt(), 0);
        QVERIFY(msgs->sawText(
            QStringLiteral("You need to update the name of Board/University you are affiliated to...")));
        // No message came from the rights check: the clerk saved the firm without being turned
        // away.
        for (const auto& m : msgs->shown)
            QVERIFY2(m.title != QLatin1String("Security Manager"), qPrintable(m.text));
        main.applyFirmRules(); // the next activation carries on with the new firm
        // The table holds a single firm here, so its id can be read without a condition.
        QCOMPARE(session().currentFirmId,
                 db::SqlQuery::scalar(QStringLiteral("SELECT UNIVERSITY_ID FROM UNIVERSITY_MASTER")).toInt());
        QCOMPARE(main.panelText(2), app::firmPanelText());
        QVERIFY(!session().firmName.isEmpty());
    }

    void firmChoiceDialog() {
        test::TestDb tdb;
        addSchool();
        ScriptedMessagesGuard msgs;
        // Set before the dialog is made, because the label takes its word from the kind.
        session().institutionKind = QStringLiteral("SCHOOL");
        app::frmUniversity dlg;
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("lblUniversity"))->text(),
                 QStringLiteral("SELECT SCHOOL"));
        auto* list = dlg.findChild<QComboBox*>(QStringLiteral("cboUniversity"));
        QCOMPARE(list->count(), 2);
        // Nothing is selected at first, so OK refuses and the session keeps its firm.
        QVERIFY(!dlg.ok());
        QCOMPARE(msgs->last()->text, QStringLiteral("Please Select University"));
        QCOMPARE(msgs->last()->title, QStringLiteral("Can't leave blank..."));
        list->setCurrentIndex(1);
        // The id and the name of the firm reach the session together, and from the selected entry,
        // here the second.
        QVERIFY(dlg.ok());
        QCOMPARE(session().currentFirmId, 2);
        QCOMPARE(session().firmName, QStringLiteral("GREEN FIELD"));
        // Leaving the choice without a firm ends the program.
        QVERIFY(ends([&] { dlg.cancel(); }));
    }

    void birthdays() {
        // The day has no leading zero and the month is written out in full, the same form that
        // BIRTH_DAY is stored in.
        QCOMPARE(app::birthdayKey(QDate(2024, 6, 1)), QStringLiteral("1-June"));
        QCOMPARE(app::birthdayKey(QDate(2024, 3, 15)), QStringLiteral("15-March"));
        test::TestDb tdb;
        // Counted before addSchool, which shows that the seeded database adds no birthdays of its
        // own.
        QCOMPARE(app::countBirthdays(QDate::currentDate()), 0);
        addSchool();
        // RAM KUMAR once, ZARA twice (two current enrolments); the TC and the NULL status do not count.
        QCOMPARE(app::countBirthdays(QDate::currentDate()), 3);
    }

    void globalSearch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // The rows come back in the order of the names. RAMESH and NULLSTAT are missing because of
        // their status.
        QTest::newRow("empty lists every current enrolment")
            << "" << QStringList{"O'NEIL", "RAM KUMAR", "ZARA", "ZARA"};
        // RAMESH begins with the same letters but has the status TC, so one name is left.
        QTest::newRow("beginning of a name, any case") << "ram" << QStringList{"RAM KUMAR"};
        QTest::newRow("blanks around are ignored") << "  ram  " << QStringList{"RAM KUMAR"};
        QTest::newRow("inner blank is searched") << "RAM K" << QStringList{"RAM KUMAR"};
        // The text is matched from the beginning of each field, so a surname in the middle of a
        // name is not found.
        QTest::newRow("middle only finds nothing") << "KUMAR" << QStringList{};
        QTest::newRow("apostrophe") << "o'n" << QStringList{"O'NEIL"};
        // A firm or board name finds all its current students; O'NEIL is the one enrolled with
        // firm 2.
        QTest::newRow("firm name") << "GREEN" << QStringList{"O'NEIL"};
        QTest::newRow("board name") << "STATE" << QStringList{"O'NEIL"};
        QTest::newRow("second phone") << "771" << QStringList{"O'NEIL"};
        // R001, R004 and R005 match and are current. R002 and R006 match too but are left out by
        // their status, which leaves RAM KUMAR and ZARA twice.
        QTest::newRow("registration number") << "R00" << QStringList{"RAM KUMAR", "ZARA", "ZARA"};
        // The quotes stay part of the searched text. If they reached the statement itself, the row
        // would list every student.
        QTest::newRow("quote trick") << "x' OR '1'='1" << QStringList{};
    }
    void globalSearch() {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        test::TestDb tdb;
        addSchool();
        const auto rows = app::searchStudents(text);
        QStringList got;
        for (const auto& r : rows)
            got << r[0];
        QCOMPARE(got, names);
    }

    void globalSearchWindow_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("classHeader");
        QTest::addColumn<QString>("sectionHeader");
        QTest::newRow("school") << "SCHOOL"
                                << "CLASS"
                                << "SEC";
        QTest::newRow("college") << "COLLEGE"
                                 << "COURSE"
                                 << "SEM";
    }
    void globalSearchWindow() {
        QFETCH(QString, kind);
        QFETCH(QString, classHeader);
        QFETCH(QString, sectionHeader);
        test::TestDb tdb;
        addSchool();
        // Set before the window is made, since two of its headings depend on the kind.
        session().institutionKind = kind;
        app::frmSearchAll w;
        w.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QStringLiteral("o'"));
        // Called directly, so the test does not depend on when the window itself starts a search.
        w.fillSearch();
        QTableWidget* g = w.list();
        QCOMPARE(g->columnCount(), 11);
        QCOMPARE(g->horizontalHeaderItem(3)->text(), classHeader);
        QCOMPARE(g->horizontalHeaderItem(4)->text(), sectionHeader);
        QVERIFY(g->columnWidth(1) > g->columnWidth(2)); // "NAME" and 55 spaces
        QCOMPARE(g->rowCount(), 1);
        // A star stands where O'NEIL has no value. The last two cells are the ids of the student
        // and the enrolment, both 3 in addSchool.
        const QStringList expected{"1",   "O'NEIL", "G7",          "CLASS V", "B", "*",
                                   "PAT", "*",      "GREEN FIELD", "3",       "3"};
        for (int c = 0; c < expected.size(); ++c)
            QCOMPARE(ui::gridText(g, 0, c), expected[c]);
        w.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QStringLiteral("ZZZ"));
        // A search that finds nothing has to take the row of the search before away.
        w.fillSearch();
        QCOMPARE(g->rowCount(), 0);
    }

    void pickList_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        // Rows are counted from 0 and the years start with 2000-2001, so 2005-2006 is row 5.
        QTest::newRow("name beginning") << "2005" << 5;
        QTest::newRow("blanks ignored") << "  2005 " << 5;
        // The code is searched as well as the name: the years are ordered by id from 1, so the
        // code 3 is in row 2.
        QTest::newRow("code") << "3" << 2;
        QTest::newRow("empty text is the first row") << "" << 0;
        QTest::newRow("no match keeps the selection") << "zz" << 7;
    }
    void pickList() {
        QFETCH(QString, typed);
        QFETCH(int, row);
        test::TestDb tdb;
        ui::frmSearch dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Search Criteira"));
        // The typed part of the query is a bound value; a quote in it is only data.
        dlg.load(QStringLiteral(
                     "SELECT FIN_YR_ID, FIN_YEAR FROM FIN_YEARS WHERE FIN_YEAR LIKE :p OR FIN_YEAR = :q "
                     "ORDER BY FIN_YR_ID"),
                 {{QStringLiteral("p"), QStringLiteral("20%")},
                  {QStringLiteral("q"), QStringLiteral("x' OR 'a'='a")}});
        QCOMPARE(dlg.grid()->currentRow(), 0);
        // A QLineEdit reports a change just when its text differs. Without this step, setting the
        // empty text below would change nothing and the selection would stay on row 7 instead of
        // moving to row 0.
        dlg.searchBox()->setText(QStringLiteral("#")); // matches nothing
        // Moves off the first row, so that a search for the empty text has to move it back and one
        // without a match can be seen to leave it alone.
        dlg.grid()->setCurrentCell(7, 0);
        dlg.searchBox()->setText(typed);
        QCOMPARE(dlg.grid()->currentRow(), row);
        dlg.ok();
        QVERIFY(dlg.picked());
        // The pick is the selected row, with column 0 as the code and column 1 as the name.
        QCOMPARE(dlg.picked()->code, ui::gridText(dlg.grid(), row, 0));
        QCOMPARE(dlg.picked()->name, ui::gridText(dlg.grid(), row, 1));
        // Cancel has to drop what OK had already picked, or the caller would take a choice that
        // was withdrawn.
        dlg.cancel();
        QVERIFY(!dlg.picked());
    }

    void pickListEdges() {
        test::TestDb tdb;
        ui::frmSearch dlg;
        // Two rows are enough to have a first and a last one, and the NULL gives both an empty
        // name.
        dlg.load(
            QStringLiteral("SELECT FIN_YR_ID, NULL FROM FIN_YEARS WHERE FIN_YR_ID <= 2 ORDER BY FIN_YR_ID"));
        // Down on the last row keeps the highlight there; Up on the first keeps it on the first.
        dlg.grid()->setFocus();
        dlg.grid()->setCurrentCell(1, 0);
        QTest::keyClick(dlg.grid(), Qt::Key_Down);
        // The selected row is told by its background colour. The other row has to be white again,
        // so that just one is marked.
        QCOMPARE(dlg.grid()->item(1, 0)->background().color(), QColor(107, 107, 248));
        QCOMPARE(dlg.grid()->item(0, 0)->background().color(), QColor(Qt::white));
        dlg.grid()->setCurrentCell(0, 0);
        QTest::keyClick(dlg.grid(), Qt::Key_Up);
        // Read from the second column this time, as the colour covers the whole row and not one
        // cell.
        QCOMPARE(dlg.grid()->item(0, 1)->background().color(), QColor(107, 107, 248));
        // A row whose name is empty hands back its code and "".
        dlg.grid()->setCurrentCell(1, 0);
        dlg.ok();
        // picked() holds a value although the name is empty; a caller must test whether there is a
        // pick, not whether it has a name.
        QVERIFY(dlg.picked());
        QCOMPARE(dlg.picked()->code, QStringLiteral("2"));
        QCOMPARE(dlg.picked()->name, QString());
        // A query without rows: OK hands back nothing.
        ui::frmSearch empty;
        // A dialog of its own, so that no earlier pick can be left in it.
        empty.load(QStringLiteral("SELECT FIN_YR_ID, FIN_YEAR FROM FIN_YEARS WHERE FIN_YR_ID < 0"));
        empty.ok();
        QVERIFY(!empty.picked());
    }

    void aboutBox() {
        QTemporaryDir dir;
        // A folder of its own, so that the log read further down holds just what this test caused.
        setDataDir(dir.path());
        settings().clear();
        ScriptedMessagesGuard msgs;
        // With no firm name the label ends after its first word and the blank.
        session().firmName.clear();
        app::frmAbout about;
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("For "));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("T E L V O"));
        auto* licence = about.findChild<QPlainTextEdit*>(QStringLiteral("txtULA"));
        auto* terms = about.findChild<QPushButton*>(QStringLiteral("cmdTerms"));
        auto* close = about.findChild<QPushButton*>(QStringLiteral("cmdClose"));
        // isHidden tells the state set on the widget itself. isVisible would be false for all
        // three, because the window is not shown in this test.
        QVERIFY(licence->isHidden() && !terms->isHidden() && close->isHidden());
        // Swaps the view: the licence and the button to close it appear, and the button for the
        // terms goes away. Closing turns it back, so the box can be opened again.
        terms->click();
        QVERIFY(!licence->isHidden() && terms->isHidden() && !close->isHidden());
        close->click();
        QVERIFY(licence->isHidden() && !terms->isHidden() && close->isHidden());
        QVERIFY(app::systemInformationText().contains(QLatin1String(qVersion())));
        // A configured program that is no absolute executable is not run: logged and reported.
        settings().setValue(QStringLiteral("SystemInfoProgram"), QStringLiteral("sysinfo; rm -rf /"));
        about.startSysInfo();
        QCOMPARE(msgs->last()->text, QStringLiteral("System Information Is Unavailable At This Time"));
        QFile log(dataFile(QStringLiteral("RUNNERerr.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The file is read without translating line ends and split at the line feed, so each line
        // keeps its carriage return, as the comparison of the second line expects.
        const QList<QByteArray> lines = log.readAll().split('\n');
        QVERIFY(lines[0].startsWith(" Error Prompt= 0--"));
        QCOMPARE(lines[1], QByteArray(" ============ \r"));
        // The settings are shared, so the refused program must not stay in them.
        settings().clear();
    }
};

// Makes the main function with a QApplication and runs the slots above; the moc file has to follow
// in this source file, where the class is declared.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
