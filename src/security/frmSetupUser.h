#pragma once
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace telvo::ui {
class DateEdit;
class EntryList;
} // namespace telvo::ui

namespace telvo::security {

// "Details of Users...": the accounts of USER_MASTER. Saves and deletes go
// through UserAccounts; this screen gathers the values and asks the rights.
class frmSetupUser : public QWidget {
    Q_OBJECT
public:
    explicit frmSetupUser(QWidget* parent = nullptr);

    // The entry-screen procedures, also driven by tests.
    void onLoad(); // idle state, no user chosen
    void onAdd();
    void onEdit();
    bool onSave();                  // true when saved
    bool onDelete();                // true when deleted
    void onClose();                 // Cancel while entering, otherwise closes the window
    void chooseUser(qint64 userId); // as a click on the user list
    void showLastAccess();

    std::optional<qint64> chosenUser() const { return m_chosen; }
    bool adding() const { return m_adding; }

private:
    void fillUsers();
    void fillUserTypes();
    bool validateEntry();
    // The check of one of the four checked fields; false after its message,
    // with the focus back in the field. Other widgets pass.
    bool checkField(QWidget* field);
    void onFocusChanged(QWidget* old, QWidget* now);
    void setEntering(bool entering);

    QGroupBox* m_fraExisting;
    QGroupBox* m_fraEntry;
    QGroupBox* m_frame1;
    ui::EntryList* m_cboUsers;
    QLineEdit* m_txtUserName;
    QLineEdit* m_txtPassword;
    ui::DateEdit* m_dtpLastAccessOn;
    ui::DateEdit* m_dtpValidUpto;
    QCheckBox* m_chkValidUpto;
    QComboBox* m_cboStatus;
    QComboBox* m_cboUserType;
    QPushButton* m_cmdTrack;
    QLabel* m_label5;
    QLabel* m_label6;
    QLabel* m_label7;
    QLabel* m_label8;
    QLabel* m_label10;

    bool m_adding = false;
    bool m_checking = false; // a check is showing its message
    std::optional<qint64> m_chosen;
};

} // namespace telvo::security
