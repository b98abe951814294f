#pragma once
#include "platform/report/ReportQuery.h"
#include "platform/ui/ReportCriteriaScreen.h"

#include <QDate>
#include <QList>

class QComboBox;
class QListWidget;
class QRadioButton;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::fees {

// What the fee exemption report covers: a period, the firms ticked (none: every
// firm) and all students, one class, one section or one student.
struct ExemptionReportCriteria {
    enum class Scope { Detail, Class, Section, Student };
    QDate from, to;
    QList<qint64> firms;
    Scope scope = Scope::Detail;
    qint64 key = 0;    // the class, section or student picked
    QString scopeText; // its text in the title
};

// The report's query, one row per exemption voucher of the period, and its title.
report::ReportQuery feesExemptionQuery(const ExemptionReportCriteria& c);

// "Fee Exemption...": the exemption vouchers of a period in the screen's viewer.
class rptFeesExemption : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptFeesExemption(QWidget* parent = nullptr);
    void GetReport() override;
    ExemptionReportCriteria criteriaNow() const;

private:
    void fillSections();

    QListWidget* m_firms = nullptr;
    QRadioButton *m_optDetailed = nullptr, *m_optCourse = nullptr, *m_optSemester = nullptr,
                 *m_optStudent = nullptr;
    QComboBox *m_cboCourse = nullptr, *m_cboSemester = nullptr, *m_cboStudent = nullptr;
    ui::DateEdit *m_from = nullptr, *m_to = nullptr;
};

} // namespace telvo::fees
