#include "fixtures/Shots.h"
#include "fixtures/Concurrency.h"
#include "fixtures/GridTyping.h"
#include "fixtures/TestDb.h"
#include "platform/core/Dates.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReportView.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/PickList.h"
#include "transport/Screens.h"
#include "transport/Transport.h"
#include "transport/frmStudentVehicleOption.h"
#include "transport/frmVehicleAssign.h"
#include "transport/frmVehicleSchedule.h"
#include "transport/rptVehicleOptions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace telvo;
using namespace telvo::transport;
using db::SqlQuery;

namespace {

qint64 count(const QString& sql) {
    return SqlQuery::scalar(sql).toLongLong();
}

const QDate kDay(2024, 7, 1);

// Firm 1 with class FIRST (sections A = 1 and B = 2) and firm 2 with class
// OTHER (section C = 3); vehicles 1 and 2 of firm 1 and 3 of firm 2; drivers
// 1 and 2. Enrolments: 11 ASHA (A), 12 BINA (A), 13 CHANDA (A, "TC"),
// 14 DEV (B), 21 ESHA (C).
void setUp() {
    session().currentFirmId = 1;
    session().currentUserId = QStringLiteral("7");
    session().institutionKind = QStringLiteral("SCHOOL");
    test::TestDb::addFirms({2});
    for (const char* sql :
         {"INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) VALUES (1, 'FIRST', 1), (2, "
          "'OTHER', 2)",
          "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, SEMESTER_NAME, SEMESTER_CODE, COURSE_ID) VALUES (1, "
          "'A', 'A', 1), "
          "(2, 'B', 'B', 1), (3, 'C', 'C', 2)",
          "INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME) VALUES (1, '2024-25')",
          "INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME) VALUES (1, 'ASHA'), (2, 'BINA'), (3, "
          "'CHANDA'), "
          "(4, 'DEV'), (5, 'ESHA')",
          "INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, COURSE_ID, SEMESTER_ID, SESSION_ID, REG_NO, "
          "STUDENT_STATUS) VALUES (11, 1, 1, 1, 1, 'R1', 'NEW'), (12, 2, 1, 1, 1, 'R2', 'NEW'), "
          "(13, 3, 1, 1, 1, 'R3', 'TC'), (14, 4, 1, 2, 1, 'R4', 'NEW'), (21, 5, 2, 3, 1, 'R5', 'NEW')",
          "INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, MODEL_SPECIFICATION, UNIVERSITY_ID) VALUES "
          "(1, 'AB12', 'BUS', 1), (2, 'AB14', 'VAN', 1), (3, 'ZZ1', 'CAR', 2)",
          "INSERT INTO DRIVER_MASTER (DRIVER_ID, DRIVER_NAME) VALUES (1, 'RAM'), (2, 'SHYAM')"})
        SqlQuery::run(QString::fromLatin1(sql));
}

Trip trip(qint64 vehicle, qint64 driver, const QString& remark) {
    Trip t;
    t.vehicleId = vehicle;
    t.driverId = driver;
    t.outTime = scheduleTimeText(QTime(7, 30));
    t.actualOutTime = t.outTime;
    t.inTime = scheduleTimeText(QTime(14, 5));
    t.actualInTime = t.inTime;
    t.qty = 40;
    t.actualQty = 38;
    t.remark = remark;
    return t;
}

template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

} // namespace

class TestTransportDocs : public QObject {
    Q_OBJECT
private slots:
    // A day is one document: new keys after the largest, replaced whole by its
    // edit, never taken over by a new day; another firm's trips untouched.
    void scheduleDays() {
        test::TestDb t;
        setUp();
        SqlQuery::run(
            QStringLiteral("INSERT INTO VEHICLE_SCHEDULE (SCHEDULE_ID, UNIVERSITY_ID, SCHEDULE_DATE, "
                           "VEHICLE_ID, DRIVER_ID) VALUES (40, 2, '2024-07-01', 3, 1)"));
        ScheduleStore store(1);
        const QVector<Trip> three{trip(1, 1, QStringLiteral("A")), trip(2, 2, QStringLiteral("B")),
                                  trip(1, 2, QStringLiteral("C"))};
        QCOMPARE(store.save(kDay, three, std::nullopt), (QVector<qint64>{41, 42, 43}));
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT OUT_TIME FROM VEHICLE_SCHEDULE WHERE SCHEDULE_ID = 41"))
                .toString(),
            QStringLiteral("07:30:00 AM"));

        ScheduleDay day = store.load(kDay);
        QCOMPARE(day.ids, (QVector<qint64>{41, 42, 43}));
        QCOMPARE(day.trips[1].vehicleNo, QStringLiteral("AB14"));
        QCOMPARE(day.trips[2].remark, QStringLiteral("C"));
        QVector<Trip> changed = day.trips;
        changed[0].remark = QStringLiteral("CHANGED");
        // Saved again: replaced whole under new keys (a key is never used twice).
        QCOMPARE(store.save(kDay, changed, day), (QVector<qint64>{44, 45, 46}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_SCHEDULE WHERE REMARK1 = 'CHANGED'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_SCHEDULE WHERE UNIVERSITY_ID = 2")), 1);

        // A stale copy of the day, a new day on a saved date: refused, nothing written.
        try {
            store.save(kDay, three, day);
            QFAIL("a stale day was saved");
        } catch (const TransportRefused& e) {
            QVERIFY(e.message().contains(QStringLiteral("changed on another workstation")));
        }
        try {
            store.save(kDay, three, std::nullopt);
            QFAIL("a saved date was taken over");
        } catch (const TransportRefused& e) {
            QVERIFY2(e.message().contains(formatDate(kDay)), qPrintable(e.message()));
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_SCHEDULE WHERE UNIVERSITY_ID = 1")), 3);

        // Moved to a free date: copied there, the loaded date kept.
        day = store.load(kDay);
        store.save(kDay.addDays(1), day.trips, day);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_SCHEDULE WHERE UNIVERSITY_ID = 1")), 6);

        // The list: the firm's days, newest first, keyed by their last trip;
        // Delete removes that trip only.
        const QVector<DayEntry> days = store.days();
        QCOMPARE(days.size(), 2);
        QCOMPARE(days[1].date, kDay);
        QCOMPARE(days[1].key, 46);
        store.removeTrip(days[1].key, kDay);
        QCOMPARE(store.load(kDay).ids, (QVector<qint64>{44, 45}));
        QCOMPARE(store.days(kDay).value(0).key, 45);
        try {
            store.removeTrip(46, kDay);
            QFAIL("a gone trip was deleted");
        } catch (const TransportRefused&) {
        }
    }

    // The screen: the type-ahead picks, Insert, Save; the stored time keeps
    // its form whatever the desktop's language.
    void scheduleScreen() {
        test::TestDb t;
        setUp();
        ScriptedMessagesGuard msgs;
        rights::install([](const QString&, int) { return true; });
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        frmVehicleSchedule s;
        s.onAdd();
        QVERIFY(!s.insertTrip());
        QCOMPARE(msgs->last()->text, QStringLiteral("Invalid Selection!! Do you want to Correct???"));
        auto* vehicle = child<QComboBox>(&s, "cboVehicle");
        vehicle->setEditText(QStringLiteral("xx"));
        QVERIFY(!s.findVehicle());
        QCOMPARE(msgs->last()->text, QStringLiteral("No such Item..."));
        vehicle->setEditText(QStringLiteral("ab"));
        QVERIFY(s.findVehicle());
        auto* list = child<ui::PickList>(&s, "lstVehicle");
        QCOMPARE(list->count(), 2);
        QVERIFY(list->pickSelected());
        QCOMPARE(vehicle->currentText(), QStringLiteral("AB12"));
        child<QComboBox>(&s, "cboDriver")->setEditText(QStringLiteral("sh"));
        QVERIFY(s.findDriver());
        QVERIFY(child<ui::PickList>(&s, "lstDriver")->pickSelected());
        child<QTimeEdit>(&s, "dtpDepart")->setTime(QTime(7, 30));
        child<QLineEdit>(&s, "txtPassenger")->setText(QStringLiteral("12"));
        child<QLineEdit>(&s, "txtRemark")->setText(QStringLiteral(" early "));
        QVERIFY(s.insertTrip());
        QCOMPARE(s.trips().size(), 1);
        QCOMPARE(s.trips()[0].driverId, 2);
        QVERIFY(!s.insertTrip()); // both fields emptied after an Insert
        QVERIFY(s.onSave());
        QLocale::setDefault(QLocale::c());
        SqlQuery q(QStringLiteral("SELECT * FROM VEHICLE_SCHEDULE"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("OUT_TIME")), QStringLiteral("07:30:00 AM"));
        QCOMPARE(q.value(QStringLiteral("Qty")).toDouble(), 12.0);
        QCOMPARE(q.text(QStringLiteral("REMARK1")), QStringLiteral("EARLY"));
        QCOMPARE(q.text(QStringLiteral("USER_ID")), QStringLiteral("7"));
        QVERIFY(!s.isEntering());

        // Loaded, edited and saved; Delete takes the day's last trip.
        QVERIFY(s.showDay(0));
        s.onEdit();
        QVERIFY(s.onSave());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_SCHEDULE")), 1);
        child<QTableWidget>(&s, "vsCombo")->setCurrentCell(0, 1);
        QVERIFY(s.onDelete());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_SCHEDULE")), 0);
        QCOMPARE(child<QTableWidget>(&s, "vsCombo")->rowCount(), 0);
    }

    // A count of passengers typed with the keys into its box above the grid,
    // or into its grid cell, and left with Tab: both drop what their keys
    // drop, read the number the text begins with, keep every decimal typed
    // (the column is a floating-point number) and refuse a number too long to
    // read in the same words, once, nothing saved.
    void countsReadAlikeInBoxAndCell_data() {
        QTest::addColumn<bool>("inCell");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        const std::pair<const char*, const char*> cases[] = {
            {"12.3456", "12.3456"},
            {"1500.0049", "1500.0049"},
            {"007", "7"},
            {"x9", "9"},
            {"12:30", "12"},
            {"12.3456789", "12.3456789"},
            {"1500.006", "1500.006"},
            {" 12 ", "12"},
            {"123456789012345", "123456789012345"},
            {"1234567890123456", ""},
            {"12345678901234567890", ""},
        };
        for (bool inCell : {false, true})
            for (const auto& [typed, stored] : cases)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, \"%2\"")
                                   .arg(inCell ? "PRE cell" : "Presence box", QLatin1String(typed))))
                    << inCell << QString::fromLatin1(typed) << QString::fromLatin1(stored);
    }
    void countsReadAlikeInBoxAndCell() {
        QFETCH(bool, inCell);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        test::TestDb t;
        setUp();
        ScriptedMessagesGuard msgs;
        rights::install([](const QString&, int) { return true; });
        frmVehicleSchedule s;
        s.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(test::activate(&s));
        s.onAdd();
        child<QComboBox>(&s, "cboVehicle")->setEditText(QStringLiteral("AB12"));
        QVERIFY(s.findVehicle() && child<ui::PickList>(&s, "lstVehicle")->pickSelected());
        child<QComboBox>(&s, "cboDriver")->setEditText(QStringLiteral("RAM"));
        QVERIFY(s.findDriver() && child<ui::PickList>(&s, "lstDriver")->pickSelected());
        auto* presence = child<QLineEdit>(&s, "txtPresence");
        auto* grid = child<QTableWidget>(&s, "vsFlexDetails");
        QWidget* left = nullptr;
        msgs->shown.clear();
        if (!inCell) {
            presence->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), presence);
            QTest::keyClicks(presence, typed);
            QTest::keyClick(presence, Qt::Key_Tab);
            left = presence;
        } else {
            presence->setText(QStringLiteral("38"));
            msgs->answers = {MessageService::Answer::No};
            QVERIFY(s.insertTrip());
            msgs->shown.clear();
            QLineEdit* box = test::typeIntoCell(grid, 0, 10, typed);
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Tab);
            left = box;
        }
        const auto shownInGrid = [grid] { return ui::gridText(grid, 0, 10); };
        QTest::qWait(50);
        const QString name = inCell ? QStringLiteral("PRE") : QStringLiteral("Presence");
        if (stored.isEmpty()) {
            QCOMPARE(msgs->shown.size(), size_t(1));
            QCOMPARE(msgs->shown.front().text,
                     QStringLiteral("%1 can have at most 15 digits before the point: \"%2\" has more.")
                         .arg(name, typed));
            QCOMPARE(QApplication::focusWidget(), left);
            msgs->shown.clear();
            QVERIFY(!s.onSave());
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_SCHEDULE")), 0);
            return;
        }
        QVERIFY2(msgs->shown.empty(), msgs->shown.empty() ? "" : qPrintable(msgs->shown.front().text));
        if (!inCell) {
            QCOMPARE(presence->text(), stored); // the number it reads, shown once left
            msgs->answers = {MessageService::Answer::No};
            QVERIFY(s.insertTrip());
        }
        // The grid shows the count the save stores, whichever way it came.
        QCOMPARE(shownInGrid(), stored);
        QVERIFY(s.onSave());
        const auto storedCount = [] {
            return SqlQuery::scalar(QStringLiteral("SELECT ACTUAL_QTY FROM VEHICLE_SCHEDULE")).toDouble();
        };
        QCOMPARE(storedCount(), stored.toDouble());
        // The day loaded shows the stored count as it is, and saved again keeps it.
        QVERIFY(s.showDay(0));
        QCOMPARE(shownInGrid(), stored);
        s.onEdit();
        QVERIFY(s.onSave());
        QCOMPARE(storedCount(), stored.toDouble());
        s.hide();
    }

    // A word for a number typed in a count cell (the boxes take digits alone)
    // is saved as the number it begins with, never as a NaN or an infinity.
    void wordInCountCell_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        for (const char* word : {"Infinity", "inf", "NaN", "nan", "-Infinity"})
            QTest::newRow(word) << word << 0.0;
        QTest::newRow("1e999") << "1e999" << 1.0;
    }
    void wordInCountCell() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        test::TestDb t;
        setUp();
        ScriptedMessagesGuard msgs;
        rights::install([](const QString&, int) { return true; });
        ScheduleStore(1).save(kDay, QVector<Trip>{trip(1, 1, QStringLiteral("FAR"))}, std::nullopt);
        frmVehicleSchedule s;
        s.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(test::activate(&s));
        QVERIFY(s.showDay(0));
        s.onEdit();
        auto* grid = child<QTableWidget>(&s, "vsFlexDetails");
        grid->item(0, 10)->setText(typed);
        QVERIFY(s.onSave());
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT ACTUAL_QTY FROM VEHICLE_SCHEDULE")).toDouble(),
                 stored);
        s.hide();
    }

    // A count another tool stored as a NaN or an infinity is shown as
    // stored, kept by an untouched save and by a save of another typed cell,
    // and the day compares equal to itself when saved (a NaN too).
    void nonFiniteCountKept_data() {
        QTest::addColumn<double>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "Infinity";
        QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << "-Infinity";
        // SQLite keeps a NaN as NULL.
        if (test::TestDb::usePostgres())
            QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "NaN";
    }
    void nonFiniteCountKept() {
        QFETCH(double, count);
        QFETCH(QString, shown);
        test::TestDb t;
        setUp();
        ScriptedMessagesGuard msgs;
        rights::install([](const QString&, int) { return true; });
        ScheduleStore(1).save(kDay, QVector<Trip>{trip(1, 1, QStringLiteral("FAR"))}, std::nullopt);
        SqlQuery::run(QStringLiteral("UPDATE VEHICLE_SCHEDULE SET Qty = :n, ACTUAL_QTY = :n"),
                      {{QStringLiteral(":n"), count}});
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        const auto stored = [](const char* column) {
            return SqlQuery::scalar(
                       QStringLiteral("SELECT %1 FROM VEHICLE_SCHEDULE").arg(QLatin1String(column)))
                .toDouble();
        };
        frmVehicleSchedule s;
        s.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(test::activate(&s));
        auto* grid = child<QTableWidget>(&s, "vsFlexDetails");
        // Untouched, twice (the second from the day as saved).
        for (int round = 0; round < 2; ++round) {
            QVERIFY(s.showDay(0));
            test::screenShot(s, "frmVehicleSchedule-non-numbers");
            QCOMPARE(ui::gridText(grid, 0, 9), shown);
            QCOMPARE(ui::gridText(grid, 0, 10), shown);
            s.onEdit();
            msgs->shown.clear();
            QVERIFY2(s.onSave(), msgs->shown.empty() ? "" : qPrintable(msgs->shown.front().text));
            QVERIFY(same(stored("Qty"), count));
            QVERIFY(same(stored("ACTUAL_QTY"), count));
        }
        // The PRE cell typed: it saves as typed, TOT stays as stored.
        QVERIFY(s.showDay(0));
        s.onEdit();
        QLineEdit* box = test::typeIntoCell(grid, 0, 10, QStringLiteral("12"));
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Tab);
        msgs->shown.clear();
        QVERIFY2(s.onSave(), msgs->shown.empty() ? "" : qPrintable(msgs->shown.front().text));
        QCOMPARE(stored("ACTUAL_QTY"), 12.0);
        QVERIFY(same(stored("Qty"), count));
        // The store's own comparison: the day read again equals the day loaded.
        const ScheduleDay loaded = ScheduleStore(1).load(kDay);
        QVERIFY(loaded == ScheduleStore(1).load(kDay));
        QVERIFY(!ScheduleStore(1).save(kDay, loaded.trips, loaded).isEmpty());
        QVERIFY(same(stored("Qty"), count));
        s.hide();
    }

    // A stored count no box could have taken (a day written by another
    // program) is shown as it is and refused by Save in its cell's words,
    // the focus on the cell, the day left as it was.
    void storedCountRefusedAtSave() {
        test::TestDb t;
        setUp();
        ScriptedMessagesGuard msgs;
        rights::install([](const QString&, int) { return true; });
        Trip wide = trip(1, 1, QStringLiteral("FAR"));
        wide.actualQty = 1e16;
        ScheduleStore(1).save(kDay, QVector<Trip>{wide}, std::nullopt);
        frmVehicleSchedule s;
        s.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(test::activate(&s));
        QVERIFY(s.showDay(0));
        auto* grid = child<QTableWidget>(&s, "vsFlexDetails");
        QCOMPARE(ui::gridText(grid, 0, 10), QStringLiteral("10000000000000000"));
        s.onEdit();
        msgs->shown.clear();
        QVERIFY(!s.onSave());
        QCOMPARE(msgs->shown.size(), size_t(1));
        QCOMPARE(msgs->shown.front().text,
                 QStringLiteral(
                     "PRE can have at most 15 digits before the point: \"10000000000000000\" has more."));
        QCOMPARE(grid->currentColumn(), 10);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT ACTUAL_QTY FROM VEHICLE_SCHEDULE")).toDouble(),
                 1e16);
        s.hide();
    }

    // Each student once with the latest assignment; a vehicle not picked is
    // stored as none; the firm's own vehicles offered.
    void assignment() {
        test::TestDb t;
        setUp();
        QVector<AssignRow> rows = assignmentSheet(t.db(), 1);
        QCOMPARE(rows.size(), 2); // the TC enrolment is left out
        rows[0].in = 1;
        rows[0].out = 2;
        QCOMPARE(saveAssignments(t.db(), 1, kDay, rows), 1);
        rows = assignmentSheet(t.db(), 1);
        rows[0].in = 2;
        rows[0].out = 0; // IN only
        QCOMPARE(saveAssignments(t.db(), 1, kDay.addDays(5), rows), 1);
        QCOMPARE(saveAssignments(t.db(), 1, kDay.addDays(6), assignmentSheet(t.db(), 1)), 0);

        rows = assignmentSheet(t.db(), 1);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].studentName, QStringLiteral("ASHA"));
        QCOMPARE(rows[0].in, 2);
        QCOMPARE(rows[0].inText, QStringLiteral("AB14"));
        QCOMPARE(rows[0].out, 0);
        QVERIFY(SqlQuery::scalar(QStringLiteral("SELECT VEHICLE_ID_OUT FROM VEHICLE_STUDENT WHERE VS_ID = 2"))
                    .isNull());
        QCOMPARE(rows[1].in, 0);
        // An earlier date: only the students assigned that day, as assigned then.
        rows = assignmentSheet(t.db(), 1, kDay);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].out, 2);

        ScriptedMessagesGuard msgs;
        frmVehicleAssign s;
        QCOMPARE(child<QListWidget>(&s, "lstVehicle")->count(), 2); // firm 1's vehicles
        QVERIFY(!s.start());
        QCOMPARE(msgs->last()->text, QStringLiteral("Please Select Class"));
        child<QComboBox>(&s, "cboPaperCode")->setCurrentIndex(0);
        QVERIFY(s.start());
        child<QTableWidget>(&s, "flexData")->setCurrentCell(1, 9);
        QVERIFY(s.pickVehicle(0));
        QCOMPARE(s.rows()[1].out, 1);
        QVERIFY(s.onSave());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_STUDENT")), 3);
        QVERIFY(
            SqlQuery::scalar(QStringLiteral("SELECT VEHICLE_ID_IN FROM VEHICLE_STUDENT WHERE SEM_ID = 12"))
                .isNull());
    }

    // One row per enrolment: "N" where none is stored, months upper-cased,
    // an enrolment that left the section dropped, one saved under another
    // section moved, never doubled.
    void options() {
        test::TestDb t;
        setUp();
        SqlQuery::run(
            QStringLiteral("INSERT INTO STUDENT_BUS (SNO, SEMESTER_ID, SEM_ID, LEDGER_ID, JAN, Oct, DEC) "
                           "VALUES (1, 2, 11, 27, 'Y', 'Y', 'Y'), (2, 1, 14, 27, 'Y', 'N', 'N')"));
        QVector<OptionRow> rows = sectionOptions(t.db(), 1);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].months.value(9), QStringLiteral("Y"));
        QCOMPARE(rows[0].months.value(1), QStringLiteral("N"));
        QCOMPARE(rows[1].months, QStringList(12, QStringLiteral("N")));
        rows[1].months[11] = QStringLiteral(" y ");
        saveSectionOptions(t.db(), 1, rows);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_BUS")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_BUS WHERE SEM_ID = 14")), 0);
        QCOMPARE(count(QStringLiteral("SELECT SEMESTER_ID FROM STUDENT_BUS WHERE SEM_ID = 11")), 1);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT DEC FROM STUDENT_BUS WHERE SEM_ID = 12")).toString(),
                 QStringLiteral("Y"));
        QCOMPARE(count(QStringLiteral("SELECT LEDGER_ID FROM STUDENT_BUS WHERE SEM_ID = 12")), 27);

        // The screen: a fill that fails offers no Save.
        ScriptedMessagesGuard msgs;
        {
            frmStudentVehicleOption s;
            child<QComboBox>(&s, "cboPaperCode")->setCurrentIndex(0);
            QVERIFY(s.start());
            QCOMPARE(s.rows().size(), 2);
            child<QTableWidget>(&s, "flexData")->item(0, 4)->setText(QStringLiteral("y"));
            QVERIFY(s.onSave());
            QCOMPARE(
                SqlQuery::scalar(QStringLiteral("SELECT FEB FROM STUDENT_BUS WHERE SEM_ID = 11")).toString(),
                QStringLiteral("Y"));
        }
        frmStudentVehicleOption s;
        child<QComboBox>(&s, "cboPaperCode")->setCurrentIndex(0);
        t.db().exec(QStringLiteral("ALTER TABLE STUDENT_BUS RENAME TO STUDENT_BUS_AWAY"));
        QVERIFY(!s.start());
        QVERIFY(!s.isLoaded());
        QCOMPARE(child<QPushButton>(&s, "cmdStart")->text(), QStringLiteral("&Start"));
        QVERIFY(!s.onSave());
        t.db().exec(QStringLiteral("ALTER TABLE STUDENT_BUS_AWAY RENAME TO STUDENT_BUS"));
    }

    // The report: every firm on opening; a class or section chosen; a scope
    // with nothing picked refused, the report on view kept; the heading.
    void optionsReport() {
        test::TestDb t;
        setUp();
        session().firmName = QStringLiteral("SUNRISE SCHOOL");
        session().firmAddress1 = QStringLiteral("MAIN ROAD");
        session().firmPhone1 = QStringLiteral("p1");
        session().firmPhone2 = QStringLiteral("p2");
        SqlQuery::run(QStringLiteral("INSERT INTO STUDENT_BUS (SNO, SEMESTER_ID, SEM_ID, JAN, Oct) VALUES "
                                     "(1, 1, 11, 'Y', 'Y'), (2, 1, 13, 'Y', 'Y'), (3, 2, 14, 'N', 'Y'), "
                                     "(4, 3, 21, 'Y', 'N')"));
        ScriptedMessagesGuard msgs;
        rptVehicleOptions r;
        QCOMPARE(r.shownRows(), 3); // ASHA, DEV and firm 2's ESHA; CHANDA left (TC)
        const QString texts = r.shownTexts().join(QLatin1Char('\n'));
        for (const char* want : {"SUNRISE SCHOOL", "MAIN ROAD", "p1  p2", "ESHA", "OCT"})
            QVERIFY2(texts.contains(QLatin1String(want)), want);
        if (qEnvironmentVariableIsSet("TELVO_KEEP_PDF"))
            report::writePdf(*r.viewer()->document(), qEnvironmentVariable("TELVO_KEEP_PDF"));

        child<QRadioButton>(&r, "optCourse")->setChecked(true);
        r.GetReport();
        QCOMPARE(msgs->last()->text, QStringLiteral("Please select a Class..."));
        QCOMPARE(r.shownRows(), 3);
        auto* classes = child<QComboBox>(&r, "cboCourse");
        QCOMPARE(classes->count(), 1);
        classes->setCurrentIndex(0);
        r.GetReport();
        QCOMPARE(r.shownRows(), 2);
        child<QRadioButton>(&r, "optSemester")->setChecked(true);
        r.GetReport();
        QCOMPARE(msgs->last()->text, QStringLiteral("Please select a Section..."));
        QCOMPARE(r.shownRows(), 2);
    }

    // Two workstations saving one loaded day while a third deletes its last
    // trip: the day holds one save whole, the stale one refused, no key twice.
    // Two saving one section's options: one row per enrolment.
    void concurrency() {
        test::TestDb t;
        setUp();
        for (int round = 0; round < 6; ++round) {
            SqlQuery::run(QStringLiteral("DELETE FROM VEHICLE_SCHEDULE"));
            ScheduleStore(1).save(kDay, {trip(1, 1, QStringLiteral("0")), trip(2, 2, QStringLiteral("0"))},
                                  std::nullopt);
            const ScheduleDay loaded = ScheduleStore(1).load(kDay);
            const qint64 last = ScheduleStore(1).days().value(0).key;
            const auto out = test::runConcurrently(t, 3, 1, [&](db::Db& conn, int worker, int) {
                ScheduleStore store(1, conn);
                if (worker == 2) {
                    store.removeTrip(last, kDay);
                    return;
                }
                QVector<Trip> mine = loaded.trips;
                for (Trip& x : mine)
                    x.remark = QString::number(worker + 1);
                mine << trip(1, 2, QString::number(worker + 1));
                store.save(kDay, mine, loaded);
            });
            QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
            QVERIFY(!out.sawDeadlock());
            QCOMPARE(out.succeeded + out.refusals.size(), 3);
            QCOMPARE(out.succeeded, 1); // whichever came first; the others found the day changed
            const ScheduleDay now = ScheduleStore(1).load(kDay);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT REMARK1) FROM VEHICLE_SCHEDULE")), 1);
            QVERIFY(now.trips.size() == 1 || now.trips.size() == 3);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT SCHEDULE_ID) FROM VEHICLE_SCHEDULE")),
                     count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_SCHEDULE")));
        }

        const auto out = test::runConcurrently(t, 2, 5, [&](db::Db& conn, int worker, int) {
            QVector<OptionRow> rows = sectionOptions(conn, 1);
            for (OptionRow& r : rows)
                r.months[0] = worker ? QStringLiteral("Y") : QStringLiteral("N");
            saveSectionOptions(conn, 1, rows);
        });
        QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
                 qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_BUS")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT SNO) FROM STUDENT_BUS")), 2);
    }
};

QTEST_MAIN(TestTransportDocs)
#include "tst_transportdocs.moc"
