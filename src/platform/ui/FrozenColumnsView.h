#pragma once
#include <QTableView>

namespace telvo::ui {

// Keeps the first columns of a table in place while the others scroll
// sideways (the fixed columns of a wide grid: number, name, category of a
// muster, the student of a book bank return). It is a second view over the
// table's own model and selection, laid over the table's left edge and showing
// only those columns; it scrolls up and down with the table and follows its
// column widths, row heights, headers, font, colours and delegate. The table
// scrolls sideways by the pixel, and a current cell that would lie under the
// kept columns is scrolled into sight.
//
// Spans (merged cells) belong to a view, not to the model: set them through
// setSpan and clearSpans here, which set them on both views.
//
//   auto* frozen = new FrozenColumnsView(grid, 3);
//   frozen->setSpan(2, 0, 2, 1);
class FrozenColumnsView : public QTableView {
    Q_OBJECT
public:
    FrozenColumnsView(QTableView* table, int columns);

    int frozenColumns() const { return m_columns; }
    void setFrozenColumns(int columns);
    QTableView* table() const { return m_table; }

    void setSpan(int row, int column, int rowSpanCount, int columnSpanCount);
    void clearSpans();

    // Takes the table's columns, widths, heights and place again (called by
    // itself on every change of the table it can see).
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOverTable();
    void keepCurrentInSight(const QModelIndex& current);
    int frozenWidth() const;

    QTableView* m_table;
    int m_columns;
};

} // namespace telvo::ui
