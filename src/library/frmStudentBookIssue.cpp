/*
 * Runs the book issue screen for students and for staff: one constructor builds the form, and
 * staff() chooses the captions, tables and loan lists. Enter in a search box opens a pick list,
 * whose picked signal fills the boxes through pickMember or pickCopy. The screen is either
 * browsing, with the loans frame enabled, or entering, with the entry box enabled; OnLoad sets the
 * first state, OnAdd and OnEdit the second. An edit needs the loan id that loadRow leaves in
 * m_loanId, and Update hands the finished form to the loan writer.
 */
#include "library/frmStudentBookIssue.h"

#include "library/CloseScreen.h"
#include "library/LoanScreenParts.h"
#include "library/PickList.h"
#include "library/StudentCirculation.h"
#include "library/StudentLoanWriter.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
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
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::library {

namespace {
// The module named in the rights checks of Update and OnDelete, which are made for student loans
// alone.
const QString kBookIssueModule = QStringLiteral("STUDENT BOOK ISSUE");
// The title while no member is shown; pickMember replaces it and OnLoad puts it back.
const QString kBookIssueCaption = QStringLiteral("Book Issue...");
using loanscreen::searchBox;
// The three lists share one rectangle, x from 20 to 640 and y from 120 to 380, which must stay
// inside the form size set in the constructor.
PickList* popup(const char* name, QWidget* parent) {
    return loanscreen::pickPopup(name, parent, QRect(20, 120, 620, 260));
}
} // namespace

// Looked up by object name because m_type is private to the base class; findChild returns nullptr
// when no child combo box has that name.
QComboBox* frmStaffBookIssue::issueType() const {
    return findChild<QComboBox*>(QStringLiteral("cboType"));
}

// The order matters: widgets first, then connections, then the entry behaviour, and the screen's
// own event filters after that. OnLoad comes near the end because it touches the lists, the entry
// box and the toolbar.
BookIssueScreen::BookIssueScreen(Borrower borrower, QWidget* parent) : QWidget(parent), m_borrower(borrower) {
    setObjectName(staff() ? QStringLiteral("frmStaffBookIssue") : QStringLiteral("frmStudentBookIssue"));
    setWindowTitle(kBookIssueCaption);
    const QString memberCaption = staff() ? QStringLiteral("Staff :") : QStringLiteral("Student :");
    const QString classCaption = ui::classCaption();
    auto* root = new QVBoxLayout(this);
    // m_type is handed over to be filled in; it stays null without an issue type box, and the
    // check before its connect relies on that. fillMemberGrid repeats the ANO and 60 given here,
    // so change them together.
    m_loans = loanscreen::loansTop(this, root, m_type,
                                   {staff(), "lblCourseSearch", false, QStringLiteral("ANO"), 60});

    m_entry = new QGroupBox(QStringLiteral("Book Issue Entry"), this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    auto* ng = new QGridLayout(m_entry);
    m_course = searchBox("cboCourse", m_entry);
    m_sem = searchBox("cboSem", m_entry);
    m_student = searchBox("cboStudent", m_entry, false);
    m_book = searchBox("cboBook", m_entry, false);
    m_date = new ui::DateEdit(QDate::currentDate(), m_entry);
    m_date->setObjectName(QStringLiteral("dtpDateIssue"));
    m_days = new QLineEdit(QStringLiteral("7"), m_entry);
    m_days->setObjectName(QStringLiteral("txtIssueDays"));
    m_days->setMaxLength(10);
    auto* lblCourse = new QLabel(classCaption, m_entry);
    lblCourse->setObjectName(QStringLiteral("lblCourse"));
    auto* lblSem = new QLabel(ui::sectionCaption(), m_entry);
    lblSem->setObjectName(QStringLiteral("lblSem"));
    ng->addWidget(lblCourse, 0, 0);
    ng->addWidget(m_course, 0, 1);
    ng->addWidget(lblSem, 0, 2);
    ng->addWidget(m_sem, 0, 3);
    ng->addWidget(new QLabel(memberCaption, m_entry), 1, 0);
    ng->addWidget(m_student, 1, 1, 1, 3);
    ng->addWidget(new QLabel(staff() ? QStringLiteral("Book :") : QStringLiteral("Book Name :"), m_entry), 2,
                  0);
    // Hidden, not left out, because searchMember passes both boxes on for staff too. The casts
    // give the braced list a single element type, without which the loop does not compile.
    if (staff()) // staff are found by name or membership number alone
        for (QWidget* w : {static_cast<QWidget*>(m_course), static_cast<QWidget*>(m_sem),
                           static_cast<QWidget*>(lblCourse), static_cast<QWidget*>(lblSem)})
            w->hide();
    ng->addWidget(m_book, 2, 1, 1, 3);
    ng->addWidget(new QLabel(QStringLiteral("Date :"), m_entry), 3, 0);
    ng->addWidget(m_date, 3, 1);
    ng->addWidget(new QLabel(QStringLiteral("Issue Days :"), m_entry), 3, 2);
    ng->addWidget(m_days, 3, 3);
    root->addWidget(m_entry);
    auto* toolbar = new ui::EntryToolbar(this);
    toolbar->setObjectName(QStringLiteral("fratoolbar"));
    root->addWidget(toolbar);
    // Wide enough for the loan grid's columns and the pick lists laid over it.
    resize(720, 600);

    m_searchList = popup("lstSearch", this);
    m_studentList = popup("lstStudent", this);
    m_bookList = popup("lstBook", this);

    // The label of the pick is ignored: pickMember looks the name up by key. The flag tells it
    // whether the search began in the loans frame (false) or in the entry (true).
    connect(m_searchList, &PickList::picked, this,
            [this](const QString&, qint64 key) { pickMember(key, false); });
    connect(m_studentList, &PickList::picked, this,
            [this](const QString&, qint64 key) { pickMember(key, true); });
    connect(m_bookList, &PickList::picked, this, [this](const QString&, qint64 key) { pickCopy(key); });
    // activated reports a choice made by the user, not an index set in code, so filling these
    // boxes from code does not refill the sections.
    connect(m_loans.course, qOverload<int>(&QComboBox::activated), this,
            [this] { loanscreen::fillSections(m_loans.course, m_loans.section); });
    connect(m_course, qOverload<int>(&QComboBox::activated), this,
            [this] { loanscreen::fillSections(m_course, m_sem); });
    // A click loads the loan, while moving through the grid with the arrow keys just enables the
    // buttons; Enter then loads the row reached.
    connect(m_loans.grid, &QTableWidget::cellClicked, this, [this](int row, int) { loadRow(row, false); });
    connect(m_loans.grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && m_loans.grid->rowCount() > 0)
            ui::setButtonsEnabled(this, true);
    });
    ui::installFilterKey(m_days);
    // The days are kept as typed, fractions and all; a number too long to be
    // days (past the whole digits any figure holds) is no valid days either.
    // Checked as the box is left, the focus kept in it with the text typed,
    // and again by the save; valid days show as the number stored.
    const auto refusal = [](const QString& t) {
        // Fractions pass from 1 upwards: 7 and 1.5 are accepted, 0 and 0.5 are refused. The empty
        // string means there is nothing to refuse.
        return !ui::numberTooLarge(t) && ui::floatColumnNumber(t) >= 1
                   ? QString()
                   : QStringLiteral("Please Enter Valid Days");
    };
    ui::refuseTypedText(m_days, refusal);
    ui::showFormOnceLeft(m_days, [refusal](const QString& text) -> std::optional<QString> {
        // No replacement text for refused days, so what was typed stays in the box to be
        // corrected.
        if (!refusal(text).isEmpty())
            return std::nullopt;
        return ui::leadingNumberText(text);
    });
    // One button both starts an entry and saves it; the entering state decides which.
    connect(toolbar->addButton(), &QPushButton::clicked, this, [this] {
        if (ui::isEntering(this))
            Update();
        else
            OnAdd();
    });
    connect(toolbar->editButton(), &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(toolbar->deleteButton(), &QPushButton::clicked, this, [this] { OnDelete(); });
    if (m_type)
        // Another kind of copy: the chosen copy goes, and the member's loans of that kind are shown.
        connect(m_type, qOverload<int>(&QComboBox::activated), this, [this] {
            // Update pairs the copy's number with the kind the box shows at the time of saving, so
            // a number picked under the former kind must not stay behind.
            m_book->clear();
            m_book->setEditText(QString());
            if (ui::comboHasSelection(m_loans.member))
                fillMemberGrid(ui::comboKey(m_loans.member), false);
        });
    connect(toolbar->closeButton(), &QPushButton::clicked, this, [this] { OnClose(); });

    for (QComboBox* c : {m_loans.course, m_course})
        loanscreen::fillClasses(c);
    ui::installEntryBehaviour(this);
    // After the entry behaviour, so Enter in a search box searches instead of moving on.
    for (QComboBox* c : {m_loans.member, m_student, m_book}) {
        // Qt runs the filter installed last first, so this one sees the key ahead of the entry
        // behaviour. The combo box and its line edit are both watched, as the key may arrive at
        // either.
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    m_loans.grid->installEventFilter(this);
    loanscreen::closeOnEscape(this, [this] { OnClose(); });
    OnLoad();
    ui::centerForm(this);
}

// Read from the box at each call and not stored; a method that makes several choices by it takes
// the answer once into a local.
bool BookIssueScreen::specimen() const {
    return loanscreen::specimenChosen(m_type);
}

// The flag switches list, search box, class and section together, so a search in the entry is
// never narrowed by the class of the loans frame. The member arrives later, through the picked
// signal and pickMember.
bool BookIssueScreen::searchMember(bool entryFrame) {
    return loanscreen::searchMember(memberList(entryFrame), entryFrame ? m_student : m_loans.member, staff(),
                                    true, entryFrame ? m_course : m_loans.course,
                                    entryFrame ? m_sem : m_loans.section);
}

bool BookIssueScreen::searchCopy() {
    const bool s = specimen();
    // Statement and key column depend on the same flag and must agree, because the key column
    // supplies the number that pickCopy receives.
    if (m_bookList->search(s ? circulation::specimenCopySearchSql() : circulation::copySearchSql(),
                           ui::comboText(m_book), QStringLiteral("AB"),
                           s ? QStringLiteral("S_ACCESSION_NO") : QStringLiteral("ACCESSION_NO"),
                           QStringLiteral("No such Book/Accession No...")))
        return true;
    // When the search returns false, the focus moves on to the days.
    m_days->setFocus();
    return false;
}

void BookIssueScreen::pickMember(qint64 member, bool entryFrame) {
    const QString name = loanscreen::memberName(staff(), member);
    // Both boxes hold the same member, so one found while browsing is already in the entry box
    // when loadRow selects the borrower there.
    loanscreen::holdOne(m_student, name, member);
    loanscreen::holdOne(m_loans.member, name, member);
    setWindowTitle(staff()
                       ? (entryFrame ? QStringLiteral("ISSUE for : ") : QStringLiteral("ISSUE for ")) + name
                       : circulation::memberCaption(member, circulation::CaptionFor::Issue));
    fillMemberGrid(member, entryFrame);
    // While browsing the entry box is disabled and its book field could not take the focus.
    if (entryFrame)
        m_book->setFocus();
}

// The member's loans: staff see the open loans of the chosen kind; a student
// picked in the entry all his loans, in the frame the open ones.
void BookIssueScreen::fillMemberGrid(qint64 member, bool allLoans) {
    // The last argument of memberLoans has the opposite sense of allLoans: true limits the list to
    // open loans. For staff allLoans has no effect.
    circulation::fillLoanGrid(m_loans.grid,
                              staff() ? circulation::staffLoans(member, specimen(), true)
                                      : circulation::memberLoans(member, !allLoans),
                              QStringLiteral("ANO"), 60);
}

// Fills the box with the copy of this number and selects it; the accession number becomes the
// item's key, which Update later reads back.
void BookIssueScreen::pickCopy(qint64 accessionNo) {
    const bool s = specimen();
    ui::fillCombo(m_book, s ? circulation::specimenCopySql() : circulation::copySql(),
                  {{QStringLiteral(":n"), accessionNo}}, QStringLiteral("AB"),
                  s ? QStringLiteral("S_ACCESSION_NO") : QStringLiteral("ACCESSION_NO"));
    ui::selectComboItem(m_book, accessionNo);
}

// Drops the selections and the typed text but keeps the items in both boxes. The days end up
// empty, so OnAdd sets its default after this call.
void BookIssueScreen::clearEntries() {
    m_book->setCurrentIndex(-1);
    m_book->setEditText(QString());
    m_student->setCurrentIndex(-1);
    m_student->setEditText(QString());
    m_date->setDate(QDate::currentDate());
    m_days->clear();
    // Without this the next save could compare typed days with the figure of a loan loaded
    // earlier.
    m_storedDays = QVariant();
}

// Back to browsing: the loans frame can be used, the entry cannot, and open pick lists are hidden.
// The values in the entry stay, so Update and OnClose call clearEntries first.
void BookIssueScreen::OnLoad() {
    ui::setEntryCaptions(this, false);
    ui::setToolbarState(this, true);
    m_entry->setEnabled(false);
    m_loans.frame->setEnabled(true);
    for (PickList* l : {m_searchList, m_studentList, m_bookList})
        l->hide();
    m_date->setDate(QDate::currentDate());
    setWindowTitle(kBookIssueCaption);
    // The constructor calls this before the form is shown, when there is no focus to give.
    if (isVisible())
        ui::findButton(this, QStringLiteral("cmdadd"))->setFocus();
}

void BookIssueScreen::OnAdd() {
    ui::setEntryCaptions(this, true);
    ui::setToolbarState(this, true);
    m_entry->setEnabled(true);
    m_loans.frame->setEnabled(false);
    // Update reads this flag twice: to choose the right to ask for and to choose between issue and
    // change.
    m_adding = true;
    m_loanId = 0;
    clearEntries();
    m_days->setText(QStringLiteral("7"));
    m_date->setFocus();
}

// Takes the loan id from the grid row but reads the loan itself from the database, so the entry
// shows the stored values and not the cell texts.
void BookIssueScreen::loadRow(int row, bool anyLoan) {
    if (row < 0 || row >= m_loans.grid->rowCount())
        return;
    // Column 5 of the loan grid holds the accession number.
    const qint64 accessionNo = ui::gridText(m_loans.grid, row, 5).toLongLong();
    pickCopy(accessionNo);
    // pickCopy has just selected the copy; the selection is taken back until the query below
    // confirms that the loan may be loaded. The item stays in the box for selectComboItem to find.
    m_book->setCurrentIndex(-1);
    const qint64 loanId = ui::gridRowData(m_loans.grid, row);
    db::SqlQuery q(staff() ? QStringLiteral("SELECT SNO AS MEMBER, ACCESSION_NO, DATE_ISSUE, DAYS_ISSUE, "
                                            "RETURN_DATE FROM EMPLOYEE_BOOK_ISSUE WHERE BOOK_ISSUE_ID = :id")
                           : QStringLiteral("SELECT SEM_ID AS MEMBER, ACCESSION_NO, DATE_ISSUE, DAYS_ISSUE, "
                                            "RETURN_DATE FROM STUDENT_BOOK_ISSUE WHERE BOOK_ISSUE_ID = :id"));
    q.bind(QStringLiteral(":id"), loanId).exec();
    // With anyLoan false a loan that has a return date is passed over, and its values do not reach
    // the entry.
    if (q.next() && (anyLoan || q.isNull(QStringLiteral("RETURN_DATE")))) {
        ui::selectComboItem(m_student, q.integer(QStringLiteral("MEMBER")));
        ui::selectComboItem(m_book, q.integer(QStringLiteral("ACCESSION_NO")));
        const QDate d = q.date(QStringLiteral("DATE_ISSUE"));
        // The date box needs a valid date, so a loan stored without one shows 1 January 2001.
        m_date->setDate(d.isValid() ? d : QDate(2001, 1, 1));
        // Kept beside the text in the box so that Update can write back the exact stored number if
        // the text was not changed.
        m_storedDays = q.value(QStringLiteral("DAYS_ISSUE"));
        m_days->setText(q.isNull(QStringLiteral("DAYS_ISSUE")) ? QString()
                                                               : ui::storedNumberText(m_storedDays));
        m_loanId = loanId;
    }
    ui::setButtonsEnabled(this, true);
}

// Clears nothing, since the entry already holds what loadRow put there. If no loan was loaded,
// m_loanId is 0 and Update refuses the save.
void BookIssueScreen::OnEdit() {
    ui::setEntryCaptions(this, true);
    ui::setToolbarState(this, true);
    m_entry->setEnabled(true);
    m_loans.frame->setEnabled(false);
    m_date->setFocus();
    m_adding = false;
}

// Checks the form first, then the right, then writes; if any of these fails the screen stays in
// the entry with its values.
bool BookIssueScreen::Update() {
    if (!ui::validateForm(this))
        return false;
    // Students' loans ask the add or edit right; staff loans are covered by the right to open the screen.
    if (!staff()) {
        if (!rights::allowed(kBookIssueModule, m_adding ? rights::Add : rights::Edit, kBookIssueModule))
            return false;
    }
    Loan loan;
    loan.specimen = specimen();
    // Text typed without a pick is no selection and gives 0, as does an empty box; the same holds
    // for the copy.
    loan.member = ui::comboHasSelection(m_student) ? ui::comboKey(m_student) : 0;
    loan.accessionNo = ui::comboHasSelection(m_book) ? ui::comboKey(m_book) : 0;
    loan.issued = m_date->date();
    // The days stored go back as stored (a NaN or an infinity another tool
    // stored) while the box shows them; typed days are read as typed.
    loan.days = ui::showsStoredNumber(m_days->text(), m_storedDays) ? m_storedDays.toDouble()
                                                                    : ui::floatColumnNumber(m_days->text());
    // The check for a missing loan id throws inside the callback, so it reaches writeLoan in the
    // same way as a refusal by the writer.
    const bool written = loanscreen::writeLoan(
        [&] {
            LoanWriter writer(staff() ? Borrowers::staff() : Borrowers::students());
            if (m_adding)
                writer.issue(loan);
            else if (m_loanId > 0)
                writer.change(m_loanId, loan);
            else
                throw LoanRefused(QStringLiteral("Choose the loan to change in the grid first."));
        },
        QString());
    if (!written)
        return false;
    clearEntries();
    OnLoad();
    return true;
}

// Works on the grid's current row, not on the loan in the entry, and asks for confirmation before
// deleting.
bool BookIssueScreen::OnDelete() {
    if (!staff()) {
        if (!rights::allowed(kBookIssueModule, rights::Delete, kBookIssueModule))
            return false;
    }
    const int row = m_loans.grid->currentRow();
    if (row < 0 || row >= m_loans.grid->rowCount())
        return false;
    if (messages().show(
            QStringLiteral("Are you sure to Delete '%1'").arg(ui::gridText(m_loans.grid, row, 0).trimmed()),
            QStringLiteral("Delete Prompt"), MessageService::Icon::Question,
            MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    // Read before the row is removed, while the index still points to this loan.
    const qint64 loanId = ui::gridRowData(m_loans.grid, row);
    try {
        // Both failures return before removeRow, so a loan that could not be deleted stays in the
        // grid.
        LoanWriter(staff() ? Borrowers::staff() : Borrowers::students()).remove(loanId);
    } catch (const LoanRefused& e) {
        messages().show(e.message(), QString(), MessageService::Icon::Critical);
        return false;
    } catch (const db::DbError& e) {
        messages().show(e.description(), QString(), MessageService::Icon::Critical);
        return false;
    }
    m_loans.grid->removeRow(row);
    // The deleted loan may be the one loaded; its id is dropped so that a later edit is refused
    // and does not address a loan that is gone.
    if (m_loanId == loanId)
        m_loanId = 0;
    OnLoad();
    return true;
}

// During an entry this cancels and keeps the screen open; a second call closes it. Escape takes
// the same path.
void BookIssueScreen::OnClose() {
    if (ui::isEntering(this)) {
        clearEntries();
        OnLoad();
        return;
    }
    closeScreen(this);
}

// Returning true consumes the key, so it does not also move the focus on. The comma expressions
// discard the search result for that reason: Enter counts as handled whether or not something was
// found.
bool BookIssueScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        auto is = [o](QComboBox* c) { return o == c || o == c->lineEdit(); };
        if (enter && is(m_loans.member))
            return searchMember(false), true;
        if (enter && is(m_student))
            return searchMember(true), true;
        if (enter && is(m_book))
            return searchCopy(), true;
        if (o == m_loans.grid && enter) {
            // Enter passes true, so it also loads a returned loan, which a click does not.
            loadRow(m_loans.grid->currentRow(), true);
            return true;
        }
        if (o == m_loans.grid && key == Qt::Key_Delete) {
            OnDelete();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace telvo::library
