/*
 * Builds a known school in the database and in the shared session, then gives tests short ways to
 * query it and to fill in a form against it. seedSchool writes the rows whose keys the constants
 * repeat, and sampleForm uses those constants, so a form made here refers to firm A's class and
 * section once the seeding has run. Statements go through run, count and value to db::SqlQuery,
 * with values passed as named binds. grantRights and putLibraryCopy add rows for tests that need
 * user rights or a library loan.
 */
#pragma once
// A small school for the student tests: two firms with a class and two
// sections each, a session, the address masters, a house and a checklist.
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "security/RoleManager.h"
#include "students/Admission.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QImage>
#include <QString>
#include <QVariantMap>

namespace telvo::test::students {

// Keys of the fixture's rows.
constexpr int kFirmA = 1, kFirmB = 2;
// These numbers are written again as literals in the SQL of seedSchool, so a key changed here must
// be changed there too. Sections 11 and 12 belong to class 10, and section 21 to class 20.
constexpr int kClassA = 10, kClassB = 20; // one class per firm
constexpr int kSecA1 = 11, kSecA2 = 12, kSecB1 = 21;
constexpr int kSession = 5;
// Both cities lie in state 3, so a test can change the city without changing the state.
constexpr int kState = 3, kCity = 30, kOtherCity = 31;
constexpr int kHouse = 7, kArea = 8;

// A picture of one colour, `w` by `h`, as the bytes of a PNG file.
inline QByteArray pngOf(const QColor& c, int w = 10, int h = 10) {
    QImage img(w, h, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill is what makes the picture the same on
    // each run.
    img.fill(c);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name whose ending could tell it.
    img.save(&b, "PNG");
    return bytes;
}

inline int run(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::run(sql, binds);
}

// Table and condition are joined into the statement as text, and only values go through binds:
// USER_MASTER with "USER_ID = 1" becomes SELECT COUNT(*) FROM USER_MASTER WHERE USER_ID = 1.
inline int count(const QString& table, const QString& where = {}, const QVariantMap& binds = {}) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return db::SqlQuery::scalar(sql, binds).toInt();
}

inline QVariant value(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::scalar(sql, binds);
}

// Parents go in before children: firm 2 before its class, classes before sections, the state
// before its cities. Firm 1 is updated, not inserted, so its row must already exist.
inline void seedSchool() {
    run(QStringLiteral("UPDATE UNIVERSITY_MASTER SET UNIVERSITY_PFX1 = 'SCH', FIRM_NAME = 'FIRST SCHOOL' "
                       "WHERE UNIVERSITY_ID = 1"));
    run(QStringLiteral(
        "INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, UNIVERSITY_PFX1, "
        "FIRM_NAME) VALUES (2, 'SEC', 'SECOND BOARD', 'SEC', 'SECOND SCHOOL')"));
    run(QStringLiteral(
        "INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) VALUES "
        "(10, 'FIRST', 'I', 1), (20, 'SECOND', 'II', 2)"));
    run(QStringLiteral(
        "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) VALUES "
        "(11, 10, 'A', 'A'), (12, 10, 'B', 'B'), (21, 20, 'A', 'A')"));
    run(QStringLiteral("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES "
                       "(5, '2024-25', '2024-2025')"));
    run(QStringLiteral("INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (3, 'RAJASTHAN')"));
    run(QStringLiteral("INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES (30, 'JAIPUR', 3), "
                       "(31, 'KOTA', 3)"));
    run(QStringLiteral("INSERT INTO HOUSE_MASTER (HOUSE_ID, HOUSE_NAME) VALUES (7, 'RED')"));
    run(QStringLiteral("INSERT INTO AREA_MASTER (AREA_ID, AREA_NAME) VALUES (8, 'CIVIL LINES')"));
    run(QStringLiteral("INSERT INTO HOSTEL_MASTER (HOSTEL_ID, HOSTEL_NAME) VALUES (4, 'NORTH WING')"));
    run(QStringLiteral("DELETE FROM CHECKLIST"));
    // Serial numbers run against the ids here (id 2 has serial 1), so sorting by one cannot pass
    // for sorting by the other.
    run(QStringLiteral("INSERT INTO CHECKLIST (CLST_ID, CLST_SNO, CLST_NAME, REQUIRED, CLST_STATUS) VALUES "
                       "(1, 2, 'BIRTH CERTIFICATE', 'Yes', 'Active'), (2, 1, 'MARK SHEET', 'Yes', 'Active'), "
                       "(3, 3, 'OLD CARD', 'No', 'Inactive')"));
    // The prefix and name repeat what firm 1's row was given above, and the two must stay equal. A
    // test that switches firm has to put the session back.
    session().currentFirmId = kFirmA;
    session().firmPrefix1 = QStringLiteral("SCH");
    session().firmName = QStringLiteral("FIRST SCHOOL");
    session().currentUserId = QStringLiteral("1");
    session().institutionKind = QStringLiteral("SCHOOL");
    session().audit.mbNo = QStringLiteral("MB1");
    session().audit.recordInfo = QStringLiteral("X");
}

// A library copy on the shelf (with its bill and book) for a loan to name.
inline void putLibraryCopy(qint64 accessionNo) {
    // One number serves as bill, book and accession key, so copy 7 gets bill 7, book 7 and code
    // '7'.
    const QVariantMap n{{QStringLiteral(":n"), accessionNo}};
    run(QStringLiteral("INSERT INTO BOOK_BILL_MASTER (BOOK_BILL_ID, VOUCHER_NO_NUM) VALUES (:n, :n)"), n);
    run(QStringLiteral("INSERT INTO BOOK_MASTER (BOOK_BILL_ID, BOOK_ID) VALUES (:n, :n)"), n);
    run(QStringLiteral("INSERT INTO ACCESSION_MASTER (ACCESSION_NO, BOOK_BILL_ID, BOOK_ID, STATUS_BOOK, "
                       "ACCESSION_CODE, ACCESSION_NUM, WITHDRAW_NO, BANK_STATUS) VALUES (:n, :n, :n, 'A', "
                       "CAST(:n AS VARCHAR(20)), :n, '1', 'A')"),
        n);
}

// Gives user 1 the rights of a module: six letters Y or N for add, edit,
// search, delete, open and print.
inline void grantRights(const QString& module, const QString& rights) {
    // Rights given through rows are asked, as in the program, through its rights check.
    security::installRightsCheck();
    if (count(QStringLiteral("USER_MASTER"), QStringLiteral("USER_ID = 1")) == 0)
        run(QStringLiteral("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, UNIVERSITY_ID, STATUS) "
                           "VALUES (1, 'ADMIN', 1, 1, 'Active')"));
    const QVariant menu =
        value(QStringLiteral("SELECT SUB_MENU_ID FROM SUB_MENU_MASTER WHERE SUB_MENU_NAME = :m"),
              {{QStringLiteral(":m"), module}});
    // Dropping the earlier row first lets a second call for the same module replace the rights
    // instead of adding another row.
    run(QStringLiteral("DELETE FROM ROLE_MANAGER WHERE USER_ID = 1 AND SUB_MENU_ID = :s"),
        {{QStringLiteral(":s"), menu}});
    // An empty table gives MAX as null, which COALESCE turns into 0, so the first id is 1.
    const QVariant next = value(QStringLiteral("SELECT COALESCE(MAX(ROLE_ID), 0) + 1 FROM ROLE_MANAGER"));
    // The string needs at least six letters, since at() requires a valid index. "YNYNNY" grants
    // add, search and print.
    auto r = [&rights](int i) { return QString(rights.at(i)); };
    run(QStringLiteral(
            "INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, "
            "SEARCH_STATUS, "
            "DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) VALUES (:id, 1, :s, :a, :e, :f, :d, :o, :p)"),
        {{QStringLiteral(":id"), next},
         {QStringLiteral(":s"), menu},
         {QStringLiteral(":a"), r(0)},
         {QStringLiteral(":e"), r(1)},
         {QStringLiteral(":f"), r(2)},
         {QStringLiteral(":d"), r(3)},
         {QStringLiteral(":o"), r(4)},
         {QStringLiteral(":p"), r(5)}});
}

// A form that passes every check, in firm A's class, section A1.
inline telvo::students::AdmissionForm sampleForm(const QString& name = QStringLiteral("ravi kumar")) {
    telvo::students::AdmissionForm f;
    f.courseId = kClassA;
    f.semesterId = kSecA1;
    f.sessionId = kSession;
    f.stateId = kState;
    f.cityId = kCity;
    f.nationalityId = 1;
    f.languageId = 1;
    f.areaId = kArea;
    f.castId = 1;
    f.religionId = 1;
    f.houseId = kHouse;
    f.formNo = QStringLiteral("1");
    // The padding is deliberate input: the default becomes two spaces, "ravi kumar" and one space,
    // so compare stored names with that in mind.
    f.studentName = QStringLiteral("  ") + name + QStringLiteral(" ");
    f.studentNameHindi = QString::fromUtf8(" रवि कुमार ");
    f.fatherName = QStringLiteral("mohan lal");
    f.motherName = QStringLiteral("sita devi");
    f.sex = QStringLiteral("Male");
    f.income = QStringLiteral("12500.50");
    f.permanentAddress = QStringLiteral("12 MALL ROAD");
    f.admissionType = QStringLiteral("DAY-BOARDERS");
    f.bloodGroup = QStringLiteral("B+");
    f.schoolVehicle = QStringLiteral("No");
    f.admitStatus = QStringLiteral("NEW");
    f.studentStatus = QStringLiteral("FRESH");
    f.admissionDate = QDate(2024, 7, 1);
    f.sessionDate = QDate(2024, 7, 1);
    f.birthDate = QDate(2015, 3, 15);
    // Each row holds ten texts, starting with the id, serial and name of a checklist entry from
    // seedSchool. The marks agree: 45 out of 60 is 75 percent.
    f.documents = {{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("MARK SHEET"),
                    QStringLiteral("*"), QStringLiteral("CBSE"), QStringLiteral("ALL"),
                    QStringLiteral("2023"), QStringLiteral("45"), QStringLiteral("60"), QStringLiteral("75")},
                   {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("BIRTH CERTIFICATE"), QString(),
                    QString(), QString(), QString(), QString(), QString(), QString()}};
    return f;
}

} // namespace telvo::test::students
