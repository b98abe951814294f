#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace telvo::students {

// The fee heads an instalment chart names.
namespace feeHead {
constexpr int Registration = 4;
constexpr int Tuition = 5;
constexpr int Exam = 8;
constexpr int Instalment = 20;
} // namespace feeHead

// The dates of the two exam fee rows of a class and section (from the annual
// fee structure); an empty one falls on the first instalment date.
struct ExamDates {
    QDate first, second;
};

// What the fee boxes of an admission screen hold.
struct ChartInput {
    Money registration; // R
    Money tuition;      // T
    Money exam;         // E, each exam row
    double count = 0;   // N, the number of instalments as typed (may hold a fraction)
    QDate firstDate;    // D
    bool merge = false; // R spread over the instalments with T
    // The exam rows are made only when the class and section have an annual
    // fee structure row; nothing: no exam rows.
    std::optional<ExamDates> examDates;
};

// One line of the chart, as the grid shows it and STUDENT_FEE_CHART stores it.
struct ChartRow {
    int number = 0; // INSTALLMENT_NO
    QDate date;
    Money amount;
    QString remark; // "REGISTRATION FEE", "INSTALLMENT FEE" or "EXAM FEE"
    int ledgerId = 0;
};

// The largest number of instalments a chart takes.
constexpr int kMaxInstalments = 120;

// The instalment chart of the admission screens (provisional admission,
// re-admission, college admission): the registration row, N instalments a
// month apart whose whole-rupee shares (halves to the even rupee) add up to
// the tuition exactly (the last takes the remainder), and the two exam rows.
// A month later keeps the day, or the month's last day when it is shorter.
class InstalmentChart {
public:
    struct Result {
        QVector<ChartRow> rows;
        QString refusal; // non-empty: nothing built, the message to show
        bool ok() const { return refusal.isEmpty(); }
    };
    static Result build(const ChartInput& in);
};

// The fees an admission screen proposes for a class, section and financial
// year from the annual fee structure, head by head (registration, tuition,
// exam): each head's amount, taken in a fixed order (admission type, then the
// row's key) when several admission types have one; nothing for a head without
// a row (its box stays as it is).
struct ProposedFees {
    std::optional<Money> registration, tuition, exam;
};
// True when the monthly fee structure has a row for the class, section and year.
bool hasMonthlyStructure(db::Db& db, qint64 courseId, qint64 semesterId, const QString& finYear);
// True when the annual fee structure has a row for the class, section and year.
bool hasAnnualStructure(db::Db& db, qint64 courseId, qint64 semesterId, const QString& finYear);
ProposedFees proposeFees(db::Db& db, qint64 courseId, qint64 semesterId, const QString& finYear);
// The exam dates of the class and section's first annual structure row (any
// year, type or head, in a fixed order); nothing when there is none.
std::optional<ExamDates> examDatesOf(db::Db& db, qint64 courseId, qint64 semesterId);

// The stored chart of an enrolment, by instalment number.
QVector<ChartRow> storedChart(db::Db& db, qint64 semId);

} // namespace telvo::students
