#pragma once
#include <QString>

class QLineEdit;

namespace telvo::students {

// Which fee structure tells whether the class and section have a fee schedule
// for the year: the monthly one (provisional admission) or the annual one
// (re-admission).
enum class FeeSchedule { Monthly, Annual };

// What the fee look-up came to.
enum class FeeLookup {
    Proposed, // the amounts of the structure stand in the boxes (a head without a row keeps its box)
    Retry,    // no schedule: the user chose to go on as things are
    Cancel,   // no schedule: the user chose to drop the entry
};

// The fee boxes of an admission screen's fee frame.
struct FeeBoxes {
    QLineEdit* registration; // txtCourseAmt
    QLineEdit* tuition;      // txtAmtToPay
    QLineEdit* exam;         // txtExamFee
};

// The fee look-up of the admission screens on leaving the section list: when
// `schedule` has no row for the class, section and current financial year it
// asks "Fees Recovery Schedule not Assigned ..." with Retry and Cancel;
// otherwise the registration, tuition and exam amounts of the annual structure
// go into their boxes. A database failure is logged under `caption` and leaves
// the boxes as they were (Proposed is not claimed then: Retry is returned).
FeeLookup lookUpFees(FeeSchedule schedule, qint64 courseId, qint64 sectionId, const QString& courseText,
                     const QString& sectionText, const FeeBoxes& boxes, const QString& caption);

} // namespace telvo::students
