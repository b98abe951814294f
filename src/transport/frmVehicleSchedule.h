#pragma once
#include "transport/Transport.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimeEdit;

namespace telvo::ui {
class DateEdit;
class MasterAdd;
class PickList;
} // namespace telvo::ui

namespace telvo::transport {

// "Daily Transportation Schedule...": the firm's trips day by day. The list
// shows the saved days; a day is loaded into the grid, trips are appended by
// Insert (vehicle and driver picked on the type-ahead lists), and Save writes
// the day whole. Delete removes the day's last trip.
class frmVehicleSchedule : public QWidget {
    Q_OBJECT
public:
    explicit frmVehicleSchedule(QWidget* parent = nullptr);

    void onLoad();
    void onAdd();
    void onEdit();
    bool onSave();
    bool onDelete();
    void onClose();
    // The list of saved days: all, or the search date's (Fill).
    void fillDays(bool searchDateOnly = false);
    // Loads the day of the list's row into the grid.
    bool showDay(int listRow);
    // Appends the entry fields as a trip (Insert).
    bool insertTrip();
    // The type-ahead searches of the vehicle and driver fields (Enter).
    bool findVehicle();
    bool findDriver();
    // The trips of the grid.
    QVector<Trip> trips() const;
    // A count cell's value: as stored while the cell shows it, else as typed.
    double countInCell(int row, int column) const;

    bool isEntering() const { return m_mode != Mode::Idle; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Mode { Idle, New, Edit };
    void setMode(Mode m);
    void clearGrid();
    void appendTrip(const Trip& t);
    void fillVehicles();
    void fillDrivers();
    void resetTimes();
    // Whether every trip's counts read as figures; the first that does not is refused in its cell.
    bool countCellsTaken();
    void openMaster(const QString& windowName);

    Mode m_mode = Mode::Idle;
    std::optional<ScheduleDay> m_loaded; // the day shown, as read
    QString m_reload;                    // "Vehicle" / "Driver": refilled on activation
    ui::MasterAdd *m_vehicleAdd = nullptr, *m_driverAdd = nullptr; // "+" and F2 beside the lists

    QGroupBox* m_existing = nullptr;
    QGroupBox* m_entry = nullptr;
    ui::DateEdit* m_search = nullptr;
    QTableWidget* m_days = nullptr;
    ui::DateEdit* m_date = nullptr;
    QComboBox* m_vehicle = nullptr;
    QComboBox* m_driver = nullptr;
    QTimeEdit* m_depart = nullptr;
    QTimeEdit* m_actualDepart = nullptr;
    QTimeEdit* m_arrival = nullptr;
    QTimeEdit* m_actualArrival = nullptr;
    QLineEdit* m_passengers = nullptr;
    QLineEdit* m_presence = nullptr;
    QLineEdit* m_remark = nullptr;
    QTableWidget* m_grid = nullptr;
    ui::PickList* m_vehicleList = nullptr;
    ui::PickList* m_driverList = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace telvo::transport
