#include "platform/core/AmountBound.h"
#include "platform/core/MessageService.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"

#include <QtTest>
#include <QtWidgets>

using namespace telvo;
using namespace telvo::ui;

// A window with a 3 x 4 grid whose columns 1 and 2 are editable, and a line
// edit to move the focus to.
struct Form {
    // What the grid told (before the window: a box still open when the window
    // goes is committed as it closes).
    QList<QPair<int, int>> left, edited;
    int focusLeft = 0;
    int saved = 0; // the saves that went on
    QWidget window;
    QTableWidget* grid = new QTableWidget(3, 4, &window);
    QLineEdit* other = new QLineEdit(&window);
    GridCellEditing* editing = new GridCellEditing(grid, {1, 2});
    // Save finishes the cell being typed first.
    QPushButton* save = new QPushButton(QStringLiteral("&Save"), &window);
    Form() {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(grid);
        l->addWidget(other);
        l->addWidget(save);
        QObject::connect(save, &QPushButton::clicked, grid, [this] {
            if (commitOpenCellEditors(&window))
                ++saved;
        });
        QObject::connect(editing, &GridCellEditing::cellLeft, grid,
                         [this](int r, int c) { left << qMakePair(r, c); });
        QObject::connect(editing, &GridCellEditing::edited, grid,
                         [this](int r, int c) { edited << qMakePair(r, c); });
        QObject::connect(editing, &GridCellEditing::focusLeft, grid, [this] { ++focusLeft; });
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

class TestGridEditing : public QObject {
    Q_OBJECT
private slots:
    void typingOpensTheCellAndFiltersKeys() {
        Form f;
        f.grid->setFocus();
        f.grid->setCurrentCell(0, 1);
        // "m" (109) and above are dropped; digits, "." and "l" (108) are kept.
        // Each key goes where the focus is: the grid, then its edit box.
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("1m2.5z"));
        QVERIFY(f.editing->openEditor());
        // Enter commits the edit (the grid does it once the key is handled).
        QTest::keyClick(f.editing->openEditor(), Qt::Key_Return);
        QTRY_COMPARE(gridText(f.grid, 0, 1), QStringLiteral("12.5"));
        QCOMPARE(f.edited, (QList<QPair<int, int>>{{0, 1}}));
    }

    // A cell that holds a figure (or text) is replaced by what is typed, never
    // appended to; the cell reads back exactly what was typed.
    void typingReplacesWhatTheCellHolds() {
        Form f;
        for (const QString& held : {QStringLiteral("abc"), QStringLiteral("1200.50")}) {
            setGridText(f.grid, 1, 2, held);
            f.grid->setFocus();
            f.grid->setCurrentCell(1, 2);
            QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("1500"));
            QVERIFY(f.editing->openEditor());
            QTest::keyClick(f.editing->openEditor(), Qt::Key_Return);
            QTRY_COMPARE(gridText(f.grid, 1, 2), QStringLiteral("1500"));
        }
    }

    void readOnlyColumnsAndADisabledGridTakeNoTyping() {
        Form f;
        f.grid->setFocus();
        f.grid->setCurrentCell(0, 3);
        QTest::keyClicks(f.grid, QStringLiteral("7"));
        QVERIFY(!f.editing->openEditor());
        QCOMPARE(gridText(f.grid, 0, 3), QString());
        QVERIFY(!f.editing->typeInto(1, 0, QStringLiteral("5")));
        f.editing->setEnabled(false);
        f.grid->setCurrentCell(0, 1);
        QTest::keyClicks(f.grid, QStringLiteral("7"));
        QVERIFY(!f.editing->openEditor());
        QVERIFY(!f.editing->typeInto(0, 1, QStringLiteral("5")));
        QVERIFY(f.edited.isEmpty());
    }

    void leavingACellAndTheGridIsTold() {
        Form f;
        f.grid->setFocus();
        f.grid->setCurrentCell(0, 1);
        f.left.clear();
        f.grid->setCurrentCell(1, 2);
        QCOMPARE(f.left, (QList<QPair<int, int>>{{0, 1}}));
        // An edit still open when the focus goes elsewhere is committed first.
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("42"));
        QVERIFY(f.editing->openEditor());
        QCOMPARE(f.focusLeft, 0);
        f.other->setFocus();
        QCOMPARE(f.focusLeft, 1);
        QCOMPARE(gridText(f.grid, 1, 2), QStringLiteral("42"));
        QVERIFY(f.edited.contains(qMakePair(1, 2)));
        // Coming back and leaving again tells it again; the grid's own edit box does not count.
        f.grid->setFocus();
        QCOMPARE(f.focusLeft, 1);
        f.other->setFocus();
        QCOMPARE(f.focusLeft, 2);
    }

    void typeIntoFiltersAndTells() {
        Form f;
        QVERIFY(f.editing->typeInto(2, 2, QStringLiteral("3x.5")));
        QCOMPARE(gridText(f.grid, 2, 2), QStringLiteral("3.5"));
        QCOMPARE(f.edited, (QList<QPair<int, int>>{{2, 2}}));
        f.editing->setKeyFilter([](int, QChar c) { return c.isLetter(); });
        QVERIFY(f.editing->typeInto(2, 1, QStringLiteral("a1b")));
        QCOMPARE(gridText(f.grid, 2, 1), QStringLiteral("ab"));
    }

    // A text a cell refuses (an amount past the bound, or what the screen's own
    // check refuses) never reaches the cell, however the box is left: Enter,
    // Tab, a click on another field or cell, Save by click or by Alt+S, the
    // screen committing it. The refusal is said once, at once where the
    // box keeps the focus and as soon as the click is done otherwise; the box
    // stays open (or opens again) on its cell with the text typed and the
    // focus in it; the save goes on only once the box is mended.
    void refusedTextStaysInItsBox_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        const QString bound = amountBoundMessage();
        const QString check = QStringLiteral("Thirteen is refused.");
        for (const char* way : {"Enter", "Tab", "click another field", "click another cell", "Save clicked",
                                "Alt+S", "committed by the screen"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, past the bound").arg(QLatin1String(way))))
                << QString::fromLatin1(way) << 1 << QStringLiteral("100000000.01") << bound;
            QTest::newRow(qPrintable(QStringLiteral("%1, the screen's check").arg(QLatin1String(way))))
                << QString::fromLatin1(way) << 2 << QStringLiteral("13") << check;
        }
    }
    void refusedTextStaysInItsBox() {
        QFETCH(QString, way);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        ScriptedMessagesGuard msgs;
        Form f;
        f.editing->setAmountColumns({1});
        f.editing->setCellCheck([](int, int c, const QString& text) {
            return c == 2 && text == QLatin1String("13") ? QStringLiteral("Thirteen is refused.") : QString();
        });
        setGridText(f.grid, 0, column, QStringLiteral("300"));
        f.grid->setFocus();
        f.grid->setCurrentCell(0, column);
        QTest::keyClicks(static_cast<QWidget*>(nullptr), typed);
        QLineEdit* box = f.editing->openEditor();
        QVERIFY(box);
        QCOMPARE(box->text(), typed);

        auto leave = [&](QWidget* at) {
            if (way == QLatin1String("Enter"))
                QTest::keyClick(at, Qt::Key_Return);
            else if (way == QLatin1String("Tab"))
                QTest::keyClick(at, Qt::Key_Tab);
            else if (way == QLatin1String("click another field"))
                QTest::mouseClick(f.other, Qt::LeftButton);
            else if (way == QLatin1String("click another cell"))
                QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {},
                                  f.grid->visualRect(f.grid->model()->index(2, 1)).center());
            else if (way == QLatin1String("Save clicked"))
                QTest::mouseClick(f.save, Qt::LeftButton);
            else if (way == QLatin1String("Alt+S"))
                QTest::keyClick(at, Qt::Key_S, Qt::AltModifier);
            else
                f.editing->commitOpenEdit();
            QTest::qWait(300); // a click's refusal, a shortcut's animation
        };
        leave(box);
        QCOMPARE(msgs->shown.size(), size_t(1));
        QCOMPARE(msgs->shown.front().text, refusal);
        QCOMPARE(gridText(f.grid, 0, column), QStringLiteral("300"));
        QVERIFY(f.edited.isEmpty());
        QCOMPARE(f.saved, 0);
        box = f.editing->openEditor();
        QVERIFY(box);
        QCOMPARE(f.grid->currentRow(), 0);
        QCOMPARE(f.grid->currentColumn(), column);
        QCOMPARE(box->text(), typed);
        QCOMPARE(QApplication::focusWidget(), box);

        // Mended in its box and left the same way: taken, and a save goes on.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("250"));
        leave(box);
        QCOMPARE(msgs->shown.size(), size_t(1));
        QCOMPARE(gridText(f.grid, 0, column), QStringLiteral("250"));
        QCOMPARE(f.edited, (QList<QPair<int, int>>{{0, column}}));
        if (way == QLatin1String("Save clicked") || way == QLatin1String("Alt+S"))
            QCOMPARE(f.saved, 1);
    }

    // Escape drops a refused text: the cell as it was, nothing said, and Save goes on.
    void escapeDropsARefusedText() {
        ScriptedMessagesGuard msgs;
        Form f;
        f.editing->setAmountColumns({1});
        setGridText(f.grid, 1, 1, QStringLiteral("300"));
        f.grid->setFocus();
        f.grid->setCurrentCell(1, 1);
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("12345678901234567"));
        QVERIFY(f.editing->openEditor());
        QTest::keyClick(f.editing->openEditor(), Qt::Key_Escape);
        QTest::mouseClick(f.save, Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(msgs->shown.empty());
        QCOMPARE(gridText(f.grid, 1, 1), QStringLiteral("300"));
        QCOMPARE(f.saved, 1);
    }

    // A reset drops what a box holds: a refused text left waiting for its click
    // is not said once its grid is emptied (Cancel pressed from the box).
    void aResetDropsARefusedText() {
        ScriptedMessagesGuard msgs;
        Form f;
        f.editing->setAmountColumns({1});
        QObject::connect(f.other, &QLineEdit::textChanged, f.grid, [&f] {
            f.editing->dropOpenEdit();
            f.grid->setRowCount(0);
        });
        f.grid->setFocus();
        f.grid->setCurrentCell(0, 1);
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("100000000.01"));
        QVERIFY(f.editing->openEditor());
        f.other->setFocus();                       // left for another field ...
        f.other->setText(QStringLiteral("reset")); // ... whose action resets the grid
        QTest::qWait(50);
        QVERIFY(msgs->shown.empty());
        QCOMPARE(f.grid->rowCount(), 0);
    }
};

QTEST_MAIN(TestGridEditing)
#include "tst_gridediting.moc"
