/*
 * Shows one user's rights on the modules as a grid of Y and N and saves the edited grid. Show
 * locks the chosen user, lists the modules with N throughout, then overwrites the rights with the
 * stored ones. The grid itself is the working copy: edits go through a text box laid over the
 * current cell, and saving reads the rows back from the cell texts. Leaving a cell normalises and
 * colours its value. Saving does the same for the current cell first, and empties the grid after
 * success, so another save needs a new Show.
 */
#include "security/FrmRoleManager.h"

#include "platform/core/Dates.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "security/RoleManager.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::security {

namespace {
const QString kCaption = QStringLiteral("Role Manager...");
const QString kModule = QStringLiteral("USER RIGHTS");
using Icon = MessageService::Icon;

// Qt stacks override cursors, so each one set needs its own restore. The destructor does this on
// early returns and exceptions too.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A value other than Y is painted white, so a right taken away loses its colour. The cell's text
// must be set before this is called.
void colourRight(QTableWidget* grid, int row, int column) {
    if (QTableWidgetItem* it = grid->item(row, column))
        it->setBackground(ui::gridText(grid, row, column) == QLatin1String("Y") ? ui::kFocusColour
                                                                                : QColor(Qt::white));
}
} // namespace

FrmRoleManager::FrmRoleManager(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmRoleManager"));
    setWindowTitle(kCaption);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* label3 = new QLabel(QStringLiteral("User :"), frame);
    label3->setObjectName(QStringLiteral("Label3"));
    m_cboUser = new QComboBox(frame);
    m_cboUser->setObjectName(QStringLiteral("cboUser"));
    auto makeLabel = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, frame);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_lblUserType = makeLabel("lblUserType", QStringLiteral("."));
    m_lblCreateDate = makeLabel("lblCreateDate", QStringLiteral("."));
    m_lblLastAccess = makeLabel("lblLastAccess", QStringLiteral("."));
    auto* label1 = makeLabel("Label1", QStringLiteral("Press 'Y' to Assign Rights. 'N' to Unassign Rights."));
    m_cmdShow = new QPushButton(QStringLiteral("S&how / Refresh"), frame);
    m_cmdShow->setObjectName(QStringLiteral("cmdShow"));
    auto* cmdSave = new QPushButton(QStringLiteral("&Save Changes"), frame);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    auto* cmdCancel = new QPushButton(QStringLiteral("&Close"), frame);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* fl = new QGridLayout(frame);
    fl->addWidget(label3, 0, 0);
    fl->addWidget(m_cboUser, 0, 1);
    fl->addWidget(m_cmdShow, 0, 2);
    fl->addWidget(cmdSave, 0, 3);
    fl->addWidget(cmdCancel, 0, 4);
    fl->addWidget(m_lblUserType, 1, 0, 1, 2);
    fl->addWidget(m_lblCreateDate, 1, 2);
    fl->addWidget(m_lblLastAccess, 1, 3, 1, 2);
    fl->addWidget(label1, 2, 0, 1, 5);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers); // edited through txtPosition
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // A child of the viewport, so that the box shares the coordinates of the cells it covers.
    m_txtPosition = new QLineEdit(m_grid->viewport());
    m_txtPosition->setObjectName(QStringLiteral("txtPosition"));
    m_txtPosition->hide();
    m_txtContent = new QLineEdit(this);
    m_txtContent->setObjectName(QStringLiteral("txtContent"));
    m_txtContent->hide();

    auto* top = new QVBoxLayout(this);
    top->addWidget(frame);
    top->addWidget(m_grid, 1);
    resize(900, 600);

    ui::installFieldBehaviour(m_cboUser);
    ui::fillCombo(m_cboUser, QStringLiteral("SELECT USERNAME, USER_ID FROM USER_MASTER ORDER BY USERNAME"),
                  {}, QStringLiteral("USERNAME"), QStringLiteral("USER_ID"));
    // Starts with no user chosen; showUserDetails and showRights return at once until one is
    // picked.
    m_cboUser->setCurrentIndex(-1);
    clearGrid();

    // activated comes from the user's choice and not from setCurrentIndex, so setting the index in
    // code runs no query.
    connect(m_cboUser, &QComboBox::activated, this, &FrmRoleManager::showUserDetails);
    connect(m_cmdShow, &QPushButton::clicked, this, &FrmRoleManager::showRights);
    connect(cmdSave, &QPushButton::clicked, this, &FrmRoleManager::saveChanges);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // A double-click brings no character of its own, so it passes 32, the code of a blank, where
    // the key handler passes the character typed.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { startCellEdit(32); });
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int, int, int previousRow, int previousColumn) {
                m_txtPosition->hide(); // its text reached the cell as it was typed
                normaliseCell(previousRow, previousColumn);
            });
    m_grid->installEventFilter(this);
    m_txtPosition->installEventFilter(this);
}

// Brings the grid back to bare headers and drops merged cells, which would not fit the rows of a
// later fill. m_shownUser is left as it is; the missing rows are what makes saveChanges refuse.
void FrmRoleManager::clearGrid() {
    m_txtPosition->hide();
    m_grid->clearSpans();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(11);
    // Each column as wide as its header and the blanks that follow it.
    ui::setGridHeaders(m_grid,
                       {QStringLiteral("SNO"), QString(), QStringLiteral("MENU NAME"),
                        QStringLiteral("SUB MENU TREE"), QStringLiteral("SUB MENU NAME"),
                        QStringLiteral("ADD"), QStringLiteral("EDIT"), QStringLiteral("DELETE"),
                        QStringLiteral("SEARCH"), QStringLiteral("PRINT"), QStringLiteral("LOAD")},
                       {0, 0, 12, 10, 30, 0, 0, 0, 0, 0, 0});
    for (int c = 0; c < ColFirstRight; ++c)
        if (QTableWidgetItem* h = m_grid->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Without a selection, or when the query fails, the labels stay unchanged. A failure here does not
// stop showRights, which goes on to the grid.
void FrmRoleManager::showUserDetails() {
    const qint64 id = ui::comboKey(m_cboUser);
    if (!ui::comboHasSelection(m_cboUser))
        return;
    std::optional<UserSummary> s;
    try {
        s = userSummary(id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
        return;
    }
    if (!s)
        return; // the labels keep what they showed
    m_lblUserType->setText(QStringLiteral("User Type : ") + s->userTypeName);
    m_lblCreateDate->setText(QStringLiteral("Create Date : ") + formatDate(s->createDate));
    m_lblLastAccess->setText(QStringLiteral("Last Accesed On : ") + formatDate(s->lastAccessDate));
}

// Empties the grid after a failed read, so that a half-filled list or the preset N values can't be
// saved over the user's stored rights.
void FrmRoleManager::fillFailed(const QString& number, const QString& description) {
    setWindowTitle(kCaption);
    messages().show(number + QStringLiteral("\r\n") + description, QStringLiteral("Invalid Selection"),
                    Icon::Critical);
    clearGrid();
}

// Lists the modules without any user's rights. The window title counts down the rows left: for
// three modules 2, 1, 0. A false return keeps showRights from calling fillRights on an empty grid.
bool FrmRoleManager::fillGrid() {
    WaitCursor wait;
    setWindowTitle(kCaption);
    clearGrid();
    std::vector<ModuleRights> modules;
    try {
        modules = UserRights::listModules();
    } catch (const db::DbError& e) {
        fillFailed(QString::number(e.number()), e.description());
        return false;
    }
    m_grid->setRowCount(int(modules.size()));
    for (int r = 0; r < int(modules.size()); ++r) {
        const ModuleRights& m = modules[size_t(r)];
        ui::setGridText(m_grid, r, ColSno, QString::number(r + 1));
        ui::setGridText(m_grid, r, ColId, QString::number(m.subMenuId));
        ui::setGridText(m_grid, r, ColMenu, m.menuName);
        ui::setGridText(m_grid, r, ColTree, m.subMenuTree);
        ui::setGridText(m_grid, r, ColName, m.subMenuName);
        // N is the starting value; fillRights replaces it with what is stored for the user.
        for (int c = ColFirstRight; c <= ColLastRight; ++c)
            ui::setGridText(m_grid, r, c, QStringLiteral("N"));
        setWindowTitle(kCaption + QString::number(int(modules.size()) - r - 1));
    }
    mergeGroups();
    setWindowTitle(kCaption);
    return true;
}

// Adjacent rows of the same group (and, within it, the same branch) show the
// name once, as one merged cell.
void FrmRoleManager::mergeGroups() {
    // The inner loop stops at the group's end, so equal branches in different groups are not
    // joined. Rows with groups A, A, B and branches x, y, y merge the first two group cells and no
    // branch cells. Covered cells keep their own text, which gridModules still reads row by row.
    const int rows = m_grid->rowCount();
    for (int start = 0; start < rows;) {
        int end = start + 1;
        while (end < rows && ui::gridText(m_grid, end, ColMenu) == ui::gridText(m_grid, start, ColMenu))
            ++end;
        if (end - start > 1)
            m_grid->setSpan(start, ColMenu, end - start, 1);
        for (int t = start; t < end;) {
            int u = t + 1;
            while (u < end && ui::gridText(m_grid, u, ColTree) == ui::gridText(m_grid, t, ColTree))
                ++u;
            if (u - t > 1)
                m_grid->setSpan(t, ColTree, u - t, 1);
            t = u;
        }
        start = end;
    }
}

bool FrmRoleManager::fillRights() {
    if (!m_shownUser)
        return false;
    WaitCursor wait;
    setWindowTitle(kCaption);
    // Entry r of this vector belongs to grid row r. The loop below relies on that, so
    // fillUserRights must keep the order and the number of entries.
    std::vector<ModuleRights> modules = gridModules();
    try {
        UserRights::fillUserRights(*m_shownUser, modules);
    } catch (const db::DbError& e) {
        fillFailed(QString::number(e.number()), e.description());
        return false;
    }
    const int rows = m_grid->rowCount();
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < 6; ++i) {
            ui::setGridText(m_grid, r, ColFirstRight + i, modules[size_t(r)].rights[size_t(i)]);
            colourRight(m_grid, r, ColFirstRight + i);
        }
        setWindowTitle(kCaption + QString::number(rows - r));
    }
    setWindowTitle(kCaption);
    return true;
}

void FrmRoleManager::showRights() {
    if (m_filling || !ui::comboHasSelection(m_cboUser))
        return;
    // While this is set, a second call here and saveChanges return at once, so neither works on a
    // grid that is still being filled.
    m_filling = true;
    showUserDetails();
    // Kept apart from the combo box because loading and saving use this id. Pressing Show again
    // rereads the same user and discards unsaved changes.
    m_shownUser = ui::comboKey(m_cboUser);
    // The shown user stays locked: the grid and a later save always concern it.
    m_cboUser->setEnabled(false);
    if (fillGrid())
        fillRights();
    m_filling = false;
}

// Rebuilds the modules from the cell texts in row order. The id comes back from the text fillGrid
// wrote in ColId, and right i sits at ColFirstRight + i as in fillRights; the two loops must
// change together.
std::vector<ModuleRights> FrmRoleManager::gridModules() const {
    std::vector<ModuleRights> out;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        ModuleRights m;
        m.subMenuId = ui::gridText(m_grid, r, ColId).toLongLong();
        m.menuName = ui::gridText(m_grid, r, ColMenu);
        m.subMenuTree = ui::gridText(m_grid, r, ColTree);
        m.subMenuName = ui::gridText(m_grid, r, ColName);
        for (int i = 0; i < 6; ++i)
            m.rights[size_t(i)] = ui::gridText(m_grid, r, ColFirstRight + i);
        out.push_back(m);
    }
    return out;
}

// Writes to the current cell, so it must run before the current cell moves. isHidden tells whether
// the box itself was hidden, whereas isVisible is also false when a parent window is not shown.
void FrmRoleManager::commitEditBox() {
    if (m_txtPosition->isHidden())
        return;
    ui::setGridText(m_grid, m_grid->currentRow(), m_grid->currentColumn(), m_txtPosition->text());
    m_txtPosition->hide();
}

bool FrmRoleManager::saveChanges() {
    if (m_filling)
        return false;
    if (!rights::allowed(kModule, rights::Add, kModule))
        return false;
    // A cell typed into but not left counts as leaving it would make it.
    commitEditBox();
    // The current cell has not been left, so currentCellChanged has not normalised it. This must
    // follow commitEditBox, which writes the text just as typed.
    normaliseCell(m_grid->currentRow(), m_grid->currentColumn());
    if (!m_shownUser || m_grid->rowCount() == 0) {
        messages().show(
            QStringLiteral("No module is listed: press \"Show / Refresh\" first. Nothing was saved."),
            QString(), Icon::Information);
        return false;
    }
    try {
        WaitCursor wait;
        // Saves for the user the grid was filled for. When the user is gone or the database fails,
        // the grid keeps its edits.
        const SaveRightsResult r = UserRights::save(*m_shownUser, gridModules());
        if (r == SaveRightsResult::UserGone) {
            messages().show(QStringLiteral("The user is no longer there: another workstation deleted it. "
                                           "Nothing was saved."),
                            QString(), Icon::Information);
            return false;
        }
        if (r != SaveRightsResult::Saved)
            return false;
    } catch (const db::DbError& e) {
        messages().show(QStringLiteral("%1 - %2").arg(e.number()).arg(e.description()),
                        QStringLiteral("Error!!!"), Icon::Critical);
        return false;
    }
    messages().show(QStringLiteral("User Rights Saved..."), QString(), Icon::Information);
    clearGrid();
    return true;
}

// Columns before the first right identify the module and can't be edited; a row of -1 means there
// is no current cell.
void FrmRoleManager::startCellEdit(int keyCode) {
    if (m_grid->currentColumn() < ColFirstRight || m_grid->currentRow() < 0)
        return;
    ui::editGridCell(keyCode, m_grid, m_txtPosition, int(m_txtContent->text().size()));
}

void FrmRoleManager::normaliseCell(int row, int column) {
    // The grid reports -1 as the previous cell when there was none, and a previous row may be gone
    // after clearGrid. Name columns are left alone as well, since their text is no right.
    if (row < 0 || row >= m_grid->rowCount() || column < ColFirstRight || column > ColLastRight)
        return;
    // The text goes first, because colourRight decides by what the cell then holds.
    ui::setGridText(m_grid, row, column, normaliseRight(ui::gridText(m_grid, row, column)));
    colourRight(m_grid, row, column);
}

// Returning true swallows the key, and false lets the watched widget handle it. The first part
// serves the grid, the rest the text box.
bool FrmRoleManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Arrow keys carry no text and Enter carries a control character, so both pass on to the
        // grid. A printable character in a right's column opens the box with that character.
        if (!k->text().isEmpty() && k->text().at(0).isPrint() && m_grid->currentColumn() >= ColFirstRight) {
            startCellEdit(k->text().at(0).unicode());
            return true;
        }
        return false;
    }
    if (watched != m_txtPosition)
        return false;
    // The cell is updated on release because this filter sees a key press before the box does; at
    // that moment its text would still lack the new character.
    if (event->type() == QEvent::KeyRelease) {
        if (m_txtPosition->isVisible())
            ui::setGridText(m_grid, m_grid->currentRow(), m_grid->currentColumn(), m_txtPosition->text());
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int row = m_grid->currentRow(), col = m_grid->currentColumn();
    switch (key) {
    case Qt::Key_Escape:
        m_txtPosition->hide();
        m_grid->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitEditBox();
        m_grid->setFocus();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Commits while the old cell is still current. Moving with setCurrentCell then fires
        // currentCellChanged, which normalises the cell just left.
        commitEditBox();
        m_grid->setFocus();
        int r = row, c = col;
        // Moves stop at the grid's edges and at the first and last right: Left in the first
        // right's column stays there instead of entering the names. When the cell doesn't change,
        // normalising waits until it is left or saved.
        if (key == Qt::Key_Down)
            r = std::min(row + 1, m_grid->rowCount() - 1);
        else if (key == Qt::Key_Up)
            r = std::max(row - 1, 0);
        else if (key == Qt::Key_Left)
            c = std::max(col - 1, int(ColFirstRight));
        else
            c = std::min(col + 1, int(ColLastRight));
        m_grid->setCurrentCell(r, c);
        return true;
    }
    // Other keys go on to the box as ordinary typing.
    default:
        return false;
    }
}

} // namespace telvo::security
