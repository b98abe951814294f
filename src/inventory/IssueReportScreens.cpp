/*
 * Builds the criteria screens for reprinting issue slips and for the consumption reports, and
 * turns their choices into queries. Small lookup functions give each kind its window name, caption
 * and selection list, and the constructors pass these to the base screen before filling their own
 * widgets. GetReport checks the criteria, asks IssueReports for the query and hands it to
 * showQuery. For the tabular report, rowsOf then reshapes the rows read into month columns.
 */
#include "inventory/IssueReportScreens.h"

#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace telvo::inventory {

namespace {
// The text and key members must name columns that listSql selects, because the combo is filled by
// those names.
struct ReprintKind {
    const char *window, *caption, *listSql, *text, *key;
};
// Each kind but Others gets the staff slips. The newest slip numbers come first, and slips without
// a number go to the end.
ReprintKind reprintKind(SlipKind kind) {
    if (kind == SlipKind::Others)
        return {"rptIssueOther", "Issue to Others/Outsiders...",
                "SELECT GATE_PASS_O_ID, GATE_PASS_O_CODE FROM GATE_PASS_O ORDER BY SLIP_NO DESC NULLS LAST",
                "GATE_PASS_O_CODE", "GATE_PASS_O_ID"};
    return {"rptIssue", "Issue to Departments...",
            "SELECT GATE_PASS_ID, GATE_PASS_CODE FROM GATE_PASS ORDER BY SLIP_NO DESC NULLS LAST",
            "GATE_PASS_CODE", "GATE_PASS_ID"};
}

// As with the reprint kinds, text and key must match columns of listSql. The key is what the
// report later filters on, so it has to be the column consumptionRows compares: SNO for staff,
// EMP_GROUP_ID for departments and ITEM_ID for items.
struct ConsumptionKind {
    const char *window, *caption, *design, *listSql, *text, *key;
};
// Staff and Tabular share one list, as do Others and Itemwise; they differ in window and design.
// The key after the name gives entries of the same name a fixed order.
ConsumptionKind consumptionKind(IssueReports::Consumption kind) {
    static const char* const staff = "SELECT SNO, NAME FROM EMPLOYEE_MASTER ORDER BY NAME NULLS FIRST, SNO";
    static const char* const items =
        "SELECT ITEM_ID, ITEM_NAME FROM ITEM_MASTER ORDER BY ITEM_NAME NULLS FIRST, ITEM_ID";
    switch (kind) {
    case IssueReports::Consumption::Staff:
        return {"rptConsumption", "Consumption Report...", "dsrConsumption", staff, "NAME", "SNO"};
    case IssueReports::Consumption::Department:
        return {"rptConsumptionDept",
                "Departmentwise Consumption Report...",
                "dsrConsumptionDept",
                "SELECT EMP_GROUP_ID, EMP_GROUP_NAME FROM EMPLOYEE_GROUP_MASTER ORDER BY EMP_GROUP_NAME "
                "NULLS FIRST, EMP_GROUP_ID",
                "EMP_GROUP_NAME",
                "EMP_GROUP_ID"};
    case IssueReports::Consumption::Tabular:
        return {
            "rptConsumptionMonthly", "Consumption Report...", "dsrConsumptionMonthly", staff, "NAME", "SNO"};
    case IssueReports::Consumption::Others:
        return {"rptConsumptionOther", "Consumption Report for Others...",
                "dsrConsumptionOther", items,
                "ITEM_NAME",           "ITEM_ID"};
    case IssueReports::Consumption::Itemwise:
        return {"rptConsumptionItem", "Consumption Report Itemwise...",
                "dsrConsumptionItem", items,
                "ITEM_NAME",          "ITEM_ID"};
    }
    // Reached just for a value that none of the cases names; every pointer is then null.
    return {};
}
} // namespace

// The base class is initialised before the members and the body, so the lookup is called again for
// each argument instead of being kept in a local.
IssueReprintScreen::IssueReprintScreen(SlipKind kind, QWidget* parent)
    : ReportCriteriaScreen(QLatin1String(reprintKind(kind).window), QLatin1String(reprintKind(kind).caption),
                           IssueReports::receiptDesign(kind), parent),
      m_kind(kind) {
    const ReprintKind k = reprintKind(kind);
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    auto* label = new QLabel(QStringLiteral("Selection :"), f);
    label->setObjectName(QStringLiteral("Label1"));
    m_slips = new QComboBox(f);
    m_slips->setObjectName(QStringLiteral("cboOrderNo"));
    m_slips->setEditable(true);
    // An editable combo would otherwise add typed text as a new entry on Enter; here typing serves
    // to find a slip already listed.
    m_slips->setInsertPolicy(QComboBox::NoInsert);
    m_slips->setMinimumContentsLength(16);
    m_detailed = new QCheckBox(QStringLiteral("Detailed Report"), f);
    m_detailed->setObjectName(QStringLiteral("chkDetailed"));
    reportButton()->setText(QStringLiteral("Get Report"));
    g->addWidget(label, 0, 0);
    g->addWidget(m_slips, 0, 1);
    g->addWidget(m_detailed, 0, 2);
    g->addWidget(reportButton(), 0, 3);
    g->setColumnStretch(4, 1);
    // With Detailed Report on, the slip chosen has no effect on the query, so the combo is locked
    // to show it.
    connect(m_detailed, &QCheckBox::toggled, m_slips, [this](bool on) { m_slips->setEnabled(!on); });
    ui::fillCombo(m_slips, QLatin1String(k.listSql), {}, QLatin1String(k.text), QLatin1String(k.key));
    ui::requireChoiceOnLeave(m_slips);
    // Must follow the fill, since a combo selects its first entry when items are added to an empty
    // one. Without this the newest slip would be taken as chosen though the user picked none.
    m_slips->setCurrentIndex(-1);
}

// Passing nullopt asks for every slip of the kind, which is why the check for a choice is skipped
// on that path.
void IssueReprintScreen::GetReport() {
    if (m_detailed->isChecked()) {
        showQuery(IssueReports::receiptRows(m_kind, std::nullopt));
        return;
    }
    if (!needChoice(m_slips, QStringLiteral("Select a ISSUE Number... ")))
        return;
    showQuery(IssueReports::receiptRows(m_kind, ui::comboKey(m_slips)));
}

// Both dates start as today, so an untouched screen reports a single day. One list widget serves
// all kinds, and what its keys mean depends on the kind's listSql.
ConsumptionScreen::ConsumptionScreen(IssueReports::Consumption kind, QWidget* parent)
    : ReportCriteriaScreen(QLatin1String(consumptionKind(kind).window),
                           QLatin1String(consumptionKind(kind).caption),
                           QLatin1String(consumptionKind(kind).design), parent),
      m_kind(kind) {
    const ConsumptionKind k = consumptionKind(kind);
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_from = new ui::DateEdit(QDate::currentDate(), f);
    m_from->setObjectName(QStringLiteral("dtpFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), f);
    m_to->setObjectName(QStringLiteral("dtpTo"));
    watchPeriod(m_from, m_to);
    m_list = multiList("lstName", f);
    m_detailed = new QCheckBox(QStringLiteral("Detailed Report"), f);
    m_detailed->setObjectName(QStringLiteral("chkDetailed"));
    reportButton()->setText(QStringLiteral("Get Report"));
    auto* l1 = new QLabel(QStringLiteral("From : "), f);
    l1->setObjectName(QStringLiteral("Label1"));
    auto* l2 = new QLabel(QStringLiteral("To : "), f);
    l2->setObjectName(QStringLiteral("Label2"));
    g->addWidget(l1, 0, 0);
    g->addWidget(m_from, 0, 1);
    g->addWidget(l2, 1, 0);
    g->addWidget(m_to, 1, 1);
    g->addWidget(m_list, 0, 2, 2, 1);
    g->addWidget(m_detailed, 0, 3);
    g->addWidget(reportButton(), 1, 3);
    g->setColumnStretch(4, 1);
    fillList(m_list, QLatin1String(k.listSql), QLatin1String(k.text), QLatin1String(k.key));
}

void ConsumptionScreen::setPeriod(const QDate& from, const QDate& to) {
    m_from->setDate(from);
    m_to->setDate(to);
}

void ConsumptionScreen::tick(qint64 key) {
    tickKey(m_list, key);
}

// The period and month headings are view texts, not columns of the query, so they are set before
// the report is shown. A refused period returns early and runs no query.
void ConsumptionScreen::GetReport() {
    const QDate from = m_from->date(), to = m_to->date();
    setViewText(QStringLiteral("txtPeriod"), IssueReports::periodText(from, to));
    // Calendar months are counted, not days. April 2024 to March 2025 gives 12 + 3 - 4 = 11 and
    // passes. 15 April 2024 to 14 April 2025 is less than a year but gives 12, as it touches
    // thirteen months, and is refused.
    if (m_kind == IssueReports::Consumption::Tabular) {
        // Its twelve month columns hold twelve months; a longer period would
        // pile the later months into the last column under the wrong heading.
        if ((to.year() - from.year()) * 12 + to.month() - from.month() >= 12) {
            refuse(QStringLiteral("The tabular report covers twelve months at most: choose a shorter "
                                  "period..."),
                   m_to);
            return;
        }
        // All twelve headings are written each time, blank beyond the period, so a shorter period
        // does not keep headings from an earlier run.
        const QStringList heads = IssueReports::monthHeads(from, to);
        for (int m = 0; m < 12; ++m)
            setViewText(QStringLiteral("txtM%1").arg(m + 1), m < heads.size() ? heads[m] : QString());
    }
    // The Detailed Report tick goes in as the flag for everyone, which makes consumptionRows
    // ignore the ticked keys.
    showQuery(IssueReports::consumptionRows(m_kind, from, to, m_detailed->isChecked(), tickedKeys(m_list)));
}

// The tabular query returns one row per issue line, and the design needs one per staff member and
// item. The first month column is the month m_from holds at this moment, the same field that
// supplied the start of the query and the headings.
report::RowSet ConsumptionScreen::rowsOf(const report::ReportQuery& q) {
    report::RowSet rows = ReportCriteriaScreen::rowsOf(q);
    if (m_kind == IssueReports::Consumption::Tabular)
        return IssueReports::monthlyTable(rows, m_from->date());
    return rows;
}

} // namespace telvo::inventory
