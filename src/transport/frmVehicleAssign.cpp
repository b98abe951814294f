#include "transport/frmVehicleAssign.h"

#include "platform/core/Dates.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EditionCaptions.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "transport/Screens.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::transport {

using Icon = MessageService::Icon;

namespace {
const QString kCaption = QStringLiteral("Assign Vehicle to Students...");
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

QString key(qint64 v) {
    return v > 0 ? QString::number(v) : QString();
}
} // namespace

frmVehicleAssign::frmVehicleAssign(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmVehicleAssign"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("frmButton"));
    auto* top = new QHBoxLayout(frame);
    m_section = new QComboBox(frame);
    m_section->setObjectName(QStringLiteral("cboPaperCode"));
    m_section->setMinimumWidth(240);
    m_old = new QCheckBox(QStringLiteral("Fill Old Data"), frame);
    m_old->setObjectName(QStringLiteral("chkOldData"));
    m_oldDates = new QComboBox(frame);
    m_oldDates->setObjectName(QStringLiteral("cboOldData"));
    m_oldDates->setMinimumWidth(130);
    m_asOn = new ui::DateEdit(QDate::currentDate(), frame);
    m_asOn->setObjectName(QStringLiteral("dtpAssign"));
    m_start = new QPushButton(QStringLiteral("&Start"), frame);
    m_start->setObjectName(QStringLiteral("cmdStart"));
    auto* close = new QPushButton(QStringLiteral("&Close"), frame);
    close->setObjectName(QStringLiteral("cmdClose"));
    top->addWidget(new QLabel(ui::classCaption(), frame));
    top->addWidget(m_section);
    top->addWidget(m_old);
    top->addWidget(m_oldDates);
    top->addWidget(new QLabel(QStringLiteral("As on Date :"), frame));
    top->addWidget(m_asOn);
    top->addWidget(m_start);
    top->addWidget(close);
    top->addStretch(1);
    root->addWidget(frame);

    m_grid = new QTableWidget(0, 10, this);
    m_grid->setObjectName(QStringLiteral("flexData"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->installEventFilter(this);
    root->addWidget(m_grid, 1);
    clearGrid();

    m_vehicles = new QListWidget(this);
    m_vehicles->setObjectName(QStringLiteral("lstVehicle"));
    m_vehicles->hide();
    m_vehicles->installEventFilter(this);
    connect(m_vehicles, &QListWidget::itemDoubleClicked, this,
            [this] { pickVehicle(m_vehicles->currentRow()); });

    fillFirmSections(m_section, kCaption);
    const int firm = session().currentFirmId;
    try {
        // The firm's own vehicles, "number - model".
        db::SqlQuery v(QStringLiteral(
            "SELECT VEHICLE_ID, VEHICLE_NO || ' - ' || COALESCE(MODEL_SPECIFICATION, '') AS VM FROM "
            "VEHICLE_MASTER WHERE UNIVERSITY_ID = :firm ORDER BY VEHICLE_NO, VEHICLE_ID"));
        v.bind(QStringLiteral(":firm"), firm).exec();
        while (v.next()) {
            auto* item = new QListWidgetItem(v.text(QStringLiteral("VM")), m_vehicles);
            item->setData(Qt::UserRole, v.value(QStringLiteral("VEHICLE_ID")));
        }
        // The dates assignments were saved on (every firm), newest first.
        db::SqlQuery d(
            QStringLiteral("SELECT ASSIGN_DATE, MAX(VS_ID) AS MAX_VS_ID FROM VEHICLE_STUDENT GROUP BY "
                           "ASSIGN_DATE ORDER BY ASSIGN_DATE DESC"));
        d.exec();
        while (d.next()) {
            const QDate date = d.date(QStringLiteral("ASSIGN_DATE"));
            if (date.isValid())
                m_oldDates->addItem(formatDate(date), date);
        }
        m_oldDates->setCurrentIndex(-1);
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), kCaption);
    }

    connect(m_start, &QPushButton::clicked, this, [this] { m_loaded ? (void)onSave() : (void)start(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(1000, 600);
    ui::centerForm(this);
}

void frmVehicleAssign::clearGrid() {
    m_grid->setRowCount(0);
    ui::setGridHeaders(m_grid,
                       {QString(), QStringLiteral("STUDENT"), QStringLiteral("ROLL NO"),
                        QStringLiteral("OPTION"), QString(), QString(), QString(), QString(),
                        QStringLiteral("IN"), QStringLiteral("OUT")},
                       {0, 70, 25, 2, 4, 4, 4, 4, 20, 20});
    for (int c : {ColSem, ColInLoaded, ColOutLoaded, ColIn, ColOut})
        m_grid->setColumnHidden(c, true);
}

void frmVehicleAssign::showRow(int r) {
    const AssignRow& a = m_rows[r];
    const QStringList cells{QString::number(a.semId), a.studentName, a.regNo,    a.regNo,  key(a.loadedIn),
                            key(a.loadedOut),         key(a.in),     key(a.out), a.inText, a.outText};
    for (int c = 0; c < cells.size(); ++c)
        ui::setGridText(m_grid, r, c, cells[c]);
}

bool frmVehicleAssign::start() {
    if (m_loaded)
        return false;
    if (m_section->currentIndex() < 0) {
        messages().show(QStringLiteral("Please Select Class"), QApplication::applicationName(), Icon::None);
        return false;
    }
    std::optional<QDate> onDate;
    if (m_old->isChecked()) {
        if (m_oldDates->currentIndex() < 0) {
            messages().show(QStringLiteral("Please select the date of the old data."),
                            QApplication::applicationName(), Icon::None);
            return false;
        }
        onDate = m_oldDates->currentData().toDate();
    }
    clearGrid();
    try {
        report::WaitCursor wait;
        m_rows = assignmentSheet(db::Db::main(), ui::comboKey(m_section), onDate);
    } catch (const db::DbError& e) {
        // Nothing loaded, nothing to save: the screen stays at Start.
        m_rows.clear();
        appendErrorLog(e.number(), e.description(), kCaption);
        messages().show(e.description(), QApplication::applicationName(), Icon::None);
        return false;
    }
    m_grid->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r)
        showRow(r);
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, ColInText);
    m_loaded = true;
    m_start->setText(QStringLiteral("&Save"));
    m_section->setEnabled(false);
    messages().show(QStringLiteral("Sheet Loaded. Use 'DEL' Key to Change Options..."),
                    QStringLiteral("Attendance Sheet"), Icon::Information);
    return true;
}

bool frmVehicleAssign::pickVehicle(int listRow) {
    const int r = m_grid->currentRow();
    const int c = m_grid->currentColumn();
    if (!m_loaded || r < 0 || r >= m_rows.size() || (c != ColInText && c != ColOutText))
        return false;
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
    m_grid->setFocus();
    if (r + 1 < m_grid->rowCount())
        m_grid->setCurrentCell(r + 1, c);
    return true;
}

bool frmVehicleAssign::onSave() {
    if (!m_loaded)
        return false;
    try {
        report::WaitCursor wait;
        saveAssignments(db::Db::main(), session().currentFirmId, m_asOn->date(), m_rows);
    } catch (const TransportRefused& e) {
        messages().show(e.message(), QApplication::applicationName(), Icon::None);
        return false;
    } catch (const db::DbError& e) {
        // Rolled back whole; the sheet stays for another try.
        appendErrorLog(e.number(), e.description(), kCaption);
        messages().show(e.description(), QApplication::applicationName(), Icon::None);
        return false;
    }
    messages().show(QStringLiteral("Records Saved"), QApplication::applicationName(), Icon::Information);
    close();
    return true;
}

bool frmVehicleAssign::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        if (watched == m_grid && enter && m_loaded) {
            const QRect cell = m_grid->visualItemRect(m_grid->currentItem());
            m_vehicles->setGeometry(
                QRect(m_grid->viewport()->mapTo(this, cell.bottomLeft()), QSize(260, 180)));
            if (m_vehicles->count() > 0 && m_vehicles->currentRow() < 0)
                m_vehicles->setCurrentRow(0);
            m_vehicles->show();
            m_vehicles->raise();
            m_vehicles->setFocus();
            return true;
        }
        if (watched == m_grid && k == Qt::Key_Delete && m_loaded) {
            pickVehicle(-1);
            return true;
        }
        if (watched == m_vehicles && enter) {
            const QListWidgetItem* item = m_vehicles->currentItem();
            if (!item || !item->isSelected())
                m_vehicles->hide();
            else
                pickVehicle(m_vehicles->currentRow());
            return true;
        }
        if (watched == m_vehicles && k == Qt::Key_Escape) {
            m_vehicles->hide();
            m_grid->setFocus();
            return true;
        }
    }
    if (watched == m_vehicles && event->type() == QEvent::FocusOut)
        m_vehicles->hide();
    return QWidget::eventFilter(watched, event);
}

void frmVehicleAssign::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::transport
