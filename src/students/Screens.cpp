#include "students/Screens.h"

#include "platform/ui/ScreenRegistry.h"
#include "students/CertificateQueries.h"
#include "students/StudentReports.h"
#include "students/frmCertificateSearch.h"
#include "students/frmStudentImages.h"
#include "students/frmStudentNew.h"
#include "students/frmStudentReAdmissionSchool.h"
#include "students/frmStudentSchool.h"
#include "students/frmStudentSemSchool.h"
#include "students/frmStudentTC.h"
#include "students/rptPhoto.h"
#include "students/rptStudentBday.h"
#include "students/rptStudentCard.h"
#include "students/rptStudentDocs.h"
#include "students/rptStudentList.h"
#include "students/rptStudentRegister.h"

#include <QPointer>
#include <QScreen>
#include <map>

namespace telvo::students {

namespace {

// The opener of a screen: the menu has asked the right its entry names; a
// screen opened from a button of another screen asks none.
template <class Screen> ui::ScreenRegistry::Opener opener(const QString& windowName) {
    return ui::openerOf<Screen>(windowName);
}

// A certificate search opened from the menu is a window of its own, not
// modal, one at a time.
template <class Dialog> ui::ScreenRegistry::Opener dialogOpener() {
    return [](QWidget* mainWindow) {
        static QPointer<QWidget> open;
        if (open) {
            ui::bringForward(open);
            return;
        }
        auto* d = new Dialog(mainWindow);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->setModal(false);
        open = d;
        d->show();
        d->activateWindow();
    };
}

// A screen the menu shows modally, as a window of its own centred on the
// desktop (its title bar never above the top), deleted when closed.
void showModal(QWidget* s) {
    s->setWindowFlag(Qt::Window);
    s->setAttribute(Qt::WA_DeleteOnClose);
    s->setWindowModality(Qt::ApplicationModal);
    s->show();
    if (const QScreen* screen = s->screen()) {
        const QRect area = screen->availableGeometry();
        QRect frame = s->frameGeometry();
        frame.moveCenter(area.center());
        if (frame.top() < area.top())
            frame.moveTop(area.top());
        s->move(frame.topLeft());
    }
    s->activateWindow();
}

} // namespace

void registerScreens() {
    auto& r = ui::ScreenRegistry::instance();
    r.add(QStringLiteral("frmStudentSchool"), opener<frmStudentSchool>(QStringLiteral("frmStudentSchool")));
    r.add(QStringLiteral("frmStudentNew"), opener<frmStudentNew>(QStringLiteral("frmStudentNew")));
    r.add(QStringLiteral("frmStudentRecords"),
          opener<frmStudentRecords>(QStringLiteral("frmStudentRecords")));
    r.add(QStringLiteral("frmStudentSemSchool"),
          opener<frmStudentSemSchool>(QStringLiteral("frmStudentSemSchool")));
    r.add(QStringLiteral("frmStudentSemChange"),
          opener<frmStudentSemChange>(QStringLiteral("frmStudentSemChange")));
    // The college edition of the admission screen: the same class with the
    // college's data, shown modally as a window of its own.
    r.add(QStringLiteral("frmStudentMaster"), [](QWidget* mainWindow) {
        auto* s = new frmStudentSchool(AdmissionEdition::college_(), mainWindow);
        s->setWindowFlag(Qt::Window);
        s->setAttribute(Qt::WA_DeleteOnClose);
        s->setWindowModality(Qt::ApplicationModal);
        s->show();
        // Centred on the desktop, its title bar never above the top.
        if (const QScreen* screen = s->screen()) {
            const QRect area = screen->availableGeometry();
            QRect frame = s->frameGeometry();
            frame.moveCenter(area.center());
            if (frame.top() < area.top())
                frame.moveTop(area.top());
            s->move(frame.topLeft());
        }
        s->activateWindow();
    });
    // The re-admission screen of either edition: one class, shown modally.
    for (const ReadmissionEdition& e : {ReadmissionEdition::school(), ReadmissionEdition::college_()})
        r.add(e.windowName,
              [e](QWidget* mainWindow) { showModal(new frmStudentReAdmissionSchool(e, mainWindow)); });
    r.add(QStringLiteral("frmStudentImages"), opener<frmStudentImages>(QStringLiteral("frmStudentImages")));
    r.add(QStringLiteral("rptStudentList"), opener<rptStudentList>(QStringLiteral("rptStudentList")));
    r.add(QStringLiteral("rptStudentDocs"), opener<rptStudentDocs>(QStringLiteral("rptStudentDocs")));
    r.add(QStringLiteral("rptStudentCard"), opener<rptStudentCard>(QStringLiteral("rptStudentCard")));
    r.add(QStringLiteral("rptStudentListShort"),
          opener<rptStudentListShort>(QStringLiteral("rptStudentListShort")));
    r.add(QStringLiteral("rptStudentListAF"), opener<rptStudentListAF>(QStringLiteral("rptStudentListAF")));
    r.add(QStringLiteral("rptStudentBday"), opener<rptStudentBday>(QStringLiteral("rptStudentBday")));
    r.add(QStringLiteral("rptPhoto"), opener<rptPhoto>(QStringLiteral("rptPhoto")));
    r.add(QStringLiteral("frmStudentTC"), opener<frmStudentTC>(QStringLiteral("frmStudentTC")));
    r.add(QStringLiteral("frmStudentSearchTC"), dialogOpener<frmStudentSearchTC>());
    r.add(QStringLiteral("frmStudentSearchCC"), dialogOpener<frmStudentSearchCC>());
    r.add(QStringLiteral("rptStudentRegister"),
          opener<rptStudentRegister>(QStringLiteral("rptStudentRegister")));
    r.add(QStringLiteral("rptStudentTC"), opener<rptStudentTC>(QStringLiteral("rptStudentTC")));
}

} // namespace telvo::students
