#pragma once
#include "library/PickList.h"
#include "library/BookBankWriter.h"

#include <QWidget>
#include <functional>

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

// The book bank issue screen ("Book Bank Issue...") and return screen ("Book
// Bank Return..."), one class with the mode as data. A voucher is begun with
// Add (issue) or found with Load; the issue lends copies line by line (Ins),
// the return records the return date, refund and remark of chosen lines. The
// screen keeps its own copy of the loaded voucher's id and lines and writes
// only through the book bank writer.
class BookBankScreen : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Issue, Return };
    explicit BookBankScreen(Mode mode, QWidget* parent = nullptr);

    // Add: a new voucher, its number proposed (issue screen only).
    void OnAdd();
    void OnEdit();
    // Save: rights, then the writer; false when nothing was written.
    bool OnSave();
    bool OnDelete();
    void OnClose();
    void OnLoad();
    // Shows a stored voucher (what Load does after the search).
    bool loadVoucher(qint64 id);

    // The student and copy searches and picks (Enter in their boxes and lists).
    bool searchStudent();
    void pickStudent(qint64 semId);
    bool searchCopy();
    void pickCopy(qint64 accessionNo);
    // Ins: the copy in the entry boxes becomes a line of the grid.
    bool insertLine();
    // The grid's Delete key on the issue screen: the line leaves the voucher (its copy is freed at save).
    bool deleteLine(int row);
    // The return of the chosen line (return screen): the date, refund and remark in the boxes; clear undoes
    // it.
    bool returnLine(int row);
    bool clearReturn(int row);

    QTableWidget* grid() const { return m_grid; }
    const QList<BankLine>& lines() const { return m_lines; }
    qint64 voucherId() const { return m_id; }
    PickList* studentList() const { return m_studentList; }
    PickList* copyList() const { return m_bookList; }

    // Tests answer the voucher search here instead of the dialog.
    using Searcher = std::function<qint64()>;
    static void setSearcher(Searcher s);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fillGrid();
    void clearEntry();
    QString module() const;
    Mode m_mode;
    QGroupBox* m_entry;
    QComboBox *m_course, *m_sem, *m_student, *m_book;
    QLineEdit *m_number, *m_mrp, *m_charge, *m_extra, *m_deposit, *m_remark;
    QLineEdit *m_refund, *m_returnRemark;
    ui::DateEdit *m_date, *m_lineDate, *m_returnDate;
    QLabel* m_total;
    QTableWidget* m_grid;
    PickList *m_studentList, *m_bookList;
    QPushButton* m_loadButton;
    qint64 m_id = 0;
    qint64 m_semId = 0;
    bool m_isNew = false;
    QList<BankLine> m_lines; // issue: the open lines on screen; return: every line
};

class frmBookBankIssue : public BookBankScreen {
    Q_OBJECT
public:
    explicit frmBookBankIssue(QWidget* parent = nullptr) : BookBankScreen(Mode::Issue, parent) {}
};
class frmBookBankReturn : public BookBankScreen {
    Q_OBJECT
public:
    explicit frmBookBankReturn(QWidget* parent = nullptr) : BookBankScreen(Mode::Return, parent) {}
};

} // namespace telvo::library
