#pragma once
#include "exams/AnnualMarksReport.h"
#include "platform/ui/ReportCriteriaScreen.h"

class QComboBox;
class QListWidget;

namespace telvo::exams {

// "Annual Performance of Students...": the exam results of one session, for
// the picked students, class sections and exams (all when none is picked).
class rptStudentMarksAnnual : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptStudentMarksAnnual(QWidget* parent = nullptr);
    void GetReport() override;
    AnnualMarksCriteria criteriaNow() const;

private:
    QListWidget* m_students = nullptr;
    QListWidget* m_classes = nullptr;
    QListWidget* m_exams = nullptr;
    QComboBox* m_session = nullptr;
};

} // namespace telvo::exams
