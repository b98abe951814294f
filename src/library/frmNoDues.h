#pragma once
#include "library/NoDuesWriter.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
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

class MemberSearchPanel;

// "No Dues...": the clearance of a leaving student's enrolment by five
// departments (the library checks the membership and the books still out
// first), the correction of the enrolment's library membership, and the
// library no-dues slip after each clearance. The screen keeps the SEM_ID and
// STUDENT_ID of the row it loaded.
class frmNoDues : public QWidget {
    Q_OBJECT
public:
    explicit frmNoDues(QWidget* parent = nullptr);

    MemberSearchPanel* search() const { return m_search; }
    void OnLoad();
    void FillFromCombo(int row);
    void OnEdit();
    bool OnSave();
    bool OnDelete();
    void OnClose();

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

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fillSections();
    QGroupBox *m_existing, *m_entry, *m_fine, *m_show;
    MemberSearchPanel* m_search;
    QComboBox *m_course, *m_semester, *m_session, *m_status;
    QLineEdit *m_name, *m_father, *m_address, *m_prefix, *m_number, *m_membershipFee, *m_formFee;
    QLineEdit *m_fineText, *m_remark;
    ui::DateEdit *m_admission, *m_date, *m_clearDate;
    QCheckBox* m_checks[5] = {};
    QTableWidget* m_pending;
    qint64 m_semId = 0;
    qint64 m_studentId = 0;
    bool m_chosen = false;
    Department m_department = Department::Library;
};

} // namespace telvo::library
