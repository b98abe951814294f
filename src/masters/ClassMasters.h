#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::masters {

// Classes (courses in the college edition) of each firm: name, code, board,
// category, fee and maximum discount. A member of the class master family.
class frmCourseMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmCourseMaster(QWidget* parent = nullptr);

protected:
    // A class needs a category chosen from the list before anything else is checked.
    bool checkBeforeSave() override;
};

// Batches: groups of students with their own timings; shared by all firms.
// A member of the class master family; Save asks the add right while adding
// and the edit right while editing.
class frmBatchMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmBatchMaster(QWidget* parent = nullptr);
};

} // namespace telvo::masters
