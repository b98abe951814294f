#include "frontoffice/frmStudentEnquiryFee.h"

#include "frontoffice/EnquiryListPanel.h"
#include "frontoffice/FrontOfficeReports.h"
#include "frontoffice/LeaveChecks.h"
#include "frontoffice/Lists.h"
#include "frontoffice/Rows.h"
#include "platform/core/AmountBound.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Figure.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>

namespace telvo::frontoffice {

namespace {
const QString kEnquiryFeeTitle = QStringLiteral("Fees Receipt");
} // namespace

frmStudentEnquiryFee::frmStudentEnquiryFee(const Edition& edition, QWidget* parent)
    : EnquiryScreen(edition,
                    {"frmStudentEnquiryFeeSch", "frmStudentEnquiryFee",
                     QStringLiteral("Form/Prospectus Fee Receipt..."), kEnquiryFeeTitle,
                     QStringLiteral("ENQUIRY FORM/PROSPECTUS FEE"), true},
                    parent) {
    buildUi();
    if (m_employment)
        m_employment->addItems(employmentList());
    m_purpose->addItems(m_ed.purposes);
    fillCourses(m_course);
    onLoad(); // after the lists, so that their texts start empty
    m_paidOnly->setChecked(true);
    fillGridOnLoad();
}

void frmStudentEnquiryFee::buildUi() {
    QGridLayout* g = grid();
    // The enquiry's own details show read-only and are skipped by Tab.
    m_formNo = detailLine("txtFormNo");
    m_enquiryDate = new ui::DateEdit(QDate::currentDate(), entry());
    m_enquiryDate->setObjectName(QStringLiteral("dtpEnquiry"));
    m_enquiryDate->setReadOnly(true);
    m_enquiryDate->setFocusPolicy(Qt::NoFocus);
    m_paid = detailLine("txtCenter");
    m_name = detailLine("txtStudentName");
    m_address = detailLine("txtAddress1");
    m_phone = detailLine("txtphone");
    m_phone2 = detailLine("txtPhone2");
    m_qualification = detailLine("txtQualification");
    m_father = detailLine("txtFatherName");
    m_purpose = detailList("cboPurpose");
    if (m_ed.hasEmployment)
        m_employment = detailList("cboEmployment");
    m_knowBy = detailLine("txtKnowBy");
    m_category = detailLine("txtCategory");
    m_course = new QComboBox(entry());
    m_course->setObjectName(QStringLiteral("cboCourse"));
    m_course->setEnabled(false);

    int r = 0;
    caption(QStringLiteral("Enq. No :"), r, 0);
    g->addWidget(m_formNo, r, 1);
    caption(QStringLiteral("Rec Date :"), r, 2);
    g->addWidget(m_enquiryDate, r, 3);
    caption(QStringLiteral("Paid :"), r, 4);
    g->addWidget(m_paid, r, 5);
    ++r;
    addRow(QStringLiteral("Student Name :"), m_name, r);
    addContactRows(r);
    addPurposeRows(r);
    addRow(QStringLiteral("Came to know via :"), m_knowBy, r);
    caption(QStringLiteral("Category :"), r, 0);
    g->addWidget(m_category, r, 1);
    addCourseCells(r, false);
    ++r;

    auto* box = new QGroupBox(entry());
    box->setObjectName(QStringLiteral("Frame2"));
    auto* bg = new QGridLayout(box);
    m_receipt = new QLineEdit(box);
    m_receipt->setObjectName(QStringLiteral("txtReceipt"));
    m_receipt->setMaxLength(60);
    m_receiptDate = new ui::DateEdit(QDate::currentDate(), box);
    m_receiptDate->setObjectName(QStringLiteral("dtpReceipt"));
    m_amount = new QLineEdit(box);
    m_amount->setObjectName(QStringLiteral("txtAmount"));
    m_amount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]{0,2}")), m_amount));
    ui::refuseAmountPastBound(m_amount);
    ui::showFigureOnceLeft(m_amount, Money::kPlaces);
    m_remark = new QLineEdit(box);
    m_remark->setObjectName(QStringLiteral("txtRemark"));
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

    m_paidOnly = new QCheckBox(QStringLiteral("Fees Paid"));
    m_paidOnly->setObjectName(QStringLiteral("chkPaid"));
    buildFrame(m_paidOnly, 620);
    connect(m_remark, &QLineEdit::editingFinished, m_remark,
            [this] { m_remark->setText(m_remark->text().trimmed().toUpper()); });
    connect(m_receipt, &QLineEdit::editingFinished, m_receipt,
            [this] { m_receipt->setText(m_receipt->text().trimmed()); });
    addFieldCheck(
        this, m_amount,
        [this] {
            // An amount past the bound (kept as typed) is refused before it is read.
            if (!typedWithinAmountBound(m_amount->text())) {
                messages().show(amountBoundMessage(), QString(), MessageService::Icon::Warning);
                m_amount->setFocus();
                return false;
            }
            if (Money::leading(m_amount->text()) >= Money::fromRupees(1))
                return true;
            messages().show(QStringLiteral("Can't be blank..."), kEnquiryFeeTitle,
                            MessageService::Icon::Warning, MessageService::Buttons::Ok);
            m_amount->setFocus();
            return false;
        },
        [this] { return ui::isEntering(this); }, {m_add, m_close});
    connectFrame();
}

SearchMode frmStudentEnquiryFee::searchMode() const {
    return m_paidOnly->isChecked() ? SearchMode::PaidOnly : SearchMode::UnpaidOnly;
}

QString frmStudentEnquiryFee::moduleDetail() const {
    return m_receipt->text();
}

void frmStudentEnquiryFee::onLoad() {
    ui::clearForm(this);
    setEntering(false);
    m_enquiryDate->setDate(QDate::currentDate());
    m_receiptDate->setDate(QDate::currentDate());
    m_shownId = 0;
    if (isVisible())
        m_add->setFocus();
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
            showDetails(*e);
            m_enquiryDate->setDate(e->formDate);
            m_category->setText(e->category);
        }
        const auto r = EnquiryReader().firstReceipt(id);
        m_paid->setText(r && !r->amountNull ? r->amount.toFixedText() : QString());
        m_amount->setText(r && !r->amountNull ? r->amount.toFixedText() : QString());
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
    if (!allowed(rights::Add, moduleDetail()))
        return;
    if (!rights::allowed(profile().module, rights::Edit, rights::kAsLastNamed))
        return;
    onSave();
}

void frmStudentEnquiryFee::clickEdit() {
    if (m_shownId <= 0)
        return;
    setEntering(true);
    // A receipt already taken keeps its amount; a new one starts at the default fee.
    if (m_chosenReceiptNo == 0 || m_paid->text().isEmpty())
        m_amount->setText(FormFeeReceiptWriter::defaultFee().toFixedText());
    m_receipt->setFocus();
}

bool frmStudentEnquiryFee::onSave() {
    if (!ui::validateForm(this))
        return false;
    FormFeeInput in;
    in.date = m_receiptDate->date();
    in.amount = Money::leading(m_amount->text());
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
        handleError(e.toAppError(profile().caption));
        return false;
    }
    if (!printReceipt(saved.id))
        tellUnprinted(saved.numberText, kEnquiryFeeTitle);
    onLoad();
    fillGridOnLoad();
    return true;
}

bool frmStudentEnquiryFee::onDelete() {
    const qint64 id = currentKey();
    return removeAfterQuestion(QStringLiteral("Are you sure to Delete this Receipt"), id,
                               [id] { FormFeeReceiptWriter().deleteOfEnquiry(id); });
}

} // namespace telvo::frontoffice
