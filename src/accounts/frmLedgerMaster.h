#pragma once
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace telvo::ui {
class EntryList;
}

namespace telvo::accounts {

// "Ledger Master...": lists every ledger, shows a chosen ledger's details, adds
// ledgers, and changes or deletes any ledger but 1, 9, 10 and 35. Saving a
// changed ledger moves all its posting rows to the ledger's group.
class frmLedgerMaster : public QDialog {
    Q_OBJECT
public:
    explicit frmLedgerMaster(QWidget* parent = nullptr);

    void clickAdd(); // Add, or Save while a ledger is being entered
    void clickEdit();
    void clickDelete();
    void clickClose(); // Close, or Cancel while a ledger is being entered

    void onLoad();
    void onAdd();
    bool onSave();
    bool chooseLedger(int ledgerId);

    bool isEntering() const { return m_mode != Mode::Browse; }
    ui::EntryList* ledgerList() const { return m_ledgers; }

protected:
    void reject() override;
    // Closing always closes (the close box, Esc, the Close button, close()).
    void closeEvent(QCloseEvent* e) override;

private:
    enum class Mode { Browse, New, Edit };
    void fillLedgers();
    void clearFields();
    void setEntering(bool entering);
    void showLedger(qint64 id);

    Mode m_mode = Mode::Browse;
    QGroupBox* m_existing = nullptr;
    QGroupBox* m_entry = nullptr;
    ui::EntryList* m_ledgers = nullptr;
    QLineEdit* m_name = nullptr;
    ui::EntryList* m_group = nullptr;
    QLineEdit* m_opening = nullptr;
    QRadioButton* m_dr = nullptr;
    QRadioButton* m_cr = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_itNo = nullptr;
    QLineEdit* m_stNo = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace telvo::accounts
