#pragma once
#include "accounts/AccountBooks.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace telvo::ui {
class DateEdit;
}
namespace telvo::report {
class ReportView;
}

namespace telvo::accounts {

// "Ledger Account Report ...": the posting rows of a period with one opening
// line per ledger, for every ledger, one ledger, a bank or cash book, a voucher
// type or an account group, shown in the screen's own viewer.
class rptLedger : public QDialog {
    Q_OBJECT
public:
    explicit rptLedger(QWidget* parent = nullptr);

    // "Show": builds and shows the report of the selection. Refuses (with a
    // message, the viewer unchanged) a selection whose list has nothing
    // chosen; a failing query is reported, never hidden. True when shown.
    bool getReport();
    // The criteria the screen's controls give; `complete` is false when the
    // selected option's list has no entry chosen.
    LedgerCriteria criteria(bool* complete) const;
    report::ReportView* viewer() const { return m_viewer; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void checkDates();
    bool showCriteria(const LedgerCriteria& c);

    QRadioButton* m_detail = nullptr;
    QRadioButton* m_ledgerWise = nullptr;
    QRadioButton* m_bankBook = nullptr;
    QRadioButton* m_cashBook = nullptr;
    QRadioButton* m_voucherType = nullptr;
    QRadioButton* m_groupWise = nullptr;
    QComboBox* m_ledger = nullptr;
    QComboBox* m_bank = nullptr;
    QComboBox* m_cash = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_group = nullptr;
    ui::DateEdit* m_from = nullptr;
    ui::DateEdit* m_to = nullptr;
    QPushButton* m_show = nullptr;
    report::ReportView* m_viewer = nullptr;
    bool m_maximised = false;
};

// "Trial Balance...": every ledger with posting rows, its group, opening
// balance and the totals of its debits and credits, shown when it opens.
class rptTrialBalance : public QDialog {
    Q_OBJECT
public:
    explicit rptTrialBalance(QWidget* parent = nullptr);
    report::ReportView* viewer() const { return m_viewer; }
    // Runs the query and shows the report; a failure is reported. True when shown.
    bool loadReport();

private:
    report::ReportView* m_viewer = nullptr;
};

} // namespace telvo::accounts
