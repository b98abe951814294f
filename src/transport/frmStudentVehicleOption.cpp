#include "transport/frmStudentVehicleOption.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "transport/Screens.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::transport {

using Icon = MessageService::Icon;

namespace {
const QString kCaption = QStringLiteral("Vehicle Option for Students...");
constexpr int kFirstMonth = 3;
} // namespace

frmStudentVehicleOption::frmStudentVehicleOption(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmStudentVehicleOption"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("frmButton"));
    auto* top = new QHBoxLayout(frame);
    m_section = new QComboBox(frame);
    m_section->setObjectName(QStringLiteral("cboPaperCode"));
    m_section->setMinimumWidth(260);
    m_start = new QPushButton(QStringLiteral("&Start"), frame);
    m_start->setObjectName(QStringLiteral("cmdStart"));
    auto* close = new QPushButton(QStringLiteral("&Close"), frame);
    close->setObjectName(QStringLiteral("cmdClose"));
    top->addWidget(new QLabel(QStringLiteral("Select Class :"), frame));
    top->addWidget(m_section);
    top->addWidget(m_start);
    top->addWidget(close);
    top->addWidget(new QLabel(QStringLiteral("Press \"Y\" for Yes. \"N\" for No"), frame));
    top->addStretch(1);
    root->addWidget(frame);

    m_grid = new QTableWidget(0, 15, this);
    m_grid->setObjectName(QStringLiteral("flexData"));
    m_grid->verticalHeader()->setVisible(false);
    // A month cell is changed after DEL (or a double-click) on it.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked);
    m_grid->installEventFilter(this);
    root->addWidget(m_grid, 1);
    clearGrid();

    fillFirmSections(m_section, kCaption);
    connect(m_start, &QPushButton::clicked, this, [this] { m_loaded ? (void)onSave() : (void)start(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(1000, 600);
    ui::centerForm(this);
}

void frmStudentVehicleOption::clearGrid() {
    m_grid->setRowCount(0);
    QStringList headers{QString(), QStringLiteral("STUDENT"), QStringLiteral("ROLL NO")};
    QList<int> spaces{0, 50, 15};
    for (const QString& m : monthColumns()) {
        headers << m.toUpper();
        spaces << 2;
    }
    ui::setGridHeaders(m_grid, headers, spaces);
    m_grid->setColumnHidden(0, true);
}

bool frmStudentVehicleOption::start() {
    if (m_loaded)
        return false;
    if (m_section->currentIndex() < 0) {
        messages().show(QStringLiteral("Please Select Class"), QString(), Icon::None);
        return false;
    }
    clearGrid();
    try {
        report::WaitCursor wait;
        m_rows = sectionOptions(db::Db::main(), ui::comboKey(m_section));
    } catch (const db::DbError& e) {
        // Nothing is offered for saving: a partial sheet would drop the
        // options of the students it misses.
        m_rows.clear();
        appendErrorLog(e.number(), e.description(), kCaption);
        messages().show(e.description(), QString(), Icon::None);
        return false;
    }
    m_grid->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const OptionRow& o = m_rows[r];
        const QStringList fixed{QString::number(o.semId), o.studentName, o.regNo};
        for (int c = 0; c < kFirstMonth; ++c) {
            ui::setGridText(m_grid, r, c, fixed[c]);
            m_grid->item(r, c)->setFlags(m_grid->item(r, c)->flags() & ~Qt::ItemIsEditable);
        }
        for (int m = 0; m < o.months.size(); ++m) {
            ui::setGridText(m_grid, r, kFirstMonth + m, o.months[m]);
        }
    }
    m_loaded = true;
    m_start->setText(QStringLiteral("&Save"));
    m_section->setEnabled(false);
    messages().show(QStringLiteral("Sheet Loaded. Use 'DEL' Key to Change Options..."),
                    QStringLiteral("Attendance Sheet"), Icon::Information);
    return true;
}

QVector<OptionRow> frmStudentVehicleOption::rows() const {
    QVector<OptionRow> out = m_rows;
    for (int r = 0; r < out.size(); ++r)
        for (int m = 0; m < out[r].months.size(); ++m)
            out[r].months[m] = ui::gridText(m_grid, r, kFirstMonth + m);
    return out;
}

bool frmStudentVehicleOption::onSave() {
    if (!m_loaded)
        return false;
    try {
        report::WaitCursor wait;
        saveSectionOptions(db::Db::main(), ui::comboKey(m_section), rows());
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), kCaption);
        messages().show(e.description(), QString(), Icon::None);
        return false;
    }
    messages().show(QStringLiteral("Records Saved"), QString(), Icon::Information);
    close();
    return true;
}

bool frmStudentVehicleOption::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        QTableWidgetItem* item = m_grid->currentItem();
        if (item && m_grid->currentColumn() >= kFirstMonth)
            m_grid->editItem(item);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmStudentVehicleOption::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::transport
