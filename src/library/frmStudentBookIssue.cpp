#include "library/frmStudentBookIssue.h"

#include "library/CloseScreen.h"
#include "library/PickList.h"
#include "library/StudentCirculation.h"
#include "library/StudentLoanWriter.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EditionCaptions.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MasterScreen.h"
#include "security/RoleManager.h"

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
const QString kModule = QStringLiteral("STUDENT BOOK ISSUE");
const QString kCaption = QStringLiteral("Book Issue...");
const QString kLibraryBooks = QStringLiteral("Library Books");
const QString kSpecimenBooks = QStringLiteral("Specimen Books");

QComboBox* combo(const char* name, QWidget* parent, bool dropDown = true) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    if (!dropDown)
        c->setStyleSheet(QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
    return c;
}
PickList* popup(const char* name, QWidget* parent) {
    auto* l = new PickList(QLatin1String(name), parent);
    l->setStyleSheet(QStringLiteral("background-color: rgb(255,255,192); color: black;"));
    l->setGeometry(20, 120, 620, 260);
    return l;
}
void holdOne(QComboBox* box, const QString& text, qint64 key) {
    box->clear();
    box->addItem(text, key);
    ui::selectComboItem(box, key);
}
} // namespace

QComboBox* frmStaffBookIssue::issueType() const {
    return findChild<QComboBox*>(QStringLiteral("cboType"));
}

BookIssueScreen::BookIssueScreen(Borrower borrower, QWidget* parent) : QWidget(parent), m_borrower(borrower) {
    setObjectName(staff() ? QStringLiteral("frmStaffBookIssue") : QStringLiteral("frmStudentBookIssue"));
    setWindowTitle(kCaption);
    const QString memberCaption = staff() ? QStringLiteral("Staff :") : QStringLiteral("Student :");
    const QString classCaption = ui::classCaption();
    auto* root = new QVBoxLayout(this);
    if (staff()) {
        // The kind of copy, outside both frames: it can be changed at any time.
        m_type = new QComboBox(this);
        m_type->setObjectName(QStringLiteral("cboType"));
        m_type->addItems({kLibraryBooks, kSpecimenBooks});
        root->addWidget(m_type, 0, Qt::AlignLeft);
    }

    m_existing = new QGroupBox(QStringLiteral("Existing Books"), this);
    m_existing->setObjectName(QStringLiteral("fraExisting"));
    auto* eg = new QGridLayout(m_existing);
    m_courseSearch = combo("cboCourseSearch", m_existing);
    m_semSearch = combo("cboSemSearch", m_existing);
    m_search = combo("cboSearch", m_existing, false);
    auto* lblCourseSearch = new QLabel(classCaption, m_existing);
    lblCourseSearch->setObjectName(QStringLiteral("lblCourseSearch"));
    eg->addWidget(lblCourseSearch, 0, 0);
    eg->addWidget(m_courseSearch, 0, 1);
    eg->addWidget(m_semSearch, 0, 2);
    eg->addWidget(new QLabel(memberCaption, m_existing), 0, 3);
    eg->addWidget(m_search, 0, 4);
    eg->setColumnStretch(4, 1);
    m_grid = new QTableWidget(m_existing);
    m_grid->setObjectName(QStringLiteral("flexBook"));
    ui::makeListGrid(m_grid);
    m_grid->verticalHeader()->hide();
    circulation::fillLoanGrid(m_grid, {}, QStringLiteral("ANO"), 60);
    eg->addWidget(m_grid, 1, 0, 1, 5);
    root->addWidget(m_existing, 1);

    m_entry = new QGroupBox(QStringLiteral("Book Issue Entry"), this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    auto* ng = new QGridLayout(m_entry);
    m_course = combo("cboCourse", m_entry);
    m_sem = combo("cboSem", m_entry);
    m_student = combo("cboStudent", m_entry, false);
    m_book = combo("cboBook", m_entry, false);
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
    if (staff()) // staff are found by name or membership number alone
        for (QWidget* w :
             {static_cast<QWidget*>(m_courseSearch), static_cast<QWidget*>(m_semSearch),
              static_cast<QWidget*>(lblCourseSearch), static_cast<QWidget*>(m_course),
              static_cast<QWidget*>(m_sem), static_cast<QWidget*>(lblCourse), static_cast<QWidget*>(lblSem)})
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

    connect(m_searchList, &PickList::picked, this,
            [this](const QString&, qint64 key) { pickMember(key, false); });
    connect(m_studentList, &PickList::picked, this,
            [this](const QString&, qint64 key) { pickMember(key, true); });
    connect(m_bookList, &PickList::picked, this, [this](const QString&, qint64 key) { pickCopy(key); });
    connect(m_courseSearch, qOverload<int>(&QComboBox::activated), this,
            [this] { fillSections(m_courseSearch, m_semSearch); });
    connect(m_course, qOverload<int>(&QComboBox::activated), this, [this] { fillSections(m_course, m_sem); });
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { loadRow(row, false); });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && m_grid->rowCount() > 0)
            ui::setButtonsEnabled(this, true);
    });
    ui::installFilterKey(m_days);
    connect(m_days, &QLineEdit::editingFinished, this,
            [this] { m_days->setText(ui::leadingNumberText(m_days->text())); });
    ui::setFieldValidation(m_days, [this] {
        if (ui::leadingNumber(m_days->text()) >= 1)
            return true;
        messages().show(QStringLiteral("Please Enter Valid Days"), QString());
        return false;
    });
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
            m_book->clear();
            m_book->setEditText(QString());
            if (ui::comboHasSelection(m_search))
                fillMemberGrid(ui::comboKey(m_search), false);
        });
    connect(toolbar->closeButton(), &QPushButton::clicked, this, [this] { OnClose(); });

    const QString classes = QStringLiteral(
        "SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = :firm ORDER BY COURSE_NAME");
    for (QComboBox* c : {m_courseSearch, m_course}) {
        ui::fillCombo(c, classes, {{QStringLiteral(":firm"), session().currentFirmId}},
                      QStringLiteral("COURSE_NAME"), QStringLiteral("COURSE_ID"));
        c->setCurrentIndex(-1);
    }
    ui::installEntryBehaviour(this);
    // After the entry behaviour, so Enter in a search box searches instead of moving on.
    for (QComboBox* c : {m_search, m_student, m_book}) {
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    m_grid->installEventFilter(this);
    OnLoad();
    ui::centerForm(this);
}

void BookIssueScreen::fillSections(QComboBox* course, QComboBox* section) {
    ui::fillCombo(
        section,
        QStringLiteral("SELECT X.SEMESTER_ID, C.COURSE_NAME || '-' || X.SEMESTER_NAME AS C_S "
                       "FROM SEMESTER_MASTER X INNER JOIN COURSE_MASTER C ON C.COURSE_ID = X.COURSE_ID "
                       "WHERE C.COURSE_ID = :c ORDER BY C.COURSE_NAME, X.SEMESTER_NAME"),
        {{QStringLiteral(":c"), ui::comboKey(course)}}, QStringLiteral("C_S"), QStringLiteral("SEMESTER_ID"));
    section->setCurrentIndex(-1);
}

bool BookIssueScreen::specimen() const {
    return m_type && m_type->currentText() == kSpecimenBooks;
}

bool BookIssueScreen::searchMember(bool entryFrame) {
    QComboBox* box = entryFrame ? m_student : m_search;
    PickList* list = memberList(entryFrame);
    if (staff()) {
        if (list->search(circulation::staffMemberSearchSql(false), box->currentText(),
                         QStringLiteral("LISTDATA"), QStringLiteral("SNO"),
                         QStringLiteral("No such Staff...")))
            return true;
        box->setFocus();
        return false;
    }
    QComboBox* course = entryFrame ? m_course : m_courseSearch;
    QComboBox* section = entryFrame ? m_sem : m_semSearch;
    const circulation::Search s =
        circulation::memberSearch(true, ui::comboHasSelection(course) ? ui::comboKey(course) : 0,
                                  ui::comboHasSelection(section) ? ui::comboKey(section) : 0);
    if (list->search(s.sql, box->currentText(), QStringLiteral("LISTDATA"), QStringLiteral("SEM_ID"),
                     QStringLiteral("No such Student..."), s.binds))
        return true;
    box->setFocus();
    return false;
}

bool BookIssueScreen::searchCopy() {
    const bool s = specimen();
    if (m_bookList->search(s ? circulation::specimenCopySearchSql() : circulation::copySearchSql(),
                           m_book->currentText(), QStringLiteral("AB"),
                           s ? QStringLiteral("S_ACCESSION_NO") : QStringLiteral("ACCESSION_NO"),
                           QStringLiteral("No such Book/Accession No...")))
        return true;
    m_days->setFocus();
    return false;
}

void BookIssueScreen::pickMember(qint64 member, bool entryFrame) {
    const QString name =
        db::SqlQuery::scalar(
            staff() ? QStringLiteral("SELECT NAME FROM EMPLOYEE_MASTER WHERE SNO = :s")
                    : QStringLiteral("SELECT M.STUDENT_NAME FROM STUDENT_SEM_DETAILS D INNER JOIN "
                                     "STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID WHERE D.SEM_ID = :s"),
            {{QStringLiteral(":s"), member}})
            .toString();
    holdOne(m_student, name, member);
    holdOne(m_search, name, member);
    setWindowTitle(staff()
                       ? (entryFrame ? QStringLiteral("ISSUE for : ") : QStringLiteral("ISSUE for ")) + name
                       : circulation::memberCaption(member, circulation::CaptionFor::Issue));
    fillMemberGrid(member, entryFrame);
    if (entryFrame)
        m_book->setFocus();
}

// The member's loans: staff see the open loans of the chosen kind; a student
// picked in the entry all his loans, in the frame the open ones.
void BookIssueScreen::fillMemberGrid(qint64 member, bool allLoans) {
    circulation::fillLoanGrid(m_grid,
                              staff() ? circulation::staffLoans(member, specimen(), true)
                                      : circulation::memberLoans(member, !allLoans),
                              QStringLiteral("ANO"), 60);
}

void BookIssueScreen::pickCopy(qint64 accessionNo) {
    const bool s = specimen();
    ui::fillCombo(m_book, s ? circulation::specimenCopySql() : circulation::copySql(),
                  {{QStringLiteral(":n"), accessionNo}}, QStringLiteral("AB"),
                  s ? QStringLiteral("S_ACCESSION_NO") : QStringLiteral("ACCESSION_NO"));
    ui::selectComboItem(m_book, accessionNo);
}

void BookIssueScreen::clearEntries() {
    m_book->setCurrentIndex(-1);
    m_book->setEditText(QString());
    m_student->setCurrentIndex(-1);
    m_student->setEditText(QString());
    m_date->setDate(QDate::currentDate());
    m_days->clear();
}

void BookIssueScreen::OnLoad() {
    ui::setEntryCaptions(this, false);
    ui::setToolbarState(this, true);
    m_entry->setEnabled(false);
    m_existing->setEnabled(true);
    for (PickList* l : {m_searchList, m_studentList, m_bookList})
        l->hide();
    m_date->setDate(QDate::currentDate());
    setWindowTitle(kCaption);
    if (isVisible())
        ui::findButton(this, QStringLiteral("cmdadd"))->setFocus();
}

void BookIssueScreen::OnAdd() {
    ui::setEntryCaptions(this, true);
    ui::setToolbarState(this, true);
    m_entry->setEnabled(true);
    m_existing->setEnabled(false);
    m_adding = true;
    m_loanId = 0;
    clearEntries();
    m_days->setText(QStringLiteral("7"));
    m_date->setFocus();
}

void BookIssueScreen::loadRow(int row, bool anyLoan) {
    if (row < 0 || row >= m_grid->rowCount())
        return;
    const qint64 accessionNo = ui::gridText(m_grid, row, 5).toLongLong();
    pickCopy(accessionNo);
    m_book->setCurrentIndex(-1);
    const qint64 loanId = ui::gridRowData(m_grid, row);
    db::SqlQuery q(staff() ? QStringLiteral("SELECT SNO AS MEMBER, ACCESSION_NO, DATE_ISSUE, DAYS_ISSUE, "
                                            "RETURN_DATE FROM EMPLOYEE_BOOK_ISSUE WHERE BOOK_ISSUE_ID = :id")
                           : QStringLiteral("SELECT SEM_ID AS MEMBER, ACCESSION_NO, DATE_ISSUE, DAYS_ISSUE, "
                                            "RETURN_DATE FROM STUDENT_BOOK_ISSUE WHERE BOOK_ISSUE_ID = :id"));
    q.bind(QStringLiteral(":id"), loanId).exec();
    if (q.next() && (anyLoan || q.isNull(QStringLiteral("RETURN_DATE")))) {
        ui::selectComboItem(m_student, q.integer(QStringLiteral("MEMBER")));
        ui::selectComboItem(m_book, q.integer(QStringLiteral("ACCESSION_NO")));
        const QDate d = q.date(QStringLiteral("DATE_ISSUE"));
        m_date->setDate(d.isValid() ? d : QDate(2001, 1, 1));
        m_days->setText(q.isNull(QStringLiteral("DAYS_ISSUE"))
                            ? QString()
                            : ui::leadingNumberText(q.text(QStringLiteral("DAYS_ISSUE"))));
        m_loanId = loanId;
    }
    ui::setButtonsEnabled(this, true);
}

void BookIssueScreen::OnEdit() {
    ui::setEntryCaptions(this, true);
    ui::setToolbarState(this, true);
    m_entry->setEnabled(true);
    m_existing->setEnabled(false);
    m_date->setFocus();
    m_adding = false;
}

bool BookIssueScreen::Update() {
    if (!ui::validateForm(this))
        return false;
    // Students' loans ask the add or edit right; staff loans are covered by the right to open the screen.
    if (!staff()) {
        session().activeModuleName = kModule;
        if (!security::checkUserPrivilege(kModule, m_adding ? security::Add : security::Edit))
            return false;
    }
    Loan loan;
    loan.specimen = specimen();
    loan.member = ui::comboHasSelection(m_student) ? ui::comboKey(m_student) : 0;
    loan.accessionNo = ui::comboHasSelection(m_book) ? ui::comboKey(m_book) : 0;
    loan.issued = m_date->date();
    loan.days = ui::leadingNumber(m_days->text());
    try {
        LoanWriter writer(staff() ? Borrowers::staff() : Borrowers::students());
        if (m_adding)
            writer.issue(loan);
        else if (m_loanId > 0)
            writer.change(m_loanId, loan);
        else
            throw LoanRefused(QStringLiteral("Choose the loan to change in the grid first."));
    } catch (const LoanRefused& e) {
        messages().show(e.message(), QString(), MessageService::Icon::Critical);
        return false;
    } catch (const db::DbError&) {
        messages().show(QStringLiteral("Error in saving data"), QStringLiteral("Error Prompt"),
                        MessageService::Icon::Critical);
        return false;
    }
    clearEntries();
    OnLoad();
    return true;
}

bool BookIssueScreen::OnDelete() {
    if (!staff()) {
        session().activeModuleName = kModule;
        if (!security::checkUserPrivilege(kModule, security::Delete))
            return false;
    }
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_grid->rowCount())
        return false;
    if (messages().show(
            QStringLiteral("Are you sure to Delete '%1'").arg(ui::gridText(m_grid, row, 0).trimmed()),
            QStringLiteral("Delete Prompt"), MessageService::Icon::Question,
            MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    const qint64 loanId = ui::gridRowData(m_grid, row);
    try {
        LoanWriter(staff() ? Borrowers::staff() : Borrowers::students()).remove(loanId);
    } catch (const LoanRefused& e) {
        messages().show(e.message(), QString(), MessageService::Icon::Critical);
        return false;
    } catch (const db::DbError& e) {
        messages().show(e.description(), QString(), MessageService::Icon::Critical);
        return false;
    }
    m_grid->removeRow(row);
    if (m_loanId == loanId)
        m_loanId = 0;
    OnLoad();
    return true;
}

void BookIssueScreen::OnClose() {
    if (ui::isEntering(this)) {
        clearEntries();
        OnLoad();
        return;
    }
    closeScreen(this);
}

bool BookIssueScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        auto is = [o](QComboBox* c) { return o == c || o == c->lineEdit(); };
        if (enter && is(m_search))
            return searchMember(false), true;
        if (enter && is(m_student))
            return searchMember(true), true;
        if (enter && is(m_book))
            return searchCopy(), true;
        if (o == m_grid && enter) {
            loadRow(m_grid->currentRow(), true);
            return true;
        }
        if (o == m_grid && key == Qt::Key_Delete) {
            OnDelete();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void BookIssueScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        OnClose();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::library
