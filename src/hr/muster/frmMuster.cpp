/*
 * Shows and edits one department's attendance for a month in a grid. Rows 0 and 1 are headings;
 * from row 2 on, each employee has an even row of codes and an odd row of overtime below it.
 * Columns 0 to 2 identify him, the days follow, then Sun, Less, Total Days and Repno. An edit goes
 * from the delegate to commitCell, which checks it, writes the cell and recomputes the totals. A
 * load has to come before a save, because the save goes to the key remembered by the load.
 */
#include "hr/muster/frmMuster.h"

#include "hr/PayMonth.h"
#include "hr/muster/MusterPrint.h"
#include "hr/muster/MusterScreenParts.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/report/Report.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/FrozenColumnsView.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::hr {

namespace {

const char* const kCaption = "Daily Attendance";
const QString kOtTitle = QStringLiteral("QORVAL OT Validation");
// Columns 0 to 2 hold the number, the name and the category; day d stands in column d + 2.
constexpr int kFirstDay = 3;
// Twips of the old grid to pixels at 96 dots per inch.
int pixels(int twips) {
    // There are 1440 twips to an inch, so 15 to a pixel at 96 dots. The division drops the
    // remainder: 700 twips give 46 pixels.
    return twips / 15;
}

// The editors of the grid: in a codes row a pick list of the codes (with an
// empty entry that removes a mark), in an overtime row a text box. What the
// screen refuses (a code not set up, overtime too large to read) stays in the
// box to be mended; a committed edit goes to the screen, which recomputes;
// Enter also moves the cursor on.
class MusterDelegate : public ui::CheckedCellDelegate {
public:
    explicit MusterDelegate(frmMuster* screen)
        : ui::CheckedCellDelegate(screen, QLatin1String(kCaption)), m_screen(screen) {}

    QString refusal(QWidget* editor, const QModelIndex& index) const override {
        const QString text = typedText(editor);
        // Unchanged text passes, so the user can leave a cell holding a stored code that is no
        // longer set up. saveMuster still refuses such a code.
        if (text == index.data().toString())
            return {}; // nothing changed
        return m_screen->cellRefusal(index.row(), index.column(), text);
    }

protected:
    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
        // Kept for eventFilter, which is handed the editor but no index.
        m_row = index.row();
        m_column = index.column();
        // Even rows hold codes and odd rows overtime, as fill lays them out.
        if (index.row() % 2 == 0) {
            // The code is typed or picked; a typed code that is not set up is
            // refused when it is committed, not dropped without a word.
            auto* box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cboCode"));
            box->setEditable(true);
            // Without this, pressing Enter on typed text could add that text to the pick list.
            box->setInsertPolicy(QComboBox::NoInsert);
            box->addItem(QString());
            box->addItems(m_screen->codeList());
            return box;
        }
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("txtCell"));
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = index.data().toString();
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // A text not in the list selects the empty entry and is then put back by setEditText,
            // so an unknown code is still shown as it stands. The order matters, because changing
            // the index overwrites the edit text.
            const int i = box->findText(text, Qt::MatchExactly);
            box->setCurrentIndex(i < 0 ? 0 : i);
            box->setEditText(text);
            if (box->lineEdit())
                box->lineEdit()->selectAll();
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(text);
            edit->selectAll();
        }
    }
    // The model is not written here; commitCell sets the cell itself, since it may refuse the text
    // or replace it with "0".
    void takeCell(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const QString text = typedText(editor);
        if (text == index.data().toString())
            return; // nothing changed: no check, no recomputation
        m_screen->commitCell(index.row(), index.column(), text);
    }
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Copied first, because opening another editor during the commit would overwrite
                // both members.
                const int row = m_row, column = m_column;
                auto* w = qobject_cast<QWidget*>(editor);
                // A refused text keeps the editor open; the key counts as handled, so the cursor
                // does not move.
                if (refusedAtOnce(w))
                    return true;
                // The commit has to come before the close, or the typed text would be lost, and
                // the cursor moves last, when the cell already has its new text.
                emit commitData(w);
                emit closeEditor(w, QAbstractItemDelegate::NoHint);
                m_screen->enterPressed(row, column);
                return true;
            }
        }
        return ui::CheckedCellDelegate::eventFilter(editor, event);
    }

private:
    static QString typedText(QWidget* editor) {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            return ui::comboText(box).trimmed();
        return ui::cellEditorText(editor);
    }

    frmMuster* m_screen;
    // Mutable because makeEditor is const and still has to record which cell it opened.
    mutable int m_row = -1;
    mutable int m_column = -1;
};

// The decimals the muster reads overtime hours at (leadingMillionths), so
// that a day, hours / 8, stays whole millionths.
constexpr int kOvertimePlaces = 3;

} // namespace

frmMuster::frmMuster(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMuster"));
    setWindowTitle(QLatin1String(kCaption));
    // Closing the window deletes it, so it has to be created with new and not be used after it is
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* strip = new QHBoxLayout;
    auto combo = [this, strip](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        // Lets the screen's eventFilter see Enter in the combos.
        c->installEventFilter(this);
        strip->addWidget(c);
        return c;
    };
    m_department = combo("cboDepartment");
    m_department->setMinimumWidth(200);
    m_months = combo("cboMonths");
    m_years = combo("cboYear");
    addMusterButtons(
        this, strip, [this] { loadMuster(); }, [this] { saveMuster(); }, [this] { clearMuster(); });
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    print->setObjectName(QStringLiteral("cmdCompile"));
    strip->addWidget(print);
    strip->addStretch();
    connect(print, &QPushButton::clicked, this, [this] { printMuster(); });

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("vsItems"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // The delegate holds a pointer back to this screen and calls it for each check and commit.
    m_grid->setItemDelegate(new MusterDelegate(this));
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->installEventFilter(this);
    m_fixed = new ui::FrozenColumnsView(m_grid, kFirstDay);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(strip);
    layout->addWidget(m_grid, 1);

    const QDate today = QDate::currentDate();
    for (int m = 1; m <= 12; ++m)
        m_months->addItem(payMonthName(m), m);
    // Eight years are offered, from five before the current one to two after it, which puts the
    // current year at index 5.
    for (int y = today.year() - 5; y <= today.year() + 2; ++y)
        m_years->addItem(QString::number(y), y);
    m_months->setCurrentIndex(today.month() - 1);
    m_years->setCurrentIndex(5);
    ui::fillCombo(m_department,
                  QStringLiteral("SELECT EMP_GROUP_ID, EMP_GROUP FROM EMPLOYEE_GROUP_MASTER ORDER BY "
                                 "EMP_GROUP NULLS FIRST, EMP_GROUP_ID"),
                  {}, QStringLiteral("EMP_GROUP"), QStringLiteral("EMP_GROUP_ID"));
    // Starts without a department, so that loading or printing asks for one instead of taking the
    // first in the list.
    m_department->setCurrentIndex(-1);
    // The width has to be known before layoutGrid uses it. On a database error the message is
    // shown and the screen still opens with the width the member already had.
    try {
        m_dayWidth = MusterStore(db::Db::main()).dayWidth();
    } catch (const db::DbError& e) {
        showMusterDbError(e);
    }
    layoutGrid();
    resize(1300, 600);
}

// Enter walks from department to month to year to the Load button, and in the grid it moves the
// cursor. While a cell editor is open the key goes to the delegate's own filter instead.
bool frmMuster::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_department) {
                m_months->setFocus();
                return true;
            }
            if (watched == m_months) {
                m_years->setFocus();
                return true;
            }
            if (watched == m_years) {
                // Found by the object name that addMusterButtons gives it; the result is used
                // without a check, so that name has to stay the same.
                findChild<QPushButton*>(QStringLiteral("cmdLoad"))->setFocus();
                return true;
            }
            if (watched == m_grid) {
                enterPressed(m_grid->currentRow(), m_grid->currentColumn());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString frmMuster::cell(int row, int column) const {
    return ui::gridText(m_grid, row, column);
}

void frmMuster::setCell(int row, int column, const QString& text, bool editable) {
    // clearContents deletes the items, so a cell may have none yet and gets one here. An existing
    // item is kept, together with the employee number stored in its user data.
    QTableWidgetItem* it = m_grid->item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        m_grid->setItem(row, column, it);
    }
    it->setText(text);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        f |= Qt::ItemIsEditable;
    // The flags are set anew on each call, so every write also decides whether the cell can be
    // edited.
    it->setFlags(f);
    // Relies on m_days, which layoutGrid sets before it writes any cell.
    if (column >= kFirstDay && column < kFirstDay + m_days)
        it->setTextAlignment(Qt::AlignCenter);
    if (row < 2 || column < kFirstDay)
        it->setBackground(QColor(224, 224, 224));
}

// Brings the grid back to its headings and one blank row for the chosen month. It sets m_days,
// which the load, the recomputation and the save all use as the number of day columns. False means
// that no month or year is chosen, and the grid is then left as it was.
bool frmMuster::layoutGrid() {
    const int month = m_months->currentIndex() + 1;
    const int year = m_years->currentData().toInt();
    if (month < 1 || year <= 0)
        return false;
    try {
        m_codeList = MusterStore(db::Db::main()).codeList();
    } catch (const db::DbError&) {
        m_codeList.clear(); // the day cells then offer no codes
    }
    m_days = musterDaysInMonth(month, year);
    const int n = m_days;
    // Spans left from the previous month would cover the wrong cells once the column count
    // changes.
    m_fixed->clearSpans();
    m_grid->clearContents();
    m_grid->setRowCount(3);
    // Three columns before the days and four after them. A 30-day month has 37 columns: days in 3
    // to 32, then Sun 33, Less 34, Total Days 35 and Repno 36.
    m_grid->setColumnCount(n + 7);
    const QDate first(year, month, 1);
    const QLocale english(QLocale::English);
    for (int d = 1; d <= n; ++d) {
        const int c = 2 + d;
        setCell(0, c, english.dayName(first.addDays(d - 1).dayOfWeek(), QLocale::ShortFormat), false);
        setCell(1, c, QString::number(d), false);
        m_grid->setColumnWidth(c, pixels(m_dayWidth));
    }
    const QStringList fixed{QStringLiteral("SNo."), QStringLiteral("Employee Name "),
                            QStringLiteral("Category ")};
    for (int c = 0; c < 3; ++c) {
        setCell(0, c, fixed[c], false);
        setCell(1, c, fixed[c], false);
    }
    const QStringList last{QStringLiteral("Sun"), QStringLiteral("Less"), QStringLiteral("Total Days"),
                           QStringLiteral("Repno")};
    for (int i = 0; i < 4; ++i) {
        setCell(0, n + 3 + i, last[i], false);
        setCell(1, n + 3 + i, last[i], false);
    }
    m_grid->setColumnWidth(0, pixels(555));
    m_grid->setColumnWidth(1, pixels(2610));
    m_grid->setColumnWidth(2, pixels(945));
    for (int c = 0; c < n + 7; ++c)
        setCell(2, c, QString(), c >= kFirstDay);
    // Set by the first successful load. From then on each new layout has to merge its headings
    // again, because the spans were cleared above.
    if (m_merge)
        mergeFixedCells();
    return true;
}

// Builds the key from the combos as they stand now. The month is taken as text, since the tables
// store its name and not its number. With `quiet` the missing department is reported only through
// the empty result.
std::optional<MusterKey> frmMuster::chosenKey(bool quiet) {
    if (m_department->currentIndex() < 0 || !ui::comboHasSelection(m_department)) {
        if (!quiet)
            messages().show(QStringLiteral("Please select the department."), QLatin1String(kCaption),
                            MessageService::Icon::Warning);
        return std::nullopt;
    }
    MusterKey k;
    k.firmId = session().currentFirmId;
    k.groupId = ui::comboKey(m_department);
    k.month = ui::comboText(m_months);
    k.year = m_years->currentData().toInt();
    return k;
}

// The layout comes before the read because it works out m_days, which decides how many day columns
// the query asks for. The key is remembered only after the rows have been read, so a failed load
// does not become the target of a later save.
bool frmMuster::loadMuster() {
    const auto key = chosenKey();
    if (!key)
        return false;
    if (!layoutGrid())
        return false;
    try {
        fill(MusterStore(db::Db::main()).load(*key, m_days));
    } catch (const db::DbError& e) {
        showMusterDbError(e);
        return false;
    }
    m_loaded = key;
    m_merge = true;
    mergeFixedCells();
    m_grid->setFocus();
    if (m_grid->rowCount() > 2)
        m_grid->setCurrentCell(2, kFirstDay);
    return true;
}

void frmMuster::fill(const QList<MusterEmployee>& rows) {
    // Without employees the blank row from layoutGrid stays in place.
    if (rows.isEmpty())
        return;
    const int n = m_days;
    m_fixed->clearSpans();
    // Two heading rows and two rows per employee: three employees make 8 rows, with the pairs
    // starting at rows 2, 4 and 6.
    m_grid->setRowCount(2 + 2 * int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const MusterEmployee& e = rows.at(i);
        const int r = 2 + 2 * i;
        const QString number = QString::number(i + 1);
        setCell(r, 0, number, false);
        setCell(r, 1, QStringLiteral("%1:%2").arg(e.name).arg(e.empId), false);
        setCell(r, 2, e.category, false);
        setCell(r + 1, 0, number, false);
        setCell(r + 1, 1, QStringLiteral("OT Details"), false);
        setCell(r + 1, 2, e.category, false);
        // The employee's SNO travels in the user data of the name cell, because the visible text
        // holds only his name and EMP_ID. rowSno reads it back for the save.
        m_grid->item(r, 1)->setData(Qt::UserRole, db::bigint(e.sno));
        m_grid->item(r + 1, 1)->setData(Qt::UserRole, db::bigint(e.sno));
        for (int d = 0; d < n; ++d) {
            setCell(r, kFirstDay + d, e.codes.value(d));
            setCell(r + 1, kFirstDay + d, e.overtime.value(d));
        }
        // Columns n + 3 to n + 6 are Sun, Less, Total Days and Repno. The figures shown here are
        // the stored ones; they are worked out afresh only on an edit or a save.
        setCell(r, n + 3, e.sunDays.toString());
        setCell(r, n + 4, e.lessDays.toString());
        setCell(r, n + 5, e.totalDays.toString());
        setCell(r, n + 6, QString::number(e.repNo));
        setCell(r + 1, n + 3, QString());
        setCell(r + 1, n + 4, e.otLessDays.toString());
        setCell(r + 1, n + 5, e.otTotalDays.toString());
        setCell(r + 1, n + 6, QString::number(e.otRepNo));
    }
}

void frmMuster::mergeFixedCells() {
    // Equal headings of the two heading rows show as one cell, an employee's
    // running number once for both his rows, and neighbouring rows of one
    // category share one category cell. Cells that take typing are never merged.
    const int columns = m_grid->columnCount();
    // A day column has a weekday above and a number below, so it stays unmerged, while titles such
    // as "Less" stand in both rows and become one cell.
    for (int c = 0; c < columns; ++c)
        if (cell(0, c) == cell(1, c) && !cell(0, c).isEmpty())
            m_fixed->setSpan(0, c, 2, 1);
    const int rows = m_grid->rowCount();
    // Fewer than four rows means that no employee pair is present, as in the blank layout with its
    // three rows.
    if (rows < 4)
        return;
    for (int r = 2; r + 1 < rows; r += 2)
        m_fixed->setSpan(r, 0, 2, 1);
    int start = 2;
    // Runs one step past the last row so that the final group is closed too; r == rows is tested
    // first, so no cell beyond the end is compared. If rows 2 to 5 share a category and 6 and 7
    // have another, row 6 closes a span of 4 and r = 8 closes one of 2.
    for (int r = 3; r <= rows; ++r) {
        if (r == rows || cell(r, 2) != cell(start, 2)) {
            if (r - start > 1)
                m_fixed->setSpan(start, 2, r - start, 1);
            start = r;
        }
    }
}

// Answers 0 for a row without an employee, which saveMuster takes as a row to skip.
qint64 frmMuster::rowSno(int row) const {
    const QTableWidgetItem* it = m_grid->item(row, 1);
    return it ? it->data(Qt::UserRole).toLongLong() : 0;
}

// Answers the reason a text cannot go into a cell, or an empty string when it can. The size check
// covers an overtime row's total columns as well as its days; codes are looked up only in the day
// columns.
QString frmMuster::cellRefusal(int row, int column, const QString& text) const {
    if (row < 2 || column < kFirstDay || row >= m_grid->rowCount() || column >= m_grid->columnCount())
        return {};
    // Overtime hours too large for a figure are refused as typed, never read.
    if (row % 2 == 1)
        return millionthsTooLargeRefusal(text, QStringLiteral("Overtime hours"));
    if (column >= kFirstDay + m_days)
        return {};
    CodeMap map;
    try {
        // Read from the database on each check, so a code added on another screen or workstation
        // is accepted without loading the muster again.
        map = MusterStore(db::Db::main()).codes();
    } catch (const db::DbError&) {
        return {}; // the commit says so
    }
    return firstUnknownCode({text}, map).isEmpty() ? QString() : unknownCodeMessage(text);
}

// The single way an edited text gets into the grid. The codes are read before anything is changed,
// so a database error leaves the cell as it was. The same map then serves both the overtime check
// and the totals, which keeps the two in agreement.
void frmMuster::commitCell(int row, int column, const QString& text) {
    if (row < 2 || column < kFirstDay || row >= m_grid->rowCount() || column >= m_grid->columnCount())
        return;
    CodeMap map;
    try {
        map = MusterStore(db::Db::main()).codes();
    } catch (const db::DbError& e) {
        showMusterDbError(e);
        return;
    }
    const bool overtimeRow = row % 2 == 1;
    // Checked here again, so the rule holds even if the editor's own check let the text pass, as
    // it does when the codes could not be read.
    if (const QString why = cellRefusal(row, column, text); !why.isEmpty()) {
        messages().show(why, QLatin1String(kCaption), MessageService::Icon::Warning);
        return; // the cell keeps what it held
    }
    // Overtime hours are read to the thousandth, and show so once taken.
    setCell(row, column, overtimeRow ? ui::figureShownOnceLeft(text, kOvertimePlaces).value_or(text) : text);
    if (overtimeRow && column < m_days + 4) {
        // Overtime is judged against the code in the row directly above, on the same day. Where it
        // cannot stand, the cell just written is set back to "0", so the recomputation below does
        // not count it.
        switch (checkOvertime(cell(row - 1, column), text, map)) {
        case OtCheck::Keep:
            break;
        case OtCheck::NotPermitted:
            messages().show(
                QStringLiteral("OT For the selected attendance code is not permitted by the administration"),
                kOtTitle, MessageService::Icon::Critical);
            setCell(row, column, QStringLiteral("0"));
            m_grid->setFocus();
            break;
        case OtCheck::NoCode:
            messages().show(QStringLiteral("No Attendance code is selected for OT !!! "), kOtTitle,
                            MessageService::Icon::Critical);
            setCell(row, column, QStringLiteral("0"));
            break;
        case OtCheck::Zero:
            // Overtime that amounts to nothing is shown as a plain "0" without a message.
            setCell(row, column, QStringLiteral("0"));
            break;
        }
    }
    recompute(map);
}

void frmMuster::recompute() {
    try {
        recompute(MusterStore(db::Db::main()).codes());
    } catch (const db::DbError& e) {
        showMusterDbError(e);
    }
}

// Works through every employee, not just the edited one, and replaces what stands in Sun, Less and
// Total Days. The texts are read back from the grid, so the cell has to be written before this is
// called. Repno is not touched.
void frmMuster::recompute(const CodeMap& map) {
    const int n = m_days;
    for (int r = 2; r + 1 < m_grid->rowCount(); r += 2) {
        QStringList codes, overtime;
        for (int d = 0; d < n; ++d) {
            codes << cell(r, kFirstDay + d);
            overtime << cell(r + 1, kFirstDay + d);
        }
        const MusterTotals t = computeTotals(codes, overtime, n, map);
        setCell(r, n + 3, t.sunDays.toString());
        setCell(r, n + 4, t.lessDays.toString());
        setCell(r, n + 5, t.totalDays.toString());
        setCell(r + 1, n + 4, QString());
        setCell(r + 1, n + 5, t.otDays.toString());
    }
}

void frmMuster::enterPressed(int row, int column) {
    // The grid reports -1 when it has no current cell.
    if (row < 0 || column < 0)
        return;
    const int lastColumn = m_grid->columnCount() - 1;
    // From the last column the cursor goes to column 0 of the next row; on the last row it goes
    // back to column 0 of that same row.
    if (column < lastColumn)
        m_grid->setCurrentCell(row, column + 1);
    else
        m_grid->setCurrentCell(std::min(row + 1, m_grid->rowCount() - 1), 0);
}

bool frmMuster::saveMuster() {
    if (!m_loaded) {
        messages().show(QStringLiteral("Please load the muster of a department before saving."),
                        QLatin1String(kCaption), MessageService::Icon::Warning);
        return false;
    }
    // A code or hours still being typed count, or are refused before anything is stored.
    if (!ui::commitOpenCellEditors(this))
        return false;
    // One line per employee, its codes from the even row and its overtime from the odd row below.
    // The blank layout has no complete pair, so it gives no lines and the store refuses the save.
    QList<MusterLine> lines;
    for (int r = 2; r + 1 < m_grid->rowCount(); r += 2) {
        MusterLine l;
        l.sno = rowSno(r);
        if (l.sno <= 0)
            continue;
        for (int d = 0; d < m_days; ++d) {
            l.codes << cell(r, kFirstDay + d);
            l.overtime << cell(r + 1, kFirstDay + d);
        }
        lines << l;
    }
    const bool saved = runMusterSave(QLatin1String(kCaption), [&] {
        MusterStore store(db::Db::main());
        // Checked before the store is asked to write; throwing MusterRefused lets runMusterSave
        // show the reason as a warning.
        const CodeMap map = store.codes();
        // A day marked with a code that is not set up would count nothing: refused, nothing saved.
        for (const MusterLine& l : lines)
            if (const QString unknown = firstUnknownCode(l.codes, map); !unknown.isEmpty())
                throw MusterRefused(unknownCodeMessage(unknown));
        // Brings the figures on the screen up to date with the codes just read. The store does not
        // take them from here; it computes its own from the lines.
        recompute(map);
        // Saved under the key of the last load and not under the combos, which the user may have
        // changed since.
        store.save(*m_loaded, m_days, lines);
        return true;
    });
    // The reason has already been shown by runMusterSave.
    if (!saved)
        return false;
    messages().show(QStringLiteral("Attendance Updated..."), QString(), MessageService::Icon::None);
    // Read back to show the new RepNo values and the figures as stored. The save is complete by
    // now, so an error here is shown but the answer stays true.
    try {
        fill(MusterStore(db::Db::main()).load(*m_loaded, m_days));
        mergeFixedCells();
    } catch (const db::DbError& e) {
        showMusterDbError(e);
    }
    return true;
}

// Forgetting the key makes saveMuster refuse until another muster is loaded. The combos keep their
// choice.
void frmMuster::clearMuster() {
    layoutGrid();
    m_loaded.reset();
}

// Prints the muster chosen in the combos, read from the database. It need not be the one in the
// grid, and edits not yet saved do not appear.
std::optional<report::Report> frmMuster::musterPrint() {
    const auto key = chosenKey();
    if (!key)
        return std::nullopt;
    return musterReport(db::Db::main(), *key);
}

void frmMuster::printMuster() {
    try {
        auto r = musterPrint();
        // Empty when no department is chosen; chosenKey has then told the user already.
        if (r)
            report::showReport(*r, this);
    } catch (const db::DbError& e) {
        showMusterDbError(e);
    } catch (const std::exception& e) {
        messages().show(QString::fromUtf8(e.what()), QLatin1String(kCaption), MessageService::Icon::Critical);
    }
}

} // namespace telvo::hr
