#include "platform/core/MessageService.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"

#include <QtTest>
#include <QtWidgets>

using namespace telvo;
using namespace telvo::ui;

namespace {

// Clicks the box's text just before character `at`.
void clickAt(DateEdit* box, int at) {
    QLineEdit* edit = box->findChild<QLineEdit*>();
    const int y = edit->height() / 2;
    for (int x = 0; x < edit->width(); ++x)
        if (edit->cursorPositionAt(QPoint(x, y)) == at) {
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x + 1, y));
            QCoreApplication::processEvents();
            return;
        }
    QFAIL("no place in the box for that character");
}

// Types a script into the box: plain characters as keys, and {Home}, {End},
// {Left}, {Right}, {Up}, {Down}, {Backspace}, {SelectAll} and {Click n} (a
// click before character n).
void typeScript(DateEdit* box, const QString& script) {
    static const QMap<QString, Qt::Key> keys = {
        {"Home", Qt::Key_Home},           {"End", Qt::Key_End},      {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right},         {"Up", Qt::Key_Up},        {"Down", Qt::Key_Down},
        {"Backspace", Qt::Key_Backspace}, {"PageUp", Qt::Key_PageUp}};
    for (int i = 0; i < script.size(); ++i) {
        if (script.at(i) != QLatin1Char('{')) {
            QTest::keyClick(box, script.at(i).toLatin1());
            continue;
        }
        const int close = script.indexOf(QLatin1Char('}'), i);
        const QString token = script.mid(i + 1, close - i - 1);
        i = close;
        if (token == QLatin1String("SelectAll"))
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        else if (token.startsWith(QLatin1String("Click ")))
            clickAt(box, token.mid(6).toInt());
        else
            QTest::keyClick(box, keys.value(token));
    }
}

struct Form {
    QWidget window;
    DateEdit* box;
    QLineEdit* next;
    QPushButton* show;
    int runs = 0;
    QDate ranOn;

    explicit Form(const QDate& start) {
        box = new DateEdit(start, &window);
        next = new QLineEdit(&window);
        show = new QPushButton(QStringLiteral("&Show"), &window);
        auto* lay = new QVBoxLayout(&window);
        lay->addWidget(box);
        lay->addWidget(next);
        lay->addWidget(show);
        QObject::connect(show, &QPushButton::clicked, &window, [this] {
            ++runs;
            ranOn = box->date();
        });
        installEntryBehaviour(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

class TestDateEdit : public QObject {
    Q_OBJECT
private slots:
    void typings_data();
    void typings();
    void impossibleTextStopsEveryWayOut_data();
    void impossibleTextStopsEveryWayOut();
    void dateFollowsTheTextAtOnce();
    void onlyTheClerksTextGuardsTheWindow_data();
    void onlyTheClerksTextGuardsTheWindow();
};

// What a clerk types into a box showing 19-Dec-2026 (or the start date given),
// the text it shows once left, and the date it then holds; a text that is no
// date is refused with a message and the focus stays.
void TestDateEdit::typings_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    const QDate d(2026, 12, 19);
    QTest::newRow("Home then the day") << d << "{Home}18"
                                       << "18-Dec-2026" << QDate(2026, 12, 18);
    QTest::newRow("click on the day then the day") << d << "{Click 1}18"
                                                   << "18-Dec-2026" << QDate(2026, 12, 18);
    QTest::newRow("click after the day then the day") << d << "{Click 2}07"
                                                      << "07-Dec-2026" << QDate(2026, 12, 7);
    QTest::newRow("click on the month then its name") << d << "{Click 4}mar"
                                                      << "19-Mar-2026" << QDate(2026, 3, 19);
    QTest::newRow("click on the year then the year") << d << "{Click 9}2025"
                                                     << "19-Dec-2025" << QDate(2025, 12, 19);
    QTest::newRow("day, month and year typed over") << d << "{Home}05jan2027"
                                                    << "05-Jan-2027" << QDate(2027, 1, 5);
    QTest::newRow("one figure and a separator is that day") << d << "{Home}5-feb"
                                                            << "05-Feb-2026" << QDate(2026, 2, 5);
    QTest::newRow("select all then day/month/year") << d << "{SelectAll}18/12/2026"
                                                    << "18-Dec-2026" << QDate(2026, 12, 18);
    QTest::newRow("select all then the program's form") << d << "{SelectAll}01-Mar-2027"
                                                        << "01-Mar-2027" << QDate(2027, 3, 1);
    QTest::newRow("select all then ISO") << d << "{SelectAll}2027-03-01"
                                         << "01-Mar-2027" << QDate(2027, 3, 1);
    QTest::newRow("Backspace then the year") << d << "{End}{Backspace}{Backspace}{Backspace}{Backspace}2024"
                                             << "19-Dec-2024" << QDate(2024, 12, 19);
    QTest::newRow("Up on the day") << d << "{Home}{Up}"
                                   << "20-Dec-2026" << QDate(2026, 12, 20);
    QTest::newRow("Up on the last day of a year") << QDate(2026, 12, 31) << "{Home}{Up}"
                                                  << "01-Jan-2027" << QDate(2027, 1, 1);
    QTest::newRow("Down on the month") << d << "{Click 4}{Down}"
                                       << "19-Nov-2026" << QDate(2026, 11, 19);
    QTest::newRow("Up on the month past a short month") << QDate(2026, 1, 31) << "{Click 4}{Up}"
                                                        << "28-Feb-2026" << QDate(2026, 2, 28);
    QTest::newRow("Up on the year") << d << "{End}{Up}"
                                    << "19-Dec-2027" << QDate(2027, 12, 19);
    QTest::newRow("Up then the day typed") << d << "{Home}{Up}{Up}25"
                                           << "25-Dec-2026" << QDate(2026, 12, 25);
    QTest::newRow("a figure past the end is refused") << d << "{End}9"
                                                      << "19-Dec-2026" << QDate(2026, 12, 19);
    QTest::newRow("a letter in the day is refused") << d << "{Home}x1"
                                                    << "19-Dec-2026" << QDate(2026, 12, 19);
    QTest::newRow("a figure in the month is refused") << d << "{Click 4}1"
                                                      << "19-Dec-2026" << QDate(2026, 12, 19);
    // Texts that are no date: refused, kept to be mended, no date held.
    QTest::newRow("31-Feb typed over") << d << "{Home}31feb"
                                       << "31-Feb-2026" << QDate();
    QTest::newRow("29-Feb of a common year") << QDate(2027, 2, 10) << "{Home}29"
                                             << "29-Feb-2027" << QDate();
    QTest::newRow("day 00") << d << "{Home}00"
                            << "00-Dec-2026" << QDate();
    QTest::newRow("a month that is none") << d << "{Click 4}xyz"
                                          << "19-Xyz-2026" << QDate();
    QTest::newRow("select all then 31/02/2026") << d << "{SelectAll}31/02/2026"
                                                << "31/02/2026" << QDate();
    QTest::newRow("select all then half a date") << d << "{SelectAll}18-De"
                                                 << "18-De" << QDate();
    QTest::newRow("a year past the last the box holds") << d << "{SelectAll}01-Jan-9999"
                                                        << "01-Jan-9999" << QDate();
    QTest::newRow("Up on a text that is no date") << d << "{Home}31feb{Home}{Up}"
                                                  << "31-Feb-2026" << QDate();
}

void TestDateEdit::typings() {
    QFETCH(QDate, start);
    QFETCH(QString, script);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    ScriptedMessagesGuard msgs;
    Form f(start);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.next->setFocus();
    QTRY_VERIFY(f.next->hasFocus());
    // Into the box by the mouse when the script clicks, by Tab otherwise.
    if (!script.startsWith(QLatin1String("{Click"))) {
        f.box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.box->hasFocus());
    }
    typeScript(f.box, script);
    QTest::keyClick(f.box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(f.box->text(), text);
    QCOMPARE(f.box->date(), date);
    if (date.isValid()) {
        QVERIFY(msgs->shown.empty());
        QCOMPARE(f.box->dateText(), text);
        QTRY_VERIFY(f.next->hasFocus());
        return;
    }
    QVERIFY(f.box->hasImpossibleText());
    QCOMPARE(int(msgs->shown.size()), 1);
    QCOMPARE(msgs->shown[0].text, text + QStringLiteral(" is not a date."));
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Date"));
    QTRY_VERIFY(f.box->hasFocus());
    QCOMPARE(f.box->dateText(), QString());
}

// While the box shows a text that is no date, no way out of it runs a button:
// a click on it, its shortcut, Enter towards it; each is refused with the
// message and the focus stays. Mended, the button runs on the date shown.
void TestDateEdit::impossibleTextStopsEveryWayOut_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("a click on the button") << 0;
    QTest::newRow("the button's shortcut") << 1;
    QTest::newRow("Enter") << 2;
}

void TestDateEdit::impossibleTextStopsEveryWayOut() {
    QFETCH(int, way);
    ScriptedMessagesGuard msgs;
    Form f(QDate(2026, 12, 19));
    // Enter goes on to the next field; here the button follows the box.
    if (way == 2)
        QWidget::setTabOrder(f.box, f.show);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(f.box->hasFocus());
    typeScript(f.box, QStringLiteral("{Home}31feb"));
    QCOMPARE(f.box->text(), QStringLiteral("31-Feb-2026"));
    const auto leave = [&] {
        if (way == 0)
            QTest::mouseClick(f.show, Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(f.box, Qt::Key_S, Qt::AltModifier);
        else
            QTest::keyClick(f.box, Qt::Key_Return);
        QTest::qWait(250); // a shortcut's click comes after a moment
    };
    leave();
    QCOMPARE(f.runs, 0);
    QCOMPARE(int(msgs->shown.size()), 1);
    QCOMPARE(msgs->shown[0].text, QStringLiteral("31-Feb-2026 is not a date."));
    QTRY_VERIFY(f.box->hasFocus());
    QCOMPARE(f.box->text(), QStringLiteral("31-Feb-2026"));
    // Tab after the refusal is refused again, in words; the focus stays.
    QTest::qWait(50);
    QTest::keyClick(f.box, Qt::Key_Tab);
    QTRY_COMPARE(int(msgs->shown.size()), 2);
    QTRY_VERIFY(f.box->hasFocus());
    msgs->shown.pop_back();
    // Mended: the whole text was selected again, a date typed over it counts.
    typeScript(f.box, QStringLiteral("{Home}28"));
    QCOMPARE(f.box->text(), QStringLiteral("28-Feb-2026"));
    if (way == 2)
        QTest::keyClick(f.box, Qt::Key_Return);
    leave();
    if (way == 2)
        QTest::keyClick(f.show, Qt::Key_Space);
    QTRY_COMPARE(f.runs, 1);
    QCOMPARE(f.ranOn, QDate(2026, 2, 28));
    QCOMPARE(int(msgs->shown.size()), 1);
}

// The date a screen reads is the one shown at every keystroke, before the box
// is left: a button without the focus (a toolbar's) runs on it.
void TestDateEdit::dateFollowsTheTextAtOnce() {
    ScriptedMessagesGuard msgs;
    Form f(QDate(2026, 12, 19));
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(f.box->hasFocus());
    typeScript(f.box, QStringLiteral("{Home}1"));
    QCOMPARE(f.box->text(), QStringLiteral("19-Dec-2026"));
    typeScript(f.box, QStringLiteral("{Home}0"));
    QCOMPARE(f.box->text(), QStringLiteral("09-Dec-2026"));
    QCOMPARE(f.box->date(), QDate(2026, 12, 9));
    typeScript(f.box, QStringLiteral("{Click 4}n"));
    QCOMPARE(f.box->text(), QStringLiteral("09-Nec-2026"));
    QCOMPARE(f.box->date(), QDate()); // never the 9th of December while "Nec" shows
    typeScript(f.box, QStringLiteral("ov"));
    QCOMPARE(f.box->date(), QDate(2026, 11, 9));
    QVERIFY(msgs->shown.empty());
    // A screen that follows the date (dateChanged) hears of it once, as the
    // box is left, not of every date typed on the way.
    QList<QDate> told;
    QObject::connect(f.box, &QDateEdit::dateChanged, f.box, [&told](const QDate& d) { told << d; });
    typeScript(f.box, QStringLiteral("{Home}15{End}{Backspace}7"));
    QVERIFY(told.isEmpty());
    QCOMPARE(f.box->date(), QDate(2026, 11, 15).addYears(1));
    QTest::keyClick(f.box, Qt::Key_Tab);
    QTRY_COMPARE(told, (QList<QDate>{QDate(2027, 11, 15)}));
    // An empty box allowed stays empty until a date is typed.
    DateEdit empty;
    empty.setAllowEmpty(true);
    empty.clearDate();
    QVERIFY(empty.isEmpty());
    QCOMPARE(empty.dateOrNull(), QDate());
    QVERIFY(!empty.hasImpossibleText());
}

// The box guards its window only for a text the clerk typed, and only while
// it is enabled and shown. A text the program put in (a reset that emptied
// the box's line) and a typed text in a box disabled or hidden let a click
// elsewhere act, with no message: none of them can be mended there. Once
// the box is enabled and shown again, or the clerk types, the text guards.
void TestDateEdit::onlyTheClerksTextGuardsTheWindow_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("the program empties the box") << "empty";
    QTest::newRow("the program puts in a text that is no date") << "program";
    QTest::newRow("typed, then the box disabled") << "box";
    QTest::newRow("typed, then the frame around it disabled") << "frame";
}

void TestDateEdit::onlyTheClerksTextGuardsTheWindow() {
    QFETCH(QString, how);
    ScriptedMessagesGuard msgs;
    Form f(QDate(2026, 12, 19));
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QLineEdit* line = f.box->findChild<QLineEdit*>();
    const bool typed = how == QLatin1String("box") || how == QLatin1String("frame");
    // What is disabled: the box, or the frame it stands in (as an entry frame
    // is disabled while a screen browses).
    QWidget* disabled = f.box;
    if (how == QLatin1String("frame")) {
        auto* frame = new QGroupBox(&f.window);
        auto* l = new QVBoxLayout(frame);
        delete f.window.layout()->replaceWidget(f.box, frame);
        l->addWidget(f.box);
        frame->show();
        f.box->show();
        disabled = frame;
    }
    if (typed) {
        f.box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.box->hasFocus());
        typeScript(f.box, QStringLiteral("{Home}31feb"));
        disabled->setEnabled(false);
    } else {
        f.next->setFocus();
        QTRY_VERIFY(f.next->hasFocus());
        if (how == QLatin1String("empty"))
            line->clear();
        else
            line->setText(QStringLiteral("31-Feb-2026"));
    }
    QVERIFY(f.box->hasImpossibleText());
    QCOMPARE(f.box->date(), QDate());
    QTest::mouseClick(f.show, Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(f.runs, 1);
    QVERIFY(msgs->shown.empty());
    QCOMPARE(f.ranOn, QDate()); // the button sees the box shows no date
    // The box back in the clerk's hands: its text guards the window again.
    if (typed) {
        disabled->setEnabled(true);
    } else {
        f.box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.box->hasFocus());
        typeScript(f.box, QStringLiteral("{SelectAll}31-Feb-2026"));
        f.next->setFocus(); // refused: the focus stays in the box
        QTRY_COMPARE(int(msgs->shown.size()), 1);
        QTRY_VERIFY(f.box->hasFocus());
        msgs->shown.clear();
        QTest::qWait(50);
    }
    QTest::mouseClick(f.show, Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(f.runs, 1);
    QCOMPARE(int(msgs->shown.size()), 1);
    QCOMPARE(msgs->shown[0].text, QStringLiteral("31-Feb-2026 is not a date."));
}

QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
