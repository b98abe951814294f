#pragma once
#include "platform/ui/ReportCriteriaScreen.h"
#include "students/CertificateQueries.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QRadioButton;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::students {

// "Student Admission Register...": the current firm's admission register of
// all students, of those still studying or of those who took a transfer
// certificate, for all classes or one class-section.
class rptStudentRegister : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptStudentRegister(QWidget* parent = nullptr);
    void GetReport() override;

private:
    QComboBox* m_docs = nullptr;
    QComboBox* m_semester = nullptr;
    QCheckBox* m_all = nullptr;
};

// "TC Issue Register...": the current firm's transfer certificates of a
// period, in detail (any class-sections, a gender) or for one category.
class rptStudentTC : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptStudentTC(QWidget* parent = nullptr);
    void GetReport() override;
    TcIssueCriteria criteriaNow() const;

private:
    QRadioButton* m_detailed = nullptr;
    QRadioButton* m_byCategory = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_sex = nullptr;
    QListWidget* m_courses = nullptr;
    ui::DateEdit* m_from = nullptr;
    ui::DateEdit* m_to = nullptr;
};

} // namespace telvo::students
