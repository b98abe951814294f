// The salary sheet and the employees it names: an employee deleted while a
// sheet naming him is saved either waits for the save and is then refused as
// in use, or goes first and the sheet is refused whole, in plain words, with
// nothing stored. Runs on both backends.
#include "fixtures/TestDb.h"
#include "hr/EmployeeStore.h"
#include "hr/HrFixture.h"
#include "hr/muster/MusterFigures.h"
#include "hr/payroll/PayrollStore.h"
#include "platform/core/Session.h"
#include "platform/db/MasterHold.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "references/MasterRaces.h"

#include <QtTest>
#include <thread>

using namespace telvo;
using namespace telvo::test::races;
using db::SqlQuery;
namespace thr = telvo::hr;

class TestMasterRacesPayroll : public QObject {
    Q_OBJECT
private slots:
    void init() { session().currentUserId = QStringLiteral("1"); }
    void cleanup() { resetSession(); }
    void employeeDeletedWhileSheetsAreSaved();
    void goneEmployeeRefusesTheWholeSheet();
    void heldEmployeeWaitsForTheSave();
};

namespace {

// The sheet of month `month` of 2026 (firm A, permanent staff, 30 days).
thr::SheetKey sheetKey(int month) {
    return thr::SheetKey{test::hr::kFirmA, test::hr::kPermanent, QDate(2026, month, 15), 30};
}

// A sheet of the employees `snos` as filled: basic 10,000, total 13,000, every day present.
thr::SalarySheet sheetOf(const QList<qint64>& snos) {
    thr::SalarySheet sheet;
    for (qint64 s : snos) {
        sheet.rows << thr::salary::newRow(s, QStringLiteral("CLERK %1").arg(s), Money::fromRupees(10000),
                                          Money::fromRupees(13000), Hundredths(), 30, Millionths::fromInt(30),
                                          Money());
        sheet.loaded << s;
    }
    return sheet;
}

qint64 addClerk(const QString& name) {
    auto r = test::hr::sampleRecord(name);
    r.basic = Money::fromRupees(10000);
    r.total = Money::fromRupees(13000);
    return thr::EmployeeStore().add(r).sno;
}

qint64 rowsOf(const QString& table) {
    return SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

} // namespace

void TestMasterRacesPayroll::employeeDeletedWhileSheetsAreSaved() {
    test::TestDb t;
    test::hr::seedOffice();
    QList<qint64> keys;
    for (int r = 0; r < kRounds; ++r)
        keys << addClerk(QStringLiteral("CLERK %1").arg(r));
    // Each saving workstation saves its own month's sheet naming the round's
    // employee, so the three saves do not wait on one another, only on the delete.
    const Race race{"employee: salary sheets",
                    QStringLiteral("EMPLOYEE_MASTER"),
                    QStringLiteral("SNO"),
                    0,
                    [](qint64) {},
                    [](db::Db& c, qint64 key) {
                        // Every other delete comes a little late, so that saves win some rounds.
                        if (key % 2)
                            QThread::msleep(40);
                        thr::EmployeeStore(c).remove(key);
                    },
                    [](db::Db& c, int worker, qint64 key) {
                        thr::PayrollStore(c).save(sheetKey(worker), sheetOf({key}));
                    }};
    raceDeletes(t, race, keys);
    if (QTest::currentTestFailed())
        return;
    // Every row stored names an employee still there, with its two postings.
    QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM MONTHLY_DETAIL D WHERE NOT EXISTS (SELECT "
                                             "1 FROM EMPLOYEE_MASTER E WHERE E.SNO = D.SNO)"))
                 .toLongLong(),
             0);
    QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER T WHERE NOT EXISTS "
                                             "(SELECT 1 FROM EMPLOYEE_MASTER E WHERE E.ALL_TRANSECTION = "
                                             "T.ALL_TRANSECTION)"))
                 .toLongLong(),
             0);
    QCOMPARE(rowsOf(QStringLiteral("TRANSECTION_MASTER")), 2 * rowsOf(QStringLiteral("MONTHLY_DETAIL")));
}

void TestMasterRacesPayroll::goneEmployeeRefusesTheWholeSheet() {
    // A sheet filled before an employee of it was deleted: refused whole, its
    // other employees' rows not stored either, whether the sheet is new, an
    // addition or saved again over rows stored before.
    test::TestDb t;
    test::hr::seedOffice();
    const qint64 kept = addClerk(QStringLiteral("AMAR"));
    const qint64 gone = addClerk(QStringLiteral("BHOLA"));
    const thr::SalarySheet filled = sheetOf({kept, gone});
    thr::EmployeeStore().remove(gone);
    const QString refusal = QStringLiteral("This employee no longer exists; nothing was saved.");
    const struct {
        const char* what;
        std::function<void()> save;
        qint64 rowsLeft; // MONTHLY_DETAIL rows before and after
    } cases[] = {
        {"new sheet", [&] { thr::PayrollStore(db::Db::main()).save(sheetKey(1), filled); }, 0},
        {"addition", [&] { thr::PayrollStore(db::Db::main()).saveAddition(sheetKey(1), filled); }, 0},
        {"saved again over a stored row",
         [&] {
             thr::PayrollStore(db::Db::main()).save(sheetKey(2), sheetOf({kept}));
             thr::PayrollStore(db::Db::main()).save(sheetKey(2), filled);
         },
         1},
    };
    for (const auto& c : cases) {
        QString said;
        try {
            c.save();
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), db::kMasterGone);
            said = e.description();
        }
        QVERIFY2(said == refusal, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what), said)));
        QCOMPARE(rowsOf(QStringLiteral("MONTHLY_DETAIL")), c.rowsLeft);
        QCOMPARE(rowsOf(QStringLiteral("TRANSECTION_MASTER")), 2 * c.rowsLeft);
    }
    // The stored row of the sheet saved before is as it was.
    QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT SNO FROM MONTHLY_DETAIL")).toLongLong(), kept);
    QVERIFY(pointingNowhere(t.db()).isEmpty());
}

void TestMasterRacesPayroll::heldEmployeeWaitsForTheSave() {
    // The sheet's save holds its employees first: a delete that comes while
    // it runs waits (PostgreSQL) or is kept out by the write transaction
    // (SQLite), then sees the stored row and is refused.
    test::TestDb t;
    test::hr::seedOffice();
    const qint64 sno = addClerk(QStringLiteral("CHAMAN"));
    std::unique_ptr<db::Db> saver = t.openSecond();
    std::unique_ptr<db::Db> deleter = t.openSecond();
    QString deleteRefusal;
    {
        db::Transaction tx(*saver);
        db::MasterHold::holdAll(*saver, QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("SNO"),
                                QStringLiteral("SELECT SNO FROM EMPLOYEE_MASTER WHERE SNO = :s"),
                                {{QStringLiteral(":s"), QVariant::fromValue<qlonglong>(sno)}},
                                QStringLiteral("employee"));
        if (t.backend() == db::Backend::PostgreSQL) {
            std::thread del([&] {
                try {
                    thr::EmployeeStore(*deleter).remove(sno);
                } catch (const db::DbError& e) {
                    deleteRefusal = e.description();
                }
            });
            QThread::msleep(300);
            thr::PayrollStore(*saver).save(sheetKey(3), sheetOf({sno}));
            tx.commit();
            del.join();
        } else {
            thr::PayrollStore(*saver).save(sheetKey(3), sheetOf({sno}));
            tx.commit();
            try {
                thr::EmployeeStore(*deleter).remove(sno);
            } catch (const db::DbError& e) {
                deleteRefusal = e.description();
            }
        }
    }
    QVERIFY2(deleteRefusal.contains(QLatin1String("cannot be deleted")), qPrintable(deleteRefusal));
    QCOMPARE(rowsOf(QStringLiteral("MONTHLY_DETAIL")), 1);
    QCOMPARE(rowsOf(QStringLiteral("TRANSECTION_MASTER")), 2);
    QVERIFY(pointingNowhere(t.db()).isEmpty());
}

QTEST_GUILESS_MAIN(TestMasterRacesPayroll)
#include "tst_masterraces_payroll.moc"
