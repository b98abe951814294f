#pragma once
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::library {

class MemberSearchPanel;

// "Library Membership...": gives a student enrolment its library membership,
// changes it (a save always stores "Active") or deletes it. The enrolment is
// chosen in the shared member search grid; the screen keeps the SEM_ID and
// STUDENT_ID of the row it loaded and writes only through the membership
// writer.
class frmStudentLibReg : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentLibReg(QWidget* parent = nullptr);

    MemberSearchPanel* search() const { return m_search; }
    qint64 loadedSemId() const { return m_semId; }

    void OnLoad();
    // Loads the enrolment of a grid row into the fields.
    void FillFromCombo(int row);
    void OnEdit();
    // The Save: rights add and edit, the checks, then the membership replaced. False when nothing was stored.
    bool OnSave();
    void OnClose();
    // The Delete: right delete, the question, then the membership deleted. False when nothing was deleted.
    bool OnDelete();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fillSections();
    QGroupBox* m_existing;
    QGroupBox* m_entry;
    MemberSearchPanel* m_search;
    QComboBox *m_course, *m_semester, *m_session, *m_status;
    QLineEdit *m_name, *m_hindi, *m_father, *m_address, *m_phone, *m_phone2;
    QLineEdit *m_prefix, *m_number, *m_membershipFee, *m_formFee;
    ui::DateEdit *m_admission, *m_date;
    qint64 m_semId = 0;
    qint64 m_studentId = 0;
};

} // namespace telvo::library
