#include "fees/setup/FeeStructureReader.h"

#include "platform/db/SqlQuery.h"

namespace telvo::fees {

using db::SqlQuery;

namespace {

const char* const kMonthColumns[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                     "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// "CAST(SUM(F.JANUARY) AS BIGINT) AS JANUARY, ..." : exact sums on both backends.
QString monthSums(const QString& alias) {
    QStringList parts;
    for (const char* m : kMonthColumns)
        parts << QStringLiteral("CAST(COALESCE(SUM(%1%2), 0) AS BIGINT) AS %2").arg(alias, QLatin1String(m));
    return parts.join(QStringLiteral(", "));
}

// Which flags an enrolment of the given status pays.
struct Payable {
    bool noHeads = false;  // heads flagged "NO"
    bool yesHeads = false; // heads flagged "YES"
};

Payable payable(const QString& admitStatus) {
    const QString s = admitStatus.trimmed().toUpper();
    return s.isEmpty() || s == QLatin1String("NEW") ? Payable{true, true} : Payable{true, false};
}

const QString kSingleWhere =
    QStringLiteral("SEMESTER_ID = :sec AND UPPER(TRIM(FINANCIAL_YR)) = UPPER(TRIM(:fy)) "
                   "AND UPPER(TRIM(ADMIT_TYPE)) = UPPER(TRIM(:type)) "
                   "AND ((UPPER(TRIM(NEW_STUDENTS)) = 'NO' AND :no_ok = 1) OR (UPPER(TRIM(NEW_STUDENTS)) = "
                   "'YES' AND :yes_ok = 1))");

void bindSingle(SqlQuery& q, const FeeEnrolment& e, const QString& fy) {
    const Payable p = payable(e.admitStatus);
    q.bind(QStringLiteral(":sec"), e.sectionId)
        .bind(QStringLiteral(":fy"), fy)
        .bind(QStringLiteral(":type"), e.studentType)
        .bind(QStringLiteral(":no_ok"), p.noHeads ? 1 : 0)
        .bind(QStringLiteral(":yes_ok"), p.yesHeads ? 1 : 0);
}

MonthAmounts readMonths(const SqlQuery& q) {
    MonthAmounts a;
    for (int m = 0; m < 12; ++m)
        a.months[size_t(m)] = q.money(QLatin1String(kMonthColumns[m]));
    return a;
}

} // namespace

Money MonthAmounts::total() const {
    Money t;
    for (const Money& m : months)
        t += m;
    return t;
}

QString FeeStructureReader::monthColumn(int calendarMonth) {
    if (calendarMonth < 1 || calendarMonth > 12)
        return {};
    return QLatin1String(kMonthColumns[calendarMonth - 1]);
}

Money FeeStructureReader::due(const FeeEnrolment& e, int ledgerId, int calendarMonth,
                              const QString& financialYear) const {
    const QString column = monthColumn(calendarMonth);
    if (column.isEmpty())
        return Money();
    SqlQuery q(m_db,
               QStringLiteral("SELECT CAST(COALESCE(SUM(%1), 0) AS BIGINT) FROM COURSE_FEE_MONTHLY WHERE "
                              "LEDGER_ID = :ledger AND ")
                       .arg(column) +
                   kSingleWhere);
    q.bind(QStringLiteral(":ledger"), ledgerId);
    bindSingle(q, e, financialYear);
    q.exec();
    return q.next() ? Money::fromVariant(q.value(0)) : Money();
}

Money FeeStructureReader::yearTotal(const FeeEnrolment& e, const QString& financialYear) const {
    Money t;
    for (const HeadDue& h : heads(e, financialYear))
        t += h.amounts.total();
    return t;
}

QVector<HeadDue> FeeStructureReader::heads(const FeeEnrolment& e, const QString& financialYear) const {
    SqlQuery q(m_db, QStringLiteral("SELECT LEDGER_ID, ") + monthSums(QString()) +
                         QStringLiteral(" FROM COURSE_FEE_MONTHLY WHERE ") + kSingleWhere +
                         QStringLiteral(" GROUP BY LEDGER_ID ORDER BY LEDGER_ID"));
    bindSingle(q, e, financialYear);
    q.exec();
    QVector<HeadDue> out;
    while (q.next())
        out.push_back(HeadDue{QVariant(), int(q.integer(QStringLiteral("LEDGER_ID"))), readMonths(q)});
    return out;
}

QString FeeStructureReader::duesSql(const QString& sourceSql) {
    const QString flag = QStringLiteral("UPPER(TRIM(F.NEW_STUDENTS))");
    const QString status = QStringLiteral("UPPER(TRIM(COALESCE(E.ADMIT_STATUS, '')))");
    const QString payableRows =
        QStringLiteral("(%1 = 'NO' OR (%1 = 'YES' AND %2 IN ('NEW', '')))").arg(flag, status);
    return QStringLiteral("SELECT E.ENROL_KEY, F.LEDGER_ID, ") + monthSums(QStringLiteral("F.")) +
           QStringLiteral(" FROM (") + sourceSql +
           QStringLiteral(") E JOIN COURSE_FEE_MONTHLY F ON F.SEMESTER_ID = E.SEMESTER_ID "
                          "AND UPPER(TRIM(F.ADMIT_TYPE)) = UPPER(TRIM(E.ADMIT_TYPE)) "
                          "AND UPPER(TRIM(F.FINANCIAL_YR)) = UPPER(TRIM(:due_fy)) AND ") +
           payableRows + QStringLiteral(" GROUP BY E.ENROL_KEY, F.LEDGER_ID");
}

QVector<HeadDue> FeeStructureReader::dues(const EnrolmentSource& source, const QString& financialYear) const {
    SqlQuery q(m_db, duesSql(source.sql) + QStringLiteral(" ORDER BY E.ENROL_KEY, F.LEDGER_ID"));
    for (auto it = source.binds.begin(); it != source.binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.bind(QStringLiteral(":due_fy"), financialYear);
    q.exec();
    QVector<HeadDue> out;
    while (q.next())
        out.push_back(HeadDue{q.value(QStringLiteral("ENROL_KEY")),
                              int(q.integer(QStringLiteral("LEDGER_ID"))), readMonths(q)});
    return out;
}

} // namespace telvo::fees
