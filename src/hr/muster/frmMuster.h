#pragma once
#include "hr/muster/MusterStore.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QTableWidget;
namespace telvo::ui {
class FrozenColumnsView;
}

namespace telvo::report {
class Report;
}

namespace telvo::hr {

// The monthly attendance muster of one department: per employee a row of
// attendance codes, one a day, and under it a row of overtime hours, with the
// days counted ("Total Days"), not counted ("Less"), the Sunday figure and
// the overtime days worked out at every committed edit. Save stores the grid
// for the department and month that were loaded; Print prints what is stored.
//
// Grid: rows 0 and 1 are the headings (weekday and day number), then two rows
// per employee (codes, overtime); columns 0 to 2 running number, name,
// category, then the N days, "Sun", "Less", "Total Days", "Repno".
class frmMuster : public QWidget {
    Q_OBJECT
public:
    explicit frmMuster(QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    int days() const { return m_days; }
    QStringList codeList() const { return m_codeList; }
    int dayWidth() const { return m_dayWidth; }

    // Lays the grid out for the month and year of the lists, empty (one blank row).
    bool layoutGrid();
    // Load: refused without a department; lays out and fills the grid.
    bool loadMuster();
    // Save: refused before a Load and for a grid without employees.
    bool saveMuster();
    // Clear: lays the grid out anew; Save then waits for the next Load.
    void clearMuster();
    // The stored muster of the lists' department and month; nullopt (after a
    // message) without a department.
    std::optional<report::Report> musterPrint();
    void printMuster();

    // Why the text typed into a cell is refused (a code not set up, overtime
    // hours too large to read); empty when the cell takes it.
    QString cellRefusal(int row, int column, const QString& text) const;
    // A committed edit of a cell (a refused text is said and not taken): the overtime check in an overtime
    // row's day or "Sun" cell, then the figures of every employee worked out again.
    void commitCell(int row, int column, const QString& text);
    // Enter in a cell: to the next cell of the row, from the last column to
    // column 0 of the next row (of the same row on the last one).
    void enterPressed(int row, int column);
    // Works the figures of every employee out again (the codes read once).
    void recompute();

    // The employee's SNO carried by a codes or overtime row (0 for none).
    qint64 rowSno(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<MusterKey> chosenKey(bool quiet = false);
    void fill(const QList<MusterEmployee>& rows);
    void recompute(const CodeMap& map);
    void mergeFixedCells();
    void setCell(int row, int column, const QString& text, bool editable = true);
    QString cell(int row, int column) const;

    QComboBox* m_department;
    QComboBox* m_months;
    QComboBox* m_years;
    QTableWidget* m_grid;
    // Number, name and category stay in sight while the days scroll.
    ui::FrozenColumnsView* m_fixed = nullptr;
    int m_days = 0;
    int m_dayWidth = 700;
    QStringList m_codeList;
    bool m_merge = false;
    // The department and month the grid was loaded for: what Save writes to.
    std::optional<MusterKey> m_loaded;
};

} // namespace telvo::hr
