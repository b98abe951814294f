/*
 * Keeps the session's working firm: counts the rows of UNIVERSITY_MASTER, settles whether a firm
 * can be taken without asking, and otherwise offers a modal list. Both the automatic choice and
 * the dialog's Ok go through takeFirm, which sets the id in the session and then reloads the
 * firm's values. The panel text and the placeholder test read those session values, so they hold
 * good only after that reload.
 */
#include "app/Firm.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/WorkingFirm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::app {

int firmCount() {
    return int(db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM UNIVERSITY_MASTER")).toLongLong());
}

void getFirmDetails() {
    ui::WorkingFirm::reload();
}

void takeFirm(int firmId) {
    // The id goes in first, because the reload looks up the row by it.
    session().currentFirmId = firmId;
    getFirmDetails();
}

// With no firm loaded both parts are empty and the result is " ()", not an empty text.
QString firmPanelText() {
    return session().firmName + QStringLiteral(" (") + session().firmInitials + QStringLiteral(")");
}

FirmRule applyFirmRules() {
    const int count = firmCount();
    // Tested before the session's id, so an empty table gives NoFirm even when an id is already
    // set.
    if (count == 0)
        return FirmRule::NoFirm;
    if (session().currentFirmId != 0)
        return FirmRule::Nothing;
    // With three firms and id 0 the session stays untouched; with one firm whose id is 7, MIN
    // gives 7 and that is taken.
    if (count > 1)
        return FirmRule::MustChoose;
    // The only firm is taken by its own id (normally 1).
    const int id =
        int(db::SqlQuery::scalar(QStringLiteral("SELECT MIN(UNIVERSITY_ID) FROM UNIVERSITY_MASTER"))
                .toLongLong());
    takeFirm(id);
    return session().firmName == kPlaceholderFirmName ? FirmRule::TookPlaceholder : FirmRule::TookSingle;
}

// The window hints leave a title bar without a close button.
frmUniversity::frmUniversity(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmUniversity"));
    setWindowTitle(QStringLiteral(" "));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    m_heading = new QLabel(session().institutionKind == QLatin1String("SCHOOL")
                               ? QStringLiteral("SELECT SCHOOL")
                               : QStringLiteral("SELECT ORGANIZATION / UNIVERSITY"),
                           this);
    m_heading->setObjectName(QStringLiteral("lblUniversity"));
    QFont f = m_heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    m_heading->setFont(f);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("cboUniversity"));
    m_list->setMinimumWidth(360);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    // QDialog would otherwise make these buttons answer Enter by themselves.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    lay->addWidget(m_heading);
    lay->addWidget(m_list);
    lay->addLayout(buttons);
    ui::fillCombo(
        m_list,
        QStringLiteral("SELECT UNIVERSITY_ID, FIRM_NAME FROM UNIVERSITY_MASTER ORDER BY UNIVERSITY_ID"), {},
        QStringLiteral("FIRM_NAME"), QStringLiteral("UNIVERSITY_ID"));
    ui::installEntryBehaviour(this);
    connect(m_ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
}

bool frmUniversity::ok() {
    if (!ui::comboHasSelection(m_list)) {
        messages().show(QStringLiteral("Please Select University"), QStringLiteral("Can't leave blank..."),
                        MessageService::Icon::Critical, MessageService::Buttons::Ok);
        m_list->setFocus();
        return false;
    }
    // The session holds the new firm before firmChosen is emitted, so a directly connected slot
    // can read its values.
    takeFirm(int(ui::comboKey(m_list)));
    emit firmChosen();
    accept();
    return true;
}

void frmUniversity::cancel() {
    endProgram(0);
}

// Esc or any other way of closing counts as Cancel: the program cannot go on without a firm.
void frmUniversity::reject() {
    cancel();
}

} // namespace telvo::app
