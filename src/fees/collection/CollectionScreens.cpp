#include "fees/collection/CollectionScreens.h"

#include "fees/collection/CollectionCommon.h"
#include "fees/collection/CollectionReportScreen.h"
#include "fees/collection/frmStudentFees.h"
#include "platform/core/Dates.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/ui/ScreenRegistry.h"
#include "security/RoleManager.h"

#include <QDateTime>
#include <QPointer>
#include <map>

namespace telvo::fees {

namespace {
// One window per screen: a second opening brings the open one forward.
template <typename Screen, typename Make> void showOnce(QPointer<Screen>& open, Make make) {
    if (open) {
        ui::bringForward(open);
        return;
    }
    open = make();
    ui::showChild(open);
    open->setFocus();
}

// A report screen, after the print right of its menu entry when it has one.
void addReport(CollectionReportScreen::Kind kind, const QString& module) {
    ui::ScreenRegistry::instance().add(CollectionReportScreen::windowName(kind), [kind, module](QWidget*) {
        static std::map<int, QPointer<CollectionReportScreen>> open;
        if (!module.isEmpty()) {
            session().activeModuleName = module;
            if (!security::checkUserPrivilege(module, security::Print))
                return;
        }
        showOnce(open[int(kind)], [kind] { return new CollectionReportScreen(kind); });
    });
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
        showOnce(open, [] { return new frmStudentFees; });
    });
    using K = CollectionReportScreen::Kind;
    addReport(K::DailySummary, QStringLiteral("DAILY FEES COLLECTION REPORT"));
    addReport(K::DailyStaff, QString()); // opened from the daily collection's Staff button
    addReport(K::DayBook, QString());
    addReport(K::LedgerHeads, QStringLiteral("FEE REGISTER (HEADWISE)"));
    addReport(K::FeesPaid, QStringLiteral("PAID FEE (HEADWISE)"));
    addReport(K::ClaimCertificate, QStringLiteral("CLAIM CERTIFICATE"));
    addReport(K::LedgerShort, QString());
}

} // namespace telvo::fees
