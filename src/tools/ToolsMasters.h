#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::tools {

// The hostel and media masters, common to all firms, each on the shared master
// screen. None of them asks a right: the menus that open them are shown per
// user type. Every save runs in one transaction with the new key taken inside
// it; a failed save is reported, rolled back and leaves the typed values; a
// type or hostel still named elsewhere is not deleted.

ui::MasterDefinition hostelTypeDefinition();
ui::MasterDefinition hostelDefinition();
ui::MasterDefinition mediaTypeDefinition();
ui::MasterDefinition mediaManagerDefinition();

// "Hostel Types...": HOSTEL_TYPE_MASTER.
class frmHostelTypes : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmHostelTypes(QWidget* parent = nullptr);
};

// "Hostel Master...": HOSTEL_MASTER with its type and seven counts.
class frmHostelMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmHostelMaster(QWidget* parent = nullptr);
};

// "Media Types...": MEDIA_TYPE_MASTER.
class frmMediaTypes : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmMediaTypes(QWidget* parent = nullptr);
};

// "Media Managers...": MEDIA_MANAGER, a medium with its type and two contacts.
class frmMediaManager : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmMediaManager(QWidget* parent = nullptr);
};

} // namespace telvo::tools
