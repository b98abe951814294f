#include "security/frmSetupUser.h"
#include "platform/db/FailureText.h"
#include <QApplication>
#include <QScopedValueRollback>

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FocusWatch.h"
#include "security/RoleManager.h"
#include "security/UserAccounts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::security {

namespace {
const QString kCaption = QStringLiteral("Details of Users...");
const QString kModule = QStringLiteral("USER MASTER");
const QString kTitle = QStringLiteral("User Master...");
using Icon = MessageService::Icon;

bool askRight(int action) {
    return rights::allowed(kModule, action, kModule);
}

void paintPink(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ui::kFocusColour);
    w->setPalette(p);
}
} // namespace

frmSetupUser::frmSetupUser(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSetupUser"));
    setWindowTitle(kCaption);

    auto* toolbarBox = new QGroupBox(QStringLiteral("Actions..."), this);
    auto* toolbar = new ui::EntryToolbar(toolbarBox);
    (new QHBoxLayout(toolbarBox))->addWidget(toolbar);

    m_fraExisting = new QGroupBox(QStringLiteral("Search..."), this);
    m_fraExisting->setObjectName(QStringLiteral("fraexisting"));
    m_cboUsers = new ui::EntryList(m_fraExisting);
    m_cboUsers->setObjectName(QStringLiteral("cboUsers"));
    (new QVBoxLayout(m_fraExisting))->addWidget(m_cboUsers);

    m_fraEntry = new QGroupBox(QStringLiteral("Details..."), this);
    m_fraEntry->setObjectName(QStringLiteral("fraentry"));
    m_txtUserName = new QLineEdit(m_fraEntry);
    m_txtUserName->setObjectName(QStringLiteral("txtUserName"));
    m_txtUserName->setMaxLength(UserAccounts::kMaxLength);
    m_txtPassword = new QLineEdit(m_fraEntry);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setMaxLength(UserAccounts::kMaxLength);
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_dtpLastAccessOn = new ui::DateEdit(m_fraEntry);
    m_dtpLastAccessOn->setObjectName(QStringLiteral("dtpLastAccessOn"));
    m_dtpValidUpto = new ui::DateEdit(m_fraEntry);
    m_dtpValidUpto->setObjectName(QStringLiteral("dtpValidUpto"));
    m_chkValidUpto = new QCheckBox(m_fraEntry);
    m_chkValidUpto->setObjectName(QStringLiteral("chkValidUpto"));
    m_chkValidUpto->setToolTip(QStringLiteral("Cleared: the user ID is valid without a limit"));
    connect(m_chkValidUpto, &QCheckBox::toggled, m_dtpValidUpto, &QWidget::setEnabled);
    m_cboStatus = new QComboBox(m_fraEntry);
    m_cboStatus->setObjectName(QStringLiteral("cboStatus"));
    m_cboUserType = new QComboBox(m_fraEntry);
    m_cboUserType->setObjectName(QStringLiteral("cboUserType"));
    m_cmdTrack = new QPushButton(QStringLiteral("&Last Access"), m_fraEntry);
    m_cmdTrack->setObjectName(QStringLiteral("cmdTrack"));
    m_cmdTrack->setAutoDefault(false);

    auto* validRow = new QHBoxLayout;
    validRow->addWidget(m_chkValidUpto);
    validRow->addWidget(m_dtpValidUpto, 1);
    auto* form = new QFormLayout(m_fraEntry);
    form->addRow(QStringLiteral("User Name / ID :"), m_txtUserName);
    form->addRow(QStringLiteral("Password for this User :"), m_txtPassword);
    form->addRow(QStringLiteral("Last Access On :"), m_dtpLastAccessOn);
    form->addRow(QStringLiteral("User ID Valid Up To :"), validRow);
    form->addRow(QStringLiteral("Status :"), m_cboStatus);
    form->addRow(QStringLiteral("User Type :"), m_cboUserType);
    form->addRow(QString(), m_cmdTrack);

    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    auto* panel = new QVBoxLayout(m_frame1);
    auto label = [&](const char* name) {
        auto* l = new QLabel(m_frame1);
        l->setObjectName(QLatin1String(name));
        panel->addWidget(l);
        return l;
    };
    m_label5 = label("Label5");
    m_label6 = label("Label6");
    m_label7 = label("Label7");
    m_label8 = label("Label8");
    m_label10 = label("Label10");
    auto* command1 = new QPushButton(QStringLiteral("&Exit"), m_frame1);
    command1->setObjectName(QStringLiteral("Command1"));
    panel->addWidget(command1);

    auto* right = new QVBoxLayout;
    right->addWidget(m_fraEntry);
    right->addWidget(m_frame1);
    right->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(m_fraExisting);
    body->addLayout(right, 1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(toolbarBox);
    top->addLayout(body, 1);

    connect(toolbar->addButton(), &QPushButton::clicked, this, [this] {
        if (ui::isEntering(this))
            onSave();
        else
            onAdd();
    });
    connect(toolbar->editButton(), &QPushButton::clicked, this, &frmSetupUser::onEdit);
    connect(toolbar->deleteButton(), &QPushButton::clicked, this, &frmSetupUser::onDelete);
    connect(toolbar->closeButton(), &QPushButton::clicked, this, &frmSetupUser::onClose);
    connect(m_cboUsers, &ui::EntryList::chosen, this, &frmSetupUser::chooseUser);
    connect(m_cmdTrack, &QPushButton::clicked, this, &frmSetupUser::showLastAccess);
    connect(command1, &QPushButton::clicked, this, [this] {
        for (QLabel* l : {m_label5, m_label6, m_label7, m_label8, m_label10})
            l->clear();
        m_frame1->hide();
    });

    ui::installEntryBehaviour(this);
    ui::watchFocus(this, [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
    onLoad();
    m_cboStatus->addItems({QStringLiteral("Active"), QStringLiteral("Inactive")});
    fillUserTypes();
    fillUsers();
}

void frmSetupUser::fillUserTypes() {
    ui::fillCombo(m_cboUserType,
                  QStringLiteral("SELECT USER_TYPE_NAME, USER_TYPE_ID FROM USER_TYPE_MASTER ORDER BY "
                                 "USER_TYPE_CODE, USER_TYPE_ID"),
                  {}, QStringLiteral("USER_TYPE_NAME"), QStringLiteral("USER_TYPE_ID"));
    m_cboUserType->setCurrentIndex(-1);
}

void frmSetupUser::fillUsers() {
    m_cboUsers->clear();
    try {
        db::SqlQuery q(QStringLiteral("SELECT USERNAME, USER_ID FROM USER_MASTER ORDER BY USERNAME"));
        q.exec();
        while (q.next())
            m_cboUsers->addEntry(q.text(QStringLiteral("USERNAME")), q.integer(QStringLiteral("USER_ID")));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
    }
}

void frmSetupUser::setEntering(bool entering) {
    ui::setEntryCaptions(this, entering);
    m_fraEntry->setEnabled(entering);
    m_fraExisting->setEnabled(!entering);
    ui::setToolbarState(this, true);
}

void frmSetupUser::onLoad() {
    ui::clearForm(this);
    setEntering(false);
    m_adding = false;
    m_chosen.reset();
    m_cboUsers->setText(QString());
    m_txtUserName->setText(QStringLiteral("*"));
    m_frame1->hide();
    m_dtpLastAccessOn->setDate(QDate::currentDate());
    m_dtpValidUpto->setDate(QDate::currentDate());
    if (isVisible())
        ui::findButton(this, QStringLiteral("cmdadd"))->setFocus();
}

void frmSetupUser::chooseUser(qint64 userId) {
    ui::setButtonsEnabled(this, true);
    m_chosen = userId;
    std::optional<UserDetails> d;
    try {
        d = UserAccounts::read(userId);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
        return;
    }
    m_txtPassword->clear(); // a stored password is never deciphered or shown here
    if (!d) {
        m_txtUserName->setText(QStringLiteral(" "));
        m_dtpLastAccessOn->setDate(QDate(2001, 1, 1));
        m_chkValidUpto->setChecked(false);
        m_cboStatus->setCurrentIndex(m_cboStatus->findText(QStringLiteral("Inactive")));
        return;
    }
    if (d->userTypeId)
        ui::selectComboItem(m_cboUserType, *d->userTypeId);
    m_txtUserName->setText(d->userName.isEmpty() ? QStringLiteral(" ") : d->userName);
    m_dtpLastAccessOn->setDate(d->lastAccess.isValid() ? d->lastAccess : QDate(2001, 1, 1));
    m_chkValidUpto->setChecked(d->validUpto.isValid());
    if (d->validUpto.isValid())
        m_dtpValidUpto->setDate(d->validUpto);
    // A status other than the two of the list shows as none chosen; saving then asks for one.
    m_cboStatus->setCurrentIndex(
        m_cboStatus->findText(d->status.isEmpty() ? QStringLiteral("Active") : d->status));
}

void frmSetupUser::onAdd() {
    ui::clearForm(this);
    setEntering(true);
    m_dtpLastAccessOn->setDate(QDate::currentDate());
    m_dtpValidUpto->setDate(QDate::currentDate().addMonths(6));
    m_chkValidUpto->setChecked(true);
    m_cboStatus->setCurrentIndex(0);
    m_cboUserType->setCurrentIndex(-1);
    m_frame1->hide();
    m_adding = true;
    m_txtUserName->setFocus();
}

void frmSetupUser::onEdit() {
    if (!m_chosen)
        return;
    setEntering(true);
    m_txtPassword->clear(); // left empty, the stored password stays
    m_adding = false;
    m_txtUserName->setFocus();
}

bool frmSetupUser::checkField(QWidget* field) {
    auto refuse = [field](const QString& text, const QString& title, Icon icon) {
        messages().show(text, title, icon);
        field->setFocus();
        return false;
    };
    if (field == m_txtUserName && m_txtUserName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Invalid User Name"), kTitle, Icon::Information);
    if (field == m_txtPassword && m_adding && m_txtPassword->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Invalid Password"), kTitle, Icon::Information);
    if (field == m_cboUserType && !ui::comboHasSelection(m_cboUserType))
        return refuse(QStringLiteral("Select User Type"), QString(), Icon::None);
    if (field == m_cboStatus && ui::comboText(m_cboStatus).trimmed().isEmpty())
        return refuse(QStringLiteral("Select User Status"), QString(), Icon::None);
    return true;
}

bool frmSetupUser::validateEntry() {
    const QScopedValueRollback<bool> checking(m_checking, true);
    for (QWidget* field : {static_cast<QWidget*>(m_txtUserName), static_cast<QWidget*>(m_txtPassword),
                           static_cast<QWidget*>(m_cboUserType), static_cast<QWidget*>(m_cboStatus)})
        if (!checkField(field))
            return false;
    return true;
}

// A checked field is checked when the focus leaves it for another control of
// this screen while a user is entered; Cancel (Close) leaves without a check.
void frmSetupUser::onFocusChanged(QWidget* old, QWidget* now) {
    if (m_checking || !ui::isEntering(this) || !old || !now || !isAncestorOf(now) ||
        now == ui::findButton(this, QStringLiteral("cmdclose")))
        return;
    const QScopedValueRollback<bool> checking(m_checking, true);
    checkField(old);
}

bool frmSetupUser::onSave() {
    if (!askRight(Add))
        return false;
    if (!m_adding && !askRight(Edit))
        return false;
    if (!validateEntry())
        return false;
    UserEntry entry;
    entry.userName = m_txtUserName->text();
    entry.password = m_txtPassword->text();
    entry.userTypeId = ui::comboKey(m_cboUserType);
    entry.lastAccess = m_dtpLastAccessOn->date();
    entry.validUpto = m_chkValidUpto->isChecked() ? m_dtpValidUpto->date() : QDate();
    entry.status = ui::comboText(m_cboStatus);
    SaveUserResult result;
    try {
        result = UserAccounts::save(entry, m_adding ? std::nullopt : m_chosen);
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), kCaption);
        return false;
    }
    switch (result) {
    case SaveUserResult::Saved:
        break;
    case SaveUserResult::DuplicateName:
        messages().show(QStringLiteral("This USER Name is already assigned to someone..."), QString(),
                        Icon::None);
        m_txtUserName->setFocus();
        paintPink(m_txtUserName);
        return false;
    case SaveUserResult::InvalidName:
        messages().show(QStringLiteral("Invalid User Name"), kTitle, Icon::Information);
        m_txtUserName->setFocus();
        return false;
    case SaveUserResult::InvalidPassword:
        messages().show(QStringLiteral("Invalid Password"), kTitle, Icon::Information);
        m_txtPassword->setFocus();
        return false;
    }
    fillUsers();
    onLoad();
    return true;
}

bool frmSetupUser::onDelete() {
    if (!askRight(Delete))
        return false;
    const int row = m_cboUsers->chosenRow();
    if (!m_chosen || row < 0)
        return false;
    // The first user by its key: renamed, it is still the first; another user
    // called ADMIN is not.
    if (UserAccounts::isFirstUser(*m_chosen)) {
        messages().show(QStringLiteral("'ADMIN' can not be deleted..."), QStringLiteral("Delete Prompt"),
                        Icon::Critical);
        return false;
    }
    if (messages().show(QStringLiteral("Are you sure to Delete this USER"), QStringLiteral("Delete Prompt"),
                        Icon::Question, MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    try {
        UserAccounts::remove(*m_chosen);
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), kCaption);
        messages().show(
            db::fixedTextOrConnection(e, QStringLiteral("Shared Information Must not be Deleted")),
            QStringLiteral("Error Prompt=%1").arg(e.number()), Icon::Critical);
        return false;
    }
    fillUsers();
    onLoad();
    return true;
}

void frmSetupUser::onClose() {
    if (ui::isEntering(this)) {
        onLoad();
        return;
    }
    close();
}

void frmSetupUser::showLastAccess() {
    if (!m_chosen)
        return; // a user being added has no history yet
    LastAccessInfo info;
    try {
        info = UserAccounts::lastAccess(*m_chosen);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
        return;
    }
    m_label5->setText(info.createdBy);
    m_label6->setText(info.createdOn);
    m_label7->setText(info.hddSerial);
    m_label8->setText(info.ipAddress);
    m_label10->setText(info.hostName);
    m_frame1->show();
}

} // namespace telvo::security
