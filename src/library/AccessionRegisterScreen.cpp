/*
 * Shows the copies of an accession register in a grid and writes corrected cells back through
 * m_register. fillExisting loads the rows and builds the cells; rowAt turns a grid row back into a
 * RegisterRow, which saveSingle and saveAll hand to the register's save. Subject, author and
 * publisher take another path: openPick remembers the cell in m_pickRow and m_pickColumn, the pick
 * list opens, and applyPick writes the choice to the database before the cell changes. The two
 * window classes at the end differ only in the descriptor they pass.
 */
#include "library/AccessionRegisterScreen.h"

#include "library/CloseScreen.h"
#include "library/PickList.h"
#include "library/ScreenWidgets.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::library {

AccessionRegisterScreen::AccessionRegisterScreen(RegisterDescriptor d, QWidget* parent)
    : QWidget(parent), m_register(std::move(d)) {
    // The constructor's d has been moved into m_register, so the descriptor is read back from
    // there and not from d.
    const RegisterDescriptor& rd = m_register.descriptor();
    setObjectName(rd.windowName);
    setWindowTitle(rd.caption);
    auto* root = new QVBoxLayout(this);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("vsCombo"));
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    // A table's mouse events arrive at its viewport, not at the table itself, so the filter for
    // the right click has to sit there.
    m_grid->viewport()->installEventFilter(this);
    // Escape in a cell's box hides it; the cell keeps what was typed.
    ui::boundAmountCells(m_grid, {ColPrice}, true);
    root->addWidget(m_grid, 1);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* fl = new QHBoxLayout(frame);
    auto* save = button("cmdSave", QStringLiteral("Save All Changes"), frame);
    auto* undo = button("cmdRefresh", QStringLiteral("Undo All Changes"), frame);
    auto* close = button("cmdClose", QStringLiteral("&Close"), frame);
    auto* hint = new QLabel(rd.hint, frame);
    hint->setObjectName(QStringLiteral("Label1"));
    fl->addWidget(save);
    fl->addWidget(undo);
    fl->addWidget(close);
    fl->addWidget(hint, 1);
    root->addWidget(frame);
    // The pick list is a child without a layout, so it floats over the grid at a fixed place and
    // does not push the other widgets aside.
    m_pick = new PickList(QStringLiteral("List1"), this);
    m_pick->setGeometry(300, 80, 320, 260);
    connect(m_pick, &PickList::picked, this, &AccessionRegisterScreen::applyPick);
    connect(m_pick, &PickList::dismissed, this, [this] {
        // A dismissed list puts the cursor back on the cell it was opened from. The row and column
        // then return to -1, the state in which applyPick does nothing.
        if (m_pickRow >= 0)
            m_grid->setCurrentCell(m_pickRow, m_pickColumn);
        m_pickRow = m_pickColumn = -1;
    });
    connect(save, &QPushButton::clicked, this, [this] {
        // When the save fails or an open cell editor is refused, saveAll gives false and the
        // window stays with its edits.
        if (saveAll())
            closeScreen();
    });
    connect(undo, &QPushButton::clicked, this, [this] { fillExisting(); });
    connect(close, &QPushButton::clicked, this, [this] { closeScreen(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { openPick(r, c); });
    resize(1250, 600);
    fillExisting();
}

// Decides which cells fillExisting leaves open for typing. The fixed columns belong to the copy
// itself; REMARKS, ISBN and rack depend on the descriptor. A column opened here must also be read
// by rowAt, or its edits would not reach the save.
bool AccessionRegisterScreen::isEditable(int c) const {
    const RegisterDescriptor& d = m_register.descriptor();
    switch (c) {
    case ColTitle:
    case ColEdition:
    case ColPages:
    case ColVolume:
    case ColPrice:
        return true;
    case ColRemark:
        return d.remarkEditable;
    case ColIsbn:
    case ColRack:
        return d.isbnAndRack;
    default:
        return false;
    }
}

// Rebuilds the grid from the database, so edits not yet saved are dropped. Headers, spaces and
// cells are positional and follow the Column enum: a column moved or added has to change in all of
// them, and in rowAt.
void AccessionRegisterScreen::fillExisting() {
    const RegisterDescriptor& d = m_register.descriptor();
    QStringList headers{QString(),
                        QStringLiteral("ACCESSION NO"),
                        QString(),
                        QStringLiteral("SUBJECT"),
                        QStringLiteral("AUTHOR"),
                        QStringLiteral("TITLE"),
                        QStringLiteral("EDITION"),
                        QStringLiteral("PUBLICATION"),
                        QStringLiteral("PAGES"),
                        QStringLiteral("VOL NO"),
                        QStringLiteral("SOURCE"),
                        QStringLiteral("PRICE"),
                        QStringLiteral("ORD NO"),
                        QStringLiteral("DATE"),
                        QStringLiteral("BILL NO"),
                        QStringLiteral("DATE"),
                        QStringLiteral("REMARKS")};
    QList<int> spaces{0, 0, 0, 9, 15, 55, 0, 25, 0, 0, 25, 0, 0, 10, 0, 10, 30};
    if (d.isbnAndRack) {
        headers << QStringLiteral("ISBN No") << QStringLiteral("RACK NO");
        spaces << 0 << 0;
    }
    m_grid->clear();
    // Clearing the table removes its items but not its spans, so the merged bill cells of the last
    // load are undone separately.
    m_grid->clearSpans();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(headers.size());
    ui::setGridHeaders(m_grid, headers, spaces);
    m_grid->verticalHeader()->hide();
    QList<RegisterRow> rows;
    try {
        rows = m_register.load();
    } catch (const db::DbError& e) {
        // After a failed load the grid is left with its headings and no rows.
        handleError(e.toAppError());
        return;
    }
    // Holds back the grid's signals until the method ends, so filling the cells does not look like
    // typing to its listeners.
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const RegisterRow& r = rows[i];
        QStringList cells{QString::number(r.accessionNo),
                          r.code,
                          QString(),
                          r.subject,
                          r.author,
                          r.title,
                          r.edition,
                          r.publication,
                          r.pages,
                          r.volume,
                          r.source,
                          r.price,
                          r.orderNo,
                          r.orderDate,
                          r.bill,
                          r.billDate,
                          r.remark};
        if (d.isbnAndRack)
            cells << r.isbn << r.rack;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Items are editable when created, so the flag is taken away where isEditable says no.
            if (!isEditable(c))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(i, c, item);
        }
        // The code cell tells the copy's state by colour: light orange when available, grey
        // otherwise.
        m_grid->item(i, ColCode)->setBackground(r.available ? QColor(255, 224, 192) : QColor(128, 128, 128));
    }
    // The copies of one bill standing together show one bill cell.
    for (int i = 0; i < rows.size();) {
        // Finds the run of rows from i to j - 1 with the same bill text. Bills 7, 7, 9, 7 give one
        // merged cell for rows 0 and 1 and single cells for rows 2 and 3, since just neighbours
        // are compared. Neighbours with an empty bill text merge as well.
        int j = i + 1;
        while (j < rows.size() && rows[j].bill == rows[i].bill)
            ++j;
        if (j - i > 1)
            m_grid->setSpan(i, ColBill, j - i, 1);
        i = j;
    }
}

// Fills the fields that save writes, plus the number and code. Subject, author, publication,
// source and the order and bill fields stay empty, so this row must not be used to redraw the
// grid.
RegisterRow AccessionRegisterScreen::rowAt(int r) const {
    RegisterRow row;
    row.accessionNo = ui::gridText(m_grid, r, ColNo).toLongLong();
    row.code = ui::gridText(m_grid, r, ColCode).trimmed();
    row.title = ui::gridText(m_grid, r, ColTitle);
    row.edition = ui::gridText(m_grid, r, ColEdition);
    row.pages = ui::gridText(m_grid, r, ColPages);
    row.volume = ui::gridText(m_grid, r, ColVolume);
    row.price = ui::gridText(m_grid, r, ColPrice);
    row.remark = ui::gridText(m_grid, r, ColRemark);
    if (m_register.descriptor().isbnAndRack) {
        row.isbn = ui::gridText(m_grid, r, ColIsbn);
        row.rack = ui::gridText(m_grid, r, ColRack);
    }
    return row;
}

// Saves one copy through the same register method as saveAll, with a list of one. Edits in other
// rows stay in the grid, unsaved. A row outside the grid, such as -1 when no cell is current,
// gives false without a question.
bool AccessionRegisterScreen::saveSingle(int row) {
    if (row < 0 || row >= m_grid->rowCount())
        return false;
    if (!ui::commitOpenCellEditors(this)) // before the question
        return false;
    const RegisterRow r = rowAt(row);
    if (messages().show(m_register.descriptor().saveQuestion + r.code + QLatin1Char('\''),
                        QStringLiteral("Save Prompt"), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    try {
        m_register.save({r});
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        return false;
    }
    return true;
}

// Sends the rows of the whole grid, changed or not, since no record is kept of which cells were
// edited.
bool AccessionRegisterScreen::saveAll() {
    if (!ui::commitOpenCellEditors(this)) // a cell still being typed is taken, or refused
        return false;
    QList<RegisterRow> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        rows << rowAt(r);
    try {
        m_register.save(rows);
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        return false;
    }
    setWindowTitle(m_register.descriptor().caption);
    return true;
}

// Opens the list that belongs to the column; other columns give false. The queries sort by the key
// after the name, so equal names keep a fixed order.
bool AccessionRegisterScreen::openPick(int row, int column) {
    if (row < 0 || row >= m_grid->rowCount())
        return false;
    QString sql, text, key;
    switch (column) {
    case ColSubject:
        sql = QStringLiteral("SELECT SUBJECT_ID, SUBJECT_NAME FROM SUBJECT_MASTER ORDER BY SUBJECT_NAME "
                             "NULLS FIRST, SUBJECT_ID");
        text = QStringLiteral("SUBJECT_NAME");
        key = QStringLiteral("SUBJECT_ID");
        break;
    case ColAuthor:
        sql = QStringLiteral(
            "SELECT AUTHOR_ID, AUTHOR_NAME FROM AUTHOR_MASTER ORDER BY AUTHOR_NAME NULLS FIRST, AUTHOR_ID");
        text = QStringLiteral("AUTHOR_NAME");
        key = QStringLiteral("AUTHOR_ID");
        break;
    case ColPublication:
        sql = QStringLiteral(
            "SELECT PUB_ID, PUB_NAME FROM PUBLICATION_MASTER ORDER BY PUB_NAME NULLS FIRST, PUB_ID");
        text = QStringLiteral("PUB_NAME");
        key = QStringLiteral("PUB_ID");
        break;
    default:
        return false;
    }
    // Kept before the list opens, because the picked and dismissed handlers work on this cell and
    // not on the grid's current one.
    m_pickRow = row;
    m_pickColumn = column;
    return m_pick->showAll(sql, text, key);
}

void AccessionRegisterScreen::applyPick(const QString& text, qint64 key) {
    if (m_pickRow < 0)
        return;
    // The last branch stands for PUBLICATION: openPick lets through no column besides the three.
    const AccessionRegister::Pick what = m_pickColumn == ColSubject  ? AccessionRegister::Pick::Subject
                                         : m_pickColumn == ColAuthor ? AccessionRegister::Pick::Author
                                                                     : AccessionRegister::Pick::Publisher;
    try {
        // The cell takes the new name after the database has accepted it, so a refusal or an error
        // leaves the old text in view.
        if (m_register.applyPick(ui::gridText(m_grid, m_pickRow, ColNo).toLongLong(), what, text, key))
            ui::setGridText(m_grid, m_pickRow, m_pickColumn, text.trimmed());
        else
            messages().show(QStringLiteral("This copy is no longer on file: another workstation deleted it."),
                            QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
    }
    // The cursor is restored before the reset; the other way round it would be set to cell -1, -1.
    m_grid->setCurrentCell(m_pickRow, m_pickColumn);
    m_pickRow = m_pickColumn = -1;
}

bool AccessionRegisterScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // Saves the grid's current row. Returning true then keeps the release from the grid.
        saveSingle(m_grid->currentRow());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AccessionRegisterScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape closes without saving, as the Close button does.
        closeScreen();
        return;
    }
    QWidget::keyPressEvent(e);
}

void AccessionRegisterScreen::closeScreen() {
    // The qualifier is needed: the plain name would find this member and not the free function.
    library::closeScreen(this);
}

// The institution kind is read once, when the window is built, and stays in its descriptor.
frmAccessionMaster::frmAccessionMaster(QWidget* parent)
    : AccessionRegisterScreen(RegisterDescriptor::library(session().institutionKind), parent) {}

frmAccessionMasterSpecimen::frmAccessionMasterSpecimen(QWidget* parent)
    : AccessionRegisterScreen(RegisterDescriptor::specimen(), parent) {}

} // namespace telvo::library
