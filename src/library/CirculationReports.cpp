/*
 * Builds the library's loan, membership, no-dues and book bank reports as ReportQuery values: SQL
 * text, bound values and a title. Nothing here runs a query. A builder starts from a SELECT with
 * its joins, appends the conditions for period, firm and scope, and puts ORDER BY last, because
 * the scope helpers add " AND ..." at the end of the text. Dates, keys, the firm and status texts
 * travel as binds, so a condition and its bind must be added together. The state shared with the
 * rest of the program is the session's current firm, read when the query is built.
 */
#include "library/CirculationReports.h"

#include "platform/core/Figure.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"

#include <algorithm>
#include <cmath>

namespace telvo::library::circulationReports {

namespace {

// The 42 columns of a loan row, and the tables every loan report joins.
const char* const kLoanSelect =
    "SELECT Y.CITY_ID, Y.CITY_NAME, X.SEMESTER_ID, X.SEMESTER_NAME, C.COURSE_ID, C.UNIVERSITY_ID, "
    "C.COURSE_NAME, "
    "M.STUDENT_ID, M.STUDENT_NAME, M.F_NAME, M.STUDENT_STATUS, D.REG_NO, D.REG_NO_NUM, D.LOCAL_ADD, "
    "D.PERMANENT_ADD, D.PHONE1, D.PHONE2, D.PHONE3, D.ADMIT_STATUS, A.ACCESSION_CODE, A.ACCESSION_NUM, "
    "A.BOOK_NAME AS book_name, A.TYPE_BOOK AS type_book, A.STATUS_BOOK AS status_book, A.MEDIUM AS medium, "
    "A.MRP, I.BOOK_ISSUE_ID, I.DATE_ISSUE, I.ACCESSION_NO, I.DAYS_ISSUE, I.RETURN_DATE, I.FINE_AMOUNT, "
    "I.OTHER_FINE, I.ISSUE_REMARK, I.RETURN_REMARK, R.LIB_REG_NO_TXT, R.LIB_PFX, R.LIB_REG_NO, "
    "R.LIB_REG_DATE, "
    "R.REG_STATUS, R.FORM_FEE, R.MEMBERSHIP_FEE "
    "FROM STUDENT_SEM_DETAILS D INNER JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID "
    "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID "
    "INNER JOIN CITY_MASTER Y ON Y.CITY_ID = D.CITY_ID "
    "INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
    "INNER JOIN STUDENT_BOOK_ISSUE I ON I.SEM_ID = D.SEM_ID "
    "INNER JOIN ACCESSION_MASTER A ON A.ACCESSION_NO = I.ACCESSION_NO "
    "INNER JOIN STUDENT_LIB_REG R ON R.SEM_ID = D.SEM_ID ";

QString dateText(const QDate& d) {
    // Used for titles; the queries bind the QDate itself, so this format has no effect on which
    // rows are found. 5 March 2024 gives "05-Mar-2024".
    return d.toString(QStringLiteral("dd-MMM-yyyy"));
}

// The scope's condition (bound as :key) and the end of the title.
void applyScope(report::ReportQuery& q, const Scope& s, QString& titleEnd) {
    // The caller's SQL must already hold a WHERE and must not yet hold its ORDER BY, since the
    // condition is appended with AND. It must also use the aliases C, X and D for the class,
    // section and enrolment tables.
    switch (s.kind) {
    case Scope::Kind::Detail:
        // Returns before the bind below: Detail adds no placeholder, so there is no :key to fill,
        // and the title end stays as the caller made it.
        return;
    case Scope::Kind::Course:
        q.sql += QStringLiteral(" AND C.COURSE_ID = :key");
        titleEnd = QStringLiteral(" FOR ") + s.text;
        break;
    case Scope::Kind::Section:
        q.sql += QStringLiteral(" AND X.SEMESTER_ID = :key");
        // A section's name is shown with its class: class "BCA" and section "A" give " FOR
        // BCA(A)". Passing both texts to one arg call keeps a % sign in the class name from being
        // taken for a place marker.
        titleEnd = QStringLiteral(" FOR %1(%2)").arg(s.courseText, s.text);
        break;
    case Scope::Kind::Student:
        // The key for a member is compared with the enrolment row, not with STUDENT_ID, so loans
        // made under another enrolment of the same student are not in the result.
        q.sql += QStringLiteral(" AND D.SEM_ID = :key");
        titleEnd = QStringLiteral(" FOR ") + s.text;
        break;
    }
    // Reached by the three narrowing kinds, which share the one name :key.
    q.binds.insert(QStringLiteral(":key"), s.key);
}

} // namespace

// Puts one of three WHERE clauses behind the shared loan SELECT, then the scope, then the order.
// BETWEEN takes in both end dates, so the same day as from and to gives that one day.
report::ReportQuery registerQuery(Register which, const QDate& from, const QDate& to, const Scope& scope) {
    report::ReportQuery q;
    q.sql = QLatin1String(kLoanSelect);
    switch (which) {
    case Register::IssueRegister:
        // The register lists loans by issue date whether returned or not, and has no firm
        // condition.
        q.sql += QStringLiteral("WHERE I.DATE_ISSUE BETWEEN :from AND :to");
        break;
    case Register::IssueReport:
        // Shows loans issued in the period that are still out; a loan leaves this report once its
        // return date is filled.
        q.sql += QStringLiteral("WHERE C.UNIVERSITY_ID = :firm AND I.RETURN_DATE IS NULL AND "
                                "I.DATE_ISSUE BETWEEN :from AND :to");
        break;
    case Register::ReturnReport:
        // Here the period is that of the return: a book issued in March and returned in April
        // belongs to April.
        q.sql += QStringLiteral("WHERE C.UNIVERSITY_ID = :firm AND I.RETURN_DATE IS NOT NULL AND "
                                "I.RETURN_DATE BETWEEN :from AND :to");
        break;
    }
    q.binds.insert(QStringLiteral(":from"), from);
    q.binds.insert(QStringLiteral(":to"), to);
    // The register's text has no :firm, so the bind is made for the other two alone. A new
    // register that names :firm gets it here without further change.
    if (which != Register::IssueRegister)
        q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    QString end;
    // Must come after the WHERE clause and before ORDER BY, as it appends to q.sql and fills the
    // title end used below.
    applyScope(q, scope, end);
    // Databases differ in where they sort nulls, so the place is spelled out. The issue id settles
    // the order of loans made on the same date.
    q.sql += QStringLiteral(" ORDER BY I.DATE_ISSUE NULLS FIRST, I.BOOK_ISSUE_ID");
    q.title = (which == Register::ReturnReport ? QStringLiteral("BOOK RETURN DETAIL")
                                               : QStringLiteral("BOOK ISSUE DETAIL")) +
              end;
    return q;
}

// Turns the late days typed into the last issue date that still counts as pending. On 20 March,
// "7.5" gives 13 March, while "-3" and an empty text that cannot be read give 20 March itself.
QDate pendingAsOn(const QDate& today, const QString& lateDays) {
    // Whole days late: the fraction of a day typed is dropped, a negative
    // count is none, and a count too large to read (refused where it is
    // typed) is none either.
    const Millionths days = Millionths::tryLeading(lateDays).value_or(Millionths());
    // units() counts millionths of a day, and the integer division by the scale drops the
    // fraction. The maximum with 0 keeps a negative count from moving the date past today.
    return today.addDays(-std::max<qint64>(0, days.units() / Millionths::kScale));
}

// Lists student loans not returned and issued on or before the date from pendingAsOn. With 7 late
// days on 20 March, a book issued on 13 March is in and one issued on 14 March is out.
report::ReportQuery pendingQuery(const QDate& today, const QString& lateDays, const Scope& scope) {
    report::ReportQuery q;
    q.sql =
        QLatin1String(kLoanSelect) + QStringLiteral("WHERE I.RETURN_DATE IS NULL AND I.DATE_ISSUE <= :asOn");
    q.binds.insert(QStringLiteral(":asOn"), pendingAsOn(today, lateDays));
    QString end;
    applyScope(q, scope, end);
    q.sql += QStringLiteral(" ORDER BY I.DATE_ISSUE NULLS FIRST, I.BOOK_ISSUE_ID");
    // The title names today, not the earlier cut-off date that was bound as :asOn.
    q.title = QStringLiteral("PENDING BOOKS REPORT AS ON DATE ") + dateText(today) + end;
    return q;
}

// Covers library and specimen copies in one pass. The loan's ISSUE_TYPE decides which copy table
// may match, so a specimen number equal to a library number does not bring in the wrong book, and
// COALESCE takes the columns from the side that matched.
report::ReportQuery staffPendingQuery(const QDate& today, const QString& lateDays, const StaffScope& scope) {
    report::ReportQuery q;
    // The ISSUE_TYPE tests belong in the ON clauses: moved to WHERE, they would shut out the other
    // kind of loan. The first WHERE condition drops loans whose copy is found in neither table.
    q.sql = QStringLiteral(
        "SELECT COALESCE(A.ACCESSION_CODE, S.ACCESSION_CODE) AS ACCESSION_CODE, "
        "COALESCE(A.ACCESSION_NUM, S.ACCESSION_NUM) AS ACCESSION_NUM, COALESCE(A.BOOK_NAME, S.BOOK_NAME) AS "
        "BOOK_NAME, COALESCE(A.TYPE_BOOK, S.TYPE_BOOK) AS type_book, COALESCE(A.STATUS_BOOK, S.STATUS_BOOK) "
        "AS "
        "STATUS_BOOK, COALESCE(A.MEDIUM, S.MEDIUM) AS medium, COALESCE(A.MRP, S.MRP) AS MRP, G.EMP_GROUP, "
        "G.EMP_GROUP_NAME, N.DESIG_NAME, R.LIB_REG_NO_TXT, R.LIB_REG_NO, R.REG_STATUS, E.NAME, E.ADDRESS, "
        "E.PHONE_NO, I.DATE_ISSUE, I.ACCESSION_NO, I.ISSUE_TYPE, I.DAYS_ISSUE, I.RETURN_DATE, I.FINE_AMOUNT, "
        "I.OTHER_FINE, I.ISSUE_REMARK, I.RETURN_REMARK FROM EMPLOYEE_BOOK_ISSUE I "
        "INNER JOIN EMPLOYEE_MASTER E ON E.SNO = I.SNO INNER JOIN EMPLOYEE_LIB_REG R ON R.SNO = E.SNO "
        "INNER JOIN DESIGNATION_MASTER N ON N.DESIG_ID = E.DESIG_ID "
        "INNER JOIN EMPLOYEE_GROUP_MASTER G ON G.EMP_GROUP_ID = E.EMP_GROUP_ID "
        "LEFT JOIN ACCESSION_MASTER A ON I.ISSUE_TYPE = 'Library Books' AND A.ACCESSION_NO = I.ACCESSION_NO "
        "LEFT JOIN ACCESSION_MASTER_S S ON I.ISSUE_TYPE = 'Specimen Books' AND S.S_ACCESSION_NO = "
        "I.ACCESSION_NO "
        "WHERE (A.ACCESSION_NO IS NOT NULL OR S.S_ACCESSION_NO IS NOT NULL) AND I.RETURN_DATE IS NULL AND "
        "I.DATE_ISSUE <= :asOn");
    q.binds.insert(QStringLiteral(":asOn"), pendingAsOn(today, lateDays));
    q.title = QStringLiteral("PENDING BOOKS REPORT AS ON DATE ") + dateText(today);
    switch (scope.kind) {
    case StaffScope::Kind::Detail:
        // The firm condition and its bind are added case by case, because two of the kinds below
        // do without :firm.
        q.sql += QStringLiteral(" AND E.UNIVERSITY_ID = :firm");
        q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
        break;
    case StaffScope::Kind::Designation:
        q.sql += QStringLiteral(" AND E.DESIG_ID = :key AND E.UNIVERSITY_ID = :firm");
        q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
        break;
    case StaffScope::Kind::Group:
        q.sql += QStringLiteral(" AND E.EMP_GROUP_ID = :key AND E.UNIVERSITY_ID = :firm");
        q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
        break;
    case StaffScope::Kind::Posting:
        // A posting is itself a firm, so the key takes the place of the current firm; adding :firm
        // as well would empty the list for any other firm.
        q.sql += QStringLiteral(" AND E.UNIVERSITY_ID = :key");
        break;
    case StaffScope::Kind::Staff:
        // One member is found by his own number, whatever firm he is posted to.
        q.sql += QStringLiteral(" AND R.SNO = :key");
        break;
    }
    // The four narrowing kinds put :key in their condition above; Detail did not, and gets neither
    // the bind nor a title end.
    if (scope.kind != StaffScope::Kind::Detail) {
        q.binds.insert(QStringLiteral(":key"), scope.key);
        q.title += QStringLiteral(" FOR ") + scope.text;
    }
    q.sql += QStringLiteral(
        " ORDER BY N.DESIG_NAME NULLS FIRST, E.NAME NULLS FIRST, I.DATE_ISSUE NULLS FIRST, I.BOOK_ISSUE_ID");
    return q;
}

namespace {

// The tables every staff loan report joins: the employee with his
// designation, group and membership row.
const char* const kStaffJoins = "INNER JOIN EMPLOYEE_MASTER E ON E.SNO = I.SNO "
                                "INNER JOIN DESIGNATION_MASTER N ON N.DESIG_ID = E.DESIG_ID "
                                "INNER JOIN EMPLOYEE_GROUP_MASTER G ON G.EMP_GROUP_ID = E.EMP_GROUP_ID "
                                "INNER JOIN EMPLOYEE_LIB_REG R ON R.SNO = E.SNO ";

// The copy table of a kind of loan, its number column and the kind's text.
struct CopyTable {
    // Table and column names cannot be bound as parameters, so these two are pasted into the SQL
    // text. They must come from constants like the two below, not from typed text.
    const char* table;
    const char* number;
    // Bound as a value and compared with ISSUE_TYPE, so it must equal the stored text.
    // staffPendingQuery spells the same two texts out in its joins; a change here has to be made
    // there too.
    const char* issueType;
};
constexpr CopyTable kLibraryCopies{"ACCESSION_MASTER", "ACCESSION_NO", "Library Books"};
constexpr CopyTable kSpecimenCopies{"ACCESSION_MASTER_S", "S_ACCESSION_NO", "Specimen Books"};

// The scope of a staff issue or return report (bound as `key`) and the end of its title.
QString applyStaffScope(report::ReportQuery& q, const StaffScope& s,
                        const QString& key = QStringLiteral(":key")) {
    // The caller's SQL needs a WHERE already and the aliases G, N and E from kStaffJoins. The
    // key's name is a parameter so that staffReturnQuery can use a different one in each half of
    // its union.
    QString condition;
    switch (s.kind) {
    case StaffScope::Kind::Detail:
    // A posting is treated like Detail here: no condition, no bind and an empty title end.
    // StaffLoanReportScreen has no posting among its choices.
    case StaffScope::Kind::Posting:
        return QString();
    case StaffScope::Kind::Group:
        condition = QStringLiteral(" AND G.EMP_GROUP_ID = ");
        break;
    case StaffScope::Kind::Designation:
        condition = QStringLiteral(" AND N.DESIG_ID = ");
        break;
    case StaffScope::Kind::Staff:
        condition = QStringLiteral(" AND E.SNO = ");
        break;
    }
    q.binds.insert(key, s.key);
    q.sql += condition + key;
    // Group "Teaching" and designation "Lecturer" give " FOR Teaching(Lecturer)"; a group or an
    // employee is shown by its own text.
    return s.kind == StaffScope::Kind::Designation ? QStringLiteral(" FOR %1(%2)").arg(s.groupText, s.text)
                                                   : QStringLiteral(" FOR ") + s.text;
}

} // namespace

report::ReportQuery staffIssueQuery(bool specimen, const QDate& from, const QDate& to,
                                    const StaffScope& scope) {
    // This choice settles the table, the number column and the ISSUE_TYPE together; mixing them
    // would join loans of one kind to copies of the other.
    const CopyTable& c = specimen ? kSpecimenCopies : kLibraryCopies;
    report::ReportQuery q;
    // The joins go in at %3 with no space after it, so kStaffJoins has to keep its trailing space.
    // As %2 is also selected, the number column of the result is ACCESSION_NO for library copies
    // and S_ACCESSION_NO for specimens.
    q.sql = QStringLiteral(
                "SELECT G.EMP_GROUP_ID, G.EMP_GROUP_NAME, N.DESIG_ID, N.DESIG_NAME, E.SNO, E.EMP_ID, E.NAME, "
                "E.STATUS, R.LIB_REG_NO_TXT, R.LIB_REG_NO, I.DATE_ISSUE, I.DAYS_ISSUE, I.RETURN_DATE, "
                "I.FINE_AMOUNT, I.OTHER_FINE, I.ISSUE_REMARK, I.RETURN_REMARK, I.BOOK_ISSUE_ID, "
                "A.BOOK_NAME, A.EDITION AS edition, A.VOLUME AS volume, A.PAGE AS page, A.MEDIUM AS medium, "
                "A.MRP, A.%2, A.ACCESSION_CODE, A.ACCESSION_NUM FROM EMPLOYEE_BOOK_ISSUE I %3"
                "INNER JOIN %1 A ON A.%2 = I.ACCESSION_NO "
                "WHERE I.DATE_ISSUE BETWEEN :from AND :to AND I.ISSUE_TYPE = :type")
                .arg(QLatin1String(c.table), QLatin1String(c.number), QLatin1String(kStaffJoins));
    q.binds.insert(QStringLiteral(":from"), from);
    q.binds.insert(QStringLiteral(":to"), to);
    q.binds.insert(QStringLiteral(":type"), QLatin1String(c.issueType));
    // applyStaffScope also appends its condition to q.sql, so this line must stay ahead of the
    // ORDER BY even though it looks like it sets just the title.
    q.title = QStringLiteral("BOOK ISSUE DETAIL") + applyStaffScope(q, scope);
    q.sql += QStringLiteral(" ORDER BY I.DATE_ISSUE NULLS FIRST, E.NAME NULLS FIRST, I.BOOK_ISSUE_ID");
    return q;
}

// Builds the same SELECT once for library and once for specimen copies and joins the two with
// UNION ALL. Both halves come from one text, which keeps their columns equal in number and order,
// as a union needs.
report::ReportQuery staffReturnQuery(const QDate& from, const QDate& to, const StaffScope& scope) {
    report::ReportQuery q;
    QString title;
    QStringList parts;
    for (const CopyTable* c : {&kLibraryCopies, &kSpecimenCopies}) {
        // Each part binds its own names: a name used twice in one statement is not portable.
        const QString n = c == &kLibraryCopies ? QStringLiteral("l") : QStringLiteral("s");
        // q.sql serves as a work area: it is assigned afresh in each round, extended by the scope
        // and then saved in parts. The binds build up instead, for example :froml in the first
        // round and :froms in the second.
        q.sql = QStringLiteral(
                    "SELECT G.EMP_GROUP_ID, G.EMP_GROUP_NAME, N.DESIG_ID, N.DESIG_NAME, E.SNO, E.EMP_ID, "
                    "E.NAME, E.STATUS, R.LIB_REG_NO_TXT, R.LIB_REG_NO, I.DATE_ISSUE, A.ACCESSION_CODE, "
                    "A.ACCESSION_NUM, I.DAYS_ISSUE, I.RETURN_DATE, I.FINE_AMOUNT, I.OTHER_FINE, "
                    "I.ISSUE_REMARK, I.RETURN_REMARK, I.BOOK_ISSUE_ID, A.BOOK_NAME, A.EDITION AS edition, "
                    "A.VOLUME AS volume, A.PAGE AS page, A.MEDIUM AS medium, A.MRP "
                    "FROM EMPLOYEE_BOOK_ISSUE I %3INNER JOIN %1 A ON A.%2 = I.ACCESSION_NO "
                    "WHERE I.ISSUE_TYPE = :type%4 AND I.RETURN_DATE IS NOT NULL AND "
                    "I.RETURN_DATE BETWEEN :from%4 AND :to%4")
                    .arg(QLatin1String(c->table), QLatin1String(c->number), QLatin1String(kStaffJoins), n);
        q.binds.insert(QStringLiteral(":type") + n, QLatin1String(c->issueType));
        q.binds.insert(QStringLiteral(":from") + n, from);
        q.binds.insert(QStringLiteral(":to") + n, to);
        // Both rounds yield the same title end, so overwriting it does no harm.
        title = applyStaffScope(q, scope, QStringLiteral(":key") + n);
        parts << q.sql;
    }
    // UNION ALL keeps rows that happen to be equal. The order is given by column position, as the
    // halves have no common table alias: 15 is RETURN_DATE, 7 is NAME and 20 is BOOK_ISSUE_ID.
    // Adding or moving a column in the SELECT means counting these again.
    q.sql = parts.join(QStringLiteral(" UNION ALL ")) +
            QStringLiteral(" ORDER BY 15 NULLS FIRST, 7 NULLS FIRST, 20 NULLS FIRST");
    q.title = QStringLiteral("BOOK RETURN DETAIL") + title;
    return q;
}

// The LEFT JOIN keeps employees without a membership row, which the non-member list needs. The
// text ends in "WHERE ", so each status must supply the first condition, without a leading AND.
report::ReportQuery staffMembershipQuery(MemberStatus status, const QDate& from, const QDate& to) {
    report::ReportQuery q;
    q.sql = QStringLiteral(
        "SELECT Y.CITY_NAME, T.RECRUITEMENT_TYPE, G.EMP_GROUP_NAME, N.DESIG_NAME, E.EMP_ID, E.NAME, "
        "E.FATHER_NAME, E.ADDRESS, E.PHONE_NO, R.LIB_REG_NO_TXT, R.LIB_PFX, R.LIB_REG_NO, R.LIB_REG_DATE, "
        "R.REG_STATUS, R.FORM_FEE, R.MEMBERSHIP_FEE FROM EMPLOYEE_MASTER E "
        "INNER JOIN DESIGNATION_MASTER N ON N.DESIG_ID = E.DESIG_ID "
        "INNER JOIN EMPLOYEE_GROUP_MASTER G ON G.EMP_GROUP_ID = E.EMP_GROUP_ID "
        "INNER JOIN CITY_MASTER Y ON Y.CITY_ID = E.CITY_ID "
        "INNER JOIN RECRUITMENT_MASTER T ON T.RECR_ID = E.RECR_ID "
        "LEFT JOIN EMPLOYEE_LIB_REG R ON R.SNO = E.SNO WHERE ");
    QString which;
    switch (status) {
    case MemberStatus::Active:
    case MemberStatus::Inactive:
        // A null date fails BETWEEN, so employees without a membership row drop out here in spite
        // of the LEFT JOIN. UPPER on both sides makes the status match in any letter case.
        q.sql += QStringLiteral("R.LIB_REG_DATE BETWEEN :from AND :to AND UPPER(R.REG_STATUS) = UPPER(:st)");
        q.binds.insert(QStringLiteral(":from"), from);
        q.binds.insert(QStringLiteral(":to"), to);
        q.binds.insert(QStringLiteral(":st"), status == MemberStatus::Active ? QStringLiteral("Active")
                                                                             : QStringLiteral("Inactive"));
        which = status == MemberStatus::Active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
        break;
    case MemberStatus::NonMember:
        // Never given a number: no membership row, or one the grid wrote without a registration date.
        q.sql += QStringLiteral("R.LIB_REG_DATE IS NULL");
        which = QStringLiteral("NON");
        break;
    }
    q.sql += QStringLiteral(
        " ORDER BY G.EMP_GROUP_NAME NULLS FIRST, R.LIB_REG_NO NULLS FIRST, E.NAME NULLS FIRST, E.SNO");
    q.title = QStringLiteral("LIBRARY MEMBERSHIP DETAIL FOR %1 MEMBERS ").arg(which);
    return q;
}

// Starts from enrolments of the current firm, so a student with two enrolments is judged once for
// each. The section is joined on its class as well, which drops an enrolment whose section belongs
// to another class.
report::ReportQuery membershipQuery(MemberStatus status, const QDate& from, const QDate& to,
                                    const Scope& scope) {
    report::ReportQuery q;
    q.sql = QStringLiteral(
        "SELECT C.COURSE_NAME, X.SEMESTER_NAME, D.REG_NO, D.REG_NO_NUM, M.STUDENT_NAME, "
        "M.STUDENT_NAME_HINDI, "
        "M.F_NAME, M.M_NAME, D.LOCAL_ADD, D.PERMANENT_ADD, D.PHONE1, D.PHONE2, D.PHONE3, S.SESSION_NAME, "
        "C.UNIVERSITY_ID, R.LIB_REG_NO_TXT, R.LIB_REG_NO, R.LIB_REG_DATE, R.REG_STATUS, R.FORM_FEE, "
        "R.MEMBERSHIP_FEE FROM STUDENT_MASTER M INNER JOIN STUDENT_SEM_DETAILS D ON D.STUDENT_ID = "
        "M.STUDENT_ID "
        "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID "
        "INNER JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID AND X.COURSE_ID = C.COURSE_ID "
        "INNER JOIN SESSION_MASTER S ON S.SESSION_ID = D.SESSION_ID "
        "LEFT JOIN STUDENT_LIB_REG R ON R.SEM_ID = D.SEM_ID WHERE C.UNIVERSITY_ID = :firm");
    q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    QString which;
    switch (status) {
    case MemberStatus::Active:
    case MemberStatus::Inactive:
        q.sql +=
            QStringLiteral(" AND R.LIB_REG_DATE BETWEEN :from AND :to AND UPPER(R.REG_STATUS) = UPPER(:st)");
        q.binds.insert(QStringLiteral(":from"), from);
        q.binds.insert(QStringLiteral(":to"), to);
        q.binds.insert(QStringLiteral(":st"), status == MemberStatus::Active ? QStringLiteral("Active")
                                                                             : QStringLiteral("Inactive"));
        which = status == MemberStatus::Active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
        break;
    case MemberStatus::NonMember:
        // Tests the id of the joined row, so an enrolment counts as non-member when it has no
        // membership row at all; staffMembershipQuery goes by the registration date instead. The
        // period plays no part.
        q.sql += QStringLiteral(" AND R.LIB_REG_ID IS NULL");
        which = QStringLiteral("NON");
        break;
    }
    QString end;
    // applyScope is not used because this title is worded differently: "OF " without a leading
    // space, since the title's pattern supplies it. Class "BCA" and section "A" end the title in
    // "MEMBERS OF BCA A".
    switch (scope.kind) {
    case Scope::Kind::Course:
        q.sql += QStringLiteral(" AND C.COURSE_ID = :key");
        end = QStringLiteral("OF ") + scope.text;
        q.binds.insert(QStringLiteral(":key"), scope.key);
        break;
    case Scope::Kind::Section:
        q.sql += QStringLiteral(" AND X.SEMESTER_ID = :key");
        end = QStringLiteral("OF %1 %2").arg(scope.courseText, scope.text);
        q.binds.insert(QStringLiteral(":key"), scope.key);
        break;
    // Detail and a single member leave the list unnarrowed, with nothing bound as :key.
    default:
        break;
    }
    q.sql += QStringLiteral(" ORDER BY C.COURSE_NAME NULLS FIRST, X.SEMESTER_NAME NULLS FIRST, R.LIB_REG_NO "
                            "NULLS FIRST, M.STUDENT_NAME NULLS FIRST, D.SEM_ID");
    q.title = QStringLiteral("LIBRARY MEMBERSHIP DETAIL FOR %1 MEMBERS %2").arg(which, end);
    return q;
}

// Lists clearances by their DATE1 within the period, both ends included, for the current firm.
report::ReportQuery noDuesQuery(const QDate& from, const QDate& to, const Scope& scope) {
    report::ReportQuery q;
    q.sql = QStringLiteral(
        "SELECT D.REG_NO, D.REG_NO_NUM, M.STUDENT_NAME, M.LOCAL_ADD, M.PERMANENT_ADD, M.PHONE1, M.PHONE2, "
        "C.COURSE_ID, C.COURSE_NAME, X.SEMESTER_ID, X.SEMESTER_NAME, C.UNIVERSITY_ID, N.DUE_ID, "
        "N.STUDENT_ID, "
        "N.SEM_ID, N.DATE1, N.DUE1, N.FINE1, N.REMARK1 FROM NO_DUES N "
        "INNER JOIN STUDENT_SEM_DETAILS D ON D.SEM_ID = N.SEM_ID "
        "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID "
        "INNER JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID AND X.COURSE_ID = C.COURSE_ID "
        "INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
        "WHERE N.DATE1 BETWEEN :from AND :to AND C.UNIVERSITY_ID = :firm");
    q.binds.insert(QStringLiteral(":from"), from);
    q.binds.insert(QStringLiteral(":to"), to);
    q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    // The conditions are written out because this title is fixed and takes no scope text. Kinds
    // other than class and section add nothing.
    if (scope.kind == Scope::Kind::Course) {
        q.sql += QStringLiteral(" AND C.COURSE_ID = :key");
        q.binds.insert(QStringLiteral(":key"), scope.key);
    } else if (scope.kind == Scope::Kind::Section) {
        q.sql += QStringLiteral(" AND X.SEMESTER_ID = :key");
        q.binds.insert(QStringLiteral(":key"), scope.key);
    }
    q.sql += QStringLiteral(" ORDER BY C.COURSE_NAME NULLS FIRST, X.SEMESTER_NAME NULLS FIRST, N.DATE1 NULLS "
                            "FIRST, M.STUDENT_NAME NULLS FIRST, N.DUE_ID");
    q.title = QStringLiteral("LIBRARY NO DUES REPORT");
    return q;
}

// Serves both the issue and the return report; the two differ in the date column tested and in the
// title.
report::ReportQuery bookBankQuery(bool returns, const QDate& from, const QDate& to, const Scope& scope) {
    report::ReportQuery q;
    // The period is tested on the book's own line (L), not on the voucher's date, which is
    // selected as VOUCHER_DATE. For returns, a line with no RETURN_DATE fails BETWEEN, so books
    // still out are left out.
    q.sql =
        QStringLiteral(
            "SELECT M.STUDENT_ID, M.STUDENT_NAME, M.F_NAME, D.SEM_ID, D.REG_NO, D.REG_NO_NUM, C.COURSE_ID, "
            "C.COURSE_NAME, "
            "X.SEMESTER_ID, X.SEMESTER_NAME, B.BOOK_ISSUE_ID, B.VOUCHER_NO, B.VOUCHER_NO_TXT, B.ISSUE_DATE "
            "AS VOUCHER_DATE, "
            "L.ACCESSION_NO, A.ACCESSION_CODE, A.BOOK_NAME AS book_name, L.Rate, L.RATE_PER, "
            "L.EXTRA_DEPOSIT, L.TOT_AMT, "
            "L.REMARK, L.ISSUE_DATE, L.RETURN_DATE, L.RETURN_AMT, L.RETURN_REMARK "
            "FROM STUDENT_MASTER M INNER JOIN STUDENT_SEM_DETAILS D ON D.STUDENT_ID = M.STUDENT_ID "
            "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID "
            "INNER JOIN BOOK_BANK_ISSUE B ON B.SEM_ID = D.SEM_ID "
            "INNER JOIN BOOK_BANK_ISSUE_DTL L ON L.SEM_ID = B.SEM_ID AND L.BOOK_ISSUE_ID = B.BOOK_ISSUE_ID "
            "INNER JOIN ACCESSION_MASTER A ON A.ACCESSION_NO = L.ACCESSION_NO "
            "INNER JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID AND X.COURSE_ID = C.COURSE_ID "
            "WHERE %1 BETWEEN :from AND :to AND C.UNIVERSITY_ID = :firm")
            .arg(returns ? QStringLiteral("L.RETURN_DATE") : QStringLiteral("L.ISSUE_DATE"));
    q.binds.insert(QStringLiteral(":from"), from);
    q.binds.insert(QStringLiteral(":to"), to);
    q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    QString end;
    if (scope.kind == Scope::Kind::Student) { // the student, whichever enrolment lent the books
        // The key must therefore be a STUDENT_ID here, while applyScope would compare it with the
        // enrolment's SEM_ID. That is why the member case is kept away from the shared helper.
        q.sql += QStringLiteral(" AND D.STUDENT_ID = :key");
        q.binds.insert(QStringLiteral(":key"), scope.key);
        end = QStringLiteral(" FOR ") + scope.text;
    } else {
        applyScope(q, scope, end);
    }
    // Keeps the lines of one voucher number together, in the order of their line ids.
    q.sql += QStringLiteral(" ORDER BY B.VOUCHER_NO NULLS FIRST, L.BOOK_ISSUE_DTL_ID");
    q.title =
        (returns ? QStringLiteral("BOOK BANK RETURN DETAIL") : QStringLiteral("BOOK BANK ISSUE DETAIL")) +
        end;
    return q;
}

// Shows book bank lines with both their issue and return figures. A voucher id above 0 selects
// that voucher; 0 or less means the period and scope apply.
report::ReportQuery bookBankLedgerQuery(const QDate& from, const QDate& to, const Scope& scope,
                                        qint64 voucherId, const QString& voucherText) {
    report::ReportQuery q;
    q.sql = QStringLiteral(
        "SELECT C.COURSE_NAME, X.SEMESTER_NAME, M.REG_NO, M.REG_NO_NUM, M.STUDENT_NAME, D.LOCAL_ADD, "
        "D.PERMANENT_ADD, "
        "D.PHONE1, D.PHONE2, D.PHONE3, D.STUDENT_STATUS, L.VOUCHER_NO, L.VOUCHER_NO_TXT, L.ISSUE_DATE, "
        "L.Qty, L.Rate, "
        "L.RATE_PER, L.EXTRA_DEPOSIT, L.TOT_AMT, L.REMARK, L.RETURN_DATE, L.RETURN_AMT, L.FINE_AMT, "
        "L.RETURN_REMARK, A.ACCESSION_CODE, A.BOOK_NAME AS book_name, L.BOOK_ISSUE_DTL_ID "
        "FROM COURSE_MASTER C INNER JOIN SEMESTER_MASTER X ON X.COURSE_ID = C.COURSE_ID "
        "INNER JOIN STUDENT_SEM_DETAILS D ON D.COURSE_ID = C.COURSE_ID AND D.SEMESTER_ID = X.SEMESTER_ID "
        "INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
        "INNER JOIN BOOK_BANK_ISSUE_DTL L ON L.SEM_ID = D.SEM_ID "
        "INNER JOIN ACCESSION_MASTER A ON A.ACCESSION_NO = L.ACCESSION_NO WHERE C.UNIVERSITY_ID = :firm");
    q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    QString end;
    // The voucher replaces the period and the scope entirely, so its lines appear whatever dates
    // were passed. The firm condition above still holds.
    if (voucherId > 0) {
        q.sql += QStringLiteral(" AND L.BOOK_ISSUE_ID = :voucher");
        q.binds.insert(QStringLiteral(":voucher"), voucherId);
        end = QStringLiteral(" FOR ") + voucherText;
    } else {
        q.sql += QStringLiteral(" AND L.ISSUE_DATE BETWEEN :from AND :to");
        q.binds.insert(QStringLiteral(":from"), from);
        q.binds.insert(QStringLiteral(":to"), to);
        // A member is matched by enrolment here, through applyScope, so the key must be a SEM_ID,
        // unlike in bookBankQuery.
        applyScope(q, scope, end);
    }
    q.sql += QStringLiteral(" ORDER BY L.VOUCHER_NO NULLS FIRST, L.BOOK_ISSUE_DTL_ID");
    q.title = QStringLiteral("BOOK BANK LEDGER") + end;
    return q;
}

} // namespace telvo::library::circulationReports
