// The lists and reports order their rows alike on both backends: a missing
// name (or number) comes first, as the lowest value, and rows alike in what
// they are ordered by come in the order of their key.
#include "fees/collection/StudentFinder.h"
#include "fixtures/TestDb.h"
#include "library/CirculationFixture.h"
#include "library/CirculationReports.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "students/StudentReports.h"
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
    }
    void sameOrderOnBothBackends() {
        QFETCH(Listed, listed);
        QFETCH(QStringList, expected);
        test::TestDb t;
        seed();
        QCOMPARE(listed(), expected);
    }
};

QTEST_MAIN(TestListOrders)
#include "tst_listorders.moc"
