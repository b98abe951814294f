#include "frontoffice/frmStudentEnquiry.h"

#include "frontoffice/Enquiry.h"
#include "frontoffice/EnquiryListPanel.h"
#include "frontoffice/FrontOfficeReports.h"
#include "frontoffice/LeaveChecks.h"
#include "frontoffice/Lists.h"
#include "frontoffice/Rows.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MasterScreen.h"
#include "security/RoleManager.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

namespace telvo::frontoffice {

namespace {
const QString kCaption = QStringLiteral("Enquiry Form...");
const QString kTitle = QStringLiteral("Enquiry Form");
const QString kModule = QStringLiteral("ENQUIRY FORM");

template <typename T> T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

bool refuseBlank(QWidget* field, const QString& message) {
    messages().show(message, kTitle, MessageService::Icon::Warning, MessageService::Buttons::Ok);
    field->setFocus();
    return false;
}
} // namespace

frmStudentEnquiry::frmStudentEnquiry(const Edition& edition, QWidget* parent)
    : QWidget(parent), m_ed(edition) {
    setObjectName(m_ed.college ? QStringLiteral("frmStudentEnquiry")
                               : QStringLiteral("frmStudentEnquirySchool"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    if (session().institutionKind == QLatin1String("SCHOOL"))
        m_courseLabel->setText(QStringLiteral("Class :"));
    fillLists();
    onLoad(); // after the lists, so that their texts start empty
    fillGridOnLoad();
}

void frmStudentEnquiry::buildUi() {
    m_entry = named(new QGroupBox(QStringLiteral("Student Details..."), this), "fraentry");
    auto* g = new QGridLayout(m_entry);
    g->setVerticalSpacing(3);
    auto label = [this, g](const QString& text, int row, int col, bool red = false) {
        auto* l = new QLabel(text, m_entry);
        if (red)
            l->setStyleSheet(QStringLiteral("color: red;"));
        g->addWidget(l, row, col);
        return l;
    };
    auto edit = [this](const char* name, int maxLength = 255) {
        auto* e = named(new QLineEdit(m_entry), name);
        e->setMaxLength(maxLength);
        return e;
    };
    auto list = [this](const char* name, bool editable) {
        auto* c = named(new QComboBox(m_entry), name);
        c->setEditable(editable);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    m_formNo = edit("txtFormNo", 20);
    m_formNo->setReadOnly(true);
    m_formNo->setFocusPolicy(Qt::NoFocus);
    m_date = named(new ui::DateEdit(QDate::currentDate(), m_entry), "dtpEnquiry");
    m_fee = edit("txtCenter", 15);
    m_fee->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]{0,2}")), m_fee));
    m_name = edit("txtStudentName");
    m_purpose = list("cboPurpose", true);
    m_birth = named(new ui::DateEdit(QDate::currentDate(), m_entry), "dtpBirthDate");
    m_birth->setAllowEmpty(true);
    m_sex = list("cboSex", true);
    m_address = edit("txtAddress1", 500);
    m_phone = edit("txtphone", 100);
    m_phone2 = edit("txtPhone2", 100);
    m_qualification = edit("txtQualification");
    m_father = edit("txtFatherName");
    if (m_ed.hasEmployment)
        m_employment = list("cboEmployment", true);
    m_organization = edit("txtOrganization");
    m_income = edit("txtMonthlyIncome", 15);
    m_income->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]{0,2}")), m_income));
    m_occupation = edit("txtOccupation");
    m_knowBy = edit("txtKnowBy");
    m_eStatus = edit("txtEstatus");
    if (m_ed.categoryIsList)
        m_categoryList = list("txtCategory", true);
    else
        m_categoryText = edit("txtCategory", 50);
    m_remark = edit("txtRemark");
    m_session = list("cboSession", true);
    m_course = list("cboCourse", false);
    m_status = list("cboStatus", false);
    m_status->hide();

    int r = 0;
    label(QStringLiteral("Enq. No :"), r, 0, true);
    g->addWidget(m_formNo, r, 1);
    label(QStringLiteral("Enq. Date :"), r, 2, true);
    g->addWidget(m_date, r, 3);
    g->addWidget(m_fee, r, 5); // the form fee, without a caption of its own
    ++r;
    label(QStringLiteral("Student Name :"), r, 0, true);
    g->addWidget(m_name, r, 1, 1, 5);
    ++r;
    label(QStringLiteral("Date of Birth  :"), r, 0);
    g->addWidget(m_birth, r, 1);
    label(QStringLiteral("Sex :"), r, 2);
    g->addWidget(m_sex, r, 3);
    ++r;
    label(QStringLiteral("Permanent Add :"), r, 0);
    g->addWidget(m_address, r, 1, 1, 5);
    ++r;
    label(QStringLiteral("Phone :"), r, 0);
    g->addWidget(m_phone, r, 1);
    label(QStringLiteral("Phone :"), r, 2);
    g->addWidget(m_phone2, r, 3);
    ++r;
    label(QStringLiteral("Qualification :"), r, 0);
    g->addWidget(m_qualification, r, 1, 1, 5);
    ++r;
    label(QStringLiteral("Father/M's Name :"), r, 0);
    g->addWidget(m_father, r, 1, 1, 5);
    ++r;
    label(QStringLiteral("Monthly Income :"), r, 0);
    g->addWidget(m_income, r, 1);
    label(QStringLiteral("Occupation :"), r, 2);
    g->addWidget(m_occupation, r, 3, 1, 3);
    ++r;
    label(m_ed.purposeCaption, r, 0);
    g->addWidget(m_purpose, r, 1, 1, 3);
    ++r;
    if (m_employment) {
        label(QStringLiteral("Employment Dtl. :"), r, 0);
        g->addWidget(m_employment, r, 1, 1, 3);
        ++r;
    }
    label(QStringLiteral("Organization :"), r, 0);
    g->addWidget(m_organization, r, 1, 1, 5);
    ++r;
    label(QStringLiteral("Came to know via :"), r, 0);
    g->addWidget(m_knowBy, r, 1, 1, 5);
    ++r;
    label(m_ed.eStatusCaption, r, 0);
    g->addWidget(m_eStatus, r, 1, 1, 3);
    label(QStringLiteral("Category :"), r, 4, m_ed.college);
    g->addWidget(m_categoryList ? static_cast<QWidget*>(m_categoryList) : m_categoryText, r, 5);
    ++r;
    label(QStringLiteral("Remark/Response :"), r, 0);
    g->addWidget(m_remark, r, 1, 1, 5);
    ++r;
    label(m_ed.sessionCaption, r, 0, true);
    g->addWidget(m_session, r, 1);
    m_courseLabel = named(label(m_ed.courseCaption, r, 2, true), "lblCourse");
    g->addWidget(m_course, r, 3, 1, 3);
    g->addWidget(m_status, r + 1, 1);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 1);

    // Enter and Tab walk the fields in the edition's order: the school asks the
    // admission type after the name, the college the course purpose and the
    // employment after the occupation.
    QList<QWidget*> order{m_date, m_fee, m_name};
    if (!m_ed.college)
        order << m_purpose;
    order << m_birth << m_sex << m_address << m_phone << m_phone2 << m_qualification << m_father;
    if (m_ed.college)
        order << m_income << m_occupation << m_purpose;
    if (m_employment)
        order << m_employment;
    order << m_organization;
    if (!m_ed.college)
        order << m_income << m_occupation;
    order << m_knowBy << m_eStatus
          << (m_categoryList ? static_cast<QWidget*>(m_categoryList) : m_categoryText) << m_remark
          << m_session << m_course << m_status;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    auto* bar = new ui::EntryToolbar(this, Qt::Horizontal, QStringLiteral("Actions..."));
    m_add = bar->addButton();
    m_edit = bar->editButton();
    m_delete = bar->deleteButton();
    m_close = bar->closeButton();
    m_existing = new EnquiryListPanel(this);
    m_search = m_existing->searchBox();
    m_grid = m_existing->grid();

    auto* left = new QVBoxLayout;
    left->addWidget(m_entry, 1);
    left->addWidget(bar);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 3);
    main->addWidget(m_existing, 2);
    resize(1060, 640);

    ui::installEntryBehaviour(this);
    auto check = [this](QWidget* field, std::function<bool()> rule) {
        addFieldCheck(field, std::move(rule), [this] { return ui::isEntering(this); }, {m_add, m_close});
    };
    // The fields' rules when they are left.
    auto upperTrim = [](QLineEdit* e) {
        connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(e->text().trimmed().toUpper()); });
    };
    auto trim = [](QLineEdit* e) {
        connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(e->text().trimmed()); });
    };
    for (QLineEdit* e : {m_name, m_father, m_occupation, m_remark})
        upperTrim(e);
    for (QLineEdit* e : {m_phone, m_phone2, m_qualification, m_organization, m_knowBy, m_eStatus})
        trim(e);
    if (m_categoryText)
        trim(m_categoryText);
    else
        trim(m_categoryList->lineEdit());
    connect(m_income, &QLineEdit::editingFinished, m_income,
            [this] { m_income->setText(ui::leadingNumberText(m_income->text())); });
    check(m_session, [this] {
        return ui::comboHasSelection(m_session) &&
                       m_session->currentText() == m_session->itemText(m_session->currentIndex())
                   ? true
                   : refuseBlank(m_session, QStringLiteral("Can't be blank..."));
    });
    check(m_course, [this] {
        return ui::comboHasSelection(m_course) ? true
                                               : refuseBlank(m_course, QStringLiteral("Can't be blank..."));
    });
    check(m_sex, [this] {
        return !m_sex->currentText().isEmpty() ? true
                                               : refuseBlank(m_sex, QStringLiteral("Can't be blank..."));
    });
    check(m_purpose, [this] {
        return !m_purpose->currentText().isEmpty()
                   ? true
                   : refuseBlank(m_purpose, QStringLiteral("Can't be blank..."));
    });
    if (m_employment)
        check(m_employment, [this] {
            return !m_employment->currentText().isEmpty()
                       ? true
                       : refuseBlank(m_employment, QStringLiteral("Can't be blank..."));
        });
    check(m_name, [this] {
        return !m_name->text().trimmed().isEmpty()
                   ? true
                   : refuseBlank(m_name, QStringLiteral("Name can't be blank..."));
    });

    ui::connectToolbar(this, bar, &frmStudentEnquiry::clickAdd, &frmStudentEnquiry::clickEdit,
                       &frmStudentEnquiry::clickDelete, &frmStudentEnquiry::clickClose);
    connect(m_existing->searchButton(), &QPushButton::clicked, this, &frmStudentEnquiry::search);
    connect(m_existing, &EnquiryListPanel::rowChosen, this, &frmStudentEnquiry::fillFromCombo);
    connect(m_existing, &EnquiryListPanel::gridKeyReleased, this, &frmStudentEnquiry::gridKey);
}

void frmStudentEnquiry::fillLists() {
    m_sex->addItems(sexList());
    m_status->addItems(statusList());
    m_purpose->addItems(m_ed.purposes);
    if (m_employment)
        m_employment->addItems(employmentList());
    if (m_categoryList)
        m_categoryList->addItems(categoryList());
    if (!fillSessions(m_session)) {
        messages().show(QStringLiteral("Please update Session Master"), QString(), MessageService::Icon::None,
                        MessageService::Buttons::Ok);
        return;
    }
    if (!fillCourses(m_course))
        messages().show(m_ed.noCourseMessage, QString(), MessageService::Icon::None,
                        MessageService::Buttons::Ok);
}

void frmStudentEnquiry::setEntering(bool entering) {
    ui::setEntryCaptions(this, entering);
    m_entry->setEnabled(entering);
    m_existing->setEnabled(!entering);
    ui::setToolbarState(this, true);
}

void frmStudentEnquiry::onLoad() {
    ui::clearForm(this);
    if (m_categoryList)
        m_categoryList->setEditText(QString());
    setEntering(false);
    m_date->setDate(QDate::currentDate());
    m_birth->setDate(QDate::currentDate());
    if (isVisible())
        m_add->setFocus();
}

void frmStudentEnquiry::fillGridOnLoad() {
    try {
        m_existing->showRows(EnquiryReader().recent(QDate::currentDate()));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
    }
}

void frmStudentEnquiry::search() {
    try {
        m_existing->showRows(EnquiryReader().search(m_search->text(), SearchMode::All));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
    }
}

void frmStudentEnquiry::onAdd() {
    ui::clearForm(this);
    if (m_categoryList)
        m_categoryList->setEditText(QString());
    m_fee->setText(FormFeeReceiptWriter::defaultFee().toString());
    setEntering(true);
    m_sex->setCurrentText(QStringLiteral("Male"));
    m_purpose->setCurrentText(m_ed.defaultPurpose);
    m_status->setCurrentText(QStringLiteral("PENDING"));
    if (m_employment)
        m_employment->setCurrentText(QStringLiteral("NOT EMPLOYED"));
    if (m_categoryList)
        m_categoryList->setCurrentText(QStringLiteral("*"));
    m_name->setFocus();
    m_isNew = true;
}

void frmStudentEnquiry::clickAdd() {
    if (!ui::isEntering(this)) {
        onAdd();
        return;
    }
    session().activeModuleName =
        m_name->text().trimmed() + QLatin1Char('-') + m_course->currentText().trimmed();
    if (!security::checkUserPrivilege(kModule, security::Add))
        return;
    if ((m_ed.newNeedsEditRight || !m_isNew) && !security::checkUserPrivilege(kModule, security::Edit))
        return;
    onSave();
}

void frmStudentEnquiry::clickEdit() {
    if (m_shownId <= 0)
        return;
    setEntering(true);
    m_isNew = false;
    m_name->setFocus();
}

void frmStudentEnquiry::clickDelete() {
    session().activeModuleName =
        m_name->text().trimmed() + QLatin1Char('-') + m_course->currentText().trimmed();
    if (!security::checkUserPrivilege(kModule, security::Delete))
        return;
    onDelete();
}

void frmStudentEnquiry::clickClose() {
    if (ui::isEntering(this)) {
        onLoad();
        return;
    }
    close();
}

qint64 frmStudentEnquiry::currentKey() const {
    return m_existing->currentKey();
}

void frmStudentEnquiry::fillFromCombo(int row) {
    if (row >= 0)
        m_grid->setCurrentCell(row, 1);
    ui::setButtonsEnabled(this, true);
    const qint64 id = currentKey();
    try {
        const auto e = EnquiryReader().load(id, QStringLiteral("NOT CLEAR"));
        if (!e)
            return;
        m_shownId = id;
        ui::selectComboItem(m_course, e->courseId);
        ui::selectComboItem(m_session, e->sessionId);
        m_formNo->setText(QString::number(e->formNo));
        m_date->setDate(e->formDate);
        m_name->setText(e->name);
        m_father->setText(e->fatherName);
        m_sex->setCurrentText(e->sex);
        if (e->birthDate.isValid())
            m_birth->setDate(e->birthDate);
        else
            m_birth->clearDate();
        m_income->setText(ui::hundredthsText(e->income.paise()));
        m_occupation->setText(e->occupation);
        m_address->setText(e->address);
        m_phone->setText(e->phone1);
        m_phone2->setText(e->phone2);
        m_qualification->setText(e->qualification);
        m_purpose->setCurrentText(e->purpose);
        if (m_employment)
            m_employment->setCurrentText(e->employment);
        m_organization->setText(e->organization);
        m_knowBy->setText(e->knowBy);
        m_eStatus->setText(e->eStatus);
        if (m_categoryList)
            m_categoryList->setCurrentText(e->category);
        else
            m_categoryText->setText(e->category);
        if (m_status->findText(e->status) >= 0)
            m_status->setCurrentText(e->status);
        m_remark->setText(e->remark);
        if (const auto r = EnquiryReader().firstReceipt(id))
            m_fee->setText(r->amountNull ? QString() : r->amount.toString());
    } catch (const db::DbError&) {
        // The reload shows what it could read; nothing is written.
    }
}

void frmStudentEnquiry::gridKey(int row, int key) {
    if (key != Qt::Key_Delete) {
        fillFromCombo(row);
        return;
    }
    if (row >= 0)
        m_grid->setCurrentCell(row, 1);
    const qint64 id = currentKey();
    if (id <= 0)
        return;
    // Marking an enquiry admitted changes it: it needs the edit right.
    if (!security::checkUserPrivilege(kModule, security::Edit))
        return;
    try {
        EnquiryWriter().markAdmitted(id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
    }
}

bool frmStudentEnquiry::onSave() {
    if (!ui::validateForm(this))
        return false;
    // The question comes before the transaction: no lock is held while it waits.
    const bool withReceipt = messages().show(QStringLiteral("Generate Receipt for Admission Form..."),
                                             QStringLiteral("Receipt Generation"), MessageService::Icon::None,
                                             MessageService::Buttons::YesNo) == MessageService::Answer::Yes;
    std::optional<FormFeeInput> receipt;
    if (withReceipt) {
        FormFeeInput in;
        in.date = m_date->date();
        in.amount = Money::fromPaise(ui::leadingHundredths(m_fee->text()));
        in.remark = m_remark->text();
        in.partyName = m_name->text();
        if (in.amount < Money::fromRupees(1)) {
            messages().show(QStringLiteral("Can't be blank..."), kTitle, MessageService::Icon::Warning,
                            MessageService::Buttons::Ok);
            m_fee->setFocus();
            return false;
        }
        receipt = in;
    }
    Enquiry e;
    e.id = m_isNew ? 0 : m_shownId;
    e.courseId = ui::comboKey(m_course);
    e.sessionId = ui::comboKey(m_session);
    e.courseText = m_course->currentText();
    e.formDate = m_date->date();
    e.birthDate = m_birth->dateOrNull();
    e.name = m_name->text();
    e.fatherName = m_father->text();
    e.sex = m_sex->currentText();
    e.occupation = m_occupation->text();
    e.address = m_address->text();
    e.phone1 = m_phone->text();
    e.phone2 = m_phone2->text();
    e.qualification = m_qualification->text();
    e.purpose = m_purpose->currentText();
    e.employment = m_employment ? m_employment->currentText() : QString();
    e.organization = m_organization->text();
    e.knowBy = m_knowBy->text();
    e.eStatus = m_eStatus->text();
    e.category = m_categoryList ? m_categoryList->currentText() : m_categoryText->text();
    e.remark = m_remark->text();
    e.status = m_status->currentText().isEmpty() ? QStringLiteral("PENDING") : m_status->currentText();
    e.income = Money::fromPaise(ui::leadingHundredths(m_income->text()));
    EnquirySaved saved;
    try {
        saved = EnquiryWriter().save(e, m_ed, receipt);
    } catch (const Refusal& r) {
        messages().show(r.message(), r.title(), MessageService::Icon::Warning, MessageService::Buttons::Ok);
        return false;
    } catch (const db::DbError& err) {
        handleError(err.toAppError(kCaption));
        return false;
    }
    m_formNo->setText(QString::number(saved.formNo));
    if (saved.receipt.id > 0 && !printReceipt(saved.receipt.id))
        messages().show(
            QStringLiteral("The receipt %1 has been saved but could not be printed. Please print it "
                           "from Front Office > Reports > Enquiry Receipt Print.")
                .arg(saved.receipt.numberText),
            QStringLiteral("Receipt Generation"), MessageService::Icon::Warning, MessageService::Buttons::Ok);
    onLoad();
    fillGridOnLoad();
    m_shownId = 0;
    return true;
}

bool frmStudentEnquiry::onDelete() {
    const qint64 id = currentKey();
    if (id <= 0)
        return false;
    if (messages().show(QStringLiteral("Are you sure to Delete this Enquiry"),
                        QStringLiteral("Delete Prompt"), MessageService::Icon::None,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    try {
        EnquiryWriter().remove(id);
    } catch (const Refusal& r) {
        messages().show(r.message(), r.title(), MessageService::Icon::Warning, MessageService::Buttons::Ok);
        return false;
    } catch (const db::DbError& err) {
        const AppError a = err.toAppError(kCaption);
        appendErrorLog(a.number, a.description, kCaption);
        messages().show(QStringLiteral("Shared Information Must not be Deleted"),
                        QStringLiteral("Error Prompt=%1").arg(a.number), MessageService::Icon::Critical,
                        MessageService::Buttons::Ok);
        return false;
    }
    onLoad();
    fillGridOnLoad();
    m_shownId = 0;
    return true;
}

} // namespace telvo::frontoffice
