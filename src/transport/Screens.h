#pragma once
#include "platform/ui/MasterScreen.h"

class QComboBox;

namespace telvo::transport {

// Registers the screens of this area with the screen registry, by window name.
void registerScreens();

// Fills `combo` with the current firm's sections as "class -- section", keyed
// by the section id, nothing chosen. Errors go through the error handler.
void fillFirmSections(QComboBox* combo, const QString& caption);

ui::MasterDefinition vehicleTypesDefinition();
ui::MasterDefinition driverMasterDefinition();
ui::MasterDefinition vehicleMasterDefinition();

// "Vehicle Master...": the vehicles of every firm, each carrying the firm that
// entered it; a vehicle on a schedule or assigned to a student is not deleted.
class frmVehicleMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmVehicleMaster(QWidget* parent = nullptr);
};

// "Vehicle Types...": the kinds of vehicle, common to all firms; a type that
// vehicles use is not deleted.
class frmVehicleTypes : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmVehicleTypes(QWidget* parent = nullptr);
};

// "Driver Master...": the drivers, common to all firms, each with a photo; a
// driver on a vehicle's schedule is not deleted.
class frmDriverMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmDriverMaster(QWidget* parent = nullptr);
};

} // namespace telvo::transport
