#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace telvo::library {

// The student search of the membership and library-card screens: the panel
// "Search By..." (options, search text, section) and the grid vsCombo of
// current enrolments of the working firm, one row each: column 0 the SEM_ID,
// 1 the searched value, 2 the membership number, 3 the name (or class and
// section), 4 the STUDENT_ID on the membership screen or the print mark on
// the card screen. The membership screen lists every enrolment, member or not,
// coloured by its membership; the card screen only members. The search text
// is bound as the beginning of the searched column.
class MemberSearchPanel : public QWidget {
    Q_OBJECT
public:
    // NoDues: every current enrolment, coloured by whether it has a no-dues
    // row; column 2 the name, column 4 the STUDENT_ID.
    // Slips: like Cards, but every enrolment not upgraded or re-admitted,
    // member or not (the no-dues slips).
    enum class Use { Membership, Cards, NoDues, Slips };
    enum class Option { Name, RegNo, Course, Session, Enrollment, City };

    MemberSearchPanel(Use use, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    QLineEdit* searchText() const { return m_text; }
    QCheckBox* sectionCheck() const { return m_check; }
    QComboBox* sections() const { return m_sections; }
    void choose(Option o);

    // The opening fill: every listed enrolment of the firm by registration number.
    void fillOnLoad();
    // The Search button: false when a section is asked for and none is chosen.
    bool search();
    // Fills the section list (once, at the screen's load).
    void fillSections();

    // The SEM_ID of a grid row (0 for the trailing empty row).
    qint64 semIdAt(int row) const;
    qint64 studentIdAt(int row) const;
    // The data rows (the trailing empty row not counted).
    int enrolmentRows() const;

    // Colour of a row on the membership screen by its membership.
    static QColor colourOf(bool member, const QString& status);

signals:
    void rowChosen(int row);

private:
    void fill(bool opening, Option o, const QString& text, qint64 sectionId);
    Use m_use;
    QRadioButton* m_options[6] = {};
    QLineEdit* m_text;
    QCheckBox* m_check;
    QComboBox* m_sections;
    QPushButton* m_search;
    QTableWidget* m_grid;
};

// The class, session and section lists of the membership details, shared by
// the membership and no-dues screens: the working firm's classes (board
// initials and class name), the sessions newest first, and the sections of the
// class chosen in `course` (none chosen afterwards).
void fillMembershipLists(QComboBox* course, QComboBox* sessions);
void fillSectionsOf(QComboBox* course, QComboBox* semester);

} // namespace telvo::library
