#pragma once
#include "library/NoDuesWriter.h"
#include "library/StudentMembershipScreen.h"

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;

namespace telvo::report {
class Report;
}
namespace telvo::ui {
class DateEdit;
}

namespace telvo::library {

// "No Dues...": the clearance of a leaving student's enrolment by five
// departments (the library checks the membership and the books still out
// first), the correction of the enrolment's library membership, and the
// library no-dues slip after each clearance. The membership part is the
// membership screen's; a save is refused when another enrolment has the number.
class frmNoDues : public StudentMembershipScreen {
    Q_OBJECT
public:
    explicit frmNoDues(QWidget* parent = nullptr);

    void OnLoad() override;
    void FillFromCombo(int row) override;
    void OnEdit() override;

    // A department button: the library runs its check first.
    void chooseDepartment(Department d);
    void libraryCheck();
    // "&Issue NoDues": false when nothing was written.
    bool issueNoDues();
    void PrintNoDues();
    bool departmentChosen() const { return m_chosen; }
    QTableWidget* pendingGrid() const { return m_pending; }

    // Tests take the slips here instead of the report window.
    using Shower = std::function<void(report::Report&)>;
    static void setShower(Shower s);

private:
    QGroupBox *m_fine, *m_show;
    QLineEdit *m_fineText, *m_remark;
    ui::DateEdit* m_clearDate;
    QCheckBox* m_checks[5] = {};
    QTableWidget* m_pending;
    bool m_chosen = false;
    Department m_department = Department::Library;
};

} // namespace telvo::library
