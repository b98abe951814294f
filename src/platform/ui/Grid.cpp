/*
 * Fills, reads, edits and sizes QTableWidget grids through functions that keep no state of their
 * own: what must last is stored in the items' data roles. Cell texts pass through gridText and
 * setGridText, which the edit box pair also uses to load and write back a cell. Every function
 * accepts a null grid and then does nothing or returns an empty value or 0.
 */
#include "platform/ui/Grid.h"

#include "platform/core/TypedText.h"
#include "platform/db/EmptyText.h"

#include <QHeaderView>
#include <algorithm>

namespace telvo::ui {

void setGridRowData(QTableWidget* grid, int row, qint64 value) {
    if (!grid || row < 0 || row >= grid->rowCount())
        return;
    QTableWidgetItem* h = grid->verticalHeaderItem(row);
    if (!h) {
        // A header item replaces the automatic row number, so it is given the same text: row 4
        // reads "5".
        h = new QTableWidgetItem(QString::number(row + 1));
        grid->setVerticalHeaderItem(row, h);
    }
    h->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(value));
}

qint64 gridRowData(const QTableWidget* grid, int row) {
    if (!grid || row < 0 || row >= grid->rowCount())
        return 0;
    const QTableWidgetItem* h = grid->verticalHeaderItem(row);
    // 0 stands both for a row never given a number and for a stored 0.
    return h ? h->data(Qt::UserRole).toLongLong() : 0;
}

QString gridText(const QTableWidget* grid, int row, int column) {
    // A cell never typed (no item, or an item filled from a NULL) reads as the
    // empty text, as one typed and emptied does, so every writer that stores a
    // cell's text stores the same value for an empty cell.
    const QTableWidgetItem* it = grid ? grid->item(row, column) : nullptr;
    return db::textOrEmpty(it ? it->text() : QString());
}

void setGridText(QTableWidget* grid, int row, int column, const QString& text) {
    if (!grid || row < 0 || column < 0 || row >= grid->rowCount() || column >= grid->columnCount())
        return;
    // Changing the text of an existing item leaves its other roles alone, including a stored value
    // set earlier.
    if (QTableWidgetItem* it = grid->item(row, column))
        it->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

namespace {
// The role a cell keeps the stored value it shows under.
constexpr int kStoredValueRole = Qt::UserRole + 7;
} // namespace

void setStoredNumber(QTableWidget* grid, int row, int column, const QVariant& stored) {
    setGridText(grid, row, column, storedNumberText(stored));
    if (QTableWidgetItem* it = grid ? grid->item(row, column) : nullptr)
        it->setData(kStoredValueRole, stored);
}

QVariant storedNumberShown(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* it = grid ? grid->item(row, column) : nullptr;
    if (!it)
        return {};
    const QVariant stored = it->data(kStoredValueRole);
    // Typing over a cell leaves the stored value in its role, so the text decides whether it still
    // counts. For a cell that never had one, both branches give an invalid QVariant.
    return showsStoredNumber(it->text(), stored) ? stored : QVariant();
}

void deleteGridRow(QTableWidget* grid, int row) {
    if (!grid || row < 0 || row >= grid->rowCount())
        return;
    const int last = grid->rowCount() - 1;
    // With 4 rows, deleting row 1 moves row 2 to 1 and row 3 to 2, then drops row 3. takeItem
    // hands over ownership, so the removed item is deleted here and the one below is moved, not
    // copied. Deleting the last row skips the loop.
    for (int r = row; r < last; ++r) {
        for (int c = 1; c < grid->columnCount(); ++c) {
            delete grid->takeItem(r, c);
            if (QTableWidgetItem* below = grid->takeItem(r + 1, c))
                grid->setItem(r, c, below);
        }
        setGridRowData(grid, r, gridRowData(grid, r + 1));
    }
    grid->setRowCount(last);
}

void editGridCell(int keyCode, QTableWidget* grid, QLineEdit* editBox, int caretPosition) {
    if (!grid || !editBox || grid->currentColumn() < 3 || grid->currentRow() < 0)
        return;
    const int row = grid->currentRow(), col = grid->currentColumn();
    // The cell's rectangle in the coordinates of the edit box's parent.
    QRect cell = grid->visualRect(grid->model()->index(row, col));
    // visualRect is in viewport coordinates, so the corner goes up to the window and down to the
    // box's parent; both must therefore be in the same window.
    const QPoint topLeft = grid->viewport()->mapTo(grid->window(), cell.topLeft());
    QWidget* boxParent = editBox->parentWidget() ? editBox->parentWidget() : grid->window();
    cell.moveTopLeft(boxParent->mapFrom(grid->window(), topLeft));
    editBox->setGeometry(cell);
    editBox->raise();
    editBox->show();
    editBox->setFocus(Qt::OtherFocusReason);
    // A negative code is a character above 127 held in a signed byte: -23 & 0xFF is 233, the
    // letter é.
    if (keyCode > 32 || keyCode < 0) {
        editBox->setText(QString(QChar(keyCode < 0 ? keyCode & 0xFF : keyCode)));
        editBox->setCursorPosition(1);
    } else {
        editBox->setText(gridText(grid, row, col));
        editBox->setCursorPosition(caretPosition);
    }
}

void finishGridEdit(QTableWidget* grid, QLineEdit* editBox) {
    if (!grid || !editBox || !editBox->isVisible())
        return;
    // Writes to the cell that is current now, not the one the box was opened on, so this must run
    // before the current cell moves. Once the box is hidden, a second call writes nothing.
    setGridText(grid, grid->currentRow(), grid->currentColumn(), editBox->text());
    editBox->hide();
    grid->setFocus(Qt::OtherFocusReason);
}

void setGridHeaders(QTableWidget* grid, const QStringList& headers, const QList<int>& extraSpaces) {
    if (!grid)
        return;
    // Comes first, since labels are set only on existing columns; a shorter list drops the columns
    // beyond it with their cells.
    grid->setColumnCount(headers.size());
    grid->setHorizontalHeaderLabels(headers);
    const QFontMetrics fm(grid->horizontalHeader()->font());
    for (int i = 0; i < headers.size(); ++i) {
        const int spaces = i < extraSpaces.size() ? extraSpaces[i] : 0;
        grid->setColumnWidth(i, fm.horizontalAdvance(headers[i] + QString(spaces, QLatin1Char(' '))) + 12);
    }
}

void fitAmountColumns(QTableWidget* grid, const QList<int>& columns) {
    if (!grid)
        return;
    const int least = grid->fontMetrics().horizontalAdvance(QStringLiteral("9999999.99")) + 14;
    // Only widens: if the least width is 90, a column of 60 becomes 90 and one of 120 stays.
    // setGridHeaders sets widths afresh, so it has to run earlier.
    for (int c : columns)
        if (c >= 0 && c < grid->columnCount())
            grid->setColumnWidth(c, std::max(grid->columnWidth(c), least));
}

void stretchNameColumn(QTableWidget* grid, int column) {
    if (!grid || column < 0 || column >= grid->columnCount())
        return;
    // From here the header works out this column's width, and setColumnWidth no longer governs it.
    grid->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
}

void makeListGrid(QTableWidget* grid) {
    if (!grid)
        return;
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    // The hidden header still governs row heights: a font height of 16 gives rows of 22.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setHighlightSections(false);
}

} // namespace telvo::ui
