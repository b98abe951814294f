/*
 * Runs the enquiry entry form, from building its fields to saving, changing and deleting
 * enquiries. The edition decides which optional fields exist, their captions and the order in
 * which they are walked. The form is either idle or taking input: onAdd() and clickEdit() start
 * the input, and a successful onSave() returns to idle through onLoad(). m_isNew and m_shownId
 * decide together whether a save inserts or updates. Reading and writing go through EnquiryReader
 * and EnquiryWriter, and a receipt is printed only after the save has succeeded.
 */
#include "frontoffice/frmStudentEnquiry.h"

#include "frontoffice/EnquiryListPanel.h"
#include "frontoffice/FrontOfficeReports.h"
#include "frontoffice/LeaveChecks.h"
#include "frontoffice/Lists.h"
#include "frontoffice/Rows.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/TypedText.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/Grid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

namespace telvo::frontoffice {

namespace {
const QString kTitle = QStringLiteral("Enquiry Form");

// Shows the message, puts the focus on the field and returns false, so that a rule can warn and
// fail in one expression.
bool refuseBlank(QWidget* field, const QString& message) {
    messages().show(message, kTitle, MessageService::Icon::Warning, MessageService::Buttons::Ok);
    field->setFocus();
    return false;
}

// Accepts digits with at most one point and two decimals: "12", "12.5" and ".50" pass, while
// "12.505" and "-1" do not. Empty text passes too, so a required amount needs a check of its own.
QValidator* moneyValidator(QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]{0,2}")),
                                           parent);
}
} // namespace

frmStudentEnquiry::frmStudentEnquiry(const Edition& edition, QWidget* parent)
    : EnquiryScreen(edition,
                    {"frmStudentEnquirySchool", "frmStudentEnquiry", QStringLiteral("Enquiry Form..."),
                     kTitle, QStringLiteral("ENQUIRY FORM"), false},
                    parent) {
    buildUi();
    fillLists();
    onLoad(); // after the lists, so that their texts start empty
    fillGridOnLoad();
}

// Creates the fields first, then places them, sets the tab order and attaches the checks. Fields
// the edition lacks stay null, so the rest of the class tests m_employment and m_categoryList
// before using them.
void frmStudentEnquiry::buildUi() {
    QGridLayout* g = grid();
    g->setVerticalSpacing(3);
    auto list = [this](const char* name, bool editable) {
        auto* c = new QComboBox(entry());
        c->setObjectName(QLatin1String(name));
        c->setEditable(editable);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    auto date = [this](const char* name) {
        auto* d = new ui::DateEdit(QDate::currentDate(), entry());
        d->setObjectName(QLatin1String(name));
        return d;
    };
    m_formNo = detailLine("txtFormNo", 20);
    // The number comes from the save and cannot be typed, so the box is also kept out of the focus
    // order.
    m_formNo->setReadOnly(true);
    m_formNo->setFocusPolicy(Qt::NoFocus);
    m_date = date("dtpEnquiry");
    m_fee = detailLine("txtCenter", 15);
    m_fee->setValidator(moneyValidator(m_fee));
    ui::refuseAmountPastBound(m_fee);
    ui::showFigureOnceLeft(m_fee, Money::kPlaces);
    m_name = detailLine("txtStudentName");
    m_purpose = detailList("cboPurpose");
    m_birth = date("dtpBirthDate");
    // The birth date is optional: an empty box reaches the save through dateOrNull().
    m_birth->setAllowEmpty(true);
    m_sex = detailList("cboSex");
    m_address = detailLine("txtAddress1", 500);
    m_phone = detailLine("txtphone", 100);
    m_phone2 = detailLine("txtPhone2", 100);
    m_qualification = detailLine("txtQualification");
    m_father = detailLine("txtFatherName");
    if (m_ed.hasEmployment)
        m_employment = detailList("cboEmployment");
    m_organization = detailLine("txtOrganization");
    m_income = detailLine("txtMonthlyIncome", 15);
    m_income->setValidator(moneyValidator(m_income));
    ui::refuseAmountPastBound(m_income);
    m_occupation = detailLine("txtOccupation");
    m_knowBy = detailLine("txtKnowBy");
    m_eStatus = detailLine("txtEstatus");
    // Exactly one of the two category fields is created, and both carry the same object name. Code
    // that reads or sets the category has to pick the one that is not null.
    if (m_ed.categoryIsList)
        m_categoryList = detailList("txtCategory");
    else
        m_categoryText = detailLine("txtCategory", 50);
    m_remark = detailLine("txtRemark");
    m_session = detailList("cboSession");
    m_course = list("cboCourse", false);
    m_status = list("cboStatus", false);
    // The status is never shown to the user. The hidden list only carries the value between
    // loading, adding and saving.
    m_status->hide();
    QWidget* category = m_categoryList ? static_cast<QWidget*>(m_categoryList) : m_categoryText;

    // r is the running grid row. Cells placed one by one are followed by ++r, while addRow(),
    // addContactRows() and addPurposeRows() are relied on to move r on themselves.
    int r = 0;
    caption(QStringLiteral("Enq. No :"), r, 0, true);
    g->addWidget(m_formNo, r, 1);
    caption(QStringLiteral("Enq. Date :"), r, 2, true);
    g->addWidget(m_date, r, 3);
    g->addWidget(m_fee, r, 5); // the form fee, without a caption of its own
    ++r;
    addRow(QStringLiteral("Student Name :"), m_name, r, 5, true);
    caption(QStringLiteral("Date of Birth  :"), r, 0);
    g->addWidget(m_birth, r, 1);
    caption(QStringLiteral("Sex :"), r, 2);
    g->addWidget(m_sex, r, 3);
    ++r;
    addContactRows(r);
    caption(QStringLiteral("Monthly Income :"), r, 0);
    g->addWidget(m_income, r, 1);
    caption(QStringLiteral("Occupation :"), r, 2);
    g->addWidget(m_occupation, r, 3, 1, 3);
    ++r;
    addPurposeRows(r);
    addRow(QStringLiteral("Organization :"), m_organization, r);
    addRow(QStringLiteral("Came to know via :"), m_knowBy, r);
    caption(m_ed.eStatusCaption, r, 0);
    g->addWidget(m_eStatus, r, 1, 1, 3);
    caption(QStringLiteral("Category :"), r, 4, m_ed.college);
    g->addWidget(category, r, 5);
    ++r;
    addRow(QStringLiteral("Remark/Response :"), m_remark, r);
    caption(m_ed.sessionCaption, r, 0, true);
    g->addWidget(m_session, r, 1);
    addCourseCells(r, true);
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
    order << m_knowBy << m_eStatus << category << m_remark << m_session << m_course << m_status;
    // Links each field to the one before it, so the list must hold no null entry; that is why
    // m_employment is added only when it exists.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    buildFrame(nullptr, 640);
    // m_add and m_close are copied into the exempt list at each call, so they must exist before
    // the first check is attached. The rules apply only while the form is taking input, which lets
    // the user move about an idle form freely.
    auto check = [this](QWidget* field, std::function<bool()> rule) {
        addFieldCheck(this, field, std::move(rule), [this] { return ui::isEntering(this); },
                      {m_add, m_close});
    };
    // The fields' rules when they are left.
    auto upperTrim = [](QLineEdit* e) {
        // editingFinished comes on Enter or when the focus leaves, so the text is not changed
        // during typing: " near gate " becomes "NEAR GATE". setText() does not raise
        // editingFinished again.
        connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(e->text().trimmed().toUpper()); });
    };
    auto trim = [](QLineEdit* e) {
        connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(e->text().trimmed()); });
    };
    for (QLineEdit* e : {m_name, m_father, m_occupation, m_remark})
        upperTrim(e);
    for (QLineEdit* e : {m_phone, m_phone2, m_qualification, m_organization, m_knowBy, m_eStatus})
        trim(e);
    // A list has a line edit only when it is editable; lineEdit() would be null otherwise, so the
    // category list must stay editable.
    trim(m_categoryText ? m_categoryText : m_categoryList->lineEdit());
    ui::showFormOnceLeft(m_income, ui::leadingNumberText);
    check(m_session, [this] {
        // A selected index is not enough, because text typed over a chosen entry can leave the
        // index where it was. Requiring the text to equal the item keeps the form from showing one
        // session while the key of another is saved.
        return ui::comboHasSelection(m_session) &&
                       ui::comboText(m_session) == m_session->itemText(m_session->currentIndex())
                   ? true
                   : refuseBlank(m_session, QStringLiteral("Can't be blank..."));
    });
    // A list whose text must not be empty.
    auto notEmpty = [&check](QComboBox* c) {
        // The rule copies the pointer c because it runs long after buildUi() has returned; check
        // is needed only during this call, so a reference to it will do.
        check(c, [c] {
            return !ui::comboText(c).isEmpty() ? true : refuseBlank(c, QStringLiteral("Can't be blank..."));
        });
    };
    check(m_course, [this] {
        // This list is not editable, so a selection alone proves that the text and the key belong
        // together.
        return ui::comboHasSelection(m_course) ? true
                                               : refuseBlank(m_course, QStringLiteral("Can't be blank..."));
    });
    // These lists are judged by their text alone, because the save stores the text and not a key.
    notEmpty(m_sex);
    notEmpty(m_purpose);
    if (m_employment)
        notEmpty(m_employment);
    check(m_name, [this] {
        return !m_name->text().trimmed().isEmpty()
                   ? true
                   : refuseBlank(m_name, QStringLiteral("Name can't be blank..."));
    });
    connectFrame();
}

void frmStudentEnquiry::fillLists() {
    m_sex->addItems(sexList());
    m_status->addItems(statusList());
    m_purpose->addItems(m_ed.purposes);
    if (m_employment)
        m_employment->addItems(employmentList());
    if (m_categoryList)
        m_categoryList->addItems(categoryList());
    // With no session the class list is not loaded either, so the user gets one message and not
    // two.
    if (!fillSessions(m_session)) {
        messages().show(QStringLiteral("Please update Session Master"), QString(), MessageService::Icon::None,
                        MessageService::Buttons::Ok);
        return;
    }
    if (!fillCourses(m_course))
        messages().show(m_ed.noCourseMessage, QString(), MessageService::Icon::None,
                        MessageService::Buttons::Ok);
}

// The class on the form is the detail given when clickAdd() asks for the add right.
QString frmStudentEnquiry::moduleDetail() const {
    return ui::comboText(m_course);
}

// Puts the form into its idle state; used when the screen is built and again after each save.
void frmStudentEnquiry::onLoad() {
    ui::clearForm(this);
    // The editable category list holds text apart from its selected item, so that text is emptied
    // explicitly.
    if (m_categoryList)
        m_categoryList->setEditText(QString());
    setEntering(false);
    m_date->setDate(QDate::currentDate());
    m_birth->setDate(QDate::currentDate());
    // During construction the screen is not visible yet, so the focus is moved only on later
    // calls.
    if (isVisible())
        m_add->setFocus();
}

void frmStudentEnquiry::onAdd() {
    ui::clearForm(this);
    if (m_categoryList)
        m_categoryList->setEditText(QString());
    // The usual form fee is only a proposal: the user can change it, and onSave() reads it only
    // when a receipt is wanted.
    m_fee->setText(FormFeeReceiptWriter::defaultFee().toFixedText());
    setEntering(true);
    // Defaults are set after clearForm(), which would otherwise wipe them.
    m_sex->setCurrentText(QStringLiteral("Male"));
    m_purpose->setCurrentText(m_ed.defaultPurpose);
    m_status->setCurrentText(QStringLiteral("PENDING"));
    if (m_employment)
        m_employment->setCurrentText(QStringLiteral("NOT EMPLOYED"));
    if (m_categoryList)
        m_categoryList->setCurrentText(QStringLiteral("*"));
    m_name->setFocus();
    // Makes onSave() send id 0, whatever enquiry was on view before.
    m_isNew = true;
}

void frmStudentEnquiry::clickAdd() {
    // One button does two jobs: on an idle form it starts a new entry, and during input it saves.
    if (!ui::isEntering(this)) {
        onAdd();
        return;
    }
    if (!allowed(rights::Add, moduleDetail()))
        return;
    // The add right has been asked already, for new and existing enquiries alike. The edit right
    // is needed as well when an existing enquiry is saved, or for a new one if the edition demands
    // it. With newNeedsEditRight off, a new enquiry passes on the add right alone.
    if ((m_ed.newNeedsEditRight || !m_isNew) &&
        !rights::allowed(profile().module, rights::Edit, rights::kAsLastNamed))
        return;
    onSave();
}

void frmStudentEnquiry::clickEdit() {
    // Only an enquiry that fillFromCombo() has loaded can be edited; m_shownId is 0 again after a
    // save or a delete.
    if (m_shownId <= 0)
        return;
    setEntering(true);
    m_isNew = false;
    m_name->setFocus();
}

void frmStudentEnquiry::fillFromCombo(int row) {
    // The row is made current first because currentKey() takes no row. A negative row keeps the
    // current one.
    if (row >= 0)
        m_grid->setCurrentCell(row, 1);
    ui::setButtonsEnabled(this, true);
    const qint64 id = currentKey();
    try {
        const auto e = EnquiryReader().load(id, QStringLiteral("NOT CLEAR"));
        if (!e)
            return;
        // Set only once the record has been read, so a failed read never makes its id the target
        // of a later save.
        m_shownId = id;
        showDetails(*e);
        ui::selectComboItem(m_session, e->sessionId);
        m_date->setDate(e->formDate);
        m_sex->setCurrentText(e->sex);
        // A missing birth date must clear the box, or the date left from the previous record would
        // be saved with this one.
        if (e->birthDate.isValid())
            m_birth->setDate(e->birthDate);
        else
            m_birth->clearDate();
        m_income->setText(e->income.toString());
        m_occupation->setText(e->occupation);
        m_organization->setText(e->organization);
        m_eStatus->setText(e->eStatus);
        if (m_categoryList)
            m_categoryList->setCurrentText(e->category);
        else
            m_categoryText->setText(e->category);
        // onSave() reads the status back from this hidden list, which is how a stored status lasts
        // through an edit.
        if (m_status->findText(e->status) >= 0)
            m_status->setCurrentText(e->status);
        // The fee is shown from the enquiry's first receipt. A null amount gives an empty box,
        // which keeps it apart from a real zero.
        if (const auto r = EnquiryReader().firstReceipt(id))
            m_fee->setText(r->amountNull ? QString() : r->amount.toFixedText());
    } catch (const db::DbError&) {
        // The reload shows what it could read; nothing is written.
    }
}

void frmStudentEnquiry::gridKey(int row, int key) {
    // Delete does not remove the enquiry here but marks it admitted; any other key shows the row.
    // Removal goes through onDelete().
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
    if (!rights::allowed(profile().module, rights::Edit, rights::kAsLastNamed))
        return;
    // The form is not touched, so the details on view stay as they were, and a database error is
    // reported under the screen's caption.
    try {
        EnquiryWriter().markAdmitted(id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(profile().caption));
    }
}

bool frmStudentEnquiry::onSave() {
    // Runs the rules attached in buildUi() again, because leaving a field for the Save button
    // skips its check. The fee has no such rule and is tested below, only when a receipt is
    // wanted.
    if (!ui::validateForm(this))
        return false;
    // The question comes before the transaction: no lock is held while it waits.
    const bool withReceipt = messages().show(QStringLiteral("Generate Receipt for Admission Form..."),
                                             QStringLiteral("Receipt Generation"), MessageService::Icon::None,
                                             MessageService::Buttons::YesNo) == MessageService::Answer::Yes;
    // Left empty, this tells the writer to save the enquiry without a receipt.
    std::optional<FormFeeInput> receipt;
    if (withReceipt) {
        FormFeeInput in;
        in.date = m_date->date();
        in.amount = Money::leading(m_fee->text());
        in.remark = m_remark->text();
        in.partyName = m_name->text();
        // The smallest receipt is one rupee: 0.99 is refused and 1.00 passes. The test comes
        // before anything is written, so a refusal leaves the form filled in and still taking
        // input.
        if (in.amount < Money::fromRupees(1)) {
            messages().show(QStringLiteral("Can't be blank..."), kTitle, MessageService::Icon::Warning,
                            MessageService::Buttons::Ok);
            m_fee->setFocus();
            return false;
        }
        receipt = in;
    }
    Enquiry e;
    // Id 0 marks a new enquiry; otherwise the one last loaded into the form is updated.
    e.id = m_isNew ? 0 : m_shownId;
    e.courseId = ui::comboKey(m_course);
    e.sessionId = ui::comboKey(m_session);
    e.courseText = ui::comboText(m_course);
    e.formDate = m_date->date();
    e.birthDate = m_birth->dateOrNull();
    e.name = m_name->text();
    e.fatherName = m_father->text();
    e.sex = ui::comboText(m_sex);
    e.occupation = m_occupation->text();
    e.address = m_address->text();
    e.phone1 = m_phone->text();
    e.phone2 = m_phone2->text();
    e.qualification = m_qualification->text();
    e.purpose = ui::comboText(m_purpose);
    // An edition without the employment field saves an empty text.
    e.employment = m_employment ? ui::comboText(m_employment) : QString();
    e.organization = m_organization->text();
    e.knowBy = m_knowBy->text();
    e.eStatus = m_eStatus->text();
    e.category = m_categoryList ? ui::comboText(m_categoryList) : m_categoryText->text();
    e.remark = m_remark->text();
    // A status list with nothing chosen counts as PENDING, so the enquiry is not saved with an
    // empty status.
    e.status = ui::comboText(m_status).isEmpty() ? QStringLiteral("PENDING") : ui::comboText(m_status);
    e.income = Money::leading(m_income->text());
    EnquirySaved saved;
    try {
        // The enquiry and its receipt go to the writer in one call. A refusal brings its own
        // message and title, while a database error goes through the error handler. Both return
        // before the form is cleared, so the user can correct the entry and try again.
        saved = EnquiryWriter().save(e, m_ed, receipt);
    } catch (const Refusal& r) {
        messages().show(r.message(), r.title(), MessageService::Icon::Warning, MessageService::Buttons::Ok);
        return false;
    } catch (const db::DbError& err) {
        handleError(err.toAppError(profile().caption));
        return false;
    }
    m_formNo->setText(QString::number(saved.formNo));
    // The data is already saved here, so a failed print is only reported, with the receipt number,
    // and does not undo or fail the save. Without a receipt there is no positive id and nothing is
    // printed.
    if (saved.receipt.id > 0 && !printReceipt(saved.receipt.id))
        tellUnprinted(saved.receipt.numberText, QStringLiteral("Receipt Generation"));
    onLoad();
    fillGridOnLoad();
    // Nothing is on view now, so clickEdit() does nothing until a row is loaded again.
    m_shownId = 0;
    return true;
}

bool frmStudentEnquiry::onDelete() {
    // The key is read once, before the question, and copied into the callback, so the enquiry
    // removed is the one that was current when the user was asked.
    const qint64 id = currentKey();
    if (!removeAfterQuestion(QStringLiteral("Are you sure to Delete this Enquiry"), id,
                             [id] { EnquiryWriter().remove(id); }))
        return false;
    // Reached only after a removal; forgetting the id keeps clickEdit() from opening an enquiry
    // that no longer exists.
    m_shownId = 0;
    return true;
}

} // namespace telvo::frontoffice
