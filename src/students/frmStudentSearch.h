#pragma once
#include "students/StudentSearch.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvo::students {

// The student search dialog ("Student Search..."): lists the enrolments of
// the current firm whose name, registration number, class, section or session
// year begins with the typed text, the statuses its policy names left out
// (the admission, administrator's and re-admission searches are this one
// class with their policies). A pick (double-click or Enter on a row) closes
// the dialog and hands the enrolment back as a value; it also writes the
// session's SelectedStudentId, SelectedSemId and SelectedAllTransection for
// the screens that still read them. Closing it otherwise picks nothing.
class frmStudentSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmStudentSearch(QWidget* parent = nullptr,
                              const StudentSearchPolicy& policy = StudentSearchPolicy::admission());

    // The row picked; nothing when the dialog was closed without a pick. A
    // pick on an empty list gives an enrolment of keys 0.
    const std::optional<FoundEnrolment>& picked() const { return m_picked; }

    // The search over all sections, and within the section chosen.
    void FillGridOnLoad();
    void FillGridOnLoadChk();
    // The Search button, the "New Students" button and a pick on the current row.
    void search();
    void newStudents();
    void pick();

    // Shows the dialog modally, the way every caller shows it, and gives back
    // the pick. Tests replace the runner to answer as a user would.
    using Runner =
        std::function<std::optional<FoundEnrolment>(QWidget* owner, const StudentSearchPolicy& policy)>;
    static std::optional<FoundEnrolment>
    choose(QWidget* owner, const StudentSearchPolicy& policy = StudentSearchPolicy::admission());
    static void setRunner(Runner r);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void fill(const QVector<FoundEnrolment>& rows, bool newStudentsList);

    StudentSearchPolicy m_policy;
    std::optional<FoundEnrolment> m_picked;

    QLineEdit* m_text;
    QPushButton* m_search;
    QCheckBox* m_chkSemester;
    QComboBox* m_sections;
    QPushButton* m_new;
    QPushButton* m_close;
    QLabel* m_hint;
    QTableWidget* m_grid;
};

} // namespace telvo::students
