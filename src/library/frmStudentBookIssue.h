#pragma once
#include "library/PickList.h"
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::library {

// "Book Issue...": lends a library copy to an active member, corrects or
// deletes an open loan, and shows a member's loans. The member and the copy
// are picked with the type-ahead pick lists; the screen keeps the loan id of
// the loan it loaded and writes only through the student loan writer.
class frmStudentBookIssue : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentBookIssue(QWidget* parent = nullptr);

    // The member searches (Enter in cboSearch / cboStudent) and the copy search (Enter in cboBook).
    bool searchMember(bool entryFrame);
    bool searchCopy();
    // A member pick: both member boxes, the caption and the grid.
    void pickMember(qint64 semId, bool entryFrame);
    void pickCopy(qint64 accessionNo);

    void OnLoad();
    void OnAdd();
    // Loads the loan of a grid row: a click only an open loan, Enter any.
    void loadRow(int row, bool anyLoan);
    void OnEdit();
    // The save; false when nothing was written.
    bool Update();
    // The delete of the grid's current row; false when nothing was deleted.
    bool OnDelete();
    void OnClose();

    QTableWidget* grid() const { return m_grid; }
    PickList* memberList(bool entryFrame) const { return entryFrame ? m_studentList : m_searchList; }
    PickList* copyList() const { return m_bookList; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void clearEntries();
    void fillSections(QComboBox* course, QComboBox* section);
    QGroupBox *m_existing, *m_entry;
    QComboBox *m_courseSearch, *m_semSearch, *m_search;
    QComboBox *m_course, *m_sem, *m_student, *m_book;
    ui::DateEdit* m_date;
    QLineEdit* m_days;
    QTableWidget* m_grid;
    PickList *m_searchList, *m_studentList, *m_bookList;
    bool m_adding = true;
    qint64 m_loanId = 0; // the loan loaded from the grid, edited by Save
};

} // namespace telvo::library
