/*
 * Shows a section's students in a grid with twelve month cells each and hands the edited grid back
 * to be stored. loadSheet keeps the loaded rows in m_rows and paints them; saveSheet goes through
 * rows(), which lays the grid's month texts over a copy of m_rows. Ids and names thus come from
 * the loaded rows, and only the months from the grid.
 */
#include "transport/frmStudentVehicleOption.h"

#include "platform/ui/Grid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

namespace telvo::transport {

namespace {
// The id, name and roll number fill columns 0 to 2, so month m stands in column 3 + m: JAN in 3,
// DEC in 14.
constexpr int kFirstMonth = 3;
} // namespace

frmStudentVehicleOption::frmStudentVehicleOption(QWidget* parent)
    : SectionSheet({QStringLiteral("frmStudentVehicleOption"),
                    QStringLiteral("Vehicle Option for Students..."), QStringLiteral("Select Class :"), 260,
                    kFirstMonth + 12, false},
                   parent) {
    finish({new QLabel(QStringLiteral("Press \"Y\" for Yes. \"N\" for No"), frame())});
    // A month cell is changed after DEL (or a double-click) on it.
    grid()->setEditTriggers(QAbstractItemView::DoubleClicked);
}

void frmStudentVehicleOption::clearSheet() {
    m_rows.clear();
    grid()->setRowCount(0);
    QStringList headers{QString(), QStringLiteral("STUDENT"), QStringLiteral("ROLL NO")};
    QList<int> spaces{0, 50, 15};
    for (const QString& m : monthColumns()) {
        headers << m.toUpper();
        spaces << 2;
    }
    ui::setGridHeaders(grid(), headers, spaces);
    grid()->setColumnHidden(0, true);
}

void frmStudentVehicleOption::loadSheet(qint64 section) {
    m_rows = sectionOptions(db::Db::main(), section);
    QTableWidget* g = grid();
    g->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const OptionRow& o = m_rows[r];
        const QStringList fixed{QString::number(o.semId), o.studentName, o.regNo};
        for (int c = 0; c < kFirstMonth; ++c) {
            ui::setGridText(g, r, c, fixed[c]);
            // Only the month cells take an edit; rows() would drop a change made in these columns.
            g->item(r, c)->setFlags(g->item(r, c)->flags() & ~Qt::ItemIsEditable);
        }
        for (int m = 0; m < o.months.size(); ++m)
            ui::setGridText(g, r, kFirstMonth + m, o.months[m]);
    }
}

QVector<OptionRow> frmStudentVehicleOption::rows() const {
    QVector<OptionRow> out = m_rows;
    for (int r = 0; r < out.size(); ++r)
        for (int m = 0; m < out[r].months.size(); ++m)
            out[r].months[m] = ui::gridText(grid(), r, kFirstMonth + m);
    return out;
}

void frmStudentVehicleOption::saveSheet(qint64 section) {
    saveSectionOptions(db::Db::main(), section, rows());
}

// DEL is swallowed in every column but opens an editor only from the first month on; editItem
// works although DEL is not among the grid's edit triggers.
bool frmStudentVehicleOption::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        QTableWidgetItem* item = grid()->currentItem();
        if (item && grid()->currentColumn() >= kFirstMonth)
            grid()->editItem(item);
        return true;
    }
    return SectionSheet::eventFilter(watched, event);
}

} // namespace telvo::transport
