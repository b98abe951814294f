/*
 * Drives the screen on which a purchase order is typed, saved, recalled, deleted and printed as a
 * slip. The constructor builds the fields and fills the lists, and StockDocumentFrame is given the
 * steps for loading, saving and deleting through overrides that hand the database work to
 * PurchaseOrders. While an order is being edited its lines live only as text in the grid:
 * insertLine and loadDocument both write them through addGridLine, and saveDocument reads them
 * back from the cells. A recalled order must still have status NO, and a saved one can go straight
 * on to printSlip.
 */
#include "inventory/frmStockPurchaseOrder.h"

#include "inventory/Items.h"
#include "inventory/LineAmount.h"
#include "inventory/Refusal.h"
#include "inventory/TypeAheadPick.h"
#include "inventory/frmItemMaster.h"
#include "inventory/frmSupplierMaster.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MasterAdd.h"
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
const QString kOrderCaption = QStringLiteral("Order Form...");
// Grid columns in display order, starting at 0. The last, OrderColItem, holds the item's id as
// text under an empty heading; saveDocument identifies a line by it and not by code or name. A
// change here must be matched by the column count and the heading labels in the constructor.
enum OrderColumn {
    OrderColNo,
    OrderColCode,
    OrderColName,
    OrderColUnit,
    OrderColQty,
    OrderColRate,
    OrderColAmt,
    OrderColItem
};

} // namespace

// Builds the widgets first, then the pick lists and master links that take those widgets as
// arguments, and only then fills the lists and calls onLoad. The combos and m_itemAdd must exist
// before anything is connected to them.
frmStockPurchaseOrder::frmStockPurchaseOrder(QWidget* parent)
    : StockDocumentFrame(QStringLiteral("frmStockPurchaseOrder"), kOrderCaption, QStringLiteral("Orders..."),
                         parent) {
    documents()->setObjectName(QStringLiteral("cboORDID"));
    QGroupBox* f = entryFrame();
    f->setTitle(QStringLiteral("Entry..."));
    auto* g = new QGridLayout(f);
    m_vendor = entryCombo("CboVender", 24);
    auto* supplierButton = smallButton("cmdSupplier", QStringLiteral("..."));
    m_vendorCode = entryLine("txtVenderCode", 12);
    m_vendorCode->setEnabled(false);
    m_requestNo = entryLine("txtPONo", 50);
    m_requestDate = new ui::DateEdit(QDate::currentDate(), f);
    m_requestDate->setObjectName(QStringLiteral("DTPicker2"));
    m_receivedBy = entryLine("txtReceivedBy", 100);
    m_receivedDate = new ui::DateEdit(QDate::currentDate(), f);
    m_receivedDate->setObjectName(QStringLiteral("DTPicker3"));
    m_remark = entryLine("txtRemark", 255);
    auto* newItem = smallButton("cmdNew", QStringLiteral("+"));
    m_item = entryCombo("cboItemCode", 24);
    m_qty = entryLine("txtQty", 15);
    m_rate = entryLine("txtRate", 15);
    numberBox(m_qty);
    numberBox(m_rate);
    // One check each: the quantity as a quantity, the rate as an amount.
    refuseQuantityPastBound(m_qty, QStringLiteral("Qty"));
    ui::refuseAmountPastBound(m_rate);
    auto* insert = insertButton();
    m_grid = makeLinesGrid(8, OrderColNo, OrderColItem, OrderColName, MessageService::Icon::Question);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("NO"), QStringLiteral("CODE"), QStringLiteral("NAME"),
                                       QStringLiteral("UNIT"), QStringLiteral("QTY"), QStringLiteral("RATE"),
                                       QStringLiteral("AMT"), QString()});
    // Cells cannot be typed over in place, so the amount that addGridLine works out stays in step
    // with the quantity and rate beside it.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);

    g->addWidget(new QLabel(QStringLiteral("Supplier :"), f), 0, 0);
    g->addWidget(m_vendor, 0, 1, 1, 3);
    g->addWidget(supplierButton, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Vender Code :"), f), 0, 5);
    g->addWidget(m_vendorCode, 0, 6);
    g->addWidget(new QLabel(QStringLiteral("Request No. :"), f), 1, 0);
    g->addWidget(m_requestNo, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Request Date :"), f), 1, 2);
    g->addWidget(m_requestDate, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Received By :"), f), 2, 0);
    g->addWidget(m_receivedBy, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Receiving Date :"), f), 2, 2);
    g->addWidget(m_receivedDate, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Remark :"), f), 3, 0);
    g->addWidget(m_remark, 3, 1, 1, 6);
    g->addWidget(newItem, 4, 0);
    g->addWidget(new QLabel(QStringLiteral("Item :"), f), 4, 1);
    g->addWidget(m_item, 4, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Qty :"), f), 4, 4);
    g->addWidget(m_qty, 4, 5);
    g->addWidget(new QLabel(QStringLiteral("Rate :"), f), 4, 6);
    g->addWidget(m_rate, 4, 7);
    g->addWidget(insert, 4, 8);
    g->addWidget(m_grid, 5, 0, 1, 9);

    // The pick lists float over the screen, hidden until a search fills them.
    m_vendorAhead = TypeAheadPick::suppliers(m_vendor, this, QStringLiteral("lstVenor"), {520, 60, 320, 240});
    m_vendorAhead->onPicked = [this](qint64) { m_requestNo->setFocus(); };
    m_itemAhead = TypeAheadPick::items(m_item, this, QStringLiteral("lstItemCode"), {520, 60, 320, 240});
    m_itemAhead->onPicked = [this](qint64) { m_qty->setFocus(); };
    // Needed for F2: eventFilter acts on that key only when the watched object is this combo.
    m_item->installEventFilter(this);

    connect(insert, &QPushButton::clicked, this, [this] { insertLine(); });
    // The entry saved in the master a "+" or F2 opened is listed and chosen.
    auto* supplierAdd = masterAdd(m_vendor, MasterOf::Suppliers, [this] { fillAllSuppliers(); });
    // Kept as a member, unlike the supplier's, because insertLine and eventFilter also open the
    // item master through it.
    m_itemAdd = masterAdd(m_item, MasterOf::Items, [this] { fillAllItems(); });
    connect(supplierButton, &QPushButton::clicked, supplierAdd, &ui::MasterAdd::add);
    connect(newItem, &QPushButton::clicked, m_itemAdd, &ui::MasterAdd::add);
    // These three texts are trimmed and put in capitals when editing finishes, so " ab12 " becomes
    // "AB12".
    for (QLineEdit* e : {m_requestNo, m_receivedBy, m_remark})
        connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(e->text().trimmed().toUpper()); });
    for (QLineEdit* e : {m_qty, m_rate})
        showFigureWhenLeft(e, TenThousandths::kPlaces);

    finishLayout();
    fillAllSuppliers();
    fillAllItems();
    fillDocuments();
    onLoad();
}

// Reads the whole supplier list again and leaves nothing selected, so a caller that wants a
// supplier shown must select it afterwards. Names that are null come first, and the id settles the
// order of equal names.
void frmStockPurchaseOrder::fillAllSuppliers() {
    ui::fillCombo(
        m_vendor,
        QStringLiteral(
            "SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER ORDER BY VENDOR_NAME NULLS FIRST, VENDOR_ID"),
        {}, QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"));
    m_vendor->setCurrentIndex(-1);
}

// Works as fillAllSuppliers does, and likewise drops the current choice; event() therefore notes
// the chosen item before calling it.
void frmStockPurchaseOrder::fillAllItems() {
    ui::fillCombo(
        m_item,
        QStringLiteral("SELECT ITEM_ID, ITEM_NAME FROM ITEM_MASTER ORDER BY ITEM_NAME NULLS FIRST, ITEM_ID"),
        {}, QStringLiteral("ITEM_NAME"), QStringLiteral("ITEM_ID"));
    m_item->setCurrentIndex(-1);
}

// Lists the open orders, limited to the session's current firm when the screen is firm scoped;
// otherwise no firm is passed to the query.
void frmStockPurchaseOrder::fillDocuments() {
    const report::ReportQuery q =
        PurchaseOrders::openOrders(firmScoped() ? std::optional<int>(session().currentFirmId) : std::nullopt);
    fillDocumentsFrom(q.sql, q.binds);
}

void frmStockPurchaseOrder::clearEntry() {
    for (QLineEdit* e : {m_requestNo, m_receivedBy, m_remark, m_qty, m_rate, m_vendorCode})
        e->clear();
    m_vendor->setCurrentIndex(-1);
    m_vendor->setEditText(QString());
    m_item->setCurrentIndex(-1);
    m_item->setEditText(QString());
    m_requestDate->showStoredDate(QDate::currentDate());
    m_receivedDate->showStoredDate(QDate::currentDate());
    m_grid->setRowCount(0);
    // The pick lists float over the screen and are not part of the entry's layout, so they have to
    // be hidden separately from the fields.
    m_vendorAhead->list()->hide();
    m_itemAhead->list()->hide();
    // Drops a pending F2 mark, so the next activation of the window does not read the item list
    // again on its account.
    m_itemMarked = false;
}

// Only a new order gets today's dates here. In any other mode the dates stay as loadDocument set
// them, including a date left empty.
void frmStockPurchaseOrder::entryOpened() {
    if (mode() == Mode::Adding) {
        m_requestDate->showStoredDate(QDate::currentDate());
        m_receivedDate->showStoredDate(QDate::currentDate());
    }
    m_vendor->setFocus();
}

// Appends one line as text, numbered from its position, so the first row shows 1. The amount is
// worked out here from quantity and rate and not taken from the caller: 2.5 at a rate of 40 comes
// to 100.
void frmStockPurchaseOrder::addGridLine(const OrderLine& l) {
    const int r = m_grid->rowCount();
    m_grid->setRowCount(r + 1);
    ui::setGridText(m_grid, r, OrderColNo, QString::number(r + 1));
    ui::setGridText(m_grid, r, OrderColCode, l.code);
    ui::setGridText(m_grid, r, OrderColName, l.name);
    ui::setGridText(m_grid, r, OrderColUnit, l.unit);
    ui::setGridText(m_grid, r, OrderColQty, l.quantity.toString());
    ui::setGridText(m_grid, r, OrderColRate, l.rate.toString());
    ui::setGridText(m_grid, r, OrderColAmt, l.quantity.amount(l.rate).toString());
    ui::setGridText(m_grid, r, OrderColItem, QString::number(l.itemId));
}

// Puts a stored order into the fields and the grid. It returns false before touching either when
// the order cannot be read, is gone, or no longer has status NO.
bool frmStockPurchaseOrder::loadDocument(qint64 key) {
    std::optional<PurchaseOrder> o;
    if (!readDocument(
            [&] {
                // The status is checked on the row just read and not on the list of open orders,
                // which may have been filled before someone received the order. Spaces and case
                // are ignored, so " no " still counts as open.
                o = PurchaseOrders().load(key);
                return o && o->status.trimmed().toUpper() == QLatin1String("NO");
            },
            QStringLiteral("This ORDER is no longer open: it was received or deleted meanwhile.")))
        return false;
    // A supplier added since the combo was filled is not in it yet, so the list is read again
    // before selecting. pickSupplier and pickItem do the same.
    if (m_vendor->findData(db::bigint(o->vendorId)) < 0)
        fillAllSuppliers();
    ui::selectComboItem(m_vendor, o->vendorId);
    m_requestNo->setText(o->requestNo);
    m_receivedBy->setText(o->receivedBy);
    m_remark->setText(o->remark);
    // An order stored without a date shows none and is saved without one.
    m_requestDate->showStoredDate(o->requestDate);
    m_receivedDate->showStoredDate(o->receivedDate);
    // Lines are appended after whatever the grid holds, so it must be empty by now; clearEntry is
    // what empties it.
    for (const OrderLine& l : o->lines)
        addGridLine(l);
    return true;
}

void frmStockPurchaseOrder::pickSupplier(qint64 vendorId) {
    if (m_vendor->findData(db::bigint(vendorId)) < 0)
        fillAllSuppliers();
    ui::selectComboItem(m_vendor, vendorId);
}

void frmStockPurchaseOrder::pickItem(qint64 itemId) {
    if (m_item->findData(db::bigint(itemId)) < 0)
        fillAllItems();
    ui::selectComboItem(m_item, itemId);
}

// Checks the typed line, completes it from the item master and appends it to the grid; nothing is
// written to the database until saveDocument. Each refusal returns false before the grid or the
// line fields are changed, so the user can correct the entry and insert again.
bool frmStockPurchaseOrder::insertLine() {
    if (!lineItemChosen(m_item))
        return false;
    if (!lineFiguresFit(ui::comboText(m_item), {m_qty, m_rate}, kOrderCaption))
        return false;
    const qint64 itemId = ui::comboKey(m_item);
    OrderLine l;
    l.itemId = itemId;
    try {
        // Code, name and unit come fresh from the tables because the combo may be out of date. The
        // LEFT JOIN keeps an item that has no unit, whose unit cell is then empty.
        db::SqlQuery q(
            QStringLiteral("SELECT i.ITEM_CODE, i.ITEM_NAME, u.UNIT_CODE FROM ITEM_MASTER i LEFT JOIN "
                           "ITEM_UNIT u ON u.UNIT_ID = i.UNIT_ID WHERE i.ITEM_ID = :i"));
        q.bind(QStringLiteral(":i"), itemId).exec();
        // No row means the item was deleted after the list was filled. The user may add one in the
        // master, but this line is not inserted either way.
        if (!q.next()) {
            if (askNewItem())
                m_itemAdd->add();
            return false;
        }
        l.code = TenThousandths::fromVariant(q.value(0)).toString();
        l.name = q.value(1).toString();
        l.unit = q.value(2).toString();
    } catch (const db::DbError& e) {
        reportInPlace(e, kOrderCaption);
        return false;
    }
    l.quantity = TenThousandths::leading(m_qty->text());
    l.rate = TenThousandths::leading(m_rate->text());
    // A line past the amount bound is refused here, by name; nothing is added.
    if (!lineWithinBound(lineBoundRefusal(l.name, l.quantity, l.rate,
                                          [&l] { return QList<Money>{l.quantity.amount(l.rate)}; }),
                         kOrderCaption, m_qty))
        return false;
    addGridLine(l);
    // The line is already in the grid when this is asked, so the answer decides only whether the
    // cursor returns to the item combo. The fields are cleared in both cases.
    const bool more = askMoreItems(kOrderCaption);
    m_qty->clear();
    m_rate->clear();
    m_item->setCurrentIndex(-1);
    m_item->setEditText(QString());
    if (more)
        m_item->setFocus();
    return true;
}

// Builds the order from the fields and the grid, then saves it under the given key, or without one
// when the order is new. Returns false when no supplier is chosen or the write fails.
bool frmStockPurchaseOrder::saveDocument(std::optional<qint64> key) {
    if (!ui::comboHasSelection(m_vendor)) {
        messages().show(QStringLiteral(" Select Supplier..."), QStringLiteral("SYS Error 1002"),
                        MessageService::Icon::Warning);
        m_vendor->setFocus();
        return false;
    }
    PurchaseOrder o;
    o.vendorId = ui::comboKey(m_vendor);
    // Trimmed and capitalised again because text set by loadDocument does not raise
    // editingFinished, so a stored number may not have been through that step.
    o.requestNo = m_requestNo->text().trimmed().toUpper();
    o.requestDate = m_requestDate->dateOrNull();
    o.receivedBy = m_receivedBy->text();
    o.receivedDate = m_receivedDate->dateOrNull();
    o.remark = m_remark->text();
    // Only item id, quantity and rate are read back; the other columns are for display. An id cell
    // that is empty or not a number reads as 0, and that row is left out.
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        OrderLine l;
        l.itemId = ui::gridText(m_grid, r, OrderColItem).toLongLong();
        l.quantity = TenThousandths::leading(ui::gridText(m_grid, r, OrderColQty));
        l.rate = TenThousandths::leading(ui::gridText(m_grid, r, OrderColRate));
        if (l.itemId > 0)
            o.lines << l;
    }
    // Receives the key of the stored order, which the slip needs because a new order has none in
    // `key`.
    SavedDocument saved;
    if (!writeReported(kOrderCaption,
                       [&] { saved = PurchaseOrders().save(key, session().currentFirmId, o); }))
        return false;
    // The order is stored by this point, so the result of printing is ignored and the save still
    // reports success.
    if (messages().show(QStringLiteral("Do you want to Print Order Slip!!!"), QStringLiteral("Print..."),
                        MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) == MessageService::Answer::Yes)
        printSlip(saved.key);
    return true;
}

// Loads the slip's layout, binds the order's rows to it and fills in the firm name from the
// session.
report::Report frmStockPurchaseOrder::slipReport(qint64 orderId, PrintCall call) {
    report::Layout paper = report::ReportLayout::load(QStringLiteral("dsrStockOrder")).layout();
    // Printing from the button forces landscape Legal paper; any other call keeps the page set in
    // the layout. The change must come before the report is built from `paper`.
    if (call == PrintCall::Button) {
        paper.pageSize = QPageSize(QPageSize::Legal);
        paper.orientation = QPageLayout::Landscape;
    }
    report::Report r{report::ReportLayout(paper)};
    const report::ReportQuery q = PurchaseOrders::slipRows(orderId);
    r.setQuery(q.sql, q.binds);
    r.setText(QStringLiteral("txtFirmName"), session().firmName);
    return r;
}

bool frmStockPurchaseOrder::printSlip(qint64 orderId, PrintCall call) {
    // The report is built inside the callback, so loading the layout happens within
    // printStraight's run and not before it. The message given depends on the call, because after
    // a save the user must be told that the order itself was kept.
    return printStraight([&] { return slipReport(orderId, call); },
                         call == PrintCall::AfterSave
                             ? QStringLiteral("The order is saved; its slip was not printed.")
                             : QStringLiteral("The order slip was not printed."));
}

void frmStockPurchaseOrder::printDocument(qint64 key) {
    printSlip(key, PrintCall::Button);
}

bool frmStockPurchaseOrder::deleteDocument(qint64 key) {
    return removeDocument(QStringLiteral("Are you sure to Delete this ORDER"),
                          [&] { PurchaseOrders().remove(key); });
}

// Reads the item list again when the window becomes active after F2 led to the item master, so
// that items added there can be chosen. The event still goes on to the base class.
bool frmStockPurchaseOrder::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && m_itemMarked) {
        // The choice is read before the refill, which clears it, and put back by key because
        // positions in the list may have shifted.
        const bool chosen = ui::comboHasSelection(m_item);
        const qint64 key = ui::comboKey(m_item);
        fillAllItems();
        if (chosen)
            ui::selectComboItem(m_item, key);
    }
    return StockDocumentFrame::event(e);
}

bool frmStockPurchaseOrder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (watched == m_item && k == Qt::Key_F2) {
            if (messages().show(QStringLiteral("Do you want to Add New ITEM!!!"),
                                QApplication::applicationName(), MessageService::Icon::Question,
                                MessageService::Buttons::YesNo) == MessageService::Answer::Yes) {
                // Set before add(), so that an activation of this window during or after that call
                // already finds the mark.
                m_itemMarked = true;
                m_itemAdd->add();
            }
            // F2 on the item combo is consumed whether the answer was yes or no; other keys and
            // other widgets go to the base class.
            return true;
        }
    }
    return StockDocumentFrame::eventFilter(watched, event);
}

} // namespace telvo::inventory
