#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <functional>
#include <utility>

class QAbstractItemView;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace telvo::ui {

// Finishes the cell being typed in every grid of `form` (its grids and
// lists) before a save, a print, an insert of a line or a total reads them:
// an edit box open on a cell is committed as leaving the cell would, and the
// grid's own signals (edited, itemChanged) follow, so the screen works its
// figures out from what was typed. Alt+S clicks Save without taking the focus
// from the cell, and what is saved must be what the cell shows.
// False when a cell refuses what was typed into it (a CheckedCellDelegate's
// refusal): the refusal is said at once, the cell keeps the text typed in its
// open edit box with the focus in it, and the caller stops there: nothing is
// written, asked or printed.
[[nodiscard]] bool commitOpenCellEditors(QWidget* form);

// The text the edit box of a cell holds (a line edit's text, a list's text).
QString cellEditorText(const QWidget* editor);

// The delegate of a grid whose cells check what is typed into them (an
// amount past the program's bound, a count over its cap, a code that is not
// set up). A refused text never reaches the cell and never leaves its edit
// box: Enter or Tab in the box says why at once; when the box is left for
// another field of its window, or for another cell, the refusal is said as
// soon as that click is done (a click on Save meets it in the save's
// commitOpenCellEditors instead, with the same one message). Either way the
// box stays open, or opens again, on the cell with the text typed and the
// focus in it, to be mended. Escape drops the typing: the cell as it was;
// on a grid that keeps typing on Escape (setEscapeKeepsTyping), Escape hides
// the box and the cell keeps what was typed, and a kept text the cell refuses
// is refused by the next save (commitOpenCellEditors) as an open one is.
class CheckedCellDelegate : public QStyledItemDelegate {
public:
    explicit CheckedCellDelegate(QObject* parent, QString refusalTitle = {});

    // Cells of `columns` hold a figure their column keeps at `places`
    // decimals (kPlacesAsTyped: every decimal typed): a text taken into one
    // is written as that figure (figureShownOnceLeft), so the cell shows,
    // once left, what the save stores.
    void setFigureColumns(const QSet<int>& columns, int places);
    // The figure a cell of `column` keeps of the figure taken into it, when
    // the row stores another (a units factor below 1 counts, and is stored,
    // as 1): the cell shows that one once left, whatever was taken (an empty
    // cell or a text without a number is given the figure kept of 0).
    using KeptFigure = std::function<QString(const QString& figure)>;
    void setKeptFigure(int column, KeptFigure kept);
    // The text a cell of `column` shows once `typed` is taken into it.
    QString shownOnceTaken(int column, const QString& typed) const;

    // Escape in an edit box hides it and leaves the text typed in the cell.
    void setEscapeKeepsTyping(bool keep) { m_escapeKeeps = keep; }
    bool escapeKeepsTyping() const { return m_escapeKeeps; }
    // The first cell of `view` holding a text Escape kept that the cell
    // refuses, opened again with the text typed: its refusal (empty when
    // every kept text is taken or typed over since).
    QString keptRefusal(QAbstractItemView* view);

    // Why the text of `editor` (open on the cell `index`) cannot go into the
    // cell; empty when it can.
    virtual QString refusal(QWidget* editor, const QModelIndex& index) const = 0;
    const QString& refusalTitle() const { return m_title; }
    // The cell an open edit box of this delegate stands on.
    static QModelIndex cellOf(const QWidget* editor);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const final;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const final;

protected:
    // The edit box of a cell (QStyledItemDelegate's own unless overridden).
    virtual QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const;
    // Writes a text the cell takes (QStyledItemDelegate's own unless overridden).
    virtual void takeCell(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const;
    // For a delegate's own keys that end an edit: true, after the refusal has
    // been said and the box kept, when the box's text is refused.
    bool refusedAtOnce(QWidget* editor) const;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Escape in `editor` on a grid that keeps typing: the text into the cell,
    // the box closed.
    void keepOnEscape(QWidget* editor);
    void forgetKept(const QModelIndex& index) const;

    QString m_title;
    bool m_escapeKeeps = false;
    QHash<int, int> m_figurePlaces; // column -> the decimals its figure is kept at
    QHash<int, KeptFigure> m_keptFigures;
    // The cells Escape left holding a text the cell refuses, with that text.
    mutable QList<std::pair<QPersistentModelIndex, QString>> m_kept;
};

// The amount cells of a grid typed through Qt's own cell editor (a grid
// without GridCellEditing): a cell of `columns` refuses an amount past the
// program's bound with the one message of it (as a CheckedCellDelegate).
// Gives the grid its item delegate. With `escapeKeepsTyping`, Escape in a
// cell's box keeps what was typed (CheckedCellDelegate::setEscapeKeepsTyping).
// A cell of `columns` shows, once left, the amount to the paisa.
void boundAmountCells(QTableWidget* grid, QSet<int> columns, bool escapeKeepsTyping = false);

// A figure cell of a grid typed through Qt's own cell editor: its column, the
// scale its figure is kept at, and why a typed text is refused ("" when taken).
struct FigureCell {
    int column;
    int places;
    std::function<QString(const QString& typed)> refusal;
};
// Gives the grid a delegate whose cells check and show their figures as
// `cells` say; the amount cells of `amountColumns` as boundAmountCells.
void checkFigureCells(QTableWidget* grid, QList<FigureCell> cells, QSet<int> amountColumns = {},
                      bool escapeKeepsTyping = false);

// Editing the cells of a lines grid in place. The chosen columns take typing
// (a printable key, F2 or a double-click opens the cell's edit box); the others
// never do. Each typed character passes the column's key filter. The grid
// tells the screen when the cell cursor leaves a cell (after an edit or a mere
// move: the screen works that row out again), when an edit was committed, and
// when the focus leaves the grid for another field (an edit still open is
// committed first, the screen works its totals out again; one its cell
// refuses stays open, as CheckedCellDelegate says).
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
    // The figure columns and the scale their figures are kept at: a text
    // taken into one shows that figure (CheckedCellDelegate::setFigureColumns).
    void setFigureColumns(const QSet<int>& columns, int places);
    // The figure a column's row stores of the one taken (CheckedCellDelegate::setKeptFigure).
    void setKeptFigure(int column, CheckedCellDelegate::KeptFigure kept);
    // The screen's own check of a typed cell. A refused text stays in the
    // cell's edit box, as CheckedCellDelegate says, and the cell as it was; no
    // edited signal follows.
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
    // Commits the edit box that is open, if any; false (after the refusal has
    // been said, the box kept open with the focus in it) when the cell
    // refuses what it holds.
    bool commitOpenEdit();
    // Closes the edit box that is open, if any, without taking what it holds
    // (a reset of the screen).
    void dropOpenEdit();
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
