#include "security/frmChangePass.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldBehaviour.h"
#include "security/PasswordChange.h"
#include "security/UserAccounts.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::security {

namespace {
const QString kCaption = QStringLiteral("Change your Password...");
const QString kTitle = QStringLiteral("Change Password...");
using Icon = MessageService::Icon;

qint64 currentUser() {
    return session().currentUserId.trimmed().toLongLong();
}
} // namespace

frmChangePass::frmChangePass(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChangePass"));
    setWindowTitle(kCaption);

    auto* entry = new QGroupBox(QStringLiteral("Details..."), this);
    entry->setObjectName(QStringLiteral("fraentry"));
    auto box = [&](const char* name, bool secret) {
        auto* e = new QLineEdit(entry);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(UserAccounts::kMaxLength);
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    m_txtUserName = box("txtUserName", false);
    m_txtUserName->setReadOnly(true);
    m_txtPassword = box("txtPassword", true);
    m_txtPasswordNew = box("txtPasswordNew", true);
    m_txtPasswordConfirm = box("txtPasswordConfirm", true);
    auto* form = new QFormLayout(entry);
    form->addRow(QStringLiteral("User Name :"), m_txtUserName);
    form->addRow(QStringLiteral("Enter Old Password :"), m_txtPassword);
    form->addRow(QStringLiteral("Enter New Password :"), m_txtPasswordNew);
    form->addRow(QStringLiteral("Confirm New Password :"), m_txtPasswordConfirm);

    auto* toolbar = new QGroupBox(QStringLiteral("Actions..."), this);
    toolbar->setObjectName(QStringLiteral("fratoolbar"));
    auto* cmdadd = new QPushButton(QStringLiteral("&Save"), toolbar);
    cmdadd->setObjectName(QStringLiteral("cmdadd"));
    cmdadd->setAutoDefault(false);
    auto* cmdclose = new QPushButton(QStringLiteral("&Close"), toolbar);
    cmdclose->setObjectName(QStringLiteral("cmdclose"));
    cmdclose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(toolbar);
    buttons->addWidget(cmdadd);
    buttons->addWidget(cmdclose);

    auto* top = new QVBoxLayout(this);
    top->addWidget(entry);
    top->addWidget(toolbar);

    connect(cmdadd, &QPushButton::clicked, this, &frmChangePass::onSave);
    connect(cmdclose, &QPushButton::clicked, this, &QDialog::reject);
    ui::installEntryBehaviour(this);
    m_txtPasswordConfirm->installEventFilter(this);

    try {
        m_txtUserName->setText(PasswordChange::userName(currentUser()).value_or(QString()));
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), kCaption);
    }
}

bool frmChangePass::refuse(QLineEdit* box, const QString& text) {
    messages().show(text, kTitle, Icon::Information);
    box->setFocus();
    return false;
}

bool frmChangePass::confirmationMatches() {
    if (m_txtPasswordNew->text().trimmed() == m_txtPasswordConfirm->text().trimmed())
        return true;
    messages().show(QStringLiteral("Validation Failed. Re enter your Password."), kTitle, Icon::Information);
    m_txtPasswordNew->clear();
    m_txtPasswordConfirm->clear();
    m_txtPasswordNew->setFocus();
    return false;
}

// Leaving the confirmation by Tab or Enter checks it at once; a click on Save
// checks it as part of the save.
bool frmChangePass::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_txtPasswordConfirm && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            confirmationMatches();
    }
    return QDialog::eventFilter(watched, event);
}

bool frmChangePass::onSave() {
    if (m_txtUserName->text().trimmed().isEmpty())
        return refuse(m_txtUserName, QStringLiteral("Invalid User Name"));
    try {
        // The old password as typed: neither trimmed nor upper-cased.
        if (!PasswordChange::oldPasswordMatches(currentUser(), m_txtPassword->text()))
            return refuse(m_txtPassword, QStringLiteral("Invalid Password"));
        if (m_txtPasswordNew->text().trimmed().isEmpty())
            return refuse(m_txtPasswordNew, QStringLiteral("Invalid Password"));
        if (!confirmationMatches())
            return false;
        if (!PasswordChange::change(currentUser(), m_txtPasswordNew->text()))
            return refuse(m_txtUserName, QStringLiteral("Invalid User Name"));
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), kCaption);
        return false;
    }
    messages().show(QStringLiteral("Password Changed Successfully"), QString(), Icon::None);
    accept();
    return true;
}

} // namespace telvo::security
