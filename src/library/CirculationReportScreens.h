#pragma once
#include "library/CirculationReports.h"
#include "platform/ui/ReportCriteriaScreen.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::library {

// The criteria the loan reports share: "Detail", one member, one class or one
// section, each with its list (classes and members of the current firm; the
// sections of the class chosen last).
class LoanScopeScreen : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    LoanScopeScreen(const QString& windowName, const QString& caption, const QString& design,
                    QWidget* parent = nullptr);

    // The scope chosen; false (with a message) when its list has nothing chosen.
    bool scope(circulationReports::Scope& out);

protected:
    void fillLists();
    // The criteria band of the period reports: the two dates (made here) in
    // the first column, then "Detail", the member, the class and the section
    // with their lists; the screen adds what follows from column 5.
    QGridLayout* periodAndScope(ui::DateEdit*& from, ui::DateEdit*& to);
    QRadioButton *m_detail, *m_student, *m_course, *m_section;
    QComboBox *m_students, *m_courses, *m_sections;
};

// The issue register, the issue report and the return report: one screen
// with the register it shows as data.
class CirculationRegisterScreen : public LoanScopeScreen {
    Q_OBJECT
public:
    CirculationRegisterScreen(circulationReports::Register which, const QString& windowName,
                              const QString& caption, const QString& design, QWidget* parent = nullptr);
    void GetReport() override;
    ui::DateEdit* from() const { return m_from; }
    ui::DateEdit* to() const { return m_to; }

private:
    circulationReports::Register m_which;
    ui::DateEdit *m_from, *m_to;
};

class rptBookIssueRegister : public CirculationRegisterScreen {
    Q_OBJECT
public:
    explicit rptBookIssueRegister(QWidget* parent = nullptr);
};
class rptBookIssue : public CirculationRegisterScreen {
    Q_OBJECT
public:
    explicit rptBookIssue(QWidget* parent = nullptr);
};
class rptBookReturn : public CirculationRegisterScreen {
    Q_OBJECT
public:
    explicit rptBookReturn(QWidget* parent = nullptr);
};

// "Pending Books Report ...": the loans not returned, as on today less the late days typed.
// "Pending Books Report ..." of staff: the staff loans not returned, as on
// today less the late days typed, for the firm, one member, one firm's
// employees or one designation.
class rptBookPendingStaff : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptBookPendingStaff(QWidget* parent = nullptr);
    void GetReport() override;
    QLineEdit* lateDays() const { return m_late; }
    ui::DateEdit* asOn() const { return m_asOn; }

private:
    QLineEdit* m_late;
    ui::DateEdit* m_asOn;
    QRadioButton *m_detail, *m_staff, *m_posting, *m_designation;
    QComboBox *m_staffList, *m_postings, *m_designations;
};

class rptBookPending : public LoanScopeScreen {
    Q_OBJECT
public:
    explicit rptBookPending(QWidget* parent = nullptr);
    void GetReport() override;
    QLineEdit* lateDays() const { return m_late; }
    ui::DateEdit* asOn() const { return m_asOn; }

private:
    QLineEdit* m_late;
    ui::DateEdit* m_asOn;
};

// "Library Membership Report": active, inactive or non members of the firm.
class rptLibraryMembership : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptLibraryMembership(QWidget* parent = nullptr);
    void GetReport() override;
    void chooseStatus(circulationReports::MemberStatus s);
    ui::DateEdit* from() const { return m_from; }
    ui::DateEdit* to() const { return m_to; }

private:
    QRadioButton *m_active, *m_inactive, *m_nonMember, *m_course, *m_section, *m_detail;
    QComboBox *m_courses, *m_sections;
    ui::DateEdit *m_from, *m_to;
};

// The staff issue reports (library and specimen copies) and the staff return
// report: one screen with its report as data. "Detail", one employee group,
// one designation or one employee, and the period.
class StaffLoanReportScreen : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    enum class Kind { IssueLibrary, IssueSpecimen, Return };
    explicit StaffLoanReportScreen(Kind kind, QWidget* parent = nullptr);
    void GetReport() override;
    ui::DateEdit* from() const { return m_from; }
    ui::DateEdit* to() const { return m_to; }

private:
    Kind m_kind;
    QRadioButton *m_detail, *m_group, *m_designation, *m_employee;
    QComboBox *m_groups, *m_designations, *m_employees;
    ui::DateEdit *m_from, *m_to;
};
class rptBookIssueStaff : public StaffLoanReportScreen {
    Q_OBJECT
public:
    explicit rptBookIssueStaff(QWidget* parent = nullptr)
        : StaffLoanReportScreen(Kind::IssueLibrary, parent) {}
};
class rptBookIssueStaffSp : public StaffLoanReportScreen {
    Q_OBJECT
public:
    explicit rptBookIssueStaffSp(QWidget* parent = nullptr)
        : StaffLoanReportScreen(Kind::IssueSpecimen, parent) {}
};
class rptBookReturnStaff : public StaffLoanReportScreen {
    Q_OBJECT
public:
    explicit rptBookReturnStaff(QWidget* parent = nullptr) : StaffLoanReportScreen(Kind::Return, parent) {}
};

// "Employee Library Membership Report...": active or inactive staff members
// registered in the period, or the employees never given a number.
class rptLibraryMembershipStaff : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptLibraryMembershipStaff(QWidget* parent = nullptr);
    void GetReport() override;
    void chooseStatus(circulationReports::MemberStatus s);
    ui::DateEdit* from() const { return m_from; }
    ui::DateEdit* to() const { return m_to; }

private:
    QRadioButton *m_active, *m_inactive, *m_nonMember;
    ui::DateEdit *m_from, *m_to;
};

// "Library No Dues Report...": the library clearances of a period.
class rptNoDues : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptNoDues(QWidget* parent = nullptr);
    void GetReport() override;
    ui::DateEdit* from() const { return m_from; }
    ui::DateEdit* to() const { return m_to; }

private:
    QRadioButton *m_detail, *m_course, *m_section;
    QComboBox *m_courses, *m_sections;
    ui::DateEdit *m_from, *m_to;
};

// The book bank issue and return reports and the ledger: one screen with the
// report as data (the ledger adds one voucher as a choice).
class BookBankReportScreen : public LoanScopeScreen {
    Q_OBJECT
public:
    enum class Kind { Issue, Return, Ledger };
    BookBankReportScreen(Kind kind, QWidget* parent = nullptr);
    void GetReport() override;
    ui::DateEdit* from() const { return m_from; }
    ui::DateEdit* to() const { return m_to; }
    // The ledger's voucher choice (nullptr on the other two).
    QRadioButton* voucherOption() const { return m_voucher; }
    QComboBox* vouchers() const { return m_vouchers; }

private:
    Kind m_kind;
    ui::DateEdit *m_from, *m_to;
    QRadioButton* m_voucher = nullptr;
    QComboBox* m_vouchers = nullptr;
};
class rptBookBankIssue : public BookBankReportScreen {
    Q_OBJECT
public:
    explicit rptBookBankIssue(QWidget* parent = nullptr) : BookBankReportScreen(Kind::Issue, parent) {}
};
class rptBookBankReturn : public BookBankReportScreen {
    Q_OBJECT
public:
    explicit rptBookBankReturn(QWidget* parent = nullptr) : BookBankReportScreen(Kind::Return, parent) {}
};
class rptBookBankLedger : public BookBankReportScreen {
    Q_OBJECT
public:
    explicit rptBookBankLedger(QWidget* parent = nullptr) : BookBankReportScreen(Kind::Ledger, parent) {}
};

} // namespace telvo::library
