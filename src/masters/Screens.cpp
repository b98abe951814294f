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
    QString module; // the right to open asked by the menu; "" asks none
    bool modeless = false;
};

const std::map<QString, Entry>& screens() {
    static const std::map<QString, Entry> all{
        {QStringLiteral("frmCastMaster"), {make<frmCastMaster>(), QStringLiteral("CAST MASTER")}},
        {QStringLiteral("frmLanguageMaster"), {make<frmLanguageMaster>(), QStringLiteral("LANGUAGE MASTER")}},
        {QStringLiteral("frmNationalityMaster"),
         {make<frmNationalityMaster>(), QStringLiteral("COUNTRY MASTER")}},
        {QStringLiteral("frmReligionMaster"), {make<frmReligionMaster>(), QString()}},
        {QStringLiteral("frmStateMaster"), {make<frmStateMaster>(), QStringLiteral("STATE MASTER")}},
        {QStringLiteral("frmCourseCategoryMaster"),
         {make<frmCourseCategoryMaster>(), QStringLiteral("CATEGORY MASTER"), true}},
        {QStringLiteral("frmCourseMaster"), {make<frmCourseMaster>(), QStringLiteral("CLASS/COURSE MASTER")}},
        {QStringLiteral("frmSemester"), {make<frmSemester>(), QStringLiteral("SECTION/SEM MASTER"), true}},
        {QStringLiteral("frmSessionMaster"), {make<frmSessionMaster>(), QStringLiteral("SESSION MASTER")}},
        {QStringLiteral("frmBatchMaster"), {make<frmBatchMaster>(), QStringLiteral("BATCH MASTER")}},
        {QStringLiteral("frmCheckList"), {make<frmCheckList>(), QStringLiteral("CHECK LIST"), true}},
        {QStringLiteral("frmHouseMaster"), {make<frmHouseMaster>(), QString()}},
        {QStringLiteral("frmCityMaster"), {make<frmCityMaster>(), QStringLiteral("CITY MASTER")}},
        {QStringLiteral("frmAreaMaster"), {make<frmAreaMaster>(), QStringLiteral("AREA MASTER")}},
    };
    return all;
}

void installRightsCheck() {
    ui::MasterScreen::setRightsCheck([](const QString& module, int action) {
        return security::checkUserPrivilege(module, action, false);
    });
}

} // namespace

ui::MasterScreen* createMaster(const QString& windowName, QWidget* parent) {
    const auto it = screens().find(windowName);
    return it == screens().end() ? nullptr : it->second.factory(parent);
}

bool openMasterForList(const QString& windowName, QWidget* owner) {
    std::unique_ptr<ui::MasterScreen> screen(createMaster(windowName, owner));
    if (!screen)
        return false;
    screen->exec();
    return true;
}

void registerScreens() {
    installRightsCheck();
    for (const auto& [name, entry] : screens()) {
        ui::ScreenRegistry::instance().add(name, [entry](QWidget* main) {
            if (!entry.module.isEmpty() && !ui::MasterScreen::checkRight(entry.module, security::Open))
                return;
            if (entry.modeless) {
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
