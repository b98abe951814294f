#pragma once
#include "platform/ui/RecordListScreen.h"

class QComboBox;

namespace telvo::fees {

// "Fees Heads...": the ledgers of groups 26 and 27 with their fee head type;
// adds heads, changes their name, group and type, and deletes them (never
// ledgers 1 and 35).
class frmFeesHeads : public ui::RecordListScreen {
    Q_OBJECT
public:
    explicit frmFeesHeads(QWidget* parent = nullptr);

    bool chooseHead(int ledgerId) { return chooseEntry(ledgerId); }
    ui::EntryList* headList() const { return existingList(); }

private:
    QLineEdit* m_name = nullptr;
    ui::EntryList* m_group = nullptr;
    QComboBox* m_type = nullptr;
};

} // namespace telvo::fees
