#include "frontoffice/frmStudentEnquiryFee.h"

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

#include <QCheckBox>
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
const QString kCaption = QStringLiteral("Form/Prospectus Fee Receipt...");
const QString kTitle = QStringLiteral("Fees Receipt");
const QString kModule = QStringLiteral("ENQUIRY FORM/PROSPECTUS FEE");

template <typename T> T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

frmStudentEnquiryFee::frmStudentEnquiryFee(const Edition& edition, QWidget* parent)
    : QWidget(parent), m_ed(edition) {
    setObjectName(m_ed.college ? QStringLiteral("frmStudentEnquiryFee")
                               : QStringLiteral("frmStudentEnquiryFeeSch"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    if (session().institutionKind == QLatin1String("SCHOOL"))
        m_courseLabel->setText(QStringLiteral("Class :"));
    if (m_employment)
        m_employment->addItems(employmentList());
    m_purpose->addItems(m_ed.purposes);
    fillCourses(m_course);
    onLoad(); // after the lists, so that their texts start empty
    m_paidOnly->setChecked(true);
    fillGridOnLoad();
}

void frmStudentEnquiryFee::buildUi() {
    m_entry = named(new QGroupBox(QStringLiteral("Student Details..."), this), "fraentry");
    auto* g = new QGridLayout(m_entry);
    auto label = [this, g](const QString& text, int row, int col) {
        auto* l = new QLabel(text, m_entry);
        g->addWidget(l, row, col);
        return l;
    };
    // The enquiry's own details show read-only and are skipped by Tab.
    auto shown = [this](const char* name) {
        auto* e = named(new QLineEdit(m_entry), name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    auto shownList = [this](const char* name) {
        auto* c = named(new QComboBox(m_entry), name);
        c->setEditable(true);
        c->lineEdit()->setReadOnly(true);
        c->setFocusPolicy(Qt::NoFocus);
        return c;
    };
    m_formNo = shown("txtFormNo");
    m_enquiryDate = named(new ui::DateEdit(QDate::currentDate(), m_entry), "dtpEnquiry");
    m_enquiryDate->setReadOnly(true);
    m_enquiryDate->setFocusPolicy(Qt::NoFocus);
    m_paid = shown("txtCenter");
    m_name = shown("txtStudentName");
    m_address = shown("txtAddress1");
    m_phone = shown("txtphone");
    m_phone2 = shown("txtPhone2");
    m_qualification = shown("txtQualification");
    m_father = shown("txtFatherName");
    m_purpose = shownList("cboPurpose");
    if (m_ed.hasEmployment)
        m_employment = shownList("cboEmployment");
    m_knowBy = shown("txtKnowBy");
    m_category = shown("txtCategory");
    m_course = named(new QComboBox(m_entry), "cboCourse");
    m_course->setEnabled(false);

    int r = 0;
    label(QStringLiteral("Enq. No :"), r, 0);
    g->addWidget(m_formNo, r, 1);
    label(QStringLiteral("Rec Date :"), r, 2);
    g->addWidget(m_enquiryDate, r, 3);
    label(QStringLiteral("Paid :"), r, 4);
    g->addWidget(m_paid, r, 5);
    ++r;
    label(QStringLiteral("Student Name :"), r, 0);
    g->addWidget(m_name, r, 1, 1, 5);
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
    named(label(m_ed.purposeCaption, r, 0), "Label17");
    g->addWidget(m_purpose, r, 1, 1, 3);
    ++r;
    if (m_employment) {
        named(label(QStringLiteral("Employment Dtl. :"), r, 0), "Label21");
        g->addWidget(m_employment, r, 1, 1, 3);
        ++r;
    }
    label(QStringLiteral("Came to know via :"), r, 0);
    g->addWidget(m_knowBy, r, 1, 1, 5);
    ++r;
    label(QStringLiteral("Category :"), r, 0);
    g->addWidget(m_category, r, 1);
    m_courseLabel = named(label(m_ed.courseCaption, r, 2), "lblCourse");
    g->addWidget(m_course, r, 3, 1, 3);
    ++r;

    auto* box = named(new QGroupBox(m_entry), "Frame2");
    auto* bg = new QGridLayout(box);
    m_receipt = named(new QLineEdit(box), "txtReceipt");
    m_receipt->setMaxLength(60);
    m_receiptDate = named(new ui::DateEdit(QDate::currentDate(), box), "dtpReceipt");
    m_amount = named(new QLineEdit(box), "txtAmount");
    m_amount->setMaxLength(15);
    m_amount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]{0,2}")), m_amount));
    m_remark = named(new QLineEdit(box), "txtRemark");
    m_remark->setMaxLength(255);
    bg->addWidget(new QLabel(QStringLiteral("Receipt No :"), box), 0, 0);
    bg->addWidget(m_receipt, 0, 1);
    bg->addWidget(new QLabel(QStringLiteral("Receipt Date :"), box), 0, 2);
    bg->addWidget(m_receiptDate, 0, 3);
    bg->addWidget(new QLabel(QStringLiteral("Amt :"), box), 1, 0);
    bg->addWidget(m_amount, 1, 1);
    bg->addWidget(new QLabel(QStringLiteral("Remark :"), box), 1, 2);
    bg->addWidget(m_remark, 1, 3);
    g->addWidget(box, r, 0, 1, 6);

    auto* bar = new ui::EntryToolbar(this, Qt::Horizontal, QStringLiteral("Actions..."));
    m_add = bar->addButton();
    m_edit = bar->editButton();
    m_delete = bar->deleteButton();
    m_close = bar->closeButton();
    m_paidOnly = named(new QCheckBox(QStringLiteral("Fees Paid")), "chkPaid");
    m_existing = new EnquiryListPanel(this, m_paidOnly);
    m_search = m_existing->searchBox();
    m_grid = m_existing->grid();

    auto* left = new QVBoxLayout;
    left->addWidget(m_entry, 1);
    left->addWidget(bar);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 3);
    main->addWidget(m_existing, 2);
    resize(1060, 620);

    ui::installEntryBehaviour(this);
    connect(m_remark, &QLineEdit::editingFinished, m_remark,
            [this] { m_remark->setText(m_remark->text().trimmed().toUpper()); });
    connect(m_receipt, &QLineEdit::editingFinished, m_receipt,
            [this] { m_receipt->setText(m_receipt->text().trimmed()); });
    addFieldCheck(
        m_amount,
        [this] {
            if (ui::leadingHundredths(m_amount->text()) >= 100)
                return true;
            messages().show(QStringLiteral("Can't be blank..."), kTitle, MessageService::Icon::Warning,
                            MessageService::Buttons::Ok);
            m_amount->setFocus();
            return false;
        },
        [this] { return ui::isEntering(this); }, {m_add, m_close});

    ui::connectToolbar(this, bar, &frmStudentEnquiryFee::clickAdd, &frmStudentEnquiryFee::clickEdit,
                       &frmStudentEnquiryFee::clickDelete, &frmStudentEnquiryFee::clickClose);
    connect(m_existing->searchButton(), &QPushButton::clicked, this, &frmStudentEnquiryFee::search);
    connect(m_existing, &EnquiryListPanel::rowChosen, this, &frmStudentEnquiryFee::fillFromCombo);
    connect(m_existing, &EnquiryListPanel::gridKeyReleased, this,
            [this](int row, int) { fillFromCombo(row); });
}

void frmStudentEnquiryFee::setEditing(bool editing) {
    ui::setEntryCaptions(this, editing);
    m_entry->setEnabled(editing);
    m_existing->setEnabled(!editing);
    ui::setToolbarState(this, true);
}

void frmStudentEnquiryFee::onLoad() {
    ui::clearForm(this);
    setEditing(false);
    m_enquiryDate->setDate(QDate::currentDate());
    m_receiptDate->setDate(QDate::currentDate());
    m_shownId = 0;
    if (isVisible())
        m_add->setFocus();
}

void frmStudentEnquiryFee::fillGridOnLoad() {
    try {
        m_existing->showRows(EnquiryReader().recent(QDate::currentDate()));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
    }
}

void frmStudentEnquiryFee::search() {
    try {
        m_existing->showRows(EnquiryReader().search(
            m_search->text(), m_paidOnly->isChecked() ? SearchMode::PaidOnly : SearchMode::UnpaidOnly));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
    }
}

qint64 frmStudentEnquiryFee::currentKey() const {
    return m_existing->currentKey();
}

void frmStudentEnquiryFee::fillFromCombo(int row) {
    if (row >= 0)
        m_grid->setCurrentCell(row, 1);
    ui::setButtonsEnabled(this, true);
    const qint64 id = currentKey();
    m_shownId = 0;
    try {
        if (const auto e = EnquiryReader().load(id, m_ed.college ? QStringLiteral("NOT CLEAR")
                                                                 : QStringLiteral("N/A"))) {
            m_shownId = id;
            ui::selectComboItem(m_course, e->courseId);
            m_formNo->setText(QString::number(e->formNo));
            m_enquiryDate->setDate(e->formDate);
            m_name->setText(e->name);
            m_father->setText(e->fatherName);
            m_address->setText(e->address);
            m_phone->setText(e->phone1);
            m_phone2->setText(e->phone2);
            m_qualification->setText(e->qualification);
            m_purpose->setEditText(e->purpose);
            if (m_employment)
                m_employment->setEditText(e->employment);
            m_knowBy->setText(e->knowBy);
            m_category->setText(e->category);
            m_remark->setText(e->remark);
        }
        const auto r = EnquiryReader().firstReceipt(id);
        m_paid->setText(r && !r->amountNull ? r->amount.toString() : QString());
        m_amount->setText(r && !r->amountNull ? r->amount.toString() : QString());
        m_receipt->setText(r ? r->numberText : QString());
        m_receiptDate->setDate(r && r->date.isValid() ? r->date : QDate::currentDate());
        m_chosenReceiptNo = r ? r->number : 0;
    } catch (const db::DbError&) {
        // The choice shows what it could read; nothing is written.
    }
}

void frmStudentEnquiryFee::clickAdd() {
    // Add starts nothing: a receipt is always taken for an enquiry chosen in the list.
    if (!ui::isEntering(this))
        return;
    session().activeModuleName = m_name->text().trimmed() + QLatin1Char('-') + m_receipt->text().trimmed();
    if (!security::checkUserPrivilege(kModule, security::Add))
        return;
    if (!security::checkUserPrivilege(kModule, security::Edit))
        return;
    onSave();
}

void frmStudentEnquiryFee::clickEdit() {
    if (m_shownId <= 0)
        return;
    setEditing(true);
    // A receipt already taken keeps its amount; a new one starts at the default fee.
    if (m_chosenReceiptNo == 0 || m_paid->text().isEmpty())
        m_amount->setText(FormFeeReceiptWriter::defaultFee().toString());
    m_receipt->setFocus();
}

void frmStudentEnquiryFee::clickDelete() {
    session().activeModuleName = m_name->text().trimmed() + QLatin1Char('-') + m_receipt->text().trimmed();
    if (!security::checkUserPrivilege(kModule, security::Delete))
        return;
    onDelete();
}

void frmStudentEnquiryFee::clickClose() {
    if (ui::isEntering(this)) {
        onLoad();
        return;
    }
    close();
}

bool frmStudentEnquiryFee::onSave() {
    if (!ui::validateForm(this))
        return false;
    FormFeeInput in;
    in.date = m_receiptDate->date();
    in.amount = Money::fromPaise(ui::leadingHundredths(m_amount->text()));
    in.remark = m_remark->text();
    in.partyName = m_name->text();
    in.keepNumber = m_chosenReceiptNo;
    FormFeeReceipt saved;
    try {
        saved = FormFeeReceiptWriter().saveOnEnquiry(m_shownId, in);
    } catch (const Refusal& r) {
        messages().show(r.message(), r.title(), MessageService::Icon::Warning, MessageService::Buttons::Ok);
        return false;
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
        return false;
    }
    if (!printReceipt(saved.id))
        messages().show(
            QStringLiteral("The receipt %1 has been saved but could not be printed. Please print it "
                           "from Front Office > Reports > Enquiry Receipt Print.")
                .arg(saved.numberText),
            kTitle, MessageService::Icon::Warning, MessageService::Buttons::Ok);
    onLoad();
    fillGridOnLoad();
    return true;
}

bool frmStudentEnquiryFee::onDelete() {
    const qint64 id = currentKey();
    if (messages().show(QStringLiteral("Are you sure to Delete this Receipt"),
                        QStringLiteral("Delete Prompt"), MessageService::Icon::None,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    if (id <= 0)
        return false;
    try {
        FormFeeReceiptWriter().deleteOfEnquiry(id);
    } catch (const Refusal& r) {
        messages().show(r.message(), r.title(), MessageService::Icon::Warning, MessageService::Buttons::Ok);
        return false;
    } catch (const db::DbError& e) {
        const AppError a = e.toAppError(kCaption);
        appendErrorLog(a.number, a.description, kCaption);
        messages().show(QStringLiteral("Shared Information Must not be Deleted"),
                        QStringLiteral("Error Prompt=%1").arg(a.number), MessageService::Icon::Critical,
                        MessageService::Buttons::Ok);
        return false;
    }
    onLoad();
    fillGridOnLoad();
    return true;
}

} // namespace telvo::frontoffice
