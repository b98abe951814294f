#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::hr {

// The advances given to an employee: per employee and date one entry with
// the advance the salary sheets deduct, other advances, their instalments and
// a remark. Edit, pick the date and the employee (the entry of that date is
// shown), type, Save (the rights to add and to edit are both asked).
class frmPayments : public QWidget {
    Q_OBJECT
public:
    explicit frmPayments(QWidget* parent = nullptr);

    // Edit: the entry fields open, Close becomes Cancel.
    void edit();
    // An employee picked (or the date changed after the pick): his details
    // and the entry of the date.
    void employeePicked();
    // Namewise ticked or cleared: the list of all the firm's employees again.
    void namewiseChanged();
    bool save();
    // Close, or Cancel back to the view state.
    void closeOrCancel();

private:
    void viewState();
    void clearEntry();

    QComboBox* m_employee;
    QCheckBox* m_namewise;
    ui::DateEdit* m_date;
    QGroupBox* m_monthFrame;
    QGroupBox* m_entryFrame;
    QLineEdit* m_name;
    QLineEdit* m_designation;
    QLineEdit* m_basic;
    QLineEdit* m_group;
    QLineEdit* m_advance;
    QLineEdit* m_advanceInst;
    QLineEdit* m_other;
    QLineEdit* m_otherInst;
    QLineEdit* m_remark;
    QPushButton* m_edit;
    QPushButton* m_save;
    QPushButton* m_close;
};

} // namespace telvo::hr
