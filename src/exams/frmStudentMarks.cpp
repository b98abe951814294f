/*
 * Loads the marks of one class, paper and admission type into a grid, lets them be edited and
 * writes them back; apart from that, it exports a result sheet for the ticked terms to a workbook.
 * The screen is either Idle, with the choices open, or Started, with the choices locked and a
 * sheet to save or drop. Start keeps its choice in m_loaded, and Save writes under that choice,
 * not under what the lists show. The export is built through the database from the class and its
 * listed papers, so marks typed but not yet saved are not handed to it.
 */
#include "exams/frmStudentMarks.h"

#include "exams/ResultRules.h"
#include "exams/ResultSheetExport.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Figure.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"
#include "platform/ui/OpenFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace telvo::exams {

namespace {

const char* const kCaption = "Result of Students...";
const char* const kSheetCaption = "Results and Marks of Students in Tests/Exams...";
const char* const kTitle = "Result Preparation";
const char* const kExportCaption = "Paperwise Attendance Sheet for Students...";

// The editors of the grid: the marks columns pass their keys through the key
// filter of amount fields; the remark takes any key, up to its column's width.
class MarksDelegate : public ui::CheckedCellDelegate {
public:
    explicit MarksDelegate(QObject* parent) : ui::CheckedCellDelegate(parent, QLatin1String(kTitle)) {
        // Marks are kept to the hundredth, and show so once taken.
        QSet<int> marks;
        // Both ends of the range are marks columns, hence the <=.
        for (int c = frmStudentMarks::kMarksFirstColumn; c <= frmStudentMarks::kMarksLastColumn; ++c)
            marks << c;
        setFigureColumns(marks, Hundredths::kPlaces);
    }
    // A marks cell too large to read keeps what it held; the edit box keeps
    // what was typed, to be mended.
    QString refusal(QWidget* editor, const QModelIndex& index) const override {
        // Columns outside the marks range give back an empty text, so only marks are ever refused
        // here.
        if (index.column() < frmStudentMarks::kMarksFirstColumn ||
            index.column() > frmStudentMarks::kMarksLastColumn)
            return {};
        return ResultRules::marksRefusal(ui::cellEditorText(editor));
    }

protected:
    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
        // Calls Qt's own createEditor by its full name, which skips virtual dispatch. The cells
        // hold texts, for which Qt makes a QLineEdit; the cast below leaves any other editor as it
        // is.
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (index.column() >= frmStudentMarks::kMarksFirstColumn &&
                index.column() <= frmStudentMarks::kMarksLastColumn) {
                // Room for a figure too long to take, which is refused as
                // typed rather than cut to the box's width.
                e->setMaxLength(32);
                ui::installFilterKey(e);
            } else if (index.column() == frmStudentMarks::kRemarkColumn) {
                e->setMaxLength(255);
            }
        }
        return w;
    }
};

// Makes a cell that can be selected but not edited. Without the editable flag the grid's edit
// triggers open no editor on it.
QTableWidgetItem* readOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// The order matters: buildUi() makes the widgets that all later steps use. The class list starts
// without a choice, while the admission type starts on its first entry if there is one.
frmStudentMarks::frmStudentMarks(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmStudentMarks"));
    setWindowTitle(QLatin1String(kCaption));
    // Asking for the path is kept in a replaceable function. An empty result means that the user
    // cancelled, and clickPrint() then stops.
    m_choosePath = [this] {
        QString path =
            QFileDialog::getSaveFileName(this, QStringLiteral("Save Result Sheet"),
                                         QDir::home().filePath(QStringLiteral("Result Sheet.xlsx")),
                                         QStringLiteral("Excel workbook (*.xlsx)"));
        // "Term1" becomes "Term1.xlsx", while "Term1.XLSX" stays as typed. The empty path is
        // tested first, as a cancel would otherwise turn into a file named ".xlsx".
        if (!path.isEmpty() && !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
            path += QStringLiteral(".xlsx");
        return path;
    };
    m_open = [](const QString& path, QString* why) { return ui::openWithDesktop(path, why); };
    buildUi();
    clearGrid();
    setState(State::Idle);
    fillClasses();
    try {
        ui::fillCombo(
            m_type, QStringLiteral("SELECT TYPE_ID, TYPE_NAME FROM STUDENT_TYPE ORDER BY TYPE_NAME, TYPE_ID"),
            {}, QStringLiteral("TYPE_NAME"), QStringLiteral("TYPE_ID"));
    } catch (const db::DbError& e) {
        // A failing read is reported and the screen still opens, with the type list as far as it
        // was filled.
        reportError(e.number(), e.description());
    }
    if (m_type->count() > 0)
        m_type->setCurrentIndex(0);
}

// Builds the widgets and connects them, but reads no data. Object names are set throughout, so
// widgets can be found by name.
void frmStudentMarks::buildUi() {
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("frmButton"));
    auto* g = new QGridLayout(frame);

    auto label = [frame](const char* name, const char* text) {
        auto* l = new QLabel(QLatin1String(text), frame);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto combo = [this, frame](const char* name) {
        auto* c = new QComboBox(frame);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // Long class or paper names never widen the screen past the desktop.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(16);
        // The filter goes on the list and on its inner edit box, because key presses in an
        // editable list may reach either of them.
        c->installEventFilter(this);
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);
        return c;
    };
    auto button = [frame](const char* name, const char* text) {
        auto* b = new QPushButton(QLatin1String(text), frame);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    m_class = combo("cboClass");
    m_class->setMinimumWidth(330);
    m_paper = combo("cboPaper");
    m_paper->setMinimumWidth(160);
    m_type = combo("cboAdmissionType");
    m_type->setMinimumWidth(180);
    m_type->lineEdit()->setMaxLength(50);
    m_start = button("cmdStart", "&Start");
    m_close = button("cmdClose", "&Close");
    m_save = button("cmdSave", "Save");
    m_print = button("cmdPrint", "");
    m_print->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_print->setIconSize(QSize(32, 32));
    m_print->setToolTip(QStringLiteral("Result sheet of the class for the ticked terms"));
    m_print->setMinimumSize(56, 48);

    g->addWidget(label("lblCourse", "Class/Course :"), 0, 0);
    g->addWidget(m_class, 0, 1, 1, 3);
    g->addWidget(label("Label7", "Paper :"), 1, 0);
    g->addWidget(m_paper, 1, 1);
    g->addWidget(label("Label1", "Admit Type :"), 1, 2);
    g->addWidget(m_type, 1, 3);
    g->addWidget(m_start, 0, 4, 2, 1);
    g->addWidget(m_close, 0, 5, 2, 1);
    g->addWidget(m_save, 0, 6, 2, 1);
    g->addWidget(m_print, 0, 7, 2, 1);
    auto* terms = new QVBoxLayout;
    terms->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        m_terms[i] = new QCheckBox(QStringLiteral("Q%1").arg(i + 1), frame);
        m_terms[i]->setObjectName(QStringLiteral("chkQ%1").arg(i + 1));
        terms->addWidget(m_terms[i]);
    }
    g->addLayout(terms, 0, 8, 2, 1);
    g->setColumnStretch(9, 1);
    for (QPushButton* b : {m_start, m_close, m_save})
        b->setMinimumHeight(36);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("flexData"));
    m_grid->setItemDelegate(new MarksDelegate(m_grid));
    // Typing on a cell, a double click or the platform's edit key opens the editor; merely moving
    // to a cell does not.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed);
    m_grid->verticalHeader()->setVisible(false);
    outer->addWidget(frame);
    outer->addWidget(m_grid, 1);

    // This chain is also the path that Enter follows from the class and paper lists, since
    // eventFilter() moves on with focusNextChild().
    setTabOrder(m_class, m_paper);
    setTabOrder(m_paper, m_type);
    setTabOrder(m_type, m_start);
    setTabOrder(m_start, m_close);
    setTabOrder(m_close, m_save);
    setTabOrder(m_save, m_terms[0]);
    for (int i = 1; i < 4; ++i)
        setTabOrder(m_terms[i - 1], m_terms[i]);
    setTabOrder(m_terms[3], m_print);
    setTabOrder(m_print, m_grid);

    // An index of -1, as fillClasses() sets it, leaves the paper list alone.
    connect(m_class, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            fillPapers();
    });
    connect(m_start, &QPushButton::clicked, this, &frmStudentMarks::clickStart);
    connect(m_save, &QPushButton::clicked, this, &frmStudentMarks::clickSave);
    connect(m_close, &QPushButton::clicked, this, &frmStudentMarks::clickClose);
    connect(m_print, &QPushButton::clicked, this, &frmStudentMarks::clickPrint);
    // Esc presses Close (Cancel while started).
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc counts only while the focus is on this screen or one of its children, so it does not act
    // on other open windows.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        // A shortcut fires whatever state the button is in. The test keeps Esc from dropping the
        // grid while a load or save has Close disabled.
        if (m_close->isEnabled())
            clickClose();
    });
    resize(1060, 560);
}

bool frmStudentMarks::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the class and paper lists moves on to the next control.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QWidget* w = qobject_cast<QWidget*>(watched);
            // The inner edit box is recognised by its parent, the list itself. The admission type
            // list has the same filter but is not named here, so Enter there goes on to the normal
            // handling.
            if (w && (w == m_class || w == m_paper || w->parentWidget() == m_class ||
                      w->parentWidget() == m_paper)) {
                focusNextChild();
                // Returning true uses up the key press, so the list does not act on it as well.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Each entry is one section of a class in the current firm, shown as "Class - Section" with the
// section's key behind it. The choice is emptied afterwards, so the user has to pick one.
void frmStudentMarks::fillClasses() {
    ui::fillCombo(
        m_class,
        QStringLiteral("SELECT SEMESTER_MASTER.SEMESTER_ID, COALESCE(COURSE_MASTER.COURSE_NAME, '') || ' - ' "
                       "|| COALESCE(SEMESTER_MASTER.SEMESTER_NAME, '') AS C_S FROM SEMESTER_MASTER "
                       "INNER JOIN COURSE_MASTER ON COURSE_MASTER.COURSE_ID = SEMESTER_MASTER.COURSE_ID "
                       "WHERE COURSE_MASTER.UNIVERSITY_ID = :firm "
                       "ORDER BY COURSE_MASTER.COURSE_NAME NULLS FIRST, SEMESTER_MASTER.SEMESTER_NAME NULLS "
                       "FIRST, SEMESTER_MASTER.SEMESTER_ID"),
        {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("C_S"),
        QStringLiteral("SEMESTER_ID"));
    m_class->setCurrentIndex(-1);
    m_class->setEditText(QString());
}

// Refills the paper list for the chosen section and leaves no paper chosen. For any kind of
// institution other than SCHOOL or COLLEGE it returns before clearing, and the list stays as it
// is.
void frmStudentMarks::fillPapers() {
    const QString kind = session().institutionKind;
    if (kind != QLatin1String("SCHOOL") && kind != QLatin1String("COLLEGE"))
        return;
    m_paper->clear();
    // The list is already empty at this point, so a class without a valid key leaves no papers of
    // an earlier class behind.
    const std::optional<qint64> section = chosenKey(m_class);
    if (!section)
        return;
    try {
        for (const PaperRef& p : papersOfSection(db::Db::main(), *section, kind == QLatin1String("COLLEGE")))
            m_paper->addItem(p.name, db::bigint(p.id));
    } catch (const db::DbError& e) {
        reportError(e.number(), e.description());
    }
    m_paper->setCurrentIndex(-1);
    m_paper->setEditText(QString());
}

std::optional<qint64> frmStudentMarks::chosenKey(QComboBox* c) const {
    // Typed text that is no entry counts as no choice.
    const int i = c->currentIndex();
    // Typing into an editable list does not by itself move its current index. If "Five - A" is
    // chosen and then changed to "Five - X", the index still points to the first entry, and only
    // comparing the texts shows that it no longer holds.
    if (i < 0 || c->itemText(i) != ui::comboText(c))
        return std::nullopt;
    return c->itemData(i).toLongLong();
}

// Brings the grid back to no rows under its headings. clear() drops the header texts too, so they
// are set again each time.
void frmStudentMarks::clearGrid() {
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(11);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("SNO"), QString(), QStringLiteral("STUDENT NAME"),
                                       QStringLiteral("REG NO"), QStringLiteral("1ST(MAIN)"),
                                       QStringLiteral("1ST(PR)"), QStringLiteral("2ND(MAIN)"),
                                       QStringLiteral("2ND(PR)"), QStringLiteral("AN(MAIN)"),
                                       QStringLiteral("AN(PR)"), QStringLiteral("REMARK")});
    // The hidden column carries the semId of each row. gridRows() reads it back, so a row keeps
    // its identity without showing it.
    m_grid->setColumnHidden(1, true);
    m_grid->setColumnWidth(0, 44);
    m_grid->setColumnWidth(2, 280);
    m_grid->setColumnWidth(3, 110);
    for (int c = kMarksFirstColumn; c <= kMarksLastColumn; ++c)
        m_grid->setColumnWidth(c, 78);
    m_grid->horizontalHeader()->setStretchLastSection(true);
}

// Fills the grid from the loaded rows; gridRows() is its counterpart and must use the same
// columns. Serial number, key, name and registration number are read-only, marks and remark can be
// edited.
void frmStudentMarks::showRows(const QList<SheetRow>& rows) {
    clearGrid();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const SheetRow& row = rows[r];
        m_grid->setItem(r, 0, readOnlyItem(QString::number(r + 1)));
        m_grid->setItem(r, 1, readOnlyItem(QString::number(row.semId)));
        m_grid->setItem(r, 2, readOnlyItem(row.name));
        m_grid->setItem(r, 3, readOnlyItem(row.regNo));
        // A row always gets six marks cells: value(i) gives an empty text where the list of marks
        // is shorter.
        for (int i = 0; i < 6; ++i)
            m_grid->setItem(r, kMarksFirstColumn + i, new QTableWidgetItem(row.marks.value(i)));
        m_grid->setItem(r, kRemarkColumn, new QTableWidgetItem(row.remark));
    }
}

// Reads the rows back in grid order, with the marks as the texts shown. The serial number is left
// out, as it is only the row's position plus one.
QList<SheetRow> frmStudentMarks::gridRows() const {
    auto text = [this](int r, int c) { return ui::gridText(m_grid, r, c); };
    QList<SheetRow> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        SheetRow row;
        row.semId = text(r, 1).toLongLong();
        row.name = text(r, 2);
        row.regNo = text(r, 3);
        for (int c = kMarksFirstColumn; c <= kMarksLastColumn; ++c)
            row.marks << text(r, c);
        row.remark = text(r, kRemarkColumn);
        rows << row;
    }
    return rows;
}

// Sets the controls that differ between the two states. Print and the term boxes are not touched,
// so a result sheet can be made in either state.
void frmStudentMarks::setState(State s) {
    m_state = s;
    const bool idle = s == State::Idle;
    m_class->setEnabled(idle);
    m_paper->setEnabled(idle);
    m_type->setEnabled(idle);
    m_start->setEnabled(idle);
    m_save->setEnabled(!idle);
    m_close->setText(idle ? QStringLiteral("&Close") : QStringLiteral("&Cancel"));
}

// Works together with setState(): the end of a busy spell enables all five widgets and then lets
// the current state disable again what it does not allow. In Idle, for example, Save is enabled
// and at once disabled.
void frmStudentMarks::setBusy(bool busy) {
    // Nothing can be pressed while a load or a save runs.
    for (QWidget* w :
         {static_cast<QWidget*>(m_start), static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_close),
          static_cast<QWidget*>(m_print), static_cast<QWidget*>(m_grid)})
        w->setEnabled(!busy);
    if (!busy) {
        // Uses m_state, so a caller that changes the state must have done so by now or go through
        // setState() afterwards.
        setState(m_state);
        m_print->setEnabled(true);
    }
}

// Writes the log before showing the message. The entry carries the caption of the moment, so
// callers set the window title first if the log should name the step.
void frmStudentMarks::reportError(qint32 number, const QString& description) {
    appendErrorLog(number, description, windowTitle());
    messages().show(description, QString(), MessageService::Icon::None);
}

// Checks the choices, loads the sheet and moves to Started. Class and paper must be valid entries;
// the admission type is passed on as its text without a check.
void frmStudentMarks::clickStart() {
    if (m_state != State::Idle)
        return;
    const std::optional<qint64> section = chosenKey(m_class);
    if (!section) {
        messages().show(QStringLiteral("Please Select Class"), QString(), MessageService::Icon::None);
        m_class->setFocus();
        return;
    }
    const std::optional<qint64> paper = chosenKey(m_paper);
    if (!paper) {
        messages().show(QStringLiteral("Please Select Paper"), QString(), MessageService::Icon::None);
        m_paper->setFocus();
        return;
    }
    const SheetChoice choice{*section, *paper, ui::comboText(m_type)};
    QList<SheetRow> rows;
    {
        report::WaitCursor wait;
        setBusy(true);
        setWindowTitle(QLatin1String(kSheetCaption));
        try {
            // The rows go into a local list first, so the grid is filled only after the whole load
            // has succeeded.
            MarksSheetReader reader(db::Db::main());
            rows = reader.load(choice);
        } catch (const db::DbError& e) {
            // A sheet that did not load whole is not shown: the screen stays idle.
            clearGrid();
            setBusy(false);
            reportError(e.number(), e.description());
            return;
        }
        showRows(rows);
        // Clicking Save later writes under this copy, which ties the rows to the class and paper
        // they were loaded for.
        m_loaded = choice;
        // The state changes before setBusy(false), which restores the buttons from it. In the
        // other order the Start button would be enabled for a moment.
        setState(State::Started);
        setBusy(false);
    }
    messages().show(QStringLiteral("Sheet Loaded..."), QLatin1String(kTitle),
                    MessageService::Icon::Information);
    setWindowTitle(QLatin1String(kSheetCaption));
}

// Writes the grid under the choice it was loaded with. Success empties the grid and returns to
// Idle; a failure keeps both the rows and the Started state.
void frmStudentMarks::clickSave() {
    if (m_state != State::Started)
        return;
    // A cell still being typed into counts; a mark it refuses stops the save.
    if (!ui::commitOpenCellEditors(this))
        return;
    // The rows are read only after open editors have been committed, otherwise the text of the
    // cell being typed into would be missing.
    const QList<SheetRow> rows = gridRows();
    {
        report::WaitCursor wait;
        setBusy(true);
        try {
            MarksWriter(db::Db::main()).save(m_loaded, rows);
        } catch (const db::DbError& e) {
            // Nothing was written; the grid stays as typed for another try.
            setBusy(false);
            // The screen is usable again before the message appears, and since the state is still
            // Started, Save can be pressed once more.
            reportError(e.number(), e.description());
            return;
        }
        setBusy(false);
    }
    messages().show(QStringLiteral("Result Saved..."), QLatin1String(kTitle),
                    MessageService::Icon::Information);
    setWindowTitle(QLatin1String(kSheetCaption));
    clearGrid();
    setState(State::Idle);
}

// One button with two uses: in Started it drops the grid without writing anything and returns to
// Idle, in Idle it closes the screen.
void frmStudentMarks::clickClose() {
    if (m_state == State::Started) {
        clearGrid();
        setState(State::Idle);
        return;
    }
    close();
}

// Makes the result sheet in steps: check the choices, build it from the database, ask for a path,
// write the file, offer to open it. The path is asked only after the build has succeeded, so a
// database error comes before any dialog. With no term ticked nothing happens.
void frmStudentMarks::clickPrint() {
    std::array<bool, 4> ticked{};
    bool any = false;
    // The assignment must stand to the left of ||. With "any" first, the short cut would skip it
    // after the first ticked box, and Q1 and Q3 ticked would be passed on as Q1 alone.
    for (int i = 0; i < 4; ++i)
        any = (ticked[size_t(i)] = m_terms[i]->isChecked()) || any;
    if (!any)
        return;
    const std::optional<qint64> section = chosenKey(m_class);
    if (!section) {
        messages().show(QStringLiteral("Please Select Class"), QString(), MessageService::Icon::None);
        m_class->setFocus();
        return;
    }
    ResultSheetRequest req;
    req.sectionId = *section;
    req.admitType = ui::comboText(m_type);
    req.terms = ticked;
    // The sheet covers every paper in the list, whichever one is chosen, so the paper field may be
    // empty here.
    for (int i = 0; i < m_paper->count(); ++i)
        req.papers << PaperRef{m_paper->itemData(i).toLongLong(), m_paper->itemText(i)};
    if (req.papers.isEmpty()) {
        messages().show(QStringLiteral("The class has no papers: there is no result sheet to make."),
                        QLatin1String(kTitle), MessageService::Icon::Information);
        return;
    }
    try {
        report::WaitCursor wait;
        m_sheet = ResultSheetBuilder(db::Db::main()).build(req);
    } catch (const db::DbError& e) {
        reportError(e.number(), e.description());
        return;
    }
    const QString path = m_choosePath ? m_choosePath() : QString();
    if (path.isEmpty())
        return;
    const SessionState& s = session();
    const ExportTitles titles = ExportTitles::of(s.firmName, s.firmAddress1, s.firmAddress2, s.firmPhone1,
                                                 ui::comboText(m_class), ui::comboText(m_type));
    QString error;
    bool written = false;
    {
        // While it writes, the caption names the export and counts the cells
        // still to copy down to 0; afterwards it names the export alone.
        report::WaitCursor wait;
        const QString caption = QLatin1String(kExportCaption);
        setWindowTitle(caption);
        // With 120 cells left the caption ends in "...120". The callback holds a reference to the
        // local caption, so it must not be called once this block has ended.
        written = exportResultSheet(m_sheet, titles, path, &error, [this, &caption](int remaining) {
            setWindowTitle(caption + QString::number(remaining));
        });
        // Takes the count off again on success and on failure alike, so the log entry below
        // carries the plain caption.
        setWindowTitle(caption);
    }
    if (!written) {
        // The export hands back a text but no error number, so the general database error number
        // stands in for it in the log.
        appendErrorLog(db::kGenericDbError, error, windowTitle());
        messages().show(error, QStringLiteral("Result Sheet"), MessageService::Icon::Critical);
        return;
    }
    if (messages().show(QStringLiteral("The result sheet is saved in %1.\nDo you want to open it now?")
                            .arg(QDir::toNativeSeparators(path)),
                        QStringLiteral("Result Sheet"), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes ||
        !m_open)
        return;
    QString why;
    // By now the file is written, so failing to open it is only a warning that gives the reason.
    if (!m_open(path, &why))
        messages().show(ui::cannotOpenMessage(path, why), QStringLiteral("Result Sheet"),
                        MessageService::Icon::Warning);
}

} // namespace telvo::exams
