#pragma once
#include "students/InstalmentChart.h"

class QTableWidget;

namespace telvo::students {

// The instalment chart grid (vsInstallments) of the admission screens: six
// columns (none, "No", "DATE", "INST", "REM", the fee head's ledger), the
// first two fixed, one row per chart line. Every screen that shows a chart,
// built or stored, shows it through this.
void showChartGrid(QTableWidget* grid, const QVector<ChartRow>& rows);

// An amount as the chart and the fee boxes show it: plain decimal rupees,
// no thousands separators, no trailing zeros.
QString chartAmountText(Money m);

} // namespace telvo::students
