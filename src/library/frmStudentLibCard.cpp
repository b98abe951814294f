/*
 * Turns the marks a user sets in the member search grid into a printed report. The grid holds the
 * marks itself, as "*" in column 4, so print() reads them back as SEM_IDs, passes them to the
 * build function stored in the screen's kind, and shows the report that comes back. The card
 * screen and the no-dues screen share this whole path and differ only in the values their
 * constructors hand over. libraryCards() supplies the card report, with its rows read by
 * libraryCardQuery().
 */
#include "library/frmStudentLibCard.h"

#include "library/CloseScreen.h"
#include "library/MemberSearchPanel.h"
#include "library/NoDuesSlip.h"
#include "platform/core/MessageService.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/RowSet.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/ReportCriteriaScreen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::library {

namespace {
// The function-local static is created on first use, so setShower() may run before a screen
// exists. One hook serves both screens, and while it is empty print() opens the report window.
MarkedPrintScreen::Shower& shower() {
    static MarkedPrintScreen::Shower s;
    return s;
}

} // namespace

// Each id gets its own named bind: ids 12 and 40 give binds :s0 = 12 and :s1 = 40, and the filter
// becomes IN (:s0, :s1). The list must hold at least one id, or the brackets would be empty;
// build() returns early when nothing is marked.
report::ReportQuery libraryCardQuery(const QList<qint64>& semIds) {
    report::ReportQuery q;
    QStringList marks;
    for (int i = 0; i < semIds.size(); ++i) {
        marks << QStringLiteral(":s%1").arg(i);
        q.binds.insert(marks.last(), semIds[i]);
    }
    // The inner joins drop a membership whose enrolment, student, course, semester or university
    // row is absent, while the left join keeps a student without a picture. Taking the lowest
    // IMG_ID keeps it to one card per membership: a student with pictures 7 and 9 joins 7 only,
    // where a plain join would give two rows. SEM_ID comes last in the order so that students of
    // the same name print in a fixed sequence.
    q.sql =
        QStringLiteral(
            "SELECT M.STUDENT_NAME, D.REG_NO, D.REG_NO_NUM, D.STUDENT_STATUS, R.LIB_REG_ID, R.SEM_ID, "
            "R.LIB_REG_NO_TXT, R.LIB_PFX, R.LIB_REG_NO, R.LIB_REG_DATE, R.REG_STATUS, R.FORM_FEE, "
            "R.MEMBERSHIP_FEE, C.COURSE_ID, C.COURSE_NAME, X.SEMESTER_ID, X.SEMESTER_NAME, X.SEMESTER_CODE, "
            "U.UNIVERSITY_ID, U.UNIVERSITY_INI, U.UNIVERSITY_NAME, U.UNIVERSITY_ADDRESS, U.UNIVERSITY_PFX1, "
            "U.FIRM_NAME, U.FIRM_ADDRESS1, U.FIRM_PHONE1, I.IMG_ID "
            "FROM STUDENT_LIB_REG R INNER JOIN STUDENT_SEM_DETAILS D ON D.SEM_ID = R.SEM_ID "
            "INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
            "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID "
            "INNER JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID AND X.COURSE_ID = C.COURSE_ID "
            "INNER JOIN UNIVERSITY_MASTER U ON U.UNIVERSITY_ID = C.UNIVERSITY_ID "
            "LEFT JOIN STUDENT_IMG I ON I.STUDENT_ID = M.STUDENT_ID AND I.IMG_ID = "
            "(SELECT MIN(G.IMG_ID) FROM STUDENT_IMG G WHERE G.STUDENT_ID = M.STUDENT_ID) "
            "WHERE R.SEM_ID IN (%1) ORDER BY U.UNIVERSITY_ID, M.STUDENT_NAME NULLS FIRST, R.SEM_ID")
            .arg(marks.join(QStringLiteral(", ")));
    // The photo is looked up by IMG_ID, so that column has to stay in the select list above
    // although it is no text for the card.
    q.pictures = {report::firmLogo(QStringLiteral("LOGO1"), report::PictureLength::Stored),
                  report::pictureByKey(QStringLiteral("PHOTO1"), QStringLiteral("STUDENT_IMG"),
                                       QStringLiteral("IMG_ID"), QStringLiteral("PHOTO1"),
                                       QStringLiteral("PHOTO_LEN1"))};
    return q;
}

// Replaces the hook for every screen of this class; passing an empty function brings the report
// window back.
void MarkedPrintScreen::setShower(Shower s) {
    shower() = std::move(s);
}

// The body reads m_kind and not kind, because the parameter has already been moved from.
MarkedPrintScreen::MarkedPrintScreen(MarkedPrintKind kind, QWidget* parent)
    : QWidget(parent), m_kind(std::move(kind)) {
    setObjectName(m_kind.windowName);
    setWindowTitle(m_kind.caption);
    auto* root = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Existing Entries..."), this);
    frame->setObjectName(QStringLiteral("fraexisting"));
    auto* fl = new QVBoxLayout(frame);
    // The kind carries the use as a plain int, which lets its header get by with a forward
    // declaration of MemberSearchPanel; here it becomes the enum again.
    m_search = new MemberSearchPanel(MemberSearchPanel::Use(m_kind.use), frame);
    fl->addWidget(m_search, 1);
    auto* row = new QHBoxLayout;
    m_all = new QCheckBox(QStringLiteral("Select All"), frame);
    m_all->setObjectName(QStringLiteral("chkAll"));
    auto* label = new QLabel(QStringLiteral("Click on Each Row to Select/Revert any Selection..."), frame);
    label->setObjectName(QStringLiteral("Label1"));
    auto* printButton = new QPushButton(QStringLiteral("&Print"), frame);
    printButton->setObjectName(QStringLiteral("cmdPrint"));
    auto* closeButton = new QPushButton(QStringLiteral("&Close"), frame);
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    row->addWidget(m_all);
    row->addWidget(label, 1);
    row->addWidget(printButton);
    row->addWidget(closeButton);
    fl->addLayout(row);
    root->addWidget(frame);
    // The column is ignored, so a click on any cell of the row changes its mark.
    connect(m_search->grid(), &QTableWidget::cellClicked, this, [this](int r, int) { toggleRow(r); });
    // clicked fires on a user's action only, so setting the box from code would leave the marks as
    // they are.
    connect(m_all, &QCheckBox::clicked, this, [this](bool on) { selectAll(on); });
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { closeScreen(this); });
    m_search->fillOnLoad();
    m_search->fillSections();
    ui::centerForm(this);
}

// Whatever is not exactly "*" counts as unmarked and becomes "*"; a second click writes a single
// space. Row numbers outside the grid are ignored.
void MarkedPrintScreen::toggleRow(int row) {
    QTableWidget* g = m_search->grid();
    if (row < 0 || row >= g->rowCount())
        return;
    ui::setGridText(
        g, row, 4, ui::gridText(g, row, 4) == QLatin1String("*") ? QStringLiteral(" ") : QStringLiteral("*"));
}

// Overwrites marks set by hand in both directions. Rows without an enrolment get the star too, and
// marked() leaves them out later.
void MarkedPrintScreen::selectAll(bool on) {
    QTableWidget* g = m_search->grid();
    for (int r = 0; r < g->rowCount(); ++r)
        ui::setGridText(g, r, 4, on ? QStringLiteral("*") : QStringLiteral(" "));
}

// A row counts only with a positive SEM_ID and the star, so a star on a row without an enrolment
// never reaches the query.
QList<qint64> MarkedPrintScreen::marked() const {
    QList<qint64> out;
    QTableWidget* g = m_search->grid();
    for (int r = 0; r < g->rowCount(); ++r)
        if (m_search->semIdAt(r) > 0 && ui::gridText(g, r, 4) == QLatin1String("*"))
            out << m_search->semIdAt(r);
    return out;
}

// A null result has two causes: nothing was marked, or the kind's build threw. r is assigned only
// once that build returns, so a failure caught by tryReport leaves it null and print() stops
// there.
std::unique_ptr<report::Report> MarkedPrintScreen::build() {
    const QList<qint64> ids = marked();
    if (ids.isEmpty()) {
        messages().show(m_kind.noneMessage, windowTitle(), MessageService::Icon::Warning);
        return nullptr;
    }
    std::unique_ptr<report::Report> r;
    ui::tryReport(windowTitle(), [&] { r = m_kind.build(ids); });
    return r;
}

std::unique_ptr<report::Report> libraryCards(const QList<qint64>& semIds) {
    auto cards =
        std::make_unique<report::Report>(report::ReportLayout::load(QStringLiteral("rptLibraryCard")));
    bindPictured(*cards, libraryCardQuery(semIds));
    cards->document(); // lays the cards out now, so a fault shows before the window
    return cards;
}

// The braces fill MarkedPrintKind by position: window name, caption, search use, message for no
// marks, build function. Reordering the struct's fields means reordering both constructors.
frmStudentLibCard::frmStudentLibCard(QWidget* parent)
    : MarkedPrintScreen({QStringLiteral("frmStudentLibCard"), QStringLiteral("Library Card Printing..."),
                         int(MemberSearchPanel::Use::Cards), QStringLiteral("Select at least one member"),
                         libraryCards},
                        parent) {}

frmStudentLibNodues::frmStudentLibNodues(QWidget* parent)
    : MarkedPrintScreen({QStringLiteral("frmStudentLibNodues"), QStringLiteral("Library No Dues Printing..."),
                         int(MemberSearchPanel::Use::Slips), QStringLiteral("Select at least one student"),
                         noDuesSlips},
                        parent) {}

// r owns the report until this function returns, so a hook that receives the reference must not
// keep it.
void MarkedPrintScreen::print() {
    auto r = build();
    if (!r)
        return;
    if (shower()) {
        shower()(*r);
        return;
    }
    report::showReport(*r, this);
}

// Escape closes the screen the same way as the Close button. Other keys go to the base class,
// which lets the parent widget see them.
void MarkedPrintScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        closeScreen(this);
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::library
