#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::security {

// "User Exceptions...": the refused actions logged by the rights check, of one
// user or of all users, between two dates. Read only.
class FrmUserException : public QWidget {
    Q_OBJECT
public:
    explicit FrmUserException(QWidget* parent = nullptr);

    void showUserDetails(); // as a click on cboUser
    void showList();        // "&Show"
    void clearGrid();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill(bool allUsers);

    QComboBox* m_cboUser;
    QLabel* m_lblUserType;
    QLabel* m_lblCreateDate;
    QLabel* m_lblLastAccess;
    QLabel* m_lblCreatedBy;
    QCheckBox* m_chkAll;
    ui::DateEdit* m_dtpFrom;
    ui::DateEdit* m_dtpTo;
    QTableWidget* m_grid;
    bool m_filling = false;
};

} // namespace telvo::security
