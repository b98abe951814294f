#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::hr {

// The three staff masters, common to all firms, each on the shared master
// screen: designations, departments (staff groups) and recruitment types
// (with their house-rent and conveyance percentages, kept in hundredths).
// They are opened from the HRD menu (right to open asked by the menu) and
// from the buttons of the employee screen (no right asked); saving and
// deleting ask the module's own rights.

ui::MasterDefinition designationDefinition();
ui::MasterDefinition departmentDefinition();
ui::MasterDefinition recruitmentDefinition();

// "Designation Master...": DESIGNATION_MASTER.
class frmDesignationMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmDesignationMaster(QWidget* parent = nullptr);
};

// "Department/Groups...": EMPLOYEE_GROUP_MASTER; the name goes into both
// EMP_GROUP_NAME and EMP_GROUP (the muster lists read the second).
class frmEmpGroupMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmEmpGroupMaster(QWidget* parent = nullptr);
};

// "Recruitment Types...": RECRUITMENT_MASTER with "HRA % :" and "Conv % :".
// The list is in name order when the screen opens and in key order after a
// save or a delete; the read-only code field shows the picked type's key.
class frmRecruitementMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmRecruitementMaster(QWidget* parent = nullptr);
};

} // namespace telvo::hr
