/*
 * Two screens move library copies between shelf and damaged: one lists the copies free in both
 * statuses and marks the chosen one repairable or permanent, the other lists damaged copies and
 * sets one back. Both lists carry the accession number behind the shown text, and that number goes
 * to CopyStatus, whose conditional update has the final say. A list may be out of date by the time
 * a button is pressed, so a false result is reported to the user and the list is read again. A
 * database error during the update goes to the error handler and skips that refresh.
 */
#include "library/DamageScreens.h"

#include "library/BillSeries.h"
#include "library/CloseScreen.h"
#include "library/CopyStatus.h"
#include "library/ScreenWidgets.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"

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

namespace telvo::library {

frmDamageBookP::frmDamageBookP(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmDamageBookP"));
    setWindowTitle(QStringLiteral("Damage Book Entry"));
    auto* root = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Books Available"), this);
    auto* g = new QGridLayout(frame);
    m_books = new QComboBox(frame);
    m_books->setObjectName(QStringLiteral("cboBook"));
    m_books->setEditable(true);
    // Without NoInsert, pressing Enter on typed text could add it as an item with no accession
    // number behind it.
    m_books->setInsertPolicy(QComboBox::NoInsert);
    m_books->setMinimumWidth(420);
    m_remark = new QLineEdit(frame);
    m_remark->setObjectName(QStringLiteral("txtRemark"));
    m_remark->setMaxLength(255);
    g->addWidget(new QLabel(QStringLiteral("Book Name :"), frame), 0, 0);
    g->addWidget(m_books, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Remark :"), frame), 1, 0);
    g->addWidget(m_remark, 1, 1);
    root->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    auto* repairable = button("cmdDamage", QStringLiteral("Damage (Repairable)"), this);
    auto* permanent = button("cmdPermanentDamage", QStringLiteral("Damage (Permanent)"), this);
    auto* close = button("cmdCancel", QStringLiteral("&Close"), this);
    buttons->addWidget(repairable);
    buttons->addWidget(permanent);
    buttons->addWidget(close);
    root->addLayout(buttons);
    connect(repairable, &QPushButton::clicked, this, [this] { damage(false); });
    connect(permanent, &QPushButton::clicked, this, [this] { damage(true); });
    connect(close, &QPushButton::clicked, this, [this] { closeScreen(this); });
    // Typing alone changes the text of an editable combo but not its current index, so the text
    // must equal the current item's text as well as exist in the list. If 'A12 @ Algebra' is
    // current and the user types 'B7 @ Botany', the index can still point at A12; the check then
    // refuses the field.
    ui::setFieldValidation(m_books, [this] {
        if (ui::comboHasItem(m_books, ui::comboText(m_books)) && m_books->currentIndex() >= 0 &&
            m_books->itemText(m_books->currentIndex()) == ui::comboText(m_books))
            return true;
        messages().show(QStringLiteral("Please Select Book"), QStringLiteral("Error Prompt"),
                        MessageService::Icon::Critical);
        return false;
    });
    ui::installEntryBehaviour(this);
    fillBooks();
}

// Copies can be lent or damaged elsewhere while this window is in the background, so the list is
// read again on activation. The event still goes on to QWidget.
bool frmDamageBookP::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        fillBooks();
    return QWidget::event(e);
}

void frmDamageBookP::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        closeScreen(this);
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmDamageBookP::fillBooks() {
    // The choice is carried over a refill by its text, not its index, since rows shift as copies
    // leave or join the list. A copy still listed stays chosen; for one that is gone, or for
    // half-typed text, findText gives -1 and the field is emptied.
    const QString keep = ui::comboText(m_books);
    ui::fillCombo(
        m_books,
        QStringLiteral("SELECT ACCESSION_NO, ACCESSION_CODE || ' @ ' || COALESCE(BOOK_NAME, '') AS BNM "
                       "FROM ACCESSION_MASTER WHERE STATUS_BOOK = 'A' AND BANK_STATUS = 'A' "
                       "ORDER BY WITHDRAW_NO, ACCESSION_NUM NULLS FIRST"),
        {}, QStringLiteral("BNM"), QStringLiteral("ACCESSION_NO"));
    const int i = m_books->findText(keep);
    m_books->setCurrentIndex(i);
    if (i < 0)
        m_books->setEditText(QString());
}

bool frmDamageBookP::damage(bool permanent) {
    if (!ui::validateForm(this))
        return false;
    // Text and number are taken before the prompts: closing a prompt can reactivate the window,
    // and event() would then refill the list and might change the current item.
    const QString shown = ui::comboText(m_books);
    const qint64 accessionNo = m_books->currentData().toLongLong();
    const QString title = QStringLiteral("Confirmaion");
    // A permanent mark asks twice, this warning first and the common question after; anything but
    // Yes to either leaves the copy untouched.
    if (permanent && messages().show(QStringLiteral("This Action is not Reversible. Are you Sure!!!"), title,
                                     MessageService::Icon::Question,
                                     MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    if (messages().show(QStringLiteral("Are you sure %1 book is Damage").arg(shown), title,
                        MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    bool done = false;
    try {
        done = CopyStatus(BillSeries::library(session().institutionKind))
                   .apply(permanent ? CopyStatus::Change::PermanentDamage : CopyStatus::Change::Damage,
                          accessionNo, m_remark->text());
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        return false;
    }
    if (!done)
        messages().show(
            QStringLiteral("This book is no longer on the shelf: it was lent or marked damaged meanwhile."),
            QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
    else
        messages().show(QStringLiteral("Damage Entry Done"), QStringLiteral("Saving Data"),
                        MessageService::Icon::Information);
    fillBooks();
    return done;
}

frmBookRepair::frmBookRepair(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmBookRepair"));
    setWindowTitle(QStringLiteral("Library - Book Repair "));
    auto* root = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Select Damage Book"), this);
    auto* fl = new QVBoxLayout(frame);
    m_grid = new QTableWidget(frame);
    m_grid->setObjectName(QStringLiteral("flexExam"));
    ui::makeListGrid(m_grid);
    m_grid->verticalHeader()->hide();
    fl->addWidget(m_grid);
    root->addWidget(frame, 1);
    auto* buttons = new QHBoxLayout;
    auto* ok = button("cmdOk", QStringLiteral("&Repair"), this);
    auto* close = button("cmdCancel", QStringLiteral("&Close"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    root->addLayout(buttons);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { pickRow(row); });
    connect(ok, &QPushButton::clicked, this, [this] { repair(); });
    connect(close, &QPushButton::clicked, this, [this] { closeScreen(this); });
    resize(640, 420);
    fillGrid();
}

void frmBookRepair::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        closeScreen(this);
        return;
    }
    QWidget::keyPressEvent(e);
}

// Rows are rebuilt from nothing, so the old pick is dropped first; a kept index could point at
// another copy, and repair() would act on it. After a database error the grid holds just the rows
// read so far.
void frmBookRepair::fillGrid() {
    m_picked = -1;
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(1);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Damage Books")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    try {
        db::SqlQuery q(
            QStringLiteral("SELECT ACCESSION_NO, BOOK_NAME FROM ACCESSION_MASTER WHERE STATUS_BOOK = 'D' "
                           "ORDER BY ACCESSION_NO"));
        q.exec();
        while (q.next()) {
            // The old row count is the index of the new last row. Copy 17 titled Algebra shows as
            // 'Algebra / 17' and keeps 17 as row data, which repair() reads back instead of
            // parsing the text.
            const int r = m_grid->rowCount();
            m_grid->insertRow(r);
            ui::setGridText(m_grid, r, 0,
                            QStringLiteral("%1 / %2").arg(q.text(QStringLiteral("BOOK_NAME")),
                                                          q.text(QStringLiteral("ACCESSION_NO"))));
            ui::setGridRowData(m_grid, r, q.integer(QStringLiteral("ACCESSION_NO")));
        }
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
    }
}

// Repaints the whole column so that at most one row is red. A row outside the grid whitens them
// all and stores -1, which repair() takes as no choice.
void frmBookRepair::pickRow(int row) {
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (QTableWidgetItem* it = m_grid->item(r, 0))
            it->setBackground(r == row ? QColor(255, 0, 0) : QColor(255, 255, 255));
    m_picked = row >= 0 && row < m_grid->rowCount() ? row : -1;
    if (m_picked >= 0)
        m_grid->setCurrentCell(m_picked, 0);
}

bool frmBookRepair::repair() {
    if (m_picked < 0)
        return false;
    if (messages().show(QStringLiteral("Are you sure this book is repaired"), QStringLiteral("Confirmation"),
                        MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    bool done = false;
    try {
        done = CopyStatus(BillSeries::library(session().institutionKind))
                   .apply(CopyStatus::Change::Repair, ui::gridRowData(m_grid, m_picked));
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        return false;
    }
    if (done)
        messages().show(QStringLiteral("Book Repair Entry Done"), QString(),
                        MessageService::Icon::Information);
    else
        messages().show(
            QStringLiteral("This book is no longer marked damaged: another workstation changed it."),
            QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
    // Runs after a refusal too, and clears the pick, so another press of Repair needs a fresh
    // choice.
    fillGrid();
    return done;
}

} // namespace telvo::library
