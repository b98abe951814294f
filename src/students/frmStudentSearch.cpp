/*
 * Builds the student search dialog and turns the chosen row into a FoundEnrolment. The constructor
 * makes the widgets, passes them to the base class through attach, then loads the section list and
 * runs the first search. findStudents supplies the rows, narrowed by the policy, and pick copies
 * the current row into m_picked and closes. choose wraps all this in one modal call, unless
 * setRunner has put another function in its place.
 */
#include "students/frmStudentSearch.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::students {

namespace {

// Any kind but COLLEGE counts as a school, whatever the letter case: "College" gives false,
// "SCHOOL" gives true.
bool isSchool() {
    return session().institutionKind.compare(QLatin1String("COLLEGE"), Qt::CaseInsensitive) != 0;
}

// A function-local static, built on the first call, so choose and setRunner share one runner with
// no dependence on start-up order. It is empty until setRunner fills it.
frmStudentSearch::Runner& runner() {
    static frmStudentSearch::Runner r;
    return r;
}

} // namespace

// The policy is copied into m_policy, so the caller's object need not outlive the constructor.
frmStudentSearch::frmStudentSearch(QWidget* parent, const StudentSearchPolicy& policy)
    : EnrolmentSearchDialog(parent), m_policy(policy) {
    setObjectName(policy.windowName);
    setWindowTitle(QStringLiteral("Student Search..."));
    resize(760, 460);

    auto* hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("lblTop"));
    auto* text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("txtSearch"));
    auto* searchButton = new QPushButton(QStringLiteral("     &Search"), this);
    searchButton->setObjectName(QStringLiteral("cmdSearch"));
    auto* sectionOnly = new QCheckBox(QStringLiteral("Semester"), this);
    sectionOnly->setObjectName(QStringLiteral("chkSemester"));
    auto* sections = new QComboBox(this);
    sections->setObjectName(QStringLiteral("cboSearchSem"));
    sections->setMinimumWidth(200);
    auto* newButton = new QPushButton(QStringLiteral("New Students"), this);
    newButton->setObjectName(QStringLiteral("cmdNew"));
    auto* close = new QPushButton(QStringLiteral("&X"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    auto* grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("vsCombo"));
    ui::makeListGrid(grid);
    grid->verticalHeader()->setVisible(false);
    // QDialog lets Enter press an auto-default button; with that off, Enter stays free for the
    // search text and the grid.
    for (QPushButton* b : {searchButton, newButton, close}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* top = new QGridLayout;
    top->addWidget(hint, 0, 0, 1, 5);
    top->addWidget(text, 1, 0, 1, 2);
    top->addWidget(searchButton, 1, 2);
    top->addWidget(newButton, 1, 3);
    top->addWidget(close, 1, 4);
    top->addWidget(sectionOnly, 2, 0);
    top->addWidget(sections, 2, 1, 1, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(grid, 1);

    const bool school = isSchool();
    hint->setText(school
                      ? QStringLiteral("Type Few Characters of Name/Reg No/Class/Sec/Session to Search...")
                      : QStringLiteral("Type Few Characters of Name/Reg No/Course/Sem/Session to Search..."));
    if (school)
        sectionOnly->setText(QStringLiteral("Section"));

    // Must come before the first search: findStudents reads m_text, and pick reads m_grid.
    attach(text, sectionOnly, sections, grid, true, false);
    connect(searchButton, &QPushButton::clicked, this, &frmStudentSearch::search);
    connect(newButton, &QPushButton::clicked, this, &frmStudentSearch::newStudents);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Opening: the section list and the first search; a failure leaves its part empty.
    try {
        fillSections(m_policy.sortSections);
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), windowTitle());
    }
    // A separate try, so a failed section list does not stop the first search.
    try {
        FillGridOnLoad();
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), windowTitle());
    }
    ui::centerForm(this);
}

QVector<FoundEnrolment> frmStudentSearch::findStudents(std::optional<qint64> section) {
    return searchEnrolments(db::Db::main(), m_text->text(), session().currentFirmId, section,
                            m_policy.excludedStatuses);
}

void frmStudentSearch::pick() {
    const int row = m_grid->currentRow();
    // A pick on an empty list hands back no enrolment.
    FoundEnrolment e;
    // The three keys sit in columns 0 to 2 and the texts in 3 to 7, so a change in the grid's
    // column order must be made here too.
    e.studentId = keyOfCurrentRow(0);
    e.semId = keyOfCurrentRow(1);
    e.holder = keyOfCurrentRow(2);
    if (row >= 0) {
        e.studentName = ui::gridText(m_grid, row, 3);
        e.regNo = ui::gridText(m_grid, row, 4);
        e.className = ui::gridText(m_grid, row, 5);
        e.section = ui::gridText(m_grid, row, 6);
        e.session = ui::gridText(m_grid, row, 7);
    }
    // Set before accept(), whose signals run at once, so a listener already finds the pick.
    m_picked = e;
    accept();
}

// The result of exec() is not needed: m_picked stays empty unless pick() ran.
std::optional<FoundEnrolment> frmStudentSearch::choose(QWidget* owner, const StudentSearchPolicy& policy) {
    if (runner())
        return runner()(owner, policy);
    frmStudentSearch dlg(owner, policy);
    dlg.exec();
    return dlg.picked();
}

// Passing an empty function brings the real dialog back.
void frmStudentSearch::setRunner(Runner r) {
    runner() = std::move(r);
}

} // namespace telvo::students
