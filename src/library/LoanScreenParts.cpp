/*
 * Builds and fills the widgets that the loan screens have in common, and wraps their writes with
 * the messages for a failure. A screen calls loansTop() or loansFrame() for its widgets, fills the
 * class and section boxes, and lets searchMember() look up the typed text in a pick list. Keys
 * travel as combo item data: a student is known by SEM_ID and a staff member by SNO, so the staff
 * flag must be the same in each call for one member. The functions keep no state of their own;
 * what is chosen lives in the boxes passed in.
 */
#include "library/LoanScreenParts.h"

#include "library/StudentCirculation.h"
#include "library/StudentLoanWriter.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/FailureText.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/Grid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::library::loanscreen {

namespace {
// These texts are both the items of the kind box and what specimenChosen() compares with, so the
// two uses must share them.
const QString kLibraryBooks = QStringLiteral("Library Books");
const QString kSpecimenBooks = QStringLiteral("Specimen Books");

// Runs the screen's close on Escape, as the screen's own key handling would.
class EscapeCloses : public QObject {
public:
    // The screen becomes the parent of the filter, which ties their lifetimes together: Qt deletes
    // the filter with the screen. eventFilter() also relies on this, as it knows the screen by
    // parent().
    EscapeCloses(QWidget* screen, std::function<void()> close) : QObject(screen), m_close(std::move(close)) {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // An Escape pressed in a child widget arrives here once the child has left it unhandled
        // and Qt passes it up to the screen. A child that accepts the key itself keeps it.
        if (watched == parent() && e->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            m_close();
            // The event ends here, so the screen's own key handler does not see the Escape as
            // well.
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_close;
};
} // namespace

QComboBox* searchBox(const char* name, QWidget* parent, bool dropDown) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    if (!dropDown)
        c->setStyleSheet(QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
    return c;
}

PickList* pickPopup(const char* name, QWidget* parent, const QRect& where) {
    auto* l = new PickList(QLatin1String(name), parent);
    l->setStyleSheet(QStringLiteral("background-color: rgb(255,255,192); color: black;"));
    // The list is placed by hand in the parent's coordinates and not by a layout, so it can lie
    // over other widgets.
    l->setGeometry(where);
    return l;
}

QComboBox* copyKindBox(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("cboType"));
    // The first item added to an empty box becomes the current one, so the screens start with
    // "Library Books".
    c->addItems({kLibraryBooks, kSpecimenBooks});
    return c;
}

// A null box counts as library copies. Student screens have no kind box and can therefore call
// this without a test of their own.
bool specimenChosen(const QComboBox* kind) {
    return kind && ui::comboText(kind) == kSpecimenBooks;
}

void fillClasses(QComboBox* course) {
    ui::fillCombo(
        course,
        QStringLiteral("SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = :firm "
                       "ORDER BY COURSE_NAME NULLS FIRST, COURSE_ID"),
        {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("COURSE_NAME"),
        QStringLiteral("COURSE_ID"));
    // With no class chosen, searchMember() passes 0 for the class and the search is not narrowed
    // by one.
    course->setCurrentIndex(-1);
}

// Depends on the class chosen in `course`, so it has to run again whenever that choice changes.
// The text joins both names: class BCA with section A is listed as "BCA-A".
void fillSections(QComboBox* course, QComboBox* section) {
    ui::fillCombo(
        section,
        QStringLiteral("SELECT X.SEMESTER_ID, C.COURSE_NAME || '-' || X.SEMESTER_NAME AS C_S "
                       "FROM SEMESTER_MASTER X INNER JOIN COURSE_MASTER C ON C.COURSE_ID = X.COURSE_ID "
                       "WHERE C.COURSE_ID = :c ORDER BY C.COURSE_NAME NULLS FIRST, X.SEMESTER_NAME NULLS "
                       "FIRST, X.SEMESTER_ID"),
        {{QStringLiteral(":c"), ui::comboKey(course)}}, QStringLiteral("C_S"), QStringLiteral("SEMESTER_ID"));
    section->setCurrentIndex(-1);
}

// For a student the key is the enrolment and not the student, so the name is reached through
// STUDENT_SEM_DETAILS. A null result becomes an empty string.
QString memberName(bool staff, qint64 member) {
    return db::SqlQuery::scalar(
               staff ? QStringLiteral("SELECT NAME FROM EMPLOYEE_MASTER WHERE SNO = :s")
                     : QStringLiteral("SELECT M.STUDENT_NAME FROM STUDENT_SEM_DETAILS D INNER JOIN "
                                      "STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID WHERE D.SEM_ID = :s"),
               {{QStringLiteral(":s"), member}})
        .toString();
}

void holdOne(QComboBox* box, const QString& text, qint64 key) {
    box->clear();
    box->addItem(text, key);
    ui::selectComboItem(box, key);
}

bool searchMember(PickList* list, QComboBox* box, bool staff, bool issuing, QComboBox* course,
                  QComboBox* section) {
    bool found = false;
    if (staff) {
        // The two search builders take the flag in opposite senses: the staff one is given
        // !issuing, the student one `issuing` itself.
        found = list->search(circulation::staffMemberSearchSql(!issuing), ui::comboText(box),
                             QStringLiteral("LISTDATA"), QStringLiteral("SNO"),
                             QStringLiteral("No such Staff..."));
    } else {
        // 0 stands for "not chosen". Both keys are passed, and memberSearch() decides which of
        // them narrows the list.
        const circulation::Search s =
            circulation::memberSearch(issuing, ui::comboHasSelection(course) ? ui::comboKey(course) : 0,
                                      ui::comboHasSelection(section) ? ui::comboKey(section) : 0);
        found = list->search(s.sql, ui::comboText(box), QStringLiteral("LISTDATA"), QStringLiteral("SEM_ID"),
                             QStringLiteral("No such Student..."), s.binds);
    }
    if (!found)
        box->setFocus();
    return found;
}

LoansFrame loansFrame(QWidget* parent, const LoansFrameLook& look) {
    LoansFrame f;
    f.frame = new QGroupBox(QStringLiteral("Existing Books"), parent);
    f.frame->setObjectName(QStringLiteral("fraExisting"));
    auto* g = new QGridLayout(f.frame);
    f.course = searchBox("cboCourseSearch", f.frame);
    f.section = searchBox("cboSemSearch", f.frame);
    f.member = searchBox("cboSearch", f.frame, look.memberDropDown);
    f.classLabel = new QLabel(ui::classCaption(), f.frame);
    f.classLabel->setObjectName(QLatin1String(look.classLabelName));
    g->addWidget(f.classLabel, 0, 0);
    g->addWidget(f.course, 0, 1);
    g->addWidget(f.section, 0, 2);
    g->addWidget(new QLabel(look.staff ? QStringLiteral("Staff :") : QStringLiteral("Student :"), f.frame), 0,
                 3);
    g->addWidget(f.member, 0, 4);
    g->setColumnStretch(4, 1);
    // The three widgets are built for staff too and then hidden, so the pointers in LoansFrame are
    // valid on both kinds of screen. The casts give the braced list a single element type.
    if (look.staff)
        for (QWidget* w : {static_cast<QWidget*>(f.course), static_cast<QWidget*>(f.section),
                           static_cast<QWidget*>(f.classLabel)})
            w->hide();
    f.grid = new QTableWidget(f.frame);
    f.grid->setObjectName(QStringLiteral("flexBook"));
    ui::makeListGrid(f.grid);
    f.grid->verticalHeader()->hide();
    // Called with no loans, so that the grid has its headings before a member is picked.
    circulation::fillLoanGrid(f.grid, {}, look.lastHeading, look.bookBlanks);
    g->addWidget(f.grid, 1, 0, 1, 5);
    return f;
}

LoansFrame loansTop(QWidget* screen, QVBoxLayout* root, QComboBox*& kind, const LoansFrameLook& look) {
    // `kind` is assigned for staff alone. A student screen must start it as nullptr, because
    // specimenChosen() tests for that.
    if (look.staff) {
        kind = copyKindBox(screen);
        root->addWidget(kind, 0, Qt::AlignLeft);
    }
    LoansFrame f = loansFrame(screen, look);
    root->addWidget(f.frame, 1);
    return f;
}

// Turns the outcome of `write` into true or false so that the caller can keep its form as it is
// after a failure. Exceptions other than the two caught here pass on to the caller.
bool writeLoan(const std::function<void()>& write, const QString& refusedTitle) {
    try {
        write();
        return true;
    } catch (const LoanRefused& e) {
        messages().show(e.message(), refusedTitle, MessageService::Icon::Critical);
    } catch (const db::DbError& e) {
        messages().show(db::fixedTextOrConnection(e, QStringLiteral("Error in saving data")),
                        QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
    }
    return false;
}

void closeOnEscape(QWidget* screen, std::function<void()> close) {
    // The pointer need not be kept, since the screen owns the filter.
    new EscapeCloses(screen, std::move(close));
}

} // namespace telvo::library::loanscreen
