#include "platform/ui/GridCellEditing.h"

#include "platform/core/AmountBound.h"
#include "platform/core/MessageService.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

namespace telvo::ui {

namespace {
void showRefusal(const QString& why) {
    messages().show(why, QString(), MessageService::Icon::Warning);
}
} // namespace

bool amountCellRefused(QWidget* editor) {
    auto* box = qobject_cast<QLineEdit*>(editor);
    if (!box || typedWithinAmountBound(box->text()))
        return false;
    QTimer::singleShot(0, qApp, [] { showRefusal(amountBoundMessage()); });
    return true;
}

// Qt's own cell editor, whose amount columns refuse an amount past the bound.
class BoundAmountDelegate : public QStyledItemDelegate {
public:
    BoundAmountDelegate(QSet<int> columns, QObject* parent)
        : QStyledItemDelegate(parent), m_columns(std::move(columns)) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (m_columns.contains(index.column()) && amountCellRefused(editor))
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QSet<int> m_columns;
};

void boundAmountCells(QTableWidget* grid, QSet<int> columns) {
    if (grid)
        grid->setItemDelegate(new BoundAmountDelegate(std::move(columns), grid));
}

// The edit box of a cell: opened only in the editable columns while editing is
// on; every committed edit is told on.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(GridCellEditing* owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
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
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* box = qobject_cast<QLineEdit*>(editor);
        const QString why = box ? m_owner->refusal(index.row(), index.column(), box->text()) : QString();
        if (!why.isEmpty()) {
            // The cell keeps what it held; the message waits for the edit box
            // to close, so the focus it takes commits nothing a second time.
            QTimer::singleShot(0, m_owner, [why] { showRefusal(why); });
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
        emit m_owner->edited(index.row(), index.column());
    }
    void close(QLineEdit* editor) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

private:
    GridCellEditing* m_owner;
};

namespace {
// Whether a view is editing a cell: its state, which the view keeps to itself.
struct ViewState : QAbstractItemView {
    static bool editing(const QAbstractItemView* view) {
        const auto state = &ViewState::state;
        return (view->*state)() == QAbstractItemView::EditingState;
    }
};
} // namespace

void commitOpenCellEditors(QWidget* form) {
    if (!form)
        return;
    for (QAbstractItemView* view : form->findChildren<QAbstractItemView*>()) {
        // The edit box open on the current cell; a widget standing in a cell
        // for good (a persistent editor, a cell widget) is no edit.
        if (!ViewState::editing(view))
            continue;
        const QModelIndex at = view->currentIndex();
        QWidget* editor = at.isValid() ? view->indexWidget(at) : nullptr;
        QAbstractItemDelegate* delegate = view->itemDelegateForIndex(at);
        if (!editor || !delegate)
            continue;
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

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
    connect(qApp, &QApplication::focusChanged, this, &GridCellEditing::onFocusChanged);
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

void GridCellEditing::commitOpenEdit() {
    QLineEdit* e = m_editor;
    m_editor = nullptr;
    // An edit box the grid has already closed (its own leaving commits it) is done.
    if (e && e->isVisible())
        static_cast<CellDelegate*>(m_grid->itemDelegate())->close(e);
}

void GridCellEditing::onFocusChanged(QWidget* old, QWidget* now) {
    // Moving between the grid and its own edit box is no leaving.
    if (!now || !within(old) || within(now))
        return;
    commitOpenEdit();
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
        showRefusal(why);
        return false;
    }
    setGridText(m_grid, row, column, kept);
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
