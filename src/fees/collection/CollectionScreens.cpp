/*
 * Registers a factory for each fee screen and report under its window name, so that a window is
 * built when its entry runs and not at registration. Each factory keeps its window in a static
 * QPointer, which Qt sets to null once the window is destroyed; showOnce reads that pointer to
 * choose between raising the open window and making a new one. The report entries share one class
 * and differ by the kind that addReport captures.
 */
#include "fees/collection/CollectionScreens.h"

#include "fees/collection/CollectionCommon.h"
#include "fees/collection/CollectionReportScreen.h"
#include "fees/collection/frmStudentFees.h"
#include "fees/collection/frmStudentFeesRefund.h"
#include "fees/collection/rptFeesExemption.h"
#include "platform/core/Dates.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/ui/ScreenRegistry.h"

#include <QDateTime>
#include <QPointer>
#include <map>

namespace telvo::fees {

namespace {
// One window per screen: a second opening brings the open one forward.
template <typename Screen, typename Make> void showOnce(QPointer<Screen>& open, Make make) {
    // Closing must destroy the window for the next opening to start afresh; one that is merely
    // hidden still counts as open.
    if (open) {
        ui::bringForward(open);
        return;
    }
    open = make();
    ui::showChild(open);
    open->setFocus();
}

// A report screen (the menu has asked the print right its entry names).
void addReport(CollectionReportScreen::Kind kind) {
    ui::ScreenRegistry::instance().add(CollectionReportScreen::windowName(kind), [kind](QWidget*) {
        // One map serves the lambdas of all kinds, so the kind is the key that keeps their windows
        // apart. A first opening adds a null pointer, and std::map never moves its entries, so the
        // reference handed to showOnce stays valid.
        static std::map<int, QPointer<CollectionReportScreen>> open;
        showOnce(open[int(kind)], [kind] { return new CollectionReportScreen(kind); });
    });
}
} // namespace

void registerCollectionScreens() {
    ui::ScreenRegistry::instance().add(QStringLiteral("frmStudentFees"), [](QWidget*) {
        static QPointer<frmStudentFees> open;
        // Read at each run of the entry, so the message also appears when the window is already
        // open and is then just brought forward.
        const QDateTime now = QDateTime::currentDateTime();
        messages().show(QStringLiteral("System Date is : ' %1 ' \n\n System Time is : ' %2 '")
                            .arg(formatDate(now.date()), formatTime(now.time())),
                        QStringLiteral("Date..."));
        showOnce(open, [] { return new frmStudentFees; });
    });
    ui::ScreenRegistry::instance().add(QStringLiteral("frmStudentFeesRefund"), [](QWidget*) {
        static QPointer<frmStudentFeesRefund> open;
        const QDateTime now = QDateTime::currentDateTime();
        messages().show(QStringLiteral("System Date is : ' %1 ' \n\n System Time is : ' %2 '")
                            .arg(formatDate(now.date()), formatTime(now.time())),
                        QStringLiteral("Date..."));
        showOnce(open, [] { return new frmStudentFeesRefund; });
    });
    ui::ScreenRegistry::instance().add(QStringLiteral("frmStudentFeesExempt"), [](QWidget*) {
        static QPointer<frmStudentFeesExempt> open;
        showOnce(open, [] { return new frmStudentFeesExempt; });
    });
    ui::ScreenRegistry::instance().add(QStringLiteral("rptFeesExemption"), [](QWidget*) {
        static QPointer<rptFeesExemption> open;
        showOnce(open, [] { return new rptFeesExemption; });
    });
    using K = CollectionReportScreen::Kind;
    addReport(K::DailySummary);
    addReport(K::DailyStaff);
    addReport(K::DayBook);
    addReport(K::LedgerHeads);
    addReport(K::FeesPaid);
    addReport(K::ClaimCertificate);
    addReport(K::LedgerShort);
}

} // namespace telvo::fees
