/*
 * Issues and corrects transfer certificates for students. The form moves between idle, adding,
 * loaded and editing; setMode turns the current mode into button captions and enabled states, and
 * the Add and Close buttons also serve as Save and Cancel. Add and Load first obtain a pick, store
 * its keys in the members, and then call FillFromCombo, which reads the student and the
 * certificate by those keys. Saving runs the field checks, gathers the fields through details, and
 * writes a new certificate or a correction depending on m_isNew. A successful save or a cancel
 * returns to idle through OnLoad.
 */
#include "students/frmStudentTC.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/FocusWatch.h"
#include "students/FieldRules.h"
#include "students/StudentEntryScreen.h"
#include "students/frmCertificateSearch.h"
#include "students/frmStudentSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace telvo::students {

namespace {

const QString kCertificateModule = QStringLiteral("TC GENERATION");
const QString kCertificateTitle = QStringLiteral("Student TC");
// Shown as the admission date when the student's record has none. The birth date needs no such
// value because its field may be empty.
const QDate kNoDate(2001, 1, 1);

using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;

// The student search dialog hands its pick back as a value.
std::optional<FoundEnrolment> pickStudentWithSearch(QWidget* owner) {
    const std::optional<FoundEnrolment> pick = frmStudentSearch::choose(owner);
    // A pick on an empty list comes back with keys of 0, which counts here as no pick.
    if (!pick || pick->semId <= 0)
        return std::nullopt;
    return pick;
}

// Both pickers are function-local statics, shared by all forms and empty until a setter fills
// them. While one is empty, the real search dialog is used.
frmStudentTC::StudentPicker& studentPicker() {
    static frmStudentTC::StudentPicker p;
    return p;
}
frmStudentTC::CertificatePicker& certificatePicker() {
    static frmStudentTC::CertificatePicker p;
    return p;
}

// This helper and the two below it create a field, name it and enter it in a map under the same
// name. The rest of the class finds its fields through that name. QMap's operator[] gives a null
// pointer for an unknown name, so a misspelt one would be dereferenced as null.
QLineEdit* lineIn(QWidget* parent, const char* name, QMap<QString, QLineEdit*>& map) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    map.insert(QLatin1String(name), e);
    return e;
}

QComboBox* comboIn(QWidget* parent, const char* name, QMap<QString, QComboBox*>& map) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    // Editable with NoInsert, so a certificate can hold free text, such as a teacher who is not in
    // the list, without that text joining the entries.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    map.insert(QLatin1String(name), c);
    return c;
}

ui::DateEdit* dateIn(QWidget* parent, const char* name, QMap<QString, ui::DateEdit*>& map) {
    auto* d = new ui::DateEdit(QDate::currentDate(), parent);
    d->setObjectName(QLatin1String(name));
    map.insert(QLatin1String(name), d);
    return d;
}

// An invalid QDate is how a missing date arrives; the fallback then takes its place.
void setDateOr(ui::DateEdit* d, const QDate& value, const QDate& fallback) {
    d->setDate(value.isValid() ? value : fallback);
}

} // namespace

// An empty function brings back the real student search; the same holds for the certificate picker
// below.
void frmStudentTC::setStudentPicker(StudentPicker p) {
    studentPicker() = std::move(p);
}

void frmStudentTC::setCertificatePicker(CertificatePicker p) {
    certificatePicker() = std::move(p);
}

// The order matters: build creates the fields and maps that all later steps use, and OnLoad blanks
// them before fillLists adds the entries.
frmStudentTC::frmStudentTC(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmStudentTC"));
    setWindowTitle(QStringLiteral("TC Generation..."));
    // The form deletes itself when closed, so it has to be created with new, and a pointer to it
    // is not valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    ui::installEntryBehaviour(m_entry);
    ui::watchFocus(this, [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
    OnLoad();
    if (session().institutionKind.compare(QLatin1String("SCHOOL"), Qt::CaseInsensitive) == 0) {
        m_courseLabel->setText(QStringLiteral("Class:"));
        m_semesterLabel->setText(QStringLiteral("Sec:"));
    }
    fillLists();
    // An idle form shows the first course. OnClose does the same after a cancel.
    if (m_combos[QStringLiteral("cboCourse")]->count() > 0)
        m_combos[QStringLiteral("cboCourse")]->setCurrentIndex(0);
    ui::centerForm(this);
}

// Creates the fields row by row, then attaches their typing rules, and builds the checks last
// because these look the fields up in the maps.
void frmStudentTC::build() {
    auto* v = new QVBoxLayout(this);
    const StudentActions actions = buildStudentActions(this);
    m_actions = actions.frame;
    m_add = actions.add;
    m_edit = actions.edit;
    m_delete = actions.remove;
    m_close = actions.close;
    m_load = actions.load;
    v->addWidget(m_actions);

    m_entry = new QGroupBox(QStringLiteral("Student Details..."), this);
    m_entry->setObjectName(QStringLiteral("fraentry"));
    auto* g = new QGridLayout(m_entry);
    int row = 0;
    // Returns the label, since the course and semester captions are kept and reworded for a
    // school.
    auto label = [this, g](const QString& text, int r, int c) {
        auto* l = new QLabel(text, m_entry);
        g->addWidget(l, r, c);
        return l;
    };
    // The student, shown only.
    label(QStringLiteral("Student Name :"), row, 0);
    g->addWidget(lineIn(m_entry, "txtStudentName", m_lines), row, 1);
    g->addWidget(lineIn(m_entry, "txtEnrollmentNo", m_lines), row, 2, 1, 2);
    ++row;
    label(QStringLiteral("Father :"), row, 0);
    g->addWidget(lineIn(m_entry, "txtFatherName", m_lines), row, 1);
    label(QStringLiteral("Mother :"), row, 2);
    g->addWidget(lineIn(m_entry, "txtMotherName", m_lines), row, 3);
    ++row;
    m_courseLabel = label(QStringLiteral("Course :"), row, 0);
    g->addWidget(comboIn(m_entry, "cboCourse", m_combos), row, 1);
    m_semesterLabel = label(QStringLiteral("Sem :"), row, 2);
    g->addWidget(comboIn(m_entry, "cboSemester", m_combos), row, 3);
    ++row;
    label(QStringLiteral("Category :"), row, 0);
    g->addWidget(comboIn(m_entry, "cboCaste", m_combos), row, 1);
    label(QStringLiteral("Nationality :"), row, 2);
    g->addWidget(comboIn(m_entry, "cboNationality", m_combos), row, 3);
    ++row;
    label(QStringLiteral("Admission Date :"), row, 0);
    g->addWidget(dateIn(m_entry, "dtpAdmissionDate", m_dates), row, 1);
    label(QStringLiteral("Date of Birth  :"), row, 2);
    g->addWidget(dateIn(m_entry, "dtpBirthDate", m_dates), row, 3);
    // Lets OnLoad and FillFromCombo leave the date blank when no birth date is known.
    m_dates[QStringLiteral("dtpBirthDate")]->setAllowEmpty(true);
    // These fields show the student's own record. details() leaves them out, so nothing here is
    // written back with the certificate.
    for (const char* n : {"txtStudentName", "txtFatherName", "txtMotherName", "txtEnrollmentNo"})
        m_lines[QLatin1String(n)]->setReadOnly(true);
    for (const char* n : {"cboCourse", "cboSemester", "cboCaste", "cboNationality"}) {
        QComboBox* c = m_combos[QLatin1String(n)];
        c->lineEdit()->setReadOnly(true);
        // A read-only line edit stops typing but not the opening of the list or the mouse wheel.
        // eventFilter looks for this property and blocks those as well. The filter goes on the
        // combo and on its line edit, because either can receive the events.
        c->setProperty("telvoLocked", true);
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    for (const char* n : {"dtpAdmissionDate", "dtpBirthDate"})
        m_dates[QLatin1String(n)]->setReadOnly(true);

    // The certificate.
    ++row;
    label(QStringLiteral("Result in Last Class :"), row, 0);
    g->addWidget(comboIn(m_entry, "cboLastClass", m_combos), row, 1);
    label(QStringLiteral("If Failed then how many times :"), row, 2);
    g->addWidget(lineIn(m_entry, "txtFailTime", m_lines), row, 3);
    ++row;
    label(QStringLiteral("Subjects Studied :"), row, 0);
    g->addWidget(lineIn(m_entry, "txtSubjects", m_lines), row, 1, 1, 3);
    ++row;
    label(QStringLiteral("If Qualified for Promotion to Higher Class :"), row, 0);
    g->addWidget(comboIn(m_entry, "cboQualified", m_combos), row, 1);
    label(QStringLiteral("If so, to which Class :"), row, 2);
    g->addWidget(comboIn(m_entry, "cboToClass", m_combos), row, 3);
    ++row;
    label(QStringLiteral("Fees/Dues Paid Upto :"), row, 0);
    g->addWidget(dateIn(m_entry, "dtpUpto", m_dates), row, 1);
    label(QStringLiteral("Nature of Concession, if any :"), row, 2);
    g->addWidget(lineIn(m_entry, "txtConcession", m_lines), row, 3);
    ++row;
    label(QStringLiteral("Total No. of working days :"), row, 0);
    g->addWidget(lineIn(m_entry, "txtDays", m_lines), row, 1);
    label(QStringLiteral("Total No. of working days Present :"), row, 2);
    g->addWidget(lineIn(m_entry, "txtDaysPresent", m_lines), row, 3);
    ++row;
    label(QStringLiteral("Whether NCC Cadet/ Scout/ Guide :"), row, 0);
    g->addWidget(comboIn(m_entry, "cboNcc", m_combos), row, 1);
    label(QStringLiteral("General Conduct :"), row, 2);
    g->addWidget(comboIn(m_entry, "cboConduct", m_combos), row, 3);
    ++row;
    label(QStringLiteral("Extra-curricular activities/achievements :"), row, 0);
    g->addWidget(lineIn(m_entry, "txtActivities", m_lines), row, 1, 1, 3);

    // The office details.
    ++row;
    auto* office = new QGroupBox(QStringLiteral("Office Details..."), m_entry);
    auto* o = new QGridLayout(office);
    auto olabel = [office, o](const QString& text, int r, int c) {
        o->addWidget(new QLabel(text, office), r, c);
    };
    olabel(QStringLiteral("Book No. :"), 0, 0);
    o->addWidget(lineIn(office, "txtBookNo", m_lines), 0, 1);
    olabel(QStringLiteral("Checked By :"), 0, 2);
    o->addWidget(comboIn(office, "cboCheckedBy", m_combos), 0, 3);
    olabel(QStringLiteral("Class Teacher :"), 1, 0);
    o->addWidget(comboIn(office, "cboTeacher", m_combos), 1, 1);
    olabel(QStringLiteral("Reason for Leaving :"), 1, 2);
    o->addWidget(lineIn(office, "txtReason", m_lines), 1, 3);
    olabel(QStringLiteral("Remark :"), 2, 0);
    o->addWidget(lineIn(office, "txtRemark", m_lines), 2, 1, 1, 3);
    olabel(QStringLiteral("Date of Application :"), 3, 0);
    o->addWidget(dateIn(office, "dtpRequest", m_dates), 3, 1);
    olabel(QStringLiteral("Date of Issue :"), 3, 2);
    o->addWidget(dateIn(office, "dtpTC", m_dates), 3, 3);
    olabel(QStringLiteral("TC Number :"), 4, 0);
    o->addWidget(lineIn(office, "txtTCNumber", m_lines), 4, 1);
    g->addWidget(office, row, 0, 1, 4);
    v->addWidget(m_entry, 1);

    // Field behaviour beyond the shared focus colour and Enter-to-next.
    for (const char* n :
         {"txtEnrollmentNo", "txtSubjects", "txtConcession", "txtReason", "txtRemark", "txtTCNumber"})
        installTrimOnLeave(m_lines[QLatin1String(n)]);
    for (const char* n : {"txtStudentName", "txtFatherName", "txtMotherName"})
        installTrimUpperOnLeave(m_lines[QLatin1String(n)]);
    for (const char* n : {"txtTCNumber", "txtDays", "txtDaysPresent"})
        installNumberFilter(m_lines[QLatin1String(n)]);
    // The days are kept as text, the number as typed.
    for (const char* n : {"txtDays", "txtDaysPresent"})
        installNumberOnLeave(m_lines[QLatin1String(n)], ui::kPlacesAsTyped);
    // Text never exceeds its column.
    const QMap<QString, int> widths{
        {QStringLiteral("txtSubjects"), 255},   {QStringLiteral("txtConcession"), 150},
        {QStringLiteral("txtDays"), 20},        {QStringLiteral("txtDaysPresent"), 20},
        {QStringLiteral("txtActivities"), 255}, {QStringLiteral("txtBookNo"), 60},
        {QStringLiteral("txtReason"), 255},     {QStringLiteral("txtRemark"), 255},
        {QStringLiteral("txtTCNumber"), 60},    {QStringLiteral("txtFailTime"), 20}};
    // Each name in the table must belong to a line edit made above, since the lookup does not test
    // for a missing one.
    for (auto it = widths.begin(); it != widths.end(); ++it)
        m_lines[it.key()]->setMaxLength(it.value());

    // The checks, in the order of the fields.
    auto text = [this](const char* n) { return m_lines[QLatin1String(n)]->text().trimmed(); };
    // Two strengths of check. This one asks for a real list entry and suits the fields filled from
    // the student's record; the next also accepts free text and suits the certificate fields,
    // which are stored as text.
    auto chosen = [this](const char* n) { return m_combos[QLatin1String(n)]->currentIndex() >= 0; };
    auto typed = [this](const char* n) { return !ui::comboText(m_combos[QLatin1String(n)]).isEmpty(); };
    // Each entry holds the field, its condition, the message and, for the TC number, a flag that
    // changes the look of the message. The conditions capture the small helpers by value, so they
    // stay usable after build returns. The TC number has to convert to a number above 0, so an
    // entry of 0 is refused.
    m_checks = {
        {m_lines[QStringLiteral("txtStudentName")], [=] { return !text("txtStudentName").isEmpty(); },
         QStringLiteral("Student Name can't be blank...")},
        {m_lines[QStringLiteral("txtFatherName")], [=] { return !text("txtFatherName").isEmpty(); },
         QStringLiteral("Father Name can't be blank...")},
        {m_lines[QStringLiteral("txtMotherName")], [=] { return !text("txtMotherName").isEmpty(); },
         QStringLiteral("Mother Name can't be blank...")},
        {m_combos[QStringLiteral("cboCourse")], [=] { return chosen("cboCourse"); },
         QStringLiteral("Please Enter Course Name...")},
        {m_combos[QStringLiteral("cboSemester")], [=] { return chosen("cboSemester"); },
         QStringLiteral("Please Enter Class/Semester...")},
        {m_combos[QStringLiteral("cboCaste")], [=] { return chosen("cboCaste"); },
         QStringLiteral("Can't be blank...")},
        {m_combos[QStringLiteral("cboNationality")], [=] { return chosen("cboNationality"); },
         QStringLiteral("Can't be blank...")},
        {m_combos[QStringLiteral("cboLastClass")], [=] { return typed("cboLastClass"); },
         QStringLiteral("Can't be blank...")},
        {m_combos[QStringLiteral("cboQualified")], [=] { return typed("cboQualified"); },
         QStringLiteral("Can't be blank...")},
        {m_combos[QStringLiteral("cboCheckedBy")], [=] { return typed("cboCheckedBy"); },
         QStringLiteral("Please Enter Name of Checking Staff...")},
        {m_combos[QStringLiteral("cboTeacher")], [=] { return typed("cboTeacher"); },
         QStringLiteral("Please Enter Teacher's Name...")},
        {m_lines[QStringLiteral("txtTCNumber")], [=] { return floatColumnNumber(text("txtTCNumber")) > 0; },
         QStringLiteral("Please Give TC Number"), true},
    };
    for (const Check& c : m_checks) {
        // The stored function keeps its own copy of the check and so does not depend on the
        // storage of m_checks.
        const Check copy = c;
        ui::setFieldValidation(c.field, [this, copy] { return runCheck(copy); });
    }

    connect(m_add, &QPushButton::clicked, this, &frmStudentTC::cmdaddClick);
    connect(m_edit, &QPushButton::clicked, this, &frmStudentTC::cmdeditClick);
    connect(m_delete, &QPushButton::clicked, this, &frmStudentTC::cmddeleteClick);
    connect(m_close, &QPushButton::clicked, this, [this] { OnClose(); });
    connect(m_load, &QPushButton::clicked, this, &frmStudentTC::cmdLoadClick);
}

// Meant to run once, from the constructor: addItems appends, so a second run would double the
// fixed entries.
void frmStudentTC::fillLists() {
    auto fixed = [this](const char* n, const QStringList& items) {
        m_combos[QLatin1String(n)]->addItems(items);
        // Qt makes the first item added to an empty combo current. Without this line the last
        // class would read "Pass" before anyone chose it.
        m_combos[QLatin1String(n)]->setCurrentIndex(-1);
    };
    fixed("cboNcc", {QStringLiteral("Nil"), QStringLiteral("NCC Cadet"), QStringLiteral("Scout"),
                     QStringLiteral("Guide")});
    fixed("cboLastClass", {QStringLiteral("Pass"), QStringLiteral("Fail"), QStringLiteral("Studying"),
                           QStringLiteral("Pending")});
    fixed("cboQualified", {QStringLiteral("Yes"), QStringLiteral("No")});
    fixed("cboConduct", {QStringLiteral("Excellent"), QStringLiteral("Good"), QStringLiteral("Bad")});
    const QVariantMap firm{{QStringLiteral(":firm"), session().currentFirmId}};
    // Used for both the current class and the class of promotion, limited to the current firm.
    const QString classes = QStringLiteral(
        "SELECT COURSE_MASTER.COURSE_ID, COURSE_MASTER.COURSE_NAME FROM COURSE_MASTER "
        "LEFT JOIN UNIVERSITY_MASTER ON UNIVERSITY_MASTER.UNIVERSITY_ID = COURSE_MASTER.UNIVERSITY_ID "
        "WHERE COURSE_MASTER.UNIVERSITY_ID = :firm "
        "ORDER BY UNIVERSITY_MASTER.UNIVERSITY_INI NULLS FIRST, COURSE_MASTER.COURSE_NAME NULLS FIRST, "
        "COURSE_MASTER.COURSE_ID");
    ui::fillCombo(m_combos[QStringLiteral("cboCourse")], classes, firm, QStringLiteral("COURSE_NAME"),
                  QStringLiteral("COURSE_ID"));
    ui::fillCombo(m_combos[QStringLiteral("cboToClass")], classes, firm, QStringLiteral("COURSE_NAME"),
                  QStringLiteral("COURSE_ID"));
    // The list holds the semesters of all courses, so FillFromCombo can select the student's
    // semester without refilling it for the course.
    ui::fillCombo(m_combos[QStringLiteral("cboSemester")],
                  QStringLiteral("SELECT SEMESTER_ID, SEMESTER_NAME FROM SEMESTER_MASTER ORDER BY "
                                 "SEMESTER_NAME NULLS FIRST, SEMESTER_ID"),
                  {}, QStringLiteral("SEMESTER_NAME"), QStringLiteral("SEMESTER_ID"));
    ui::fillCombo(m_combos[QStringLiteral("cboNationality")],
                  QStringLiteral("SELECT NATIONALITY_ID, NATIONALITY_NAME FROM NATIONALITY_MASTER "
                                 "ORDER BY NATIONALITY_NAME NULLS FIRST, NATIONALITY_ID"),
                  {}, QStringLiteral("NATIONALITY_NAME"), QStringLiteral("NATIONALITY_ID"));
    ui::fillCombo(
        m_combos[QStringLiteral("cboCaste")],
        QStringLiteral("SELECT CAST_ID, CAST_NAME FROM CAST_MASTER ORDER BY CAST_NAME NULLS FIRST, CAST_ID"),
        {}, QStringLiteral("CAST_NAME"), QStringLiteral("CAST_ID"));
    // One staff list serves the class teacher and the checker. The certificate keeps the name as
    // text and not the SNO, so a name outside the list can be saved too.
    const QString staff =
        QStringLiteral("SELECT SNO, NAME FROM EMPLOYEE_MASTER ORDER BY NAME NULLS FIRST, SNO");
    ui::fillCombo(m_combos[QStringLiteral("cboTeacher")], staff, {}, QStringLiteral("NAME"),
                  QStringLiteral("SNO"));
    ui::fillCombo(m_combos[QStringLiteral("cboCheckedBy")], staff, {}, QStringLiteral("NAME"),
                  QStringLiteral("SNO"));
}

// The single place where the mode changes. In Loaded, for example, the first button reads Add,
// Edit and Load are enabled, and the fields are shown but disabled. In Adding or Editing the
// buttons read Save and Cancel, Edit and Load are off, and the fields are open.
void frmStudentTC::setMode(Mode m) {
    m_mode = m;
    const bool entering = m == Mode::Adding || m == Mode::Editing;
    m_add->setText(entering ? QStringLiteral("&Save") : QStringLiteral("&Add"));
    m_close->setText(entering ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
    m_add->setEnabled(true);
    m_close->setEnabled(true);
    // Delete stays off: an issued certificate is never removed here, and the
    // status the enrolment had before it is not kept to be put back.
    m_delete->setEnabled(false);
    m_edit->setEnabled(m == Mode::Loaded);
    m_load->setEnabled(!entering);
    // Disabling the group also quiets onFocusChanged, which ignores focus moves while the group is
    // disabled.
    m_entry->setEnabled(entering);
}

// Empties the text fields and combos but leaves the dates, the keys and the mode to the caller.
void frmStudentTC::clearFields() {
    for (QLineEdit* e : m_lines)
        e->clear();
    for (QComboBox* c : m_combos) {
        c->setCurrentIndex(-1);
        // Needed beside the index: text typed without a matching entry has index -1 already and
        // would otherwise stay.
        c->setEditText(QString());
    }
}

// Returns the form to idle with nothing loaded. It runs at the start, after a successful save and
// on cancel.
void frmStudentTC::OnLoad() {
    // A key of 0 means nothing is loaded. FillFromCombo relies on this for m_tcId when it decides
    // how to look up the certificate.
    m_semId = m_studentId = m_holder = m_tcId = 0;
    clearFields();
    // Fields that allow an empty date are blanked; the others start at today.
    for (ui::DateEdit* d : m_dates) {
        if (d->allowEmpty())
            d->clearDate();
        else
            d->setDate(QDate::currentDate());
    }
    setMode(Mode::Idle);
    if (isVisible())
        m_add->setFocus();
}

// Opens a blank form for a new certificate. The caller sets the keys and fills the fields
// afterwards, since clearing comes first here.
void frmStudentTC::OnAdd() {
    clearFields();
    // The mode is set before the focus: Qt does not give the focus to a field whose group is still
    // disabled.
    setMode(Mode::Adding);
    m_isNew = true;
    m_combos[QStringLiteral("cboLastClass")]->setFocus();
}

void frmStudentTC::OnEdit() {
    setMode(Mode::Editing);
    // Sends OnSave to saveCorrection and makes cmdaddClick ask for the edit right as well. The
    // fields and keys stay as loading left them.
    m_isNew = false;
    m_combos[QStringLiteral("cboLastClass")]->setFocus();
}

// Fills the form from the keys the caller has just stored: the student by m_semId, then the
// certificate. A database error in either read is reported, and what was filled before it stays on
// screen.
void frmStudentTC::FillFromCombo() {
    try {
        TransferCertificates store;
        const std::optional<TcStudent> s = store.student(m_semId);
        // When no student is found the fields are skipped, and they stay blank because both
        // callers cleared them beforehand.
        if (s) {
            m_lines[QStringLiteral("txtStudentName")]->setText(s->studentName);
            m_lines[QStringLiteral("txtFatherName")]->setText(s->fatherName);
            m_lines[QStringLiteral("txtMotherName")]->setText(s->motherName);
            m_lines[QStringLiteral("txtEnrollmentNo")]->setText(s->enrolmentNo);
            ui::selectComboItem(m_combos[QStringLiteral("cboCourse")], s->courseId);
            ui::selectComboItem(m_combos[QStringLiteral("cboSemester")], s->semesterId);
            ui::selectComboItem(m_combos[QStringLiteral("cboCaste")], s->castId);
            ui::selectComboItem(m_combos[QStringLiteral("cboNationality")], s->nationalityId);
            setDateOr(m_dates[QStringLiteral("dtpAdmissionDate")], s->admissionDate, kNoDate);
            if (s->birthDate.isValid())
                m_dates[QStringLiteral("dtpBirthDate")]->setDate(s->birthDate);
            else
                m_dates[QStringLiteral("dtpBirthDate")]->clearDate();
        }
        // A loaded certificate is read by its own key, so a correction shows
        // (and rewrites) exactly the certificate that was picked.
        const std::optional<TcCertificate> c =
            m_tcId > 0 ? store.certificate(m_tcId) : store.certificateOfEnrolment(m_semId);
        // In Adding mode an enrolment that already has a certificate shows its details. m_isNew is
        // not changed by this, so Save still goes to saveNew.
        if (c)
            showDetails(c->details);
        else
            emptyDetails();
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

// Puts a certificate on screen; details() reads the same fields back. A field added to one has to
// be added to the other, or a correction would lose its value.
void frmStudentTC::showDetails(const TcDetails& d) {
    // A certificate stored without one of its dates shows it empty and keeps it so.
    m_dates[QStringLiteral("dtpRequest")]->showStoredDate(d.requestDate);
    m_dates[QStringLiteral("dtpTC")]->showStoredDate(d.issueDate);
    m_dates[QStringLiteral("dtpUpto")]->showStoredDate(d.duesPaidUpto);
    m_lines[QStringLiteral("txtBookNo")]->setText(d.bookNo);
    m_lines[QStringLiteral("txtTCNumber")]->setText(d.tcNumber);
    m_lines[QStringLiteral("txtFailTime")]->setText(d.failedTimes);
    m_lines[QStringLiteral("txtSubjects")]->setText(d.subjects);
    m_lines[QStringLiteral("txtConcession")]->setText(d.concession);
    m_lines[QStringLiteral("txtDays")]->setText(d.workingDays);
    m_lines[QStringLiteral("txtDaysPresent")]->setText(d.daysPresent);
    m_lines[QStringLiteral("txtActivities")]->setText(d.activities);
    m_lines[QStringLiteral("txtReason")]->setText(d.reason);
    m_lines[QStringLiteral("txtRemark")]->setText(d.remark);
    // Set as text and not by selection, so a stored value that is no longer in its list still
    // shows and is saved again unchanged.
    m_combos[QStringLiteral("cboLastClass")]->setEditText(d.lastClassResult);
    m_combos[QStringLiteral("cboQualified")]->setEditText(d.qualified);
    m_combos[QStringLiteral("cboToClass")]->setEditText(d.forClass);
    m_combos[QStringLiteral("cboNcc")]->setEditText(d.ncc);
    m_combos[QStringLiteral("cboConduct")]->setEditText(d.conduct);
    m_combos[QStringLiteral("cboCheckedBy")]->setEditText(d.checkedBy);
    m_combos[QStringLiteral("cboTeacher")]->setEditText(d.classTeacher);
}

// Goes through showDetails with blank values, so the same fields are reset as a stored certificate
// would fill. The three dates start at today.
void frmStudentTC::emptyDetails() {
    TcDetails d;
    d.requestDate = d.issueDate = d.duesPaidUpto = QDate::currentDate();
    showDetails(d);
}

// Gathers the certificate fields for saving. A blank date is read through dateOrNull, so a
// certificate stored without that date keeps it empty after a correction.
TcDetails frmStudentTC::details() const {
    TcDetails d;
    d.requestDate = m_dates[QStringLiteral("dtpRequest")]->dateOrNull();
    d.issueDate = m_dates[QStringLiteral("dtpTC")]->dateOrNull();
    d.duesPaidUpto = m_dates[QStringLiteral("dtpUpto")]->dateOrNull();
    d.bookNo = m_lines[QStringLiteral("txtBookNo")]->text();
    // Trimmed here as well as on leaving the field, so the saved number does not depend on the
    // focus having moved. The check on this field also looks at the trimmed text.
    d.tcNumber = m_lines[QStringLiteral("txtTCNumber")]->text().trimmed();
    d.failedTimes = m_lines[QStringLiteral("txtFailTime")]->text();
    d.subjects = m_lines[QStringLiteral("txtSubjects")]->text();
    d.concession = m_lines[QStringLiteral("txtConcession")]->text();
    d.workingDays = m_lines[QStringLiteral("txtDays")]->text();
    d.daysPresent = m_lines[QStringLiteral("txtDaysPresent")]->text();
    d.activities = m_lines[QStringLiteral("txtActivities")]->text();
    d.reason = m_lines[QStringLiteral("txtReason")]->text();
    d.remark = m_lines[QStringLiteral("txtRemark")]->text();
    d.lastClassResult = ui::comboText(m_combos[QStringLiteral("cboLastClass")]);
    d.qualified = ui::comboText(m_combos[QStringLiteral("cboQualified")]);
    d.forClass = ui::comboText(m_combos[QStringLiteral("cboToClass")]);
    d.ncc = ui::comboText(m_combos[QStringLiteral("cboNcc")]);
    d.conduct = ui::comboText(m_combos[QStringLiteral("cboConduct")]);
    d.checkedBy = ui::comboText(m_combos[QStringLiteral("cboCheckedBy")]);
    d.classTeacher = ui::comboText(m_combos[QStringLiteral("cboTeacher")]);
    return d;
}

// Tests one field and tells the user when it fails. Both the field validation set up in build and
// onFocusChanged come through here, so a field gives the same message either way.
bool frmStudentTC::runCheck(const Check& c) {
    if (c.ok())
        return true;
    // The message box takes the focus. The flag makes onFocusChanged ignore that move, which could
    // otherwise start a second check and another message.
    m_inCheck = true;
    if (c.tcNumber)
        messages().show(c.message, QStringLiteral("TC"), Icon::Critical, Buttons::Ok);
    else
        messages().show(c.message, kCertificateTitle, Icon::Warning, Buttons::Ok);
    m_inCheck = false;
    return false;
}

// Checks a field when the user leaves it for another field of the form. Moves to or from anything
// outside the entry group, such as the Cancel button, are ignored, so an incomplete entry can
// still be abandoned.
void frmStudentTC::onFocusChanged(QWidget* old, QWidget* now) {
    if (m_inCheck || !old || !now || !m_entry->isEnabled() || !m_entry->isAncestorOf(old) ||
        !m_entry->isAncestorOf(now))
        return;
    for (const Check& c : m_checks) {
        // The widget that lost the focus may be the line edit inside a combo, so a child of the
        // checked field counts as the field itself.
        if (c.field != old && !c.field->isAncestorOf(old))
            continue;
        // A move that stays within the same combo is not leaving it, and a field that passes needs
        // no message.
        if (c.field->isAncestorOf(now) || c.ok())
            return;
        // The form can be deleted before the timer fires. The QPointer turns null when the field
        // goes, and passing this as context drops the call when the form goes.
        QPointer<QWidget> field(c.field);
        const Check copy = c;
        // Put off until the current focus change is over, so the message and the return of the
        // focus do not run in the middle of it.
        QTimer::singleShot(0, this, [this, field, copy] {
            if (!field)
                return;
            runCheck(copy);
            field->setFocus();
        });
        return;
    }
}

// Names the record for the rights checks, as name, hyphen and enrolment number: "STUDENT" and
// "102" give "STUDENT-102". With no student loaded it is just "-".
QString frmStudentTC::recordNamed() const {
    return m_lines[QStringLiteral("txtStudentName")]->text().trimmed() + QStringLiteral("-") +
           m_lines[QStringLiteral("txtEnrollmentNo")]->text().trimmed();
}

// Validates, then saves by mode. A refusal by the store or a database error is shown and ends the
// method with the mode and the typed values kept, so the user can correct them and try again.
void frmStudentTC::OnSave() {
    if (!ui::validateForm(m_entry))
        return;
    const TcDetails d = details();
    try {
        TransferCertificates store;
        // A new certificate is filed by enrolment and holder, a correction by the key of the
        // certificate alone. This is why cmdLoadClick can leave m_holder at 0.
        if (m_isNew)
            store.saveNew(m_semId, m_holder, d);
        else
            store.saveCorrection(m_tcId, d);
    } catch (const TcRefusal& r) {
        messages().show(r.message(), kCertificateTitle, Icon::Warning, Buttons::Ok);
        return;
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
        return;
    }
    OnLoad();
}

// Serves both captions of the button. While entering it cancels: the typed values are dropped and
// the form stays open in idle. In the other modes it closes the window.
void frmStudentTC::OnClose() {
    if (m_mode == Mode::Adding || m_mode == Mode::Editing) {
        OnLoad();
        if (m_combos[QStringLiteral("cboCourse")]->count() > 0)
            m_combos[QStringLiteral("cboCourse")]->setCurrentIndex(0);
        return;
    }
    close();
}

// Serves both captions of the button: Save while entering, otherwise Add, which starts a new
// certificate with a student search.
void frmStudentTC::cmdaddClick() {
    if (m_mode == Mode::Adding || m_mode == Mode::Editing) {
        const QString named = recordNamed();
        // Saving always asks for the add right; a correction must pass the edit right too.
        if (!rights::allowed(kCertificateModule, rights::Add, named))
            return;
        if (!m_isNew && !rights::allowed(kCertificateModule, rights::Edit, named))
            return;
        OnSave();
        return;
    }
    const StudentPicker& picker = studentPicker();
    const std::optional<FoundEnrolment> pick = picker ? picker(this) : pickStudentWithSearch(this);
    // Tested again here because a picker set through setStudentPicker does not pass through
    // pickStudentWithSearch.
    if (!pick || pick->semId <= 0)
        return;
    // Comes before the keys and the fill, since it clears the fields. A cancelled search has
    // already returned, so it leaves the form as it was.
    OnAdd();
    m_semId = pick->semId;
    m_studentId = pick->studentId;
    m_holder = pick->holder;
    // With no certificate key, FillFromCombo looks the certificate up by enrolment.
    m_tcId = 0;
    FillFromCombo();
}

void frmStudentTC::cmdeditClick() {
    // The button is enabled only in Loaded; the test covers a direct call.
    if (m_mode != Mode::Loaded)
        return;
    OnEdit();
}

void frmStudentTC::cmddeleteClick() {
    rights::allowed(kCertificateModule, rights::Delete, recordNamed());
}

// Finds an issued certificate and shows it for reading. The fields stay disabled until Edit is
// pressed.
void frmStudentTC::cmdLoadClick() {
    if (m_mode == Mode::Adding || m_mode == Mode::Editing)
        return;
    if (!rights::allowed(kCertificateModule, rights::Search, recordNamed()))
        return;
    const CertificatePicker& picker = certificatePicker();
    const std::optional<FoundCertificate> pick =
        picker ? picker(this) : frmStudentSearchTC::pickCertificate(this);
    if (!pick || pick->semId <= 0)
        return;
    // Cleared after the pick, so a cancelled search keeps what was on screen, and before the fill,
    // so nothing of an earlier student remains.
    clearFields();
    m_semId = pick->semId;
    m_studentId = pick->studentId;
    // A key above 0 makes FillFromCombo read this very certificate, and OnSave passes the same key
    // to saveCorrection.
    m_tcId = pick->tcId;
    m_holder = 0;
    FillFromCombo();
    setMode(Mode::Loaded);
}

// Keeps the locked combos from being changed by mouse, wheel or keyboard. Returning true swallows
// the event before the widget sees it.
bool frmStudentTC::eventFilter(QObject* obj, QEvent* ev) {
    auto* w = qobject_cast<QWidget*>(obj);
    // The property sits on the combo, so its line edit is recognised through its parent.
    if (w && (w->property("telvoLocked").toBool() ||
              (w->parentWidget() && w->parentWidget()->property("telvoLocked").toBool()))) {
        switch (ev->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            // True means the key is swallowed. The Down arrow, for example, gives true and cannot
            // change the entry, while Tab gives false and moves on.
            const int key = static_cast<QKeyEvent*>(ev)->key();
            // Moving on stays possible; nothing else reaches the list.
            return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return &&
                   key != Qt::Key_Enter && key != Qt::Key_Escape;
        }
        // Painting, focus and the remaining events go on to the base class, so a locked combo
        // still looks and takes the focus as usual.
        default:
            break;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

// Escape acts as the Close button: while entering it cancels, and a second press then closes the
// form.
void frmStudentTC::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        m_close->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::students
