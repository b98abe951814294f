#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"

#include <QtTest>
#include <QtWidgets>

using namespace telvo::ui;

// A window with a 3 x 4 grid whose columns 1 and 2 are editable, and a line
// edit to move the focus to.
struct Form {
    QWidget window;
    QTableWidget* grid = new QTableWidget(3, 4, &window);
    QLineEdit* other = new QLineEdit(&window);
    GridCellEditing* editing = new GridCellEditing(grid, {1, 2});
    QList<QPair<int, int>> left, edited;
    int focusLeft = 0;
    Form() {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(grid);
        l->addWidget(other);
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
};

QTEST_MAIN(TestGridEditing)
#include "tst_gridediting.moc"
