/*
 * Runs the entry screen of an issue slip for a staff member, for others or for a student, from the
 * empty form to the stored slip and its printed receipt. The kind given at construction selects
 * the recipient block, the query behind the document list, the use of the truck box and the
 * receipt design. Between entry and saving, the lines live in the grid's cells: addRow and
 * workOutRow write them and rowLine reads a row back as an IssueLine. Amounts flow one way, from
 * the rows' AMT through gridLeft into the total box and from there through recomputeNet into the
 * net. The net can be typed over, so the order in which boxes are written matters wherever a slip
 * is cleared, loaded or settled.
 */
#include "inventory/IssueSlipScreen.h"

#include "inventory/IssueReports.h"
#include "inventory/LineAmount.h"
#include "inventory/Refusal.h"
#include "inventory/SlipRecipients.h"
#include "inventory/TypeAheadPick.h"
#include "inventory/frmItemMaster.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"
#include "platform/ui/ScreenRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace telvo::inventory {

namespace {
QString captionOf(SlipKind kind) {
    switch (kind) {
    case SlipKind::Staff:
        return QStringLiteral("Issue...");
    case SlipKind::Others:
        return QStringLiteral("Issue to Others...");
    case SlipKind::Student:
        return QStringLiteral("Stock Issue to Students...");
    }
    // Reached only for a value outside the three kinds; with no default case above, a compiler can
    // warn when a new kind is left out of the switch.
    return {};
}
QString windowNameOf(SlipKind kind) {
    switch (kind) {
    case SlipKind::Staff:
        return QStringLiteral("frmGatePass");
    case SlipKind::Others:
        return QStringLiteral("frmGatePassOther");
    case SlipKind::Student:
        return QStringLiteral("frmGatePassStudent");
    }
    return {};
}
// On the NO cell: the row is a stored line not changed since it was loaded,
// so its NET, AMT and V AMT are the stored ones.
constexpr int kAsStored = Qt::UserRole + 3;

// The units factor a line stores of a typed units text (a fraction, 0, an
// empty text or a word counts 1), as X and the Units box show it; nullopt
// for a number too large to read, which stays as typed for its refusal.
std::optional<QString> unitsFactorShown(const QString& typed) {
    // Text that does not begin with a number takes the default figure without being parsed, so
    // nullopt can come only from a number that tryLeading could not read.
    const std::optional<TenThousandths> units =
        startsWithNumber(typed) ? TenThousandths::tryLeading(typed) : std::optional(TenThousandths());
    if (!units)
        return std::nullopt;
    // A scratch line is used just for its factor(), so the Units box, the X cell and the stored
    // line share one rule for what counts as 1.
    IssueLine l;
    l.units = *units;
    return l.factor().toString();
}
} // namespace

// Builds the form from top to bottom, with row holding the next free layout row, then attaches the
// checks and signals, and fills the lists last. The checks and connections take the box pointers
// as they are at that moment, so each box must be made before the loop that wires it.
IssueSlipScreen::IssueSlipScreen(SlipKind kind, QWidget* parent)
    : StockDocumentFrame(windowNameOf(kind), captionOf(kind), QStringLiteral("Gate Pass..."), parent),
      m_kind(kind), m_recipient(makeRecipient(kind)) {
    auto* g = new QGridLayout(entryFrame());
    auto label = [this](const QString& text) { return entryLabel(text); };
    m_date = dateRow(g);
    // The recipient block begins at row 1, under the date, and build's result is added to that 1:
    // a block returning 2 puts the truck row at 3.
    int row = 1 + m_recipient->build(this, g, 1);
    // Made for every kind, though a student's slip hides it: clearEntry and loadDocument use the
    // pointer without asking the kind.
    m_truck = entryLine("txtTruckNo", 50);
    m_requestedBy = entryLine("txtRequestrdBy", 100);
    m_remark = entryLine("txtRemark", 255);
    if (m_kind == SlipKind::Student) {
        // A student's slip names no truck; who referred the issue takes its place.
        m_truck->hide();
        g->addWidget(label(QStringLiteral("Referred By :")), row, 0);
        g->addWidget(m_requestedBy, row, 1, 1, 3);
    } else {
        g->addWidget(label(m_recipient->truckLabel()), row, 0);
        g->addWidget(m_truck, row, 1, 1, 3);
        g->addWidget(label(QStringLiteral("Requested By :")), row, 4);
        g->addWidget(m_requestedBy, row, 5, 1, 3);
    }
    ++row;
    g->addWidget(label(QStringLiteral("Remark :")), row, 0);
    g->addWidget(m_remark, row, 1, 1, 7);
    ++row;
    const ItemChoice item = itemChoice();
    m_item = item.list;
    m_stock = item.stock;
    auto* itemHead = new QHBoxLayout;
    itemHead->addWidget(label(QStringLiteral("Item :")));
    itemHead->addWidget(item.add);
    g->addLayout(itemHead, row, 0);
    g->addWidget(m_item, row, 1, 1, 4);
    g->addWidget(m_stock, row, 5, 1, 3);
    ++row;
    m_qty = entryLine("txtQty");
    m_free = entryLine("txtFreeIssue");
    m_units = entryLine("txtUnits");
    m_rate = entryLine("txtRate");
    m_vat = entryLine("txtVat");
    auto* insert = insertButton();
    auto* lineRow = new QHBoxLayout;
    // Naming std::pair in the first entry fixes the element type of the list; the bare braces
    // after it are converted to that type, so whichever entry comes first must keep the name.
    for (auto [text, w] : {std::pair{"Qty :", m_qty},
                           {"Free :", m_free},
                           {"Units :", m_units},
                           {"Rate :", m_rate},
                           {"Vat %", m_vat}}) {
        lineRow->addWidget(label(QLatin1String(text)));
        lineRow->addWidget(w);
    }
    lineRow->addWidget(insert);
    g->addLayout(lineRow, row, 0, 1, 8);
    ++row;

    m_grid = makeLinesGrid(ColumnCount, ColNo, ColItem, ColName);
    // Heads and widths are two lists of thirteen that pair by position, so a new column needs an
    // entry in both. The second column, with no head and width 0, carries the item key by which
    // rowLine, gridLeft and saveDocument recognise a line.
    ui::setGridHeaders(m_grid,
                       {QStringLiteral("NO"), QString(), QStringLiteral("ITEM"), QStringLiteral("UNIT"),
                        QStringLiteral("X"), QStringLiteral("QTY"), QStringLiteral("FREE"),
                        QStringLiteral("NET"), QStringLiteral("REM"), QStringLiteral("RATE"),
                        QStringLiteral("VAT"), QStringLiteral("AMT"), QStringLiteral("V AMT")},
                       {1, 0, 40, 6, 2, 3, 3, 5, 6, 3, 3, 6, 6});
    m_grid->setMinimumHeight(170);
    // These five columns are the ones typed in; NET, AMT and V AMT follow from them through
    // workOutRow.
    m_editing = new ui::GridCellEditing(m_grid, {ColX, ColQty, ColFree, ColRate, ColVat});
    // A rate or quantity past the program's amount bound is refused as typed.
    m_editing->setAmountColumns({ColRate});
    // Every one is kept to four decimals, and shows so once taken.
    m_editing->setFigureColumns({ColX, ColQty, ColFree, ColRate, ColVat}, TenThousandths::kPlaces);
    // X shows the units factor the line stores and is worked out with (a
    // fraction, 0 or a negative figure counts 1).
    m_editing->setKeptFigure(ColX,
                             [](const QString& figure) { return unitsFactorShown(figure).value_or(figure); });
    // The quantities as quantities, the VAT % readable, and the line they make
    // workable and within the bound: all checked in the cell, before it is taken.
    m_editing->setCellCheck(
        [this](int row, int column, const QString& text) { return cellRefusal(row, column, text); });
    connect(m_editing, &ui::GridCellEditing::cellLeft, this, [this](int r, int) { workOutRow(r); });
    // While the mark is set, rowLine hands the stored amounts back with the row, and workOutRow
    // would write those again instead of amounts that follow the new figure.
    connect(m_editing, &ui::GridCellEditing::edited, this, [this](int r, int c) {
        if (!m_grid->item(r, c))
            return;
        // A changed line is worked out from its cells from now on.
        if (QTableWidgetItem* no = m_grid->item(r, ColNo))
            no->setData(kAsStored, QVariant());
    });
    // The total and net are brought up to date when the focus leaves the grid; leaving a single
    // cell works out its row alone.
    connect(m_editing, &ui::GridCellEditing::focusLeft, this, [this] { gridLeft(); });
    g->addWidget(m_grid, row, 0, 1, 8);
    ++row;

    m_total = entryLine("txtBillTotal");
    m_disc = entryLine("txtBillDisc");
    m_st = entryLine("txtBillST");
    m_billVat = entryLine("txtBillVatPer");
    m_net = entryLine("txtBillNet");
    auto* totals = new QHBoxLayout;
    for (auto [text, w] : {std::pair{"Total :", m_total},
                           {"Disc:", m_disc},
                           {"ST % :", m_st},
                           {"Vat % :", m_billVat},
                           {"Net :", m_net}}) {
        totals->addWidget(label(QLatin1String(text)));
        totals->addWidget(w);
    }
    g->addLayout(totals, row, 0, 1, 8);
    for (QLineEdit* e : {m_qty, m_free, m_units, m_rate, m_vat, m_total, m_disc, m_st, m_billVat, m_net})
        numberBox(e);
    for (auto [box, what] : {std::pair{m_qty, "Qty"}, {m_free, "Free"}, {m_units, "Units"}})
        refuseQuantityPastBound(box, QLatin1String(what));
    ui::refuseAmountPastBound(m_rate);
    // billAmounts returns the box pointers themselves, so this has to stay below the lines that
    // create the total, discount and net boxes.
    for (const auto& [box, what] : billAmounts())
        refuseBillAmountPastBound(box, what);
    // The percentages have no amount bound: a figure too large to read is
    // refused where it is typed, never read.
    refuseFigureTooLarge(m_vat, QStringLiteral("Vat %"));
    refuseFigureTooLarge(m_st, QStringLiteral("ST %"));
    refuseFigureTooLarge(m_billVat, QStringLiteral("Vat %"));
    // Number boxes show the figure they read as once left, at their column's scale.
    for (QLineEdit* e : {m_qty, m_free, m_rate, m_vat, m_st, m_billVat})
        showFigureWhenLeft(e, TenThousandths::kPlaces);
    // The Units box, once left, shows the factor the line will store and X
    // will show (0.5 shows 1), whatever was typed.
    ui::showFormOnceLeft(m_units, unitsFactorShown);
    for (QLineEdit* e : {m_total, m_disc, m_net})
        showFigureWhenLeft(e, Money::kPlaces);
    // The text is changed once editing finishes, so the cursor does not jump during typing. Text
    // set by loadDocument does not raise this signal and stays as it was stored.
    for (QLineEdit* e : {m_truck, m_requestedBy, m_remark})
        connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(e->text().trimmed().toUpper()); });
    // The net box is left out on purpose of this list: a net typed over stands until one of these
    // four changes. The signal also fires when code sets the text, which clearEntry and
    // loadDocument have to allow for.
    for (QLineEdit* e : {m_total, m_disc, m_st, m_billVat})
        connect(e, &QLineEdit::textChanged, this, [this] { recomputeNet(); });

    m_itemPick = itemTypeAhead(m_item, [this](qint64 itemId) {
                     pickItem(itemId);
                     m_qty->setFocus();
                 })->list();
    connect(insert, &QPushButton::clicked, this, [this] { insertLine(); });
    connect(item.add, &QPushButton::clicked, this, [this] { openItemMaster(); });

    finishLayout();
    resize(1240, 700);
    m_recipient->fill();
    // Registered before fillAll so that it is filled there; pickItem can later refill it alone,
    // and openItemMaster marks it for refilling. Items without a name sort first, and ITEM_ID
    // gives items of the same name a fixed order.
    m_lists.add(
        m_item,
        QStringLiteral("SELECT ITEM_ID, ITEM_NAME FROM ITEM_MASTER ORDER BY ITEM_NAME NULLS FIRST, ITEM_ID"),
        QStringLiteral("ITEM_NAME"), QStringLiteral("ITEM_ID"));
    m_lists.fillAll();
    fillDocuments();
    onLoad();
}

IssueSlipScreen::~IssueSlipScreen() = default;

// Each query returns the slip's key and then its caption, latest slip number first. The optional
// names are wrapped in COALESCE because in standard SQL joining a NULL makes the whole caption
// NULL; a staff slip coded 12 whose employee row is gone still shows as "12 - ".
void IssueSlipScreen::fillDocuments() {
    // Read once and used for both the WHERE text and the binds, so :firm is bound exactly when the
    // statement contains it.
    const bool scoped = firmScoped();
    QString sql;
    switch (m_kind) {
    case SlipKind::Staff:
        sql = QStringLiteral(
                  "SELECT g.GATE_PASS_ID, g.GATE_PASS_CODE || ' - ' || COALESCE(e.NAME, '') FROM "
                  "GATE_PASS g LEFT JOIN EMPLOYEE_MASTER e ON e.SNO = g.SNO%1 ORDER BY g.SLIP_NO DESC")
                  .arg(scoped ? QStringLiteral(" WHERE g.UNIVERSITY_ID = :firm") : QString());
        break;
    // The recipient's name is kept on the slip itself, so no join is needed here.
    case SlipKind::Others:
        sql =
            QStringLiteral("SELECT GATE_PASS_O_ID, GATE_PASS_O_CODE || ' - ' || COALESCE(ISSUE_TO, '') FROM "
                           "GATE_PASS_O%1 ORDER BY SLIP_NO DESC")
                .arg(scoped ? QStringLiteral(" WHERE UNIVERSITY_ID = :firm") : QString());
        break;
    // The slip holds a SEM_ID, not a student: the student, course and semester are all reached
    // through that STUDENT_SEM_DETAILS row. If it is missing, the code is followed by empty names
    // and the slip is still listed.
    case SlipKind::Student:
        sql = QStringLiteral(
                  "SELECT s.GATE_PASS_ID_S, s.GATE_PASS_CODE_S || ', ' || COALESCE(m.STUDENT_NAME, '') "
                  "|| ', ' || COALESCE(c.COURSE_NAME, '') || ', ' || COALESCE(sm.SEMESTER_NAME, '') "
                  "FROM GATE_PASS_S s LEFT JOIN STUDENT_SEM_DETAILS sd ON sd.SEM_ID = s.SEM_ID LEFT "
                  "JOIN STUDENT_MASTER m ON m.STUDENT_ID = sd.STUDENT_ID LEFT JOIN COURSE_MASTER c ON "
                  "c.COURSE_ID = sd.COURSE_ID LEFT JOIN SEMESTER_MASTER sm ON sm.SEMESTER_ID = "
                  "sd.SEMESTER_ID%1 ORDER BY s.SLIP_NO_S DESC")
                  .arg(scoped ? QStringLiteral(" WHERE s.UNIVERSITY_ID = :firm") : QString());
        break;
    }
    fillDocumentsFrom(sql, firmBinds(scoped));
}

void IssueSlipScreen::clearEntry() {
    m_recipient->clear();
    // The net must stay last in this list. Clearing the total, discount, ST or VAT box can fire
    // recomputeNet, which writes the net box, so a net cleared earlier could be filled again.
    for (QLineEdit* e : {m_truck, m_requestedBy, m_remark, m_qty, m_free, m_units, m_rate, m_vat, m_total,
                         m_disc, m_st, m_billVat, m_net})
        e->clear();
    m_item->setCurrentIndex(-1);
    m_item->setEditText(QString());
    m_date->showStoredDate(QDate::currentDate());
    // The open cell editor is dropped before its row goes, so a half-typed figure is not taken
    // into a grid that is being emptied.
    m_editing->dropOpenEdit();
    m_grid->setRowCount(0);
    m_itemPick->hide();
    m_lists.clearMarks();
}

// Turns cell editing back on after loadDocument switched it off, so a loaded slip can be changed
// once its entry is opened.
void IssueSlipScreen::entryOpened() {
    m_editing->setEnabled(true);
    StockDocumentFrame::entryOpened();
}

// With 100 in hand and two lines of the item on the grid with NET 12 and 8, the result is 80. The
// grid is read at the moment of the call, so a line counts as soon as it has been added.
TenThousandths IssueSlipScreen::inHandBeside(qint64 itemId) const {
    // Every movement of every firm, less the lines of this slip on the grid.
    return StockFigure::inHand(db::Db::main(), itemId, edited(IssueSlips::stockKind(m_kind))) -
           linesSumOf(itemId, ColNet);
}

// The mark makes event() refill the item list when this window is next activated, so items added
// in the master appear without reopening the screen.
void IssueSlipScreen::openItemMaster() {
    m_lists.mark(m_item);
    ui::openOnce<frmItemMaster>(QStringLiteral("frmItemMaster"));
}

void IssueSlipScreen::pickItem(qint64 itemId) {
    showPickedItem(
        itemId, m_item, [this] { m_lists.fill(m_item); }, m_itemPick, m_rate, m_stock,
        [&] { return inHandBeside(itemId); });
}

void IssueSlipScreen::setLineFields(const QString& qty, const QString& free, const QString& units,
                                    const QString& rate, const QString& vat) {
    m_qty->setText(qty);
    m_free->setText(free);
    m_units->setText(units);
    m_rate->setText(rate);
    m_vat->setText(vat);
}

// Appends one line, whether newly typed or loaded. X receives the factor and not the units as
// typed, so units of 0.5 appear as 1 and read back as 1.
void IssueSlipScreen::addRow(const IssueLine& l) {
    const int r = appendLine();
    ui::setGridText(m_grid, r, ColItem, QString::number(l.itemId));
    ui::setGridText(m_grid, r, ColName, l.name);
    ui::setGridText(m_grid, r, ColUnit, l.unit);
    ui::setGridText(m_grid, r, ColX, l.factor().toString());
    ui::setGridText(m_grid, r, ColQty, l.quantity.toString());
    ui::setGridText(m_grid, r, ColFree, l.free.toString());
    ui::setGridText(m_grid, r, ColNet, l.net().toString());
    ui::setGridText(m_grid, r, ColRem, l.remaining.toString());
    ui::setGridText(m_grid, r, ColRate, l.rate.toString());
    ui::setGridText(m_grid, r, ColVat, l.vatPer.toString());
    ui::setGridText(m_grid, r, ColAmt, l.amount().toString());
    ui::setGridText(m_grid, r, ColVAmt, l.amountWithVat().toString());
    // Flags are set after the texts because a cell never filled has no item and item() returns
    // null. ColNo is not written here, so appendLine must already have put an item in it.
    for (int c : {ColNo, ColName, ColUnit, ColNet, ColRem, ColAmt, ColVAmt})
        m_grid->item(r, c)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (l.stored)
        m_grid->item(r, ColNo)->setData(kAsStored, true);
}

// Rebuilds a line from the cells of row r. For typedColumn the given text replaces the cell's own,
// which lets cellRefusal try a figure not yet taken: with 10 in QTY and "15" typed, the quantity
// returned is 15 while the grid still shows 10.
IssueLine IssueSlipScreen::rowLine(int r, int typedColumn, const QString& typed) const {
    auto cell = [&](int c) {
        return TenThousandths::leading(c == typedColumn ? typed : ui::gridText(m_grid, r, c));
    };
    IssueLine l;
    l.itemId = ui::gridText(m_grid, r, ColItem).toLongLong();
    l.name = ui::gridText(m_grid, r, ColName);
    l.unit = ui::gridText(m_grid, r, ColUnit);
    l.units = cell(ColX);
    l.quantity = cell(ColQty);
    l.free = cell(ColFree);
    l.remaining = cell(ColRem);
    l.rate = cell(ColRate);
    l.vatPer = cell(ColVat);
    const QTableWidgetItem* no = m_grid->item(r, ColNo);
    // The amounts come from the cells where addRow put them, so a line left untouched is saved
    // with the figures it was loaded with and not with newly worked-out ones.
    if (no && no->data(kAsStored).toBool())
        l.stored = IssueLine::Stored{TenThousandths::leading(ui::gridText(m_grid, r, ColNet)),
                                     Money::leading(ui::gridText(m_grid, r, ColAmt)),
                                     Money::leading(ui::gridText(m_grid, r, ColVAmt))};
    return l;
}

// An empty result lets the text into the cell. The figure is first checked by itself against its
// column's rules, then as part of the whole line; for a row outside the grid the first check alone
// decides.
QString IssueSlipScreen::cellRefusal(int row, int column, const QString& text) const {
    const QString why = figureCellRefusal(m_grid, column, text, ColRate, ColVat, QStringLiteral("VAT"));
    if (!why.isEmpty() || row < 0 || row >= m_grid->rowCount())
        return why;
    // The line as it stands with the text taken must still be worked out and
    // lie within the bound; it is refused here, the cell keeping what it held.
    const IssueLine l = rowLine(row, column, text);
    // Asked before the bound check, whose callback works out the amounts of the line; insertLine
    // keeps the same order.
    if (!l.fits())
        return kLineTooLarge;
    return lineBoundRefusal(l.name, l.quantity, l.rate, [&l] {
        return QList<Money>{l.amount(), l.amountWithVat()};
    });
}

// Rewrites NET, AMT and V AMT from the row's other cells. A row still marked as stored gets its
// own figures back, so calling this repeatedly, as gridLeft and settleFigures do, does not alter
// it.
void IssueSlipScreen::workOutRow(int r) {
    if (r < 0 || r >= m_grid->rowCount())
        return;
    const IssueLine l = rowLine(r);
    ui::setGridText(m_grid, r, ColNet, l.net().toString());
    ui::setGridText(m_grid, r, ColAmt, l.amount().toString());
    ui::setGridText(m_grid, r, ColVAmt, l.amountWithVat().toString());
}

// Holds the inputs of the net and not the net itself, which saveDocument reads from its own box
// because it may have been typed over.
BillFigures IssueSlipScreen::figures() const {
    BillFigures f;
    f.total = Money::leading(m_total->text());
    f.discount = Money::leading(m_disc->text());
    f.salesTaxPer = TenThousandths::leading(m_st->text());
    f.vatPer = TenThousandths::leading(m_billVat->text());
    return f;
}

StockDocumentFrame::NamedBoxes IssueSlipScreen::billAmounts() const {
    return {{m_total, QStringLiteral("total")},
            {m_disc, QStringLiteral("discount")},
            {m_net, QStringLiteral("net")}};
}

bool IssueSlipScreen::typedFiguresTaken() {
    return billBoxesTaken(billAmounts(),
                          {{m_st, QStringLiteral("ST %")}, {m_billVat, QStringLiteral("Vat %")}});
}

// Replaces whatever the net box holds, a net typed by hand included, so callers that want to keep
// one must not get here; settleFigures takes care of that.
void IssueSlipScreen::recomputeNet() {
    // While a box holds a figure too large to read (being typed, or refused
    // on leaving) the net stays as it was.
    if (m_recomputing || !billBoxesReadable({m_total, m_disc}, {m_st, m_billVat}))
        return;
    m_recomputing = true;
    m_net->setText(QString::number(NetRule::netRupees(figures())));
    m_recomputing = false;
}

// Works out each row again and adds up the AMT of those with an item key: rows of 100.00 and
// 250.50 and one without a key give 350.50.
void IssueSlipScreen::gridLeft() {
    Money total;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        workOutRow(r);
        if (!ui::gridText(m_grid, r, ColItem).isEmpty())
            total = total + Money::leading(ui::gridText(m_grid, r, ColAmt));
    }
    m_total->setText(total.toString());
    // Setting the total already triggers this when its text changes. The direct call covers an
    // unchanged total, for which textChanged is not emitted.
    recomputeNet();
}

// Finds the box by its object name, for example txtBillTotal, and ignores an unknown name. Setting
// the total, discount, ST or VAT box recomputes the net just as typing does.
void IssueSlipScreen::setBillBox(const QString& name, const QString& text) {
    if (auto* e = entryFrame()->findChild<QLineEdit*>(name))
        e->setText(text);
}

QString IssueSlipScreen::billBox(const QString& name) const {
    auto* e = entryFrame()->findChild<QLineEdit*>(name);
    return e ? e->text() : QString();
}

// Returns true only when a line went onto the grid. If the item is not found and the clerk agrees
// to add it, the item master opens and the method still goes on to the totals and the question
// about more items, but returns false.
bool IssueSlipScreen::insertLine() {
    // A cell still being typed is taken (or refused) before the lines are added up again.
    if (!ui::commitOpenCellEditors(this))
        return false;
    // Checked before the leading() reads below, so a figure too large to read is turned away while
    // it is still text.
    if (!lineFiguresFit(ui::comboText(m_item), {m_qty, m_free, m_units, m_rate, m_vat},
                        QStringLiteral("Item Issue...")))
        return false;
    if (!lineItemChosen(m_item, TenThousandths::leading(m_qty->text()), m_total))
        return false;
    IssueLine l;
    l.itemId = ui::comboKey(m_item);
    bool added = false;
    try {
        const std::optional<LineItem> item = lineItem(l.itemId);
        if (!item) {
            if (!askNewItem())
                return false;
            openItemMaster();
        } else {
            l.name = item->name;
            l.unit = item->unit;
            l.units = TenThousandths::leading(m_units->text());
            l.quantity = TenThousandths::leading(m_qty->text());
            l.free = TenThousandths::leading(m_free->text());
            l.rate = TenThousandths::leading(m_rate->text());
            l.vatPer = TenThousandths::leading(m_vat->text());
            if (!l.fits()) {
                // Nothing added; the fields stay for the clerk to correct.
                messages().show(kLineTooLarge, QStringLiteral("Item Issue..."),
                                MessageService::Icon::Warning);
                m_qty->setFocus();
                return false;
            }
            // A line past the amount bound is refused here, by name; nothing is added.
            if (!lineWithinBound(lineBoundRefusal(l.name, l.quantity, l.rate,
                                                  [&l] {
                                                      return QList<Money>{l.amount(), l.amountWithVat()};
                                                  }),
                                 QStringLiteral("Item Issue..."), m_qty))
                return false;
            // The stock left once this line and the slip's other lines of the item are out.
            l.remaining = inHandBeside(l.itemId) - l.net();
            // Added after REM is worked out: inHandBeside subtracts the NET of the grid's lines,
            // so with this row already there its quantity would come off twice. With 80 left by
            // the other lines and a NET of 12, REM is 68.
            addRow(l);
            added = true;
        }
    } catch (const db::DbError& e) {
        // Returning here skips the clearing below, so the typed figures are still in their boxes
        // for another try.
        reportInPlace(e, caption());
        return false;
    }
    // Done before the question, so the total already includes the new line while the clerk
    // answers.
    gridLeft();
    const bool more = askMoreItems(QStringLiteral("Item Issue..."));
    for (QLineEdit* e : {m_qty, m_free, m_units, m_rate, m_vat})
        e->clear();
    if (more)
        m_item->setFocus();
    else
        m_total->setFocus();
    return added;
}

void IssueSlipScreen::lineRemoving() {
    m_editing->dropOpenEdit(); // the frame has finished the cell being typed
}

// Fills the form from a stored slip. Rows are appended and old ones are not removed, so the grid
// must be empty when this is called.
bool IssueSlipScreen::loadDocument(qint64 key) {
    std::optional<IssueSlip> s;
    // The slip is assigned inside the callback so that readDocument surrounds the read itself; s
    // is used only after it has reported success.
    if (!readDocument([&] { return (s = IssueSlips().load(m_kind, key)).has_value(); },
                      QStringLiteral("This slip is no longer there: another workstation deleted it.")))
        return false;
    m_date->showStoredDate(s->date);
    m_recipient->show(*s);
    // On a slip to others this box holds the phone number; saveDocument makes the same
    // distinction, and the two must be changed together.
    m_truck->setText(m_kind == SlipKind::Others ? s->phone.trimmed() : s->truckNo.trimmed());
    m_requestedBy->setText(s->requestedBy.trimmed());
    m_remark->setText(s->remark);
    for (const IssueLine& l : s->lines)
        addRow(l);
    m_total->setText(s->bill.total.toString());
    m_disc->setText(s->bill.discount.toString());
    m_st->setText(s->bill.salesTaxPer.toString());
    m_billVat->setText(s->bill.vatPer.toString());
    // The stored net last, so the slip shows it as it was saved.
    m_net->setText(s->net.toString());
    // The grid stays closed to typing until entryOpened enables it again.
    m_editing->setEnabled(false);
    return true;
}

void IssueSlipScreen::settleFigures() {
    // The total stored is the lines' AMT: a cell typed over while the grid
    // kept the focus is worked out, and the total and net with it, as leaving
    // the grid would. A total that already agrees keeps a net typed over.
    Money lines;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (!ui::gridText(m_grid, r, ColItem).isEmpty()) {
            workOutRow(r);
            lines += Money::leading(ui::gridText(m_grid, r, ColAmt));
        }
    // Calling gridLeft every time would recompute the net and lose one typed over. With lines of
    // 350.50 and a total of 350.50, a typed net of 350 is kept; with a total of 300 both boxes are
    // rewritten.
    if (lines != Money::leading(m_total->text()))
        gridLeft();
}

// Gathers the slip from the boxes and grid cells as they stand, writes it, then prints. The net is
// taken as shown and not worked out again, so total and net must already agree with the lines.
bool IssueSlipScreen::saveDocument(std::optional<qint64> key) {
    if (!m_recipient->check())
        return false;
    IssueSlip s;
    s.kind = m_kind;
    s.date = m_date->dateOrNull();
    m_recipient->put(s);
    if (m_kind == SlipKind::Others)
        s.phone = m_truck->text();
    else if (m_kind == SlipKind::Staff)
        s.truckNo = m_truck->text();
    s.requestedBy = m_requestedBy->text();
    s.remark = m_remark->text();
    s.bill = figures();
    s.net = Money::leading(m_net->text());
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        IssueLine l = rowLine(r);
        // An empty key cell converts to 0, so rows without an item are left out of the stored
        // slip.
        if (l.itemId > 0)
            s.lines << l;
    }
    SavedDocument saved;
    if (!writeReported(caption(), [&] { saved = IssueSlips().save(key, session().currentFirmId, s); }))
        return false;
    // The key comes from the result of the save, as a new slip has none before. The outcome of
    // printing is ignored on purpose: the slip is already stored, so a failed receipt must not
    // make the save look failed.
    printReceipt(saved.key);
    m_recipient->fill();
    return true;
}

bool IssueSlipScreen::printReceipt(qint64 slipId) {
    return printRows(IssueReports::receiptDesign(m_kind), IssueReports::receiptRows(m_kind, slipId),
                     QStringLiteral("The slip is saved; its receipt was not printed."));
}

// The deletion is passed as a callback, to run inside removeDocument along with its question. When
// that returns false, the recipient block is left as it is.
bool IssueSlipScreen::deleteDocument(qint64 key) {
    if (!removeDocument(QStringLiteral("Are you sure to Delete this Challan"),
                        [&] { IssueSlips().remove(m_kind, key); }))
        return false;
    m_recipient->fill();
    return true;
}

// Coming back to this window is the moment to pick up changes made in other ones: the recipient
// block is told, and the lists marked by openItemMaster are refilled. The event then goes on to
// the frame in every case, so its own handling is not lost.
bool IssueSlipScreen::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        m_recipient->activated();
        m_lists.refillMarked();
    }
    return StockDocumentFrame::event(e);
}

} // namespace telvo::inventory
