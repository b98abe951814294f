#pragma once
#include "students/EnrolmentSearchDialog.h"

#include <functional>

namespace telvo::students {

// The student search dialog ("Student Search..."): lists the enrolments of
// the current firm whose name, registration number, class, section or session
// year begins with the typed text, the statuses its policy names left out
// (the admission, administrator's and re-admission searches are this one
// class with their policies). A pick (double-click or Enter on a row) closes
// the dialog and hands the enrolment back as a value, which the caller keeps
// as its own; nothing program-wide changes. Closing it otherwise picks nothing.
class frmStudentSearch : public EnrolmentSearchDialog {
    Q_OBJECT
public:
    explicit frmStudentSearch(QWidget* parent = nullptr,
                              const StudentSearchPolicy& policy = StudentSearchPolicy::admission());

    // The row picked; nothing when the dialog was closed without a pick. A
    // pick on an empty list gives an enrolment of keys 0.
    const std::optional<FoundEnrolment>& picked() const { return m_picked; }

    void pick() override;

    // Shows the dialog modally, the way every caller shows it, and gives back
    // the pick. Tests replace the runner to answer as a user would.
    using Runner =
        std::function<std::optional<FoundEnrolment>(QWidget* owner, const StudentSearchPolicy& policy)>;
    static std::optional<FoundEnrolment>
    choose(QWidget* owner, const StudentSearchPolicy& policy = StudentSearchPolicy::admission());
    static void setRunner(Runner r);

protected:
    QVector<FoundEnrolment> findStudents(std::optional<qint64> section) override;

private:
    StudentSearchPolicy m_policy;
    std::optional<FoundEnrolment> m_picked;
};

} // namespace telvo::students
