/*
 * Runs the monthly and annual fee structure screens over one shared base that picks a class, shows
 * its structure in a grid and saves it. m_entering separates browsing from entry: a chosen class
 * loads its structure, Add unlocks the grid and locks the lists, and Save or Close goes back to
 * browsing through onLoad. The base holds this flow and the checks, while the derived screens
 * supply the columns, fill the grid and read it back into lines for MonthlyFeeStructure or
 * AnnualFeeStructure. Each derived constructor calls load() itself, because the base constructor
 * cannot reach their overrides.
 */
#include "fees/setup/frmFeeStructure.h"

#include "platform/core/AmountBound.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/DbError.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/Combo.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::fees {

namespace {

const QString kNoYear =
    QStringLiteral("Select Financial Year for which you want to Update Course Fee Structure.");

// A null text counts as empty here, so both show as a star in the class list.
QString orStar(const QString& s) {
    return s.isEmpty() ? QStringLiteral("*") : s;
}

// For ids, names and labels the user must not change; cell() below makes the editable kind.
QTableWidgetItem* fixedItem(const QString& text) {
    auto* it = new QTableWidgetItem(text);
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    return it;
}

QTableWidgetItem* cell(const QString& text) {
    return new QTableWidgetItem(text);
}

// Zero shows as a blank cell, which keeps a sparse month grid readable. amountOf reads the blank
// back as zero, so nothing is lost between filling and saving.
QString amountText(Money m) {
    return m.isZero() ? QString() : m.toString();
}

// Takes the figure at the start of the cell's text and does not complain about the rest. This is
// why checkAmounts has to pass before a grid is read for saving.
Money amountOf(const QTableWidget* g, int row, int col) {
    return Money::leading(ui::gridText(g, row, col));
}

QColor buttonFace() {
    return QApplication::palette().color(QPalette::Button);
}

// An amount cell of the fee structure: past the bound it stays in its box to
// be mended.
QString amountRefusal(QWidget* editor) {
    // An empty result means the text is accepted; any other text is the reason shown.
    return typedWithinAmountBound(ui::cellEditorText(editor)) ? QString() : amountBoundMessage();
}

// The cell editors of the monthly grid: "YES"/"NO" lists under NEW and LFEE,
// plain text (through the fee key filter) elsewhere.
class MonthlyDelegate : public ui::CheckedCellDelegate {
public:
    // The figure columns are the twelve months, grid columns 2 to 13. They come from
    // columnOfMonth, so they follow if the month layout moves.
    explicit MonthlyDelegate(QObject* parent) : ui::CheckedCellDelegate(parent) {
        QSet<int> months;
        for (int m = 1; m <= 12; ++m)
            months << frmFeeStructure::columnOfMonth(m);
        setFigureColumns(months, Hundredths::kPlaces);
    }
    // A YES/NO list can only hold one of its own choices, so the amount bound is applied to typed
    // text alone.
    QString refusal(QWidget* editor, const QModelIndex&) const override {
        return qobject_cast<QComboBox*>(editor) ? QString() : amountRefusal(editor);
    }

protected:
    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
        // Columns 14 and 15 are NEW and LFEE, as laid out by clearGrid. Moving them means changing
        // the numbers here, in fillGrid and in saveGrid.
        if (index.column() == 14 || index.column() == 15) {
            auto* c = new QComboBox(parent);
            c->addItems({QStringLiteral("YES"), QStringLiteral("NO")});
            return c;
        }
        QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
        ui::installFilterKey(e);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            const int at = c->findText(index.data().toString().trimmed().toUpper());
            // Text that is neither choice opens the list at index 1, NO. For example " yes " is
            // trimmed and raised to YES and gives 0, while a blank cell gives 1.
            c->setCurrentIndex(at >= 0 ? at : 1);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    // A list editor's text is written to the cell directly; other editors go through the standard
    // delegate.
    void takeCell(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, ui::comboText(c));
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// The amount editor of the annual grid: through the fee key filter.
class AmountDelegate : public ui::CheckedCellDelegate {
public:
    explicit AmountDelegate(QObject* parent) : ui::CheckedCellDelegate(parent) {
        // AMOUNT is column 3, the one typed column of the annual grid.
        setFigureColumns({3}, Hundredths::kPlaces);
    }
    QString refusal(QWidget* editor, const QModelIndex&) const override { return amountRefusal(editor); }

protected:
    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
        QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
        ui::installFilterKey(e);
        return e;
    }
};

QComboBox* dropList(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumWidth(160);
    return c;
}

} // namespace

// ---------------------------------------------------------------------------

FeeStructureScreen::FeeStructureScreen(const QString& windowName, const QString& yearLabel,
                                       const QString& typeLabel, QWidget* parent)
    : QDialog(parent) {
    setObjectName(windowName);
    setWindowTitle(QStringLiteral("Fees Structure..."));

    m_existing = new QGroupBox(QStringLiteral("Existing Entries..."), this);
    m_existing->setObjectName(QStringLiteral("fraexisting"));
    m_type = dropList(m_existing, QStringLiteral("cboAdmission"));
    m_year = dropList(m_existing, QStringLiteral("cboFyr"));
    m_classes = new QTableWidget(m_existing);
    m_classes->setObjectName(QStringLiteral("vsCombo"));
    ui::makeListGrid(m_classes);
    auto* lists = new QHBoxLayout;
    lists->addWidget(new QLabel(yearLabel, m_existing));
    lists->addWidget(m_year);
    lists->addWidget(new QLabel(typeLabel, m_existing));
    lists->addWidget(m_type);
    lists->addStretch();
    auto* existing = new QVBoxLayout(m_existing);
    existing->addLayout(lists);
    existing->addWidget(m_classes);

    m_entry = new QGroupBox(QStringLiteral("Fees Details..."), this);
    m_entry->setObjectName(QStringLiteral("fraentry"));
    m_grid = new QTableWidget(m_entry);
    m_grid->setObjectName(QStringLiteral("vsCertificates"));
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    (new QVBoxLayout(m_entry))->addWidget(m_grid);

    auto* toolbar = new QGroupBox(QStringLiteral("Actions..."), this);
    toolbar->setObjectName(QStringLiteral("fratoolbar"));
    auto* bar = new ui::EntryToolbar(toolbar, Qt::Vertical);
    (new QVBoxLayout(toolbar))->addWidget(bar);
    m_add = bar->addButton();
    // Without this, Enter pressed in a field of the dialog could press one of these buttons, for
    // instance Add or Close.
    for (QPushButton* b : {bar->addButton(), bar->editButton(), bar->deleteButton(), bar->closeButton()})
        b->setAutoDefault(false);
    connect(bar->addButton(), &QPushButton::clicked, this, &FeeStructureScreen::clickAdd);
    connect(bar->closeButton(), &QPushButton::clicked, this, &FeeStructureScreen::clickClose);

    auto* left = new QVBoxLayout;
    left->addWidget(m_existing, 2);
    left->addWidget(m_entry, 3);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addWidget(toolbar);

    // A click or a key released on the class list shows the row's structure.
    connect(m_classes, &QTableWidget::cellClicked, this, [this](int, int) { showData(); });
    // cellClicked covers only the mouse; moving through the list by arrow keys reaches showData
    // through this filter.
    m_classes->installEventFilter(this);
    ui::installFieldBehaviour(m_year);
}

// Called at the end of the derived constructors, never from the base one, since setUpClassList and
// onLoad's clearGrid are theirs. The class columns are set up before onLoad fills the rows.
void FeeStructureScreen::load() {
    ui::centerForm(this);
    ui::fillCombo(m_type,
                  QStringLiteral("SELECT TYPE_ID, TYPE_NAME FROM STUDENT_TYPE ORDER BY TYPE_NAME, TYPE_ID"),
                  {}, QStringLiteral("TYPE_NAME"), QStringLiteral("TYPE_ID"));
    m_type->setCurrentIndex(m_type->count() > 0 ? 0 : -1);
    ui::fillCombo(m_year, QStringLiteral("SELECT FIN_YR_ID, FIN_YEAR FROM FIN_YEARS ORDER BY FIN_YR_ID"), {},
                  QStringLiteral("FIN_YEAR"), QStringLiteral("FIN_YR_ID"));
    // The session's year is preselected by its text. If the list does not hold it, findText gives
    // -1 and no year is selected.
    m_year->setCurrentIndex(m_year->findText(session().financialYearText));
    setUpClassList();
    onLoad();
}

// m_sections and the rows of the class list run in parallel: row r shows m_sections[r], and key()
// depends on it. A failed read empties both, so no row can point at an old section.
void FeeStructureScreen::fillClassList() {
    m_classes->setRowCount(0);
    try {
        m_sections = classSections(session().currentFirmId);
    } catch (const db::DbError& e) {
        m_sections.clear();
        handleError(e.toAppError(windowTitle()));
    }
    m_classes->setRowCount(int(m_sections.size()));
    for (int r = 0; r < m_sections.size(); ++r)
        fillClassRow(r, m_sections[r]);
    // No class is current after a refill, so key() stays empty until the user picks a row.
    m_classes->setCurrentCell(-1, -1);
}

bool FeeStructureScreen::eventFilter(QObject* watched, QEvent* event) {
    // The release is used, not the press, because by then the list has moved its current row. The
    // event still goes on to the base class.
    if (watched == m_classes && event->type() == QEvent::KeyRelease && !m_entering)
        showData();
    return QDialog::eventFilter(watched, event);
}

// Gives the row of a section id in the class list, or -1 when the firm's list does not have it.
int FeeStructureScreen::classRowOf(int sectionId) const {
    for (int r = 0; r < m_sections.size(); ++r)
        if (m_sections[r].sectionId == sectionId)
            return r;
    return -1;
}

// The one way back to browsing, used at start, after a save and when entry is cancelled. Whatever
// was typed in the grid is dropped and the class list is read again, so a class has to be chosen
// anew before the next Add.
void FeeStructureScreen::onLoad() {
    m_entering = false;
    m_shown = false;
    clearGrid();
    fillClassList();
    ui::setEntryCaptions(this, false);
    m_entry->setEnabled(false);
    m_existing->setEnabled(true);
    ui::setToolbarState(this, true);
    // During construction the window is not yet visible and the focus is left alone.
    if (isVisible())
        m_add->setFocus();
}

// The key carries the texts of the year and type, not their ids, and trims them. With no class row
// selected there is no key; an empty year or type still gives one, so onAdd tests those
// separately.
std::optional<StructureKey> FeeStructureScreen::key() const {
    const int row = m_classes->currentRow();
    if (row < 0 || row >= m_sections.size())
        return std::nullopt;
    return StructureKey{m_sections[row].courseId, m_sections[row].sectionId, ui::comboText(m_year).trimmed(),
                        ui::comboText(m_type).trimmed()};
}

// Selects a row from code as a click would. It is refused while the lists are locked for entry,
// because loading another class would overwrite what is being typed.
bool FeeStructureScreen::chooseClassRow(int row) {
    if (row < 0 || row >= m_classes->rowCount() || !m_existing->isEnabled())
        return false;
    m_classes->setCurrentCell(row, 2);
    showData();
    return true;
}

// Does nothing without a selected class. m_shown turns true only after fillGrid has finished; a
// failed read clears the half-filled grid and leaves it false, which makes onAdd refuse.
void FeeStructureScreen::showData() {
    const auto k = key();
    if (!k)
        return;
    report::WaitCursor wait;
    clearGrid();
    try {
        fillGrid(*k);
        m_shown = true;
    } catch (const db::DbError& e) {
        m_shown = false;
        clearGrid();
        handleError(e.toAppError(windowTitle()));
    }
}

// Checks the year, then the type, then that a structure is shown, and puts the focus on the first
// one missing. On success it swaps the locks: the grid opens and the lists close, so the year,
// type and class that key() reads at Save cannot be changed by the user during entry.
bool FeeStructureScreen::onAdd() {
    if (ui::comboText(m_year).trimmed().isEmpty()) {
        messages().show(kNoYear, QString(), MessageService::Icon::None);
        m_year->setFocus();
        return false;
    }
    if (ui::comboText(m_type).trimmed().isEmpty()) {
        messages().show(QStringLiteral("Please add a Student Type first."), QString(),
                        MessageService::Icon::None);
        m_type->setFocus();
        return false;
    }
    if (!m_shown || !key()) {
        messages().show(
            QStringLiteral("Select the Class and Section whose Fee Structure you want to Update."), QString(),
            MessageService::Icon::None);
        m_classes->setFocus();
        return false;
    }
    m_entering = true;
    ui::setEntryCaptions(this, true);
    m_entry->setEnabled(true);
    m_existing->setEnabled(false);
    ui::setToolbarState(this, true);
    focusGrid();
    return true;
}

// Goes through each stored line's amounts and stops at the first refused one, making that cell
// current so it can be corrected. This runs over the whole grid, not just the cells edited in this
// session.
bool FeeStructureScreen::checkAmounts() {
    for (int r = 0; r < storedRows(); ++r)
        for (int c : amountColumns()) {
            const QString typed = ui::gridText(m_grid, r, c);
            QString what = ui::gridText(m_grid, r, headColumn()).trimmed();
            // The column heading is added only where there are several amount columns. A monthly
            // line TUITION refused in July reads "The amount of TUITION (JUL)"; the annual grid,
            // with one amount column, gives just the head's name.
            if (const auto* h = m_grid->horizontalHeaderItem(c); h && amountColumns().size() > 1)
                what += QStringLiteral(" (%1)").arg(h->text());
            const QString refusal = ui::numberRefusal(typed, QStringLiteral("The amount of %1").arg(what));
            if (refusal.isEmpty())
                continue;
            messages().show(refusal, windowTitle(), MessageService::Icon::Warning);
            m_grid->setCurrentCell(r, c);
            m_grid->setFocus();
            return false;
        }
    return true;
}

// The order matters: the open cell editor is committed first, since the checks and saveGrid read
// the cells and would miss text still in an editor. True comes back only when the structure is
// written; a refusal at any step leaves the screen in entry.
bool FeeStructureScreen::onSave() {
    if (!m_entering)
        return false;
    // An amount still being typed is taken, or refused before anything is checked or written.
    if (!ui::commitOpenCellEditors(this))
        return false;
    if (!ui::validateForm(m_entry))
        return false;
    if (!checkAmounts())
        return false;
    const auto k = key();
    if (!k)
        return false;
    try {
        saveGrid(*k);
    } catch (const db::DbError& e) {
        // Rolled back whole: the structure keeps its rows; the grid stays as typed.
        handleError(e.toAppError(windowTitle()));
        return false;
    }
    onLoad();
    return true;
}

// One button serves both steps: it starts entry when browsing and saves when entering.
void FeeStructureScreen::clickAdd() {
    if (m_entering)
        onSave();
    else
        onAdd();
}

// During entry this only cancels, dropping the typed amounts; a second click then closes the
// window.
void FeeStructureScreen::clickClose() {
    if (m_entering)
        onLoad();
    else
        close();
}

// ---------------------------------------------------------------------------

frmFeeStructure::frmFeeStructure(QWidget* parent)
    : FeeStructureScreen(QStringLiteral("frmFeeStructure"), QStringLiteral("Fin Year :"),
                         QStringLiteral("Admit Type :"), parent) {
    m_grid->setItemDelegate(new MonthlyDelegate(m_grid));
    // Keeps the totals in step with typing. m_updating holds this off while code fills the grid or
    // writes totals; otherwise each written total would start another round. Changes in the last
    // row, the totals row, are ignored too.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (!m_updating && it->row() < m_grid->rowCount() - 1)
            updateTotals();
    });
    load();
    resize(1000, 640);
}

// Maps calendar months to a year running from July to June. July gives 2 + 12 % 12 = 2, December 2
// + 17 % 12 = 7, January 2 + 6 % 12 = 8 and June 2 + 11 % 12 = 13.
int frmFeeStructure::columnOfMonth(int calendarMonth) {
    return 2 + (calendarMonth + 5) % 12;
}

void frmFeeStructure::setUpClassList() {
    ui::setGridHeaders(m_classes, {QString(), QString(), QStringLiteral("CLASS"), QString()}, {3, 3, 50, 6});
}

void frmFeeStructure::fillClassRow(int row, const ClassSection& c) {
    m_classes->setItem(row, 0, fixedItem(QString::number(c.courseId)));
    m_classes->setItem(row, 1, fixedItem(QString::number(c.sectionId)));
    // One null part blanks the whole name, which then shows as a star. Parts that are empty but
    // not null are still joined around the dash.
    const QString name = c.courseName.isNull() || c.sectionName.isNull()
                             ? QString()
                             : c.courseName + QStringLiteral(" - ") + c.sectionName;
    m_classes->setItem(row, 2, fixedItem(orStar(name)));
    m_classes->setItem(row, 3, fixedItem(orStar(c.firmInitials)));
}

// Sets the column layout the rest of the screen counts on: 0 ledger id, 1 head, 2 to 13 months, 14
// NEW, 15 LFEE, 16 TOTAL. The month headings must stay in the order columnOfMonth gives.
void frmFeeStructure::clearGrid() {
    m_updating = true;
    m_grid->clear();
    m_grid->setRowCount(0);
    QStringList heads{QString(), QStringLiteral("FEE HEAD")};
    for (const char* m : {"JUL", "AUG", "SEP", "OCT", "NOV", "DEC", "JAN", "FEB", "MAR", "APR", "MAY", "JUN"})
        heads << QLatin1String(m);
    heads << QStringLiteral("NEW") << QStringLiteral("LFEE") << QStringLiteral("TOTAL");
    QList<int> extra{2, 30};
    ui::setGridHeaders(m_grid, heads, extra);
    ui::fitAmountColumns(m_grid, amountColumns() << 16);
    m_updating = false;
}

// Writes one row per head and one more for the totals: five heads make six rows, with the totals
// in row 5. Updates are held off meanwhile, so the sums are worked out once at the end and not for
// each cell set.
void frmFeeStructure::fillGrid(const StructureKey& key) {
    const auto lines = MonthlyFeeStructure().load(key);
    m_updating = true;
    m_grid->setRowCount(int(lines.size()) + 1);
    for (int r = 0; r < lines.size(); ++r) {
        const MonthlyHeadLine& l = lines[r];
        m_grid->setItem(r, 0, fixedItem(QString::number(l.ledgerId)));
        m_grid->setItem(r, 1, fixedItem(l.ledgerName));
        for (int m = 1; m <= 12; ++m)
            m_grid->setItem(r, columnOfMonth(m), cell(amountText(l.amounts.month(m))));
        m_grid->setItem(r, 14, cell(l.newStudents));
        m_grid->setItem(r, 15, cell(l.lateFee));
        // The TOTAL cell shows the stored total as read. A head not yet in the structure has none,
        // so its cell stays blank and unshaded, which sets it apart from the stored heads.
        auto* total = cell(l.stored ? l.storedTotal.toString() : QString());
        if (l.stored)
            total->setBackground(buttonFace());
        m_grid->setItem(r, 16, total);
    }
    const int last = int(lines.size());
    m_grid->setItem(last, 0, fixedItem(QString()));
    m_grid->setItem(last, 1, fixedItem(QStringLiteral("Totals")));
    for (int c = 2; c <= 16; ++c) {
        auto* t = cell(QString());
        if (!lines.isEmpty())
            t->setBackground(buttonFace());
        m_grid->setItem(last, c, t);
    }
    m_updating = false;
    updateTotals();
}

// The totals row: the sum of each column's head rows (a blank or a flag counts 0).
void frmFeeStructure::updateTotals() {
    const int last = m_grid->rowCount() - 1;
    // A cleared grid has no rows and so no totals row to write.
    if (last < 0)
        return;
    // Writing a total changes an item and would call this method again through itemChanged. The
    // flag is set to false at the end whatever it was before, so code that needs updates held off
    // must not call this halfway.
    m_updating = true;
    for (int c = 2; c <= 16; ++c) {
        Money sum;
        for (int r = 0; r < last; ++r)
            sum += amountOf(m_grid, r, c);
        ui::setGridText(m_grid, last, c, sum.toString());
    }
    m_updating = false;
}

// Leaves out the last row: its id cell is blank and would read as 0.
int frmFeeStructure::rowOfHead(int ledgerId) const {
    for (int r = 0; r + 1 < m_grid->rowCount(); ++r)
        if (ui::gridText(m_grid, r, 0).toInt() == ledgerId)
            return r;
    return -1;
}

int frmFeeStructure::storedRows() const {
    // A cleared grid has 0 rows, and 0 - 1 is held at 0.
    return std::max(0, int(m_grid->rowCount()) - 1); // the totals row is never stored
}

// The columns come in calendar order, not from left to right: January's column 8 is first and
// July's column 2 is seventh. checkAmounts therefore reports a bad January amount before a bad
// July one in the same line.
QList<int> frmFeeStructure::amountColumns() const {
    QList<int> out;
    for (int m = 1; m <= 12; ++m)
        out << columnOfMonth(m);
    return out;
}

int frmFeeStructure::headColumn() const {
    return 1;
}

// Turns the head rows back into lines for a save that replaces the structure whole, so every head
// row is passed on, blank ones as zero amounts. Column 16 is not read, and storedTotal keeps its
// default.
void frmFeeStructure::saveGrid(const StructureKey& key) {
    QVector<MonthlyHeadLine> lines;
    for (int r = 0; r + 1 < m_grid->rowCount(); ++r) { // the totals row is never stored
        MonthlyHeadLine l;
        l.ledgerId = ui::gridText(m_grid, r, 0).toInt();
        // months is indexed from 0 by calendar month, so January is months[0] although it stands
        // in grid column 8.
        for (int m = 1; m <= 12; ++m)
            l.amounts.months[size_t(m - 1)] = amountOf(m_grid, r, columnOfMonth(m));
        l.newStudents = ui::gridText(m_grid, r, 14);
        l.lateFee = ui::gridText(m_grid, r, 15);
        lines.push_back(l);
    }
    MonthlyFeeStructure().save(key, lines);
}

void frmFeeStructure::focusGrid() {
    // More than one row means there is at least one head above the totals; entry then starts at
    // its July cell.
    if (m_grid->rowCount() > 1)
        m_grid->setCurrentCell(0, 2);
    m_grid->setFocus();
}

// ---------------------------------------------------------------------------

frmFeeStructureAnnual::frmFeeStructureAnnual(QWidget* parent)
    : FeeStructureScreen(QStringLiteral("frmFeeStructureAnnual"),
                         QStringLiteral("Fee Structure for Financial Year :"),
                         QStringLiteral("Admission Type :"), parent) {
    m_grid->setItemDelegate(new AmountDelegate(m_grid));
    // Lets eventFilter see the Delete key before the grid does.
    m_grid->installEventFilter(this);
    load();
    resize(900, 640);
}

// Only the headings depend on the kind of institution. Any other kind leaves all six blank, while
// the columns and their contents stay the same.
void frmFeeStructureAnnual::setUpClassList() {
    const QString kind = session().institutionKind;
    QStringList heads{QString(), QString(), QString(), QString(), QString(), QString()};
    if (kind == QLatin1String("SCHOOL")) {
        heads[3] = QStringLiteral("SEC");
        heads[4] = QStringLiteral("CLASS");
    } else if (kind == QLatin1String("COLLEGE")) {
        heads[3] = QStringLiteral("SEM");
        heads[4] = QStringLiteral("COURSE");
    }
    ui::setGridHeaders(m_classes, heads, {3, 3, 6, 20, 45, 6});
    for (int c = 0; c < 6; ++c)
        if (auto* h = m_classes->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void frmFeeStructureAnnual::fillClassRow(int row, const ClassSection& c) {
    m_classes->setItem(row, 0, fixedItem(QString::number(c.courseId)));
    m_classes->setItem(row, 1, fixedItem(QString::number(c.sectionId)));
    m_classes->setItem(row, 2, fixedItem(orStar(c.courseCode)));
    m_classes->setItem(row, 3, fixedItem(orStar(c.sectionName)));
    m_classes->setItem(row, 4, fixedItem(orStar(c.courseName)));
    m_classes->setItem(row, 5, fixedItem(orStar(c.firmInitials)));
    // A class's code and name show once for all its sections.
    for (int col : {2, 4}) {
        // Looks upward for the run of equal texts ending at this row and spans it. With one class
        // in rows 4, 5 and 6, filling row 6 moves top to 4 and sets a span of 6 - 4 + 1 = 3 rows.
        // This needs the rows filled from the top and a class's sections next to each other, as
        // classSections orders them.
        int top = row;
        while (top > 0 && ui::gridText(m_classes, top - 1, col) == ui::gridText(m_classes, row, col))
            --top;
        if (top < row)
            m_classes->setSpan(top, col, row - top + 1, 1);
    }
}

void frmFeeStructureAnnual::clearGrid() {
    m_grid->clear();
    m_grid->setRowCount(0);
    ui::setGridHeaders(
        m_grid, {QString(), QStringLiteral("NO"), QStringLiteral("FEE HEAD"), QStringLiteral("AMOUNT")},
        {2, 2, 60, 8});
    ui::fitAmountColumns(m_grid, {3});
}

// Relies on load() giving the stored heads first. Three stored heads followed by two unpriced ones
// are numbered 1, 2, 3, 1, 2, so the restart shows where the unpriced part begins.
void frmFeeStructureAnnual::fillGrid(const StructureKey& key) {
    const auto lines = AnnualFeeStructure().load(key);
    m_grid->setRowCount(int(lines.size()));
    int number = 0;
    bool stored = true;
    for (int r = 0; r < lines.size(); ++r) {
        const AnnualHeadLine& l = lines[r];
        if (stored && !l.stored) { // the heads not yet priced are numbered from 1 again
            stored = false;
            number = 0;
        }
        m_grid->setItem(r, 0, fixedItem(QString::number(l.ledgerId)));
        m_grid->setItem(r, 1, fixedItem(QString::number(++number)));
        m_grid->setItem(r, 2, fixedItem(l.ledgerName));
        m_grid->setItem(r, 3, cell(l.stored ? l.amount.toString() : QStringLiteral("0")));
    }
}

// This grid has no totals row, so the search covers all its rows.
int frmFeeStructureAnnual::rowOfHead(int ledgerId) const {
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (ui::gridText(m_grid, r, 0).toInt() == ledgerId)
            return r;
    return -1;
}

// Takes the line off the screen only; the table changes at Save, when the structure is replaced by
// the lines still in the grid. Outside entry it does nothing, and the remaining lines keep their
// numbers.
void frmFeeStructureAnnual::removeCurrentLine() {
    if (m_entering && m_grid->currentRow() >= 0)
        m_grid->removeRow(m_grid->currentRow());
}

// Each line still in the grid is passed on marked as stored, including unpriced heads left at 0.
// Column 1, the running number, is for display and is not read.
void frmFeeStructureAnnual::saveGrid(const StructureKey& key) {
    QVector<AnnualHeadLine> lines;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        lines.push_back(AnnualHeadLine{ui::gridText(m_grid, r, 0).toInt(), ui::gridText(m_grid, r, 2),
                                       amountOf(m_grid, r, 3), true});
    AnnualFeeStructure().save(key, lines);
}

void frmFeeStructureAnnual::focusGrid() {
    // Entry starts at the first head's amount; an empty grid just takes the focus.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 3);
    m_grid->setFocus();
}

// Delete is consumed here even while browsing, when removeCurrentLine leaves the grid alone. Other
// events, including the class list's key releases, must reach the base filter or the list would
// stop following the arrow keys.
bool frmFeeStructureAnnual::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) { // an open cell editor takes its own keys
        removeCurrentLine();
        return true;
    }
    return FeeStructureScreen::eventFilter(watched, event);
}

} // namespace telvo::fees
