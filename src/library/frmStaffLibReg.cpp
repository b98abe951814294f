/*
 * Shows the staff library memberships in an editable grid and writes the changes back. The rows
 * are held in m_rows, and grid row i always stands for m_rows[i]: FillGrid() loads them,
 * showRows() draws them, and the itemChanged handler copies each typed cell back and marks its row
 * as edited. SaveData() first closes any open cell editor, then passes m_rows to the writer and
 * draws the rows again. The m_filling flag separates drawing by the program from typing by the
 * user.
 */
#include "library/frmStaffLibReg.h"

#include "library/CloseScreen.h"
#include "library/MembershipWriter.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FieldCaptions.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::library {

namespace {
const QString kStaffRegistrationCaption = QStringLiteral("Staff Library Registration...");
// The grid's columns: six that name the employee, the membership row's key, then the five typed ones.
enum Column { Sno, Holder, Group, EmpId, Name, Designation, RegId, Prefix, Number, Date, FormFee, RegFee };
constexpr int kFirstTyped = Prefix;
} // namespace

frmStaffLibReg::frmStaffLibReg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmStaffLibReg"));
    setWindowTitle(kStaffRegistrationCaption);
    auto* root = new QVBoxLayout(this);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setColumnCount(12);
    ui::setGridHeaders(m_grid,
                       {QString(), QString(), QStringLiteral("GROUP"), QStringLiteral("EMP ID"),
                        QStringLiteral("EMPLOYEE"), QStringLiteral("DESIGNATION"), QString(),
                        QStringLiteral("PFX"), QStringLiteral("MEM. NO"), QStringLiteral("DATE"),
                        QStringLiteral("FORM FEE"), QStringLiteral("REG FEE")},
                       {0, 0, 10, 1, 30, 0, 0, 0, 10, 12, 0, 0});
    // Has to follow setGridHeaders(), which is given 0 for these three columns.
    for (int c : {Sno, Holder, RegId})
        m_grid->setColumnWidth(c, 30);
    ui::nameGridRowsBy(m_grid, Name);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing on a cell replaces its text; F2, Enter or a double-click keep it.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed);
    m_grid->verticalHeader()->hide();
    // Escape in a cell's box hides it; the cell keeps what was typed. The
    // membership number is refused as the students' box refuses it, and
    // shows once taken as it is stored, as do the fees.
    ui::checkFigureCells(m_grid, {{Number, ui::kPlacesAsTyped, membershipNumberRefusal}}, {FormFee, RegFee},
                         true);
    root->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    auto* refresh = new QPushButton(QStringLiteral("&Refresh"), this);
    refresh->setObjectName(QStringLiteral("cmdRefresh"));
    auto* save = new QPushButton(QStringLiteral("&Save Changes"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch(1);
    for (QPushButton* b : {refresh, save, close})
        buttons->addWidget(b);
    root->addLayout(buttons);
    // Wide enough for every column of the membership grid.
    resize(940, 560);
    connect(refresh, &QPushButton::clicked, this, [this] { FillGrid(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveData(); });
    connect(close, &QPushButton::clicked, this, [this] { closeScreen(this); });
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Setting items from code raises this signal too. Without the flag, drawing the rows would
        // mark every one of them as edited. The row test guards the index into m_rows.
        if (m_filling || item->column() < kFirstTyped || item->row() >= m_rows.size())
            return;
        // The grid row is used directly as the index, so sorting the grid would send typed values
        // to the wrong employee.
        StaffMemberRow& r = m_rows[item->row()];
        const QString text = item->text();
        switch (item->column()) {
        case Prefix:
            r.prefix = text;
            break;
        case Number:
            r.number = text;
            break;
        case Date:
            r.date = text;
            break;
        case FormFee:
            r.formFee = text;
            break;
        case RegFee:
            r.regFee = text;
            break;
        default:
            return;
        }
        r.edited = true;
    });
    FillGrid();
    ui::centerForm(this);
}

// Loads the rows afresh, so typed changes that were not saved are dropped, also when the Refresh
// button calls it. If loading fails the rows are cleared and the grid comes up empty. The catch
// block does not return, so the normal title is restored on that path too.
void frmStaffLibReg::FillGrid() {
    report::WaitCursor wait;
    setWindowTitle(QStringLiteral("Loading Employees..."));
    try {
        m_rows = StaffMembershipWriter().load();
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        m_rows.clear();
    }
    showRows();
    setWindowTitle(kStaffRegistrationCaption);
}

// Redraws the whole grid from m_rows with the change handler held off, and must reset the flag at
// the end or later typing would be ignored.
void frmStaffLibReg::showRows() {
    m_filling = true;
    m_grid->clearContents();
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const StaffMemberRow& r = m_rows[i];
        const QStringList cells{QString::number(r.sno),
                                r.holder.isNull() ? QString() : r.holder.toString(),
                                r.group,
                                r.empId,
                                r.name,
                                r.designation,
                                r.regId ? QString::number(r.regId) : QString(),
                                r.prefix,
                                r.number,
                                r.date,
                                r.formFee,
                                r.regFee};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Takes the editable flag from columns 0 to 6 and leaves it on the five typed ones.
            if (c < kFirstTyped)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(i, c, item);
        }
    }
    m_filling = false;
}

// Closing the editor has to come first, because its text reaches m_rows only through the change
// handler; saved earlier, the last typed cell would be missing. If the editor's text is refused,
// nothing is saved.
bool frmStaffLibReg::SaveData() {
    // A cell still being edited is taken as typed, or refused before anything is written.
    if (!ui::commitOpenCellEditors(this))
        return false;
    report::WaitCursor wait;
    try {
        StaffMembershipWriter().save(m_rows);
    } catch (const StaffMembershipRefused& e) {
        // A refusal brings its own text and title, while a database error below is shown as its
        // number and description, in the form "17 - description". Both return before showRows(),
        // so the cells keep what was typed and the user can correct it and save again.
        messages().show(e.message(), e.title(), MessageService::Icon::Critical);
        return false;
    } catch (const db::DbError& e) {
        messages().show(QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
                        QStringLiteral("Error!!!"), MessageService::Icon::Critical);
        return false;
    }
    showRows(); // the new keys and the numbers as stored
    messages().show(QStringLiteral("Data Saved..."), QStringLiteral("Save"),
                    MessageService::Icon::Information);
    return true;
}

void frmStaffLibReg::keyPressEvent(QKeyEvent* e) {
    // Closes the screen without calling SaveData(), just as the Close button does.
    if (e->key() == Qt::Key_Escape) {
        closeScreen(this);
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::library
