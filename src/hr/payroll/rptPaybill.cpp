/*
 * Prints the stored salary rows of one month as a pay bill or as pay slips. A button hands a
 * layout name to print, which calls build; build reads the screen through criteria, has
 * paybillQuery turn the criteria into a statement with its binds, and passes that to
 * paybillReport, which runs it and binds the rows to the layout. A choice that needs an entry and
 * has none travels as key 0: paybillQuery answers it with nullopt and build turns that into a
 * message. Exceptions thrown on the way are caught in print alone, so another caller of build has
 * to expect them.
 */
#include "hr/payroll/rptPaybill.h"

#include "accounts/PostingWriter.h"
#include "hr/HrReports.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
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

// The month is compared as text, so the bound value must be spelled exactly like the stored
// MONTH_YEAR; the formatter is therefore the one of the posting code.
QString monthText(const QDate& d) {
    return accounts::PostingWriter::monthYearText(d);
}

} // namespace

// Only builds the statement, nothing is run here. The fixed part selects by month; firm and scope
// can each add one AND clause. A clause and its bind are added in the same branch, so that
// statement and binds stay in step.
std::optional<report::ReportQuery> paybillQuery(const PaybillCriteria& c) {
    using S = PaybillCriteria::Scope;
    // Month needs no key. For the other scopes a key of 0 means that nothing was picked, and the
    // caller is told so before any SQL is put together.
    if (c.scope != S::Month && c.key <= 0)
        return std::nullopt;
    report::ReportQuery q;
    // Name, designation, group and firm come from the employee's master record as it is now, not
    // from the salary row: a reprint of an old month shows today's designation. Employee and firm
    // are inner joins, so a salary row is listed only when both exist.
    q.sql = QStringLiteral(
        "SELECT EMPLOYEE_MASTER.EMP_ID, EMPLOYEE_MASTER.NAME, EMPLOYEE_MASTER.FATHER_NAME, "
        "EMPLOYEE_MASTER.ADDRESS, "
        "EMPLOYEE_MASTER.PHONE_NO, EMPLOYEE_MASTER.BASIC_ACTUAL, EMPLOYEE_MASTER.TOTAL_ACTUAL, "
        "EMPLOYEE_MASTER.UNIVERSITY_ID, EMPLOYEE_MASTER.BANK_ACCOUNT, "
        "EMPLOYEE_MASTER.PAN_GIR_NUMBER, "
        "EMPLOYEE_MASTER.STATUS, RECRUITMENT_MASTER.RECRUITEMENT_TYPE, EMPLOYEE_GROUP_MASTER.EMP_GROUP, "
        "EMPLOYEE_GROUP_MASTER.EMP_GROUP_NAME, CITY_MASTER.CITY_NAME, DESIGNATION_MASTER.DESIG_NAME, "
        "UNIVERSITY_MASTER.FIRM_NAME, UNIVERSITY_MASTER.FIRM_ADDRESS1, UNIVERSITY_MASTER.FIRM_ADDRESS2, "
        "UNIVERSITY_MASTER.FIRM_PHONE1, UNIVERSITY_MASTER.FIRM_PHONE2, "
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
    // The rows carry the employee's and the firm's keys; a layout that prints
    // the photo or the logo has each read once for the print.
    q.pictures = {employeePhoto(report::PictureLength::Whole),
                  report::firmLogo(QStringLiteral("PHOTO1"), report::PictureLength::Whole)};
    if (c.firmId) {
        q.sql += QStringLiteral(" AND EMPLOYEE_MASTER.UNIVERSITY_ID = :firm");
        q.binds[QStringLiteral(":firm")] = *c.firmId;
    }
    // The three narrower scopes share the placeholder :key and differ only in the column it is
    // compared with; for Month the value stays unused.
    const QVariant key = db::bigint(c.key);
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

// Runs the statement, copies the rows into a wider set with the computed column DAYS_PAID, and
// gives rows and pictures to the loaded layout. A month without salary rows yields a report with
// no rows, not an error.
report::Report paybillReport(const QString& layout, const report::ReportQuery& q) {
    report::Report r(report::ReportLayout::load(layout));
    report::RowSet raw = report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds);
    // The days paid as a number of days (they are kept in millionths).
    QStringList columns = raw.columns();
    // The new column is named last because its value is appended after the copied ones in each
    // row; the two orders must agree.
    columns << QStringLiteral("DAYS_PAID");
    // The days paid are read from the column ABSENT_NEW.
    const int paid = raw.columnIndex(QStringLiteral("ABSENT_NEW"));
    report::RowSetBuilder out(raw, columns);
    for (int row = 0; row < raw.rowCount(); ++row) {
        out.copyRow(row);
        const qint64 m = raw.at(row, paid).toLongLong();
        QString t = QString::number(m / 1000000);
        // Whole days get no decimal point. Otherwise the remainder is padded to six digits before
        // its trailing zeros go: 26500000 gives 26 and "500000", printed as 26.5, and 1050000
        // gives 1 and "050000", printed as 1.05. Without the padding the second would read 1.5.
        if (m % 1000000) {
            QString f = QStringLiteral("%1").arg(qAbs(m % 1000000), 6, 10, QLatin1Char('0'));
            // The remainder is not zero here, so a digit other than 0 is left and stops the loop.
            while (f.endsWith(QLatin1Char('0')))
                f.chop(1);
            t += QLatin1Char('.') + f;
        }
        out.append(t);
    }
    r.setRows(out.take());
    r.setPictures(db::Db::main(), q.pictures);
    return r;
}

rptPaybill::rptPaybill(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rptPaybill"));
    setWindowTitle(QStringLiteral("Salary Report..."));
    // Closing the window, by Escape too, deletes the object, so it has to be created with new and
    // a pointer kept elsewhere is dead after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(frame);
    // The radio buttons share the frame as parent, which makes Qt treat them as one group:
    // checking one clears the others.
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
    // Each of the eight widgets takes a row across both columns, rows 0 to 7, so row ends at 8 and
    // the two buttons stand there side by side.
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
    // STATUS is compared in upper case, so "Yes" and "yes" both count as active. The :firm bind is
    // passed only together with the clause that uses it.
    ui::fillCombo(m_employee,
                  QStringLiteral("SELECT SNO, NAME FROM EMPLOYEE_MASTER WHERE UPPER(STATUS) = 'YES'") +
                      (firmOnly ? QStringLiteral(" AND UNIVERSITY_ID = :firm") : QString()) +
                      QStringLiteral(" ORDER BY NAME NULLS FIRST, SNO"),
                  firmOnly ? QVariantMap{{QStringLiteral(":firm"), session().currentFirmId}} : QVariantMap{},
                  QStringLiteral("NAME"), QStringLiteral("SNO"));
    ui::fillCombo(m_recruitment,
                  QStringLiteral("SELECT RECR_ID, RECRUITEMENT_TYPE FROM RECRUITMENT_MASTER ORDER BY "
                                 "RECRUITEMENT_TYPE NULLS FIRST, RECR_ID"),
                  {}, QStringLiteral("RECRUITEMENT_TYPE"), QStringLiteral("RECR_ID"));
    ui::fillCombo(
        m_designation,
        QStringLiteral(
            "SELECT DESIG_ID, DESIG_NAME FROM DESIGNATION_MASTER ORDER BY DESIG_NAME NULLS FIRST, DESIG_ID"),
        {}, QStringLiteral("DESIG_NAME"), QStringLiteral("DESIG_ID"));
    // Nothing is preselected: a choice made without picking an entry is then refused, instead of
    // printing whichever entry stands first.
    for (QComboBox* c : {m_employee, m_recruitment, m_designation})
        c->setCurrentIndex(-1);
}

// Reads the screen afresh at each call. When none of the three narrower buttons is checked the
// scope keeps its default, Month, and no list is looked at.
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
    // Without a selection the key keeps its default 0, which paybillQuery refuses for the narrower
    // scopes.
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
        // Month is never refused, so the last branch can only mean Designation.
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
    // Handlers are tried in order: the one for DbError stands first so that a database error is
    // shown with its own number as the title.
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
