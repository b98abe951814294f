#include "library/frmNoDues.h"

#include "library/CloseScreen.h"
#include "library/MemberSearchPanel.h"
#include "library/MembershipWriter.h"
#include "library/NoDuesSlip.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/ReportCriteriaScreen.h"
#include "security/RoleManager.h"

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
const QString kModule = QStringLiteral("LIBRARY NO DUES");
const QString kCaption = QStringLiteral("No Dues...");

frmNoDues::Shower& shower() {
    static frmNoDues::Shower s;
    return s;
}
QLineEdit* box(const char* name, QWidget* parent, int maxLength = 100) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}
QComboBox* list(const char* name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}
void numberKeys(QLineEdit* e) {
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.: ]*")), e));
}
} // namespace

void frmNoDues::setShower(Shower s) {
    shower() = std::move(s);
}

frmNoDues::frmNoDues(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmNoDues"));
    setWindowTitle(kCaption);
    const bool school = session().institutionKind.compare(QLatin1String("SCHOOL"), Qt::CaseInsensitive) == 0;
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* toolbarFrame = new QGroupBox(QStringLiteral("Actions..."), this);
    toolbarFrame->setObjectName(QStringLiteral("fratoolbar"));
    auto* tl = new QHBoxLayout(toolbarFrame);
    auto* toolbar = new ui::EntryToolbar(toolbarFrame);
    tl->addWidget(toolbar);
    left->addWidget(toolbarFrame);

    m_entry = new QGroupBox(QStringLiteral("Student Details..."), this);
    m_entry->setObjectName(QStringLiteral("fraentry"));
    auto* g = new QGridLayout(m_entry);
    m_admission = new ui::DateEdit(m_entry);
    m_admission->setObjectName(QStringLiteral("dtpAdmissionDate"));
    m_session = list("cboSession", m_entry);
    m_course = list("cboCourse", m_entry);
    m_semester = list("cboSemester", m_entry);
    m_name = box("txtStudentName", m_entry);
    m_father = box("txtFatherName", m_entry);
    m_address = box("txtAddress1", m_entry, 255);
    int r = 0;
    auto row = [&](const QString& caption, QWidget* w, const char* labelName = nullptr) {
        auto* l = new QLabel(caption, m_entry);
        if (labelName)
            l->setObjectName(QLatin1String(labelName));
        g->addWidget(l, r, 0);
        g->addWidget(w, r++, 1);
    };
    row(QStringLiteral("Admission Date :"), m_admission);
    row(QStringLiteral("Session :"), m_session);
    row(school ? QStringLiteral("Class :") : QStringLiteral("Course :"), m_course, "lblCourse");
    row(QStringLiteral("Sem :"), m_semester, "lblSem");
    row(QStringLiteral("Student Name :"), m_name);
    row(QStringLiteral("Father's Name :"), m_father);
    row(QStringLiteral("Permanent Add :"), m_address);

    auto* office = new QGroupBox(QStringLiteral("Office Details..."), m_entry);
    auto* og = new QGridLayout(office);
    m_prefix = box("txtPrefix", office, 30);
    m_number = box("txtFormNo", office, 20);
    numberKeys(m_number);
    m_date = new ui::DateEdit(office);
    m_date->setObjectName(QStringLiteral("dtpTC"));
    m_membershipFee = box("txtCourseAmt", office, 15);
    numberKeys(m_membershipFee);
    m_formFee = box("txtEnrollmentNo", office, 15);
    numberKeys(m_formFee);
    m_status = list("cboStatus", office);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(m_prefix);
    numberRow->addWidget(m_number);
    og->addWidget(new QLabel(QStringLiteral("Membership No. :"), office), 0, 0);
    og->addLayout(numberRow, 0, 1);
    og->addWidget(new QLabel(QStringLiteral("Date :"), office), 1, 0);
    og->addWidget(m_date, 1, 1);
    og->addWidget(new QLabel(QStringLiteral("Membership Fee :"), office), 2, 0);
    og->addWidget(m_membershipFee, 2, 1);
    og->addWidget(new QLabel(QStringLiteral("Form Fee :"), office), 3, 0);
    og->addWidget(m_formFee, 3, 1);
    og->addWidget(new QLabel(QStringLiteral("Present Status of Student :"), office), 4, 0);
    og->addWidget(m_status, 4, 1);
    g->addWidget(office, r++, 0, 1, 2);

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
        auto* b = new QPushButton(departmentName(d.d), m_entry);
        b->setObjectName(QLatin1String(d.button));
        auto* c = new QCheckBox(m_entry);
        c->setObjectName(QLatin1String(d.check));
        c->setEnabled(false);
        m_checks[int(d.d) - 1] = c;
        deptRow->addWidget(b, 0, col);
        deptRow->addWidget(c, 1, col++, Qt::AlignHCenter);
        const Department dep = d.d;
        connect(b, &QPushButton::clicked, this, [this, dep] { chooseDepartment(dep); });
    }
    g->addLayout(deptRow, r++, 0, 1, 2);

    m_fine = new QGroupBox(m_entry);
    m_fine->setObjectName(QStringLiteral("fraFineLibrary"));
    auto* fg = new QGridLayout(m_fine);
    m_clearDate = new ui::DateEdit(QDate::currentDate(), m_fine);
    m_clearDate->setObjectName(QStringLiteral("dtpNodues"));
    m_fineText = box("txtNoDuesFine", m_fine, 50);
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
    g->addWidget(m_fine, r++, 0, 1, 2);
    connect(issue, &QPushButton::clicked, this, [this] { issueNoDues(); });
    left->addWidget(m_entry, 1);
    root->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    m_existing = new QGroupBox(QStringLiteral("Existing Entries..."), this);
    m_existing->setObjectName(QStringLiteral("fraexisting"));
    auto* el = new QVBoxLayout(m_existing);
    m_search = new MemberSearchPanel(MemberSearchPanel::Use::NoDues, m_existing);
    el->addWidget(m_search);
    right->addWidget(m_existing, 3);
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
    right->addWidget(m_show, 2);
    root->addLayout(right, 3);
    connect(hide, &QPushButton::clicked, this, [this] {
        m_show->hide();
        if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdLibrary")))
            b->setFocus();
    });

    for (QLineEdit* e : {m_prefix, m_name, m_father})
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(e->text().trimmed().toUpper()); });
    connect(m_number, &QLineEdit::editingFinished, this,
            [this] { m_number->setText(m_number->text().trimmed()); });
    for (QLineEdit* e : {m_membershipFee, m_formFee})
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(ui::leadingNumberText(e->text())); });
    ui::setFieldValidation(m_number, [this] {
        if (!m_number->text().isEmpty())
            return true;
        messages().show(QStringLiteral("Can't be blank..."), QStringLiteral("Library Registration"),
                        MessageService::Icon::Warning);
        return false;
    });
    connect(m_course, qOverload<int>(&QComboBox::activated), this, [this] { fillSections(); });
    connect(toolbar->addButton(), &QPushButton::clicked, this, [this] {
        if (ui::isEntering(this))
            OnSave();
    });
    connect(toolbar->editButton(), &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(toolbar->deleteButton(), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(toolbar->closeButton(), &QPushButton::clicked, this, [this] { OnClose(); });
    connect(m_search, &MemberSearchPanel::rowChosen, this, [this](int row) { FillFromCombo(row); });

    OnLoad();
    m_search->fillOnLoad();
    m_status->addItems({membership::kActive, membership::kInactive});
    fillMembershipLists(m_course, m_session);
    m_search->fillSections();
    if (m_course->count() > 0) {
        m_course->setCurrentIndex(0);
        fillSections();
    }
    ui::installEntryBehaviour(this);
    ui::centerForm(this);
}

void frmNoDues::fillSections() {
    fillSectionsOf(m_course, m_semester);
}

void frmNoDues::OnLoad() {
    const QString text = m_search->searchText()->text().trimmed();
    const qint64 section = ui::comboKey(m_search->sections());
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e != m_search->searchText() && !qobject_cast<QComboBox*>(e->parent()))
            e->clear();
    m_search->searchText()->setText(text);
    if (section)
        ui::selectComboItem(m_search->sections(), section);
    ui::setEntryCaptions(this, false);
    m_entry->setEnabled(false);
    m_existing->setEnabled(true);
    m_fine->hide();
    m_show->hide();
    m_chosen = false;
    m_clearDate->setDate(QDate::currentDate());
    m_date->setDate(QDate::currentDate());
    ui::setToolbarState(this, true);
    if (isVisible())
        ui::findButton(this, QStringLiteral("cmdadd"))->setFocus();
}

void frmNoDues::FillFromCombo(int row) {
    ui::setButtonsEnabled(this, true);
    m_semId = m_search->semIdAt(row);
    m_studentId = m_search->studentIdAt(row);
    try {
        db::SqlQuery q(QStringLiteral(
            "SELECT D.COURSE_ID, D.SESSION_ID, D.SEMESTER_ID, D.PERMANENT_ADD, M.STUDENT_NAME, M.FORM_DATE, "
            "M.F_NAME, R.LIB_REG_ID, R.LIB_PFX, R.LIB_REG_NO, R.LIB_REG_DATE, R.MEMBERSHIP_FEE, R.FORM_FEE, "
            "R.REG_STATUS FROM STUDENT_SEM_DETAILS D INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = "
            "D.STUDENT_ID "
            "LEFT JOIN STUDENT_LIB_REG R ON R.SEM_ID = D.SEM_ID WHERE D.SEM_ID = :s"));
        q.bind(QStringLiteral(":s"), m_semId).exec();
        if (q.next()) {
            ui::selectComboItem(m_course, q.integer(QStringLiteral("COURSE_ID")));
            fillSections();
            ui::selectComboItem(m_session, q.integer(QStringLiteral("SESSION_ID")));
            ui::selectComboItem(m_semester, q.integer(QStringLiteral("SEMESTER_ID")));
            m_name->setText(q.text(QStringLiteral("STUDENT_NAME")));
            const QDate formDate = q.date(QStringLiteral("FORM_DATE"));
            m_admission->setDate(formDate.isValid() ? formDate : QDate(2001, 1, 1));
            m_father->setText(q.text(QStringLiteral("F_NAME")));
            m_address->setText(q.text(QStringLiteral("PERMANENT_ADD")));
            const bool member = !q.isNull(QStringLiteral("LIB_REG_ID"));
            m_prefix->setText(q.text(QStringLiteral("LIB_PFX")));
            m_number->setText(member && !q.isNull(QStringLiteral("LIB_REG_NO"))
                                  ? ui::leadingNumberText(q.text(QStringLiteral("LIB_REG_NO")))
                                  : QString());
            const QDate d = q.date(QStringLiteral("LIB_REG_DATE"));
            m_date->setDate(d.isValid() ? d : QDate::currentDate());
            m_membershipFee->setText(member ? ui::hundredthsText(q.integer(QStringLiteral("MEMBERSHIP_FEE")))
                                            : QString());
            m_formFee->setText(member ? ui::hundredthsText(q.integer(QStringLiteral("FORM_FEE")))
                                      : QString());
            const QString status = q.text(QStringLiteral("REG_STATUS"));
            m_status->setCurrentText(status.isEmpty() ? membership::kActive : status);
        }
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

void frmNoDues::OnEdit() {
    ui::setEntryCaptions(this, true);
    m_entry->setEnabled(true);
    m_existing->setEnabled(false);
    ui::setToolbarState(this, true);
    if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdLibrary")))
        b->setFocus();
}

bool frmNoDues::OnSave() {
    session().activeModuleName = m_name->text().trimmed() + QLatin1Char('-') + m_course->currentText();
    if (!security::checkUserPrivilege(kModule, security::Add) ||
        !security::checkUserPrivilege(kModule, security::Edit))
        return false;
    if (!ui::validateForm(this))
        return false;
    Membership m;
    m.prefix = m_prefix->text().trimmed();
    m.number = ui::leadingNumber(m_number->text());
    m.numberText = membershipNumberText(m.prefix, m_number->text());
    m.date = m_date->date();
    m.status = membership::kActive;
    m.membershipFee = Money::fromPaise(ui::leadingHundredths(m_membershipFee->text()));
    m.formFee = Money::fromPaise(ui::leadingHundredths(m_formFee->text()));
    try {
        MembershipWriter().replace(m_semId, m, m.prefix + QLatin1Char('-') + m_number->text().trimmed());
    } catch (const MembershipRefused& e) {
        messages().show(e.message(), QStringLiteral("Error"), MessageService::Icon::Critical);
        return false;
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        return false;
    }
    OnLoad();
    return true;
}

bool frmNoDues::OnDelete() {
    session().activeModuleName = m_name->text().trimmed() + QLatin1Char('-') + m_course->currentText();
    if (!security::checkUserPrivilege(kModule, security::Delete))
        return false;
    if (messages().show(QStringLiteral("Are you sure to Delete this Registration"),
                        QStringLiteral("Delete Prompt"), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    try {
        MembershipWriter().remove(m_semId);
    } catch (const MembershipRefused& e) {
        messages().show(e.message(), QStringLiteral("Delete Prompt"), MessageService::Icon::Critical);
        return false;
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), windowTitle());
        return false;
    }
    OnLoad();
    m_search->fillOnLoad();
    return true;
}

void frmNoDues::OnClose() {
    if (!ui::isEntering(this)) {
        closeScreen(this);
        return;
    }
    OnLoad();
    m_number->setText(QStringLiteral("0"));
}

void frmNoDues::chooseDepartment(Department d) {
    if (d == Department::Library) {
        libraryCheck();
        return;
    }
    m_fine->show();
    m_department = d;
    m_chosen = true;
}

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
            "WHERE I.SEM_ID = :s AND I.RETURN_DATE IS NULL ORDER BY I.DATE_ISSUE"));
        l.bind(QStringLiteral(":s"), m_semId).exec();
        m_pending->clearContents();
        m_pending->setRowCount(0);
        m_pending->setColumnCount(5);
        ui::setGridHeaders(m_pending,
                           {QStringLiteral("ISSUE DATE"), QStringLiteral("RETURN DATE"),
                            QStringLiteral("STUDENT NAME"), QStringLiteral("COURSE"), QStringLiteral("SEM")},
                           {0, 0, 60, 15, 15});
        int row = 0;
        while (l.next()) {
            m_pending->insertRow(row);
            const QDate d = l.date(QStringLiteral("DATE_ISSUE"));
            ui::setGridText(m_pending, row, 0,
                            d.isValid() ? d.toString(QStringLiteral("dd-MMM-yyyy")) : QString());
            ui::setGridText(m_pending, row, 1, QString());
            ui::setGridText(m_pending, row, 2, l.text(QStringLiteral("STUDENT_NAME")));
            ui::setGridText(m_pending, row, 3, l.text(QStringLiteral("COURSE_NAME")));
            ui::setGridText(m_pending, row, 4, l.text(QStringLiteral("SEMESTER_NAME")));
            ++row;
        }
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
    setWindowTitle(kCaption);
}

bool frmNoDues::issueNoDues() {
    if (!m_chosen) {
        messages().show(QStringLiteral("Invalid No Dues Generation"), QStringLiteral("Try Again"),
                        MessageService::Icon::Critical);
        return false;
    }
    if (messages().show(QStringLiteral("Generating No Dues.  Do you want to Check Entries!!!"), QString(),
                        MessageService::Icon::Information,
                        MessageService::Buttons::YesNo) == MessageService::Answer::Yes)
        return false;
    // A first clearance of the enrolment asks the right to add, a later one the right to edit.
    NoDuesWriter writer;
    session().activeModuleName = m_name->text().trimmed() + QLatin1Char('-') + m_course->currentText();
    bool first = true;
    try {
        first = !writer.hasRow(m_semId);
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        return false;
    }
    if (!security::checkUserPrivilege(kModule, first ? security::Add : security::Edit))
        return false;
    Clearance c;
    c.department = m_department;
    c.date = m_clearDate->date();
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
    PrintNoDues();
    OnLoad();
    return true;
}

void frmNoDues::PrintNoDues() {
    std::unique_ptr<report::Report> r;
    ui::tryReport(windowTitle(), [&] { r = noDuesSlips({m_semId}); });
    if (!r)
        return;
    if (shower()) {
        shower()(*r);
        return;
    }
    report::showReport(*r, this);
}

void frmNoDues::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        OnClose();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::library
