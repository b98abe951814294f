#pragma once
#include "library/MemberSearchPanel.h"
#include "library/MembershipWriter.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::library {

// What the membership and the no-dues screens share: the entry toolbar, the
// student's details with the office details of the library membership, the
// member search grid, and the load, save and delete of the membership of the
// enrolment chosen in the grid. The screen keeps the SEM_ID and STUDENT_ID of
// the row it loaded and writes only through the membership writer.
class StudentMembershipScreen : public QWidget {
    Q_OBJECT
public:
    MemberSearchPanel* search() const { return m_search; }
    qint64 loadedSemId() const { return m_semId; }

    virtual void OnLoad();
    // Loads the enrolment of a grid row into the fields.
    virtual void FillFromCombo(int row);
    virtual void OnEdit();
    // The Save: rights add and edit, the checks, then the membership replaced. False when nothing was stored.
    bool OnSave();
    void OnClose();
    // The Delete: right delete, the question, then the membership deleted. False when nothing was deleted.
    bool OnDelete();

protected:
    struct Kind {
        QString objectName, caption, module;
        MemberSearchPanel::Use use;
        bool contacts;        // the Hindi name and the two phones
        bool refuseDuplicate; // a save refused when another enrolment has the number
    };
    StudentMembershipScreen(const Kind& kind, QWidget* parent);
    // Called last by the screen's constructor, once its own controls are laid out.
    void finishOpening();

    // The entry frame's layout and its next free row, for a screen's own controls.
    QGridLayout* entryLayout() const { return m_entryLayout; }
    int takeEntryRow() { return m_entryRow++; }
    QVBoxLayout* rightColumn() const { return m_right; }
    QGroupBox* entry() const { return m_entry; }
    QGroupBox* existing() const { return m_existing; }
    QString studentName() const;
    QString courseName() const;
    void keyPressEvent(QKeyEvent* e) override;

    qint64 m_semId = 0;
    qint64 m_studentId = 0;

private:
    void fillSections();
    // The membership the fields show, as a save stores it ("Active").
    Membership shownMembership() const;
    // What the fields showed after the load, to tell an untouched save; none
    // when the enrolment had no membership.
    std::optional<Membership> m_loadedMembership;
    Kind m_kind;
    QGroupBox *m_existing, *m_entry;
    QGridLayout* m_entryLayout;
    int m_entryRow = 0;
    QVBoxLayout* m_right;
    MemberSearchPanel* m_search;
    QComboBox *m_course, *m_semester, *m_session, *m_status;
    QLineEdit *m_name, *m_hindi = nullptr, *m_father, *m_address, *m_phone = nullptr, *m_phone2 = nullptr;
    QLineEdit *m_prefix, *m_number, *m_membershipFee, *m_formFee;
    QVariant m_storedNumber; // the member's LIB_REG_NO as stored, while the box shows it
    ui::DateEdit *m_admission, *m_date;
};

} // namespace telvo::library
