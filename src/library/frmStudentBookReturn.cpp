/*
 * Takes back lent books from students and staff. pickMember lists the member's open loans, showRow
 * or loadRow copies the chosen one into the entry and keeps its id in m_loanId, OnAdd opens the
 * entry for the return date and fine, and Update writes both through the loan writer. The Return
 * button stays disabled until a row is chosen, and it serves as Save while an entry is open.
 * Saving or cancelling disables it again, so each return starts from a row of the grid.
 */
#include "library/frmStudentBookReturn.h"

#include "library/CloseScreen.h"
#include "library/LoanScreenParts.h"
#include "library/PickList.h"
#include "library/StudentCirculation.h"
#include "library/StudentLoanWriter.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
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

namespace {
using loanscreen::searchBox;
} // namespace

// Only the return date and the fine are meant for typing; the member, book, issue date and days
// come from the chosen loan and are disabled or read-only.
BookReturnScreen::BookReturnScreen(Borrower borrower, QWidget* parent)
    : QWidget(parent), m_borrower(borrower) {
    setObjectName(staff() ? QStringLiteral("frmStaffBookReturn") : QStringLiteral("frmStudentBookReturn"));
    setWindowTitle(staff() ? QStringLiteral("Book Return") : QStringLiteral("Book Return..."));
    auto* root = new QVBoxLayout(this);
    // The empty string and the 100 are passed to fillLoanGrid again in pickMember and Update; keep
    // the three places alike.
    m_loans = loanscreen::loansTop(this, root, m_type, {staff(), "lblCourse", true, QString(), 100});

    m_entry = new QGroupBox(QStringLiteral("Book Return Entry"), this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    auto* ng = new QGridLayout(m_entry);
    auto* dateFrame = new QGroupBox(m_entry);
    dateFrame->setObjectName(QStringLiteral("fraDate"));
    auto* dl = new QHBoxLayout(dateFrame);
    m_issued = new ui::DateEdit(dateFrame);
    m_issued->setObjectName(QStringLiteral("txtIssueDate"));
    dl->addWidget(m_issued);
    // Disabling the frame disables the date box in it, which still shows its date.
    dateFrame->setEnabled(false);
    m_days = new QLineEdit(m_entry);
    m_days->setObjectName(QStringLiteral("txtDaysIssue"));
    m_days->setReadOnly(true);
    m_student = searchBox("cboStudent", m_entry);
    m_student->setEnabled(false);
    m_book = searchBox("cboBook", m_entry);
    m_book->setEnabled(false);
    m_return = new ui::DateEdit(QDate::currentDate(), m_entry);
    m_return->setObjectName(QStringLiteral("dtpDate"));
    m_fine = new QLineEdit(m_entry);
    m_fine->setObjectName(QStringLiteral("txtFineAmount"));
    ui::showFigureOnceLeft(m_fine, Money::kPlaces); // the fine stored, to the paisa
    m_info = new QLabel(m_entry);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    ng->addWidget(new QLabel(QStringLiteral("Member Name :"), m_entry), 0, 0);
    ng->addWidget(m_student, 0, 1, 1, 3);
    ng->addWidget(new QLabel(QStringLiteral("Book Name :"), m_entry), 1, 0);
    ng->addWidget(m_book, 1, 1, 1, 3);
    ng->addWidget(new QLabel(QStringLiteral("Date Issue :"), m_entry), 2, 0);
    ng->addWidget(dateFrame, 2, 1);
    ng->addWidget(new QLabel(QStringLiteral("Days Issue :"), m_entry), 2, 2);
    ng->addWidget(m_days, 2, 3);
    ng->addWidget(new QLabel(QStringLiteral("Date Return :"), m_entry), 3, 0);
    ng->addWidget(m_return, 3, 1);
    ng->addWidget(new QLabel(QStringLiteral("Fine Amount :"), m_entry), 3, 2);
    ng->addWidget(m_fine, 3, 3);
    ng->addWidget(m_info, 4, 0, 1, 4);
    root->addWidget(m_entry);

    auto* toolbar = new QHBoxLayout;
    m_returnButton = new QPushButton(QStringLiteral("&Return"), this);
    m_returnButton->setObjectName(QStringLiteral("cmdadd"));
    m_closeButton = new QPushButton(QStringLiteral("&Close"), this);
    m_closeButton->setObjectName(QStringLiteral("cmdclose"));
    toolbar->addStretch();
    toolbar->addWidget(m_returnButton);
    toolbar->addWidget(m_closeButton);
    root->addLayout(toolbar);
    // Wide enough for the loan grid's columns and the pick list laid over it.
    resize(720, 600);

    // The list covers x from 20 to 640 and y from 60 to 320, within the form size set above.
    m_list = loanscreen::pickPopup("lstSearch", this, QRect(20, 60, 620, 260));
    connect(m_list, &PickList::picked, this, [this](const QString&, qint64 key) { pickMember(key); });
    connect(m_loans.course, qOverload<int>(&QComboBox::activated), this,
            [this] { loanscreen::fillSections(m_loans.course, m_loans.section); });
    // Any move of the current cell fills the entry from the grid's own texts, without a query. A
    // click or Enter goes further and reads the loan from the database.
    connect(m_loans.grid, &QTableWidget::currentCellChanged, this, [this](int row) { showRow(row); });
    connect(m_loans.grid, &QTableWidget::cellClicked, this, [this](int row, int) { loadRow(row); });
    // Keeps the late notice in step with the date while the user changes it.
    connect(m_return, &QDateEdit::dateChanged, this, [this] { showNotice(); });
    ui::installAmountBox(m_fine, true);
    connect(m_returnButton, &QPushButton::clicked, this, [this] {
        if (ui::isEntering(this))
            Update();
        else
            OnAdd();
    });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { OnClose(); });

    loanscreen::fillClasses(m_loans.course);
    ui::installEntryBehaviour(this);
    // Installed after the entry behaviour because Qt asks the newest filter first; otherwise Enter
    // could move the focus on before the search sees it.
    m_loans.member->installEventFilter(this);
    m_loans.member->lineEdit()->installEventFilter(this);
    m_loans.grid->installEventFilter(this);
    loanscreen::closeOnEscape(this, [this] { OnClose(); });
    OnLoad();
    m_return->setDate(QDate::currentDate());
    // OnLoad leaves the enabled state of this button alone, so it is set here: no loan is chosen
    // yet.
    m_returnButton->setEnabled(false);
    ui::centerForm(this);
}

bool BookReturnScreen::specimen() const {
    return loanscreen::specimenChosen(m_type);
}

// Starts the search with the boxes of the loans frame; the chosen member comes back through the
// picked signal to pickMember.
bool BookReturnScreen::searchMember() {
    return loanscreen::searchMember(m_list, m_loans.member, staff(), false, m_loans.course, m_loans.section);
}

void BookReturnScreen::pickMember(qint64 member) {
    const QString name = loanscreen::memberName(staff(), member);
    // The entry box gets the member too, because showRow does not set it and the confirmation in
    // Update names the member from it.
    for (QComboBox* c : {m_student, m_loans.member})
        loanscreen::holdOne(c, name, member);
    setWindowTitle(staff() ? QStringLiteral("ISSUE for ") + name
                           : circulation::memberCaption(member, circulation::CaptionFor::Return));
    // Open loans for both borrowers; for staff they are also limited to the kind of book chosen in
    // the type box.
    const QList<circulation::LoanLine> loans =
        staff() ? circulation::staffLoans(member, specimen(), true) : circulation::memberLoans(member, true);
    circulation::fillLoanGrid(m_loans.grid, loans, QString(), 100);
    // The id may belong to the former member's loan. Update refuses 0, so a row of the new list
    // has to be chosen first.
    m_loanId = 0;
    // With no rows neither showRow nor loadRow can run, so the button and the old figures are
    // reset here.
    if (loans.isEmpty()) {
        m_returnButton->setEnabled(false);
        clearEntries();
    }
}

// Copies the row into the entry: column 0 is the book, 1 the issue date, 2 the days and 5 the
// accession number, while the loan id is the row's data. A change to the grid's columns must be
// followed here.
void BookReturnScreen::showRow(int row) {
    if (row < 0 || row >= m_loans.grid->rowCount())
        return;
    // The notice belongs to the loan shown before; OnAdd works it out anew.
    m_info->hide();
    m_book->clear();
    m_book->addItem(ui::gridText(m_loans.grid, row, 0), ui::gridText(m_loans.grid, row, 5).toLongLong());
    m_book->setCurrentIndex(0);
    m_issued->setDateText(ui::gridText(m_loans.grid, row, 1));
    m_days->setText(ui::gridText(m_loans.grid, row, 2).trimmed());
    m_loanId = ui::gridRowData(m_loans.grid, row);
    m_returnButton->setEnabled(true);
}

// Replaces the grid texts with the stored values of the loan and adds the fine, which showRow does
// not fill.
void BookReturnScreen::loadRow(int row) {
    if (row < 0 || row >= m_loans.grid->rowCount())
        return;
    const qint64 loanId = ui::gridRowData(m_loans.grid, row);
    const bool s = specimen();
    ui::fillCombo(m_book, s ? circulation::specimenCopySql() : circulation::copySql(),
                  {{QStringLiteral(":n"), ui::gridText(m_loans.grid, row, 5).toLongLong()}},
                  QStringLiteral("AB"),
                  s ? QStringLiteral("S_ACCESSION_NO") : QStringLiteral("ACCESSION_NO"));
    // Table and member column differ between the borrowers; the alias MEMBER lets the code below
    // read either result the same way. Just these fixed names are put into the text, while the id
    // is bound.
    db::SqlQuery q(
        QStringLiteral("SELECT %1 AS MEMBER, ACCESSION_NO, DATE_ISSUE, DAYS_ISSUE, FINE_AMOUNT FROM %2 "
                       "WHERE BOOK_ISSUE_ID = :id AND RETURN_DATE IS NULL")
            .arg(staff() ? QStringLiteral("SNO") : QStringLiteral("SEM_ID"),
                 staff() ? QStringLiteral("EMPLOYEE_BOOK_ISSUE") : QStringLiteral("STUDENT_BOOK_ISSUE")));
    q.bind(QStringLiteral(":id"), loanId).exec();
    if (q.next()) {
        ui::selectComboItem(m_student, q.integer(QStringLiteral("MEMBER")));
        ui::selectComboItem(m_book, q.integer(QStringLiteral("ACCESSION_NO")));
        const QDate d = q.date(QStringLiteral("DATE_ISSUE"));
        // A missing issue date shows as 1 January 2001, which OnAdd then uses as the earliest
        // return date.
        m_issued->setDate(d.isValid() ? d : QDate(2001, 1, 1));
        m_days->setText(q.isNull(QStringLiteral("DAYS_ISSUE"))
                            ? QString()
                            : ui::storedNumberText(q.value(QStringLiteral("DAYS_ISSUE"))));
        // The fine is stored as a whole number of paise, so 1250 means 12.50 rupees; a null leaves
        // the box empty.
        m_fine->setText(q.isNull(QStringLiteral("FINE_AMOUNT"))
                            ? QString()
                            : Money::fromPaise(q.integer(QStringLiteral("FINE_AMOUNT"))).toString());
        // The staff return date keeps the last one chosen from loan to loan.
        if (!staff())
            m_return->setDate(QDate::currentDate());
        m_loanId = loanId;
    }
    m_returnButton->setEnabled(true);
}

// Empties the fine, days and notice but leaves the book, member and dates as they are.
void BookReturnScreen::clearEntries() {
    m_fine->clear();
    m_days->clear();
    m_info->clear();
}

// Returns to browsing without clearing the entry or changing whether Return is enabled; the
// callers do that themselves.
void BookReturnScreen::OnLoad() {
    m_returnButton->setText(QStringLiteral("&Return"));
    m_closeButton->setText(QStringLiteral("&Close"));
    m_entry->setEnabled(false);
    m_loans.frame->setEnabled(true);
    m_list->hide();
    if (isVisible() && m_returnButton->isEnabled())
        m_returnButton->setFocus();
}

// Expects a loan to have been chosen, since the limits below come from its issue date. The fine
// shown by loadRow is cleared, so the fine to be saved is typed for this return.
void BookReturnScreen::OnAdd() {
    m_returnButton->setText(QStringLiteral("&Save"));
    m_closeButton->setText(QStringLiteral("&Cancel"));
    m_entry->setEnabled(true);
    m_loans.frame->setEnabled(false);
    m_fine->clear();
    // No return before the issue date; a later date than today may be chosen.
    m_return->setMinimumDate(m_issued->date());
    // For a book issued on 10 March, a return date left at 5 March is raised to 10 March.
    if (m_return->date() < m_issued->date())
        m_return->setDate(m_issued->date());
    // Called directly because dateChanged stays silent when the date did not change.
    showNotice();
    m_return->setFocus();
}

// Works out the late days from the issue date, the return date and the days allowed, and hides the
// label when there is no text. The result is for display: Update passes neither the late days nor
// a fine derived from them to the writer.
void BookReturnScreen::showNotice() {
    const double late = daysLate(m_issued->date(), m_return->date(), ui::floatColumnNumber(m_days->text()));
    const QString text = lateNotice(staff() ? Borrowers::staff() : Borrowers::students(), m_issued->date(),
                                    m_return->date(), late);
    m_info->setText(text);
    m_info->setVisible(!text.isEmpty());
}

bool BookReturnScreen::Update() {
    // A fine past the bound (kept as typed) is refused before anything is asked or read.
    if (!ui::amountBoxesWithinBound({m_fine}))
        return false;
    // The question takes its names from the entry boxes, so it must come before anything is
    // cleared.
    if (messages().show(QStringLiteral("Are you sure to return %1, issued to %2?")
                            .arg(ui::comboText(m_book), ui::comboText(m_student)),
                        QStringLiteral("Confirmation"), MessageService::Icon::None,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    const bool written = loanscreen::writeLoan(
        [&] {
            // Thrown inside the callback so that writeLoan receives it like a refusal raised by
            // the writer itself.
            if (m_loanId <= 0)
                throw LoanRefused(QStringLiteral("Error in saving data"));
            LoanWriter(staff() ? Borrowers::staff() : Borrowers::students())
                .giveBack(m_loanId, m_return->date(), Money::leading(m_fine->text()));
        },
        QStringLiteral("Error Prompt"));
    // After a failure the entry stays open with the date and fine as typed, ready for another try.
    if (!written)
        return false;
    clearEntries();
    // The list still contains the loan just returned, so it is emptied; the member is searched
    // again for a further return.
    circulation::fillLoanGrid(m_loans.grid, {}, QString(), 100);
    m_loanId = 0;
    m_returnButton->setEnabled(false);
    // The minimum came from this loan's issue date. Left in place, it would keep the date box from
    // taking an earlier date for the next loan.
    m_return->setMinimumDate(QDate(1900, 1, 1));
    OnLoad();
    return true;
}

// Cancels an open entry, or closes the screen when there is none; Escape does the same.
void BookReturnScreen::OnClose() {
    if (ui::isEntering(this)) {
        OnLoad();
        clearEntries();
        // The row stays current after a cancel, so showRow does not run again by itself; a click
        // or Enter on the row reloads the days and enables the button.
        m_returnButton->setEnabled(false);
        m_return->setMinimumDate(QDate(1900, 1, 1));
        return;
    }
    closeScreen(this);
}

// Enter searches in the member box and loads the current row in the grid. Returning true keeps the
// key from the widget and from the filters installed earlier.
bool BookReturnScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && (o == m_loans.member || o == m_loans.member->lineEdit()))
            return searchMember(), true;
        if (enter && o == m_loans.grid) {
            loadRow(m_loans.grid->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace telvo::library
