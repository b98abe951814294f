#pragma once
// The walk of every registered screen shared by the tests that open them all:
// a test database with the administrator granted every right, the main window
// on a 1366x768 desktop, each screen opened the way the menu opens it, and
// everything it left closed before the next one.
#include "app/Startup.h"
#include "app/mdiTelvo.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/ScreenRegistry.h"

#include <QtTest>
#include <QtWidgets>
#include <functional>
#include <memory>

namespace telvo::test {

// User 1, the administrator, with every right on every module.
inline void grantEverything() {
    db::SqlQuery::run(QStringLiteral("DELETE FROM ROLE_MANAGER WHERE USER_ID = 1"));
    db::SqlQuery::run(QStringLiteral("DELETE FROM USER_MASTER WHERE USER_ID = 1"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, UNIVERSITY_ID, "
                       "STATUS) VALUES (1, 'ADMIN', 1, 1, 'Active')"));
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, SEARCH_STATUS, "
        "DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) SELECT 100000 + SUB_MENU_ID, 1, SUB_MENU_ID, 'Y', 'Y', "
        "'Y', 'Y', 'Y', 'Y' FROM SUB_MENU_MASTER"));
}

// One row, "name", per registered screen: the data of a test that visits
// every screen.
inline void addRowPerScreen() {
    QTest::addColumn<QString>("name");
    const QStringList names = ui::ScreenRegistry::instance().names();
    QVERIFY(names.size() > 20);
    for (const QString& n : names)
        QTest::newRow(qPrintable(n)) << n;
}

// Lets the deletions of closed windows (and the events they post) run out.
inline void flushDeletes() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Lets the events of a click or an opening (a refusal's deferred focus, a
// closed window's deletion, a window shown a moment later) run out.
inline void settle() {
    flushDeletes();
    QTest::qWait(10);
}

// A window the program shows besides the main window (not a menu).
inline bool isOtherWindow(const QWidget* w) {
    return w->isVisible() && w != &app::mdiTelvo::instance() && !qobject_cast<const QMenu*>(w);
}

// A modal window put away: a dialog rejected, any other window closed.
inline void dismiss(QWidget* modal) {
    if (auto* d = qobject_cast<QDialog*>(modal))
        d->reject();
    else
        modal->close();
}

// The test database, the scripted message service and the main window that
// every registered screen opens in. A test calls open() in initTestCase
// (seeding rows of its own between the database and the main window as it
// needs), close() in cleanupTestCase and closeScreens() in cleanup.
class ScreenWalk {
public:
    // The database with ADMIN granted everything, the program's end made an exception.
    void openDatabase() {
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
        m_db = std::make_unique<TestDb>();
        m_messages = std::make_unique<ScriptedMessagesGuard>();
        grantEverything();
    }
    // The session of that administrator, working in firm 1.
    static void logInAsAdministrator() {
        session().currentUserId = QStringLiteral("1");
        session().currentUserName = QStringLiteral("ADMIN");
        session().currentFirmId = 1;
    }
    // Every screen registered and the main window shown on the desktop; false
    // when it never showed.
    bool showMainWindow() {
        app::registerAllScreens();
        auto& main = app::mdiTelvo::instance();
        main.setGeometry(QRect(0, 0, 1366, 768));
        main.show();
        return QTest::qWaitForWindowExposed(&main);
    }
    // The three together: the database, the administrator's session and the
    // main window with every screen; false when the window never showed.
    bool startAsAdministrator() {
        openDatabase();
        logInAsAdministrator();
        return showMainWindow();
    }
    void close() {
        delete &app::mdiTelvo::instance();
        m_messages.reset();
        m_db.reset();
        setEndProgramHandler({});
    }

    ScriptedMessages& messages() { return **m_messages; }

    // What one screen left: its frames and any other window.
    static void closeScreens() {
        app::mdiTelvo::instance().mdiArea()->closeAllSubWindows();
        for (QMdiSubWindow* sub : app::mdiTelvo::instance().mdiArea()->subWindowList())
            delete sub;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (isOtherWindow(w))
                w->close();
        flushDeletes();
    }

    // What opening a screen came to.
    struct Opened {
        QWidget* screen = nullptr; // the screen visited; none when it opened nothing by itself
        bool modal = false;        // it ran its own loop inside the opener
        bool endedProgram = false; // opening or visiting it ended the program
    };

    // Opens the registered screen `name` the way the menu does and calls
    // `visit` once with it. A modal screen runs its own loop inside the
    // opener: it is visited from there and put away after; any other modal
    // window (a print preview, a window the visit opened) is put away as it
    // shows. A screen that is no modal is the frame it opened in the main
    // window, or else the window it showed.
    static Opened openAsTheMenuDoes(const QString& name,
                                    const std::function<void(QWidget*, bool modal)>& visit) {
        auto& main = app::mdiTelvo::instance();
        main.activateWindow();
        Opened opened;
        QPointer<QWidget> modalScreen;
        // Two timers: the one that visits is not called again while its
        // visit runs, the one that closes other windows still is.
        QTimer finder, closer;
        finder.setInterval(20);
        closer.setInterval(20);
        QObject::connect(&finder, &QTimer::timeout, &finder, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modalScreen)
                return;
            finder.stop();
            modalScreen = modal;
            opened.screen = modal;
            opened.modal = true;
            visit(modal, true);
            if (modalScreen)
                dismiss(modalScreen);
        });
        QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == modalScreen || (!modalScreen && finder.isActive()))
                return;
            dismiss(modal);
        });
        finder.start();
        closer.start();
        const int before = int(main.mdiArea()->subWindowList().size());
        try {
            ui::ScreenRegistry::instance().open(name, &main);
            settle();
            if (!opened.modal) {
                finder.stop();
                const auto subs = main.mdiArea()->subWindowList();
                if (subs.size() > before)
                    opened.screen = subs.last()->widget();
                else
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (isOtherWindow(w))
                            opened.screen = w;
                if (opened.screen) {
                    visit(opened.screen, false);
                    flushDeletes();
                }
            }
        } catch (const ProgramEnded&) {
            opened.endedProgram = true;
        }
        return opened;
    }

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_messages;
};

// Runs the test object T on a 1366x768 desktop of the offscreen platform,
// the least the program is laid out for (unless another platform is asked for).
template <class T> int runOnDesk(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
        f.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1366, "height": 768,
                    "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})");
    f.close();
    if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")) ||
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    T t;
    return QTest::qExec(&t, argc, argv);
}

} // namespace telvo::test
