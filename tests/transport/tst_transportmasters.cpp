/*
 * Drives the transport entry screens the way a clerk would (add, type, save, choose, edit, delete)
 * and then reads the tables with plain SQL, so what a screen stored is checked apart from what it
 * shows. Each test makes its own TestDb, and the literal keys such as 1 and 2 count on that fresh
 * start. The firm and the rights reach the screens through the session and an installed handler,
 * not as arguments, so a test sets them before it builds its screen. Refusals are checked twice
 * over: the action returns false and the scripted messages hold the expected words.
 */
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/ScreenRegistry.h"
#include "transport/Screens.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using namespace telvo::transport;
using db::SqlQuery;

namespace {
// Reads the one value a query yields as a 64-bit number. A NULL also converts to 0, so a column
// that may be NULL needs isNull() on the scalar instead. Some callers read a plain column without
// a WHERE, which works because the table holds a single row at that point.
qint64 count(const QString& sql) {
    return SqlQuery::scalar(sql).toLongLong();
}
} // namespace

class TestTransportMasters : public QObject {
    Q_OBJECT
private slots:
    // Vehicle types: keys from the allocator, names upper-cased, a type in use not deleted.
    void vehicleTypes() {
        test::TestDb t;
        // Locals are destroyed in reverse order, so the screen declared below goes first, while
        // the message guard and the database still exist. Keep this order when adding to a test.
        ScriptedMessagesGuard msgs;
        // Answers yes to every rights question, so a false from onSave or onDelete below comes
        // from the screen's own rules and not from a missing right.
        rights::install([](const QString&, int) { return true; });
        frmVehicleTypes s;
        s.onAdd();
        // The outer spaces are there to be trimmed: " bus " is stored as "BUS". The detail below
        // is trimmed too but keeps its case, " 52 seats " becoming "52 seats".
        s.textField(QStringLiteral("txtTypeName"))->setText(QStringLiteral(" bus "));
        s.textField(QStringLiteral("txtDetail"))->setText(QStringLiteral(" 52 seats "));
        QVERIFY(s.onSave());
        s.onAdd();
        s.textField(QStringLiteral("txtTypeName"))->setText(QStringLiteral("van"));
        QVERIFY(s.onSave());
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT VEHICLE_TYPE_NAME FROM VEHICLE_TYPE_MASTER WHERE "
                                                 "VEHICLE_TYPE_ID = 1"))
                     .toString(),
                 QStringLiteral("BUS"));
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT VEHICLE_TYPE_DTL FROM VEHICLE_TYPE_MASTER WHERE "
                                                 "VEHICLE_TYPE_ID = 1"))
                     .toString(),
                 QStringLiteral("52 seats"));
        // The refused third add must leave no row behind, which the count of 2 further down
        // confirms. The screen object outlives onClose and is used again for chooseEntry.
        s.onAdd();
        QVERIFY(!s.onSave()); // no name
        QVERIFY(msgs->sawText(QStringLiteral("Please Enter Vehicle Type Name")));
        s.onClose();

        // Written straight to the table, because all the test needs is a vehicle that points at
        // type 1. Type 2 stays unused, so the same screen must refuse the first delete and allow
        // the second.
        SqlQuery::run(QStringLiteral("INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, VEHICLE_TYPE_ID, "
                                     "UNIVERSITY_ID) VALUES (1, 'UP-1', 1, 1)"));
        QVERIFY(s.chooseEntry(1));
        QVERIFY(!s.onDelete());
        QVERIFY(msgs->sawText(QStringLiteral("Shared Information Must not be Deleted")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_TYPE_MASTER")), 2);
        QVERIFY(s.chooseEntry(2));
        QVERIFY(s.onDelete());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_TYPE_MASTER")), 1);
    }

    // A new installation has no vehicle type: "+" beside the type list (or F2
    // in it) opens the vehicle types, and the type saved there is listed and
    // chosen, so the vehicle can be saved.
    void vehicleTypeAddedFromTheVehicle_data() {
        QTest::addColumn<bool>("byF2");
        QTest::newRow("+") << false;
        QTest::newRow("F2") << true;
    }
    void vehicleTypeAddedFromTheVehicle() {
        QFETCH(bool, byF2);
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        // A new vehicle is stored under the session's firm, as vehicles() checks, so a firm has to
        // be set before the save below.
        session().currentFirmId = 1;
        rights::install([](const QString&, int) { return true; });
        frmVehicleMaster s;
        // The window has to be visible here, since setFocus cannot give the focus to a field in a
        // hidden window.
        s.show();
        QComboBox* types = s.comboField(QStringLiteral("cboVehicleType"));
        // Starting from an empty list proves that the single entry counted later is the type saved
        // in the second screen.
        QCOMPARE(types->count(), 0);
        s.onAdd();
        if (byF2) {
            types->setFocus();
            QTest::keyClick(types, Qt::Key_F2);
        } else {
            s.findChild<QPushButton*>(QStringLiteral("cmdNewType"))->click();
        }
        // The test gets no pointer to the screen that the button or key opened, so it searches the
        // top-level windows by object name and visibility. The cast gives null for a window that
        // is no MasterScreen, so the check after the loop covers both a missing screen and one of
        // the wrong kind.
        ui::MasterScreen* typeScreen = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmVehicleTypes") && w->isVisible())
                typeScreen = qobject_cast<ui::MasterScreen*>(w);
        QVERIFY(typeScreen);
        typeScreen->onAdd();
        typeScreen->textField(QStringLiteral("txtTypeName"))->setText(QStringLiteral("bus"));
        QVERIFY(typeScreen->onSave());
        // The list is read while the type screen is still open, so it has to be refreshed by the
        // save itself and not by the closing of that screen.
        QCOMPARE(types->count(), 1);
        QCOMPARE(types->currentText(), QStringLiteral("BUS"));
        s.textField(QStringLiteral("txtVehicleNo"))->setText(QStringLiteral("UP-1"));
        // last() can be null when no message was shown, hence the test before its text is used as
        // the failure reason.
        QVERIFY2(s.onSave(), msgs->last() ? qPrintable(msgs->last()->text) : "");
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_MASTER WHERE VEHICLE_TYPE_ID = (SELECT "
                                      "VEHICLE_TYPE_ID FROM VEHICLE_TYPE_MASTER WHERE VEHICLE_TYPE_NAME = "
                                      "'BUS')")),
                 1);
        typeScreen->close();
        // Carries out pending deleteLater calls for all objects now, while the vehicle screen, the
        // message guard and the database still exist. Left pending, they would run after these
        // locals are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Drivers: the required fields, names upper-cased, the father's name as typed.
    void drivers() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        rights::install([](const QString&, int) { return true; });
        frmDriverMaster s;
        s.onAdd();
        s.textField(QStringLiteral("txtDriverName"))->setText(QStringLiteral(" ram lal "));
        QVERIFY(!s.onSave());
        QVERIFY(msgs->sawText(QStringLiteral("Please Enter Father's Name")));
        // The refused save left the add open, so the missing fields are filled in and saved
        // without a second onAdd.
        s.textField(QStringLiteral("TxtFather"))->setText(QStringLiteral(" Shyam Lal "));
        s.textField(QStringLiteral("txtaddress"))->setText(QStringLiteral("main road"));
        QVERIFY(s.onSave());
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT DRIVER_NAME FROM DRIVER_MASTER WHERE DRIVER_ID = 1"))
                     .toString(),
                 QStringLiteral("RAM LAL"));
        QCOMPARE(SqlQuery::scalar(
                     QStringLiteral("SELECT DRIVER_FATHER_NAME FROM DRIVER_MASTER WHERE DRIVER_ID = 1"))
                     .toString(),
                 QStringLiteral("Shyam Lal"));
        QVERIFY(s.chooseEntry(1));
        QVERIFY(s.onDelete());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DRIVER_MASTER")), 0);
    }

    // Vehicles: dates (or none), the amount in paise, the firm of a new
    // vehicle; a vehicle in use is not deleted.
    void vehicles() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        // The firm of the new vehicle (a row naming a firm that is not there is refused).
        SqlQuery::run(
            QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, "
                           "FIRM_NAME) VALUES (3, 'THR', 'THIRD BOARD', 'THIRD SCHOOL')"));
        session().currentFirmId = 3;
        rights::install([](const QString&, int) { return true; });
        SqlQuery::run(
            QStringLiteral("INSERT INTO VEHICLE_TYPE_MASTER (VEHICLE_TYPE_ID, VEHICLE_TYPE_NAME) VALUES "
                           "(1, 'BUS'), (2, 'VAN')"));
        frmVehicleMaster s;
        s.onAdd();
        s.textField(QStringLiteral("txtVehicleNo"))->setText(QStringLiteral(" up-14 "));
        QVERIFY(!s.onSave()); // no type
        QVERIFY(msgs->sawText(QStringLiteral("Please Select Vehicle Type")));
        // Index 1 is a position in the list, not a key. The check for VEHICLE_TYPE_ID 2 below
        // shows that the key behind the entry is stored.
        s.comboField(QStringLiteral("cboVehicleType"))->setCurrentIndex(1); // VAN
        s.textField(QStringLiteral("txtModel"))->setText(QStringLiteral("Tempo"));
        // Stored as a whole number of paise: 12.50 x 100 = 1250. Shown again it is 1250 / 100,
        // which reads "12.5" without the trailing zero.
        s.textField(QStringLiteral("txtAmount"))->setText(QStringLiteral("12.50"));
        s.dateField(QStringLiteral("dtpFitness"))->setDate(QDate(2024, 3, 31));
        QVERIFY(s.onSave());
        SqlQuery q(QStringLiteral("SELECT * FROM VEHICLE_MASTER WHERE VEHICLE_ID = 1"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("VEHICLE_NO")), QStringLiteral("UP-14"));
        QCOMPARE(q.integer(QStringLiteral("VEHICLE_TYPE_ID")), 2);
        QCOMPARE(q.integer(QStringLiteral("INSURANCE_AMT")), 1250);
        QCOMPARE(q.integer(QStringLiteral("UNIVERSITY_ID")), 3);
        QCOMPARE(q.date(QStringLiteral("FITNESS_DATE")), QDate(2024, 3, 31));
        QVERIFY(q.value(QStringLiteral("INSURANCE_DATE")).isNull());
        QCOMPARE(q.text(QStringLiteral("IS_OWNED")), QString());
        QCOMPARE(s.existingList()->entryText(0), QStringLiteral("UP-14-Tempo"));

        // Shown again: no date stays none, a missing ownership reads "No";
        // an edit in another firm keeps the vehicle's firm.
        SqlQuery::run(QStringLiteral("UPDATE VEHICLE_MASTER SET IS_OWNED = NULL"));
        QVERIFY(s.chooseEntry(1));
        QCOMPARE(s.fieldText(QStringLiteral("cboIsOwned")), QStringLiteral("No"));
        QCOMPARE(s.fieldText(QStringLiteral("txtAmount")), QStringLiteral("12.5"));
        QVERIFY(s.dateField(QStringLiteral("dtpInsurence"))->isEmpty());
        // The firm differs from the 3 the vehicle was added under, so an edit that wrote the
        // session's firm would show up as 4.
        session().currentFirmId = 4;
        QVERIFY(s.onEdit());
        s.dateField(QStringLiteral("dtpFitness"))->clearDate();
        QVERIFY(s.onSave());
        QVERIFY(SqlQuery::scalar(QStringLiteral("SELECT FITNESS_DATE FROM VEHICLE_MASTER")).isNull());
        QCOMPARE(count(QStringLiteral("SELECT UNIVERSITY_ID FROM VEHICLE_MASTER")), 3);
        // The "No" shown for a missing ownership is written by the save, so the NULL set above
        // does not survive an edit.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT IS_OWNED FROM VEHICLE_MASTER")).toString(),
                 QStringLiteral("No"));
        // An amount that does not begin with a number is kept as 0, unrefused;
        // one that does keeps its leading number.
        for (const auto& [typed, paise] :
             {std::pair{QStringLiteral("about 5000"), 0}, std::pair{QStringLiteral("7000 approx"), 700000}}) {
            QVERIFY(s.chooseEntry(1));
            QVERIFY(s.onEdit());
            s.textField(QStringLiteral("txtAmount"))->setText(typed);
            QVERIFY2(s.onSave(), qPrintable(typed));
            // For "7000 approx" the leading 7000 counts, giving 7000 x 100 = 700000 paise.
            QCOMPARE(count(QStringLiteral("SELECT INSURANCE_AMT FROM VEHICLE_MASTER")), paise);
        }

        // A duplicate refused by the database: a message, the program goes on,
        // the screen keeps what was typed.
        bool ended = false;
        // The handler only notes that the program would have ended. It refers to a local variable,
        // so it is taken out again below before that variable goes away.
        setEndProgramHandler([&](int) { ended = true; });
        // The index can be built because the table holds one vehicle so far. That vehicle is
        // already UP-14, so the add below collides with it.
        t.db().exec(QStringLiteral("CREATE UNIQUE INDEX UX_TEST_VEHICLE_NO ON VEHICLE_MASTER (VEHICLE_NO)"));
        s.onAdd();
        s.comboField(QStringLiteral("cboVehicleType"))->setCurrentIndex(0);
        s.textField(QStringLiteral("txtVehicleNo"))->setText(QStringLiteral("UP-14"));
        QVERIFY(!s.onSave());
        setEndProgramHandler({});
        QVERIFY(!ended);
        QCOMPARE(s.state(), ui::MasterScreen::State::Adding);
        QCOMPARE(s.textField(QStringLiteral("txtVehicleNo"))->text(), QStringLiteral("UP-14"));
        QVERIFY(msgs->last()->title.startsWith(QStringLiteral("Error Prompt")));
        s.onClose();

        // In use on a schedule: not deleted.
        SqlQuery::run(QStringLiteral("INSERT INTO DRIVER_MASTER (DRIVER_ID, DRIVER_NAME) VALUES (1, 'RAM')"));
        SqlQuery::run(
            QStringLiteral("INSERT INTO VEHICLE_SCHEDULE (SCHEDULE_ID, UNIVERSITY_ID, SCHEDULE_DATE, "
                           "VEHICLE_ID, DRIVER_ID) VALUES (1, 3, '2024-01-02', 1, 1)"));
        QVERIFY(s.chooseEntry(1));
        QVERIFY(!s.onDelete());
        QVERIFY(msgs->sawText(QStringLiteral("Shared Information Must not be Deleted")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VEHICLE_MASTER")), 1);
    }

    // The driver's photo: taken from a picture file, kept by an edit without
    // one, replaced by another; a file that is no picture is refused.
    void driverPhoto() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        rights::install([](const QString&, int) { return true; });
        QTemporaryDir dir;
        // Writes a small one-colour PNG and returns its path. PNG loses nothing, so a single pixel
        // is enough later to tell which picture a screen shows.
        auto picture = [&](const QString& name, QColor colour) {
            QImage img(8, 6, QImage::Format_RGB32);
            img.fill(colour);
            const QString path = dir.filePath(name);
            img.save(path, "PNG");
            return path;
        };
        const QString red = picture(QStringLiteral("red.png"), Qt::red);
        const QString blue = picture(QStringLiteral("blue.png"), Qt::blue);
        // The name ends in .jpg but the content is plain text, so a check of the extension alone
        // would not refuse it. Closing the file flushes the text to disk before the screen reads
        // it.
        QFile junk(dir.filePath(QStringLiteral("junk.jpg")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        junk.close();

        frmDriverMaster s;
        s.onAdd();
        for (const char* n : {"txtDriverName", "TxtFather", "txtaddress"})
            s.textField(QLatin1String(n))->setText(QStringLiteral("X"));
        QVERIFY(!s.takePhoto(junk.fileName()));
        QVERIFY(s.takePhoto(red));
        QVERIFY(s.onSave());
        // Queries the table anew at each call, so the same lambda serves before and after an edit.
        auto stored = [] {
            return SqlQuery::scalar(QStringLiteral("SELECT Photo FROM DRIVER_MASTER WHERE DRIVER_ID = 1"))
                .toByteArray();
        };
        QFile f(red);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray redBytes = f.readAll();
        // The comparison is byte for byte with the file: the picture is stored as it was read, not
        // encoded again, and Photo_Len is the file's size in bytes.
        QCOMPARE(stored(), redBytes);
        QCOMPARE(count(QStringLiteral("SELECT Photo_Len FROM DRIVER_MASTER")), QFileInfo(red).size());

        QVERIFY(s.chooseEntry(1));
        QCOMPARE(s.shownPicture().pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(s.onEdit());
        s.textField(QStringLiteral("txtMother"))->setText(QStringLiteral("M"));
        QVERIFY(s.onSave()); // no new photo: the stored one stays
        QCOMPARE(stored(), redBytes);
        QVERIFY(s.chooseEntry(1));
        QCOMPARE(s.shownPicture().pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(s.onEdit());
        QVERIFY(s.takePhoto(blue));
        QVERIFY(s.onSave());
        QVERIFY(s.chooseEntry(1));
        QCOMPARE(s.shownPicture().pixelColor(0, 0), QColor(Qt::blue));
        // A driver without a photo shows the placeholder.
        SqlQuery::run(QStringLiteral("UPDATE DRIVER_MASTER SET Photo = NULL, Photo_Len = NULL"));
        // The photo was removed behind the screen's back, so the screen is loaded again before the
        // driver is chosen.
        s.onLoad();
        QVERIFY(s.chooseEntry(1));
        QCOMPARE(s.shownPicture(), ui::noImagePicture());
    }

    // Checks only that each name is known to the registry; no screen is built. The name is passed
    // as the failure text, since the loop would otherwise not tell which one is absent.
    void registered() {
        test::TestDb t;
        registerScreens();
        for (const char* name :
             {"frmVehicleTypes", "frmDriverMaster", "frmVehicleMaster", "frmVehicleSchedule",
              "frmVehicleAssign", "frmStudentVehicleOption", "rptVehicleOptions"})
            QVERIFY2(ui::ScreenRegistry::instance().has(QLatin1String(name)), name);
    }
};

// Supplies main() with the QApplication that widgets need before they are built. The .moc include
// after it is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestTransportMasters)
#include "tst_transportmasters.moc"
