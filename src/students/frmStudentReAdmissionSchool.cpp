/*
 * Takes a former student back: a record picked in the student search is shown on three tabs,
 * turned into a new entry and saved through ReadmissionStore. Control runs from cmdLoadClick to
 * FillFromCombo and showFormer, then from cmdaddClick to OnEdit, and on the next press of the same
 * button to OnSave. m_loaded carries the former student's identity between these steps. m_chart
 * and m_chartBuilt carry the instalment plan, which cmdOkClick builds and OnSave asks for if Ok
 * was not pressed. The edition decides the window name, the labels, whether the status is seen and
 * whether the class list is locked.
 */
#include "students/frmStudentReAdmissionSchool.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/ColumnWidths.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/Grid.h"
#include "students/ChartGrid.h"
#include "students/DocumentChecklist.h"
#include "students/FeeFrame.h"
#include "students/FieldRules.h"
#include "students/LeaveChecks.h"
#include "students/ProvisionalAdmission.h"
#include "students/StudentFields.h"
#include "students/frmStudentSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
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
#include <algorithm>

namespace telvo::students {

namespace {

using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;

// The rights to save, delete and search are asked under this one name, so changing it moves the
// whole screen to another set of rights.
const QString kReadmissionModule = QStringLiteral("STUDENT RE ADMISSION");
const QString kReadmissionTitle = QStringLiteral("Student Master");

// The checks of the fields, in their order of entry.
std::vector<FieldCheck> checksOf(const ReadmissionEdition& e) {
    // The number after the field name is the index of the tab that holds the field. OnSave hands
    // it to setCurrentIndex, so "cboTongue" with 1 brings up the second tab. A field moved to
    // another tab needs its number changed here too.
    std::vector<FieldCheck> c{
        {"cboCourse", 0, FieldRule::EntryChosen, "Please Enter Course Name..."},
        {"cboSemester", 0, FieldRule::EntryChosen, "Please Enter Class/Semester..."},
        {"txtFormNo", 0, FieldRule::NotEmpty, "Form No. can't be blank..."},
        {"cboSession", 0, FieldRule::EntryChosen, "Please Enter Session Name..."},
        {"txtStudentName", 0, FieldRule::NotBlank, "Student Name can't be blank..."},
        {"txtFatherName", 0, FieldRule::NotBlank, "Father Name can't be blank..."},
        {"txtMotherName", 0, FieldRule::NotBlank, "Mother Name can't be blank..."},
        {"cboSex", 0, FieldRule::NotEmpty, "Can't be blank..."},
        {"txtAddress1", 0, FieldRule::NotBlank, "Address can't be blank..."},
        {"cboState", 0, FieldRule::EntryChosen, "Can't be blank..."},
        {"cboCity", 0, FieldRule::EntryChosen, "Can't be blank..."},
        {"cboNationality", 0, FieldRule::EntryChosen, "Can't be blank..."},
        {"cboTongue", 1, FieldRule::EntryChosen, "Can't be blank..."},
        {"cboCaste", 1, FieldRule::EntryChosen, "Can't be blank..."},
        {"cboCategory", 1, FieldRule::EntryChosen, "Can't be blank..."},
    };
    // The status is checked only in an edition that shows it. A hidden list without an entry could
    // not be put right by the user, and the check would then block the save.
    if (e.statusShown)
        c.push_back({"cboStatus", 2, FieldRule::NotEmpty, "Can't be blank..."});
    // Added after the status so that the checks of the third tab keep their order in both cases.
    c.push_back({"cboBloodGroup", 2, FieldRule::NotEmpty, "Can't be blank..."});
    return c;
}

// The key of the chosenEntryKey entry; nothing when no entry is chosenEntryKey or the list's
// typed text is not the chosenEntryKey entry's.
std::optional<qint64> chosenEntryKey(const QComboBox* c) {
    // The text has to agree with the entry as well as the index: a list can still hold its old
    // index while the user has typed something else over it, and that old key must not be saved.
    if (!entryChosen(c))
        return std::nullopt;
    return ui::comboKey(c);
}

} // namespace

// Hands over to the constructor below with the school edition, so the set-up is written once for
// whichever edition is used.
frmStudentReAdmissionSchool::frmStudentReAdmissionSchool(QWidget* parent)
    : frmStudentReAdmissionSchool(ReadmissionEdition::school(), parent) {}

// The order of the steps matters. build() creates the widgets and connects their signals, OnLoad()
// brings them to the idle state, and the lists are filled after that, ending with the choice of a
// first class. The leave checks come last, when the fields they name exist.
frmStudentReAdmissionSchool::frmStudentReAdmissionSchool(ReadmissionEdition edition, QWidget* parent)
    : StudentEntryScreen(parent, {true, 150, 48, 255, true}), m_edition(std::move(edition)) {
    setObjectName(m_edition.windowName);
    setWindowTitle(QStringLiteral("Student's Re - Admission..."));
    build();
    ui::centerForm(this);
    m_dates[QStringLiteral("dtpTC")]->clearDate();
    OnLoad();
    m_combos[QStringLiteral("cboSex")]->addItems({QStringLiteral("Female"), QStringLiteral("Male")});
    m_combos[QStringLiteral("cboMerried")]->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    m_combos[QStringLiteral("cboBloodGroup")]->addItems(bloodGroupEntries());
    m_combos[QStringLiteral("cboStatus")]->addItems(
        {QStringLiteral("FRESH"), QStringLiteral("BACKLOG"), QStringLiteral("DROP OUT"),
         QStringLiteral("EXPELLED"), QStringLiteral("TC"), QStringLiteral("MIGRATED"),
         QStringLiteral("SUSPEND"), QStringLiteral("ABSENT WITHOUT NOTICE"), QStringLiteral("MEDICAL BREAK"),
         QStringLiteral("FAIL"), QStringLiteral("NOT SPECIFIED"), QStringLiteral("A/F")});
    // Qt makes the first entry current when items are added to an empty list. Without this step a
    // new screen would show "Female", "No" and "FRESH" as if they had been chosen.
    for (const char* n : {"cboSex", "cboMerried", "cboBloodGroup", "cboStatus"})
        m_combos[QLatin1String(n)]->setCurrentIndex(-1);
    fillLists();
    m_checks = new LeaveChecks(this, m_toolbar, checksOf(m_edition));
    // No field is checked while the screen is idle or closing, so a user who gives up an empty
    // form is not held back by "can't be blank" messages.
    m_checks->active = [this] { return isEntering() && !m_closing; };
    m_checks->onLeft = [this](QWidget* field, QWidget* now) { fieldLeft(field, now); };
}

frmStudentReAdmissionSchool::~frmStudentReAdmissionSchool() = default;

QString frmStudentReAdmissionSchool::caption() const {
    return windowTitle();
}

// Creates the widgets first and sets the rules after them: the column limits, the tab order and
// the field rules find their fields by name, so they have to come after the three tabs are built.
void frmStudentReAdmissionSchool::build() {
    // The shared entry toolbar, with the Load button after its four.
    auto* bar = new ui::EntryToolbar(this, Qt::Horizontal, QStringLiteral("Actions..."));
    m_toolbar = bar;
    m_add = bar->addButton();
    m_edit = bar->editButton();
    m_delete = bar->deleteButton();
    m_close = bar->closeButton();
    // Relies on the toolbar holding a group box laid out by a box layout. The Load button is
    // placed inside that frame to stand in line with the toolbar's own buttons, so a change of the
    // toolbar's structure has to be followed here.
    auto* frame = bar->findChild<QGroupBox*>();
    m_load = new QPushButton(QStringLiteral("&Load"), frame);
    m_load->setObjectName(QStringLiteral("cmdLoad"));
    // In a dialog, Enter can press an auto-default button. Turning this off keeps Enter in a field
    // from opening the student search.
    m_load->setAutoDefault(false);
    auto* row = qobject_cast<QBoxLayout*>(frame->layout());
    row->addWidget(m_load);
    row->addStretch(1);
    connect(m_add, &QPushButton::clicked, this, &frmStudentReAdmissionSchool::cmdaddClick);
    connect(m_edit, &QPushButton::clicked, this, &frmStudentReAdmissionSchool::cmdeditClick);
    connect(m_delete, &QPushButton::clicked, this, &frmStudentReAdmissionSchool::cmddeleteClick);
    connect(m_close, &QPushButton::clicked, this, &frmStudentReAdmissionSchool::OnClose);
    connect(m_load, &QPushButton::clicked, this, &frmStudentReAdmissionSchool::cmdLoadClick);

    m_tabs = buildTabbedEntry();
    // The order of the tabs is relied on elsewhere: checksOf names them 0, 1 and 2, and OnSave,
    // cmdOkClick and fieldLeft switch to them by index. A tab inserted between them shifts all of
    // those numbers.
    m_tabs->addTab(buildFirstTab(), QStringLiteral("&1"));
    m_tabs->addTab(buildSecondTab(), QStringLiteral("&2"));
    m_tabs->addTab(buildThirdTab(), QStringLiteral("&3"));

    auto* v = new QVBoxLayout(this);
    v->addWidget(m_entry, 1);
    v->addWidget(m_toolbar);
    resize(940, 660);

    limitCommonFields(this);
    // The pairs join a box to a column whose name differs from it: the remark goes with PHONE10
    // and the "Reg No" box with BOARD_REG_NO.
    ui::limitFieldsToColumns(this, QStringLiteral("STUDENT_MASTER"),
                             {{"txtRemark", "PHONE10"}, {"txtEnrollmentNo", "BOARD_REG_NO"}});
    ui::limitFieldsToColumns(this, QStringLiteral("STUDENT_SEM_DETAILS"), {{"txtTCNumber", "TC_NUMBER"}});
    setTabOrder();
    installFieldRules();
}

QWidget* frmStudentReAdmissionSchool::buildFirstTab() {
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    // addPersonRows gives back the first free row, which then takes the spare height so that the
    // fields stay together at the top.
    const int r = addPersonRows(g, p,
                                {m_edition.courseLabel, m_edition.semesterLabel, QStringLiteral("In Hindi :"),
                                 QStringLiteral("Father / Husband :")});
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return p;
}

QWidget* frmStudentReAdmissionSchool::buildSecondTab() {
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    auto label = [this](const QString& text, bool red, QWidget* parent) {
        return fieldCaption(text, parent, red);
    };
    // r is the row being filled. It moves on with r++ in the last widget of a row, so a widget
    // added at the end of a row has to take over the r++.
    int r = 0;
    g->addWidget(label(QStringLiteral("Mother Tongue :"), true, p), r, 0);
    g->addWidget(combo("cboTongue", p), r, 1);
    g->addWidget(label(QStringLiteral("Married :"), true, p), r, 2);
    g->addWidget(combo("cboMerried", p), r++, 3);
    // The caste master's rows are captioned "Category", the religions "Caste".
    g->addWidget(label(QStringLiteral("Category :"), true, p), r, 0);
    g->addWidget(combo("cboCaste", p), r, 1);
    g->addWidget(label(QStringLiteral("Caste :"), true, p), r, 2);
    g->addWidget(combo("cboCategory", p), r++, 3);
    g->addWidget(label(QStringLiteral("Local Guardian :"), false, p), r, 0);
    g->addWidget(line("txtLocalGuardian", p), r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("L G Address :"), false, p), r, 0);
    g->addWidget(text("txtLGAddress", p), r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("L G Phone :"), false, p), r, 0);
    g->addWidget(line("txtLGPhone", p), r++, 1);

    // The fee details and the instalment plan.
    m_fees = buildFeeFrame(p, {FeeSchedule::Annual, true, true, true, true});
    // m_fee.ok exists only once buildFeeFrame has run, so the connection has to follow it.
    connect(m_fee.ok, &QPushButton::clicked, this, [this] { cmdOkClick(); });
    g->addWidget(m_fees, r++, 0, 1, 4);
    // r has already moved past the fee frame, so r - 1 is the frame's own row; it gets the spare
    // height for the instalment grid.
    g->setRowStretch(r - 1, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    showChart({});
    return p;
}

QWidget* frmStudentReAdmissionSchool::buildThirdTab() {
    auto* p = new QWidget;
    auto* g = new QGridLayout(p);
    int r = 0;
    g->addWidget(fieldCaption(QStringLiteral("Documents/Certificates Checklist..."), p, true), r++, 0, 1, 4);
    m_docs = new QTableWidget(p);
    m_docs->setObjectName(QStringLiteral("vsCertificates"));
    // The grid is set up before the edit box below is made on its viewport, and both are handed to
    // DocumentGridEditor later, in installFieldRules.
    setupDocumentGrid(m_docs);
    g->addWidget(m_docs, r++, 0, 1, 4);
    g->setRowStretch(r - 1, 1);
    g->addWidget(new QLabel(QStringLiteral("'*'  is for Complete Documents..."), p), r, 0, 1, 2);
    m_pending = new QLabel(p);
    m_pending->setObjectName(QStringLiteral("lblPending"));
    g->addWidget(m_pending, r++, 2, 1, 2);
    g->addWidget(
        new QLabel(QStringLiteral("Blank Column means Not received, Pending or Incomplete Documents..."), p),
        r++, 0, 1, 4);
    // The grid's edit box lies over the cell being typed in.
    m_position = new QLineEdit(m_docs->viewport());
    // Being a child of the viewport, the box is placed in the same coordinates as the grid's
    // cells. It stays hidden until a cell is edited.
    m_position->setObjectName(QStringLiteral("txtPosition"));
    m_position->hide();
    m_content = new QLineEdit(p);
    m_content->setObjectName(QStringLiteral("txtContent"));
    m_content->hide();

    g->addWidget(new QLabel(QStringLiteral("Remark :"), p), r, 0);
    g->addWidget(line("txtRemark", p), r++, 1, 1, 3);
    auto* office = new QGroupBox(QStringLiteral("Office Details..."), p);
    auto* go = new QGridLayout(office);
    go->addWidget(new QLabel(QStringLiteral("Reg No :"), office), 0, 0);
    go->addWidget(line("txtEnrollmentNo", office), 0, 1);
    go->addWidget(new QLabel(QStringLiteral("TC Date :"), office), 0, 2);
    go->addWidget(date("dtpTC", office, true), 0, 3);
    go->addWidget(new QLabel(QStringLiteral("TC Number :"), office), 0, 4);
    go->addWidget(line("txtTCNumber", office), 0, 5);
    g->addWidget(office, r++, 0, 1, 4);
    // This box and the next one each go with an "ID" list below. gatherForm reads a list only when
    // its box is ticked, and OnSave refuses a ticked box without an ID.
    m_old = new QCheckBox(QStringLiteral("If already studying in this Institute (Y/N)"), p);
    m_old->setObjectName(QStringLiteral("chkOld"));
    g->addWidget(m_old, r, 0, 1, 2);
    m_relative = new QCheckBox(QStringLiteral("If any relative studying in this Institute (Y/N)"), p);
    m_relative->setObjectName(QStringLiteral("chkRelative"));
    g->addWidget(m_relative, r++, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("ID :"), p), r, 0);
    g->addWidget(combo("cboRegOld", p, true), r, 1);
    g->addWidget(new QLabel(QStringLiteral("ID :"), p), r, 2);
    g->addWidget(combo("cboRegRelative", p, true), r++, 3);
    auto* statusLabel = new QLabel(QStringLiteral("Present Status of Student"), p);
    g->addWidget(statusLabel, r, 0);
    // The list is made in either case, because the constructor and showFormer reach it through
    // m_combos. The edition only decides whether it is seen.
    QComboBox* status = combo("cboStatus", p, false);
    g->addWidget(status, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Blood Group"), p), r, 2);
    g->addWidget(combo("cboBloodGroup", p, false), r++, 3);
    // The admission type is kept from the former enrolment and never shown.
    QComboBox* type = combo("cboAdmissionType", p, false);
    type->hide();
    if (m_edition.statusShown) {
        status->setEnabled(false); // shown, not the user's to change
    } else {
        statusLabel->hide();
        status->hide();
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return p;
}

// Names the fields in the order Tab visits them, running through the three tabs. The names have to
// match the object names given when the widgets were made. Inside this class the method hides
// QWidget's static function of the same name. The admission type is left out, as it is never
// shown.
void frmStudentReAdmissionSchool::setTabOrder() {
    setTabOrderByNames(this, {"cmdadd",
                              "cmdedit",
                              "cmddelete",
                              "cmdclose",
                              "cboCourse",
                              "cboSemester",
                              "txtFormNo",
                              "cboSession",
                              "dtpSession",
                              "dtpAdmissionDate",
                              "txtStudentName",
                              "txtStudentNameHindi",
                              "txtFatherName",
                              "txtMotherName",
                              "dtpBirthDate",
                              "cboSex",
                              "txtMonthlyIncome",
                              "txtOccupation",
                              "txtAddress1",
                              "txtAddress2",
                              "txtphone",
                              "txtPhone2",
                              "txtMailID",
                              "cboState",
                              "cboCity",
                              "cboNationality",
                              "cboTongue",
                              "cboMerried",
                              "cboCaste",
                              "cboCategory",
                              "txtLocalGuardian",
                              "txtLGAddress",
                              "txtLGPhone",
                              "txtCourseAmt",
                              "dtpInstDate",
                              "txtAmtToPay",
                              "chkMergeRegFee",
                              "txtInstallment",
                              "txtExamFee",
                              "cmdOk",
                              "vsInstallments",
                              "vsCertificates",
                              "txtRemark",
                              "txtEnrollmentNo",
                              "dtpTC",
                              "txtTCNumber",
                              "chkOld",
                              "cboRegOld",
                              "chkRelative",
                              "cboRegRelative",
                              "cboStatus",
                              "cboBloodGroup",
                              "cmdLoad"});
}

// Puts the shared behaviour on the entry fields, then the rules of single fields. A field can
// stand in more than one list: txtTCNumber is both trimmed and held to numbers. New fields need an
// entry here, as nothing is worked out from their type.
void frmStudentReAdmissionSchool::installFieldRules() {
    ui::installEntryBehaviour(m_entry);
    for (const char* n : {"txtStudentName", "txtFatherName", "txtMotherName", "txtOccupation"})
        installTrimUpperOnLeave(m_lines[QLatin1String(n)]);
    for (const char* n : {"txtStudentNameHindi", "txtphone", "txtPhone2", "txtMailID", "txtLocalGuardian",
                          "txtLGPhone", "txtRemark", "txtEnrollmentNo", "txtTCNumber"})
        installTrimOnLeave(m_lines[QLatin1String(n)]);
    for (const char* n : {"txtFormNo", "txtMonthlyIncome", "txtTCNumber", "txtCourseAmt", "txtAmtToPay",
                          "txtInstallment", "txtExamFee"})
        installNumberFilter(m_lines[QLatin1String(n)]);
    // The income and the fees are amounts, shown to the paisa once left; the
    // count of instalments is kept as typed.
    for (const char* n : {"txtMonthlyIncome", "txtCourseAmt", "txtAmtToPay", "txtExamFee"})
        installNumberOnLeave(m_lines[QLatin1String(n)], Money::kPlaces);
    installNumberOnLeave(m_lines[QStringLiteral("txtInstallment")], ui::kPlacesAsTyped);
    // An empty form number is refused when left; anything else becomes its number.
    installRequiredNumberOnLeave(m_lines[QStringLiteral("txtFormNo")], ui::kPlacesAsTyped);
    // Installed after the shared behaviour so the grid's edit box sees its keys first.
    m_docEditor = new DocumentGridEditor(m_docs, m_position, this);
    // The form watches these fields itself: eventFilter shows the age when the birth date is left
    // and lets Enter move on from a check box.
    m_dates[QStringLiteral("dtpBirthDate")]->installEventFilter(this);
    for (QCheckBox* c : {m_old, m_relative, m_fee.merge})
        c->installEventFilter(this);
    connect(m_combos[QStringLiteral("cboCourse")], &QComboBox::currentIndexChanged, this, [this](int i) {
        // An index of -1 means the list was emptied, not that another class was chosen, so the
        // sections are left as they are. For a real choice the sections are refilled from the
        // class key, which is empty if the text does not match the entry.
        if (i >= 0)
            fillSectionsOf(m_combos[QStringLiteral("cboSemester")],
                           chosenEntryKey(m_combos[QStringLiteral("cboCourse")]));
    });
    connect(m_combos[QStringLiteral("cboState")], &QComboBox::currentIndexChanged, this, [this](int i) {
        // The cities follow the state in the same way as the sections follow the class, and
        // emptying the state leaves them alone.
        if (i >= 0)
            fillCitiesOf(m_combos[QStringLiteral("cboCity")],
                         chosenEntryKey(m_combos[QStringLiteral("cboState")]), false);
    });
}

void frmStudentReAdmissionSchool::fillLists() {
    // The classes are the working firm's: the search offers only its students,
    // and a list of every firm's classes by name alone would show two firms'
    // namesake classes as one, taking the student back into a class (with its
    // fee structure, receipts and reports) of a firm the user is not working in.
    const char* const classesByName =
        "SELECT COURSE_MASTER.COURSE_ID, COURSE_MASTER.COURSE_NAME FROM COURSE_MASTER "
        "INNER JOIN UNIVERSITY_MASTER ON COURSE_MASTER.UNIVERSITY_ID = UNIVERSITY_MASTER.UNIVERSITY_ID "
        "WHERE COURSE_MASTER.UNIVERSITY_ID = :firm ORDER BY COURSE_MASTER.COURSE_NAME NULLS FIRST, "
        "COURSE_MASTER.COURSE_ID";
    // Ordering by COURSE_ID after the name keeps classes of the same name in a fixed order from
    // one filling to the next.
    fillFromSource(m_combos[QStringLiteral("cboCourse")], sourceOf("cboCourse"), classesByName);
    for (const char* list :
         {"cboSession", "cboCity", "cboState", "cboNationality", "cboTongue", "cboCaste", "cboCategory"})
        fillFromSource(m_combos[QLatin1String(list)], sourceOf(list));
    // The registration numbers of the enrolments, for the earlier study and the relative.
    const ListSource regNos{"",
                            "",
                            "SELECT SEM_ID, REG_NO FROM STUDENT_SEM_DETAILS WHERE REG_NO IS NOT NULL "
                            "ORDER BY REG_NO NULLS FIRST, SEM_ID",
                            "REG_NO",
                            "SEM_ID",
                            ""};
    // Both lists hold the same enrolments, with SEM_ID as the key, so what is saved from them is
    // an enrolment and not the number shown.
    for (const char* list : {"cboRegOld", "cboRegRelative"})
        fillFromSource(m_combos[QLatin1String(list)], regNos);
    QComboBox* type = m_combos[QStringLiteral("cboAdmissionType")];
    fillFromSource(type, sourceOf("cboAdmissionType"));
    // Without admission types the user is told once, here, and the method ends before a class is
    // chosen. The lists filled above stay filled.
    if (type->count() == 0) {
        messages().show(QStringLiteral("Please update Admission Types"), QString(), Icon::None, Buttons::Ok);
        return; // no class chosenEntryKey
    }
    // When this changes the current index, the handler set in installFieldRules fills the sections
    // of that class. It therefore has to come after the class list is filled.
    chooseFirstClass(m_combos[QStringLiteral("cboCourse")]);
}

// Empties what is on view but leaves m_loaded alone. FillFromCombo counts on that: it stores the
// identity of the student first and clears the fields afterwards.
void frmStudentReAdmissionSchool::clearFields() {
    clearNamedFields();
    for (QCheckBox* c : {m_old, m_relative, m_fee.merge})
        c->setChecked(false);
    // The dates that cannot be empty show today until a record gives its own.
    for (ui::DateEdit* d : m_dates) {
        if (d->allowEmpty())
            d->clearDate();
        else
            d->setDate(QDate::currentDate());
    }
    clearDocumentGrid(m_docs);
    // A cell may still be open for typing; its box would otherwise stay lying over the emptied
    // grid.
    m_position->hide();
    m_pending->clear();
    m_chart.clear();
    // Marks the plan as not built, so a save cannot take the chart of the record shown before.
    m_chartBuilt = false;
    showChart({});
}

// Brings the screen back to idle: the former student is forgotten, the fields are emptied and
// entry is switched off. It is used at the start, on cancelling, after a save and after a failed
// load. As m_loaded is reset, cmdaddClick asks for a student to be loaded again.
void frmStudentReAdmissionSchool::OnLoad() {
    m_loaded = {};
    m_tabs->setCurrentIndex(0);
    clearFields();
    setEntering(false);
    const QDate today = QDate::currentDate();
    // These four show today whether or not clearFields left them empty. The TC date is left out on
    // purpose, since today's date would read as a certificate already given.
    for (const char* n : {"dtpAdmissionDate", "dtpBirthDate", "dtpSession", "dtpInstDate"})
        m_dates[QLatin1String(n)]->setDate(today);
    // The constructor calls this before the window is shown, when there is nothing to focus yet.
    if (isVisible())
        m_add->setFocus();
}

// Turns the record on view into a draft of the new enrolment. The personal details stay as loaded,
// while what belongs to one enrolment (form number, section, session and the two dates) is emptied
// or set to today.
void frmStudentReAdmissionSchool::OnEdit() {
    setEntering(true);
    m_tabs->setCurrentIndex(0);
    m_lines[QStringLiteral("txtFormNo")]->clear();
    for (const char* n : {"cboSemester", "cboSession"}) {
        QComboBox* c = m_combos[QLatin1String(n)];
        // Holds back the list's signals while it is emptied, so no handler takes this for a choice
        // by the user. The block ends with each pass of the loop.
        QSignalBlocker block(c);
        c->setCurrentIndex(-1);
        c->clearEditText();
    }
    const QDate today = QDate::currentDate();
    m_dates[QStringLiteral("dtpSession")]->setDate(today);
    m_dates[QStringLiteral("dtpAdmissionDate")]->setDate(today);
    // The former plan is shown, never saved again: without Ok the save builds
    // the plan from the fee boxes.
    m_chartBuilt = false;
    // A locked course list stays open while it holds no course of this firm.
    QComboBox* course = m_combos[QStringLiteral("cboCourse")];
    // With a locked edition and a class chosen, the list is closed. With a locked edition and no
    // class, it stays open so that one can be picked. An edition that is not locked leaves it open
    // in both cases.
    course->setEnabled(!m_edition.courseLocked || !chosenEntryKey(course));
}

// One button does two jobs, told apart by its caption: under "&Close" it closes the window, under
// any other caption it drops the entry and returns to idle. A changed or translated caption has to
// be changed here too.
void frmStudentReAdmissionSchool::OnClose() {
    if (m_close->text() == QLatin1String("&Close")) {
        // Set before close(), because closing moves the focus and the leave checks would otherwise
        // still be active for the field being left.
        m_closing = true;
        close();
        return;
    }
    OnLoad();
    // OnLoad has emptied the class list's choice, so the first class is chosen again, as it was
    // when the screen opened.
    chooseFirstClass(m_combos[QStringLiteral("cboCourse")]);
}

// The button starts an entry when the screen is idle and saves it when one is open.
void frmStudentReAdmissionSchool::cmdaddClick() {
    if (!isEntering()) {
        // The three numbers come from a completed load. semId alone is not enough: cmdLoadClick
        // sets it before the record has been read, and the other two are filled by FillFromCombo.
        if (m_loaded.semId == 0 || m_loaded.studentId == 0 || m_loaded.holder == 0) {
            messages().show(QStringLiteral("Load Student Data first..."), QString(), Icon::None, Buttons::Ok);
            return;
        }
        OnEdit();
        try {
            m_lines[QStringLiteral("txtFormNo")]->setText(
                QString::number(AdmissionStore().proposeFormNumber(session().currentFirmId)));
        } catch (const db::DbError& e) {
            // The entry stays open with an empty form number. The user can type one, and the check
            // of txtFormNo refuses the save until then.
            handleError(e.toAppError(caption()));
        }
        // With a locked class the first field left to choose is the section, so the focus goes
        // there.
        m_combos[m_edition.courseLocked ? QStringLiteral("cboSemester") : QStringLiteral("cboCourse")]
            ->setFocus();
        return;
    }
    // Every save makes a new student: both rights are asked each time.
    if (saveAllowed(kReadmissionModule, true))
        OnSave();
}

void frmStudentReAdmissionSchool::cmdeditClick() {
    OnEdit();
    m_combos[m_edition.courseLocked ? QStringLiteral("cboSemester") : QStringLiteral("cboCourse")]
        ->setFocus();
}

void frmStudentReAdmissionSchool::cmddeleteClick() {
    // The delete asks its right and goes no further: a re-admission deletes nothing.
    deleteAllowed(kReadmissionModule);
}

void frmStudentReAdmissionSchool::cmdLoadClick() {
    if (!rights::allowed(kReadmissionModule, rights::Search, rights::kAsLastNamed))
        return;
    // Noted before m_loaded is changed below, as the paths after the search depend on whether a
    // student was on view when it was opened.
    const bool wasShowing = m_loaded.semId > 0;
    const std::optional<FoundEnrolment> pick =
        frmStudentSearch::choose(this, StudentSearchPolicy::readmission());
    if (!pick) {
        // Closed without a pick: the former enrolment on view is shown again as it now stands.
        if (wasShowing)
            FillFromCombo();
        return;
    }
    if (pick->semId > 0) {
        // The whole identity is reset before the new key is set, so the former student's studentId
        // and holder cannot be left standing beside another enrolment's semId.
        m_loaded = {};
        m_loaded.semId = pick->semId;
        FillFromCombo();
    } else if (wasShowing) {
        OnLoad(); // a pick on an empty list names no student
    }
}

// Reads the enrolment named by m_loaded.semId, which the caller has to set first, and shows it. It
// also serves to show the same record again after a search closed without a pick. If the read
// fails or finds nothing, the screen goes back to idle.
void frmStudentReAdmissionSchool::FillFromCombo() {
    ui::setButtonsEnabled(this, true);
    std::optional<LoadedReadmission> l;
    try {
        l = ReadmissionStore(db::Db::main(), m_edition).loadFormer(m_loaded.semId);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(caption()));
        // Back to idle, so that the fields of an earlier student do not stay on view under a key
        // that could not be read.
        OnLoad();
        return;
    }
    // An empty result is not an error of the database: the enrolment was picked or shown earlier
    // and can no longer be found.
    if (!l) {
        messages().show(QStringLiteral("This student is no longer on record."), kReadmissionTitle,
                        Icon::Warning, Buttons::Ok);
        OnLoad();
        return;
    }
    // The identity is taken from the record just read and not from the pick. holder is among the
    // values cmdaddClick looks for before it opens an entry.
    m_loaded.studentId = l->studentId;
    m_loaded.semId = l->semId;
    m_loaded.holder = l->holder;
    m_loaded.regNo = l->regNo;
    m_loaded.regNoNum = l->regNoNum;
    // Nothing of the record shown before stays: a list whose stored key is
    // missing or matches no entry shows no entry.
    clearFields();
    showFormer(*l);
}

// Expects fields already emptied by clearFields: the ID lists of unticked boxes are not touched
// here and would keep an earlier student's entry.
void frmStudentReAdmissionSchool::showFormer(const LoadedReadmission& l) {
    showCommonFields(fields(), l.form.person, chosenEntryKey);
    auto byKey = [this](const char* n, const std::optional<qint64>& k) {
        QComboBox* c = m_combos[QLatin1String(n)];
        if (k)
            ui::selectComboItem(c, *k);
        // Checks the result of the selection. If the stored key is 57 and no entry has it,
        // chosenEntryKey does not give 57 and the list is set to no entry, so a wrong one is never
        // shown in its place.
        if (!k || chosenEntryKey(c) != k) {
            QSignalBlocker block(c);
            c->setCurrentIndex(-1);
        }
    };
    auto set = [this](const char* n, const QString& t) { m_lines[QLatin1String(n)]->setText(t); };
    // The ID is selected only when the box is ticked, the same rule gatherForm follows when
    // reading it back.
    m_old->setChecked(l.form.previousStudy);
    if (l.form.previousStudy)
        byKey("cboRegOld", l.form.previousSemId);
    m_relative->setChecked(l.form.relative);
    if (l.form.relative)
        byKey("cboRegRelative", l.form.relativeSemId);
    set("txtCourseAmt", l.form.registrationFee);
    set("txtAmtToPay", l.form.tuitionFee);
    set("txtInstallment", l.form.instalments);
    // The status is shown for information (the new enrolment is "FRESH");
    // the admission type is kept as stored, an entry of its list or not.
    QComboBox* status = m_combos[QStringLiteral("cboStatus")];
    const QString shownStatus = l.status.isEmpty() ? m_edition.statusWhenEmpty : l.status;
    // A status on view goes through showTextInList. Otherwise only an exact match, capitals
    // included, is selected; findText gives -1 for a text not in the list, which leaves the list
    // without an entry.
    if (m_edition.statusShown && !shownStatus.isEmpty())
        showTextInList(status, shownStatus);
    else
        status->setCurrentIndex(status->findText(shownStatus, Qt::MatchExactly | Qt::MatchCaseSensitive));
    const QString type = l.admissionType.isEmpty() ? m_edition.typeWhenEmpty : l.admissionType;
    if (!type.isEmpty())
        showTextInList(m_combos[QStringLiteral("cboAdmissionType")], type);
    // The former plan is put on view while m_chartBuilt stays false from clearFields, so showing
    // it does not count as building a plan.
    m_chart = l.chart;
    showChart(m_chart);
    fillDocumentGrid(m_docs, l.documents.rows);
    m_pending->setText(pendingText(l.documents.pending));
}

// Reads the screen into a form and changes nothing. OnSave calls it after the form number has been
// tidied, so the form holds the tidied text.
ReadmissionForm frmStudentReAdmissionSchool::gatherForm() const {
    ReadmissionForm rf;
    AdmissionForm& f = rf.person;
    readCommonFields(fields(), f, chosenEntryKey);
    auto key = [this](const char* n) { return chosenEntryKey(m_combos[QLatin1String(n)]); };
    auto txt = [this](const char* n) { return m_lines[QLatin1String(n)]->text(); };
    f.documents = documentGridRows(m_docs);
    // These two are copied from the person part because the re-admission form has fields of its
    // own for them.
    rf.married = f.married;
    rf.remark = f.remark;
    rf.previousStudy = m_old->isChecked();
    rf.relative = m_relative->isChecked();
    // An entry left in a list whose box is not ticked is ignored and the key stays empty. A ticked
    // box without an entry gives an empty key too, which is what OnSave looks for when it places
    // the focus.
    if (rf.previousStudy)
        rf.previousSemId = key("cboRegOld");
    if (rf.relative)
        rf.relativeSemId = key("cboRegRelative");
    // The amounts are handed on as the text in their boxes; no figure is worked out here.
    rf.registrationFee = txt("txtCourseAmt");
    rf.tuitionFee = txt("txtAmtToPay");
    rf.instalments = txt("txtInstallment");
    return rf;
}

void frmStudentReAdmissionSchool::showChart(const QVector<ChartRow>& rows) {
    showChartGrid(m_fee.grid, rows);
}

bool frmStudentReAdmissionSchool::cmdOkClick() {
    // The exam rows need the class and section.
    const auto course = chosenEntryKey(m_combos[QStringLiteral("cboCourse")]);
    // Both keys are needed, so a class without a section is refused in the same way as no class at
    // all.
    const auto section = chosenEntryKey(m_combos[QStringLiteral("cboSemester")]);
    if (!course || !section) {
        messages().show(QStringLiteral("Please Enter Class/Semester..."), kReadmissionTitle, Icon::Warning,
                        Buttons::Ok);
        // The Ok button is on the second tab and the section on the first, so the tab is changed
        // before the focus is set; otherwise the focus would go to a field that is not in view.
        m_tabs->setCurrentIndex(0);
        m_combos[QStringLiteral("cboSemester")]->setFocus();
        return false;
    }
    // The form of the provisional admission serves here just to carry the fee boxes to
    // chartInputOf.
    ProvisionalForm boxes;
    readFeeBoxes(boxes);
    // feePlan gets the two keys and two functions: one turns the boxes and the exam dates, if
    // there are any, into the input of the chart, the other brings the user back to the number of
    // instalments.
    const auto plan = feePlan(
        course, section, [&boxes](const std::optional<ExamDates>& exam) { return chartInputOf(boxes, exam); },
        [this] {
            m_tabs->setCurrentIndex(1);
            m_lines[QStringLiteral("txtInstallment")]->setFocus();
        });
    // A refused plan leaves m_chart and m_chartBuilt as they were, and OnSave stops on the false
    // result.
    if (!plan)
        return false;
    m_chart = *plan;
    // This is the one place where the flag becomes true. It stays so until clearFields or OnEdit
    // resets it, and OnSave then takes m_chart as it is.
    m_chartBuilt = true;
    showChart(m_chart);
    return true;
}

void frmStudentReAdmissionSchool::lookUpFees() {
    // fieldLeft calls this with a delay, so the entry may have been dropped or saved in the
    // meantime.
    if (!isEntering())
        return;
    QComboBox* courseList = m_combos[QStringLiteral("cboCourse")];
    QComboBox* sectionList = m_combos[QStringLiteral("cboSemester")];
    // A true answer gives the entry up through OnClose, the same way as the user's own cancelling,
    // so the fields are emptied and the first class is chosen again.
    if (feeLookUpDropsEntry(courseList, chosenEntryKey(courseList), sectionList, chosenEntryKey(sectionList)))
        OnClose();
}

// Runs from the cheap checks to the write: unread figures, the field checks, the two ID links, the
// plan, and then the store. A step that fails returns at once and leaves the entry open, so the
// user can correct it and save again.
void frmStudentReAdmissionSchool::OnSave() {
    // A figure too large to read, still open in its box, is refused first.
    if (!numberFieldsTaken(this))
        return;
    // The function given to sweep shows the tab of the field concerned, using the page numbers
    // from checksOf.
    if (!m_checks->sweep([this](int page) { m_tabs->setCurrentIndex(page); }))
        return;
    // The form number is tidied once its check has passed.
    QLineEdit* formNo = m_lines[QStringLiteral("txtFormNo")];
    formNo->setText(shownNumber(formNo->text(), ui::kPlacesAsTyped));
    const ReadmissionForm f = gatherForm();
    if (!checkReadmissionLinks(f).isEmpty()) {
        handleError(AppError{err::InvalidIndex, QStringLiteral("Please Fill all RED entries"), caption()});
        m_tabs->setCurrentIndex(2);
        // The earlier study comes first. With both boxes ticked and both lists empty the focus
        // goes to cboRegOld; once that one is chosen, the next try goes to cboRegRelative.
        m_combos[f.previousStudy && !f.previousSemId ? QStringLiteral("cboRegOld")
                                                     : QStringLiteral("cboRegRelative")]
            ->setFocus();
        return;
    }
    // Without Ok in this entry the plan is built from the fee boxes as they stand.
    if (!m_chartBuilt && !cmdOkClick())
        return;
    try {
        // The student passed is the former one, from m_loaded; the new enrolment's details are in
        // f and its plan in m_chart.
        ReadmissionStore(db::Db::main(), m_edition).readmit(m_loaded.studentId, f, m_chart);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(caption()));
        // Everything typed stays for another try, unless the former student
        // was taken back meanwhile at another workstation.
        if (formerRetiredMeanwhile())
            OnLoad();
        return;
    }
    // After a save the former student is forgotten, so pressing the button again cannot take the
    // same student back twice without a new load.
    OnLoad();
}

// Called after a failed save to decide whether the typed entry is still of use. It reads the
// status afresh, since m_loaded only tells how things stood at the load.
bool frmStudentReAdmissionSchool::formerRetiredMeanwhile() const {
    try {
        const QVariant status = db::SqlQuery::scalar(
            QStringLiteral("SELECT STUDENT_STATUS FROM STUDENT_MASTER WHERE STUDENT_ID = :s"),
            {{QStringLiteral(":s"), db::bigint(m_loaded.studentId)}});
        // No value counts as retired, as does the status "RE-ADMISSION". Trimming lets a stored
        // text with spaces around it match as well.
        return !status.isValid() || status.toString().trimmed() == QLatin1String("RE-ADMISSION");
    } catch (const db::DbError&) {
        // If the question cannot be answered, the answer is no, so a lost connection does not cost
        // the user what was typed.
        return false;
    }
}

// Carries the user on when a field at the end of a group is left, and tidies the form number. The
// fields are told apart by object name, except for the fee grid, which is compared by pointer.
void frmStudentReAdmissionSchool::fieldLeft(QWidget* field, QWidget* now) {
    const QString name = field->objectName();
    if (name == QLatin1String("txtFormNo")) {
        auto* e = m_lines[name];
        e->setText(shownNumber(e->text(), ui::kPlacesAsTyped));
    } else if (name == QLatin1String("cboSemester")) {
        // The delay of 0 lets the focus change finish first. lookUpFees may drop the whole entry,
        // which should not happen while the focus is still moving.
        QTimer::singleShot(0, this, [this] { lookUpFees(); });
    } else if (name == QLatin1String("cboNationality")) {
        // The nationality is the last field of the first tab, so leaving it opens the second tab
        // at its first field.
        m_tabs->setCurrentIndex(1);
        m_combos[QStringLiteral("cboTongue")]->setFocus();
    } else if (name == QLatin1String("cboBloodGroup") || name == QLatin1String("cboStatus")) {
        // The end of the entry: the focus goes to the button that saves while an entry is open.
        m_add->setFocus();
    } else if (field == m_fee.grid && !m_fees->isAncestorOf(now)) {
        // Reached only when the focus has left the fee frame altogether; going from the grid back
        // to a fee box or to Ok keeps the second tab open.
        m_tabs->setCurrentIndex(2);
        m_docs->setFocus();
    }
}

bool frmStudentReAdmissionSchool::eventFilter(QObject* obj, QEvent* ev) {
    // The age is brought up to date, but the event is not taken: it goes on to the base class
    // below, so the date box still handles its own loss of focus.
    if (obj == m_dates.value(QStringLiteral("dtpBirthDate")) && ev->type() == QEvent::FocusOut)
        showAge();
    // Enter on a check box moves on as on every other field.
    if (ev->type() == QEvent::KeyPress && qobject_cast<QCheckBox*>(obj)) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        // Qt reports the main key as Key_Return and the one on the number pad as Key_Enter, so
        // both are asked for.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // The key counts as handled and goes no further; otherwise it could still reach the
            // check box or a default button of the window.
            return true;
        }
    }
    return StudentEntryScreen::eventFilter(obj, ev);
}

} // namespace telvo::students
