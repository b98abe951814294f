#include "exams/Screens.h"

#include "exams/AnnualMarksReport.h"
#include "exams/frmExamMaster.h"
#include "exams/frmPaperMaster.h"
#include "exams/frmStudentMarks.h"
#include "exams/rptStudentMarksAnnual.h"
#include "platform/core/Rights.h"
#include "platform/ui/ScreenRegistry.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <map>

namespace telvo::exams {

namespace {

// A menu entry's screen: the menu has asked the right its entry names.
template <class Screen> ui::ScreenRegistry::Opener opener(const QString& windowName) {
    return ui::openerOf<Screen>(windowName);
}

} // namespace

void registerScreens() {
    auto& r = ui::ScreenRegistry::instance();
    r.add(QStringLiteral("frmPaperMaster"), opener<frmPaperMaster>(QStringLiteral("frmPaperMaster")));
    r.add(QStringLiteral("frmExamMaster"), opener<frmExamMaster>(QStringLiteral("frmExamMaster")));
    r.add(QStringLiteral("frmStudentMarks"), opener<frmStudentMarks>(QStringLiteral("frmStudentMarks")));
    // No menu entry opens the annual marks report; it asks the print right of the results.
    r.add(QStringLiteral("rptStudentMarksAnnual"), [](QWidget*) {
        if (!rights::allowed(QStringLiteral("EXAM/TEST RESULT"), rights::Print, rights::kAsLastNamed))
            return;
        ui::openOnce<rptStudentMarksAnnual>(QStringLiteral("rptStudentMarksAnnual"));
    });
}

} // namespace telvo::exams
