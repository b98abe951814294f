#pragma once
#include "feecards/FeeCardBuilder.h"
#include "feecards/FeeRunScreen.h"

namespace telvo::feecards {

// The due-fee screens, one class with the differences as data:
// frmDueFeeStudentwise (a section's current students, every head, the ticked
// months, summed per student), frmDueFeeMonthly (the heads the user picks, one
// record per student and head), frmDueFeeStudentwiseOld (the former students of
// a section and session) and frmIncome (the estimated income of the firm: every
// current enrolment of every session, the structure of the chosen admission
// type, paid and due only). Each run fills FEE_CARD through the fee-card
// builder and shows its report window.
class DueFeeScreen : public FeeRunScreen {
    Q_OBJECT
public:
    enum class Kind { Selective, Monthly, Former, Income };
    explicit DueFeeScreen(Kind kind, QWidget* parent = nullptr);

    static QString windowName(Kind kind);
    Kind kind() const { return m_kind; }

    // "&Ok": the checks, the run, the message and the report window.
    void cmdOk_Click();
    void GetReport() override { cmdOk_Click(); }

private:
    void build();
    void load();
    bool checks();
    FeeCardRequest request() const;

    Kind m_kind;
    QListWidget* m_lstMonths = nullptr;
    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdOld = nullptr;
};

void registerDueFeeScreens();

} // namespace telvo::feecards
