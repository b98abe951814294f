#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::masters {

// The cities, areas, houses, checklist and sessions are one table of masters
// (AddressMasters.cpp); the session master's definition is read from it.
ui::MasterDefinition sessionDefinition();

// Cities, each with its state. F2 on the state list opens the state master;
// the list is read again (and left unpicked) when it returns.
class frmCityMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmCityMaster(QWidget* parent = nullptr);
};

// Residential areas with a detail, a distance in kilometres and a charge in rupees.
class frmAreaMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmAreaMaster(QWidget* parent = nullptr);
};

// Houses: groups of students with a capacity. Asks no rights; a duplicate-key
// failure of its save ends the program after its message.
class frmHouseMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmHouseMaster(QWidget* parent = nullptr);
};

// The admission checklist: the documents collected at admission, in serial order.
class frmCheckList : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmCheckList(QWidget* parent = nullptr);
};

} // namespace telvo::masters
