/*
 * Shows a month's salary sheet in a grid, lets some of its cells be corrected and hands the rows
 * to PayrollStore. Ok copies the days, the recruitment type and the month into members, and key()
 * builds the sheet's key from them, so loading and saving name the same sheet. After Ok the grid's
 * text is the working copy: rowAt parses a row out of it, salary::recalculate works it out and
 * writeRow puts it back. Saving goes through refreshTotals first, so a row refused there is never
 * stored. The mode fixed at construction decides between a whole sheet and an addition to a stored
 * one.
 */
#include "hr/payroll/frmPayGeneration.h"

#include "hr/muster/MusterFigures.h"
#include "platform/core/Figure.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/BoundValue.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::hr {

namespace {

// Background of the cells right of the employee's name that take no typing; showRows applies it.
const QColor kShaded(192, 168, 140);

// The headings of the 27 columns; the widths follow the spaces of the old
// format string.
struct Heading {
    const char* text;
    // Blanks appended to the text only while clearGrid measures the column; the heading itself is
    // shown without them.
    int spaces;
};
// One entry per Column value, in the same order: clearGrid and cellRefusal index this array by
// column number, so a column added to the enum needs its heading at the same position. Index 9
// (ColTotal) is the first TOTAL and index 18 (ColTotalNew) the second.
const Heading kHeadings[] = {
    {"SN", 1},     {"", 0},          {"EMPLOYEE", 50}, {"BASIC", 7},     {"HRA", 7},     {"CA", 7},
    {"REWARD", 0}, {"OT PAY", 0},    {"OT ADV", 0},    {"TOTAL", 10},    {"DAYS", 2},    {"PRESENT", 0},
    {"BASIC", 7},  {"HRA", 7},       {"CA", 7},        {"REWARD", 0},    {"OT PAY", 0},  {"OT ADV", 0},
    {"TOTAL", 10}, {"I TAX", 0},     {"PF DDN", 0},    {"ADVANCE R", 0}, {"PENALTY", 0}, {"DEDUCTION", 10},
    {"GROSS", 10}, {"GROSS NEW", 0}, {"REMARK", 20}};

} // namespace

// The cells the user corrects; every other cell is worked out or fixed.
const QSet<int> kEditable{
    frmPayGeneration::ColReward,  frmPayGeneration::ColOtPay,     frmPayGeneration::ColOtAdvance,
    frmPayGeneration::ColPresent, frmPayGeneration::ColIncomeTax, frmPayGeneration::ColProvidentFund,
    frmPayGeneration::ColAdvance, frmPayGeneration::ColPenalty,   frmPayGeneration::ColRemark};

// Reads the same set that the editing helper is built with, so the item flags set in showRows and
// the typing rules cover the same columns.
bool frmPayGeneration::isEditable(int c) {
    return kEditable.contains(c);
}

frmPayGeneration::frmPayGeneration(Mode mode, QWidget* parent) : QWidget(parent), m_mode(mode) {
    const bool addition = mode == Mode::Addition;
    setObjectName(addition ? QStringLiteral("frmPayAddition") : QStringLiteral("frmPayGeneration"));
    setWindowTitle(addition ? QStringLiteral("Salary Addition...") : QStringLiteral("Salary Generation..."));
    // Qt deletes the form once it is closed, so a caller must not use its pointer after
    // saveAndExit or a refused Ok has closed it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QGroupBox(QStringLiteral("Selection..."), this);
    frame->setObjectName(QStringLiteral("fraSelection"));
    auto* g = new QGridLayout(frame);
    m_month = new ui::DateEdit(QDate::currentDate(), frame);
    m_month->setObjectName(QStringLiteral("dtpMonth"));
    m_days = new QLineEdit(frame);
    m_days->setObjectName(QStringLiteral("txtMaxDays"));
    m_days->setMaxLength(8);
    // A few digits: the box stays narrow beside the month.
    m_days->setMaximumWidth(m_days->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    m_days->setToolTip(QStringLiteral("Days the month's pay is spread over"));
    m_recruitment = new QComboBox(frame);
    m_recruitment->setObjectName(QStringLiteral("cboRecruitment"));
    m_employee = new QComboBox(frame);
    m_employee->setObjectName(QStringLiteral("cboEmployee"));
    m_ok = new QPushButton(QStringLiteral("&Ok"), frame);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    auto* refresh = new QPushButton(QStringLiteral("&Refresh Totals"), frame);
    refresh->setObjectName(QStringLiteral("cmdRefresh"));
    auto* save = new QPushButton(QStringLiteral("&Save and Exit"), frame);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto* close = new QPushButton(QStringLiteral("&Exit without Saving"), frame);
    close->setObjectName(QStringLiteral("cmdClose"));
    g->addWidget(new QLabel(QStringLiteral("Month :"), frame), 0, 0);
    g->addWidget(m_month, 0, 1);
    g->addWidget(m_days, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Recruitement Type :"), frame), 0, 3);
    g->addWidget(m_recruitment, 0, 4);
    g->addWidget(m_ok, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("Employee :"), frame), 1, 0);
    g->addWidget(m_employee, 1, 1, 1, 2);
    g->addWidget(refresh, 1, 3);
    g->addWidget(save, 1, 4);
    g->addWidget(close, 1, 5);
    g->setColumnStretch(6, 1); // the frame's spare width stays to the right
    // Both lists keep a width counted in letters, so a long name filled in later does not widen
    // the frame.
    for (auto [box, letters] : {std::pair{m_recruitment, 20}, std::pair{m_employee, 34}}) {
        box->setMinimumContentsLength(letters);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("vsFlexTransection"));
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Key presses on the grid reach eventFilter first, which is how the Delete key becomes
    // deleteRow.
    m_grid->installEventFilter(this);
    // Typed characters pass FilterKey in every column but the remark.
    m_editing = new ui::GridCellEditing(m_grid, kEditable);
    m_editing->setKeyFilter([](int column, QChar typed) {
        return column == ColRemark || ui::GridCellEditing::numberCellKey(column, typed);
    });
    // The typed money columns. ColPresent is left out because days are kept to six places, and
    // ColRemark because it is free text.
    m_editing->setAmountColumns(
        {ColReward, ColOtPay, ColOtAdvance, ColIncomeTax, ColProvidentFund, ColAdvance, ColPenalty});
    m_editing->setFigureColumns(
        {ColReward, ColOtPay, ColOtAdvance, ColIncomeTax, ColProvidentFund, ColAdvance, ColPenalty},
        Hundredths::kPlaces);
    m_editing->setFigureColumns({ColPresent}, 6); // the days paid, to the millionth
    // The check runs on this form, so it can name the employee of the row; cellsTaken later asks
    // the same helper for its refusals.
    m_editing->setCellCheck(
        [this](int row, int column, const QString& text) { return cellRefusal(row, column, text); });
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_progress);

    connect(m_month, &QDateEdit::editingFinished, this, [this] { monthLeft(); });
    // The activated signal comes from the user's choice only, so filling the list or setting its
    // index in code does not run these handlers.
    connect(m_recruitment, qOverload<int>(&QComboBox::activated), this, [this] { recruitmentChosen(); });
    connect(m_employee, qOverload<int>(&QComboBox::activated), this, [this] { employeeChosen(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(refresh, &QPushButton::clicked, this, [this] { refreshTotals(); });
    connect(save, &QPushButton::clicked, this, [this] { saveAndExit(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    // Gives the empty grid its columns and headings before a sheet has been loaded.
    clearGrid();
    ui::fillCombo(m_recruitment,
                  QStringLiteral("SELECT RECR_ID, RECRUITEMENT_TYPE FROM RECRUITMENT_MASTER ORDER BY "
                                 "RECRUITEMENT_TYPE NULLS FIRST, RECR_ID"),
                  {}, QStringLiteral("RECRUITEMENT_TYPE"), QStringLiteral("RECR_ID"));
    // Starts with no type chosen, which ok() tests for, so a sheet cannot be loaded for a type the
    // user did not pick.
    m_recruitment->setCurrentIndex(-1);
    resize(1300, 640);
}

// QTableWidget::clear deletes the items and the headings too, so the headings are set again on
// each call. Item pointers taken earlier are dangling after this.
void frmPayGeneration::clearGrid() {
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(ColumnCount);
    QStringList headers;
    for (const Heading& h : kHeadings)
        headers << QString::fromLatin1(h.text);
    m_grid->setHorizontalHeaderLabels(headers);
    const QFontMetrics fm(m_grid->font());
    // EMPLOYEE, for example, is measured with 50 trailing blanks in the grid's font, then 16
    // pixels are added as margin.
    for (int c = 0; c < ColumnCount; ++c)
        m_grid->setColumnWidth(c, fm.horizontalAdvance(QString::fromLatin1(kHeadings[c].text) +
                                                       QString(kHeadings[c].spaces, QLatin1Char(' '))) +
                                      16);
    // This column's heading is empty and has no blanks, so the loop gives it just the 16 pixels of
    // margin; the fixed width replaces that.
    m_grid->setColumnWidth(ColSno, 30);
}

// February 2023 gives 28 and February 2024 gives 29. The number replaces whatever the box held, so
// a different count of days has to be typed after the month is left.
void frmPayGeneration::monthLeft() {
    const QDate d = m_month->date();
    m_days->setText(QString::number(d.daysInMonth()));
}

// This list serves to find a row in the grid; it has no part in which employees the sheet holds.
void frmPayGeneration::recruitmentChosen() {
    ui::fillCombo(
        m_employee,
        QStringLiteral("SELECT SNO, NAME || ' ' || CAST(EMP_ID AS TEXT) AS LABEL FROM EMPLOYEE_MASTER "
                       "WHERE UPPER(STATUS) = 'YES' AND RECR_ID = :r AND UNIVERSITY_ID = :firm "
                       "ORDER BY NAME NULLS FIRST, SNO"),
        {{QStringLiteral(":r"), db::bigint(ui::comboKey(m_recruitment))},
         {QStringLiteral(":firm"), session().currentFirmId}},
        QStringLiteral("LABEL"), QStringLiteral("SNO"));
}

void frmPayGeneration::employeeChosen() {
    const qint64 sno = ui::comboKey(m_employee);
    // Matches on the SNO text in the grid rather than on list position, since the list and the
    // sheet can hold different employees. With no match the current cell stays where it was.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, ColSno) && ui::gridText(m_grid, r, ColSno).toLongLong() == sno) {
            m_grid->setFocus();
            m_grid->setCurrentCell(r, ColPresent);
            m_grid->scrollToItem(m_grid->item(r, ColSno));
            return;
        }
}

// Uses the values taken at Ok, not what the boxes show, so it is meaningful only once ok() has set
// them.
SheetKey frmPayGeneration::key() const {
    return SheetKey{session().currentFirmId, m_recrId, m_date, m_monthDays};
}

bool frmPayGeneration::ok() {
    // A negative result stands for text that gives no usable number of days; nothing has been
    // locked or stored in the members at this point.
    const int days = salary::monthDaysFromText(m_days->text());
    if (days < 0) {
        messages().show(QStringLiteral("Please Select Proper Days for Salary Month..."),
                        QStringLiteral("Eh!"), MessageService::Icon::Information);
        m_month->setFocus();
        return false;
    }
    if (!ui::comboHasSelection(m_recruitment))
        return false;
    // Taken together before the store is asked, because key() is built from these three members.
    m_monthDays = days;
    m_recrId = ui::comboKey(m_recruitment);
    m_date = m_month->date();
    // The selection is locked so that the month and type on screen go on matching the key under
    // which the rows will be saved.
    m_recruitment->setEnabled(false);
    m_month->setEnabled(false);
    m_ok->setEnabled(false);
    try {
        PayrollStore store(db::Db::main());
        const SheetKey k = key();
        const bool stored = store.sheetStored(k);
        // An addition needs a sheet already stored for the key; without one there is nothing to
        // add to and the form closes.
        if (m_mode == Mode::Addition) {
            if (!stored) {
                messages().show(QStringLiteral("No Salary Addition possible "), QString(),
                                MessageService::Icon::None);
                close();
                return false;
            }
            m_sheet = store.fillNew(k, days, true);
        } else if (stored) {
            // A stored sheet is read back instead of being worked out anew, so corrections saved
            // earlier are shown again.
            m_sheet = store.reload(k);
        } else {
            m_sheet = store.fillNew(k, days);
            // An empty sheet is turned away only if nobody was left out either. If all were paid
            // under another type, the code goes on so that their names are shown below.
            if (m_sheet.rows.isEmpty() && m_sheet.paidElsewhere.isEmpty()) {
                messages().show(QStringLiteral("No employees Existing..."), QString(),
                                MessageService::Icon::None);
                close();
                return false;
            }
        }
    } catch (const db::DbError& e) {
        messages().show(e.description(), QString(), MessageService::Icon::None);
        return false;
    }
    if (!m_sheet.paidElsewhere.isEmpty())
        messages().show(
            QStringLiteral("These employees are paid for %1 under another recruitment type and are "
                           "left out:\n%2")
                .arg(key().monthYear(), m_sheet.paidElsewhere.join(QLatin1Char('\n'))),
            windowTitle(), MessageService::Icon::Information);
    showRows(m_sheet.rows);
    // From here refreshTotals and saveAndExit act on the grid; before it the first does nothing
    // and the second asks for Ok.
    m_shown = true;
    // A row the sheet cannot pay as it stands (days paid from a muster past
    // the most days a row pays) is said here, as Refresh and Save say it, with
    // the cell to correct chosen; the sheet stays shown for the correction.
    cellsTaken();
    return true;
}

// Builds each cell of the grid afresh and then fills the texts. The grid takes ownership of the
// items.
void frmPayGeneration::showRows(const QList<SalaryRow>& rows) {
    clearGrid();
    m_grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < ColumnCount; ++c) {
            auto* it = new QTableWidgetItem;
            Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Columns up to ColName stay unshaded though they are fixed: ColBasic is shaded,
            // ColName is not, and ColReward is open to typing.
            if (isEditable(c))
                f |= Qt::ItemIsEditable;
            else if (c > ColName)
                it->setBackground(kShaded);
            it->setFlags(f);
            m_grid->setItem(i, c, it);
        }
        // Numbered from 1 in the order of the list. writeRow leaves this column alone.
        m_grid->item(i, ColSerial)->setText(QString::number(i + 1));
        writeRow(i, rows.at(i));
    }
}

// Needs the row's items to exist, as showRows creates them; it changes their text only, so flags
// and shading stay. It must cover the same fields as rowAt, or a value would be lost between the
// grid and the store.
void frmPayGeneration::writeRow(int row, const SalaryRow& r) {
    auto set = [&](int c, const QString& t) { m_grid->item(row, c)->setText(t); };
    set(ColSno, QString::number(r.sno));
    set(ColName, r.name);
    set(ColBasic, r.basic.toString());
    set(ColHra, r.hra.toString());
    set(ColCa, r.ca.toString());
    set(ColReward, r.reward.toString());
    set(ColOtPay, r.otPay.toString());
    set(ColOtAdvance, r.otAdvance.toString());
    set(ColTotal, r.total.toString());
    set(ColDays, QString::number(r.monthDays));
    set(ColPresent, r.present.toString());
    set(ColBasicNew, r.basicNew.toString());
    set(ColHraNew, r.hraNew.toString());
    set(ColCaNew, r.caNew.toString());
    set(ColRewardNew, r.rewardNew.toString());
    set(ColOtPayNew, r.otPayNew.toString());
    set(ColOtAdvanceNew, r.otAdvanceNew.toString());
    set(ColTotalNew, r.totalNew.toString());
    set(ColIncomeTax, r.incomeTax.toString());
    set(ColProvidentFund, r.providentFund.toString());
    set(ColAdvance, r.advanceRecovered.toString());
    set(ColPenalty, r.penalty.toString());
    set(ColDeduction, r.deduction.toString());
    set(ColGross, r.gross.toString());
    set(ColGrossNew, r.grossNew.toString());
    set(ColRemark, r.remark);
}

// Reverse of writeRow: the row is rebuilt from cell text alone, worked-out columns included, so
// anything not shown in a cell does not survive the round trip.
SalaryRow frmPayGeneration::rowAt(int row) const {
    auto text = [&](int c) { return ui::gridText(m_grid, row, c); };
    auto amount = [&](int c) { return Money::leading(text(c)); };
    SalaryRow r;
    r.sno = text(ColSno).toLongLong();
    r.name = text(ColName);
    r.basic = amount(ColBasic);
    r.hra = amount(ColHra);
    r.ca = amount(ColCa);
    r.reward = amount(ColReward);
    r.otPay = amount(ColOtPay);
    r.otAdvance = amount(ColOtAdvance);
    r.total = amount(ColTotal);
    // The text is read in millionths and divided back to whole days: "30" gives 30,000,000 units,
    // and dividing by 1,000,000 gives 30.
    r.monthDays = int(leadingMillionths(text(ColDays)).units() / kMillion);
    // Six places are kept here because the days paid may be a fraction: "12.5" is held as
    // 12,500,000 millionths.
    r.present = leadingMillionths(text(ColPresent), 6);
    r.basicNew = amount(ColBasicNew);
    r.hraNew = amount(ColHraNew);
    r.caNew = amount(ColCaNew);
    r.rewardNew = amount(ColRewardNew);
    r.otPayNew = amount(ColOtPayNew);
    r.otAdvanceNew = amount(ColOtAdvanceNew);
    r.totalNew = amount(ColTotalNew);
    r.incomeTax = amount(ColIncomeTax);
    r.providentFund = amount(ColProvidentFund);
    r.advanceRecovered = amount(ColAdvance);
    r.penalty = amount(ColPenalty);
    r.deduction = amount(ColDeduction);
    r.gross = amount(ColGross);
    r.grossNew = amount(ColGrossNew);
    r.remark = text(ColRemark);
    return r;
}

// Rows come in grid order, and a row removed by deleteRow is simply absent from the result.
QList<SalaryRow> frmPayGeneration::gridRows() const {
    QList<SalaryRow> out;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        out << rowAt(r);
    return out;
}

// The tests run from general to special: empty text and remarks pass at once, the days paid have a
// rule of their own, then the text must be a number. Only the reward and the two OT columns are
// also held to zero or more here.
QString frmPayGeneration::cellRefusal(int row, int column, const QString& text) const {
    if (column == ColRemark || text.trimmed().isEmpty()) // an empty cell reads as 0
        return {};
    const QString heading = QString::fromLatin1(kHeadings[column].text);
    const QString name = ui::gridText(m_grid, row, ColName);
    // The days paid may be a fraction and may pass the month's days.
    if (column == ColPresent)
        return salary::typedPresentRefusal(name, text);
    if (!isNumberText(text))
        return QStringLiteral("%1 of %2 must be a number.").arg(heading, name.trimmed());
    // An amount past the bound never comes here: the grid refuses it first.
    if ((column == ColReward || column == ColOtPay || column == ColOtAdvance) &&
        tryLeadingMillionths(text, 6).value_or(Millionths()).isNegative())
        return salary::belowZeroRefusal(heading, name);
    return {};
}

// Rows are checked from the top and the first refusal ends the check. Within a row the order is
// that of a QSet, which is not fixed, so with two refused cells the one reported need not be the
// leftmost.
bool frmPayGeneration::cellsTaken() {
    // Every typed cell as the typing checks it (a figure put there some other
    // way included: the muster's days paid at Ok).
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c : kEditable)
            if (m_grid->item(r, c)) {
                const QString why = m_editing->refusal(r, c, ui::gridText(m_grid, r, c));
                if (!why.isEmpty()) {
                    m_grid->setCurrentCell(r, c);
                    messages().show(why, QString(), MessageService::Icon::Warning);
                    return false;
                }
            }
    return true;
}

bool frmPayGeneration::refreshTotals() {
    // With no sheet shown there is nothing to refuse, so this counts as success.
    if (!m_shown)
        return true;
    // A cell still being typed is taken, or refused, before the rows are read.
    if (!ui::commitOpenCellEditors(this))
        return false;
    // Every typed cell as the typing checks it (a figure put there some other
    // way included), then every row as the save checks it.
    auto refuse = [&](int row, int column, const QString& why) {
        m_grid->setCurrentCell(row, column);
        messages().show(why, QString(), MessageService::Icon::Warning);
        return false;
    };
    if (!cellsTaken())
        return false;
    // Results are gathered here first and written only after the last row has passed. A refusal in
    // row 5 therefore leaves rows 1 to 4 on screen as they were.
    QList<SalaryRow> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        SalaryRow row = rowAt(r);
        QString why = salary::typedRefusal(row);
        // The typed figures are checked before the calculation uses them, and the results after
        // it, since acceptable entries can still give a result that is refused.
        if (why.isEmpty()) {
            salary::recalculate(row, m_monthDays);
            why = salary::workedRefusal(row);
        }
        // A refusal of the whole row belongs to no single cell, so the employee's name is made
        // current.
        if (!why.isEmpty())
            return refuse(r, ColName, why);
        rows << row;
    }
    for (int r = 0; r < rows.size(); ++r)
        writeRow(r, rows.at(r));
    return true;
}

bool frmPayGeneration::saveAndExit() {
    if (!m_shown) {
        messages().show(QStringLiteral("Please press Ok to show a salary sheet first."), windowTitle(),
                        MessageService::Icon::Information);
        return false;
    }
    // Brings the totals up to date with the last corrections, so that gridRows below reads
    // worked-out figures and not stale ones.
    if (!refreshTotals())
        return false;
    // Works on a copy: the loaded sheet's other data goes along with the rows from the grid, and
    // m_sheet stays unchanged if the store refuses.
    SalarySheet sheet = m_sheet;
    sheet.rows = gridRows();
    try {
        PayrollStore store(db::Db::main());
        if (m_mode == Mode::Addition)
            store.saveAddition(key(), sheet);
        else
            store.save(key(), sheet);
    } catch (const PayrollRefused& r) {
        // A refusal or a database error leaves the form open with the grid as typed, so the user
        // can correct it and save again.
        messages().show(r.message(), QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
        return false;
    } catch (const db::DbError& e) {
        messages().show(e.description(), QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
        return false;
    }
    close();
    return true;
}

// Works in generation mode only. A current row of -1, which Qt gives when no cell is current, is
// turned away by the range test.
void frmPayGeneration::deleteRow(int row) {
    if (m_mode != Mode::Generation || row < 0 || row >= m_grid->rowCount())
        return;
    if (messages().show(QStringLiteral("Do you want to Delete Salary of this Employee..."),
                        QStringLiteral("Delete Prompt"), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return;
    // Removes the row from the grid only; the store is not told until the sheet is saved without
    // it.
    m_grid->removeRow(row);
}

bool frmPayGeneration::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteRow(m_grid->currentRow());
        // The key is consumed whether or not a row was removed, so the grid's own handling does
        // not see it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace telvo::hr
