#pragma once
// The keys of a fee document's heads grid, as every fee screen has them.
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

namespace telvo::test {

// Types `keys` into the amount cell of `row` as the user does and commits it
// with Enter; returns what the cell then holds.
inline QString typeHeadAmount(QTableWidget* grid, int row, const QString& keys) {
    grid->setCurrentCell(row, 3);
    grid->setFocus();
    for (QChar c : keys)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // commits the cell
    return grid->item(row, 3)->text();
}

// Enter on the grid (not in a cell) walks down the rows in the amount column,
// and past the last row moves the focus on out of the grid.
inline void enterWalksTheHeads(QTableWidget* grid) {
    const int last = grid->rowCount() - 1;
    grid->setCurrentCell(0, 3);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(grid->currentColumn(), 3);
    QCOMPARE(QApplication::focusWidget(), grid);
    grid->setCurrentCell(last, 3);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentRow(), last);
    QVERIFY(QApplication::focusWidget() != grid && !grid->isAncestorOf(QApplication::focusWidget()));
}

} // namespace telvo::test
