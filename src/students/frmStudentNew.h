#pragma once
#include "students/ProvisionalAdmission.h"
#include "students/StudentEntryScreen.h"

namespace telvo::students {

class LeaveChecks;

// The provisional admission screen ("Student Admission..."): registers an
// applicant with the status "A/F" and a fee instalment plan, and shows and
// corrects a provisional admission found with the student search. The save
// and load are ProvisionalAdmissionStore's, the plan InstalmentChart's.
class frmStudentNew : public StudentEntryScreen {
    Q_OBJECT
public:
    explicit frmStudentNew(QWidget* parent = nullptr);

    void OnLoad();
    void OnAdd();
    void OnEdit();
    void OnSave();
    void OnClose();
    void cmdaddClick();
    void cmdeditClick();
    void cmddeleteClick();
    void cmdLoadClick();
    void FillFromCombo();
    // The fee schedule lookup of the chosen class and section (on leaving the section list).
    void lookUpFees();
    // Builds the chart from the fee boxes into the grid; false when refused.
    bool cmdOkClick();

    ProvisionalForm gatherForm() const;
    qint64 loadedSemId() const { return m_semId; }

private:
    void build();
    void showChart(const QVector<ChartRow>& rows);
    QString caption() const;

    QComboBox *m_course, *m_semester, *m_session, *m_sex, *m_status;
    QLineEdit *m_formNo, *m_name, *m_father, *m_regNo;
    ui::DateEdit *m_sessionDate, *m_admissionDate, *m_birthDate;
    QLabel *m_lblCourse, *m_lblSem;
    LeaveChecks* m_checks = nullptr;

    bool m_isNewRecord = false;
    qint64 m_studentId = 0, m_semId = 0;
};

} // namespace telvo::students
