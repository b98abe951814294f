#include "hr/payroll/rptPaybill.h"

#include "accounts/PostingWriter.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace telvo::hr {

namespace {

const char* const kPaybill = R"(<report name="rptPaybill" title="Pay Bill">
  <page size="A4" orientation="landscape" margins="8"/>
  <font family="Noto Sans" size="7"/>
  <sort column="NAME"/>
  <reportheader height="16">
    <field column="FIRM_NAME" x="0" y="0" w="281" h="8" align="center" size="13" bold="true"/>
    <field x="0" y="8" w="281" h="7" align="center" size="10" bold="true">PAY BILL FOR THE MONTH OF {MONTH_YEAR}</field>
  </reportheader>
  <pageheader height="8">
    <text x="0" y="1" w="10" h="6" bold="true">No</text>
    <text x="10" y="1" w="45" h="6" bold="true">Name</text>
    <text x="55" y="1" w="30" h="6" bold="true">Designation</text>
    <text x="85" y="1" w="10" h="6" bold="true" align="right">Days</text>
    <text x="95" y="1" w="12" h="6" bold="true" align="right">Paid</text>
    <text x="107" y="1" w="18" h="6" bold="true" align="right">Basic</text>
    <text x="125" y="1" w="16" h="6" bold="true" align="right">HRA</text>
    <text x="141" y="1" w="16" h="6" bold="true" align="right">CA</text>
    <text x="157" y="1" w="16" h="6" bold="true" align="right">Others</text>
    <text x="173" y="1" w="20" h="6" bold="true" align="right">Earned</text>
    <text x="193" y="1" w="16" h="6" bold="true" align="right">PF</text>
    <text x="209" y="1" w="16" h="6" bold="true" align="right">Advance</text>
    <text x="225" y="1" w="16" h="6" bold="true" align="right">I Tax</text>
    <text x="241" y="1" w="18" h="6" bold="true" align="right">Deduction</text>
    <text x="259" y="1" w="22" h="6" bold="true" align="right">Net Pay</text>
    <line x1="0" y1="7.5" x2="281" y2="7.5" width="0.3"/>
  </pageheader>
  <detail height="5">
    <field column="EMP_ID" format="number" decimals="0" x="0" y="0" w="10" h="5"/>
    <field column="NAME" x="10" y="0" w="45" h="5"/>
    <field column="DESIG_NAME" x="55" y="0" w="30" h="5"/>
    <field column="Absent" format="number" decimals="0" x="85" y="0" w="10" h="5" align="right"/>
    <field column="DAYS_PAID" x="95" y="0" w="12" h="5" align="right"/>
    <field column="BASIC_PAY_NEW" format="money" x="107" y="0" w="18" h="5" align="right"/>
    <field column="HRA_NEW" format="money" x="125" y="0" w="16" h="5" align="right"/>
    <field column="CA_NEW" format="money" x="141" y="0" w="16" h="5" align="right"/>
    <field column="OTHERS_NEW" format="money" x="157" y="0" w="16" h="5" align="right"/>
    <field column="TOTAL_NEW" format="money" x="173" y="0" w="20" h="5" align="right"/>
    <field column="EPF_CON" format="money" x="193" y="0" w="16" h="5" align="right"/>
    <field column="HBA_REC" format="money" x="209" y="0" w="16" h="5" align="right"/>
    <field column="I_TAX" format="money" x="225" y="0" w="16" h="5" align="right"/>
    <field column="DEDUCTION" format="money" x="241" y="0" w="18" h="5" align="right"/>
    <field column="GROSS_NEW" format="money" x="259" y="0" w="22" h="5" align="right" bold="true"/>
  </detail>
  <reportfooter height="16">
    <line x1="0" y1="1" x2="281" y2="1" width="0.3"/>
    <count x="0" y="2" w="50" h="5" prefix="Employees: " bold="true"/>
    <sum column="TOTAL_NEW" format="money" x="173" y="2" w="20" h="5" align="right" bold="true"/>
    <sum column="EPF_CON" format="money" x="193" y="2" w="16" h="5" align="right" bold="true"/>
    <sum column="HBA_REC" format="money" x="209" y="2" w="16" h="5" align="right" bold="true"/>
    <sum column="I_TAX" format="money" x="225" y="2" w="16" h="5" align="right" bold="true"/>
    <sum column="DEDUCTION" format="money" x="241" y="2" w="18" h="5" align="right" bold="true"/>
    <sum column="GROSS_NEW" format="money" x="259" y="2" w="22" h="5" align="right" bold="true"/>
    <text x="0" y="10" w="60" h="5">Prepared by</text>
    <text x="221" y="10" w="60" h="5" align="right">Authorised Signatory</text>
  </reportfooter>
  <pagefooter height="6">
    <pageno x="0" y="1" w="281" h="4" align="right">Page {page} of {pages}</pageno>
  </pagefooter>
</report>)";

const char* const kPayslip = R"(<report name="rptPayslip" title="Pay Slips">
  <page size="A4" orientation="portrait" margins="10"/>
  <font family="Noto Sans" size="9"/>
  <sort column="NAME"/>
  <cards across="1" down="3" width="190"/>
  <detail height="90">
    <box x="0" y="0" w="190" h="86" width="0.3"/>
    <field column="FIRM_NAME" x="0" y="2" w="190" h="7" align="center" size="12" bold="true"/>
    <field x="0" y="9" w="190" h="6" align="center" bold="true" underline="true">PAY SLIP FOR {MONTH_YEAR}</field>
    <field x="4" y="17" w="90" h="6">Name : {NAME}</field>
    <field x="100" y="17" w="86" h="6">Emp No : {EMP_ID:number}</field>
    <field x="4" y="23" w="90" h="6">Designation : {DESIG_NAME}</field>
    <field x="100" y="23" w="86" h="6">Department : {EMP_GROUP_NAME}</field>
    <field x="4" y="29" w="90" h="6">Bank A/c : {BANK_ACCOUNT}</field>
    <field x="100" y="29" w="86" h="6">Days : {Absent:number}   Paid : {DAYS_PAID}</field>
    <line x1="0" y1="36" x2="190" y2="36" width="0.2"/>
    <text x="4" y="37" w="90" h="6" bold="true">Earnings</text>
    <text x="100" y="37" w="86" h="6" bold="true">Deductions</text>
    <text list="earnings" x="4" y="43" w="50" h="6">Basic</text>
    <field list="earnings" column="BASIC_PAY_NEW" format="money" x="60" y="43" w="30" h="6" align="right"/>
    <text list="earnings" x="4" y="49" w="50" h="6">HRA</text>
    <field list="earnings" column="HRA_NEW" format="money" x="60" y="49" w="30" h="6" align="right"/>
    <text list="earnings" x="4" y="55" w="50" h="6">CA</text>
    <field list="earnings" column="CA_NEW" format="money" x="60" y="55" w="30" h="6" align="right"/>
    <text list="earnings" x="4" y="61" w="50" h="6">Reward, OT pay and advance</text>
    <field list="earnings" column="OTHERS_NEW" format="money" x="60" y="61" w="30" h="6" align="right"/>
    <text list="deductions" x="100" y="43" w="50" h="6">Provident fund</text>
    <field list="deductions" column="EPF_CON" format="money" x="150" y="43" w="30" h="6" align="right"/>
    <text list="deductions" x="100" y="49" w="50" h="6">Advance recovered</text>
    <field list="deductions" column="HBA_REC" format="money" x="150" y="49" w="30" h="6" align="right"/>
    <text list="deductions" x="100" y="55" w="50" h="6">Income tax</text>
    <field list="deductions" column="I_TAX" format="money" x="150" y="55" w="30" h="6" align="right"/>
    <text list="deductions" x="100" y="61" w="50" h="6">Penalty</text>
    <field list="deductions" column="PENALTY" format="money" x="150" y="61" w="30" h="6" align="right"/>
    <line x1="0" y1="68" x2="190" y2="68" width="0.2"/>
    <text x="4" y="69" w="50" h="6" bold="true">Total earned</text>
    <field column="TOTAL_NEW" format="money" x="60" y="69" w="30" h="6" align="right" bold="true"/>
    <text x="100" y="69" w="50" h="6" bold="true">Total deductions</text>
    <field column="DEDUCTION" format="money" x="150" y="69" w="30" h="6" align="right" bold="true"/>
    <text x="4" y="77" w="50" h="7" bold="true" size="11">Net pay</text>
    <field column="GROSS_NEW" format="money" x="60" y="77" w="30" h="7" align="right" bold="true" size="11"/>
    <text x="120" y="78" w="66" h="6" align="right">Signature</text>
  </detail>
</report>)";

QString monthText(const QDate& d) {
    return accounts::PostingWriter::monthYearText(d);
}

} // namespace

void registerPaybillDesigns() {
    report::ReportLayout::registerBuiltInXml(QStringLiteral("rptPaybill"), QString::fromUtf8(kPaybill));
    report::ReportLayout::registerBuiltInXml(QStringLiteral("rptPayslip"), QString::fromUtf8(kPayslip));
}

std::optional<report::ReportQuery> paybillQuery(const PaybillCriteria& c) {
    using S = PaybillCriteria::Scope;
    if (c.scope != S::Month && c.key <= 0)
        return std::nullopt;
    report::ReportQuery q;
    q.sql = QStringLiteral(
        "SELECT EMPLOYEE_MASTER.EMP_ID, EMPLOYEE_MASTER.NAME, EMPLOYEE_MASTER.FATHER_NAME, "
        "EMPLOYEE_MASTER.ADDRESS, "
        "EMPLOYEE_MASTER.PHONE_NO, EMPLOYEE_MASTER.BASIC_ACTUAL, EMPLOYEE_MASTER.TOTAL_ACTUAL, "
        "EMPLOYEE_MASTER.PHOTO, EMPLOYEE_MASTER.PHOTO_LEN, EMPLOYEE_MASTER.BANK_ACCOUNT, "
        "EMPLOYEE_MASTER.PAN_GIR_NUMBER, "
        "EMPLOYEE_MASTER.STATUS, RECRUITMENT_MASTER.RECRUITEMENT_TYPE, EMPLOYEE_GROUP_MASTER.EMP_GROUP, "
        "EMPLOYEE_GROUP_MASTER.EMP_GROUP_NAME, CITY_MASTER.CITY_NAME, DESIGNATION_MASTER.DESIG_NAME, "
        "UNIVERSITY_MASTER.FIRM_NAME, UNIVERSITY_MASTER.FIRM_ADDRESS1, UNIVERSITY_MASTER.FIRM_ADDRESS2, "
        "UNIVERSITY_MASTER.FIRM_PHONE1, UNIVERSITY_MASTER.FIRM_PHONE2, UNIVERSITY_MASTER.PHOTO1, "
        "UNIVERSITY_MASTER.PHOTO_LEN1, "
        "MONTHLY_DETAIL.*, MONTHLY_DETAIL.REWARD_NEW + MONTHLY_DETAIL.OTHER_PAY_NEW + "
        "MONTHLY_DETAIL.OTHER_ADV_NEW "
        "AS OTHERS_NEW "
        "FROM MONTHLY_DETAIL INNER JOIN EMPLOYEE_MASTER ON EMPLOYEE_MASTER.SNO = MONTHLY_DETAIL.SNO "
        "INNER JOIN UNIVERSITY_MASTER ON UNIVERSITY_MASTER.UNIVERSITY_ID = EMPLOYEE_MASTER.UNIVERSITY_ID "
        "LEFT JOIN CITY_MASTER ON CITY_MASTER.CITY_ID = EMPLOYEE_MASTER.CITY_ID "
        "LEFT JOIN DESIGNATION_MASTER ON DESIGNATION_MASTER.DESIG_ID = EMPLOYEE_MASTER.DESIG_ID "
        "LEFT JOIN EMPLOYEE_GROUP_MASTER ON EMPLOYEE_GROUP_MASTER.EMP_GROUP_ID = "
        "EMPLOYEE_MASTER.EMP_GROUP_ID "
        "LEFT JOIN RECRUITMENT_MASTER ON RECRUITMENT_MASTER.RECR_ID = EMPLOYEE_MASTER.RECR_ID "
        "WHERE MONTHLY_DETAIL.MONTH_YEAR = :month");
    q.binds[QStringLiteral(":month")] = monthText(c.month);
    if (c.firmId) {
        q.sql += QStringLiteral(" AND EMPLOYEE_MASTER.UNIVERSITY_ID = :firm");
        q.binds[QStringLiteral(":firm")] = *c.firmId;
    }
    const QVariant key = QVariant::fromValue<qlonglong>(c.key);
    if (c.scope == S::Employee) {
        q.sql += QStringLiteral(" AND MONTHLY_DETAIL.SNO = :key");
        q.binds[QStringLiteral(":key")] = key;
    } else if (c.scope == S::Recruitment) {
        q.sql += QStringLiteral(" AND EMPLOYEE_MASTER.RECR_ID = :key");
        q.binds[QStringLiteral(":key")] = key;
    } else if (c.scope == S::Designation) {
        q.sql += QStringLiteral(" AND EMPLOYEE_MASTER.DESIG_ID = :key");
        q.binds[QStringLiteral(":key")] = key;
    }
    return q;
}

report::Report paybillReport(const QString& layout, const report::ReportQuery& q) {
    report::Report r(report::ReportLayout::load(layout));
    report::RowSet raw = report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds);
    // The days paid as a number of days (they are kept in millionths).
    QStringList columns = raw.columns();
    columns << QStringLiteral("DAYS_PAID");
    const int paid = raw.columnIndex(QStringLiteral("ABSENT_NEW"));
    std::vector<QVariant> cells;
    for (int row = 0; row < raw.rowCount(); ++row) {
        for (int c = 0; c < raw.columnCount(); ++c)
            cells.push_back(raw.at(row, c));
        const qint64 m = raw.at(row, paid).toLongLong();
        QString t = QString::number(m / 1000000);
        if (m % 1000000) {
            QString f = QStringLiteral("%1").arg(qAbs(m % 1000000), 6, 10, QLatin1Char('0'));
            while (f.endsWith(QLatin1Char('0')))
                f.chop(1);
            t += QLatin1Char('.') + f;
        }
        cells.push_back(t);
    }
    r.setRows(report::RowSet(columns, std::move(cells)));
    return r;
}

rptPaybill::rptPaybill(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rptPaybill"));
    setWindowTitle(QStringLiteral("Salary Report..."));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(frame);
    auto option = [frame](const char* name, const QString& text) {
        auto* o = new QRadioButton(text, frame);
        o->setObjectName(QLatin1String(name));
        return o;
    };
    auto combo = [frame](const char* name) {
        auto* c = new QComboBox(frame);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    m_optMonth = option("OptMonth", QStringLiteral("Monthwise"));
    m_month = new ui::DateEdit(QDate::currentDate(), frame);
    m_month->setObjectName(QStringLiteral("DTPicker1"));
    m_optEmployee = option("OptEmployee", QStringLiteral("Employeewise"));
    m_employee = combo("CboEmployee");
    m_optRecruitment = option("optRecruitment", QStringLiteral("Recruitmentwise"));
    m_recruitment = combo("cboRecruitment");
    m_optDesignation = option("optDesignation", QStringLiteral("Designationwise"));
    m_designation = combo("cboDesignation");
    int row = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_optMonth, m_month, m_optEmployee, m_employee, m_optRecruitment,
                                         m_recruitment, m_optDesignation, m_designation})
        g->addWidget(w, row++, 0, 1, 2);
    auto* paybill = new QPushButton(QStringLiteral("Paybill"), frame);
    paybill->setObjectName(QStringLiteral("cmdPaybill"));
    auto* payslip = new QPushButton(QStringLiteral("Payslip"), frame);
    payslip->setObjectName(QStringLiteral("cmdPayslip"));
    g->addWidget(paybill, row, 0);
    g->addWidget(payslip, row, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    m_optMonth->setChecked(true);
    connect(paybill, &QPushButton::clicked, this, [this] { print(QStringLiteral("rptPaybill")); });
    connect(payslip, &QPushButton::clicked, this, [this] { print(QStringLiteral("rptPayslip")); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    const bool firmOnly = session().firmScopeMode == 1;
    ui::fillCombo(m_employee,
                  QStringLiteral("SELECT SNO, NAME FROM EMPLOYEE_MASTER WHERE UPPER(STATUS) = 'YES'") +
                      (firmOnly ? QStringLiteral(" AND UNIVERSITY_ID = :firm") : QString()) +
                      QStringLiteral(" ORDER BY NAME"),
                  firmOnly ? QVariantMap{{QStringLiteral(":firm"), session().currentFirmId}} : QVariantMap{},
                  QStringLiteral("NAME"), QStringLiteral("SNO"));
    ui::fillCombo(m_recruitment,
                  QStringLiteral(
                      "SELECT RECR_ID, RECRUITEMENT_TYPE FROM RECRUITMENT_MASTER ORDER BY RECRUITEMENT_TYPE"),
                  {}, QStringLiteral("RECRUITEMENT_TYPE"), QStringLiteral("RECR_ID"));
    ui::fillCombo(m_designation,
                  QStringLiteral("SELECT DESIG_ID, DESIG_NAME FROM DESIGNATION_MASTER ORDER BY DESIG_NAME"),
                  {}, QStringLiteral("DESIG_NAME"), QStringLiteral("DESIG_ID"));
    for (QComboBox* c : {m_employee, m_recruitment, m_designation})
        c->setCurrentIndex(-1);
}

PaybillCriteria rptPaybill::criteria() const {
    using S = PaybillCriteria::Scope;
    PaybillCriteria c;
    c.month = m_month->date();
    QComboBox* list = nullptr;
    if (m_optEmployee->isChecked()) {
        c.scope = S::Employee;
        list = m_employee;
    } else if (m_optRecruitment->isChecked()) {
        c.scope = S::Recruitment;
        list = m_recruitment;
    } else if (m_optDesignation->isChecked()) {
        c.scope = S::Designation;
        list = m_designation;
    }
    if (list && ui::comboHasSelection(list))
        c.key = ui::comboKey(list);
    if (session().firmScopeMode == 1)
        c.firmId = session().currentFirmId;
    return c;
}

std::optional<report::Report> rptPaybill::build(const QString& layout) {
    const PaybillCriteria c = criteria();
    const auto q = paybillQuery(c);
    if (!q) {
        const QString what = c.scope == PaybillCriteria::Scope::Employee ? QStringLiteral("an Employee")
                             : c.scope == PaybillCriteria::Scope::Recruitment
                                 ? QStringLiteral("a Recruitment Type")
                                 : QStringLiteral("a Designation");
        messages().show(QStringLiteral("Please select %1...").arg(what), windowTitle(),
                        MessageService::Icon::Information);
        return std::nullopt;
    }
    return paybillReport(layout, *q);
}

void rptPaybill::print(const QString& layout) {
    try {
        auto r = build(layout);
        if (r)
            report::showReport(*r, this);
    } catch (const db::DbError& e) {
        messages().show(e.description(), QString::number(e.number()), MessageService::Icon::Critical);
    } catch (const std::exception& e) {
        messages().show(QString::fromUtf8(e.what()), windowTitle(), MessageService::Icon::Critical);
    }
}

} // namespace telvo::hr
