#pragma once
#include <QString>

class QWidget;

namespace telvo::hr {

// Registers the screens of the staff register with the screen registry, by
// window name, each opened as its menu entry opens it (the right it names
// asked first): the employee master (add), the three staff masters (open),
// the employee list (no right) and the experience certificate (print).
void registerScreens();

// Opens one of the staff masters ("frmDesignationMaster", "frmEmpGroupMaster",
// "frmRecruitementMaster") or the city master ("frmCityMaster") without a
// rights check, modeless, as the employee screen's buttons do; a master that
// is already open comes forward. Returns the screen, nullptr for an unknown name.
QWidget* openMasterUnguarded(const QString& windowName);

} // namespace telvo::hr
