#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/ScreenRegistry.h"
#include "transport/Screens.h"

#include <QLineEdit>
#include <QtTest>

using namespace telvo;
using namespace telvo::transport;
using db::SqlQuery;

namespace {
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
        ScriptedMessagesGuard msgs;
        ui::MasterScreen::setRightsCheck([](const QString&, int) { return true; });
        frmVehicleTypes s;
        s.onAdd();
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
        s.onAdd();
        QVERIFY(!s.onSave()); // no name
        QVERIFY(msgs->sawText(QStringLiteral("Please Enter Vehicle Type Name")));
        s.onClose();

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

    // Drivers: the required fields, names upper-cased, the father's name as typed.
    void drivers() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        ui::MasterScreen::setRightsCheck([](const QString&, int) { return true; });
        frmDriverMaster s;
        s.onAdd();
        s.textField(QStringLiteral("txtDriverName"))->setText(QStringLiteral(" ram lal "));
        QVERIFY(!s.onSave());
        QVERIFY(msgs->sawText(QStringLiteral("Please Enter Father's Name")));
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

    void registered() {
        test::TestDb t;
        registerScreens();
        for (const char* name : {"frmVehicleTypes", "frmDriverMaster"})
            QVERIFY2(ui::ScreenRegistry::instance().has(QLatin1String(name)), name);
    }
};

QTEST_MAIN(TestTransportMasters)
#include "tst_transportmasters.moc"
