#include "library/Screens.h"

#include "library/AccessionRegisterScreen.h"
#include "library/BookEntryScreen.h"
#include "library/BookReportScreens.h"
#include "library/DamageScreens.h"
#include "library/LibraryMasters.h"
#include "library/frmOPAC.h"
#include "platform/ui/ScreenRegistry.h"
#include "security/RoleManager.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <map>

namespace telvo::library {

namespace {

// Opens a screen once: choosing it again brings the open one forward.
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
    screen->setAttribute(Qt::WA_DeleteOnClose);
    slot = screen;
    ui::showChild(screen);
    screen->setFocus();
}

// A menu entry: the right asked first (none when the module is empty).
template <class Screen>
ui::ScreenRegistry::Opener guarded(const QString& windowName, const QString& module, int action) {
    return [windowName, module, action](QWidget*) {
        if (!module.isEmpty() && !security::checkUserPrivilege(module, action))
            return;
        openOnce<Screen>(windowName);
    };
}

} // namespace

void registerScreens() {
    registerBookDesigns();
    auto& r = ui::ScreenRegistry::instance();
    const auto add = [&r](const QString& name, ui::ScreenRegistry::Opener opener) {
        r.add(name, std::move(opener));
    };
    const int open = security::Open;
    const int print = security::Print;
    add(QStringLiteral("frmBookBillMaster"),
        guarded<frmBookBillMaster>(QStringLiteral("frmBookBillMaster"), QStringLiteral("LIBRARY BOOK ENTRY"),
                                   open));
    add(QStringLiteral("frmAccessionMaster"),
        guarded<frmAccessionMaster>(QStringLiteral("frmAccessionMaster"), QStringLiteral("ACCESSION MASTER"),
                                    open));
    add(QStringLiteral("frmSpecimenBooks"),
        guarded<frmSpecimenBooks>(QStringLiteral("frmSpecimenBooks"), QStringLiteral("SPECIMEN BOOK ENTRY"),
                                  open));
    add(QStringLiteral("frmAccessionMasterSpecimen"),
        guarded<frmAccessionMasterSpecimen>(QStringLiteral("frmAccessionMasterSpecimen"),
                                            QStringLiteral("SPECIMEN ACESSION MASTER"), open));
    add(QStringLiteral("frmSubjectMaster"),
        guarded<frmSubjectMaster>(QStringLiteral("frmSubjectMaster"), QStringLiteral("SUBJECT MASTER"),
                                  open));
    add(QStringLiteral("frmAuthorMaster"),
        guarded<frmAuthorMaster>(QStringLiteral("frmAuthorMaster"), QStringLiteral("AUTHOR MASTER"), open));
    add(QStringLiteral("frmPublisherMaster"),
        guarded<frmPublisherMaster>(QStringLiteral("frmPublisherMaster"), QStringLiteral("PUBLISHER MASTER"),
                                    open));
    add(QStringLiteral("frmDamageBookP"),
        guarded<frmDamageBookP>(QStringLiteral("frmDamageBookP"), QStringLiteral("BOOK DAMAGE"), open));
    add(QStringLiteral("frmBookRepair"),
        guarded<frmBookRepair>(QStringLiteral("frmBookRepair"), QStringLiteral("BOOK BINDING/REPAIR"), open));
    add(QStringLiteral("rptBookStock"),
        guarded<rptBookStock>(QStringLiteral("rptBookStock"), QStringLiteral("STOCK STATUS (LIBRARY BOOKS)"),
                              print));
    add(QStringLiteral("rptBookStockSpecimen"),
        guarded<rptBookStockSpecimen>(QStringLiteral("rptBookStockSpecimen"),
                                      QStringLiteral("STOCK STATUS (SPECIMEN BOOKS)"), print));
    add(QStringLiteral("rptBookSummary"),
        guarded<rptBookSummary>(QStringLiteral("rptBookSummary"), QStringLiteral("SUBJECTWISE LIST"), print));
    // The catalogue search and the damaged book list ask no right.
    add(QStringLiteral("frmOPAC"), guarded<frmOPAC>(QStringLiteral("frmOPAC"), QString(), 0));
    add(QStringLiteral("rptBookDamage"),
        guarded<rptBookDamage>(QStringLiteral("rptBookDamage"), QString(), 0));
}

} // namespace telvo::library
