/*
 * Drives one voucher entry window whose boxes, questions, checks and printing follow a
 * VoucherKind, plus a small window that reprints a saved voucher. An entry starts in onAdd or
 * onEdit, insertLine turns the ledger and amount boxes into grid rows, and onSave reads those rows
 * back, hands them to the writer as a draft and returns the window to View. The grid is the only
 * store of the lines while entering: hidden columns carry the ids, and the two total labels are
 * recomputed from the cell texts. The mode and the holder of the shown voucher (0 for none) decide
 * what the buttons do, so the holder has to be set before setMode runs. Code that fills the grid
 * with its signals blocked must bring the totals up to date itself.
 */
#include "accounts/frmVoucher.h"

#include "accounts/LedgerBalances.h"
#include "accounts/ScreenHelpers.h"
#include "accounts/Screens.h"
#include "accounts/VoucherPrint.h"
#include "platform/core/AmountBound.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/DbError.h"
#include "platform/db/FailureText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EnterPresses.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"
#include "platform/ui/MasterAdd.h"
#include "platform/ui/PickList.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace telvo::accounts {

using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;
using Answer = MessageService::Answer;

namespace {

const QString kErrorLog = QStringLiteral("Stkrr.txt");
// Doubles as a marker: showRefusal compares a refusal's title with this text to pick the
// exclamation icon, so the wording must stay equal to the title the refusal carries.
const QString kCantBeBlank = QStringLiteral("Can't be Blank");
// Also compared with a refusal's message in showRefusal, to send the focus to the sanction box.
// Changing the wording here alone would send the focus to the date instead.
const QString kNoSanction = QStringLiteral("Name of Sanctioning Authority!!!");

// A box that may not be left blank: the exclamation icon and "Can't be Blank".
void showBlank(const QString& text) {
    messages().show(text, kCantBeBlank, Icon::Warning);
}

// The text is trimmed when Enter is pressed or the focus leaves the box; until then text() still
// returns the outer blanks. The box is its own connection context, so the lambda cannot outlive
// the widget it captures.
QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(e->text().trimmed()); });
    return e;
}

// Reads a cell or box as an amount that can be added without further checks: blank, unreadable and
// negative texts all count as zero. "250.00" gives 250.00 and an empty cell gives 0.00, which
// undoes the blank that amountText writes for zero.
Money cellAmount(const QString& text) {
    const std::optional<Money> m = Money::parseAmount(text.trimmed());
    return m && !m->isNegative() ? *m : Money();
}

// A failed save or delete: logged to the voucher screens' own error log.
void logVoucherError(const db::DbError& e, const QString& caption) {
    appendErrorLogTo(kErrorLog, e.number(), e.description(), caption);
}

} // namespace

frmVoucher::frmVoucher(const VoucherKind& kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_writer(kind) {
    setObjectName(kind.windowName);
    setWindowTitle(kind.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    // Has to come before everything below, since onLoad, the fill calls and setDate all use the
    // widgets created here.
    build();
    m_date->setDate(QDate::currentDate());
    onLoad();
    // Kept out of onLoad because onLoad also serves Cancel, where the stored vouchers have not
    // changed. Save, delete and afterGone therefore call fillList themselves.
    fillList();
    if (m_bank)
        ui::fillCombo(m_bank, cashBankLedgersSql(), {}, QStringLiteral("LEDGER_NAME"),
                      QStringLiteral("LEDGER_ID"));
    if (m_sanction) {
        // In scope mode 1 only the sanction names of the current firm are offered, in any other
        // mode those of the whole table.
        if (session().firmScopeMode == 1)
            ui::fillCombo(m_sanction,
                          QStringLiteral("SELECT SANCTION_ID, SANCTION_NAME FROM SANCTION_MASTER WHERE "
                                         "UNIVERSITY_ID = :firm ORDER BY SANCTION_NAME, SANCTION_ID"),
                          {{QStringLiteral(":firm"), session().currentFirmId}},
                          QStringLiteral("SANCTION_NAME"), QStringLiteral("SANCTION_ID"));
        else
            ui::fillCombo(m_sanction,
                          QStringLiteral("SELECT SANCTION_ID, SANCTION_NAME FROM SANCTION_MASTER"), {},
                          QStringLiteral("SANCTION_NAME"), QStringLiteral("SANCTION_ID"));
        // The box starts with neither a selection nor a text, so a name counts as given only once
        // the user picks or types one.
        m_sanction->setCurrentIndex(-1);
        m_sanction->setEditText(QString());
    }
    fillLedgerBox();
}

// Builds only the widgets this kind of voucher uses. The debit box, "+" button, bank, sanction,
// party, cheque and print members have no widget in some kinds, so other methods test the pointer,
// or that the kind is two-sided, before using them.
void frmVoucher::build() {
    const bool twoSided = !m_kind.oneSided();
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);

    m_entry = new QGroupBox(QStringLiteral("Entry..."), this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    auto* entry = new QGridLayout(m_entry);
    top->addWidget(m_entry, 3);

    // The entry row of a line, under its headings.
    const QString amountHeading =
        m_kind.lines == LineSide::Debit ? QStringLiteral("Debit") : QStringLiteral("Credit");
    // One heading per column of the entry row. A one-sided debit kind ends with five: the date
    // heading, DR, Ledger A/c Head, Debit, Insert. A two-sided kind has six, as it shows both
    // amounts. The grid, header and hint below span heads.size() columns, so a new entry box needs
    // a heading as well.
    QStringList heads{m_kind.dateHeading, twoSided ? QStringLiteral("DR/CR") : QStringLiteral("CR"),
                      QStringLiteral("Ledger A/c Head")};
    if (twoSided)
        heads << QStringLiteral("Debit");
    heads << amountHeading << QStringLiteral("Insert");
    if (m_kind.lines == LineSide::Debit)
        heads[1] = QStringLiteral("DR");
    for (int i = 0; i < heads.size(); ++i)
        entry->addWidget(new QLabel(heads[i], m_entry), 0, i);
    // Steps through the entry row in the same order as the headings; adding a widget without its
    // col++ would shift the later boxes away from their headings.
    int col = 0;
    m_date = new ui::DateEdit(m_entry);
    m_date->setObjectName(QStringLiteral("DTPicker2"));
    entry->addWidget(m_date, 1, col++);
    // One-sided kinds get a single entry here, so the side is shown but cannot be switched;
    // insertLine then takes the side from the kind and not from this box.
    m_side = new QComboBox(m_entry);
    m_side->setObjectName(QStringLiteral("CboDRCR"));
    if (twoSided)
        m_side->addItems({QStringLiteral("Dr"), QStringLiteral("Cr")});
    else
        m_side->addItem(m_kind.lines == LineSide::Debit ? QStringLiteral("Dr") : QStringLiteral("Cr"));
    entry->addWidget(m_side, 1, col++);
    auto* ledgerCell = new QHBoxLayout;
    if (!twoSided) {
        m_new = new QToolButton(m_entry);
        m_new->setObjectName(QStringLiteral("cmdNew"));
        m_new->setText(QStringLiteral("+"));
        m_new->setToolTip(QStringLiteral("Add new Item"));
        connect(m_new, &QToolButton::clicked, this, [this] { openLedgerMaster(); });
        ledgerCell->addWidget(m_new);
    }
    m_ledger = new QComboBox(m_entry);
    m_ledger->setObjectName(QStringLiteral("cboItemCode"));
    m_ledger->setEditable(true);
    // Typed text never becomes an entry of its own, so insertLine can tell a listed ledger from a
    // merely typed name.
    m_ledger->setInsertPolicy(QComboBox::NoInsert);
    m_ledger->setMinimumWidth(220);
    // The filter sits on both the box and its line editor because eventFilter answers Enter and F2
    // from either of them. Leaving the field is watched on the box alone.
    m_ledger->installEventFilter(this);
    m_ledger->lineEdit()->installEventFilter(this);
    ledgerCell->addWidget(m_ledger, 1);
    // A ledger saved in the ledger master opened from here is listed and chosen at once.
    m_ledgerAdd = new ui::MasterAdd(
        m_ledger, QStringLiteral("LEDGER_MASTER"), [this] { fillLedgerBox(); },
        [] {
            // The accounts:: qualifier is needed, as the member function openLedgerMaster would
            // otherwise hide the function that opens the window. The result is tested because
            // there may be no window to focus.
            if (QWidget* w = accounts::openLedgerMaster())
                w->setFocus();
        });
    entry->addLayout(ledgerCell, 1, col++);
    if (twoSided) {
        m_debitBox = new QLineEdit(m_entry);
        m_debitBox->setObjectName(QStringLiteral("txtDebit"));
        ui::makeFigureBox(m_debitBox);
        ui::refuseAmountPastBound(m_debitBox);
        ui::showAmountOnceLeft(m_debitBox);
        entry->addWidget(m_debitBox, 1, col++);
    }
    // Despite its object name this is the credit box only in two-sided kinds. In one-sided kinds
    // it takes the amount of either side, a debit included, and no debit box exists.
    m_amountBox = new QLineEdit(m_entry);
    m_amountBox->setObjectName(QStringLiteral("TxtCredit"));
    ui::makeFigureBox(m_amountBox);
    ui::refuseAmountPastBound(m_amountBox);
    // Once left, each amount box shows the amount Ins puts on the line, in
    // the "0.00" form ("12:30" shows 12.00, an empty box 0.00).
    ui::showAmountOnceLeft(m_amountBox);
    entry->addWidget(m_amountBox, 1, col++);
    m_insert = makeButton(m_entry, QStringLiteral("cmdInsert"), QStringLiteral("&Ins"));
    m_insert->setToolTip(QStringLiteral("Click to add record in Data Grid"));
    // Enter in the amount box moves on to Ins, and a second Enter presses it.
    ui::pressOnEnter(m_insert);
    connect(m_insert, &QPushButton::clicked, this, [this] { insertLine(); });
    entry->addWidget(m_insert, 1, col++);
    if (twoSided) {
        // The amount box of the side chosen.
        auto sideChanged = [this] {
            // Keeps exactly one amount box open and empties the other, so a figure typed for one
            // side cannot linger when the side changes. The test relies on the exact entry text
            // "Dr" added above.
            const bool dr = ui::comboText(m_side) == QLatin1String("Dr");
            m_debitBox->setEnabled(dr);
            m_amountBox->setEnabled(!dr);
            (dr ? m_amountBox : m_debitBox)->clear();
        };
        connect(m_side, &QComboBox::currentIndexChanged, this, sideChanged);
        // The side was already set when the signal was connected, so without this first call both
        // amount boxes would be open until the user changed the side.
        sideChanged();
        // Leaving the side or the ledger box offers the amount that balances
        // the lines in the open box.
        m_side->installEventFilter(this);
    }

    m_pick = new ui::PickList(QStringLiteral("lstLedger"), this);
    // The ledger is chosen by its id, not by the picked text. The focus then goes to the amount
    // box that is open; in two-sided kinds sideChanged leaves only one of them enabled.
    connect(m_pick, &ui::PickList::picked, this, [this](const QString&, qint64 key) {
        chooseLedger(int(key));
        m_amountBox->isEnabled() ? m_amountBox->setFocus() : m_debitBox->setFocus();
    });
    connect(m_pick, &ui::PickList::dismissed, this, [this] { m_ledger->setFocus(); });

    m_grid = new QTableWidget(1, ColumnCount, m_entry);
    m_grid->setObjectName(QStringLiteral("vsFlexDetails"));
    ui::setGridHeaders(m_grid,
                       {QStringLiteral("Account Head"), QString(), QString(), QStringLiteral("Opening"),
                        QStringLiteral("Dr/Cr"), QStringLiteral("Debit"), QStringLiteral("Credit")},
                       {40, 0, 0, 15, 5, 6, 6});
    // The hidden ledger id is what makes a row a line: lineCount, gridRows and deleteLine all go
    // by this column, and the visible name is display only.
    m_grid->setColumnHidden(ColLedger, true);
    m_grid->setColumnHidden(ColGroup, true);
    m_grid->verticalHeader()->hide();
    m_grid->installEventFilter(this);
    // An amount typed over in a cell is held to the program's bound as in the boxes.
    ui::boundAmountCells(m_grid, {ColDebit, ColCredit});
    // Covers amounts the user types over in a cell. The recount writes to labels and not to cells,
    // so it cannot set itself off again. appendLine, clearGrid and deleteLine block this signal,
    // so the totals are updated separately for them.
    connect(m_grid, &QTableWidget::itemChanged, this, [this] { recount(); });
    entry->addWidget(m_grid, 2, 0, 1, heads.size());

    auto* header = new QGridLayout;
    // Counts only the rows actually used, so the optional boxes a kind lacks leave no gap above
    // the narration.
    int row = 0;
    if (m_kind.counter == CounterLedger::Chosen) {
        m_bank = new QComboBox(m_entry);
        m_bank->setObjectName(QStringLiteral("cboBank"));
        header->addWidget(new QLabel(m_kind.counterLabel, m_entry), row, 0);
        header->addWidget(m_bank, row++, 1);
    }
    if (m_kind.hasSanction) {
        m_sanction = new QComboBox(m_entry);
        m_sanction->setObjectName(QStringLiteral("cboSanctionedBy"));
        m_sanction->setEditable(true);
        m_sanction->setInsertPolicy(QComboBox::NoInsert);
        m_sanction->lineEdit()->setMaxLength(100);
        header->addWidget(new QLabel(QStringLiteral("Sanctioned By :"), m_entry), row, 0);
        header->addWidget(m_sanction, row++, 1);
    }
    if (m_kind.hasParty) {
        m_party = textBox(m_entry, QStringLiteral("txtParty"), 255);
        header->addWidget(new QLabel(QStringLiteral("Party Name :"), m_entry), row, 0);
        header->addWidget(m_party, row++, 1);
    }
    if (m_kind.hasCheque) {
        m_cheque = textBox(m_entry, QStringLiteral("txtCheque"), 60);
        m_cheque->setReadOnly(m_kind.chequeReadOnly);
        header->addWidget(new QLabel(QStringLiteral("Cheque No :"), m_entry), row, 0);
        header->addWidget(m_cheque, row++, 1);
    }
    m_narration = textBox(m_entry, QStringLiteral("txtNarration"), 500);
    header->addWidget(new QLabel(QStringLiteral("Narration :"), m_entry), row, 0);
    header->addWidget(m_narration, row++, 1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("TOTAL :"), m_entry));
    m_debitTotal = new QLabel(QStringLiteral("0.00"), m_entry);
    m_debitTotal->setObjectName(QStringLiteral("LblDebit"));
    m_creditTotal = new QLabel(QStringLiteral("0.00"), m_entry);
    m_creditTotal->setObjectName(QStringLiteral("LblCredit"));
    totals->addWidget(m_debitTotal);
    totals->addWidget(m_creditTotal);
    header->addLayout(totals, row, 1);
    entry->addLayout(header, 3, 0, 1, heads.size());
    auto* hint = new QLabel(m_kind.entryHint, m_entry);
    hint->setObjectName(QStringLiteral("lblStatus"));
    hint->setWordWrap(true);
    hint->setFrameShape(QFrame::StyledPanel);
    entry->addWidget(hint, 4, 0, 1, heads.size());

    m_existing = new QGroupBox(QStringLiteral("List of Voucher..."), this);
    m_existing->setObjectName(QStringLiteral("fraExisting"));
    auto* existing = new QVBoxLayout(m_existing);
    m_list = new ui::EntryList(m_existing);
    m_list->setObjectName(QStringLiteral("cboVoucherNos"));
    existing->addWidget(m_list);
    connect(m_list, &ui::EntryList::chosen, this, [this](qint64 holder) { showVoucher(holder); });
    top->addWidget(m_existing, 1);

    auto* bar = new QGroupBox(QStringLiteral("Actions..."), this);
    bar->setObjectName(QStringLiteral("fratoolbar"));
    auto* buttons = new QHBoxLayout(bar);
    m_add = makeButton(bar, QStringLiteral("cmdadd"), QStringLiteral("&Add"));
    m_edit = makeButton(bar, QStringLiteral("cmdedit"), QStringLiteral("&Edit"));
    m_delete = makeButton(bar, QStringLiteral("cmddelete"), QStringLiteral("&Delete"));
    m_close = makeButton(bar, QStringLiteral("cmdclose"), QStringLiteral("&Close"));
    for (QPushButton* b : {m_add, m_edit, m_delete, m_close})
        buttons->addWidget(b);
    // onSave tests the same layout name before showing the report, so a kind without a layout
    // neither has the button nor prints after a save.
    if (!m_kind.printLayout.isEmpty()) {
        m_print = makeButton(bar, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
        buttons->addWidget(m_print);
        connect(m_print, &QPushButton::clicked, this, [this] { onPrint(); });
    }
    connect(m_add, &QPushButton::clicked, this, [this] { clickAdd(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { onEdit(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(m_close, &QPushButton::clicked, this, [this] { onClose(); });
    root->addWidget(bar);

    ui::installEntryBehaviour(this);
    // The voucher list may not be left holding a number that is no voucher.
    ui::refuseLeaving(
        m_list,
        [this](QWidget*) {
            // A true result refuses to let the focus go. An empty box may be left; otherwise the
            // trimmed text must equal a listed number, so " 12 " passes when 12 is listed, while
            // 13 is held back if it is not.
            const QString typed = m_list->text().trimmed();
            if (typed.isEmpty())
                return false;
            for (int r = 0; r < m_list->count(); ++r)
                if (m_list->entryText(r) == typed)
                    return false;
            return true;
        },
        [] {
            messages().show(QStringLiteral("Invalid Selection..."), QStringLiteral("SYS Error 1002"),
                            Icon::Warning);
        });
    // The bank or cash box may not be left empty, except for Edit, Delete and
    // Cancel, which leave the voucher.
    if (m_bank)
        ui::refuseLeaving(
            m_bank,
            [this](QWidget* next) {
                return !ui::comboHasSelection(m_bank) && next != m_edit && next != m_delete &&
                       next != m_close;
            },
            [] { showBlank(QStringLiteral("Select Bank/Cash!!!")); });
    // The sanctioning authority is named before the box is left (its text as
    // it is, before the trim), except for Edit, Delete and Cancel.
    if (m_sanction && m_kind.fixedSanction.isNull())
        ui::refuseLeaving(
            m_sanction,
            [this](QWidget* next) {
                return ui::comboText(m_sanction).isEmpty() && next != m_edit && next != m_delete &&
                       next != m_close;
            },
            [] { showBlank(kNoSanction); });
    resize(1100, 600);
}

QString frmVoucher::amountText(Money m) const {
    return m.isZero() ? QString() : m.toFixedText();
}

// Drops the current choice as well as the entries. A caller that wants to keep the chosen ledger
// has to remember its id first and select it again, as changeEvent does.
void frmVoucher::fillLedgerBox() {
    ui::fillCombo(m_ledger, m_kind.ledgers == LedgerScope::CashBank ? cashBankLedgersSql() : allLedgersSql(),
                  {}, QStringLiteral("LEDGER_NAME"), QStringLiteral("LEDGER_ID"));
    m_ledger->setCurrentIndex(-1);
    m_ledger->setEditText(QString());
}

// The visible text is the voucher number, while the key behind it is the holder that showVoucher
// and onPrint work with. The list is emptied before the read, so after a database error it stays
// empty and shows no outdated vouchers.
void frmVoucher::fillList() {
    m_list->clear();
    try {
        for (const VoucherListEntry& e : m_writer.list())
            m_list->addEntry(QString::number(e.number), e.holder);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(m_kind.caption));
    }
}

// The one place that switches between viewing and entering: the entry frame and the voucher list
// are never enabled together. Add and Close stay enabled in every mode because clickAdd and
// onClose give them a second meaning while entering. Edit and Delete depend on m_holder, so
// callers set it first.
void frmVoucher::setMode(Mode m) {
    m_mode = m;
    const bool entering = m != Mode::View;
    ui::setEntryCaptions(this, entering);
    m_entry->setEnabled(entering);
    m_existing->setEnabled(!entering);
    m_add->setEnabled(true);
    m_close->setEnabled(true);
    m_edit->setEnabled(!entering && m_holder > 0);
    m_delete->setEnabled(!entering && m_holder > 0);
}

// Boxes this kind lacks are null and skipped. The date, the side, the bank or cash choice and the
// grid are left as they are; onLoad and onAdd clear the grid with a call of their own.
void frmVoucher::clearEntryFields() {
    for (QLineEdit* e : {m_party, m_cheque, m_narration, m_amountBox, m_debitBox})
        if (e)
            e->clear();
    if (m_sanction) {
        m_sanction->setCurrentIndex(-1);
        m_sanction->setEditText(QString());
    }
    m_ledger->setCurrentIndex(-1);
    m_ledger->setEditText(QString());
}

// With the signals blocked no recount follows, so the totals are reset by hand here. One empty row
// is left for appendLine to fill.
void frmVoucher::clearGrid() {
    const QSignalBlocker block(m_grid);
    m_grid->clearContents();
    m_grid->setRowCount(1);
    m_debitTotal->setText(QStringLiteral("0.00"));
    m_creditTotal->setText(QStringLiteral("0.00"));
}

// Returns to View with no voucher shown. It serves the constructor, Cancel, and the end of a save
// or delete, and it discards whatever was being entered. m_holder is cleared before setMode so
// that Edit and Delete come out disabled.
void frmVoucher::onLoad() {
    clearEntryFields();
    m_holder = 0;
    m_pick->hide();
    clearGrid();
    setMode(Mode::View);
    // False while the constructor runs, as the window is not shown yet; the focus is moved only on
    // later calls.
    if (isVisible())
        m_add->setFocus();
}

// Starts a new voucher only if enough ledgers exist under the groups the kind names. With a
// minimum of 2, a count of 1 shows the kind's message and closes the window. A database error is
// reported and leaves the present mode alone.
bool frmVoucher::onAdd() {
    int count = 0;
    try {
        count = countLedgersUnder(db::Db::main(), m_kind.addGuardUnderGroups);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(m_kind.caption));
        return false;
    }
    if (count < m_kind.addGuardMinimum) {
        messages().show(m_kind.addGuardMessage, QString(), Icon::None);
        // The window deletes itself on close, but Qt defers that deletion to the event loop, so
        // returning from here is still valid. Nothing further should be done with the window after
        // this point.
        close();
        return false;
    }
    clearEntryFields();
    clearGrid();
    m_holder = 0;
    setMode(Mode::Add);
    m_date->setDate(QDate::currentDate());
    m_date->setFocus();
    return true;
}

// m_holder is kept, and onSave passes it on so that the save changes this voucher and does not add
// another.
void frmVoucher::onEdit() {
    if (m_holder <= 0)
        return;
    setMode(Mode::Edit);
    m_date->setFocus();
}

// While entering, the button cancels: the entries are dropped and the window stays open with no
// voucher shown. Only in View does it close the window. Escape takes the same path through
// keyPressEvent.
void frmVoucher::onClose() {
    if (isEntering()) {
        onLoad();
        return;
    }
    close();
}

// One button serves both steps: in View it starts a new voucher, while entering it saves, for an
// edited voucher as well as for a new one.
void frmVoucher::clickAdd() {
    if (isEntering())
        onSave();
    else
        onAdd();
}

// Writes one line into the first row below the existing lines. Signals are blocked because each
// setItem would otherwise trigger a recount on a half-filled row, so the caller runs recount once
// its lines are in.
void frmVoucher::appendLine(int ledgerId, const QString& name, int groupId, const QString& balance,
                            const QString& side, Money debit, Money credit) {
    const QSignalBlocker block(m_grid);
    const int r = lineCount(); // the empty row below the lines
    if (m_grid->rowCount() <= r)
        m_grid->setRowCount(r + 1);
    auto fixed = [this, r](int c, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(r, c, item);
    };
    fixed(ColName, name);
    fixed(ColLedger, QString::number(ledgerId));
    fixed(ColGroup, QString::number(groupId));
    fixed(ColBalance, balance);
    if (m_kind.oneSided())
        fixed(ColSide, side);
    else
        m_grid->setItem(r, ColSide, new QTableWidgetItem(side));
    // Only the amount cells of the line's own kind take typing.
    auto amount = [&](int c, Money m, bool editable) {
        auto* item = new QTableWidgetItem(amountText(m));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (!editable)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(r, c, item);
    };
    const bool twoSided = !m_kind.oneSided();
    // A two-sided kind lets both amounts of a line be typed over. In a one-sided debit kind only
    // the Debit cell is open and Credit is locked, and the reverse holds for a credit kind.
    amount(ColDebit, debit, twoSided || m_kind.lines == LineSide::Debit);
    amount(ColCredit, credit, twoSided || m_kind.lines == LineSide::Credit);
    // Appending the third line gives r = 2 and so four rows: lines in rows 0 to 2 and the empty
    // row 3, which the next call fills.
    m_grid->setRowCount(r + 2); // one empty row always stands below the lines
}

// Gives the position after the last row with a ledger id, not the number of filled rows: ids in
// rows 0 and 2 give 3. New lines therefore go below everything present, even if a row in between
// is empty.
int frmVoucher::lineCount() const {
    int n = 0;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (!ui::gridText(m_grid, r, ColLedger).isEmpty())
            n = r + 1;
    return n;
}

// Passes on the cell texts unparsed, leaving their checking to the reader. Each row carries its
// grid position counted from 1, even when blank rows before it are skipped; showRefusal subtracts
// 1 again to find the cell. The Dr/Cr text is not passed on.
QVector<VoucherGridRow> frmVoucher::gridRows() const {
    QVector<VoucherGridRow> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QString id = ui::gridText(m_grid, r, ColLedger);
        if (id.isEmpty())
            continue;
        rows.push_back({r + 1, id, ui::gridText(m_grid, r, ColDebit), ui::gridText(m_grid, r, ColCredit)});
    }
    return rows;
}

// Adds up the cells afresh each time, so a changed or removed line needs no correction of an old
// total. The labels also serve as the stored totals: insertLine and offerBalancingAmount parse
// them back, so they must stay plain amounts.
void frmVoucher::recount() {
    Money debit, credit;
    for (const VoucherGridRow& r : gridRows()) {
        debit += cellAmount(r.debitText);
        credit += cellAmount(r.creditText);
    }
    m_debitTotal->setText(debit.toFixedText());
    m_creditTotal->setText(credit.toFixedText());
}

void frmVoucher::chooseLedger(int ledgerId) {
    ui::selectComboItem(m_ledger, ledgerId);
}

// Moves the entry boxes into a new grid line and returns true only if a line was added. The checks
// run before the grid is touched, so an early return leaves the lines as they were. Afterwards the
// boxes are emptied and the focus goes to the likely next step.
bool frmVoucher::insertLine() {
    // A cell still being typed is taken (or refused) before the lines are counted again.
    if (!ui::commitOpenCellEditors(this))
        return false;
    const bool twoSided = !m_kind.oneSided();
    const bool debitSide =
        twoSided ? ui::comboText(m_side) == QLatin1String("Dr") : m_kind.lines == LineSide::Debit;
    // One-sided kinds use m_amountBox even for debits; the debit box is reached only when it
    // exists and its side is chosen.
    QLineEdit* box = twoSided && debitSide ? m_debitBox : m_amountBox;
    // Ins pressed with the focus still in the box: the bound is asked here too.
    if (!typedWithinAmountBound(box->text())) {
        messages().show(amountBoundMessage(), QString(), MessageService::Icon::Warning);
        box->setFocus();
        return false;
    }
    // The amount to the paisa, as the box shows it once left.
    const Money amount = cellAmount(ui::figureShownOnceLeft(box->text(), Money::kPlaces).value_or(QString()));
    const int index = m_ledger->currentIndex();
    // The index alone is not enough, because an editable combo can keep its index while its text
    // is typed over. With "Cash" selected and the text changed to "Cas", the texts differ and no
    // ledger counts as chosen.
    const bool chosen = index >= 0 && m_ledger->itemText(index) == ui::comboText(m_ledger) &&
                        !ui::comboText(m_ledger).trimmed().isEmpty();
    // Where the focus goes once the user is done with lines: the first of bank, sanction and party
    // that this kind has, otherwise the narration, which every kind has.
    QWidget* after = m_bank ? static_cast<QWidget*>(m_bank)
                            : (m_sanction ? static_cast<QWidget*>(m_sanction)
                                          : (m_party ? static_cast<QWidget*>(m_party) : m_narration));
    if (!chosen || amount.isZero()) {
        // Each kind answers such an entry its own way (VoucherKind::invalidEntry).
        if (m_kind.invalidEntry == InvalidEntry::Quiet) {
            // A Quiet kind stops only for a missing ledger. A chosen ledger with a zero amount
            // goes on and becomes a line.
            if (!chosen) {
                m_ledger->setFocus();
                return false;
            }
        } else if (messages().show(QStringLiteral("Invalid Entry. Do you want to Correct !!!"), QString(),
                                   Icon::None, Buttons::YesNo) == Answer::Yes) {
            m_ledger->setFocus();
            return false;
        } else {
            // The user declined to correct the entry. AskThenEnd kinds stop here; the others carry
            // on below, where a missing ledger leads to the offer to add a new one.
            after->setFocus();
            if (m_kind.invalidEntry == InvalidEntry::AskThenEnd)
                return false;
        }
    }
    // 0 stands for no ledger. It skips both database reads, leaves groups empty and so ends in the
    // "Ledger not Available" question below.
    const int ledgerId = chosen ? int(m_ledger->itemData(index).toLongLong()) : 0;
    QHash<int, int> groups;
    QString balance;
    try {
        if (ledgerId > 0) {
            groups = ledgerGroups(db::Db::main(), {ledgerId});
            balance = ledgerBalanceText(db::Db::main(), ledgerId);
        }
    } catch (const db::DbError& e) {
        handleError(e.toAppError(m_kind.caption));
        return false;
    }
    bool added = false;
    // Also catches a listed ledger for which ledgerGroups returned no group, so a line is never
    // written without a group id.
    if (!groups.contains(ledgerId)) {
        if (messages().show(QStringLiteral("Do you want to Add New"), QStringLiteral("Ledger not Available"),
                            Icon::None, Buttons::YesNo) != Answer::Yes)
            return false;
        openLedgerMaster();
        // Kinds that do not end here go on to clear the boxes and put the usual next question,
        // although no line was added and the result is false.
        if (m_kind.newLedgerEndsIns)
            return false;
    } else {
        const QString side = debitSide ? QStringLiteral("Dr") : QStringLiteral("Cr");
        appendLine(ledgerId, m_ledger->itemText(index), groups.value(ledgerId), balance, side,
                   debitSide ? amount : Money(), debitSide ? Money() : amount);
        recount();
        added = true;
    }
    m_amountBox->clear();
    if (m_debitBox)
        m_debitBox->clear();
    m_ledger->setCurrentIndex(-1);
    m_ledger->setEditText(QString());
    if (twoSided) {
        // The side and the amount that would balance the lines come next.
        const Money dr = Money::parseAmount(m_debitTotal->text()).value_or(Money());
        const Money cr = Money::parseAmount(m_creditTotal->text()).value_or(Money());
        if (dr == cr) {
            (m_party ? m_party : m_narration)->setFocus();
        } else {
            m_side->setCurrentText(dr > cr ? QStringLiteral("Cr") : QStringLiteral("Dr"));
            (dr > cr ? m_amountBox : m_debitBox)->setText((dr > cr ? dr - cr : cr - dr).toFixedText());
            m_side->setFocus();
        }
    } else if (messages().show(m_kind.moreLinesQuestion, QString(), Icon::None, Buttons::YesNo) ==
               Answer::Yes) {
        m_ledger->setFocus();
    } else {
        after->setFocus();
    }
    return added;
}

// Rows outside the lines are ignored, including the -1 a grid gives when it has no current row,
// and so is a row without a ledger id.
void frmVoucher::deleteLine(int row) {
    if (row < 0 || row >= lineCount() || ui::gridText(m_grid, row, ColLedger).isEmpty())
        return;
    {
        const QSignalBlocker block(m_grid);
        m_grid->removeRow(row);
        // Restores the empty row below the lines if the removal took it. Normally nothing happens:
        // three lines in four rows become two lines in three rows.
        if (m_grid->rowCount() <= lineCount())
            m_grid->setRowCount(lineCount() + 1);
    }
    recount();
}

// Lists the ledgers whose names match the text typed in the ledger box, within the same scope as
// the box itself. Both branches leave the statement open, one after AND and the other after WHERE,
// so the name condition fits either. The typed text is handed to the pick list separately and is
// never joined into the SQL.
void frmVoucher::searchLedger() {
    QString sql = QStringLiteral("SELECT l.LEDGER_ID, l.LEDGER_NAME FROM LEDGER_MASTER l ");
    if (m_kind.ledgers == LedgerScope::CashBank)
        sql += QStringLiteral(
            "JOIN GROUP_MASTER g ON g.GROUP_ID = l.GROUP_ID WHERE g.UNDER_GROUP_ID IN (1, 5) AND ");
    else
        sql += QStringLiteral("WHERE ");
    sql += db::Dialect::ciLike(QStringLiteral("l.LEDGER_NAME"), QStringLiteral(":p")) +
           QStringLiteral(" ORDER BY l.LEDGER_NAME, l.LEDGER_ID");
    const QRect at = m_ledger->geometry();
    // The list is a child of the window while the ledger box lies inside the entry frame, so the
    // box's lower left corner is mapped to window coordinates to place the list directly beneath
    // it.
    m_pick->setGeometry(QRect(m_ledger->mapTo(this, QPoint(0, at.height())), QSize(at.width(), 160)));
    m_pick->search(sql, ui::comboText(m_ledger), QStringLiteral("LEDGER_NAME"), QStringLiteral("LEDGER_ID"),
                   QString());
}

// The flag makes changeEvent refill the ledger box when this window becomes active again. It is
// set before the other window opens, so that an early return to this one is not missed.
void frmVoucher::openLedgerMaster() {
    m_reloadLedgers = true;
    m_ledgerAdd->add();
}

// Puts the difference between the two totals into the amount box that is open, replacing what it
// held. One-sided kinds must return first, as they have no debit box; outside entry nothing may be
// written into the boxes.
void frmVoucher::offerBalancingAmount() {
    if (m_kind.oneSided() || !isEntering())
        return;
    const Money dr = Money::parseAmount(m_debitTotal->text()).value_or(Money());
    const Money cr = Money::parseAmount(m_creditTotal->text()).value_or(Money());
    QLineEdit* open = m_side->currentText() == QLatin1String("Dr") ? m_debitBox : m_amountBox;
    open->setText((dr > cr ? dr - cr : cr - dr).toFixedText());
}

bool frmVoucher::eventFilter(QObject* watched, QEvent* event) {
    // Opening a combo's drop-down also takes the focus from it, with the popup reason. That is not
    // leaving the field, so no amount is offered then. The event is not swallowed and still
    // reaches the widget.
    if (event->type() == QEvent::FocusOut && (watched == m_side || watched == m_ledger) &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        offerBalancingAmount();
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == m_ledger || watched == m_ledger->lineEdit()) {
            // Returning true keeps the key from the box itself, so Enter here opens the search and
            // does nothing else.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                searchLedger();
                return true;
            }
            if (k->key() == Qt::Key_F2) {
                if (messages().show(m_kind.newLedgerQuestion, m_kind.newLedgerTitle, Icon::None,
                                    Buttons::YesNo) == Answer::Yes)
                    openLedgerMaster();
                return true;
            }
        } else if (watched == m_grid && k->key() == Qt::Key_Delete && isEntering()) {
            // The row is read before the question is shown, so the line deleted is the one that
            // was current when the key was pressed.
            const int row = m_grid->currentRow();
            if (messages().show(QStringLiteral("Do you want to delete this Entry.."),
                                QStringLiteral("Confermation"), Icon::None, Buttons::YesNo) == Answer::Yes) {
                deleteLine(row);
                m_ledger->setFocus();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Escape undoes one level at a time. With the pick list open during an entry, the first press
// closes the list, the second cancels the entry and the third closes the window.
void frmVoucher::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (m_pick->isVisible())
            m_pick->dismiss();
        else
            onClose();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmVoucher::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A ledger saved in the ledger master opened from here is offered on return.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_reloadLedgers) {
        // Cleared first, so that each opening of the ledger master leads to one refill and later
        // activations leave the box alone.
        m_reloadLedgers = false;
        // The choice is remembered by id because the refill empties the box. Selecting by id also
        // finds the ledger again if its name was changed meanwhile.
        const bool chosen = ui::comboHasSelection(m_ledger);
        const qint64 key = chosen ? ui::comboKey(m_ledger) : 0;
        fillLedgerBox();
        if (chosen)
            ui::selectComboItem(m_ledger, key);
        if (isEntering())
            m_ledger->setFocus();
    }
}

// Shows why the writer or the grid check refused, then puts the focus where it can be corrected.
// The title decides the icon: "Can't be Blank" gets the exclamation, an empty title none, any
// other the critical one.
void frmVoucher::showRefusal(const VoucherRefused& r) {
    if (r.title() == kCantBeBlank)
        showBlank(r.message());
    else
        messages().show(r.message(), r.title(), r.title().isEmpty() ? Icon::None : Icon::Critical);
    if (r.isGone())
        afterGone();
    else if (!r.title().isEmpty() && r.line() > 0)
        m_grid->setCurrentCell(r.line() - 1, m_kind.lines == LineSide::Debit ? ColDebit : ColCredit);
    else if (m_sanction && r.message() == kNoSanction)
        m_sanction->setFocus();
    else
        m_date->setFocus();
}

// The list is read again so that the missing voucher is no longer offered, and onLoad then drops
// what is still on the screen.
void frmVoucher::afterGone() {
    fillList();
    onLoad();
}

// Everything is read before the first widget changes, so a database error leaves the previous
// voucher on the screen with its own m_holder.
bool frmVoucher::showVoucher(qint64 holder) {
    std::optional<StoredVoucher> v;
    QHash<int, QString> balances;
    try {
        v = m_writer.load(holder);
        if (v) {
            // All the ledger ids are collected so that the balances come from a single call, not
            // from one call per line.
            QList<int> ids;
            for (const auto& r : v->rows)
                ids << r.ledgerId;
            balances = ledgerBalanceTexts(db::Db::main(), ids);
        }
    } catch (const db::DbError& e) {
        handleError(e.toAppError(m_kind.caption));
        return false;
    }
    if (!v) {
        showRefusal(VoucherRefused::gone());
        return false;
    }
    // Set before setMode at the end, which enables Edit and Delete only for a holder above 0.
    m_holder = holder;
    m_date->setDate(v->date);
    if (m_party)
        m_party->setText(v->party);
    if (m_cheque)
        m_cheque->setText(v->cheque);
    if (m_sanction)
        m_sanction->setEditText(v->sanctionedBy);
    m_narration->setText(v->narration);
    // A stored voucher without a counter ledger leaves the bank or cash box as it was.
    if (m_bank && v->counterLedgerId > 0)
        ui::selectComboItem(m_bank, v->counterLedgerId);
    // appendLine writes below whatever lines are present, so the rows of the voucher shown before
    // have to go first. The side shown follows from the amounts: a row with a zero debit and
    // 250.00 credit is marked Cr.
    clearGrid();
    for (const auto& r : v->rows)
        appendLine(r.ledgerId, r.ledgerName, r.groupId, balances.value(r.ledgerId),
                   r.debit.isZero() ? QStringLiteral("Cr") : QStringLiteral("Dr"), r.debit, r.credit);
    recount();
    setMode(Mode::View);
    return true;
}

// Collects the lines and boxes into a draft, saves it and returns to View. Every failure up to and
// including the save returns false with the mode and entries untouched, so the user can correct
// them and try again.
bool frmVoucher::onSave() {
    if (!isEntering() || !rights::allowed(m_kind.module, rights::Open))
        return false;
    // An amount still being typed in a cell (Alt+S keeps the focus there) is
    // taken, and the totals with it, before the lines are read; one the cell
    // refuses stops the save there.
    if (!ui::commitOpenCellEditors(this))
        return false;
    VoucherDraft draft;
    try {
        draft.lines = voucherLinesFromGrid(m_kind, gridRows());
    } catch (const VoucherRefused& r) {
        showRefusal(r);
        return false;
    }
    // 0 asks for a new voucher; while editing, the holder names the voucher to replace.
    draft.holder = m_mode == Mode::Edit ? m_holder : 0;
    draft.date = m_date->date();
    draft.counterLedgerId = m_bank ? int(ui::comboKey(m_bank)) : 0;
    if (m_party)
        draft.party = m_party->text();
    if (m_cheque)
        draft.cheque = m_cheque->text();
    // The text is saved, not the key of a list entry, so a name that is not in the sanction list
    // can be given too.
    if (m_sanction)
        draft.sanctionedBy = ui::comboText(m_sanction);
    draft.narration = m_narration->text();
    SavedVoucher saved;
    try {
        saved = m_writer.save(draft);
    } catch (const VoucherRefused& r) {
        showRefusal(r);
        return false;
    } catch (const db::DbError& e) {
        logVoucherError(e, m_kind.caption);
        messages().show(e.description(), QStringLiteral("Error Prompt%1").arg(e.number()), Icon::Critical);
        return false;
    }
    if (!m_kind.printLayout.isEmpty()) {
        // The voucher is already stored at this point, so a report failure gets its own handler
        // and only a warning. Without it the user might take the save for failed and enter the
        // voucher twice; the method still clears the screen and returns true.
        try {
            report::Report r = voucherReport(m_kind, saved.holder);
            showVoucherReport(r, this);
        } catch (const std::exception& e) {
            // Takes the most specific text on offer: a database error's description, then a report
            // error's message, and what() for any other exception.
            const QString why = [&] {
                if (auto* d = dynamic_cast<const db::DbError*>(&e))
                    return d->description();
                if (auto* re = dynamic_cast<const report::ReportError*>(&e))
                    return re->message();
                return QString::fromLocal8Bit(e.what());
            }();
            messages().show(QStringLiteral("Voucher %1 is saved, but it could not be shown for printing: %2")
                                .arg(saved.numberText, why),
                            m_kind.caption, Icon::Warning);
        }
    }
    // Read again after the save so that a new voucher's number is listed before the window returns
    // to View.
    fillList();
    onLoad();
    return true;
}

// Works only in View with a voucher shown, and asks before removing it. On refusal or error it
// returns false; the list is read again after a successful delete or when the voucher turns out to
// be gone.
bool frmVoucher::onDelete() {
    if (isEntering() || m_holder <= 0 || !rights::allowed(m_kind.module, rights::Open))
        return false;
    if (messages().show(m_kind.deleteQuestion, QStringLiteral("Delete Prompt"), Icon::None, Buttons::YesNo) !=
        Answer::Yes)
        return false;
    try {
        m_writer.remove(m_holder);
    } catch (const VoucherRefused& r) {
        showRefusal(r);
        return false;
    } catch (const db::DbError& e) {
        // The log gets the error's own number and description, as the message below may show a
        // fixed wording in their place.
        logVoucherError(e, m_kind.caption);
        messages().show(
            db::fixedTextOrConnection(e, QStringLiteral("Shared Information Must not be Deleted")),
            QStringLiteral("SYS Error 1003"), Icon::Critical);
        return false;
    }
    fillList();
    onLoad();
    return true;
}

void frmVoucher::onPrint() {
    // Both tests are needed: after Cancel the list can still have a chosen entry while m_holder is
    // 0 and no voucher is on the screen. The report is built from the stored voucher, not from the
    // boxes.
    const std::optional<qint64> holder = m_list->chosenKey();
    if (!holder || m_holder <= 0) {
        messages().show(QStringLiteral("Please Select Voucher"), QString(), Icon::None);
        return;
    }
    try {
        report::Report r = voucherReport(m_kind, *holder);
        showVoucherReport(r, this);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(m_kind.caption));
    } catch (const report::ReportError& e) {
        messages().show(e.message(), m_kind.caption, Icon::Warning);
    }
}

// ---------------------------------------------------------------------------

rptVoucherReprint::rptVoucherReprint(const VoucherKind& kind, const QString& windowName,
                                     const QString& caption, QWidget* parent)
    : QWidget(parent), m_kind(kind) {
    // The title set here is also the caption of this window's error messages, which call
    // windowTitle().
    setObjectName(windowName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(QStringLiteral("Voucher No :"), frame));
    m_list = new QComboBox(frame);
    m_list->setObjectName(QStringLiteral("cboVno"));
    m_list->setEditable(true);
    // A typed number is not added to the list; getReport accepts it only if it matches the
    // selected entry.
    m_list->setInsertPolicy(QComboBox::NoInsert);
    row->addWidget(m_list, 1);
    auto* show = makeButton(frame, QStringLiteral("cmdReport"), QStringLiteral("Show Report"));
    row->addWidget(show);
    connect(show, &QPushButton::clicked, this, [this] { getReport(); });
    root->addWidget(frame);
    ui::installEntryBehaviour(this);
    fillList();
}

void rptVoucherReprint::fillList() {
    m_list->clear();
    try {
        for (const VoucherListEntry& e : VoucherWriter(m_kind).list())
            m_list->addItem(QString::number(e.number), QVariant::fromValue<qlonglong>(e.holder));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
    // Qt selects the first item added to an empty combo box, so the selection is taken back here.
    // Otherwise Show Report would print the first voucher without the user having chosen one.
    m_list->setCurrentIndex(-1);
    m_list->setEditText(QString());
}

// Returns true only once the report has been shown; a missing choice, a database error and a
// report error each show a message and give false.
bool rptVoucherReprint::getReport() {
    const int index = m_list->currentIndex();
    // The text is compared as well because it can be typed over while the index stays. With 15
    // selected and the text changed to an unlisted 16, the user is asked to select a voucher and
    // 15 is not printed by mistake.
    if (index < 0 || m_list->itemText(index) != ui::comboText(m_list)) {
        messages().show(QStringLiteral("Please Select Voucher"), QString(), Icon::None);
        return false;
    }
    const qint64 holder = m_list->itemData(index).toLongLong();
    // The cash payment reprint takes the firm's own layout when it has one.
    const QString firmLayout =
        m_kind.hasSanction ? firmLayoutPath(session().firmInitials, m_kind.printLayout) : QString();
    try {
        report::Report r = voucherReport(m_kind, holder, firmLayout);
        showVoucherReport(r, this);
        return true;
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    } catch (const report::ReportError& e) {
        messages().show(e.message(), windowTitle(), Icon::Warning);
    }
    return false;
}

} // namespace telvo::accounts
