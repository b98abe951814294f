#pragma once
#include "platform/report/ReportQuery.h"
#include "platform/ui/ReportCriteriaScreen.h"

class QKeyEvent;

namespace telvo::feecards {

// The two report windows over the work table FEE_CARD: the due-as-on report
// (one record per enrolment, the 48 month sums over its heads) and the
// monthly fee ledger (one record per enrolment and head, grouped by class and
// student). Each month shows what was paid, refunded, exempted and due, and
// the balance due - paid + refund - exempt, as on the fee cards.
class DueReportWindow : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    enum class Kind { DueAson, LedgerMonthly };
    DueReportWindow(Kind kind, const QString& title, QWidget* parent = nullptr);

    static QString windowName(Kind kind);
    // The window's query over FEE_CARD.
    static report::ReportQuery query(Kind kind, const QString& title);

    // Reads the work table again under the title; a failed query keeps the
    // rows on view.
    void reload(const QString& title);
    void GetReport() override { reload(m_title); }
    const QString& title() const { return m_title; }

protected:
    void keyPressEvent(QKeyEvent* e) override; // Esc closes, as Cancel does

private:
    Kind m_kind;
    QString m_title;
};

// Shows the window of the kind with the work table's rows under the title: a
// window already open is loaded again with them and brought forward.
DueReportWindow* showDueReport(DueReportWindow::Kind kind, const QString& title);

} // namespace telvo::feecards
