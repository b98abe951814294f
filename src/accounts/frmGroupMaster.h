#pragma once
#include "platform/ui/RecordListScreen.h"

namespace telvo::accounts {

// "Group Master...": lists every account group, shows a chosen group's name and
// parent, adds groups and changes or deletes those that are not main groups.
class frmGroupMaster : public ui::RecordListScreen {
    Q_OBJECT
public:
    explicit frmGroupMaster(QWidget* parent = nullptr);

    // Shows the group, as a click on the list does.
    bool chooseGroup(int groupId) { return chooseEntry(groupId); }
    ui::EntryList* groupList() const { return existingList(); }
    ui::EntryList* underGroupList() const { return m_under; }

private:
    QLineEdit* m_name = nullptr;
    ui::EntryList* m_under = nullptr;
};

} // namespace telvo::accounts
