/*
 * Runs four due-fee windows from one class, with m_kind deciding the captions, the fields, the
 * enrolments selected and the report shown. Ok passes through checks(), then request(), which
 * turns the widgets into a FeeCardRequest; FeeCardBuilder fills FEE_CARD from it, and a report
 * window reads that table. checks() must come before request(), because for some kinds it also
 * ticks the fee heads that request() collects. Each window is registered and opened under the name
 * windowName() gives.
 */
#include "feecards/DueFeeScreen.h"

#include "feecards/DueReports.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/ScreenRegistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace telvo::feecards {

namespace {

QString captionOf(DueFeeScreen::Kind k) {
    switch (k) {
    case DueFeeScreen::Kind::Selective:
        return QStringLiteral("Studentwise Due Fees...");
    case DueFeeScreen::Kind::Monthly:
        return QStringLiteral("Monthwise detailed Due fee report...");
    case DueFeeScreen::Kind::Former:
        return QStringLiteral("Due Fees for Old Students...");
    case DueFeeScreen::Kind::Income:
        return QStringLiteral("Estimated Annual Income...");
    }
    return {};
}

// Overrides the user's own ticks, and they stay set after the run.
void tickAll(QListWidget* list) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Checked);
}

} // namespace

// Static because the name is needed before a window exists: by the constructor for its base class,
// by the registration, and by the button that opens the Former window.
QString DueFeeScreen::windowName(Kind kind) {
    switch (kind) {
    case Kind::Selective:
        return QStringLiteral("frmDueFeeStudentwise");
    case Kind::Monthly:
        return QStringLiteral("frmDueFeeMonthly");
    case Kind::Former:
        return QStringLiteral("frmDueFeeStudentwiseOld");
    case Kind::Income:
        return QStringLiteral("frmIncome");
    }
    return {};
}

// The base class is initialised before m_kind, so its arguments use the parameter. build() comes
// first because load() fills the widgets it creates.
DueFeeScreen::DueFeeScreen(Kind kind, QWidget* parent)
    : FeeRunScreen(windowName(kind), captionOf(kind), parent), m_kind(kind) {
    build();
    load();
}

void DueFeeScreen::build() {
    QGroupBox* frame = criteria();
    auto* g = new QGridLayout(frame);
    int row = 0;
    // The first flag is false for Income, whose request reads no section; the last is true only
    // for Former, whose request reads m_cboSession.
    addCombos(g, row, m_kind != Kind::Income, ui::classCaption(), ui::sectionCaption(),
              m_kind == Kind::Former);
    m_lstMonths = multiList("lstMonths", frame);
    // Lifts any height limit on the list, so it can grow with the window.
    m_lstMonths->setMaximumHeight(QWIDGETSIZE_MAX);
    m_lstMonths->setMinimumHeight(220);
    addFeeHeads();
    g->addWidget(m_lstMonths, row, 0);
    g->addWidget(m_lstLedger, row++, 1);
    addProgress(g, row, QStringLiteral("12"));

    m_cmdOk = toolButton("cmdOk", QStringLiteral("&Ok"));
    m_cmdCancel = toolButton("cmdCancel", QStringLiteral("&Cancel"));
    // On the other kinds m_cmdOld stays null, hence the test before its connection.
    if (m_kind == Kind::Selective)
        m_cmdOld = toolButton("cmdOld", QStringLiteral("&Due Fees of Old Students"));
    connect(m_cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    if (m_cmdOld)
        connect(m_cmdOld, &QPushButton::clicked, this, [this] {
            // Nothing after close() touches this object: windowName() is static and the registry
            // is a shared instance.
            close();
            ui::ScreenRegistry::instance().open(windowName(Kind::Former), nullptr);
        });
    resize(620, 560);
}

void DueFeeScreen::load() {
    m_lblCtr->hide();
    m_progress->setValue(100);
    try {
        loadCombos();
    } catch (const db::DbError& e) {
        // After a failed read the months are still listed, since feeMonths() needs no database.
        handleError(e.toAppError(windowTitle()));
    }
    for (const QString& m : feeMonths()) {
        auto* item = new QListWidgetItem(m, m_lstMonths);
        // Without ItemIsSelectable a month can be ticked but not highlighted. The tick box appears
        // only once a check state is set.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    loadFeeHeads();
}

bool DueFeeScreen::checks() {
    if (m_kind == Kind::Income)
        tickAll(m_lstLedger); // every head, also when the run then stops
    if (!checkClassSection())
        return false;
    // These kinds take every head too, but only after class and section pass, so a refusal there
    // leaves the ticks as they were. Monthly keeps the user's own picks.
    if (m_kind == Kind::Selective || m_kind == Kind::Former)
        tickAll(m_lstLedger);
    if (!checkFeeHeads())
        return false;
    // The builder would accept a request without months and write rows holding only zeros, so the
    // run is stopped here.
    if (tickedTexts(m_lstMonths).isEmpty()) {
        information(QStringLiteral("You have not select any Month(s). Please select atleast One..."),
                    QStringLiteral("Invalid Month"));
        return false;
    }
    return checkAdmissionType();
}

FeeCardRequest DueFeeScreen::request() const {
    FeeCardRequest r;
    const QString type = ui::comboText(m_cboAdmissionType);
    switch (m_kind) {
    case Kind::Selective:
    case Kind::Monthly:
        r.selection = Selection::CurrentSection;
        // The section picks the enrolments and studentType narrows them; the dues then follow each
        // enrolment's own type.
        r.sectionId = ui::comboKey(m_cboSemester);
        r.studentType = type;
        break;
    case Kind::Former:
        r.selection = Selection::FormerSection;
        r.sectionId = ui::comboKey(m_cboSemester);
        r.sessionId = ui::comboKey(m_cboSession);
        r.studentType = type;
        break;
    case Kind::Income:
        // Every current enrolment of the firm, of every session and type, owing
        // what the chosen admission type's structure asks.
        r.selection = Selection::WholeFirm;
        r.firmId = session().currentFirmId;
        // studentType is left alone here: setting it would make the builder keep only enrolments
        // of that type.
        r.dueType = type.trimmed();
        break;
    }
    r.heads = tickedKeys(m_lstLedger);
    r.months = 0;
    for (const QString& m : tickedTexts(m_lstMonths))
        r.months |= quint16(1u << feeMonths().indexOf(m));
    r.paid = r.due = true;
    // For Income the builder writes 0 in the refund and exemption columns without reading their
    // tables.
    r.refund = r.exempt = m_kind != Kind::Income;
    // The year picks the fee structure for the dues only; receipts, refunds and exemptions are
    // matched by enrolment, whatever their year.
    r.dueYear = session().financialYearText;
    return r;
}

void DueFeeScreen::cmdOk_Click() {
    if (!checks())
        return;
    const FeeCardRequest r = request();
    const ButtonsHeld held({m_cmdOk, m_cmdOld});
    m_progress->setValue(0);
    m_lblCtr->show();
    // A failed run ends here with the bar at 0, and no report window is opened or reloaded.
    if (!ui::tryReport(windowTitle(), [&] { FeeCardBuilder().build(r); }))
        return;
    // The counter ends where the last month's last fill leaves it: the
    // exemption fill's count-down ("01" for December), or on the income run
    // the due fill's month number.
    int last = 12;
    // Finds the latest ticked month. With April and September ticked it stops at 9, so the counter
    // reads "9" for Income and 13 - 9 = "04" for the others.
    while (last > 1 && !r.hasMonth(last))
        --last;
    m_lblCtr->setText(m_kind == Kind::Income ? QString::number(last)
                                             : QStringLiteral("%1").arg(13 - last, 2, 10, QLatin1Char('0')));
    m_progress->setValue(100);
    // Monthly has its own report, one record per enrolment and head; the other kinds share the one
    // that sums the heads per enrolment.
    if (m_kind == Kind::Monthly) {
        information(QStringLiteral("Monthly Due Fees Report Generated"), QStringLiteral("Fee Ledger"));
        showDueReport(DueReportWindow::Kind::LedgerMonthly, QStringLiteral("MONTHLY FEE LEDGER"));
        return;
    }
    information(QStringLiteral("Due Fees Report Generated"), QStringLiteral("Fee Ledger"));
    // Income covers the whole firm, so its title names no class or section. The two-argument arg()
    // fills both places in one pass, so a "%2" inside a class name stays as text.
    const QString title = m_kind == Kind::Income
                              ? QStringLiteral("ESTIMATED ANNUAL INCOME")
                              : QStringLiteral("DUE FEES REPORT FOR (%1, %2)")
                                    .arg(ui::comboText(m_cboCourse), ui::comboText(m_cboSemester));
    showDueReport(DueReportWindow::Kind::DueAson, title);
}

void registerDueFeeScreens() {
    auto& reg = ui::ScreenRegistry::instance();
    // Both lambdas copy k, since they run long after the loop variable is gone. The parent passed
    // in is ignored, so the screens are created without one.
    for (DueFeeScreen::Kind k : {DueFeeScreen::Kind::Selective, DueFeeScreen::Kind::Monthly,
                                 DueFeeScreen::Kind::Former, DueFeeScreen::Kind::Income})
        reg.add(DueFeeScreen::windowName(k), [k](QWidget*) {
            ui::openOnce(DueFeeScreen::windowName(k), [k] { return new DueFeeScreen(k); });
        });
}

} // namespace telvo::feecards
