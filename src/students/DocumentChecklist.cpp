/*
 * Turns a student's checklist documents into rows of ten text cells, shows them in a grid and
 * reads them back as rows. The rows come from CHECKLIST alone for a new admission, or from
 * STUDENT_DOCS plus the active items still without a document for a stored student. Cell 0 of each
 * row carries CLST_ID through the hidden grid column, so DocumentFigures can later pair a row with
 * its stored numbers. DocumentGridEditor sits on the grid and one edit box as an event filter:
 * typed text goes from the box into the current cell, and a change of current cell recalculates
 * the percentage.
 */
#include "students/DocumentChecklist.h"

#include "platform/db/EditedFloat.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/FieldCaptions.h"
#include "platform/ui/Grid.h"
#include "students/FieldRules.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>

namespace telvo::students {

using db::SqlQuery;

// The order here is the cell order of DocumentRow used throughout: 0 the key, 3 the received mark,
// 7 marks, 8 out of, 9 percentage. Moving a heading means moving the matching cell numbers in the
// loaders, the figures and the editor.
QStringList documentHeadings() {
    return {QString(),
            QStringLiteral("NO"),
            QStringLiteral("CLASS"),
            QStringLiteral("*"),
            QStringLiteral("BOARD"),
            QStringLiteral("SUBJECTS"),
            QStringLiteral("PASS YR"),
            QStringLiteral("MARKS"),
            QStringLiteral("OUT OF"),
            QStringLiteral("%")};
}

namespace {

// Gives every row its full width at once, so the loaders can assign r[0] to r[9] by index without
// a size check.
DocumentRow emptyRow() {
    return DocumentRow(kDocumentColumns, QString());
}

// A stored number in its plain form; an empty column gives an empty cell.
QString numberCell(const QVariant& v) {
    return v.isNull() ? QString() : numberText(v.toDouble());
}

} // namespace

QVector<DocumentRow> newAdmissionDocuments(db::Db& db) {
    SqlQuery q(db,
               QStringLiteral("SELECT CLST_ID, CLST_NAME, CLST_SNO, CLST_STATUS FROM CHECKLIST "
                              "WHERE UPPER(CLST_STATUS) = 'ACTIVE' ORDER BY CLST_SNO NULLS FIRST, CLST_ID"));
    q.exec();
    QVector<DocumentRow> rows;
    while (q.next()) {
        DocumentRow r = emptyRow();
        r[0] = numberCell(q.value(QStringLiteral("CLST_ID")));
        // The number comes from the position in the list, not from CLST_SNO, so gaps, repeats or
        // nulls in CLST_SNO never show.
        r[1] = QString::number(rows.size() + 1);
        r[2] = q.text(QStringLiteral("CLST_NAME"));
        rows << r;
    }
    return rows;
}

namespace {
// The grid's cells of the stored figures, in the order DocumentFigures reads them.
constexpr int kFigureCells[] = {0, 6, 7, 8, 9};
} // namespace

DocumentFigures::DocumentFigures(db::Db& db, qint64 studentId) {
    // The selected columns must stay in step with kFigureCells, since figure() uses one index for
    // both. DOC_ID order decides which document counts as the first when an item is stored twice.
    SqlQuery q(db, QStringLiteral("SELECT CLST_ID, PASS_YR, MARKS, OUT_OF, MARKS_PER FROM STUDENT_DOCS "
                                  "WHERE STUDENT_ID = :s ORDER BY DOC_ID"));
    q.bind(QStringLiteral(":s"), studentId).exec();
    while (q.next())
        m_rows << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
}

// The cell's position in kFigureCells is the index into the stored list: cell 7 is at position 2,
// which is MARKS. A cell outside the list gets index 5, fails the size test for every stored row
// and is read as a typed number, as is any row without a stored match.
QVariant DocumentFigures::figure(const DocumentRow& row, int cell) const {
    // A row shorter than the cell asked for reads as empty text instead of going out of range.
    auto text = [&row](int c) { return c < row.size() ? row[c] : QString(); };
    const auto* at = std::find(std::begin(kFigureCells), std::end(kFigureCells), cell);
    const qsizetype index = at - std::begin(kFigureCells);
    for (const QVariantList& stored : m_rows)
        if (index < stored.size() && showsStoredNumber(text(0), stored.at(0)))
            return db::editedFloat(text(cell), stored.at(index));
    return QVariant(floatColumnNumber(text(cell)));
}

StoredDocuments storedDocuments(db::Db& db, qint64 studentId) {
    StoredDocuments out;
    SqlQuery q(
        db,
        QStringLiteral(
            "SELECT STUDENT_MASTER.STUDENT_ID, CHECKLIST.CLST_ID, CHECKLIST.CLST_SNO, CHECKLIST.CLST_NAME, "
            "CHECKLIST.REQUIRED, CHECKLIST.CLST_STATUS, STUDENT_DOCS.DOC_ID, STUDENT_DOCS.BOARD, "
            "STUDENT_DOCS.SUBJECTS, STUDENT_DOCS.PASS_YR, STUDENT_DOCS.MARKS, STUDENT_DOCS.OUT_OF, "
            "STUDENT_DOCS.MARKS_PER, STUDENT_DOCS.DOC_OK "
            "FROM STUDENT_MASTER INNER JOIN STUDENT_DOCS ON STUDENT_MASTER.STUDENT_ID = "
            "STUDENT_DOCS.STUDENT_ID "
            "INNER JOIN CHECKLIST ON STUDENT_DOCS.CLST_ID = CHECKLIST.CLST_ID "
            "WHERE STUDENT_MASTER.STUDENT_ID = :s ORDER BY CHECKLIST.CLST_SNO NULLS FIRST, "
            "STUDENT_DOCS.DOC_ID"));
    q.bind(QStringLiteral(":s"), studentId).exec();
    while (q.next()) {
        DocumentRow r = emptyRow();
        r[0] = numberCell(q.value(QStringLiteral("CLST_ID")));
        r[1] = QString::number(out.rows.size() + 1);
        r[2] = q.text(QStringLiteral("CLST_NAME"));
        r[3] = q.text(QStringLiteral("DOC_OK"));
        r[4] = q.text(QStringLiteral("BOARD"));
        r[5] = q.text(QStringLiteral("SUBJECTS"));
        r[6] = numberCell(q.value(QStringLiteral("PASS_YR")));
        r[7] = numberCell(q.value(QStringLiteral("MARKS")));
        r[8] = numberCell(q.value(QStringLiteral("OUT_OF")));
        r[9] = numberCell(q.value(QStringLiteral("MARKS_PER")));
        if (r[3].isEmpty())
            ++out.pending;
        out.rows << r;
    }
    // The active items the student has no document for.
    SqlQuery left(
        db, QStringLiteral(
                "SELECT CHECKLIST.CLST_ID, CHECKLIST.CLST_NAME, CHECKLIST.CLST_SNO FROM CHECKLIST "
                "WHERE UPPER(CHECKLIST.CLST_STATUS) = 'ACTIVE' AND NOT EXISTS (SELECT 1 FROM STUDENT_DOCS "
                "INNER JOIN STUDENT_MASTER ON STUDENT_MASTER.STUDENT_ID = STUDENT_DOCS.STUDENT_ID "
                "WHERE STUDENT_MASTER.STUDENT_ID = :s AND STUDENT_DOCS.CLST_ID = CHECKLIST.CLST_ID) "
                "ORDER BY CHECKLIST.CLST_SNO NULLS FIRST, CHECKLIST.CLST_ID"));
    left.bind(QStringLiteral(":s"), studentId).exec();
    while (left.next()) {
        DocumentRow r = emptyRow();
        r[0] = numberCell(left.value(QStringLiteral("CLST_ID")));
        // The size already includes the stored documents, so after three of them the first missing
        // item is number 4. These rows do not add to pending.
        r[1] = QString::number(out.rows.size() + 1);
        r[2] = left.text(QStringLiteral("CLST_NAME"));
        out.rows << r;
    }
    return out;
}

QString pendingText(int pending) {
    return QStringLiteral("Pending Documents= %1").arg(pending);
}

QString toggledMark(const QString& cell) {
    return cell.trimmed() == QLatin1String("*") ? QStringLiteral(" ") : QStringLiteral("*");
}

// Marks 1 out of 800 give exactly 0.125, which rounds to 0.12, the even neighbour. The zero test
// guards the division.
std::optional<QString> percentText(const QString& marks, const QString& outOf) {
    const double o = floatColumnNumber(outOf);
    if (o == 0.0)
        return std::nullopt;
    return numberText(roundHalfEven2(100.0 * floatColumnNumber(marks) / o));
}

void setupDocumentGrid(QTableWidget* grid) {
    grid->setColumnCount(kDocumentColumns);
    ui::setGridHeaders(grid, documentHeadings(), {0, 0, 20, 0, 20, 20, 2, 2, 2, 4});
    // Room for the item names, boards and subjects as typed.
    grid->setColumnWidth(2, std::max(grid->columnWidth(2), 200));
    grid->setColumnWidth(4, std::max(grid->columnWidth(4), 140));
    grid->setColumnWidth(5, std::max(grid->columnWidth(5), 160));
    grid->horizontalHeader()->setStretchLastSection(true);
    // The key is hidden rather than left out, because documentGridRows() reads it back for the
    // save.
    grid->setColumnHidden(0, true);
    grid->verticalHeader()->setVisible(false);
    ui::nameGridRowsBy(grid, 2); // a cell too long is named with its document
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Cells are typed through the edit box, never in place.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setRowCount(0);
}

void clearDocumentGrid(QTableWidget* grid) {
    grid->setRowCount(0);
}

void fillDocumentGrid(QTableWidget* grid, const QVector<DocumentRow>& rows) {
    // Dropping to no rows first discards the old items, so no earlier text or shading survives
    // into the new list.
    grid->setRowCount(0);
    grid->setRowCount(rows.size());
    const QBrush shade = grid->palette().brush(QPalette::Button);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kDocumentColumns; ++c) {
            // The text is set before the shading because item() is null for a cell that has no
            // item. Short rows are filled up with empty cells.
            ui::setGridText(grid, r, c, c < rows[r].size() ? rows[r][c] : QString());
            if (c < 3)
                grid->item(r, c)->setBackground(shade);
        }
}

QVector<DocumentRow> documentGridRows(const QTableWidget* grid) {
    QVector<DocumentRow> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        DocumentRow row = emptyRow();
        for (int c = 0; c < kDocumentColumns; ++c)
            row[c] = ui::gridText(grid, r, c);
        rows << row;
    }
    return rows;
}

DocumentGridEditor::DocumentGridEditor(QTableWidget* grid, QLineEdit* editBox, QObject* parent)
    : QObject(parent), m_grid(grid), m_box(editBox) {
    m_box->hide();
    m_box->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
    m_grid->installEventFilter(this);
    m_box->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellClicked, this, &DocumentGridEditor::cellClicked);
    // The signal also fires for a move within one row, so going from OUT OF to the next column
    // already updates the percentage.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int, int, int previousRow, int) { cellLeft(previousRow); });
}

void DocumentGridEditor::keyTyped(int keyCode, const QString&) {
    ui::editGridCell(keyCode, m_grid, m_box, 0);
}

// Runs on release because the filter sees a key press before the box has changed its text. A
// hidden box copies nothing, so the release after Esc leaves the cell alone.
void DocumentGridEditor::boxKeyReleased() {
    if (m_box->isVisible() && m_grid->currentRow() >= 0 && m_grid->currentColumn() >= 0)
        ui::setGridText(m_grid, m_grid->currentRow(), m_grid->currentColumn(), m_box->text());
}

bool DocumentGridEditor::boxKeyPressed(int key) {
    // Taken before back() runs, since the events processed there could change the current cell;
    // the move is counted from where the key was pressed.
    const int row = m_grid->currentRow(), col = m_grid->currentColumn();
    auto back = [this] {
        // With the focus already on the grid, the release of this key no longer goes to the box,
        // so its text is not copied into the newly chosen cell.
        m_grid->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    };
    switch (key) {
    case Qt::Key_Escape:
        m_box->hide();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        back();
        return true;
    case Qt::Key_Down:
        back();
        if (row < m_grid->rowCount() - 1)
            m_grid->setCurrentCell(row + 1, col);
        return true;
    case Qt::Key_Up:
        back();
        if (row > 0)
            m_grid->setCurrentCell(row - 1, col);
        return true;
    case Qt::Key_Left:
        back();
        // From column 4 the move reaches 3; at 3 the cell stays, but the focus still returns to
        // the grid and the key is used up.
        if (col > 3)
            m_grid->setCurrentCell(row, col - 1);
        return true;
    case Qt::Key_Right:
        back();
        if (col < kDocumentColumns - 1)
            m_grid->setCurrentCell(row, col + 1);
        return true;
    // Other keys go on to the box, which edits its text as usual.
    default:
        return false;
    }
}

void DocumentGridEditor::cellClicked(int row, int column) {
    if (column != 3 || row < 0)
        return;
    ui::setGridText(m_grid, row, 3, toggledMark(ui::gridText(m_grid, row, 3)));
}

// A percentage typed by hand is replaced here unless OUT OF reads as 0. The row is -1 when no cell
// was current before, hence the range check.
void DocumentGridEditor::cellLeft(int row) {
    if (row < 0 || row >= m_grid->rowCount())
        return;
    if (const auto p = percentText(ui::gridText(m_grid, row, 7), ui::gridText(m_grid, row, 8)))
        ui::setGridText(m_grid, row, 9, *p);
}

bool DocumentGridEditor::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == m_box) {
        if (ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            if (boxKeyPressed(k->key()))
                return true; // Esc in the box never reaches the screen's cancel button
        } else if (ev->type() == QEvent::KeyRelease) {
            boxKeyReleased();
        } else if (ev->type() == QEvent::ShortcutOverride) {
            // Esc belongs to the box while it is shown.
            if (static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Escape) {
                // Accepting the override makes Qt deliver Esc as an ordinary key press instead of
                // firing a shortcut, and that press then hides the box.
                ev->accept();
                return true;
            }
        }
    } else if (obj == m_grid && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        const QString t = k->text();
        // Tab and Esc carry a control character as text, so the empty-text test alone would let
        // them open the box. Enter and Backspace are not listed and do reach keyTyped().
        const bool navigation = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab ||
                                k->key() == Qt::Key_Up || k->key() == Qt::Key_Down ||
                                k->key() == Qt::Key_Left || k->key() == Qt::Key_Right ||
                                k->key() == Qt::Key_Escape;
        if (!navigation && !t.isEmpty() && m_grid->currentColumn() >= 3) {
            // Passes the character code, not the Qt key: a typed "a" gives 97, while Qt::Key_A is
            // 65.
            keyTyped(t.at(0).unicode(), t);
            return true;
        }
    }
    return QObject::eventFilter(obj, ev);
}

} // namespace telvo::students
