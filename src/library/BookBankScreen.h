#pragma once
#include "library/BookBankWriter.h"
#include "library/PickList.h"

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
class EntryToolbar;
} // namespace telvo::ui

namespace telvo::library {

// The book bank issue screen ("Book Bank Issue...") and return screen ("Book
// Bank Return..."), one class with the mode as data. A voucher is begun with
// Add (issue) or found with Load; the issue lends copies line by line (Ins),
// the return writes the return date, refund and remark into the grid row
// chosen by a click (Ins) and saves the rows. The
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
    // The grid's Down key on the issue screen: an empty row after a last row that holds a copy.
    bool addEmptyRow();
    // A click on a grid row of the return screen: the row is chosen and its refund (deposit less the
    // charge) proposed.
    void chooseRow(int row);
    // Ins of the return screen: the return date, refund and remark in the boxes go into the chosen row;
    // an emptied return date clears a recorded return.
    bool insertReturn();
    // The totals of the return screen (deposit, charge kept, refund, balance).
    struct Totals {
        Money deposit, charge, refund, balance;
    };
    Totals totals() const;

    QTableWidget* grid() const { return m_grid; }
    // The grid's rows as lines; an empty row (no copy) has accessionNo 0 and is never saved.
    const QList<BankLine>& lines() const { return m_lines; }
    qint64 voucherId() const { return m_id; }
    PickList* studentList() const { return m_studentList; }
    PickList* copyList() const { return m_bookList; }

    // Tests answer the voucher search here instead of the dialog.
    using Searcher = std::function<qint64()>;
    static void setSearcher(Searcher s);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fillGrid();
    void clearEntry();
    void clearVoucher();
    void showTotals();
    void setTabOrder();
    QList<BankLine> linesToSave() const;
    // After a new voucher's save: says which number it was given when not the one shown.
    void tellNumberGiven(qint64 id, const QString& shown);
    QString module() const;
    Mode m_mode;
    QGroupBox* m_entry;
    QComboBox *m_course, *m_sem, *m_student, *m_book;
    QLineEdit *m_number, *m_mrp, *m_charge, *m_extra, *m_deposit, *m_remark;
    QLineEdit* m_refund;
    ui::DateEdit *m_date, *m_lineDate, *m_returnDate;
    QLabel *m_total, *m_chargeTotal, *m_refundTotal, *m_balanceTotal;
    QTableWidget* m_grid;
    PickList *m_studentList, *m_bookList;
    QPushButton *m_loadButton, *m_insert;
    ui::EntryToolbar* m_toolbar;
    qint64 m_id = 0;
    QString m_stamp; // the loaded voucher's stamp, handed back on save
    qint64 m_semId = 0;
    bool m_isNew = false;
    int m_chosenRow = -1;    // the return screen's chosen row, -1 for none
    QList<BankLine> m_lines; // issue: the open lines on screen; return: every line
    // Issue: the deposits of the loaded voucher's returned lines, which its
    // AMOUNT keeps beside the open lines (the total shown counts them too).
    Money m_returnedDeposits;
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
