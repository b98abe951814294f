/*
 * Turns the fees of an admission into a dated, numbered list of payments, and reads the tables
 * that feed it. The building step works on plain values: it takes the typed count, splits the
 * amount into whole-rupee shares and lets the last instalment carry the difference. The query
 * functions find out whether a fee structure exists, which fees to propose and which exam dates
 * apply; the exam dates reach the builder through ChartInput. A chart already saved is read back
 * row by row, not computed again.
 */
#include "students/InstalmentChart.h"

#include "platform/db/BoundValue.h"
#include "platform/db/SqlQuery.h"

#include <cfenv>
#include <cmath>

namespace telvo::students {

using db::SqlQuery;

namespace {

const QString kRegistration = QStringLiteral("REGISTRATION FEE");
const QString kInstalment = QStringLiteral("INSTALLMENT FEE");
const QString kExam = QStringLiteral("EXAM FEE");

// x rounded to a whole number, an exact half going to the even neighbour.
qint64 whole(long double x) {
    // nearbyintl follows the current rounding mode, so the mode is set for this one call and then
    // put back for all other arithmetic. 2.5 gives 2 and 3.5 gives 4.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyintl(x);
    std::fesetround(mode);
    return qint64(r);
}

long double rupees(Money m) {
    return static_cast<long double>(m.paise()) / 100.0L;
}

} // namespace

InstalmentChart::Result InstalmentChart::build(const ChartInput& in) {
    Result res;
    const double n = in.count;
    // A NaN compares false with the limit, so it takes the finiteness test to refuse it. Zero,
    // negative numbers and 1 are accepted and end in the branches that make no split.
    if (!std::isfinite(n) || n > double(kMaxInstalments)) {
        res.refusal = QStringLiteral("Total Installments can't be more than %1.").arg(kMaxInstalments);
        return res;
    }
    QVector<ChartRow>& rows = res.rows;
    // Numbers follow the order of adding, from 1, so the exam rows continue the count after the
    // instalments whatever their dates are.
    auto add = [&rows](const QDate& d, Money amount, const QString& remark, int ledger) {
        rows << ChartRow{int(rows.size()) + 1, d, amount, remark, ledger};
    };
    const QDate d = in.firstDate;
    if (n > 1 && !in.merge) {
        add(d, in.registration, kRegistration, feeHead::Registration);
        // k counts the equal shares; the last row comes on top. A tuition of 1000.50 with n = 4
        // gives k = 3, a share of 250 and a last row of 250.50. With n = 2.5, k is 2 (1.5 goes to
        // the even side), and 1000 splits into 400, 400 and 200.
        const qint64 k = whole(n - 1);
        const Money share = Money::fromRupees(whole(rupees(in.tuition) / n));
        Money sum;
        for (qint64 i = 1; i <= k; ++i) {
            add(d.addMonths(int(i - 1)), share, kInstalment, feeHead::Instalment);
            sum = sum + share;
        }
        // The registration row is already there, so last() has a row to read even when k is 0.
        add(rows.last().date.addMonths(1), in.tuition - sum, kInstalment, feeHead::Instalment);
    } else if (n > 1) {
        const Money total = in.registration + in.tuition;
        // The loop includes both 0 and k, so k is one less than the number of equal shares: n = 3
        // gives k = 1, two shares and the last row. A count of 1.2 gives -1, and the loop does not
        // run.
        const qint64 k = whole(n - 2);
        const Money share = Money::fromRupees(whole(rupees(total) / n));
        Money sum;
        for (qint64 i = 0; i <= k; ++i) {
            add(d.addMonths(int(i)), share, kInstalment, feeHead::Instalment);
            sum = sum + share;
        }
        // Below one and a half instalments nothing comes before the last row:
        // the whole amount is the one row, on the first date.
        const QDate last = rows.isEmpty() ? d : rows.last().date.addMonths(1);
        add(last, total - sum, kInstalment, feeHead::Instalment);
    } else if (in.merge) {
        add(d, in.registration + in.tuition, kInstalment, feeHead::Instalment);
    } else {
        add(d, in.registration, kRegistration, feeHead::Registration);
        add(d, in.tuition, kInstalment, feeHead::Instalment);
    }
    if (in.examDates) {
        // Each of the two rows carries the full exam fee, not half of it.
        add(in.examDates->first.isValid() ? in.examDates->first : d, in.exam, kExam, feeHead::Exam);
        add(in.examDates->second.isValid() ? in.examDates->second : d, in.exam, kExam, feeHead::Exam);
    }
    return res;
}

namespace {
QVariantMap keys(qint64 courseId, qint64 semesterId, const QString& finYear) {
    return {{QStringLiteral(":c"), db::bigint(courseId)},
            {QStringLiteral(":s"), db::bigint(semesterId)},
            {QStringLiteral(":y"), finYear.trimmed()}};
}
} // namespace

bool hasMonthlyStructure(db::Db& db, qint64 courseId, qint64 semesterId, const QString& finYear) {
    return SqlQuery::scalar(db,
                            QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_MONTHLY WHERE COURSE_ID = :c AND "
                                           "SEMESTER_ID = :s AND FINANCIAL_YR = :y"),
                            keys(courseId, semesterId, finYear))
               .toLongLong() > 0;
}

bool hasAnnualStructure(db::Db& db, qint64 courseId, qint64 semesterId, const QString& finYear) {
    return SqlQuery::scalar(db,
                            QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_STRUCT WHERE COURSE_ID = :c AND "
                                           "SEMESTER_ID = :s AND FINANCIAL_YR = :y"),
                            keys(courseId, semesterId, finYear))
               .toLongLong() > 0;
}

ProposedFees proposeFees(db::Db& db, qint64 courseId, qint64 semesterId, const QString& finYear) {
    ProposedFees out;
    // The numbers 4, 5 and 8 are the feeHead constants written out; a head added to the switch
    // below must be added here too.
    SqlQuery q(db,
               QStringLiteral("SELECT LEDGER_ID, TUTION_FEE FROM COURSE_FEE_STRUCT WHERE COURSE_ID = :c AND "
                              "SEMESTER_ID = :s AND FINANCIAL_YR = :y AND LEDGER_ID IN (4, 5, 8) "
                              "ORDER BY ADMIT_TYPE, STRUCT_ID"));
    const QVariantMap b = keys(courseId, semesterId, finYear);
    for (auto it = b.begin(); it != b.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    while (q.next()) {
        std::optional<Money>* box = nullptr;
        switch (q.value(0).toInt()) {
        case feeHead::Registration:
            box = &out.registration;
            break;
        case feeHead::Tuition:
            box = &out.tuition;
            break;
        case feeHead::Exam:
            box = &out.exam;
            break;
        default:
            break;
        }
        if (box && !*box) // the first row of a head in the fixed order
            *box = Money::fromVariant(q.value(1));
    }
    return out;
}

std::optional<ExamDates> examDatesOf(db::Db& db, qint64 courseId, qint64 semesterId) {
    SqlQuery q(
        db, QStringLiteral("SELECT DATE_SEM1, DATE_SEM2 FROM COURSE_FEE_STRUCT WHERE COURSE_ID = :c AND "
                           "SEMESTER_ID = :s ORDER BY FINANCIAL_YR DESC, ADMIT_TYPE, LEDGER_ID, STRUCT_ID"));
    // Only the first row counts, and the descending order puts the latest financial year there. A
    // date missing in it is not looked up in older rows; build puts the first instalment date in
    // its place.
    q.bind(QStringLiteral(":c"), courseId).bind(QStringLiteral(":s"), semesterId).exec();
    if (!q.next())
        return std::nullopt;
    return ExamDates{q.date(QStringLiteral("DATE_SEM1")), q.date(QStringLiteral("DATE_SEM2"))};
}

QVector<ChartRow> storedChart(db::Db& db, qint64 semId) {
    SqlQuery q(
        db,
        QStringLiteral(
            "SELECT STUDENT_FEE_CHART.INSTALLMENT_NO, STUDENT_FEE_CHART.INSTALLMENT_DATE, "
            "STUDENT_FEE_CHART.INSTALLMENT_AMT, STUDENT_FEE_CHART.INSTALLMENT_REM, "
            "STUDENT_FEE_CHART.LEDGER_ID FROM STUDENT_FEE_CHART INNER JOIN "
            "STUDENT_SEM_DETAILS ON STUDENT_FEE_CHART.SEM_ID = STUDENT_SEM_DETAILS.SEM_ID "
            "WHERE STUDENT_SEM_DETAILS.SEM_ID = :s ORDER BY STUDENT_FEE_CHART.INSTALLMENT_NO NULLS FIRST, "
            "STUDENT_FEE_CHART.INST_ID"));
    // INST_ID settles the order of rows that share a number. A row without a number comes first
    // and reads as 0.
    q.bind(QStringLiteral(":s"), semId).exec();
    QVector<ChartRow> out;
    while (q.next())
        out << ChartRow{q.value(0).toInt(), q.date(QStringLiteral("INSTALLMENT_DATE")),
                        q.money(QStringLiteral("INSTALLMENT_AMT")), q.text(QStringLiteral("INSTALLMENT_REM")),
                        q.value(4).toInt()};
    return out;
}

} // namespace telvo::students
