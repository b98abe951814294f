/*
 * Lets the user browse a firm's saved schedule days, compose or amend one day's trips in a grid
 * and store them as a whole. The screen is either idle, with the list of days open, or entering,
 * with the entry side open; setMode switches between them. showDay fills the grid from the store
 * and keeps the day in m_loaded, which onEdit and onDelete require and onSave hands back so that
 * the store can tell whether it changed meanwhile. New trips go from the boxes through insertTrip
 * into the grid, and trips() reads the grid back for the save.
 */
#include "transport/frmVehicleSchedule.h"
#include "platform/db/BoundValue.h"
#include "platform/db/FailureText.h"

#include "platform/core/Dates.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EnterPresses.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"
#include "platform/ui/MasterAdd.h"
#include "platform/ui/PickList.h"
#include "platform/ui/ScreenRegistry.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace telvo::transport {

using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;
using Answer = MessageService::Answer;

namespace {

const QString kScheduleCaption = QStringLiteral("Daily Transportation Schedule...");
const QString kScheduleModule = QStringLiteral("VEHICLE SCHEDULE");
// What a refused save or delete is logged under.
const QString kSubject = QStringLiteral("DAILY TRANSPORTATION SCHEDULE");

// The grid's columns.
enum ScheduleColumn {
    // The order carries meaning: appendTrip fills the cells by position and locks those up to
    // ScheduleColDriver, and TripCellDelegate filters keys from ScheduleColDriverId to
    // ScheduleColPresent. A new column must be fitted into all three.
    ScheduleColNo,
    ScheduleColVehicleId,
    ScheduleColVehicle,
    ScheduleColDriverId,
    ScheduleColDriver,
    ScheduleColDepart,
    ScheduleColActDepart,
    ScheduleColArrive,
    ScheduleColActArrive,
    ScheduleColQty,
    ScheduleColPresent,
    ScheduleColRemark,
    ScheduleColCount
};

// Both lists add the key to the sort, so entries with the same name keep a fixed order from one
// reading to the next.
const QString kVehicles =
    QStringLiteral("SELECT VEHICLE_ID, VEHICLE_NO FROM VEHICLE_MASTER ORDER BY VEHICLE_NO, VEHICLE_ID");
const QString kDrivers =
    QStringLiteral("SELECT DRIVER_ID, DRIVER_NAME FROM DRIVER_MASTER ORDER BY DRIVER_NAME, DRIVER_ID");

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The C locale keeps the AM/PM marks in English whatever the desktop's language; 19:30 shows as
// "07:30 PM".
QTimeEdit* timeEdit(QWidget* parent, const QString& name) {
    auto* t = new QTimeEdit(parent);
    t->setObjectName(name);
    t->setDisplayFormat(QStringLiteral("hh:mm AP"));
    t->setLocale(QLocale::c());
    return t;
}

// Takes the main Enter key and the keypad's. The type is tested first because the cast is valid
// for key events only.
bool isEnter(QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

bool isF2(QEvent* e) {
    return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2;
}

// The caption of a count's cell in a refusal.
QString countCellName(int column) {
    // Callers pass one of the two count columns only, so whatever is not the total is the
    // presence.
    return column == ScheduleColQty ? QStringLiteral("TOT") : QStringLiteral("PRE");
}

// The trips' cells typed in place: the times and counts take "." and every
// key FilterKey passes, the remark every key; a count too large to read is
// refused in its cell as its box above refuses it.
class TripCellDelegate : public ui::CheckedCellDelegate {
public:
    explicit TripCellDelegate(QObject* parent) : ui::CheckedCellDelegate(parent) {
        // The counts are kept with every decimal typed, without needless zeros.
        setFigureColumns({ScheduleColQty, ScheduleColPresent}, ui::kPlacesAsTyped);
    }
    // An empty result means the text is taken. The check reads the open editor, so it judges what
    // is typed before the cell holds it.
    QString refusal(QWidget* editor, const QModelIndex& index) const override {
        if (index.column() != ScheduleColQty && index.column() != ScheduleColPresent)
            return {};
        return passengersRefusal(ui::cellEditorText(editor), countCellName(index.column()));
    }

protected:
    // The vehicle and driver cells in this span are locked by appendTrip, so in practice the
    // filter reaches the four times and the two counts. The remark lies outside it and takes free
    // text.
    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
        QWidget* editor = ui::CheckedCellDelegate::makeEditor(parent, option, index);
        if (editor && index.column() >= ScheduleColDriverId && index.column() <= ScheduleColPresent)
            ui::installFilterKey(editor);
        return editor;
    }
};

} // namespace

// Builds the widgets, wires them and then brings in the data. The order matters near the end:
// onLoad sets the blank idle state first, and the three lists are filled into it.
frmVehicleSchedule::frmVehicleSchedule(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmVehicleSchedule"));
    setWindowTitle(kScheduleCaption);
    // Closing destroys the screen with its unsaved state; opening it again builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QHBoxLayout(this);

    // The saved days.
    m_existing = new QGroupBox(this);
    m_existing->setObjectName(QStringLiteral("fraExisting"));
    auto* left = new QGridLayout(m_existing);
    m_search = new ui::DateEdit(m_existing);
    m_search->setObjectName(QStringLiteral("dtpSearch"));
    // An empty search date is allowed because it has a meaning: Fill then lists every day.
    m_search->setAllowEmpty(true);
    auto* fill = button(m_existing, QStringLiteral("cmdFill"), QStringLiteral("Fill"));
    m_days = new QTableWidget(0, 2, m_existing);
    m_days->setObjectName(QStringLiteral("vsCombo"));
    ui::makeListGrid(m_days);
    ui::setGridHeaders(m_days, {QString(), QStringLiteral("SCHEDULE")}, {0, 15});
    // The hidden column holds the day's key, which onDelete reads back from the current row.
    m_days->setColumnHidden(0, true);
    left->addWidget(new QLabel(QStringLiteral("Search"), m_existing), 0, 0);
    left->addWidget(m_search, 0, 1);
    left->addWidget(fill, 0, 2);
    left->addWidget(m_days, 1, 0, 1, 3);

    auto* bar = new QGroupBox(QStringLiteral("Actions..."), this);
    bar->setObjectName(QStringLiteral("fraToolbar"));
    auto* tools = new QVBoxLayout(bar);
    m_add = button(bar, QStringLiteral("cmdadd"), QStringLiteral("&Add"));
    m_edit = button(bar, QStringLiteral("cmdedit"), QStringLiteral("&Edit"));
    m_delete = button(bar, QStringLiteral("cmddelete"), QStringLiteral("&Delete"));
    m_close = button(bar, QStringLiteral("cmdclose"), QStringLiteral("&Close"));
    for (QPushButton* b : {m_add, m_edit, m_delete, m_close})
        tools->addWidget(b);
    tools->addStretch(1);

    // The day's entry.
    m_entry = new QGroupBox(QStringLiteral("Entry..."), this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    auto* g = new QGridLayout(m_entry);
    m_date = new ui::DateEdit(m_entry);
    m_date->setObjectName(QStringLiteral("dtpSchedule"));
    auto* newVehicle = button(m_entry, QStringLiteral("cmdNew"), QStringLiteral("..."));
    m_vehicle = new QComboBox(m_entry);
    m_vehicle->setObjectName(QStringLiteral("cboVehicle"));
    m_driver = new QComboBox(m_entry);
    m_driver->setObjectName(QStringLiteral("cboDriver"));
    for (QComboBox* c : {m_vehicle, m_driver}) {
        // The field is typed into as search text. NoInsert keeps such text from becoming an item,
        // so an item here comes from the database and has a key.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // A single text line: the choice is made on the type-ahead list.
        c->setStyleSheet(QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
    }
    auto* newDriver = button(m_entry, QStringLiteral("cmdDriver"), QStringLiteral("..."));
    newVehicle->setFixedWidth(30);
    newDriver->setFixedWidth(30);
    m_depart = timeEdit(m_entry, QStringLiteral("dtpDepart"));
    m_actualDepart = timeEdit(m_entry, QStringLiteral("dtpActualDepart"));
    m_arrival = timeEdit(m_entry, QStringLiteral("dtpArrival"));
    m_actualArrival = timeEdit(m_entry, QStringLiteral("dtpActualArrival"));
    m_passengers = new QLineEdit(m_entry);
    m_passengers->setObjectName(QStringLiteral("txtPassenger"));
    m_presence = new QLineEdit(m_entry);
    m_presence->setObjectName(QStringLiteral("txtPresence"));
    for (QLineEdit* e : {m_passengers, m_presence}) {
        // Digits, the point and the colon; leaving keeps the leading number,
        // and a count too large to read is refused as typed.
        ui::makeFigureBox(e);
        ui::showFormOnceLeft(e, passengersText);
        // e is captured by value, so each box's check goes on naming its own box after the loop
        // has moved on.
        ui::refuseTypedText(e, [e](const QString& t) { return passengersRefusal(t, ui::figureBoxName(e)); });
    }
    m_remark = new QLineEdit(m_entry);
    m_remark->setObjectName(QStringLiteral("txtRemark"));
    m_remark->setMaxLength(255);
    connect(m_remark, &QLineEdit::editingFinished, this,
            [this] { m_remark->setText(m_remark->text().trimmed().toUpper()); });
    auto* insert = button(m_entry, QStringLiteral("cmdInsert"), QStringLiteral("&Insert"));
    ui::pressOnEnter(insert);
    m_grid = new QTableWidget(0, ScheduleColCount, m_entry);
    m_grid->setObjectName(QStringLiteral("vsFlexDetails"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->verticalHeader()->setVisible(false);
    // A view does not take ownership of its delegate; the grid as parent is what frees it.
    m_grid->setItemDelegate(new TripCellDelegate(m_grid));

    // r counts the rows of the left half, while the four times stand at fixed rows 0 to 3 in
    // columns 2 and 3. After date, vehicle and driver r is 3, so the passengers share a row with
    // the actual arrival; presence takes row 4, the remark and Insert row 5, and the grid row 6
    // across all four columns.
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Schedule for Date :"), m_entry), r, 0);
    g->addWidget(m_date, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Vehicle :"), m_entry), r, 0);
    auto* vehicleRow = new QHBoxLayout;
    vehicleRow->addWidget(newVehicle);
    vehicleRow->addWidget(m_vehicle, 1);
    g->addLayout(vehicleRow, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Driver :"), m_entry), r, 0);
    auto* driverRow = new QHBoxLayout;
    driverRow->addWidget(m_driver, 1);
    driverRow->addWidget(newDriver);
    g->addLayout(driverRow, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Scheduled Departure Time :"), m_entry), 0, 2);
    g->addWidget(m_depart, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Actual Departure Time :"), m_entry), 1, 2);
    g->addWidget(m_actualDepart, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Scheduled Arrival Time :"), m_entry), 2, 2);
    g->addWidget(m_arrival, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Actual Arrival Time :"), m_entry), 3, 2);
    g->addWidget(m_actualArrival, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Total Passengers"), m_entry), r, 0);
    g->addWidget(m_passengers, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Presence :"), m_entry), r, 0);
    g->addWidget(m_presence, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("Remark :"), m_entry), r, 0);
    g->addWidget(m_remark, r, 1, 1, 2);
    g->addWidget(insert, r++, 3);
    g->addWidget(m_grid, r, 0, 1, 4);
    g->setRowStretch(r, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(m_existing, 1);
    side->addWidget(bar);
    root->addLayout(side);
    root->addWidget(m_entry, 1);
    resize(1180, 600);

    // Both lists are children of the screen and not of the entry box, so they can drop over
    // whatever lies below the field.
    m_vehicleList = new ui::PickList(QStringLiteral("lstVehicle"), this);
    m_driverList = new ui::PickList(QStringLiteral("lstDriver"), this);
    // The pick replaces the combo's whole content with one current item. insertTrip then finds the
    // key and a text that matches it, and the focus goes on to the driver.
    connect(m_vehicleList, &ui::PickList::picked, this, [this](const QString& text, qint64 key) {
        m_vehicle->clear();
        m_vehicle->addItem(text, db::bigint(key));
        m_vehicle->setCurrentIndex(0);
        m_driver->setFocus();
    });
    // Works as for the vehicle, with the focus going on to the departure time.
    connect(m_driverList, &ui::PickList::picked, this, [this](const QString& text, qint64 key) {
        m_driver->clear();
        m_driver->addItem(text, db::bigint(key));
        m_driver->setCurrentIndex(0);
        m_depart->setFocus();
    });
    // A list closed without a pick returns to the field it was opened from, with the typed text
    // still there to mend.
    connect(m_vehicleList, &ui::PickList::dismissed, this, [this] { m_vehicle->setFocus(); });
    connect(m_driverList, &ui::PickList::dismissed, this, [this] { m_driver->setFocus(); });

    ui::installEntryBehaviour(this);
    // Installed after the shared behaviour, so Enter and F2 in the two fields
    // reach this screen first; leaving a departure or arrival copies it on.
    for (QWidget* w : {static_cast<QWidget*>(m_vehicle), static_cast<QWidget*>(m_vehicle->lineEdit()),
                       static_cast<QWidget*>(m_driver), static_cast<QWidget*>(m_driver->lineEdit()),
                       static_cast<QWidget*>(m_depart), static_cast<QWidget*>(m_arrival)})
        w->installEventFilter(this);

    connect(fill, &QPushButton::clicked, this, [this] { fillDays(true); });
    // A click on another row has already loaded it through currentCellChanged, and the date check
    // spares a second reading. A click on the row that is already current does load it when no day
    // is held, for instance after a failed load.
    connect(m_days, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (!m_loaded || m_loaded->date != parseDate(ui::gridText(m_days, row, 1)))
            showDay(row);
    });
    // Moving between columns of one row is no new day, and row -1 means that nothing is current.
    connect(m_days, &QTableWidget::currentCellChanged, this, [this](int row, int, int old, int) {
        if (row != old && row >= 0)
            showDay(row);
    });
    // The Add button doubles as Save during an entry. The cast drops onSave's result so that both
    // branches have the same type.
    connect(m_add, &QPushButton::clicked, this, [this] { isEntering() ? (void)onSave() : onAdd(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { onEdit(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(m_close, &QPushButton::clicked, this, [this] { onClose(); });
    connect(insert, &QPushButton::clicked, this, [this] { insertTrip(); });
    // The vehicle or driver saved in the master "+" or F2 opened is listed and chosen.
    m_vehicleAdd = new ui::MasterAdd(
        m_vehicle, QStringLiteral("VEHICLE_MASTER"), [this] { fillVehicles(); },
        [this] { openMaster(QStringLiteral("frmVehicleMaster")); });
    m_driverAdd = new ui::MasterAdd(
        m_driver, QStringLiteral("DRIVER_MASTER"), [this] { fillDrivers(); },
        [this] { openMaster(QStringLiteral("frmDriverMaster")); });
    connect(newVehicle, &QPushButton::clicked, m_vehicleAdd, &ui::MasterAdd::add);
    connect(newDriver, &QPushButton::clicked, m_driverAdd, &ui::MasterAdd::add);

    ui::centerForm(this);
    onLoad();
    fillDrivers();
    fillVehicles();
    // Lists every day although the search box already shows today; the box counts only once Fill
    // is pressed.
    fillDays();
}

// A failed reading is reported and the screen goes on. Either way the field ends without a choice,
// so a caller that wants to keep one must note it beforehand, as changeEvent does.
void frmVehicleSchedule::fillVehicles() {
    try {
        ui::fillCombo(m_vehicle, kVehicles, {}, QStringLiteral("VEHICLE_NO"), QStringLiteral("VEHICLE_ID"));
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), kScheduleCaption);
    }
    m_vehicle->setCurrentIndex(-1);
    m_vehicle->setEditText(QString());
}

// Leaves the driver without a choice, as fillVehicles does the vehicle.
void frmVehicleSchedule::fillDrivers() {
    try {
        ui::fillCombo(m_driver, kDrivers, {}, QStringLiteral("DRIVER_NAME"), QStringLiteral("DRIVER_ID"));
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), kScheduleCaption);
    }
    m_driver->setCurrentIndex(-1);
    m_driver->setEditText(QString());
}

void frmVehicleSchedule::clearGrid() {
    m_grid->setRowCount(0);
    ui::setGridHeaders(m_grid,
                       {QStringLiteral("NO"), QString(), QStringLiteral("VEHICLE"), QString(),
                        QStringLiteral("DRIVER"), QStringLiteral("DEPART"), QStringLiteral("ACT DEP"),
                        QStringLiteral("ARIV"), QStringLiteral("ACT ARIV"), QStringLiteral("TOT"),
                        QStringLiteral("PRE"), QStringLiteral("REMARK")},
                       {1, 0, 0, 0, 15, 8, 6, 12, 5, 0, 0, 15});
    // The keys stay in the grid though unseen: trips() reads them back, and a row without a
    // vehicle key is no trip to it.
    m_grid->setColumnHidden(ScheduleColVehicleId, true);
    m_grid->setColumnHidden(ScheduleColDriverId, true);
}

// Adds one row at the end for a stored trip as well as a new one. The number shown is the row's
// position, so the first trip in an empty grid gets 1; it is not the stored key.
void frmVehicleSchedule::appendTrip(const Trip& t) {
    const int row = m_grid->rowCount();
    m_grid->setRowCount(row + 1);
    // One text per column in the order of ScheduleColumn. The two counts are left empty here and
    // set as numbers below.
    const QStringList cells{QString::number(row + 1),
                            QString::number(t.vehicleId),
                            t.vehicleNo,
                            QString::number(t.driverId),
                            t.driverName,
                            t.outTime,
                            t.actualOutTime,
                            t.inTime,
                            t.actualInTime,
                            QString(),
                            QString(),
                            t.remark};
    for (int c = 0; c < cells.size(); ++c) {
        ui::setGridText(m_grid, row, c, cells[c]);
        // The number, the vehicle and the driver are kept as picked; the
        // times, counts and remark can be mended in place.
        if (c <= ScheduleColDriver)
            m_grid->item(row, c)->setFlags(m_grid->item(row, c)->flags() & ~Qt::ItemIsEditable);
    }
    // The counts as stored, kept with their cells: a save writes a count
    // untouched back as it was (a NaN or an infinity another tool stored too).
    ui::setStoredNumber(m_grid, row, ScheduleColQty, double(t.qty));
    ui::setStoredNumber(m_grid, row, ScheduleColPresent, double(t.actualQty));
}

// While the cell still shows the number it was given, that number is returned itself, not its text
// read again. Once the text was changed the count is read from it, so a typed "12:30" gives 12.
double frmVehicleSchedule::countInCell(int row, int column) const {
    if (const QVariant stored = ui::storedNumberShown(m_grid, row, column); stored.isValid())
        return stored.toDouble();
    return passengersCount(ui::gridText(m_grid, row, column));
}

// Turns the grid back into trips in row order. It only reads: an open cell editor must be
// committed first and the counts checked, as onSave does.
QVector<Trip> frmVehicleSchedule::trips() const {
    QVector<Trip> out;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        Trip t;
        // Empty or unreadable text converts to 0, so the test below drops such a row.
        t.vehicleId = ui::gridText(m_grid, r, ScheduleColVehicleId).toLongLong();
        if (t.vehicleId <= 0)
            continue;
        t.vehicleNo = ui::gridText(m_grid, r, ScheduleColVehicle);
        t.driverId = ui::gridText(m_grid, r, ScheduleColDriverId).toLongLong();
        t.driverName = ui::gridText(m_grid, r, ScheduleColDriver);
        t.outTime = ui::gridText(m_grid, r, ScheduleColDepart);
        t.actualOutTime = ui::gridText(m_grid, r, ScheduleColActDepart);
        t.inTime = ui::gridText(m_grid, r, ScheduleColArrive);
        t.actualInTime = ui::gridText(m_grid, r, ScheduleColActArrive);
        t.qty = countInCell(r, ScheduleColQty);
        t.actualQty = countInCell(r, ScheduleColPresent);
        // Only the blanks at the ends go; unlike insertTrip, the case is left as the cell has it.
        t.remark = ui::gridText(m_grid, r, ScheduleColRemark).trimmed();
        out << t;
    }
    return out;
}

bool frmVehicleSchedule::countCellsTaken() {
    // Every count is read before anything is written: one the grid could not
    // have taken as typed (a stored row's) is refused by its cell.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c : {ScheduleColQty, ScheduleColPresent})
            if (const QString why = passengersRefusal(ui::gridText(m_grid, r, c), countCellName(c));
                !why.isEmpty() && ui::gridText(m_grid, r, ScheduleColVehicleId).toLongLong() > 0) {
                // Stops at the first refused count and makes its cell current, so the user lands
                // where the mending is needed.
                messages().show(why, kScheduleCaption, Icon::Warning);
                m_grid->setCurrentCell(r, c);
                m_grid->setFocus();
                return false;
            }
    return true;
}

void frmVehicleSchedule::resetTimes() {
    // The clock is read once, so the four boxes cannot differ by a minute that passes in between.
    const QTime now = QTime::currentTime();
    for (QTimeEdit* t : {m_depart, m_actualDepart, m_arrival, m_actualArrival})
        t->setTime(now);
}

// The entry box and the list of days are enabled in turn, so no other day can be chosen while one
// is being entered.
void frmVehicleSchedule::setMode(Mode m) {
    m_mode = m;
    const bool entering = m != Mode::Idle;
    ui::setEntryCaptions(this, entering);
    m_entry->setEnabled(entering);
    m_existing->setEnabled(!entering);
    ui::setToolbarState(this, true);
    // The grid takes typing during an entry only; idle, it just shows the day.
    m_grid->setEditTriggers(entering ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

// Returns to a blank idle screen and throws away whatever was entered. It does not read the list
// of days again, so callers that changed stored data follow it with fillDays.
void frmVehicleSchedule::onLoad() {
    for (QLineEdit* e : {m_passengers, m_presence, m_remark})
        e->clear();
    m_vehicle->setEditText(QString());
    m_vehicle->setCurrentIndex(-1);
    m_driver->setCurrentIndex(-1);
    m_driver->setEditText(QString());
    m_vehicleList->hide();
    m_driverList->hide();
    m_date->setDate(QDate::currentDate());
    m_search->setDate(QDate::currentDate());
    resetTimes();
    m_reload.clear();
    // With no day held, onEdit and onDelete do nothing until showDay has loaded one.
    m_loaded.reset();
    clearGrid();
    setMode(Mode::Idle);
    // The constructor comes here too, before the window is shown, when there is nothing to focus
    // yet.
    if (isVisible())
        m_add->setFocus();
}

// Without the flag every day is listed; with it, only the date in the search box, unless the box
// is empty.
void frmVehicleSchedule::fillDays(bool searchDateOnly) {
    std::optional<QDate> only;
    if (searchDateOnly && !m_search->isEmpty())
        only = m_search->dateOrNull();
    QVector<DayEntry> days;
    try {
        days = ScheduleStore(session().currentFirmId).days(only);
    } catch (const db::DbError& e) {
        // The list is touched only after a successful reading, so on failure the old entries stay.
        handleErrorInPlace(e.toAppError(), kScheduleCaption);
        return;
    }
    // Without the block, changing the rows could move the current cell, and currentCellChanged
    // would load a day nobody chose.
    const QSignalBlocker quiet(m_days);
    m_days->setRowCount(0);
    m_days->setRowCount(days.size());
    for (int r = 0; r < days.size(); ++r) {
        ui::setGridText(m_days, r, 0, QString::number(days[r].key));
        // A day stored without a valid date appears as "-"; showDay needs a readable date to open
        // an entry.
        ui::setGridText(m_days, r, 1,
                        days[r].date.isValid() ? formatDate(days[r].date) : QStringLiteral("-"));
    }
    // No row is current afterwards, so the next click on any row, the first included, counts as a
    // change and loads its day.
    m_days->setCurrentCell(-1, -1);
}

// Shows the chosen day in the grid and returns whether that worked. It refuses during an entry,
// whose rows it would otherwise clear.
bool frmVehicleSchedule::showDay(int listRow) {
    if (isEntering() || listRow < 0 || listRow >= m_days->rowCount())
        return false;
    ui::setButtonsEnabled(this, true);
    clearGrid();
    // Dropped before the reading, so a load that fails leaves no earlier day behind for Edit or
    // Delete to act on.
    m_loaded.reset();
    // The date alone identifies the day: load fetches all trips the firm has on it, not just the
    // one whose key is in the list.
    const QDate date = parseDate(ui::gridText(m_days, listRow, 1));
    if (!date.isValid())
        return false;
    try {
        ScheduleDay day = ScheduleStore(session().currentFirmId).load(date);
        // The list may be older than the data; a day without trips has been removed since it was
        // filled.
        if (day.ids.isEmpty()) {
            messages().show(QStringLiteral("The schedule of %1 is no longer there.").arg(formatDate(date)),
                            QString(), Icon::None);
            return false;
        }
        m_date->setDate(date);
        for (const Trip& t : day.trips)
            appendTrip(t);
        // Kept last, once the grid shows every trip. Moving is fine here because day is not used
        // again.
        m_loaded = std::move(day);
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), kScheduleCaption);
        return false;
    }
    return true;
}

void frmVehicleSchedule::onAdd() {
    // Must come before setMode, since onLoad ends in the idle mode. It also drops a day on show,
    // so the new schedule starts with an empty grid and today's date.
    onLoad();
    setMode(Mode::New);
    m_vehicle->setFocus();
}

// The grid already holds the day from showDay, so only the mode changes. m_loaded stays as it was
// read and serves onSave as the state to compare with.
void frmVehicleSchedule::onEdit() {
    if (!m_loaded)
        return;
    setMode(Mode::Edit);
    m_driver->setFocus();
}

// Searches by what is typed, ignoring case. True means only that the list is up: the choice comes
// later through the picked signal connected in the constructor.
bool frmVehicleSchedule::findVehicle() {
    const bool found =
        m_vehicleList->search(QStringLiteral("SELECT VEHICLE_ID, VEHICLE_NO FROM VEHICLE_MASTER WHERE ") +
                                  db::Dialect::ciLike(QStringLiteral("VEHICLE_NO"), QStringLiteral(":p")) +
                                  QStringLiteral(" ORDER BY VEHICLE_NO, VEHICLE_ID"),
                              ui::comboText(m_vehicle), QStringLiteral("VEHICLE_NO"),
                              QStringLiteral("VEHICLE_ID"), QStringLiteral("No such Item..."));
    if (found) {
        // The field's geometry is relative to its parent, so its lower left corner is mapped from
        // there to the screen. The list takes the field's width and a height of 160.
        const QRect at = m_vehicle->geometry();
        m_vehicleList->setGeometry(
            QRect(m_vehicle->parentWidget()->mapTo(this, at.bottomLeft()), QSize(at.width(), 160)));
    } else {
        m_vehicle->setFocus();
    }
    return found;
}

// The driver's counterpart of findVehicle; its choice also arrives through the picked signal.
bool frmVehicleSchedule::findDriver() {
    const bool found =
        m_driverList->search(QStringLiteral("SELECT DRIVER_ID, DRIVER_NAME FROM DRIVER_MASTER WHERE ") +
                                 db::Dialect::ciLike(QStringLiteral("DRIVER_NAME"), QStringLiteral(":p")) +
                                 QStringLiteral(" ORDER BY DRIVER_NAME, DRIVER_ID"),
                             ui::comboText(m_driver), QStringLiteral("DRIVER_NAME"),
                             QStringLiteral("DRIVER_ID"), QStringLiteral("No such Driver..."));
    if (found) {
        const QRect at = m_driver->geometry();
        m_driverList->setGeometry(
            QRect(m_driver->parentWidget()->mapTo(this, at.bottomLeft()), QSize(at.width(), 160)));
    } else {
        m_driver->setFocus();
    }
    return found;
}

// Moves the entry boxes into a new grid row and returns whether one was added. Nothing is stored
// yet; that waits for onSave.
bool frmVehicleSchedule::insertTrip() {
    // A chosen item is not enough, because the text can be altered afterwards while the combo
    // still points at it. Picking one vehicle and typing over its number would otherwise store the
    // old key under the new text, so both must agree.
    if (!ui::comboHasSelection(m_vehicle) || !ui::comboHasSelection(m_driver) ||
        ui::comboText(m_vehicle) != m_vehicle->itemText(m_vehicle->currentIndex()) ||
        ui::comboText(m_driver) != m_driver->itemText(m_driver->currentIndex())) {
        if (messages().show(QStringLiteral("Invalid Selection!! Do you want to Correct???"),
                            QStringLiteral("Vehicle/Driver not Selected"), Icon::None,
                            Buttons::YesNo) == Answer::Yes)
            m_vehicle->setFocus();
        return false;
    }
    // Insert pressed with the focus still in a count: a count too large to read is refused here too.
    for (QLineEdit* e : {m_passengers, m_presence})
        if (!ui::typedTextTaken(e,
                                [e](const QString& t) { return passengersRefusal(t, ui::figureBoxName(e)); }))
            return false;
    Trip t;
    t.vehicleId = ui::comboKey(m_vehicle);
    t.vehicleNo = ui::comboText(m_vehicle);
    t.driverId = ui::comboKey(m_driver);
    t.driverName = ui::comboText(m_driver);
    t.outTime = scheduleTimeText(m_depart->time());
    t.actualOutTime = scheduleTimeText(m_actualDepart->time());
    t.inTime = scheduleTimeText(m_arrival->time());
    t.actualInTime = scheduleTimeText(m_actualArrival->time());
    // A box left empty counts as 0.
    t.qty = passengersCount(m_passengers->text());
    t.actualQty = passengersCount(m_presence->text());
    // The box does the same when it is left, but Insert can be pressed by its shortcut with the
    // focus still in it.
    t.remark = m_remark->text().trimmed().toUpper();
    appendTrip(t);
    // The trip is already in the grid, so the answer decides only where the focus goes. The boxes
    // are emptied either way, while the four times stay as a start for the next trip.
    const Answer more = messages().show(QStringLiteral("Do you want to add more Schedules???"), QString(),
                                        Icon::None, Buttons::YesNo);
    for (QLineEdit* e : {m_passengers, m_presence, m_remark})
        e->clear();
    m_vehicle->setCurrentIndex(-1);
    m_vehicle->setEditText(QString());
    m_driver->setCurrentIndex(-1);
    m_driver->setEditText(QString());
    if (more == Answer::Yes)
        m_vehicle->setFocus();
    return true;
}

// Stores the grid as the day's whole schedule and returns true only when that succeeded. On any
// refusal the entry stays open with its rows, so it can be mended and saved again.
bool frmVehicleSchedule::onSave() {
    if (!isEntering())
        return false;
    if (!rights::allowed(kScheduleModule, rights::Add, kSubject))
        return false;
    // An edit needs both rights: Add was asked for above whatever the mode.
    if (m_mode == Mode::Edit && !rights::allowed(kScheduleModule, rights::Edit, kSubject))
        return false;
    if (!ui::commitOpenCellEditors(this)) // a cell still being typed counts
        return false;
    if (!countCellsTaken())
        return false;
    // Read only now, after open cells are committed and the counts accepted; earlier it could miss
    // the value being typed.
    const QVector<Trip> day = trips();
    if (day.isEmpty()) {
        messages().show(QStringLiteral("No Items To Save"), QString(), Icon::None);
        return false;
    }
    // In Edit mode the day as loaded goes along for comparison. A new day passes none, and the
    // store then refuses a date that already has trips of the firm.
    try {
        ScheduleStore(session().currentFirmId)
            .save(m_date->date(), day, m_mode == Mode::Edit ? m_loaded : std::nullopt);
    } catch (const TransportRefused& e) {
        messages().show(e.message(), kScheduleCaption, Icon::Warning);
        return false;
    } catch (const db::DbError& e) {
        // Rolled back: the day's stored trips are as they were, the grid too.
        appendErrorLog(e.number(), e.description(), kScheduleCaption);
        messages().show(e.description(), QStringLiteral("Error Prompt%1").arg(e.number()), Icon::Critical);
        return false;
    }
    // onLoad ends the entry, then fillDays reads the keys anew, as each saved trip was given a new
    // one.
    onLoad();
    fillDays();
    return true;
}

// Removes one trip, not the day: the list row carries the day's largest key. With trips 11, 12 and
// 13 the row holds 13; once that is gone, the refreshed list holds 12 for the same date.
bool frmVehicleSchedule::onDelete() {
    const int row = m_days->currentRow();
    // The date handed to the store comes from m_loaded, so a row whose day could not be loaded
    // cannot be deleted from.
    if (isEntering() || row < 0 || !m_loaded)
        return false;
    if (!rights::allowed(kScheduleModule, rights::Delete, kSubject))
        return false;
    if (messages().show(QStringLiteral("Are you sure to Delete this ENTRY"), QStringLiteral("Delete Prompt"),
                        Icon::None, Buttons::YesNo) != Answer::Yes)
        return false;
    try {
        ScheduleStore(session().currentFirmId)
            .removeTrip(ui::gridText(m_days, row, 0).toLongLong(), m_loaded->date);
    } catch (const TransportRefused& e) {
        // A refusal means the trip is no longer there as listed, so the screen and the list are
        // brought up to date before returning.
        messages().show(e.message(), kScheduleCaption, Icon::Warning);
        onLoad();
        fillDays();
        return false;
    } catch (const db::DbError& e) {
        // Here the day stays on show and the list is not read again, unlike after a refusal.
        appendErrorLog(e.number(), e.description(), kScheduleCaption);
        messages().show(
            db::fixedTextOrConnection(e, QStringLiteral("Shared Information Must not be Deleted")),
            QStringLiteral("SYS Error 1003"), Icon::Critical);
        return false;
    }
    onLoad();
    fillDays();
    return true;
}

// During an entry this only abandons it, without asking, and the screen stays; a second press
// closes the window.
void frmVehicleSchedule::onClose() {
    if (isEntering()) {
        onLoad();
        return;
    }
    close();
}

void frmVehicleSchedule::openMaster(const QString& windowName) {
    ui::ScreenRegistry::instance().open(windowName, window());
}

bool frmVehicleSchedule::eventFilter(QObject* watched, QEvent* event) {
    // Both the combo and its line edit are watched, since the keys typed into an editable combo go
    // to the line edit.
    const bool inVehicle = watched == m_vehicle || watched == m_vehicle->lineEdit();
    const bool inDriver = watched == m_driver || watched == m_driver->lineEdit();
    // Consumed even when nothing is found, so the shared entry behaviour does not move the focus
    // on from a field still being searched.
    if ((inVehicle || inDriver) && isEnter(event)) {
        inVehicle ? findVehicle() : findDriver();
        return true;
    }
    if ((inVehicle || inDriver) && isF2(event)) {
        if (messages().show(inVehicle ? QStringLiteral("Do you want to Add New Vehicle!!!")
                                      : QStringLiteral("Do you want to Add New Driver!!!"),
                            QString(), Icon::None, Buttons::YesNo) == Answer::Yes) {
            // Set before the master opens, so that changeEvent knows which list to read again when
            // this window becomes active.
            m_reload = inVehicle ? QStringLiteral("Vehicle") : QStringLiteral("Driver");
            (inVehicle ? m_vehicleAdd : m_driverAdd)->add();
        }
        return true;
    }
    // Each time a scheduled time is left its actual time is overwritten: leaving a departure of
    // 07:30 AM sets the actual one to 07:30 AM. A differing actual time must therefore be entered
    // afterwards. The event itself goes on to the base class.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_depart)
            m_actualDepart->setTime(m_depart->time());
        else if (watched == m_arrival)
            m_actualArrival->setTime(m_arrival->time());
    }
    return QWidget::eventFilter(watched, event);
}

void frmVehicleSchedule::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Back from a master opened with F2: that field's list is read again, keeping its choice.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        // An empty m_reload matches neither name, so an ordinary return to the window reads
        // nothing.
        QComboBox* list = m_reload == QLatin1String("Driver")    ? m_driver
                          : m_reload == QLatin1String("Vehicle") ? m_vehicle
                                                                 : nullptr;
        if (!list)
            return;
        // Noted before the refill, because fillDrivers and fillVehicles leave the field without a
        // choice; it is then selected again by key.
        const std::optional<qint64> chosen =
            ui::comboHasSelection(list) ? std::optional<qint64>(ui::comboKey(list)) : std::nullopt;
        list == m_driver ? fillDrivers() : fillVehicles();
        if (chosen)
            ui::selectComboItem(list, *chosen);
    }
}

// Escape does what the Close button does: the first press gives up an open entry, the next closes
// the screen.
void frmVehicleSchedule::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        onClose();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::transport
