// The "+" and F2 beside a list on the document screens: the master they open
// saves a new entry, and the list they were pressed beside holds it at once,
// chosen and shown by its name (the book bill, the purchase order, the
// purchase entry, the return to supplier, the admission and the vehicle
// schedule).
#include "AdminSession.h"
#include "app/Firm.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "inventory/NameMasters.h"
#include "inventory/Screens.h"
#include "inventory/StockReturnScreen.h"
#include "inventory/frmPurchaseEntry.h"
#include "inventory/frmStockPurchaseOrder.h"
#include "library/BookEntryScreen.h"
#include "masters/Screens.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/MasterScreen.h"
#include "security/FirstUser.h"
#include "students/frmStudentSchool.h"
#include "transport/Screens.h"
#include "transport/frmVehicleSchedule.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace telvo;

namespace {

template <class T> T* child(QWidget& w, const QString& name) {
    T* c = w.findChild<T*>(name);
    if (!c)
        qFatal("no control %s in %s", qPrintable(name), qPrintable(w.objectName()));
    return c;
}

// The master window a "+" or F2 opened, modal or not.
QWidget* openMaster(const QString& window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == window && w->isVisible())
            return w;
    return nullptr;
}

void chooseFirst(QComboBox* c) {
    if (c->currentIndex() < 0 && c->count() > 0)
        c->setCurrentIndex(0);
}

// Types a new entry named `name` on the master `window` and saves it.
void saveOnMaster(const QString& window, QWidget& m, const QString& name) {
    if (auto* master = qobject_cast<ui::MasterScreen*>(&m)) {
        master->clickAdd();
        if (window == QLatin1String("frmHouseMaster")) {
            master->textField(QStringLiteral("txtHostelName"))->setText(name);
        } else if (window == QLatin1String("frmVehicleMaster")) {
            chooseFirst(master->comboField(QStringLiteral("cboVehicleType")));
            master->textField(QStringLiteral("txtVehicleNo"))->setText(name);
        } else {
            master->textField(QStringLiteral("txtDriverName"))->setText(name);
            master->textField(QStringLiteral("TxtFather"))->setText(QStringLiteral("RAM"));
            master->textField(QStringLiteral("txtaddress"))->setText(QStringLiteral("1 MALL ROAD"));
        }
        master->clickAdd();
        return;
    }
    child<QPushButton>(m, QStringLiteral("cmdadd"))->click();
    for (QComboBox* c : m.findChildren<QComboBox*>())
        if (c->isEnabled() && c->objectName() != QLatin1String("cboItem") &&
            c->objectName() != QLatin1String("cboSupplier"))
            chooseFirst(c);
    if (window == QLatin1String("frmItemMaster")) {
        child<QLineEdit>(m, QStringLiteral("txtItemName"))->setText(name);
        child<QLineEdit>(m, QStringLiteral("txtRate"))->setText(QStringLiteral("12.50"));
    } else {
        child<QLineEdit>(m, QStringLiteral("txtSupplierName"))->setText(name);
    }
    child<QPushButton>(m, QStringLiteral("cmdadd"))->click();
}

// One road: the screen, made ready for an entry; the list; what is pressed
// beside it (a button's name, or empty for F2 in the list); the master that
// opens; the table and name column of the new entry.
struct Road {
    const char* name;
    std::function<QWidget*()> open;
    const char* list;
    const char* button;
    const char* master;
    const char* table;
    const char* keyColumn;
    const char* nameColumn;
};

template <class S> QWidget* stockScreen() {
    auto* s = new S;
    s->clickAdd();
    return s;
}

const std::vector<Road>& roads() {
    static const std::vector<Road> r{
        {"book bill, F2 in the supplier",
         [] {
             auto* s = new library::frmBookBillMaster;
             s->onAdd();
             return s;
         },
         "CboVender", "", "frmSupplierMaster", "VENDOR_MASTER", "VENDOR_ID", "VENDOR_NAME"},
        {"purchase order, + beside the item", stockScreen<inventory::frmStockPurchaseOrder>, "cboItemCode",
         "cmdNew", "frmItemMaster", "ITEM_MASTER", "ITEM_ID", "ITEM_NAME"},
        {"purchase order, ... beside the supplier", stockScreen<inventory::frmStockPurchaseOrder>,
         "CboVender", "cmdSupplier", "frmSupplierMaster", "VENDOR_MASTER", "VENDOR_ID", "VENDOR_NAME"},
        {"purchase entry, F2 in the supplier", stockScreen<inventory::frmStockPurchase>, "CboVender", "",
         "frmSupplierMaster", "VENDOR_MASTER", "VENDOR_ID", "VENDOR_NAME"},
        {"purchase entry, F2 in the item", stockScreen<inventory::frmStockPurchase>, "cboItemCode", "",
         "frmItemMaster", "ITEM_MASTER", "ITEM_ID", "ITEM_NAME"},
        {"return to supplier, + beside the supplier", stockScreen<inventory::frmReturnToVendor>,
         "cboSupplier", "cmdNewVendor", "frmSupplierMaster", "VENDOR_MASTER", "VENDOR_ID", "VENDOR_NAME"},
        {"return to supplier, F2 in the item", stockScreen<inventory::frmReturnToVendor>, "cboItem", "",
         "frmItemMaster", "ITEM_MASTER", "ITEM_ID", "ITEM_NAME"},
        {"admission, F2 in the house",
         [] {
             auto* s = new students::frmStudentSchool;
             s->cmdaddClick();
             return s;
         },
         "cboHouse", "", "frmHouseMaster", "HOUSE_MASTER", "HOUSE_ID", "HOUSE_NAME"},
        {"vehicle schedule, ... beside the vehicle",
         [] {
             auto* s = new transport::frmVehicleSchedule;
             s->onAdd();
             return s;
         },
         "cboVehicle", "cmdNew", "frmVehicleMaster", "VEHICLE_MASTER", "VEHICLE_ID", "VEHICLE_NO"},
        {"vehicle schedule, F2 in the driver",
         [] {
             auto* s = new transport::frmVehicleSchedule;
             s->onAdd();
             return s;
         },
         "cboDriver", "", "frmDriverMaster", "DRIVER_MASTER", "DRIVER_ID", "DRIVER_NAME"},
    };
    return r;
}

} // namespace

class TestPlusRefill : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void newEntryChosenBesideThePlus_data();
    void newEntryChosenBesideThePlus();

private:
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_msgs;
};

void TestPlusRefill::initTestCase() {
    m_db = std::make_unique<test::TestDb>();
    m_msgs = std::make_unique<ScriptedMessagesGuard>();
    test::logInAsAdmin(m_db->db(), QStringLiteral("plus-refill"));
    SessionState& s = session();
    app::applyFirmRules();
    masters::registerScreens();
    inventory::registerScreens();
    transport::registerScreens();

    // What the masters and the admission need beforehand: a class with its
    // section, a session, a state and a city, a supplier group, an item's
    // unit, group and tag, and a vehicle type.
    auto run = [](const QString& sql) { db::SqlQuery(sql).exec(); };
    db::SqlQuery(
        QStringLiteral("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) "
                       "VALUES (9010, 'FIRST', 'I', :f)"))
        .bind(QStringLiteral(":f"), s.currentFirmId)
        .exec();
    run(QStringLiteral("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) "
                       "VALUES (9011, 9010, 'A', 'A')"));
    run(QStringLiteral("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES "
                       "(9005, '2024-25', '2024-2025')"));
    run(QStringLiteral("INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (9003, 'RAJASTHAN')"));
    run(QStringLiteral(
        "INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES (9030, 'JAIPUR', 9003)"));
    auto save = [](ui::MasterScreen&& m, const char* field, const char* text, const char* second = nullptr,
                   const char* secondText = nullptr) {
        m.clickAdd();
        m.textField(QLatin1String(field))->setText(QLatin1String(text));
        if (second)
            m.textField(QLatin1String(second))->setText(QLatin1String(secondText));
        m.clickAdd();
        QCOMPARE(m.state(), ui::MasterScreen::State::Idle);
    };
    save(inventory::frmSupplierGroup(), "txtGroupName", "LOCAL");
    save(inventory::frmUnitMaster(), "txtUnitCode", "PC", "txtUNITName", "PIECES");
    save(inventory::frmGroupsMaster(), "txtGroupName", "STATIONERY");
    save(inventory::frmTagMaster(), "txtTAGName", "OFFICE");
    save(transport::frmVehicleTypes(), "txtTypeName", "BUS");
}

void TestPlusRefill::cleanupTestCase() {
    m_msgs.reset();
    m_db.reset();
}

void TestPlusRefill::newEntryChosenBesideThePlus_data() {
    QTest::addColumn<int>("road");
    for (size_t i = 0; i < roads().size(); ++i)
        QTest::newRow(roads()[i].name) << int(i);
}

void TestPlusRefill::newEntryChosenBesideThePlus() {
    QFETCH(int, road);
    const Road& r = roads()[size_t(road)];
    // Each road adds its own entry, so the lists already hold the earlier ones.
    const QString name = QStringLiteral("NEW %1").arg(road + 1);
    std::unique_ptr<QWidget> screen(r.open());
    screen->show();
    auto* list = child<QComboBox>(*screen, QLatin1String(r.list));
    QVERIFY(list->findText(name) < 0);

    // The master, once open (in its own loop when modal), gets the entry and is closed.
    bool saved = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* m = openMaster(QLatin1String(r.master))) {
            saveOnMaster(QLatin1String(r.master), *m, name);
            m->close();
            saved = true;
        }
    });
    (*m_msgs)->answers = {MessageService::Answer::Yes}; // "Do you want to Add New ...!!!"
    if (*r.button) {
        child<QPushButton>(*screen, QLatin1String(r.button))->click();
    } else {
        // F2 as the user presses it in the list's text.
        QTest::keyClick(list->lineEdit() ? static_cast<QWidget*>(list->lineEdit()) : list, Qt::Key_F2);
    }
    QTRY_VERIFY2(saved, r.master);
    const QVariant key = db::SqlQuery::scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :n")
            .arg(QLatin1String(r.keyColumn), QLatin1String(r.table), QLatin1String(r.nameColumn)),
        {{QStringLiteral(":n"), name}});
    QVERIFY2(key.isValid() && !key.isNull(),
             qPrintable((*m_msgs)->shown.empty() ? QString() : (*m_msgs)->last()->text));
    // Listed, chosen, and shown by its name.
    QVERIFY(ui::comboHasSelection(list));
    QCOMPARE(ui::comboKey(list), key.toLongLong());
    QCOMPARE(list->currentText(), name);
    if (road == 0 || road == int(roads().size()) - 1)
        test::screenShot(*screen, qPrintable(QStringLiteral("plusrefill-%1").arg(road + 1)));
}

QTEST_MAIN(TestPlusRefill)
#include "tst_plusrefill.moc"
