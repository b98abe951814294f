#include "inventory/frmPurchaseEntry.h"

#include "inventory/LineAmount.h"
#include "inventory/NetRule.h"
#include "inventory/PurchaseOrders.h"
#include "inventory/Refusal.h"
#include "inventory/TypeAheadPick.h"
#include "inventory/frmItemMaster.h"
#include "inventory/frmSupplierMaster.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Figure.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/LikePattern.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"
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
#include <QVBoxLayout>

namespace telvo::inventory {

namespace {
enum PurchaseColumn {
    PurchaseColNo,
    PurchaseColItem,
    PurchaseColName,
    PurchaseColUnit,
    PurchaseColQty,
    PurchaseColFree,
    PurchaseColIssue,
    PurchaseColIssueFree,
    PurchaseColRate,
    PurchaseColVat,
    PurchaseColAmt,
    PurchaseColTake
};

} // namespace

PurchaseEntryScreen::PurchaseEntryScreen(PurchaseScreenPolicy policy, QWidget* parent)
    : StockDocumentFrame(policy.windowName, policy.caption, QStringLiteral("Existing..."), parent),
      m_policy(std::move(policy)) {
    documents()->setObjectName(QStringLiteral("vsCombo"));
    QGroupBox* f = entryFrame();
    auto* g = new QGridLayout(f);
    auto label = [f](const char* text) { return new QLabel(QLatin1String(text), f); };
    m_vendor = entryCombo("CboVender", 22);
    auto* supplierButton = smallButton("cmdSupplier", QStringLiteral("..."));
    m_vendorCode = entryLine("txtVenderCode");
    m_vendorCode->setEnabled(false);
    m_invoice = entryLine("txtInvoiceNo", 50);
    m_invoiceDate = new ui::DateEdit(QDate::currentDate(), f);
    m_invoiceDate->setObjectName(QStringLiteral("DTPicker2"));
    m_receivedBy = entryLine("txtReceivedBy", 100);
    m_receivedDate = new ui::DateEdit(QDate::currentDate(), f);
    m_receivedDate->setObjectName(QStringLiteral("DTPicker3"));
    m_remark = entryLine("txtRemark", 255);
    auto* newItem = smallButton("cmdNew", QStringLiteral("+"));
    m_item = entryCombo("cboItemCode", 22);
    m_qty = entryLine("txtQty");
    m_free = entryLine("txtFree");
    m_issueQty = entryLine("txtIssueQty");
    m_issueFree = entryLine("txtIssueFree");
    m_rate = entryLine("txtRate");
    m_vat = entryLine("txtVat");
    m_unitLabel = new QLabel(f);
    m_unitLabel->setObjectName(QStringLiteral("lblUnit"));
    auto* insert = insertButton();
    insert->setText(QStringLiteral("&Insert"));
    m_measureLabel = new QLabel(QStringLiteral("unit"), f);
    m_measureLabel->setObjectName(QStringLiteral("lblMeasure"));
    m_total = entryLine("txtBillTotal");
    m_disc = entryLine("txtBillDisc");
    m_frt = entryLine("txtFrt");
    m_labour = entryLine("txtLabour");
    m_petrol = entryLine("txtPetrol");
    m_st = entryLine("txtBillST");
    m_billVat = entryLine("txtBillVatPer");
    m_net = entryLine("txtBillNet");
    for (QLineEdit* e : {m_qty, m_free, m_issueQty, m_issueFree, m_rate, m_vat, m_total, m_disc, m_frt,
                         m_labour, m_petrol, m_st, m_billVat, m_net})
        numberBox(e);
    // Each box has one check, in the words of what it holds: a quantity as a
    // quantity, the rate as an amount, a percentage as a percentage.
    for (auto [box, what] : {std::pair{m_qty, "Qty"},
                             {m_free, "Free"},
                             {m_issueQty, "For Issue"},
                             {m_issueFree, "Free for issue"}})
        refuseQuantityPastBound(box, QLatin1String(what));
    ui::refuseAmountPastBound(m_rate);
    for (const auto& [box, what] : billAmounts())
        refuseBillAmountPastBound(box, what);
    // The percentages have no amount bound: a figure too large to read is
    // refused where it is typed, never read.
    refuseFigureTooLarge(m_st, QStringLiteral("ST %"));
    refuseFigureTooLarge(m_billVat, QStringLiteral("Vat %"));
    refuseFigureTooLarge(m_vat, QStringLiteral("VAT %"));
    // The goods receipt posts the net the rule gives; it is not typed over there.
    m_net->setReadOnly(m_policy.fromOrder);

    m_grid =
        makeLinesGrid(12, PurchaseColNo, PurchaseColItem, PurchaseColName, MessageService::Icon::Question);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("NO"), QString(), QStringLiteral("NAME"),
                                       QStringLiteral("UNIT"), QStringLiteral("QTY"), QStringLiteral("F."),
                                       QStringLiteral("IS Q"), QStringLiteral("IS F"), QStringLiteral("RATE"),
                                       QStringLiteral("VAT"), QStringLiteral("AMT"), QStringLiteral("*")});
    m_grid->setColumnHidden(PurchaseColTake, !m_policy.fromOrder);
    // Quantities, issue quantities, rate and VAT are typed over in place.
    m_editing = new ui::GridCellEditing(m_grid, {PurchaseColQty, PurchaseColFree, PurchaseColIssue,
                                                 PurchaseColIssueFree, PurchaseColRate, PurchaseColVat});
    // A rate or quantity past the program's amount bound is refused as typed.
    m_editing->setAmountColumns({PurchaseColRate});
    // Every one is kept to four decimals, and shows so once taken.
    m_editing->setFigureColumns({PurchaseColQty, PurchaseColFree, PurchaseColIssue, PurchaseColIssueFree,
                                 PurchaseColRate, PurchaseColVat},
                                TenThousandths::kPlaces);
    // The quantities as quantities, the VAT % readable, and the line they make within the bound.
    m_editing->setCellCheck(
        [this](int row, int column, const QString& text) { return cellRefusal(row, column, text); });
    connect(m_editing, &ui::GridCellEditing::edited, this, [this](int r, int c) { lineEdited(r, c); });
    // A cell or the grid left works the lines out again, once a line was changed:
    // an entry recalled and not touched keeps its stored figures.
    connect(m_editing, &ui::GridCellEditing::cellLeft, this, [this](int r, int) {
        if (m_linesChanged)
            workOutRow(r);
    });
    connect(m_editing, &ui::GridCellEditing::focusLeft, this, [this] {
        if (m_linesChanged)
            gridLeft();
    });

    g->addWidget(label("Supplier :"), 0, 0);
    g->addWidget(m_vendor, 0, 1, 1, 3);
    g->addWidget(supplierButton, 0, 4);
    g->addWidget(label("Vender Code :"), 0, 5);
    g->addWidget(m_vendorCode, 0, 6, 1, 2);
    g->addWidget(label("Invoice No. :"), 1, 0);
    g->addWidget(m_invoice, 1, 1);
    g->addWidget(label("Invoice Date :"), 1, 2);
    g->addWidget(m_invoiceDate, 1, 3);
    g->addWidget(label("Checked By :"), 1, 5);
    g->addWidget(m_receivedBy, 1, 6, 1, 2);
    g->addWidget(label("Entry Date :"), 2, 0);
    g->addWidget(m_receivedDate, 2, 1);
    g->addWidget(label("Remark :"), 2, 2);
    g->addWidget(m_remark, 2, 3, 1, 5);
    g->addWidget(newItem, 3, 0);
    g->addWidget(m_item, 3, 1, 1, 3);
    g->addWidget(m_unitLabel, 3, 4, 1, 4);
    int c = 0;
    for (auto [text, w] :
         {std::pair{"Qty :", m_qty}, {"Free", m_free}, {"For Issue", m_issueQty}, {"Free", m_issueFree}}) {
        g->addWidget(label(text), 4, c++);
        g->addWidget(w, 4, c++);
    }
    c = 0;
    for (auto [text, w] : {std::pair{"Rate", m_rate}, {"Vat %", m_vat}}) {
        g->addWidget(label(text), 5, c++);
        g->addWidget(w, 5, c++);
    }
    g->addWidget(m_measureLabel, 5, 4);
    g->addWidget(insert, 5, 7);
    g->addWidget(m_grid, 6, 0, 1, 8);
    int r = 7;
    c = 0;
    for (auto [text, w] : {std::pair{"Total :", m_total},
                           {m_policy.fromOrder ? "Disc :" : "Disc:", m_disc},
                           {"Frt :", m_frt},
                           {"Labour :", m_labour},
                           {"Petrol :", m_petrol},
                           {"ST % :", m_st},
                           {"Vat % :", m_billVat},
                           {"Net :", m_net}}) {
        g->addWidget(label(text), r, c++);
        g->addWidget(w, r, c++);
        if (c == 8) {
            c = 0;
            ++r;
        }
    }

    // The saved entries: searches over the list, and the pending orders of the goods receipt.
    auto* ex = qobject_cast<QVBoxLayout*>(existingFrame()->layout());
    m_numberSearch = new QLineEdit(existingFrame());
    m_numberSearch->setObjectName(QStringLiteral("txtSTNsearch"));
    m_invoiceSearch = new QLineEdit(existingFrame());
    m_invoiceSearch->setObjectName(QStringLiteral("txtInvoiceSearch"));
    auto* fillButton = new QPushButton(QStringLiteral("Fill"), existingFrame());
    fillButton->setObjectName(QStringLiteral("cmdFill"));
    ex->insertWidget(0, new QLabel(QStringLiteral("STN Search :"), existingFrame()));
    ex->insertWidget(1, m_numberSearch);
    ex->insertWidget(2, new QLabel(QStringLiteral("Invoice Search :"), existingFrame()));
    ex->insertWidget(3, m_invoiceSearch);
    ex->insertWidget(4, fillButton);
    // The saved entries read "invoice | number", under their two headings.
    auto* heading = new QLabel(QStringLiteral("INVOICE | V NO"), existingFrame());
    heading->setObjectName(QStringLiteral("lblListHeading"));
    ex->insertWidget(5, heading);
    if (m_policy.fromOrder) {
        m_pending = new QComboBox(this);
        m_pending->setObjectName(QStringLiteral("CboPending"));
        m_pending->setMinimumContentsLength(14);
        ex->addWidget(new QLabel(QStringLiteral("Pending Order :"), existingFrame()));
        ex->addWidget(m_pending);
        m_pending->setParent(existingFrame());
    }

    m_vendorAhead = TypeAheadPick::suppliers(m_vendor, this, QStringLiteral("lstVenor"), {520, 60, 320, 240});
    m_vendorAhead->onPicked = [this](qint64) { m_invoice->setFocus(); };
    m_itemAhead = TypeAheadPick::items(m_item, this, QStringLiteral("lstItemCode"), {520, 60, 320, 240});
    m_itemAhead->onPicked = [this](qint64 key) {
        pickItem(key);
        m_qty->setFocus();
    };
    // However the item is chosen (typed and Enter, the drop-down arrow, the
    // arrow keys), its units, measure and VAT show and the issue quantities follow.
    connect(m_item, &QComboBox::currentIndexChanged, this, [this](int at) {
        if (at < 0)
            return;
        showItemDetails(ui::comboKey(m_item));
        convertToIssue(m_qty, m_issueQty);
        convertToIssue(m_free, m_issueFree);
    });
    // Moving through the items found shows each one's units, measure and VAT.
    connect(m_itemAhead->list(), &QListWidget::currentItemChanged, this, [this](QListWidgetItem* it) {
        if (it)
            showItemDetails(it->data(Qt::UserRole).toLongLong());
    });
    // The issue quantities follow the typed ones by the measure shown.
    connect(m_qty, &QLineEdit::textChanged, this, [this] { convertToIssue(m_qty, m_issueQty); });
    connect(m_free, &QLineEdit::textChanged, this, [this] { convertToIssue(m_free, m_issueFree); });
    // The invoice number may not be left empty (blanks pass here; the save refuses them).
    ui::requireChoiceOnLeave(m_invoice, [this] { return !m_invoice->text().isEmpty(); });
    // Every number box shows, once left, the figure it reads as at its column's
    // scale: the stores' four decimals, the bill's amounts to the paisa.
    for (QLineEdit* e : {m_qty, m_free, m_issueQty, m_issueFree, m_rate, m_vat, m_st, m_billVat})
        showFigureWhenLeft(e, TenThousandths::kPlaces);
    for (QLineEdit* e : {m_total, m_disc, m_frt, m_labour, m_petrol, m_net})
        showFigureWhenLeft(e, Money::kPlaces);

    connect(insert, &QPushButton::clicked, this, [this] { insertLine(); });
    // The entry saved in the master a "+" or F2 opened is listed and chosen.
    m_supplierAdd = masterAdd(m_vendor, MasterOf::Suppliers, [this] { m_lists.fill(m_vendor); });
    m_itemAdd = masterAdd(m_item, MasterOf::Items, [this] { m_lists.fill(m_item); });
    connect(supplierButton, &QPushButton::clicked, m_supplierAdd, &ui::MasterAdd::add);
    connect(newItem, &QPushButton::clicked, m_itemAdd, &ui::MasterAdd::add);
    connect(fillButton, &QPushButton::clicked, this, [this] { fill(); });
    connect(m_numberSearch, &QLineEdit::textEdited, this, [this](const QString& t) { searchNumber(t); });
    connect(m_invoiceSearch, &QLineEdit::textEdited, this, [this](const QString& t) { searchInvoice(t); });
    for (QLineEdit* e : {m_total, m_disc, m_frt, m_labour, m_petrol, m_st, m_billVat})
        connect(e, &QLineEdit::textChanged, this, [this] { recompute(); });
    for (QLineEdit* e : {m_invoice, m_receivedBy, m_remark})
        connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(e->text().trimmed().toUpper()); });

    for (QComboBox* c : {m_vendor, m_item})
        c->lineEdit()->installEventFilter(this);
    m_lists.add(
        m_vendor,
        QStringLiteral(
            "SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER ORDER BY VENDOR_NAME NULLS FIRST, VENDOR_ID"),
        QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"));
    m_lists.add(
        m_item,
        QStringLiteral("SELECT ITEM_ID, ITEM_NAME FROM ITEM_MASTER ORDER BY ITEM_NAME NULLS FIRST, ITEM_ID"),
        QStringLiteral("ITEM_NAME"), QStringLiteral("ITEM_ID"));

    finishLayout();
    // A purchase entry is not printed from this screen.
    if (auto* print = toolbarFrame()->findChild<QPushButton*>(QStringLiteral("cmdPrint")))
        print->hide();
    m_lists.fillAll();
    fillPending();
    fillDocuments();
    onLoad();
}

frmStockTransfer::frmStockTransfer(QWidget* parent)
    : PurchaseEntryScreen(PurchaseScreenPolicy{true, QStringLiteral("frmStockTransfer"),
                                               QStringLiteral("Stock Purchase Entry (From Order)...")},
                          parent) {}

frmStockPurchase::frmStockPurchase(QWidget* parent)
    : PurchaseEntryScreen(PurchaseScreenPolicy{false, QStringLiteral("frmStockPurchase"),
                                               QStringLiteral("Stock Purchase Entry...")},
                          parent) {}

void PurchaseEntryScreen::fillList(const QString& sql, const QVariantMap& binds) {
    ui::EntryList* list = documents();
    list->clear();
    try {
        db::SqlQuery q(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next()) {
            const QString invoice =
                q.value(1).toString().isEmpty() ? QStringLiteral("-") : q.value(1).toString();
            const QString number =
                q.value(2).toString().isEmpty() ? QStringLiteral("-") : q.value(2).toString();
            list->addEntry(invoice + QStringLiteral(" | ") + number, q.value(0).toLongLong());
        }
    } catch (const db::DbError& e) {
        reportInPlace(e, windowTitle());
    }
}

void PurchaseEntryScreen::fillDocuments() {
    const SessionState& s = session();
    const bool scoped = s.firmScopeMode == 1;
    // The direct purchases list the firm's entries by their number text; the
    // goods receipt newest first.
    QString sql = QStringLiteral("SELECT STN_ID, PO_NO, STN_NUMBER FROM STN_MASTER");
    if (scoped)
        sql += QStringLiteral(" WHERE UNIVERSITY_ID = :firm");
    sql += (m_policy.fromOrder || !scoped) ? QStringLiteral(" ORDER BY STN_CODE DESC NULLS LAST")
                                           : QStringLiteral(" ORDER BY STN_NUMBER NULLS FIRST, STN_ID");
    fillList(sql, scoped ? QVariantMap{{QStringLiteral(":firm"), s.currentFirmId}} : QVariantMap{});
}

void PurchaseEntryScreen::fill() {
    m_numberSearch->clear();
    m_invoiceSearch->clear();
    fillDocuments();
}

void PurchaseEntryScreen::searchNumber(const QString& text) {
    m_numberSearch->setText(text);
    if (text.isEmpty()) {
        fillList(QStringLiteral(
                     "SELECT STN_ID, PO_NO, STN_NUMBER FROM STN_MASTER WHERE UNIVERSITY_ID = :firm ORDER BY "
                     "STN_CODE DESC"),
                 {{QStringLiteral(":firm"), session().currentFirmId}});
        return;
    }
    fillList(
        QStringLiteral("SELECT STN_ID, PO_NO, STN_NUMBER FROM STN_MASTER WHERE UNIVERSITY_ID = :firm AND ") +
            db::Dialect::ciLike(QStringLiteral("STN_NUMBER"), QStringLiteral(":p")) +
            QStringLiteral(" ORDER BY STN_NUMBER NULLS FIRST, STN_ID"),
        {{QStringLiteral(":firm"), session().currentFirmId},
         {QStringLiteral(":p"), db::likeText(text, db::Wildcards::Kept) + QLatin1Char('%')}});
}

void PurchaseEntryScreen::searchInvoice(const QString& text) {
    m_invoiceSearch->setText(text);
    fillList(
        QStringLiteral("SELECT STN_ID, PO_NO, STN_NUMBER FROM STN_MASTER WHERE UNIVERSITY_ID = :firm AND ") +
            db::Dialect::ciLike(QStringLiteral("PO_NO"), QStringLiteral(":p")) +
            QStringLiteral(" ORDER BY STN_CODE DESC NULLS LAST"),
        {{QStringLiteral(":firm"), session().currentFirmId},
         {QStringLiteral(":p"), db::likeText(text.trimmed(), db::Wildcards::Kept) + QLatin1Char('%')}});
}

void PurchaseEntryScreen::fillPending() {
    if (!m_pending)
        return;
    // The orders of the day, as the goods receipt offers them.
    const SessionState& s = session();
    QString sql = QStringLiteral(
        "SELECT o.ORD_ID, o.ORD_CODE || '/' || COALESCE(u.UNIVERSITY_PFX1, '') AS CODE_PFX FROM "
        "ORDER_MASTER o LEFT JOIN UNIVERSITY_MASTER u ON u.UNIVERSITY_ID = o.UNIVERSITY_ID "
        "WHERE o.PO_DATE = :today");
    QVariantMap binds{{QStringLiteral(":today"), QDate::currentDate()}};
    if (s.firmScopeMode == 1) {
        sql += QStringLiteral(" AND o.UNIVERSITY_ID = :firm");
        binds[QStringLiteral(":firm")] = s.currentFirmId;
    }
    sql += QStringLiteral(" ORDER BY o.ORD_NUMBER DESC NULLS LAST");
    ui::fillCombo(m_pending, sql, binds, QStringLiteral("CODE_PFX"), QStringLiteral("ORD_ID"));
    m_pending->setCurrentIndex(-1);
}

void PurchaseEntryScreen::clearEntry() {
    m_editing->dropOpenEdit();
    ui::clearForm(entryFrame());
    m_vendor->setCurrentIndex(-1);
    m_vendor->setEditText(QString());
    m_item->setCurrentIndex(-1);
    m_item->setEditText(QString());
    m_invoiceDate->showStoredDate(QDate::currentDate());
    m_receivedDate->showStoredDate(QDate::currentDate());
    m_grid->setRowCount(0);
    m_linesChanged = false;
    m_unitLabel->clear();
    m_vendorAhead->list()->hide();
    m_itemAhead->list()->hide();
}

bool PurchaseEntryScreen::canAdd() {
    if (!m_policy.fromOrder || ui::comboHasSelection(m_pending))
        return true;
    messages().show(QStringLiteral("No Order Selected for Invoicing"), windowTitle(),
                    MessageService::Icon::Warning);
    return false;
}

void PurchaseEntryScreen::entryOpened() {
    m_lists.clearMarks();
    if (mode() == Mode::Adding && m_policy.fromOrder && ui::comboHasSelection(m_pending)) {
        // The order's lines not yet received, each waiting for its take mark.
        try {
            const std::optional<PurchaseOrder> o = PurchaseOrders().load(ui::comboKey(m_pending));
            if (o) {
                pickSupplier(o->vendorId);
                db::SqlQuery q(
                    QStringLiteral("SELECT d.ITEM_ID, d.QUANTITY, d.RATE, i.ITEM_NAME, u.UNIT_CODE, "
                                   "i.MEASUREMENT, i.VAT_PER, d.ORD_DETAIL_ID FROM ORDER_DETAIL d LEFT JOIN "
                                   "ITEM_MASTER i ON "
                                   "i.ITEM_ID = d.ITEM_ID LEFT JOIN ITEM_UNIT u ON u.UNIT_ID = i.UNIT_ID "
                                   "WHERE d.ORD_ID = :o AND d.STATUS = 'N' ORDER BY d.ORD_DETAIL_ID"));
                q.bind(QStringLiteral(":o"), ui::comboKey(m_pending)).exec();
                Money total;
                while (q.next()) {
                    PurchaseLine l;
                    l.itemId = q.value(0).toLongLong();
                    l.quantity = TenThousandths::fromVariant(q.value(1));
                    l.rate = TenThousandths::fromVariant(q.value(2));
                    l.name = q.value(3).isNull() ? QStringLiteral("(item %1)").arg(l.itemId)
                                                 : q.value(3).toString();
                    l.unit = q.value(4).toString();
                    l.issue = l.quantity.times(TenThousandths::fromVariant(q.value(5)));
                    l.vatPer = TenThousandths::fromVariant(q.value(6));
                    l.orderLineId = q.value(7).toLongLong();
                    addGridLine(l, false);
                    total = total + l.amountWithVat();
                }
                m_total->setText(total.toString());
                recompute();
            }
        } catch (const db::DbError& e) {
            reportInPlace(e, windowTitle());
        }
    }
    m_vendor->setFocus();
}

void PurchaseEntryScreen::pickSupplier(qint64 vendorId) {
    if (m_vendor->findData(db::bigint(vendorId)) < 0)
        ui::fillCombo(m_vendor,
                      QStringLiteral("SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER ORDER BY VENDOR_NAME "
                                     "NULLS FIRST, VENDOR_ID"),
                      {}, QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"));
    ui::selectComboItem(m_vendor, vendorId);
}

void PurchaseEntryScreen::pickItem(qint64 itemId) {
    if (m_item->findData(db::bigint(itemId)) < 0)
        ui::fillCombo(
            m_item,
            QStringLiteral(
                "SELECT ITEM_ID, ITEM_NAME FROM ITEM_MASTER ORDER BY ITEM_NAME NULLS FIRST, ITEM_ID"),
            {}, QStringLiteral("ITEM_NAME"), QStringLiteral("ITEM_ID"));
    ui::selectComboItem(m_item, itemId);
    showItemDetails(itemId);
}

void PurchaseEntryScreen::showItemDetails(qint64 itemId) {
    // "BX (1) = PC": one purchase unit in issue units, the measure beside it.
    m_unitLabel->clear();
    try {
        db::SqlQuery q(QStringLiteral(
            "SELECT i.MEASUREMENT, i.VAT_PER, u.UNIT_CODE, w.UNIT_CODE, w.UNIT_ID FROM ITEM_MASTER i LEFT "
            "JOIN ITEM_UNIT u ON u.UNIT_ID = i.UNIT_ID LEFT JOIN ITEM_UNIT w ON w.UNIT_ID = "
            "i.ISSUE_UNIT_ID WHERE i.ITEM_ID = :i"));
        q.bind(QStringLiteral(":i"), itemId).exec();
        if (!q.next())
            return;
        m_unitLabel->setText(
            q.value(4).isNull()
                ? q.value(2).toString()
                : QStringLiteral("%1 (1) = %2").arg(q.value(2).toString(), q.value(3).toString()));
        // The measure and VAT of this very item, also when it has no issue unit:
        // the issue quantities are worked out by it.
        m_measureLabel->setText(TenThousandths::fromVariant(q.value(0)).toString());
        m_vat->setText(TenThousandths::fromVariant(q.value(1)).toString());
    } catch (const db::DbError&) {
    }
}

void PurchaseEntryScreen::convertToIssue(QLineEdit* typed, QLineEdit* issue) {
    if (typed->text().isEmpty()) {
        issue->clear(); // an emptied line stays empty
        return;
    }
    // A figure too large to read leaves the issue box for Insert to refuse.
    const std::optional<TenThousandths> q = TenThousandths::tryLeading(typed->text());
    const std::optional<TenThousandths> measure = TenThousandths::tryLeading(m_measureLabel->text());
    if (!q || !measure) {
        issue->clear(); // never part of a figure the typed box refuses
        return;
    }
    try {
        issue->setText(q->times(*measure).toString());
    } catch (const FigureOverflow&) {
        issue->clear();
    }
}

void PurchaseEntryScreen::setLineFields(const QString& qty, const QString& free, const QString& rate,
                                        const QString& vat) {
    m_qty->setText(qty);
    m_free->setText(free);
    m_rate->setText(rate);
    m_vat->setText(vat);
}

void PurchaseEntryScreen::addGridLine(const PurchaseLine& l, bool taken) {
    const int r = m_grid->rowCount();
    m_grid->setRowCount(r + 1);
    ui::setGridText(m_grid, r, PurchaseColNo, QString::number(r + 1));
    // The order line it came from, kept with the row so the save can tell it was received meanwhile.
    ui::setGridRowData(m_grid, r, l.orderLineId);
    ui::setGridText(m_grid, r, PurchaseColItem, QString::number(l.itemId));
    ui::setGridText(m_grid, r, PurchaseColName, l.name);
    ui::setGridText(m_grid, r, PurchaseColUnit, l.unit);
    ui::setGridText(m_grid, r, PurchaseColQty, l.quantity.toString());
    ui::setGridText(m_grid, r, PurchaseColFree, l.free.toString());
    ui::setGridText(m_grid, r, PurchaseColIssue, l.issue.toString());
    ui::setGridText(m_grid, r, PurchaseColIssueFree, l.issueFree.toString());
    ui::setGridText(m_grid, r, PurchaseColRate, l.rate.toString());
    ui::setGridText(m_grid, r, PurchaseColVat, l.vatPer.toString());
    ui::setGridText(m_grid, r, PurchaseColAmt, l.amountWithVat().toString());
    ui::setGridText(m_grid, r, PurchaseColTake, taken ? QStringLiteral("*") : QString());
}

PurchaseLine PurchaseEntryScreen::gridLine(int r, int typedColumn, const QString& typed) const {
    auto cell = [&](int c) {
        return TenThousandths::leading(c == typedColumn ? typed : ui::gridText(m_grid, r, c));
    };
    PurchaseLine l;
    l.itemId = ui::gridText(m_grid, r, PurchaseColItem).toLongLong();
    l.orderLineId = ui::gridRowData(m_grid, r);
    l.name = ui::gridText(m_grid, r, PurchaseColName);
    l.quantity = cell(PurchaseColQty);
    l.free = cell(PurchaseColFree);
    l.issue = cell(PurchaseColIssue);
    l.issueFree = cell(PurchaseColIssueFree);
    l.rate = cell(PurchaseColRate);
    l.vatPer = cell(PurchaseColVat);
    // The direct purchase saves every line; the goods receipt its taken ones.
    l.taken = !m_policy.fromOrder || ui::gridText(m_grid, r, PurchaseColTake) == QLatin1String("*");
    return l;
}

QString PurchaseEntryScreen::cellRefusal(int row, int column, const QString& text) const {
    const QString why =
        figureCellRefusal(m_grid, column, text, PurchaseColRate, PurchaseColVat, QStringLiteral("VAT %"));
    if (!why.isEmpty() || row < 0 || row >= m_grid->rowCount())
        return why;
    // The line as it stands with the text taken: its amounts within the bound,
    // refused here, in the cell, before the line is worked out or saved.
    const PurchaseLine l = gridLine(row, column, text);
    return lineBoundRefusal(l.name, l.quantity, l.rate, [&l] {
        return QList<Money>{l.amount(), l.amountWithVat()};
    });
}

void PurchaseEntryScreen::setTaken(int row, bool taken) {
    if (row >= 0 && row < m_grid->rowCount())
        ui::setGridText(m_grid, row, PurchaseColTake, taken ? QStringLiteral("*") : QString());
}

BillFigures PurchaseEntryScreen::figures() const {
    BillFigures f;
    f.total = Money::leading(m_total->text());
    f.discount = Money::leading(m_disc->text());
    f.freight = Money::leading(m_frt->text());
    f.labour = Money::leading(m_labour->text());
    f.petrol = Money::leading(m_petrol->text());
    f.salesTaxPer = TenThousandths::leading(m_st->text());
    f.vatPer = TenThousandths::leading(m_billVat->text());
    return f;
}

StockDocumentFrame::NamedBoxes PurchaseEntryScreen::billAmounts() const {
    return {{m_total, QStringLiteral("total")},   {m_disc, QStringLiteral("discount")},
            {m_frt, QStringLiteral("freight")},   {m_labour, QStringLiteral("labour")},
            {m_petrol, QStringLiteral("petrol")}, {m_net, QStringLiteral("net")}};
}

bool PurchaseEntryScreen::typedFiguresTaken() {
    return billBoxesTaken(billAmounts(),
                          {{m_st, QStringLiteral("ST %")}, {m_billVat, QStringLiteral("Vat %")}});
}

void PurchaseEntryScreen::recompute() {
    // While a box holds a figure too large to read (being typed, or refused
    // on leaving) the net stays as it was.
    if (m_recomputing || !billBoxesReadable({m_total, m_disc, m_frt, m_labour, m_petrol}, {m_st, m_billVat}))
        return;
    m_recomputing = true;
    m_net->setText(QString::number(NetRule::netRupees(figures())));
    m_recomputing = false;
}

void PurchaseEntryScreen::setBillBox(const QString& name, const QString& text) {
    if (auto* e = entryFrame()->findChild<QLineEdit*>(name))
        e->setText(text);
}

void PurchaseEntryScreen::typeNet(const QString& text) {
    if (!m_net->isReadOnly())
        m_net->setText(text);
}

QString PurchaseEntryScreen::netText() const {
    return m_net->text();
}

bool PurchaseEntryScreen::insertLine() {
    // A cell still being typed is taken (or refused) before the lines are added up again.
    if (!ui::commitOpenCellEditors(this))
        return false;
    if (!lineItemChosen(m_item))
        return false;
    if (!lineFiguresFit(ui::comboText(m_item), {m_qty, m_free, m_issueQty, m_issueFree, m_rate, m_vat},
                        windowTitle()))
        return false;
    // A quantity that is no number (or none) is refused, never made a line of 0.
    if (TenThousandths::leading(m_qty->text()).isZero() && TenThousandths::leading(m_free->text()).isZero()) {
        messages().show(QStringLiteral("Please enter the quantity as a number."), windowTitle(),
                        MessageService::Icon::Warning);
        m_qty->setFocus();
        return false;
    }
    PurchaseLine l;
    l.itemId = ui::comboKey(m_item);
    TenThousandths measure;
    try {
        db::SqlQuery q(
            QStringLiteral("SELECT i.ITEM_NAME, u.UNIT_CODE, i.MEASUREMENT FROM ITEM_MASTER i LEFT JOIN "
                           "ITEM_UNIT u ON u.UNIT_ID = i.UNIT_ID WHERE i.ITEM_ID = :i"));
        q.bind(QStringLiteral(":i"), l.itemId).exec();
        if (!q.next()) {
            if (!askNewItem())
                return false;
            m_itemAdd->add();
            askForMoreLines();
            return false;
        }
        l.name = q.value(0).toString();
        l.unit = q.value(1).toString();
        measure = TenThousandths::fromVariant(q.value(2));
    } catch (const db::DbError& e) {
        reportInPlace(e, windowTitle());
        return false;
    }
    l.quantity = TenThousandths::leading(m_qty->text());
    l.free = TenThousandths::leading(m_free->text());
    // The quantities for issue: as typed, else the purchase quantities in issue units.
    l.issue = m_issueQty->text().trimmed().isEmpty() ? l.quantity.times(measure)
                                                     : TenThousandths::leading(m_issueQty->text());
    l.issueFree = m_issueFree->text().trimmed().isEmpty() ? l.free.times(measure)
                                                          : TenThousandths::leading(m_issueFree->text());
    l.rate = TenThousandths::leading(m_rate->text());
    l.vatPer = TenThousandths::leading(m_vat->text());
    // A line past the amount bound is refused here, by name; nothing is added.
    if (!lineWithinBound(lineBoundRefusal(l.name, l.quantity, l.rate,
                                          [&l] {
                                              return QList<Money>{l.amount(), l.amountWithVat()};
                                          }),
                         windowTitle(), m_qty))
        return false;
    addGridLine(l, !m_policy.fromOrder);
    m_linesChanged = true;
    // The total follows the lines: every line's amount with its VAT, taken or not.
    Money total;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        total = total + Money::leading(ui::gridText(m_grid, r, PurchaseColAmt));
    m_total->setText(total.toString());
    recompute();
    for (QLineEdit* e : {m_qty, m_free, m_issueQty, m_issueFree, m_rate, m_vat})
        e->clear();
    m_item->setCurrentIndex(-1);
    m_item->setEditText(QString());
    askForMoreLines();
    return true;
}

void PurchaseEntryScreen::askForMoreLines() {
    const bool more = messages().show(QStringLiteral("Do you want to add more Items???"),
                                      QStringLiteral("Purchase..."), MessageService::Icon::None,
                                      MessageService::Buttons::YesNo) == MessageService::Answer::Yes;
    for (QLineEdit* e : {m_qty, m_free, m_issueQty, m_issueFree, m_rate, m_vat})
        e->clear();
    m_item->setEditText(QString());
    (more ? static_cast<QWidget*>(m_item) : m_disc)->setFocus();
}

bool PurchaseEntryScreen::choosePending(qint64 orderId) {
    if (!m_pending)
        return false;
    const int at = m_pending->findData(db::bigint(orderId));
    if (at < 0)
        return false;
    m_pending->setCurrentIndex(at);
    return true;
}

bool PurchaseEntryScreen::loadDocument(qint64 key) {
    std::optional<PurchaseEntry> e;
    if (!readDocument([&] { return (e = PurchaseEntries().load(key)).has_value(); },
                      QStringLiteral("This entry is no longer there: another workstation deleted it.")))
        return false;
    // A recall leaves no pending order chosen: it drives only Add.
    if (m_pending)
        m_pending->setCurrentIndex(-1);
    pickSupplier(e->vendorId);
    m_invoice->setText(e->invoiceNo);
    m_invoiceDate->showStoredDate(e->invoiceDate);
    m_receivedBy->setText(e->receivedBy);
    m_receivedDate->showStoredDate(e->receivedDate);
    m_remark->setText(e->remark);
    for (const PurchaseLine& l : e->lines)
        addGridLine(l, true);
    m_total->setText(e->bill.total.toString());
    m_disc->setText(e->bill.discount.toString());
    m_frt->setText(e->bill.freight.toString());
    m_labour->setText(e->bill.labour.toString());
    m_petrol->setText(e->bill.petrol.toString());
    m_st->setText(e->bill.salesTaxPer.toString());
    m_billVat->setText(e->bill.vatPer.toString());
    // The stored net last, so the entry shows it as it was saved.
    m_net->setText(e->net.toString());
    m_linesChanged = false;
    return true;
}

bool PurchaseEntryScreen::saveDocument(std::optional<qint64> key) {
    // Adding on the goods receipt takes the pending order's lines first.
    if (lineCount() == 0) {
        messages().show(QStringLiteral("No Items To Save"), QApplication::applicationName(),
                        MessageService::Icon::None);
        return false;
    }
    if (!ui::comboHasSelection(m_vendor)) {
        // The goods receipt names the supplier; the direct purchase says the choice is a must.
        messages().show(m_policy.fromOrder ? QStringLiteral("Select Supplier...")
                                           : QStringLiteral(" Choice is Must "),
                        QStringLiteral("SYS Error 1002"), MessageService::Icon::Warning);
        m_vendor->setFocus();
        return false;
    }
    if (m_invoice->text().trimmed().isEmpty()) {
        messages().show(QStringLiteral(" Choice is Must "), QStringLiteral("SYS Error 1002"),
                        MessageService::Icon::Warning);
        m_invoice->setFocus();
        return false;
    }
    PurchaseEntry e;
    e.vendorId = ui::comboKey(m_vendor);
    e.vendorName = ui::comboText(m_vendor);
    e.invoiceNo = m_invoice->text().trimmed().toUpper();
    e.invoiceDate = m_invoiceDate->dateOrNull();
    e.receivedBy = m_receivedBy->text().toUpper();
    e.receivedDate = m_receivedDate->dateOrNull();
    e.remark = m_remark->text().toUpper();
    e.bill = figures();
    e.net = Money::leading(m_net->text());
    for (int r = 0; r < m_grid->rowCount(); ++r)
        e.lines << gridLine(r);
    if (!key && m_pending && ui::comboHasSelection(m_pending))
        e.orderId = ui::comboKey(m_pending);
    if (!writeReported(windowTitle(), [&] { PurchaseEntries().save(key, session().currentFirmId, e); }))
        return false;
    fillPending();
    return true;
}

bool PurchaseEntryScreen::deleteDocument(qint64 key) {
    if (!removeDocument(QStringLiteral("Are you sure to Delete this STN"),
                        [&] { PurchaseEntries().remove(key); }))
        return false;
    fillPending();
    return true;
}

void PurchaseEntryScreen::lineEdited(int row, int) {
    m_linesChanged = true;
    workOutRow(row);
}

void PurchaseEntryScreen::workOutRow(int row) {
    if (row < 0 || row >= m_grid->rowCount())
        return;
    // The issue quantities are the purchase quantities in issue units, by the
    // item's measure as the item master holds it now; a figure typed over in
    // them gives way. An item not found (or not read) leaves them as they are.
    try {
        db::SqlQuery q(QStringLiteral("SELECT MEASUREMENT FROM ITEM_MASTER WHERE ITEM_ID = :i"));
        q.bind(QStringLiteral(":i"), db::bigint(ui::gridText(m_grid, row, PurchaseColItem).toLongLong()))
            .exec();
        if (q.next()) {
            const TenThousandths measure = TenThousandths::fromVariant(q.value(0));
            for (auto [typed, issue] :
                 {std::pair{PurchaseColQty, PurchaseColIssue}, {PurchaseColFree, PurchaseColIssueFree}})
                ui::setGridText(
                    m_grid, row, issue,
                    TenThousandths::leading(ui::gridText(m_grid, row, typed)).times(measure).toString());
        }
    } catch (const db::DbError&) {
    }
    ui::setGridText(m_grid, row, PurchaseColAmt, gridLine(row).amountWithVat().toString());
}

Money PurchaseEntryScreen::workOutLines() {
    // Every line worked out again; the total counts every line's amount with
    // its VAT, taken or not, as the insertion counts it.
    Money total;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        workOutRow(r);
        total = total + Money::leading(ui::gridText(m_grid, r, PurchaseColAmt));
    }
    return total;
}

void PurchaseEntryScreen::gridLeft() {
    m_total->setText(workOutLines().toString());
    recompute();
}

void PurchaseEntryScreen::settleFigures() {
    // An entry recalled and not touched saves its figures as stored: its total
    // also counted the lines that were not taken, which are not among its lines.
    if (!m_linesChanged)
        return;
    // A cell typed over while the grid kept the focus is worked out, and the
    // total and net with it, as leaving the grid would; a total that already
    // agrees with the lines keeps a net typed over.
    if (workOutLines() != Money::leading(m_total->text()))
        gridLeft();
}

void PurchaseEntryScreen::askNewMaster(QComboBox* list) {
    const bool supplier = list == m_vendor;
    if (messages().show(supplier ? QStringLiteral("Do you want to Add New Supplier!!!")
                                 : QStringLiteral("Do you want to Add New ITEM!!!"),
                        QApplication::applicationName(), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return;
    m_lists.mark(list);
    (supplier ? m_supplierAdd : m_itemAdd)->add();
}

bool PurchaseEntryScreen::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        m_lists.refillMarked();
    return StockDocumentFrame::event(e);
}

bool PurchaseEntryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        for (QComboBox* c : {m_vendor, m_item})
            if (watched == c || watched == c->lineEdit()) {
                askNewMaster(c);
                return true;
            }
    }
    // The purchase screens print nothing: F5 in the list of saved entries is no print.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5 &&
        (watched == documents()->editLine() || watched == documents()->listView()))
        return true;
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        const int row = m_grid->currentRow();
        if (k == Qt::Key_Asterisk && row >= 0 && m_policy.fromOrder && mode() != Mode::Browse) {
            setTaken(row, ui::gridText(m_grid, row, PurchaseColTake) != QLatin1String("*"));
            return true;
        }
    }
    return StockDocumentFrame::eventFilter(watched, event);
}

} // namespace telvo::inventory
