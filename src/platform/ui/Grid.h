#pragma once
#include <QLineEdit>
#include <QStringList>
#include <QTableWidget>

namespace telvo::ui {

// Helpers of the editable grids (QTableWidget) of the entry screens and of the
// list grids of the viewing screens. Rows are data rows, counted from 0; the
// header row is the table's own header.

// Each row can carry one whole number of its own (the row data of a grid).
void setGridRowData(QTableWidget* grid, int row, qint64 value);
qint64 gridRowData(const QTableWidget* grid, int row);

// Text of a cell, never a null string: the empty text when the cell has no
// item or an item without a text (the one reader of cells whose texts are
// saved); and setting it (creating the item).
QString gridText(const QTableWidget* grid, int row, int column);
void setGridText(QTableWidget* grid, int row, int column, const QString& text);

// A stored number column's value shown in a cell as storedNumberText shows it
// (a NaN or an infinity another tool stored as "NaN", "Infinity"), the value
// kept with the cell; and that value while the cell still shows it, so a save
// writes it back as it was (invalid once the cell is typed over, or for a
// cell never so shown: its text is then typed text, read as such).
void setStoredNumber(QTableWidget* grid, int row, int column, const QVariant& stored);
QVariant storedNumberShown(const QTableWidget* grid, int row, int column);

// Removes `row` (DeleteGridRow): the cells of columns 1 onwards and the row
// data of the rows below move up one row, column 0 keeps its cells where they
// are (the position numbers stay in sequence), and the last row is dropped.
// A row outside the grid does nothing.
void deleteGridRow(QTableWidget* grid, int row);

// Starts editing the current cell in the screen's edit box (EditGridCell):
// nothing in columns 0 to 2; otherwise the box is laid over the cell, shown
// and focused; a printable key (code above 32 or negative) becomes its only
// text with the caret after it, any other code (space, Enter, Backspace ...)
// puts the cell's text in it with the caret at `caretPosition`.
void editGridCell(int keyCode, QTableWidget* grid, QLineEdit* editBox, int caretPosition = 0);
// Copies the box's text into the current cell and hides the box.
void finishGridEdit(QTableWidget* grid, QLineEdit* editBox);

// Sets the header row of a list grid in one step: column i reads headers[i]
// and is as wide as that text followed by extraSpaces[i] spaces (0 when not given).
void setGridHeaders(QTableWidget* grid, const QStringList& headers, const QList<int>& extraSpaces = {});

// A read-only list grid: whole rows selected, one at a time, no cell editing.
void makeListGrid(QTableWidget* grid);
// Amount columns at least as wide as "9999999.99", so that an amount is read
// whole at the grid's opening size.
void fitAmountColumns(QTableWidget* grid, const QList<int>& columns);
// The name column takes the width the grid has left after the others, so the
// columns after it (an amount) stay in sight at the grid's opening size.
void stretchNameColumn(QTableWidget* grid, int column);

} // namespace telvo::ui
