/*
 * Edits the opening quantity of one stock item in each store, for the firm of the session. The
 * shared master dialog drives it: chooseRecord() loads the item for the fields above, which are
 * only shown, and fillGrid() puts one row per store into the grid. onSave() reads these rows back
 * and hands them to OpeningStock. The hidden store id column ties a row to its store from load to
 * save.
 */
#include "inventory/frmItemOpening.h"

#include "inventory/Items.h"
#include "inventory/LineAmount.h"
#include "inventory/Refusal.h"
#include "inventory/frmItemMaster.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"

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
const QString kOpeningModule = QStringLiteral("OPENING STOCK MASTER");
const QString kOpeningCaption = QStringLiteral("Opening Balance Storewise...");
// The order matches the header labels set in buildUi(); a column added here needs its label and
// the grid's column count changed there.
enum Column { ColNo, ColStoreId, ColStore, ColQty };

// The QTY cells: a quantity past the bound of a quantity is refused as
// typed, in a quantity's words.
class OpeningQtyDelegate : public ui::CheckedCellDelegate {
public:
    explicit OpeningQtyDelegate(QObject* parent) : ui::CheckedCellDelegate(parent) {
        setFigureColumns({ColQty}, TenThousandths::kPlaces); // kept to four decimals, and shown so
    }
    QString refusal(QWidget* editor, const QModelIndex& index) const override {
        // An empty string accepts the text, so cells outside the QTY column are never refused
        // here.
        return index.column() == ColQty ? quantityRefusal(ui::cellEditorText(editor), QStringLiteral("QTY"))
                                        : QString();
    }
};

InventoryMasterDefinition openingDefinition() {
    InventoryMasterDefinition d =
        itemsMaster(QStringLiteral("frmItemOpening"), kOpeningModule, kOpeningCaption);
    d.adds = false; // items are made in the item master: Add starts nothing here
    return d;
}
} // namespace

// The combos are filled before an item can be chosen, because chooseRecord() selects their entries
// by key and takes the unit names from them.
frmItemOpening::frmItemOpening(QWidget* parent) : InventoryMasterDialog(openingDefinition(), parent) {
    buildUi();
    const QString units =
        QStringLiteral("SELECT UNIT_ID, UNIT_NAME FROM ITEM_UNIT ORDER BY UNIT_NAME NULLS FIRST, UNIT_ID");
    ui::fillCombo(m_unit, units, {}, QStringLiteral("UNIT_NAME"), QStringLiteral("UNIT_ID"));
    ui::fillCombo(m_issueUnit, units, {}, QStringLiteral("UNIT_NAME"), QStringLiteral("UNIT_ID"));
    ui::fillCombo(
        m_group,
        QStringLiteral("SELECT ST_GR_ID, NAME FROM STOCKGROUPMASTER ORDER BY NAME NULLS FIRST, ST_GR_ID"), {},
        QStringLiteral("NAME"), QStringLiteral("ST_GR_ID"));
    // The list opens in name order; after a save or delete the box decides.
    fillList(true);
    showEmpty();
}

void frmItemOpening::buildUi() {
    auto* top = new QGridLayout(this);
    m_entry = buildEntryFrame(QStringLiteral("Details..."));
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
        // A combo has no read-only state as a line edit has, so it is disabled to keep the shown
        // choice from being changed.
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
    // The first pair spells out its type so that line edits and combos can stand in one list as
    // QWidget pointers.
    for (auto [label, w] : {std::pair<const char*, QWidget*>{"Code : ", m_code},
                            {"Name : ", m_name},
                            {"Rec Unit :", m_unit},
                            {"Issue Unit : ", m_issueUnit},
                            {"Group : ", m_group}}) {
        g->addWidget(new QLabel(QLatin1String(label), m_entry), r, 0);
        // The field spans columns 1 to 3, because the measure line below needs separate cells for
        // the figure and the label after it.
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
    // The view does not take ownership of a delegate, so the grid is made its parent and deletes
    // it.
    m_grid->setItemDelegate(new OpeningQtyDelegate(m_grid));
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setSectionResizeMode(ColStore, QHeaderView::Stretch);
    g->addWidget(m_grid, r, 0, 1, 4);

    buildSearchFrame();

    QGroupBox* bar = buildActionFrame();
    top->addWidget(m_entry, 0, 0);
    top->addWidget(m_existing, 0, 1);
    top->addWidget(bar, 0, 2);
    resize(980, 520);
    ui::installEntryBehaviour(this);
}

// Only the editing of cells is switched, not the whole frame, so the stores and quantities can
// still be scrolled and read when no entry is open.
void frmItemOpening::entryShown(bool entering) {
    m_grid->setEditTriggers(entering ? QAbstractItemView::AllEditTriggers
                                     : QAbstractItemView::NoEditTriggers);
}

// Leaves the grid alone; its rows are removed by dropShown() and at the start of a load.
void frmItemOpening::clearEntry() {
    for (QLineEdit* e : {m_code, m_name, m_measure})
        e->clear();
    for (QComboBox* c : {m_unit, m_issueUnit, m_group})
        c->setCurrentIndex(-1);
}

void frmItemOpening::fillGrid(qint64 itemId) {
    const QVector<OpeningLine> lines = OpeningStock().lines(itemId, session().currentFirmId);
    // Going through 0 rows discards the old cells with their flags, so nothing of the item before
    // is left in a reused row.
    m_grid->setRowCount(0);
    m_grid->setRowCount(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        ui::setGridText(m_grid, i, ColNo, QString::number(i + 1));
        ui::setGridText(m_grid, i, ColStoreId, QString::number(lines[i].storeId));
        ui::setGridText(m_grid, i, ColStore, lines[i].store);
        ui::setGridText(m_grid, i, ColQty, lines[i].qtyText);
        // Enabled alone means neither selectable nor editable, so only QTY accepts typing even
        // with every edit trigger on. The flags come after the texts, because item() returns null
        // for a cell that has not been set.
        for (int c : {ColNo, ColStoreId, ColStore})
            m_grid->item(i, c)->setFlags(Qt::ItemIsEnabled);
    }
}

bool frmItemOpening::chooseRecord(qint64 itemId) {
    std::optional<ItemRecord> r;
    const bool shown = showChosen(itemId, [&] {
        // The grid is emptied before the load, so an item that is gone or cannot be read does not
        // leave another item's quantities on screen.
        m_grid->setRowCount(0);
        r = Items().load(itemId);
        if (r)
            fillGrid(itemId);
        return r.has_value();
    });
    if (!shown)
        return false;
    m_code->setText(r->code.toString());
    m_name->setText(r->name);
    ui::selectComboItem(m_unit, r->unitId);
    ui::selectComboItem(m_issueUnit, r->issueUnitId);
    ui::selectComboItem(m_group, r->groupId);
    m_measure->setText(r->measurement.toString());
    // Must follow the selection of the units, whose names it reads. With units Box and Pcs and a
    // measure of 12 the line reads "1 Box", 12, "Pcs".
    m_purchaseLabel->setText(QStringLiteral("1 ") + ui::comboText(m_unit));
    m_issueLabel->setText(ui::comboText(m_issueUnit));
    return true;
}

// Compares the store name exactly, including case. Each row of that name gets the quantity, and a
// name not in the grid changes nothing.
void frmItemOpening::setQuantity(const QString& store, const QString& qty) {
    for (int i = 0; i < m_grid->rowCount(); ++i)
        if (ui::gridText(m_grid, i, ColStore) == store)
            ui::setGridText(m_grid, i, ColQty, qty);
}

void frmItemOpening::editOpened() {
    m_grid->setFocus();
}

void frmItemOpening::dropShown() {
    m_grid->setRowCount(0);
}

bool frmItemOpening::onSave() {
    // A cell holds its new text only after its editor is closed, so without this step the rows
    // read below would miss the quantity being typed.
    if (!ui::commitOpenCellEditors(this)) // a quantity still being typed is taken, or refused
        return false;
    QVector<OpeningLine> lines;
    // Every row is passed on, changed or not, with the quantity still as text.
    for (int i = 0; i < m_grid->rowCount(); ++i)
        lines.append(OpeningLine{ui::gridText(m_grid, i, ColStoreId).toLongLong(),
                                 ui::gridText(m_grid, i, ColStore), ui::gridText(m_grid, i, ColQty)});
    // *m_shown needs a shown item. The definition switches adding off, so there is no new entry
    // without an id to save.
    return saveEntry([&] { OpeningStock().save(*m_shown, session().currentFirmId, lines); });
}

void frmItemOpening::removeRecord(qint64 itemId) {
    // Deletes the item itself through Items, just as the item master does, not only its opening
    // quantities.
    Items().remove(itemId);
}

} // namespace telvo::inventory
