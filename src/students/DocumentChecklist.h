#pragma once
#include "platform/db/Db.h"
#include "students/Admission.h"

#include <optional>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace telvo::students {

// The documents checklist of the admission screens: which documents of the
// CHECKLIST master a student has handed in, one STUDENT_DOCS row per item.

// The grid's headings, column 0 to 9.
QStringList documentHeadings();

// The rows of a new admission: one per active checklist item, in CLST_SNO
// order, numbered from 1, with the key and the name filled.
QVector<DocumentRow> newAdmissionDocuments(db::Db& db);

// The rows of a stored student: first the stored documents in checklist order
// (items no longer active included, an item stored twice listed twice), then
// the active items the student has no document for; numbered on across both.
// `pending` counts the stored documents that are not marked received.
struct StoredDocuments {
    QVector<DocumentRow> rows;
    int pending = 0;
};
StoredDocuments storedDocuments(db::Db& db, qint64 studentId);

// The floating-point figures of a student's stored documents (CLST_ID,
// PASS_YR, MARKS, OUT_OF, MARKS_PER), read before a save replaces the rows, so
// a grid row that still shows them writes each back as stored (a NaN or an
// infinity another tool stored) and a typed cell its number.
class DocumentFigures {
public:
    DocumentFigures() = default;
    DocumentFigures(db::Db& db, qint64 studentId);
    // The grid row's figure in cell `cell` (0, 6, 7, 8 or 9): the stored value
    // of the first stored document whose item the row shows, while the cell
    // shows it; otherwise the typed number.
    QVariant figure(const DocumentRow& row, int cell) const;

private:
    QList<QVariantList> m_rows;
};

// "Pending Documents= " and the count.
QString pendingText(int pending);

// A click in the received column: a cell that holds "*" (blanks aside) gets
// one blank, anything else gets "*".
QString toggledMark(const QString& cell);

// The percentage of a row: 100 x marks / out of, rounded half to even at two
// decimals; nothing when "out of" reads as 0 (the cell keeps what it held).
std::optional<QString> percentText(const QString& marks, const QString& outOf);

// The grid of the screens: ten columns, the first three fixed (read-only,
// shaded), headed as documentHeadings().
void setupDocumentGrid(QTableWidget* grid);
// Empties the grid to its heading (ClearGrid).
void clearDocumentGrid(QTableWidget* grid);
void fillDocumentGrid(QTableWidget* grid, const QVector<DocumentRow>& rows);
QVector<DocumentRow> documentGridRows(const QTableWidget* grid);

// The grid's typing: a key typed in the grid opens the edit box over the
// current cell from column 3 on; each key released in the box copies its text
// into the current cell; Esc hides the box; Enter and the arrows give the
// focus back to the grid and move the current cell (never into the fixed
// columns, past the last row or column). A click in column 3 toggles the mark;
// leaving a row's cell sets its percentage.
class DocumentGridEditor : public QObject {
    Q_OBJECT
public:
    DocumentGridEditor(QTableWidget* grid, QLineEdit* editBox, QObject* parent = nullptr);

    // The handlers, callable from tests.
    void keyTyped(int keyCode, const QString& text);
    void boxKeyReleased();
    // Returns true when the key was the box's own (Esc, Enter, arrows).
    bool boxKeyPressed(int key);
    void cellClicked(int row, int column);
    void cellLeft(int row);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QTableWidget* m_grid;
    QLineEdit* m_box;
};

} // namespace telvo::students
