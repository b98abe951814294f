#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace telvo::ui {
class MasterScreen;
}

namespace telvo::masters {

// Lets a later area offer one of its masters to the lists of this area's
// users (F2 on a list): createMaster and openMasterForList then know it.
void addListMaster(const QString& windowName, std::function<ui::MasterScreen*(QWidget* parent)> factory);

// Makes the master screen of a window name ("frmCityMaster"), or nullptr.
ui::MasterScreen* createMaster(const QString& windowName, QWidget* parent = nullptr);

// Registers the screens of this area with the screen registry, by window name,
// each opened as its menu entry opens it (the right to open asked first), and
// installs the program's rights check (security::installRightsCheck).
void registerScreens();

// Opens a master modally over a list that offers its entries (F2 on the list,
// or a list found empty as its screen loads), without a rights check; the
// caller fills its list again afterwards. Returns false for an unknown name.
bool openMasterForList(const QString& windowName, QWidget* owner);

} // namespace telvo::masters
