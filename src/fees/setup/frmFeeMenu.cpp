/*
 * Shows a menu of four fee set-up buttons and creates the set-up screens by window name. The entry
 * table drives the menu: a click passes the entry's window name to openScreen, which checks the
 * right for its module, closes the menu and shows the screen. createSetupScreen is the shared
 * factory, used also for the two screens that have no button here.
 */
#include "fees/setup/frmFeeMenu.h"

#include "accounts/ScreenHelpers.h"
#include "fees/setup/SetupMasters.h"
#include "fees/setup/frmFeeStructure.h"
#include "fees/setup/frmFeesHeads.h"
#include "platform/core/Rights.h"

#include <QGridLayout>
#include <QPushButton>

namespace telvo::fees {

const frmFeeMenu::Entry frmFeeMenu::kEntries[4] = {
    {"cmdFeeHeads", "Fee &Heads", "FEE HEADS", "frmFeesHeads"},
    {"cmdFeestruct1", "Fee Structure (&Monthly)", "FEES STRUCTURE (MONTHLY)", "frmFeeStructure"},
    {"cmdFeeStruct2", "Fee Structure (&Annual)", "FEES STRUCTURE (ANNUAL)", "frmFeeStructureAnnual"},
    {"cmdLate", "&Late Fee Schedule", "LATE FEES SCHEDULE", "frmLateFee"},
};

// The new screen has no parent, so its lifetime is the caller's concern. A window name added to
// kEntries needs a branch here too, or nullptr comes back after the menu has already closed.
QWidget* createSetupScreen(const QString& windowName) {
    if (windowName == QLatin1String("frmFeesHeads"))
        return new frmFeesHeads(nullptr);
    if (windowName == QLatin1String("frmFeeStructure"))
        return new frmFeeStructure(nullptr);
    if (windowName == QLatin1String("frmFeeStructureAnnual"))
        return new frmFeeStructureAnnual(nullptr);
    if (windowName == QLatin1String("frmLateFee"))
        return new frmLateFee(nullptr);
    if (windowName == QLatin1String("frmStudentType"))
        return new frmStudentType(nullptr);
    if (windowName == QLatin1String("frmBankMaster"))
        return new frmBankMaster(nullptr);
    return nullptr;
}

frmFeeMenu::frmFeeMenu(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFeeMenu"));
    setWindowTitle(QString());
    auto* grid = new QGridLayout(this);
    // Fee heads and monthly on the left, late fee and annual on the right.
    const int places[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    QList<QPushButton*> order;
    for (int i = 0; i < 4; ++i) {
        const Entry& e = kEntries[i];
        auto* b = accounts::makeButton(this, QLatin1String(e.button), QString::fromUtf8(e.caption));
        b->setAutoDefault(false);
        b->setMinimumWidth(190);
        grid->addWidget(b, places[i][0], places[i][1]);
        const QString window = QLatin1String(e.window);
        connect(b, &QPushButton::clicked, this, [this, window] { openScreen(window); });
        order << b;
    }
    auto* close = accounts::makeButton(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    close->setAutoDefault(false);
    grid->addWidget(close, 2, 0, 1, 2, Qt::AlignHCenter);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    order << close;
    // Tab follows the entry table, not the grid: heads, monthly, annual, late fee, then Close.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

bool frmFeeMenu::openScreen(const QString& windowName) {
    for (const Entry& e : kEntries) {
        if (windowName != QLatin1String(e.window))
            continue;
        if (!rights::allowed(QLatin1String(e.module), rights::Open))
            return false; // the menu stays open
        // The menu runs under exec(), so it closes first; a separate window shown while a modal
        // dialog is open would get no input.
        accept();
        accounts::showSingle(windowName, [windowName] { return createSetupScreen(windowName); });
        return true;
    }
    return false;
}

} // namespace telvo::fees
