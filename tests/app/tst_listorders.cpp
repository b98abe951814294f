// The lists and reports order their rows alike on both backends: a missing
// name (or number) comes first, as the lowest value, and rows alike in what
// they are ordered by come in the order of their key. (Every ORDER BY of the
// program says where NULLs go: platform's tst_nullorders checks them all;
// these are the lists read back.)
#include "accounts/LedgerBalances.h"
#include "fees/collection/StudentFinder.h"
#include "fees/collection/rptFeesExemption.h"
#include "fixtures/TestDb.h"
#include "library/BookBillWriter.h"
#include "library/BookReports.h"
#include "library/CirculationFixture.h"
#include "library/CirculationReports.h"
#include "library/LibraryFixture.h"
#include "masters/AddressMasters.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/EntryList.h"
#include "students/StudentReports.h"
#include "students/StudentSearch.h"
#include "tools/frmBirthday.h"

#include <QListWidget>
#include <QtTest>
#include <functional>

using namespace telvo;
using namespace telvo::test::circulation;
namespace cr = telvo::library::circulationReports;

namespace {

using Listed = std::function<QStringList()>;

// Students born on the 5th of December: two ASHAs, one without a name (a row
// of an earlier version), a BINA; employees: RAJ and an ANITA never given a
// membership row, another ANITA with an inactive row (number 0) and no date.
void seed() {
    seedSchool();
    for (const auto& [sem, name] :
         {std::pair{3, "ASHA"}, std::pair{2, "NONAME"}, std::pair{1, "ASHA"}, std::pair{4, "BINA"}})
        addStudent(sem, QLatin1String(name));
    run(QStringLiteral("UPDATE STUDENT_MASTER SET BIRTH_DAY = '5-December', STUDENT_NAME = CASE WHEN "
                       "STUDENT_NAME = 'NONAME' THEN NULL ELSE STUDENT_NAME END"));
    seedStaff();
    addEmployee(1, QStringLiteral("RAJ"));
    addEmployee(2, QStringLiteral("ANITA"));
    addEmployee(3, QStringLiteral("ANITA"));
    run(QStringLiteral("INSERT INTO EMPLOYEE_LIB_REG (STAFF_LIB_REG_ID, SNO, ALL_TRANSECTION, LIB_PFX, "
                       "LIB_REG_NO, LIB_REG_NO_TXT, REG_STATUS) VALUES (1, 2, 7002, '', 0, '', 'Inactive')"));
}

// Rows alike in every column a list orders by, each written before the row
// of the lower key: the two ASHAs' exemption vouchers of one day, both number
// 1 (of two financial years); their no-dues entries of one day; four
// sections B of classes named FIRST and four fee heads of one name, written
// out of their keys' order.
void seedTies() {
    seed();
    run(QStringLiteral("INSERT INTO STUDENT_FEES_EXEMPT (EXEMPT_ID, SEM_ID, FEE_VNO, COLLECTION_DATE, "
                       "UNIVERSITY_ID, FIN_YEAR, VNO_STATUS) VALUES (2, 1, 1, :d, 1, '2024-2025', 'Active')"),
        {{QStringLiteral(":d"), QDate(2024, 12, 5)}});
    run(QStringLiteral("INSERT INTO STUDENT_FEES_EXEMPT (EXEMPT_ID, SEM_ID, FEE_VNO, COLLECTION_DATE, "
                       "UNIVERSITY_ID, FIN_YEAR, VNO_STATUS) VALUES (1, 3, 1, :d, 1, '2023-2024', 'Active')"),
        {{QStringLiteral(":d"), QDate(2024, 12, 5)}});
    for (const auto& [due, sem] : {std::pair{2, 1}, std::pair{1, 3}})
        run(QStringLiteral(
                "INSERT INTO NO_DUES (DUE_ID, SEM_ID, STUDENT_ID, DATE1) VALUES (:k, :s, :st, :d)"),
            {{QStringLiteral(":k"), due},
             {QStringLiteral(":s"), sem},
             {QStringLiteral(":st"), sem + 1000},
             {QStringLiteral(":d"), QDate(2024, 12, 5)}});
    run(QStringLiteral("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) "
                       "VALUES (30, 'FIRST', 'I-2', 1)"));
    run(QStringLiteral(
        "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) "
        "VALUES (34, 30, 'B', 'B'), (32, 10, 'B', 'B'), (33, 30, 'B', 'B'), (31, 10, 'B', 'B')"));
    for (int key : {9003, 9001, 9004, 9002})
        run(QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (:k, 26, "
                           "'TIED HEAD')"),
            {{QStringLiteral(":k"), key}});
    // Two cities of one name, written out of their keys' order.
    for (int key : {9102, 9101})
        run(QStringLiteral("INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME) VALUES (:k, 'TIED TOWN')"),
            {{QStringLiteral(":k"), key}});
}

// A library bill of two titles of one subject, both damaged: ALGEBRA by its
// author, ZOOLOGY without one (a title line of an earlier version).
void seedDamagedBooks() {
    run(QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (:k, :g, "
                       "'BOOK HOUSE')"),
        {{QStringLiteral(":k"), 501}, {QStringLiteral(":g"), accounts::group::Suppliers}});
    run(QStringLiteral("INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) VALUES (501, 501, "
                       "'BOOK HOUSE')"));
    run(QStringLiteral("INSERT INTO SUBJECT_MASTER (SUBJECT_ID, SUBJECT_NAME, MEDIUM) VALUES (901, "
                       "'MATHEMATICS', 'English')"));
    library::BookBill bill =
        test::library::bill({test::library::line(1, QStringLiteral("algebra"), 1, 10000, 901),
                             test::library::line(2, QStringLiteral("zoology"), 1, 10000, 901)});
    library::BookBillWriter(library::BillSeries::library(QStringLiteral("SCHOOL"))).save(bill, 1);
    run(QStringLiteral("UPDATE BOOK_MASTER SET AUTHOR = NULL WHERE BOOK_NAME = 'ZOOLOGY'"));
    run(QStringLiteral("UPDATE ACCESSION_MASTER SET STATUS_BOOK = 'D', BANK_STATUS = 'D'"));
}

// The keys of the rows of `sql` whose name column reads `name`, in the order read.
QStringList keysNamed(const QString& sql, const QString& nameColumn, const QString& name,
                      const QString& keyColumn) {
    db::SqlQuery q(sql);
    q.exec();
    QStringList keys;
    while (q.next())
        if (q.text(nameColumn) == name)
            keys << q.text(keyColumn);
    return keys;
}

} // namespace

Q_DECLARE_METATYPE(Listed)

class TestListOrders : public QObject {
    Q_OBJECT

private slots:
    void sameOrderOnBothBackends_data() {
        QTest::addColumn<Listed>("listed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("today's birthdays (students by name)") << Listed([] {
            tools::frmBirthday screen(nullptr, QDate(2024, 12, 5));
            QStringList ids;
            for (int i = 0; i < screen.names()->count(); ++i)
                ids << screen.names()->item(i)->data(Qt::UserRole).toString();
            return ids;
        }) << QStringList{"1002", "1001", "1003", "1004"};
        QTest::newRow("staff library membership, non members") << Listed([] {
            return columnInOrder(cr::staffMembershipQuery(cr::MemberStatus::NonMember, {}, {}),
                                 QStringLiteral("EMP_ID"));
        }) << QStringList{"3", "1", "2"};
        QTest::newRow("student library membership, non members") << Listed([] {
            return columnInOrder(cr::membershipQuery(cr::MemberStatus::NonMember, {}, {}, {}),
                                 QStringLiteral("REG_NO"));
        }) << QStringList{"SCH-2", "SCH-1", "SCH-3", "SCH-4"};
        QTest::newRow("student reports, the firm's current students") << Listed([] {
            db::SqlQuery q(students::currentStudentsSql());
            q.bind(QStringLiteral(":firm"), session().currentFirmId).exec();
            QStringList ids;
            while (q.next())
                ids << q.text(QStringLiteral("STUDENT_ID"));
            return ids;
        }) << QStringList{"1002", "1001", "1003", "1004"};
        QTest::newRow("fee collection, existing entries by registration number") << Listed([] {
            QStringList sems;
            for (const fees::StudentFinder::Row& r :
                 fees::StudentFinder().existing(fees::StudentFinder::By::RegNo, QStringLiteral("SCH")))
                sems << QString::number(r.semId);
            return sems;
        }) << QStringList{"2", "1", "3", "4"};
        QTest::newRow("fee exemption register, one day's vouchers of one number") << Listed([] {
            fees::ExemptionReportCriteria c;
            c.from = c.to = QDate(2024, 12, 5);
            return columnInOrder(fees::feesExemptionQuery(c), QStringLiteral("SEM_ID"));
        }) << QStringList{"3", "1"};
        QTest::newRow("library no-dues register, one day's entries") << Listed([] {
            return columnInOrder(cr::noDuesQuery(QDate(2024, 12, 1), QDate(2024, 12, 31), {}),
                                 QStringLiteral("DUE_ID"));
        }) << QStringList{"1", "2"};
        QTest::newRow("ledger list, heads of one name") << Listed([] {
            return keysNamed(accounts::allLedgersSql(), QStringLiteral("LEDGER_NAME"),
                             QStringLiteral("TIED HEAD"), QStringLiteral("LEDGER_ID"));
        }) << QStringList{"9001", "9002", "9003", "9004"};
        QTest::newRow("a shared master's list, cities of one name") << Listed([] {
            masters::frmCityMaster screen;
            const ui::EntryList* list = screen.existingList();
            QStringList keys;
            for (int i = 0; i < list->count(); ++i)
                if (list->entryText(i) == QLatin1String("TIED TOWN"))
                    keys << QString::number(list->entryKey(i));
            return keys;
        }) << QStringList{"9101", "9102"};
        QTest::newRow("damaged books, a title without its author") << Listed([] {
            seedDamagedBooks();
            return columnInOrder(
                library::BookReports::damaged(false, library::BookReports::Criterion::All, {}),
                QStringLiteral("book_name"));
        }) << QStringList{"ZOOLOGY", "ALGEBRA"};
        QTest::newRow("student search, sections of one class and section name") << Listed([] {
            QStringList ids;
            for (const students::SectionEntry& e : students::searchSections(db::Db::main()))
                if (e.text == QLatin1String("FIRST-B"))
                    ids << QString::number(e.semesterId);
            return ids;
        }) << QStringList{"31", "32", "33", "34"};
    }
    void sameOrderOnBothBackends() {
        QFETCH(Listed, listed);
        QFETCH(QStringList, expected);
        test::TestDb t;
        seedTies();
        QCOMPARE(listed(), expected);
    }
};

QTEST_MAIN(TestListOrders)
#include "tst_listorders.moc"
