#pragma once
#include "platform/report/ReportQuery.h"

#include <QDate>
#include <QWidget>
#include <optional>

class QComboBox;
class QRadioButton;

namespace telvo::ui {
class DateEdit;
}
namespace telvo::report {
class Report;
}

namespace telvo::hr {

// What the pay bill and the pay slips print: the stored salary rows of a
// month, all of them or those of one employee, recruitment type or designation.
struct PaybillCriteria {
    enum class Scope { Month, Employee, Recruitment, Designation };
    Scope scope = Scope::Month;
    QDate month;               // any day of the month
    qint64 key = 0;            // the employee's SNO, the RECR_ID or the DESIG_ID; 0: none picked
    std::optional<int> firmId; // the current firm when lists keep to it
};

// The statement of the rows both layouts take; nullopt when the scope needs
// an entry and none is picked. The descriptive masters (city, designation,
// department, recruitment type) are joined so that a salary row never drops
// for a missing one.
std::optional<report::ReportQuery> paybillQuery(const PaybillCriteria& c);
// The pay bill ("rptPaybill") or the pay slips ("rptPayslip") bound to the rows.
report::Report paybillReport(const QString& layout, const report::ReportQuery& q);

// The screen "Salary Report...": the month, one of four choices, and the
// buttons Paybill and Payslip, which show the same rows in the report window.
class rptPaybill : public QWidget {
    Q_OBJECT
public:
    explicit rptPaybill(QWidget* parent = nullptr);
    PaybillCriteria criteria() const;
    // The report of a button ("rptPaybill" or "rptPayslip"); nullopt after a
    // refusal (no entry picked for the choice).
    std::optional<report::Report> build(const QString& layout);
    void print(const QString& layout);

private:
    ui::DateEdit* m_month;
    QRadioButton* m_optMonth;
    QRadioButton* m_optEmployee;
    QRadioButton* m_optRecruitment;
    QRadioButton* m_optDesignation;
    QComboBox* m_employee;
    QComboBox* m_recruitment;
    QComboBox* m_designation;
};

} // namespace telvo::hr
