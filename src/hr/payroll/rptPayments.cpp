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

const char* const kDesign = R"(<report name="dsrPayments" title="Loan / Advance Details">
  <page size="A4" orientation="portrait" margins="10"/>
  <font family="Noto Sans" size="9"/>
  <sort column="MY_DATE"/>
  <reportheader height="22">
    <textobject name="txtFirmName" x="0" y="0" w="190" h="8" align="center" size="13" bold="true">FIRM</textobject>
    <text x="0" y="8" w="190" h="7" align="center" size="11" bold="true" underline="true">LOAN / ADVANCE DETAILS</text>
    <text x="50" y="15" w="20" h="6">From :</text>
    <textobject name="txtFrom" x="70" y="15" w="30" h="6">All dates</textobject>
    <text x="105" y="15" w="10" h="6">To :</text>
    <textobject name="txtTo" x="115" y="15" w="30" h="6"></textobject>
  </reportheader>
  <pageheader height="8">
    <text x="0" y="1" w="60" h="6" bold="true">Name</text>
    <text x="60" y="1" w="30" h="6" bold="true">Month</text>
    <text x="90" y="1" w="25" h="6" bold="true">Date</text>
    <text x="115" y="1" w="25" h="6" bold="true" align="right">Advance</text>
    <text x="145" y="1" w="45" h="6" bold="true">Remark</text>
    <line x1="0" y1="7.5" x2="190" y2="7.5" width="0.3"/>
  </pageheader>
  <detail height="6">
    <field column="NAME" x="0" y="0" w="60" h="6"/>
    <field column="MONTH_YEAR" x="60" y="0" w="30" h="6"/>
    <field column="MY_DATE" format="date" x="90" y="0" w="25" h="6"/>
    <field column="OTHERSADV" format="money" x="115" y="0" w="25" h="6" align="right"/>
    <field column="REMARK" x="145" y="0" w="45" h="6"/>
  </detail>
  <reportfooter height="9">
    <line x1="0" y1="1" x2="190" y2="1" width="0.3"/>
    <count x="0" y="2" w="60" h="6" prefix="Payments: " bold="true"/>
    <sum column="OTHERSADV" format="money" x="115" y="2" w="25" h="6" align="right" bold="true"/>
  </reportfooter>
  <pagefooter height="7">
    <pageno x="0" y="1" w="190" h="5" align="right">Page {page} of {pages}</pageno>
  </pagefooter>
</report>)";

QString slashDate(const QDate& d) {
    return QLocale(QLocale::English).toString(d, QStringLiteral("dd/MMM/yyyy"));
}

} // namespace

void registerPaymentsDesign() {
    report::ReportLayout::registerBuiltInXml(QStringLiteral("dsrPayments"), QString::fromUtf8(kDesign));
}

report::ReportQuery rptPayments::query(const QDate& from, const QDate& to) {
    report::ReportQuery q{
        QStringLiteral("SELECT EMPLOYEE_MASTER.NAME, PAYMENTS.MONTH_YEAR, PAYMENTS.MY_DATE, "
                       "PAYMENTS.OTHERSADV, PAYMENTS.REMARK FROM EMPLOYEE_MASTER INNER JOIN "
                       "PAYMENTS ON EMPLOYEE_MASTER.SNO = PAYMENTS.SNO"),
        {},
        QString()};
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
    connect(m_from, &QDateEdit::dateChanged, this, [this] { periodChanged(); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { periodChanged(); });
}

void rptPayments::periodChanged() {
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
