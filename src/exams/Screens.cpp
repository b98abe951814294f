#include "exams/Screens.h"

#include "exams/AnnualMarksReport.h"
#include "exams/frmExamMaster.h"
#include "exams/frmPaperMaster.h"
#include "exams/frmStudentMarks.h"
#include "exams/rptStudentMarksAnnual.h"
#include "platform/ui/ScreenRegistry.h"
#include "security/RoleManager.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <map>

namespace telvo::exams {

namespace {

// Opens a screen once: a second opening only brings the open one forward.
template <class Screen> void openOnce(const QString& windowName) {
    static std::map<QString, QPointer<QWidget>> open;
    QPointer<QWidget>& slot = open[windowName];
    if (slot) {
        QWidget* frame =
            qobject_cast<QMdiSubWindow*>(slot->parentWidget()) ? slot->parentWidget() : slot.data();
        frame->show();
        frame->raise();
        frame->activateWindow();
        slot->setFocus();
        return;
    }
    auto* screen = new Screen();
    slot = screen;
    ui::showChild(screen);
    screen->activateWindow();
    screen->setFocus();
}

// A menu entry's screen: the menu has asked the right its entry names.
template <class Screen> ui::ScreenRegistry::Opener opener(const QString& windowName) {
    return [windowName](QWidget*) { openOnce<Screen>(windowName); };
}

} // namespace

void registerScreens() {
    registerAnnualMarksDesign();
    auto& r = ui::ScreenRegistry::instance();
    r.add(QStringLiteral("frmPaperMaster"), opener<frmPaperMaster>(QStringLiteral("frmPaperMaster")));
    r.add(QStringLiteral("frmExamMaster"), opener<frmExamMaster>(QStringLiteral("frmExamMaster")));
    r.add(QStringLiteral("frmStudentMarks"), opener<frmStudentMarks>(QStringLiteral("frmStudentMarks")));
    // No menu entry opens the annual marks report; it asks the print right of the results.
    r.add(QStringLiteral("rptStudentMarksAnnual"), [](QWidget*) {
        if (!security::checkUserPrivilege(QStringLiteral("EXAM/TEST RESULT"), security::Print))
            return;
        openOnce<rptStudentMarksAnnual>(QStringLiteral("rptStudentMarksAnnual"));
    });
}

} // namespace telvo::exams
