/*
 * Describes several kinds of race as data, each with a way to make a master, delete it and save a
 * document naming it, and hands them one by one to the shared harness, which reports its findings
 * as a list of faults. Two further tests take chance out of it: one holds an item in an open
 * transaction on one connection while another connection tries to delete it, and one saves
 * documents that name a key without a row. Each test opens its own TestDb and calls seedOffice
 * first, because the documents also name item 1 and ledger 40, which must exist for the raced
 * master to be the one thing in doubt.
 */
#include "MasterRaces.h"
#include "accounts/ChartOfAccounts.h"
#include "accounts/VoucherKind.h"
#include "accounts/VoucherWriter.h"
#include "fixtures/Concurrency.h"
#include "fixtures/TestDb.h"
#include "hr/EmployeeStore.h"
#include "hr/HrFixture.h"
#include "inventory/InventoryFixture.h"
#include "inventory/IssueSlips.h"
#include "inventory/Items.h"
#include "inventory/StockReturns.h"
#include "platform/db/DbError.h"
#include "platform/db/MasterHold.h"
#include "platform/db/References.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "students/AdmissionStore.h"
#include "students/StudentFixture.h"

#include <QtTest>
#include <functional>
#include <thread>

using namespace telvo;
using db::SqlQuery;
using test::races::kRounds;
using test::races::makeMasters;
using test::races::pointingNowhere;
using test::races::Race;

// A master deleted on one workstation while others save documents that name
// it: whichever comes first, no row is left pointing nowhere, the server finds
// no deadlock, and whoever loses hears it in plain words.
class TestMasterRaces : public QObject {
    Q_OBJECT
private slots:
    void deleteRacingSaves();
    void savedUseKeepsTheMaster();
    void goneMasterRefusesInPlainWords();
};

namespace {

// The school (StudentFixture), staff masters, a stationery store with item 1,
// ledgers for vouchers, firm 1 current.
void seedOffice() {
    test::students::seedSchool();
    test::inventory::seedMasters();
    test::inventory::putItem(1, QStringLiteral("PEN"), 1);
    // Ledger 40 is the fixed second side of every journal() voucher. It is not among the raced
    // ledgers, whose keys start at 300, so a refused voucher can only be due to the other ledger.
    const char* sql[] = {
        "INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'TEACHER')",
        "INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) VALUES (1, 'ACADEMIC', "
        "'ACADEMIC')",
        "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE, HRA_PER, CONV_PER) VALUES (1, "
        "'PERMANENT', 0, 0)",
        "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (40, 18, 'OFFICE EXPENSES')",
    };
    for (const char* s : sql)
        SqlQuery::run(QLatin1String(s));
    session().firmScopeMode = 1;
}

// With SlipKind::Others the callers pass employee 0, so the item is the only raced master such a
// slip names. Staff slips pass a real employee key together with item 1, which no race deletes.
inventory::IssueSlip slip(inventory::SlipKind kind, qint64 employee, qint64 item) {
    inventory::IssueSlip s;
    s.kind = kind;
    s.date = QDate(2026, 4, 1);
    s.employeeSno = employee;
    s.issueTo = QStringLiteral("VISITOR");
    inventory::IssueLine l;
    l.itemId = item;
    l.quantity = test::inventory::qty("1");
    l.unit = QStringLiteral("PC");
    s.lines << l;
    return s;
}

// A staff return of nothing yet: its header alone names the employee.
inventory::StockReturn staffReturn(qint64 employee) {
    // The line names item 1 but sets no quantity. The item stays in place throughout, which leaves
    // the employee in the header as the only master that can vanish.
    inventory::StockReturn r;
    r.kind = inventory::ReturnKind::FromStaff;
    r.date = QDate(2026, 4, 2);
    r.employeeSno = employee;
    inventory::ReturnLine l;
    l.itemId = 1;
    l.unit = QStringLiteral("PC");
    r.lines << l;
    return r;
}

// The two lines carry 100 rupees in opposite amount columns, so the voucher balances: journal(300)
// sets 100 on ledger 300 against 100 on ledger 40. Changing one amount means changing the other.
accounts::VoucherDraft journal(int ledger) {
    accounts::VoucherDraft d;
    d.date = QDate(2024, 6, 10);
    d.narration = QStringLiteral("June bills");
    d.lines = {{ledger, Money::fromRupees(100), Money()}, {40, Money(), Money::fromRupees(100)}};
    return d;
}

std::vector<Race> races() {
    std::vector<Race> out;
    // The maker does nothing and the first key is 0, so this entry inserts no employee itself and
    // leaves the keys to makeMasters.
    out.push_back({"employee: staff issue slips and staff returns", QStringLiteral("EMPLOYEE_MASTER"),
                   QStringLiteral("SNO"), 0, [](qint64) {},
                   [](db::Db& c, qint64 key) { hr::EmployeeStore(c).remove(key); },
                   [](db::Db& c, int worker, qint64 key) {
                       // Odd workers save a slip and even ones a return, so two different kinds of
                       // document compete with the delete of the same employee.
                       if (worker % 2)
                           inventory::IssueSlips(c).save(std::nullopt, 1,
                                                         slip(inventory::SlipKind::Staff, key, 1));
                       else
                           inventory::StockReturns(c).save(std::nullopt, 1, staffReturn(key));
                   }});
    // The keys start at 100, clear of item 1, which seedOffice adds and the employee race relies
    // on.
    out.push_back({"item: issue slips", QStringLiteral("ITEM_MASTER"), QStringLiteral("ITEM_ID"), 100,
                   [](qint64 key) { test::inventory::putItem(key, QStringLiteral("ITEM %1").arg(key), key); },
                   [](db::Db& c, qint64 key) { inventory::Items(c).remove(key); },
                   [](db::Db& c, int, qint64 key) {
                       inventory::IssueSlips(c).save(std::nullopt, 1,
                                                     slip(inventory::SlipKind::Others, 0, key));
                   }});
    out.push_back(
        {"vehicle: admissions", QStringLiteral("VEHICLE_MASTER"), QStringLiteral("VEHICLE_ID"), 200,
         [](qint64 key) {
             SqlQuery::run(
                 QStringLiteral("INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, UNIVERSITY_ID) "
                                "VALUES (:k, :n, 1)"),
                 {{QStringLiteral(":k"), key}, {QStringLiteral(":n"), QStringLiteral("RJ14 %1").arg(key)}});
         },
         // The vehicle master screen's delete road.
         [](db::Db& c, qint64 key) {
             // The check for uses and the delete sit together inside the retried callable, so a
             // repeated attempt looks for uses again and does not rely on what an earlier attempt
             // saw.
             db::withRetry(c, [&] {
                 db::References::removeUnlessUsed(c, QStringLiteral("VEHICLE_MASTER"),
                                                  QStringLiteral("VEHICLE_ID"), key, db::kEntryInUse,
                                                  QStringLiteral("The entry is in use in %1 and cannot be "
                                                                 "deleted."));
             });
         },
         [](db::Db& c, int worker, qint64 key) {
             // Worker and key both go into the name, so worker 2 on vehicle 200 saves "RIDER 2
             // 200" and no two saves of this race admit a student of the same name.
             students::AdmissionForm f =
                 test::students::sampleForm(QStringLiteral("RIDER %1 %2").arg(worker).arg(key));
             // The vehicle is named twice, for the way in and the way out, so one admission puts
             // two references to the same master at stake.
             f.busInId = key;
             f.busInText = QStringLiteral("RJ14 %1").arg(key);
             f.busOutId = key;
             f.busOutText = f.busInText;
             students::AdmissionStore(c).save(f, true);
         }});
    out.push_back({"ledger: journal vouchers", QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID"),
                   300,
                   [](qint64 key) {
                       // The raced ledgers go under group 18, the same group as ledger 40, so both
                       // sides of the voucher are ledgers of one kind.
                       SqlQuery::run(QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, "
                                                    "LEDGER_NAME) VALUES (:k, 18, :n)"),
                                     {{QStringLiteral(":k"), key},
                                      {QStringLiteral(":n"), QStringLiteral("HEAD %1").arg(key)}});
                   },
                   [](db::Db& c, qint64 key) { accounts::Ledgers(c).remove(int(key)); },
                   [](db::Db& c, int, qint64 key) {
                       accounts::VoucherWriter(accounts::VoucherKind::journal(), c).save(journal(int(key)));
                   }});
    return out;
}

} // namespace

// The races run in turn on one database, so rows left by one are still there for the next. The
// first race with faults ends the test, and all of its faults are joined into the failure message,
// one to a line.
void TestMasterRaces::deleteRacingSaves() {
    test::TestDb t;
    seedOffice();
    for (const Race& race : races()) {
        const test::races::RaceOutcome out = test::races::runRace(t, race, makeMasters(race));
        QVERIFY2(out.faults.isEmpty(), qPrintable(out.faults.join(QLatin1Char('\n'))));
    }
}

void TestMasterRaces::savedUseKeepsTheMaster() {
    // A save that holds a master and commits first: the delete that waited
    // on it then sees the use and refuses. Driven step by step on two connections.
    test::TestDb t;
    seedOffice();
    test::inventory::putItem(7, QStringLiteral("INK"), 7);
    // Saver and deleter need separate connections: on a single one the delete would belong to the
    // saver's own transaction and have nothing to wait for.
    std::unique_ptr<db::Db> saver = t.openSecond();
    std::unique_ptr<db::Db> deleter = t.openSecond();
    {
        db::Transaction tx(*saver);
        // The hold is taken inside the open transaction and before the slip is saved, so it lasts
        // until tx commits. Without it the delete could go through between this point and the
        // save.
        db::MasterHold::hold(*saver, QStringLiteral("ITEM_MASTER"), QStringLiteral("ITEM_ID"),
                             QVariant::fromValue<qlonglong>(7), QStringLiteral("item"));
        // Only this branch tests the waiting. In the other one the steps follow each other on a
        // single thread, the commit first and the delete after it, so it shows the refusal alone.
        if (t.backend() == db::Backend::PostgreSQL) {
            // The delete waits on the hold; the save goes on and commits a use.
            QString deleteRefusal;
            std::thread del([&] {
                // An exception that leaves a thread's function ends the whole program, so the
                // refusal is caught here and carried out as text. If the delete succeeds the text
                // stays empty and the check after the join fails.
                try {
                    inventory::Items(*deleter).remove(7);
                } catch (const db::DbError& e) {
                    deleteRefusal = e.description();
                }
            });
            // This gives the delete time to reach the hold. The result does not hang on it: a
            // delete that starts later finds the committed slip and is refused all the same.
            QThread::msleep(300);
            inventory::IssueSlips(*saver).save(std::nullopt, 1, slip(inventory::SlipKind::Others, 0, 7));
            tx.commit();
            // The join must come before deleteRefusal is read, since the other thread writes that
            // string without a lock.
            del.join();
            QVERIFY2(deleteRefusal.contains(QLatin1String("cannot be deleted")), qPrintable(deleteRefusal));
        } else {
            inventory::IssueSlips(*saver).save(std::nullopt, 1, slip(inventory::SlipKind::Others, 0, 7));
            tx.commit();
            QVERIFY_THROWS_EXCEPTION(db::DbError, inventory::Items(*deleter).remove(7));
        }
    }
    // The refusal text alone would not show that the row survived, so the item itself is counted.
    QCOMPARE(test::inventory::count(QStringLiteral("ITEM_MASTER"), QStringLiteral("ITEM_ID = 7")), qint64(1));
    QVERIFY(pointingNowhere(t.db()).isEmpty());
}

void TestMasterRaces::goneMasterRefusesInPlainWords() {
    // A list loaded before the delete still offers the master: each writer
    // refuses the save in plain words and writes nothing. A database of an
    // earlier version may hold such keys already; saving is what is refused.
    test::TestDb t;
    seedOffice();
    // Nothing is deleted in this test. A key without a row looks the same to a writer as a master
    // deleted after the list was loaded.
    const qint64 gone = 999;
    struct Case {
        const char* what;
        std::function<void()> save;
        QString expected;
        QString table; // nothing written here
    };
    // A new admission of the sample form with one choice changed.
    const auto admitWith = [](std::function<void(students::AdmissionForm&)> change) {
        // The inner lambda copies change, because admitWith has returned long before the case
        // runs. The changes themselves refer to gone, which outlives the list of cases.
        return [change] {
            students::AdmissionForm f = test::students::sampleForm();
            change(f);
            students::AdmissionStore().save(f, true);
        };
    };
    // Each case names one missing master and is otherwise complete, so the expected sentence can
    // only come from the check on that master. Staff slips are counted in GATE_PASS and slips to
    // others in GATE_PASS_O.
    const QList<Case> cases{
        {"staff slip, employee gone",
         [&] { inventory::IssueSlips().save(std::nullopt, 1, slip(inventory::SlipKind::Staff, gone, 1)); },
         QStringLiteral("This employee no longer exists; nothing was saved."), QStringLiteral("GATE_PASS")},
        {"staff return, employee gone",
         [&] { inventory::StockReturns().save(std::nullopt, 1, staffReturn(gone)); },
         QStringLiteral("This employee no longer exists; nothing was saved."), QStringLiteral("RETURN")},
        {"slip, item gone",
         [&] { inventory::IssueSlips().save(std::nullopt, 1, slip(inventory::SlipKind::Others, 0, gone)); },
         QStringLiteral("This item no longer exists; nothing was saved."), QStringLiteral("GATE_PASS_O")},
        {"admission, bus gone", admitWith([&](students::AdmissionForm& f) { f.busInId = gone; }),
         QStringLiteral("This vehicle no longer exists; nothing was saved."),
         QStringLiteral("STUDENT_MASTER")},
        {"admission, section gone", admitWith([&](students::AdmissionForm& f) { f.semesterId = gone; }),
         QStringLiteral("This section no longer exists; nothing was saved."),
         QStringLiteral("STUDENT_MASTER")},
        {"journal, ledger gone",
         [&] { accounts::VoucherWriter(accounts::VoucherKind::journal()).save(journal(int(gone))); },
         QStringLiteral("A ledger of this voucher no longer exists. Please choose it again."),
         QStringLiteral("TRANSECTION_MASTER")},
    };
    for (const Case& c : cases) {
        const QString shown = test::races::refusalShown(c.save);
        QVERIFY2(shown == c.expected, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what), shown)));
        // The count is compared with zero and not with an earlier count, so these tables must be
        // empty after seedOffice. A seeded student, for example, would make both admission cases
        // fail.
        QCOMPARE(test::inventory::count(c.table), qint64(0));
    }
}

// The macro supplies a main() without a GUI. The moc file has to be included after the class
// because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestMasterRaces)
#include "tst_masterraces.moc"
