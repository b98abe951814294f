#include "students/Screens.h"

#include "platform/ui/ScreenRegistry.h"
#include "students/StudentReports.h"
#include "students/frmStudentImages.h"
#include "students/frmStudentSchool.h"
#include "students/frmStudentSemSchool.h"
#include "students/rptPhoto.h"
#include "students/rptStudentBday.h"
#include "students/rptStudentCard.h"
#include "students/rptStudentDocs.h"
#include "students/rptStudentList.h"

#include <QPointer>
#include <map>

namespace telvo::students {

namespace {

// The opener of a screen: the menu has asked the right its entry names; a
// screen opened from a button of another screen asks none.
template <class Screen> ui::ScreenRegistry::Opener opener(const QString& windowName) {
    return ui::openerOf<Screen>(windowName);
}

} // namespace

void registerScreens() {
    registerStudentDesigns();
    auto& r = ui::ScreenRegistry::instance();
    r.add(QStringLiteral("frmStudentSchool"), opener<frmStudentSchool>(QStringLiteral("frmStudentSchool")));
    r.add(QStringLiteral("frmStudentRecords"),
          opener<frmStudentRecords>(QStringLiteral("frmStudentRecords")));
    r.add(QStringLiteral("frmStudentSemSchool"),
          opener<frmStudentSemSchool>(QStringLiteral("frmStudentSemSchool")));
    r.add(QStringLiteral("frmStudentSemChange"),
          opener<frmStudentSemChange>(QStringLiteral("frmStudentSemChange")));
    r.add(QStringLiteral("frmStudentImages"), opener<frmStudentImages>(QStringLiteral("frmStudentImages")));
    r.add(QStringLiteral("rptStudentList"), opener<rptStudentList>(QStringLiteral("rptStudentList")));
    r.add(QStringLiteral("rptStudentDocs"), opener<rptStudentDocs>(QStringLiteral("rptStudentDocs")));
    r.add(QStringLiteral("rptStudentCard"), opener<rptStudentCard>(QStringLiteral("rptStudentCard")));
    r.add(QStringLiteral("rptStudentListShort"),
          opener<rptStudentListShort>(QStringLiteral("rptStudentListShort")));
    r.add(QStringLiteral("rptStudentListAF"), opener<rptStudentListAF>(QStringLiteral("rptStudentListAF")));
    r.add(QStringLiteral("rptStudentBday"), opener<rptStudentBday>(QStringLiteral("rptStudentBday")));
    r.add(QStringLiteral("rptPhoto"), opener<rptPhoto>(QStringLiteral("rptPhoto")));
}

} // namespace telvo::students
