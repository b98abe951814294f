#include "platform/ui/FrozenColumnsView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

using telvo::ui::FrozenColumnsView;

// The kept columns of a wide grid stay in place while the rest scroll sideways.
class TestFrozenColumns : public QObject {
    Q_OBJECT

    static void fill(QTableWidget& t, int rows, int columns) {
        t.setRowCount(rows);
        t.setColumnCount(columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                t.setItem(r, c, new QTableWidgetItem(QStringLiteral("%1/%2").arg(r).arg(c)));
    }

private slots:
    void keptColumnsStayWhileTheDaysScroll() {
        QTableWidget t;
        t.horizontalHeader()->hide();
        t.verticalHeader()->hide();
        fill(t, 8, 3);
        auto* frozen = new FrozenColumnsView(&t, 3);
        // The grid grows after the view was laid over it (a month laid out).
        fill(t, 10, 38);
        t.setColumnWidth(1, 160);
        for (int c = 3; c < 38; ++c)
            t.setColumnWidth(c, 40);
        t.resize(600, 300);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));

        QCOMPARE(frozen->model(), t.model());
        QCOMPARE(frozen->selectionModel(), t.selectionModel());
        for (int c = 0; c < 38; ++c)
            QCOMPARE(frozen->isColumnHidden(c), c >= 3);
        QCOMPARE(frozen->columnWidth(1), 160);
        const int kept = t.columnWidth(0) + 160 + t.columnWidth(2);
        QCOMPARE(frozen->width(), kept);
        QCOMPARE(frozen->x(), t.frameWidth());

        // Scrolled to the last day: the kept columns are still where they were
        // and still show the first rows' number, name and category.
        t.horizontalScrollBar()->setValue(t.horizontalScrollBar()->maximum());
        QVERIFY(t.horizontalScrollBar()->value() > 0);
        QCOMPARE(frozen->x(), t.frameWidth());
        QCOMPARE(frozen->indexAt(QPoint(5, 5)).column(), 0);
        QCOMPARE(frozen->indexAt(QPoint(5, 5)).row(), 0);
        // ... and the last column is wholly in sight to their right.
        QVERIFY(t.visualRect(t.model()->index(0, 37)).right() <= t.viewport()->width());

        // Up and down they go with the table.
        t.setRowHeight(9, 200);
        QCOMPARE(frozen->rowHeight(9), 200);
        t.verticalScrollBar()->setValue(t.verticalScrollBar()->maximum());
        QCOMPARE(frozen->verticalScrollBar()->value(), t.verticalScrollBar()->value());

        // A day made current while it lies under the kept columns is scrolled into sight.
        t.setCurrentCell(0, 3);
        QVERIFY(t.visualRect(t.model()->index(0, 3)).left() >= kept);

        // Spans set through the view merge in both; clearing clears both.
        frozen->setSpan(2, 0, 2, 1);
        QCOMPARE(t.rowSpan(2, 0), 2);
        QCOMPARE(frozen->rowSpan(2, 0), 2);
        frozen->clearSpans();
        QCOMPARE(t.rowSpan(2, 0), 1);
        QCOMPARE(frozen->rowSpan(2, 0), 1);
    }
};

QTEST_MAIN(TestFrozenColumns)
#include "tst_frozencolumns.moc"
