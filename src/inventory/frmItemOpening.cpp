#include "inventory/frmItemOpening.h"

#include "inventory/Items.h"
#include "inventory/Refusal.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MasterScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::inventory {

namespace {
const QString kModule = QStringLiteral("OPENING STOCK MASTER");
const QString kCaption = QStringLiteral("Opening Balance Storewise...");
enum Column { ColNo, ColStoreId, ColStore, ColQty };
} // namespace

frmItemOpening::frmItemOpening(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmItemOpening"));
    setWindowTitle(kCaption);
    buildUi();
    const QString units = QStringLiteral("SELECT UNIT_ID, UNIT_NAME FROM ITEM_UNIT ORDER BY UNIT_NAME");
    ui::fillCombo(m_unit, units, {}, QStringLiteral("UNIT_NAME"), QStringLiteral("UNIT_ID"));
    ui::fillCombo(m_issueUnit, units, {}, QStringLiteral("UNIT_NAME"), QStringLiteral("UNIT_ID"));
    ui::fillCombo(m_group, QStringLiteral("SELECT ST_GR_ID, NAME FROM STOCKGROUPMASTER ORDER BY NAME"), {},
                  QStringLiteral("NAME"), QStringLiteral("ST_GR_ID"));
    // The list opens in name order; after a save or delete the box decides.
    m_items->clear();
    try {
        db::SqlQuery q(QStringLiteral("SELECT ITEM_ID, ITEM_NAME FROM ITEM_MASTER ORDER BY ITEM_NAME"));
        q.exec();
        while (q.next())
            m_items->addEntry(q.value(1).toString(), q.value(0).toLongLong());
    } catch (const db::DbError& e) {
        reportInPlace(e, kCaption);
    }
    onLoad();
}

void frmItemOpening::buildUi() {
    auto* top = new QGridLayout(this);
    m_entry = new QGroupBox(QStringLiteral("Details..."), this);
    m_entry->setObjectName(QStringLiteral("fraentry"));
    auto* g = new QGridLayout(m_entry);
    auto text = [this](const char* name) {
        auto* e = new QLineEdit(m_entry);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true); // shown for reference: the item master keeps these
        return e;
    };
    auto list = [this](const char* name) {
        auto* c = new QComboBox(m_entry);
        c->setObjectName(QLatin1String(name));
        c->setEnabled(false);
        return c;
    };
    m_code = text("txtCode");
    m_name = text("txtItemName");
    m_unit = list("cboUnit");
    m_issueUnit = list("cboIssueUnit");
    m_group = list("cboGroup");
    m_measure = text("txtMeasure");
    m_purchaseLabel = new QLabel(QStringLiteral("1 Purchase Unit="), m_entry);
    m_purchaseLabel->setObjectName(QStringLiteral("lblPurchaseUnit"));
    m_issueLabel = new QLabel(QStringLiteral("Issue Units."), m_entry);
    m_issueLabel->setObjectName(QStringLiteral("lblIssueUnit"));
    int r = 0;
    for (auto [label, w] : {std::pair<const char*, QWidget*>{"Code : ", m_code},
                            {"Name : ", m_name},
                            {"Rec Unit :", m_unit},
                            {"Issue Unit : ", m_issueUnit},
                            {"Group : ", m_group}}) {
        g->addWidget(new QLabel(QLatin1String(label), m_entry), r, 0);
        g->addWidget(w, r++, 1, 1, 3);
    }
    g->addWidget(m_purchaseLabel, r, 0);
    g->addWidget(m_measure, r, 1);
    g->addWidget(m_issueLabel, r++, 2);
    m_grid = new QTableWidget(0, 4, m_entry);
    m_grid->setObjectName(QStringLiteral("vsOpening"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("NO"), QString(), QStringLiteral("STORES"), QStringLiteral("QTY")});
    m_grid->setColumnHidden(ColStoreId, true);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setSectionResizeMode(ColStore, QHeaderView::Stretch);
    g->addWidget(m_grid, r, 0, 1, 4);

    m_existing = new QGroupBox(QStringLiteral("Search..."), this);
    m_existing->setObjectName(QStringLiteral("fraexisting"));
    auto* s = new QVBoxLayout(m_existing);
    m_byName = new QCheckBox(QStringLiteral("Namewise List"), m_existing);
    m_byName->setObjectName(QStringLiteral("chkName"));
    m_items = new ui::EntryList(m_existing);
    m_items->setObjectName(QStringLiteral("cboItem"));
    m_items->setFocusColour(true);
    s->addWidget(m_byName);
    s->addWidget(m_items);

    auto* bar = new QGroupBox(QStringLiteral("Actions..."), this);
    bar->setObjectName(QStringLiteral("fratoolbar"));
    auto* b = new QVBoxLayout(bar);
    m_add = new QPushButton(QStringLiteral("&Add"), bar);
    m_add->setObjectName(QStringLiteral("cmdadd"));
    m_edit = new QPushButton(QStringLiteral("&Edit"), bar);
    m_edit->setObjectName(QStringLiteral("cmdedit"));
    m_delete = new QPushButton(QStringLiteral("&Delete"), bar);
    m_delete->setObjectName(QStringLiteral("cmddelete"));
    m_close = new QPushButton(QStringLiteral("&Close"), bar);
    m_close->setObjectName(QStringLiteral("cmdclose"));
    for (QPushButton* p : {m_add, m_edit, m_delete, m_close}) {
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    b->addStretch();
    top->addWidget(m_entry, 0, 0);
    top->addWidget(m_existing, 0, 1);
    top->addWidget(bar, 0, 2);
    resize(980, 520);
    ui::installEntryBehaviour(this);

    connect(m_add, &QPushButton::clicked, this, &frmItemOpening::clickAdd);
    connect(m_edit, &QPushButton::clicked, this, &frmItemOpening::clickEdit);
    connect(m_delete, &QPushButton::clicked, this, &frmItemOpening::clickDelete);
    connect(m_close, &QPushButton::clicked, this, &frmItemOpening::clickClose);
    connect(m_items, &ui::EntryList::chosen, this, [this](qint64 key) { chooseItem(key); });
    connect(m_byName, &QCheckBox::clicked, this, [this] { fillItems(); });
}

void frmItemOpening::fillItems() {
    const bool byName = m_byName->isChecked();
    m_items->clear();
    try {
        db::SqlQuery q(
            byName
                ? QStringLiteral("SELECT ITEM_ID, ITEM_NAME, ITEM_CODE FROM ITEM_MASTER ORDER BY ITEM_NAME")
                : QStringLiteral("SELECT ITEM_ID, ITEM_NAME, ITEM_CODE FROM ITEM_MASTER ORDER BY ITEM_CODE"));
        q.exec();
        while (q.next())
            m_items->addEntry(byName ? q.value(1).toString() : Decimal4::fromVariant(q.value(2)).toString(),
                              q.value(0).toLongLong());
    } catch (const db::DbError& e) {
        reportInPlace(e, kCaption);
    }
}

void frmItemOpening::setButtons() {
    const bool editing = m_state == State::Editing;
    m_add->setText(editing ? QStringLiteral("&Save") : QStringLiteral("&Add"));
    m_close->setText(editing ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
    m_add->setEnabled(true);
    m_close->setEnabled(true);
    m_edit->setEnabled(m_state == State::Shown);
    m_delete->setEnabled(m_state == State::Shown);
    m_existing->setEnabled(!editing);
    m_grid->setEditTriggers(editing ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void frmItemOpening::onLoad() {
    for (QLineEdit* e : {m_code, m_name, m_measure})
        e->clear();
    for (QComboBox* c : {m_unit, m_issueUnit, m_group})
        c->setCurrentIndex(-1);
    m_items->setText(QString());
    m_shown.reset();
    m_state = State::Idle;
    setButtons();
    if (isVisible())
        m_add->setFocus();
}

void frmItemOpening::fillGrid(qint64 itemId) {
    const QVector<OpeningLine> lines = OpeningStock().lines(itemId, session().currentFirmId);
    m_grid->setRowCount(0);
    m_grid->setRowCount(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        ui::setGridText(m_grid, i, ColNo, QString::number(i + 1));
        ui::setGridText(m_grid, i, ColStoreId, QString::number(lines[i].storeId));
        ui::setGridText(m_grid, i, ColStore, lines[i].store);
        ui::setGridText(m_grid, i, ColQty, lines[i].qtyText);
        for (int c : {ColNo, ColStoreId, ColStore})
            m_grid->item(i, c)->setFlags(Qt::ItemIsEnabled);
    }
}

bool frmItemOpening::chooseItem(qint64 itemId) {
    if (m_state == State::Editing)
        return false;
    m_grid->setRowCount(0);
    std::optional<ItemRecord> r;
    try {
        r = Items().load(itemId);
        if (r)
            fillGrid(itemId);
    } catch (const db::DbError& e) {
        reportInPlace(e, kCaption);
        return false;
    }
    if (!r) {
        messages().show(QStringLiteral("This item is no longer there: another workstation deleted it."),
                        QApplication::applicationName(), MessageService::Icon::Information);
        fillItems();
        onLoad();
        return false;
    }
    if (m_items->chosenKey() != itemId)
        m_items->choose(itemId);
    m_shown = itemId;
    m_code->setText(r->code.toString());
    m_name->setText(r->name);
    ui::selectComboItem(m_unit, r->unitId);
    ui::selectComboItem(m_issueUnit, r->issueUnitId);
    ui::selectComboItem(m_group, r->groupId);
    m_measure->setText(r->measurement.toString());
    m_purchaseLabel->setText(QStringLiteral("1 ") + m_unit->currentText());
    m_issueLabel->setText(m_issueUnit->currentText());
    m_state = State::Shown;
    setButtons();
    return true;
}

void frmItemOpening::setQuantity(const QString& store, const QString& qty) {
    for (int i = 0; i < m_grid->rowCount(); ++i)
        if (ui::gridText(m_grid, i, ColStore) == store)
            ui::setGridText(m_grid, i, ColQty, qty);
}

void frmItemOpening::clickAdd() {
    // Items are made in the item master: Add starts nothing here.
    if (m_state != State::Editing)
        return;
    if (!ui::MasterScreen::checkRight(kModule, 1) || !ui::MasterScreen::checkRight(kModule, 2))
        return;
    onSave();
}

void frmItemOpening::clickEdit() {
    if (m_state != State::Shown)
        return;
    m_state = State::Editing;
    setButtons();
    m_grid->setFocus();
}

void frmItemOpening::clickDelete() {
    if (m_state != State::Shown)
        return;
    if (!ui::MasterScreen::checkRight(kModule, 4))
        return;
    onDelete();
}

void frmItemOpening::clickClose() {
    if (m_state == State::Editing) {
        m_grid->setRowCount(0);
        onLoad();
        return;
    }
    if (isModal())
        QDialog::reject();
    else
        close(); // a modeless screen is closed and let go
}

void frmItemOpening::reject() {
    clickClose();
}

void frmItemOpening::closeEvent(QCloseEvent* event) {
    // The window's own close box closes the screen in any state; nothing typed is saved.
    m_state = State::Idle;
    setResult(QDialog::Rejected);
    event->accept();
}

bool frmItemOpening::onSave() {
    QVector<OpeningLine> lines;
    for (int i = 0; i < m_grid->rowCount(); ++i)
        lines.append(OpeningLine{ui::gridText(m_grid, i, ColStoreId).toLongLong(),
                                 ui::gridText(m_grid, i, ColStore), ui::gridText(m_grid, i, ColQty)});
    try {
        OpeningStock().save(*m_shown, session().currentFirmId, lines);
    } catch (const Refusal& r) {
        showRefusal(r);
        return false;
    } catch (const db::DbError& e) {
        reportInPlace(e, kCaption);
        return false;
    }
    fillItems();
    onLoad();
    return true;
}

bool frmItemOpening::onDelete() {
    if (messages().show(QStringLiteral("Are you sure to Delete this Entry"), QStringLiteral("Delete Prompt"),
                        MessageService::Icon::None,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    try {
        Items().remove(*m_shown);
    } catch (const db::DbError& e) {
        reportInPlace(e, kCaption, QStringLiteral("Shared Information Must not be Deleted"));
        return false;
    }
    m_grid->setRowCount(0);
    fillItems();
    onLoad();
    return true;
}

} // namespace telvo::inventory
