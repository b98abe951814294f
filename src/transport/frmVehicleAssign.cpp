/*
 * Assigns an IN and an OUT vehicle to each student of a section, using a pop-up vehicle list over
 * a grid that is not typed into. m_rows is the truth and the grid its picture: pickVehicle changes
 * a row there and has showRow repaint it, and saveSheet passes m_rows on. Before a load,
 * readyToLoad settles in m_onDate whether the latest assignments or those of an earlier date are
 * wanted. The event filter ties the keyboard to the pop-up: Enter opens it and picks, DEL clears
 * the cell, Escape closes it.
 */
#include "transport/frmVehicleAssign.h"

#include "platform/core/Dates.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

namespace telvo::transport {

using Icon = MessageService::Icon;

namespace {
const QString kCaption = QStringLiteral("Assign Vehicle to Students...");
// showRow fills the cells by position, so its list must keep this order. The id and the loaded and
// picked keys sit in columns that clearSheet hides.
enum Col {
    ColSem,
    ColName,
    ColRoll,
    ColOption,
    ColInLoaded,
    ColOutLoaded,
    ColIn,
    ColOut,
    ColInText,
    ColOutText
};

// No vehicle (0) is shown as an empty cell, not as "0"; 42 gives "42".
QString key(qint64 v) {
    return v > 0 ? QString::number(v) : QString();
}
} // namespace

frmVehicleAssign::frmVehicleAssign(QWidget* parent)
    : SectionSheet({QStringLiteral("frmVehicleAssign"), kCaption, ui::classCaption(), 240, 10, true},
                   parent) {
    m_old = new QCheckBox(QStringLiteral("Fill Old Data"), frame());
    m_old->setObjectName(QStringLiteral("chkOldData"));
    m_oldDates = new QComboBox(frame());
    m_oldDates->setObjectName(QStringLiteral("cboOldData"));
    m_oldDates->setMinimumWidth(130);
    m_asOn = new ui::DateEdit(QDate::currentDate(), frame());
    m_asOn->setObjectName(QStringLiteral("dtpAssign"));
    top()->addWidget(m_old);
    top()->addWidget(m_oldDates);
    top()->addWidget(new QLabel(QStringLiteral("As on Date :"), frame()));
    top()->addWidget(m_asOn);
    finish();
    grid()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid()->setSelectionMode(QAbstractItemView::SingleSelection);

    // The list is a child of the sheet, not of the grid, so it can float over the grid, and its
    // place is worked out in the sheet's coordinates. Its keys and its loss of focus come to
    // eventFilter.
    m_vehicles = new QListWidget(this);
    m_vehicles->setObjectName(QStringLiteral("lstVehicle"));
    m_vehicles->hide();
    m_vehicles->installEventFilter(this);
    connect(m_vehicles, &QListWidget::itemDoubleClicked, this,
            [this] { pickVehicle(m_vehicles->currentRow()); });

    const int firm = session().currentFirmId;
    // One try covers both queries: when the vehicles fail, the dates are not read either, and the
    // screen still opens with what was filled so far.
    try {
        // The firm's own vehicles, "number - model".
        db::SqlQuery v(QStringLiteral(
            "SELECT VEHICLE_ID, VEHICLE_NO || ' - ' || COALESCE(MODEL_SPECIFICATION, '') AS VM FROM "
            "VEHICLE_MASTER WHERE UNIVERSITY_ID = :firm ORDER BY VEHICLE_NO, VEHICLE_ID"));
        v.bind(QStringLiteral(":firm"), firm).exec();
        while (v.next()) {
            auto* item = new QListWidgetItem(v.text(QStringLiteral("VM")), m_vehicles);
            // The key travels with the list item; pickVehicle takes it from here, not from the
            // text.
            item->setData(Qt::UserRole, v.value(QStringLiteral("VEHICLE_ID")));
        }
        // The dates assignments were saved on (every firm), newest first.
        db::SqlQuery d(
            QStringLiteral("SELECT ASSIGN_DATE, MAX(VS_ID) AS MAX_VS_ID FROM VEHICLE_STUDENT GROUP BY "
                           "ASSIGN_DATE ORDER BY ASSIGN_DATE DESC NULLS LAST"));
        d.exec();
        while (d.next()) {
            const QDate date = d.date(QStringLiteral("ASSIGN_DATE"));
            if (date.isValid())
                m_oldDates->addItem(formatDate(date), date);
        }
        // The combo selects its first entry by itself as it is filled. Undoing that makes
        // readyToLoad ask for a date instead of taking the newest unnoticed.
        m_oldDates->setCurrentIndex(-1);
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), kCaption);
    }
}

void frmVehicleAssign::clearSheet() {
    m_rows.clear();
    QTableWidget* g = grid();
    g->setRowCount(0);
    ui::setGridHeaders(g,
                       {QString(), QStringLiteral("STUDENT"), QStringLiteral("ROLL NO"),
                        QStringLiteral("OPTION"), QString(), QString(), QString(), QString(),
                        QStringLiteral("IN"), QStringLiteral("OUT")},
                       {0, 70, 25, 2, 4, 4, 4, 4, 20, 20});
    for (int c : {ColSem, ColInLoaded, ColOutLoaded, ColIn, ColOut})
        g->setColumnHidden(c, true);
}

// Repaints one row from m_rows; r must be a valid index there and an existing grid row.
void frmVehicleAssign::showRow(int r) {
    const AssignRow& a = m_rows[r];
    const QStringList cells{QString::number(a.semId), a.studentName, a.regNo,    a.regNo,  key(a.loadedIn),
                            key(a.loadedOut),         key(a.in),     key(a.out), a.inText, a.outText};
    for (int c = 0; c < cells.size(); ++c)
        ui::setGridText(grid(), r, c, cells[c]);
}

bool frmVehicleAssign::readyToLoad() {
    // Forgotten first, so a date used for an earlier load does not linger once the box is
    // unticked.
    m_onDate.reset();
    if (m_old->isChecked()) {
        if (m_oldDates->currentIndex() < 0) {
            say(QStringLiteral("Please select the date of the old data."), Icon::None);
            return false;
        }
        m_onDate = m_oldDates->currentData().toDate();
    }
    return true;
}

void frmVehicleAssign::loadSheet(qint64 section) {
    m_rows = assignmentSheet(db::Db::main(), section, m_onDate);
    grid()->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r)
        showRow(r);
    // Starting on the first student's IN cell lets Enter open the vehicle list at once.
    if (!m_rows.isEmpty())
        grid()->setCurrentCell(0, ColInText);
}

// Works on the grid's current cell and returns false, changing nothing, when no sheet is loaded,
// the cell is not IN or OUT, or listRow lies past the end of the list.
bool frmVehicleAssign::pickVehicle(int listRow) {
    const int r = grid()->currentRow();
    const int c = grid()->currentColumn();
    if (!isLoaded() || r < 0 || r >= m_rows.size() || (c != ColInText && c != ColOutText))
        return false;
    // A negative listRow leaves these as they are, and storing 0 with an empty text is what clears
    // the cell.
    qint64 vehicle = 0;
    QString text;
    if (listRow >= 0) {
        if (listRow >= m_vehicles->count())
            return false;
        vehicle = m_vehicles->item(listRow)->data(Qt::UserRole).toLongLong();
        text = m_vehicles->item(listRow)->text();
    }
    AssignRow& a = m_rows[r];
    (c == ColInText ? a.in : a.out) = vehicle;
    (c == ColInText ? a.inText : a.outText) = text;
    showRow(r);
    m_vehicles->hide();
    grid()->setFocus();
    // Steps to the next student in the same column, so Enter twice per student fills IN from top
    // to bottom; the last row stays current.
    if (r + 1 < grid()->rowCount())
        grid()->setCurrentCell(r + 1, c);
    return true;
}

// The section is not needed, as each row carries its student's semId. All rows are handed over;
// the store writes only those whose picks differ from what was loaded.
void frmVehicleAssign::saveSheet(qint64) {
    saveAssignments(db::Db::main(), session().currentFirmId, m_asOn->date(), m_rows);
}

bool frmVehicleAssign::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        if (watched == grid() && enter && isLoaded()) {
            // The cell's rectangle is in viewport coordinates, so its lower left corner is mapped
            // to the sheet, the list's parent.
            const QRect cell = grid()->visualItemRect(grid()->currentItem());
            m_vehicles->setGeometry(
                QRect(grid()->viewport()->mapTo(this, cell.bottomLeft()), QSize(260, 180)));
            // Only a list without a current row starts at the top; otherwise the vehicle picked
            // last is offered again, ready for Enter.
            if (m_vehicles->count() > 0 && m_vehicles->currentRow() < 0)
                m_vehicles->setCurrentRow(0);
            m_vehicles->show();
            m_vehicles->raise();
            m_vehicles->setFocus();
            return true;
        }
        // Outside IN and OUT pickVehicle refuses and nothing changes, but the key is still
        // consumed.
        if (watched == grid() && k == Qt::Key_Delete && isLoaded()) {
            pickVehicle(-1);
            return true;
        }
        if (watched == m_vehicles && enter) {
            const QListWidgetItem* item = m_vehicles->currentItem();
            // A current item that is not selected does not count as a choice; the list then closes
            // and the cell keeps its vehicle.
            if (!item || !item->isSelected())
                m_vehicles->hide();
            else
                pickVehicle(m_vehicles->currentRow());
            return true;
        }
        if (watched == m_vehicles && k == Qt::Key_Escape) {
            m_vehicles->hide();
            grid()->setFocus();
            return true;
        }
    }
    // Clicking elsewhere closes the list without a pick. The event is passed on, not consumed.
    if (watched == m_vehicles && event->type() == QEvent::FocusOut)
        m_vehicles->hide();
    return SectionSheet::eventFilter(watched, event);
}

} // namespace telvo::transport
