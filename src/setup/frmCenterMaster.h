#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::setup {

// The study centers, shared by all firms: code, name and telephone. A member
// of the class master family; Save asks only the add right of "CENTER MASTER".
// A center that enrolments name is not deleted.
class frmCenterMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmCenterMaster(QWidget* parent = nullptr);

protected:
    // Keeps CENTER_CODE_NUM (the order of the admission screen's center list)
    // as the number the code begins with.
    bool checkBeforeSave() override;
};

} // namespace telvo::setup
