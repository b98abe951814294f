#pragma once
#include "students/Readmission.h"
#include "students/StudentEntryScreen.h"

class QCheckBox;
class QTabWidget;
class QTableWidget;

namespace telvo::students {

class DocumentGridEditor;
class LeaveChecks;

// The re-admission screen ("Student's Re - Admission..."): takes back a former
// student. Load picks the former enrolment in the re-admission search and
// shows it; Add (or Edit) opens the entry on the loaded data with a proposed
// form number; the user chooses the new class, section and session, corrects
// the fields, the documents checklist and the fee plan; Save retires the
// former records and writes the new student through ReadmissionStore.
//
// One class serves both editions: the school edition
// (frmStudentReAdmissionSchool) and, given the college edition, the college
// re-admission screen (frmStudentReAdmission). The differences are data
// (ReadmissionEdition).
class frmStudentReAdmissionSchool : public StudentEntryScreen {
    Q_OBJECT
public:
    explicit frmStudentReAdmissionSchool(QWidget* parent = nullptr);
    explicit frmStudentReAdmissionSchool(ReadmissionEdition edition, QWidget* parent = nullptr);
    ~frmStudentReAdmissionSchool() override;
    const ReadmissionEdition& edition() const { return m_edition; }

    // The record cycle.
    void OnLoad();  // reset: nothing shown
    void OnEdit();  // opens the entry on the loaded former student
    void OnSave();  // checks, then re-admits; resets after success
    void OnClose(); // Cancel while entering, otherwise closes the screen
    // The toolbar buttons.
    void cmdaddClick();
    void cmdeditClick();
    void cmddeleteClick();
    void cmdLoadClick();
    // Shows the former enrolment the last search picked (loadedSemId()).
    void FillFromCombo();

    // The fee look-up of the chosen class and section (on leaving the section list).
    void lookUpFees();
    // Builds the plan from the fee boxes into the grid; false when refused.
    bool cmdOkClick();

    // What the fields hold.
    ReadmissionForm gatherForm() const;
    // The keys of the former enrolment on view, the screen's own copy.
    qint64 loadedStudentId() const { return m_loaded.studentId; }
    qint64 loadedSemId() const { return m_loaded.semId; }
    qint64 loadedAllTransection() const { return m_loaded.holder; }
    const QString& loadedRegNo() const { return m_loaded.regNo; }
    double loadedRegNoNum() const { return m_loaded.regNoNum; }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void build();
    QWidget* buildFirstTab();
    QWidget* buildSecondTab();
    QWidget* buildThirdTab();
    void setTabOrder();
    void installFieldRules();
    void fillLists();
    void clearFields();
    void showFormer(const LoadedReadmission& l);
    void showChart(const QVector<ChartRow>& rows);
    // The leaving steps of a field whose check passed.
    void fieldLeft(QWidget* field, QWidget* now);
    bool formerRetiredMeanwhile() const;
    QString caption() const;

    ReadmissionEdition m_edition;

    QWidget* m_toolbar = nullptr;
    QGroupBox* m_fees = nullptr;
    QTabWidget* m_tabs = nullptr;
    QCheckBox *m_old = nullptr, *m_relative = nullptr;
    QTableWidget* m_docs = nullptr;
    QLineEdit* m_position = nullptr;
    QLineEdit* m_content = nullptr;
    DocumentGridEditor* m_docEditor = nullptr;
    LeaveChecks* m_checks = nullptr;
    QLabel* m_pending = nullptr;

    // The former enrolment on view: its keys and registration number.
    struct Loaded {
        qint64 studentId = 0, semId = 0, holder = 0;
        QString regNo;
        double regNoNum = 0;
    } m_loaded;
};

} // namespace telvo::students
