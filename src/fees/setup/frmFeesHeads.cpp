/*
 * Builds the screen on which fee heads are added, changed and deleted, by giving the shared record
 * list screen its texts and a set of callbacks. The base receives them through load(), and they
 * carry data between the three entry widgets and the ledger code. What check demands is what write
 * relies on, and mayChange bars two fixed ledgers. The group choices are read from the database
 * last, once the callbacks are in place.
 */
#include "fees/setup/frmFeesHeads.h"

#include "accounts/ChartIds.h"
#include "accounts/ChartOfAccounts.h"
#include "fees/setup/FeeStructures.h"
#include "platform/core/ErrorHandler.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/EntryList.h"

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
    // The callbacks reach the widgets through this, so the name field, group list and type list
    // must be built before load() is given them.
    load({.entries =
              [] {
                  std::vector<std::pair<QString, qint64>> out;
                  for (const NamedId& h : Ledgers().feeHeads())
                      out.emplace_back(h.name, h.id);
                  return out;
              },
          // The type list keeps its last choice.
          .clear =
              [this] {
                  m_name->clear();
                  m_group->setText(QString());
              },
          .show =
              [this](qint64 id) {
                  // A ledger that can't be loaded leaves the entry fields as they were.
                  const auto r = Ledgers().load(int(id));
                  if (!r)
                      return;
                  if (m_group->row(r->groupId) >= 0)
                      m_group->choose(r->groupId);
                  // findText gives -1 for a stored type that is not in the list; index 0, the
                  // first type, is then shown.
                  const int type = m_type->findText(r->feeHeadType);
                  m_type->setCurrentIndex(type >= 0 ? type : 0);
              },
          // Cash and the form fee are never changed here.
          .mayChange =
              [](qint64 id) { return id != accounts::ledger::Cash && id != accounts::ledger::FormFee; },
          .check =
              [this] {
                  if (!requireName() || !requireChoice(m_group, QStringLiteral("Please Select Under Ledger")))
                      return false;
                  if (m_type->currentIndex() >= 0)
                      return true;
                  warn(QStringLiteral("Please Select Type of Fee Head"));
                  m_type->setFocus();
                  return false;
              },
          .write =
              [this](std::optional<qint64> id) {
                  accounts::LedgerRecord r;
                  // No id means a new head: the record carries 0 and the second argument of
                  // saveFeeHead is true.
                  r.id = id ? int(*id) : 0;
                  r.name = m_name->text();
                  // Reading the key needs a chosen group, which check insists on through
                  // requireChoice.
                  r.groupId = int(*m_group->chosenKey());
                  r.feeHeadType = ui::comboText(m_type);
                  Ledgers().saveFeeHead(r, !id);
              },
          .remove = [](qint64 id) { removeFeeHead(int(id)); }});
    // Just the two fee head groups are offered out of all account groups. A database error is
    // reported and the constructor still finishes, with no group to choose.
    try {
        for (const NamedId& g : accounts::AccountGroups().all())
            if (g.id == accounts::group::FeeHeads || g.id == accounts::group::OtherFeeHeads)
                m_group->addEntry(g.name, g.id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

} // namespace telvo::fees
