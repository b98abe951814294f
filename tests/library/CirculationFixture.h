/*
 * Writes rows straight into the tables, without the program's own writers, so that a test chooses
 * the keys and states itself. Call seedSchool first: the other helpers cite its class, section,
 * session, city and subject by number. Students then come before their memberships and loans, and
 * copies before the loans that take them; for employees, seedStaff comes before addEmployee and
 * addStaffMember. Account holders are tied to people by fixed offsets rather than lookups, so the
 * helpers agree on them without passing them around.
 */
#pragma once
// A small school for the circulation tests: one firm with a class and a
// section, a session, a city, students with one enrolment each, and English
// copies on the shelf.
#include "BillHeader.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportQuery.h"
#include "security/RoleManager.h"

#include <QDate>
#include <QStringList>

namespace telvo::test::circulation {

// These repeat keys that the SQL below writes out as plain numbers. Changing one here does not
// move the seeded rows, nor the session 5 and city 30 that addStudent writes.
constexpr int kClass = 10, kSection = 11, kSession = 5, kCity = 30;

inline int run(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::run(sql, binds);
}
inline QVariant value(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::scalar(sql, binds);
}
// The table and condition are put into the SQL as text, and only the values in binds are bound. An
// empty condition leaves out WHERE and counts the whole table.
inline qint64 rows(const QString& table, const QString& where = {}, const QVariantMap& binds = {}) {
    return value(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                     .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                 binds)
        .toLongLong();
}

// One column of a report's rows, in the order the report reads them.
inline QStringList columnInOrder(const report::ReportQuery& q, const QString& column) {
    // Runs the report's own SQL with its own binds, so what is tested is the query the report
    // would read.
    db::SqlQuery r(q.sql);
    for (auto it = q.binds.cbegin(); it != q.binds.cend(); ++it)
        r.bind(it.key(), it.value());
    r.exec();
    QStringList out;
    // Rows are kept as they arrive, with no sorting and with repeats, so a wrong ORDER BY shows in
    // the list.
    while (r.next())
        out << r.text(column);
    return out;
}

inline void seedSchool() {
    // An update, not an insert: firm 1 must already be in the database, or nothing is changed.
    run(QStringLiteral("UPDATE UNIVERSITY_MASTER SET UNIVERSITY_PFX1 = 'SCH', FIRM_NAME = 'FIRST SCHOOL', "
                       "UNIVERSITY_INI = 'FS' WHERE UNIVERSITY_ID = 1"));
    run(QStringLiteral("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) "
                       "VALUES (10, 'FIRST', 'I', 1), (20, 'SECOND', 'II', 1)"));
    // Both classes have a section named A, with keys 11 and 21, so a query that matches sections
    // by name alone mixes the two classes.
    run(QStringLiteral("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) "
                       "VALUES (11, 10, 'A', 'A'), (21, 20, 'A', 'A')"));
    run(QStringLiteral("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES "
                       "(5, '2024-25', '2024-2025')"));
    // The state goes in before the city that cites it.
    run(QStringLiteral("INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (3, 'RAJASTHAN')"));
    run(QStringLiteral("INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES (30, 'JAIPUR', 3)"));
    run(QStringLiteral("INSERT INTO SUBJECT_MASTER (SUBJECT_ID, SUBJECT_NAME, MEDIUM) VALUES "
                       "(1, 'MATHEMATICS', 'English')"));
    // The session must agree with the firm row updated above: same ID, prefix and name. These
    // values stay set after the call, as nothing here puts them back.
    session().currentFirmId = 1;
    session().firmPrefix1 = QStringLiteral("SCH");
    session().firmName = QStringLiteral("FIRST SCHOOL");
    session().currentUserId = QStringLiteral("1");
    session().institutionKind = QStringLiteral("SCHOOL");
    session().audit.mbNo = QStringLiteral("MB1");
    session().audit.recordInfo = QStringLiteral("X");
}

// A student (STUDENT_ID = semId + 1000, account holder semId + 5000) with one
// enrolment `semId` in the given class.
inline void addStudent(qint64 semId, const QString& name, int course = kClass, int section = kSection,
                       qint64 studentId = 0) {
    // Zero means "derive the student from the enrolment": semId 7 gives student 1007, holder 5007
    // and number SCH-7. Passing 1007 with semId 8 adds a second enrolment for the same student.
    // The holder follows the student, so it is still 5007, not 5008.
    const qint64 sid = studentId ? studentId : semId + 1000;
    // The student row is written only once. On a later call for the same student, the name is not
    // used and the course goes into the enrolment alone.
    if (value(QStringLiteral("SELECT COUNT(*) FROM STUDENT_MASTER WHERE STUDENT_ID = :s"), {{":s", sid}})
            .toInt() == 0)
        run(QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME, F_NAME, ALL_TRANSECTION, "
                           "COURSE_ID, STUDENT_STATUS) VALUES (:s, :n, 'FATHER', :h, :c, 'ACTIVE')"),
            {{":s", sid}, {":n", name}, {":h", sid + 4000}, {":c", course}});
    run(QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, ALL_TRANSECTION, REG_NO, "
                       "REG_NO_NUM, COURSE_ID, SEMESTER_ID, SESSION_ID, CITY_ID, STUDENT_STATUS, "
                       "ADMIT_STATUS) VALUES (:sem, :s, :h, :reg, :num, :c, :sec, 5, 30, 'ACTIVE', 'NEW')"),
        {{":sem", semId},
         {":s", sid},
         {":h", sid + 4000},
         {":reg", QStringLiteral("SCH-%1").arg(semId)},
         {":num", semId},
         {":c", course},
         {":sec", section}});
}

// A membership row written directly.
inline void addMember(qint64 semId, qint64 number, const QString& status = QStringLiteral("Active")) {
    // COALESCE turns the NULL maximum of an empty table into 0, so the first membership gets key
    // 1.
    const qint64 id =
        value(QStringLiteral("SELECT COALESCE(MAX(LIB_REG_ID), 0) + 1 FROM STUDENT_LIB_REG")).toLongLong();
    // The number is stored twice, as a numeric value and as text: 12 becomes 12 and L-12. Both
    // must come from the same number for searches by either to agree.
    run(QStringLiteral(
            "INSERT INTO STUDENT_LIB_REG (LIB_REG_ID, SEM_ID, LIB_PFX, LIB_REG_NO, LIB_REG_NO_TXT, "
            "LIB_REG_DATE, REG_STATUS, FORM_FEE, MEMBERSHIP_FEE) "
            "VALUES (:id, :sem, 'L', :no, :txt, :d, :st, 1000, 5000)"),
        {{":id", id},
         {":sem", semId},
         {":no", double(number)},
         {":txt", QStringLiteral("L-%1").arg(number)},
         {":d", QDate(2024, 4, 1)},
         {":st", status}});
}

// An English copy on the shelf, with its bill and title line.
inline void addCopy(qint64 accessionNo, const QString& title = QStringLiteral("ALGEBRA")) {
    // The bill must be there before its line and copy. Repeated calls find 900 on file and add to
    // it.
    putBillHeader(900);
    run(QStringLiteral("INSERT INTO BOOK_MASTER (BOOK_BILL_ID, BOOK_ID, BOOK_NAME, SUBJECT_ID, NO_OF_BOOKS) "
                       "VALUES (900, :b, :t, 1, 1)"),
        {{":b", accessionNo}, {":t", title}});
    run(QStringLiteral("INSERT INTO ACCESSION_MASTER (ACCESSION_NO, UNIVERSITY_ID, BOOK_BILL_ID, BOOK_ID, "
                       "BOOK_NAME, TYPE_BOOK, STATUS_BOOK, BANK_STATUS, ACCESSION_CODE, ACCESSION_NUM, "
                       "WITHDRAW_NO, MRP) VALUES (:n, 1, 900, :n, :t, 'R', 'A', 'A', :c, :n, '1', 25000)"),
        {{":n", accessionNo}, {":t", title}, {":c", QStringLiteral("%1-S").arg(accessionNo)}});
}

// A specimen copy on the shelf; its number may be a library copy's too.
inline void addSpecimenCopy(qint64 number, const QString& title = QStringLiteral("SPECIMEN ALGEBRA")) {
    // Specimens have their own bill and copy tables, which is why number 5 can exist in both. The
    // codes still differ: S-5 here, 5-S for the library copy.
    putBillHeader(1, true);
    run(QStringLiteral("INSERT INTO ACCESSION_MASTER_S (S_ACCESSION_NO, UNIVERSITY_ID, ACCESSION_NUM, "
                       "ACCESSION_CODE, S_BOOK_BILL_ID, S_BOOK_ID, BOOK_NAME, STATUS_BOOK, BANK_STATUS) "
                       "VALUES (:n, 1, :n, :c, 1, 1, :t, 'A', 'A')"),
        {{":n", number}, {":t", title}, {":c", QStringLiteral("S-%1").arg(number)}});
}

// Employees: a designation, a department, a recruitment type, and the
// employee `sno` (account holder sno + 7000) named `name`.
inline void seedStaff() {
    // Each of the three rows has key 1, which addEmployee writes into the employee as a plain
    // number.
    run(QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'TEACHER')"));
    run(QStringLiteral("INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) VALUES "
                       "(1, 'TEACHING', 'Teaching')"));
    run(QStringLiteral(
        "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE) VALUES (1, 'PERMANENT')"));
}
inline void addEmployee(qint64 sno, const QString& name,
                        const QString& department = QStringLiteral("SCIENCE")) {
    // The holder is written before the employee that cites it. Student holders use the same number
    // range: sno 1 and a derived student with semId 2001 both come to 7001, so keep the keys of a
    // test apart.
    run(QStringLiteral("INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (:h, 'Staff')"),
        {{":h", sno + 7000}});
    // City 30 is the one from seedSchool, so staff tests need that call as well.
    run(QStringLiteral("INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, "
                       "EMP_GROUP_ID, RECR_ID, LEDGER_ID, CITY_ID, NAME, \"group\", STATUS) "
                       "VALUES (:s, 1, :s, :h, 1, 1, 1, 9, 30, :n, :g, 'Yes')"),
        {{":s", sno}, {":h", sno + 7000}, {":n", name}, {":g", department}});
}
// An active staff membership written directly.
inline void addStaffMember(qint64 sno, qint64 number) {
    // The membership takes the employee's number as its key, so this helper gives an employee one
    // membership at most. The holder is worked out as in addEmployee and must keep the same
    // offset.
    run(QStringLiteral(
            "INSERT INTO EMPLOYEE_LIB_REG (STAFF_LIB_REG_ID, SNO, ALL_TRANSECTION, LIB_PFX, "
            "LIB_REG_NO, LIB_REG_NO_TXT, REG_STATUS) VALUES (:s, :s, :h, 'L', :no, :txt, 'Active')"),
        {{":s", sno},
         {":h", sno + 7000},
         {":no", double(number)},
         {":txt", QStringLiteral("L-%1").arg(number)}});
}

// A loan written directly.
inline void addLoan(qint64 id, qint64 semId, qint64 accessionNo, const QDate& issued, double days,
                    const QDate& returned = {}) {
    // Leaving out the return date makes an open loan: the invalid QDate is bound as a typed null,
    // so RETURN_DATE is NULL.
    run(QStringLiteral("INSERT INTO STUDENT_BOOK_ISSUE (BOOK_ISSUE_ID, SEM_ID, ACCESSION_NO, SESSION_ID, "
                       "DATE_ISSUE, DAYS_ISSUE, RETURN_DATE) VALUES (:id, :sem, :a, 1, :d, :days, :r)"),
        {{":id", id},
         {":sem", semId},
         {":a", accessionNo},
         {":d", issued},
         {":days", days},
         {":r", returned.isValid() ? QVariant(returned) : QVariant(QMetaType(QMetaType::QDate))}});
    // An open loan also marks the copy as issued, which addCopy had put on the shelf as A. The
    // copy must exist by then, since an update of a missing row changes nothing. A returned loan
    // leaves the copy's status as it is.
    if (!returned.isValid())
        run(QStringLiteral("UPDATE ACCESSION_MASTER SET STATUS_BOOK = 'I' WHERE ACCESSION_NO = :a"),
            {{":a", accessionNo}});
}

// Gives user 1 the rights of a module: six letters Y or N for add, edit,
// search, delete, open and print.
inline void grantRights(const QString& module, const QString& rights) {
    // Rights given through rows are asked, as in the program, through its rights check.
    security::installRightsCheck();
    if (rows(QStringLiteral("USER_MASTER"), QStringLiteral("USER_ID = 1")) == 0)
        run(QStringLiteral("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, UNIVERSITY_ID, STATUS) "
                           "VALUES (1, 'ADMIN', 1, 1, 'Active')"));
    // The module must be given by the name stored in SUB_MENU_NAME, as that is how its key is
    // found.
    const QVariant menu =
        value(QStringLiteral("SELECT SUB_MENU_ID FROM SUB_MENU_MASTER WHERE SUB_MENU_NAME = :m"),
              {{QStringLiteral(":m"), module}});
    // The old row goes first, so a second call for the same module replaces the rights instead of
    // adding a row beside them.
    run(QStringLiteral("DELETE FROM ROLE_MANAGER WHERE USER_ID = 1 AND SUB_MENU_ID = :s"),
        {{QStringLiteral(":s"), menu}});
    const QVariant next = value(QStringLiteral("SELECT COALESCE(MAX(ROLE_ID), 0) + 1 FROM ROLE_MANAGER"));
    // The string needs at least six characters, as each position is read without a length check.
    // YNYNYN allows add, search and open, and denies edit, delete and print.
    auto r = [&rights](int i) { return QString(rights.at(i)); };
    run(QStringLiteral("INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, "
                       "SEARCH_STATUS, DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) "
                       "VALUES (:id, 1, :s, :a, :e, :f, :d, :o, :p)"),
        {{QStringLiteral(":id"), next},
         {QStringLiteral(":s"), menu},
         {QStringLiteral(":a"), r(0)},
         {QStringLiteral(":e"), r(1)},
         {QStringLiteral(":f"), r(2)},
         {QStringLiteral(":d"), r(3)},
         {QStringLiteral(":o"), r(4)},
         {QStringLiteral(":p"), r(5)}});
}

} // namespace telvo::test::circulation
