#pragma once
#include "students/ClassUpgrade.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace telvo::students {

// The class upgrade screen ("Student Upgradation..."): lists the students of
// one class, section and session, lets the clerk mark those who stay behind
// (a click in the pink column), and moves the others up to the chosen section
// and session in one run (ClassUpgrade). The school edition offers every
// section of every class as the target; the college edition
// (frmStudentSemChange) only the semesters of the chosen course.
class frmStudentSemSchool : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentSemSchool(QWidget* parent = nullptr)
        : frmStudentSemSchool(UpgradeEdition::School, parent) {}

    // The listing (Ok), a click in the mark column, the upgrade and the reset.
    void cmdFillClick();
    void markRow(int row);
    void cmdUpdateClick();
    void OnLoad();

    // The listed enrolments to upgrade, in the grid's order (marked rows left out).
    QVector<qint64> chosenEnrolments() const;

protected:
    frmStudentSemSchool(UpgradeEdition edition, QWidget* parent);
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fillCurrentSections();
    void proposeNewSection();
    bool requireChosen(QComboBox* combo, const QString& message);
    void clearGrid();

    UpgradeEdition m_edition;
    QComboBox *m_course, *m_currentSession, *m_currentSection, *m_newSession, *m_newSection;
    QPushButton *m_fill, *m_update, *m_close;
    QTableWidget* m_grid;
    // The class, section and session the grid was listed for.
    qint64 m_listedCourse = 0, m_listedSection = 0, m_listedSession = 0;
};

// The college edition of the class upgrade.
class frmStudentSemChange : public frmStudentSemSchool {
    Q_OBJECT
public:
    explicit frmStudentSemChange(QWidget* parent = nullptr)
        : frmStudentSemSchool(UpgradeEdition::College, parent) {}
};

} // namespace telvo::students
