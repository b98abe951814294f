#include "fees/setup/frmFeesHeads.h"

#include "accounts/ChartIds.h"
#include "accounts/ChartOfAccounts.h"
#include "platform/core/ErrorHandler.h"
#include "platform/db/DbError.h"
#include "platform/ui/MasterScreen.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace telvo::fees {

using accounts::Ledgers;
using accounts::NamedId;

frmFeesHeads::frmFeesHeads(QWidget* parent)
    : RecordListScreen({QStringLiteral("frmFeesHeads"),
                        QStringLiteral("Fees Heads..."),
                        QStringLiteral("cboLedger"),
                        false,
                        {QStringLiteral("cmdAdd"), QStringLiteral("cmdEdit"), QStringLiteral("cmdClose"),
                         QStringLiteral("cmdDelete")},
                        QStringLiteral("FEE HEADS"),
                        QStringLiteral("Ledger Master"),
                        QStringLiteral("Are you sure to Delete this Ledger")},
                       parent) {
    m_name = nameField(QStringLiteral("txtLedgerName"), 150, QStringLiteral("Please Enter Ledger Name"));
    m_group = new ui::EntryList(entryFrame());
    m_group->setObjectName(QStringLiteral("CboUnderGroup"));
    m_group->setSorted(true);
    m_group->setMaximumHeight(90);
    m_type = new QComboBox(entryFrame());
    m_type->setObjectName(QStringLiteral("cboType"));
    m_type->addItems(accounts::feeHeadTypes());
    entryForm()->addRow(QStringLiteral("Head :"), m_name);
    entryForm()->addRow(QStringLiteral("Under Group :"), m_group);
    entryForm()->addRow(QStringLiteral("Fee Head Type :"), m_type);
    load();
    try {
        for (const NamedId& g : accounts::AccountGroups().all())
            if (g.id == accounts::group::FeeHeads || g.id == accounts::group::OtherFeeHeads)
                m_group->addEntry(g.name, g.id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

std::vector<std::pair<QString, qint64>> frmFeesHeads::entries() {
    std::vector<std::pair<QString, qint64>> out;
    for (const NamedId& h : Ledgers().feeHeads())
        out.emplace_back(h.name, h.id);
    return out;
}

void frmFeesHeads::clearFields() {
    m_name->clear();
    m_group->setText(QString());
}

void frmFeesHeads::showRecord(qint64 id) {
    const auto r = Ledgers().load(int(id));
    if (!r)
        return;
    if (m_group->row(r->groupId) >= 0)
        m_group->choose(r->groupId);
    const int type = m_type->findText(r->feeHeadType);
    m_type->setCurrentIndex(type >= 0 ? type : 0);
}

// Cash and the form fee are never changed here.
bool frmFeesHeads::mayChange(qint64 id) {
    return id != accounts::ledger::Cash && id != accounts::ledger::FormFee;
}

bool frmFeesHeads::checkBeforeSave() {
    if (m_name->text().trimmed().isEmpty()) {
        warn(QStringLiteral("Please Enter Ledger Name"));
        m_name->setFocus();
        return false;
    }
    if (!m_group->chosenKey()) {
        warn(QStringLiteral("Please Select Under Ledger"));
        m_group->setFocus();
        return false;
    }
    if (m_type->currentIndex() < 0) {
        warn(QStringLiteral("Please Select Type of Fee Head"));
        m_type->setFocus();
        return false;
    }
    return true;
}

void frmFeesHeads::write(std::optional<qint64> id) {
    accounts::LedgerRecord r;
    r.id = id ? int(*id) : 0;
    r.name = m_name->text();
    r.groupId = int(*m_group->chosenKey());
    r.feeHeadType = m_type->currentText();
    Ledgers().saveFeeHead(r, !id);
}

void frmFeesHeads::remove(qint64 id) {
    Ledgers().remove(int(id));
}

} // namespace telvo::fees
