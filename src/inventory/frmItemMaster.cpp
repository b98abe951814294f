/*
 * Lets the user edit one stock item on top of the shared master dialog, which calls the overrides
 * here as records are chosen, added, saved and deleted. chooseRecord() copies a loaded ItemRecord
 * into the fields; onSave() runs checkFields() and builds a record from them again. figureBoxes()
 * is the one table of decimals that typing, leaving a box and saving go by. m_lists fills the
 * lookup combos and refills those marked by lookup() when the window becomes active again.
 */
#include "inventory/frmItemMaster.h"

#include "inventory/NameMasters.h"
#include "inventory/Refusal.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/TypedText.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/MasterAdd.h"
#include "platform/ui/ScreenRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::inventory {

namespace {
const QString kModule = QStringLiteral("ITEM MASTER");
const QString kCaption = QStringLiteral("Item Master...");
// Both unit combos use this query, so they offer the same units in the same order; UNIT_ID settles
// the order of equal names.
const QString kUnits =
    QStringLiteral("SELECT UNIT_ID, UNIT_NAME FROM ITEM_UNIT ORDER BY UNIT_NAME NULLS FIRST, UNIT_ID");

QComboBox* listBox(const char* name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    // Editable so that a name can be typed, but NoInsert keeps typed text from becoming an entry
    // without a key. checkList() later matches the text to a real entry.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(18);
    return c;
}

QLineEdit* textBox(const char* name, QWidget* parent, int maxLength = 50) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}
} // namespace

void numberBox(QLineEdit* box) {
    ui::makeFigureBox(box);
}

// The opening stock screen starts from this definition too, and each screen changes its own
// returned copy. A change here therefore shows in both.
InventoryMasterDefinition itemsMaster(const QString& windowName, const QString& module,
                                      const QString& caption) {
    InventoryMasterDefinition d;
    d.windowName = windowName;
    d.module = module;
    d.caption = caption;
    d.checkCaption = QStringLiteral("Namewise List");
    d.listName = QStringLiteral("cboItem");
    d.table = QStringLiteral("ITEM_MASTER");
    d.keyColumn = QStringLiteral("ITEM_ID");
    d.nameColumn = QStringLiteral("ITEM_NAME");
    d.codeColumn = QStringLiteral("ITEM_CODE");
    // The code is shown from its numeric value, not from the text it was typed as, so the second
    // argument is left unnamed.
    d.codeText = [](const QVariant& code, const QString&) {
        return TenThousandths::fromVariant(code).toString();
    };
    d.goneText = QStringLiteral("This item is no longer there: another workstation deleted it.");
    d.deleteWhat = QStringLiteral("Entry");
    return d;
}

namespace {
InventoryMasterDefinition itemMasterDefinition() {
    InventoryMasterDefinition d = itemsMaster(QStringLiteral("frmItemMaster"), kModule, kCaption);
    d.emptyWhenGone = false; // the item shown before stays shown
    return d;
}
} // namespace

// The order matters: buildUi() creates the combos that m_lists is given, and they are filled
// before an item can be chosen, because chooseRecord() selects their entries by key.
frmItemMaster::frmItemMaster(QWidget* parent) : InventoryMasterDialog(itemMasterDefinition(), parent) {
    buildUi();
    m_lists.add(m_unit, kUnits, QStringLiteral("UNIT_NAME"), QStringLiteral("UNIT_ID"));
    m_lists.add(m_altUnit, kUnits, QStringLiteral("UNIT_NAME"), QStringLiteral("UNIT_ID"));
    m_lists.add(
        m_tag,
        QStringLiteral("SELECT TAG_ID, TAG_NAME FROM TAG_MASTER ORDER BY TAG_NAME NULLS FIRST, TAG_ID"),
        QStringLiteral("TAG_NAME"), QStringLiteral("TAG_ID"));
    m_lists.add(
        m_group,
        QStringLiteral("SELECT ST_GR_ID, NAME FROM STOCKGROUPMASTER ORDER BY NAME NULLS FIRST, ST_GR_ID"),
        QStringLiteral("NAME"), QStringLiteral("ST_GR_ID"));
    m_lists.fillAll();
    // The list opens in name order with "Namewise List" clear: the first tick
    // keeps the name order, clearing it again gives the code order.
    fillList(true);
    showEmpty();
}

void frmItemMaster::buildUi() {
    auto* top = new QGridLayout(this);
    m_entry = buildEntryFrame(QStringLiteral("Details..."));
    auto* g = new QGridLayout(m_entry);
    m_code = textBox("txtCode", m_entry, 20);
    m_name = textBox("txtItemName", m_entry, 100);
    m_group = listBox("cboGroup", m_entry);
    m_unit = listBox("cboUnit", m_entry);
    m_altUnit = listBox("cboAlternateUnit", m_entry);
    m_ratio = textBox("txtUnit", m_entry, 12);
    m_tag = listBox("cboTag", m_entry);
    m_expiry = new ui::DateEdit(m_entry);
    m_expiry->setObjectName(QStringLiteral("dtpExpiry"));
    m_expiry->setAllowEmpty(true);
    m_reorder = textBox("txtReorderLevel", m_entry, 15);
    m_min = textBox("txtMinStock", m_entry, 15);
    m_rate = textBox("txtRate", m_entry, 15);
    m_vatPer = textBox("txtVatPer", m_entry, 10);
    m_stPer = textBox("txtSTPer", m_entry, 10);
    m_vatRs = textBox("txtVatRs", m_entry, 15);
    m_stRs = textBox("txtSTRs", m_entry, 15);
    for (QLineEdit* e : {m_code, m_ratio, m_reorder, m_min, m_rate, m_vatPer, m_stPer, m_vatRs, m_stRs})
        numberBox(e);
    // A figure too large to read is refused where it is typed, never cut.
    for (const auto& [box, places] : figureBoxes())
        ui::refuseTypedText(
            box, [box = box, places = places](const QString& t) { return figureRefusal(box, t, places); });
    // Each shows, once left, the figure it is stored as; the code is kept as text.
    ui::showFigureOnceLeft(m_ratio, TenThousandths::kPlaces);
    for (const auto& [box, places] : figureBoxes())
        if (box != m_code)
            ui::showFigureOnceLeft(box, places);
    auto* newUnit = new QPushButton(QStringLiteral("+"), m_entry);
    newUnit->setObjectName(QStringLiteral("cmdNew"));
    auto* newTag = new QPushButton(QStringLiteral("+"), m_entry);
    newTag->setObjectName(QStringLiteral("cmdNewTag"));
    auto* newGroup = new QPushButton(QStringLiteral("+"), m_entry);
    newGroup->setObjectName(QStringLiteral("cmdNewGroup"));
    for (QPushButton* b : {newUnit, newTag, newGroup}) {
        b->setFixedWidth(26);
        // Without focus the buttons stay out of the way from field to field, and a click on one
        // does not take the focus from the field being typed in.
        b->setFocusPolicy(Qt::NoFocus);
    }
    int r = 0;
    // Adds one line of the form: label in column 0, an optional "+" button in column 1, the field
    // in column 2. It advances the shared counter r, so the order of the calls is the order on
    // screen.
    auto row = [&](const char* label, QWidget* w, QPushButton* extra = nullptr) {
        g->addWidget(new QLabel(QLatin1String(label), m_entry), r, 0);
        if (extra)
            g->addWidget(extra, r, 1);
        g->addWidget(w, r, 2);
        ++r;
    };
    row("Code : ", m_code);
    row("Name : ", m_name);
    row("Group : ", m_group, newGroup);
    row("Unit :", m_unit, newUnit);
    row("Alternate Unit :", m_altUnit);
    auto* ratioLine = new QHBoxLayout;
    ratioLine->addWidget(m_ratio);
    ratioLine->addWidget(new QLabel(QStringLiteral("Unit   =   1  Alternate Unit."), m_entry));
    // Two widgets share this cell, which row() cannot do, so the line is added by hand and must
    // advance r itself.
    g->addLayout(ratioLine, r++, 2);
    row("Tag : ", m_tag, newTag);
    row("Expiry Dt : ", m_expiry);
    row("Reorder Level : ", m_reorder);
    row("Min Stock : ", m_min);
    row("Rate : ", m_rate);
    // A second counter starts again at 0: the four tax boxes stand in columns 3 and 4, beside the
    // first four lines of the form.
    int rr = 0;
    for (auto [label, w] : {std::pair{"Vat % :", m_vatPer}, std::pair{"ST % :", m_stPer},
                            std::pair{"Vat Rs :", m_vatRs}, std::pair{"ST Rs :", m_stRs}}) {
        g->addWidget(new QLabel(QLatin1String(label), m_entry), rr, 3);
        g->addWidget(w, rr++, 4);
    }
    QWidget* order[] = {m_code,    m_name, m_group, m_unit,   m_altUnit, m_ratio, m_tag, m_expiry,
                        m_reorder, m_min,  m_rate,  m_vatPer, m_stPer,   m_vatRs, m_stRs};
    // Each step links a widget to its successor, so the 15 widgets need 14 links, and i + 1 keeps
    // the last step inside the array.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);

    buildSearchFrame();

    QGroupBox* bar = buildActionFrame();
    top->addWidget(m_entry, 0, 0);
    top->addWidget(m_existing, 0, 1);
    top->addWidget(bar, 0, 2);
    resize(1000, 520);

    // The filters below are installed after this call because Qt asks the filter installed last
    // first. The dialog so sees F2 and the focus leaving the code before filters already on these
    // widgets.
    ui::installEntryBehaviour(this);
    for (QWidget* w : std::initializer_list<QWidget*>{m_code, m_group, m_unit, m_altUnit, m_tag, m_expiry})
        w->installEventFilter(this);
    // The edit line inside a combo is an object with events of its own, so it needs the filter as
    // well; eventFilter() maps it back to its combo.
    for (QComboBox* c : {m_group, m_unit, m_altUnit, m_tag})
        c->lineEdit()->installEventFilter(this);

    // Each "+" opens its master; what the master saves is listed at once and chosen.
    auto plus = [this](QPushButton* button, QComboBox* list, const char* table, std::function<void()> open) {
        auto* add = new ui::MasterAdd(
            list, QLatin1String(table), [this, list] { m_lists.fill(list); }, std::move(open));
        connect(button, &QPushButton::clicked, add, &ui::MasterAdd::add);
    };
    // The alternate unit offers the same units: it follows the unit master too, keeping its pick.
    new ui::MasterAdd(m_altUnit, QStringLiteral("ITEM_UNIT"), [this] { m_lists.fill(m_altUnit); }, {});
    plus(newUnit, m_unit, "ITEM_UNIT", [] { ui::openOnce<frmUnitMaster>(QStringLiteral("frmUnitMaster")); });
    plus(newTag, m_tag, "TAG_MASTER", [] { ui::openOnce<frmTagMaster>(QStringLiteral("frmTagMaster")); });
    plus(newGroup, m_group, "STOCKGROUPMASTER",
         [] { ui::openOnce<frmGroupsMaster>(QStringLiteral("frmGroupsMaster")); });
}

void frmItemMaster::clearEntry() {
    ui::clearForm(m_entry);
    // The expiry is optional: emptied on purpose, as a new item has none.
    m_expiry->clearDate();
    for (QComboBox* c : {m_group, m_unit, m_altUnit, m_tag}) {
        // Index and edit text are both cleared, so neither a chosen key nor half-typed text is
        // carried into the next entry.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

// Forgets the stored expiry, so checkFields() has no old date to accept, and drops the marks of
// lists waiting for a refill. clearDate() has to come after setDate(), or the box would end up
// showing today.
void frmItemMaster::emptied() {
    m_loadedExpiry = QDate();
    m_expiry->setDate(QDate::currentDate());
    m_expiry->clearDate();
    m_lists.clearMarks();
}

bool frmItemMaster::chooseRecord(qint64 itemId) {
    std::optional<ItemRecord> r;
    // The load runs inside the callback and leaves its result in r; the fields below are touched
    // only when showChosen() reports success.
    if (!showChosen(itemId, [&] { return (r = Items().load(itemId)).has_value(); }))
        return false;
    // The code as it was typed ("12:B"), which is what a save writes back;
    // the number alone for a row whose text does not begin with its code.
    m_code->setText(TenThousandths::leading(r->codeText) == r->code && !r->codeText.trimmed().isEmpty()
                        ? r->codeText
                        : r->code.toString());
    m_name->setText(r->name);
    m_ratio->setText(r->measurement.toString());
    m_reorder->setText(r->reorder.toString());
    m_min->setText(r->minQty.toString());
    m_rate->setText(r->rate.toString());
    m_vatPer->setText(r->vatPer.toString());
    m_stPer->setText(r->stPer.toString());
    m_vatRs->setText(r->vatRs.toString());
    m_stRs->setText(r->stRs.toString());
    ui::selectComboItem(m_unit, r->unitId);
    ui::selectComboItem(m_altUnit, r->issueUnitId);
    ui::selectComboItem(m_tag, r->tagId);
    ui::selectComboItem(m_group, r->groupId);
    // Kept for checkFields(), which lets a past date stand only if it equals this one.
    m_loadedExpiry = r->expiry;
    // An invalid date means the item has no expiry. The box must then be cleared, or it would
    // still show the date of the item before.
    if (r->expiry.isValid())
        m_expiry->setDate(r->expiry);
    else
        m_expiry->clearDate();
    return true;
}

// Prepares a new entry: no stored expiry, the first entry of each filled list chosen, and a
// proposed code. A list without entries stays unchosen and is refused by checkList() on save.
void frmItemMaster::addOpened() {
    m_loadedExpiry = QDate();
    for (QComboBox* c : {m_group, m_unit, m_altUnit, m_tag})
        if (c->count() > 0)
            c->setCurrentIndex(0);
    try {
        m_code->setText(Items().proposedCode().toString());
    } catch (const db::DbError&) {
        // The code is only a proposal that the user can overwrite, so a failed query does not stop
        // the adding.
        m_code->setText(QStringLiteral("1"));
    }
    m_code->setFocus();
}

void frmItemMaster::editOpened() {
    m_code->setFocus();
}

// Returns true only when the warning was shown. The code is trimmed and put in capitals in any
// state ("12:b" becomes "12:B"); the lookup runs only while adding, since a stored item would find
// its own code.
bool frmItemMaster::warnRepeatedCode() {
    m_code->setText(m_code->text().trimmed().toUpper());
    if (m_state != State::Adding || m_code->text().isEmpty())
        return false;
    bool taken = false;
    try {
        const std::optional<TenThousandths> code = TenThousandths::tryLeading(m_code->text());
        if (!code) // refused as it is left
            return false;
        // Only the leading figure is looked up: "12:A" is asked for as 12, so the part after the
        // colon makes no difference.
        taken = Items().codeTaken(*code);
    } catch (const db::DbError&) {
        // A failed lookup is passed over without a message, because this check only warns and must
        // not hold the user in the field.
        return false;
    }
    if (!taken)
        return false;
    messages().show(QStringLiteral("Take care! This ITEM CODE Number is already entered..."),
                    QApplication::applicationName(), MessageService::Icon::Information);
    m_code->setFocus();
    return true;
}

// Turns what stands in the list into a chosen entry and returns false, after a message and with
// the focus set, when it cannot. It changes the list as it checks.
bool frmItemMaster::checkList(QComboBox* list) {
    // Left with nothing chosen, a list takes its first entry; an empty one refuses.
    if (!ui::comboHasSelection(list) && list->count() > 0 && ui::comboText(list).trimmed().isEmpty())
        list->setCurrentIndex(0);
    if (!ui::comboHasSelection(list) && list->count() > 0) {
        // MatchFixedString compares the whole text without regard to case: "kg" chooses an entry
        // "KG". Text that matches no entry, such as "k" here, chooses the first one.
        const int at = list->findText(ui::comboText(list).trimmed(), Qt::MatchFixedString);
        list->setCurrentIndex(at >= 0 ? at : 0);
    }
    // After the steps above this is reached by a list with no entries, or by a chosen entry whose
    // text is blank.
    if (ui::comboText(list).trimmed().isEmpty() || !ui::comboHasSelection(list)) {
        messages().show(QStringLiteral(" Choice is Must "), QStringLiteral("SYS Error 1002"),
                        MessageService::Icon::Warning);
        list->setFocus();
        return false;
    }
    return true;
}

// Used both while typing and before a save, so the two refuse the same texts in the same words.
QString frmItemMaster::figureRefusal(QLineEdit* box, const QString& text, int places) {
    if (!ui::numberTooLarge(text, places))
        return {};
    return ui::numberRefusal(text, ui::figureBoxName(box), true, places);
}

// The pointers are read at each call, so it may be called only after buildUi() has created the
// boxes. A box added here gets the size check, the display once left and the rounding before a
// save; m_code gets the size check alone.
QList<std::pair<QLineEdit*, int>> frmItemMaster::figureBoxes() const {
    // The stores' figures keep four decimals, the amounts two.
    return {{m_code, TenThousandths::kPlaces},   {m_reorder, TenThousandths::kPlaces},
            {m_min, TenThousandths::kPlaces},    {m_rate, TenThousandths::kPlaces},
            {m_vatPer, TenThousandths::kPlaces}, {m_stPer, TenThousandths::kPlaces},
            {m_vatRs, Hundredths::kPlaces},      {m_stRs, Hundredths::kPlaces}};
}

// Stops at the first field that fails, with its message shown and the focus on it. It also
// rewrites fields as it goes: lists get an entry chosen and figures their stored form, and this
// stays even if a later check fails.
bool frmItemMaster::checkFields() {
    // The order the focus visits the checked fields.
    if (!checkList(m_altUnit))
        return false;
    // A date typed now may not lie in the past; an expired item's stored date
    // kept as it is does not block a change of its other fields.
    const QDate d = m_expiry->dateOrNull();
    // An empty box gives an invalid date and passes, and so does today. When editing, a stored
    // date of last week passes if left alone, but changing it to yesterday is refused; when
    // adding, any past date is refused.
    if (d.isValid() && d < QDate::currentDate() && (m_state == State::Adding || d != m_loadedExpiry)) {
        messages().show(QStringLiteral("Invalid Expiry Date..."), QStringLiteral("Date Validation"),
                        MessageService::Icon::Warning);
        m_expiry->setFocus();
        return false;
    }
    for (QComboBox* c : {m_group, m_tag, m_unit})
        if (!checkList(c))
            return false;
    // The size check comes before the reformatting below, so a figure that is too large is refused
    // as the user typed it.
    for (const auto& [box, places] : figureBoxes())
        if (!ui::typedTextTaken(box, [box = box, places = places](const QString& t) {
                return figureRefusal(box, t, places);
            }))
            return false;
    // Each figure box shows what is stored of it, as once left (the save may
    // come with one still focused): the figure at its column's scale.
    for (const auto& [box, places] : figureBoxes())
        if (box != m_code)
            box->setText(ui::numberShownWhenLeft(box->text(), places).value_or(box->text()));
    m_ratio->setText(
        ui::numberShownWhenLeft(m_ratio->text(), TenThousandths::kPlaces).value_or(m_ratio->text()));
    if (m_name->text().trimmed().isEmpty()) {
        messages().show(QStringLiteral(" Please enter Valid Name"), QStringLiteral("SYS Error 1006"),
                        MessageService::Icon::Warning);
        m_name->setFocus();
        return false;
    }
    return true;
}

// checkFields() has to come first: it gives each list a chosen entry, so comboKey() has a key to
// read, and brings the figures to the scale at which they are read below.
bool frmItemMaster::onSave() {
    if (!checkFields())
        return false;
    ItemRecord r;
    // Put in capitals again, as a save may come while the code box still has the focus and
    // warnRepeatedCode() has not run.
    r.codeText = m_code->text().trimmed().toUpper();
    r.name = m_name->text();
    r.groupId = ui::comboKey(m_group);
    r.unitId = ui::comboKey(m_unit);
    r.issueUnitId = ui::comboKey(m_altUnit);
    r.tagId = ui::comboKey(m_tag);
    // An empty box gives a null date, which stands for an item without expiry.
    r.expiry = m_expiry->dateOrNull();
    r.reorder = TenThousandths::leading(m_reorder->text());
    r.minQty = TenThousandths::leading(m_min->text());
    r.rate = TenThousandths::leading(m_rate->text());
    r.vatPer = TenThousandths::leading(m_vatPer->text());
    r.stPer = TenThousandths::leading(m_stPer->text());
    // The two rupee amounts are read as Money, the other figures as TenThousandths, in line with
    // the two and four decimals of figureBoxes().
    r.vatRs = Money::leading(m_vatRs->text());
    r.stRs = Money::leading(m_stRs->text());
    // The id is passed only while editing. In any other state nullopt asks for a new item,
    // whatever m_shown still holds, so adding cannot overwrite the item shown before.
    return saveRecord([&] { return Items().save(m_state == State::Editing ? m_shown : std::nullopt, r); });
}

// Nothing is caught here; a failure passes to the caller.
void frmItemMaster::removeRecord(qint64 itemId) {
    Items().remove(itemId);
}

void frmItemMaster::lookup(QComboBox* list) {
    // Any list other than group and tag counts as a unit list, so both unit combos ask the same
    // question.
    const QString what = list == m_group ? QStringLiteral("GROUP")
                         : list == m_tag ? QStringLiteral("TAG")
                                         : QStringLiteral("UNIT");
    if (messages().show(QStringLiteral("Do you want to Add New %1!!!").arg(what),
                        QApplication::applicationName(), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return;
    if (list == m_group) {
        // The mark is set before the master opens, so that it already stands when this window
        // becomes active again and activated() refills the list.
        m_lists.mark(m_group);
        ui::openOnce<frmGroupsMaster>(QStringLiteral("frmGroupsMaster"));
    } else if (list == m_tag) {
        m_lists.mark(m_tag);
        ui::openOnce<frmTagMaster>(QStringLiteral("frmTagMaster"));
    } else {
        // Both combos list ITEM_UNIT, so a unit added for one has to appear in the other as well.
        m_lists.mark(m_unit);
        m_lists.mark(m_altUnit);
        ui::openOnce<frmUnitMaster>(QStringLiteral("frmUnitMaster"));
    }
}

void frmItemMaster::activated() {
    m_lists.refillMarked();
}

bool frmItemMaster::event(QEvent* e) {
    // The event is still handed to QDialog below; the refill comes in addition to the normal
    // handling.
    if (e->type() == QEvent::WindowActivate)
        activated();
    return QDialog::event(e);
}

bool frmItemMaster::eventFilter(QObject* watched, QEvent* event) {
    QObject* owner = watched;
    // An event from a combo's edit line is credited to the combo, so F2 works wherever in the list
    // it arrives.
    for (QComboBox* c : {m_group, m_unit, m_altUnit, m_tag})
        if (watched == c->lineEdit())
            owner = c;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        // F2 is consumed only on a list and only while an entry is open. Otherwise it goes on as
        // an ordinary key.
        if (auto* c = qobject_cast<QComboBox*>(owner); c && m_state != State::Idle) {
            lookup(c);
            return true;
        }
    }
    // The focus change itself is not consumed, so the box still does its own work on being left.
    if (event->type() == QEvent::FocusOut && watched == m_code)
        warnRepeatedCode();
    return QDialog::eventFilter(watched, event);
}

} // namespace telvo::inventory
