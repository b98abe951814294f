/*
 * Fills the shared record list screen with the account groups by handing it a set of callbacks for
 * listing, clearing, showing, checking, saving and deleting. The callbacks work on the name box
 * and the parent list, and AccountGroups does the reading and writing. The parent list is filled
 * after the callbacks are handed over, and a failure there is reported while the screen stays
 * open.
 */
#include "accounts/frmGroupMaster.h"

#include "accounts/ChartIds.h"
#include "accounts/ChartOfAccounts.h"
#include "platform/core/ErrorHandler.h"
#include "platform/db/DbError.h"
#include "platform/ui/EntryList.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace telvo::accounts {

frmGroupMaster::frmGroupMaster(QWidget* parent)
    : RecordListScreen({QStringLiteral("frmGroupMaster"),
                        QStringLiteral("Group Master..."),
                        QStringLiteral("cboGroup"),
                        false,
                        {QStringLiteral("cmdadd"), QStringLiteral("cmdedit"), QStringLiteral("cmddelete"),
                         QStringLiteral("cmdclose")},
                        QStringLiteral("GROUP MASTER"),
                        QStringLiteral("Group Master"),
                        QStringLiteral("Are you sure to Delete this Group")},
                       parent) {
    // The callbacks capture this and use both fields, so the fields are created before load is
    // called.
    m_name = nameField(QStringLiteral("txtGroupName"), 150, QStringLiteral("Please Enter Group Name"));
    m_under = new ui::EntryList(entryFrame());
    m_under->setObjectName(QStringLiteral("CboUnderGroup"));
    m_under->setSorted(true);
    entryForm()->addRow(QStringLiteral("Group :"), m_name);
    entryForm()->addRow(QStringLiteral("Under Group :"), m_under);
    load({.entries =
              [] {
                  std::vector<std::pair<QString, qint64>> out;
                  for (const NamedId& g : AccountGroups().all())
                      out.emplace_back(g.name, g.id);
                  return out;
              },
          .clear =
              [this] {
                  m_name->clear();
                  m_under->setText(QString());
              },
          // A parent that no entry stands for leaves the list as it was.
          .show =
              [this](qint64 id) {
                  if (const auto under = AccountGroups().underGroupOf(int(id));
                      under && m_under->row(*under) >= 0)
                      m_under->choose(*under);
              },
          .mayChange =
              [this](qint64 id) {
                  // One test covers both change and delete: a main group gets the warning and
                  // false, and other groups pass silently.
                  if (!group::isMain(int(id)))
                      return true;
                  warn(QStringLiteral("Can't Modify & Delete Main Group"));
                  return false;
              },
          .check = [this] { return requireChoice(m_under, QStringLiteral("Please Select Under Group")); },
          .write =
              [this](std::optional<qint64> id) {
                  // No id means a new group. chosenKey() is dereferenced without a test, so this
                  // relies on check having demanded a chosen parent first.
                  AccountGroups().save(id ? std::optional<int>(int(*id)) : std::nullopt, m_name->text(),
                                       int(*m_under->chosenKey()), m_under->text());
              },
          .remove = [](qint64 id) { AccountGroups().remove(int(id)); }});
    // The parents offered are read once, when the screen opens.
    try {
        // The entries come from underGroupEntries(), not from the list of all groups shown for
        // choosing a record.
        for (const NamedId& e : AccountGroups().underGroupEntries())
            m_under->addEntry(e.name, e.id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

} // namespace telvo::accounts
