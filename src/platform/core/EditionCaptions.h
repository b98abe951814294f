#pragma once
#include <QString>

namespace telvo {

// The captions of the installation's edition for the class and its division:
// the school edition names classes and sections, the college edition courses
// and semesters. Every screen and report that names them takes them from here.
bool schoolEdition();
QString classCaption();   // a field's label: "Class :" or "Course :"
QString sectionCaption(); // a field's label: "Sec :" or "Sem :"
QString classWord();      // an option, a column heading: "Class" or "Course"
QString sectionWord();    // an option, a column heading: "Section" or "Semester"

} // namespace telvo

// The screens name the captions as ui:: (they were the user interface's own).
namespace telvo::ui {
using telvo::classCaption;
using telvo::classWord;
using telvo::schoolEdition;
using telvo::sectionCaption;
using telvo::sectionWord;
} // namespace telvo::ui
