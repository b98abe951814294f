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

// A menu entry: the right to open asked first, then the screen.
template <class Screen> ui::ScreenRegistry::Opener guarded(const QString& windowName, const QString& module) {
    return [windowName, module](QWidget*) {
        if (!security::checkUserPrivilege(module, security::Open))
            return;
        openOnce<Screen>(windowName);
    };
}

} // namespace

void registerScreens() {
    registerAnnualMarksDesign();
    auto& r = ui::ScreenRegistry::instance();
    r.add(QStringLiteral("frmPaperMaster"),
          guarded<frmPaperMaster>(QStringLiteral("frmPaperMaster"), QStringLiteral("PAPER MASTER")));
    r.add(QStringLiteral("frmExamMaster"),
          guarded<frmExamMaster>(QStringLiteral("frmExamMaster"), QStringLiteral("EXAM MASTER")));
    r.add(QStringLiteral("frmStudentMarks"),
          guarded<frmStudentMarks>(QStringLiteral("frmStudentMarks"), QStringLiteral("EXAM/TEST RESULT")));
    // No menu entry opens the annual marks report; it asks the print right of the results.
    r.add(QStringLiteral("rptStudentMarksAnnual"), [](QWidget*) {
        if (!security::checkUserPrivilege(QStringLiteral("EXAM/TEST RESULT"), security::Print))
            return;
        openOnce<rptStudentMarksAnnual>(QStringLiteral("rptStudentMarksAnnual"));
    });
}

} // namespace telvo::exams
