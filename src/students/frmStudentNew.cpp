/*
 * Runs the provisional admission screen: a form is typed or loaded, checked, given a chart of fee
 * instalments and stored through ProvisionalAdmissionStore. Add and Edit set m_isNewRecord, Load
 * sets m_semId and m_studentId, and a save passes all three on, so they must agree with what is on
 * the screen. gatherForm is the one place where the boxes are read, shared by the fee chart and
 * the save. Choosing a class refills the section list by signal, which is why several methods
 * either block that signal or set the class before the section. OnLoad is the common reset after a
 * save, a cancel or a failed load.
 */
#include "students/frmStudentNew.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/Grid.h"
#include "students/ChartGrid.h"
#include "students/FeeFrame.h"
#include "students/FieldRules.h"
#include "students/LeaveChecks.h"
#include "students/frmStudentSearch.h"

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
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace telvo::students {

namespace {

using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;

// The same module name is used for the save, delete and search rights, so all of them are granted
// under one entry.
const QString kProvisionalModule = QStringLiteral("PROVISIONAL ADMISSION");
const QString kProvisionalTitle = QStringLiteral("Student Master");

// Tells "nothing chosen" apart from a key. The combos for class, section and session are editable,
// so they can hold text while no entry is selected.
std::optional<qint64> chosen(const QComboBox* c) {
    if (!ui::comboHasSelection(c))
        return std::nullopt;
    return ui::comboKey(c);
}

} // namespace

// The widgets are built first, then reset, and the lists are filled last. The leave checks come at
// the end because they look the fields and the toolbar up by object name.
frmStudentNew::frmStudentNew(QWidget* parent)
    : StudentEntryScreen(parent, {.redRequired = true, .redBySheet = true}) {
    setObjectName(QStringLiteral("frmStudentNew"));
    setWindowTitle(QStringLiteral("Student Admission..."));
    build();
    if (session().institutionKind.compare(QLatin1String("SCHOOL"), Qt::CaseInsensitive) == 0) {
        m_lblCourse->setText(QStringLiteral("Class :"));
        m_lblSem->setText(QStringLiteral("Sec :"));
    }
    OnLoad();
    m_sex->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    m_status->addItems(provisionalStatusEntries());
    // Qt selects the first item when items are added to an empty combo, so both lists are set back
    // to no choice; otherwise a new screen would already say Male.
    m_sex->setCurrentIndex(-1);
    m_status->setCurrentIndex(-1);
    fillFromSource(m_course, sourceOf("cboCourse"), kClassesByFirmAndName);
    fillFromSource(m_session, sourceOf("cboSession"));
    // Runs after the class list is filled. The connection made in build is already active, so a
    // change of class here fills the sections as well.
    chooseFirstClass(m_course);
    ui::centerForm(this);
    // The fields' own checks when they are left, in the order of entry.
    m_checks = new LeaveChecks(this, findChild<QWidget*>(QStringLiteral("fratoolbar")),
                               {{"cboCourse", 0, FieldRule::EntryChosen, "Can't be Blank..."},
                                {"cboSemester", 0, FieldRule::EntryChosen, "Can't be Blank..."},
                                {"txtFormNo", 0, FieldRule::NotEmpty, "Form No. can't be blank..."},
                                {"cboSession", 0, FieldRule::EntryChosen, "Please Enter Session Name..."},
                                {"txtStudentName", 0, FieldRule::NotBlank, "Student Name can't be blank..."},
                                {"txtFatherName", 0, FieldRule::NotBlank, "Father Name can't be blank..."},
                                {"cboSex", 0, FieldRule::NotEmpty, "Can't be blank..."},
                                {"cboStatus", 0, FieldRule::NotEmpty, "Can't be blank..."}});
    // The checks apply only during entry, so moving through an idle or merely loaded form brings
    // no messages.
    m_checks->active = [this] { return isEntering(); };
    // Follows up on three fields once they are left: the form number is shown tidied, the section
    // starts the fee look-up, and the status moves on to the Add button, which saves during entry.
    m_checks->onLeft = [this](QWidget* field, QWidget*) {
        if (field == m_formNo)
            m_formNo->setText(shownNumber(m_formNo->text(), ui::kPlacesAsTyped));
        else if (field == m_semester)
            QTimer::singleShot(0, this, [this] { lookUpFees(); });
        else if (field == m_status)
            m_add->setFocus();
    };
}

QString frmStudentNew::caption() const {
    return windowTitle();
}

// Creates the fields with their behaviour and tab order. The constructor relies on everything made
// here, including the names given to the widgets, which the leave checks and checkProvisional use
// to find them.
void frmStudentNew::build() {
    QGroupBox* toolbar = buildToolbar();
    connect(m_add, &QPushButton::clicked, this, &frmStudentNew::cmdaddClick);
    connect(m_edit, &QPushButton::clicked, this, &frmStudentNew::cmdeditClick);
    connect(m_delete, &QPushButton::clicked, this, &frmStudentNew::cmddeleteClick);
    connect(m_close, &QPushButton::clicked, this, [this] { OnClose(); });
    connect(m_load, &QPushButton::clicked, this, &frmStudentNew::cmdLoadClick);

    m_entry = new QGroupBox(QStringLiteral("Student Details..."), this);
    m_entry->setObjectName(QStringLiteral("fraentry"));
    auto* g = new QGridLayout(m_entry);
    auto label = [this](const QString& text, bool red) { return fieldCaption(text, m_entry, red); };
    auto combo = [this](const char* name, bool editable) {
        auto* c = new QComboBox(m_entry);
        c->setObjectName(QLatin1String(name));
        c->setEditable(editable);
        // Typed text serves to find an entry and must not become one: an entry added that way
        // would have no key from the database.
        if (editable)
            c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    auto line = [this](const char* name, int maxLength = 255) {
        auto* e = new QLineEdit(m_entry);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    auto date = [this](const char* name) {
        auto* d = new ui::DateEdit(m_entry);
        d->setObjectName(QLatin1String(name));
        return d;
    };
    m_course = combo("cboCourse", true);
    m_semester = combo("cboSemester", true);
    m_formNo = line("txtFormNo", 20);
    m_session = combo("cboSession", true);
    m_sessionDate = date("dtpSession");
    // Only the year is shown, though the box works with a whole date, and gatherForm passes that
    // date on.
    m_sessionDate->setDisplayFormat(QStringLiteral("yyyy"));
    m_admissionDate = date("dtpAdmissionDate");
    m_name = line("txtStudentName");
    m_father = line("txtFatherName");
    m_birthDate = date("dtpBirthDate");
    // The birth date may be left out. FillFromCombo depends on this when it clears the box for a
    // student without one.
    m_birthDate->setAllowEmpty(true);
    m_sex = combo("cboSex", false);
    m_status = combo("cboStatus", false);
    m_regNo = line("txtRegNo", 20);
    m_lblCourse = label(QStringLiteral("Course :"), true);
    m_lblCourse->setObjectName(QStringLiteral("lblCourse"));
    m_lblSem = label(QStringLiteral("Sem :"), true);
    m_lblSem->setObjectName(QStringLiteral("lblSem"));
    // r is the current grid row and moves on with the last item placed in each row. Starting from
    // 0, the fee frame comes to row 6, the status to row 7 and the registration number to row 8,
    // so a row inserted above shifts the rest by itself.
    int r = 0;
    g->addWidget(m_lblCourse, r, 0);
    g->addWidget(m_course, r, 1);
    g->addWidget(m_lblSem, r, 2);
    g->addWidget(m_semester, r++, 3);
    g->addWidget(label(QStringLiteral("Form No :"), true), r, 0);
    g->addWidget(m_formNo, r, 1);
    g->addWidget(label(QStringLiteral("Session :"), true), r, 2);
    auto* sess = new QHBoxLayout;
    sess->addWidget(m_session, 1);
    sess->addWidget(m_sessionDate);
    g->addLayout(sess, r++, 3);
    g->addWidget(label(QStringLiteral("Admission Date :"), true), r, 0);
    g->addWidget(m_admissionDate, r++, 1);
    g->addWidget(label(QStringLiteral("Student Name :"), true), r, 0);
    g->addWidget(m_name, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Father's Name :"), true), r, 0);
    g->addWidget(m_father, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Date of Birth  :"), false), r, 0);
    g->addWidget(m_birthDate, r, 1);
    g->addWidget(label(QStringLiteral("Sex :"), true), r, 2);
    g->addWidget(m_sex, r++, 3);

    // The fee boxes are created by this call, and m_fee must not be used before it; the lines
    // below and the tab order both do.
    QGroupBox* fees = buildFeeFrame(m_entry, {FeeSchedule::Monthly});
    // The fees are amounts, shown to the paisa once left; the count of
    // instalments is kept as typed.
    for (QLineEdit* e : {m_fee.registration, m_fee.tuition, m_fee.instalments, m_fee.exam}) {
        installNumberFilter(e);
        installNumberOnLeave(e, e == m_fee.instalments ? ui::kPlacesAsTyped : Money::kPlaces);
    }
    connect(m_fee.ok, &QPushButton::clicked, this, [this] { cmdOkClick(); });
    g->addWidget(fees, r++, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Present Status of Student"), m_entry), r, 0);
    g->addWidget(m_status, r++, 1);
    g->addWidget(
        new QLabel(QStringLiteral("Give Registration No.  (Leave Blank to Autogenerate) :"), m_entry), r, 0,
        1, 2);
    g->addWidget(m_regNo, r++, 2);

    auto* v = new QVBoxLayout(this);
    v->addWidget(toolbar);
    v->addWidget(m_entry, 1);
    resize(900, 680);

    installNumberFilter(m_formNo);
    installRequiredNumberOnLeave(m_formNo, ui::kPlacesAsTyped);
    installTrimUpperOnLeave(m_name);
    installTrimUpperOnLeave(m_father);
    ui::installEntryBehaviour(m_entry);
    // Fires for a cleared class too, with no key passed on, so the section list does not keep the
    // sections of an earlier class.
    connect(m_course, &QComboBox::currentIndexChanged, this,
            [this] { fillSectionsOf(m_semester, chosen(m_course)); });
    const QList<QWidget*> order{m_add,
                                m_edit,
                                m_delete,
                                m_close,
                                m_course,
                                m_semester,
                                m_formNo,
                                m_session,
                                m_sessionDate,
                                m_admissionDate,
                                m_name,
                                m_father,
                                m_birthDate,
                                m_sex,
                                m_fee.registration,
                                m_fee.first,
                                m_fee.tuition,
                                m_fee.merge,
                                m_fee.instalments,
                                m_fee.exam,
                                m_fee.ok,
                                m_status,
                                m_load,
                                m_regNo};
    // Qt builds the tab chain from pairs, and each pair must start with the widget that ended the
    // one before, so the list is walked from front to back.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    showChart({});
}

// Brings the screen back to idle with no record. Once both keys are zero, a cancelled Load finds
// no student to show again.
void frmStudentNew::OnLoad() {
    ui::clearForm(this);
    for (QComboBox* c : {m_course, m_semester, m_session, m_sex}) {
        // With signals blocked, clearing the class does not start a refill of the section list in
        // the middle of the reset. OnAdd and OnClose bring the list up to date themselves.
        QSignalBlocker block(c);
        c->setCurrentIndex(-1);
    }
    m_studentId = m_semId = 0;
    setEntering(false);
    const QDate today = QDate::currentDate();
    for (ui::DateEdit* d : {m_admissionDate, m_birthDate, m_sessionDate, m_fee.first})
        d->setDate(today);
    if (isVisible())
        m_add->setFocus();
}

// Starts a new admission with a proposed form number. The number is not reserved: OnSave tests it
// again, and the user may type another.
void frmStudentNew::OnAdd() {
    ui::clearForm(this);
    for (QComboBox* c : {m_course, m_semester, m_session, m_sex}) {
        QSignalBlocker block(c);
        c->setCurrentIndex(-1);
    }
    // The class was cleared with its signals blocked, so the sections have to be brought into line
    // by hand.
    fillSectionsOf(m_semester, chosen(m_course));
    try {
        m_formNo->setText(QString::number(AdmissionStore().proposeFormNumber(session().currentFirmId)));
    } catch (const db::DbError& e) {
        // Entry still starts when no number could be proposed; the box is then empty and the user
        // has to fill it in.
        handleError(e.toAppError(caption()));
    }
    setEntering(true);
    // findText gives -1 when the text is not in the list, which leaves the status unchosen.
    m_status->setCurrentIndex(m_status->findText(QStringLiteral("A/F")));
    m_course->setFocus();
    m_isNewRecord = true;
}

// The form and both keys are left as they are, so the save goes to the record loaded last.
void frmStudentNew::OnEdit() {
    setEntering(true);
    m_isNewRecord = false;
    m_course->setFocus();
}

// The caption of the button decides: anything but "&Close" means an entry is under way, and it is
// dropped while the window stays open.
void frmStudentNew::OnClose() {
    if (m_close->text() != QLatin1String("&Close")) {
        OnLoad();
        chooseFirstClass(m_course);
        return;
    }
    close();
}

// Reads the boxes without checking them. Unchosen lists come back as empty optionals and missing
// dates as null dates, and it is left to checkProvisional to refuse them.
ProvisionalForm frmStudentNew::gatherForm() const {
    ProvisionalForm f;
    f.courseId = chosen(m_course);
    f.semesterId = chosen(m_semester);
    f.sessionId = chosen(m_session);
    f.formNo = m_formNo->text();
    f.studentName = m_name->text();
    f.fatherName = m_father->text();
    f.sex = ui::comboText(m_sex);
    f.status = ui::comboText(m_status);
    f.regNo = m_regNo->text();
    f.admissionDate = m_admissionDate->dateOrNull();
    f.sessionDate = m_sessionDate->dateOrNull();
    f.birthDate = m_birthDate->dateOrNull();
    readFeeBoxes(f);
    return f;
}

void frmStudentNew::showChart(const QVector<ChartRow>& rows) {
    showChartGrid(m_fee.grid, rows);
}

// Works out the instalments from the current boxes and shows them. On false the chart is not
// redrawn, and OnSave stops as well.
bool frmStudentNew::cmdOkClick() {
    const ProvisionalForm f = gatherForm();
    const auto plan = feePlan(
        f.courseId, f.semesterId,
        [&f](const std::optional<ExamDates>& exam) { return chartInputOf(f, exam); },
        [this] { m_fee.instalments->setFocus(); });
    if (!plan)
        return false;
    showChart(*plan);
    return true;
}

// Runs a moment after the section is left, by which time the entry may have been cancelled or
// saved, so the state is tested again. A loaded student is not looked up, and so cannot lose the
// entry here.
void frmStudentNew::lookUpFees() {
    if (!m_isNewRecord || !isEntering())
        return;
    if (feeLookUpDropsEntry(m_course, chosen(m_course), m_semester, chosen(m_semester)))
        OnClose();
}

// Goes from the cheapest refusal to the store: unreadable figures, field checks, fee plan, form
// number, save. Each refusal returns with the entry still open, and the fields are cleared only
// after a successful save.
void frmStudentNew::OnSave() {
    // A figure too large to read, still open in its box, is refused first.
    if (!numberFieldsTaken(this))
        return;
    const ProvisionalForm f = gatherForm();
    if (const auto failure = checkProvisional(f)) {
        // The failure names its field by object name. An unknown name costs only the focus, and
        // the message still appears.
        if (auto* w = findChild<QWidget*>(failure->first))
            w->setFocus();
        messages().show(failure->second, kProvisionalTitle, Icon::Warning, Buttons::Ok);
        return;
    }
    // The plan saved is the one the fee boxes give now.
    if (!cmdOkClick())
        return;
    QVector<ChartRow> rows;
    try {
        // A form number another student holds gives way to the series' next:
        // said, and shown in its box, before the admission is saved.
        ProvisionalForm saved = f;
        // The same store object must serve the whole save, because formNumberGiven is asked of it
        // afterwards.
        ProvisionalAdmissionStore store;
        // Only a new admission has its number replaced. An edited one keeps the number in the box,
        // and the store is not asked.
        if (const std::optional<qint64> next =
                m_isNewRecord ? store.formNumberInstead(f.formNo, session().currentFirmId) : std::nullopt) {
            saved.formNo = QString::number(*next);
            messages().show(formNumberTakenMessage(f.formNo, saved.formNo), kProvisionalTitle,
                            Icon::Information, Buttons::Ok);
            m_formNo->setText(saved.formNo);
        }
        // Class and section are dereferenced without a test, so the checks above must go on
        // refusing a form that lacks either.
        const std::optional<ExamDates> exam = examDatesOf(db::Db::main(), *f.courseId, *f.semesterId);
        // The rows are built from the copy being saved, not from f, so the chart and the admission
        // start from the same form number.
        rows = InstalmentChart::build(chartInputOf(saved, exam)).rows;
        store.save(saved, rows, m_isNewRecord, m_studentId, m_semId);
        // Taken on another workstation in the meantime: given the next all the same, and said.
        if (const std::optional<qint64> given = store.formNumberGiven()) {
            messages().show(formNumberTakenMessage(saved.formNo, QString::number(*given)), kProvisionalTitle,
                            Icon::Information, Buttons::Ok);
            m_formNo->setText(QString::number(*given));
        }
    } catch (const db::DbError& e) {
        handleError(e.toAppError(caption()));
        // The entry stays open with its values, so the user can try again; a form number replaced
        // above remains in its box.
        return;
    }
    OnLoad();
}

// Shows the enrolment in m_semId, which the caller must have set. When nothing can be loaded the
// screen is reset, so the keys do not point to a student who is not shown.
void frmStudentNew::FillFromCombo() {
    ui::setButtonsEnabled(this, true);
    std::optional<LoadedProvisional> l;
    try {
        l = ProvisionalAdmissionStore().load(m_semId);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(caption()));
    }
    if (!l) {
        messages().show(QStringLiteral("This student is no longer on record."), kProvisionalTitle,
                        Icon::Warning, Buttons::Ok);
        OnLoad();
        return;
    }
    // Taken from the record itself, so the student key belongs to the enrolment just read.
    m_studentId = l->studentId;
    const ProvisionalForm& f = l->form;
    // Selects by key and then verifies the result: if the stored key is 7 and the list has no 7,
    // the combo is set to no choice instead of showing some other entry.
    auto byKey = [](QComboBox* c, const std::optional<qint64>& k) {
        if (k)
            ui::selectComboItem(c, *k);
        if (!k || chosen(c) != k)
            c->setCurrentIndex(-1);
    };
    // The class has to come before the section, because changing it refills the section list and a
    // section selected earlier would be lost.
    byKey(m_course, f.courseId);
    byKey(m_session, f.sessionId);
    byKey(m_semester, f.semesterId);
    m_formNo->setText(f.formNo);
    m_admissionDate->setDate(f.admissionDate);
    m_sessionDate->showStoredDate(f.sessionDate); // absent stays absent
    m_name->setText(f.studentName);
    m_father->setText(f.fatherName);
    m_sex->setCurrentIndex(m_sex->findText(f.sex));
    // A stored student may have no birth date, and the box is emptied so that the date of an
    // earlier student or today's does not stay in it.
    if (f.birthDate.isValid())
        m_birthDate->setDate(f.birthDate);
    else
        m_birthDate->clearDate();
    m_fee.registration->setText(f.registrationFee);
    m_fee.tuition->setText(f.tuitionFee);
    m_fee.instalments->setText(f.instalments);
    m_regNo->setText(f.regNo);
    m_status->setCurrentIndex(m_status->findText(f.status));
    // This is the chart as it was stored. It is not worked out again until OK is pressed or the
    // record is saved.
    showChart(l->chart);
}

// One button with two uses: it opens a new admission when idle and saves during entry. The right
// asked depends on whether a new record or a loaded one is being saved.
void frmStudentNew::cmdaddClick() {
    if (!isEntering()) {
        OnAdd();
        return;
    }
    if (saveAllowed(kProvisionalModule, !m_isNewRecord))
        OnSave();
}

void frmStudentNew::cmdeditClick() {
    OnEdit();
}

void frmStudentNew::cmddeleteClick() {
    // The delete of a provisional admission asks its right and goes no further.
    deleteAllowed(kProvisionalModule);
}

// A pick with a section key replaces both keys, and a pick without one sets both to zero. With no
// pick the keys stay, so a student already loaded is read and shown again.
void frmStudentNew::cmdLoadClick() {
    if (!rights::allowed(kProvisionalModule, rights::Search, rights::kAsLastNamed))
        return;
    const std::optional<FoundEnrolment> pick =
        frmStudentSearch::choose(this, StudentSearchPolicy::admission());
    if (pick && pick->semId > 0) {
        m_semId = pick->semId;
        m_studentId = pick->studentId;
    } else if (pick) {
        m_semId = m_studentId = 0;
    }
    if (m_semId > 0)
        FillFromCombo();
}

} // namespace telvo::students
