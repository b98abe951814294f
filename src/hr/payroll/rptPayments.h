#pragma once
#include "platform/ui/ReportCriteriaScreen.h"

namespace telvo::hr {

// The other advances (OTHERSADV) paid to employees of every firm in a period
// of payment dates, in the screen's own viewer. Opening lists every payment;
// a change of either date shows the period, a first date after the last is
// refused ("Date range is Invalid") and the report on view stays.
class rptPayments : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptPayments(QWidget* parent = nullptr);
    void GetReport() override;
    // A change of either date.
    void periodChanged();

    // The statement of a period; no period: every payment.
    static report::ReportQuery query(const QDate& from = {}, const QDate& to = {});

private:
    ui::DateEdit* m_from;
    ui::DateEdit* m_to;
};

} // namespace telvo::hr
