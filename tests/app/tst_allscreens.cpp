// Opens every registered screen the way the menu does, inside the main window
// on a 1366x768 desktop, and checks that it fits and that it closes cleanly with
// Esc and with its Close button, leaving no window or empty frame behind. A
// screen joins this test by registering itself with the screen registry.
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
#include <memory>

using namespace telvo;

namespace {

const QSize kDesktop(1366, 768);

// Names at the longest their columns take, so the lists and combo boxes of
// every screen are filled with text that would widen a careless window.
void addLongNames() {
    const QString longName(255, QLatin1Char('W'));
    const QString name100(100, QLatin1Char('M'));
    db::SqlQuery::run(
        QStringLiteral(
            "INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) VALUES (901, :n, 1)"),
        {{QStringLiteral("n"), longName}});
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME) VALUES "
                       "(901, 901, :n)"),
        {{QStringLiteral("n"), name100}});
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME) VALUES (901, :n)"),
        {{QStringLiteral("n"), name100}});
}

// User 1, the administrator, with every right on every module.
void grantEverything() {
    db::SqlQuery::run(QStringLiteral("DELETE FROM ROLE_MANAGER WHERE USER_ID = 1"));
    db::SqlQuery::run(QStringLiteral("DELETE FROM USER_MASTER WHERE USER_ID = 1"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, UNIVERSITY_ID, "
                       "STATUS) VALUES (1, 'ADMIN', 1, 1, 'Active')"));
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, SEARCH_STATUS, "
        "DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) SELECT 100000 + SUB_MENU_ID, 1, SUB_MENU_ID, 'Y', 'Y', "
        "'Y', "
        "'Y', 'Y', 'Y' FROM SUB_MENU_MASTER"));
}

// The window a screen lives in: its MDI frame, or the screen itself.
QWidget* frameOf(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        return sub;
    return w->window();
}

QAbstractButton* closeButton(QWidget* screen) {
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled())
            continue;
        const QString name = b->objectName().toLower();
        QString caption = b->text();
        caption.remove(QLatin1Char('&'));
        caption = caption.trimmed();
        if (name == QLatin1String("cmdclose") || name == QLatin1String("cmdexit") ||
            caption == QLatin1String("Close") || caption == QLatin1String("Exit"))
            return b;
    }
    // A screen whose closing button is its Cancel (the fee-card and due-fee
    // screens) closes with it; a message-like window (About) with its OK.
    for (const char* name : {"cmdCancel", "cmdOK"})
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() &&
                b->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return b;
    return nullptr;
}

// Top-level windows other than the main window that are still on screen.
QStringList strayWindows() {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &app::mdiTelvo::instance() && !qobject_cast<QMenu*>(w))
            out << QStringLiteral("%1(%2)").arg(QLatin1String(w->metaObject()->className()), w->objectName());
    return out;
}

QStringList frames() {
    QStringList out;
    for (QMdiSubWindow* sub : app::mdiTelvo::instance().mdiArea()->subWindowList())
        out << QStringLiteral("%1 [%2]").arg(sub->windowTitle(), sub->widget() ? sub->widget()->objectName()
                                                                               : QStringLiteral("empty"));
    return out;
}

void flushDeletes() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

enum class How { Esc, CloseButton };

// What was found of one opened screen.
struct Seen {
    QString screen;     // class and object name
    QString fitProblem; // empty when it fits
    QString closeProblem;
    bool modal = false;
};

// Checks the opened screen and closes it as asked.
void inspectAndClose(QWidget* screen, How how, Seen& seen) {
    seen.screen =
        QStringLiteral("%1(%2)").arg(QLatin1String(screen->metaObject()->className()), screen->objectName());
    QWidget* frame = frameOf(screen);
    const QRect desk(QPoint(0, 0), kDesktop);
    QRect where = frame->frameGeometry();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        const QRect area = sub->mdiArea()->viewport()->rect();
        const QSize least = screen->minimumSizeHint();
        if (least.width() > area.width() || least.height() > area.height())
            seen.fitProblem = QStringLiteral("cannot be smaller than %1x%2, the work area is %3x%4")
                                  .arg(least.width())
                                  .arg(least.height())
                                  .arg(area.width())
                                  .arg(area.height());
        else if (!area.contains(sub->geometry()))
            seen.fitProblem = QStringLiteral("frame %1,%2 %3x%4 outside the work area %5x%6")
                                  .arg(sub->x())
                                  .arg(sub->y())
                                  .arg(sub->width())
                                  .arg(sub->height())
                                  .arg(area.width())
                                  .arg(area.height());
    } else if (screen->minimumSizeHint().width() > kDesktop.width() ||
               screen->minimumSizeHint().height() > kDesktop.height()) {
        seen.fitProblem = QStringLiteral("cannot be smaller than %1x%2")
                              .arg(screen->minimumSizeHint().width())
                              .arg(screen->minimumSizeHint().height());
    } else if (where.width() > kDesktop.width() || where.height() > kDesktop.height() ||
               !desk.contains(where)) {
        seen.fitProblem = QStringLiteral("window %1,%2 %3x%4 off a 1366x768 desktop")
                              .arg(where.x())
                              .arg(where.y())
                              .arg(where.width())
                              .arg(where.height());
    }
    if (how == How::Esc) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != screen->window())
            target = screen;
        QTest::keyClick(target, Qt::Key_Escape);
    } else if (QAbstractButton* b = closeButton(screen)) {
        b->click();
    } else if (qobject_cast<QMdiSubWindow*>(frame)) {
        // A report screen without a button of its own closes with its frame's close box.
        frame->close();
    } else {
        seen.closeProblem = QStringLiteral("no Close button");
        frame->close();
    }
}

} // namespace

class TestAllScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_messages;

private slots:
    void initTestCase() {
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
        m_db = std::make_unique<test::TestDb>();
        m_messages = std::make_unique<ScriptedMessagesGuard>();
        session().currentUserId = QStringLiteral("1");
        session().currentUserName = QStringLiteral("ADMIN");
        session().currentFirmId = 1;
        addLongNames();
        grantEverything();
        app::registerAllScreens();
        auto& main = app::mdiTelvo::instance();
        main.setGeometry(QRect(QPoint(0, 0), kDesktop));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    }
    void cleanupTestCase() {
        delete &app::mdiTelvo::instance();
        m_messages.reset();
        m_db.reset();
        setEndProgramHandler({});
    }

    // A failing screen leaves nothing to the next one.
    void cleanup() {
        app::mdiTelvo::instance().mdiArea()->closeAllSubWindows();
        for (QMdiSubWindow* sub : app::mdiTelvo::instance().mdiArea()->subWindowList())
            delete sub;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &app::mdiTelvo::instance() && !qobject_cast<QMenu*>(w))
                w->close();
        flushDeletes();
    }

    void everyScreen_data() {
        QTest::addColumn<QString>("name");
        const QStringList names = ui::ScreenRegistry::instance().names();
        QVERIFY(names.size() > 20);
        for (const QString& n : names)
            QTest::newRow(qPrintable(n)) << n;
    }
    void everyScreen() {
        QFETCH(QString, name);
        auto& main = app::mdiTelvo::instance();
        main.activateWindow();
        for (How how : {How::Esc, How::CloseButton, How::Esc}) {
            Seen seen;
            // A modal screen runs its own loop inside the opener: it is checked
            // and closed from there. Any further modal window it opens is closed too.
            QTimer poll;
            poll.setInterval(20);
            bool handled = false;
            connect(&poll, &QTimer::timeout, this, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal)
                    return;
                if (!handled) {
                    handled = true;
                    seen.modal = true;
                    inspectAndClose(modal, how, seen);
                } else if (auto* d = qobject_cast<QDialog*>(modal)) {
                    d->reject();
                } else {
                    modal->close();
                }
            });
            poll.start();
            const int before = int(main.mdiArea()->subWindowList().size());
            try {
                ui::ScreenRegistry::instance().open(name, &main);
            } catch (const ProgramEnded&) {
                QFAIL("the screen ended the program");
            }
            flushDeletes();
            if (!seen.modal) {
                const auto subs = main.mdiArea()->subWindowList();
                QWidget* screen = nullptr;
                if (subs.size() > before)
                    screen = subs.last()->widget();
                else
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible() && w != &main && !qobject_cast<QMenu*>(w))
                            screen = w;
                if (!screen)
                    QSKIP("the screen opens nothing by itself (a dialog of another screen or a refusal)");
                QVERIFY2(!screen->isHidden(), qPrintable(name));
                inspectAndClose(screen, how, seen);
                flushDeletes();
            }
            poll.stop();
            QVERIFY2(seen.fitProblem.isEmpty(), qPrintable(name + QStringLiteral(": ") + seen.fitProblem));
            QVERIFY2(seen.closeProblem.isEmpty(),
                     qPrintable(seen.screen + QStringLiteral(": ") + seen.closeProblem));
            QVERIFY2(frames().isEmpty(), qPrintable(seen.screen + QStringLiteral(" left frames: ") +
                                                    frames().join(QStringLiteral(", "))));
            QVERIFY2(strayWindows().isEmpty(), qPrintable(seen.screen + QStringLiteral(" left windows: ") +
                                                          strayWindows().join(QStringLiteral(", "))));
        }
    }
};

int main(int argc, char** argv) {
    // A 1366x768 desktop for the offscreen platform.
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
    TestAllScreens t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_allscreens.moc"
