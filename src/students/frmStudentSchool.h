#pragma once
#include "students/Admission.h"
#include "students/AdmissionEdition.h"
#include "students/AdmissionStore.h"
#include "students/StudentEntryScreen.h"
#include "students/StudentSearch.h"

#include <QByteArray>
#include <QHash>

class QTabWidget;
class QTableWidget;

namespace telvo::ui {
class MasterAdd;
}

namespace telvo::students {

class DocumentGridEditor;

// What sets the admission screen and the administrator's student records
// screen apart: the window name, the search Load opens, what the store keeps
// on an edit and deletes, and whether a photo can be chosen.
struct StudentScreenPolicy {
    QString windowName;
    StudentSearchPolicy search;
    RecordsScreen screen = RecordsScreen::Admission;
    bool photo = true;
    AdmissionEdition edition = AdmissionEdition::school();

    static StudentScreenPolicy admission();
    static StudentScreenPolicy administrator();
};

// The admission screen ("Student Detail Management..."): admits a student
// (personal data, enrolment in a class, section and session, documents,
// transport, hostel, house, medical chart, previous school, a photo) and looks
// up, corrects or deletes an admitted student. The save, load and delete are
// AdmissionStore's; the screen gathers, checks and shows.
//
// One class serves both editions: the school edition (frmStudentSchool) and,
// given the college edition, the college admission screen (frmStudentMaster),
// which shows course, semester, batch, study centre, marital status, remark
// and the fee details in place of the school's area, house, transport, hostel,
// previous school and photo. The differences are data (AdmissionEdition).
class frmStudentSchool : public StudentEntryScreen {
    Q_OBJECT
public:
    explicit frmStudentSchool(QWidget* parent = nullptr);
    explicit frmStudentSchool(AdmissionEdition edition, QWidget* parent = nullptr);
    const AdmissionEdition& edition() const { return m_edition; }
    frmStudentSchool(const StudentScreenPolicy& policy, QWidget* parent);
    ~frmStudentSchool() override;

    // The record cycle.
    void OnLoad(); // reset: nothing shown, browsing
    void OnAdd();  // a new admission
    void OnEdit(); // edit the loaded student
    void OnSave(); // checks, then stores; resets after success
    void OnDelete();
    void OnClose(); // Cancel while entering, otherwise closes the screen
    // The toolbar buttons (rights asked first).
    void cmdaddClick();
    void cmdeditClick();
    void cmddeleteClick();
    void cmdLoadClick();
    // Shows the enrolment the last search picked (loadedSemId()).
    void FillFromCombo();
    // The fee frame's Ok: builds the instalment chart from the fee boxes into
    // vsInstallments. False (with the builder's message shown) when refused.
    bool cmdOkClick();

    // What the fields hold, and filling them.
    AdmissionForm gatherForm() const;
    void showForm(const AdmissionForm& f);
    bool isNewRecord() const { return m_isNewRecord; }
    qint64 loadedAllTransection() const { return m_loadedHolder; }
    // The keys of the enrolment on view, the screen's own copy: Edit, Save
    // and Delete act on them whatever other screens do meanwhile.
    qint64 loadedStudentId() const { return m_loadedStudentId; }
    qint64 loadedSemId() const { return m_loadedSemId; }
    // A photo chosen for the student (the photo button's file, already checked).
    void setChosenPhoto(const QByteArray& bytes);
    // Fills the lists again (after a master screen was changed).
    void refillList(const QString& tag);
    // The list F2 last opened a master for; it is filled again each time the
    // screen becomes the active window.
    const QString& lookupTag() const { return m_lookupTag; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void build();
    bool fillLists();
    void fillSections();
    void showPhoto(const QByteArray& bytes);
    void showDecoded(const QImage& picture);
    void choosePhoto();
    void onFocusChanged(QWidget* old, QWidget* now);
    bool checkList(QComboBox* combo, bool showMessage);
    void clearFields();
    void openMaster(QComboBox* combo);
    QString caption() const;
    AdmissionStore store() const;
    bool loadedRecordGone();
    // True when the widget belongs to this edition (or to both).
    bool isMine(const QWidget* w) const;

    QGroupBox* m_toolbar = nullptr;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_photoButton = nullptr;
    QLabel* m_photo = nullptr;
    QLabel* m_pending = nullptr;
    QWidget* m_guardian = nullptr;
    int m_collegeGuardianRow = 0;
    QTableWidget* m_docs = nullptr;
    QLineEdit* m_position = nullptr;
    QLineEdit* m_content = nullptr;
    DocumentGridEditor* m_docEditor = nullptr;

    StudentScreenPolicy m_policy;
    AdmissionEdition m_edition;
    bool m_isNewRecord = false;
    qint64 m_loadedHolder = 0;
    qint64 m_loadedStudentId = 0;
    qint64 m_loadedSemId = 0;
    QByteArray m_chosenPhoto;
    QString m_lookupTag;
    QHash<QComboBox*, ui::MasterAdd*> m_masterAdds; // F2's road to each list's master
    QVector<ChartRow> m_chart;                      // the chart vsInstallments shows
    bool m_inCheck = false;
};

// The administrator's student records screen ("Student Detail Management..."):
// loads any enrolment of the firm's students whatever its status, corrects it,
// enters a new student with a first enrolment, or deletes one enrolment.
class frmStudentRecords : public frmStudentSchool {
    Q_OBJECT
public:
    explicit frmStudentRecords(QWidget* parent = nullptr)
        : frmStudentSchool(StudentScreenPolicy::administrator(), parent) {}
};

} // namespace telvo::students
