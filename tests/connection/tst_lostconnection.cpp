/*
 * Cuts the program's PostgreSQL session from a second connection and checks what the next save or
 * delete does. Saves are described by Kind and deletes by FixedTextDelete, records of callbacks
 * that let one test body serve several documents or screens. A test builds its data, ends the
 * session, expects the lost-connection message and unchanged rows, then repeats the same action
 * and expects its ordinary result. The row count between the two attempts runs on the main
 * connection too, so it is that query which first reconnects. The tests that need a server session
 * skip on SQLite; the one on wording feeds in made-up driver errors and runs on either backend.
 */
#include "feecollection/VoucherFixture.h"
#include "fees/collection/ReceiptWriter.h"
#include "fixtures/TestDb.h"
#include "inventory/InventoryFixture.h"
#include "inventory/IssueSlips.h"
#include "inventory/Refusal.h"
#include "library/BookBankWriter.h"
#include "library/CirculationFixture.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/FailureText.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/PickList.h"
#include "requisitions/Requisitions.h"
#include "setup/frmUniversityMaster.h"
#include "students/AdmissionStore.h"
#include "students/StudentFixture.h"
#include "transport/Screens.h"
#include "transport/Transport.h"
#include "transport/frmVehicleSchedule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QTableWidget>
#include <QTimeEdit>

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <libpq-fe.h>
#include <memory>

using namespace telvo;

// The server ends the program's session (a server restart, an administrator
// ending it): the next save of every kind of document says so in words, leaves
// nothing half-saved and keeps the program running; the save after it finds
// a new connection and succeeds.

namespace {

// Goes through the main connection, so after a lost session this query is itself the action that
// opens a new one. The table name is pasted into the SQL and must come from the code.
qint64 count(const QString& table) {
    return db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

// One kind of document: its fixture, the table its save adds a row to, the
// save as its screen calls it, and the screen's report of a database failure.
struct Kind {
    // The void pointer lets fixtures of different types share one signature; shared_ptr still
    // destroys the object as its real type. Whoever holds it keeps the database open, and testDb
    // casts it back.
    std::function<std::shared_ptr<void>()> fixture; // the test database with its masters
    // One successful save must add exactly one row here, as the test compares with before + 1.
    QString table;
    // Called twice in a test, first to fail and then to succeed, so it has to build its document
    // anew and not depend on an earlier call.
    std::function<void()> save;
    // Must show exactly one message and must not end the program when the connection is lost.
    std::function<void(const db::DbError&)> report;
};

// The base of the fixtures other than the receipt's. The seeding that follows it runs on the main
// connection, so the result has to be held in a variable before any row is inserted.
std::shared_ptr<void> plainDb() {
    return std::make_shared<test::TestDb>();
}

// The receipt of the collection fixture's student for July.
Kind receipt() {
    using Fx = test::VoucherFixture;
    // Unlike the other kinds, this one holds a VoucherFixture and not a TestDb, which is why
    // testDb treats kind 0 separately.
    return {[] { return std::static_pointer_cast<void>(std::make_shared<Fx>()); },
            QStringLiteral("STUDENT_FEES"), [] { fees::ReceiptWriter().saveNew(Fx::julyReceipt()); },
            [](const db::DbError& e) { handleError(e.toAppError(QStringLiteral("Fee Receipt"))); }};
}

// The school is seeded first, since the sample form refers to its class, section and session.
Kind admission() {
    return {[] {
                auto t = plainDb();
                test::students::seedSchool();
                return t;
            },
            QStringLiteral("STUDENT_MASTER"),
            [] { students::AdmissionStore().save(test::students::sampleForm(), true); },
            [](const db::DbError& e) { handleError(e.toAppError(QStringLiteral("Student Admission"))); }};
}

Kind issueSlip() {
    return {[] {
                auto t = plainDb();
                test::inventory::seedMasters();
                test::inventory::putItem(1, QStringLiteral("PEN"), 1);
                // An opening stock of 1,000,000 keeps a shortage from being the reason the slip is
                // refused.
                db::SqlQuery::run(
                    QStringLiteral("INSERT INTO ITEM_OPENING (OPENING_ID, UNIVERSITY_ID, ITEM_ID, "
                                   "STORE_ID, OPEN_QTY) VALUES (1, 1, 1, 1, 1000000)"));
                return t;
            },
            QStringLiteral("GATE_PASS"),
            [] { inventory::IssueSlips().save(std::nullopt, 1, test::inventory::staffSlipOfTwo()); },
            [](const db::DbError& e) { inventory::reportInPlace(e, QStringLiteral("Issue Slip")); }};
}

// The seeded vehicle and driver both have id 1, the ids the trip names. The screen test reuses
// this fixture and finds the same two by the first letters of AB12 and RAM.
Kind vehicleSchedule() {
    return {[] {
                auto t = plainDb();
                db::SqlQuery::run(
                    QStringLiteral("INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, "
                                   "MODEL_SPECIFICATION, UNIVERSITY_ID) VALUES (1, 'AB12', 'BUS', 1)"));
                db::SqlQuery::run(
                    QStringLiteral("INSERT INTO DRIVER_MASTER (DRIVER_ID, DRIVER_NAME) VALUES (1, 'RAM')"));
                return t;
            },
            QStringLiteral("VEHICLE_SCHEDULE"),
            [] {
                transport::Trip trip;
                trip.vehicleId = 1;
                trip.driverId = 1;
                trip.outTime = transport::scheduleTimeText(QTime(7, 30));
                trip.inTime = transport::scheduleTimeText(QTime(14, 5));
                trip.qty = 40;
                // A day with a single trip, so the save adds one row to VEHICLE_SCHEDULE.
                transport::ScheduleStore(1).save(QDate(2024, 7, 1), {trip}, std::nullopt);
            },
            // The vehicle schedule's own report: the description under its title.
            [](const db::DbError& e) {
                // The failure is logged before the message is shown; the error number goes into
                // the title, where the screen test looks for it.
                appendErrorLog(e.number(), e.description(), QStringLiteral("Vehicle Schedule"));
                messages().show(e.description(), QStringLiteral("Error Prompt%1").arg(e.number()),
                                MessageService::Icon::Critical);
            }};
}

// The pupil has two ids here: STUDENT_ID 1 and SEM_ID 11. The requisition's subject is the second
// one, so subjectId must stay 11.
Kind requisition() {
    return {
        [] {
            auto t = plainDb();
            db::SqlQuery::run(QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME) VALUES "
                                             "(1, 'ASHA')"));
            db::SqlQuery::run(QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, REG_NO, "
                                             "STUDENT_STATUS) VALUES (11, 1, 'R1', 'NEW')"));
            db::SqlQuery::run(QStringLiteral("INSERT INTO REQUISITION_MASTER (REQ_ID, REQ_NAME, REQ_TYPE) "
                                             "VALUES (1, 'BONAFIDE', 'STUDENT')"));
            // The firm and user are set in the fixture, before the first save runs.
            session().currentFirmId = 1;
            session().currentUserId = QStringLiteral("1");
            return t;
        },
        requisitions::RequisitionSubject::student().table,
        [] {
            requisitions::Requisition r;
            r.subjectId = 11;
            r.headId = 1;
            r.headName = QStringLiteral("BONAFIDE");
            r.formNo = QStringLiteral("1");
            r.date = QDate(2010, 5, 3);
            r.status = QStringLiteral("Pending");
            requisitions::RequisitionWriter(requisitions::RequisitionSubject::student()).save(r);
        },
        [](const db::DbError& e) { handleErrorInPlace(e.toAppError(), QStringLiteral("Requisition")); }};
}

// Accession number 101 has to match the copy added in the fixture, and student 1 the one added
// there.
Kind bookBank() {
    return {[] {
                auto t = plainDb();
                test::circulation::seedSchool();
                test::circulation::addStudent(1, QStringLiteral("ASHA"));
                test::circulation::addCopy(101);
                return t;
            },
            QStringLiteral("BOOK_BANK_ISSUE"),
            [] {
                library::BankLine l;
                l.accessionNo = 101;
                // 25000 paise are 250 rupees; the deposit equals that rate, and the charge is
                // asked from the writer's own rule so that the two agree.
                l.rate = Money::fromPaise(25000);
                l.charge = library::BookBankWriter::proposedCharge(l.rate);
                l.deposit = l.rate;
                l.issued = QDate(2026, 7, 10);
                library::BookBankWriter().saveIssue(0, QStringLiteral("SCH"), 1, QDate(2026, 7, 10), {l});
            },
            [](const db::DbError& e) { handleErrorInPlace(e.toAppError(), QStringLiteral("Book Bank")); }};
}

// A delete a screen words with a fixed text of its own ("Shared Information
// Must not be Deleted") when the database refuses it: the entry, made in use
// by another row or free, and the screen with it chosen.
struct FixedTextDelete {
    // Inserts the rows, then builds the screen and selects the entry, so that remove has something
    // to act on. The argument decides whether another row refers to the entry.
    std::function<std::unique_ptr<QWidget>(bool inUse)> open;
    // Gives the screen's own answer: true when the entry was deleted. The widget must be the one
    // open returned, because it is cast down without a check.
    std::function<bool(QWidget*)> remove;
    // Expected to give 1 while the entry exists and 0 once it is gone.
    QString countSql; // the rows of the entry
};

// The single-name master screen (vehicle types: a vehicle names its type).
FixedTextDelete vehicleTypeDelete() {
    // The rows are inserted before the screen is built, so that its list can contain the entry.
    return {
        [](bool inUse) -> std::unique_ptr<QWidget> {
            db::SqlQuery::run(QStringLiteral(
                "INSERT INTO VEHICLE_TYPE_MASTER (VEHICLE_TYPE_ID, VEHICLE_TYPE_NAME) VALUES (1, 'BUS')"));
            if (inUse)
                db::SqlQuery::run(
                    QStringLiteral("INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, VEHICLE_TYPE_ID, "
                                   "UNIVERSITY_ID) VALUES (1, 'UP-1', 1, 1)"));
            auto s = std::make_unique<transport::frmVehicleTypes>();
            // QVERIFY returns without a value and cannot be used in a function that returns one,
            // so a broken setup stops the program through qFatal.
            if (!s->chooseEntry(1))
                qFatal("the vehicle type is not listed");
            return s;
        },
        [](QWidget* s) { return static_cast<transport::frmVehicleTypes*>(s)->onDelete(); },
        QStringLiteral("SELECT COUNT(*) FROM VEHICLE_TYPE_MASTER WHERE VEHICLE_TYPE_ID = 1")};
}

// The firm master, a screen of its own (a class names its firm).
FixedTextDelete firmDelete() {
    // Works on firm 2, because the test makes firm 1 the current one. The session's kind and scope
    // are set before the screen is constructed.
    return {[](bool inUse) -> std::unique_ptr<QWidget> {
                session().institutionKind = QStringLiteral("SCHOOL");
                session().firmScopeMode = 1;
                db::SqlQuery::run(
                    QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, "
                                   "FIRM_NAME) VALUES (2, 'X', 'SECOND')"));
                if (inUse)
                    db::SqlQuery::run(QStringLiteral("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, "
                                                     "UNIVERSITY_ID) VALUES (1, 'ONE', 2)"));
                auto s = std::make_unique<setup::frmUniversityMaster>();
                if (!s->chooseEntry(2))
                    qFatal("the firm is not listed");
                return s;
            },
            [](QWidget* s) { return static_cast<setup::frmUniversityMaster*>(s)->onDelete(); },
            QStringLiteral("SELECT COUNT(*) FROM UNIVERSITY_MASTER WHERE UNIVERSITY_ID = 2")};
}

// The vehicle schedule, a screen of its own: the day's one trip (nothing
// names a trip, so it is always free).
FixedTextDelete tripDelete() {
    // Ignores its argument, so the test data has only a free trip for this screen.
    return {[](bool) -> std::unique_ptr<QWidget> {
                db::SqlQuery::run(
                    QStringLiteral("INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, "
                                   "MODEL_SPECIFICATION, UNIVERSITY_ID) VALUES (1, 'AB12', 'BUS', 1)"));
                db::SqlQuery::run(
                    QStringLiteral("INSERT INTO DRIVER_MASTER (DRIVER_ID, DRIVER_NAME) VALUES (1, 'RAM')"));
                transport::Trip trip;
                trip.vehicleId = 1;
                trip.driverId = 1;
                trip.outTime = transport::scheduleTimeText(QTime(7, 30));
                trip.inTime = transport::scheduleTimeText(QTime(14, 5));
                trip.qty = 40;
                transport::ScheduleStore(1).save(QDate(2024, 7, 1), {trip}, std::nullopt);
                auto s = std::make_unique<transport::frmVehicleSchedule>();
                // Index 0 is the only day there is, as one date was saved above.
                if (!s->showDay(0))
                    qFatal("the day is not listed");
                // The delete acts on the selected trip, so the first row is made current; the
                // table is found by its object name.
                s->findChild<QTableWidget*>(QStringLiteral("vsCombo"))->setCurrentCell(0, 1);
                return s;
            },
            [](QWidget* s) { return static_cast<transport::frmVehicleSchedule*>(s)->onDelete(); },
            QStringLiteral("SELECT COUNT(*) FROM VEHICLE_SCHEDULE")};
}

// Ends the program's own server process from another connection, as a server
// restart or an administrator would, and waits until it is gone.
void endServerSession(db::Db& admin) {
    // Asked from the client library before the session ends, since a new connection would have
    // another process id. The main connection must be a PostgreSQL one, which the callers make
    // sure of by skipping otherwise.
    const int pid = PQbackendPID(db::Db::main().postgresHandle());
    db::SqlQuery::run(admin, QStringLiteral("SELECT pg_terminate_backend(:pid)"),
                      {{QStringLiteral(":pid"), pid}});
    // pg_terminate_backend only sends a signal and returns, so the server's list of sessions is
    // polled every 20 ms, for at most 10 seconds. Without the wait, the next save could still
    // reach the old session.
    QElapsedTimer waited;
    waited.start();
    while (db::SqlQuery::scalar(admin,
                                QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :pid"),
                                {{QStringLiteral(":pid"), pid}})
                   .toInt() > 0 &&
           waited.elapsed() < 10000)
        QThread::msleep(20);
}
// Uses a second connection to the test database, because the main one is the session to be ended.
// It needs a database that still accepts connections.
void endServerSession(const test::TestDb& t) {
    endServerSession(*t.openSecond());
}

} // namespace

class TestLostConnection : public QObject {
    Q_OBJECT
private slots:
    // Qt calls this before each test function and data row. Throwing turns an attempt to end the
    // program into something a test can catch, so the test process survives it.
    void init() {
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    }
    void cleanup() { setEndProgramHandler({}); }

    // The numbers are positions in the vector of kinds in the test below, and 0 also selects the
    // cast in testDb; change them together.
    void saveAfterServerSessionEnded_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("receipt") << 0;
        QTest::newRow("admission") << 1;
        QTest::newRow("issue slip") << 2;
        QTest::newRow("vehicle schedule") << 3;
        QTest::newRow("requisition") << 4;
        QTest::newRow("book-bank voucher") << 5;
    }
    void saveAfterServerSessionEnded() {
        if (!test::TestDb::usePostgres())
            QSKIP("an embedded SQLite database has no server session to lose");
        QFETCH(int, kind);
        // All six records are built, but their callbacks do not run yet; only the chosen fixture
        // is created.
        const Kind k = std::vector<Kind>{receipt(),         admission(),   issueSlip(),
                                         vehicleSchedule(), requisition(), bookBank()}[size_t(kind)];
        // Held until the end of the test: count, both saves and the ending of the session need its
        // database.
        const std::shared_ptr<void> fixture = k.fixture();
        const qint64 before = count(k.table);
        endServerSession(*testDb(fixture, kind));

        ScriptedMessagesGuard msgs;
        try {
            k.save();
            QFAIL("a save on a connection the server ended succeeded");
        } catch (const db::DbError& e) {
            QVERIFY(e.isLostConnection());
            QCOMPARE(e.description(), db::DbError::lostConnectionMessage());
            // The screen's report: the words, and the program runs on.
            try {
                k.report(e);
            } catch (const ProgramEnded&) {
                QFAIL("the program ended after a lost connection");
            }
        }
        // The one message comes from the report, so the save itself must have shown none.
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown[0].text, db::DbError::lostConnectionMessage());
        // An empty result means that neither text nor title contains a word of the database
        // engine.
        QVERIFY(telvo::engineWordIn(msgs->shown[0].text + msgs->shown[0].title).isEmpty());

        // The next action opens the connection again; nothing was half-saved
        // and the same save now succeeds.
        QCOMPARE(count(k.table), before);
        // Has to follow the count above, which reopened the connection.
        QVERIFY(!db::Db::main().connectionLost());
        k.save();
        // Exactly one more row shows that the second save stored the document and the first left
        // nothing behind.
        QCOMPARE(count(k.table), before + 1);
    }

    // The same through a real screen: the vehicle schedule's Save says it in
    // words and keeps the day as typed; Save again stores it.
    void vehicleScheduleScreenAfterServerSessionEnded() {
        if (!test::TestDb::usePostgres())
            QSKIP("an embedded SQLite database has no server session to lose");
        const Kind k = vehicleSchedule();
        const std::shared_ptr<void> fixture = k.fixture();
        session().currentFirmId = 1;
        ScriptedMessagesGuard msgs;
        // Grants every right asked for, so that the screen's add and save are not refused for lack
        // of one.
        rights::install([](const QString&, int) { return true; });
        transport::frmVehicleSchedule s;
        s.onAdd();
        // Typed in lower case on purpose of a partial match: ab has to find AB12, and ra below has
        // to find RAM.
        s.findChild<QComboBox*>(QStringLiteral("cboVehicle"))->setEditText(QStringLiteral("ab"));
        QVERIFY(s.findVehicle());
        QVERIFY(s.findChild<ui::PickList*>(QStringLiteral("lstVehicle"))->pickSelected());
        s.findChild<QComboBox*>(QStringLiteral("cboDriver"))->setEditText(QStringLiteral("ra"));
        QVERIFY(s.findDriver());
        QVERIFY(s.findChild<ui::PickList*>(QStringLiteral("lstDriver"))->pickSelected());
        s.findChild<QTimeEdit*>(QStringLiteral("dtpDepart"))->setTime(QTime(7, 30));
        s.findChild<QLineEdit*>(QStringLiteral("txtPassenger"))->setText(QStringLiteral("12"));
        QVERIFY(s.insertTrip());
        endServerSession(*testDb(fixture, 3));
        // Drops anything shown while the trip was entered, so the count of 1 below covers the save
        // alone.
        msgs->shown.clear();
        QVERIFY(!s.onSave());
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown[0].text, db::DbError::lostConnectionMessage());
        // The same title as in the schedule's report above, here made by the real screen with the
        // number for a failed connection.
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Error Prompt%1").arg(err::CannotConnect));
        QCOMPARE(count(k.table), 0);
        // The typed trip must survive the failed save, as the second onSave has nothing else to
        // store.
        QCOMPARE(s.trips().size(), 1);
        QVERIFY(s.onSave());
        QCOMPARE(count(k.table), 1);
        rights::uninstall();
    }

    // A screen that words a failed delete with a fixed text says a lost
    // connection as such, never as the entry "in use"; the next delete finds
    // a new connection and is refused or done as ever.
    void fixedTextDeleteAfterServerSessionEnded_data() {
        // The first number picks the screen from the vector in the test below. The second says
        // whether a row refers to the entry, and so whether the repeated delete must be refused.
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("inUse");
        QTest::newRow("master screen, vehicle type in use") << 0 << true;
        QTest::newRow("master screen, free vehicle type") << 0 << false;
        QTest::newRow("firm master, firm in use") << 1 << true;
        QTest::newRow("firm master, free firm") << 1 << false;
        QTest::newRow("vehicle schedule, a trip") << 2 << false;
    }
    void fixedTextDeleteAfterServerSessionEnded() {
        if (!test::TestDb::usePostgres())
            QSKIP("an embedded SQLite database has no server session to lose");
        QFETCH(int, screen);
        QFETCH(bool, inUse);
        const FixedTextDelete d =
            std::vector<FixedTextDelete>{vehicleTypeDelete(), firmDelete(), tripDelete()}[size_t(screen)];
        test::TestDb t;
        session().currentFirmId = 1;
        rights::install([](const QString&, int) { return true; });
        ScriptedMessagesGuard msgs;
        // Opened while the session is still alive, because the screen reads its list from the
        // database.
        std::unique_ptr<QWidget> s = d.open(inUse);
        endServerSession(t);
        msgs->shown.clear();
        QVERIFY(!d.remove(s.get())); // the question answered Yes
        // The confirmation question is recorded as well, so more than one message is allowed and
        // only the last has to be the connection text.
        QVERIFY(!msgs->shown.empty());
        QCOMPARE(msgs->last()->text, db::DbError::lostConnectionMessage());
        for (const auto& m : msgs->shown)
            QVERIFY2(telvo::engineWordIn(m.text + m.title).isEmpty(), qPrintable(m.text));
        // The entry is still there, and this query has reconnected, so the delete below meets a
        // working connection.
        QCOMPARE(db::SqlQuery::scalar(d.countSql).toInt(), 1);

        msgs->shown.clear();
        // A free entry now goes, giving true and a count of 0; one in use stays, giving false, the
        // fixed text and a count of 1.
        QCOMPARE(d.remove(s.get()), !inUse);
        if (inUse)
            QCOMPARE(msgs->last()->text, QStringLiteral("Shared Information Must not be Deleted"));
        QCOMPARE(db::SqlQuery::scalar(d.countSql).toInt(), inUse ? 1 : 0);
        rights::uninstall();
    }

    // The same choice of words from the driver's failures as the data layer
    // maps them, on either backend: a lost connection gives the connection
    // message, any other failure the screen's fixed text.
    void fixedTextOrConnectionWords_data() {
        // The first two texts come from the client library, which has no server code to give, so
        // the code is empty. The others carry PostgreSQL's SQLSTATE or SQLite's extended result
        // code.
        QTest::addColumn<QString>("driverText");
        QTest::addColumn<QString>("nativeCode");
        QTest::addColumn<bool>("lost");
        QTest::newRow("server closed the connection") << "server closed the connection unexpectedly"
                                                      << "" << true;
        QTest::newRow("no connection to the server") << "no connection to the server"
                                                     << "" << true;
        QTest::newRow("terminated by an administrator")
            << "terminating connection due to administrator command"
            << "57P01" << true;
        QTest::newRow("a reference still held")
            << "update or delete on table \"vehicle_type_master\" violates foreign key constraint"
            << "23503" << false;
        QTest::newRow("a key taken") << "UNIQUE constraint failed: CAST_MASTER.CAST_NAME"
                                     << "2067" << false;
    }
    void fixedTextOrConnectionWords() {
        QFETCH(QString, driverText);
        QFETCH(QString, nativeCode);
        QFETCH(bool, lost);
        test::TestDb t;
        // Built by hand the way a driver would report it, with the error type following the
        // expected outcome; the DELETE is only passed as text and never executed.
        const db::DbError e = db::DbError::from(
            QSqlError(QStringLiteral("Unable to execute statement"), driverText,
                      lost ? QSqlError::ConnectionError : QSqlError::StatementError, nativeCode),
            QStringLiteral("DELETE FROM VEHICLE_TYPE_MASTER WHERE VEHICLE_TYPE_ID = 1"));
        QCOMPARE(e.isLostConnection(), lost);
        const QString fixed = QStringLiteral("Shared Information Must not be Deleted");
        QCOMPARE(db::fixedTextOrConnection(e, fixed), lost ? db::DbError::lostConnectionMessage() : fixed);
        QVERIFY(telvo::engineWordIn(db::fixedTextOrConnection(e, fixed)).isEmpty());
    }

    // The server does not take the program back at once (a restart still
    // under way): each action says so in words and tries again, and the
    // first one after the server is back finds a new connection.
    void serverRefusingForAWhile() {
        if (!test::TestDb::usePostgres())
            QSKIP("an embedded SQLite database has no server session to lose");
        test::TestDb t;
        db::Db admin;
        // Connects to the administration database, because PostgreSQL does not let a session
        // forbid connections to the database it is in.
        admin.open(test::TestDb::postgresAdmin());
        const QString name = t.settings().databaseName;
        const auto allow = [&](bool on) {
            // Both values are filled in by one arg call, so a percent sign in the database name
            // cannot be taken for the second place marker.
            admin.exec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                           .arg(name, on ? QStringLiteral("true") : QStringLiteral("false")));
        };
        const QString insert =
            QStringLiteral("INSERT INTO CAST_MASTER (CAST_ID, CAST_NAME) VALUES (901, 'NEW')");
        // Forbidding connections does not end the existing ones, so both steps are needed; doing
        // this first leaves no moment in which the program could get back in.
        allow(false);
        // Takes the open admin connection, since the other overload would have to open one to the
        // database that now refuses them.
        endServerSession(admin);
        ScriptedMessagesGuard msgs;
        // The first attempt meets the ended session, the second a connection already known to be
        // lost; both must give the same words.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                db::withRetry(db::Db::main(), [&] { db::SqlQuery::run(insert); });
                QFAIL("saved without a connection");
            } catch (const db::DbError& e) {
                QVERIFY(e.isLostConnection());
                QCOMPARE(e.description(), db::DbError::lostConnectionMessage());
            }
            // Stays true after each failed attempt, as reconnecting was refused.
            QVERIFY(db::Db::main().connectionLost());
        }
        allow(true);
        // The same statement with the same id 901 as in the failed attempts, now expected to go
        // through without any extra step to reconnect.
        db::withRetry(db::Db::main(), [&] { db::SqlQuery::run(insert); });
        QCOMPARE(db::SqlQuery::scalar(QStringLiteral("SELECT CAST_NAME FROM CAST_MASTER WHERE CAST_ID = 901"))
                     .toString(),
                 QStringLiteral("NEW"));
    }

private:
    // A void pointer must be cast to the very type it was made from, so a new kind whose fixture
    // is not a plain TestDb needs its own branch here. The result is borrowed and valid only while
    // the fixture is held.
    static const test::TestDb* testDb(const std::shared_ptr<void>& fixture, int kind) {
        // The receipt's fixture holds its test database as a member.
        if (kind == 0)
            return &static_cast<const test::VoucherFixture*>(fixture.get())->t;
        return static_cast<const test::TestDb*>(fixture.get());
    }
};

// Builds a full application, because several tests create real widgets.
QTEST_MAIN(TestLostConnection)
#include "tst_lostconnection.moc"
