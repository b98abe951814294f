#pragma once
#include <QString>

namespace telvo::ui {

// The captions of the installation's edition for the class and its division:
// the school edition names classes and sections, the college edition courses
// and semesters. Every screen that names them takes them from here.
bool schoolEdition();
QString classCaption();   // "Class :" or "Course :"
QString sectionCaption(); // "Sec :" or "Sem :"

} // namespace telvo::ui
