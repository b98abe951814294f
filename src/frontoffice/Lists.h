#pragma once
class QComboBox;

namespace telvo::frontoffice {

// The session list (every session) and the class list (the firm's initials,
// " - " and the class name; the current firm's classes unless the firm scope
// is off). Each returns false when the list stayed empty.
bool fillSessions(QComboBox* combo);
bool fillCourses(QComboBox* combo);

} // namespace telvo::frontoffice
