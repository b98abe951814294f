/*
 * Lays a second view over a table's left edge, sharing the table's model, selection model and
 * delegate. The constructor takes these once, so the table must have them before it is handed
 * over. Signal connections and an event filter then keep the copy current: refresh takes the whole
 * layout again, placeOverTable only the position and size. Sizes flow from the table to this view,
 * while vertical scrolling passes both ways.
 */
#include "platform/ui/FrozenColumnsView.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

namespace telvo::ui {

FrozenColumnsView::FrozenColumnsView(QTableView* table, int columns)
    : QTableView(table), m_table(table), m_columns(columns) {
    setObjectName(table->objectName() + QStringLiteral("Frozen"));
    setModel(table->model());
    // Must follow setModel, which gives the view a fresh selection model that would replace this
    // one.
    setSelectionModel(table->selectionModel());
    setItemDelegate(table->itemDelegate());
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(table->selectionMode());
    setSelectionBehavior(table->selectionBehavior());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both vertical bars must count in the same unit, rows or pixels, because their values are
    // copied across unchanged.
    setVerticalScrollMode(table->verticalScrollMode());
    setFrameShape(QFrame::NoFrame);
    verticalHeader()->hide();

    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->viewport()->stackUnder(this);
    m_table->installEventFilter(this);
    m_table->horizontalHeader()->installEventFilter(this);

    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                if (column < m_columns) {
                    setColumnWidth(column, size);
                    placeOverTable();
                }
            });
    connect(m_table->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { setRowHeight(row, size); });
    // The pair of connections cannot loop: setValue emits valueChanged only when the value
    // differs, so the echo ends at the bar that moved first.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_table->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(m_table->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { keepCurrentInSight(current); });
    // A click on a kept cell makes it current in the table, which keeps the keyboard.
    connect(this, &QAbstractItemView::pressed, m_table, [this] { m_table->setFocus(); });
    QAbstractItemModel* m = m_table->model();
    // Slots run in the order they were connected, so both views have taken in the change before
    // refresh reads counts and sizes.
    for (auto signal : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved,
                        &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m, signal, this, [this] { refresh(); });
    connect(m, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
    connect(m, &QAbstractItemModel::layoutChanged, this, [this] { refresh(); });
    refresh();
    show();
}

void FrozenColumnsView::setFrozenColumns(int columns) {
    m_columns = columns;
    refresh();
}

// QTableView's setSpan is not virtual: a call through a QTableView pointer bypasses this one and
// merges cells in a single view only.
void FrozenColumnsView::setSpan(int row, int column, int rowSpanCount, int columnSpanCount) {
    m_table->setSpan(row, column, rowSpanCount, columnSpanCount);
    // The start column decides: with 3 kept columns, a span starting in column 2 is set here too,
    // one starting in column 3 only on the table.
    if (column < m_columns)
        QTableView::setSpan(row, column, rowSpanCount, columnSpanCount);
}

void FrozenColumnsView::clearSpans() {
    m_table->clearSpans();
    QTableView::clearSpans();
}

void FrozenColumnsView::refresh() {
    setFont(m_table->font());
    setPalette(m_table->palette());
    setShowGrid(m_table->showGrid());
    horizontalHeader()->setVisible(m_table->horizontalHeader()->isVisible());
    if (m_table->horizontalHeader()->isVisible())
        horizontalHeader()->setFixedHeight(m_table->horizontalHeader()->height());
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        setColumnHidden(c, c >= m_columns);
        if (c < m_columns)
            setColumnWidth(c, m_table->columnWidth(c));
    }
    const int rows = model() ? model()->rowCount() : 0;
    for (int r = 0; r < rows; ++r)
        setRowHeight(r, m_table->rowHeight(r));
    placeOverTable();
    // Comes last because setValue clamps to the bar's range, which depends on the row heights and
    // the view's height.
    verticalScrollBar()->setValue(m_table->verticalScrollBar()->value());
}

int FrozenColumnsView::frozenWidth() const {
    int w = 0;
    // A count above the model's is allowed: 5 kept columns on a model of 3 add up 3 widths.
    const int columns = model() ? std::min(m_columns, model()->columnCount()) : 0;
    for (int c = 0; c < columns; ++c)
        if (!m_table->isColumnHidden(c))
            w += m_table->columnWidth(c);
    return w;
}

void FrozenColumnsView::placeOverTable() {
    const int frame = m_table->frameWidth();
    const int left =
        frame + (m_table->verticalHeader()->isVisible() ? m_table->verticalHeader()->width() : 0);
    const int header = m_table->horizontalHeader()->isVisible() ? m_table->horizontalHeader()->height() : 0;
    // Covers the header as well as the rows: frame 1, row header 30, column header 24 and viewport
    // height 400 give left 31, top 1, height 424.
    setGeometry(left, frame, frozenWidth(), m_table->viewport()->height() + header);
}

void FrozenColumnsView::keepCurrentInSight(const QModelIndex& current) {
    if (!current.isValid() || current.column() < m_columns)
        return;
    const QRect cell = m_table->visualRect(current);
    // Both numbers are in viewport pixels, as this view starts at the viewport's left edge. With
    // 180 kept and the cell at 150, 30 are covered, so a bar at 100 goes back to 70; this relies
    // on scrolling by the pixel.
    const int hidden = frozenWidth() - cell.left();
    if (hidden > 0) {
        QScrollBar* bar = m_table->horizontalScrollBar();
        bar->setValue(bar->value() - hidden);
    }
}

bool FrozenColumnsView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        placeOverTable();
        break;
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        if (watched == m_table)
            refresh();
        break;
    default:
        break;
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace telvo::ui
