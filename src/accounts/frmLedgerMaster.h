#pragma once
#include "platform/ui/RecordListScreen.h"

class QRadioButton;

namespace telvo::accounts {

// "Ledger Master...": lists every ledger, shows a chosen ledger's details, adds
// ledgers, and changes or deletes any ledger but 1, 9, 10 and 35. Saving a
// changed ledger moves all its posting rows to the ledger's group.
class frmLedgerMaster : public ui::RecordListScreen {
    Q_OBJECT
public:
    explicit frmLedgerMaster(QWidget* parent = nullptr);

    bool chooseLedger(int ledgerId) { return chooseEntry(ledgerId); }
    ui::EntryList* ledgerList() const { return existingList(); }

private:
    void showLedger(qint64 id);
    void writeLedger(std::optional<qint64> id);

    QLineEdit* m_name = nullptr;
    ui::EntryList* m_group = nullptr;
    QLineEdit* m_opening = nullptr;
    QRadioButton* m_dr = nullptr;
    QRadioButton* m_cr = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_itNo = nullptr;
    QLineEdit* m_stNo = nullptr;
};

} // namespace telvo::accounts
