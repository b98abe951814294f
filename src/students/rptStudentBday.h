#pragma once
#include "platform/ui/ReportCriteriaScreen.h"
#include "students/StudentReports.h"

class QComboBox;
class QListWidget;
class QRadioButton;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::students {

// "List of Students..." of a birthday: the students of the current firm whose
// birthday (day and month) is the chosen day; opened from the birthday window.
class rptStudentBday : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptStudentBday(QWidget* parent = nullptr);
    void GetReport() override;
    BirthdayCriteria criteriaNow() const;

private:
    ui::DateEdit* m_day = nullptr;
    QListWidget* m_courses = nullptr;
    QComboBox *m_sex = nullptr, *m_city = nullptr;
    QRadioButton *m_all = nullptr, *m_byCity = nullptr;
};

} // namespace telvo::students
