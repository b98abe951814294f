#pragma once
#include "frontoffice/FrontOfficeReports.h"
#include "platform/ui/ReportCriteriaScreen.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace telvo::frontoffice {

// The front-office report screens on the shared criteria frame: a query of
// FrontOfficeReports is shown with its texts; Esc closes the screen.
class FrontOfficeReport : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    using ui::ReportCriteriaScreen::ReportCriteriaScreen;

protected:
    bool showReport(const ReportQuery& q);
    // Esc closes the screen, wherever the focus is on it.
    void closeOnEscape();
    void keyPressEvent(QKeyEvent* e) override;
};

// "Enquiry Report..." (rptEnquiry) and its twin "Enquiry Form..." (rptEnquiryForm).
class rptEnquiry : public FrontOfficeReport {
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
class rptFollowUp : public FrontOfficeReport {
    Q_OBJECT
public:
    explicit rptFollowUp(bool details, QWidget* parent = nullptr);
    void GetReport() override;

private:
    bool m_details;
    ui::DateEdit* m_day = nullptr;
};

// "Enquiry Collection..." (rptEnquiryCollection).
class rptEnquiryCollection : public FrontOfficeReport {
    Q_OBJECT
public:
    explicit rptEnquiryCollection(QWidget* parent = nullptr);
    void GetReport() override;

private:
    ui::DateEdit *m_from = nullptr, *m_to = nullptr;
};

// "Enquiry Receipt ..." (rptEnquiryReceipt): a saved receipt shown again to print.
class rptEnquiryReceipt : public FrontOfficeReport {
    Q_OBJECT
public:
    explicit rptEnquiryReceipt(QWidget* parent = nullptr);
    void GetReport() override;

private:
    QComboBox* m_vno = nullptr;
};

} // namespace telvo::frontoffice
