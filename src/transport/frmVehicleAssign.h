#pragma once
#include "transport/SectionSheet.h"
#include "transport/Transport.h"

class QCheckBox;
class QListWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::transport {

// "Assign Vehicle to Students...": the current students of a section with
// their IN and OUT vehicles. Start loads the sheet (each student once with the
// latest assignment, or with that of an earlier date); Enter on the IN or OUT
// cell offers the firm's vehicles; Save records the changed rows as of the
// chosen date.
class frmVehicleAssign : public SectionSheet {
    Q_OBJECT
public:
    explicit frmVehicleAssign(QWidget* parent = nullptr);

    // Takes the vehicle of the list's row into the grid's current IN or OUT cell
    // (row -1 with no vehicle clears the cell).
    bool pickVehicle(int listRow);
    // The sheet as now picked.
    const QVector<AssignRow>& rows() const { return m_rows; }

protected:
    bool readyToLoad() override;
    void clearSheet() override;
    void loadSheet(qint64 section) override;
    void saveSheet(qint64 section) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRow(int r);

    QVector<AssignRow> m_rows;
    std::optional<QDate> m_onDate;
    QCheckBox* m_old = nullptr;
    QComboBox* m_oldDates = nullptr;
    ui::DateEdit* m_asOn = nullptr;
    QListWidget* m_vehicles = nullptr;
};

} // namespace telvo::transport
