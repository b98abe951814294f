/*
 * Fills the shared record list screen with the ledgers: it builds the entry fields and hands over
 * callbacks that list, show, check, save and delete through Ledgers. showLedger carries a stored
 * record into the fields and writeLedger carries the fields back into a record, so a new field has
 * to be added to both and to the clear callback. The group list is filled once in the constructor,
 * and a failure there is reported while the screen stays open.
 */
#include "accounts/frmLedgerMaster.h"

#include "accounts/ChartIds.h"
#include "accounts/ChartOfAccounts.h"
#include "accounts/ScreenHelpers.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Figure.h"
#include "platform/db/DbError.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/MasterAdd.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace telvo::accounts {

namespace {
// Makes a plain text field of limited length, owned by the given parent.
QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    // Trimming waits until editing ends, so blanks between words can be typed freely. setText does
    // not raise editingFinished, so the handler does not call itself; text set by code is left as
    // given.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(e->text().trimmed()); });
    return e;
}
} // namespace

frmLedgerMaster::frmLedgerMaster(QWidget* parent)
    : RecordListScreen({QStringLiteral("frmLedgerMaster"),
                        QStringLiteral("Ledger Master..."),
                        QStringLiteral("cboLedger"),
                        true,
                        {QStringLiteral("cmdadd"), QStringLiteral("cmdedit"), QStringLiteral("cmddelete"),
                         QStringLiteral("cmdclose")},
                        QStringLiteral("LEDGER MASTER"),
                        QStringLiteral("Ledger Master"),
                        QStringLiteral("Are you sure to Delete this Ledger")},
                       parent) {
    QGroupBox* entry = entryFrame();
    m_name = nameField(QStringLiteral("txtLedgerName"), 150, QStringLiteral("Please Enter Ledger Name"));
    m_group = new ui::EntryList(entry);
    m_group->setObjectName(QStringLiteral("CboUnderGroup"));
    m_group->setSorted(true);
    m_opening = new QLineEdit(entry);
    m_opening->setObjectName(QStringLiteral("TxtOpeningBal"));
    m_opening->setMaxLength(20);
    makeNumberBox(m_opening);
    ui::refuseAmountPastBound(m_opening);
    // Both buttons have the same parent, and Qt makes such radio buttons exclude each other, so
    // checking one clears the other. Giving them different parents would break the Dr./Cr. choice.
    m_dr = new QRadioButton(QStringLiteral("Dr."), entry);
    m_dr->setObjectName(QStringLiteral("OptDr"));
    m_cr = new QRadioButton(QStringLiteral("Cr."), entry);
    m_cr->setObjectName(QStringLiteral("OptCr"));
    auto* side = new QHBoxLayout;
    side->addWidget(m_dr);
    side->addWidget(m_cr);
    side->addStretch();
    m_address = textBox(entry, QStringLiteral("txtAddress"), 255);
    m_itNo = textBox(entry, QStringLiteral("txtIncomeTaxNo"), 50);
    m_stNo = textBox(entry, QStringLiteral("txtServiceTaxNo"), 50);
    QFormLayout* form = entryForm();
    form->addRow(QStringLiteral("Ledger :"), m_name);
    form->addRow(QStringLiteral("Under Group :"), m_group);
    form->addRow(QStringLiteral("Opening Balance  :"), m_opening);
    form->addRow(QString(), side);
    form->addRow(QStringLiteral("Address :"), m_address);
    form->addRow(QStringLiteral("IT No :"), m_itNo);
    form->addRow(QStringLiteral("ST No :"), m_stNo);
    load({.entries =
              [] {
                  std::vector<std::pair<QString, qint64>> out;
                  for (const NamedId& l : Ledgers().all())
                      out.emplace_back(l.name, l.id);
                  return out;
              },
          // The side of the opening balance keeps the last one shown or chosen.
          .clear =
              [this] {
                  for (QLineEdit* e : {m_name, m_opening, m_address, m_itNo, m_stNo})
                      e->clear();
                  m_group->setText(QString());
              },
          .show = [this](qint64 id) { showLedger(id); },
          .mayChange = [](qint64 id) { return !ledger::isProtected(int(id)); },
          .check =
              [this] {
                  // The name is tested first, and && stops there when it fails, so the user is not
                  // asked for the group in the same attempt.
                  return requireName() &&
                         requireChoice(m_group, QStringLiteral("Please Select Under Ledger"));
              },
          .write = [this](std::optional<qint64> id) { writeLedger(id); },
          .remove = [](qint64 id) { Ledgers().remove(int(id)); }});
    // The groups are read once, when the screen opens.
    try {
        for (const NamedId& g : AccountGroups().all())
            m_group->addEntry(g.name, g.id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
    // A side is checked from the start because writeLedger reads the Dr. button alone: with
    // neither checked, the ledger would be saved as credit without the screen showing it.
    m_cr->setChecked(true);
}

// Reads the ledger afresh, since the list may be older than the stored data. When it is gone, the
// method returns before touching the fields, as there is no record to show.
void frmLedgerMaster::showLedger(qint64 id) {
    const auto r = Ledgers().load(int(id));
    if (!r) {
        // Deleted at another workstation: the list is read again.
        warn(QStringLiteral("This ledger no longer exists."));
        refill();
        onLoad();
        return;
    }
    m_opening->setText(r->opening.toString());
    m_address->setText(r->address);
    m_itNo->setText(r->itNo);
    m_stNo->setText(r->stNo);
    (r->openingIsDebit ? m_dr : m_cr)->setChecked(true);
    // The group list dates from the opening of the screen, so the group is looked up before it is
    // chosen.
    if (m_group->row(r->groupId) >= 0)
        m_group->choose(r->groupId);
}

// An absent id marks a new ledger: the record then carries id 0 and saveLedger gets true as its
// second argument. With id 12 they are 12 and false.
void frmLedgerMaster::writeLedger(std::optional<qint64> id) {
    LedgerRecord r;
    r.id = id ? int(*id) : 0;
    r.name = m_name->text();
    // Dereferenced without a test, so it relies on the check callback having demanded a chosen
    // group.
    r.groupId = int(*m_group->chosenKey());
    r.opening = Money::leading(m_opening->text());
    // The side is kept apart from the amount: an opening balance of 500 with Dr. checked is stored
    // as 500 and true.
    r.openingIsDebit = m_dr->isChecked();
    r.address = m_address->text();
    r.itNo = m_itNo->text();
    r.stNo = m_stNo->text();
    // The returned id is needed for the notice below, as a new ledger has none before this call.
    // If saving throws, no notice is sent.
    const int saved = Ledgers().saveLedger(r, !id);
    // The lists beside a "+" or F2 that opened this screen offer the ledger at once.
    ui::MasterNotices::entrySaved(QStringLiteral("LEDGER_MASTER"), saved);
}

} // namespace telvo::accounts
