#pragma once
#include "platform/ui/ReportCriteriaScreen.h"
#include "students/StudentReports.h"

class QComboBox;
class QListWidget;
class QRadioButton;

namespace telvo::students {

// "Documents submitted by Student...": the required documents of the
// admission checklist per student of the current firm, submitted, pending or
// both, for one section, one student or the whole firm.
class rptStudentDocs : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptStudentDocs(QWidget* parent = nullptr);
    void GetReport() override;
    DocumentsCriteria criteriaNow() const;

private:
    QListWidget* m_checklist = nullptr;
    QComboBox *m_docs = nullptr, *m_section = nullptr, *m_student = nullptr;
    QRadioButton *m_bySection = nullptr, *m_byStudent = nullptr, *m_detail = nullptr;
};

} // namespace telvo::students
