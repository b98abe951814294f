/*
 * Builds the criteria bands of the circulation, pending, membership, no dues and book bank report
 * screens and turns their state into queries. Each constructor creates its options, lists and date
 * boxes, fills the lists, and ends by calling GetReport, so a screen opens with a report already
 * shown. GetReport reads the checked option into a Scope or StaffScope, stops if its list has
 * nothing chosen, and passes the query from circulationReports to showQuery. The controls must
 * therefore exist, and the lists be cleared of any first choice, before that closing call. Screens
 * for student loans share their options through LoanScopeScreen; staff screens share the
 * staffScope helper.
 */
#include "library/CirculationReportScreens.h"

#include "platform/core/EditionCaptions.h"
#include "platform/core/Figure.h"
#include "platform/core/Session.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <functional>

namespace telvo::library {

namespace cr = circulationReports;

namespace {

// Decides only the wording of the refusals here, Class and Section for a school or Course and
// Semester otherwise. The letter case of the stored kind does not matter.
bool schoolEdition() {
    return session().institutionKind.compare(QLatin1String("SCHOOL"), Qt::CaseInsensitive) == 0;
}

// The group, not the parent widget, makes the options exclude one another, so two independent sets
// can stand in one frame. No option is checked here; the caller must check its default.
QRadioButton* option(const char* name, const QString& caption, QWidget* parent, QButtonGroup* group) {
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(QLatin1String(name));
    group->addButton(o);
    return o;
}
// The list is editable so that a text can be typed to find an entry. NoInsert is needed with it:
// Qt would otherwise add an unknown typed text as a new entry when Enter is pressed.
QComboBox* list(const char* name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(160);
    return c;
}
// The sections offered belong to the class now chosen, so this must run again whenever the class
// changes; a section left from the former class would otherwise be reported under the new one.
void fillSections(QComboBox* courses, QComboBox* sections) {
    ui::fillCombo(
        sections,
        QStringLiteral("SELECT X.SEMESTER_ID, X.SEMESTER_NAME FROM SEMESTER_MASTER X INNER JOIN "
                       "COURSE_MASTER C ON C.COURSE_ID = X.COURSE_ID WHERE X.COURSE_ID = :c "
                       "ORDER BY C.COURSE_NAME NULLS FIRST, X.SEMESTER_NAME NULLS FIRST, X.SEMESTER_ID"),
        {{QStringLiteral(":c"), ui::comboKey(courses)}}, QStringLiteral("SEMESTER_NAME"),
        QStringLiteral("SEMESTER_ID"));
    // Cleared so that no section counts as chosen until the user picks one; needChoice can then
    // refuse a report on a section nobody selected.
    sections->setCurrentIndex(-1);
}
// Only the classes of the firm current at the time of the call are listed. Like fillSections, it
// leaves the list with nothing chosen.
void fillCourses(QComboBox* courses) {
    ui::fillCombo(
        courses,
        QStringLiteral("SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = :firm "
                       "ORDER BY COURSE_NAME NULLS FIRST, COURSE_ID"),
        {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("COURSE_NAME"),
        QStringLiteral("COURSE_ID"));
    courses->setCurrentIndex(-1);
}

// The three membership options of the membership reports, in a frame of their own.
struct StatusOptions {
    // Filled in by statusOptions only. The membership screens keep the three buttons as members
    // and rebuild this struct around them with a null frame, so chosen and choose must not use it.
    QGroupBox* frame;
    QRadioButton *active, *inactive, *nonMember;
    // Non member is the fallback: it is the answer whenever neither of the other two is checked.
    circulationReports::MemberStatus chosen() const {
        return active->isChecked()     ? circulationReports::MemberStatus::Active
               : inactive->isChecked() ? circulationReports::MemberStatus::Inactive
                                       : circulationReports::MemberStatus::NonMember;
    }
    // Checking one option is enough, since the exclusive button group unchecks the one checked
    // before.
    void choose(circulationReports::MemberStatus s) const {
        (s == circulationReports::MemberStatus::Active     ? active
         : s == circulationReports::MemberStatus::Inactive ? inactive
                                                           : nonMember)
            ->setChecked(true);
    }
};
// The frame and buttons belong to the parent widget and the group to the owner, so the returned
// struct is just a set of pointers and can be dropped or copied freely. The group is separate from
// a screen's scope options: choosing a status leaves the class or section choice as it is.
StatusOptions statusOptions(QWidget* parent, QObject* owner) {
    StatusOptions o;
    o.frame = new QGroupBox(parent);
    o.frame->setObjectName(QStringLiteral("fraStatus"));
    auto* layout = new QVBoxLayout(o.frame);
    auto* group = new QButtonGroup(owner);
    o.active = option("optActive", QStringLiteral("Active Members"), o.frame, group);
    o.inactive = option("optInactive", QStringLiteral("Inactive Members"), o.frame, group);
    o.nonMember = option("optNonMember", QStringLiteral("Non Members"), o.frame, group);
    for (QRadioButton* b : {o.active, o.inactive, o.nonMember})
        layout->addWidget(b);
    // Checked before the screen's first GetReport, which therefore asks for the active members.
    o.active->setChecked(true);
    return o;
}

// A date box of the criteria band, showing today.
ui::DateEdit* dateBox(const char* name, QWidget* parent) {
    // Both boxes of a period are created with the same day, so a new period begins as today to
    // today.
    auto* d = new ui::DateEdit(QDate::currentDate(), parent);
    d->setObjectName(QLatin1String(name));
    return d;
}

// One function serves both the box while typing and GetReport before the query, so the two apply
// the same limit and give the same wording.
QString lateDaysRefusal(const QString& text) {
    // Read to the millionth of a day, the fraction then dropped (pendingAsOn).
    return ui::numberTooLargeRefusal(text, QStringLiteral("The late days"), Millionths::kPlaces);
}

// "Books Late for More Than" ... "Days": the late days typed, a number.
QLineEdit* lateDaysBox(QWidget* parent) {
    auto* late = new QLineEdit(parent);
    late->setObjectName(QStringLiteral("txtLateDays"));
    // Digits, the point and the colon; a number too large to read is refused
    // as typed, never cut to fit.
    ui::makeFigureBox(late);
    ui::refuseTypedText(late, [](const QString& t) { return lateDaysRefusal(t); });
    ui::showFigureOnceLeft(late, Millionths::kPlaces);
    return late;
}

// One staff scope the screen offers: its option, its list, and the refusal
// when the option is checked with nothing chosen in the list.
struct StaffChoice {
    // The members are filled by position in the GetReport methods, so their order here matters.
    // The refusal is a string literal, read as Latin-1.
    QRadioButton* option;
    QComboBox* list;
    cr::StaffScope::Kind kind;
    const char* refusal;
};

// The staff scope of the option checked (Detail when none is); false, with
// the refusal shown, when its list has nothing chosen.
using NeedChoice = std::function<bool(QComboBox*, const QString&)>;
// The screen's needChoice is handed in as a function because this helper is not a member of the
// screens; each GetReport wraps its own in a lambda.
bool staffScope(const NeedChoice& needChoice, std::initializer_list<StaffChoice> choices,
                const QString& groupText, cr::StaffScope& out) {
    // Reset first, so that with no listed option checked the caller gets the default scope and not
    // an earlier one.
    out = cr::StaffScope();
    for (const StaffChoice& c : choices)
        if (c.option->isChecked()) {
            // Checked before the key is read, so a scope never leaves here with the key of an
            // empty choice.
            if (!needChoice(c.list, QLatin1String(c.refusal)))
                return false;
            // With Designation checked and the entry "Clerk" of key 7 chosen, the scope becomes
            // Designation, 7, "Clerk" and the group text. The loop needs no break, since the
            // options come from one exclusive group and at most one is checked.
            out = {c.kind, ui::comboKey(c.list), ui::comboText(c.list), groupText};
        }
    return true;
}

// The designation list of the staff reports.
void fillDesignations(QComboBox* designations) {
    // Designations are not limited to a firm. Unlike fillCourses, this does not clear the choice:
    // both callers do so afterwards, together with their other lists.
    ui::fillCombo(
        designations,
        QStringLiteral(
            "SELECT DESIG_ID, DESIG_NAME FROM DESIGNATION_MASTER ORDER BY DESIG_NAME NULLS FIRST, DESIG_ID"),
        {}, QStringLiteral("DESIG_NAME"), QStringLiteral("DESIG_ID"));
}

} // namespace

// Creates the four scope options and three lists but neither places nor fills them. The derived
// constructor has to lay them out, through periodAndScope or a grid of its own, fill the lists,
// and only then call GetReport.
LoanScopeScreen::LoanScopeScreen(const QString& windowName, const QString& caption, const QString& design,
                                 QWidget* parent)
    : ui::ReportCriteriaScreen(windowName, caption, design, parent) {
    auto* group = new QButtonGroup(this);
    QGroupBox* f = criteria();
    m_detail = option("optDetailed", QStringLiteral("Detail"), f, group);
    m_student = option("optStudent", QStringLiteral("Student"), f, group);
    m_course = option("optCourse", ui::classWord(), f, group);
    m_section = option("optSemester", ui::sectionWord(), f, group);
    m_students = list("cboStudent", f);
    m_courses = list("cboCourse", f);
    m_sections = list("cboSemester", f);
    m_detail->setChecked(true);
    // Qt sends activated for a choice made by the user, not for setCurrentIndex. Code that sets
    // the class itself must call fillSections as well.
    connect(m_courses, qOverload<int>(&QComboBox::activated), this,
            [this] { fillSections(m_courses, m_sections); });
}

// Used by the screens whose student list shows the library registration; BookBankReportScreen
// fills its lists itself. The section list stays empty until a class is chosen.
void LoanScopeScreen::fillLists() {
    fillCourses(m_courses);
    // An entry's key is the enrolment, SEM_ID, not the student, and its text is the registration
    // number, a hyphen and the name. Enrolments without a registration number are left out, as are
    // those in a class other than the one in STUDENT_MASTER, through the second condition on
    // COURSE_ID.
    ui::fillCombo(
        m_students,
        QStringLiteral("SELECT D.SEM_ID, R.LIB_REG_NO_TXT || '-' || M.STUDENT_NAME AS LS, M.STUDENT_STATUS, "
                       "R.LIB_REG_NO FROM STUDENT_SEM_DETAILS D INNER JOIN STUDENT_MASTER M ON "
                       "M.STUDENT_ID = D.STUDENT_ID INNER JOIN STUDENT_LIB_REG R ON R.SEM_ID = D.SEM_ID "
                       "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID AND C.COURSE_ID = "
                       "M.COURSE_ID WHERE C.UNIVERSITY_ID = :firm AND R.LIB_REG_NO_TXT IS NOT NULL "
                       "ORDER BY R.LIB_REG_NO_TXT NULLS FIRST, R.LIB_REG_NO NULLS FIRST, M.STUDENT_NAME "
                       "NULLS FIRST, D.SEM_ID"),
        {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("LS"), QStringLiteral("SEM_ID"));
    m_students->setCurrentIndex(-1);
}

// Turns the checked option into kind, key and title text. A false result means needChoice has
// refused, and the caller must then return without showing anything. With Detail checked no branch
// runs, and the default Scope stands for all loans.
bool LoanScopeScreen::scope(cr::Scope& out) {
    out = cr::Scope();
    if (m_course->isChecked()) {
        if (!needChoice(m_courses,
                        schoolEdition() ? QStringLiteral("Select Class") : QStringLiteral("Select Course")))
            return false;
        out.kind = cr::Scope::Kind::Course;
        out.key = ui::comboKey(m_courses);
        out.text = ui::comboText(m_courses);
    } else if (m_section->isChecked()) {
        if (!needChoice(m_sections, schoolEdition() ? QStringLiteral("Select Section")
                                                    : QStringLiteral("Select Semester")))
            return false;
        out.kind = cr::Scope::Kind::Section;
        out.key = ui::comboKey(m_sections);
        out.text = ui::comboText(m_sections);
        // A section carries its class's name too, since its own name alone does not tell which
        // class it is in.
        out.courseText = ui::comboText(m_courses);
    } else if (m_student->isChecked()) {
        if (!needChoice(m_students, QStringLiteral("Select Student")))
            return false;
        out.kind = cr::Scope::Kind::Student;
        out.key = ui::comboKey(m_students);
        out.text = ui::comboText(m_students);
    }
    return true;
}

// Creates the two date boxes and hands them back through the reference parameters, so the caller's
// members are set only after this call. It installs the layout of the criteria frame, which can
// hold one, so it is called once per screen. Columns 0 to 4 are taken; callers add their own
// controls from column 5.
QGridLayout* LoanScopeScreen::periodAndScope(ui::DateEdit*& from, ui::DateEdit*& to) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    from = dateBox("dtpDateFrom", f);
    to = dateBox("dtpDateTo", f);
    g->addWidget(from, 0, 0);
    g->addWidget(to, 1, 0);
    g->addWidget(m_detail, 0, 1);
    g->addWidget(m_student, 0, 2);
    // Spans two columns, so the student list lies under both Detail and Student and has room for
    // number and name.
    g->addWidget(m_students, 1, 1, 1, 2);
    g->addWidget(m_course, 0, 3);
    g->addWidget(m_courses, 1, 3);
    g->addWidget(m_section, 0, 4);
    g->addWidget(m_sections, 1, 4);
    return g;
}

// The steps depend on their order: periodAndScope creates the date boxes that watchPeriod and
// GetReport use, and the lists are filled before the first report. GetReport is virtual, but
// called from a constructor it runs this class's version, whatever a derived class might override.
CirculationRegisterScreen::CirculationRegisterScreen(cr::Register which, const QString& windowName,
                                                     const QString& caption, const QString& design,
                                                     QWidget* parent)
    : LoanScopeScreen(windowName, caption, design, parent), m_which(which) {
    QGridLayout* g = periodAndScope(m_from, m_to);
    g->addWidget(reportButton(), 0, 5, 2, 1);
    watchPeriod(m_from, m_to);
    fillLists();
    GetReport();
}

// A refused scope returns before the period text is touched, so the report already on view keeps
// the period it was made for.
void CirculationRegisterScreen::GetReport() {
    cr::Scope s;
    if (!scope(s))
        return;
    setViewText(QStringLiteral("txtReportPeriod"), periodText(m_from->date(), m_to->date()));
    showQuery(cr::registerQuery(m_which, m_from->date(), m_to->date(), s));
}

// The three register screens differ only in the Register value, window name, caption and design
// passed up. The base constructor has already shown the first report when their empty bodies run.
rptBookIssueRegister::rptBookIssueRegister(QWidget* parent)
    : CirculationRegisterScreen(cr::Register::IssueRegister, QStringLiteral("rptBookIssueRegister"),
                                QStringLiteral("Book Issue Register..."),
                                QStringLiteral("dsrBookIssueRegister"), parent) {}
rptBookIssue::rptBookIssue(QWidget* parent)
    : CirculationRegisterScreen(cr::Register::IssueReport, QStringLiteral("rptBookIssue"),
                                QStringLiteral("Book Issue Report ..."), QStringLiteral("dsrBookIssue"),
                                parent) {}
rptBookReturn::rptBookReturn(QWidget* parent)
    : CirculationRegisterScreen(cr::Register::ReturnReport, QStringLiteral("rptBookReturn"),
                                QStringLiteral("Book Return Report ..."), QStringLiteral("dsrBookReturn"),
                                parent) {}

// Places the inherited scope options in a grid of its own in place of periodAndScope, because this
// report has no period: it has a number of late days and a single date.
rptBookPending::rptBookPending(QWidget* parent)
    : LoanScopeScreen(QStringLiteral("rptBookPending"), QStringLiteral("Pending Books Report ..."),
                      QStringLiteral("dsrBookPending"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    g->addWidget(m_course, 0, 0);
    g->addWidget(m_courses, 1, 0);
    g->addWidget(m_section, 0, 1);
    g->addWidget(m_sections, 1, 1);
    g->addWidget(m_student, 0, 2);
    g->addWidget(m_students, 1, 2);
    auto* label1 = new QLabel(QStringLiteral("Books Late for More Than"), f);
    label1->setObjectName(QStringLiteral("Label1"));
    m_late = lateDaysBox(f);
    auto* label2 = new QLabel(QStringLiteral("Days"), f);
    label2->setObjectName(QStringLiteral("Label2"));
    g->addWidget(label1, 0, 3);
    g->addWidget(m_late, 0, 4);
    g->addWidget(label2, 0, 5);
    g->addWidget(m_detail, 1, 4);
    // Named dtpDateFrom like the start of a period, but it serves as an output here: GetReport
    // writes the date worked out from the late days into it and does not read it back.
    m_asOn = dateBox("dtpDateFrom", f);
    g->addWidget(m_asOn, 0, 6);
    g->addWidget(reportButton(), 1, 6);
    ui::installFieldBehaviour(m_late);
    fillLists();
    GetReport();
}

// Builds its controls from scratch, since staff are chosen by person, posting or designation and
// not through the student scopes of LoanScopeScreen.
rptBookPendingStaff::rptBookPendingStaff(QWidget* parent)
    : ui::ReportCriteriaScreen(QStringLiteral("rptBookPendingStaff"),
                               QStringLiteral("Pending Books Report ..."),
                               QStringLiteral("dsrBookPendingStaff"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    auto* group = new QButtonGroup(this);
    m_detail = option("optDetailed", QStringLiteral("Detail"), f, group);
    m_staff = option("optStaff", QStringLiteral("Staff"), f, group);
    m_posting = option("optCenter", QStringLiteral("Posting"), f, group);
    m_designation = option("optDesignation", QStringLiteral("Designation"), f, group);
    m_detail->setChecked(true);
    m_staffList = list("cboStaff", f);
    m_postings = list("cboCenter", f);
    m_designations = list("cboDesignation", f);
    auto* label1 = new QLabel(QStringLiteral("Books Late for More Than"), f);
    m_late = lateDaysBox(f);
    m_asOn = dateBox("dtpDateFrom", f);
    g->addWidget(label1, 0, 0);
    g->addWidget(m_late, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Days"), f), 0, 2);
    g->addWidget(m_asOn, 1, 1);
    g->addWidget(m_detail, 1, 0);
    // Each option sits above its own list: col is raised only after the list is placed. The pairs
    // fill columns 3, 4 and 5, and the report button gets column 6. The first pair is spelled
    // std::pair to give the braced ones after it their type.
    int col = 3;
    for (auto [o, l] :
         {std::pair{m_staff, m_staffList}, {m_posting, m_postings}, {m_designation, m_designations}}) {
        g->addWidget(o, 0, col);
        g->addWidget(l, 1, col++);
    }
    g->addWidget(reportButton(), 0, col, 2, 1);
    ui::installFieldBehaviour(m_late);
    // Postings are the firms, all of them: code A1 with name North shows as "(A1)North". COALESCE
    // is needed because joining a null with || would make the whole text null.
    ui::fillCombo(m_postings,
                  QStringLiteral("SELECT UNIVERSITY_ID, '(' || COALESCE(FIRM_CODE, '') || ')' || "
                                 "COALESCE(FIRM_NAME, '') AS FN FROM UNIVERSITY_MASTER ORDER BY FIRM_NAME "
                                 "NULLS FIRST, UNIVERSITY_ID"),
                  {}, QStringLiteral("FN"), QStringLiteral("UNIVERSITY_ID"));
    fillDesignations(m_designations);
    // Only employees of the current firm with a library registration appear, the name followed by
    // " // " and the registration number. An employee whose number is null still shows, with
    // nothing after the slashes.
    ui::fillCombo(
        m_staffList,
        QStringLiteral("SELECT E.SNO, E.NAME || ' // ' || COALESCE(R.LIB_REG_NO_TXT, '') AS SN FROM "
                       "EMPLOYEE_LIB_REG R INNER JOIN EMPLOYEE_MASTER E ON E.SNO = R.SNO WHERE "
                       "E.UNIVERSITY_ID = :firm ORDER BY E.NAME NULLS FIRST, E.SNO"),
        {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("SN"), QStringLiteral("SNO"));
    // Must come after the lists are filled and before the first report, so that an option checked
    // later is refused until its list has a real choice.
    for (QComboBox* c : {m_staffList, m_postings, m_designations})
        c->setCurrentIndex(-1);
    GetReport();
}

// The scope is checked first and the late days second; either refusal leaves the date box and the
// shown report unchanged. The title's group text is left empty, as this screen has no group list.
void rptBookPendingStaff::GetReport() {
    cr::StaffScope s;
    if (!staffScope([this](QComboBox* l, const QString& m) { return needChoice(l, m); },
                    {{m_designation, m_designations, cr::StaffScope::Kind::Designation, "Select Designation"},
                     {m_posting, m_postings, cr::StaffScope::Kind::Posting, "Select Posting"},
                     {m_staff, m_staffList, cr::StaffScope::Kind::Staff, "Select Staff"}},
                    {}, s))
        return;
    if (!ui::typedTextTaken(m_late, lateDaysRefusal))
        return;
    // Taken once, so that the date shown and the query agree even when midnight falls between the
    // two calls.
    const QDate today = QDate::currentDate();
    m_asOn->setDate(cr::pendingAsOn(today, m_late->text()));
    // The query gets today and the typed text, not the date in the box, so a date set there by
    // hand has no effect and is overwritten by the next report.
    showQuery(cr::staffPendingQuery(today, m_late->text(), s));
}

// Works as the staff version does, with the student scopes read through the inherited scope.
void rptBookPending::GetReport() {
    cr::Scope s;
    if (!scope(s))
        return;
    if (!ui::typedTextTaken(m_late, lateDaysRefusal))
        return;
    const QDate today = QDate::currentDate();
    m_asOn->setDate(cr::pendingAsOn(today, m_late->text()));
    // The report has a date but no period, so the period line of the heading is emptied.
    setViewText(QStringLiteral("txtReportPeriod"), QString());
    showQuery(cr::pendingQuery(today, m_late->text(), s));
}

// Two independent choices are combined here: the membership status, in its own frame and group,
// and the scope of class, section or everyone. There is no student scope, which is why the
// controls are built here and not inherited from LoanScopeScreen.
rptLibraryMembership::rptLibraryMembership(QWidget* parent)
    : ui::ReportCriteriaScreen(QStringLiteral("rptLibraryMembership"),
                               QStringLiteral("Library Membership Report"),
                               QStringLiteral("dsrLibraryMembership"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    const StatusOptions status = statusOptions(f, this);
    m_active = status.active;
    m_inactive = status.inactive;
    m_nonMember = status.nonMember;
    auto* scopeGroup = new QButtonGroup(this);
    m_course = option("optCourse", ui::classWord(), f, scopeGroup);
    m_section = option("optSemester", ui::sectionWord(), f, scopeGroup);
    m_detail = option("optDetailed", QStringLiteral("Detail"), f, scopeGroup);
    m_courses = list("cboCourse", f);
    m_sections = list("cboSemester", f);
    m_from = dateBox("dtpDateFrom", f);
    m_to = dateBox("dtpDateTo", f);
    g->addWidget(status.frame, 0, 0, 2, 1);
    g->addWidget(m_course, 0, 1);
    g->addWidget(m_courses, 1, 1);
    g->addWidget(m_section, 0, 2);
    g->addWidget(m_sections, 1, 2);
    g->addWidget(m_from, 0, 3);
    g->addWidget(m_to, 1, 3);
    g->addWidget(m_detail, 0, 4);
    g->addWidget(reportButton(), 1, 4);
    m_detail->setChecked(true);
    fillCourses(m_courses);
    connect(m_courses, qOverload<int>(&QComboBox::activated), this,
            [this] { fillSections(m_courses, m_sections); });
    watchPeriod(m_from, m_to);
    GetReport();
}

// Only checks the option; the report follows it when GetReport next runs.
void rptLibraryMembership::chooseStatus(cr::MemberStatus s) {
    StatusOptions{nullptr, m_active, m_inactive, m_nonMember}.choose(s);
}

// Reads class and section in the same way as LoanScopeScreen::scope, which this class does not
// inherit, so a change to one usually belongs in the other. With Detail checked the Scope keeps
// its defaults.
void rptLibraryMembership::GetReport() {
    cr::Scope s;
    if (m_course->isChecked()) {
        if (!needChoice(m_courses,
                        schoolEdition() ? QStringLiteral("Select Class") : QStringLiteral("Select Course")))
            return;
        s.kind = cr::Scope::Kind::Course;
        s.key = ui::comboKey(m_courses);
        s.text = ui::comboText(m_courses);
    } else if (m_section->isChecked()) {
        if (!needChoice(m_sections, schoolEdition() ? QStringLiteral("Select Section")
                                                    : QStringLiteral("Select Semester")))
            return;
        s.kind = cr::Scope::Kind::Section;
        s.key = ui::comboKey(m_sections);
        s.text = ui::comboText(m_sections);
        s.courseText = ui::comboText(m_courses);
    }
    // Read from the buttons at each report, so no separate status has to be kept in step with
    // them.
    const cr::MemberStatus status = StatusOptions{nullptr, m_active, m_inactive, m_nonMember}.chosen();
    showQuery(cr::membershipQuery(status, m_from->date(), m_to->date(), s));
}

// Has the class and section scopes and the period of the membership report, but no status options.
// The lists are filled and the period watched before the closing GetReport.
rptNoDues::rptNoDues(QWidget* parent)
    : ui::ReportCriteriaScreen(QStringLiteral("rptNoDues"), QStringLiteral("Library No Dues Report..."),
                               QStringLiteral("dsrNoDues"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    auto* group = new QButtonGroup(this);
    m_detail = option("optDetailed", QStringLiteral("Detail"), f, group);
    m_course = option("optCourse", ui::classWord(), f, group);
    m_section = option("optSemester", ui::sectionWord(), f, group);
    m_courses = list("cboCourse", f);
    m_sections = list("cboSemester", f);
    m_from = dateBox("dtpDateFrom", f);
    m_to = dateBox("dtpDateTo", f);
    g->addWidget(m_detail, 0, 0);
    g->addWidget(m_course, 0, 1);
    g->addWidget(m_courses, 1, 1);
    g->addWidget(m_section, 0, 2);
    g->addWidget(m_sections, 1, 2);
    g->addWidget(m_from, 0, 3);
    g->addWidget(m_to, 1, 3);
    g->addWidget(reportButton(), 0, 4, 2, 1);
    m_detail->setChecked(true);
    fillCourses(m_courses);
    connect(m_courses, qOverload<int>(&QComboBox::activated), this,
            [this] { fillSections(m_courses, m_sections); });
    watchPeriod(m_from, m_to);
    GetReport();
}

// Passes on only the kind and key of the scope. The texts that the membership report adds for
// class and section are not set here, so a title naming them would need them filled in first.
void rptNoDues::GetReport() {
    cr::Scope s;
    if (m_course->isChecked()) {
        if (!needChoice(m_courses,
                        schoolEdition() ? QStringLiteral("Select Class") : QStringLiteral("Select Course")))
            return;
        s.kind = cr::Scope::Kind::Course;
        s.key = ui::comboKey(m_courses);
    } else if (m_section->isChecked()) {
        if (!needChoice(m_sections, schoolEdition() ? QStringLiteral("Select Section")
                                                    : QStringLiteral("Select Semester")))
            return;
        s.kind = cr::Scope::Kind::Section;
        s.key = ui::comboKey(m_sections);
    }
    setViewText(QStringLiteral("txtReportPeriod"), periodText(m_from->date(), m_to->date()));
    showQuery(cr::noDuesQuery(m_from->date(), m_to->date(), s));
}

namespace {
// The three names are string literals, so the pointers stay valid after the struct is returned by
// value.
struct BankKindText {
    const char* window;
    const char* caption;
    const char* design;
};
// A free function because the base class needs these texts before m_kind is set. Ledger leaves the
// switch and is answered by the last return, which also gives every path a result.
BankKindText bankText(BookBankReportScreen::Kind k) {
    switch (k) {
    case BookBankReportScreen::Kind::Issue:
        return {"rptBookBankIssue", "Book Bank Issue Report ...", "dsrBookBankIssue"};
    case BookBankReportScreen::Kind::Return:
        return {"rptBookBankReturn", "Book Bank Return Report ...", "dsrBookBankReturn"};
    case BookBankReportScreen::Kind::Ledger:
        break;
    }
    return {"rptBookBankLedger", "Book Bank Ledger ...", "dsrBookBankLedger"};
}
} // namespace

// One class serves three reports. Only the ledger gets the voucher option and list; for the other
// two kinds those members are not created, and GetReport tests for that.
BookBankReportScreen::BookBankReportScreen(Kind kind, QWidget* parent)
    : LoanScopeScreen(QLatin1String(bankText(kind).window), QLatin1String(bankText(kind).caption),
                      QLatin1String(bankText(kind).design), parent),
      m_kind(kind) {
    QGridLayout* g = periodAndScope(m_from, m_to);
    QGroupBox* f = criteria();
    // First column left free by periodAndScope. The ledger's voucher controls take 5 and push the
    // report button to 6; in the other two screens the button stands in 5.
    int col = 5;
    if (kind == Kind::Ledger) {
        m_voucher = new QRadioButton(QStringLiteral("Voucher"), f);
        m_voucher->setObjectName(QStringLiteral("optVoucher"));
        // Joined to the group of the inherited options, so that checking Voucher unchecks Detail,
        // Student, class and section. Without this it could be checked alongside one of them.
        m_detail->group()->addButton(m_voucher);
        m_vouchers = list("cboVoucher", f);
        g->addWidget(m_voucher, 0, col);
        g->addWidget(m_vouchers, 1, col++);
        // Lists the issues of the current firm, found through the class of the enrolment. The text
        // shown is VOUCHER_NO_TXT, but the order follows VOUCHER_NO.
        ui::fillCombo(
            m_vouchers,
            QStringLiteral("SELECT B.BOOK_ISSUE_ID, B.VOUCHER_NO_TXT FROM BOOK_BANK_ISSUE B INNER JOIN "
                           "STUDENT_SEM_DETAILS D ON D.SEM_ID = B.SEM_ID INNER JOIN COURSE_MASTER C ON "
                           "C.COURSE_ID = D.COURSE_ID WHERE C.UNIVERSITY_ID = :firm ORDER BY B.VOUCHER_NO "
                           "NULLS FIRST, B.BOOK_ISSUE_ID"),
            {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("VOUCHER_NO_TXT"),
            QStringLiteral("BOOK_ISSUE_ID"));
        m_vouchers->setCurrentIndex(-1);
    }
    g->addWidget(reportButton(), 0, col, 2, 1);
    watchPeriod(m_from, m_to);
    // Only the classes are taken from the shared helpers; fillLists would load the students with a
    // registration number. The EXISTS in the second student query lists a student with several
    // enrolments once, where a join would repeat the name.
    fillCourses(m_courses);
    // The ledger lists the enrolments of the firm's classes; the issue and return reports the
    // students enrolled in them (a student's lines of every enrolment).
    if (kind == Kind::Ledger)
        ui::fillCombo(
            m_students,
            QStringLiteral("SELECT D.SEM_ID, M.STUDENT_NAME || ' - ' || COALESCE(D.REG_NO, '') AS SN FROM "
                           "STUDENT_SEM_DETAILS D INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
                           "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID WHERE C.UNIVERSITY_ID = "
                           ":firm ORDER BY M.STUDENT_NAME NULLS FIRST, D.SEM_ID"),
            {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("SN"),
            QStringLiteral("SEM_ID"));
    else
        ui::fillCombo(m_students,
                      QStringLiteral(
                          "SELECT M.STUDENT_ID, M.STUDENT_NAME || ' - ' || COALESCE(M.REG_NO, '') AS SN FROM "
                          "STUDENT_MASTER M WHERE EXISTS (SELECT 1 FROM STUDENT_SEM_DETAILS D INNER JOIN "
                          "COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID WHERE D.STUDENT_ID = M.STUDENT_ID "
                          "AND C.UNIVERSITY_ID = :firm) ORDER BY M.STUDENT_NAME NULLS FIRST, M.STUDENT_ID"),
                      {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("SN"),
                      QStringLiteral("STUDENT_ID"));
    // Clears whichever student list was loaded before the first report is asked for.
    m_students->setCurrentIndex(-1);
    GetReport();
}

// A voucher replaces the scope: when that option is checked, scope is not called, s keeps its
// defaults and voucher holds the issue's key. In every other case voucher stays 0. The null test
// comes first because the option exists in the ledger only.
void BookBankReportScreen::GetReport() {
    cr::Scope s;
    qint64 voucher = 0;
    if (m_voucher && m_voucher->isChecked()) {
        if (!needChoice(m_vouchers, QStringLiteral("Select Voucher")))
            return;
        voucher = ui::comboKey(m_vouchers);
    } else if (!scope(s)) {
        return;
    }
    setViewText(QStringLiteral("txtReportPeriod"), periodText(m_from->date(), m_to->date()));
    // A Student scope's key means different things in the two calls: an enrolment's SEM_ID for the
    // ledger and a STUDENT_ID for issues and returns, as the constructor filled the list. The two
    // queries cannot be exchanged without changing the list too.
    if (m_kind == Kind::Ledger)
        showQuery(cr::bookBankLedgerQuery(m_from->date(), m_to->date(), s, voucher,
                                          m_vouchers ? ui::comboText(m_vouchers) : QString()));
    else
        showQuery(cr::bookBankQuery(m_kind == Kind::Return, m_from->date(), m_to->date(), s));
}

// The texts are chosen from the parameter kind, not m_kind, because the base class is constructed
// before any member. A kind that is neither of the two issue reports is treated as Return.
StaffLoanReportScreen::StaffLoanReportScreen(Kind kind, QWidget* parent)
    : ui::ReportCriteriaScreen(
          kind == Kind::IssueLibrary    ? QStringLiteral("rptBookIssueStaff")
          : kind == Kind::IssueSpecimen ? QStringLiteral("rptBookIssueStaffSp")
                                        : QStringLiteral("rptBookReturnStaff"),
          kind == Kind::IssueLibrary    ? QStringLiteral("Employee Book Issue Report (Library) ...")
          : kind == Kind::IssueSpecimen ? QStringLiteral("Employee Book Issue Report (Specimen) ...")
                                        : QStringLiteral("Staff Book Return Report ..."),
          kind == Kind::IssueLibrary    ? QStringLiteral("dsrBookIssueStaff")
          : kind == Kind::IssueSpecimen ? QStringLiteral("dsrBookIssueStaffSp")
                                        : QStringLiteral("dsrBookReturnStaff"),
          parent),
      m_kind(kind) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    auto* group = new QButtonGroup(this);
    m_detail = option("optDetailed", QStringLiteral("Detail"), f, group);
    // The object names do not follow the captions: Group is optCourse, Designation optSemester and
    // Employee Name optStudent. Code that finds these controls by name must use the names given
    // here.
    m_group = option("optCourse", QStringLiteral("Group"), f, group);
    m_designation = option("optSemester", QStringLiteral("Designation"), f, group);
    m_employee = option("optStudent", QStringLiteral("Employee Name"), f, group);
    m_detail->setChecked(true);
    m_groups = list("cboGroup", f);
    m_designations = list("cboDesignation", f);
    m_employees = list("cboEmployee", f);
    m_from = dateBox("dtpDateFrom", f);
    m_to = dateBox("dtpDateTo", f);
    g->addWidget(m_from, 0, 0);
    g->addWidget(m_to, 1, 0);
    g->addWidget(m_detail, 0, 1);
    // Columns 2, 3 and 4 take the three pairs of option and list, which leaves column 5 for the
    // button.
    int col = 2;
    for (auto [o, l] :
         {std::pair{m_group, m_groups}, {m_designation, m_designations}, {m_employee, m_employees}}) {
        g->addWidget(o, 0, col);
        g->addWidget(l, 1, col++);
    }
    g->addWidget(reportButton(), 0, col, 2, 1);
    ui::fillCombo(m_groups,
                  QStringLiteral("SELECT EMP_GROUP_ID, EMP_GROUP_NAME FROM EMPLOYEE_GROUP_MASTER "
                                 "ORDER BY EMP_GROUP_NAME NULLS FIRST, EMP_GROUP_ID"),
                  {}, QStringLiteral("EMP_GROUP_NAME"), QStringLiteral("EMP_GROUP_ID"));
    fillDesignations(m_designations);
    // Lists every employee, with no condition on firm or library registration, unlike the staff
    // list of the pending report.
    ui::fillCombo(m_employees,
                  QStringLiteral("SELECT SNO, NAME FROM EMPLOYEE_MASTER ORDER BY NAME NULLS FIRST, SNO"), {},
                  QStringLiteral("NAME"), QStringLiteral("SNO"));
    // Cleared before GetReport, which reads the group list's text for the title even when another
    // option is checked.
    for (QComboBox* c : {m_groups, m_designations, m_employees})
        c->setCurrentIndex(-1);
    watchPeriod(m_from, m_to);
    GetReport();
}

// Reads the staff scope, then sets the period and shows the query for the kind of screen; a
// refusal leaves both as they were.
void StaffLoanReportScreen::GetReport() {
    cr::StaffScope s;
    // The designation's title names the group the group list shows, as the register always has.
    if (!staffScope([this](QComboBox* l, const QString& m) { return needChoice(l, m); },
                    {{m_group, m_groups, cr::StaffScope::Kind::Group, "Select Group"},
                     {m_designation, m_designations, cr::StaffScope::Kind::Designation, "Select Designation"},
                     {m_employee, m_employees, cr::StaffScope::Kind::Staff, "Select Employee"}},
                    ui::comboText(m_groups), s))
        return;
    setViewText(QStringLiteral("txtReportPeriod"), periodText(m_from->date(), m_to->date()));
    // Returns have a query of their own, while the two issue reports share one and differ in its
    // first argument, true for specimen copies.
    showQuery(m_kind == Kind::Return
                  ? cr::staffReturnQuery(m_from->date(), m_to->date(), s)
                  : cr::staffIssueQuery(m_kind == Kind::IssueSpecimen, m_from->date(), m_to->date(), s));
}

// Offers status and period only, with no scope, so neither a list nor needChoice is involved and
// GetReport has nothing to refuse.
rptLibraryMembershipStaff::rptLibraryMembershipStaff(QWidget* parent)
    : ui::ReportCriteriaScreen(QStringLiteral("rptLibraryMembershipStaff"),
                               QStringLiteral("Employee Library Membership Report..."),
                               QStringLiteral("dsrLibraryMembershipStaff"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    const StatusOptions status = statusOptions(f, this);
    m_active = status.active;
    m_inactive = status.inactive;
    m_nonMember = status.nonMember;
    m_from = dateBox("dtpDateFrom", f);
    m_to = dateBox("dtpDateTo", f);
    g->addWidget(status.frame, 0, 0, 2, 1);
    g->addWidget(m_from, 0, 1);
    g->addWidget(m_to, 1, 1);
    g->addWidget(reportButton(), 0, 2, 2, 1);
    // The empty column 3 takes up the spare width, so the controls stay together at the left.
    g->setColumnStretch(3, 1);
    watchPeriod(m_from, m_to);
    GetReport();
}
// Like the student version, it checks the option and leaves the report to GetReport.
void rptLibraryMembershipStaff::chooseStatus(cr::MemberStatus s) {
    StatusOptions{nullptr, m_active, m_inactive, m_nonMember}.choose(s);
}
void rptLibraryMembershipStaff::GetReport() {
    const cr::MemberStatus status = StatusOptions{nullptr, m_active, m_inactive, m_nonMember}.chosen();
    // Non members have no registration date: their list is not one of a period.
    setViewText(QStringLiteral("txtReportPeriod"),
                status == cr::MemberStatus::NonMember ? QString() : periodText(m_from->date(), m_to->date()));
    // The dates are passed for every status, non members included; only the heading above leaves
    // the period out for them.
    showQuery(cr::staffMembershipQuery(status, m_from->date(), m_to->date()));
}

} // namespace telvo::library
