#pragma once
#include "students/StudentReports.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QRadioButton;

namespace telvo::report {
class Report;
}

namespace telvo::students {

// "Student ID Card...": prints the identity cards of the current students
// (all of every firm, one class, one section or one student) through the
// report window, several cards to a sheet with the photo and the firm's logo.
class rptStudentCard : public QWidget {
    Q_OBJECT
public:
    explicit rptStudentCard(QWidget* parent = nullptr);

    CardCriteria criteriaNow() const;
    // The cards of the criteria, laid out from the layout rptStudentCard;
    // nothing (after telling the user) when the option's list has no entry
    // chosen or the query or layout fails.
    std::unique_ptr<report::Report> buildCards();
    // "Show": builds the cards and shows them in the report window.
    void PrintCard();

    // Tests take the report instead of the modal report window.
    using Shower = std::function<void(report::Report&)>;
    static void setShower(Shower s);

private:
    void fillSections();

    QRadioButton *m_optCourse = nullptr, *m_optSemester = nullptr, *m_optStudent = nullptr,
                 *m_optDetailed = nullptr;
    QComboBox *m_course = nullptr, *m_section = nullptr, *m_student = nullptr;
};

} // namespace telvo::students
