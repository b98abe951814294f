#pragma once
#include "hr/payroll/PayrollStore.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
class GridCellEditing;
} // namespace telvo::ui

namespace telvo::hr {

// The month's salary sheet of one recruitment type: Ok shows the stored sheet
// or works out a new one from the employees' pay, the muster and the
// advances; cells that take typing are corrected, Refresh Totals works the
// rows out again, Save and Exit stores the sheet with its postings.
// The salary addition is the same screen in its addition mode: it lists the
// active employees of a generated month without a row and adds theirs.
class frmPayGeneration : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Generation, Addition };
    explicit frmPayGeneration(QWidget* parent = nullptr) : frmPayGeneration(Mode::Generation, parent) {}
    frmPayGeneration(Mode mode, QWidget* parent);

    // The grid's columns.
    enum Column {
        ColSerial = 0,
        ColSno,
        ColName,
        ColBasic,
        ColHra,
        ColCa,
        ColReward,
        ColOtPay,
        ColOtAdvance,
        ColTotal,
        ColDays,
        ColPresent,
        ColBasicNew,
        ColHraNew,
        ColCaNew,
        ColRewardNew,
        ColOtPayNew,
        ColOtAdvanceNew,
        ColTotalNew,
        ColIncomeTax,
        ColProvidentFund,
        ColAdvance,
        ColPenalty,
        ColDeduction,
        ColGross,
        ColGrossNew,
        ColRemark,
        ColumnCount
    };
    static bool isEditable(int column);

    QTableWidget* grid() const { return m_grid; }
    ui::GridCellEditing* cellEditing() const { return m_editing; }
    bool sheetShown() const { return m_shown; }

    // The month picker left: the days of the month into the days box.
    void monthLeft();
    // A recruitment type chosen: its active employees into the employee list.
    void recruitmentChosen();
    // An employee chosen: the grid's current row moves to his row.
    void employeeChosen();
    // Ok: checks the days, locks the selection and fills the sheet.
    bool ok();
    // Refresh Totals: every row worked out again from its cells; false (with
    // the message shown and the cell made current) when a cell or row is refused.
    bool refreshTotals();
    // Why `text` typed into a cell is refused (empty: taken).
    QString cellRefusal(int row, int column, const QString& text) const;
    // Save and Exit: stores the sheet (or the addition) and closes.
    bool saveAndExit();
    // Delete on a row: asks, then removes it from the grid.
    void deleteRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Every editable cell as its typing checks it; false, with the first
    // refusal shown and its cell made current, when one is refused.
    bool cellsTaken();
    void clearGrid();
    void showRows(const QList<SalaryRow>& rows);
    SalaryRow rowAt(int row) const;
    void writeRow(int row, const SalaryRow& r);
    QList<SalaryRow> gridRows() const;
    SheetKey key() const;

    Mode m_mode;
    ui::DateEdit* m_month;
    QLineEdit* m_days;
    QComboBox* m_recruitment;
    QComboBox* m_employee;
    QPushButton* m_ok;
    QTableWidget* m_grid;
    ui::GridCellEditing* m_editing;
    QProgressBar* m_progress;
    bool m_shown = false;
    int m_monthDays = 0; // taken at Ok
    qint64 m_recrId = 0; // taken at Ok
    QDate m_date;        // taken at Ok
    SalarySheet m_sheet; // the employees loaded
};

// The salary addition: the pay generation screen in its addition mode.
class frmPayAddition : public frmPayGeneration {
    Q_OBJECT
public:
    explicit frmPayAddition(QWidget* parent = nullptr) : frmPayGeneration(Mode::Addition, parent) {}
};

} // namespace telvo::hr
