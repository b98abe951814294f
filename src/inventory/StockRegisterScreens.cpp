/*
 * Turns a chosen period into stock reports along two paths. The dialog builds the connection's
 * register with one call and, only when that succeeds, opens the detailed report. The ledger
 * screens never build; they read what the last build on the connection left, so a build has to
 * come first. The status screen stands apart: it queries purchases and issues for the dates in its
 * own fields and needs no register. All the report screens share the same item list, where a
 * highlight or a tick counts as a choice, and pass a titled query to the base screen's viewer.
 */
#include "inventory/StockRegisterScreens.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/ScreenRegistry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace telvo::inventory {

namespace {
// Items without a name sort first, and ITEM_ID settles equal names so that the order is the same
// at each reading.
const QString kItemList =
    QStringLiteral("SELECT ITEM_ID, ITEM_NAME FROM ITEM_MASTER ORDER BY ITEM_NAME NULLS FIRST, ITEM_ID");

QLabel* namedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
QPushButton* namedButton(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons inside a QDialog are auto-default unless told otherwise, so Enter pressed in a
    // date field would click one of them.
    b->setAutoDefault(false);
    return b;
}
// The item the report is of: the highlighted entry's text, else the first
// ticked one's (a tick chooses an item as well); empty when none is chosen.
QString currentText(const QListWidget* list) {
    // The highlight comes before the ticks. With no highlight and ticks on the second and fifth
    // entries, the loop returns the second entry's text.
    if (list->currentItem())
        return list->currentItem()->text();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            return list->item(i)->text();
    return QString();
}
} // namespace

frmSTN_QTY::frmSTN_QTY(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSTN_QTY"));
    setWindowTitle(QStringLiteral("Stock Register Generation..."));
    auto* g = new QGridLayout(this);
    m_from = new ui::DateEdit(QDate::currentDate(), this);
    m_from->setObjectName(QStringLiteral("dtpFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), this);
    m_to->setObjectName(QStringLiteral("dtpTo"));
    m_step = namedLabel("Label4", QStringLiteral("Report Generation..."), this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // Only 0 and 100 are ever shown: the build is a single statement and reports nothing in
    // between.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->hide();
    m_ok = namedButton("cmdOK", QStringLiteral("&Ok"), this);
    auto* cancel = namedButton("cmdCancel", QStringLiteral("&Cancel"), this);
    g->addWidget(new QLabel(QStringLiteral("From: "), this), 0, 0);
    g->addWidget(m_from, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("To :"), this), 0, 2);
    g->addWidget(m_to, 0, 3);
    g->addWidget(m_step, 1, 0, 1, 4);
    g->addWidget(m_progress, 2, 0, 1, 4);
    // The access keys underlined, as the buttons show them.
    QLabel* hint = namedLabel("Label1",
                              QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Press <u>O</u>K to generate "
                                             "report. Press <u>C</u>ancel to return."),
                              this);
    // Needed for the underline tags and the &nbsp; indents to be rendered as such.
    hint->setTextFormat(Qt::RichText);
    g->addWidget(hint, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    g->addLayout(buttons, 4, 0, 1, 4);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The build must be finished before the report opens, because the report screen reads the
        // register's period in its constructor. After a failure the dialog stays open with its
        // dates, ready for another try.
        if (generate()) {
            ui::openOnce<rptStockRegisterDetail>(QStringLiteral("rptStockRegisterDetail"));
            close();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    // Closing destroys the dialog, so it has to be created with new, and no pointer to it may be
    // used after close().
    setAttribute(Qt::WA_DeleteOnClose);
}

// Only fills the two fields. Nothing is built until generate() reads them.
void frmSTN_QTY::setPeriod(const QDate& from, const QDate& to) {
    m_from->setDate(from);
    m_to->setDate(to);
}

// Runs the build for the dates now in the fields and shows its state in the label, the bar and the
// button. It neither opens the report nor closes the dialog; the OK handler does both on a true
// result, so other callers can build without changing screens.
bool frmSTN_QTY::generate() {
    // One statement in one transaction: a second click waits for the first,
    // and no half-built register is ever seen.
    m_ok->setEnabled(false);
    m_progress->show();
    m_progress->setValue(0);
    m_step->setText(QStringLiteral("Calculating the Stock Register"));
    bool done = false;
    try {
        // Lives only inside the try block, so it is already destroyed when the handler below
        // reports an error.
        report::WaitCursor wait;
        // Uses the default connection, the same one the ledger screens read through; the register
        // belongs to its connection, so both sides must agree on it. The row count is dropped: a
        // period that yields no rows still counts as a successful build.
        StockRegister().build(m_from->date(), m_to->date());
        done = true;
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), windowTitle());
    }
    // Success and failure both pass here, so the button comes back either way. A failed build puts
    // the bar at 0 and restores the opening caption.
    m_progress->setValue(done ? 100 : 0);
    m_step->setText(done ? QStringLiteral("Stock Register ready") : QStringLiteral("Report Generation..."));
    m_ok->setEnabled(true);
    return done;
}

// One constructor serves both ledger screens. The kind picks the screen name, the caption and the
// print design, and decides whether the extra buttons appear. The period is read here and stays
// empty when this connection has not built a register yet, which GetReport() handles.
StockLedgerScreen::StockLedgerScreen(Kind kind, QWidget* parent)
    : ReportCriteriaScreen(kind == Kind::Register ? QStringLiteral("rptStockRegisterDetail")
                                                  : QStringLiteral("rptClosingStock"),
                           kind == Kind::Register ? QStringLiteral("Stock Register...")
                                                  : QStringLiteral("Closing Stock..."),
                           kind == Kind::Register ? QStringLiteral("dsrStockRegisterDetail")
                                                  : QStringLiteral("dsrClosingStock"),
                           parent),
      m_kind(kind), m_period(StockRegister().period()) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_items = multiList("lstItem", f);
    m_detailed = new QCheckBox(QStringLiteral("Detailed Report"), f);
    m_detailed->setObjectName(QStringLiteral("chkDetailed"));
    reportButton()->setText(QStringLiteral("Get Report"));
    g->addWidget(namedLabel("Label1", QStringLiteral("Selection :"), f), 0, 0);
    g->addWidget(m_items, 0, 1, 2, 1);
    g->addWidget(m_detailed, 0, 2);
    g->addWidget(reportButton(), 1, 2);
    // Only the register screen leads on to the other two reports; the closing stock screen has
    // just the list, the check box and the report button.
    if (m_kind == Kind::Register) {
        auto* closing = namedButton("cmdClosing", QStringLiteral("Closing Stock"), f);
        g->addWidget(closing, 1, 3);
        connect(closing, &QPushButton::clicked, this,
                [] { ui::openOnce<rptClosingStock>(QStringLiteral("rptClosingStock")); });
        // The purchases set against the issues of a period (the stock status).
        auto* status = namedButton("cmdStatus", QStringLiteral("Stock Status"), f);
        g->addWidget(status, 0, 3);
        connect(status, &QPushButton::clicked, this,
                [] { ui::openOnce<rptStockRegister>(QStringLiteral("rptStockRegister")); });
    }
    g->setColumnStretch(4, 1);
    // The list is disabled, not cleared, so earlier ticks are back in use once the box is
    // unticked.
    connect(m_detailed, &QCheckBox::toggled, m_items, [this](bool on) { m_items->setEnabled(!on); });
    fillList(m_items, kItemList, QStringLiteral("ITEM_NAME"), QStringLiteral("ITEM_ID"));
    // Uses the same test as GetReport(), so a highlight alone or a tick alone satisfies both.
    ui::requireChoiceOnLeave(m_items, [this] { return !currentText(m_items).isEmpty(); });
}

// Needs a period before anything else, since both titles print it. Then either every row is taken
// or a choice is required; each refusal returns before a query is made, so the viewer keeps what
// it had.
void StockLedgerScreen::GetReport() {
    if (!m_period) {
        // Taken again: the register may have been built since this screen opened.
        m_period = StockRegister().period();
        if (!m_period) {
            refuse(QStringLiteral("Generate the Stock Register first (Stock Register Generation)."));
            return;
        }
    }
    report::ReportQuery q;
    if (m_detailed->isChecked()) {
        q = StockRegister::rows();
        q.title = StockRegister::detailedTitle(*m_period);
    } else {
        if (currentText(m_items).isEmpty()) {
            refuse(QStringLiteral("Select a Item... "), m_items);
            return;
        }
        // A highlight without a tick passes the check above but gives an empty key list, and
        // rows() takes an empty list as every item. The ticks narrow the rows; the highlight only
        // supplies the title.
        q = StockRegister::rows(tickedKeys(m_items));
        q.title = StockRegister::statusTitle(currentText(m_items), *m_period);
    }
    showQuery(q);
}

// Lays out the status screen with its own From and To fields, both starting at today. Unlike the
// ledger screens it holds no stored period, and its Detail Stock button opens the generation
// dialog, not the detailed report itself.
rptStockRegister::rptStockRegister(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptStockRegister"), QStringLiteral("Stock Register..."),
                           QStringLiteral("dsrStockRegister"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_from = new ui::DateEdit(QDate::currentDate(), f);
    m_from->setObjectName(QStringLiteral("dtpFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), f);
    m_to->setObjectName(QStringLiteral("dtpTo"));
    watchPeriod(m_from, m_to);
    m_items = multiList("lstItem", f);
    m_detailed = new QCheckBox(QStringLiteral("Detailed Report"), f);
    m_detailed->setObjectName(QStringLiteral("chkDetailed"));
    reportButton()->setText(QStringLiteral("Get Report"));
    auto* detail = namedButton("cmdDetail", QStringLiteral("Detail Stock"), f);
    auto* closing = namedButton("cmdClosing", QStringLiteral("Closing Stock"), f);
    g->addWidget(namedLabel("Label1", QStringLiteral("Selection :"), f), 0, 0);
    g->addWidget(m_items, 0, 1, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("From :"), f), 0, 2);
    g->addWidget(m_from, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("To :"), f), 1, 2);
    g->addWidget(m_to, 1, 3);
    g->addWidget(m_detailed, 0, 4);
    g->addWidget(reportButton(), 1, 4);
    g->addWidget(detail, 0, 5);
    g->addWidget(closing, 1, 5);
    g->setColumnStretch(6, 1);
    connect(m_detailed, &QCheckBox::toggled, m_items, [this](bool on) { m_items->setEnabled(!on); });
    connect(detail, &QPushButton::clicked, this,
            [] { ui::openOnce<frmSTN_QTY>(QStringLiteral("frmSTN_QTY")); });
    connect(closing, &QPushButton::clicked, this,
            [] { ui::openOnce<rptClosingStock>(QStringLiteral("rptClosingStock")); });
    fillList(m_items, kItemList, QStringLiteral("ITEM_NAME"), QStringLiteral("ITEM_ID"));
    ui::requireChoiceOnLeave(m_items, [this] { return !currentText(m_items).isEmpty(); });
}

// Changes the fields only; the report is made from them at the next GetReport().
void rptStockRegister::setPeriod(const QDate& from, const QDate& to) {
    m_from->setDate(from);
    m_to->setDate(to);
}

// Reads the dates once into p, so that the query and the title always name the same period. No
// earlier build is checked for, as the rows do not come from the register.
void rptStockRegister::GetReport() {
    const StockPeriod p{m_from->date(), m_to->date()};
    const bool every = m_detailed->isChecked();
    if (!every && currentText(m_items).isEmpty()) {
        refuse(QStringLiteral("Select a Item... "), m_items);
        return;
    }
    // The ticked keys go along even when every item is wanted; the flag tells the query which case
    // applies.
    report::ReportQuery q = StockStatus::rows(p.from, p.to, every, tickedKeys(m_items));
    q.title = every ? StockRegister::detailedTitle(p) : StockRegister::statusTitle(currentText(m_items), p);
    showQuery(q);
}

} // namespace telvo::inventory
