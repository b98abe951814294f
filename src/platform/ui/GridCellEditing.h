#pragma once
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QLineEdit;
class QTableWidget;
class QWidget;

namespace telvo::ui {

// Commits every cell edit box that is open on `form` (in any of its grids and
// lists), as leaving the cell would: the grid's own signals (edited,
// itemChanged) follow, so the screen works its figures out from what was
// typed. A save calls it first: Alt+S clicks Save without taking the focus
// from the cell, and what is saved must be what the cell shows.
void commitOpenCellEditors(QWidget* form);

// A cell's edit box (of any grid's own delegate) holding an amount past the
// program's bound: true, and the one message of the bound is shown once the
// box has closed; the delegate then keeps the cell as it was.
bool amountCellRefused(QWidget* editor);

// The amount cells of a grid typed through Qt's own cell editor (a grid
// without GridCellEditing): a cell of `columns` refuses an amount past the
// program's bound with the one message of it and keeps what it held. Gives
// the grid its item delegate.
void boundAmountCells(QTableWidget* grid, QSet<int> columns);

// Editing the cells of a lines grid in place. The chosen columns take typing
// (a printable key, F2 or a double-click opens the cell's edit box); the others
// never do. Each typed character passes the column's key filter. The grid
// tells the screen when the cell cursor leaves a cell (after an edit or a mere
// move: the screen works that row out again), when an edit was committed, and
// when the focus leaves the grid for another field (an edit still open is
// committed first: the screen works its totals out again).
class GridCellEditing : public QObject {
    Q_OBJECT
public:
    // Which typed characters a cell of `column` takes.
    using KeyFilter = std::function<bool(int column, QChar typed)>;
    // Why the text typed into a cell is refused (a message), or empty text
    // when the cell takes it.
    using CellCheck = std::function<QString(int row, int column, const QString& text)>;

    GridCellEditing(QTableWidget* grid, QSet<int> editableColumns);

    void setEditableColumns(QSet<int> columns) { m_columns = std::move(columns); }
    bool isEditable(int column) const { return m_columns.contains(column); }
    void setKeyFilter(KeyFilter f) { m_filter = std::move(f); }
    // The amount columns: a cell of one refuses an amount past the program's
    // bound with the one message of it. The check runs before the screen's own.
    void setAmountColumns(QSet<int> columns) { m_amounts = std::move(columns); }
    // The screen's own check of a typed cell. A refused edit leaves the cell
    // as it was and tells why (after the edit box has closed); no edited
    // signal follows.
    void setCellCheck(CellCheck check) { m_check = std::move(check); }
    // The refusal of `text` in a cell (empty: taken).
    QString refusal(int row, int column, const QString& text) const;
    // Editing on or off as a whole (a browsing screen shows its lines read-only).
    void setEnabled(bool on) { m_enabled = on; }

    // The number cells of the stock screens: "." always, every other
    // character through FilterKey (a code of 109 or more is dropped).
    static bool numberCellKey(int column, QChar typed);

    // Types `text` into a cell as the user would (the key filter applies) and
    // commits it: the edited signal follows. False when the cell takes no
    // typing, or refuses what was typed (the message is shown at once).
    bool typeInto(int row, int column, const QString& text);
    // Commits the edit box that is open, if any.
    void commitOpenEdit();
    QLineEdit* openEditor() const { return m_editor; }

signals:
    void cellLeft(int row, int column);
    void edited(int row, int column);
    void focusLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CellDelegate;
    void editorOpened(QLineEdit* editor);
    void onFocusChanged(QWidget* old, QWidget* now);
    bool within(const QWidget* w) const;

    QTableWidget* m_grid;
    QSet<int> m_columns;
    KeyFilter m_filter;
    QSet<int> m_amounts;
    CellCheck m_check;
    QPointer<QLineEdit> m_editor;
    bool m_enabled = true;
};

} // namespace telvo::ui
