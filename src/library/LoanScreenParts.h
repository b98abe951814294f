#pragma once
#include "library/PickList.h"

#include <QRect>
#include <QString>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace telvo::library {

// The parts the circulation screens (book issue, book return, book bank) are
// built from: their search boxes and pick lists, the class and section lists,
// the member picked, the staff's kind of copy and the frame of a member's loans.
namespace loanscreen {

// An editable search box that adds nothing typed; without `dropDown` its arrow is hidden.
QComboBox* searchBox(const char* name, QWidget* parent, bool dropDown = true);
// A type-ahead pick list laid over the screen at `where`, pale yellow.
PickList* pickPopup(const char* name, QWidget* parent, const QRect& where);
// The staff screens' kind of copy (cboType): "Library Books" or "Specimen Books".
QComboBox* copyKindBox(QWidget* parent);
bool specimenChosen(const QComboBox* kind);

// The classes of the working firm (none chosen), and the sections of the class chosen in `course`.
void fillClasses(QComboBox* course);
void fillSections(QComboBox* course, QComboBox* section);

// The name of a member: an employee (SNO) or a student's enrolment (SEM_ID).
QString memberName(bool staff, qint64 member);
// Puts one entry alone into a box, chosen.
void holdOne(QComboBox* box, const QString& text, qint64 key);

// The member search of the issue (`issuing`) and return screens, for the text
// typed in `box`: staff by name or membership number; students narrowed by
// the section, or else the class, chosen. False (the focus back in `box`)
// when nothing matched.
bool searchMember(PickList* list, QComboBox* box, bool staff, bool issuing, QComboBox* course,
                  QComboBox* section);

// The "Existing Books" frame (fraExisting) of the issue and return screens:
// class and section lists with the search box of the member, and the member's
// loans (flexBook). Staff are found by name or membership number alone: their
// class and section lists are hidden.
struct LoansFrame {
    QGroupBox* frame = nullptr;
    QComboBox *course = nullptr, *section = nullptr, *member = nullptr;
    QLabel* classLabel = nullptr;
    QTableWidget* grid = nullptr;
};
struct LoansFrameLook {
    bool staff;
    const char* classLabelName; // the class label's object name
    bool memberDropDown;
    QString lastHeading; // of the loan grid
    int bookBlanks;
};
LoansFrame loansFrame(QWidget* parent, const LoansFrameLook& look);
// The top of the issue and return screens in `root`: for staff the kind of
// copy (`kind`, outside both frames: it can be changed at any time and is read
// when a member is picked and at the save), then the loans frame.
LoansFrame loansTop(QWidget* screen, QVBoxLayout* root, QComboBox*& kind, const LoansFrameLook& look);

// Runs a loan's write: a refusal is said as it says under `refusedTitle`, a
// database failure as "Error in saving data". True when written.
bool writeLoan(const std::function<void()>& write, const QString& refusedTitle);

// Escape on the screen runs `close` (as its Close button).
void closeOnEscape(QWidget* screen, std::function<void()> close);

} // namespace loanscreen
} // namespace telvo::library
