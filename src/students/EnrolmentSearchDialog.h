#pragma once
#include "students/StudentSearch.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

namespace telvo::students {

// What the student search and the certificate search share: the typed text,
// the section filter ("Section"/"Semester" with its list), the "New Students"
// list and the grid of enrolments (three hidden keys, then name, registration
// number, class, section and session), searched as the text begins. The
// dialogs create and lay out their own controls and hand them over with
// attach(); Down in the text goes to the grid, Enter or a double-click on the
// grid picks its current row.
class EnrolmentSearchDialog : public QDialog {
    Q_OBJECT
public:
    // The search over all sections, and within the section chosen.
    virtual void FillGridOnLoad();
    void FillGridOnLoadChk();
    // The Search button and the "New Students" button.
    void search();
    void newStudents();
    // A pick on the current row.
    virtual void pick() = 0;

protected:
    using QDialog::QDialog;

    // The controls; the check and its list may be absent (a search without
    // sections). `firstRowCurrent`: a list filled makes its first row
    // current (else no row is current until the user picks one).
    // `enterLeavesText`: Enter in the text moves to the next control.
    void attach(QLineEdit* text, QCheckBox* sectionOnly, QComboBox* sections, QTableWidget* grid,
                bool firstRowCurrent, bool enterLeavesText);
    // Fills the section list (nothing chosen), in name order if asked; throws db::DbError.
    void fillSections(bool sorted);
    // The enrolments whose text begins as typed, within the section if one is given.
    virtual QVector<FoundEnrolment> findStudents(std::optional<qint64> section) = 0;
    void fillStudents(const QVector<FoundEnrolment>& rows, bool newStudentsList);
    // The whole-number text of a column of the current row (0 without one).
    qint64 keyOfCurrentRow(int column) const;

    bool eventFilter(QObject* obj, QEvent* ev) override;

    QLineEdit* m_text = nullptr;
    QCheckBox* m_chkSemester = nullptr;
    QComboBox* m_sections = nullptr;
    QTableWidget* m_grid = nullptr;

private:
    bool m_firstRowCurrent = false;
    bool m_enterLeavesText = false;
};

} // namespace telvo::students
