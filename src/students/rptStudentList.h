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

// The student lists by admission form date, narrowed by class and section,
// mother tongue, student type and sex, and by city or category: the full
// list, its short form, and the list of provisional ("A/F") students.
class StudentListScreen : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    enum class Kind { Full, Short, Provisional };
    StudentListScreen(Kind kind, QWidget* parent = nullptr);

    void GetReport() override;
    // The criteria as the controls hold them.
    StudentListCriteria criteriaNow() const;

private:
    Kind m_kind;
    ui::DateEdit *m_from = nullptr, *m_to = nullptr;
    QListWidget *m_courses = nullptr, *m_languages = nullptr, *m_types = nullptr;
    QComboBox *m_sex = nullptr, *m_city = nullptr, *m_category = nullptr;
    QRadioButton *m_all = nullptr, *m_byCity = nullptr, *m_byCategory = nullptr;
};

// "List of Students...": opened from the menu; its buttons open the short list and the provisional list.
class rptStudentList : public StudentListScreen {
    Q_OBJECT
public:
    explicit rptStudentList(QWidget* parent = nullptr) : StudentListScreen(Kind::Full, parent) {}
};

class rptStudentListShort : public StudentListScreen {
    Q_OBJECT
public:
    explicit rptStudentListShort(QWidget* parent = nullptr) : StudentListScreen(Kind::Short, parent) {}
};

// "List of Provisional Students...".
class rptStudentListAF : public StudentListScreen {
    Q_OBJECT
public:
    explicit rptStudentListAF(QWidget* parent = nullptr) : StudentListScreen(Kind::Provisional, parent) {}
};

} // namespace telvo::students
