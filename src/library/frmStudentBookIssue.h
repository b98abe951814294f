#pragma once
#include "library/LoanScreenParts.h"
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

// "Book Issue...": lends a copy to an active library member, corrects or
// deletes an open loan, and shows a member's loans. One class for the two
// borrowers: students (library copies; the member found within a class and
// section) and staff (library or specimen copies, as the issue type box says;
// the right to open the screen covers its writes). The member and the copy are
// picked with the type-ahead pick lists; the screen keeps the loan id of the
// loan it loaded and writes only through the loan writer.
class BookIssueScreen : public QWidget {
    Q_OBJECT
public:
    enum class Borrower { Student, Staff };
    BookIssueScreen(Borrower borrower, QWidget* parent);

    // The member searches (Enter in cboSearch / cboStudent) and the copy search (Enter in cboBook).
    bool searchMember(bool entryFrame);
    bool searchCopy();
    // A member pick (an enrolment or an employee): both member boxes, the caption and the grid.
    void pickMember(qint64 member, bool entryFrame);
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

    QTableWidget* grid() const { return m_loans.grid; }
    PickList* memberList(bool entryFrame) const { return entryFrame ? m_studentList : m_searchList; }
    PickList* copyList() const { return m_bookList; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool staff() const { return m_borrower == Borrower::Staff; }
    bool specimen() const;
    void fillMemberGrid(qint64 member, bool allLoans);
    void clearEntries();
    // The loans frame (fraExisting) with the member search and the grid.
    loanscreen::LoansFrame m_loans;
    QGroupBox* m_entry;
    QComboBox *m_course, *m_sem, *m_student, *m_book;
    QComboBox* m_type = nullptr; // staff: "Library Books" or "Specimen Books"
    Borrower m_borrower;
    ui::DateEdit* m_date;
    QLineEdit* m_days;
    QVariant m_storedDays; // the loan's DAYS_ISSUE as stored, while the box shows it
    PickList *m_searchList, *m_studentList, *m_bookList;
    bool m_adding = true;
    qint64 m_loanId = 0; // the loan loaded from the grid, edited by Save
};

class frmStudentBookIssue : public BookIssueScreen {
    Q_OBJECT
public:
    explicit frmStudentBookIssue(QWidget* parent = nullptr) : BookIssueScreen(Borrower::Student, parent) {}
};
class frmStaffBookIssue : public BookIssueScreen {
    Q_OBJECT
public:
    explicit frmStaffBookIssue(QWidget* parent = nullptr) : BookIssueScreen(Borrower::Staff, parent) {}
    QComboBox* issueType() const;
};

} // namespace telvo::library
