/*
 * Lists the payments to employees in the viewer of the base class, at first all of them and later
 * those of a period. The static query builds the statement, with a date condition only when it is
 * given two valid dates. A change of either date goes through periodChanged, which checks the
 * order of the dates and then calls GetReport to set the period texts and show the rows.
 */
#include "hr/payroll/rptPayments.h"

#include "platform/core/MessageService.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/DateEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace telvo::hr {

namespace {

// The English locale is fixed so that the month name does not follow the system language: 5 March
// 2024 is always 05/Mar/2024.
QString slashDate(const QDate& d) {
    return QLocale(QLocale::English).toString(d, QStringLiteral("dd/MMM/yyyy"));
}

} // namespace

report::ReportQuery rptPayments::query(const QDate& from, const QDate& to) {
    report::ReportQuery q{
        QStringLiteral("SELECT EMPLOYEE_MASTER.NAME, PAYMENTS.MONTH_YEAR, PAYMENTS.MY_DATE, "
                       "PAYMENTS.OTHERSADV, PAYMENTS.REMARK FROM EMPLOYEE_MASTER INNER JOIN "
                       "PAYMENTS ON EMPLOYEE_MASTER.SNO = PAYMENTS.SNO"),
        {},
        QString()};
    // Default arguments are invalid dates, so query() has no WHERE. BETWEEN includes both ends;
    // equal dates select that one day.
    if (from.isValid() && to.isValid()) {
        q.sql += QStringLiteral(" WHERE PAYMENTS.MY_DATE BETWEEN :from AND :to");
        q.binds[QStringLiteral(":from")] = from;
        q.binds[QStringLiteral(":to")] = to;
    }
    return q;
}

rptPayments::rptPayments(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptPayments"), QStringLiteral("Payments..."),
                           QStringLiteral("dsrPayments"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_from = new ui::DateEdit(QDate::currentDate(), f);
    m_from->setObjectName(QStringLiteral("dtpFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), f);
    m_to->setObjectName(QStringLiteral("DTPTo"));
    g->addWidget(new QLabel(QStringLiteral("Date From :"), f), 0, 0);
    g->addWidget(m_from, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Date To :"), f), 0, 2);
    g->addWidget(m_to, 0, 3);
    g->addWidget(reportButton(), 0, 4);
    g->setColumnStretch(5, 1);
    // Opening lists every payment, whatever its date.
    showQuery(query());
    // Connected last, so nothing done while the screen is being set up reaches periodChanged.
    connect(m_from, &QDateEdit::dateChanged, this, [this] { periodChanged(); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { periodChanged(); });
}

void rptPayments::periodChanged() {
    // Equal dates pass, as a period of one day.
    if (m_from->date() > m_to->date()) {
        messages().show(QStringLiteral("Date range is Invalid"), QStringLiteral("SYS Error 1007"),
                        MessageService::Icon::Critical);
        return;
    }
    GetReport();
}

void rptPayments::GetReport() {
    setViewText(QStringLiteral("txtFrom"), slashDate(m_from->date()));
    setViewText(QStringLiteral("txtTo"), slashDate(m_to->date()));
    showQuery(query(m_from->date(), m_to->date()));
}

} // namespace telvo::hr
