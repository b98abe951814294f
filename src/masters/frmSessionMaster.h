#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::masters {

// Academic sessions, shared by all firms, each naming its financial year (the
// year's name is stored, as the list shows it).
class frmSessionMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmSessionMaster(QWidget* parent = nullptr);
};

} // namespace telvo::masters
