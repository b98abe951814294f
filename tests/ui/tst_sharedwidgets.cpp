/*
 * Exercises the shared form helpers through real widgets: message-on-leave checks, entry toolbar,
 * number and date boxes, lists filled by SQL, grids, form sweeps and the generic master screen. A
 * typical test builds a small form, applies a helper, sends mouse and key events and compares
 * text, focus or messages. Tests that depend on focus first wait for the window to become active,
 * because focus is only given inside an active window. ScriptedMessagesGuard records messages
 * instead of opening boxes, while the two prompt tests install WidgetMessages and answer real
 * dialogs from a timer. Slots ending in _data supply the rows for the slot of the same name.
 */
#include "fixtures/TestDb.h"
#include "platform/core/AmountBound.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MasterAdd.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/PickList.h"
#include "platform/ui/StudentChecks.h"
#include "platform/ui/WidgetMessages.h"

#include <QPlainTextEdit>
#include <QtTest>
#include <QtWidgets>

using namespace telvo;
using namespace telvo::ui;

namespace {
// Gives the error log as its non-empty lines, split at CR LF. A log that cannot be opened gives an
// empty list, so a test that counts lines fails on the count.
QStringList readLog() {
    QFile f(dataFile(QStringLiteral("catcherr.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// A grid of `rows` rows and 4 columns whose cell (r, c) reads "r:c" and whose row data is 100 + r.
void fillGrid(QTableWidget& g, int rows) {
    g.setColumnCount(4);
    g.setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 4; ++c)
            setGridText(&g, r, c, QStringLiteral("%1:%2").arg(r).arg(c));
        // The offset of 100 keeps row data apart from row numbers: row 2 carries 102, so a mix-up
        // of the two shows in a comparison.
        setGridRowData(&g, r, 100 + r);
    }
}

// The sweep of a form of its own with one field that refuses or accepts.
bool sweepOfAnotherForm(bool refuses) {
    // The form lives only for this call, so the caller's own form is swept after this one and its
    // field are gone.
    QWidget other;
    auto* e = new QLineEdit(&other);
    (new QVBoxLayout(&other))->addWidget(e);
    setFieldValidation(e, [refuses] { return !refuses; });
    other.show();
    if (!QTest::qWaitForWindowExposed(&other))
        return refuses; // the caller's comparison then fails
    // True when the field accepts, hence the opposite of the argument; callers compare against
    // that.
    return validateForm(&other);
}
} // namespace

// Several slots bear the name of the function they test, such as filterKey, validateForm,
// deleteGridRow and editGridCell. Inside the class the slot hides the free function, so those
// calls need the ui:: prefix.
class TestSharedWidgets : public QObject {
    Q_OBJECT
private slots:
    // A box left holding an amount past the bound says so once per action:
    // a click on a control that checks the box itself (Ins) is that
    // message, even when the focus stays on the control (as after a modal
    // box); a click on a control that says nothing leaves the refusal to the
    // box; a list whose own drop-down opens is not left.
    void oneMessagePerRefusal_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("messages");
        // True where the amount box is expected to hold the focus again after the click.
        QTest::addColumn<bool>("focusBack");
        QTest::newRow("a button that checks the box") << "check" << 1 << false;
        QTest::newRow("a button that says nothing") << "quiet" << 1 << true;
        QTest::newRow("another box") << "other" << 1 << true;
    }
    void oneMessagePerRefusal() {
        QFETCH(QString, clicked);
        QFETCH(int, messages);
        QFETCH(bool, focusBack);
        ScriptedMessagesGuard msgs;
        QWidget w;
        auto* l = new QVBoxLayout(&w);
        auto* amount = new QLineEdit(&w);
        auto* other = new QLineEdit(&w);
        auto* check = new QPushButton(QStringLiteral("Ins"), &w);
        auto* quiet = new QPushButton(QStringLiteral("Quiet"), &w);
        for (QWidget* x : {static_cast<QWidget*>(amount), static_cast<QWidget*>(other),
                           static_cast<QWidget*>(check), static_cast<QWidget*>(quiet)})
            l->addWidget(x);
        // Only the amount box gets the check; the other box and the buttons have none of their
        // own.
        refuseAmountPastBound(amount);
        // Ins checks the box itself and keeps the focus, as a modal box gives it back.
        connect(check, &QPushButton::clicked, &w, [&] {
            // The telvo:: prefix is needed because the local number called messages hides the
            // function of that name.
            if (!typedWithinAmountBound(amount->text()))
                telvo::messages().show(amountBoundMessage(), QString(), MessageService::Icon::Warning);
        });
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        amount->setFocus();
        QTest::keyClicks(amount, QStringLiteral("12345678901234567890"));
        QCOMPARE(amount->text(), QStringLiteral("12345678901234567890")); // never cut
        QWidget* target = clicked == QLatin1String("check")   ? static_cast<QWidget*>(check)
                          : clicked == QLatin1String("quiet") ? static_cast<QWidget*>(quiet)
                                                              : static_cast<QWidget*>(other);
        QTest::mouseClick(target, Qt::LeftButton);
        // Leaves time for a delayed message, so that a second one for the same action would be
        // counted below.
        QTest::qWait(100);
        // A failed comparison leaves the test here, so the first message below is read only when
        // there is one.
        QCOMPARE(int(msgs->shown.size()), messages);
        QCOMPARE(msgs->shown[0].text, amountBoundMessage());
        QCOMPARE(QApplication::focusWidget() == amount, focusBack);
    }

    // Opening the popup moves the focus into the list's own view, which looks like leaving the
    // field. The test first opens the list and expects silence, then truly moves on and expects
    // the message.
    void listsDropDownIsNoLeaving() {
        ScriptedMessagesGuard msgs;
        QWidget w;
        auto* l = new QVBoxLayout(&w);
        auto* bank = new QComboBox(&w);
        bank->addItems({QStringLiteral("STATE BANK"), QStringLiteral("CASH")});
        // Adding items to an empty combo box selects the first of them, so the choice is taken
        // away afterwards to make the check refuse.
        bank->setCurrentIndex(-1);
        auto* next = new QLineEdit(&w);
        l->addWidget(bank);
        l->addWidget(next);
        requireChoiceOnLeave(bank, [bank] { return bank->currentIndex() >= 0; });
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        bank->setFocus();
        QTRY_VERIFY(bank->hasFocus());
        QTest::mouseClick(bank, Qt::LeftButton); // opens its list
        QTRY_VERIFY(bank->view()->isVisible());
        // Silence can only be shown by waiting: a message put off by a timer or a queued call
        // would have arrived by now.
        QTest::qWait(50);
        // The conditional keeps the first message from being read when the list is empty, which is
        // the passing case.
        QVERIFY2(msgs->shown.empty(), qPrintable(msgs->shown.empty() ? QString() : msgs->shown[0].text));
        // The popup is closed first so that the move to the next field starts from the combo box
        // itself.
        bank->hidePopup();
        // Left for another field without a choice: said.
        next->setFocus();
        // Polled, since the message may come only after the focus change has been handled.
        QTRY_COMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown[0].text, QStringLiteral(" Choice is Must "));
    }

    void toolbarStates_data() {
        QTest::addColumn<int>("call"); // 0 setButtonsEnabled, 1 setToolbarState
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QList<bool>>("enabled"); // add, edit, delete, close
        QTest::newRow("all on") << 0 << true << QList<bool>{true, true, true, true};
        QTest::newRow("all off") << 0 << false << QList<bool>{false, false, false, false};
        // While entering, add and close stay usable because they then serve as Save and Cancel, as
        // captionsFollowEntering shows; edit and delete are shut off. Not entering turns all four
        // around.
        QTest::newRow("entering") << 1 << true << QList<bool>{true, false, false, true};
        QTest::newRow("not entering") << 1 << false << QList<bool>{false, true, true, false};
    }
    void toolbarStates() {
        QFETCH(int, call);
        QFETCH(bool, flag);
        QFETCH(QList<bool>, enabled);
        QWidget form;
        // Declared after the form and therefore destroyed before it, so the form it was given
        // outlives it.
        EntryToolbar bar(&form);
        // A screen that names its button in mixed case is served the same.
        bar.addButton()->setObjectName(QStringLiteral("cmdAdd"));
        // Starts from the opposite state, so a call that did nothing would fail. For "entering"
        // all four buttons start disabled, and add and close must be switched on.
        setButtonsEnabled(&form, !flag);
        call == 0 ? setButtonsEnabled(&form, flag) : setToolbarState(&form, flag);
        // The order add, edit, delete, close has to match the lists in the data rows.
        const QList<bool> got{bar.addButton()->isEnabled(), bar.editButton()->isEnabled(),
                              bar.deleteButton()->isEnabled(), bar.closeButton()->isEnabled()};
        QCOMPARE(got, enabled);
    }

    // isEntering goes along with the captions: it turns true after setEntryCaptions with true and
    // false again after the call with false, with no other call in between.
    void captionsFollowEntering() {
        QWidget form;
        EntryToolbar bar(&form);
        QVERIFY(!isEntering(&form));
        setEntryCaptions(&form, true);
        QCOMPARE(bar.addButton()->text(), QStringLiteral("&Save"));
        QCOMPARE(bar.closeButton()->text(), QStringLiteral("&Cancel"));
        QVERIFY(isEntering(&form));
        setEntryCaptions(&form, false);
        QCOMPARE(bar.addButton()->text(), QStringLiteral("&Add"));
        QCOMPARE(bar.closeButton()->text(), QStringLiteral("&Close"));
        QVERIFY(!isEntering(&form));
    }

    // Puts one widget of each kind on a form and clears it once. Line edit, editable combo and
    // multi-line box lose their text; the drop-down choice, the label and the date stay.
    void clearFormEmptiesTextsOnly() {
        QWidget form;
        auto* name = new QLineEdit(QStringLiteral("RAM"), &form);
        auto* city = new QComboBox(&form);
        city->setEditable(true);
        city->addItems({QStringLiteral("AGRA"), QStringLiteral("DELHI")});
        city->setCurrentIndex(1);
        auto* kind = new QComboBox(&form);
        kind->addItems({QStringLiteral("A"), QStringLiteral("B")});
        kind->setCurrentIndex(1);
        auto* note = new QPlainTextEdit(QStringLiteral("x"), &form);
        auto* caption = new QLabel(QStringLiteral("Name"), &form);
        auto* when = new DateEdit(QDate(2024, 1, 5), &form);
        clearForm(&form);
        QCOMPARE(name->text(), QString());
        QCOMPARE(city->currentText(), QString());
        // Only the typed text goes. The two entries remain, so the list need not be filled again.
        QCOMPARE(city->count(), 2);
        QCOMPARE(kind->currentIndex(), 1); // a drop-down list has no text to clear
        QCOMPARE(note->toPlainText(), QString());
        QCOMPARE(caption->text(), QStringLiteral("Name"));
        // A date box shows text too, yet clearing the form leaves its date as it was.
        QCOMPARE(when->date(), QDate(2024, 1, 5));
    }

    // Follows the focus from field to field with Enter. The field with the focus wears
    // kFocusColour, and the line edit goes back to white once it is left.
    void focusColourAndEnter() {
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* first = new QLineEdit(&form);
        auto* list = new QComboBox(&form);
        list->addItems({QStringLiteral("A"), QStringLiteral("B")});
        auto* address = new QPlainTextEdit(&form);
        auto* last = new QLineEdit(&form);
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(list),
                           static_cast<QWidget*>(address), static_cast<QWidget*>(last)})
            lay->addWidget(w);
        // Installed after the four fields are on the form, the order used throughout these tests.
        installEntryBehaviour(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        QCOMPARE(first->palette().color(QPalette::Base), kFocusColour);

        QTest::keyClick(first, Qt::Key_Return);
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(first->palette().color(QPalette::Base), QColor(Qt::white));
        // A combo box is coloured through its Button role, where a line edit uses Base.
        QCOMPARE(list->palette().color(QPalette::Button), kFocusColour);

        // Key_Enter is the key of the number pad and Key_Return the main one; both must move on.
        QTest::keyClick(list, Qt::Key_Enter);
        QTRY_VERIFY(address->hasFocus());
        // A multi-line box keeps Enter for a new line.
        QTest::keyClick(address, Qt::Key_Return);
        // Checked at once and not polled, since the focus is expected to stay where it is.
        QVERIFY(address->hasFocus());
        QCOMPARE(address->toPlainText(), QStringLiteral("\n"));
    }

    // Enter in a date box leaves it for the next field, not for its month or year.
    void enterLeavesDateBox() {
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* when = new DateEdit(QDate(2024, 1, 5), &form);
        auto* next = new QLineEdit(&form);
        lay->addWidget(when);
        lay->addWidget(next);
        installEntryBehaviour(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        when->setFocus();
        QTRY_VERIFY(when->hasFocus());
        QTest::keyClick(when, Qt::Key_Return);
        QTRY_VERIFY(next->hasFocus());
        QCOMPARE(when->date(), QDate(2024, 1, 5));
    }

    void filterKey_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("result");
        // The codes in this loop come back unchanged and those in the next give 0. The edge lies
        // between 108, which passes, and 109, which does not.
        for (int c : {8, 13, 48, 57, 65, 108})
            QTest::newRow(qPrintable(QString::number(c))) << c << c;
        for (int c : {109, 122, 127, 200})
            QTest::newRow(qPrintable(QString::number(c))) << c << 0;
    }
    void filterKey() {
        QFETCH(int, code);
        QFETCH(int, result);
        QCOMPARE(ui::filterKey(code), result);
    }
    // The same rule on a real box: of "12.5kmz" the m and the z are dropped as they are typed,
    // while k, just below the edge, stays.
    void filterKeyOnField() {
        QLineEdit amount;
        installFilterKey(&amount);
        QTest::keyClicks(&amount, QStringLiteral("12.5kmz"));
        QCOMPARE(amount.text(), QStringLiteral("12.5k"));
    }

    // A number box selects what it holds whenever it takes the focus, by the
    // mouse as by Tab or the program: what is typed replaces the old figure.
    void numberBoxTypingReplaces() {
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* name = new QLineEdit(&form);
        auto* fee = new QLineEdit(QStringLiteral("1200.50"), &form);
        lay->addWidget(name);
        lay->addWidget(fee);
        installNumberBox(fee);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        // The click lands near the right edge, behind the text. Without the selection the cursor
        // would stand at the end and typing 500 would give "1200.50500".
        QTest::mouseClick(fee, Qt::LeftButton, {}, QPoint(fee->width() - 4, fee->height() / 2));
        QTRY_VERIFY(fee->hasFocus());
        QTest::keyClicks(fee, QStringLiteral("500"));
        QCOMPARE(fee->text(), QStringLiteral("500"));
        // A second click inside the focused box places the cursor as usual.
        QTest::mouseClick(fee, Qt::LeftButton, {}, QPoint(fee->width() - 4, fee->height() / 2));
        // The box already has the focus, so nothing is selected and the 0 is appended: "500"
        // becomes "5000". Selecting again would leave only "0".
        QTest::keyClicks(fee, QStringLiteral("0"));
        QCOMPARE(fee->text(), QStringLiteral("5000"));
        // By the program (a screen's first field after a save) and by Enter or Tab alike.
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        fee->setFocus();
        QTRY_VERIFY(fee->hasFocus());
        QTest::keyClicks(fee, QStringLiteral("75"));
        QCOMPARE(fee->text(), QStringLiteral("75"));
        // FilterKey's fields are number boxes too.
        QLineEdit fine(QStringLiteral("12"));
        // This box gets installFilterKey alone, so the selection seen below comes from that call
        // and not from installNumberBox.
        installFilterKey(&fine);
        fine.show();
        fine.setFocus();
        QTRY_VERIFY(fine.hasFocus());
        QTest::keyClicks(&fine, QStringLiteral("7"));
        QCOMPARE(fine.text(), QStringLiteral("7"));
    }

    // However a figure box got the focus, the first click into it selects the
    // figure, so what is typed replaces it: the program's focus after Add
    // (the proposed item code "1", then a click and "01" gives "01", not
    // "101"), Tab, a window brought back. A second click places the cursor.
    void figureBoxFirstClickSelects_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("the program, after a button") << 0;
        QTest::newRow("Tab") << 1;
        QTest::newRow("the mouse") << 2;
        QTest::newRow("the window active again") << 3;
    }
    void figureBoxFirstClickSelects() {
        QFETCH(int, way);
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* add = new QPushButton(QStringLiteral("&Add"), &form);
        auto* code = new QLineEdit(&form);
        lay->addWidget(add);
        lay->addWidget(code);
        // The box is made a figure box before the form's entry behaviour is installed, so the two
        // have to work together on the same field.
        makeFigureBox(code);
        installEntryBehaviour(&form);
        // Stands for a screen's Add: it proposes the code and moves the focus by program, while
        // the mouse is still at work on the button.
        QObject::connect(add, &QPushButton::clicked, code, [code] {
            code->setText(QStringLiteral("1"));
            code->setFocus();
        });
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Taken after the form is shown, because the layout gives the box its final width only
        // then. The point lies behind the text.
        const QPoint end(code->width() - 4, code->height() / 2);
        if (way == 0) {
            QTest::mouseClick(add, Qt::LeftButton);
            QTRY_VERIFY(code->hasFocus());
        } else {
            code->setText(QStringLiteral("1"));
            add->setFocus();
            QTRY_VERIFY(add->hasFocus());
            if (way == 1) {
                // The button was created just before the code box, so Tab leads from one to the
                // other.
                QTest::keyClick(add, Qt::Key_Tab);
            } else if (way == 2) {
                QTest::mouseClick(code, Qt::LeftButton, {}, end);
            } else {
                // The box has the focus before the window loses it. Another window is made active
                // and closed, and the box gets its focus back through the form's activation, not
                // through a click.
                code->setFocus();
                QWidget other;
                other.show();
                QApplication::setActiveWindow(&other);
                QTRY_VERIFY(!form.isActiveWindow());
                other.close();
                QApplication::setActiveWindow(&form);
                QVERIFY(QTest::qWaitForWindowActive(&form));
            }
            QTRY_VERIFY(code->hasFocus());
        }
        // For the mouse row the click that gave the focus was already the first one. Another would
        // be the second and place the cursor, so typing "01" would give "101".
        if (way != 2)
            QTest::mouseClick(code, Qt::LeftButton, {}, end);
        QTest::keyClicks(code, QStringLiteral("01"));
        QCOMPARE(code->text(), QStringLiteral("01"));
        // This second click puts the cursor behind "01", so the 5 is added to it instead of
        // replacing it.
        QTest::mouseClick(code, Qt::LeftButton, {}, end);
        QTest::keyClicks(code, QStringLiteral("5"));
        QCOMPARE(code->text(), QStringLiteral("015"));
    }

    // The fields of an entry form: a box whose validator takes figures only,
    // whoever set it, selects its figure when clicked into, so what is typed
    // replaces it; a text box keeps the cursor where the click put it.
    void figureBoxesOfAFormSelectOnFocus_data() {
        // Chooses how the box is set up in the switch of the test; 4 stands for a box without a
        // validator.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("figure box") << 0 << QStringLiteral("50000") << QStringLiteral("50000");
        QTest::newRow("whole-number validator") << 1 << QStringLiteral("7") << QStringLiteral("7");
        QTest::newRow("decimal validator") << 2 << QStringLiteral("2.5") << QStringLiteral("2.5");
        QTest::newRow("digits pattern") << 3 << QStringLiteral("12") << QStringLiteral("12");
        // The twelve nines stay in front of the X because the click leaves the cursor at the end
        // and selects nothing.
        QTest::newRow("name box") << 4 << QStringLiteral("X") << QStringLiteral("999999999999X");
        QTest::newRow("letters pattern") << 5 << QStringLiteral("X") << QStringLiteral("999999999999X");
    }
    void figureBoxesOfAFormSelectOnFocus() {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* first = new QLineEdit(&form);
        auto* box = new QLineEdit(QStringLiteral("999999999999"), &form);
        lay->addWidget(first);
        lay->addWidget(box);
        switch (kind) {
        case 0:
            makeFigureBox(box);
            break;
        case 1:
            box->setValidator(new QIntValidator(0, 2000000000, box));
            // Twelve nines do not fit an int and exceed the validator's top of 2000000000, so this
            // row uses nine, which the validator accepts.
            box->setText(QStringLiteral("999999999"));
            break;
        case 2:
            box->setValidator(new QDoubleValidator(box));
            break;
        case 3:
            box->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
            break;
        case 5:
            // This pattern accepts digits but letters as well, so the box counts as text even
            // though it holds only figures.
            box->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Z]*")), box));
            break;
        default:
            break;
        }
        // Runs after the validators are set, so the kind of each box is settled by the time the
        // form gets its behaviour.
        installEntryBehaviour(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), expected);
        // Enter from the first field (as Tab) and the program's focus select it too.
        if (kind != 4 && kind != 5) {
            // Moving away first makes the next arrival a fresh one; the box still holds what was
            // typed before.
            first->setFocus();
            QTRY_VERIFY(first->hasFocus());
            QTest::keyClick(first, Qt::Key_Return);
            QTRY_VERIFY(box->hasFocus());
            QTest::keyClicks(box, QStringLiteral("3"));
            QCOMPARE(box->text(), QStringLiteral("3"));
            // Away and back once more, this time by program. Had the figure not been selected,
            // typing 4 after the 3 would not leave "4" alone.
            first->setFocus();
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            QTest::keyClicks(box, QStringLiteral("4"));
            QCOMPARE(box->text(), QStringLiteral("4"));
        }
    }

    // A box that only shows a value takes no focus and no typing, and does not
    // look like a box to type in.
    void readOnlyBoxLooksIt() {
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* name = new QLineEdit(&form);
        auto* id = new QLineEdit(QStringLiteral("57"), &form);
        lay->addWidget(name);
        lay->addWidget(id);
        // Called before installEntryBehaviour, so the checks below also show that the form's
        // behaviour does not undo it.
        showReadOnly(id);
        installEntryBehaviour(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(id->isReadOnly());
        QCOMPARE(id->focusPolicy(), Qt::NoFocus);
        // The box takes the background of the form around it. The Active group is named on both
        // sides so that the same state is compared.
        QCOMPARE(id->palette().color(QPalette::Active, QPalette::Base),
                 form.palette().color(QPalette::Active, QPalette::Window));
        // If the form's own background were white, the comparison above would pass and the box
        // would still look like one to type in.
        QVERIFY(id->palette().color(QPalette::Active, QPalette::Base) != QColor(Qt::white));
        name->setFocus();
        QTest::mouseClick(id, Qt::LeftButton);
        // The keys are sent straight to the box although it has no focus, so this tests that it is
        // read-only and not merely out of reach.
        QTest::keyClicks(id, QStringLiteral("9"));
        QCOMPARE(id->text(), QStringLiteral("57"));
    }

    // A double-click in a search list picks the row clicked, as Enter does.
    void doubleClickPicks() {
        QListWidget list;
        list.addItems({QStringLiteral("ASHA"), QStringLiteral("BINA")});
        // Starting on ASHA shows a wrong pick: if the double-click did not move the current row
        // first, the handler would read ASHA.
        list.setCurrentRow(0);
        QStringList picked;
        // The handler reads the current item at the moment it is called, so the clicked row has to
        // be current by then.
        pickOnDoubleClick(&list, [&] { picked << list.currentItem()->text(); });
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QRect second = list.visualItemRect(list.item(1));
        // As the mouse does it: a click, then the second press of the double-click.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(picked, QStringList{QStringLiteral("BINA")});
        // A double-click below the rows picks nothing.
        const QPoint below(5, list.viewport()->height() - 2);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, below);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, below);
        // Still the one pick from before, although a row is current and the handler could have
        // read it.
        QCOMPARE(picked.size(), 1);
    }

    // "+" beside a list: the master's save refills the list and chooses the
    // new entry; saves of other tables and of the master without "+" keep the pick.
    void masterAddRefillsAndChooses() {
        QComboBox list;
        QList<std::pair<QString, qint64>> rows{{QStringLiteral("CLERK"), 1}, {QStringLiteral("TEACHER"), 2}};
        // Refilling leaves nothing chosen, so a pick that survives a save was put back by
        // MasterAdd and not by this function.
        auto refill = [&] {
            list.clear();
            for (const auto& [text, key] : rows)
                list.addItem(text, key);
            list.setCurrentIndex(-1);
        };
        refill();
        int opened = 0;
        auto* add = new MasterAdd(&list, QStringLiteral("DESIGNATION_MASTER"), refill, [&] { ++opened; });
        selectComboItem(&list, 2);
        // Another master's save changes nothing here.
        MasterNotices::entrySaved(QStringLiteral("CITY_MASTER"), 9);
        QCOMPARE(list.count(), 2);
        // A save without "+" refills and keeps the pick.
        rows.append({QStringLiteral("ACCOUNTANT"), 3});
        // The saved key is 3, yet the pick stays on 2: without "+" the new entry is listed but not
        // chosen.
        MasterNotices::entrySaved(QStringLiteral("DESIGNATION_MASTER"), 3);
        QCOMPARE(list.count(), 3);
        QCOMPARE(comboKey(&list), 2);
        // "+" (or F2) opens the master; its save is listed and chosen at once.
        add->addOnF2();
        list.show();
        // F2 only calls the opener, counted here; the list changes when the save is announced
        // below.
        QTest::keyClick(&list, Qt::Key_F2);
        QCOMPARE(opened, 1);
        rows.append({QStringLiteral("PEON"), 4});
        // The table name is in lower case on purpose: it must match the upper-case name given to
        // MasterAdd. Because F2 came first, key 4 is chosen this time.
        MasterNotices::entrySaved(QStringLiteral("designation_master"), 4);
        QCOMPARE(list.count(), 4);
        QCOMPARE(comboKey(&list), 4);
        QCOMPARE(list.currentText(), QStringLiteral("PEON"));
    }

    void dateEdit_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("program form") << "05-Jan-2024" << true << "05-Jan-2024";
        QTest::newRow("upper case month") << "29-FEB-2024" << true << "29-Feb-2024";
        // Day before month: 1/7 is the first of July, not the seventh of January.
        QTest::newRow("numeric") << "1/7/2024" << true << "01-Jul-2024";
        // 2023 is no leap year, so the text is refused and the box keeps the date it was built
        // with.
        QTest::newRow("no such day") << "29-Feb-2023" << false << "15-Aug-2023";
        QTest::newRow("not a date") << "tomorrow" << false << "15-Aug-2023";
    }
    void dateEdit() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        // The desktop's language must not change the month names.
        const QLocale before;
        // The German default holds only while the box is built and is put back before any check,
        // so a failing comparison cannot leave it behind.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        DateEdit d(QDate(2023, 8, 15));
        QLocale::setDefault(before);
        QCOMPARE(d.setDateText(typed), accepted);
        QCOMPARE(d.text(), shown);
        // Both ways of reading the box agree, for accepted text and for refused text alike.
        QCOMPARE(d.dateText(), shown);
    }
    void dateEditEmpty() {
        DateEdit d(QDate(2023, 8, 15));
        d.clearDate(); // not allowed: keeps the date
        QCOMPARE(d.dateOrNull(), QDate(2023, 8, 15));
        d.setAllowEmpty(true);
        d.clearDate();
        QVERIFY(d.isEmpty());
        // An empty box answers with a null date, while dateText gives an empty string.
        QCOMPARE(d.dateOrNull(), QDate());
        QCOMPARE(d.dateText(), QString());
        // Setting a date ends the empty state without a further call.
        QVERIFY(d.setDateText(QStringLiteral("31-Dec-2024")));
        QCOMPARE(d.dateOrNull(), QDate(2024, 12, 31));
    }

    // A date typed as text is taken only when it is a real date; an impossible
    // one (31-Feb) is never turned into another date: leaving the box says so,
    // the box holds no date, and the form's save sweep refuses the box.
    void dateEditTyped_data() {
        QTest::addColumn<QString>("typed");
        // A null date marks the rows whose text must be refused; the test branches on it.
        QTest::addColumn<QDate>("date");
        QTest::newRow("31-Feb refused") << "31-Feb-2015" << QDate();
        QTest::newRow("29-Feb of a common year refused") << "29-feb-2015" << QDate();
        QTest::newRow("day 0 refused") << "00-Jan-2015" << QDate();
        QTest::newRow("half a date refused") << "12-Ma" << QDate();
        QTest::newRow("29-Feb of a leap year") << "29-Feb-2016" << QDate(2016, 2, 29);
        QTest::newRow("day/month/year") << "5/3/2015" << QDate(2015, 3, 5);
    }
    void dateEditTyped() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        ScriptedMessagesGuard msgs;
        QWidget form;
        auto* box = new DateEdit(QDate(2020, 1, 15), &form);
        auto* next = new QLineEdit(&form);
        auto* lay = new QVBoxLayout(&form);
        lay->addWidget(box);
        lay->addWidget(next);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        box->setFocus();
        // Everything is selected so that typing replaces the whole text and not just one part of
        // the date.
        box->selectAll();
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), typed); // nothing rolled into another date while typing
        next->setFocus();
        // Handles what leaving the box has put in the event queue before the results are read.
        QCoreApplication::processEvents();
        // Real dates end here: "5/3/2015" becomes 5 March, no message is shown and the sweep lets
        // the form pass. What follows applies to refused text only.
        if (date.isValid()) {
            QCOMPARE(box->date(), date);
            QVERIFY(msgs->shown.empty());
            QVERIFY(ui::validateForm(&form));
            return;
        }
        // No date is held while the text shows none (never the last date).
        QCOMPARE(box->date(), QDate());
        QCOMPARE(box->text(), typed);
        QVERIFY(box->hasImpossibleText());
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown[0].text, typed + QStringLiteral(" is not a date."));
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Date"));
        // Polled, because the focus may return to the box only after the message has been dealt
        // with.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
        // The sweep refuses the box again by itself, so a save cannot pass over a date that was
        // complained about earlier.
        QVERIFY(!ui::validateForm(&form));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    }

    // The password prompt refuses an empty password in place: a message, then
    // the same dialog waits for a password; it is not closed and asked anew.
    void passwordPromptRefusesEmpty() {
        // The real message service is put in place so that real dialogs open. The former one is
        // kept and must be given back.
        auto previous = installMessageService(std::make_unique<WidgetMessages>());
        QStringList seen;
        QPointer<QInputDialog> prompt;
        QTimer driver;
        int step = 0;
        // askText does not return until its dialog is finished, so the dialog is answered from
        // this timer, which fires inside the dialog's own event loop.
        connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // While the refusal is on the screen the message box is the active modal window, so it
            // is noted and closed before the prompt is dealt with again.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen << box->text();
                box->accept();
                return;
            }
            auto* dlg = qobject_cast<QInputDialog*>(modal);
            if (!dlg)
                return;
            // Remembers the first dialog, so that a later poll can tell the same prompt from a
            // second one.
            if (!prompt)
                prompt = dlg;
            seen << (dlg == prompt ? QStringLiteral("prompt") : QStringLiteral("another prompt"));
            // The first answer is three spaces, which counts as empty; later answers hold a real
            // value.
            dlg->setTextValue(step++ == 0 ? QStringLiteral("   ") : QStringLiteral("s3cret"));
            // OK pressed after this poll has returned (the refusal runs its own message loop).
            QMetaObject::invokeMethod(
                dlg, [dlg] { dlg->done(QDialog::Accepted); }, Qt::QueuedConnection);
        });
        driver.start(20);
        QString value;
        const bool ok = messages().askText(QStringLiteral("Password:"), QStringLiteral("User"), value, true);
        driver.stop();
        // Given back before the checks: a failed check leaves the function at once and would
        // otherwise leave real dialogs installed for the tests that follow.
        installMessageService(std::move(previous));
        QVERIFY(ok);
        QCOMPARE(value, QStringLiteral("s3cret"));
        // The order tells the story: the prompt, the refusal, then the same prompt again. A dialog
        // closed and asked anew would show as "another prompt" while the first still existed.
        QCOMPARE(seen, (QStringList{"prompt", "Please enter a password.", "prompt"}));
    }

    // A prompt of several sentences (the database's key asked for at the
    // log-in) is wrapped: the dialog stays narrower than a small screen.
    void longPromptIsWrapped() {
        auto previous = installMessageService(std::make_unique<WidgetMessages>());
        int width = 0;
        QTimer driver;
        connect(&driver, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                // The width is read before the dialog is rejected, since it is on the screen only
                // until then.
                width = dlg->sizeHint().width();
                dlg->reject();
            }
        });
        driver.start(20);
        QString value;
        const QString prompt =
            QStringLiteral("The passwords of this database were enciphered with the key of "
                           "another installation. ")
                .repeated(4);
        // The dialog is rejected from the timer, so askText has to report false.
        QVERIFY(!messages().askText(prompt, QStringLiteral("Verification window"), value, true));
        driver.stop();
        installMessageService(std::move(previous));
        // A width of 0 would mean that no dialog was ever seen, so the lower limit matters as much
        // as the upper one.
        QVERIFY2(width > 0 && width <= 800, qPrintable(QString::number(width)));
    }

    void fillComboRows_data() {
        QTest::addColumn<bool>("editable");
        // The highest key the query lets through; 0 matches no row and so gives the empty list.
        QTest::addColumn<int>("upTo");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("three rows") << false << 3 << QStringList{"2000-2001", "2001-2002", "2002-2003"};
        QTest::newRow("three rows, editable")
            << true << 3 << QStringList{"2000-2001", "2001-2002", "2002-2003"};
        QTest::newRow("no rows") << false << 0 << QStringList{};
        QTest::newRow("no rows, editable") << true << 0 << QStringList{};
    }
    void fillComboRows() {
        QFETCH(bool, editable);
        QFETCH(int, upTo);
        QFETCH(QStringList, texts);
        test::TestDb tdb;
        ScriptedMessagesGuard msgs;
        QComboBox c;
        c.setEditable(editable);
        // An entry and, in the editable case, a typed text are left from before. Both must be gone
        // after filling, even when the query gives no rows.
        c.addItem(QStringLiteral("stale"), 99);
        if (editable)
            c.setEditText(QStringLiteral("typed"));
        const int n =
            fillCombo(&c,
                      QStringLiteral("SELECT FIN_YR_ID, FIN_YEAR FROM FIN_YEARS WHERE FIN_YR_ID <= :n "
                                     "ORDER BY FIN_YR_ID"),
                      {{QStringLiteral("n"), upTo}}, QStringLiteral("FIN_YEAR"), QStringLiteral("FIN_YR_ID"));
        // The return value is the number of rows listed, with 0 for an empty result; failures give
        // -1, as the tests below show.
        QCOMPARE(n, int(texts.size()));
        QCOMPARE(c.count(), int(texts.size()));
        for (int i = 0; i < c.count(); ++i) {
            QCOMPARE(c.itemText(i), texts[i]);
            // The keys run from 1 in the order of the query: entry 0, "2000-2001", carries 1.
            QCOMPARE(c.itemData(i).toLongLong(), qint64(i + 1));
        }
        // Filling chooses nothing, not even the first entry.
        QCOMPARE(c.currentText(), QString());
        QVERIFY(msgs->shown.empty());
    }
    // The second row's key is the text 'X', which is no number. Filling stops there with -1: the
    // first row keeps its key 7, the second has its text but no key, and the third is not reached.
    void fillComboBadKeyKeepsEarlierRows() {
        test::TestDb tdb;
        ScriptedMessagesGuard msgs;
        QComboBox c;
        const int n =
            fillCombo(&c,
                      QStringLiteral("SELECT FIN_YEAR, CASE WHEN FIN_YR_ID = 2 THEN 'X' ELSE '7' END AS K "
                                     "FROM FIN_YEARS WHERE FIN_YR_ID <= 3 ORDER BY FIN_YR_ID"),
                      {}, QStringLiteral("FIN_YEAR"), QStringLiteral("K"));
        QCOMPARE(n, -1);
        QCOMPARE(c.count(), 2);
        QCOMPARE(c.itemData(0).toLongLong(), 7);
        QCOMPARE(c.itemText(1), QStringLiteral("2001-2002"));
        // The text of the second entry was added before its key was read, so its data reads as 0.
        QCOMPARE(c.itemData(1).toLongLong(), 0);
        const QStringList log = readLog();
        // One failure writes two lines, the error and a separator line after it.
        QCOMPARE(log.size(), 2);
        QVERIFY(log[0].startsWith(QStringLiteral(" Error Prompt= 13-Type mismatch-")));
        QVERIFY2(log[0].endsWith(QStringLiteral("M-")), qPrintable(log[0])); // "... 03:25:07 PM-"
        QCOMPARE(log[1], QStringLiteral(" ============ "));
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown[0].text, QStringLiteral("Type mismatch"));
        QCOMPARE(msgs->shown[0].icon, MessageService::Icon::None);
    }
    void fillComboBindsTypedText() {
        test::TestDb tdb;
        ScriptedMessagesGuard msgs;
        QComboBox c;
        // A quote in the typed value is data, not SQL.
        const int n = fillCombo(&c,
                                QStringLiteral("SELECT FIN_YR_ID, FIN_YEAR FROM FIN_YEARS "
                                               "WHERE FIN_YEAR = :y OR FIN_YEAR = :q"),
                                {{QStringLiteral("y"), QStringLiteral("2024-2025")},
                                 {QStringLiteral("q"), QStringLiteral("x' OR '1'='1")}},
                                QStringLiteral("FIN_YEAR"), QStringLiteral("FIN_YR_ID"));
        QCOMPARE(n, 1);
        // A key of 0 means that no entry is chosen, even though the list has one.
        QCOMPARE(comboKey(&c), 0); // nothing chosen yet
        // The keys count up from 1 for 2000-2001, so 2024-2025 has key 25.
        selectComboItem(&c, 25);
        QCOMPARE(c.currentText(), QStringLiteral("2024-2025"));
        QVERIFY(msgs->shown.empty());
    }
    // The query itself succeeds but lacks the text column. This counts as a failure too: -1, no
    // entries, one message and one error in the log.
    void fillComboMissingColumn() {
        test::TestDb tdb;
        ScriptedMessagesGuard msgs;
        QComboBox c;
        QCOMPARE(fillCombo(&c, QStringLiteral("SELECT FIN_YR_ID FROM FIN_YEARS"), {},
                           QStringLiteral("FIN_YEAR"), QStringLiteral("FIN_YR_ID")),
                 -1);
        QCOMPARE(c.count(), 0);
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(readLog().size(), 2);
    }

    void comboLookups() {
        QComboBox c;
        // Key 7 stands at positions 1 and 4, which shows which of two equal keys is chosen.
        const QList<qint64> keys{1, 7, 3, 4, 7, 9};
        for (int i = 0; i < keys.size(); ++i)
            c.addItem(i == 0 ? QStringLiteral("ABC") : QStringLiteral("E%1").arg(i),
                      QVariant::fromValue(keys[i]));
        QVERIFY(comboHasItem(&c, QStringLiteral("ABC")));
        // Texts are compared with regard to case.
        QVERIFY(!comboHasItem(&c, QStringLiteral("abc")));
        QComboBox empty;
        QVERIFY(!comboHasItem(&empty, QStringLiteral("ABC")));
        c.setCurrentIndex(2);
        selectComboItem(&c, 7);
        QCOMPARE(c.currentIndex(), 4); // the last of the two entries with key 7
        // No entry has key 42; the choice stays where it was and is not cleared.
        selectComboItem(&c, 42);
        QCOMPARE(c.currentIndex(), 4);
        QCOMPARE(comboKey(&c), 7);
    }

    // Column 0 stays in place while the other columns and the row data move up. With row 2
    // removed, the third row reads "2:0" but "3:1" and carries 103, so numbering in column 0 stays
    // unbroken.
    void deleteGridRow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("column0");
        QTest::addColumn<QStringList>("column1");
        QTest::addColumn<QList<qint64>>("rowData");
        QTest::newRow("middle") << 2 << QStringList{"0:0", "1:0", "2:0", "3:0", "4:0"}
                                << QStringList{"0:1", "1:1", "3:1", "4:1", "5:1"}
                                << QList<qint64>{100, 101, 103, 104, 105};
        QTest::newRow("last") << 5 << QStringList{"0:0", "1:0", "2:0", "3:0", "4:0"}
                              << QStringList{"0:1", "1:1", "2:1", "3:1", "4:1"}
                              << QList<qint64>{100, 101, 102, 103, 104};
        QTest::newRow("first") << 0 << QStringList{"0:0", "1:0", "2:0", "3:0", "4:0"}
                               << QStringList{"1:1", "2:1", "3:1", "4:1", "5:1"}
                               << QList<qint64>{101, 102, 103, 104, 105};
        // Rows run from 0 to 5, so row 6 does not exist and the grid stays as it is.
        QTest::newRow("outside") << 6 << QStringList{"0:0", "1:0", "2:0", "3:0", "4:0", "5:0"}
                                 << QStringList{"0:1", "1:1", "2:1", "3:1", "4:1", "5:1"}
                                 << QList<qint64>{100, 101, 102, 103, 104, 105};
    }
    void deleteGridRow() {
        QFETCH(int, row);
        QFETCH(QStringList, column0);
        QFETCH(QStringList, column1);
        QFETCH(QList<qint64>, rowData);
        QTableWidget g;
        fillGrid(g, 6);
        ui::deleteGridRow(&g, row);
        QCOMPARE(g.rowCount(), int(column0.size()));
        for (int r = 0; r < g.rowCount(); ++r) {
            QCOMPARE(gridText(&g, r, 0), column0[r]);
            QCOMPARE(gridText(&g, r, 1), column1[r]);
            // The expected text of column 3 is made from that of column 1: "3:1" becomes "3:3".
            // This shows that the later columns move along as well.
            QCOMPARE(gridText(&g, r, 3),
                     QString(column1[r]).replace(QLatin1String(":1"), QLatin1String(":3")));
            QCOMPARE(gridRowData(&g, r), rowData[r]);
        }
    }

    void editGridCell_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        // Column 2 is refused whatever the key, while column 3 opens. A printable key replaces the
        // cell's text; space and Enter take the text over.
        QTest::newRow("column 2 not edited") << 2 << int('A') << false << "" << 0;
        QTest::newRow("printable key") << 3 << int('A') << true << "A" << 1;
        QTest::newRow("space takes the cell") << 3 << 32 << true << "1:3" << 0;
        QTest::newRow("enter takes the cell") << 3 << 13 << true << "1:3" << 2;
    }
    void editGridCell() {
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(bool, opens);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QWidget form;
        form.resize(500, 300);
        auto* g = new QTableWidget(&form);
        g->setGeometry(10, 10, 400, 200);
        fillGrid(*g, 3);
        auto* box = new QLineEdit(&form);
        // Hidden at first, so that its visibility tells whether editing began.
        box->hide();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        g->setCurrentCell(1, column);
        // The cursor position is passed in as well, so "1:3" can open with the cursor at 0 or at
        // 2.
        ui::editGridCell(key, g, box, caret);
        QCOMPARE(box->isVisible(), opens);
        // With no box open there is no text or position to compare.
        if (!opens)
            return;
        QCOMPARE(box->text(), text);
        QCOMPARE(box->cursorPosition(), caret);
        const QRect cell = g->visualRect(g->model()->index(1, column));
        QCOMPARE(box->geometry().size(), cell.size());
        // The cell's rectangle is in viewport coordinates and the box is a child of the form, so
        // the corner is mapped before comparing.
        QCOMPARE(box->pos(), g->viewport()->mapTo(&form, cell.topLeft()));
        box->setText(QStringLiteral("new"));
        // Writes the box's text back into the current cell and hides the box again.
        finishGridEdit(g, box);
        QCOMPARE(gridText(g, 1, column), QStringLiteral("new"));
        QVERIFY(!box->isVisible());
    }

    void validateForm_data() {
        QTest::addColumn<int>("refusing");            // index of the refusing field, -1 none
        QTest::addColumn<bool>("earlierFormRefused"); // the sweep of another form just before
        QTest::addColumn<bool>("failed");
        QTest::newRow("second refuses") << 1 << false << true;
        QTest::newRow("all accept") << -1 << true << false;
    }
    void validateForm() {
        QFETCH(int, refusing);
        QFETCH(bool, earlierFormRefused);
        QFETCH(bool, failed);
        // Another form's sweep leaves nothing behind for this one.
        QCOMPARE(sweepOfAnotherForm(earlierFormRefused), !earlierFormRefused);
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        QList<QLineEdit*> fields;
        QList<int> visited;
        for (int i = 0; i < 3; ++i) {
            auto* e = new QLineEdit(&form);
            lay->addWidget(e);
            fields << e;
            setFieldValidation(e, [&visited, i, refusing] {
                visited << i;
                // The value -1 equals no index, so in that row all three fields accept.
                return i != refusing;
            });
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The sweep goes through the fields in order and stops at the first refusal: with field 1
        // refusing, field 2 is not asked and field 1 keeps the focus.
        QCOMPARE(ui::validateForm(&form), !failed);
        if (failed) {
            QCOMPARE(visited, (QList<int>{0, 1}));
            QVERIFY(fields[refusing]->hasFocus());
        } else {
            QCOMPARE(visited, (QList<int>{0, 1, 2}));
        }
    }
    void validateFormSkipsCombosAndRefusesNothingWithoutFields() {
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* combo = new QComboBox(&form);
        lay->addWidget(combo);
        // The combo refuses whenever it is asked, so a sweep that passes cannot have asked it.
        setFieldValidation(combo, [] { return false; });
        // No field takes the focus: nothing refuses, whatever another form's sweep said just before.
        QVERIFY(!sweepOfAnotherForm(true));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(validateFormNoCombos(&form));
        // The full sweep does ask the combo, fails and leaves the focus on it.
        QVERIFY(!ui::validateForm(&form));
        QVERIFY(combo->hasFocus());
        // A line edit's own validator refuses unacceptable input.
        auto* amount = new QLineEdit(&form);
        amount->setValidator(new QIntValidator(1, 99, amount));
        lay->addWidget(amount);
        // A widget added to a form that is already shown stays hidden until it is shown itself.
        amount->show();
        // The empty text is not acceptable for a number from 1 to 99. No check was set with
        // setFieldValidation, so the validator alone causes the refusal.
        QVERIFY(!validateFormNoCombos(&form));
        QVERIFY(amount->hasFocus());
        amount->setText(QStringLiteral("12"));
        QVERIFY(validateFormNoCombos(&form));
    }
    // A figure past the bound that the screen's own check passes over (its box
    // is hidden) is refused by the row writer: the screen says the writer's
    // words as it says its own refusals, and nothing is written.
    void masterScreenSaysTheWritersRefusal() {
        test::TestDb tdb;
        ScriptedMessagesGuard msgs;
        // A small master built only from this description: three text boxes stored in the fee
        // table, with a list above them drawn from the same table.
        MasterDefinition d;
        d.windowName = QStringLiteral("frmPenalty");
        d.caption = QStringLiteral("Penalties...");
        d.table = QStringLiteral("LATE_FEE_SCHEDULE");
        d.keyColumn = QStringLiteral("LATE_FEE_ID");
        d.listName = QStringLiteral("cboPenalty");
        d.listSql = QStringLiteral("SELECT LATE_FEE_ID, DAY_RANGE FROM LATE_FEE_SCHEDULE");
        d.listText = QStringLiteral("DAY_RANGE");
        d.listKey = QStringLiteral("LATE_FEE_ID");
        MasterField range;
        range.name = QStringLiteral("txtRange");
        range.label = QStringLiteral("Range :");
        range.column = QStringLiteral("DAY_RANGE");
        MasterField firm;
        firm.name = QStringLiteral("txtFirm");
        firm.column = QStringLiteral("UNIVERSITY_ID");
        firm.store = Store::Integer;
        MasterField penalty;
        penalty.name = QStringLiteral("txtPenalty");
        penalty.label = QStringLiteral("&Penalty (Rs.) :");
        penalty.column = QStringLiteral("PENALTY_AMT");
        penalty.store = Store::Hundredths;
        d.fields << range << firm << penalty;
        MasterScreen s(d, nullptr, MasterScreen::Loaded{});
        // Puts the screen into its adding state, so that the save below is for a new row.
        s.onAdd();
        s.textField(QStringLiteral("txtRange"))->setText(QStringLiteral("1-10"));
        s.textField(QStringLiteral("txtFirm"))->setText(QStringLiteral("1"));
        s.textField(QStringLiteral("txtPenalty"))->setText(QStringLiteral("100000000.01"));
        s.textField(QStringLiteral("txtPenalty"))->hide();
        QVERIFY(!s.onSave());
        QVERIFY(msgs->last());
        // The message names the field by its label without the shortcut mark and the closing
        // colon: "&Penalty (Rs.) :" becomes "Penalty (Rs.)".
        QCOMPARE(msgs->last()->text,
                 QStringLiteral("Penalty (Rs.) can be at most %1 rupees.").arg(largestAmountText()));
        QCOMPARE(msgs->last()->title, QStringLiteral("Penalties..."));
        QCOMPARE(msgs->last()->icon, MessageService::Icon::Warning);
        QCOMPARE(db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM LATE_FEE_SCHEDULE")).toInt(), 0);
        // The refusal leaves the screen in its adding state, so the entry can be corrected and
        // saved again.
        QCOMPARE(s.state(), MasterScreen::State::Adding);
    }

    void transferCertificate_data() {
        QTest::addColumn<QVariant>("tcNumber");
        QTest::addColumn<bool>("has");
        // A null that still has the type Double, as distinct from the stored zero of the next row;
        // both count as no certificate.
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << false;
        QTest::newRow("zero") << QVariant(0.0) << false;
        QTest::newRow("a number") << QVariant(17.0) << true;
    }
    void transferCertificate() {
        QFETCH(QVariant, tcNumber);
        QFETCH(bool, has);
        test::TestDb tdb;
        db::SqlQuery::run(QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME, TC_NUMBER) "
                                         "VALUES (7, 'A', :tc)"),
                          {{QStringLiteral("tc"), tcNumber}});
        QCOMPARE(hasTransferCertificate(7), has);
        // A student who is not in the table is answered with false, like one without a number.
        QVERIFY(!hasTransferCertificate(8)); // no such student
    }
};

// Supplies a main function with the QApplication that the widgets need. The moc output is included
// below because the class is declared in a source file.
QTEST_MAIN(TestSharedWidgets)
#include "tst_sharedwidgets.moc"
