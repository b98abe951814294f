#pragma once
#include "platform/report/PageModel.h"

#include <QDialog>
#include <memory>

class QPushButton;

namespace telvo::report {

class ReportView;

// The report window: a report in its viewer at 100 per cent, with Print, Save
// as PDF and Close. Each report opens a fresh window, which is deleted when closed.
class frmReport : public QDialog {
    Q_OBJECT
public:
    explicit frmReport(QWidget* parent = nullptr);

    // Binds a laid-out report to the viewer; does not show the window.
    void getReport(std::shared_ptr<const Document> doc);
    ReportView* viewer() const { return m_view; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    ReportView* m_view = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_pdf = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace telvo::report
