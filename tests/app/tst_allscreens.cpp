// Opens every registered screen the way the menu does, inside the main window
// on a 1366x768 desktop, and checks that it fits and that it closes cleanly with
// Esc and with its Close button, leaving no window or empty frame behind. A
// screen joins this test by registering itself with the screen registry.
#include "ScreenWalk.h"
#include "platform/db/SqlQuery.h"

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
        if (test::isOtherWindow(w))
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
    test::ScreenWalk m_walk;

private slots:
    void initTestCase() {
        m_walk.openDatabase();
        test::ScreenWalk::logInAsAdministrator();
        addLongNames();
        QVERIFY(m_walk.showMainWindow());
    }
    void cleanupTestCase() { m_walk.close(); }

    // A failing screen leaves nothing to the next one.
    void cleanup() { test::ScreenWalk::closeScreens(); }

    void everyScreen_data() { test::addRowPerScreen(); }
    void everyScreen() {
        QFETCH(QString, name);
        for (How how : {How::Esc, How::CloseButton, How::Esc}) {
            Seen seen;
            bool hidden = false;
            const test::ScreenWalk::Opened opened =
                test::ScreenWalk::openAsTheMenuDoes(name, [&](QWidget* screen, bool modal) {
                    seen.modal = modal;
                    if (!modal && screen->isHidden())
                        hidden = true;
                    else
                        inspectAndClose(screen, how, seen);
                });
            if (opened.endedProgram)
                QFAIL("the screen ended the program");
            if (!opened.screen)
                QSKIP("the screen opens nothing by itself (a dialog of another screen or a refusal)");
            QVERIFY2(!hidden, qPrintable(name));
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
    return test::runOnDesk<TestAllScreens>(argc, argv);
}

#include "tst_allscreens.moc"
