/*
 * Runs the student entry screen in its school and college editions, moving one student record
 * between the fields and AdmissionStore. build() creates the fields of both editions and hides
 * those of the other one, so gathering and showing a record need few edition branches. A record
 * comes in through the search: cmdLoadClick sets the loaded keys and FillFromCombo reads and shows
 * what they name. It goes out through gatherForm and OnSave, and OnLoad is the common return to
 * the empty state. m_isNewRecord tells OnSave whether to add or change, while m_inCheck and
 * m_closing silence the focus checks during a message or while the screen closes.
 */
#include "students/frmStudentSchool.h"
#include "platform/db/FailureText.h"

#include "masters/Screens.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/DbError.h"
#include "platform/ui/ColumnWidths.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/FocusWatch.h"
#include "platform/ui/MasterAdd.h"
#include "platform/ui/Pictures.h"
#include "students/AdmissionStore.h"
#include "students/ChartGrid.h"
#include "students/DocumentChecklist.h"
#include "students/FieldRules.h"
#include "students/ImageStore.h"
#include "students/LeaveChecks.h"
#include "students/StudentFields.h"
#include "students/frmStudentSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <span>

namespace telvo::students {

namespace {

using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;
using Answer = MessageService::Answer;

// The rights for save, delete and search are all asked under this name. The administrator screen
// runs through the same handlers, so it asks under this name too.
const QString kModule = QStringLiteral("STUDENT ADMISSION");
const QString kTitle = QStringLiteral("Student Master");

// The lists whose master screen F2 opens, with the tag the refill goes by and
// the table the master saves in.
struct MasterOfList {
    // Object name of the combo box. It is both the key into m_combos and the text openMaster
    // compares with objectName(), so renaming a list in build() means renaming it here.
    const char* list;
    const char* window;
    // Has to equal the tag of a ListSource, because refillList finds the list to fill by this
    // text; COURSE and SEMESTER have branches of their own there.
    const char* tag;
    const char* table;
};
// Two rows cross over: cboCaste carries the tag CATEGORY and stands beside the caption "Category",
// while cboCategory carries CAST and stands beside "Caste". Match rows by object name, not by what
// the name suggests. The callbacks made in openMaster keep pointers to these rows, so the table
// must stay static.
const MasterOfList kMasters[] = {
    {"cboCourse", "frmCourseMaster", "COURSE", "COURSE_MASTER"},
    {"cboSemester", "frmSemester", "SEMESTER", "SEMESTER_MASTER"},
    {"cboSession", "frmSessionMaster", "SESSION", "SESSION_MASTER"},
    {"cboCity", "frmCityMaster", "CITY", "CITY_MASTER"},
    {"cboState", "frmStateMaster", "STATE", "STATE_MASTER"},
    {"cboNationality", "frmNationalityMaster", "NATIONALITY", "NATIONALITY_MASTER"},
    {"cboTongue", "frmLanguageMaster", "LANGUAGE", "LANGUAGE_MASTER"},
    {"cboArea", "frmAreaMaster", "AREA", "AREA_MASTER"},
    {"cboCaste", "frmCastMaster", "CATEGORY", "CAST_MASTER"},
    {"cboCategory", "frmReligionMaster", "CAST", "RELIGION_MASTER"},
    {"cboHostel", "frmHostelMaster", "HOSTEL", "HOSTEL_MASTER"},
    {"cboHouse", "frmHouseMaster", "HOUSE", "HOUSE_MASTER"},
    {"cboBatch", "frmBatchMaster", "BATCH", "BATCH_MASTER"},
    {"cboCenter", "frmCenterMaster", "CENTER", "CENTER_MASTER"},
};

// What opening does when a list's table is empty: the message, and the master
// screen to open ("" opens none). Lists not named here may stay empty.
struct Required {
    const char* list;
    const char* message;
    const char* window;
};
// The order of rows has no effect in this table or the next: fillLists walks studentListSources()
// and looks up the row by list name.
const Required kRequiredCollege[] = {
    {"cboCourse", "Please update Course Master", "frmCourseMaster"},
    {"cboSession", "Please update Session Master", "frmSessionMaster"},
    {"cboCity", "Please update City Master", "frmCityMaster"},
    {"cboState", "Please update State Master", "frmStateMaster"},
    {"cboNationality", "Please update Nationality Master", "frmNationalityMaster"},
    {"cboBatch", "Please update Batch Master", "frmBatchMaster"},
    {"cboCenter", "Please update Center Master", "frmCenterMaster"},
    {"cboTongue", "Please update Language Master", "frmLanguageMaster"},
    {"cboCaste", "Please update Caste Master", "frmCastMaster"},
    {"cboCategory", "Please update Category Master", "frmReligionMaster"},
};
// cboAdmissionType has an empty window name, so when its table is empty fillLists gives the
// message and stops at once, with no master screen to offer and no second read.
const Required kRequired[] = {
    {"cboCourse", "Please update Class Master", "frmCourseMaster"},
    {"cboSession", "Please update Session Master", "frmSessionMaster"},
    {"cboCity", "Please update City Master", "frmCityMaster"},
    {"cboState", "Please update State Master", "frmStateMaster"},
    {"cboNationality", "Please update Nationality Master", "frmNationalityMaster"},
    {"cboTongue", "Please update Language Master", "frmLanguageMaster"},
    {"cboAdmissionType", "Please update Admission Types", ""},
    {"cboCaste", "Please update Caste Master", "frmCastMaster"},
    {"cboCategory", "Please update Category Master", "frmReligionMaster"},
};

// The lists checked when the focus leaves them, with their messages.
struct ListCheck {
    const char* list;
    bool entryNeeded; // true: an entry must be chosen; false: the text must not be empty
    const char* message;
};
// The college screen checks only these lists when they are left.
const ListCheck kCollegeListChecks[] = {
    {"cboCourse", true, "Please Enter Course Name...(F2 for New)"},
    {"cboSemester", true, "Please Enter Class/Semester...(F2 for New)"},
    {"cboSession", true, "Please Enter Session Name...(F2 for New)"},
    {"cboCenter", false, "Can't be blank...(F2 for New)"},
    {"cboBloodGroup", false, "Can't be blank..."},
    {"cboStatus", false, "Can't be blank..."},
};
// Lists marked true need a current entry, those marked false only a text. A status shown as plain
// text therefore passes, while a class list with nothing chosen does not. A list missing from the
// table passes checkList unchecked.
const ListCheck kListChecks[] = {
    {"cboCourse", true, "Please Enter Class...(F2 for New)"},
    {"cboSemester", true, "Please Enter Class-Section...(F2 for New)"},
    {"cboSession", true, "Please Enter Session Name...(F2 for New)"},
    {"cboState", true, "Can't be blank...(F2 for New)"},
    {"cboCity", true, "Can't be blank...(F2 for New)"},
    {"cboNationality", true, "Can't be blank...(F2 for New)"},
    {"cboTongue", true, "Can't be blank...(F2 for New)"},
    {"cboArea", true, "Can't be blank...(F2 for New)"},
    {"cboCaste", true, "Can't be blank...(F2 for New)"},
    {"cboCategory", true, "Can't be blank...(F2 for New)"},
    {"cboHouse", true, "Can't be blank...(F2 for New)"},
    {"cboAdmissionType", false, "Can't be blank..."},
    {"cboStatus", false, "Can't be blank..."},
    {"cboVehicle", false, "Can't be blank..."},
};

// Gives the key of the entry the user chose, or nullopt for a null list, no current entry, or a
// row that merely shows a text. The index is tested before isShownText, which is therefore not
// asked about row -1. Both gatherForm and showForm rely on nullopt meaning "no choice".
std::optional<qint64> chosenKey(const QComboBox* c) {
    if (!c || c->currentIndex() < 0 || isShownText(c, c->currentIndex()))
        return std::nullopt;
    return ui::comboKey(c);
}

} // namespace

StudentScreenPolicy StudentScreenPolicy::admission() {
    return {QStringLiteral("frmStudentSchool"), StudentSearchPolicy::admission(), RecordsScreen::Admission,
            true, AdmissionEdition::school()};
}

// Differs from the admission policy in three effects: the photo and its button are hidden,
// cboStatus is filled from adminStatusEntries(), and OnDelete calls removeEnrolment instead of
// remove.
StudentScreenPolicy StudentScreenPolicy::administrator() {
    return {QStringLiteral("frmStudentRecords"), StudentSearchPolicy::administrator(),
            RecordsScreen::Administrator, false, AdmissionEdition::school()};
}

frmStudentSchool::frmStudentSchool(QWidget* parent)
    : frmStudentSchool(StudentScreenPolicy::admission(), parent) {}

// Starts from the admission policy and swaps in the window name and data of the given edition. The
// lambda is called on the spot, so capturing the parameter by reference holds, and the policy it
// returns lives until the delegated constructor has finished.
frmStudentSchool::frmStudentSchool(AdmissionEdition edition, QWidget* parent)
    : frmStudentSchool(
          [&edition] {
              StudentScreenPolicy p = StudentScreenPolicy::admission();
              p.windowName = edition.windowName;
              p.edition = edition;
              return p;
          }(),
          parent) {}

// The other constructors end here. The order counts: build() reads m_edition for captions and for
// the fields to hide, and the later steps look fields up by name, so they need build() to have
// run.
frmStudentSchool::frmStudentSchool(const StudentScreenPolicy& policy, QWidget* parent)
    : StudentEntryScreen(parent), m_policy(policy), m_edition(policy.edition) {
    setObjectName(policy.windowName);
    setWindowTitle(QStringLiteral("Student Detail Management..."));
    build();
    if (!policy.photo) {
        m_photo->hide();
        m_photoButton->hide();
    }
    ui::centerForm(this);
    // The TC dates hold no date until a student or the user gives one.
    m_dates[QStringLiteral("dtpTCDate")]->clearDate();
    m_dates[QStringLiteral("dtpTC")]->clearDate();
    // Runs before the lists are filled, to put the screen in its reset state. The window is not
    // visible yet, so OnLoad leaves the focus alone.
    OnLoad();
    // The fixed lists.
    m_combos[QStringLiteral("cboSex")]->addItems(sexEntries());
    m_combos[QStringLiteral("cboVehicle")]->addItems(vehicleEntries());
    m_combos[QStringLiteral("cboStudentStatus")]->addItems(admitStatusEntries());
    m_combos[QStringLiteral("cboBloodGroup")]->addItems(m_edition.bloodGroups);
    // Filling an empty QComboBox makes Qt choose the first entry, so the loop below sets these
    // lists back to -1. Without it a new form would start with a sex, blood group or status nobody
    // picked.
    m_combos[QStringLiteral("cboStatus")]->addItems(
        m_policy.screen == RecordsScreen::Administrator ? adminStatusEntries() : m_edition.statuses);
    m_combos[QStringLiteral("cboMerried")]->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    for (const char* n :
         {"cboSex", "cboVehicle", "cboStudentStatus", "cboBloodGroup", "cboStatus", "cboMerried"})
        m_combos[QLatin1String(n)]->setCurrentIndex(-1);
    // The first class is chosen (which fills its sections); a firm without
    // classes is told so, also after the class master was offered.
    const bool filled = fillLists();
    // There are three outcomes: no classes gives the edition's message; classes and complete lists
    // choose the first class, whose change signal fills the sections; classes but a required list
    // still empty leaves the class unchosen without a further message.
    QComboBox* course = m_combos[QStringLiteral("cboCourse")];
    if (course->count() == 0)
        messages().show(m_edition.noCourseMessage, m_edition.noCourseTitle, Icon::Information, Buttons::Ok);
    else if (filled)
        course->setCurrentIndex(0);
    // Installed last, so that focus moves during the set-up do not reach the list checks.
    ui::watchFocus(this, [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
}

frmStudentSchool::~frmStudentSchool() = default;

QString frmStudentSchool::caption() const {
    return windowTitle();
}

// Puts alternative fields of the two editions into the same grid cells, tags them, and hides the
// other edition's at the end. Rules, filters and connections come after all three tabs because
// they find their fields by name in m_lines, m_combos and m_dates.
void frmStudentSchool::build() {
    auto label = [this](const QString& t, QWidget* parent) { return fieldCaption(t, parent); };
    // Fields of one edition only: the other edition hides them (see the end).
    auto schoolOnly = [](QWidget* w) {
        // The tag is read twice: by the hiding loop at the end of build() and by isMine(), which
        // fillLists asks. The widget is returned so the call can wrap an argument of addWidget.
        w->setProperty("telvoEdition", QStringLiteral("school"));
        return w;
    };
    auto collegeOnly = [](QWidget* w) {
        w->setProperty("telvoEdition", QStringLiteral("college"));
        return w;
    };

    // The toolbar.
    m_toolbar = buildToolbar();
    connect(m_add, &QPushButton::clicked, this, &frmStudentSchool::cmdaddClick);
    connect(m_edit, &QPushButton::clicked, this, &frmStudentSchool::cmdeditClick);
    connect(m_delete, &QPushButton::clicked, this, &frmStudentSchool::cmddeleteClick);
    connect(m_close, &QPushButton::clicked, this, &frmStudentSchool::OnClose);
    connect(m_load, &QPushButton::clicked, this, &frmStudentSchool::cmdLoadClick);

    m_tabs = buildTabbedEntry();

    // First tab: enrolment and personal data.
    auto* p1 = new QWidget;
    auto* g1 = new QGridLayout(p1);
    int r = addPersonRows(
        g1, p1,
        {m_edition.courseLabel, m_edition.semesterLabel, m_edition.hindiLabel, m_edition.fatherLabel});
    // The student's photo, kept in the first picture slot.
    m_photo = new QLabel(p1);
    m_photo->setObjectName(QStringLiteral("imgStudent"));
    m_photo->setFixedSize(120, 150);
    m_photo->setFrameShape(QFrame::Box);
    m_photo->setAlignment(Qt::AlignCenter);
    m_photoButton = new QPushButton(QStringLiteral("P&hoto..."), p1);
    m_photoButton->setObjectName(QStringLiteral("cmdPhoto"));
    // Click focus only, which keeps the button out of the Tab order of the entry fields.
    m_photoButton->setFocusPolicy(Qt::ClickFocus);
    connect(m_photoButton, &QPushButton::clicked, this, &frmStudentSchool::choosePhoto);
    auto* photoBox = new QVBoxLayout;
    photoBox->addWidget(m_photo);
    photoBox->addWidget(m_photoButton);
    photoBox->addStretch(1);
    schoolOnly(m_photo);
    schoolOnly(m_photoButton);
    g1->addLayout(photoBox, 0, 4, 8, 1);
    g1->setRowStretch(r, 1);
    m_tabs->addTab(p1, QStringLiteral("&1"));

    // Second tab: category, guardian, documents.
    auto* p2 = new QWidget;
    auto* g2 = new QGridLayout(p2);
    r = 0;
    g2->addWidget(label(QStringLiteral("Mother Tongue :"), p2), r, 0);
    g2->addWidget(combo("cboTongue", p2), r, 1);
    g2->addWidget(schoolOnly(label(QStringLiteral("Area :"), p2)), r, 2);
    g2->addWidget(schoolOnly(combo("cboArea", p2)), r, 3);
    // Shares row 0, columns 2 and 3 with the school's Area field. That works only because one of
    // the two pairs is hidden before the screen is shown.
    g2->addWidget(collegeOnly(label(QStringLiteral("Married :"), p2)), r, 2);
    g2->addWidget(collegeOnly(combo("cboMerried", p2)), r, 3);
    ++r;
    g2->addWidget(label(QStringLiteral("Category :"), p2), r, 0);
    g2->addWidget(combo("cboCaste", p2), r, 1);
    g2->addWidget(label(QStringLiteral("Caste :"), p2), r, 2);
    g2->addWidget(combo("cboCategory", p2), r, 3);
    ++r;
    // Built as one block because its tab depends on the edition. It starts as a child of the
    // second tab; for the college, adding it to the third tab's layout later moves it to that
    // parent.
    auto* guardian = new QWidget(p2);
    auto* gg = new QGridLayout(guardian);
    gg->setContentsMargins(0, 0, 0, 0);
    gg->addWidget(label(QStringLiteral("Local Guardian :"), guardian), 0, 0);
    gg->addWidget(line("txtLocalGuardian", guardian), 0, 1, 1, 3);
    gg->addWidget(label(QStringLiteral("L G Address :"), guardian), 1, 0);
    gg->addWidget(text("txtLGAddress", guardian), 1, 1, 1, 3);
    gg->addWidget(label(QStringLiteral("L G Phone :"), guardian), 2, 0);
    gg->addWidget(line("txtLGPhone", guardian), 2, 1);
    // The college keeps the local guardian on its third tab.
    m_guardian = guardian;
    if (!m_edition.college)
        g2->addWidget(guardian, r, 0, 1, 4);
    // The row is counted in both editions, so the rows below keep the same numbers whether or not
    // the guardian block sits here.
    ++r;
    g2->addWidget(label(QStringLiteral("Documents/Certificates Checklist..."), p2), r, 0, 1, 4);
    ++r;
    m_docs = new QTableWidget(p2);
    m_docs->setObjectName(QStringLiteral("vsCertificates"));
    setupDocumentGrid(m_docs);
    g2->addWidget(m_docs, r, 0, 1, 4);
    g2->setRowStretch(r, 1);
    ++r;
    g2->addWidget(label(QStringLiteral("'*'  is for Complete Documents..."), p2), r, 0, 1, 4);
    ++r;
    g2->addWidget(
        label(QStringLiteral("Blank Column means Not received, Pending or Incomplete Documents..."), p2), r,
        0, 1, 4);
    // The grid's edit box lies over the cell being typed in.
    m_position = new QLineEdit(m_docs->viewport());
    m_position->setObjectName(QStringLiteral("txtPosition"));
    m_content = new QLineEdit(p2);
    m_content->setObjectName(QStringLiteral("txtContent"));
    m_content->hide();
    ++r;
    g2->addWidget(collegeOnly(label(QStringLiteral("Remark :"), p2)), r, 0);
    g2->addWidget(collegeOnly(line("txtRemark", p2)), r, 1, 1, 3);
    ++r;
    // The fee details: kept disabled and too small to show its boxes; they
    // hold what a loaded admission stored and are saved as they stand.
    auto* fee = new QGroupBox(QStringLiteral("Fee Details..."), p2);
    // The frame is made in the school edition too, though hidden there, because gatherForm reads
    // its boxes and its check box without asking for the edition. Leaving it out for the school
    // would make those look-ups return null pointers.
    fee->setObjectName(QStringLiteral("fraFee"));
    fee->setFixedSize(42, 34);
    for (const char* n : {"txtCourseAmt", "txtAmtToPay", "txtInstallment", "txtExamFee"})
        line(n, fee);
    date("dtpInstDate", fee, false);
    auto* merge = new QCheckBox(QStringLiteral("Merge Reg Fee in Tution Fees"), fee);
    merge->setObjectName(QStringLiteral("chkMergeRegFee"));
    auto* ok = new QPushButton(QStringLiteral("&Ok"), fee);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOkClick(); });
    auto* chart = new QTableWidget(fee);
    chart->setObjectName(QStringLiteral("vsInstallments"));
    showChartGrid(chart, {});
    fee->setEnabled(false);
    g2->addWidget(collegeOnly(fee), r, 0);
    m_tabs->addTab(p2, QStringLiteral("&2"));

    // Third tab: admission type, previous school, office, medical chart, transport, status.
    auto* p3 = new QWidget;
    auto* g3 = new QGridLayout(p3);
    r = 0;
    g3->addWidget(schoolOnly(label(QStringLiteral("Admission Type :"), p3)), r, 0);
    g3->addWidget(schoolOnly(combo("cboAdmissionType", p3)), r, 1);
    g3->addWidget(schoolOnly(label(QStringLiteral("Hostel :"), p3)), r, 2);
    g3->addWidget(schoolOnly(combo("cboHostel", p3)), r, 3);
    g3->addWidget(collegeOnly(label(QStringLiteral("Admission in Batch :"), p3)), r, 0);
    g3->addWidget(collegeOnly(combo("cboBatch", p3)), r, 1);
    // Reserves a row for the college's guardian block. With r at 0 the block gets row 1, and the
    // second increment puts the TC box (school) and the Center box (college) together on row 2. In
    // the school edition row 1 stays empty and takes no height of its own.
    m_collegeGuardianRow = ++r;
    ++r;
    auto* tc = new QGroupBox(QStringLiteral("TC Details..."), p3);
    auto* gtc = new QGridLayout(tc);
    gtc->addWidget(label(QStringLiteral("Last School Attended :"), tc), 0, 0);
    gtc->addWidget(line("txtLastSchool", tc), 0, 1, 1, 3);
    gtc->addWidget(label(QStringLiteral("TC Date :"), tc), 1, 0);
    gtc->addWidget(date("dtpTCDate", tc, true), 1, 1);
    gtc->addWidget(label(QStringLiteral("TC Number :"), tc), 1, 2);
    gtc->addWidget(line("txtTCno", tc), 1, 3);
    g3->addWidget(schoolOnly(tc), r, 0, 1, 4);
    auto* centre = new QGroupBox(QStringLiteral("Center Details..."), p3);
    auto* gce = new QGridLayout(centre);
    gce->addWidget(label(QStringLiteral("Code :"), centre), 0, 0);
    gce->addWidget(combo("cboCenter", centre), 0, 1);
    gce->addWidget(label(QStringLiteral("Form Submittion Date :"), centre), 0, 2);
    gce->addWidget(date("dtpSubmit", centre, false), 0, 3);
    g3->addWidget(collegeOnly(centre), r, 0, 1, 4);
    ++r;
    auto* office = new QGroupBox(QStringLiteral("Office Details..."), p3);
    auto* gof = new QGridLayout(office);
    gof->addWidget(label(m_edition.boardRegLabel, office), 0, 0);
    gof->addWidget(line("txtEnrollmentNo", office), 0, 1);
    gof->addWidget(label(QStringLiteral("TC Date :"), office), 1, 0);
    gof->addWidget(date("dtpTC", office, true), 1, 1);
    gof->addWidget(label(QStringLiteral("TC Number :"), office), 1, 2);
    gof->addWidget(line("txtTCNumber", office), 1, 3);
    g3->addWidget(office, r, 0, 1, 4);
    ++r;
    auto* medical = new QGroupBox(QStringLiteral("Medical Chart..."), p3);
    auto* gm = new QGridLayout(medical);
    gm->addWidget(label(QStringLiteral("Blood Group :"), medical), 0, 0);
    gm->addWidget(combo("cboBloodGroup", medical), 0, 1);
    m_pending = new QLabel(medical);
    m_pending->setObjectName(QStringLiteral("lblPending"));
    gm->addWidget(m_pending, 0, 2, 1, 2);
    gm->addWidget(schoolOnly(label(QStringLiteral("Medical Problem Reported :"), medical)), 1, 0);
    gm->addWidget(schoolOnly(line("txtMedicalProblem", medical)), 1, 1, 1, 3);
    gm->addWidget(schoolOnly(label(QStringLiteral("Allergies Reported :"), medical)), 2, 0);
    gm->addWidget(schoolOnly(line("txtAllergies", medical)), 2, 1, 1, 3);
    g3->addWidget(medical, r, 0, 1, 4);
    ++r;
    g3->addWidget(schoolOnly(label(QStringLiteral("House :"), p3)), r, 0);
    g3->addWidget(schoolOnly(combo("cboHouse", p3)), r, 1);
    ++r;
    g3->addWidget(schoolOnly(label(QStringLiteral("Bus In :"), p3)), r, 0);
    g3->addWidget(schoolOnly(combo("cboBusFrom", p3)), r, 1);
    g3->addWidget(schoolOnly(label(QStringLiteral("Bus Out :"), p3)), r, 2);
    g3->addWidget(schoolOnly(combo("cboBusTo", p3)), r, 3);
    ++r;
    g3->addWidget(schoolOnly(label(QStringLiteral("School Vehicle Opted !!!"), p3)), r, 0);
    g3->addWidget(schoolOnly(combo("cboVehicle", p3)), r, 1);
    g3->addWidget(schoolOnly(label(QStringLiteral("Status :"), p3)), r, 2);
    g3->addWidget(schoolOnly(combo("cboStudentStatus", p3)), r, 3);
    ++r;
    g3->addWidget(label(QStringLiteral("Present Status of Student"), p3), r, 0);
    g3->addWidget(combo("cboStatus", p3), r, 1);
    ++r;
    g3->addWidget(label(QStringLiteral("Give Registration No.       (Leave Blank to Autogenerate) :"), p3), r,
                  0, 1, 2);
    g3->addWidget(line("txtRegNo", p3), r, 2);
    g3->setRowStretch(r + 1, 1);
    m_tabs->addTab(p3, QStringLiteral("&3"));

    // The college keeps the local guardian on the third tab, below the batch.
    if (m_edition.college)
        g3->addWidget(m_guardian, m_collegeGuardianRow, 0, 1, 4);
    // The other edition's fields are not shown.
    const QString mine = m_edition.college ? QStringLiteral("college") : QStringLiteral("school");
    // Hiding a tagged group box hides its contents as well, so the fields inside the TC and Center
    // boxes carry no tag themselves. Untagged widgets belong to both editions and are left as they
    // are.
    for (QWidget* w : findChildren<QWidget*>()) {
        const QVariant tag = w->property("telvoEdition");
        if (tag.isValid() && tag.toString() != mine)
            w->hide();
    }

    auto* v = new QVBoxLayout(this);
    v->addWidget(m_toolbar);
    v->addWidget(m_entry, 1);
    resize(900, 640);

    // No field takes more than its column holds.
    limitCommonFields(this);
    ui::limitFieldsToColumns(this, QStringLiteral("STUDENT_MASTER"),
                             {{"txtLastSchool", "LAST_SCHOOL"},
                              {"txtTCno", "LAST_TC_NO"},
                              {"txtTCNumber", "TC_NUMBER"},
                              {"txtMedicalProblem", "MEDICAL_PROBLEM"},
                              {"txtAllergies", "ALLERGIES"}});

    // The keyboard order: the order of the tables above.
    setTabOrderByNames(this, {"cboCourse",         "cboSemester",
                              "txtFormNo",         "cboSession",
                              "dtpSession",        "dtpAdmissionDate",
                              "txtStudentName",    "txtStudentNameHindi",
                              "txtFatherName",     "txtMotherName",
                              "dtpBirthDate",      "cboSex",
                              "txtMonthlyIncome",  "txtOccupation",
                              "txtAddress1",       "txtAddress2",
                              "txtphone",          "txtPhone2",
                              "txtMailID",         "cboState",
                              "cboCity",           "cboNationality",
                              "cboTongue",         "cboArea",
                              "cboMerried",        "cboCaste",
                              "cboCategory",       "txtRemark",
                              "cboBatch",          "txtLocalGuardian",
                              "txtLGAddress",      "txtLGPhone",
                              "vsCertificates",    "cboAdmissionType",
                              "cboHostel",         "txtLastSchool",
                              "dtpTCDate",         "txtTCno",
                              "cboCenter",         "dtpSubmit",
                              "txtEnrollmentNo",   "dtpTC",
                              "txtTCNumber",       "cboBloodGroup",
                              "txtMedicalProblem", "txtAllergies",
                              "cboHouse",          "cboBusFrom",
                              "cboBusTo",          "cboVehicle",
                              "cboStudentStatus",  "cboStatus",
                              "txtRegNo"});

    // The field rules.
    ui::installEntryBehaviour(m_entry);
    // These four are trimmed and also put in capitals. The Hindi name is deliberately in the next
    // loop instead, which only trims.
    for (const char* n : {"txtStudentName", "txtFatherName", "txtMotherName", "txtOccupation"})
        installTrimUpperOnLeave(m_lines[QLatin1String(n)]);
    for (const char* n : {"txtRemark", "txtRegNo", "txtphone", "txtPhone2", "txtMailID", "txtLocalGuardian",
                          "txtLGPhone", "txtLastSchool", "txtEnrollmentNo", "txtMedicalProblem",
                          "txtAllergies", "txtStudentNameHindi", "txtTCno", "txtTCNumber"})
        installTrimOnLeave(m_lines[QLatin1String(n)]);
    // The income and the fees are amounts, shown to the paisa once left; the
    // count of instalments is kept as typed.
    for (const char* n : {"txtMonthlyIncome", "txtCourseAmt", "txtAmtToPay", "txtExamFee"})
        installNumberOnLeave(m_lines[QLatin1String(n)], Money::kPlaces);
    installNumberOnLeave(m_lines[QStringLiteral("txtInstallment")], ui::kPlacesAsTyped);
    // An emptied form number stays empty, so the save's check refuses it
    // rather than storing form number 0; anything else becomes its number.
    installRequiredNumberOnLeave(m_lines[QStringLiteral("txtFormNo")], ui::kPlacesAsTyped);
    if (m_edition.formNoRefusedOnLeave) {
        // Editions without this flag accept an empty form number while the user moves through the
        // fields and refuse it at saving.
        auto* checks = new LeaveChecks(this, m_toolbar,
                                       {{"txtFormNo", 0, FieldRule::NotEmpty, "Form No. can't be blank..."}});
        // Outside an entry the box is legitimately empty, for instance after a reset, so the check
        // sleeps then, and also while the screen is closing.
        checks->active = [this] { return isEntering() && !m_closing; };
    }
    // Limits typing to numbers in these boxes. txtRegNo is left out when the edition's
    // registration numbers may contain letters; the other seven get the filter in either edition.
    for (const char* n : {"txtFormNo", "txtMonthlyIncome", "txtRegNo", "txtTCNumber", "txtCourseAmt",
                          "txtAmtToPay", "txtInstallment", "txtExamFee"})
        if (!(m_edition.regNoTakesLetters && QLatin1String(n) == QLatin1String("txtRegNo")))
            installNumberFilter(m_lines[QLatin1String(n)]);
    // Installed after the shared behaviour so the grid's edit box sees its keys first.
    m_docEditor = new DocumentGridEditor(m_docs, m_position, this);
    // eventFilter() needs three kinds of source: the birth date to refresh the age, the remark to
    // jump to the next tab, and the lists with a master screen to answer F2. Qt asks the filter
    // installed last first, so the screen sees these keys ahead of filters installed on the same
    // widgets earlier.
    m_dates[QStringLiteral("dtpBirthDate")]->installEventFilter(this);
    m_lines[QStringLiteral("txtRemark")]->installEventFilter(this);
    for (const MasterOfList& m : kMasters)
        m_combos[QLatin1String(m.list)]->installEventFilter(this);

    // The dependent lists.
    connect(m_combos[QStringLiteral("cboCourse")], &QComboBox::currentIndexChanged, this, [this](int i) {
        // An index of -1 comes when the choice is cleared, as in a reset. The section list is then
        // left as it is rather than read for a class that is not there.
        if (i >= 0)
            fillSections();
    });
    connect(m_combos[QStringLiteral("cboState")], &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            fillCitiesOf(m_combos[QStringLiteral("cboCity")],
                         ui::comboKey(m_combos[QStringLiteral("cboState")]),
                         true); // a failure leaves the list as far as it got
    });
}

// The nearest tag decides, starting with the widget itself and going up to, but not including, the
// screen. For example, cboCenter has no tag, but its group box is tagged "college", so the school
// edition gets false and fillLists does not fill the list or demand a Center Master. Without any
// tag on the way the field belongs to both editions.
bool frmStudentSchool::isMine(const QWidget* w) const {
    for (; w && w != this; w = w->parentWidget()) {
        const QVariant tag = w->property("telvoEdition");
        if (tag.isValid())
            return tag.toString() == (m_edition.college ? QLatin1String("college") : QLatin1String("school"));
    }
    return true;
}

// Fills the lists this edition shows and deals with required ones that turn out empty. False means
// a required list is still empty; the lists after it in studentListSources() have then not been
// read, and the constructor chooses no first class.
bool frmStudentSchool::fillLists() {
    db::Db& db = db::Db::main();
    for (const ListSource& s : studentListSources()) {
        QComboBox* c = m_combos[QLatin1String(s.list)];
        // A table missing from the database and a field of the other edition are both passed over
        // silently, so neither can stop the opening.
        if (!tableExists(db, QLatin1String(s.table)) || !isMine(c))
            continue;
        // Only the class list has this second way of being read, and only in editions that ask for
        // it; a null pointer leaves fillFromSource to its normal reading.
        const bool byFirmAndName =
            m_edition.coursesByFirmAndName && QLatin1String(s.tag) == QLatin1String("COURSE");
        // Kept as a lambda because it runs twice for an empty required list: once now and once
        // after the master screen was offered. Both runs must read the list in the same way.
        auto fill = [&] { return fillFromSource(c, s, byFirmAndName ? kClassesByFirmAndName : nullptr); };
        if (fill() != 0)
            continue;
        const auto required = m_edition.college ? std::span<const Required>(kRequiredCollege)
                                                : std::span<const Required>(kRequired);
        // A list without a row here falls through the loop and simply stays empty; hostel and
        // house are such lists.
        for (const Required& req : required) {
            if (QLatin1String(req.list) != QLatin1String(s.list))
                continue;
            messages().show(QLatin1String(req.message), QString(), Icon::None, Buttons::Ok);
            // The list is read again after its master, which the user may have
            // filled just now; opening stops only while it is still empty.
            if (!*req.window || !masters::openMasterForList(QLatin1String(req.window), this) || fill() <= 0)
                return false;
            break;
        }
    }
    return true;
}

// Reads the class key without checking that a class is chosen. Both callers see to that: the
// change signal passes on indexes from 0 up, and refillList returns early when chosenKey finds no
// class.
void frmStudentSchool::fillSections() {
    fillSectionsOf(m_combos[QStringLiteral("cboSemester")],
                   ui::comboKey(m_combos[QStringLiteral("cboCourse")]));
}

// Reads one list again without losing the user's choice: it notes the chosen key, fills the list,
// then looks for that key among the new entries. For example, if key 7 was chosen and its row was
// renamed, 7 is chosen again under the new name; if the row was deleted, the list shows no choice.
// An unknown tag leaves c null and changes nothing.
void frmStudentSchool::refillList(const QString& tag) {
    QComboBox* c = nullptr;
    std::optional<qint64> before;
    // Must run before the fill, since the old choice cannot be read from the list afterwards.
    auto remember = [&](const char* list) {
        c = m_combos[QLatin1String(list)];
        before = chosenKey(c);
    };
    if (tag == QLatin1String("COURSE")) {
        remember("cboCourse");
        fillFromSource(c, sourceOf("cboCourse"), kClassesByFirmAndName); // the sections stay as they are
    } else if (tag == QLatin1String("SEMESTER")) {
        remember("cboSemester");
        // Sections belong to a class, so without one there is nothing to read. The early return
        // also skips the reset at the end, so the list keeps what it shows.
        if (!chosenKey(m_combos[QStringLiteral("cboCourse")]))
            return;
        fillSections();
    } else {
        for (const ListSource& s : studentListSources())
            if (QLatin1String(s.tag) == tag) {
                remember(s.list);
                if (tableExists(db::Db::main(), QLatin1String(s.table)))
                    fillFromSource(c, s);
            }
    }
    // The choice made before stays when its entry is still there; otherwise
    // the list shows none (a fill never chooses an entry by itself).
    if (c) {
        // Setting the index to -1 and back would send change signals. For the state list that
        // would read the cities again and disturb the chosen city, although the state itself has
        // not changed.
        QSignalBlocker block(c);
        c->setCurrentIndex(-1);
        if (before)
            ui::selectComboItem(c, *before);
    }
}

// Answers F2 on a list. Just one tag is remembered, so the list refilled when the screen is
// activated is the one F2 was last pressed on.
void frmStudentSchool::openMaster(QComboBox* combo) {
    for (const MasterOfList& m : kMasters)
        if (combo->objectName() == QLatin1String(m.list)) {
            // The list is marked: every later activation of the screen fills it again.
            m_lookupTag = QLatin1String(m.tag);
            // The entry saved in the master is listed and chosen at once.
            ui::MasterAdd*& add = m_masterAdds[combo];
            const MasterOfList* of = &m; // an entry of the static table
            // Made at the first F2 on a list and used again afterwards. add is a reference into
            // m_masterAdds, so the assignment also stores the new object there.
            if (!add)
                add = new ui::MasterAdd(
                    combo, QLatin1String(of->table), [this, of] { refillList(QLatin1String(of->tag)); },
                    [this, of] {
                        // The list is read again only when openMasterForList reports success;
                        // otherwise it keeps its present entries and choice.
                        if (masters::openMasterForList(QLatin1String(of->window), this))
                            refillList(QLatin1String(of->tag));
                    });
            add->add();
            return;
        }
}

// Empties what is shown but leaves the loaded keys alone: FillFromCombo sets them just before
// calling this and needs them afterwards. Dropping m_chosenPhoto matters because a picture picked
// for one student would otherwise be saved with the next. The picture on screen stays until
// showPhoto is called.
void frmStudentSchool::clearFields() {
    clearNamedFields();
    clearDocumentGrid(m_docs);
    m_chart.clear();
    if (auto* chart = findChild<QTableWidget*>(QStringLiteral("vsInstallments")))
        showChartGrid(chart, {});
    m_position->hide();
    m_pending->clear();
    m_chosenPhoto.clear();
}

// The reset behind start-up, Cancel, a finished save or delete, and records that can no longer be
// shown.
void frmStudentSchool::OnLoad() {
    // Zero stands for "no student on view". OnDelete and loadedRecordGone test the keys for being
    // above 0, so all three are reset together.
    m_loadedHolder = 0;
    m_loadedStudentId = 0;
    m_loadedSemId = 0;
    m_tabs->setCurrentIndex(0);
    clearFields();
    setEntering(false);
    const QDate today = QDate::currentDate();
    m_dates[QStringLiteral("dtpAdmissionDate")]->setDate(today);
    m_dates[QStringLiteral("dtpBirthDate")]->setDate(today);
    m_dates[QStringLiteral("dtpSession")]->setDate(today);
    m_dates[QStringLiteral("dtpInstDate")]->setDate(today);
    showPhoto({});
    // Setting the focus makes sense only once the window is shown; the constructor calls this
    // method before that.
    if (isVisible())
        m_add->setFocus();
}

// Starts an empty entry with a proposed form number and the documents checklist. When the database
// fails, the error is reported and the entry still opens; if the number could not be fetched its
// box stays empty, and the user has to type one before saving.
void frmStudentSchool::OnAdd() {
    clearFields();
    try {
        // This is just a proposal and reserves nothing. Another workstation may save the same
        // number first, which is why OnSave asks again through formNumberInstead.
        m_lines[QStringLiteral("txtFormNo")]->setText(
            QString::number(AdmissionStore().proposeFormNumber(session().currentFirmId)));
        fillDocumentGrid(m_docs, newAdmissionDocuments(db::Db::main()));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(caption()));
    }
    setEntering(true);
    m_tabs->setCurrentIndex(0);
    showTextInList(m_combos[QStringLiteral("cboStatus")], QStringLiteral("FRESH"));
    showPhoto({});
    m_combos[QStringLiteral("cboCourse")]->setFocus();
    m_isNewRecord = true;
}

// Leaves the fields as loaded and only opens them for entry. With m_isNewRecord false, OnSave
// skips the form number replacement and the building of a new plan.
void frmStudentSchool::OnEdit() {
    setEntering(true);
    m_tabs->setCurrentIndex(0);
    m_isNewRecord = false;
    m_combos[QStringLiteral("cboCourse")]->setFocus();
}

// Collects the screen into one form, taking the shared fields through readCommonFields and the
// rest by name. Fields of the other edition are read too, so every name used here has to exist in
// both editions, shown or hidden.
AdmissionForm frmStudentSchool::gatherForm() const {
    AdmissionForm f;
    readCommonFields(fields(), f, chosenKey);
    auto key = [this](const char* n) { return chosenKey(m_combos[QLatin1String(n)]); };
    auto txt = [this](const char* n) { return m_lines[QLatin1String(n)]->text(); };
    auto combo = [this](const char* n) { return ui::comboText(m_combos[QLatin1String(n)]); };
    auto date = [this](const char* n) { return m_dates[QLatin1String(n)]->dateOrNull(); };
    f.areaId = key("cboArea");
    f.houseId = key("cboHouse");
    f.hostelId = key("cboHostel");
    // The hostel and the two buses travel as key and as text. chosenKey gives nullopt for a row
    // that merely shows a text, so the text keeps such a value from getting lost.
    f.hostelText = combo("cboHostel");
    f.busInId = key("cboBusFrom");
    f.busInText = combo("cboBusFrom");
    f.busOutId = key("cboBusTo");
    f.busOutText = combo("cboBusTo");
    f.lastSchool = txt("txtLastSchool");
    f.lastTcNo = txt("txtTCno");
    f.medicalProblem = txt("txtMedicalProblem");
    f.allergies = txt("txtAllergies");
    f.schoolVehicle = combo("cboVehicle");
    f.admitStatus = combo("cboStudentStatus");
    f.regNo = txt("txtRegNo");
    f.lastTcDate = date("dtpTCDate");
    f.documents = documentGridRows(m_docs);
    // Holds bytes only when a picture was chosen since the last clearing. A photo loaded from the
    // database is shown but not put here, so empty means "no new picture" rather than "no
    // picture".
    f.photo = m_chosenPhoto;
    f.batchId = key("cboBatch");
    f.centerId = key("cboCenter");
    f.courseFee = txt("txtCourseAmt");
    f.tuitionFee = txt("txtAmtToPay");
    f.instalments = txt("txtInstallment");
    f.examFee = txt("txtExamFee");
    f.firstInstalment = date("dtpInstDate");
    f.merge = findChild<QCheckBox*>(QStringLiteral("chkMergeRegFee"))->isChecked();
    f.chart = m_chart;
    return f;
}

// The counterpart of gatherForm for a loaded record. FillFromCombo calls it after clearFields and
// itself adds the pending text, the instalment chart and the photo.
void frmStudentSchool::showForm(const AdmissionForm& f) {
    showCommonFields(fields(), f, chosenKey);
    // A list whose stored key is empty or matches none of its entries shows
    // no entry: it never keeps the choice of the record shown before.
    auto byKey = [this](const char* n, const std::optional<qint64>& k) {
        QComboBox* c = m_combos[QLatin1String(n)];
        if (k)
            ui::selectComboItem(c, *k);
        // Checks the result instead of trusting the selection. If the list stood on key 3, the
        // stored key is 9 and no entry has it, chosenKey still gives 3; that differs from 9, so
        // the list is set to no choice.
        if (!k || chosenKey(c) != k)
            c->setCurrentIndex(-1);
    };
    auto set = [this](const char* n, const QString& t) { m_lines[QLatin1String(n)]->setText(t); };
    // An invalid date empties the box, so a missing TC date is not shown as some real day.
    auto setDate = [this](const char* n, const QDate& d) {
        ui::DateEdit* e = m_dates[QLatin1String(n)];
        if (d.isValid())
            e->setDate(d);
        else
            e->clearDate();
    };
    byKey("cboHouse", f.houseId);
    byKey("cboArea", f.areaId);
    byKey("cboHostel", f.hostelId);
    byKey("cboBusFrom", f.busInId);
    byKey("cboBusTo", f.busOutId);
    set("txtRegNo", f.regNo);
    set("txtLastSchool", f.lastSchool);
    set("txtTCno", f.lastTcNo);
    setDate("dtpTCDate", f.lastTcDate);
    set("txtMedicalProblem", f.medicalProblem);
    set("txtAllergies", f.allergies);
    if (f.studentStatus.isEmpty())
        m_combos[QStringLiteral("cboStatus")]->setCurrentIndex(-1); // a status the list does not offer
    else
        showTextInList(m_combos[QStringLiteral("cboStatus")], f.studentStatus);
    showTextInList(m_combos[QStringLiteral("cboVehicle")], f.schoolVehicle);
    showTextInList(m_combos[QStringLiteral("cboStudentStatus")], f.admitStatus);
    showTextInList(m_combos[QStringLiteral("cboAdmissionType")], f.admissionType);
    byKey("cboBatch", f.batchId);
    byKey("cboCenter", f.centerId);
    set("txtCourseAmt", f.courseFee);
    set("txtAmtToPay", f.tuitionFee);
    set("txtInstallment", f.instalments);
    fillDocumentGrid(m_docs, f.documents);
}

// Shows the record named by m_loadedSemId, which the caller must have set. A database error and a
// vanished record both end in OnLoad, so the keys do not go on naming a student who is not on
// view.
void frmStudentSchool::FillFromCombo() {
    ui::setButtonsEnabled(this, true);
    std::optional<LoadedAdmission> l;
    QByteArray photo;
    try {
        // The record and its photo are read completely before any field is touched, so a failure
        // halfway cannot leave a mixture of two students on the screen.
        l = store().load(m_loadedSemId);
        if (l)
            if (const auto images = ImageStore().load(l->studentId))
                photo = images->pictures[0];
    } catch (const db::DbError& e) {
        handleError(e.toAppError(caption()));
        OnLoad();
        return;
    }
    if (!l) {
        // Deleted at another workstation since the search listed it.
        messages().show(QStringLiteral("This student is no longer on record."), kTitle, Icon::Warning,
                        Buttons::Ok);
        OnLoad();
        return;
    }
    // The student key is taken from the record itself, replacing the one the search handed over,
    // so later saves and deletes go by what was really read.
    m_loadedHolder = l->holder;
    m_loadedStudentId = l->studentId;
    // Every field is emptied first: a key that is missing or matches no entry
    // leaves its list without a choice, never on the previous student's.
    clearFields();
    showForm(l->form);
    m_pending->setText(pendingText(l->documents.pending));
    // Editions without an instalment chart keep the empty chart that clearFields left.
    if (m_edition.instalmentChart) {
        m_chart = l->chart;
        showChartGrid(findChild<QTableWidget*>(QStringLiteral("vsInstallments")), m_chart);
    }
    m_chosenPhoto.clear();
    showPhoto(photo);
}

void frmStudentSchool::showPhoto(const QByteArray& bytes) {
    showDecoded(decodeForBox(bytes, ui::boxPixels(m_photo, QSize(4, 4))));
}

// QLabel holds either a text or a picture, and setting one drops the other. Hence the order in
// both branches: the unwanted content is cleared first and the wanted one set last.
void frmStudentSchool::showDecoded(const QImage& img) {
    if (img.isNull()) {
        m_photo->setPixmap(QPixmap());
        m_photo->setText(QStringLiteral("No Image"));
        return;
    }
    m_photo->setText(QString());
    // The label is 120 by 150, so the picture gets at most 116 by 146, which leaves room for the
    // frame. With the proportions kept, a square picture of 300 by 300 is shown as 116 by 116.
    m_photo->setPixmap(QPixmap::fromImage(img).scaled(m_photo->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation));
}

void frmStudentSchool::setChosenPhoto(const QByteArray& bytes) {
    m_chosenPhoto = bytes;
    showPhoto(bytes);
}

// Works only while a record is being entered. Closing the file dialog or picking a file that fails
// the check keeps the photo chosen before.
void frmStudentSchool::choosePhoto() {
    if (!isEntering())
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Student Photo"), QString(),
                                                      ui::pictureFileFilter());
    if (path.isEmpty())
        return;
    PictureFile file = checkPictureFile(path);
    if (file.status != PictureFile::Status::Ok) {
        messages().show(file.message, kTitle, Icon::Warning, Buttons::Ok);
        return;
    }
    // The bytes are moved out for the save, while the image decoded during the check is a separate
    // member and can still be shown on the next line.
    m_chosenPhoto = std::move(file.bytes);
    showDecoded(file.image); // decoded once, as it was checked
}

// Computes the instalment plan from the fields as they stand now and shows it. When feePlan gives
// none, m_chart and the grid keep the previous plan and the result is false, which makes OnSave
// stop.
bool frmStudentSchool::cmdOkClick() {
    const AdmissionForm f = gatherForm();
    const auto plan = feePlan(f.courseId, f.semesterId,
                              [&f](const std::optional<ExamDates>& exam) { return chartInputOf(f, exam); });
    if (!plan)
        return false;
    m_chart = *plan;
    showChartGrid(findChild<QTableWidget*>(QStringLiteral("vsInstallments")), m_chart);
    return true;
}

// Works in fixed stages: figures still being typed, field checks, the plan for a new college
// admission, the form number, then the store. Each refusal returns with the entry still open and
// the typed data in place; only success, or a record deleted elsewhere, resets the screen.
void frmStudentSchool::OnSave() {
    // A figure too large to read, still open in its box, is refused first.
    if (!numberFieldsTaken(this))
        return;
    AdmissionForm f = gatherForm();
    if (const auto failure = m_edition.college ? checkCollegeAdmission(f) : checkAdmission(f)) {
        // The failure names its tab and its field. The tab is turned first, because a field on a
        // hidden page cannot take the focus.
        m_tabs->setCurrentIndex(failure->page);
        if (auto* w = findChild<QWidget*>(failure->field))
            w->setFocus();
        m_inCheck = true; // the message takes the focus: no list check for it
        messages().show(failure->message, kTitle, Icon::Warning, Buttons::Ok);
        m_inCheck = false;
        return;
    }
    // A new college admission stores the chart its fee frame gives now; an
    // edit keeps the stored plan, so it builds none.
    if (m_edition.instalmentChart && m_isNewRecord) {
        if (!cmdOkClick())
            return;
        // f was gathered before the plan was built and still carries the old chart, so the new one
        // has to be copied in.
        f.chart = m_chart;
    }
    // A form number another student holds gives way to the series' next:
    // said, and shown in its box, before the admission is saved.
    QLineEdit* formNo = m_lines[QStringLiteral("txtFormNo")];
    try {
        // Both the box and f need the new number, as f is a copy of the fields. If 57 is taken and
        // 61 is offered, the message names both, the box shows 61 and save receives "61"; if only
        // the box changed, save would be handed 57 again.
        if (m_isNewRecord)
            if (const std::optional<qint64> next = store().formNumberInstead(f, session().currentFirmId)) {
                const QString given = QString::number(*next);
                messages().show(formNumberTakenMessage(f.formNo, given), kTitle, Icon::Information,
                                Buttons::Ok);
                formNo->setText(given);
                f.formNo = given;
            }
        const SaveResult saved = store().save(f, m_isNewRecord, m_loadedStudentId, m_loadedSemId);
        // Taken on another workstation in the meantime: given the next all the same, and said.
        if (saved.formNoReplaced)
            messages().show(formNumberTakenMessage(f.formNo, QString::number(qint64(saved.formNo))), kTitle,
                            Icon::Information, Buttons::Ok);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(caption()));
        // Everything typed stays for another try, unless the record being
        // changed was deleted meanwhile at another workstation.
        if (!m_isNewRecord && loadedRecordGone())
            OnLoad();
        return;
    }
    OnLoad();
}

// Needs both keys, so after a reset it stops here. Editions with an empty noSelectionMessage stop
// without saying so.
void frmStudentSchool::OnDelete() {
    if (m_loadedSemId <= 0 || m_loadedStudentId <= 0) {
        if (!m_edition.noSelectionMessage.isEmpty())
            messages().show(m_edition.noSelectionMessage, m_edition.noSelectionTitle, Icon::Critical,
                            Buttons::Ok);
        return; // no student on view
    }
    if (messages().show(QStringLiteral("Are you sure to Delete this Student"),
                        QStringLiteral("Delete Prompt"), Icon::Question, Buttons::YesNo) != Answer::Yes)
        return;
    try {
        // The administrator screen passes the student and enrolment keys to removeEnrolment; the
        // admission screen calls remove, which is given the holder key as well.
        if (m_policy.screen == RecordsScreen::Administrator)
            store().removeEnrolment(m_loadedStudentId, m_loadedSemId);
        else
            store().remove(m_loadedStudentId, m_loadedSemId, m_loadedHolder);
    } catch (const db::DbError& e) {
        // Asked before the error is logged: if the record is already gone, the user is told that
        // instead of reading about a failed delete, and the screen is reset.
        if (loadedRecordGone()) {
            messages().show(QStringLiteral("This student is no longer on record."), kTitle, Icon::Warning,
                            Buttons::Ok);
            OnLoad();
            return;
        }
        appendErrorLog(e.number(), e.description(), caption());
        // With this flag the fields stay filled but the keys are zero, so pressing Delete again
        // counts as having no student selected.
        if (m_edition.failedDeleteClearsSelection)
            m_loadedSemId = m_loadedStudentId = m_loadedHolder = 0;
        // An error with this number is written to the log but not shown. For the others, a student
        // in use gets the edition's refusal text, and the rest get the general failure text or the
        // one for the connection.
        if (e.number() != err::InvalidProperty)
            messages().show(e.number() == kStudentInUse
                                ? m_edition.deleteRefusedMessage
                                : db::fixedTextOrConnection(e, m_edition.deleteFailedMessage),
                            QStringLiteral("Error Prompt=%1").arg(e.number()), Icon::Critical, Buttons::Ok);
        return;
    }
    messages().show(m_edition.deletedMessage, QString(), Icon::Information, Buttons::Ok);
    OnLoad();
}

void frmStudentSchool::OnClose() {
    // The caption of the button is the state: any text but "&Close" means Cancel. Changing that
    // caption elsewhere, even its ampersand, would make the button reset the screen instead of
    // closing it.
    if (m_close->text() != QLatin1String("&Close")) {
        OnLoad();
        // Cancel words a firm without classes the same way on every edition and
        // screen; only the opening's message differs between the editions.
        chooseFirstClass(m_combos[QStringLiteral("cboCourse")]);
        return;
    }
    // Set before close(), because closing moves the focus and would otherwise set off the list
    // checks.
    m_closing = true;
    close();
}

// One button does two jobs: it opens a new entry when idle and saves while entering. saveAllowed
// is told whether an existing record is being changed, so the rights check can tell the two cases
// apart.
void frmStudentSchool::cmdaddClick() {
    if (!isEntering()) {
        OnAdd();
        return;
    }
    if (saveAllowed(kModule, !m_isNewRecord))
        OnSave();
}

void frmStudentSchool::cmdeditClick() {
    OnEdit();
}

void frmStudentSchool::cmddeleteClick() {
    if (deleteAllowed(kModule))
        OnDelete();
}

// Has three outcomes: no pick changes nothing, a pick with an enrolment key is loaded, and a pick
// without one clears a student that was on view.
void frmStudentSchool::cmdLoadClick() {
    if (!rights::allowed(kModule, rights::Search, rights::kAsLastNamed))
        return;
    const bool wasShowing = m_loadedSemId > 0;
    const std::optional<FoundEnrolment> pick = frmStudentSearch::choose(this, m_policy.search);
    if (!pick)
        return; // closed without a pick: the screen stays as it was
    if (pick->semId > 0) {
        // The keys go in first, because FillFromCombo takes no argument and loads by
        // m_loadedSemId.
        m_loadedStudentId = pick->studentId;
        m_loadedSemId = pick->semId;
        FillFromCombo();
    } else if (wasShowing) {
        // A pick on an empty list handed back no keys: the student shown before
        // is no longer the one the keys name, so nothing stays on view to be
        // changed or deleted.
        OnLoad();
    }
}

// Builds a store for each call, bound to the main database, this edition and this kind of screen,
// so nothing is carried from one operation to the next in the store object.
AdmissionStore frmStudentSchool::store() const {
    return AdmissionStore(db::Db::main(), m_edition, m_policy.screen);
}

// True only when the database answered and did not find the record. A failing query counts as "not
// gone", so a lost connection does not make OnSave throw away what the user typed.
bool frmStudentSchool::loadedRecordGone() {
    try {
        return m_loadedSemId > 0 && !store().load(m_loadedSemId);
    } catch (const db::DbError&) {
        return false;
    }
}

// With showMessage false it merely tests, which onFocusChanged uses before it decides to call the
// user back.
bool frmStudentSchool::checkList(QComboBox* combo, bool showMessage) {
    const auto checks = m_edition.college ? std::span<const ListCheck>(kCollegeListChecks)
                                          : std::span<const ListCheck>(kListChecks);
    for (const ListCheck& c : checks) {
        if (combo->objectName() != QLatin1String(c.list))
            continue;
        const bool ok = c.entryNeeded ? combo->currentIndex() >= 0 : !ui::comboText(combo).isEmpty();
        if (!ok && showMessage) {
            // The message box takes the focus, which would call onFocusChanged again while this
            // check is still running.
            m_inCheck = true;
            messages().show(QLatin1String(c.message), kTitle, Icon::Warning, Buttons::Ok);
            m_inCheck = false;
        }
        return ok;
    }
    return true;
}

// Checks a list when the focus leaves it, and sends the focus on after the last list of a tab. old
// or now is null when the focus comes from or goes to another application, and moves to other
// windows are ignored too, so switching windows raises no message.
void frmStudentSchool::onFocusChanged(QWidget* old, QWidget* now) {
    if (m_inCheck || m_closing || !old || !now || !isEntering() || !isAncestorOf(old) || !isAncestorOf(now))
        return;
    // The toolbar buttons run none of the field checks.
    if (m_toolbar->isAncestorOf(now))
        return;
    auto* combo = qobject_cast<QComboBox*>(old);
    if (!combo) {
        // In an editable combo box the focus sits in its inner line edit, so the list is the
        // parent of the widget that lost it.
        if (old->parentWidget())
            combo = qobject_cast<QComboBox*>(old->parentWidget());
        if (!combo)
            return;
    }
    // The focus went to a part of the same list, so the user has not left it.
    if (combo->isAncestorOf(now))
        return;
    if (!checkList(combo, false)) {
        QPointer<QComboBox> target(combo);
        // The focus change is still under way here, so message and refocusing wait until the event
        // loop runs again. The pointer turns null if the list is destroyed in the meantime. The
        // check is repeated then, so an entry chosen by that time brings no message.
        QTimer::singleShot(0, this, [this, target] {
            if (!target)
                return;
            checkList(target, true);
            target->setFocus();
        });
        return;
    }
    const QString name = combo->objectName();
    // Nationality ends the first tab, so the entry goes on at the first field of the second. Both
    // status lists lead to the Add button, which saves during an entry.
    if (name == QLatin1String("cboNationality")) {
        m_tabs->setCurrentIndex(1);
        m_combos[QStringLiteral("cboTongue")]->setFocus();
    } else if (name == QLatin1String("cboStudentStatus") || name == QLatin1String("cboStatus")) {
        m_add->setFocus();
    }
}

bool frmStudentSchool::event(QEvent* e) {
    // Back from a master screen (or any other window), the list F2 last marked
    // is read again: rows added or renamed elsewhere show, and the entry chosen
    // stays chosen while it is still there.
    if (e->type() == QEvent::WindowActivate && !m_lookupTag.isEmpty() && !m_closing)
        refillList(m_lookupTag);
    return QWidget::event(e);
}

bool frmStudentSchool::eventFilter(QObject* obj, QEvent* ev) {
    // The college's remark is the last field of the second tab: Tab (or
    // Enter, which sends one) goes on to the batch on the third tab.
    if (m_edition.college && obj == m_lines.value(QStringLiteral("txtRemark")) &&
        ev->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Tab) {
        // The page is turned before the focus is set, since the batch list sits on a page that is
        // hidden until then. Returning true swallows the key, or Tab would move the focus once
        // more. Shift+Tab arrives as another key and still goes back normally.
        m_tabs->setCurrentIndex(2);
        m_combos[QStringLiteral("cboBatch")]->setFocus(Qt::TabFocusReason);
        return true;
    }
    // The event is not swallowed: the date box must still handle losing the focus itself.
    if (obj == m_dates.value(QStringLiteral("dtpBirthDate")) && ev->type() == QEvent::FocusOut)
        showAge();
    // Only the lists of kMasters have this filter installed, so F2 on other lists does not get
    // here.
    if (ev->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_F2)
        if (auto* c = qobject_cast<QComboBox*>(obj)) {
            openMaster(c);
            return true;
        }
    return QWidget::eventFilter(obj, ev);
}

} // namespace telvo::students
