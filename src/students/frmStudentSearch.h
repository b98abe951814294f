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

// The student search dialog ("Student Search..."): lists the current
// enrolments of the current firm whose name, registration number, class,
// section or session year begins with the typed text; a pick (double-click or
// Enter on a row) hands the enrolment's keys back through the session's
// SelectedStudentId, SelectedSemId and SelectedAllTransection and closes the
// dialog. Closing it otherwise leaves them as they were.
class frmStudentSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmStudentSearch(QWidget* parent = nullptr);

    // The search over all sections, and within the section chosen.
    void FillGridOnLoad();
    void FillGridOnLoadChk();
    // The Search button, the "New Students" button and a pick on the current row.
    void search();
    void newStudents();
    void pick();

    // Shows the dialog modally, the way every caller shows it. Tests replace
    // the runner to answer as a user would.
    using Runner = std::function<void(QWidget* owner)>;
    static void run(QWidget* owner);
    static void setRunner(Runner r);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void fill(const QVector<FoundEnrolment>& rows, bool newStudentsList);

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
