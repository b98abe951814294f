#pragma once
#include "library/LoanScreenParts.h"
#include "library/PickList.h"
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::library {

// "Book Return...": takes back a copy lent to a member. The member is picked
// with the type-ahead pick list, its open loans fill the grid, a row is chosen
// and Return records the return date and the fine typed by hand; the days
// late are shown, never turned into a fine. The screen keeps the loan id of
// the row it loaded and writes only through the loan writer. One class for
// students and for staff, who return library or specimen copies as the issue
// type box says and are found by name or membership number alone.
class BookReturnScreen : public QWidget {
    Q_OBJECT
public:
    enum class Borrower { Student, Staff };
    BookReturnScreen(Borrower borrower, QWidget* parent);

    bool searchMember();
    void pickMember(qint64 member);
    // The current row changed: its copy, issue date and days are shown.
    void showRow(int row);
    // A click or Enter: the row's loan read again.
    void loadRow(int row);
    void OnLoad();
    void OnAdd();
    // The save; false when nothing was written.
    bool Update();
    void OnClose();
    // The days-late notice for the dates on the screen.
    void showNotice();

    QTableWidget* grid() const { return m_loans.grid; }
    PickList* memberList() const { return m_list; }
    ui::DateEdit* returnDate() const { return m_return; }
    QLineEdit* fine() const { return m_fine; }
    QLabel* notice() const { return m_info; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool staff() const { return m_borrower == Borrower::Staff; }
    bool specimen() const;
    void clearEntries();
    // The loans frame (fraExisting) with the member search and the grid.
    loanscreen::LoansFrame m_loans;
    QGroupBox* m_entry;
    QComboBox *m_student, *m_book;
    ui::DateEdit *m_issued, *m_return;
    QLineEdit *m_days, *m_fine;
    QLabel* m_info;
    PickList* m_list;
    QPushButton *m_returnButton, *m_closeButton;
    qint64 m_loanId = 0;
    QComboBox* m_type = nullptr; // staff: "Library Books" or "Specimen Books"
    Borrower m_borrower;
};

class frmStudentBookReturn : public BookReturnScreen {
    Q_OBJECT
public:
    explicit frmStudentBookReturn(QWidget* parent = nullptr) : BookReturnScreen(Borrower::Student, parent) {}
};
class frmStaffBookReturn : public BookReturnScreen {
    Q_OBJECT
public:
    explicit frmStaffBookReturn(QWidget* parent = nullptr) : BookReturnScreen(Borrower::Staff, parent) {}
};

} // namespace telvo::library
