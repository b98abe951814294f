/*
 * Adds the no-dues clearance to the shared membership form: a student is cleared department by
 * department, and a slip is produced after each clearance. A department button records the choice
 * in m_department and m_chosen; the library button first looks at the membership and the open
 * loans. issueNoDues then asks for confirmation, checks the right, stores the clearance through
 * NoDuesWriter and prints. The work is done under the m_semId set when a grid row is loaded.
 * OnLoad hides both extra frames and drops the choice, so a department has to be chosen again for
 * the next clearance.
 */
#include "library/frmNoDues.h"

#include "library/CloseScreen.h"
#include "library/MemberSearchPanel.h"
#include "library/MembershipWriter.h"
#include "library/NoDuesSlip.h"
#include "library/ScreenWidgets.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ReportCriteriaScreen.h"

#include <QCheckBox>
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
const QString kNoDuesModule = QStringLiteral("LIBRARY NO DUES");
const QString kNoDuesCaption = QStringLiteral("No Dues...");

// Holds one shower for all screens of this class, created empty on first use. While it is empty,
// PrintNoDues opens the report itself.
frmNoDues::Shower& shower() {
    static frmNoDues::Shower s;
    return s;
}
} // namespace

// Replaces the shower for screens already open too, since PrintNoDues looks it up at each print.
// An empty one brings the normal report display back.
void frmNoDues::setShower(Shower s) {
    shower() = std::move(s);
}

// The two flags of the kind leave out the Hindi name and phones and make a membership save refuse
// a number held by another enrolment. The base constructor has finished by the time the body runs,
// so its layouts can be extended here.
frmNoDues::frmNoDues(QWidget* parent)
    : StudentMembershipScreen({QStringLiteral("frmNoDues"), kNoDuesCaption, kNoDuesModule,
                               MemberSearchPanel::Use::NoDues, false, true},
                              parent) {
    QGroupBox* frame = entry();
    QGridLayout* g = entryLayout();

    // The five departments, a button and a check box each.
    struct Dept {
        Department d;
        const char* button;
        const char* check;
    };
    const Dept depts[] = {{Department::Library, "cmdLibrary", "chkLibrary"},
                          {Department::Accounts, "cmdAccount", "chkAccounts"},
                          {Department::Lab, "cmdLab", "chkLab"},
                          {Department::Stand, "cmdStand", "chkStand"},
                          {Department::Sports, "cmdSports", "chkSports"}};
    auto* deptRow = new QGridLayout;
    int col = 0;
    for (const Dept& d : depts) {
        auto* b = new QPushButton(departmentName(d.d), frame);
        b->setObjectName(QLatin1String(d.button));
        auto* c = new QCheckBox(frame);
        c->setObjectName(QLatin1String(d.check));
        // The boxes only display the stored clearances and can't be ticked by hand; FillFromCombo
        // sets them.
        c->setEnabled(false);
        // Department values must run from 1 to 5 without gaps. The value less 1 is the index, and
        // FillFromCombo fills the same index from the DATE columns: value 1 uses m_checks[0] and
        // DATE1, value 5 uses m_checks[4] and DATE5.
        m_checks[int(d.d) - 1] = c;
        deptRow->addWidget(b, 0, col);
        deptRow->addWidget(c, 1, col++, Qt::AlignHCenter);
        // Copied because the lambda outlives the constructor, while d refers to an element of the
        // local array.
        const Department dep = d.d;
        connect(b, &QPushButton::clicked, this, [this, dep] { chooseDepartment(dep); });
    }
    g->addLayout(deptRow, takeEntryRow(), 0, 1, 2);

    m_fine = new QGroupBox(this);
    m_fine->setObjectName(QStringLiteral("fraFineLibrary"));
    auto* fg = new QGridLayout(m_fine);
    m_clearDate = new ui::DateEdit(QDate::currentDate(), m_fine);
    m_clearDate->setObjectName(QStringLiteral("dtpNodues"));
    m_fineText = box("txtNoDuesFine", m_fine, 50);
    ui::refuseAmountPastBound(m_fineText);
    m_remark = box("txtRemark", m_fine, 255);
    auto* issue = new QPushButton(QStringLiteral("&Issue NoDues"), m_fine);
    issue->setObjectName(QStringLiteral("cmdNodues"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel &NoDues"), m_fine);
    cancel->setObjectName(QStringLiteral("Command5"));
    fg->addWidget(new QLabel(QStringLiteral("Date :"), m_fine), 0, 0);
    fg->addWidget(m_clearDate, 0, 1);
    fg->addWidget(new QLabel(QStringLiteral("Any Fines :"), m_fine), 1, 0);
    fg->addWidget(m_fineText, 1, 1);
    fg->addWidget(new QLabel(QStringLiteral("Remark :"), m_fine), 2, 0);
    fg->addWidget(m_remark, 2, 1);
    fg->addWidget(issue, 3, 0);
    fg->addWidget(cancel, 3, 1);
    // Beside the student's details, not under them: shown, it takes no room
    // from the office details.
    rightColumn()->addWidget(m_fine);
    connect(issue, &QPushButton::clicked, this, [this] { issueNoDues(); });

    m_show = new QGroupBox(this);
    m_show->setObjectName(QStringLiteral("fraShow"));
    auto* sl = new QVBoxLayout(m_show);
    sl->addWidget(
        new QLabel(QStringLiteral("Student is Having Books. No Dues can't be Generated..."), m_show));
    m_pending = new QTableWidget(m_show);
    m_pending->setObjectName(QStringLiteral("msfShow"));
    ui::makeListGrid(m_pending);
    m_pending->verticalHeader()->hide();
    sl->addWidget(m_pending);
    auto* hide = new QPushButton(QStringLiteral("&Hide"), m_show);
    hide->setObjectName(QStringLiteral("cmdHide"));
    sl->addWidget(hide, 0, Qt::AlignRight);
    rightColumn()->addWidget(m_show, 2);
    // Hiding the list returns the focus to the library button, where the check can be run again.
    connect(hide, &QPushButton::clicked, this, [this] {
        m_show->hide();
        if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdLibrary")))
            b->setFocus();
    });

    // The clearance frame and the list of books still out keep their room
    // while hidden: pressing a department shows them without squeezing the
    // list of members or the student's and the office details.
    for (QWidget* w : {static_cast<QWidget*>(m_fine), static_cast<QWidget*>(m_show)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }

    // Must stay last: it calls this class's OnLoad, which uses m_fine, m_show and m_clearDate.
    // Called earlier, it would reach pointers not yet set.
    finishOpening();
}

// Runs when the screen opens, after a save, a deletion or a clearance, and when an entry is
// abandoned. Clearing m_chosen makes issueNoDues refuse until a department button is pressed
// again.
void frmNoDues::OnLoad() {
    StudentMembershipScreen::OnLoad();
    m_fine->hide();
    m_show->hide();
    m_chosen = false;
    m_clearDate->setDate(QDate::currentDate());
}

// The base version comes first because it sets the m_semId used by this query. A clearance counts
// as given when its date is not null: with only DATE1 and DATE4 stored, boxes 0 and 3 are ticked.
// An enrolment without a NO_DUES row shows none ticked.
void frmNoDues::FillFromCombo(int row) {
    StudentMembershipScreen::FillFromCombo(row);
    try {
        db::SqlQuery n(
            QStringLiteral("SELECT DATE1, DATE2, DATE3, DATE4, DATE5 FROM NO_DUES WHERE SEM_ID = :s"));
        n.bind(QStringLiteral(":s"), m_semId).exec();
        const bool found = n.next();
        for (int i = 0; i < 5; ++i)
            m_checks[i]->setChecked(found && !n.value(i).isNull());
    } catch (const db::DbError&) {
        // A row that cannot be read leaves the fields as they were.
    }
}

// Moves the focus from the prefix box, where the base version puts it, to the first department
// button.
void frmNoDues::OnEdit() {
    StudentMembershipScreen::OnEdit();
    if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdLibrary")))
        b->setFocus();
}

// The library goes through its own check, which decides what to show. The other departments have
// no loans to look up, so their clearance frame opens at once.
void frmNoDues::chooseDepartment(Department d) {
    if (d == Department::Library) {
        libraryCheck();
        return;
    }
    m_fine->show();
    m_department = d;
    m_chosen = true;
}

// Ends in one of three ways: a student who is not a member gets the clearance frame without a look
// at the loans, a member without open loans gets the same frame, and a member with open loans gets
// the list of them. A database error shows a message and opens neither frame.
void frmNoDues::libraryCheck() {
    m_department = Department::Library;
    m_chosen = true;
    try {
        db::SqlQuery q(QStringLiteral(
            "SELECT R.LIB_REG_NO_TXT, R.REG_STATUS FROM STUDENT_SEM_DETAILS D INNER JOIN STUDENT_MASTER M ON "
            "M.STUDENT_ID = D.STUDENT_ID LEFT JOIN STUDENT_LIB_REG R ON R.SEM_ID = D.SEM_ID WHERE D.SEM_ID = "
            ":s AND "
            "UPPER(D.STUDENT_STATUS) NOT IN ('UPGRADED', 'RE-ADMISSION', 'DROP-OUT', 'EXPELLED', 'TC', "
            "'MIGRATED')"));
        q.bind(QStringLiteral(":s"), m_semId).exec();
        // A null LIB_REG_NO_TXT covers the enrolment with no membership row, which the LEFT JOIN
        // returns with nulls. An enrolment whose status is in the excluded list yields no row, so
        // the method goes on to the loans.
        if (q.next() && (q.isNull(QStringLiteral("LIB_REG_NO_TXT")) ||
                         q.text(QStringLiteral("REG_STATUS")) == membership::kInactive)) {
            messages().show(QStringLiteral("Not a member of Library..."), QStringLiteral("No Dues"),
                            MessageService::Icon::Information);
            m_fine->show();
            return;
        }
        db::SqlQuery l(QStringLiteral(
            "SELECT I.DATE_ISSUE, I.RETURN_DATE, M.STUDENT_NAME, C.COURSE_NAME, X.SEMESTER_NAME "
            "FROM STUDENT_BOOK_ISSUE I INNER JOIN STUDENT_SEM_DETAILS D ON D.SEM_ID = I.SEM_ID "
            "INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
            "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID "
            "INNER JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID AND X.COURSE_ID = C.COURSE_ID "
            "WHERE I.SEM_ID = :s AND I.RETURN_DATE IS NULL ORDER BY I.DATE_ISSUE NULLS FIRST, "
            "I.BOOK_ISSUE_ID"));
        l.bind(QStringLiteral(":s"), m_semId).exec();
        // Removes the rows of the enrolment checked before, so the list holds the loans of this
        // one only.
        m_pending->clearContents();
        m_pending->setRowCount(0);
        m_pending->setColumnCount(5);
        ui::setGridHeaders(m_pending,
                           {QStringLiteral("ISSUE DATE"), QStringLiteral("RETURN DATE"),
                            QStringLiteral("STUDENT NAME"), QStringLiteral("COURSE"), QStringLiteral("SEM")},
                           {4, 4, 30, 15, 15}); // the dates read whole
        int row = 0;
        while (l.next()) {
            m_pending->insertRow(row);
            const QDate d = l.date(QStringLiteral("DATE_ISSUE"));
            ui::setGridText(m_pending, row, 0,
                            d.isValid() ? d.toString(QStringLiteral("dd-MMM-yyyy")) : QString());
            // Blank for each row, since the query takes only loans whose RETURN_DATE is null.
            ui::setGridText(m_pending, row, 1, QString());
            ui::setGridText(m_pending, row, 2, l.text(QStringLiteral("STUDENT_NAME")));
            ui::setGridText(m_pending, row, 3, l.text(QStringLiteral("COURSE_NAME")));
            ui::setGridText(m_pending, row, 4, l.text(QStringLiteral("SEMESTER_NAME")));
            ++row;
        }
        // After the loop, row is the number of open loans, so 0 means that nothing is out.
        if (row == 0) {
            messages().show(QStringLiteral("No books pending..."), QString(),
                            MessageService::Icon::Information);
            m_fine->show();
            return;
        }
        m_show->show();
        m_pending->setFocus();
    } catch (const db::DbError& e) {
        messages().show(e.description(), QString::number(e.number()), MessageService::Icon::Critical);
    }
    setWindowTitle(kNoDuesCaption);
}

// Returns true once the clearance is stored, whatever becomes of the slip. The earlier exits leave
// the frames and the typed values as they are, so the user can correct them and press the button
// again.
bool frmNoDues::issueNoDues() {
    if (!m_chosen) {
        messages().show(QStringLiteral("Invalid No Dues Generation"), QStringLiteral("Try Again"),
                        MessageService::Icon::Critical);
        return false;
    }
    // The question offers to go back and check the entries, so Yes stops here and No carries on
    // with the clearance.
    if (messages().show(QStringLiteral("Generating No Dues.  Do you want to Check Entries!!!"), QString(),
                        MessageService::Icon::Information,
                        MessageService::Buttons::YesNo) == MessageService::Answer::Yes)
        return false;
    // A first clearance of the enrolment asks the right to add, a later one the right to edit.
    NoDuesWriter writer;
    bool first = true;
    try {
        // Looks for a row of the enrolment, not of the department. If Accounts is cleared first,
        // that asks for the right to add; Lab cleared afterwards finds the row and asks for the
        // right to edit.
        first = !writer.hasRow(m_semId);
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        return false;
    }
    if (!rights::allowed(kNoDuesModule, first ? rights::Add : rights::Edit,
                         studentName() + QLatin1Char('-') + courseName()))
        return false;
    Clearance c;
    c.department = m_department;
    c.date = m_clearDate->date();
    // The fine is handed over as typed, not converted to an amount here.
    c.fineText = m_fineText->text();
    c.remark = m_remark->text();
    NoDuesWriter::Result result;
    try {
        result = writer.clear(m_semId, c);
    } catch (const NoDuesRefused& e) {
        messages().show(e.message(), QStringLiteral("No Dues"), MessageService::Icon::Critical);
        return false;
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), windowTitle());
        return false;
    }
    messages().show((result == NoDuesWriter::Result::Generated ? QStringLiteral("'No Dues' Generated for ")
                                                               : QStringLiteral("'No Dues' Updated for ")) +
                        departmentName(m_department),
                    QString(), MessageService::Icon::Information);
    // Reached only after the clearance was stored, so a refused one prints no slip.
    PrintNoDues();
    OnLoad();
    return true;
}

// Builds the slip for the loaded enrolment alone, passed as a list of one. If the report can't be
// built, r stays null and nothing is shown; the stored clearance is not affected.
void frmNoDues::PrintNoDues() {
    std::unique_ptr<report::Report> r;
    ui::tryReport(windowTitle(), [&] { r = noDuesSlips({m_semId}); });
    if (!r)
        return;
    // The report belongs to this method and is destroyed when it returns, so a shower must not
    // keep the reference it is given.
    if (shower()) {
        shower()(*r);
        return;
    }
    report::showReport(*r, this);
}

} // namespace telvo::library
