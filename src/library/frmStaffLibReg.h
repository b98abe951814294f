#pragma once
#include "library/StaffMembership.h"

#include <QWidget>

class QTableWidget;

namespace telvo::library {

// "Staff Library Registration...": every employee on one grid with his library
// membership; prefix, number, date and the two fees are typed into the grid's
// cells and "Save Changes" writes the rows edited since the load through the
// staff membership writer. The grid is the form: there is no toolbar.
class frmStaffLibReg : public QWidget {
    Q_OBJECT
public:
    explicit frmStaffLibReg(QWidget* parent = nullptr);

    // Refresh: the grid read again; edits not yet saved are dropped.
    void FillGrid();
    // Save Changes: false when nothing was written.
    bool SaveData();
    QTableWidget* grid() const { return m_grid; }
    const QList<StaffMemberRow>& rows() const { return m_rows; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showRows();
    QTableWidget* m_grid;
    QList<StaffMemberRow> m_rows;
    bool m_filling = false;
};

} // namespace telvo::library
