/*
 * Prepares a database and a session for front office tests, then offers static helpers that write
 * rows, read single values and build input records. The fixture has to be constructed first, since
 * the helpers work on the shared session and on rows its constructor sets up. Records built by
 * enquiry and fee are not stored until a test hands them to a writer, and booksBalance then judges
 * the postings that result.
 */
#pragma once
#include "fixtures/TestDb.h"
#include "frontoffice/Enquiry.h"
#include "frontoffice/Rows.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "security/RoleManager.h"

#include <QtTest>

namespace telvo::test {

// A small front office: two firms (the seeded firm 1 "ORG" and firm 2 "SEC"),
// a class of each, two sessions, and a user working in firm 1 in 2024-2025.
struct FrontOfficeFixture {
    // As a member it is built before the constructor body runs, and the inserts there need the
    // database.
    TestDb t;
    // These repeat the ids in the constructor's inserts; change both together, or enquiry will
    // point at a class or session that does not exist.
    static constexpr qint64 kCourse1 = 1, kCourse2 = 2, kSession = 1;

    FrontOfficeFixture() {
        auto& s = session();
        s.currentFirmId = 1;
        s.firmScopeMode = 1;
        s.currentUserId = QStringLiteral("1");
        s.currentUserName = QStringLiteral("ADMIN");
        s.institutionKind = QStringLiteral("SCHOOL");
        s.numberingFlags = NumberingFlags{};
        useYear(QStringLiteral("2024-2025"));
        run("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, FIRM_NAME, "
            "FIRM_CODE) "
            "VALUES (2, 'SEC', 'SECOND BOARD', 'SECOND SCHOOL', '2')");
        run("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) VALUES "
            "(1, 'CLASS V', 'V', 1), (2, 'CLASS IX', 'IX', 2)");
        run("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES "
            "(1, '2024-25', '2024-2025'), (2, '2025-26', '2025-2026')");
    }

    static void useYear(const QString& name) { session().financialYearText = name; }
    // Moves the session only. The enquiry helper does not follow it and takes its firm as an
    // argument.
    static void useFirm(int firm) { session().currentFirmId = firm; }

    static void run(const char* sql, const QVariantMap& binds = {}) {
        db::SqlQuery::run(QString::fromUtf8(sql), binds);
    }
    // A NULL or invalid value becomes 0 through toLongLong, so a result of 0 alone does not prove
    // that a row was found.
    static qint64 count(const QString& sql, const QVariantMap& binds = {}) {
        return db::SqlQuery::scalar(sql, binds).toLongLong();
    }
    static QString text(const QString& sql, const QVariantMap& binds = {}) {
        return db::SqlQuery::scalar(sql, binds).toString();
    }

    // Gives user 1 the rights of a module: six letters Y or N for add, edit,
    // search, delete, open and print.
    static void grantRights(const QString& module, const QString& rights) {
        // Rights given through rows are asked, as in the program, through its rights check.
        security::installRightsCheck();
        if (count(QStringLiteral("SELECT COUNT(*) FROM USER_MASTER WHERE USER_ID = 1")) == 0)
            run("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, UNIVERSITY_ID, STATUS) "
                "VALUES (1, 'ADMIN', 1, 1, 'Active')");
        const QVariant menu = db::SqlQuery::scalar(
            QStringLiteral("SELECT SUB_MENU_ID FROM SUB_MENU_MASTER WHERE SUB_MENU_NAME = :m"),
            {{QStringLiteral(":m"), module}});
        // The old row goes first, so a second grant for the same module replaces the rights
        // instead of adding another row.
        run("DELETE FROM ROLE_MANAGER WHERE USER_ID = 1 AND SUB_MENU_ID = :s",
            {{QStringLiteral(":s"), menu}});
        const qint64 next = count(QStringLiteral("SELECT COALESCE(MAX(ROLE_ID), 0) + 1 FROM ROLE_MANAGER"));
        // QString::at needs an index inside the string, so rights must hold at least six letters.
        // YNYNNN, for example, stores Y for add and search and N for the rest.
        auto r = [&rights](int i) { return QString(rights.at(i)); };
        run("INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, "
            "SEARCH_STATUS, "
            "DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) VALUES (:id, 1, :s, :a, :e, :f, :d, :o, :p)",
            {{QStringLiteral(":id"), next},
             {QStringLiteral(":s"), menu},
             {QStringLiteral(":a"), r(0)},
             {QStringLiteral(":e"), r(1)},
             {QStringLiteral(":f"), r(2)},
             {QStringLiteral(":d"), r(3)},
             {QStringLiteral(":o"), r(4)},
             {QStringLiteral(":p"), r(5)}});
    }

    // A typical school enquiry for the fixture's class of firm `firm`.
    static frontoffice::Enquiry enquiry(const QString& name, int firm = 1,
                                        const QDate& date = QDate(2024, 8, 5)) {
        // The id is left at its default, as for a new enquiry; a test that changes a stored one
        // sets e.id itself.
        frontoffice::Enquiry e;
        // Only firm 1 is tested for, so any other number gets the class of firm 2.
        e.courseId = firm == 1 ? kCourse1 : kCourse2;
        e.sessionId = kSession;
        e.courseText = firm == 1 ? QStringLiteral("ORG - CLASS V") : QStringLiteral("SEC - CLASS IX");
        e.formDate = date;
        e.birthDate = QDate(2015, 3, 5);
        e.name = name;
        e.fatherName = QStringLiteral("father of ") + name;
        e.sex = QStringLiteral("Male");
        e.purpose = QStringLiteral("DAY BOARDING");
        // The blanks around phone1 and remark are part of the input, so a test comparing stored
        // text must reckon with them.
        e.phone1 = QStringLiteral(" 98100 ");
        e.remark = QStringLiteral(" wants transport ");
        e.category = QStringLiteral("*");
        return e;
    }
    // Takes whole rupees and leaves keepNumber at its default; a test that wants it sets it on the
    // result.
    static frontoffice::FormFeeInput fee(qint64 rupees, const QDate& date = QDate(2024, 8, 5)) {
        frontoffice::FormFeeInput f;
        f.date = date;
        f.amount = Money::fromRupees(rupees);
        f.remark = QStringLiteral(" form taken ");
        return f;
    }

    // Debits equal credits over all the books, and per form-fee receipt.
    static bool booksBalance() {
        // The voucher check catches errors that cancel out, such as a debit of 100 on one voucher
        // and a credit of 100 on another. The overall sum catches a voucher whose debits are all
        // NULL, because HAVING drops a comparison with NULL while COALESCE counts it as 0. An
        // empty table balances.
        return count(QStringLiteral("SELECT COUNT(*) FROM (SELECT VOUCHER_NO_TXT, UNIVERSITY_ID FROM "
                                    "TRANSECTION_MASTER GROUP BY VOUCHER_NO_TXT, UNIVERSITY_ID, VOUCHER_DATE "
                                    "HAVING SUM(DEBIT) <> SUM(CREDIT)) x")) == 0 &&
               count(QStringLiteral("SELECT COALESCE(SUM(DEBIT), 0) - COALESCE(SUM(CREDIT), 0) FROM "
                                    "TRANSECTION_MASTER")) == 0;
    }
};

} // namespace telvo::test
