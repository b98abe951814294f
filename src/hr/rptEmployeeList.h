#pragma once
#include "hr/HrReports.h"
#include "platform/ui/ReportCriteriaScreen.h"

class QComboBox;
class QRadioButton;

namespace telvo::hr {

// "List of Employees": the staff register of the current firm as a list in the
// screen's own viewer, narrowed by status and, when wanted, to one
// recruitment type or one designation. Opening shows every employee of the
// firm; "Show Report" applies the criteria. The lists are filled once, at load.
class rptEmployeeList : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptEmployeeList(QWidget* parent = nullptr);
    void GetReport() override;
    EmployeeListCriteria criteriaNow() const;

private:
    QRadioButton *m_all = nullptr, *m_designation = nullptr, *m_recruitment = nullptr;
    QComboBox *m_status = nullptr, *m_designations = nullptr, *m_recruitments = nullptr;
};

// "Experience Certificate...": picks an active employee of the current firm
// and prints the certificate through the report window.
class rptExperience : public QWidget {
    Q_OBJECT
public:
    explicit rptExperience(QWidget* parent = nullptr);
    // "&Print": the picked employee's certificate, shown in the report window.
    void cmdPaybill_Click();
    // The certificate of the picked employee; nothing (after a message) when
    // no employee is picked.
    std::optional<report::Report> certificate();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QComboBox* m_employees = nullptr;
};

} // namespace telvo::hr
