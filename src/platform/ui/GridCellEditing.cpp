#include "platform/ui/GridCellEditing.h"

#include "platform/core/AmountBound.h"
#include "platform/core/MessageService.h"
#include "platform/core/TypedText.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/FocusWatch.h"
#include "platform/ui/Grid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <vector>

namespace telvo::ui {

namespace {

const char* const kCellProperty = "telvoCell";

void say(const QString& why, const QString& title) {
    messages().show(why, title, MessageService::Icon::Warning);
}

// The view an edit box of a cell stands in (the box lies in its viewport).
QAbstractItemView* viewOf(const QWidget* editor) {
    for (QWidget* w = editor ? editor->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* v = qobject_cast<QAbstractItemView*>(w))
            return v;
    return nullptr;
}

void setEditorText(QWidget* editor, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(editor); c && c->isEditable())
        c->setEditText(text);
    else if (const QMetaProperty p = editor->metaObject()->userProperty(); p.isValid())
        p.write(editor, text);
}

// Whether a view is editing a cell: its state, which the view keeps to itself.
struct ViewState : QAbstractItemView {
    static bool editing(const QAbstractItemView* view) {
        const auto state = &ViewState::state;
        return (view->*state)() == QAbstractItemView::EditingState;
    }
};

// A refused text whose edit box was left by a click (on another field, on
// another cell): said, and the box given back, once that click is done, or
// by the save the click pressed (commitOpenCellEditors), whichever is first.
struct Refusal {
    QPointer<QAbstractItemView> view;
    QPersistentModelIndex cell;
    QPointer<QWidget> editor; // the box that was left; it may have closed since
    QString typed, why, title;
    bool closed = false; // the box was closed by the grid (another cell chosen)
};

std::vector<Refusal>& waiting() {
    static std::vector<Refusal> refusals;
    return refusals;
}

bool within(const QWidget* form, const QWidget* w) {
    return w && (w == form || form->isAncestorOf(w));
}

// The box of a refusal open again (or still open) on its cell, holding the
// text typed, with the focus in it.
void giveBack(const Refusal& r) {
    QAbstractItemView* view = r.view;
    if (!view || !r.cell.isValid())
        return;
    QWidget* editor = view->indexWidget(r.cell);
    if (!editor) {
        // A box open on another cell goes first; refused too, it keeps the focus.
        if (ViewState::editing(view) && !commitOpenCellEditors(view))
            return;
        view->setCurrentIndex(r.cell);
        view->edit(r.cell);
        editor = view->indexWidget(r.cell);
        if (!editor)
            return;
        setEditorText(editor, r.typed);
    }
    editor->setFocus(Qt::OtherFocusReason);
}

// Whether the refusal still stands: its box still open on its cell, or closed
// by the grid with the text refused. A box closed by Escape, or whose cell
// went (a reset), leaves nothing to say.
bool stands(const Refusal& r) {
    if (!r.view || !r.cell.isValid())
        return false;
    return r.closed || (r.editor && r.view->indexWidget(r.cell) == r.editor);
}

void sayWaiting();
bool g_sayPosted = false; // sayWaiting is posted to the event loop

void wait(Refusal r) {
    auto& all = waiting();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->view == r.view) {
            r.closed = r.closed || (it->closed && it->cell == r.cell);
            all.erase(it);
            break;
        }
    all.push_back(std::move(r));
    if (!g_sayPosted) {
        g_sayPosted = true;
        QTimer::singleShot(0, qApp, [] { sayWaiting(); });
    }
}

// Says the refusals left waiting once no mouse button is held: a click that
// left a box is let end first, so a click on Save reaches the save, and a
// click on Cancel the reset that drops the typing.
void sayWaiting() {
    static int tries = 0;
    g_sayPosted = false;
    if (waiting().empty())
        return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton && ++tries < 100) {
        g_sayPosted = true;
        QTimer::singleShot(20, qApp, [] { sayWaiting(); });
        return;
    }
    tries = 0;
    std::vector<Refusal> all;
    all.swap(waiting());
    for (const Refusal& r : all)
        if (stands(r)) {
            say(r.why, r.title);
            giveBack(r);
            return; // one message; the others wait for the box mended first
        }
}

// The refusal waiting for a grid of `form`, said now; false when there is none.
bool sayWaitingWithin(const QWidget* form) {
    auto& all = waiting();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it->view || !within(form, it->view))
            continue;
        const Refusal r = *it;
        all.erase(it);
        if (!stands(r))
            return sayWaitingWithin(form);
        say(r.why, r.title);
        giveBack(r);
        return true;
    }
    return false;
}

void forgetWaiting(const QAbstractItemView* view) {
    auto& all = waiting();
    for (auto it = all.begin(); it != all.end();)
        it = it->view == view ? all.erase(it) : it + 1;
}

} // namespace

QString cellEditorText(const QWidget* editor) {
    if (auto* e = qobject_cast<const QLineEdit*>(editor))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(editor))
        return ui::comboText(c);
    if (!editor)
        return {};
    const QMetaProperty p = editor->metaObject()->userProperty();
    return p.isValid() ? p.read(editor).toString() : QString();
}

// ---- CheckedCellDelegate ----

CheckedCellDelegate::CheckedCellDelegate(QObject* parent, QString refusalTitle)
    : QStyledItemDelegate(parent), m_title(std::move(refusalTitle)) {}

QModelIndex CheckedCellDelegate::cellOf(const QWidget* editor) {
    return editor ? QModelIndex(editor->property(kCellProperty).value<QPersistentModelIndex>())
                  : QModelIndex();
}

QWidget* CheckedCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    QWidget* editor = makeEditor(parent, option, index);
    if (editor)
        editor->setProperty(kCellProperty, QVariant::fromValue(QPersistentModelIndex(index)));
    return editor;
}

QWidget* CheckedCellDelegate::makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void CheckedCellDelegate::takeCell(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    QStyledItemDelegate::setModelData(editor, model, index);
}

void CheckedCellDelegate::setFigureColumns(const QSet<int>& columns, int places) {
    for (int c : columns)
        m_figurePlaces.insert(c, places);
}

void CheckedCellDelegate::setKeptFigure(int column, KeptFigure kept) {
    m_keptFigures.insert(column, std::move(kept));
}

QString CheckedCellDelegate::shownOnceTaken(int column, const QString& typed) const {
    const auto places = m_figurePlaces.constFind(column);
    if (places == m_figurePlaces.cend())
        return typed;
    const std::optional<QString> figure = figureShownOnceLeft(typed, *places);
    const auto kept = m_keptFigures.constFind(column);
    if (kept == m_keptFigures.cend())
        return figure.value_or(typed);
    // A column whose row keeps a figure of its own shows that figure whatever
    // was taken: an emptied cell or a word reads 0, and the row stores the
    // figure it keeps of 0. Only a number too large to read stays as typed,
    // for the cell's own check.
    if (!figure && startsWithNumber(typed))
        return typed;
    return (*kept)(figure.value_or(QStringLiteral("0")));
}

void CheckedCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
    const QString why = refusal(editor, index);
    if (why.isEmpty()) {
        forgetKept(index);
        // The figure the cell keeps, in place of the text typed for it.
        if (const QString typed = cellEditorText(editor), shown = shownOnceTaken(index.column(), typed);
            shown != typed)
            setEditorText(editor, shown);
        takeCell(editor, model, index);
        return;
    }
    // The cell keeps what it held. A box the grid is closing (another cell
    // chosen) opens again with the text typed once the click is done; a box
    // of no grid's is told at once.
    QAbstractItemView* view = viewOf(editor);
    if (!view || view->indexWidget(index) != editor) {
        say(why, m_title);
        return;
    }
    wait({view, QPersistentModelIndex(index), editor, cellEditorText(editor), why, m_title, true});
}

bool CheckedCellDelegate::refusedAtOnce(QWidget* editor) const {
    const QString why = refusal(editor, cellOf(editor));
    if (why.isEmpty())
        return false;
    forgetWaiting(viewOf(editor));
    say(why, m_title);
    editor->setFocus(Qt::OtherFocusReason);
    return true;
}

void CheckedCellDelegate::forgetKept(const QModelIndex& index) const {
    m_kept.removeIf([&index](const auto& kept) { return !kept.first.isValid() || kept.first == index; });
}

void CheckedCellDelegate::keepOnEscape(QWidget* editor) {
    const QModelIndex cell = cellOf(editor);
    if (QAbstractItemView* view = viewOf(editor))
        forgetWaiting(view);
    const QString why = cell.isValid() ? refusal(editor, cell) : QString();
    if (why.isEmpty()) {
        emit commitData(editor);
    } else {
        // The cell shows what was typed, as the clerk left it; the next save
        // refuses it (keptRefusal) before anything is written.
        forgetKept(cell);
        QStyledItemDelegate::setModelData(editor, const_cast<QAbstractItemModel*>(cell.model()), cell);
        m_kept.push_back({QPersistentModelIndex(cell), cellEditorText(editor)});
    }
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QString CheckedCellDelegate::keptRefusal(QAbstractItemView* view) {
    while (!m_kept.isEmpty()) {
        const auto [cell, typed] = m_kept.takeFirst();
        // Typed over, or gone with a reset, since: nothing to say.
        if (!view || !cell.isValid() || cell.model() != view->model() ||
            cell.data(Qt::EditRole).toString() != typed)
            continue;
        view->setCurrentIndex(cell);
        view->edit(cell);
        QWidget* editor = view->indexWidget(cell);
        if (!editor)
            continue;
        setEditorText(editor, typed);
        if (QString why = refusal(editor, cell); !why.isEmpty()) {
            editor->setFocus(Qt::OtherFocusReason);
            return why;
        }
        QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    return {};
}

bool CheckedCellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape && m_escapeKeeps) {
            keepOnEscape(editor);
            return true;
        }
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) &&
            refusedAtOnce(editor))
            return true;
    } else if (event->type() == QEvent::FocusOut) {
        const QString why = refusal(editor, cellOf(editor));
        if (!why.isEmpty()) {
            // The box stays open on its cell with the text typed; nothing is
            // committed. A move within the box's window (a click on another
            // field) is answered once the click is done; the window giving
            // way to another (a message, another program) is no leaving.
            QWidget* now = QApplication::focusWidget();
            if (now && now != editor && !editor->isAncestorOf(now) && now->window() == editor->window())
                wait({viewOf(editor), QPersistentModelIndex(cellOf(editor)), editor, cellEditorText(editor),
                      why, m_title, false});
            return false; // the box's own focus-out runs: no commit, no close
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool commitOpenCellEditors(QWidget* form) {
    if (!form)
        return true;
    // A refusal waiting for the click that pressed this save is said now.
    if (sayWaitingWithin(form))
        return false;
    QList<QAbstractItemView*> views = form->findChildren<QAbstractItemView*>();
    if (auto* self = qobject_cast<QAbstractItemView*>(form))
        views.prepend(self);
    for (QAbstractItemView* view : views) {
        // The edit box open on the current cell; a widget standing in a cell
        // for good (a persistent editor, a cell widget) is no edit.
        if (!ViewState::editing(view))
            continue;
        const QModelIndex at = view->currentIndex();
        QWidget* editor = at.isValid() ? view->indexWidget(at) : nullptr;
        QAbstractItemDelegate* delegate = view->itemDelegateForIndex(at);
        if (!editor || !delegate)
            continue;
        if (auto* checked = dynamic_cast<CheckedCellDelegate*>(delegate)) {
            if (const QString why = checked->refusal(editor, at); !why.isEmpty()) {
                forgetWaiting(view);
                say(why, checked->refusalTitle());
                editor->setFocus(Qt::OtherFocusReason);
                return false;
            }
        }
        // The view's own slots: a second view sharing the delegate (kept
        // columns) has no part in this box.
        QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    // A text Escape left in a cell that refuses it stops the save as an open one does.
    for (QAbstractItemView* view : views)
        if (auto* checked = dynamic_cast<CheckedCellDelegate*>(view->itemDelegate()))
            if (const QString why = checked->keptRefusal(view); !why.isEmpty()) {
                say(why, checked->refusalTitle());
                return false;
            }
    return true;
}

// ---- Qt's own cell editor with amount cells ----

namespace {
class FigureCellDelegate : public CheckedCellDelegate {
public:
    FigureCellDelegate(QList<FigureCell> cells, QObject* parent, bool escapeKeepsTyping)
        : CheckedCellDelegate(parent), m_cells(std::move(cells)) {
        setEscapeKeepsTyping(escapeKeepsTyping);
        for (const FigureCell& c : m_cells)
            setFigureColumns({c.column}, c.places);
    }
    QString refusal(QWidget* editor, const QModelIndex& index) const override {
        for (const FigureCell& c : m_cells)
            if (c.column == index.column())
                return c.refusal(cellEditorText(editor));
        return {};
    }

private:
    QList<FigureCell> m_cells;
};

QString amountRefusal(const QString& typed) {
    return typedWithinAmountBound(typed) ? QString() : amountBoundMessage();
}
} // namespace

void checkFigureCells(QTableWidget* grid, QList<FigureCell> cells, QSet<int> amountColumns,
                      bool escapeKeepsTyping) {
    for (int c : amountColumns)
        cells << FigureCell{c, Hundredths::kPlaces, amountRefusal};
    if (grid)
        grid->setItemDelegate(new FigureCellDelegate(std::move(cells), grid, escapeKeepsTyping));
}

void boundAmountCells(QTableWidget* grid, QSet<int> columns, bool escapeKeepsTyping) {
    checkFigureCells(grid, {}, std::move(columns), escapeKeepsTyping);
}

// ---- GridCellEditing ----

// The edit box of a cell: opened only in the editable columns while editing is
// on; every committed edit is told on.
class CellDelegate : public CheckedCellDelegate {
public:
    CellDelegate(GridCellEditing* owner, QObject* parent) : CheckedCellDelegate(parent), m_owner(owner) {}

    QString refusal(QWidget* editor, const QModelIndex& index) const override {
        auto* box = qobject_cast<QLineEdit*>(editor);
        return box && index.isValid() ? m_owner->refusal(index.row(), index.column(), box->text())
                                      : QString();
    }
    void close(QLineEdit* editor) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    void drop(QLineEdit* editor) { emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache); }

protected:
    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
        if (!m_owner->m_enabled || !m_owner->isEditable(index.column()))
            return nullptr;
        auto* box = new QLineEdit(parent);
        box->setFrame(false);
        box->setProperty("gridColumn", index.column());
        box->installEventFilter(m_owner);
        installNumberBox(box);
        m_owner->editorOpened(box);
        return box;
    }
    void takeCell(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        QStyledItemDelegate::setModelData(editor, model, index);
        emit m_owner->edited(index.row(), index.column());
    }

private:
    GridCellEditing* m_owner;
};

GridCellEditing::GridCellEditing(QTableWidget* grid, QSet<int> editableColumns)
    : QObject(grid), m_grid(grid), m_columns(std::move(editableColumns)) {
    m_filter = &GridCellEditing::numberCellKey;
    m_grid->setItemDelegate(new CellDelegate(this, m_grid));
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int, int, int prevRow, int prevCol) {
        if (prevRow >= 0 && prevCol >= 0 && prevRow < m_grid->rowCount())
            emit cellLeft(prevRow, prevCol);
    });
    watchFocus(m_grid, this, [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
}

void GridCellEditing::setFigureColumns(const QSet<int>& columns, int places) {
    static_cast<CellDelegate*>(m_grid->itemDelegate())->setFigureColumns(columns, places);
}

void GridCellEditing::setKeptFigure(int column, CheckedCellDelegate::KeptFigure kept) {
    static_cast<CellDelegate*>(m_grid->itemDelegate())->setKeptFigure(column, std::move(kept));
}

bool GridCellEditing::numberCellKey(int, QChar typed) {
    return typed == QLatin1Char('.') || filterKey(typed.unicode()) != 0;
}

QString GridCellEditing::refusal(int row, int column, const QString& text) const {
    if (m_amounts.contains(column) && !typedWithinAmountBound(text))
        return amountBoundMessage();
    return m_check ? m_check(row, column, text) : QString();
}

bool GridCellEditing::within(const QWidget* w) const {
    return w && (w == m_grid || m_grid->isAncestorOf(w));
}

void GridCellEditing::editorOpened(QLineEdit* editor) {
    m_editor = editor;
}

bool GridCellEditing::commitOpenEdit() {
    // An edit box the grid has already closed (its own leaving commits it) is done.
    QLineEdit* e = m_editor;
    if (!e || m_grid->indexWidget(CheckedCellDelegate::cellOf(e)) != e)
        return true;
    auto* delegate = static_cast<CellDelegate*>(m_grid->itemDelegate());
    if (const QString why = delegate->refusal(e, CheckedCellDelegate::cellOf(e)); !why.isEmpty()) {
        forgetWaiting(m_grid);
        say(why, QString());
        e->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_editor = nullptr;
    delegate->close(e);
    return true;
}

void GridCellEditing::dropOpenEdit() {
    QLineEdit* e = m_editor;
    m_editor = nullptr;
    forgetWaiting(m_grid);
    if (e && m_grid->indexWidget(CheckedCellDelegate::cellOf(e)) == e)
        static_cast<CellDelegate*>(m_grid->itemDelegate())->drop(e);
}

void GridCellEditing::onFocusChanged(QWidget* old, QWidget* now) {
    // Moving between the grid and its own edit box is no leaving.
    if (!now || !within(old) || within(now))
        return;
    // A box holding a refused text stays open (the delegate says why); one
    // that is taken is committed, and the screen works its totals out again.
    QLineEdit* e = m_editor;
    if (e && m_grid->indexWidget(CheckedCellDelegate::cellOf(e)) == e) {
        auto* delegate = static_cast<CellDelegate*>(m_grid->itemDelegate());
        if (delegate->refusal(e, CheckedCellDelegate::cellOf(e)).isEmpty()) {
            m_editor = nullptr;
            delegate->close(e);
        }
    }
    emit focusLeft();
}

bool GridCellEditing::typeInto(int row, int column, const QString& text) {
    if (!m_enabled || !isEditable(column) || row < 0 || row >= m_grid->rowCount())
        return false;
    QString kept;
    for (QChar c : text)
        if (!m_filter || m_filter(column, c))
            kept += c;
    const QString why = refusal(row, column, kept);
    if (!why.isEmpty()) {
        say(why, QString());
        return false;
    }
    setGridText(m_grid, row, column,
                static_cast<CellDelegate*>(m_grid->itemDelegate())->shownOnceTaken(column, kept));
    emit edited(row, column);
    return true;
}

bool GridCellEditing::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (box && m_filter && !typed.isEmpty() && typed.at(0).unicode() >= 32 &&
            !m_filter(box->property("gridColumn").toInt(), typed.at(0)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace telvo::ui
