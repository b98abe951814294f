#include "fees/collection/CollectionScreens.h"

#include "fees/collection/CollectionCommon.h"
#include "fees/collection/frmStudentFees.h"
#include "platform/core/Dates.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/ui/ScreenRegistry.h"
#include "security/RoleManager.h"

#include <QDateTime>
#include <QPointer>

namespace telvo::fees {

namespace {
// One window per screen: a second opening brings the open one forward.
template <typename Screen> void showOnce(QPointer<Screen>& open) {
    if (open) {
        open->raise();
        open->activateWindow();
        open->setFocus();
        return;
    }
    open = new Screen;
    ui::showChild(open);
    open->setFocus();
}
} // namespace

void registerCollectionScreens() {
    ui::ScreenRegistry::instance().add(QStringLiteral("frmStudentFees"), [](QWidget*) {
        static QPointer<frmStudentFees> open;
        session().activeModuleName = kFeesCollectionModule;
        if (!security::checkUserPrivilege(kFeesCollectionModule, security::Open))
            return;
        const QDateTime now = QDateTime::currentDateTime();
        messages().show(QStringLiteral("System Date is : ' %1 ' \n\n System Time is : ' %2 '")
                            .arg(formatDate(now.date()), formatTime(now.time())),
                        QStringLiteral("Date..."));
        showOnce(open);
    });
}

} // namespace telvo::fees
