#pragma once
#include "students/InstalmentChart.h"

class QTableWidget;

namespace telvo::students {

// The instalment chart grid (vsInstallments) of the admission screens: six
// columns (none, "No", "DATE", "INST", "REM", the fee head's ledger), the
// first two fixed, one row per chart line. Every screen that shows a chart,
// built or stored, shows it through this.
void showChartGrid(QTableWidget* grid, const QVector<ChartRow>& rows);

} // namespace telvo::students
