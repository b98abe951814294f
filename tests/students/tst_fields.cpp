/*
 * Drives the admission screen and its document grid with key presses, clicks and focus changes,
 * then compares what the boxes, cells and messages show. The grid tests run a DocumentGridEditor
 * over a bare table and need no database. The field tests seed a test database first, then build
 * frmStudentSchool and put it into adding mode before a box is touched. Where only a box's leave
 * rule matters, the focus-out event is sent by hand; the list test moves the real focus and
 * therefore needs an active window.
 */
#include "StudentFixture.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/ui/DateEdit.h"
#include "students/DocumentChecklist.h"
#include "students/frmStudentSchool.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

namespace {
// The admission screen of a fresh school, shown and adding.
struct AddingScreen {
    // The order of these members matters: they are destroyed from the last to the first, so the
    // screen goes while the message guard and the database still exist.
    test::TestDb db;
    ScriptedMessagesGuard msg;
    std::unique_ptr<frmStudentSchool> screen;

    AddingScreen() {
        // Seeding needs the database, which the member above has already opened, and it comes
        // before the screen so that the screen finds the school from its construction on.
        seedSchool();
        screen = std::make_unique<frmStudentSchool>();
        screen->show();
    }
    // False when the window is not exposed within Qt's waiting time; OnAdd() has then not run, so
    // callers must verify the result before they use the screen.
    bool shownAdding() {
        if (!QTest::qWaitForWindowExposed(screen.get()))
            return false;
        screen->OnAdd();
        return true;
    }
};
} // namespace

// Qt Test runs a slot once for each row of the _data slot that bears its name. The slots share no
// fields: each builds its own grid or screen, so they can run alone or in another order.
class TestFields : public QObject {
    Q_OBJECT

private slots:
    void gridEditBoxMovesWithinTheEditableCells_data();
    void gridEditBoxMovesWithinTheEditableCells();
    void gridTypingAndMarking();
    void typedFieldsFollowTheirRules_data();
    void typedFieldsFollowTheirRules();
    void numberBoxesLeftUntouchedKeepAStoredNonNumber();
    void leavingAnEmptyListKeepsTheFocus();
};

void TestFields::gridEditBoxMovesWithinTheEditableCells_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toColumn");
    // The test fills rows 0 to 2, and the box moves within columns 3 to 9. A key at an edge leaves
    // the cell where it is: Right on column 9 stays on 9 and does not wrap to the next row.
    QTest::newRow("right") << 0 << 4 << int(Qt::Key_Right) << 0 << 5;
    QTest::newRow("right at the last column") << 0 << 9 << int(Qt::Key_Right) << 0 << 9;
    QTest::newRow("left") << 1 << 5 << int(Qt::Key_Left) << 1 << 4;
    QTest::newRow("left at the first editable column") << 1 << 3 << int(Qt::Key_Left) << 1 << 3;
    QTest::newRow("up on the first row") << 0 << 6 << int(Qt::Key_Up) << 0 << 6;
    QTest::newRow("up") << 2 << 6 << int(Qt::Key_Up) << 1 << 6;
    QTest::newRow("down on the last row") << 2 << 6 << int(Qt::Key_Down) << 2 << 6;
    QTest::newRow("down") << 0 << 6 << int(Qt::Key_Down) << 1 << 6;
    QTest::newRow("enter stays") << 1 << 7 << int(Qt::Key_Return) << 1 << 7;
}

void TestFields::gridEditBoxMovesWithinTheEditableCells() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(int, toRow);
    QFETCH(int, toColumn);
    QWidget w;
    auto* grid = new QTableWidget(&w);
    setupDocumentGrid(grid);
    fillDocumentGrid(grid, QVector<DocumentRow>(3, DocumentRow(kDocumentColumns, QString())));
    // The box is a child of the viewport, so its position is counted in the same coordinates as
    // the cells, and it is deleted along with the grid.
    auto* box = new QLineEdit(grid->viewport());
    DocumentGridEditor editor(grid, box);
    grid->setCurrentCell(row, column);
    // The move starts from the current cell, which must be set first. The result is true for every
    // data row, so a key that cannot move the box at an edge still counts as handled.
    QVERIFY(editor.boxKeyPressed(key));
    QCOMPARE(grid->currentRow(), toRow);
    QCOMPARE(grid->currentColumn(), toColumn);
}

void TestFields::gridTypingAndMarking() {
    QWidget w;
    auto* grid = new QTableWidget(&w);
    setupDocumentGrid(grid);
    fillDocumentGrid(grid, {{"2", "1", "MARK SHEET", "", "", "", "", "", "", ""}});
    auto* box = new QLineEdit(grid->viewport());
    DocumentGridEditor editor(grid, box);
    // A child widget is visible only while its parents are shown. Without this call the check for
    // a closed box would pass by itself and the one for an open box would fail.
    w.show();
    // Typing in a fixed column opens nothing.
    grid->setCurrentCell(0, 2);
    editor.keyTyped('X', QStringLiteral("X"));
    QVERIFY(!box->isVisible());
    // Marks 45 out of 60: the percentage follows when the row is left.
    grid->setCurrentCell(0, 7);
    editor.keyTyped('4', QStringLiteral("4"));
    QVERIFY(box->isVisible());
    // setText() sends no key events, so the key release is reported to the editor by hand before
    // the cell changes.
    box->setText(QStringLiteral("45"));
    editor.boxKeyReleased();
    grid->setCurrentCell(0, 8);
    editor.keyTyped('6', QStringLiteral("6"));
    box->setText(QStringLiteral("60"));
    editor.boxKeyReleased();
    QVERIFY(editor.boxKeyPressed(Qt::Key_Escape));
    QVERIFY(!box->isVisible());
    // 45 * 100 / 60 = 75 goes into column 9, which nobody typed in. The editor is told directly
    // that row 0 was left, as the grid has only that row to move to.
    editor.cellLeft(0);
    const QVector<DocumentRow> rows = documentGridRows(grid);
    QCOMPARE(rows[0][7], QStringLiteral("45"));
    QCOMPARE(rows[0][9], QStringLiteral("75"));
    // A click in the mark column marks, a second one leaves one blank.
    editor.cellClicked(0, 3);
    QCOMPARE(documentGridRows(grid)[0][3], QStringLiteral("*"));
    editor.cellClicked(0, 3);
    QCOMPARE(documentGridRows(grid)[0][3], QStringLiteral(" "));
    // Column 4 lies outside the mark column, so a click there must write neither a star nor a
    // blank.
    editor.cellClicked(0, 4);
    QCOMPARE(documentGridRows(grid)[0][4], QString());
}

void TestFields::typedFieldsFollowTheirRules_data() {
    // The first column is the object name by which the box is found, the second what is typed into
    // it, the third what it must show once the focus has left.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("form number refuses letters") << "txtFormNo"
                                                 << "1a2"
                                                 << "12";
    // The number ends at the colon; dropping the colon alone would give 125.
    QTest::newRow("form number 12:5") << "txtFormNo"
                                      << "12:5"
                                      << "12";
    QTest::newRow("form number 12.50") << "txtFormNo"
                                       << "12.50"
                                       << "12.5";
    // Left empty, so the save's check can refuse it (never form number 0).
    QTest::newRow("empty form number") << "txtFormNo"
                                       << ""
                                       << "";
    // Read by the one figure reader: a number too long for it is kept as
    // typed (and refused), never turned into another number.
    QTest::newRow("form number of 20 digits") << "txtFormNo"
                                              << "12345678901234567890"
                                              << "12345678901234567890";
    // Fifteen digits before the point are still read as a number: the trailing zero goes and the
    // .5 survives.
    QTest::newRow("form number of 15 digits") << "txtFormNo"
                                              << "123456789012345.50"
                                              << "123456789012345.5";
    QTest::newRow("registration number") << "txtRegNo"
                                         << " 1x05 "
                                         << "105";
    // The outer blanks go and the letters turn to capitals, but the two blanks inside the name
    // stay two.
    QTest::newRow("student name") << "txtStudentName"
                                  << "  ram  lal "
                                  << "RAM  LAL";
    QTest::newRow("phone") << "txtphone"
                           << " 98290 "
                           << "98290";
    QTest::newRow("regional name") << "txtStudentNameHindi" << QString::fromUtf8(" राम ")
                                   << QString::fromUtf8("राम");
}

void TestFields::typedFieldsFollowTheirRules() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    AddingScreen a;
    QVERIFY(a.shownAdding());
    frmStudentSchool& s = *a.screen;
    auto* e = s.findChild<QLineEdit*>(field);
    // A box on a hidden tab page cannot take the focus, so its page comes to the front first. This
    // relies on the box being a direct child of the page.
    s.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentWidget(e->parentWidget());
    e->setFocus();
    // Whatever adding has put into the box must go, or the typed text would mix with it.
    e->clear();
    // QTest::keyClicks() sends Latin characters only. U+0930 is the first letter of the regional
    // name in the data and selects the other way in.
    if (typed.contains(QChar(0x0930)))
        e->insert(typed); // typed through the desktop's input method
    else
        QTest::keyClicks(e, typed);
    // Sending the event directly runs the leave rule at once, whether or not the desktop has made
    // the window active.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
    QCOMPARE(e->text(), left);
}

// Every number box of the screen (each with its once-left rule) showing a
// stored NaN or infinity as a load shows it, left without a key, keeps it,
// so the save writes the stored value back.
void TestFields::numberBoxesLeftUntouchedKeepAStoredNonNumber() {
    AddingScreen a;
    QVERIFY(a.shownAdding());
    frmStudentSchool& s = *a.screen;
    int boxes = 0;
    for (QLineEdit* e : s.findChildren<QLineEdit*>()) {
        // The property marks a number box; line edits without it have no such rule to check.
        if (!e->property("numberFieldPlaces").isValid())
            continue;
        ++boxes;
        for (const QString& shown :
             {QStringLiteral("Infinity"), QStringLiteral("-Infinity"), QStringLiteral("NaN")}) {
            // setText() does not emit textEdited, so this stands for a load and not for a user's
            // typing.
            e->setText(shown);
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(e, &out);
            QVERIFY2(e->text() == shown,
                     qPrintable(e->objectName() + QStringLiteral(" left shows ") + e->text()));
        }
        // No box keeps its non-number while the next one is tried.
        e->clear();
    }
    // Fails if no box carries the property, since the loop above would then have checked nothing.
    QVERIFY(boxes > 0);
}

void TestFields::leavingAnEmptyListKeepsTheFocus() {
    test::TestDb t;
    seedSchool();
    ScriptedMessagesGuard msg;
    frmStudentSchool s;
    s.show();
    s.activateWindow();
    // hasFocus() is true only in the active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.OnAdd();
    auto* course = s.findChild<QComboBox*>(QStringLiteral("cboCourse"));
    course->setCurrentIndex(-1);
    course->setFocus();
    QTRY_VERIFY(course->hasFocus());
    // The message and the return of the focus may come only after events have been processed,
    // hence the polling checks that follow.
    s.findChild<QLineEdit*>(QStringLiteral("txtFormNo"))->setFocus();
    QTRY_VERIFY(msg->last() != nullptr);
    QCOMPARE(msg->last()->text, QStringLiteral("Please Enter Class...(F2 for New)"));
    QCOMPARE(msg->last()->title, QStringLiteral("Student Master"));
    QTRY_VERIFY(course->hasFocus());
    // The toolbar buttons run no list check.
    const size_t shown = msg->shown.size();
    s.findChild<QWidget*>(QStringLiteral("cmdadd"))->setFocus();
    // That nothing happens cannot be polled for, so a late message gets 20 ms to appear before the
    // count is compared. The class list is still empty at this point.
    QTest::qWait(20);
    QCOMPARE(msg->shown.size(), shown);
    // Leaving the nationality list moves on to the mother tongue on the second tab.
    auto* nationality = s.findChild<QComboBox*>(QStringLiteral("cboNationality"));
    nationality->setCurrentIndex(0);
    nationality->setFocus();
    QTRY_VERIFY(nationality->hasFocus());
    // The focus is sent to the mail box but must end on cboTongue; tab index 1 is the second page.
    s.findChild<QLineEdit*>(QStringLiteral("txtMailID"))->setFocus();
    QTRY_COMPARE(s.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->currentIndex(), 1);
    QTRY_VERIFY(s.findChild<QComboBox*>(QStringLiteral("cboTongue"))->hasFocus());
}

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
