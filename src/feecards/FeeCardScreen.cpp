/*
 * Takes the user's choice of students and fee heads, fills the work table for them and presents
 * the resulting card. A click goes through checks(), then run(), which has request() turn the
 * widgets into a FeeCardRequest, builds the table and, if that succeeded, queries it into a report
 * for the presenter. m_kind decides which widgets exist and which request fields are set. Building
 * and querying both use db::Db::main(), since the temporary table is visible on that connection
 * alone.
 */
#include "feecards/FeeCardScreen.h"

#include "feecards/FeeCardQueries.h"
#include "fees/collection/FeeCardLink.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/RowSet.h"
#include "platform/ui/Combo.h"
#include "platform/ui/ScreenRegistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace telvo::feecards {

namespace {

// One presenter serves all the screens. It is returned by reference so that setPresenter() can
// replace it in place, and it is created on first use, whichever function asks first.
FeeCardScreen::Presenter& presenter() {
    static FeeCardScreen::Presenter p = [](report::Report& r, QWidget* parent) {
        report::showReport(r, parent);
    };
    return p;
}

QString captionOf(FeeCardScreen::Kind k) {
    return k == FeeCardScreen::Kind::Former ? QStringLiteral("Fee Card for Upgraded Students...")
                                            : QStringLiteral("Student Fee Card...");
}

} // namespace

// The presenter must hold a callable, as run() calls it without testing for an empty one.
void FeeCardScreen::setPresenter(Presenter p) {
    presenter() = std::move(p);
}

// These names are also the keys for the screen registry, so the button for former students and the
// registration below must both get them from here.
QString FeeCardScreen::windowName(Kind kind) {
    switch (kind) {
    case Kind::Class:
        return QStringLiteral("frmFeeCard");
    case Kind::Single:
        return QStringLiteral("frmFeeCardSingle");
    case Kind::Former:
        return QStringLiteral("frmFeeCardUpgraded");
    }
    return {};
}

FeeCardScreen::FeeCardScreen(Kind kind, qint64 semId, QWidget* parent)
    : FeeRunScreen(windowName(kind), captionOf(kind), parent), m_kind(kind), m_semId(semId) {
    // The order is fixed: load() fills the widgets that build() lays out.
    build();
    load();
}

void FeeCardScreen::build() {
    QGroupBox* frame = criteria();
    auto* g = new QGridLayout(frame);
    int row = 0;
    if (m_kind != Kind::Single)
        addCombos(g, row, true, ui::classCaption(), ui::sectionCaption(), m_kind == Kind::Former);
    addFeeHeads();
    g->addWidget(m_lstLedger, row++, 0, 1, 2);
    addProgress(g, row, QString());

    // m_cmdOk stays null on the single card and m_cmdOldCard on all but the class screen, hence
    // the tests before connecting them. m_cmdOkDue exists for every kind.
    if (m_kind == Kind::Class) {
        m_cmdOk = toolButton("cmdOk", QStringLiteral("Ok (&Paid)"));
        m_cmdOkDue = toolButton("cmdOkDue", QStringLiteral("Ok (Paid/&Due)"));
        m_cmdOldCard = toolButton("cmdOldCard", QStringLiteral("&Fee Card of Upgraded Students"));
    } else if (m_kind == Kind::Former) {
        m_cmdOk = toolButton("cmdOk", QStringLiteral("&Ok (Paid)"));
        m_cmdOkDue = toolButton("cmdOkDue", QStringLiteral("&Ok (Paid/Due)"));
    } else {
        m_cmdOkDue = toolButton("cmdOkDue", QStringLiteral("&Ok"));
    }
    m_cmdCancel = toolButton("cmdCancel", QStringLiteral("&Cancel"));
    if (m_cmdOk)
        connect(m_cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(m_cmdOkDue, &QPushButton::clicked, this, [this] { cmdOkDue_Click(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    if (m_cmdOldCard)
        connect(m_cmdOldCard, &QPushButton::clicked, this, [this] {
            // windowName() is static, so nothing after close() touches this screen's members.
            close();
            ui::ScreenRegistry::instance().open(windowName(Kind::Former), nullptr);
        });
    resize(560, 600);
}

void FeeCardScreen::load() {
    m_lblCtr->clear();
    m_progress->setValue(m_kind == Kind::Single ? 0 : 100);
    try {
        if (m_kind != Kind::Single) {
            loadCombos();
        } else {
            db::SqlQuery q(QStringLiteral(
                "SELECT COURSE_ID, SEMESTER_ID, HOSTELAR FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :sem"));
            q.bind(QStringLiteral(":sem"), m_semId).exec();
            if (q.next()) {
                m_enrolmentFound = true;
                m_courseId = q.integer(QStringLiteral("COURSE_ID"));
                m_sectionId = q.integer(QStringLiteral("SEMESTER_ID"));
                // The single card has no student type list, so run() passes this value to
                // dueCardQuery() instead.
                m_admitType = q.text(QStringLiteral("HOSTELAR"));
            }
        }
    } catch (const db::DbError& e) {
        // A failed read is reported but does not end the loading: the fee heads are still fetched
        // below.
        handleError(e.toAppError(windowTitle()));
    }
    loadFeeHeads();
}

// Stops at the first check that fails. The fee heads are checked for every kind because
// FeeCardBuilder::build() throws on a request without heads.
bool FeeCardScreen::checks() {
    // The single card has no lists to check but its fee heads.
    if (m_kind != Kind::Single && !(checkClassSection() && checkAdmissionType()))
        return false;
    return checkFeeHeads();
}

// Expects checks() to have passed. The months keep their default of all twelve, and dueType stays
// unset, so the dues follow each enrolment's own student type. Without dues, the exempt and due
// columns of the table are left at 0.
FeeCardRequest FeeCardScreen::request(bool withDues) const {
    FeeCardRequest r;
    switch (m_kind) {
    case Kind::Class:
        r.selection = Selection::CurrentSection;
        break;
    case Kind::Single:
        r.selection = Selection::OneEnrolment;
        r.semId = m_semId;
        break;
    case Kind::Former:
        r.selection = Selection::FormerSection;
        r.sessionId = ui::comboKey(m_cboSession);
        break;
    }
    if (m_kind != Kind::Single) {
        r.sectionId = ui::comboKey(m_cboSemester);
        r.studentType = ui::comboText(m_cboAdmissionType);
    }
    r.heads = tickedKeys(m_lstLedger);
    r.paid = r.refund = true;
    r.exempt = r.due = withDues;
    // Former students' dues, too, come from the structure of the log-in year.
    r.dueYear = session().financialYearText;
    return r;
}

void FeeCardScreen::cmdOk_Click() {
    if (checks())
        run(false);
}

// GetReport() ends up here too, so on every kind it produces the card with dues.
void FeeCardScreen::cmdOkDue_Click() {
    if (checks())
        run(true);
}

void FeeCardScreen::run(bool withDues) {
    const FeeCardRequest r = request(withDues);
    // The run's buttons stay still until it ends.
    const ButtonsHeld held({m_cmdOk, m_cmdOkDue, m_cmdOldCard});
    m_progress->setValue(0);
    // A failed build must stop the run here: on SQLite the table would still hold the previous
    // card, which would then be shown as the new one.
    const bool built = ui::tryReport(windowTitle(), [&] { FeeCardBuilder().build(r); });
    if (!built)
        return;
    m_progress->setValue(100);
    m_lblCtr->setText(withDues ? QStringLiteral("12") : QStringLiteral("01"));
    information(QStringLiteral("Fee Card Generated"), QStringLiteral("Fee Card"));

    const QString type = m_kind == Kind::Single ? m_admitType : ui::comboText(m_cboAdmissionType);
    // The year is the one request() put into dueYear, so the due amounts and the structure's flags
    // on a card belong to the same year.
    const report::ReportQuery q =
        withDues ? dueCardQuery(session().financialYearText, type) : paidCardQuery();
    // The query and the layout must be chosen by the same withDues, since one pair has 40 columns
    // and the other 70. An error from here on leaves the table filled.
    ui::tryReport(windowTitle(), [&] {
        report::Report card(report::ReportLayout::load(withDues ? QStringLiteral("rptFeeCardDue")
                                                                : QStringLiteral("rptFeeCard")));
        card.setRows(report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds));
        card.setPictures(db::Db::main(), q.pictures);
        card.document(); // a layout fault shows before any window
        // The report is a local object passed by reference, so a presenter must be done with it
        // when it returns.
        presenter()(card, this);
    });
}

// The single card is not registered by name because it needs an enrolment, which the fee counter
// supplies through the opener.
void registerFeeCardScreens() {
    auto& reg = ui::ScreenRegistry::instance();
    for (FeeCardScreen::Kind k : {FeeCardScreen::Kind::Class, FeeCardScreen::Kind::Former})
        reg.add(FeeCardScreen::windowName(k), [k](QWidget*) {
            ui::openOnce(FeeCardScreen::windowName(k), [k] { return new FeeCardScreen(k); });
        });
    // F6 at the fee counter: the card keeps the enrolment the counter hands
    // it; a card still open for another student gives way to the new one.
    fees::setFeeCardOpener([](qint64 semId, QWidget*) {
        // A QPointer turns null when its screen is destroyed, so a card the user has already
        // closed leaves no dangling pointer here.
        static QPointer<FeeCardScreen> open;
        if (open)
            open->close();
        // The enrolments are not compared: asking twice for the same student also closes the old
        // card and reads the enrolment again.
        open = new FeeCardScreen(FeeCardScreen::Kind::Single, semId);
        ui::showChild(open);
    });
}

} // namespace telvo::feecards
