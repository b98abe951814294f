#pragma once
#include "frontoffice/FrontOfficeReports.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace telvo::report {
class Report;
class ReportView;
} // namespace telvo::report
namespace telvo::ui {
class DateEdit;
}

namespace telvo::frontoffice {

// The frame of the front-office report screens: the strip of criteria
// (Frame1) with its "Show" button (cmdReport) above the screen's own viewer
// (CRViewer1) at 85 per cent. A failed query is reported and the previous
// report stays; the screen maximises itself when activated.
class ReportScreen : public QWidget {
    Q_OBJECT
public:
    ReportScreen(const QString& windowName, const QString& caption, QWidget* parent = nullptr);
    ~ReportScreen() override;

    virtual void GetReport() = 0;
    // The texts of the report on view (empty before the first).
    QStringList shownTexts() const;
    int shownRows() const { return m_rows; }
    report::ReportView* viewer() const { return m_view; }

protected:
    QGroupBox* criteria() const { return m_frame; }
    QPushButton* reportButton() const { return m_show; }
    bool showQuery(const ReportQuery& q);
    void refuse(const QString& message);
    // "Invalid Date Range..." whenever the first date passes the last.
    void watchDates(ui::DateEdit* from, ui::DateEdit* to);
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QGroupBox* m_frame = nullptr;
    QPushButton* m_show = nullptr;
    report::ReportView* m_view = nullptr;
    std::unique_ptr<report::Report> m_report;
    int m_rows = 0;
};

// "Enquiry Report..." (rptEnquiry) and its twin "Enquiry Form..." (rptEnquiryForm).
class rptEnquiry : public ReportScreen {
    Q_OBJECT
public:
    explicit rptEnquiry(bool forms, QWidget* parent = nullptr);
    void GetReport() override;
    EnquiryCriteria criteriaNow() const;

private:
    bool m_forms;
    ui::DateEdit *m_from = nullptr, *m_to = nullptr;
    QListWidget* m_status = nullptr;
    QRadioButton *m_detail = nullptr, *m_bySession = nullptr, *m_byCourse = nullptr;
    QComboBox *m_session = nullptr, *m_course = nullptr;
    QCheckBox* m_paid = nullptr;
};

// "Daily FollowUp Report..." (rptFollowUp) and its twin (rptFollowUpDetail).
class rptFollowUp : public ReportScreen {
    Q_OBJECT
public:
    explicit rptFollowUp(bool details, QWidget* parent = nullptr);
    void GetReport() override;

private:
    bool m_details;
    ui::DateEdit* m_day = nullptr;
};

// "Enquiry Collection..." (rptEnquiryCollection).
class rptEnquiryCollection : public ReportScreen {
    Q_OBJECT
public:
    explicit rptEnquiryCollection(QWidget* parent = nullptr);
    void GetReport() override;

private:
    ui::DateEdit *m_from = nullptr, *m_to = nullptr;
};

// "Enquiry Receipt ..." (rptEnquiryReceipt): a saved receipt shown again to print.
class rptEnquiryReceipt : public ReportScreen {
    Q_OBJECT
public:
    explicit rptEnquiryReceipt(QWidget* parent = nullptr);
    void GetReport() override;

private:
    QComboBox* m_vno = nullptr;
};

} // namespace telvo::frontoffice
