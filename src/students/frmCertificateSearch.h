#pragma once
#include "students/CertificateQueries.h"
#include "students/EnrolmentSearchDialog.h"

#include <functional>
#include <optional>

namespace telvo::report {
class Report;
}

namespace telvo::students {

// Which certificate the search finds and prints.
enum class CertificateKind { Transfer, Character };

// A certificate laid out for one row: the transfer certificate `key` (TC_ID)
// or the character certificate of the enrolment `key` (SEM_ID), in English or
// Hindi (rptTC, rptTCHindi, rptCC, rptCCHindi). Throws db::DbError or
// report::ReportError.
report::Report certificateReport(CertificateKind kind, bool hindi, qint64 key);

// The certificate search dialog, one class for both certificates:
// "Student Transfer Certificate..." lists the firm's issued transfer
// certificates, prints the one of the current row and hands a pick back to the
// transfer certificate screen; "Student Character Certificate..." lists the
// firm's students (by section too, and the new students) and prints a
// character certificate for the enrolment of the current row. Picks are values
// of the dialog; it writes no program-wide hand-over value.
class CertificateSearch : public EnrolmentSearchDialog {
    Q_OBJECT
public:
    CertificateSearch(CertificateKind kind, QWidget* parent = nullptr);
    CertificateKind kind() const { return m_kind; }

    // The list on opening and after Search: the certificates, or the students.
    void FillGridOnLoad() override;
    // A double-click or Enter on the list: the transfer certificate search
    // keeps the row's certificate and closes; the character certificate search
    // keeps the row's enrolment and stays open.
    void pick() override;
    // The print buttons.
    void print(bool hindi);

    std::optional<FoundCertificate> pickedCertificate() const { return m_pickedTc; }
    std::optional<FoundEnrolment> pickedEnrolment() const { return m_pickedStudent; }

    // The report window, as the print shows it; tests replace it.
    using Shower = std::function<void(report::Report&, QWidget*)>;
    static void setShower(Shower s);

protected:
    QVector<FoundEnrolment> findStudents(std::optional<qint64> section) override;

private:
    void fillCertificates(const QVector<FoundCertificate>& rows);

    CertificateKind m_kind;
    std::optional<FoundCertificate> m_pickedTc;
    std::optional<FoundEnrolment> m_pickedStudent;
};

// "Student Transfer Certificate..." (the menu's print screen, and the Load of
// the transfer certificate screen).
class frmStudentSearchTC : public CertificateSearch {
    Q_OBJECT
public:
    explicit frmStudentSearchTC(QWidget* parent = nullptr)
        : CertificateSearch(CertificateKind::Transfer, parent) {}
    // Shows the dialog modally; the certificate picked, if any.
    static std::optional<FoundCertificate> pickCertificate(QWidget* owner);
};

// "Student Character Certificate...".
class frmStudentSearchCC : public CertificateSearch {
    Q_OBJECT
public:
    explicit frmStudentSearchCC(QWidget* parent = nullptr)
        : CertificateSearch(CertificateKind::Character, parent) {}
};

} // namespace telvo::students
