#pragma once
#include "fees/collection/CollectionReports.h"
#include "platform/ui/ReportCriteriaScreen.h"

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QRadioButton;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::fees {

// The criteria screens of the collection reports, on the shared report
// criteria frame; each kind differs only in its criteria and its query. The
// claim certificate shows its report in the report window instead.
class CollectionReportScreen : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    enum class Kind {
        DailySummary,
        DailyStaff,
        DayBook,
        LedgerHeads,
        FeesPaid,
        ClaimCertificate,
        LedgerShort
    };
    explicit CollectionReportScreen(Kind kind, QWidget* parent = nullptr);

    static QString windowName(Kind kind);
    Kind kind() const { return m_kind; }

    // Reads the criteria, builds the query and shows the report; false (after a
    // message) when a chosen scope has nothing picked or the report fails.
    bool getReport();
    void GetReport() override { getReport(); }
    // The query the criteria stand for (nullopt after a refusal message).
    std::optional<ReportQuery> currentQuery();

private:
    void build();
    void fillLists();
    QRadioButton* option(const char* name, const QString& caption);
    QComboBox* combo(const char* name);
    bool chosen(const char* optionName) const;

    Kind m_kind;
    ui::DateEdit *m_from = nullptr, *m_to = nullptr;
    std::vector<QRadioButton*> m_options;
    QRadioButton* m_optDetailed = nullptr;
    QComboBox *m_cboCourse = nullptr, *m_cboSemester = nullptr, *m_cboStudent = nullptr, *m_cboCast = nullptr,
              *m_cboCity = nullptr, *m_cboFirm = nullptr, *m_cboStaff = nullptr;
    QListWidget *m_lstUniversity = nullptr, *m_lstLedger = nullptr, *m_lstMonths = nullptr;
    QCheckBox *m_chkFeeHeads = nullptr, *m_chkMonths = nullptr;
};

} // namespace telvo::fees
