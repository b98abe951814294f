#pragma once
#include "inventory/IssueSlips.h"
#include "inventory/NetRule.h"
#include "platform/core/Rights.h"
#include "platform/core/Figure.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/MasterScreen.h"

#include <QList>

namespace telvo::test::inventory {

using namespace telvo::inventory;

inline QVariant value(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::scalar(sql, binds);
}
inline qint64 count(const QString& table, const QString& where = {}) {
    return value(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                     .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toLongLong();
}
inline TenThousandths qty(const char* text) {
    return *TenThousandths::parse(QLatin1String(text));
}

// Units PCS (1) and BOX (2), group STATIONERY (1), tag OFFICE (1), supplier group LOCAL (1).
inline void seedMasters(db::Db& d = db::Db::main()) {
    db::SqlQuery::run(
        d, QStringLiteral("INSERT INTO ITEM_UNIT (UNIT_ID, UNIT_CODE, UNIT_NAME) VALUES (1, 'PC', 'PCS')"));
    db::SqlQuery::run(
        d, QStringLiteral("INSERT INTO ITEM_UNIT (UNIT_ID, UNIT_CODE, UNIT_NAME) VALUES (2, 'BX', 'BOX')"));
    db::SqlQuery::run(
        d, QStringLiteral("INSERT INTO STOCKGROUPMASTER (ST_GR_ID, NAME) VALUES (1, 'STATIONERY')"));
    db::SqlQuery::run(d, QStringLiteral("INSERT INTO TAG_MASTER (TAG_ID, TAG_NAME) VALUES (1, 'OFFICE')"));
    db::SqlQuery::run(
        d, QStringLiteral("INSERT INTO SUPPLIER_GROUP (GROUP_ID, GROUP_NAME) VALUES (1, 'LOCAL')"));
    // Employees 3 and 4, whom the staff slips and returns name: a save holds
    // the employee it names and refuses one that is not there.
    const char* staff[] = {
        "INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (93, 'STORE STATE')",
        "INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES (93, 'STORE CITY', 93)",
        "INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (93, 'STORE KEEPER')",
        "INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) VALUES (93, 'STORES', "
        "'Stores')",
        "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE) VALUES (93, 'STORES')",
        "INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (9303, 'Staff'), (9304, "
        "'Staff')",
        "INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, EMP_GROUP_ID, "
        "RECR_ID, LEDGER_ID, CITY_ID, NAME, STATUS) VALUES (3, 1, 3, 9303, 93, 93, 93, 9, 93, 'KEEPER', "
        "'Yes'), "
        "(4, 1, 4, 9304, 93, 93, 93, 9, 93, 'HELPER', 'Yes')",
    };
    for (const char* sql : staff)
        db::SqlQuery::run(d, QLatin1String(sql));
}

// A supplier written directly, with its ledger under the suppliers' group
// (a supplier's key is its ledger's).
inline void putSupplier(qint64 id, const QString& name, db::Db& d = db::Db::main()) {
    db::SqlQuery::run(
        d,
        QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (:id, 22, :n)"),
        {{QStringLiteral(":id"), id}, {QStringLiteral(":n"), name}});
    db::SqlQuery::run(
        d,
        QStringLiteral(
            "INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) VALUES (:id, :code, :n)"),
        {{QStringLiteral(":id"), id}, {QStringLiteral(":code"), id}, {QStringLiteral(":n"), name}});
}

// An enrolment for student issue slips to name.
inline void putEnrolment(qint64 semId, db::Db& d = db::Db::main()) {
    db::SqlQuery::run(d, QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID) VALUES (:s)"),
                      {{QStringLiteral(":s"), semId}});
    db::SqlQuery::run(d,
                      QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID) VALUES (:s, :s)"),
                      {{QStringLiteral(":s"), semId}});
}

// An item written directly, in the first unit, group and tag.
inline void putItem(qint64 id, const QString& name, qint64 codeWhole, db::Db& d = db::Db::main()) {
    db::SqlQuery::run(
        d,
        QStringLiteral("INSERT INTO ITEM_MASTER (ITEM_ID, ITEM_CODE, ITEM_CODE_TXT, ITEM_NAME, ST_GR_ID, "
                       "TAG_ID, UNIT_ID, ISSUE_UNIT_ID, MEASUREMENT, ITEM_RT) VALUES (:id, :c, :t, :n, 1, "
                       "1, 1, 1, 10000, 0)"),
        {{QStringLiteral(":id"), id},
         {QStringLiteral(":c"), codeWhole * TenThousandths::kScale},
         {QStringLiteral(":t"), QString::number(codeWhole)},
         {QStringLiteral(":n"), name}});
}

// A staff member's (employee 3) slip of 10-Apr-2026 for 2 of item 1 at 5,
// its total and net worked out as the screen works them out.
inline IssueSlip staffSlipOfTwo() {
    IssueSlip s;
    s.kind = SlipKind::Staff;
    s.date = QDate(2026, 4, 10);
    s.employeeSno = 3;
    IssueLine l;
    l.itemId = 1;
    l.quantity = qty("2");
    l.rate = qty("5");
    l.unit = QStringLiteral("PC");
    s.lines = {l};
    s.bill.total = IssueSlips::total(s.lines);
    s.net = NetRule::net(s.bill);
    return s;
}

// Every right granted unless a test narrows them.
struct Rights {
    QList<int> granted{1, 2, 4, 5, 6};
    Rights() {
        rights::install([this](const QString&, int a) { return granted.contains(a); });
    }
    ~Rights() { rights::uninstall(); }
};

} // namespace telvo::test::inventory
