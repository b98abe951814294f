/*
 * Lists refused actions in a grid, for a date range and for one user or all of them. The
 * constructor builds the controls, empties the grid and fills the user combo before it connects
 * the signals; picking a user then loads the four detail labels, while the show button goes
 * through showList to fill. fill fetches the rows first and then writes them cell by cell, merging
 * equal dates on the way. It raises m_filling and the wait cursor at its start and undoes both on
 * its error path and at its end, so a new exit in between must do the same.
 */
#include "security/FrmUserException.h"

#include "platform/core/Dates.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "security/UserExceptions.h"
#include "security/UserRights.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::security {

namespace {
const QString kCaption = QStringLiteral("User Exceptions...");
const QString kFillCaption = QStringLiteral("User Exception...");
} // namespace

FrmUserException::FrmUserException(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmUserException"));
    setWindowTitle(kCaption);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_cboUser = new QComboBox(frame);
    m_cboUser->setObjectName(QStringLiteral("cboUser"));
    // The dot is a placeholder that stays until showUserDetails writes the first user's details.
    auto makeLabel = [&](const char* name) {
        auto* l = new QLabel(QStringLiteral("."), frame);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_lblUserType = makeLabel("lblUserType");
    m_lblCreateDate = makeLabel("lblCreateDate");
    m_lblLastAccess = makeLabel("lblLastAccess");
    m_lblCreatedBy = makeLabel("lblCreatedBy");
    m_chkAll = new QCheckBox(QStringLiteral("All Users"), frame);
    m_chkAll->setObjectName(QStringLiteral("chkAll"));
    m_dtpFrom = new ui::DateEdit(frame);
    m_dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    m_dtpTo = new ui::DateEdit(frame);
    m_dtpTo->setObjectName(QStringLiteral("dtpTo"));
    auto* cmdShow = new QPushButton(QStringLiteral("&Show"), frame);
    cmdShow->setObjectName(QStringLiteral("cmdShow"));
    auto* cmdCancel = new QPushButton(QStringLiteral("&Close"), frame);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* fl = new QGridLayout(frame);
    fl->addWidget(new QLabel(QStringLiteral("User :"), frame), 0, 0);
    fl->addWidget(m_cboUser, 0, 1);
    fl->addWidget(m_chkAll, 0, 2);
    fl->addWidget(new QLabel(QStringLiteral("Report date From :"), frame), 0, 3);
    fl->addWidget(m_dtpFrom, 0, 4);
    fl->addWidget(new QLabel(QStringLiteral("To :"), frame), 0, 5);
    fl->addWidget(m_dtpTo, 0, 6);
    fl->addWidget(cmdShow, 0, 7);
    fl->addWidget(cmdCancel, 0, 8);
    fl->addWidget(m_lblUserType, 1, 0, 1, 2);
    fl->addWidget(m_lblCreateDate, 1, 2, 1, 2);
    fl->addWidget(m_lblLastAccess, 1, 4, 1, 2);
    fl->addWidget(m_lblCreatedBy, 1, 6, 1, 3);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    ui::makeListGrid(m_grid);
    // Set after makeListGrid, so that cell selection holds whatever selection mode that call
    // chose.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);

    auto* top = new QVBoxLayout(this);
    top->addWidget(frame);
    top->addWidget(m_grid, 1);
    resize(1000, 600);

    ui::installFieldBehaviour(m_cboUser);
    // Gives the empty grid its nine headings before anything has been listed.
    clearGrid();
    m_dtpFrom->setDate(QDate::currentDate());
    m_dtpTo->setDate(QDate::currentDate());
    ui::fillCombo(m_cboUser, QStringLiteral("SELECT USERNAME, USER_ID FROM USER_MASTER ORDER BY USERNAME"),
                  {}, QStringLiteral("USERNAME"), QStringLiteral("USER_ID"));
    // A combo box selects its first entry when it is filled. Resetting it to -1 leaves no user
    // chosen, so showList does nothing until a user is picked or "All Users" is ticked.
    m_cboUser->setCurrentIndex(-1);

    // activated is emitted for a choice made by the user, not for setCurrentIndex in code, so code
    // that changes the selection must call showUserDetails itself.
    connect(m_cboUser, &QComboBox::activated, this, &FrmUserException::showUserDetails);
    connect(cmdShow, &QPushButton::clicked, this, &FrmUserException::showList);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void FrmUserException::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Inside an MDI area the parent widget is the QMdiSubWindow, and that frame is what has to be
    // maximized. With any other parent, or none, the cast gives null and the size stays as it is.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
}

void FrmUserException::clearGrid() {
    // Spans belong to the view and not to the items, so the date merges of the last list are
    // dropped separately from its rows.
    m_grid->clearSpans();
    m_grid->setRowCount(0);
    ui::setGridHeaders(m_grid,
                       {QStringLiteral("DATE"), QStringLiteral("TIME"), QStringLiteral("MODULE"),
                        QStringLiteral("STATUS"), QStringLiteral("COMPUTER"), QStringLiteral("IP ADD"),
                        QStringLiteral("HDD SERIAL"), QStringLiteral("DETAIL"), QStringLiteral("USER")},
                       {11, 8, 20, 2, 10, 8, 5, 100, 10});
    // Left-aligns the headings from DATE to HDD SERIAL; DETAIL and USER keep the alignment they
    // have.
    for (int c = 0; c < 7; ++c)
        if (QTableWidgetItem* h = m_grid->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void FrmUserException::showUserDetails() {
    if (!ui::comboHasSelection(m_cboUser))
        return;
    std::optional<UserSummary> s;
    try {
        s = userSummary(ui::comboKey(m_cboUser));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
        return;
    }
    if (!s)
        return; // the labels keep the previous user's details
    m_lblUserType->setText(QStringLiteral("User Type : ") + s->userTypeName);
    m_lblCreateDate->setText(QStringLiteral("Create Date : ") + formatDate(s->createDate));
    m_lblLastAccess->setText(QStringLiteral("Last Accesed On : ") + formatDate(s->lastAccessDate));
    m_lblCreatedBy->setText(QStringLiteral("Created By : ") + s->createdBy.toString());
}

void FrmUserException::showList() {
    // The check box wins over the combo: with "All Users" ticked, a selected user does not narrow
    // the list.
    if (m_chkAll->isChecked())
        fill(true);
    else if (ui::comboHasSelection(m_cboUser))
        fill(false);
}

void FrmUserException::fill(bool allUsers) {
    // A call that arrives while a fill is running, for instance from the event loop of the error
    // box below, is dropped and not queued.
    if (m_filling)
        return;
    m_filling = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowTitle(kFillCaption);
    clearGrid();
    std::vector<RefusedAction> rows;
    try {
        // An empty optional asks for all users. The combo's key is read only for a single user,
        // and showList has made sure that one is selected.
        rows = refusedActions(m_dtpFrom->date(), m_dtpTo->date(),
                              allUsers ? std::nullopt : std::optional<qint64>(ui::comboKey(m_cboUser)));
    } catch (const db::DbError& e) {
        // Restored before the message box opens, so that the box does not appear under the wait
        // cursor.
        QApplication::restoreOverrideCursor();
        setWindowTitle(kFillCaption);
        messages().show(QStringLiteral("%1\r\n%2").arg(e.number()).arg(e.description()),
                        QStringLiteral("Invalid Selection"), MessageService::Icon::Critical);
        clearGrid();
        m_filling = false;
        return;
    }
    // The rows must exist before the loop writes their cells and sets spans on them.
    m_grid->setRowCount(int(rows.size()));
    // First row of the current run of equal dates. For the dates A, A, B the change at row 2
    // merges rows 0 and 1 and moves mergeStart to 2.
    int mergeStart = 0;
    for (int r = 0; r < int(rows.size()); ++r) {
        const RefusedAction& a = rows[size_t(r)];
        const QStringList cells = {
            formatDate(a.date), a.time,     a.module,
            a.status,           a.computer, a.ipAddress,
            a.hddSerial,        a.detail,   a.userName.value_or(QStringLiteral("!!!!!"))};
        for (int c = 0; c < cells.size(); ++c)
            ui::setGridText(m_grid, r, c, cells[c]);
        // Only the TIME cell is banded, coloured on even rows and white on odd ones. The item is
        // used without a null check, so the cells of the row must be written first.
        m_grid->item(r, 1)->setBackground(r % 2 == 0 ? ui::kFocusColour : QColor(Qt::white));
        // One merged "DATE" cell per run of the same date.
        if (r > 0 && cells[0] != ui::gridText(m_grid, mergeStart, 0)) {
            // A run of one row needs no span, and Qt does not accept a span of a single cell.
            if (r - mergeStart > 1)
                m_grid->setSpan(mergeStart, 0, r - mergeStart, 1);
            mergeStart = r;
        }
        // Counts down the rows still to write: with 3 rows the title ends in 2, 1 and then 0.
        setWindowTitle(kFillCaption + QString::number(int(rows.size()) - r - 1));
    }
    // The loop closes a run only when a different date follows, so the last run is closed here.
    // With no rows this is 0 - 0 and nothing is merged.
    if (int(rows.size()) - mergeStart > 1)
        m_grid->setSpan(mergeStart, 0, int(rows.size()) - mergeStart, 1);
    QApplication::restoreOverrideCursor();
    setWindowTitle(kFillCaption);
    m_filling = false;
}

} // namespace telvo::security
