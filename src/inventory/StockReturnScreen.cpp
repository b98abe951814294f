/*
 * One entry screen serves three documents: returns from staff, returns to suppliers and
 * write-offs. A table of texts and queries per kind supplies the differences, and the frame it
 * derives from calls back for clearing, loading, saving, deleting and printing. A line goes from
 * the entry fields through the stock and amount checks into the grid, and saving reads the grid
 * back, so the grid is the document while it is edited. Choices travel as keys: the party's from
 * its combo, each item's in a grid column. Lists that a master screen may have changed are read
 * again when the window becomes active.
 */
#include "inventory/StockReturnScreen.h"
#include "inventory/StockDocuments.h"

#include "inventory/LineAmount.h"
#include "inventory/Refusal.h"
#include "inventory/StockReturnReports.h"
#include "inventory/TypeAheadPick.h"
#include "inventory/frmItemMaster.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Figure.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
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

// What differs between the three screens, as data.
struct Kind {
    const char* window;
    const char* caption;
    const char* list; // the document list's query: key, text; ":firm" when scoped
    const char* deletePrompt;
    const char* noPrint;
    // The party: none for a write-off.
    const char* partyLabel = nullptr;
    // Null marks a kind without a party. The constructor then builds no party row and m_party
    // stays null, which is what the other methods test.
    const char* partyCombo = nullptr;
    // The object name of the type-ahead's pop-up list, not a query.
    const char* partyList = nullptr;
    const char* partyButton = nullptr;
    const char* partyFill = nullptr;   // the list at load: key, text
    const char* partySearch = nullptr; // the type-ahead: key, text; %2 the match of partyText to ":pattern"
    const char* partyText = nullptr;
    const char* partyKey = nullptr;
    const char* partyNotFound = nullptr;
    const char* partyMissing = nullptr;
    const char* partyMaster = nullptr;
    bool partyScoped = false; // the party lists keep to the current firm
};

// The entries are statics, so the constructor's lambdas may keep a pointer to one for as long as
// they like. They are filled by position: a field added in the middle of Kind shifts every text
// after it.
const Kind& kindOf(ReturnKind k) {
    // The list at load holds only employees whose status is YES, while the type-ahead searches
    // without that condition and so also finds the others. Both queries already have a WHERE,
    // which lets the firm condition be added with AND.
    static const Kind staff{
        "frmItemReturn",
        "Item Return from Staff...",
        "SELECT RETURN_ID, RETURN_CODE FROM RETURN%1 ORDER BY RETURN_CODE_NUM DESC NULLS LAST",
        "Are you sure to Delete this Challan",
        "No RETURN Selected for Printing",
        "Name :",
        "cboDeptName",
        "lstDeptName",
        "cmdName",
        "SELECT SNO, NAME FROM EMPLOYEE_MASTER WHERE UPPER(STATUS) = 'YES'%1 ORDER BY NAME NULLS FIRST, SNO",
        "SELECT SNO, NAME FROM EMPLOYEE_MASTER WHERE %2%1 ORDER BY NAME NULLS FIRST, SNO",
        "NAME",
        "SNO",
        "No such Employee...",
        "Select Employee...",
        "frmEmployeeMaster",
        true};
    // Here the load query has no WHERE. That works because partyScoped is false and %1 is replaced
    // by nothing; scoping suppliers would first need a WHERE for the AND to follow.
    static const Kind supplier{
        "frmReturnToVendor",
        "Return to Supplier...",
        "SELECT VRETURN_ID, VRETURN_CODE FROM VRETURN%1 ORDER BY VRETURN_CODE_NUM DESC NULLS LAST",
        "Are you sure to Delete this VOUCHER",
        "No VOUCHER Selected for Printing",
        "Vendor :",
        "cboSupplier",
        "lstSupplier",
        "cmdNewVendor",
        "SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER%1 ORDER BY VENDOR_NAME NULLS FIRST, VENDOR_ID",
        "SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER WHERE %2%1 ORDER BY VENDOR_NAME NULLS FIRST, "
        "VENDOR_ID",
        "VENDOR_NAME",
        "VENDOR_ID",
        "No such Vendor...",
        "Select Supplier...",
        "frmSupplierMaster",
        false};
    // Stops after the print text; the party fields keep their defaults, null and false.
    static const Kind breakage{
        "frmBreakageExpiry", "Breakage / Expiry / Dump...",
        "SELECT BREAK_ID, BREAK_NO FROM BREAKAGE_MASTER%1 ORDER BY BREAK_NO_NUM DESC NULLS LAST",
        "Are you sure to Delete this VOUCHER", "No VOUCHER Selected for Printing"};
    switch (k) {
    case ReturnKind::FromStaff:
        return staff;
    case ReturnKind::ToSupplier:
        return supplier;
    case ReturnKind::Breakage:
        break;
    }
    return breakage;
}

const QString kItemsSql =
    QStringLiteral("SELECT ITEM_ID, ITEM_NAME FROM ITEM_MASTER ORDER BY ITEM_NAME NULLS FIRST, ITEM_ID");

} // namespace

// Builds the form from top to bottom, with row counting the grid lines so that a write-off, having
// no party, moves everything below up by one. The base class needs the window name and caption
// before m_kind is set, hence kindOf(kind) there.
StockReturnScreen::StockReturnScreen(ReturnKind kind, QWidget* parent)
    : StockDocumentFrame(QLatin1String(kindOf(kind).window), QLatin1String(kindOf(kind).caption),
                         QStringLiteral("Existing..."), parent),
      m_kind(kind) {
    const Kind& k = kindOf(kind);
    auto* g = new QGridLayout(entryFrame());
    auto label = [this](const QString& text) { return entryLabel(text); };
    m_date = dateRow(g);
    int row = 1;
    if (k.partyCombo) {
        m_party = entryCombo(k.partyCombo, 30);
        auto* master = smallButton(k.partyButton, QStringLiteral("+"), QStringLiteral("Open the master"));
        g->addWidget(label(QLatin1String(k.partyLabel)), row, 0);
        g->addWidget(m_party, row, 1, 1, 4);
        g->addWidget(master, row, 5);
        ++row;
        // Not placed in any layout: it is a child of the screen with a fixed position, so it
        // floats over the form.
        m_partyPick = new QListWidget(this);
        m_partyPick->setObjectName(QLatin1String(k.partyList));
        m_partyPick->setGeometry(420, 90, 380, 240);
        m_partyPick->setStyleSheet(QStringLiteral("background: rgb(255,255,192)"));
        m_partyAhead = new TypeAheadPick(m_party, m_partyPick, QString(), QLatin1String(k.partyText),
                                         QLatin1String(k.partyKey), QLatin1String(k.partyNotFound), this);
        const Kind* kd = &k; // a static of kindOf
        // Asked again at each search, so a change of firm scoping takes effect. Both texts go into
        // one arg() call, which fills %1 and %2 together; a percent sign inside one of them is not
        // taken for a place marker.
        m_partyAhead->sqlFor = [kd] {
            return QLatin1String(kd->partySearch)
                .arg(kd->partyScoped && firmScoped() ? QStringLiteral(" AND UNIVERSITY_ID = :firm")
                                                     : QString(),
                     db::Dialect::ciLike(QLatin1String(kd->partyText), QStringLiteral(":pattern")));
        };
        // Must use the same condition as sqlFor: the :firm value is bound exactly when the
        // statement contains it.
        m_partyAhead->bindsFor = [kd] { return firmBinds(kd->partyScoped && firmScoped()); };
        m_partyAhead->onPicked = [this](qint64 key) {
            pickParty(key);
            m_remark->setFocus();
        };
        if (kind == ReturnKind::ToSupplier) {
            // The supplier saved in the master "+" or F2 opened is listed and chosen.
            m_partyAdd = masterAdd(m_party, MasterOf::Suppliers, [this] { fillParties(); });
            connect(master, &QPushButton::clicked, this, [this] {
                m_refillParties = true;
                m_partyAdd->add();
            });
        } else {
            connect(master, &QPushButton::clicked, this, [this, kd] {
                // The master adds a missing party; the list is read again once back.
                m_refillParties = true;
                ui::ScreenRegistry::instance().open(QLatin1String(kd->partyMaster), window());
            });
        }
    }
    m_remark = entryLine("txtRemark", 255);
    connect(m_remark, &QLineEdit::editingFinished, m_remark,
            [this] { m_remark->setText(m_remark->text().trimmed().toUpper()); });
    g->addWidget(label(QStringLiteral("Remark :")), row, 0);
    g->addWidget(m_remark, row, 1, 1, 7);
    ++row;

    const ItemChoice item = itemChoice();
    m_item = item.list;
    m_stock = item.stock;
    m_qty = entryLine("txtQty");
    m_rate = entryLine("txtRate");
    numberBox(m_qty);
    if (kind != ReturnKind::ToSupplier) // to a supplier, any key is typed into the rate
        numberBox(m_rate);
    // Both are kept to four decimals: the figure each reads shows once left.
    for (QLineEdit* e : {m_qty, m_rate})
        showFigureWhenLeft(e, TenThousandths::kPlaces);
    // One check each: the quantity as a quantity, the rate as an amount.
    refuseQuantityPastBound(m_qty, QStringLiteral("Qty"));
    ui::refuseAmountPastBound(m_rate);
    auto* insert = insertButton();
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(item.add);
    lineRow->addWidget(label(QStringLiteral("Item :")));
    lineRow->addWidget(m_item, 3);
    lineRow->addWidget(m_stock, 1);
    lineRow->addWidget(label(QStringLiteral("Qty :")));
    lineRow->addWidget(m_qty);
    lineRow->addWidget(label(QStringLiteral("Rate :")));
    lineRow->addWidget(m_rate);
    lineRow->addWidget(insert);
    g->addLayout(lineRow, row, 0, 1, 8);
    ++row;

    m_grid = makeLinesGrid(ColumnCount, ColNo, ColItem, ColName);
    ui::setGridHeaders(m_grid,
                       {QStringLiteral("NO"), QStringLiteral("ITEM"), QStringLiteral("NAME"),
                        QStringLiteral("QTY"), QString(), QStringLiteral("UNIT"), QStringLiteral("RATE"),
                        QStringLiteral("AMT"), QString()},
                       {1, 6, 51, 4, 6, 7, 5, 8, 0});
    // Cells cannot be typed into, because saveDocument() reads them back as the document. An
    // edited quantity would skip the stock check and leave the amount beside it out of step.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setMinimumHeight(220);
    g->addWidget(m_grid, row, 0, 1, 8);

    // The list is kept so that clearEntry() and insertLine() can hide it.
    m_itemPick = itemTypeAhead(m_item, [this](qint64 itemId) {
                     pickItem(itemId);
                     m_qty->setFocus();
                 })->list();
    connect(insert, &QPushButton::clicked, this, [this] { insertLine(); });
    m_itemAdd = masterAdd(m_item, MasterOf::Items, [this] { fillItems(); });
    connect(item.add, &QPushButton::clicked, this, [this] {
        m_refillItems = true;
        m_itemAdd->add();
    });

    // Lets eventFilter() see F2 in these two boxes. Only this kind is sure to need it, and only
    // kinds with a party have an m_party to dereference.
    if (kind == ReturnKind::ToSupplier)
        for (QComboBox* c : {m_item, m_party})
            c->lineEdit()->installEventFilter(this);
    finishLayout();
    resize(1100, 620);
    // The lists are filled before onLoad(), which therefore finds them ready.
    fillParties();
    fillItems();
    fillDocuments();
    onLoad();
}

StockReturnScreen::~StockReturnScreen() = default;

// Leaves no party chosen, whether the reading worked or failed. A caller that wants to keep the
// choice must take the key first and pick it again, as event() does.
void StockReturnScreen::fillParties() {
    if (!m_party)
        return;
    const Kind& k = kindOf(m_kind);
    const bool firm = k.partyScoped && firmScoped();
    try {
        ui::fillCombo(
            m_party,
            QLatin1String(k.partyFill).arg(firm ? QStringLiteral(" AND UNIVERSITY_ID = :firm") : QString()),
            firmBinds(firm), QLatin1String(k.partyText), QLatin1String(k.partyKey));
    } catch (const db::DbError& e) {
        reportInPlace(e, caption());
    }
    m_party->setCurrentIndex(-1);
}

void StockReturnScreen::fillItems() {
    try {
        ui::fillCombo(m_item, kItemsSql, {}, QStringLiteral("ITEM_NAME"), QStringLiteral("ITEM_ID"));
    } catch (const db::DbError& e) {
        reportInPlace(e, caption());
    }
    m_item->setCurrentIndex(-1);
}

// The document queries have no WHERE of their own, so the firm condition brings the word with it,
// unlike the one for the parties.
void StockReturnScreen::fillDocuments() {
    const bool scoped = firmScoped();
    fillDocumentsFrom(QLatin1String(kindOf(m_kind).list)
                          .arg(scoped ? QStringLiteral(" WHERE UNIVERSITY_ID = :firm") : QString()),
                      firmBinds(scoped));
}

// Empties everything that belongs to one document; loading relies on it, as lines are only ever
// appended to the grid.
void StockReturnScreen::clearEntry() {
    if (m_party) {
        m_party->setCurrentIndex(-1);
        // Typed text that matched no entry leaves the index at -1 already, so resetting the index
        // alone would not remove it.
        m_party->setEditText(QString());
        m_partyPick->hide();
    }
    for (QLineEdit* e : {m_remark, m_qty, m_rate})
        e->clear();
    m_item->setCurrentIndex(-1);
    m_item->setEditText(QString());
    m_date->showStoredDate(QDate::currentDate());
    m_grid->setRowCount(0);
    m_itemPick->hide();
    m_stock->setText(QStringLiteral("Qty")); // no item picked for the new document yet
}

// Gives 0 both for a write-off and for a party not chosen yet; callers treat 0 as no party.
qint64 StockReturnScreen::partyKey() const {
    return m_party && ui::comboHasSelection(m_party) ? ui::comboKey(m_party) : 0;
}

// What may still be entered for the item: the available stock less the lines of that item already
// in the grid. With 20 available and lines of 5 and 3, the result is 12. The party chosen at the
// moment goes into the lookup, so the figure is worked out afresh at each call.
TenThousandths StockReturnScreen::availableBeside(qint64 itemId) const {
    return StockReturns::available(db::Db::main(), m_kind, partyKey(), itemId,
                                   edited(StockReturns::stockKind(m_kind))) -
           linesSumOf(itemId, ColQty);
}

// Selects the party by key, from the list if it is there, otherwise by looking up its name.
// Returns false for a write-off and when no name comes back, and then leaves the box as it was.
bool StockReturnScreen::pickParty(qint64 k) {
    if (!m_party)
        return false;
    if (m_party->findData(db::bigint(k)) >= 0) {
        ui::selectComboItem(m_party, k);
        return true;
    }
    // A party the list does not hold (inactive, another firm's): shown alone.
    const Kind& kd = kindOf(m_kind);
    // The column and table names come from the fixed table above; only the key is a value, and it
    // is bound.
    const QVariant name =
        db::SqlQuery::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                                 .arg(QLatin1String(kd.partyText),
                                      m_kind == ReturnKind::FromStaff ? QStringLiteral("EMPLOYEE_MASTER")
                                                                      : QStringLiteral("VENDOR_MASTER"),
                                      QLatin1String(kd.partyKey)),
                             {{QStringLiteral(":k"), db::bigint(k)}});
    if (name.isNull())
        return false;
    m_partyAhead->setOnly(k, name.toString());
    return true;
}

// The last lambda holds itemId by reference, so it has to be run before this call returns.
void StockReturnScreen::pickItem(qint64 itemId) {
    showPickedItem(
        itemId, m_item, [this] { fillItems(); }, m_itemPick, m_rate, m_stock,
        [&] { return availableBeside(itemId); });
}

// Puts the texts in as given; insertLine() checks and converts them.
void StockReturnScreen::setLineFields(const QString& qty, const QString& rate) {
    m_qty->setText(qty);
    m_rate->setText(rate);
}

// Appends a line without checking it, for new and loaded lines alike. The amount is worked out
// from quantity and rate here, and the item's key is written as text because saveDocument()
// identifies the line by it.
void StockReturnScreen::addRow(const ReturnLine& l) {
    const int r = appendLine();
    ui::setGridText(m_grid, r, ColCode, l.code);
    ui::setGridText(m_grid, r, ColName, l.name);
    ui::setGridText(m_grid, r, ColQty, l.quantity.toString());
    ui::setGridText(m_grid, r, ColFigure, l.figure.toString());
    ui::setGridText(m_grid, r, ColUnit, l.unit);
    ui::setGridText(m_grid, r, ColRate, l.rate.toString());
    ui::setGridText(m_grid, r, ColAmt, l.amount().toString());
    ui::setGridText(m_grid, r, ColItem, QString::number(l.itemId));
}

// Checks in order: figures that fit, an item chosen, the item still on file, enough stock, an
// amount within bounds. The row is added only after the last one. Any refusal returns false with
// quantity and rate still in their boxes, so the user can correct them.
bool StockReturnScreen::insertLine() {
    if (!lineFiguresFit(ui::comboText(m_item), {m_qty, m_rate}, QStringLiteral("Item Return...")))
        return false;
    const TenThousandths quantity = TenThousandths::leading(m_qty->text());
    if (!lineItemChosen(m_item, quantity, m_grid))
        return false;
    ReturnLine l;
    l.itemId = ui::comboKey(m_item);
    bool added = false;
    try {
        const std::optional<LineItem> item = lineItem(l.itemId);
        if (!item) {
            // Even when a new item is added the line is not: the user inserts it again once the
            // item exists.
            if (askNewItem())
                m_itemAdd->add();
            return false;
        }
        l.name = item->name;
        l.code = item->code;
        l.unit = item->unit.trimmed();
        // Held against the item actually chosen, worked out now, less the
        // grid's lines of it; an equal quantity passes.
        const TenThousandths left = availableBeside(l.itemId);
        // With 12 left, a quantity of 12 passes and 12.0001 is refused. The label is then brought
        // up to date, since it may show an older figure.
        if (quantity > left) {
            m_stock->setText(left.toString());
            messages().show(StockReturns::tooMuchText(m_kind), StockReturns::tooMuchTitle(),
                            MessageService::Icon::Critical);
            m_item->setFocus();
            return false;
        }
        l.quantity = quantity;
        l.rate = TenThousandths::leading(m_rate->text());
        // What remains after this line. With 12 left, a line of 5 records 7; a further line of 3
        // for the same item starts from 7 and records 4.
        l.figure = left - quantity;
        // A line past the amount bound is refused here, by name; nothing is added.
        if (!lineWithinBound(
                lineBoundRefusal(l.name, l.quantity, l.rate, [&l] { return QList<Money>{l.amount()}; }),
                QStringLiteral("Item Return..."), m_qty))
            return false;
        addRow(l);
        added = true;
    } catch (const db::DbError& e) {
        reportInPlace(e, caption());
        return false;
    }
    m_itemPick->hide();
    // The line is already in the grid, so the answer only decides where the focus goes; the entry
    // boxes are emptied either way.
    const bool more = askMoreItems(QStringLiteral("Item Return..."));
    m_qty->clear();
    m_rate->clear();
    m_item->setCurrentIndex(-1);
    m_item->setEditText(QString());
    if (more)
        m_item->setFocus();
    else
        m_grid->setFocus();
    return added;
}

// Reads the whole document before touching the form, so a document that is gone leaves the fields
// unchanged. Lines are appended, so the grid must have been cleared beforehand.
bool StockReturnScreen::loadDocument(qint64 k) {
    std::optional<StockReturn> d;
    if (!readDocument([&] { return (d = StockReturns().load(m_kind, k)).has_value(); },
                      QStringLiteral("This document is no longer there: another workstation deleted it.")))
        return false;
    m_date->showStoredDate(d->date);
    // With m_party set the kind is staff or supplier, so two cases are enough. The party is picked
    // by key even if the list does not hold it.
    if (m_party)
        pickParty(m_kind == ReturnKind::FromStaff ? d->employeeSno : d->vendorId);
    m_remark->setText(d->remark);
    for (const ReturnLine& l : d->lines)
        addRow(l);
    return true;
}

// Rebuilds the document from the form and saves it, as a new one when k is empty. A kind with a
// party is refused until one is chosen, before anything is written.
bool StockReturnScreen::saveDocument(std::optional<qint64> k) {
    if (m_party && !ui::comboHasSelection(m_party)) {
        messages().show(QLatin1String(kindOf(m_kind).partyMissing), QStringLiteral("SYS Error 1002"),
                        MessageService::Icon::Warning);
        m_party->setFocus();
        return false;
    }
    StockReturn d;
    d.kind = m_kind;
    d.date = m_date->dateOrNull();
    d.remark = m_remark->text();
    if (m_kind == ReturnKind::FromStaff)
        d.employeeSno = partyKey();
    if (m_kind == ReturnKind::ToSupplier)
        d.vendorId = partyKey();
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        ReturnLine l;
        l.itemId = ui::gridText(m_grid, r, ColItem).toLongLong();
        l.quantity = TenThousandths::leading(ui::gridText(m_grid, r, ColQty));
        l.figure = TenThousandths::leading(ui::gridText(m_grid, r, ColFigure));
        l.unit = ui::gridText(m_grid, r, ColUnit);
        l.rate = TenThousandths::leading(ui::gridText(m_grid, r, ColRate));
        // A row whose key cell is empty or not a number reads as 0 and is left out.
        if (l.itemId > 0)
            d.lines << l;
    }
    SavedDocument saved;
    if (!writeReported(caption(), [&] { saved = StockReturns().save(k, session().currentFirmId, d); }))
        return false;
    // Uses the key returned by the save, since a new document had none before. The result is
    // ignored: the return is saved whether or not its slip prints.
    if (m_kind == ReturnKind::ToSupplier)
        printSlip(saved.key);
    return true;
}

bool StockReturnScreen::deleteDocument(qint64 k) {
    return removeDocument(QLatin1String(kindOf(m_kind).deletePrompt),
                          [&] { StockReturns().remove(m_kind, k); });
}

QString StockReturnScreen::noDocumentToPrint() const {
    return QLatin1String(kindOf(m_kind).noPrint);
}

void StockReturnScreen::printDocument(qint64 k) {
    // Only a return to a supplier has a printed slip.
    if (m_kind == ReturnKind::ToSupplier)
        printSlip(k);
}

bool StockReturnScreen::printSlip(qint64 k) {
    return printRows(QStringLiteral("dsrStockReturn"), StockReturnReports::rows(k),
                     QStringLiteral("The return is saved; its slip was not printed."));
}

// The refill flag is set before the master opens, so that the next activation of this window finds
// it. The supplier branch needs m_partyAdd, which exists only on the supplier screen;
// eventFilter() calls this for that kind alone.
void StockReturnScreen::askNewMaster(bool item) {
    if (messages().show(item ? QStringLiteral("Do you want to Add New ITEM!!!")
                             : QStringLiteral("Do you want to Add New Supplier!!!"),
                        QApplication::applicationName(), MessageService::Icon::None,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return;
    (item ? m_refillItems : m_refillParties) = true;
    (item ? m_itemAdd : m_partyAdd)->add();
}

// The kind is tested first, because a write-off has no m_party to ask for its line edit. Returning
// true uses up the F2; all other events go on to the frame.
bool StockReturnScreen::eventFilter(QObject* watched, QEvent* event) {
    if (m_kind == ReturnKind::ToSupplier && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (watched == m_item->lineEdit() || watched == m_party->lineEdit()) {
            askNewMaster(watched == m_item->lineEdit());
            return true;
        }
    }
    return StockDocumentFrame::eventFilter(watched, event);
}

bool StockReturnScreen::event(QEvent* e) {
    // Back from a master screen: the list it may have changed is read again.
    if (e->type() == QEvent::WindowActivate) {
        if (m_refillParties) {
            // Taken before the refill, which clears the choice. The party goes back through
            // pickParty(), as it may be one the list does not hold.
            const qint64 chosen = partyKey();
            fillParties();
            if (chosen)
                pickParty(chosen);
        }
        if (m_refillItems) {
            const qint64 chosen = ui::comboHasSelection(m_item) ? ui::comboKey(m_item) : 0;
            fillItems();
            if (chosen)
                ui::selectComboItem(m_item, chosen);
        }
        // Without this each later activation would query the lists again.
        m_refillParties = m_refillItems = false;
    }
    return StockDocumentFrame::event(e);
}

} // namespace telvo::inventory
