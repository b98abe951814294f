/*
 * Builds the library membership form of one enrolment, then loads, saves and deletes that
 * membership. The constructor lays out the shared controls; a derived screen adds its own and ends
 * with finishOpening. A row picked in the search panel goes through FillFromCombo, which sets
 * m_semId and keeps a snapshot of the shown membership in m_loadedMembership. OnEdit opens the
 * fields, and OnSave compares them with the snapshot to choose between keeping the stored row and
 * replacing it. Saves and deletes go through MembershipWriter under m_semId, so they act on the
 * row loaded last. OnLoad brings the form back to its idle state.
 */
#include "library/StudentMembershipScreen.h"

#include "library/CloseScreen.h"
#include "library/MembershipWriter.h"
#include "library/ScreenWidgets.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/TypedText.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace telvo::library {

namespace {
QComboBox* list(const char* name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}
// Number boxes take the digits, ".", ":" and the blank only.

} // namespace

// Lays out and connects the controls but loads no data: a virtual call made here would run this
// class's version, not that of a derived screen, whose controls do not exist yet. That part waits
// for finishOpening. The kind is copied into m_kind because a caller may pass a temporary.
StudentMembershipScreen::StudentMembershipScreen(const Kind& kind, QWidget* parent)
    : QWidget(parent), m_kind(kind) {
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);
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
    auto* g = m_entryLayout = new QGridLayout(m_entry);
    m_admission = new ui::DateEdit(m_entry);
    m_admission->setObjectName(QStringLiteral("dtpAdmissionDate"));
    m_session = list("cboSession", m_entry);
    m_course = list("cboCourse", m_entry);
    m_semester = list("cboSemester", m_entry);
    m_name = box("txtStudentName", m_entry, 100);
    m_father = box("txtFatherName", m_entry, 100);
    m_address = box("txtAddress1", m_entry, 255);
    // Puts a caption and its control on the next grid row and moves m_entryRow on. The counter is
    // a member because a derived screen continues from it with takeEntryRow. Without contacts the
    // fields take rows 0 to 6 and the office frame row 7, so the next free row is 8; with contacts
    // it is 10.
    auto row = [&](const QString& caption, QWidget* w, const char* labelName = nullptr) {
        auto* l = new QLabel(caption, m_entry);
        if (labelName)
            l->setObjectName(QLatin1String(labelName));
        g->addWidget(l, m_entryRow, 0);
        g->addWidget(w, m_entryRow++, 1);
    };
    row(QStringLiteral("Admission Date :"), m_admission);
    row(QStringLiteral("Session :"), m_session);
    row(ui::classCaption(), m_course, "lblCourse");
    row(ui::sectionCaption(), m_semester, "lblSem");
    row(QStringLiteral("Student Name :"), m_name);
    // Without contacts m_hindi, m_phone and m_phone2 stay null, so later code must test the
    // pointer or m_kind.contacts before using them.
    if (kind.contacts) {
        m_hindi = box("txtStudentNameHindi", m_entry, 100);
        row(QStringLiteral("In Hindi :"), m_hindi);
    }
    row(QStringLiteral("Father's Name :"), m_father);
    row(QStringLiteral("Permanent Add :"), m_address);
    if (kind.contacts) {
        m_phone = box("txtphone", m_entry, 50);
        m_phone2 = box("txtPhone2", m_entry, 50);
        auto* phones = new QHBoxLayout;
        phones->addWidget(m_phone);
        phones->addWidget(m_phone2);
        g->addWidget(new QLabel(QStringLiteral("Phone :"), m_entry), m_entryRow, 0);
        g->addLayout(phones, m_entryRow++, 1);
    }

    auto* office = new QGroupBox(QStringLiteral("Office Details..."), m_entry);
    office->setObjectName(QStringLiteral("fraOffice"));
    auto* og = new QGridLayout(office);
    m_prefix = box("txtPrefix", office, 30);
    m_number = box("txtFormNo", office, 20);
    // The membership number is one plain number (digits and at most one
    // point): it is stored as LIB_REG_NO and, with the prefix, as the
    // LIB_REG_NO_TXT the member is found by.
    m_number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), m_number));
    // A number too long to be stored exactly is refused as typed (there is
    // room for it), never stored as another number.
    m_number->setMaxLength(ui::kFigureBoxRoom);
    ui::refuseTypedText(m_number, membershipNumberRefusal);
    m_date = new ui::DateEdit(office);
    m_date->setObjectName(QStringLiteral("dtpTC"));
    m_membershipFee = box("txtCourseAmt", office, 15);
    ui::makeFigureBox(m_membershipFee);
    ui::refuseAmountPastBound(m_membershipFee);
    m_formFee = box("txtEnrollmentNo", office, 15);
    ui::makeFigureBox(m_formFee);
    ui::refuseAmountPastBound(m_formFee);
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
    g->addWidget(office, m_entryRow++, 0, 1, 2);
    left->addWidget(m_entry, 1);
    root->addLayout(left, 2);

    m_right = new QVBoxLayout;
    m_existing = new QGroupBox(QStringLiteral("Existing Entries..."), this);
    m_existing->setObjectName(QStringLiteral("fraexisting"));
    auto* el = new QVBoxLayout(m_existing);
    m_search = new MemberSearchPanel(kind.use, m_existing);
    el->addWidget(m_search);
    m_right->addWidget(m_existing, 3);
    root->addLayout(m_right, 3);

    // Field behaviour: trimming, upper case, numbers written back as numbers.
    for (QLineEdit* e : {m_prefix, m_name, m_father})
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(e->text().trimmed().toUpper()); });
    for (QLineEdit* e : {m_number, m_phone, m_phone2, m_hindi})
        if (e)
            connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(e->text().trimmed()); });
    for (QLineEdit* e : {m_membershipFee, m_formFee})
        ui::showFormOnceLeft(e, ui::leadingNumberText);
    // The validator accepts an empty box, since its digits and its point are all optional, so a
    // blank number needs this check of its own.
    ui::setFieldValidation(m_number, [this] {
        if (!m_number->text().isEmpty())
            return true;
        messages().show(QStringLiteral("Can't be blank..."), QStringLiteral("Library Registration"),
                        MessageService::Icon::Warning);
        return false;
    });
    // The activated signal comes only from a choice by the user. Code that sets the course itself,
    // as finishOpening and FillFromCombo do, must call fillSections afterwards, or the sections of
    // the former course stay listed.
    connect(m_course, qOverload<int>(&QComboBox::activated), this, [this] { fillSections(); });
    // The add button serves as the save button, and only while an entry is open; pressed in the
    // idle state it does nothing.
    connect(toolbar->addButton(), &QPushButton::clicked, this, [this] {
        if (ui::isEntering(this))
            OnSave();
    });
    connect(toolbar->editButton(), &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(toolbar->deleteButton(), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(toolbar->closeButton(), &QPushButton::clicked, this, [this] { OnClose(); });
    // FillFromCombo is virtual, so a row chosen in the grid reaches the derived screen's override,
    // which can load its own data after the shared fields.
    connect(m_search, &MemberSearchPanel::rowChosen, this, [this](int r) { FillFromCombo(r); });
}

// Runs from the derived constructor, when the derived screen's overrides are already in force: the
// OnLoad called here is the derived one and may touch controls that screen has just made. The
// entry behaviour is installed near the end, when the controls exist and the lists are filled.
void StudentMembershipScreen::finishOpening() {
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

void StudentMembershipScreen::fillSections() {
    fillSectionsOf(m_course, m_semester);
}

// Serves both the snapshot taken after a load and the save. Because both read the boxes in the
// same way, a difference between the two means that a field was changed, not that a stored value
// was formatted differently.
Membership StudentMembershipScreen::shownMembership() const {
    Membership m;
    m.prefix = m_prefix->text().trimmed();
    // The number stored goes back as stored (a NaN or an infinity another
    // tool stored) while the box shows it; a typed one is read as typed.
    m.number = ui::showsStoredNumber(m_number->text(), m_storedNumber)
                   ? m_storedNumber.toDouble()
                   : ui::floatColumnNumber(m_number->text());
    m.numberText = membershipNumberText(m.prefix, m_number->text());
    m.date = m_date->date();
    m.status = membership::kActive; // a save always stores "Active"
    m.membershipFee = Money::leading(m_membershipFee->text());
    m.formFee = Money::leading(m_formFee->text());
    return m;
}

namespace {
// The values the membership fields show are the same.
bool sameShown(const Membership& a, const Membership& b) {
    // The status is left out because shownMembership sets "Active" on both sides. An inactive
    // membership saved with its fields untouched therefore counts as the same, and OnSave only
    // changes its status.
    return a.prefix == b.prefix && a.number == b.number && a.numberText == b.numberText && a.date == b.date &&
           a.membershipFee == b.membershipFee && a.formFee == b.formFee;
}
} // namespace

QString StudentMembershipScreen::studentName() const {
    return m_name->text().trimmed();
}

QString StudentMembershipScreen::courseName() const {
    return ui::comboText(m_course);
}

// Returns to the idle state: fields cleared and locked, grid open. The search text and the section
// are read before clearForm and put back after it, so the user keeps the place in the member list.
// A section key of 0 means that none was chosen, and nothing is selected again.
void StudentMembershipScreen::OnLoad() {
    const QString text = m_search->searchText()->text().trimmed();
    const qint64 section = ui::comboKey(m_search->sections());
    ui::clearForm(this);
    m_search->searchText()->setText(text);
    if (section)
        ui::selectComboItem(m_search->sections(), section);
    ui::setEntryCaptions(this, false);
    m_entry->setEnabled(false);
    m_existing->setEnabled(true);
    // The dates of no enrolment: today's, as when the screen opens.
    m_admission->setDate(QDate::currentDate());
    m_date->setDate(QDate::currentDate());
    ui::setToolbarState(this, true);
    // The first call comes from finishOpening, before the screen is shown; the focus moves only on
    // later calls.
    if (isVisible())
        ui::findButton(this, QStringLiteral("cmdadd"))->setFocus();
}

// Loads the enrolment of the row by its SEM_ID. The LEFT JOIN on STUDENT_LIB_REG yields a row for
// a student without a membership too, with the R columns null; the office fields then show blanks,
// today's date and "Active".
void StudentMembershipScreen::FillFromCombo(int row) {
    ui::setButtonsEnabled(this, true);
    m_semId = m_search->semIdAt(row);
    m_studentId = m_search->studentIdAt(row);
    // Dropped before the read, so that the snapshot of the former row can't make a save of this
    // row look untouched.
    m_loadedMembership.reset();
    try {
        db::SqlQuery q(QStringLiteral(
            "SELECT D.COURSE_ID, D.SESSION_ID, D.SEMESTER_ID, D.PERMANENT_ADD, D.PHONE1, D.PHONE2, "
            "M.STUDENT_NAME, M.STUDENT_NAME_HINDI, M.FORM_DATE, M.F_NAME, R.LIB_REG_ID, R.LIB_PFX, "
            "R.LIB_REG_NO, R.LIB_REG_DATE, R.MEMBERSHIP_FEE, R.FORM_FEE, R.REG_STATUS "
            "FROM STUDENT_SEM_DETAILS D INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
            "LEFT JOIN STUDENT_LIB_REG R ON R.SEM_ID = D.SEM_ID WHERE D.SEM_ID = :s"));
        q.bind(QStringLiteral(":s"), m_semId).exec();
        if (!q.next())
            return;
        // The order matters: the section list depends on the course, so the course is selected and
        // its sections filled before SEMESTER_ID is looked up in that list.
        ui::selectComboItem(m_course, q.integer(QStringLiteral("COURSE_ID")));
        fillSections();
        ui::selectComboItem(m_session, q.integer(QStringLiteral("SESSION_ID")));
        ui::selectComboItem(m_semester, q.integer(QStringLiteral("SEMESTER_ID")));
        m_name->setText(q.text(QStringLiteral("STUDENT_NAME")));
        const QDate formDate = q.date(QStringLiteral("FORM_DATE"));
        m_admission->setDate(formDate.isValid() ? formDate : QDate(2001, 1, 1));
        m_father->setText(q.text(QStringLiteral("F_NAME")));
        m_address->setText(q.text(QStringLiteral("PERMANENT_ADD")));
        if (m_kind.contacts) {
            m_hindi->setText(q.text(QStringLiteral("STUDENT_NAME_HINDI")));
            m_phone->setText(q.text(QStringLiteral("PHONE1")));
            m_phone2->setText(q.text(QStringLiteral("PHONE2")));
        }
        // LIB_REG_ID decides whether a membership exists. The other R columns can't tell, because
        // a stored membership may itself hold a null number or date.
        const bool member = !q.isNull(QStringLiteral("LIB_REG_ID"));
        m_prefix->setText(q.text(QStringLiteral("LIB_PFX")));
        // Set before the box is filled and before the snapshot is taken, since shownMembership
        // compares the box with this value to decide whether to use the stored number or the typed
        // text.
        m_storedNumber = member ? q.value(QStringLiteral("LIB_REG_NO")) : QVariant();
        m_number->setText(member && !m_storedNumber.isNull() ? ui::storedNumberText(m_storedNumber)
                                                             : QString());
        // A missing date is shown as today's. The snapshot holds that same date, so an untouched
        // save still matches and takes the path that keeps the stored row with its missing date.
        const QDate d = q.date(QStringLiteral("LIB_REG_DATE"));
        m_date->setDate(d.isValid() ? d : QDate::currentDate());
        m_membershipFee->setText(
            member ? Money::fromPaise(q.integer(QStringLiteral("MEMBERSHIP_FEE"))).toString() : QString());
        m_formFee->setText(member ? Money::fromPaise(q.integer(QStringLiteral("FORM_FEE"))).toString()
                                  : QString());
        const QString status = q.text(QStringLiteral("REG_STATUS"));
        // On a combo box that can't be edited, setCurrentText only selects an entry already
        // listed; a stored status outside the two listed ones leaves the selection as it was.
        m_status->setCurrentText(status.isEmpty() ? membership::kActive : status);
        // Taken last, once the fields it reads are filled. Without a membership the snapshot stays
        // empty, and a save then goes to replace.
        if (member)
            m_loadedMembership = shownMembership();
    } catch (const db::DbError&) {
        // A row that cannot be read leaves the fields as they were.
    }
}

// Locks the member list while the fields are open, so no other row can be chosen there and m_semId
// stays that of the enrolment being edited.
void StudentMembershipScreen::OnEdit() {
    ui::setEntryCaptions(this, true);
    m_entry->setEnabled(true);
    m_existing->setEnabled(false);
    ui::setToolbarState(this, true);
    m_prefix->setFocus();
}

// Asks for both rights because one save may create a membership or change one. A refusal or a
// database error returns before OnLoad, so the typed values stay on the screen for another try.
bool StudentMembershipScreen::OnSave() {
    const QString named = studentName() + QLatin1Char('-') + courseName();
    if (!rights::allowed(m_kind.module, rights::Add, named) ||
        !rights::allowed(m_kind.module, rights::Edit, named))
        return false;
    if (!ui::validateForm(this))
        return false;
    // With refuseDuplicate set, replace also gets the prefix and number joined by a hyphen: prefix
    // "A" and number "12" give "A-12".
    const Membership m = shownMembership();
    try {
        // A membership saved as it was loaded keeps its stored row (its key,
        // an absent date, its stamp) and only becomes "Active".
        if (m_loadedMembership && sameShown(m, *m_loadedMembership))
            MembershipWriter().keepOnEdit(m_semId, m, false, membership::kActive);
        else
            MembershipWriter().replace(m_semId, m,
                                       m_kind.refuseDuplicate
                                           ? m.prefix + QLatin1Char('-') + m_number->text().trimmed()
                                           : QString());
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

// Checks the right before asking the question, so a user without it is never prompted. Only an
// explicit Yes goes on to the removal.
bool StudentMembershipScreen::OnDelete() {
    if (!rights::allowed(m_kind.module, rights::Delete, studentName() + QLatin1Char('-') + courseName()))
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
    // The member list is filled again after a deletion; OnLoad alone restores its search text and
    // section but does not read the members anew.
    m_search->fillOnLoad();
    return true;
}

// Works in two steps: during an entry it abandons the changes and returns to the idle state, and
// only a further call closes the screen. OnLoad is virtual, so a derived screen resets its own
// controls as well.
void StudentMembershipScreen::OnClose() {
    if (!ui::isEntering(this)) {
        closeScreen(this);
        return;
    }
    OnLoad();
    // The stored number is forgotten along with the entry, so the "0" put in the box is not taken
    // for the former member's number. This follows OnLoad, which clears the form.
    m_storedNumber = QVariant();
    m_number->setText(QStringLiteral("0"));
}

// Escape acts as the close button does. Returning without the base call leaves the event accepted,
// so it does not travel on to a parent widget.
void StudentMembershipScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        OnClose();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::library
