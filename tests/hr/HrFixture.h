/*
 * Surrounds an HR test with a database, messages, rights and a session of its own.
 * HrFixture::start() creates the database first, then the message guard and the rights handler,
 * and last runs seedOffice(), whose rows the constants and sampleRecord() refer to by id. The
 * session outlives the fixture's members, so stop() resets it, or the next test would inherit this
 * one's firm and user.
 */
#pragma once
// A small staff office for the HR tests: two firms, two cities, the seeded
// cash and bank ledgers, two designations, two departments and two
// recruitment types; firm A current, scripted messages and a scripted rights
// check that records what is asked and refuses the actions listed.
#include "fixtures/TestDb.h"
#include "hr/Employee.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/MasterScreen.h"

#include <QSet>
#include <memory>

namespace telvo::test::hr {

// The literal SQL of seedOffice() repeats these ids as plain numbers for the firms, cities,
// designations, departments and recruitment types: change both together.
constexpr int kFirmA = 1, kFirmB = 2;
constexpr int kCity = 30, kOtherCity = 31;
constexpr int kCash = 1, kBank = 2;
constexpr int kTeacher = 1, kClerk = 2;
constexpr int kAcademic = 1, kOffice = 2;
constexpr int kPermanent = 1, kContract = 2;

// Keys of `binds` carry their colon, as in {":s", sno}.
inline int run(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::run(sql, binds);
}
// Schema statements of a test (no parameters; PostgreSQL prepares no DDL).
inline void ddl(const QString& sql) {
    db::Db::main().exec(sql);
}
inline QVariant value(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::scalar(sql, binds);
}
inline int count(const QString& table, const QString& where = {}, const QVariantMap& binds = {}) {
    // Table and condition go into the text as they are, so only values can be bound; an empty
    // condition counts the whole table.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return db::SqlQuery::scalar(sql, binds).toInt();
}

inline void seedOffice() {
    // Updated, not inserted: firm 1 has to be in the database as TestDb makes it, and only firm 2
    // is added.
    run(QStringLiteral("UPDATE UNIVERSITY_MASTER SET FIRM_NAME = 'FIRST SCHOOL' WHERE UNIVERSITY_ID = 1"));
    run(QStringLiteral(
        "INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, "
        "UNIVERSITY_PFX1, FIRM_NAME) VALUES (2, 'SEC', 'SECOND BOARD', 'SEC', 'SECOND SCHOOL')"));
    run(QStringLiteral("INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (3, 'RAJASTHAN')"));
    run(QStringLiteral("INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES (30, 'JAIPUR', 3), "
                       "(31, 'KOTA', 3)"));
    run(QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'TEACHER'), "
                       "(2, 'CLERK')"));
    run(QStringLiteral("INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) VALUES "
                       "(1, 'ACADEMIC', 'ACADEMIC'), (2, 'OFFICE', 'OFFICE')"));
    // HRA_PER is in hundredths of a percent: 1250 is 12.5 %, so a basic of 12500.50 gives 1562.56,
    // rounded to 1563. A contract has no HRA, so its total need only reach the basic.
    run(QStringLiteral(
        "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE, HRA_PER, CONV_PER) VALUES "
        "(1, 'PERMANENT', 1250, 500), (2, 'CONTRACT', 0, 0)"));
    session().institutionKind = QStringLiteral("SCHOOL");
    session().firmScopeMode = 1;
    session().currentFirmId = kFirmA;
    session().firmName = QStringLiteral("FIRST SCHOOL");
    session().currentUserId = QStringLiteral("1");
}

// A record that passes every check, in firm A.
inline telvo::hr::EmployeeRecord sampleRecord(const QString& name = QStringLiteral("RAM PRASAD")) {
    telvo::hr::EmployeeRecord r;
    r.firmId = kFirmA;
    r.cityId = kCity;
    r.ledgerId = kBank;
    r.desigId = kTeacher;
    r.groupId = kAcademic;
    r.recrId = kPermanent;
    r.name = name;
    r.fatherName = QStringLiteral("SHYAM PRASAD");
    r.address = QStringLiteral("12 MALL ROAD\nJAIPUR");
    r.phone = QStringLiteral("0141-222333");
    r.minScale = Money::fromRupees(1000);
    r.midScale = Money::fromRupees(1500);
    r.maxScale = Money::fromRupees(2000);
    r.payScale = QStringLiteral("1000-1500-2000");
    // Basic 12500.50 and HRA 1563 make 14063.50; a total below that would be refused, and 18000
    // leaves room.
    r.basic = Money::fromPaise(1250050);
    r.total = Money::fromRupees(18000);
    r.groupName = QStringLiteral("ACADEMIC");
    r.sex = QStringLiteral("Male");
    r.quarter = QStringLiteral("No");
    r.uniform = QStringLiteral("Yes");
    r.convence = QStringLiteral("No");
    r.status = QStringLiteral("Yes");
    r.birth = QDate(1980, 5, 17);
    r.appointment = QDate(2010, 6, 1);
    r.joining = QDate(2010, 7, 1);
    return r;
}

struct HrFixture {
    std::unique_ptr<TestDb> db;
    std::unique_ptr<ScriptedMessagesGuard> msgs;
    QList<QPair<QString, int>> asked;
    QSet<int> refused;

    void start() {
        db = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessagesGuard>();
        asked.clear();
        refused.clear();
        // The question is noted before it is answered, so a refused action is in `asked` too. The
        // handler holds `this`: the fixture must stay where it is while questions can come.
        rights::install([this](const QString& module, int action) {
            asked << qMakePair(module, action);
            return !refused.contains(action);
        });
        seedOffice();
    }
    void stop() {
        msgs.reset();
        db.reset();
        resetSession();
    }
    // Usable between start() and stop() only; outside them `msgs` is null.
    ScriptedMessages& shown() { return **msgs; }
};

} // namespace telvo::test::hr
