#pragma once
#include "feecards/FeeCardBuilder.h"
#include "feecards/FeeRunScreen.h"

#include <functional>

namespace telvo::report {
class Report;
}

namespace telvo::feecards {

// The three fee-card screens, one class with the differences as data:
// frmFeeCard (a section's current students, paid card or paid and due card),
// frmFeeCardSingle (one enrolment's paid and due card, opened by F6 at the fee
// counter) and frmFeeCardUpgraded (the former students of a section and session).
class FeeCardScreen : public FeeRunScreen {
    Q_OBJECT
public:
    enum class Kind { Class, Single, Former };
    // semId: the enrolment of the single card (the screen keeps its own copy).
    explicit FeeCardScreen(Kind kind, qint64 semId = 0, QWidget* parent = nullptr);

    static QString windowName(Kind kind);
    Kind kind() const { return m_kind; }

    // "Ok (Paid)" and "Ok (Paid/Due)".
    void cmdOk_Click();
    void cmdOkDue_Click();
    void GetReport() override { cmdOkDue_Click(); }

    // Where a finished card goes: the modal report window, or what a test sets.
    using Presenter = std::function<void(report::Report&, QWidget*)>;
    static void setPresenter(Presenter p);

    // The enrolment of the single card, read when the screen opened.
    qint64 enrolment() const { return m_semId; }

private:
    void build();
    void load();
    bool checks();
    void run(bool withDues);
    FeeCardRequest request(bool withDues) const;

    Kind m_kind;
    qint64 m_semId = 0;
    // The single card's enrolment: its class, section and student type.
    qint64 m_courseId = 0, m_sectionId = 0;
    QString m_admitType;
    bool m_enrolmentFound = false;

    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdOkDue = nullptr;
    QPushButton* m_cmdOldCard = nullptr;
};

void registerFeeCardScreens();

} // namespace telvo::feecards
