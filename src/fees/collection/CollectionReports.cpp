/*
 * Turns the chosen criteria of the fee reports into a ReportQuery: SQL text, bound values and a
 * title, handed back for the caller to run. The builders share one pattern: the scope picks a
 * filter on :key, optional lists add IN filters through inList(), and the filter is appended to
 * the WHERE clause. daily(), headwise() and claim() read receipts and refunds through one lambda
 * called twice, with refund amounts negated so that sums come out net. A placeholder and its bind
 * must be added under the same condition, or the text and the binds stop matching.
 */
#include "fees/collection/CollectionReports.h"

#include "fees/collection/CollectionCommon.h"
#include "platform/core/Dates.h"
#include "students/EnrolmentSql.h"

#include <QStringList>
#include <map>

namespace telvo::fees::collectionreports {

namespace {

// ":name0, :name1 ..." with the values bound.
QString inList(const QString& name, const QList<qint64>& values, QVariantMap& binds) {
    QStringList holders;
    // Each value gets its own placeholder: the name "firm" with two values gives ":firm0, :firm1".
    // The names must not meet another bind of the same query, because insert() replaces an entry
    // that has the same key. shortlisted() binds :firm1 to :firm3 itself, so a list named "firm"
    // there would overwrite them.
    for (int i = 0; i < values.size(); ++i) {
        const QString h = QStringLiteral(":%1%2").arg(name).arg(i);
        holders << h;
        binds.insert(h, values[i]);
    }
    // An empty list gives an empty string, and "IN ()" is not standard SQL, so the callers test
    // isEmpty() before they add the filter.
    return holders.join(QStringLiteral(", "));
}

// " AND <column> = :key": the one entry a report's scope is narrowed to.
QString keyFilter(const char* column) {
    // The column name becomes part of the SQL text, so it has to be a fixed name from the code.
    // The user's choice travels only as the value of :key, which the caller binds.
    return QStringLiteral(" AND %1 = :key").arg(QLatin1String(column));
}

// The document columns of a receipt (STUDENT_FEES) or refund (STUDENT_FEES_REFUND) header.
QString documentColumns(const QString& h, bool negative) {
    // The negated amount keeps the name FEES_TOTAL, so a refund of 500 arrives as -500 in the same
    // column as the receipts. The two-argument arg() fills both markers in one pass. Column order
    // matters, since daily() puts this list into both halves of a UNION ALL.
    return QStringLiteral(
               "%1.M_MONTH, %1.M_YEAR, %1.MONTH_YEAR, %1.MY_DATE, %1.COLLECTION_DATE, %1.FEE_VNO, "
               "%1.FEE_VNO_TXT, %2 AS FEES_TOTAL, %1.PAY_MODE, %1.CHEQUE_NO, %1.CHEQUE_DATE, %1.CLEARED, "
               "%1.CLEAR_DATE")
        .arg(h, negative ? QStringLiteral("0 - %1.FEES_TOTAL").arg(h) : h + QStringLiteral(".FEES_TOTAL"));
}

namespace sql = students::sql;
using L = sql::Lookup;

// Where the enrolment of a document sits: class, firm, section, caste, city, state.
const QString kPlaceColumns = QStringLiteral(
    "COURSE_MASTER.COURSE_CODE, COURSE_MASTER.COURSE_NAME, UNIVERSITY_MASTER.UNIVERSITY_INI, "
    "SEMESTER_MASTER.SEMESTER_NAME, CAST_MASTER.CAST_NAME, CITY_MASTER.CITY_NAME, STATE_MASTER.STATE_NAME");

// The enrolment and its student as the day books show them.
const QString kEnrolmentColumns = QStringLiteral(
    "STUDENT_SEM_DETAILS.STUDENT_ID, STUDENT_SEM_DETAILS.SEM_ID, STUDENT_SEM_DETAILS.REG_NO, "
    "STUDENT_SEM_DETAILS.REG_NO_NUM, STUDENT_SEM_DETAILS.PHONE1, STUDENT_SEM_DETAILS.PHONE2, "
    "STUDENT_SEM_DETAILS.PHONE3, STUDENT_SEM_DETAILS.PERMANENT_ADD, STUDENT_SEM_DETAILS.LOCAL_ADD, "
    "STUDENT_SEM_DETAILS.MAIL_ID1, STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.STUDENT_NAME_HINDI, "
    "STUDENT_MASTER.F_NAME");

// The lookups of kPlaceColumns, outer joined from the enrolment.
const QString kPlaceJoins =
    sql::lookups(sql::Join::Outer, {L::Section, L::City, L::Class, L::Firm, L::Student, L::State, L::Caste});

// The fee head of a line and its group.
QString headJoins(const QString& lines) {
    // Both joins are outer: a fee line whose head or group is not found stays in the result with
    // nulls, unless a filter on LEDGER_MASTER drops it. The table passed in must already stand in
    // the FROM clause before this text.
    return QStringLiteral(" LEFT JOIN LEDGER_MASTER ON LEDGER_MASTER.LEDGER_ID = %1.LEDGER_ID "
                          "LEFT JOIN GROUP_MASTER ON GROUP_MASTER.GROUP_ID = LEDGER_MASTER.GROUP_ID")
        .arg(lines);
}

} // namespace

// Reads the document headers without their fee lines, so amounts are whole receipts and refunds,
// not split by head. The date range includes both end days, and a range whose start lies after its
// end finds nothing.
ReportQuery daily(const DailyCriteria& c, db::Db& db) {
    ReportQuery q;
    q.binds.insert(QStringLiteral(":from"), c.from);
    q.binds.insert(QStringLiteral(":to"), c.to);
    QString filter;
    using S = DailyCriteria::Scope;
    switch (c.scope) {
    case S::Course:
        filter = QStringLiteral(" AND COURSE_MASTER.COURSE_ID = :key");
        q.title = QStringLiteral("FEES COLLECTION DETAIL FOR ") + c.keyText;
        break;
    case S::Section:
        filter = QStringLiteral(" AND SEMESTER_MASTER.SEMESTER_ID = :key");
        q.title = QStringLiteral("FEES COLLECTION DETAIL FOR %1(%2)").arg(c.courseText, c.keyText);
        break;
    case S::Student:
        filter = QStringLiteral(" AND STUDENT_MASTER.STUDENT_ID = :key");
        q.title = QStringLiteral("FEES COLLECTION DETAIL FOR ") + c.keyText;
        break;
    case S::Staff:
        filter = QStringLiteral(" AND USER_MASTER.USER_ID = :key");
        q.title = QStringLiteral("FEES COLLECTION DETAIL FOR ") + c.keyText;
        break;
    case S::Detail:
        q.title = QStringLiteral("FEES COLLECTION");
        break;
    }
    // The Detail scope puts no :key into the filter, so no value is bound for it.
    if (c.scope != S::Detail)
        q.binds.insert(QStringLiteral(":key"), c.key);
    // The firms narrow the result on top of the scope; an empty list means no restriction by firm.
    if (!c.firms.isEmpty())
        filter += QStringLiteral(" AND UNIVERSITY_MASTER.UNIVERSITY_ID IN (%1)")
                      .arg(inList(QStringLiteral("firm"), c.firms, q.binds));
    // The Staff filter names USER_MASTER, so that table has to be joined even when the user
    // columns were not asked for. Without this the statement would refer to a table missing from
    // its FROM clause.
    const bool user = c.withUser || c.scope == S::Staff;
    // One lambda writes both halves, which keeps their columns equal in number and order as UNION
    // ALL requires; a column added here reaches both. The filter also goes into both, so :from,
    // :to and :key occur twice in the text but have one entry each in the binds.
    auto branch = [&](const QString& h, bool negative) {
        // The join to USER_MASTER compares its id as text with the header's USER_ID, and the
        // dialect supplies the cast. Being outer, it keeps a document whose user is not found,
        // with null names; under the Staff scope the filter then drops such a row.
        return QStringLiteral("SELECT %1, %2, %3, %4.FEE_VNO_MANNUAL, %4.FEE_REMARK, %4.VNO_STATUS, "
                              "%4.REASON_DELETE, %4.RECEIPT_STATUS, SEMESTER_MASTER.SEMESTER_CODE%5 FROM %4")
                   .arg(kPlaceColumns, documentColumns(h, negative), kEnrolmentColumns, h,
                        user ? QStringLiteral(
                                   ", %1.USER_ID, USER_MASTER.EMPLOYEE_NAME, USER_MASTER.USERNAME AS "
                                   "UserName, UNIVERSITY_MASTER.UNIVERSITY_ID")
                                   .arg(h)
                             : QString()) +
               sql::enrolmentOf(h) + kPlaceJoins +
               (user ? QStringLiteral(" LEFT JOIN USER_MASTER ON %1 = %2.USER_ID")
                           .arg(db.dialect().castText(QStringLiteral("USER_MASTER.USER_ID")), h)
                     : QString()) +
               QStringLiteral(" WHERE %1.COLLECTION_DATE BETWEEN :from AND :to").arg(h) + filter;
    };
    // UNION ALL keeps rows that happen to be equal, where a plain UNION would merge them and lower
    // the totals.
    q.sql = branch(QStringLiteral("STUDENT_FEES"), false) + QStringLiteral(" UNION ALL ") +
            branch(QStringLiteral("STUDENT_FEES_REFUND"), true);
    return q;
}

// Gives one row per fee line of the receipts; refunds are not read here. The header columns repeat
// on each line: a receipt of 800 split into 500 and 300 gives two rows, both with FEES_TOTAL 800.
// Totals must therefore be summed from FEES_COLLECTED.
ReportQuery dayBook(const DayBookCriteria& c) {
    ReportQuery q;
    q.binds.insert(QStringLiteral(":from"), c.from);
    q.binds.insert(QStringLiteral(":to"), c.to);
    using S = DayBookCriteria::Scope;
    // Every scope except Detail needs an entry here, because at() throws std::out_of_range for a
    // missing one. The tables named must be among those that kPlaceJoins brings in.
    static const std::map<S, const char*> kKeyColumn{
        {S::Course, "COURSE_MASTER.COURSE_ID"},    {S::Section, "SEMESTER_MASTER.SEMESTER_ID"},
        {S::Cast, "CAST_MASTER.CAST_ID"},          {S::City, "CITY_MASTER.CITY_ID"},
        {S::Student, "STUDENT_MASTER.STUDENT_ID"}, {S::Firm, "UNIVERSITY_MASTER.UNIVERSITY_ID"}};
    // Detail is tested first, so the map is not asked for a scope it does not hold.
    const QString filter = c.scope == S::Detail ? QString() : keyFilter(kKeyColumn.at(c.scope));
    if (c.scope == S::Detail)
        q.title = QStringLiteral("FEES COLLECTION DETAIL");
    else if (c.scope == S::Section)
        q.title = QStringLiteral("FEES COLLECTION DETAIL FOR %1(%2)").arg(c.courseText, c.keyText);
    else
        q.title = QStringLiteral("FEES COLLECTION DETAIL FOR ") + c.keyText;
    if (c.scope != S::Detail)
        q.binds.insert(QStringLiteral(":key"), c.key);
    q.sql =
        QStringLiteral("SELECT %1, GROUP_MASTER.GROUP_NAME, LEDGER_MASTER.LEDGER_NAME, %2, "
                       "STUDENT_FEES_DTL.FEES_COLLECTED, %3 FROM STUDENT_FEES JOIN STUDENT_FEES_DTL ON "
                       "STUDENT_FEES_DTL.FEES_ID = STUDENT_FEES.FEES_ID")
            .arg(kPlaceColumns, documentColumns(QStringLiteral("STUDENT_FEES"), false), kEnrolmentColumns) +
        headJoins(QStringLiteral("STUDENT_FEES_DTL")) + sql::enrolmentOf(QStringLiteral("STUDENT_FEES")) +
        kPlaceJoins +
        QStringLiteral(" WHERE STUDENT_FEES_DTL.FEES_COLLECTED <> 0 AND STUDENT_FEES.COLLECTION_DATE "
                       "BETWEEN :from AND :to") +
        filter;
    return q;
}

// Serves two reports by fee head. With paidReport set it covers all dates; otherwise it is the fee
// register for the days from c.from to c.to. The flag also selects the column list, so the two
// results have different shapes.
ReportQuery headwise(const HeadwiseCriteria& c) {
    ReportQuery q;
    QString filter;
    using S = HeadwiseCriteria::Scope;
    const QString reportWord =
        c.paidReport ? QStringLiteral("FEE COLLECTION REPORT") : QStringLiteral("FEE REGISTER");
    switch (c.scope) {
    case S::Student:
        filter = QStringLiteral(" AND STUDENT_SEM_DETAILS.STUDENT_ID = :key");
        q.title = QStringLiteral("FEE COLLECTION REPORT FOR ") + c.keyText;
        break;
    case S::Course:
        filter = QStringLiteral(" AND COURSE_MASTER.COURSE_ID = :key");
        q.title = QStringLiteral("%1 FOR '%2'").arg(reportWord, c.keyText);
        break;
    case S::Section:
        filter = QStringLiteral(" AND SEMESTER_MASTER.SEMESTER_ID = :key");
        q.title = QStringLiteral("%1 FOR '%2'").arg(reportWord, c.keyText);
        break;
    case S::Detailed:
        filter = QStringLiteral(" AND COURSE_MASTER.UNIVERSITY_ID = :key");
        q.title = c.paidReport ? QStringLiteral("DETAILED FEE COLLECTION REPORT")
                               : QStringLiteral("DETAILED FEE REGISTER");
        break;
    }
    // Every scope of this report filters on :key, so it is bound without a test. Detailed compares
    // it with the firm of the course and therefore takes firmId instead of the picked entry.
    q.binds.insert(QStringLiteral(":key"), c.scope == S::Detailed ? c.firmId : c.key);
    if (!c.heads.isEmpty())
        filter += QStringLiteral(" AND LEDGER_MASTER.LEDGER_ID IN (%1)")
                      .arg(inList(QStringLiteral("head"), c.heads, q.binds));
    // Takes the header table, its line table and the id column they share, so that receipts and
    // refunds run through the same text. Only the amount's sign differs between the two calls.
    auto branch = [&](const QString& h, const QString& l, const QString& key, bool negative) {
        // Lines with a zero amount are left out, and so are lines with a null amount, since a
        // comparison with null is not true in SQL.
        QString where = QStringLiteral("%1.FEES_COLLECTED <> 0").arg(l) + filter;
        if (!c.paidReport) {
            where += QStringLiteral(" AND %1.COLLECTION_DATE BETWEEN :from AND :to").arg(h);
        }
        const QString amount =
            negative ? QStringLiteral("0 - %1.FEES_COLLECTED").arg(l) : l + QStringLiteral(".FEES_COLLECTED");
        const QString header =
            QStringLiteral("%1.MY_DATE, %1.COLLECTION_DATE, %1.FEE_VNO, %1.FEE_VNO_TXT, %1.FEES_TOTAL, "
                           "%1.PAY_MODE, %1.CHEQUE_NO, %1.CHEQUE_DATE, %1.CLEARED, %1.CLEAR_DATE, "
                           "%1.FEE_REMARK")
                .arg(h);
        // The collection report takes registration number, addresses and phones from
        // STUDENT_MASTER, the register from the enrolment in STUDENT_SEM_DETAILS. Both halves of
        // the union see the same flag and so get the same list.
        const QString columns =
            c.paidReport
                ? QStringLiteral(
                      "STUDENT_MASTER.STUDENT_NAME, COURSE_MASTER.COURSE_NAME, "
                      "SEMESTER_MASTER.SEMESTER_NAME, "
                      "CITY_MASTER.CITY_NAME, %1, %2 AS FEES_COLLECTED, LEDGER_MASTER.LEDGER_NAME, "
                      "GROUP_MASTER.GROUP_NAME, SEMESTER_MASTER.SEMESTER_CODE, STUDENT_MASTER.STUDENT_ID, "
                      "STUDENT_MASTER.REG_NO, STUDENT_MASTER.REG_NO_NUM, STUDENT_MASTER.LOCAL_ADD, "
                      "STUDENT_MASTER.PERMANENT_ADD, STUDENT_MASTER.PHONE1, STUDENT_MASTER.PHONE2, "
                      "STUDENT_MASTER.STUDENT_STATUS")
                      .arg(header, amount)
                : QStringLiteral(
                      "STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.F_NAME, STUDENT_MASTER.M_NAME, "
                      "STUDENT_MASTER.SEX, STUDENT_MASTER.STUDENT_NAME_HINDI, STUDENT_SEM_DETAILS.REG_NO, "
                      "STUDENT_SEM_DETAILS.REG_NO_NUM, STUDENT_SEM_DETAILS.L_G_NAME, "
                      "STUDENT_SEM_DETAILS.L_G_ADD, "
                      "STUDENT_SEM_DETAILS.LOCAL_ADD, STUDENT_SEM_DETAILS.PERMANENT_ADD, "
                      "STUDENT_SEM_DETAILS.PHONE1, STUDENT_SEM_DETAILS.PHONE2, STUDENT_SEM_DETAILS.PHONE3, "
                      "STUDENT_SEM_DETAILS.STUDENT_STATUS, COURSE_MASTER.COURSE_NAME, "
                      "SEMESTER_MASTER.SEMESTER_NAME, CITY_MASTER.CITY_NAME, %1, %2 AS FEES_COLLECTED, "
                      "LEDGER_MASTER.LEDGER_NAME, GROUP_MASTER.GROUP_NAME, UNIVERSITY_MASTER.UNIVERSITY_INI, "
                      "UNIVERSITY_MASTER.UNIVERSITY_NAME, SEMESTER_MASTER.SEMESTER_CODE")
                      .arg(header, amount);
        // The id column has the same name in both tables, so one marker serves both sides: the
        // refund call gives STUDENT_FEES_REFUND_DTL.REFUND_ID = STUDENT_FEES_REFUND.REFUND_ID.
        return QStringLiteral("SELECT %1 FROM %2 JOIN %3 ON %3.%4 = %2.%4").arg(columns, h, l, key) +
               sql::enrolmentOf(h) +
               sql::lookups(sql::Join::Outer, {L::Student, L::Class, L::Firm, L::Section, L::City}) +
               headJoins(l) + QStringLiteral(" WHERE ") + where;
    };
    // Bound under the same condition that puts the date range into the branches; the collection
    // report has no such placeholders.
    if (!c.paidReport) {
        q.binds.insert(QStringLiteral(":from"), c.from);
        q.binds.insert(QStringLiteral(":to"), c.to);
    }
    // Two lines of a document with the same head and amount can give identical rows, as no line id
    // is selected. UNION ALL keeps both, so the sums stay right.
    q.sql = branch(QStringLiteral("STUDENT_FEES"), QStringLiteral("STUDENT_FEES_DTL"),
                   QStringLiteral("FEES_ID"), false) +
            QStringLiteral(" UNION ALL ") +
            branch(QStringLiteral("STUDENT_FEES_REFUND"), QStringLiteral("STUDENT_FEES_REFUND_DTL"),
                   QStringLiteral("REFUND_ID"), true);
    return q;
}

// Collects the fee lines for one student, class or section, with the firm's details and the
// session on each row. There is no date range; the optional months select by the month a line was
// paid for, not by the collection date.
ReportQuery claim(const ClaimCriteria& c) {
    ReportQuery q;
    using S = ClaimCriteria::Scope;
    static const std::map<S, const char*> kKeyColumn{{S::Student, "STUDENT_SEM_DETAILS.STUDENT_ID"},
                                                     {S::Course, "COURSE_MASTER.COURSE_ID"},
                                                     {S::Section, "SEMESTER_MASTER.SEMESTER_ID"}};
    // Unlike dayBook(), no scope goes without a key here, so a scope missing from the map ends in
    // the exception that at() throws.
    QString filter = keyFilter(kKeyColumn.at(c.scope));
    q.binds.insert(QStringLiteral(":key"), c.key);
    if (!c.heads.isEmpty())
        filter += QStringLiteral(" AND LEDGER_MASTER.LEDGER_ID IN (%1)")
                      .arg(inList(QStringLiteral("head"), c.heads, q.binds));
    // Stays empty when no month is picked, and the branches then add nothing for it.
    QString monthFilter;
    if (!c.months.isEmpty()) {
        QStringList holders;
        for (int i = 0; i < c.months.size(); ++i) {
            holders << QStringLiteral(":month%1").arg(i);
            // The name just appended is also the bind key, so text and value cannot drift apart.
            // Two picked months give :month0 and :month1, whatever their place in the year.
            q.binds.insert(holders.last(), monthName(c.months[i]));
        }
        // The line table differs between the two branches, so @LINES@ holds its place until each
        // branch fills it in. The column is upper-cased, so the bound month names match only in
        // upper case.
        monthFilter =
            QStringLiteral(" AND UPPER(@LINES@.FEE_MONTH) IN (%1)").arg(holders.join(QStringLiteral(", ")));
    }
    auto branch = [&](const QString& h, const QString& l, const QString& key, bool negative) {
        // Replaces the mark in a copy, because replace() changes its string in place and the
        // lambda captures monthFilter by reference. Without the copy, the second branch would find
        // the first one's table name instead of the mark.
        QString where = QStringLiteral("%1.FEES_COLLECTED <> 0").arg(l) + filter +
                        QString(monthFilter).replace(QStringLiteral("@LINES@"), l);
        return QStringLiteral(
                   "SELECT STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.F_NAME, COURSE_MASTER.COURSE_NAME, "
                   "SEMESTER_MASTER.SEMESTER_NAME, %2.MY_DATE, %2.COLLECTION_DATE, %2.FEE_VNO, "
                   "%2.FEE_VNO_TXT, "
                   "%2.FEES_TOTAL, %2.PAY_MODE, %2.CHEQUE_NO, %2.CHEQUE_DATE, %2.CLEARED, %2.CLEAR_DATE, "
                   "%2.FEE_REMARK, "
                   "%1 AS FEES_COLLECTED, %3.FEE_MONTH, LEDGER_MASTER.LEDGER_NAME, "
                   "SEMESTER_MASTER.SEMESTER_CODE, "
                   "STUDENT_MASTER.STUDENT_ID, STUDENT_MASTER.REG_NO, STUDENT_MASTER.REG_NO_NUM, "
                   "STUDENT_MASTER.LOCAL_ADD, "
                   "STUDENT_MASTER.PERMANENT_ADD, STUDENT_MASTER.PHONE1, STUDENT_MASTER.PHONE2, "
                   "STUDENT_MASTER.STUDENT_STATUS, UNIVERSITY_MASTER.UNIVERSITY_NAME, "
                   "UNIVERSITY_MASTER.FIRM_NAME, "
                   "UNIVERSITY_MASTER.FIRM_CODE, UNIVERSITY_MASTER.FIRM_ADDRESS1, "
                   "UNIVERSITY_MASTER.FIRM_PHONE1, "
                   "UNIVERSITY_MASTER.FIRM_FAX, UNIVERSITY_MASTER.FIRM_MAIL, UNIVERSITY_MASTER.FIRM_OWNER, "
                   "UNIVERSITY_MASTER.UNIVERSITY_ID, "
                   "SESSION_MASTER.SESSION_NAME "
                   "FROM %2 JOIN %3 ON %3.%4 = %2.%4")
                   .arg(negative ? QStringLiteral("0 - %1.FEES_COLLECTED").arg(l)
                                 : l + QStringLiteral(".FEES_COLLECTED"),
                        h, l, key) +
               sql::enrolmentOf(h) +
               sql::lookups(sql::Join::Outer, {L::Student, L::Class, L::Section, L::Session, L::Firm}) +
               QStringLiteral(" LEFT JOIN LEDGER_MASTER ON LEDGER_MASTER.LEDGER_ID = %1.LEDGER_ID WHERE ")
                   .arg(l) +
               where;
    };
    q.sql = branch(QStringLiteral("STUDENT_FEES"), QStringLiteral("STUDENT_FEES_DTL"),
                   QStringLiteral("FEES_ID"), false) +
            QStringLiteral(" UNION ALL ") +
            branch(QStringLiteral("STUDENT_FEES_REFUND"), QStringLiteral("STUDENT_FEES_REFUND_DTL"),
                   QStringLiteral("REFUND_ID"), true);
    q.title = QStringLiteral("CLAIM CERTIFICATE");
    // The logo of each student's firm, read once for the certificates, not once per line.
    q.pictures = {report::firmLogo(QStringLiteral("PHOTO1"), report::PictureLength::Whole)};
    return q;
}

// Sets the fee of each head against what was paid on it, one enrolment and head per row.
// FEE_STRUCT holds the firm's fees for the year, FEE_GROUP the sums paid per enrolment and head. A
// fee of 5000 with 3000 paid gives both figures side by side; the difference is not computed here.
// Heads not in the year's structure are dropped by the IS NOT NULL test, as are rows where neither
// figure is above zero.
ReportQuery shortlisted(const ShortCriteria& c) {
    ReportQuery q;
    // The firm is needed at three places, once in each view and once in the outer WHERE, each with
    // its own placeholder. All three must get the same value.
    q.binds.insert(QStringLiteral(":firm1"), c.firmId);
    q.binds.insert(QStringLiteral(":firm2"), c.firmId);
    q.binds.insert(QStringLiteral(":firm3"), c.firmId);
    q.binds.insert(QStringLiteral(":fy"), c.financialYear);
    QString filter;
    using S = ShortCriteria::Scope;
    const QString asOn = formatDate(c.asOn);
    // The filters name FEE_GROUP rather than the master tables used by the other builders, because
    // they are appended to the outer SELECT, where only the two views are visible.
    switch (c.scope) {
    case S::Student:
        filter = QStringLiteral(" AND FEE_GROUP.STUDENT_ID = :key");
        break;
    case S::Course:
        filter = QStringLiteral(" AND FEE_GROUP.COURSE_ID = :key");
        break;
    case S::Section:
        filter = QStringLiteral(" AND FEE_GROUP.SEMESTER_ID = :key");
        break;
    case S::Detailed:
        break;
    }
    q.title = c.scope == S::Detailed ? QStringLiteral("STUDENT DUES LEDGER AS ON '%1'").arg(asOn)
                                     : QStringLiteral("STUDENT DUES AS ON '%1' FOR %2").arg(asOn, c.keyText);
    if (c.scope != S::Detailed)
        q.binds.insert(QStringLiteral(":key"), c.key);
    // This filter also belongs to the outer SELECT. The text's %1, at the very end, takes the
    // filter, while %2 inside FEE_GROUP takes the sum: markers follow the order of the arguments,
    // not their place in the text. Any plain column added to FEE_GROUP must be added to its GROUP
    // BY as well.
    if (!c.heads.isEmpty())
        filter += QStringLiteral(" AND FEE_STRUCT.LEDGER_ID IN (%1)")
                      .arg(inList(QStringLiteral("head"), c.heads, q.binds));
    // The year's structure of the firm and what each enrolment has paid per head,
    // as inline views of this one statement.
    q.sql =
        QStringLiteral(
            "WITH FEE_STRUCT AS (SELECT s.COURSE_ID, c.UNIVERSITY_ID, c.COURSE_NAME, s.SEMESTER_ID, "
            "m.SEMESTER_CODE, "
            "m.SEMESTER_NAME, s.LEDGER_ID, l.LEDGER_CODE, l.LEDGER_NAME, s.FINANCIAL_YR, s.TUTION_FEE "
            "FROM COURSE_FEE_STRUCT s JOIN COURSE_MASTER c ON c.COURSE_ID = s.COURSE_ID "
            "JOIN SEMESTER_MASTER m ON m.SEMESTER_ID = s.SEMESTER_ID AND m.COURSE_ID = s.COURSE_ID "
            "JOIN LEDGER_MASTER l ON l.LEDGER_ID = s.LEDGER_ID "
            "WHERE c.UNIVERSITY_ID = :firm1 AND s.FINANCIAL_YR = :fy), "
            "FEE_GROUP AS (SELECT c.COURSE_ID, c.UNIVERSITY_ID, c.COURSE_NAME, m.SEMESTER_ID, "
            "m.SEMESTER_CODE, "
            "m.SEMESTER_NAME, d.SEM_ID, d.REG_NO, d.REG_NO_NUM, st.STUDENT_ID, st.STUDENT_NAME, d.LOCAL_ADD, "
            "d.PERMANENT_ADD, d.PHONE1, d.PHONE2, d.STUDENT_STATUS, %2 AS FEE_COLL_TOTAL, "
            "x.LEDGER_ID, l.LEDGER_CODE, l.LEDGER_NAME "
            "FROM STUDENT_MASTER st JOIN STUDENT_SEM_DETAILS d ON d.STUDENT_ID = st.STUDENT_ID "
            "JOIN STUDENT_FEES_DTL x ON x.SEM_ID = d.SEM_ID JOIN LEDGER_MASTER l ON l.LEDGER_ID = "
            "x.LEDGER_ID "
            "JOIN COURSE_MASTER c ON c.COURSE_ID = d.COURSE_ID "
            "JOIN SEMESTER_MASTER m ON m.SEMESTER_ID = d.SEMESTER_ID AND m.COURSE_ID = d.COURSE_ID "
            "WHERE c.UNIVERSITY_ID = :firm2 "
            "GROUP BY c.COURSE_ID, c.UNIVERSITY_ID, c.COURSE_NAME, m.SEMESTER_ID, m.SEMESTER_CODE, "
            "m.SEMESTER_NAME, "
            "d.SEM_ID, d.REG_NO, d.REG_NO_NUM, st.STUDENT_ID, st.STUDENT_NAME, d.LOCAL_ADD, d.PERMANENT_ADD, "
            "d.PHONE1, d.PHONE2, d.STUDENT_STATUS, x.LEDGER_ID, l.LEDGER_CODE, l.LEDGER_NAME) "
            "SELECT FEE_GROUP.COURSE_ID, FEE_GROUP.UNIVERSITY_ID, FEE_GROUP.COURSE_NAME, "
            "FEE_GROUP.SEMESTER_ID, "
            "FEE_GROUP.SEMESTER_CODE, FEE_GROUP.SEMESTER_NAME, FEE_GROUP.STUDENT_ID, FEE_GROUP.SEM_ID, "
            "FEE_GROUP.REG_NO, FEE_GROUP.REG_NO_NUM, FEE_GROUP.STUDENT_NAME, FEE_GROUP.LOCAL_ADD, "
            "FEE_GROUP.PERMANENT_ADD, FEE_GROUP.PHONE1, FEE_GROUP.PHONE2, FEE_GROUP.STUDENT_STATUS, "
            "FEE_STRUCT.LEDGER_ID, FEE_STRUCT.LEDGER_CODE, FEE_STRUCT.LEDGER_NAME, FEE_STRUCT.FINANCIAL_YR, "
            "FEE_STRUCT.TUTION_FEE, FEE_GROUP.FEE_COLL_TOTAL "
            "FROM FEE_GROUP LEFT JOIN FEE_STRUCT ON FEE_STRUCT.COURSE_ID = FEE_GROUP.COURSE_ID "
            "AND FEE_STRUCT.UNIVERSITY_ID = FEE_GROUP.UNIVERSITY_ID AND FEE_STRUCT.SEMESTER_ID = "
            "FEE_GROUP.SEMESTER_ID "
            "AND FEE_STRUCT.LEDGER_ID = FEE_GROUP.LEDGER_ID "
            "WHERE FEE_STRUCT.LEDGER_ID IS NOT NULL AND FEE_GROUP.UNIVERSITY_ID = :firm3 "
            "AND (FEE_STRUCT.TUTION_FEE > 0 OR FEE_GROUP.FEE_COLL_TOTAL > 0)%1")
            .arg(filter, db::Db::main().dialect().sumPaise(QStringLiteral("x.FEES_COLLECTED")));
    return q;
}

} // namespace telvo::fees::collectionreports
