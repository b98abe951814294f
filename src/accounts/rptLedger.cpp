/*
 * Two report dialogs that show their result in an embedded viewer. In the ledger screen, the radio
 * buttons, lists and dates are read into one criteria value, a query is built from it, and the
 * report made from that query goes to the viewer. The trial balance has nothing to choose, so it
 * goes straight to building its report. Both end in the same helper, which turns database and
 * report failures into a reported error and a false result. Each constructor already loads a
 * report, so the viewer and the controls it reads must exist before that call.
 */
#include "accounts/rptLedger.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportView.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace telvo::accounts {

namespace {

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption) {
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    return o;
}

QComboBox* list(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumWidth(220);
    return c;
}

// Shows the report in the viewer; reports what fails.
bool showIn(report::ReportView* viewer, const std::function<report::Report()>& build,
            const QString& caption) {
    report::WaitCursor wait;
    try {
        // The build, with its query, finishes before the viewer is touched, so a failure here
        // leaves the report shown earlier in place.
        report::Report r = build();
        viewer->setReport(r);
        return true;
    } catch (const db::DbError& e) {
        handleError(e.toAppError(caption));
    } catch (const report::ReportError& e) {
        // A ReportError is wrapped by hand under the generic database number, with the window
        // caption as the source. Exceptions of other types pass on to the caller.
        handleError(AppError{db::kGenericDbError, e.message(), caption});
    }
    return false;
}

} // namespace

rptLedger::rptLedger(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("rptLedger"));
    setWindowTitle(QStringLiteral("Ledger Account Report ..."));

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraOptions"));
    m_detail = option(frame, QStringLiteral("optDetailed"), QStringLiteral("Detail"));
    m_ledgerWise = option(frame, QStringLiteral("optLedger"), QStringLiteral("Ledger Wise"));
    m_bankBook = option(frame, QStringLiteral("optBank"), QStringLiteral("Bank Book"));
    m_cashBook = option(frame, QStringLiteral("optCash"), QStringLiteral("Cash Book"));
    m_voucherType = option(frame, QStringLiteral("optVoucherType"), QStringLiteral("Voucher Type"));
    m_groupWise = option(frame, QStringLiteral("optGroup"), QStringLiteral("Group Wise"));
    // The group is exclusive, so checking one option unchecks the others; criteria() relies on
    // this when it takes the first checked option it finds.
    auto* options = new QButtonGroup(this);
    for (QRadioButton* o : {m_detail, m_ledgerWise, m_bankBook, m_cashBook, m_voucherType, m_groupWise})
        options->addButton(o);
    m_ledger = list(frame, QStringLiteral("cboLedger"));
    m_bank = list(frame, QStringLiteral("cboBank"));
    m_cash = list(frame, QStringLiteral("cboCash"));
    m_type = list(frame, QStringLiteral("cboVoucherType"));
    m_group = list(frame, QStringLiteral("cboGroup"));
    m_from = new ui::DateEdit(QDate::currentDate(), frame);
    m_from->setObjectName(QStringLiteral("dtpDateFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), frame);
    m_to->setObjectName(QStringLiteral("dtpDateTo"));
    m_show = new QPushButton(QStringLiteral("Show"), frame);
    m_show->setObjectName(QStringLiteral("cmdReport"));
    // Push buttons in a QDialog are auto-default, so without this Enter pressed in a date field
    // could also press Show.
    m_show->setAutoDefault(false);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(m_detail, 0, 0);
    grid->addWidget(m_ledgerWise, 1, 0);
    grid->addWidget(m_ledger, 1, 1);
    grid->addWidget(m_bankBook, 2, 0);
    grid->addWidget(m_bank, 2, 1);
    grid->addWidget(m_cashBook, 0, 2);
    grid->addWidget(m_cash, 0, 3);
    grid->addWidget(m_voucherType, 1, 2);
    grid->addWidget(m_type, 1, 3);
    grid->addWidget(m_groupWise, 2, 2);
    grid->addWidget(m_group, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("From :"), frame), 0, 4);
    grid->addWidget(m_from, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("To :"), frame), 1, 4);
    grid->addWidget(m_to, 1, 5);
    grid->addWidget(m_show, 2, 5);
    // The empty column 6 takes the spare width and keeps the controls together at the left.
    grid->setColumnStretch(6, 1);

    m_viewer = new report::ReportView(this);
    m_viewer->setObjectName(QStringLiteral("CRViewer1"));
    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addWidget(m_viewer, 1);

    connect(m_show, &QPushButton::clicked, this, [this] { getReport(); });
    // editingFinished comes when the field is left or Enter is pressed, so a half-typed date
    // raises no message.
    connect(m_from, &QDateEdit::editingFinished, this, &rptLedger::checkDates);
    connect(m_to, &QDateEdit::editingFinished, this, &rptLedger::checkDates);

    // The lists are filled once, when the screen opens.
    ui::fillCombo(
        m_group,
        QStringLiteral(
            "SELECT GROUP_ID, GROUP_NAME FROM GROUP_MASTER ORDER BY GROUP_NAME NULLS FIRST, GROUP_ID"),
        {}, QStringLiteral("GROUP_NAME"), QStringLiteral("GROUP_ID"));
    ui::fillCombo(
        m_type,
        QStringLiteral(
            "SELECT VOUCHER_ID, VOUCHER_NAME FROM VOUCHER_TYPE_MASTER ORDER BY VOUCHER_NAME, VOUCHER_ID"),
        {}, QStringLiteral("VOUCHER_NAME"), QStringLiteral("VOUCHER_ID"));
    // The cash list holds the ledgers of group 5 only; the bank list below takes groups 1 and 2. A
    // ledger in another group can be reached through the full ledger list.
    ui::fillCombo(m_cash,
                  QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID = :cash "
                                 "ORDER BY LEDGER_NAME, LEDGER_ID"),
                  {{QStringLiteral(":cash"), 5}}, QStringLiteral("LEDGER_NAME"), QStringLiteral("LEDGER_ID"));
    ui::fillCombo(
        m_bank,
        QStringLiteral(
            "SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID = :b1 OR GROUP_ID = :b2 "
            "ORDER BY LEDGER_NAME, LEDGER_ID"),
        {{QStringLiteral(":b1"), 1}, {QStringLiteral(":b2"), 2}}, QStringLiteral("LEDGER_NAME"),
        QStringLiteral("LEDGER_ID"));
    ui::fillCombo(
        m_ledger,
        QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER ORDER BY LEDGER_NAME, LEDGER_ID"),
        {}, QStringLiteral("LEDGER_NAME"), QStringLiteral("LEDGER_ID"));
    // No list starts with a current entry, so an option with a list counts as incomplete until the
    // user picks something from it.
    for (QComboBox* c : {m_ledger, m_bank, m_cash, m_type, m_group})
        c->setCurrentIndex(-1);
    m_detail->setChecked(true);
    // Detail was checked just above and needs no list, so completeness is not asked for. Both
    // dates are still today, so the screen opens with today's rows for every ledger.
    showCriteria(criteria(nullptr));
    m_viewer->setZoom(85);
}

// Reads the controls without changing them. With Cash Book checked and the ledger of key 12
// current in its list, the result has the CashBook selection, id 12 and that ledger's name. The id
// and name are filled in even when nothing is chosen, so a caller has to look at the complete flag
// before using them.
LedgerCriteria rptLedger::criteria(bool* complete) const {
    LedgerCriteria c;
    c.from = m_from->date();
    c.to = m_to->date();
    // Stays null for Detail, which has no branch below: the selection then keeps its default from
    // LedgerCriteria, and the criteria count as complete.
    QComboBox* chosenList = nullptr;
    if (m_groupWise->isChecked()) {
        c.selection = LedgerSelection::GroupWise;
        chosenList = m_group;
    } else if (m_ledgerWise->isChecked()) {
        c.selection = LedgerSelection::LedgerWise;
        chosenList = m_ledger;
    } else if (m_voucherType->isChecked()) {
        c.selection = LedgerSelection::VoucherType;
        chosenList = m_type;
    } else if (m_cashBook->isChecked()) {
        c.selection = LedgerSelection::CashBook;
        chosenList = m_cash;
    } else if (m_bankBook->isChecked()) {
        c.selection = LedgerSelection::BankBook;
        chosenList = m_bank;
    }
    if (chosenList) {
        c.id = int(ui::comboKey(chosenList));
        c.chosenName = ui::comboText(chosenList);
    }
    if (complete)
        *complete = !chosenList || ui::comboHasSelection(chosenList);
    return c;
}

bool rptLedger::getReport() {
    bool complete = false;
    const LedgerCriteria c = criteria(&complete);
    if (!complete) {
        messages().show(QStringLiteral("Please select an entry from the list of the chosen option."),
                        windowTitle(), MessageService::Icon::Warning);
        return false;
    }
    return showCriteria(c);
}

// Shared by the constructor and getReport(). When no query comes out of the criteria it returns
// false before the viewer is touched.
bool rptLedger::showCriteria(const LedgerCriteria& c) {
    const auto q = buildLedgerQuery(c);
    if (!q)
        return false;
    // The lambda holds the query and the criteria by reference, which works because showIn() calls
    // it before returning; it must not be stored for later.
    return showIn(
        m_viewer, [&] { return ledgerReport(*q, c.from); }, windowTitle());
}

// Only shows a message and leaves both dates as typed. Equal dates pass as a period of one day.
void rptLedger::checkDates() {
    if (m_from->date() > m_to->date())
        messages().show(QStringLiteral("Invalid Date Range..."), QCoreApplication::applicationName(),
                        MessageService::Icon::Critical);
}

// A show event also comes when a hidden dialog is shown again. The flag limits maximising to the
// first one, so a size the user chose afterwards is kept.
void rptLedger::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_maximised) {
        m_maximised = true;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

rptTrialBalance::rptTrialBalance(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("rptTrialBalance"));
    setWindowTitle(QStringLiteral("Trial Balance..."));
    m_viewer = new report::ReportView(this);
    m_viewer->setObjectName(QStringLiteral("CRViewer1"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 2, 0, 0);
    main->addWidget(m_viewer);
    resize(900, 700);
    // The result is not needed here: a failure has already been reported, and the dialog still
    // opens with its viewer empty.
    loadReport();
    m_viewer->setZoom(85);
}

// Can be called again to refresh the figures; if that fails, the previous report stays in the
// viewer.
bool rptTrialBalance::loadReport() {
    return showIn(
        m_viewer, [] { return trialBalanceReport(); }, windowTitle());
}

} // namespace telvo::accounts
