#pragma once
#include "students/CertificateQueries.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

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
class CertificateSearch : public QDialog {
    Q_OBJECT
public:
    CertificateSearch(CertificateKind kind, QWidget* parent = nullptr);
    CertificateKind kind() const { return m_kind; }

    // The lists.
    void FillGridOnLoad();
    void FillGridOnLoadChk();
    void search();      // the Search button
    void newStudents(); // "New Students" (character certificates)
    // A double-click or Enter on the list: the transfer certificate search
    // keeps the row's certificate and closes; the character certificate search
    // keeps the row's enrolment and stays open.
    void pick();
    // The print buttons.
    void print(bool hindi);

    std::optional<FoundCertificate> pickedCertificate() const { return m_pickedTc; }
    std::optional<FoundEnrolment> pickedEnrolment() const { return m_pickedStudent; }

    // The report window, as the print shows it; tests replace it.
    using Shower = std::function<void(report::Report&, QWidget*)>;
    static void setShower(Shower s);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void fillCertificates(const QVector<FoundCertificate>& rows);
    void fillStudents(const QVector<FoundEnrolment>& rows, bool newStudentsList);
    qint64 keyOfCurrentRow(int column) const;

    CertificateKind m_kind;
    QLineEdit* m_text = nullptr;
    QPushButton* m_search = nullptr;
    QCheckBox* m_chkSemester = nullptr;
    QComboBox* m_sections = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_printHindi = nullptr;
    QPushButton* m_close = nullptr;
    QTableWidget* m_grid = nullptr;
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
