/*
 * A modal dialog lists the rows of a caller's query and returns the chosen one as a value.
 * loadMe() drives it: load() fills the grid, exec() runs the dialog, and picked() is read
 * afterwards. The grid's current row is the shared state: typeAhead() and the grid's own cursor
 * move it, and ok() copies its two texts into m_picked. An event filter on the search box and the
 * grid routes Enter and the arrow keys.
 */
#include "platform/ui/frmSearch.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace telvo::ui {

namespace {
const QColor kHighlight(107, 107, 248);
// The list's column widths: 2835, 2805 and 3150 twips at 15 twips a pixel.
constexpr int kWidths[3] = {189, 187, 210};
} // namespace

frmSearch::frmSearch(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Search Criteira"));
    setModal(true);
    auto* lay = new QGridLayout(this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("vsItems"));
    makeListGrid(m_grid);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Description")});
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnWidth(c, kWidths[c]);
    m_ok = new QPushButton(QStringLiteral("         &OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_cancel = new QPushButton(QStringLiteral("     &Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    // With autoDefault on, QDialog would let Enter press one of these buttons; Enter is handled in
    // eventFilter() instead.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    lay->addWidget(m_search, 0, 0, 1, 3);
    lay->addWidget(m_grid, 1, 0, 1, 3);
    lay->addWidget(m_ok, 2, 1);
    lay->addWidget(m_cancel, 2, 2);
    lay->setColumnStretch(0, 1);
    resize(620, 420);

    m_search->installEventFilter(this);
    m_grid->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, &frmSearch::typeAhead);
    connect(m_ok, &QPushButton::clicked, this, &frmSearch::ok);
    connect(m_cancel, &QPushButton::clicked, this, &frmSearch::cancel);
    // The cell's row and column are dropped, because ok() reads the current row, which the
    // double-click has already set.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { ok(); });
}

// The dialog lives on the stack, so the pick is returned as a copy that outlives it.
std::optional<SearchPick> frmSearch::loadMe(const QString& sql, const QVariantMap& binds, QWidget* parent) {
    frmSearch dlg(parent);
    try {
        dlg.load(sql, binds);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(QStringLiteral("frmSearch")));
        return std::nullopt;
    }
    dlg.exec();
    if (!dlg.picked() || dlg.picked()->code.isEmpty())
        return std::nullopt;
    return dlg.picked();
}

// Only the first two columns of the query are read, by position, so the caller's SELECT must put
// the code first and the name second. The grid's third column stays empty.
void frmSearch::load(const QString& sql, const QVariantMap& binds) {
    db::SqlQuery q(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    m_grid->setRowCount(0);
    int row = 0;
    while (q.next()) {
        m_grid->setRowCount(row + 1);
        for (int c = 0; c < 2; ++c) {
            const QVariant v = q.value(c);
            setGridText(m_grid, row, c, v.isNull() ? QString() : v.toString());
        }
        ++row;
    }
    // With a row already current, Enter straight after opening picks the first one.
    if (row > 0)
        m_grid->setCurrentCell(0, 0);
}

// Compares without regard to case: "an " becomes "AN", and a row named "Anita" matches on its
// first two letters. An empty text matches row 0, so clearing the box returns to the top. When no
// row matches, the current row stays where it was.
void frmSearch::typeAhead(const QString& text) {
    const QString wanted = text.trimmed().toUpper();
    const int n = int(wanted.size());
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        if (gridText(m_grid, r, 0).left(n).toUpper() == wanted ||
            gridText(m_grid, r, 1).left(n).toUpper() == wanted) {
            // ok() takes the current cell's row, so marking the range alone would not change what
            // is picked.
            m_grid->setCurrentCell(r, 0);
            m_grid->clearSelection();
            m_grid->setRangeSelected(QTableWidgetSelectionRange(r, 0, r, 1), true);
            m_grid->scrollToItem(m_grid->item(r, 0));
            return;
        }
    }
}

void frmSearch::ok() {
    const int row = m_grid->currentRow();
    // On an empty list the current row is -1, so m_picked stays empty although the dialog is
    // accepted.
    if (row >= 0 && row < m_grid->rowCount())
        m_picked = SearchPick{gridText(m_grid, row, 0), gridText(m_grid, row, 1)};
    accept();
}

void frmSearch::cancel() {
    m_picked.reset();
    // The base version is named on purpose: this class's reject() calls cancel(), and an
    // unqualified call would recurse without end.
    QDialog::reject();
}

void frmSearch::highlightNeighbour(int step) {
    const int rows = m_grid->rowCount();
    if (rows == 0)
        return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 2; ++c)
            if (QTableWidgetItem* it = m_grid->item(r, c))
                it->setBackground(Qt::white);
    // The key has not reached the grid yet, so currentRow() is still the old row and the target is
    // worked out from it. In a list of 5 rows, Down on row 4 gives clamp(5, 0, 4) = 4, so the last
    // row stays highlighted. Without a current row, counting starts at row 0.
    const int cur = std::max(0, m_grid->currentRow());
    const int target = std::clamp(cur + step, 0, rows - 1);
    for (int c = 0; c < 2; ++c)
        if (QTableWidgetItem* it = m_grid->item(target, c))
            it->setBackground(kHighlight);
}

// Returning true consumes the key, so Enter does not travel on to QDialog after ok() has closed
// the dialog. Arrow keys in the grid are passed on after the colouring, or the cursor would not
// move.
bool frmSearch::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(obj, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (obj == m_search) {
        if (key == Qt::Key_Down) {
            m_grid->setFocus();
            return true;
        }
        if (enter) {
            ok();
            return true;
        }
    } else if (obj == m_grid) {
        if (enter) {
            ok();
            return true;
        }
        if (key == Qt::Key_Down)
            highlightNeighbour(1);
        else if (key == Qt::Key_Up)
            highlightNeighbour(-1);
        // The list's own cursor then moves as usual.
    }
    return QDialog::eventFilter(obj, e);
}

} // namespace telvo::ui
