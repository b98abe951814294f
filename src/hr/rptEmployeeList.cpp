/*
 * Holds two screens on the staff register that share the helpers firmScope and picked. The
 * employee list gathers its criteria in criteriaNow, and GetReport either shows the statement made
 * from them in the base class's viewer or refuses when the chosen option lacks its pick. The
 * experience certificate screen builds a report for one picked employee in certificate, and the
 * Print button shows it in the report window. In both, an empty list selection is an empty
 * optional, never a key of 0.
 */
#include "hr/rptEmployeeList.h"

#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/Db.h"
#include "platform/report/Report.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace telvo::hr {

namespace {
// An empty result means no limit to one firm; mode 1 is the only one that limits.
std::optional<int> firmScope() {
    return session().firmScopeMode == 1 ? std::optional<int>(session().currentFirmId) : std::nullopt;
}
// Index -1 is the state without a pick. It is tested first because the data of no item would
// convert to 0 and look like a key.
std::optional<qint64> picked(const QComboBox* c) {
    return c->currentIndex() >= 0 ? std::optional<qint64>(c->currentData().toLongLong()) : std::nullopt;
}
} // namespace

rptEmployeeList::rptEmployeeList(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptEmployeeList"), QStringLiteral("List of Employees"),
                           QStringLiteral("dsrEmployeeList"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_all = new QRadioButton(QStringLiteral("Detailed"), f);
    m_all->setObjectName(QStringLiteral("optAll"));
    m_designation = new QRadioButton(QStringLiteral("Designationwise"), f);
    m_designation->setObjectName(QStringLiteral("optDesignation"));
    m_recruitment = new QRadioButton(QStringLiteral("Recruitmentwise"), f);
    m_recruitment->setObjectName(QStringLiteral("optRecruitment"));
    m_all->setChecked(true);
    m_status = new QComboBox(f);
    m_status->setObjectName(QStringLiteral("cboStatus"));
    m_status->setEditable(true);
    m_status->addItems({QStringLiteral("Active"), QStringLiteral("Inactive")});
    // The order matters: setting the index to -1 empties the edit line of an editable combo box,
    // so the text has to be written afterwards. The box then shows "Active" with no item selected,
    // which is enough because criteriaNow reads the text.
    m_status->setCurrentIndex(-1);
    m_status->setEditText(QStringLiteral("Active"));
    m_designations = new QComboBox(f);
    m_designations->setObjectName(QStringLiteral("cboDesignation"));
    m_recruitments = new QComboBox(f);
    m_recruitments->setObjectName(QStringLiteral("cboRecruitment"));
    for (QComboBox* c : {m_designations, m_recruitments}) {
        // The width follows the set minimum of 18 characters and not the longest entry, so one
        // long designation cannot stretch the criteria row.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(18);
    }
    reportButton()->setText(QStringLiteral("Show Report"));
    g->addWidget(m_all, 0, 0);
    g->addWidget(m_designation, 1, 0);
    g->addWidget(m_recruitment, 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Status :"), f), 0, 1);
    g->addWidget(m_status, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Designation :"), f), 1, 1);
    g->addWidget(m_designations, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Recruitment :"), f), 2, 1);
    g->addWidget(m_recruitments, 2, 2);
    g->addWidget(reportButton(), 0, 3, 3, 1);
    g->setColumnStretch(4, 1);

    ui::fillCombo(m_recruitments,
                  QStringLiteral("SELECT RECR_ID, RECRUITEMENT_TYPE FROM RECRUITMENT_MASTER ORDER BY "
                                 "RECRUITEMENT_TYPE NULLS FIRST, RECR_ID"),
                  {}, QStringLiteral("RECRUITEMENT_TYPE"), QStringLiteral("RECR_ID"));
    m_recruitments->setCurrentIndex(-1);
    ui::fillCombo(
        m_designations,
        QStringLiteral(
            "SELECT DESIG_ID, DESIG_NAME FROM DESIGNATION_MASTER ORDER BY DESIG_NAME NULLS FIRST, DESIG_ID"),
        {}, QStringLiteral("DESIG_NAME"), QStringLiteral("DESIG_ID"));
    m_designations->setCurrentIndex(-1);
    // The opening list depends on the firm scope alone. The status box already shows "Active", but
    // it is not read before GetReport runs.
    showQuery(employeeListOpening(firmScope()));
}

// The three buttons share one parent and so exclude each other; with neither of the narrower two
// checked the option is Detailed. Both picks are passed along whatever the option is, so a
// designation left selected is still in the criteria of a Recruitmentwise list.
EmployeeListCriteria rptEmployeeList::criteriaNow() const {
    EmployeeListCriteria c;
    c.option = m_recruitment->isChecked()   ? EmployeeListCriteria::Option::Recruitmentwise
               : m_designation->isChecked() ? EmployeeListCriteria::Option::Designationwise
                                            : EmployeeListCriteria::Option::Detailed;
    c.statusText = ui::comboText(m_status);
    c.desigId = picked(m_designations);
    c.recrId = picked(m_recruitments);
    return c;
}

// The statement is built before anything is shown, so after a refusal the report on view stays as
// it was.
void rptEmployeeList::GetReport() {
    const EmployeeListCriteria c = criteriaNow();
    const auto q = employeeListQuery(c, firmScope());
    if (!q) {
        // A list-wise option with nothing picked lists nothing: refused.
        if (c.option == EmployeeListCriteria::Option::Designationwise)
            refuse(QStringLiteral("Please select a Designation..."), m_designations);
        else
            refuse(QStringLiteral("Please select a Recruitment Type..."), m_recruitments);
        return;
    }
    showQuery(*q);
}

// --- the experience certificate ---------------------------------------------------

rptExperience::rptExperience(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rptExperience"));
    setWindowTitle(QStringLiteral("Experience Certificate..."));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(frame);
    m_employees = new QComboBox(frame);
    m_employees->setObjectName(QStringLiteral("CboEmployee"));
    m_employees->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_employees->setMinimumContentsLength(30);
    auto* print = new QPushButton(QStringLiteral("&Print"), frame);
    print->setObjectName(QStringLiteral("cmdPaybill"));
    auto* close = new QPushButton(QStringLiteral("&Close"), frame);
    close->setObjectName(QStringLiteral("cmdClose"));
    g->addWidget(new QLabel(QStringLiteral("Select Employee :"), frame), 0, 0);
    g->addWidget(m_employees, 0, 1, 1, 2);
    g->addWidget(print, 1, 1);
    g->addWidget(close, 1, 2);
    auto* outer = new QGridLayout(this);
    outer->addWidget(frame, 0, 0);
    ui::installFieldBehaviour(m_employees);
    connect(print, &QPushButton::clicked, this, &rptExperience::cmdPaybill_Click);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // The active employees of the current firm (of all firms outside the firm scope), by name.
    QString sql = QStringLiteral("SELECT SNO, NAME FROM EMPLOYEE_MASTER WHERE STATUS = 'Yes'");
    QVariantMap binds;
    // Clause and bind are added together; outside the firm scope the statement has no :firm and
    // the map stays empty.
    if (const auto firm = firmScope()) {
        sql += QStringLiteral(" AND UNIVERSITY_ID = :firm");
        binds[QStringLiteral(":firm")] = *firm;
    }
    // Added last, since ORDER BY has to follow every condition. SNO settles the order of employees
    // with the same name, and those without a name come first.
    sql += QStringLiteral(" ORDER BY NAME NULLS FIRST, SNO");
    ui::fillCombo(m_employees, sql, binds, QStringLiteral("NAME"), QStringLiteral("SNO"));
    // No employee is preselected, so Print cannot produce a certificate for somebody who was not
    // chosen.
    m_employees->setCurrentIndex(-1);
    ui::centerForm(this);
}

// The report is built inside a callback so that errors in reading or laying out are handled by
// tryReport under this window's title. The result is declared outside the callback and stays empty
// if building the report throws.
std::optional<report::Report> rptExperience::certificate() {
    const std::optional<qint64> sno = picked(m_employees);
    if (!sno) {
        // Without a pick the certificate would cover every employee: refused.
        messages().show(QStringLiteral("Please select an Employee..."), windowTitle(),
                        MessageService::Icon::Warning, MessageService::Buttons::Ok);
        return std::nullopt;
    }
    std::optional<report::Report> out;
    ui::tryReport(windowTitle(), [&] {
        out.emplace(experienceCertificate(db::Db::main(), *sno, firmScope(), session().firmName));
        out->document(); // lays it out now, so a faulty layout is reported here
    });
    return out;
}

// An empty result needs no message here: certificate or tryReport has dealt with it.
void rptExperience::cmdPaybill_Click() {
    if (auto r = certificate())
        report::showReport(*r, this);
}

// Escape closes the window and ends there; other keys go to the base class, which lets them travel
// on to the parent widget.
void rptExperience::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::hr
