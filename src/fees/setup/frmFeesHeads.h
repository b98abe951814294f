#pragma once
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace telvo::ui {
class EntryList;
}

namespace telvo::fees {

// "Fees Heads...": the ledgers of groups 26 and 27 with their fee head type;
// adds heads, changes their name, group and type, and deletes them (never
// ledgers 1 and 35).
class frmFeesHeads : public QDialog {
    Q_OBJECT
public:
    explicit frmFeesHeads(QWidget* parent = nullptr);

    void clickAdd(); // Add, or Save while a head is being entered
    void clickEdit();
    void clickDelete();
    void clickClose(); // Close, or Cancel while a head is being entered

    void onLoad();
    void onAdd();
    bool onSave();
    bool chooseHead(int ledgerId);

    bool isEntering() const { return m_mode != Mode::Browse; }
    ui::EntryList* headList() const { return m_heads; }

protected:
    void reject() override;
    // Closing always closes (the close box, Esc, the Close button, close()).
    void closeEvent(QCloseEvent* e) override;

private:
    enum class Mode { Browse, New, Edit };
    void fillHeads();
    void clearFields();
    void setEntering(bool entering);
    void showHead(qint64 id);

    Mode m_mode = Mode::Browse;
    QGroupBox* m_existing = nullptr;
    QGroupBox* m_entry = nullptr;
    ui::EntryList* m_heads = nullptr;
    QLineEdit* m_name = nullptr;
    ui::EntryList* m_group = nullptr;
    QComboBox* m_type = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace telvo::fees
