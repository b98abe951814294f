/*
 * Maps window names to functions that build the master screens, and opens those screens modally or
 * modeless. Two maps are kept: a fixed one for this area and one that addListMaster fills while
 * the program runs. createMaster searches both, but registerScreens walks only the fixed one, so
 * an added master does not reach the screen registry from here.
 */
#include "masters/Screens.h"

#include "masters/AddressMasters.h"
#include "masters/ClassMasters.h"
#include "masters/SingleNameMasters.h"
#include "masters/frmSemester.h"
#include "masters/frmSessionMaster.h"
#include "platform/ui/ScreenRegistry.h"

#include "security/RoleManager.h"

#include <functional>
#include <map>
#include <memory>

namespace telvo::masters {

namespace {

using Factory = std::function<ui::MasterScreen*(QWidget* parent)>;

template <class Screen> Factory make() {
    return [](QWidget* parent) -> ui::MasterScreen* { return new Screen(parent); };
}

struct Entry {
    Factory factory;
    // Read only by the function registerScreens hands to the registry; createMaster and
    // openMasterForList ignore it, so frmSemester opened from a list is modal.
    bool modeless = false;
};

const std::map<QString, Entry>& screens() {
    static const std::map<QString, Entry> all{
        {QStringLiteral("frmCastMaster"), {make<frmCastMaster>()}},
        {QStringLiteral("frmLanguageMaster"), {make<frmLanguageMaster>()}},
        {QStringLiteral("frmNationalityMaster"), {make<frmNationalityMaster>()}},
        {QStringLiteral("frmReligionMaster"), {make<frmReligionMaster>()}},
        {QStringLiteral("frmStateMaster"), {make<frmStateMaster>()}},
        {QStringLiteral("frmCourseCategoryMaster"), {make<frmCourseCategoryMaster>(), true}},
        {QStringLiteral("frmCourseMaster"), {make<frmCourseMaster>()}},
        {QStringLiteral("frmSemester"), {make<frmSemester>(), true}},
        {QStringLiteral("frmSessionMaster"), {make<frmSessionMaster>()}},
        {QStringLiteral("frmBatchMaster"), {make<frmBatchMaster>()}},
        {QStringLiteral("frmCheckList"), {make<frmCheckList>(), true}},
        {QStringLiteral("frmHouseMaster"), {make<frmHouseMaster>()}},
        {QStringLiteral("frmCityMaster"), {make<frmCityMaster>()}},
        {QStringLiteral("frmAreaMaster"), {make<frmAreaMaster>()}},
    };
    return all;
}

std::map<QString, Factory>& laterMasters() {
    static std::map<QString, Factory> added;
    return added;
}

} // namespace

void addListMaster(const QString& windowName, std::function<ui::MasterScreen*(QWidget* parent)> factory) {
    // Adding a name twice keeps the later factory.
    laterMasters()[windowName] = std::move(factory);
}

ui::MasterScreen* createMaster(const QString& windowName, QWidget* parent) {
    // Added masters come first, so one under the same name as a fixed screen replaces it here.
    if (const auto later = laterMasters().find(windowName); later != laterMasters().end())
        return later->second(parent);
    const auto it = screens().find(windowName);
    return it == screens().end() ? nullptr : it->second.factory(parent);
}

bool openMasterForList(const QString& windowName, QWidget* owner) {
    // The screen may have an owner as parent yet is deleted here on return; a deleted Qt child
    // leaves its parent's list, so it is not deleted twice.
    std::unique_ptr<ui::MasterScreen> screen(createMaster(windowName, owner));
    if (!screen)
        return false;
    screen->exec();
    return true;
}

void registerScreens() {
    security::installRightsCheck();
    for (const auto& [name, entry] : screens()) {
        ui::ScreenRegistry::instance().add(name, [entry = entry](QWidget* main) {
            if (entry.modeless) {
                // No parent and no unique_ptr: the call returns while the window is still open,
                // and WA_DeleteOnClose frees it when it closes.
                ui::MasterScreen* screen = entry.factory(nullptr);
                screen->setAttribute(Qt::WA_DeleteOnClose);
                ui::showChild(screen);
                screen->activateWindow();
                screen->setFocus();
                return;
            }
            std::unique_ptr<ui::MasterScreen> screen(entry.factory(main));
            screen->exec();
        });
    }
}

} // namespace telvo::masters
