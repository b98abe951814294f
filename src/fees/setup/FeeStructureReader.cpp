/*
 * Turns the rows of COURSE_FEE_MONTHLY into dues per head and calendar month, with the matching
 * and summing done in SQL. Reads for one enrolment share kSingleWhere, kOneRow and bindSingle(),
 * and payable() judges the admission status in C++. Set-based reads start from structureSql(),
 * which keeps NO and YES amounts in separate columns; duesSql() joins it to the enrolments and
 * dueExpression() applies the status through newStudent(). payable() and newStudent() state one
 * rule twice and must agree. heads() and dues() read months by column position, so their select
 * lists and readMonths() have to change together.
 */
#include "fees/setup/FeeStructureReader.h"

#include "platform/db/SqlQuery.h"

namespace telvo::fees {

using db::SqlQuery;

namespace {

// The one rule of who is a new student: the admission status upper-cased and
// trimmed is "NEW", or it is empty or NULL.
QString newStudent(const QString& status) {
    // COALESCE turns a NULL status into '' before the test; without it IN would yield NULL and a
    // CASE would take its ELSE branch, so the student would count as old. ' new ' becomes 'NEW'
    // and matches; 'Old' becomes 'OLD' and does not.
    return QStringLiteral("UPPER(TRIM(COALESCE(%1, ''))) IN ('NEW', '')").arg(status);
}

// January comes first, so the index is the calendar month minus one. The names go into the SQL
// text as they stand.
const char* const kMonthColumns[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                     "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// "COALESCE(SUM(F.JANUARY), 0) AS JANUARY, ..." : exact sums of paise on both backends.
QString monthSums(const db::Dialect& d, const QString& alias) {
    // The alias is put directly before the column name, so it has to bring its own dot ("F.") or
    // be empty.
    QStringList parts;
    for (const char* m : kMonthColumns)
        parts << QStringLiteral("COALESCE(%1, 0) AS %2")
                     .arg(d.sumPaise(alias + QLatin1String(m)), QLatin1String(m));
    return parts.join(QStringLiteral(", "));
}

// Which flags an enrolment of the given status pays.
struct Payable {
    bool noHeads = false;  // heads flagged "NO"
    bool yesHeads = false; // heads flagged "YES"
};

// A status of " new " or "" pays both kinds of head; "OLD", like any other text, pays the NO heads
// alone.
Payable payable(const QString& admitStatus) {
    const QString s = admitStatus.trimmed().toUpper();
    return s.isEmpty() || s == QLatin1String("NEW") ? Payable{true, true} : Payable{true, false};
}

// A row whose flag is NULL or some other word meets neither branch and is left out. The two
// switches are bound as 1 or 0 by bindSingle().
const QString kSingleWhere =
    QStringLiteral("SEMESTER_ID = :sec AND UPPER(TRIM(FINANCIAL_YR)) = UPPER(TRIM(:fy)) "
                   "AND UPPER(TRIM(ADMIT_TYPE)) = UPPER(TRIM(:type)) "
                   "AND ((UPPER(TRIM(NEW_STUDENTS)) = 'NO' AND :no_ok = 1) OR (UPPER(TRIM(NEW_STUDENTS)) = "
                   "'YES' AND :yes_ok = 1))");

// The queries using this give the table no alias, so its own name stands for the outer row; inside
// the subquery the table is called TWIN, which keeps the two apart.
const QString kOneRow =
    QStringLiteral(" AND ") + FeeStructureReader::oneRowPerKey(QStringLiteral("COURSE_FEE_MONTHLY"));

void bindSingle(SqlQuery& q, const FeeEnrolment& e, const QString& fy) {
    const Payable p = payable(e.admitStatus);
    q.bind(QStringLiteral(":sec"), e.sectionId)
        .bind(QStringLiteral(":fy"), fy)
        .bind(QStringLiteral(":type"), e.studentType)
        .bind(QStringLiteral(":no_ok"), p.noHeads ? 1 : 0)
        .bind(QStringLiteral(":yes_ok"), p.yesHeads ? 1 : 0);
}

// The twelve month sums from column `first` on (January first), read by place.
MonthAmounts readMonths(const SqlQuery& q, int first) {
    MonthAmounts a;
    // heads() has one column before January and passes 1, so December is column 12; dues() has two
    // and passes 2, so December is column 13.
    for (int m = 0; m < 12; ++m)
        a.months[size_t(m)] = Money::fromVariant(q.value(first + m));
    return a;
}

} // namespace

Money MonthAmounts::total() const {
    Money t;
    for (const Money& m : months)
        t += m;
    return t;
}

// Keeps the twin with the lowest M_STRUCT_ID: of rows 12 and 40 that differ just in the spelling
// of the year or type, 12 stays. NEW_STUDENTS is not part of the key, so twins with different
// flags also count once, with the flag of the lowest row.
QString FeeStructureReader::oneRowPerKey(const QString& alias) {
    return QStringLiteral(
               "NOT EXISTS (SELECT 1 FROM COURSE_FEE_MONTHLY TWIN WHERE TWIN.COURSE_ID = %1.COURSE_ID "
               "AND TWIN.SEMESTER_ID = %1.SEMESTER_ID AND TWIN.LEDGER_ID = %1.LEDGER_ID "
               "AND UPPER(TRIM(TWIN.FINANCIAL_YR)) = UPPER(TRIM(%1.FINANCIAL_YR)) "
               "AND UPPER(TRIM(TWIN.ADMIT_TYPE)) = UPPER(TRIM(%1.ADMIT_TYPE)) "
               "AND TWIN.M_STRUCT_ID < %1.M_STRUCT_ID)")
        .arg(alias);
}

QString FeeStructureReader::monthColumn(int calendarMonth) {
    // Months such as 0 or 13 give an empty name, which due() turns into a zero amount and the SQL
    // builders into the text "0".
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
               QStringLiteral("SELECT COALESCE(%1, 0) FROM COURSE_FEE_MONTHLY WHERE LEDGER_ID = :ledger AND ")
                       .arg(m_db.dialect().sumPaise(column)) +
                   kSingleWhere + kOneRow);
    q.bind(QStringLiteral(":ledger"), ledgerId);
    bindSingle(q, e, financialYear);
    q.exec();
    // A sum without GROUP BY yields one row even when nothing matched, and COALESCE makes that row
    // 0, so a head outside the structure is simply not due.
    return q.next() ? Money::fromVariant(q.value(0)) : Money();
}

Money FeeStructureReader::yearTotal(const FeeEnrolment& e, const QString& financialYear) const {
    Money t;
    for (const HeadDue& h : heads(e, financialYear))
        t += h.amounts.total();
    return t;
}

QVector<HeadDue> FeeStructureReader::heads(const FeeEnrolment& e, const QString& financialYear) const {
    // Read for every receipt and every dues look-up: the text is made once per backend.
    const auto text = [](db::Backend b) {
        return QStringLiteral("SELECT LEDGER_ID, ") + monthSums(db::Dialect(b), QString()) +
               QStringLiteral(" FROM COURSE_FEE_MONTHLY WHERE ") + kSingleWhere + kOneRow +
               QStringLiteral(" GROUP BY LEDGER_ID ORDER BY LEDGER_ID");
    };
    static const QString sqlite = text(db::Backend::SQLite), postgres = text(db::Backend::PostgreSQL);
    SqlQuery q(m_db, m_db.dialect().isSqlite() ? sqlite : postgres);
    bindSingle(q, e, financialYear);
    q.exec();
    QVector<HeadDue> out;
    // The enrolment key stays empty because the caller asked about a single enrolment. A head with
    // no payable row forms no group and is absent from the result.
    while (q.next())
        out.push_back(HeadDue{QVariant(), int(q.value(0).toLongLong()), readMonths(q, 1)});
    return out;
}

QString FeeStructureReader::structureSql(const QString& sections) {
    const db::Dialect& d = db::Db::main().dialect();
    QStringList sums;
    // Makes 24 columns, NO_JANUARY to YES_DECEMBER, whose names dueExpression() and
    // dueExpressionByFlag() rebuild. A row adds its amount under its own flag and 0 under the
    // other.
    for (const char* flag : {"NO", "YES"})
        for (const char* m : kMonthColumns)
            sums << QStringLiteral("COALESCE(%1, 0) AS %2_%3")
                        .arg(d.sumPaise(QStringLiteral("CASE WHEN UPPER(TRIM(NEW_STUDENTS)) = '%1' THEN %2 "
                                                       "ELSE 0 END")
                                            .arg(QLatin1String(flag), QLatin1String(m))),
                             QLatin1String(flag), QLatin1String(m));
    return QStringLiteral("SELECT SEMESTER_ID, UPPER(TRIM(ADMIT_TYPE)) AS TYPE_KEY, LEDGER_ID, ") +
           sums.join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM COURSE_FEE_MONTHLY WHERE UPPER(TRIM(FINANCIAL_YR)) = UPPER(TRIM(:due_fy)) AND ") +
           FeeStructureReader::oneRowPerKey(QStringLiteral("COURSE_FEE_MONTHLY")) + QLatin1Char(' ') +
           (sections.isEmpty() ? QString() : QStringLiteral("AND ") + sections + QLatin1Char(' ')) +
           QStringLiteral("GROUP BY SEMESTER_ID, UPPER(TRIM(ADMIT_TYPE)), LEDGER_ID");
}

// COALESCE covers an alias left NULL by an outer join. With NO_APRIL 50000 and YES_APRIL 20000,
// month 4 gives 70000 paise for a "NEW" status and 50000 for "OLD".
QString FeeStructureReader::dueExpression(const QString& alias, const QString& status, int calendarMonth) {
    const QString m = monthColumn(calendarMonth);
    if (m.isEmpty())
        return QStringLiteral("0");
    // "NO" heads fall due for everybody; "YES" heads for new students.
    return QStringLiteral("(COALESCE(%1.NO_%2, 0) + CASE WHEN %3 THEN COALESCE(%1.YES_%2, 0) ELSE 0 END)")
        .arg(alias, m, newStudent(status));
}

QString FeeStructureReader::isNewExpression(const QString& status) {
    return QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(newStudent(status));
}

QString FeeStructureReader::dueExpressionByFlag(const QString& alias, const QString& isNew,
                                                int calendarMonth) {
    const QString m = monthColumn(calendarMonth);
    if (m.isEmpty())
        return QStringLiteral("0");
    return QStringLiteral("(COALESCE(%1.NO_%2, 0) + CASE WHEN %3 = 1 THEN COALESCE(%1.YES_%2, 0) ELSE 0 END)")
        .arg(alias, m, isNew);
}

// The inner join drops enrolments whose section and type have no structure. An old student's head
// with YES rows alone still appears, with twelve zeros, whereas heads() leaves it out.
QString FeeStructureReader::duesSql(const QString& sourceSql) {
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << dueExpression(QStringLiteral("F"), QStringLiteral("E.ADMIT_STATUS"), m) +
                      QStringLiteral(" AS ") + monthColumn(m);
    return QStringLiteral("SELECT E.ENROL_KEY, F.LEDGER_ID, ") + months.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM (") + sourceSql + QStringLiteral(") E JOIN (") + structureSql() +
           QStringLiteral(") F ON F.SEMESTER_ID = E.SEMESTER_ID AND F.TYPE_KEY = UPPER(TRIM(E.ADMIT_TYPE))");
}

QVector<HeadDue> FeeStructureReader::dues(const EnrolmentSource& source, const QString& financialYear) const {
    // SQLite sorts NULL first by default and PostgreSQL last; spelling it out gives the same order
    // on both.
    SqlQuery q(m_db, duesSql(source.sql) +
                         QStringLiteral(" ORDER BY E.ENROL_KEY NULLS FIRST, F.LEDGER_ID NULLS FIRST"));
    for (auto it = source.binds.begin(); it != source.binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.bind(QStringLiteral(":due_fy"), financialYear);
    q.exec();
    QVector<HeadDue> out;
    // ENROL_KEY, LEDGER_ID, then the twelve months (duesSql's order).
    while (q.next())
        out.push_back(HeadDue{q.value(0), int(q.value(1).toLongLong()), readMonths(q, 2)});
    return out;
}

} // namespace telvo::fees
