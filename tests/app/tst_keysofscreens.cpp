// Two rules of the keys, on every registered screen opened the way the menu
// opens it:
// - Enter presses a focused button the program's keys press with Enter:
//   every line-adding Ins ("cmdInsert", "cmdIns") is such a button, and
//   every such button, focused, is clicked by Enter exactly once.
// - A figure box passed over by Tab without a key shows what it shows once
//   the same text is typed into it and left: its "once left" form hangs on
//   the focus leaving, not on a text changed.
// A screen joins this test by registering itself with the screen registry.
#include "ScreenControls.h"
#include "ScreenWalk.h"
#include "platform/ui/EnterPresses.h"
#include "platform/ui/FigureBox.h"

#include <QtTest>
#include <QtWidgets>

using namespace telvo;

namespace {

using test::FramesEnabled;
using test::nameOf;

// A line-adding Ins button, by the name its screen gives it.
bool isInsButton(const QAbstractButton* b) {
    return b->objectName().compare(QLatin1String("cmdInsert"), Qt::CaseInsensitive) == 0 ||
           b->objectName().compare(QLatin1String("cmdIns"), Qt::CaseInsensitive) == 0;
}

// A box that holds a figure, or one with a once-left form, that takes typing.
bool isTypedFigureBox(QLineEdit* e) {
    return !e->isReadOnly() && e->echoMode() == QLineEdit::Normal &&
           (test::isFigureBox(e) || ui::hasOnceLeftForm(e));
}

void focusBox(QWidget* w) {
    w->window()->activateWindow();
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

void settle() {
    QTest::qWait(5);
    QCoreApplication::processEvents();
}

// Each Enter-pressed button of the screen, focused, takes one Enter as one
// click; every Ins of the screen is one. Returns the faults.
QStringList pressEachWithEnter(QWidget* screen) {
    QStringList faults;
    QList<QPointer<QAbstractButton>> marked;
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
        if (isInsButton(b) && !ui::pressesOnEnter(b))
            faults << QStringLiteral("%1: Enter does not press it").arg(nameOf(b));
        if (ui::pressesOnEnter(b))
            marked << b;
    }
    QPointer<QWidget> alive(screen);
    for (const QPointer<QAbstractButton>& b : std::as_const(marked)) {
        if (!alive || !b)
            break; // a press closed the screen
        const FramesEnabled frames(b);
        if (!b->isVisible() || !b->isEnabled())
            continue;
        focusBox(b);
        if (!b->hasFocus()) {
            faults << QStringLiteral("%1: takes no focus").arg(nameOf(b));
            continue;
        }
        const QString name = nameOf(b);
        QSignalSpy clicked(b.data(), &QAbstractButton::clicked);
        QTest::keyClick(b, Qt::Key_Return);
        settle();
        if (clicked.count() != 1)
            faults << QStringLiteral("%1: Enter clicked it %2 times").arg(name).arg(clicked.count());
    }
    return faults;
}

// The box passed over by Tab untouched, and then the same text typed into
// it with the keys and the box left by Tab: both show the same. Returns the
// fault, or nothing.
QString passOverUntouched(QLineEdit* e) {
    const FramesEnabled frames(e);
    if (!e->isVisible() || !e->isEnabled())
        return {};
    const QString opened = e->text();
    focusBox(e);
    if (!e->hasFocus())
        return {};
    QTest::keyClick(e, Qt::Key_Tab);
    settle();
    const QString untouched = e->text();
    // The same text typed: the box emptied with the keys, the text typed
    // again (an empty one as a key typed and taken back).
    e->setText(opened);
    focusBox(e);
    if (!e->hasFocus() || !e->isEnabled())
        return {};
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    if (opened.isEmpty()) {
        QTest::keyClick(e, Qt::Key_5);
        QTest::keyClick(e, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(e, opened);
    }
    QTest::keyClick(e, Qt::Key_Tab);
    settle();
    const QString typed = e->text();
    e->setText(opened);
    if (untouched != typed)
        return QStringLiteral("holding \"%1\", passed over shows \"%2\", typed and left \"%3\"")
            .arg(opened, untouched, typed);
    return {};
}

} // namespace

class TestKeysOfScreens : public QObject {
    Q_OBJECT
    test::ScreenWalk m_walk;

private slots:
    void initTestCase() { QVERIFY(m_walk.startAsAdministrator()); }
    void cleanupTestCase() { m_walk.close(); }
    void cleanup() { test::ScreenWalk::closeScreens(); }

    void enterPressesFocusedButtons_data() { test::addRowPerScreen(); }
    void enterPressesFocusedButtons() {
        QFETCH(QString, name);
        QStringList faults;
        const test::ScreenWalk::Opened opened = test::ScreenWalk::openAsTheMenuDoes(
            name, [&](QWidget* screen, bool) { faults = pressEachWithEnter(screen); });
        if (opened.endedProgram)
            QFAIL("the screen ended the program");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void untouchedFigureBoxesShowTheirForm_data() { test::addRowPerScreen(); }
    void untouchedFigureBoxesShowTheirForm() {
        QFETCH(QString, name);
        QStringList faults;
        const test::ScreenWalk::Opened opened =
            test::ScreenWalk::openAsTheMenuDoes(name, [&](QWidget* screen, bool) {
                for (QLineEdit* e : screen->findChildren<QLineEdit*>())
                    if (isTypedFigureBox(e))
                        if (const QString fault = passOverUntouched(e); !fault.isEmpty())
                            faults << QStringLiteral("%1: %2").arg(nameOf(e), fault);
            });
        if (opened.endedProgram)
            QFAIL("the screen ended the program");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

int main(int argc, char** argv) {
    return test::runOnDesk<TestKeysOfScreens>(argc, argv);
}

#include "tst_keysofscreens.moc"
