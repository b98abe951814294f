/*
 * Issues book bank copies to a student against a deposit, or records their return, on one screen
 * whose Mode decides which boxes show and which actions work. The voucher being worked on lives in
 * m_id, m_stamp, m_semId and m_lines; the grid is a picture of m_lines that fillGrid redraws.
 * OnAdd or loadVoucher with OnEdit opens an entry, Ins changes m_lines in memory, and OnSave hands
 * the lines to BookBankWriter. After a save, a delete or a cancel, clearVoucher drops the data and
 * OnLoad returns the controls to rest.
 */
#include "library/BookBankScreen.h"

#include "library/CloseScreen.h"
#include "library/LoanScreenParts.h"
#include "library/PickList.h"
#include "library/ScreenWidgets.h"
#include "library/StudentCirculation.h"
#include "library/frmSearchStudent.h"
#include "platform/core/AmountBound.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/NumberInBox.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EnterPresses.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/FrozenColumnsView.h"
#include "platform/ui/Grid.h"
#include "platform/ui/NumberTaken.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::library {

namespace {
// One searcher is shared by all screens and created on first use. While it is empty, Load opens
// the search dialog.
BookBankScreen::Searcher& searcher() {
    static BookBankScreen::Searcher s;
    return s;
}
QComboBox* combo(const char* name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // Text typed to search with must not become an item of the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}
QString dateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd-MMM-yyyy")) : QString();
}
} // namespace

// The searcher is looked up when Load is clicked, so a new one also serves screens that are
// already open.
void BookBankScreen::setSearcher(Searcher s) {
    searcher() = std::move(s);
}

// This text goes to rights::allowed in each rights question of the screen, so a changed spelling
// would ask for a different right.
QString BookBankScreen::module() const {
    return m_mode == Mode::Issue ? QStringLiteral("BOOK BANK ISSUE") : QStringLiteral("BOK BANK RETURN");
}

// Creates the boxes of both modes, then lays out and shows those of one. The others exist but stay
// hidden, so shared code such as clearEntry can touch them without a null test.
BookBankScreen::BookBankScreen(Mode mode, QWidget* parent) : QWidget(parent), m_mode(mode) {
    const bool issue = mode == Mode::Issue;
    setObjectName(issue ? QStringLiteral("frmBookBankIssue") : QStringLiteral("frmBookBankReturn"));
    setWindowTitle(issue ? QStringLiteral("Book Bank Issue...") : QStringLiteral("Book Bank Return..."));
    const bool school = session().institutionKind.compare(QLatin1String("SCHOOL"), Qt::CaseInsensitive) == 0;
    auto* root = new QVBoxLayout(this);
    auto* toolbarFrame = new QGroupBox(QStringLiteral("Actions..."), this);
    toolbarFrame->setObjectName(QStringLiteral("fratoolbar"));
    auto* tl = new QHBoxLayout(toolbarFrame);
    auto* toolbar = new ui::EntryToolbar(toolbarFrame);
    m_toolbar = toolbar;
    m_loadButton = new QPushButton(QStringLiteral("&Load"), toolbarFrame);
    m_loadButton->setObjectName(QStringLiteral("cmdLoad"));
    tl->addWidget(toolbar);
    tl->addWidget(m_loadButton);
    root->addWidget(toolbarFrame);
    if (!issue)
        toolbar->deleteButton()->hide(); // the return screen records returns on loaded vouchers only

    m_entry = new QGroupBox(QStringLiteral("Entry..."), this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    auto* g = new QGridLayout(m_entry);
    m_date = new ui::DateEdit(QDate::currentDate(), m_entry);
    m_date->setObjectName(QStringLiteral("DTPicker2"));
    m_course = combo("cboCourse", m_entry);
    m_sem = combo("cboSem", m_entry);
    m_student = combo("cboStudent", m_entry);
    m_number = box("txtVouchers", m_entry, 20);
    m_number->setMaximumWidth(120);
    // The number is shown, not typed: OnAdd proposes one and loadVoucher shows the stored one.
    m_number->setReadOnly(true);
    auto* lblCourse = new QLabel(ui::classCaption(), m_entry);
    lblCourse->setObjectName(QStringLiteral("lblCourse"));
    auto* lblSem = new QLabel(school ? QStringLiteral("Sec:") : QStringLiteral("Sem :"), m_entry);
    lblSem->setObjectName(QStringLiteral("lblSem"));
    g->addWidget(new QLabel(QStringLiteral("Date :"), m_entry), 0, 0);
    g->addWidget(m_date, 0, 1);
    g->addWidget(lblCourse, 0, 2);
    g->addWidget(m_course, 0, 3);
    g->addWidget(lblSem, 0, 4);
    g->addWidget(m_sem, 0, 5);
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);
    g->addWidget(new QLabel(QStringLiteral("Student :"), m_entry), 1, 0);
    g->addWidget(m_student, 1, 1, 1, 4);
    g->addWidget(m_number, 1, 5);
    m_book = combo("cboBook", m_entry);
    m_mrp = box("txtMRP", m_entry, 15);
    m_charge = box("txtMRP_per", m_entry, 15);
    m_extra = box("txtAdd", m_entry, 15);
    m_deposit = box("txtDeposit", m_entry, 15);
    m_lineDate = new ui::DateEdit(QDate::currentDate(), m_entry);
    m_lineDate->setObjectName(QStringLiteral("dtpDeposit"));
    m_remark = box("txtRemark", m_entry, 255);
    m_total = new QLabel(QStringLiteral("_"), m_entry);
    m_total->setObjectName(QStringLiteral("lblTotal"));
    m_chargeTotal = new QLabel(QStringLiteral("Total Charge Deposit :"), m_entry);
    m_chargeTotal->setObjectName(QStringLiteral("lblDeposit"));
    m_refundTotal = new QLabel(QStringLiteral("Total Refund :"), m_entry);
    m_refundTotal->setObjectName(QStringLiteral("lblRefund"));
    m_balanceTotal = new QLabel(QStringLiteral("Total Balance :"), m_entry);
    m_balanceTotal->setObjectName(QStringLiteral("lblBalance"));
    m_returnDate = new ui::DateEdit(QDate::currentDate(), m_entry);
    m_returnDate->setObjectName(QStringLiteral("dtpReturn"));
    m_returnDate->setAllowEmpty(true); // an emptied return date clears a recorded return
    m_refund = box("txtRefund", m_entry, 15);
    // The pattern has no minus sign, so a negative amount cannot be typed. It does let through
    // text such as "1.2.3", which is why the amounts are read with Money::leading.
    for (QLineEdit* e : {m_mrp, m_charge, m_extra, m_deposit, m_refund})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.: ]*")), e));
    m_insert = new QPushButton(QStringLiteral("&Ins"), m_entry);
    m_insert->setObjectName(issue ? QStringLiteral("cmdInsert") : QStringLiteral("cmdIns"));
    ui::pressOnEnter(m_insert);
    if (issue) {
        auto* insert = m_insert;
        insert->setToolTip(QStringLiteral("Click to add record in Data Grid"));
        g->addWidget(new QLabel(QStringLiteral("Book :"), m_entry), 2, 0);
        g->addWidget(m_book, 2, 1, 1, 5);
        auto* amounts = new QHBoxLayout;
        // The first pair is written out to fix the element type as text and QWidget pointer; the
        // shorter entries are converted to it.
        for (auto [caption, w] : {std::pair{"MRP :", static_cast<QWidget*>(m_mrp)},
                                  {"10% :", m_charge},
                                  {"Add :", m_extra},
                                  {"Deposit :", m_deposit}}) {
            amounts->addWidget(new QLabel(QLatin1String(caption), m_entry));
            amounts->addWidget(w);
        }
        amounts->addWidget(m_lineDate);
        amounts->addWidget(m_total);
        g->addLayout(amounts, 3, 0, 1, 6);
        g->addWidget(new QLabel(QStringLiteral("Remark :"), m_entry), 4, 0);
        g->addWidget(m_remark, 4, 1, 1, 4);
        g->addWidget(insert, 4, 5);
        connect(insert, &QPushButton::clicked, this, [this] { insertLine(); });
        // These boxes are in no layout in this mode. Left visible, they would lie on top of each
        // other in the corner of the entry.
        for (QWidget* w : {static_cast<QWidget*>(m_returnDate), static_cast<QWidget*>(m_refund),
                           static_cast<QWidget*>(m_chargeTotal), static_cast<QWidget*>(m_refundTotal),
                           static_cast<QWidget*>(m_balanceTotal)})
            w->hide();
    } else {
        // The return remark is the screen's remark box; the issue's amount boxes are not shown.
        m_total->setText(QStringLiteral("Total Deposit :"));
        g->addWidget(new QLabel(QStringLiteral("Return On :"), m_entry), 2, 0);
        g->addWidget(m_returnDate, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("Refund Amt :"), m_entry), 2, 2);
        g->addWidget(m_refund, 2, 3);
        g->addWidget(new QLabel(QStringLiteral("Remark :"), m_entry), 3, 0);
        g->addWidget(m_remark, 3, 1, 1, 4);
        g->addWidget(m_insert, 3, 5);
        auto* hint = new QLabel(
            QStringLiteral(
                "Select the Book from Grid you want to Return. Then enter Return Date, Refund Amount "
                "and Remark for Return and Press 'Ins' Button. Then Save."),
            m_entry);
        hint->setObjectName(QStringLiteral("Label5"));
        hint->setWordWrap(true);
        g->addWidget(hint, 4, 0, 1, 6);
        connect(m_insert, &QPushButton::clicked, this, [this] { insertReturn(); });
        for (QWidget* w : {static_cast<QWidget*>(m_book), static_cast<QWidget*>(m_mrp),
                           static_cast<QWidget*>(m_charge), static_cast<QWidget*>(m_extra),
                           static_cast<QWidget*>(m_deposit), static_cast<QWidget*>(m_lineDate)})
            w->hide();
    }
    root->addWidget(m_entry);
    // The grid's parent is the screen and not m_entry, so it stays usable while the entry is
    // disabled. That is why its click and key handlers test m_entry->isEnabled() themselves.
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("vsFlexDetails"));
    ui::makeListGrid(m_grid);
    m_grid->verticalHeader()->hide();
    root->addWidget(m_grid, 1);
    if (!issue) {
        auto* totals = new QHBoxLayout;
        for (QLabel* l : {m_total, m_chargeTotal, m_refundTotal, m_balanceTotal})
            totals->addWidget(l);
        root->addLayout(totals);
        // A click on a row while editing chooses it (the grid lies in the entry, so only then).
        connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) {
            if (m_entry->isEnabled())
                chooseRow(row);
        });
        // The copy, its name, prices, deposit and issue remark stay in sight
        // while the return columns scroll sideways; a click there chooses too.
        auto* kept = new ui::FrozenColumnsView(m_grid, 7);
        // The frozen columns are a view of their own whose clicks do not raise the grid's
        // cellClicked, hence this second connection. They are columns 0 to 6; RETURN DT, column 7,
        // is the first to scroll.
        connect(kept, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
            if (m_entry->isEnabled())
                chooseRow(at.row());
        });
    }

    // Both lists float over the form at fixed places, outside the layouts, and OnLoad hides them.
    m_studentList = new PickList(QStringLiteral("lstStudent"), this);
    m_studentList->setGeometry(20, 140, 620, 240);
    m_bookList = new PickList(QStringLiteral("lstBook"), this);
    m_bookList->setGeometry(20, 170, 620, 240);
    connect(m_studentList, &PickList::picked, this, [this](const QString&, qint64 k) { pickStudent(k); });
    connect(m_bookList, &PickList::picked, this, [this](const QString&, qint64 k) { pickCopy(k); });
    // activated comes from a choice by the user, not from a change made in code, so filling the
    // classes below does not refill the sections.
    connect(m_course, qOverload<int>(&QComboBox::activated), this,
            [this] { loanscreen::fillSections(m_course, m_sem); });
    // Leaving the charge or the extra sets the deposit to price plus extra.
    for (QLineEdit* e : {m_mrp, m_charge, m_extra, m_deposit, m_refund}) {
        ui::showFormOnceLeft(e, ui::leadingNumberText);
        // With MRP 250, 10% 25 and Add 20, leaving either of the last two boxes sets the deposit
        // to 270. The charge is not part of that sum, and a deposit typed by hand is overwritten.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // (not while either holds an amount past the bound, which is refused as typed)
            if ((e == m_charge || e == m_extra) && typedWithinAmountBound(m_mrp->text()) &&
                typedWithinAmountBound(m_extra->text()))
                m_deposit->setText(
                    (Money::leading(m_mrp->text()) + Money::leading(m_extra->text())).toString());
        });
    }
    for (QLineEdit* e : {m_mrp, m_charge, m_extra, m_deposit, m_refund})
        ui::refuseAmountPastBound(e);
    connect(m_remark, &QLineEdit::editingFinished, this,
            [this] { m_remark->setText(m_remark->text().trimmed().toUpper()); });
    // One button serves as Add and as Save; whether an entry is open decides which it does.
    connect(toolbar->addButton(), &QPushButton::clicked, this, [this] {
        if (ui::isEntering(this))
            OnSave();
        else
            OnAdd();
    });
    connect(toolbar->editButton(), &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(toolbar->deleteButton(), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(toolbar->closeButton(), &QPushButton::clicked, this, [this] { OnClose(); });
    connect(m_loadButton, &QPushButton::clicked, this, [this] {
        // The id stays 0 when the dialog is cancelled, and the voucher already on the screen is
        // then left alone.
        qint64 id = 0;
        if (searcher()) {
            id = searcher()();
        } else {
            frmSearchStudent dialog(this);
            if (dialog.exec() == QDialog::Accepted)
                id = dialog.chosenVoucher();
        }
        if (id > 0)
            loadVoucher(id);
    });
    loanscreen::fillClasses(m_course);
    ui::installEntryBehaviour(this);
    // In an editable combo the typing goes to its inner line edit, so the filter sits on both. Qt
    // calls the filter installed last first, so this screen sees Enter ahead of filters put on
    // these boxes earlier.
    for (QComboBox* c : {m_student, m_book}) {
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    m_grid->installEventFilter(this);
    loanscreen::closeOnEscape(this, [this] { OnClose(); });
    setTabOrder();
    fillGrid(); // the grid shows its headings from the start
    OnLoad();
    // Wide enough for every column of the grid (the return grid has twelve).
    resize(sizeHint().expandedTo(QSize(issue ? 800 : 1060, 580)));
    ui::centerForm(this);
}

// Tab and Enter pass through the toolbar, the voucher's boxes, Ins, Load,
// the voucher number and the grid in this order.
void BookBankScreen::setTabOrder() {
    // A hidden box may stand in the chain: Tab passes over widgets that are not visible.
    QList<QWidget*> order{m_toolbar->addButton(),
                          m_toolbar->editButton(),
                          m_toolbar->deleteButton(),
                          m_toolbar->closeButton(),
                          m_date,
                          m_course,
                          m_sem,
                          m_student,
                          m_studentList};
    if (m_mode == Mode::Issue)
        order << m_book << m_bookList << m_mrp << m_charge << m_extra << m_deposit << m_lineDate << m_remark
              << m_insert << m_loadButton << m_number << m_grid;
    else
        order << m_number << m_grid << m_returnDate << m_refund << m_remark << m_insert << m_loadButton;
    // Each call places one widget after another, so the pairs must be linked from front to back.
    // The qualifier is needed because this class's own setTabOrder hides the one of QWidget.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// The date boxes are left alone, so the next book starts with the deposit date last used.
void BookBankScreen::clearEntry() {
    for (QLineEdit* e : {m_mrp, m_charge, m_extra, m_deposit, m_remark, m_refund})
        e->clear();
    m_book->clear();
    m_book->setEditText(QString());
}

// After a save, a delete or a cancel no voucher and no student is held.
void BookBankScreen::clearVoucher() {
    // The id, the stamp, the student and the lines belong to one voucher and are dropped together.
    // A stamp or line left over would go into the next save.
    m_id = 0;
    m_stamp.clear();
    m_semId = 0;
    m_lines.clear();
    m_returnedDeposits = Money();
    clearEntry();
    m_number->clear();
    m_student->clear();
    m_student->setEditText(QString());
    fillGrid();
}

// Puts the controls at rest but drops no voucher data, so the paths that end an entry call
// clearVoucher first. Forgetting m_chosenRow keeps a later Ins from changing a row chosen in an
// earlier entry.
void BookBankScreen::OnLoad() {
    ui::setEntryCaptions(this, false);
    if (m_mode == Mode::Return)
        ui::findButton(this, QStringLiteral("cmdadd"))->hide(); // Save only while a loaded voucher is edited
    ui::setToolbarState(this, true);
    m_entry->setEnabled(false);
    m_loadButton->setEnabled(true);
    m_studentList->hide();
    m_bookList->hide();
    m_chosenRow = -1;
}

// Starts a new voucher, in issue mode alone, as a return needs one that exists. Whatever a loaded
// voucher left behind is cleared first, including the deposits of its returned copies, which would
// otherwise count in the new total.
void BookBankScreen::OnAdd() {
    if (m_mode != Mode::Issue)
        return;
    clearEntry();
    m_student->clear();
    m_student->setEditText(QString());
    m_lines.clear();
    m_returnedDeposits = Money();
    m_id = 0;
    m_stamp.clear();
    m_semId = 0;
    fillGrid();
    ui::setEntryCaptions(this, true);
    ui::setToolbarState(this, true);
    m_loadButton->setEnabled(false);
    m_entry->setEnabled(true);
    // Makes OnSave pass id 0 and the shown number count as a proposal.
    m_isNew = true;
    m_date->setDate(QDate::currentDate());
    m_date->setFocus();
    try {
        // A failure here is reported and the entry stays open: the proposed number is for display
        // and is not passed to saveIssue.
        m_number->setText(QString::number(BookBankWriter().proposeNumber(session().firmPrefix1)));
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
    }
}

// Needs a voucher from loadVoucher, which sets m_id. The rights are not asked here but in OnSave.
void BookBankScreen::OnEdit() {
    if (m_id <= 0) {
        messages().show(QStringLiteral("Please Select Student/Voucher to Edit"), QStringLiteral("Edit..."),
                        MessageService::Icon::Information);
        return;
    }
    ui::setEntryCaptions(this, true);
    ui::setToolbarState(this, true);
    if (m_mode == Mode::Return)
        ui::findButton(this, QStringLiteral("cmdadd"))->show();
    m_loadButton->setEnabled(false);
    m_entry->setEnabled(true);
    m_isNew = false;
    // A return begins by choosing a row, an issue by its date.
    if (m_mode == Mode::Return)
        m_grid->setFocus();
    else
        m_date->setFocus();
}

// Leaves out the empty rows that loadVoucher and addEmptyRow put into m_lines. Lines for copies 12
// and 15 followed by an empty row are saved as 12 and 15.
QList<BankLine> BookBankScreen::linesToSave() const {
    QList<BankLine> out;
    for (const BankLine& l : m_lines)
        if (l.accessionNo > 0)
            out << l;
    return out;
}

// Reads the saved voucher back and compares its number with the one shown during the entry. If 41
// was shown and 42 stored, the user is told; equal numbers pass in silence.
void BookBankScreen::tellNumberGiven(qint64 id, const QString& shown) {
    // The voucher is saved: a failure to read its number back only leaves the word out.
    std::optional<BankVoucher> v;
    try {
        v = BookBankWriter().load(id);
    } catch (const db::DbError&) {
        return;
    }
    // The numbers compared as numbers, not as the texts they are written in.
    const std::optional<qint64> said = readBoxNumber(shown).value();
    // No message when the voucher is not found or the shown text cannot be read as a number, since
    // there is nothing to compare.
    if (v && said && *said != v->number)
        messages().show(ui::numberTakenMessage(QStringLiteral("Voucher No"), QStringLiteral("voucher"),
                                               QStringLiteral("voucher"), QString::number(*said),
                                               QString::number(v->number)),
                        windowTitle(), MessageService::Icon::Information);
}

// Checks the rights, writes through BookBankWriter and clears the screen after success.
bool BookBankScreen::OnSave() {
    // The Add right is asked for each save. A changed voucher and a return need the Edit right on
    // top of it.
    if (!rights::allowed(module(), rights::Add, module()))
        return false;
    if ((m_mode == Mode::Return || !m_isNew) && !rights::allowed(module(), rights::Edit, module()))
        return false;
    try {
        if (m_mode == Mode::Issue) {
            // The number shown since Add is the series' next when Add ran; the
            // save takes the next again, and tells when another workstation
            // took the one shown.
            const QString shown = m_isNew ? m_number->text().trimmed() : QString();
            // A new voucher goes in with id 0, a changed one with its own id. The stamp is the one
            // loadVoucher read, or empty after OnAdd.
            const qint64 id = BookBankWriter().saveIssue(m_isNew ? 0 : m_id, session().firmPrefix1, m_semId,
                                                         m_date->date(), linesToSave(), m_stamp);
            // For a changed voucher shown is empty, so there is no second read and no message.
            if (!shown.isEmpty())
                tellNumberGiven(id, shown);
        } else
            BookBankWriter().saveReturns(m_id, linesToSave(), m_stamp);
    } catch (const BookBankRefused& e) {
        // Both failure paths leave before clearVoucher, so the typed lines stay on the screen and
        // the save can be tried again.
        messages().show(e.message(), QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
        return false;
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), windowTitle());
        return false;
    }
    clearVoucher();
    OnLoad();
    return true;
}

// Removes the loaded voucher as a whole; single lines go through deleteLine. The right is asked
// before the question, and the screen is cleared once the writer has succeeded.
bool BookBankScreen::OnDelete() {
    if (m_mode != Mode::Issue || m_id <= 0)
        return false;
    if (!rights::allowed(module(), rights::Delete, module()))
        return false;
    if (messages().show(QStringLiteral("Are you sure to Delete this VOUCHER"),
                        QStringLiteral("Delete Prompt"), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    try {
        BookBankWriter().remove(m_id);
    } catch (const BookBankRefused& e) {
        messages().show(e.message(), QStringLiteral("Delete Prompt"), MessageService::Icon::Critical);
        return false;
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), windowTitle());
        return false;
    }
    clearVoucher();
    OnLoad();
    return true;
}

// During an entry Close and Escape cancel it, dropping unsaved lines without a question; the
// window itself closes when no entry is open.
void BookBankScreen::OnClose() {
    if (!ui::isEntering(this)) {
        closeScreen(this);
        return;
    }
    clearVoucher();
    OnLoad();
}

// Gives false when the voucher is gone or cannot be read. The read comes first, so until then what
// the screen holds is unchanged.
bool BookBankScreen::loadVoucher(qint64 id) {
    std::optional<BankVoucher> v;
    try {
        v = BookBankWriter().load(id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        return false;
    }
    if (!v)
        return false;
    ui::setButtonsEnabled(this, true);
    m_id = id;
    m_stamp = v->stamp;
    m_semId = v->semId;
    pickStudent(v->semId);
    m_date->setDate(v->date.isValid() ? v->date : QDate::currentDate());
    m_number->setText(QString::number(v->number));
    m_lines.clear();
    m_returnedDeposits = Money();
    // Issue mode keeps returned lines out of the grid but remembers their deposits. With 270 still
    // out and 130 returned, the grid lists one copy and the total remains 400. Return mode lists
    // both.
    for (const BankLine& l : v->lines)
        if (m_mode == Mode::Return || !l.returned.isValid())
            m_lines << l;
        else
            m_returnedDeposits = m_returnedDeposits + l.deposit;
    m_lines << BankLine(); // the loaded lines end with an empty row
    m_chosenRow = -1;
    fillGrid();
    // Has to follow fillGrid, which in issue mode writes its own sum into m_total.
    if (m_mode == Mode::Return)
        showTotals();
    else // the voucher's AMOUNT as stored
        m_total->setText(v->amount.toString());
    return true;
}

// Adds up the lines for the four labels of the return screen. Take deposits of 270 and 130, with
// 245 refunded on the first: deposit 400, refund 245, balance 130 and charge 270 - 245 = 25.
BookBankScreen::Totals BookBankScreen::totals() const {
    Totals t;
    Money refundedDeposits;
    for (const BankLine& l : m_lines) {
        // Empty rows hold no copy and do not count.
        if (l.accessionNo <= 0)
            continue;
        t.deposit = t.deposit + l.deposit;
        t.refund = t.refund + l.refund;
        // The split follows the refund: a copy refunded nothing still holds its whole deposit.
        if (l.refund.paise() != 0)
            refundedDeposits = refundedDeposits + l.deposit;
        else
            t.balance = t.balance + l.deposit;
    }
    // The part of the refunded copies' deposits that was not paid back.
    t.charge = refundedDeposits - t.refund;
    return t;
}

void BookBankScreen::showTotals() {
    const Totals t = totals();
    m_total->setText(QStringLiteral("Total Deposit : ") + t.deposit.toString());
    m_chargeTotal->setText(QStringLiteral("Total Charge Deposit : ") + t.charge.toString());
    m_refundTotal->setText(QStringLiteral("Total Refund : ") + t.refund.toString());
    m_balanceTotal->setText(QStringLiteral("Balance Amt : ") + t.balance.toString());
}

// Redraws the grid from m_lines so that grid row i is m_lines[i]; deleteLine and chooseRow index
// the list by that row. Headings, widths and cells are positional and must be changed together,
// separately for each mode.
void BookBankScreen::fillGrid() {
    const bool ret = m_mode == Mode::Return;
    m_grid->clearContents();
    m_grid->setRowCount(0);
    QStringList heads{QString(),
                      QStringLiteral("Book Name"),
                      QStringLiteral("MRP"),
                      QStringLiteral("10%"),
                      QStringLiteral("ADD"),
                      QStringLiteral("DEPOSIT"),
                      QStringLiteral("REMARK"),
                      QStringLiteral("DATE")};
    QList<int> widths{0, 50, 4, 4, 4, 0, 20, 14}; // a date is read whole
    if (ret) {
        heads = {QString(),
                 QStringLiteral("Book Name"),
                 QStringLiteral("MRP"),
                 QStringLiteral("10%"),
                 QStringLiteral("ADD"),
                 QStringLiteral("DEPOSIT"),
                 QStringLiteral("REMARK"),
                 QStringLiteral("RETURN DT"),
                 QStringLiteral("REF AMT"),
                 QStringLiteral("RET REM"),
                 QString(),
                 QStringLiteral("ISSUE DATE")};
        widths = {0, 40, 4, 4, 4, 0, 10, 10, 4, 10, 0, 10};
    }
    m_grid->setColumnCount(heads.size());
    ui::setGridHeaders(m_grid, heads, widths);
    int r = 0;
    for (const BankLine& l : m_lines) {
        m_grid->insertRow(r);
        // The row is inserted but gets no cells. Skipping it altogether would shift the rows below
        // it against m_lines.
        if (l.accessionNo <= 0) { // an empty row
            ++r;
            continue;
        }
        QStringList cells{QString::number(l.accessionNo),
                          l.copyText,
                          l.rate.toString(),
                          l.charge.toString(),
                          l.extra.toString(),
                          l.deposit.toString(),
                          l.remark};
        // An open line shows a blank refund instead of a zero, so it differs from a copy returned
        // without a refund.
        if (ret)
            cells << dateText(l.returned) << (l.returned.isValid() ? l.refund.toString() : QString())
                  << l.returnRemark << QString::number(l.lineId) << dateText(l.issued);
        else
            cells << dateText(l.issued);
        for (int c = 0; c < cells.size(); ++c)
            ui::setGridText(m_grid, r, c, cells[c]);
        ++r;
    }
    // The issue screen's total is what its save stores as AMOUNT: the open
    // lines on the grid and the returned lines the voucher keeps.
    Money total = m_returnedDeposits;
    for (const BankLine& l : m_lines)
        if (!ret || !l.returned.isValid())
            total = total + l.deposit;
    if (!ret && !m_lines.isEmpty())
        m_total->setText(total.toString());
}

// Looks up students of the current firm by the typed name and opens the list. The key is the
// SEM_ID of STUDENT_SEM_DETAILS, so a student with several such rows can appear several times.
bool BookBankScreen::searchStudent() {
    // COALESCE is needed because a NULL F_NAME would turn the whole joined text into NULL. The
    // typed text is not among the binds below; it is handed to search as its own argument.
    QString sql = QStringLiteral(
                      "SELECT D.SEM_ID, M.STUDENT_NAME || ', ' || COALESCE(M.F_NAME, '') || ', ' || "
                      "C.COURSE_NAME || ', ' "
                      "|| "
                      "X.SEMESTER_NAME AS LISTDATA FROM STUDENT_SEM_DETAILS D INNER JOIN STUDENT_MASTER M ON "
                      "M.STUDENT_ID "
                      "= "
                      "D.STUDENT_ID INNER JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID "
                      "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID AND C.COURSE_ID = X.COURSE_ID "
                      "WHERE ") +
                  db::Dialect::ciLike(QStringLiteral("M.STUDENT_NAME"), QStringLiteral(":p")) +
                  QStringLiteral(" AND C.UNIVERSITY_ID = :firm");
    QVariantMap binds{{QStringLiteral(":firm"), session().currentFirmId}};
    // A chosen section makes the class condition needless, as the join already ties each section
    // to its course. With neither chosen the whole firm is searched.
    if (ui::comboHasSelection(m_sem)) {
        sql += QStringLiteral(" AND X.SEMESTER_ID = :sec");
        binds.insert(QStringLiteral(":sec"), ui::comboKey(m_sem));
    } else if (ui::comboHasSelection(m_course)) {
        sql += QStringLiteral(" AND C.COURSE_ID = :cls");
        binds.insert(QStringLiteral(":cls"), ui::comboKey(m_course));
    }
    sql += QStringLiteral(" ORDER BY M.STUDENT_NAME NULLS FIRST, D.SEM_ID");
    if (m_studentList->search(sql, ui::comboText(m_student), QStringLiteral("LISTDATA"),
                              QStringLiteral("SEM_ID"), QStringLiteral("No such Student..."), binds))
        return true;
    m_student->setFocus();
    return false;
}

// Serves both a pick from the list and loadVoucher. The box then holds this one student, and
// m_semId is what saveIssue receives.
void BookBankScreen::pickStudent(qint64 semId) {
    loanscreen::holdOne(m_student, loanscreen::memberName(false, semId), semId);
    m_semId = semId;
    const QString caption = circulation::memberCaption(semId, circulation::CaptionFor::BookBank);
    // Without a caption the window keeps the title it has.
    setWindowTitle(caption.isEmpty() ? windowTitle() : caption);
    // The entry is disabled while a voucher is being loaded, so the focus moves on just for a pick
    // made during an issue.
    if (m_mode == Mode::Issue && m_entry->isEnabled())
        m_book->setFocus();
}

bool BookBankScreen::searchCopy() {
    if (m_bookList->search(circulation::copySearchSql(), ui::comboText(m_book), QStringLiteral("AB"),
                           QStringLiteral("ACCESSION_NO"), QStringLiteral("No such Book/Accession No...")))
        return true;
    m_book->setFocus();
    return false;
}

// Makes the copy the single item of the book box and proposes its amounts, which can still be
// typed over before Ins. insertLine later takes the accession number from that item.
void BookBankScreen::pickCopy(qint64 accessionNo) {
    ui::fillCombo(m_book, circulation::copySql(), {{QStringLiteral(":n"), accessionNo}}, QStringLiteral("AB"),
                  QStringLiteral("ACCESSION_NO"));
    ui::selectComboItem(m_book, accessionNo);
    // BOOK_ID numbers the lines within a bill, so the join needs the bill's key as well; on
    // BOOK_ID alone it would also find lines of other bills.
    const Money price = Money::fromVariant(db::SqlQuery::scalar(
        QStringLiteral(
            "SELECT B.RATE_UNIT FROM ACCESSION_MASTER A INNER JOIN BOOK_MASTER B ON B.BOOK_ID = A.BOOK_ID "
            "AND B.BOOK_BILL_ID = A.BOOK_BILL_ID WHERE A.ACCESSION_NO = :n"),
        {{QStringLiteral(":n"), accessionNo}}));
    m_mrp->setText(price.toString());
    m_charge->setText(BookBankWriter::proposedCharge(price).toString());
    // A price of 300 with 20 in the extra box gives a deposit of 320. When the extra is past the
    // bound, the deposit is left as it stands.
    if (typedWithinAmountBound(m_extra->text()))
        m_deposit->setText((price + Money::leading(m_extra->text())).toString());
    m_mrp->setFocus();
}

// Adds the chosen copy to m_lines, not yet to the database. The tests for selection, duplicates,
// single amounts and the total all come before the list is touched, so a refusal leaves the
// voucher unchanged.
bool BookBankScreen::insertLine() {
    // Typed text is not enough: the accession number is the key of a selected item, so the copy
    // has to come from the list.
    if (ui::comboText(m_book).trimmed().isEmpty() || !ui::comboHasSelection(m_book)) {
        if (messages().show(QStringLiteral("Invalid Selection!! Do you want to Correct???"),
                            QStringLiteral("Item not Selected"), MessageService::Icon::Question,
                            MessageService::Buttons::YesNo) == MessageService::Answer::Yes)
            m_book->setFocus();
        return false;
    }
    BankLine l;
    l.accessionNo = ui::comboKey(m_book);
    // In issue mode m_lines has no returned lines, so the comparison is with the copies still out.
    for (const BankLine& had : m_lines)
        if (l.accessionNo > 0 && had.accessionNo == l.accessionNo) {
            messages().show(QStringLiteral("This book is already on the voucher."),
                            QStringLiteral("Item not Selected"), MessageService::Icon::Warning);
            return false;
        }
    // Each amount, and the voucher's total with this book, within the program's bound.
    for (QLineEdit* e : {m_mrp, m_charge, m_extra, m_deposit})
        if (!typedWithinAmountBound(e->text())) {
            messages().show(amountBoundMessage(), QString(), MessageService::Icon::Warning);
            e->setFocus();
            return false;
        }
    // The deposits of returned copies count too, as they remain part of the voucher's amount. MRP,
    // charge and extra are not added.
    Money total = m_returnedDeposits + Money::leading(m_deposit->text());
    for (const BankLine& had : m_lines)
        total = total + had.deposit;
    if (!withinAmountBound(total)) {
        messages().show(QStringLiteral("With book %1 the deposits of the voucher would pass %2 rupees: it "
                                       "is not added.")
                            .arg(ui::comboText(m_book).trimmed(), largestAmountText()),
                        QString(), MessageService::Icon::Warning);
        m_deposit->setFocus();
        return false;
    }
    l.copyText = ui::comboText(m_book);
    l.rate = Money::leading(m_mrp->text());
    l.charge = Money::leading(m_charge->text());
    l.extra = Money::leading(m_extra->text());
    l.deposit = Money::leading(m_deposit->text());
    l.remark = m_remark->text().trimmed();
    l.issued = m_lineDate->date();
    // The empty row of a loaded voucher stays in place and the new line goes after it; linesToSave
    // leaves the empty one out.
    m_lines << l;
    fillGrid();
    // The line is already on the voucher whatever the answer. Yes empties the boxes for the next
    // book; No empties the book box alone, so a second Ins finds no selection.
    if (messages().show(QStringLiteral("Do you want to add more Books???"), QStringLiteral("Book Issue..."),
                        MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) == MessageService::Answer::Yes) {
        clearEntry();
        m_book->setFocus();
    } else {
        m_book->clear();
        m_book->setEditText(QString());
    }
    return true;
}

// row is both the grid row and the index in m_lines. An empty row can be removed in the same way,
// after the same question.
bool BookBankScreen::deleteLine(int row) {
    if (m_mode != Mode::Issue || row < 0 || row >= m_lines.size())
        return false;
    if (messages().show(QStringLiteral("Do you want to delete this Entry.."), QStringLiteral("Confermation"),
                        MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    // The copy goes back on the shelf when the voucher is saved, never before.
    m_lines.removeAt(row);
    fillGrid();
    return true;
}

// Refuses while the last row is still empty, so pressing Down repeatedly does not pile up empty
// rows. The list and the grid each get one row, which keeps their indexes equal without the full
// redraw of fillGrid.
bool BookBankScreen::addEmptyRow() {
    if (m_mode != Mode::Issue || m_lines.isEmpty() || m_lines.last().accessionNo <= 0)
        return false;
    m_lines << BankLine();
    m_grid->insertRow(m_grid->rowCount()); // the cursor stays where it is
    return true;
}

// Remembers the row for insertReturn and proposes its refund: a deposit of 270 with a charge of 25
// proposes 245. An empty row can be chosen here; insertReturn turns it away.
void BookBankScreen::chooseRow(int row) {
    if (m_mode != Mode::Return || row < 0 || row >= m_lines.size())
        return;
    m_chosenRow = row;
    m_refund->setText((m_lines[row].deposit - m_lines[row].charge).toString());
}

// Puts the return date, refund and remark on the chosen line in memory; OnSave writes them. An
// empty date is valid input and takes a recorded return back.
bool BookBankScreen::insertReturn() {
    if (m_mode != Mode::Return)
        return false;
    const QDate returned = m_returnDate->dateOrNull();
    // The limit is the voucher's date in m_date, and a return on that same day passes. An empty
    // return date skips the test.
    if (returned.isValid() && m_date->date().isValid() && returned < m_date->date()) {
        messages().show(QStringLiteral("Return Date Can't be Less then Issue Date"), QStringLiteral("Error"),
                        MessageService::Icon::Critical);
        m_returnDate->setFocus();
        return false;
    }
    // The empty row carries no copy: there is nothing to return in it.
    if (m_chosenRow < 0 || m_chosenRow >= m_lines.size() || m_lines[m_chosenRow].accessionNo <= 0) {
        messages().show(QStringLiteral("Please Select Book to Return..."), QStringLiteral("Book Return..."),
                        MessageService::Icon::Warning);
        return false;
    }
    // Without a return date the refund box is ignored, so its amount need not be checked.
    if (returned.isValid() && !typedWithinAmountBound(m_refund->text())) {
        messages().show(amountBoundMessage(), QString(), MessageService::Icon::Warning);
        m_refund->setFocus();
        return false;
    }
    // A reference, so the assignments below change m_lines itself. Nothing may add or remove lines
    // while it is in use.
    BankLine& l = m_lines[m_chosenRow];
    // A copy that already has a return date takes two questions, this one and the next. A No to
    // either leaves the line as it was.
    if (l.returned.isValid() &&
        messages().show(QStringLiteral("Book already Returned on '") + dateText(l.returned) +
                            QStringLiteral("'. Do you want to Edit..."),
                        QStringLiteral("Book Return..."), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    if (messages().show(QStringLiteral("You have selected '") + l.copyText +
                            QStringLiteral("'. Are you sure..."),
                        QStringLiteral("Book Return..."), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    l.returned = returned;
    // A line without a return date carries no refund: the copy is still out.
    l.refund = returned.isValid() ? Money::leading(m_refund->text()) : Money();
    l.returnRemark = returned.isValid() ? m_remark->text().trimmed() : QString();
    fillGrid();
    // In return mode fillGrid does not touch the labels, so the refund total is rewritten here.
    m_refundTotal->setText(QStringLiteral("Total Refund : ") + totals().refund.toString());
    return true;
}

// Handles Enter in the student and book boxes and Delete and Down in the grid. The comma
// expressions return true whatever the search or deletion gave, so the key counts as used and goes
// no further.
bool BookBankScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && (o == m_student || o == m_student->lineEdit()))
            return searchStudent(), true;
        if (enter && (o == m_book || o == m_book->lineEdit()))
            return searchCopy(), true;
        // Needs an open entry. In return mode deleteLine refuses at once, yet the key is still
        // consumed.
        if (o == m_grid && key == Qt::Key_Delete && m_entry->isEnabled())
            return deleteLine(m_grid->currentRow()), true;
        // Down while the last row holds a copy first adds an empty row, then moves as usual.
        if (o == m_grid && key == Qt::Key_Down && m_entry->isEnabled())
            addEmptyRow();
    }
    // Down gets here as well after its row is added, so the grid can move the cursor onto it.
    return QWidget::eventFilter(o, e);
}

} // namespace telvo::library
