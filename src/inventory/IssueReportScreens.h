#pragma once
#include "inventory/IssueReports.h"
#include "platform/ui/ReportCriteriaScreen.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::inventory {

// The reprint of the issue receipts: one slip, or with "Detailed Report" every
// slip of its kind, in the screen's own viewer. The staff and others' screens
// differ only in their slips and design.
class IssueReprintScreen : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    IssueReprintScreen(SlipKind kind, QWidget* parent = nullptr);
    void GetReport() override;

    QComboBox* slips() const { return m_slips; }
    QCheckBox* detailed() const { return m_detailed; }

private:
    SlipKind m_kind;
    QComboBox* m_slips = nullptr;
    QCheckBox* m_detailed = nullptr;
};

class rptIssue : public IssueReprintScreen {
    Q_OBJECT
public:
    explicit rptIssue(QWidget* parent = nullptr) : IssueReprintScreen(SlipKind::Staff, parent) {}
};

class rptIssueOther : public IssueReprintScreen {
    Q_OBJECT
public:
    explicit rptIssueOther(QWidget* parent = nullptr) : IssueReprintScreen(SlipKind::Others, parent) {}
};

// The consumption reports of a period: by staff member, by department, the
// tabular one (staff members and items across the months), to others by item,
// and item-wise over both. The list narrows the report to its ticked entries
// unless "Detailed Report" is ticked.
class ConsumptionScreen : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    ConsumptionScreen(IssueReports::Consumption kind, QWidget* parent = nullptr);
    void GetReport() override;
    void setPeriod(const QDate& from, const QDate& to);
    void tick(qint64 key);

    QListWidget* list() const { return m_list; }
    QCheckBox* detailed() const { return m_detailed; }

protected:
    report::RowSet rowsOf(const report::ReportQuery& q) override;

private:
    IssueReports::Consumption m_kind;
    ui::DateEdit *m_from = nullptr, *m_to = nullptr;
    QListWidget* m_list = nullptr;
    QCheckBox* m_detailed = nullptr;
};

class rptConsumption : public ConsumptionScreen {
    Q_OBJECT
public:
    explicit rptConsumption(QWidget* parent = nullptr)
        : ConsumptionScreen(IssueReports::Consumption::Staff, parent) {}
};
class rptConsumptionDept : public ConsumptionScreen {
    Q_OBJECT
public:
    explicit rptConsumptionDept(QWidget* parent = nullptr)
        : ConsumptionScreen(IssueReports::Consumption::Department, parent) {}
};
class rptConsumptionMonthly : public ConsumptionScreen {
    Q_OBJECT
public:
    explicit rptConsumptionMonthly(QWidget* parent = nullptr)
        : ConsumptionScreen(IssueReports::Consumption::Tabular, parent) {}
};
class rptConsumptionOther : public ConsumptionScreen {
    Q_OBJECT
public:
    explicit rptConsumptionOther(QWidget* parent = nullptr)
        : ConsumptionScreen(IssueReports::Consumption::Others, parent) {}
};
class rptConsumptionItem : public ConsumptionScreen {
    Q_OBJECT
public:
    explicit rptConsumptionItem(QWidget* parent = nullptr)
        : ConsumptionScreen(IssueReports::Consumption::Itemwise, parent) {}
};

} // namespace telvo::inventory
