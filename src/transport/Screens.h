#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::transport {

// Registers the screens of this area with the screen registry, by window name.
void registerScreens();

ui::MasterDefinition vehicleTypesDefinition();
ui::MasterDefinition driverMasterDefinition();

// "Vehicle Types...": the kinds of vehicle, common to all firms; a type that
// vehicles use is not deleted.
class frmVehicleTypes : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmVehicleTypes(QWidget* parent = nullptr);
};

// "Driver Master...": the drivers, common to all firms; a driver on a
// vehicle's schedule is not deleted.
class frmDriverMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmDriverMaster(QWidget* parent = nullptr);
};

} // namespace telvo::transport
