/*
 * Refills the chart grid from scratch on each call and keeps no state of its own between calls.
 */
#include "students/ChartGrid.h"

#include "platform/ui/Grid.h"
#include "students/FieldRules.h"

#include <QTableWidget>

namespace telvo::students {

void showChartGrid(QTableWidget* grid, const QVector<ChartRow>& rows) {
    // Dropping the rows first discards their old items, so column 0, which is not written below,
    // starts blank.
    grid->setRowCount(0);
    ui::setGridHeaders(grid,
                       {QString(), QStringLiteral("No"), QStringLiteral("DATE"), QStringLiteral("INST"),
                        QStringLiteral("REM"), QString()},
                       {0, 1, 12, 3, 15, 0});
    grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const ChartRow& c = rows[i];
        ui::setGridText(grid, i, 1, QString::number(c.number));
        ui::setGridText(grid, i, 2,
                        c.date.isValid() ? c.date.toString(QStringLiteral("dd-MMM-yyyy")) : QString());
        ui::setGridText(grid, i, 3, c.amount.toString());
        ui::setGridText(grid, i, 4, c.remark);
        // A ledgerId of 0 leaves the cell empty, so code that reads it back must take blank as
        // none.
        ui::setGridText(grid, i, 5, c.ledgerId ? QString::number(c.ledgerId) : QString());
    }
    // Dates and remarks are read whole.
    for (int c = 1; c <= 4; ++c)
        grid->resizeColumnToContents(c);
}

} // namespace telvo::students
