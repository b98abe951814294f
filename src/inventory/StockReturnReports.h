#pragma once
#include "platform/report/ReportQuery.h"
#include "platform/ui/ReportCriteriaScreen.h"

#include <optional>

class QCheckBox;
class QComboBox;

namespace telvo::inventory {

// The returns to suppliers as the design dsrStockReturn prints them: one row
// per line, with the supplier, its city, the item and its unit. The city and
// the unit are outer-joined, so that no line of a return goes unprinted.
struct StockReturnReports {
    // One return, or every return of every firm.
    static report::ReportQuery rows(std::optional<qint64> returnId);
};

// "Return to Supplier...": one chosen return, or with "Detailed Report" every
// return of every firm, in the screen's own viewer.
class rptStockReturn : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptStockReturn(QWidget* parent = nullptr);
    void GetReport() override;

    QComboBox* returns() const { return m_returns; }
    QCheckBox* detailed() const { return m_detailed; }

private:
    QComboBox* m_returns = nullptr;
    QCheckBox* m_detailed = nullptr;
};

} // namespace telvo::inventory
