// The application's focus changes reach a screen (or a helper of it) only
// while the screen is whole: deleting a screen moves the focus off the field
// being deleted after the screen's own destructor has run, and a handler run
// then would work on a half-destroyed screen (in a Debug build Qt stops the
// program there; the sanitizers report a bad downcast or a freed member).
#include "platform/ui/FocusWatch.h"

#include <QtTest>
#include <QtWidgets>

using namespace telvo;

namespace {

// What the handlers saw, kept outside the objects that go.
struct Log {
    int whole = 0;    // changes handled while the screen was whole
    int afterEnd = 0; // changes handled after the screen's own destructor ran
    bool ended = false;
};

// A screen of two fields whose handler is its own member function, as the
// entry screens have it; its destructor marks the log, so a change handled
// later is seen.
class WatchingScreen : public QWidget {
    Q_OBJECT
public:
    explicit WatchingScreen(Log& log) : m_log(log) {
        auto* l = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        l->addWidget(first);
        l->addWidget(second);
        ui::watchFocus(this, [this](QWidget* old, QWidget* now) { changed(old, now); });
    }
    ~WatchingScreen() override { m_log.ended = true; }
    QLineEdit* first;
    QLineEdit* second;

private:
    void changed(QWidget*, QWidget*) { ++(m_log.ended ? m_log.afterEnd : m_log.whole); }
    Log& m_log;
};

// A helper of a screen that watches for it (as the leave checks do) and may
// be deleted before the screen.
class Helper : public QObject {
public:
    Helper(QWidget* screen, Log& log) : QObject(screen), m_log(log) {
        ui::watchFocus(screen, this, [this](QWidget*, QWidget*) { ++m_log.whole; });
    }
    ~Helper() override { m_log.ended = true; }

private:
    Log& m_log;
};

bool activate(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

} // namespace

class TestFocusWatch : public QObject {
    Q_OBJECT
private slots:
    // How the screen goes, with the focus in one of its fields: deleted at
    // once, or later (as a closed window with WA_DeleteOnClose is); a window
    // of its own or inside another window (an MDI frame) that stays.
    void noChangeAfterTheScreenEnds_data() {
        QTest::addColumn<bool>("later");
        QTest::addColumn<bool>("inside");
        QTest::newRow("deleted") << false << false;
        QTest::newRow("deleteLater") << true << false;
        QTest::newRow("deleted inside a window") << false << true;
        QTest::newRow("deleteLater inside a window") << true << true;
    }
    void noChangeAfterTheScreenEnds() {
        QFETCH(bool, later);
        QFETCH(bool, inside);
        Log log;
        QWidget outer;
        auto* screen = new WatchingScreen(log);
        QWidget* shown = screen;
        if (inside) {
            auto* l = new QVBoxLayout(&outer);
            l->addWidget(new QLineEdit(&outer));
            l->addWidget(screen);
            shown = &outer;
        }
        QVERIFY(activate(*shown));
        screen->first->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), screen->first);
        const int before = log.whole;
        screen->second->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), screen->second);
        QVERIFY(log.whole > before); // the watch works while the screen is whole
        if (later) {
            screen->deleteLater();
            QTRY_VERIFY(log.ended);
        } else {
            delete screen;
        }
        QVERIFY(log.ended);
        QCOMPARE(log.afterEnd, 0);
    }

    // A helper deleted while its screen lives hears no more changes.
    void helperDeletedBeforeItsScreen() {
        Log log;
        QWidget screen;
        auto* l = new QVBoxLayout(&screen);
        auto* a = new QLineEdit(&screen);
        auto* b = new QLineEdit(&screen);
        l->addWidget(a);
        l->addWidget(b);
        auto* helper = new Helper(&screen, log);
        QVERIFY(activate(screen));
        a->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), a);
        delete helper;
        const int seen = log.whole;
        b->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), b);
        a->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), a);
        QCOMPARE(log.whole, seen);
    }

    // The test the watch makes of a widget in its destruction.
    void stillOfClass() {
        QTableWidget grid;
        QVERIFY(ui::stillOfClass(&grid, &QTableWidget::staticMetaObject));
        QVERIFY(ui::stillOfClass(&grid, &QWidget::staticMetaObject));
        QVERIFY(!ui::stillOfClass(&grid, &QComboBox::staticMetaObject));
        QVERIFY(!ui::stillOfClass(nullptr, &QWidget::staticMetaObject));
        // Seen from a child deleted by the grid's base destructor, the grid is no
        // longer a table.
        QWidget* g = new QTableWidget;
        auto* child = new QObject(g);
        bool wasTable = true;
        QObject::connect(child, &QObject::destroyed,
                         [&] { wasTable = ui::stillOfClass(g, &QTableWidget::staticMetaObject); });
        delete g;
        QVERIFY(!wasTable);
    }
};

QTEST_MAIN(TestFocusWatch)
#include "tst_focuswatch.moc"
