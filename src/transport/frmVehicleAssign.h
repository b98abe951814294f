#pragma once
#include "transport/Transport.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::transport {

// "Assign Vehicle to Students...": the current students of a section with
// their IN and OUT vehicles. Start loads the sheet (each student once with the
// latest assignment, or with that of an earlier date); Enter on the IN or OUT
// cell offers the firm's vehicles; Save records the changed rows as of the
// chosen date and closes.
class frmVehicleAssign : public QWidget {
    Q_OBJECT
public:
    explicit frmVehicleAssign(QWidget* parent = nullptr);

    // Start: loads the sheet of the section chosen.
    bool start();
    // Save: writes the changed rows; the screen closes after "Records Saved".
    bool onSave();
    // Takes the vehicle of the list's row into the grid's current IN or OUT cell
    // (row -1 with no vehicle clears the cell).
    bool pickVehicle(int listRow);
    // The sheet as now picked.
    const QVector<AssignRow>& rows() const { return m_rows; }
    bool isLoaded() const { return m_loaded; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void clearGrid();
    void showRow(int r);

    QVector<AssignRow> m_rows;
    bool m_loaded = false;
    QComboBox* m_section = nullptr;
    QCheckBox* m_old = nullptr;
    QComboBox* m_oldDates = nullptr;
    ui::DateEdit* m_asOn = nullptr;
    QPushButton* m_start = nullptr;
    QListWidget* m_vehicles = nullptr;
    QTableWidget* m_grid = nullptr;
};

} // namespace telvo::transport
