#include "students/Screens.h"

#include "platform/ui/ScreenRegistry.h"
#include "security/RoleManager.h"
#include "students/StudentReports.h"
#include "students/frmStudentImages.h"
#include "students/frmStudentSchool.h"
#include "students/rptPhoto.h"
#include "students/rptStudentBday.h"
#include "students/rptStudentCard.h"
#include "students/rptStudentDocs.h"
#include "students/rptStudentList.h"

#include <QPointer>
#include <map>

namespace telvo::students {

namespace {

// Opens a screen once: a second opening only brings the open one forward.
template <class Screen> void openOnce(const QString& windowName) {
    static std::map<QString, QPointer<QWidget>> open;
    QPointer<QWidget>& slot = open[windowName];
    if (slot) {
        ui::bringForward(slot);
        return;
    }
    auto* screen = new Screen();
    slot = screen;
    ui::showChild(screen);
    screen->setFocus();
}

// A menu entry: the right asked first (module name, action), then the screen.
// The menu has set the module name the refusal log shows.
template <class Screen>
ui::ScreenRegistry::Opener guarded(const QString& windowName, const QString& module, int action) {
    return [windowName, module, action](QWidget*) {
        if (!security::checkUserPrivilege(module, action))
            return;
        openOnce<Screen>(windowName);
    };
}

// A screen opened from a button of another screen: no right of its own.
template <class Screen> ui::ScreenRegistry::Opener unguarded(const QString& windowName) {
    return [windowName](QWidget*) { openOnce<Screen>(windowName); };
}

} // namespace

void registerScreens() {
    registerStudentDesigns();
    auto& r = ui::ScreenRegistry::instance();
    r.add(QStringLiteral("frmStudentSchool"),
          guarded<frmStudentSchool>(QStringLiteral("frmStudentSchool"), QStringLiteral("STUDENT ADMISSION"),
                                    security::Open));
    r.add(QStringLiteral("frmStudentImages"),
          guarded<frmStudentImages>(QStringLiteral("frmStudentImages"), QStringLiteral("STUDENT IMAGES"),
                                    security::Open));
    r.add(QStringLiteral("rptStudentList"),
          guarded<rptStudentList>(QStringLiteral("rptStudentList"), QStringLiteral("STUDENT LIST"),
                                  security::Print));
    r.add(QStringLiteral("rptStudentDocs"),
          guarded<rptStudentDocs>(QStringLiteral("rptStudentDocs"), QStringLiteral("STUDENT DOCUMENTS"),
                                  security::Print));
    r.add(QStringLiteral("rptStudentCard"),
          guarded<rptStudentCard>(QStringLiteral("rptStudentCard"), QStringLiteral("STUDENT I-CARD"),
                                  security::Print));
    r.add(QStringLiteral("rptStudentListShort"),
          unguarded<rptStudentListShort>(QStringLiteral("rptStudentListShort")));
    r.add(QStringLiteral("rptStudentListAF"),
          unguarded<rptStudentListAF>(QStringLiteral("rptStudentListAF")));
    r.add(QStringLiteral("rptStudentBday"), unguarded<rptStudentBday>(QStringLiteral("rptStudentBday")));
    r.add(QStringLiteral("rptPhoto"), unguarded<rptPhoto>(QStringLiteral("rptPhoto")));
}

} // namespace telvo::students
