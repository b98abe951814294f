/*
 * Fills the screen registry with the library's entry, report and membership screens. Each entry
 * pairs a window name with an opener, and the opener comes from one small template that takes the
 * screen's class as its argument. Control enters through registerScreens(), which must run before
 * a library screen can be found in the registry by its name.
 */
#include "library/Screens.h"

#include "library/AccessionRegisterScreen.h"
#include "library/BookBankScreen.h"
#include "library/BookEntryScreen.h"
#include "library/BookReportScreens.h"
#include "library/CirculationReportScreens.h"
#include "library/DamageScreens.h"
#include "library/LibraryMasters.h"
#include "library/frmNoDues.h"
#include "library/frmOPAC.h"
#include "library/frmStaffLibReg.h"
#include "library/frmStudentBookIssue.h"
#include "library/frmStudentBookReturn.h"
#include "library/frmStudentLibCard.h"
#include "library/frmStudentLibReg.h"
#include "platform/ui/ScreenRegistry.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <map>

namespace telvo::library {

namespace {

// A menu entry's screen: the menu has asked the right its entry names.
template <class Screen> ui::ScreenRegistry::Opener opener(const QString& windowName) {
    // The class comes from the template argument and the name from the ordinary one. Nothing ties
    // the two together at compile time, so a name paired with the wrong screen class can still
    // compile.
    return ui::openerOf<Screen>(windowName);
}

} // namespace

void registerScreens() {
    // Held by reference so that the entries go into the shared registry; a plain auto would ask
    // for a local copy, gone when this function returns.
    auto& r = ui::ScreenRegistry::instance();
    // Each entry writes its name three times: as the registry key, as the template's class and as
    // the window name given to the opener. The three agree in every entry below, so renaming a
    // screen means changing all of them together. A new screen also needs its class's header
    // included above.
    r.add(QStringLiteral("frmBookBillMaster"),
          opener<frmBookBillMaster>(QStringLiteral("frmBookBillMaster")));
    r.add(QStringLiteral("frmAccessionMaster"),
          opener<frmAccessionMaster>(QStringLiteral("frmAccessionMaster")));
    r.add(QStringLiteral("frmSpecimenBooks"), opener<frmSpecimenBooks>(QStringLiteral("frmSpecimenBooks")));
    // The specimen accession screen is a class of its own, not a mode of frmAccessionMaster, so it
    // needs its own entry; the same goes for rptBookStockSpecimen beside rptBookStock.
    r.add(QStringLiteral("frmAccessionMasterSpecimen"),
          opener<frmAccessionMasterSpecimen>(QStringLiteral("frmAccessionMasterSpecimen")));
    r.add(QStringLiteral("frmSubjectMaster"), opener<frmSubjectMaster>(QStringLiteral("frmSubjectMaster")));
    r.add(QStringLiteral("frmAuthorMaster"), opener<frmAuthorMaster>(QStringLiteral("frmAuthorMaster")));
    r.add(QStringLiteral("frmPublisherMaster"),
          opener<frmPublisherMaster>(QStringLiteral("frmPublisherMaster")));
    r.add(QStringLiteral("frmDamageBookP"), opener<frmDamageBookP>(QStringLiteral("frmDamageBookP")));
    r.add(QStringLiteral("frmBookRepair"), opener<frmBookRepair>(QStringLiteral("frmBookRepair")));
    r.add(QStringLiteral("frmOPAC"), opener<frmOPAC>(QStringLiteral("frmOPAC")));
    // The rpt names are registered just as the frm ones are: here they are screen classes with an
    // opener, not layout names like the one the no-dues slips load through ReportLayout.
    r.add(QStringLiteral("rptBookStock"), opener<rptBookStock>(QStringLiteral("rptBookStock")));
    r.add(QStringLiteral("rptBookStockSpecimen"),
          opener<rptBookStockSpecimen>(QStringLiteral("rptBookStockSpecimen")));
    r.add(QStringLiteral("rptBookSummary"), opener<rptBookSummary>(QStringLiteral("rptBookSummary")));
    r.add(QStringLiteral("rptBookDamage"), opener<rptBookDamage>(QStringLiteral("rptBookDamage")));
    r.add(QStringLiteral("frmStudentLibReg"), opener<frmStudentLibReg>(QStringLiteral("frmStudentLibReg")));
    r.add(QStringLiteral("frmStaffLibReg"), opener<frmStaffLibReg>(QStringLiteral("frmStaffLibReg")));
    // Staff, student and book bank each have separate issue and return classes, so a change to one
    // pair's registration leaves the others as they are.
    r.add(QStringLiteral("frmStaffBookIssue"),
          opener<frmStaffBookIssue>(QStringLiteral("frmStaffBookIssue")));
    r.add(QStringLiteral("frmStaffBookReturn"),
          opener<frmStaffBookReturn>(QStringLiteral("frmStaffBookReturn")));
    r.add(QStringLiteral("frmStudentBookIssue"),
          opener<frmStudentBookIssue>(QStringLiteral("frmStudentBookIssue")));
    r.add(QStringLiteral("frmStudentBookReturn"),
          opener<frmStudentBookReturn>(QStringLiteral("frmStudentBookReturn")));
    r.add(QStringLiteral("frmBookBankIssue"), opener<frmBookBankIssue>(QStringLiteral("frmBookBankIssue")));
    r.add(QStringLiteral("frmBookBankReturn"),
          opener<frmBookBankReturn>(QStringLiteral("frmBookBankReturn")));
    r.add(QStringLiteral("frmNoDues"), opener<frmNoDues>(QStringLiteral("frmNoDues")));
    // The spelling differs from frmNoDues just above: this one has a small d in Nodues. Key, class
    // and window name all keep it, and a key looked up with a capital D would be a different
    // string.
    r.add(QStringLiteral("frmStudentLibNodues"),
          opener<frmStudentLibNodues>(QStringLiteral("frmStudentLibNodues")));
    r.add(QStringLiteral("frmStudentLibCard"),
          opener<frmStudentLibCard>(QStringLiteral("frmStudentLibCard")));
    r.add(QStringLiteral("rptBookIssueRegister"),
          opener<rptBookIssueRegister>(QStringLiteral("rptBookIssueRegister")));
    r.add(QStringLiteral("rptBookIssue"), opener<rptBookIssue>(QStringLiteral("rptBookIssue")));
    r.add(QStringLiteral("rptBookReturn"), opener<rptBookReturn>(QStringLiteral("rptBookReturn")));
    r.add(QStringLiteral("rptBookBankIssue"), opener<rptBookBankIssue>(QStringLiteral("rptBookBankIssue")));
    r.add(QStringLiteral("rptBookBankReturn"),
          opener<rptBookBankReturn>(QStringLiteral("rptBookBankReturn")));
    r.add(QStringLiteral("rptBookBankLedger"),
          opener<rptBookBankLedger>(QStringLiteral("rptBookBankLedger")));
    // This is the screen's name; the slips are laid out on "rptLibraryNoDues", a separate name
    // that is not registered here.
    r.add(QStringLiteral("rptNoDues"), opener<rptNoDues>(QStringLiteral("rptNoDues")));
    r.add(QStringLiteral("rptBookPending"), opener<rptBookPending>(QStringLiteral("rptBookPending")));
    r.add(QStringLiteral("rptBookPendingStaff"),
          opener<rptBookPendingStaff>(QStringLiteral("rptBookPendingStaff")));
    r.add(QStringLiteral("rptLibraryMembership"),
          opener<rptLibraryMembership>(QStringLiteral("rptLibraryMembership")));
    r.add(QStringLiteral("rptBookIssueStaff"),
          opener<rptBookIssueStaff>(QStringLiteral("rptBookIssueStaff")));
    // Differs from the entry before it only by the ending Sp, in all three places; the two are
    // distinct classes under distinct keys.
    r.add(QStringLiteral("rptBookIssueStaffSp"),
          opener<rptBookIssueStaffSp>(QStringLiteral("rptBookIssueStaffSp")));
    r.add(QStringLiteral("rptBookReturnStaff"),
          opener<rptBookReturnStaff>(QStringLiteral("rptBookReturnStaff")));
    // The staff membership report is separate from rptLibraryMembership, as the other reports
    // ending in Staff are from their namesakes without it.
    r.add(QStringLiteral("rptLibraryMembershipStaff"),
          opener<rptLibraryMembershipStaff>(QStringLiteral("rptLibraryMembershipStaff")));
}

} // namespace telvo::library
