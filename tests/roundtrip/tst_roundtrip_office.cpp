#include "accounts/ChartOfAccounts.h"
#include "accounts/frmLedgerMaster.h"
#include "fixtures/Shots.h"
#include "fixtures/Snapshot.h"
#include "fixtures/TestDb.h"
#include "hr/EmployeeStore.h"
#include "hr/HrFixture.h"
#include "hr/frmEmployeeMaster.h"
#include "hr/muster/MusterSettings.h"
#include "hr/muster/MusterStore.h"
#include "hr/muster/frmMuster.h"
#include "hr/payroll/PaymentsStore.h"
#include "hr/payroll/PayrollStore.h"
#include "hr/payroll/frmPayGeneration.h"
#include "hr/payroll/frmPayments.h"
#include "inventory/Items.h"
#include "inventory/OpeningStock.h"
#include "inventory/PurchaseOrders.h"
#include "inventory/StockDocuments.h"
#include "inventory/frmItemMaster.h"
#include "inventory/frmItemOpening.h"
#include "inventory/frmStockPurchaseOrder.h"
#include "masters/AddressMasters.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MasterScreen.h"
#include "requisitions/Requisitions.h"
#include "requisitions/frmRequisition.h"
#include "tools/Diary.h"
#include "tools/PhoneBook.h"
#include "tools/ToolsMasters.h"
#include "tools/frmPhoneBook.h"
#include "tools/frmReminder.h"
#include "transport/Transport.h"
#include "transport/frmStudentVehicleOption.h"
#include "transport/frmVehicleAssign.h"
#include "transport/frmVehicleSchedule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <limits>

using namespace telvo;

// The office's documents and masters survive load, Edit and Save untouched:
// the employee, the muster, the salary sheet and its postings, an advance,
// an item and its opening stock, a purchase order, both requisitions, a day's
// vehicle schedule, the students' vehicles and options, hostels, a contact of
// the address book and a diary day. Every column of every row each screen
// owns stays as stored; only keys no one reads may be taken anew. The
// fixtures carry fractional figures, an item bought in boxes of 12 and issued
// in pieces, and absent dates and counts where a table allows them.

namespace {

void run(const QString& sql, const QVariantMap& binds = {}) {
    db::SqlQuery::run(sql, binds);
}
QVariant value(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::scalar(sql, binds);
}
TenThousandths qty(const char* text) {
    return *TenThousandths::parse(QLatin1String(text));
}
template <class T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}
void chooseText(QComboBox* c, const QString& text) {
    const int at = c->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    c->setCurrentIndex(at);
}

// Firm 1 (CITY SCHOOL) current; city JAIPUR (30); designation CLERK (1);
// departments ACADEMIC (1) and OFFICE (2); recruitment types PERMANENT (1,
// HRA 12.5%) and CONTRACT (2); units PC (1) and BX (2); stock group and tag 1;
// supplier PAPER MART (57); stores MAIN STORE (1) and LAB (3); class FIRST (1)
// with section A (1) and enrolments 11 ASHA and 12 BINA; vehicles AB12 (1)
// and AB14 (2); drivers RAM (1) and SHYAM (2); requisition head OTHER (2, both).
void seed() {
    session().institutionKind = QStringLiteral("SCHOOL");
    session().currentFirmId = 1;
    session().firmScopeMode = 1;
    session().firmName = QStringLiteral("CITY SCHOOL");
    session().currentUserId = QStringLiteral("7");
    session().currentUserName = QStringLiteral("CLERK");
    for (const char* sql : {
             "UPDATE UNIVERSITY_MASTER SET UNIVERSITY_PFX1 = 'SCH', FIRM_NAME = 'CITY SCHOOL' WHERE "
             "UNIVERSITY_ID = 1",
             "INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, "
             "UNIVERSITY_PFX1, "
             "FIRM_NAME) VALUES (2, 'SEC', 'SECOND BOARD', 'SEC', 'SECOND SCHOOL')",
             "INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (3, 'RAJASTHAN')",
             "INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES (30, 'JAIPUR', 3)",
             "INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'CLERK')",
             "INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) VALUES (1, "
             "'ACADEMIC', 'ACADEMIC'), (2, 'OFFICE', 'OFFICE')",
             "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE, HRA_PER, CONV_PER) VALUES (1, "
             "'PERMANENT', 1250, 500), (2, 'CONTRACT', 0, 0)",
             "INSERT INTO ITEM_UNIT (UNIT_ID, UNIT_CODE, UNIT_NAME) VALUES (1, 'PC', 'PCS'), (2, 'BX', "
             "'BOX')",
             "INSERT INTO STOCKGROUPMASTER (ST_GR_ID, NAME) VALUES (1, 'STATIONERY')",
             "INSERT INTO TAG_MASTER (TAG_ID, TAG_NAME) VALUES (1, 'OFFICE')",
             "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (57, 22, 'PAPER MART')",
             "INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) VALUES (57, 57, 'PAPER "
             "MART')",
             "INSERT INTO STORE_MASTER (STORE_ID, STORE) VALUES (3, 'LAB')",
             "INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) VALUES (1, 'FIRST', 1)",
             "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, SEMESTER_NAME, SEMESTER_CODE, COURSE_ID) VALUES "
             "(1, 'A', 'A', 1)",
             "INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME) VALUES (1, '2026-27')",
             "INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME) VALUES (1, 'ASHA'), (2, 'BINA')",
             "INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, COURSE_ID, SEMESTER_ID, SESSION_ID, "
             "REG_NO, STUDENT_STATUS) VALUES (11, 1, 1, 1, 1, 'R1', 'NEW'), (12, 2, 1, 1, 1, 'R2', "
             "'NEW')",
             "INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, MODEL_SPECIFICATION, UNIVERSITY_ID) "
             "VALUES (1, 'AB12', 'BUS', 1), (2, 'AB14', 'VAN', 1)",
             "INSERT INTO DRIVER_MASTER (DRIVER_ID, DRIVER_NAME) VALUES (1, 'RAM'), (2, 'SHYAM')",
             "INSERT INTO REQUISITION_MASTER (REQ_ID, REQ_NAME, REQ_TYPE) VALUES (2, 'OTHER', 'BOTH')",
         })
        run(QString::fromLatin1(sql));
}

// RAM PRASAD of the academic staff, permanent, basic 12500.50 of 18000.00,
// with no retirement or increment date stored.
qint64 storeEmployee() {
    hr::EmployeeRecord r = test::hr::sampleRecord();
    r.midScale = Money::fromPaise(150050);
    r.payScale = QStringLiteral("1000-1500.5-2000");
    r.remark = QStringLiteral("ON PROBATION");
    return hr::EmployeeStore().add(r).sno;
}

void storeCodes() {
    hr::MusterSettingsStore s(db::Db::main());
    s.addCode(QStringLiteral("P"), QStringLiteral("8"), true, QStringLiteral("Present"));
    s.addCode(QStringLiteral("A"), QStringLiteral("0"), false, QStringLiteral("Absent"));
    s.addCode(QStringLiteral("SUN"), QStringLiteral("16"), true, QStringLiteral("Sunday worked"));
}

// The December 2026 muster of a department (the academic one unless named):
// present, Sundays worked, absent, blanks, and overtime of 1.5 and 2 hours.
void storeMuster(qint64 sno, qint64 department = 1) {
    QStringList codes, overtime;
    for (int d = 0; d < 31; ++d) {
        codes << (d < 17   ? QStringLiteral("P")
                  : d < 21 ? QStringLiteral("SUN")
                  : d < 28 ? QStringLiteral("A")
                           : QString());
        overtime << (d == 2 ? QStringLiteral("1.5") : d == 5 ? QStringLiteral("2") : QString());
    }
    hr::MusterStore(db::Db::main())
        .save(hr::MusterKey{1, department, QStringLiteral("December"), 2026}, 31,
              {hr::MusterLine{sno, codes, overtime}});
}

hr::SheetKey december() {
    return hr::SheetKey{1, 1, QDate(2026, 12, 15), 30};
}

// An advance of 250.50 in 2.5 instalments and other advances of 100.25, with
// no remark stored at all.
qint64 storeAdvance(qint64 sno) {
    hr::AdvanceEntry e;
    e.sno = sno;
    e.date = QDate(2026, 12, 5);
    e.advance = Money::fromPaise(25050);
    e.advanceInstalments = Millionths::fromUnits(2500000);
    e.others = Money::fromPaise(10025);
    e.otherInstalments = Millionths::fromUnits(1000000);
    e.remarkNull = true;
    return hr::PaymentsStore(db::Db::main()).save(e);
}

// INK, code "12:B", bought in boxes of 12 and issued in pieces, with a
// fractional reorder level, rate and VAT and no expiry date.
qint64 storeItem() {
    inventory::ItemRecord r;
    r.codeText = QStringLiteral("12:B");
    r.name = QStringLiteral("INK");
    r.groupId = 1;
    r.unitId = 2;
    r.issueUnitId = 1;
    r.tagId = 1;
    r.reorder = qty("2.5");
    r.minQty = qty("1.25");
    r.rate = qty("125.5");
    r.vatPer = qty("4");
    r.stPer = qty("0.5");
    r.vatRs = Money::fromPaise(502);
    r.stRs = Money::fromPaise(63);
    const qint64 id = inventory::Items().save(std::nullopt, r);
    // Twelve pieces to the box: set where the units are kept.
    run(QStringLiteral("UPDATE ITEM_MASTER SET MEASUREMENT = 120000 WHERE ITEM_ID = :i"),
        {{QStringLiteral(":i"), id}});
    return id;
}

// The item's opening stock: 2.5 boxes in the main store, 0.75 in the lab;
// the second firm's 4 boxes in the lab are its own.
qint64 storeOpening() {
    const qint64 item = storeItem();
    inventory::OpeningStock().save(item, 1,
                                   {{1, QStringLiteral("MAIN STORE"), QStringLiteral("2.5")},
                                    {3, QStringLiteral("LAB"), QStringLiteral("0.75")}});
    inventory::OpeningStock().save(item, 2, {{3, QStringLiteral("LAB"), QStringLiteral("4")}});
    return item;
}

// An order for 2.5 boxes of ink at 12.5 and 10.5 pieces of it at 1.05, not yet received.
qint64 storeOrder() {
    const qint64 item = storeItem();
    inventory::PurchaseOrder o;
    o.vendorId = 57;
    o.requestNo = QStringLiteral("REQ-4");
    o.requestDate = QDate(2026, 4, 1);
    o.remark = QStringLiteral("URGENT");
    o.lines << inventory::OrderLine{item, qty("2.5"), qty("12.5"), {}, {}, {}}
            << inventory::OrderLine{item, qty("10.5"), qty("1.05"), {}, {}, {}};
    return inventory::PurchaseOrders().save(std::nullopt, 1, o).key;
}

qint64 storeRequisition(const requisitions::RequisitionSubject& subject, qint64 subjectId) {
    requisitions::Requisition r;
    r.subjectId = subjectId;
    r.headId = 2;
    r.headName = QStringLiteral("OTHER");
    r.formNo = QStringLiteral("15/2026");
    r.date = QDate(2026, 4, 5);
    r.description = QStringLiteral("Bonafide certificate\nfor the bank");
    r.status = QStringLiteral("Pending");
    r.checkedBy = QStringLiteral("HEAD CLERK");
    r.remark = QStringLiteral("urgent");
    return requisitions::RequisitionWriter(subject).save(r);
}

// Two trips of 1 July 2026: one with 12.5 passengers planned and 11 carried,
// one not yet back (no actual times).
void storeSchedule() {
    transport::Trip a;
    a.vehicleId = 1;
    a.driverId = 2;
    a.outTime = transport::scheduleTimeText(QTime(7, 30));
    a.actualOutTime = transport::scheduleTimeText(QTime(7, 35));
    a.inTime = transport::scheduleTimeText(QTime(14, 5));
    a.actualInTime = transport::scheduleTimeText(QTime(14, 20));
    a.qty = 12.5;
    a.actualQty = 11;
    a.remark = QStringLiteral("EARLY");
    transport::Trip b = a;
    b.vehicleId = 2;
    b.driverId = 1;
    b.actualOutTime.clear();
    b.actualInTime.clear();
    b.qty = 3;
    b.actualQty = 0;
    b.remark.clear();
    transport::ScheduleStore(1).save(QDate(2026, 7, 1), {a, b}, std::nullopt);
}

template <class T> T* pickSection(QWidget& w) {
    auto* c = child<QComboBox>(w, "cboPaperCode");
    c->setCurrentIndex(0);
    return static_cast<T*>(&w);
}

// ASHA goes IN on AB12 and OUT on AB14; BINA only OUT on AB14.
void storeAssignments() {
    QVector<transport::AssignRow> rows = transport::assignmentSheet(db::Db::main(), 1);
    rows[0].in = 1;
    rows[0].out = 2;
    rows[1].out = 2;
    transport::saveAssignments(db::Db::main(), 1, QDate(2026, 7, 1), rows);
}

void storeOptions() {
    QVector<transport::OptionRow> rows = transport::sectionOptions(db::Db::main(), 1);
    rows[0].months[0] = QStringLiteral("Y");
    rows[0].months[9] = QStringLiteral("Y");
    rows[1].months[11] = QStringLiteral("Y");
    transport::saveSectionOptions(db::Db::main(), 1, rows);
}

// Floating-point figures an earlier version stored with more decimals than
// anything typed now: a sum of tenths as a double makes it (0.1 + 0.2 is
// 0.30000000000000004), and seven decimals.
const double kTenthsSum = 0.1 + 0.2;
const double kSevenDecimals = 12.3456789;

// A hostel with a fraction of a bed's capacity over, a count of rooms of many
// decimals and no count of tables or A/Cs.
void storeHostel() {
    run(QStringLiteral("INSERT INTO HOSTEL_TYPE_MASTER (HOSTEL_TYPE_ID, HOSTEL_TYPE_NAME) VALUES (1, "
                       "'SINGLE SEATER')"));
    run(QStringLiteral("INSERT INTO HOSTEL_MASTER (HOSTEL_ID, HOSTEL_TYPE_ID, HOSTEL_NAME, ROOM_NO, "
                       "BED_CAPACITY, TABLE_NO, CHAIR_NO, FAN_NO, AC_NO, TUBELIGHT_NO) VALUES (1, 1, "
                       "'TAGORE HOUSE', :rooms, :beds, NULL, 4, 2, NULL, 6)"),
        {{QStringLiteral(":rooms"), kTenthsSum}, {QStringLiteral(":beds"), kSevenDecimals}});
}

// An area of a distance of seven decimals and a charge in paise; a house of
// a capacity of tenths summed.
void storeAreaAndHouse() {
    run(QStringLiteral(
            "INSERT INTO AREA_MASTER (AREA_ID, AREA_NAME, AREA_DETAIL, AREA_DISTANCE, AREA_CHARGE1) "
            "VALUES (9, 'CIVIL LINES', 'NEAR THE STATION', :d, 150050)"),
        {{QStringLiteral(":d"), kSevenDecimals}});
    run(QStringLiteral(
            "INSERT INTO HOUSE_MASTER (HOUSE_ID, HOUSE_NAME, HOUSE_CAPACITY) VALUES (9, 'RED', :c)"),
        {{QStringLiteral(":c"), kTenthsSum}});
}

// A house and an area whose floating-point figures are no numbers, as an
// import or an older version can leave them: infinities on both backends,
// and on PostgreSQL a NaN (SQLite keeps a NaN as NULL).
void storeNonNumbers() {
    const bool sqlite = db::Db::main().dialect().isSqlite();
    run(QStringLiteral(
            "INSERT INTO HOUSE_MASTER (HOUSE_ID, HOUSE_NAME, HOUSE_CAPACITY) VALUES (9, 'RED', %1)")
            .arg(sqlite ? QStringLiteral("9e999") : QStringLiteral("CAST('Infinity' AS DOUBLE PRECISION)")));
    run(QStringLiteral(
            "INSERT INTO AREA_MASTER (AREA_ID, AREA_NAME, AREA_DETAIL, AREA_DISTANCE, AREA_CHARGE1) "
            "VALUES (9, 'CIVIL LINES', 'NEAR THE STATION', %1, 150050)")
            .arg(sqlite ? QStringLiteral("-9e999") : QStringLiteral("CAST('NaN' AS DOUBLE PRECISION)")));
}

// A hostel whose seven counts are no numbers: infinities of both signs on
// both backends, NaNs on PostgreSQL (SQLite keeps a NaN as NULL).
const char* const kHostelCounts[] = {"txtRooms", "txtBed", "txtTable",     "txtChair",
                                     "txtFan",   "txtAC",  "txtTubelights"};
void storeHostelOfNonNumbers() {
    storeHostel();
    const double inf = std::numeric_limits<double>::infinity();
    const QVariant nan = db::Db::main().dialect().isSqlite()
                             ? QVariant(-inf)
                             : QVariant(std::numeric_limits<double>::quiet_NaN());
    run(QStringLiteral(
            "UPDATE HOSTEL_MASTER SET ROOM_NO = :p, BED_CAPACITY = :m, TABLE_NO = :n, CHAIR_NO = :p, "
            "FAN_NO = :m, AC_NO = :n, TUBELIGHT_NO = :p WHERE HOSTEL_ID = 1"),
        {{QStringLiteral(":p"), inf}, {QStringLiteral(":m"), -inf}, {QStringLiteral(":n"), nan}});
}

// The hostel shown with its counts as stored, every count box passed over
// with the keys as a clerk tabs through them, then saved untouched.
void resaveHostelOfNonNumbers() {
    tools::frmHostelMaster s;
    QVERIFY(s.chooseEntry(1));
    test::screenShot(s, "frmHostelMaster-non-numbers");
    s.clickEdit();
    QCOMPARE(s.state(), ui::MasterScreen::State::Editing);
    for (const char* box : kHostelCounts) {
        auto* e = child<QLineEdit>(s, box);
        const QString shown = e->text();
        QVERIFY2(shown.contains(QLatin1String("Infinity")) || shown == QLatin1String("NaN"), box);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Tab);
        QCOMPARE(e->text(), shown);
    }
    s.clickAdd();
    QCOMPARE(s.state(), ui::MasterScreen::State::Idle);
}

// The stored non-number shown as stored in its box, then saved untouched.
template <class Screen> void resaveNonNumber(qint64 key, const char* box, const QString& shown) {
    Screen s;
    QVERIFY(s.chooseEntry(key));
    test::screenShot(s, qPrintable(s.objectName() + QStringLiteral("-non-number")));
    QCOMPARE(child<QLineEdit>(s, box)->text(), shown);
    s.clickEdit();
    QCOMPARE(s.state(), ui::MasterScreen::State::Editing);
    // Passed through with the keys, as a clerk tabs over it.
    auto* e = child<QLineEdit>(s, box);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Tab);
    QCOMPARE(e->text(), shown);
    s.clickAdd();
    QCOMPARE(s.state(), ui::MasterScreen::State::Idle);
}

qint64 storeContact() {
    tools::Contact c;
    c.title = QStringLiteral("Mr");
    c.firstName = QStringLiteral("Ravi");
    c.lastName = QStringLiteral("Kumar");
    c.phone1 = QStringLiteral("2345678");
    c.mobile1 = QStringLiteral("98290 12345");
    c.homeAddress = QStringLiteral("12 Mall Road\nShimla");
    c.homeCity = QStringLiteral("Shimla");
    c.company = QStringLiteral("Kumar & Sons");
    c.birthday = QDate(1980, 3, 5); // no anniversary
    return tools::PhoneBook(db::Db::main()).add(c);
}

const QDate kDiaryDay(2026, 3, 5);

void storeDiary() {
    tools::Diary().save(kDiaryDay, {QStringLiteral("Meet the auditor\nat 11"), QString(),
                                    QStringLiteral("Bring the ledgers"), QString()});
}

// One document: the tables its screen owns (with the keys a save may take
// anew), how it is stored, and how its screen loads it and saves it untouched.
struct Document {
    QList<test::SnapshotTable> tables;
    std::function<void()> store;
    std::function<void()> resave;
};

QList<test::SnapshotTable> only(const QString& table, const QStringList& newKey = {}) {
    return {{table, newKey}};
}

// A stock document loaded on its own screen, Edit and Save untouched.
// The stored December sheet shown on the pay generation screen (its HRA as
// `hra` shows it, when given) and saved again; another month's when given.
void resaveSalarySheet(const QString& hra = {}, const hr::SheetKey& key = december()) {
    QPointer<hr::frmPayGeneration> w = new hr::frmPayGeneration();
    child<ui::DateEdit>(*w, "dtpMonth")->setDate(key.date);
    child<QLineEdit>(*w, "txtMaxDays")->setText(QString::number(key.monthDays));
    chooseText(child<QComboBox>(*w, "cboRecruitment"), QStringLiteral("PERMANENT"));
    w->recruitmentChosen();
    QVERIFY(w->ok());
    if (!hra.isEmpty())
        QCOMPARE(w->grid()->item(0, hr::frmPayGeneration::ColHra)->text(), hra);
    QVERIFY(w->saveAndExit());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete w.data();
}

// November 2026, a month of 30 days.
hr::SheetKey november() {
    return hr::SheetKey{1, 1, QDate(2026, 11, 15), 30};
}

// The muster's worked example in November: 22 days present, 4 Sundays
// worked (16 hours), 1 half Sunday (12 hours) and 3 days absent give 27 days
// and 4.5 of Sunday, 31.5 days paid of 30; the employees of basic 10000 and
// total 13000 under an HRA of 15 %, as the sheet's worked example.
QList<qint64> storeNovemberExample(int employees) {
    run(QStringLiteral("UPDATE RECRUITMENT_MASTER SET HRA_PER = 1500 WHERE RECR_ID = 1"));
    storeCodes();
    hr::MusterSettingsStore(db::Db::main())
        .addCode(QStringLiteral("S-HF"), QStringLiteral("12"), false, QStringLiteral("Sunday half"));
    QStringList codes;
    for (const auto& [code, days] :
         {std::pair{"P", 22}, std::pair{"SUN", 4}, std::pair{"S-HF", 1}, std::pair{"A", 3}})
        for (int d = 0; d < days; ++d)
            codes << QLatin1String(code);
    QList<qint64> out;
    QList<hr::MusterLine> lines;
    for (int i = 0; i < employees; ++i) {
        hr::EmployeeRecord r = test::hr::sampleRecord(QStringLiteral("EXAMPLE %1").arg(i + 1));
        r.basic = Money::fromRupees(10000);
        r.total = Money::fromRupees(13000);
        out << hr::EmployeeStore().add(r).sno;
        lines << hr::MusterLine{out.last(), codes, QStringList(30, QString())};
    }
    hr::MusterStore(db::Db::main()).save(hr::MusterKey{1, 1, QStringLiteral("November"), 2026}, 30, lines);
    return out;
}

// The employee's stored November row: 31.5 days paid and the pay of them.
void expectNovemberExample(qint64 sno) {
    const QVariantMap b{{QStringLiteral(":s"), sno}};
    QCOMPARE(value(QStringLiteral("SELECT ABSENT_NEW FROM MONTHLY_DETAIL WHERE SNO = :s"), b).toLongLong(),
             31500000);
    QCOMPARE(value(QStringLiteral("SELECT BASIC_PAY_NEW FROM MONTHLY_DETAIL WHERE SNO = :s"), b).toLongLong(),
             1050000);
    QCOMPARE(value(QStringLiteral("SELECT GROSS_NEW FROM MONTHLY_DETAIL WHERE SNO = :s"), b).toLongLong(),
             1239000);
}

template <class Screen> void resaveStock(qint64 key) {
    Screen s;
    QVERIFY(s.chooseDocument(key));
    test::screenShot(s, "office-stock-document");
    s.clickEdit();
    QCOMPARE(s.mode(), inventory::StockDocumentFrame::Mode::Editing);
    s.clickAdd();
    QCOMPARE(s.mode(), inventory::StockDocumentFrame::Mode::Browse);
}

// A master screen: the entry chosen, Edit, Save.
template <class Screen> void resaveMaster(qint64 key) {
    Screen s;
    QVERIFY(s.chooseEntry(key));
    test::screenShot(s, qPrintable(s.objectName()));
    s.clickEdit();
    QCOMPARE(s.state(), ui::MasterScreen::State::Editing);
    s.clickAdd();
    QCOMPARE(s.state(), ui::MasterScreen::State::Idle);
}

void resaveRequisition(const requisitions::RequisitionSubject& subject) {
    const qint64 id = value(QStringLiteral("SELECT MAX(REQUISITION_ID) FROM ") + subject.table).toLongLong();
    requisitions::frmRequisition s(subject);
    QVERIFY(s.showRequisition(id));
    test::screenShot(s, qPrintable(subject.windowName));
    s.onEdit();
    QVERIFY(s.onSave());
}

qint64 firstEmployee() {
    return value(QStringLiteral("SELECT MIN(SNO) FROM EMPLOYEE_MASTER")).toLongLong();
}

QMap<QString, Document> documents() {
    QMap<QString, Document> d;
    d[QStringLiteral("employee")] = {
        {{QStringLiteral("EMPLOYEE_MASTER"), {}}, {QStringLiteral("ALL_TRANS"), {}}},
        [] {
            // Left without appointment and joining dates by an older version.
            storeEmployee();
            run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET DATE_OF_APP = NULL, DATE_OF_JOIN = NULL"));
        },
        [] {
            hr::frmEmployeeMaster s;
            QVERIFY(s.chooseEmployee(firstEmployee()));
            test::screenShot(s, "frmEmployeeMaster");
            s.clickEdit();
            QCOMPARE(s.state(), hr::frmEmployeeMaster::State::Editing);
            s.clickAdd();
            QCOMPARE(s.state(), hr::frmEmployeeMaster::State::Idle);
        }};
    d[QStringLiteral("muster")] = {
        {{QStringLiteral("HR_MUSTER"), {}}, {QStringLiteral("HR_MUSTER_OT"), {}}},
        [] {
            // The office's muster of the month is another department's own.
            storeCodes();
            const qint64 academic = storeEmployee();
            const qint64 office = storeEmployee();
            run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET EMP_GROUP_ID = 2 WHERE SNO = :s"),
                {{QStringLiteral(":s"), office}});
            storeMuster(office, 2);
            storeMuster(academic);
        },
        [] {
            hr::frmMuster s;
            ui::selectComboItem(child<QComboBox>(s, "cboDepartment"), 1);
            chooseText(child<QComboBox>(s, "cboMonths"), QStringLiteral("December"));
            chooseText(child<QComboBox>(s, "cboYear"), QStringLiteral("2026"));
            QVERIFY(s.loadMuster());
            QVERIFY(s.saveMuster());
        }};
    d[QStringLiteral("salary sheet")] = {
        {{QStringLiteral("MONTHLY_DETAIL"), {}},
         {QStringLiteral("TRANSECTION_MASTER"), {QStringLiteral("TRANS_ID"), QStringLiteral("MONTH")}},
         {QStringLiteral("PAYMENTS"), {}}},
        [] {
            const qint64 sno = storeEmployee();
            storeCodes();
            storeMuster(sno);
            storeAdvance(sno);
            hr::PayrollStore p(db::Db::main());
            p.save(december(), p.fillNew(december(), 30));
        },
        [] { resaveSalarySheet(); }};
    // A total pay between basic and basic plus HRA: the HRA is what the total
    // leaves above basic (499.50), stored and saved again as such.
    d[QStringLiteral("salary sheet, HRA lowered to the total")] = {
        {{QStringLiteral("MONTHLY_DETAIL"), {}},
         {QStringLiteral("TRANSECTION_MASTER"), {QStringLiteral("TRANS_ID"), QStringLiteral("MONTH")}}},
        [] {
            const qint64 sno = storeEmployee();
            run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET TOTAL_ACTUAL = 1300000 WHERE SNO = :s"),
                {{QStringLiteral(":s"), sno}});
            storeCodes();
            storeMuster(sno);
            hr::PayrollStore p(db::Db::main());
            p.save(december(), p.fillNew(december(), 30));
            QCOMPARE(value(QStringLiteral("SELECT HRA FROM MONTHLY_DETAIL")).toLongLong(), 49950);
            QCOMPARE(value(QStringLiteral("SELECT CA FROM MONTHLY_DETAIL")).toLongLong(), 0);
        },
        [] { resaveSalarySheet(QStringLiteral("499.5")); }};
    // Days paid above the month's, as the muster gives them.
    d[QStringLiteral("salary sheet, days above the month's")] = {
        {{QStringLiteral("MONTHLY_DETAIL"), {}},
         {QStringLiteral("TRANSECTION_MASTER"), {QStringLiteral("TRANS_ID"), QStringLiteral("MONTH")}}},
        [] {
            const qint64 sno = storeNovemberExample(1).first();
            hr::PayrollStore p(db::Db::main());
            p.save(november(), p.fillNew(november(), 30));
            expectNovemberExample(sno);
        },
        [] { resaveSalarySheet({}, november()); }};
    // The same days on a row the addition wrote, for an employee made active
    // after the sheet was saved; the addition run again adds and changes nothing.
    d[QStringLiteral("salary addition, days above the month's")] = {
        {{QStringLiteral("MONTHLY_DETAIL"), {}},
         {QStringLiteral("TRANSECTION_MASTER"), {QStringLiteral("TRANS_ID"), QStringLiteral("MONTH")}}},
        [] {
            const QList<qint64> staff = storeNovemberExample(2);
            run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET STATUS = 'No' WHERE SNO = :s"),
                {{QStringLiteral(":s"), staff[1]}});
            hr::PayrollStore p(db::Db::main());
            p.save(november(), p.fillNew(november(), 30));
            run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET STATUS = 'Yes' WHERE SNO = :s"),
                {{QStringLiteral(":s"), staff[1]}});
            p.saveAddition(november(), p.fillNew(november(), 30, true));
            expectNovemberExample(staff[0]);
            expectNovemberExample(staff[1]);
        },
        [] {
            QPointer<hr::frmPayGeneration> w = new hr::frmPayAddition();
            child<ui::DateEdit>(*w, "dtpMonth")->setDate(november().date);
            child<QLineEdit>(*w, "txtMaxDays")->setText(QStringLiteral("30"));
            chooseText(child<QComboBox>(*w, "cboRecruitment"), QStringLiteral("PERMANENT"));
            QVERIFY(w->ok());
            QCOMPARE(w->grid()->rowCount(), 0);
            QVERIFY(w->saveAndExit());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete w.data();
        }};
    d[QStringLiteral("advance")] = {only(QStringLiteral("PAYMENTS")), [] { storeAdvance(storeEmployee()); },
                                    [] {
                                        hr::frmPayments w;
                                        w.edit();
                                        child<ui::DateEdit>(w, "DTPMonth")->setDate(QDate(2026, 12, 5));
                                        child<QComboBox>(w, "cboEmployee")->setCurrentIndex(0);
                                        w.employeePicked();
                                        QVERIFY(w.save());
                                    }};
    d[QStringLiteral("item")] = {
        only(QStringLiteral("ITEM_MASTER")), [] { storeItem(); },
        [] {
            inventory::frmItemMaster s;
            QVERIFY(s.chooseItem(value(QStringLiteral("SELECT MAX(ITEM_ID) FROM ITEM_MASTER")).toLongLong()));
            test::screenShot(s, "frmItemMaster");
            s.clickEdit();
            QCOMPARE(s.state(), inventory::frmItemMaster::State::Editing);
            s.clickAdd();
            QCOMPARE(s.state(), inventory::frmItemMaster::State::Idle);
        }};
    d[QStringLiteral("opening stock")] = {
        {{QStringLiteral("ITEM_OPENING"), {QStringLiteral("OPENING_ID")}},
         {QStringLiteral("ITEM_MASTER"), {}}},
        [] { storeOpening(); },
        [] {
            inventory::frmItemOpening s;
            QVERIFY(s.chooseItem(value(QStringLiteral("SELECT MAX(ITEM_ID) FROM ITEM_MASTER")).toLongLong()));
            s.clickEdit();
            QCOMPARE(s.state(), inventory::frmItemOpening::State::Editing);
            s.clickAdd();
            QCOMPARE(s.state(), inventory::frmItemOpening::State::Idle);
        }};
    d[QStringLiteral("purchase order")] = {
        {{QStringLiteral("ORDER_MASTER"), {}},
         {QStringLiteral("ORDER_DETAIL"), {inventory::series::orders().lineKey}},
         {QStringLiteral("ITEM_MASTER"), {}}},
        [] { storeOrder(); },
        [] {
            resaveStock<inventory::frmStockPurchaseOrder>(
                value(QStringLiteral("SELECT MAX(ORD_ID) FROM ORDER_MASTER")).toLongLong());
        }};
    d[QStringLiteral("student requisition")] = {
        only(QStringLiteral("STUDENT_REQUISITION")),
        [] {
            // Left without a date by an older version.
            storeRequisition(requisitions::RequisitionSubject::student(), 11);
            run(QStringLiteral("UPDATE STUDENT_REQUISITION SET REQUISITION_DATE = NULL"));
        },
        [] { resaveRequisition(requisitions::RequisitionSubject::student()); }};
    d[QStringLiteral("staff requisition")] = {
        only(QStringLiteral("STAFF_REQUISITION")),
        [] { storeRequisition(requisitions::RequisitionSubject::staff(), storeEmployee()); },
        [] { resaveRequisition(requisitions::RequisitionSubject::staff()); }};
    d[QStringLiteral("vehicle schedule")] = {
        only(QStringLiteral("VEHICLE_SCHEDULE"), {QStringLiteral("SCHEDULE_ID")}), storeSchedule, [] {
            transport::frmVehicleSchedule s;
            QVERIFY(s.showDay(0));
            s.onEdit();
            QVERIFY(s.onSave());
        }};
    d[QStringLiteral("student vehicles")] = {only(QStringLiteral("VEHICLE_STUDENT")), storeAssignments, [] {
                                                 transport::frmVehicleAssign s;
                                                 child<QComboBox>(s, "cboPaperCode")->setCurrentIndex(0);
                                                 QVERIFY(s.start());
                                                 QVERIFY(s.onSave());
                                             }};
    d[QStringLiteral("vehicle options")] = {only(QStringLiteral("STUDENT_BUS")), storeOptions, [] {
                                                transport::frmStudentVehicleOption s;
                                                child<QComboBox>(s, "cboPaperCode")->setCurrentIndex(0);
                                                QVERIFY(s.start());
                                                QVERIFY(s.onSave());
                                            }};
    d[QStringLiteral("ledger")] = {
        only(QStringLiteral("LEDGER_MASTER")),
        [] {
            accounts::LedgerRecord r;
            r.name = QStringLiteral("BOOK HOUSE");
            r.groupId = 22;
            r.opening = Money::fromPaise(123456);
            r.openingIsDebit = true;
            r.address = QStringLiteral("STATION ROAD");
            accounts::Ledgers().saveLedger(r, true);
        },
        [] {
            accounts::frmLedgerMaster s;
            QVERIFY(s.chooseLedger(
                int(value(QStringLiteral("SELECT MAX(LEDGER_ID) FROM LEDGER_MASTER")).toLongLong())));
            s.clickEdit();
            QVERIFY(s.isEntering());
            s.clickAdd();
            QVERIFY(!s.isEntering());
        }};
    d[QStringLiteral("hostel type")] = {only(QStringLiteral("HOSTEL_TYPE_MASTER")), storeHostel,
                                        [] { resaveMaster<tools::frmHostelTypes>(1); }};
    d[QStringLiteral("hostel")] = {only(QStringLiteral("HOSTEL_MASTER")), storeHostel,
                                   [] { resaveMaster<tools::frmHostelMaster>(1); }};
    d[QStringLiteral("area")] = {only(QStringLiteral("AREA_MASTER")), storeAreaAndHouse,
                                 [] { resaveMaster<masters::frmAreaMaster>(9); }};
    d[QStringLiteral("house")] = {only(QStringLiteral("HOUSE_MASTER")), storeAreaAndHouse,
                                  [] { resaveMaster<masters::frmHouseMaster>(9); }};
    d[QStringLiteral("hostel of no numbers")] = {only(QStringLiteral("HOSTEL_MASTER")),
                                                 storeHostelOfNonNumbers, resaveHostelOfNonNumbers};
    d[QStringLiteral("house of no number")] = {
        only(QStringLiteral("HOUSE_MASTER")), storeNonNumbers,
        [] { resaveNonNumber<masters::frmHouseMaster>(9, "txtCapacity", QStringLiteral("Infinity")); }};
    d[QStringLiteral("area of no number")] = {
        only(QStringLiteral("AREA_MASTER")), storeNonNumbers, [] {
            resaveNonNumber<masters::frmAreaMaster>(
                9, "txtDistance",
                db::Db::main().dialect().isSqlite() ? QStringLiteral("-Infinity") : QStringLiteral("NaN"));
        }};
    d[QStringLiteral("phone book")] = {
        only(QStringLiteral("PHONE_BOOK")), [] { storeContact(); },
        [] {
            tools::frmPhoneBook s(nullptr, kDiaryDay);
            QVERIFY(
                s.selectContact(value(QStringLiteral("SELECT MAX(PHONE_ID) FROM PHONE_BOOK")).toLongLong()));
            s.clickProperties();
            QVERIFY(s.detailMode());
            QVERIFY(s.clickSave());
        }};
    d[QStringLiteral("diary")] = {only(QStringLiteral("DAILY_DIARY")), storeDiary, [] {
                                      tools::frmReminder s(nullptr, kDiaryDay);
                                      s.clickAdd(); // Edit
                                      QVERIFY(s.editing());
                                      s.clickAdd(); // Save
                                      QVERIFY(!s.editing());
                                  }};
    return d;
}

using test::expectSame;

} // namespace

class TestRoundTripOffice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        rights::install([](const QString&, int) { return true; });
    }
    void cleanupTestCase() { rights::uninstall(); }

    void untouchedSaveChangesNothing_data() {
        QTest::addColumn<QString>("document");
        for (const QString& name : documents().keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    void untouchedSaveChangesNothing() {
        QFETCH(QString, document);
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        seed();
        const Document doc = documents().value(document);
        doc.store();
        if (QTest::currentTestFailed())
            return;
        const QStringList before = test::snapshot(doc.tables);
        QVERIFY2(!before.isEmpty(), "the fixture stored nothing");
        doc.resave();
        if (QTest::currentTestFailed()) {
            for (const auto& m : msgs->shown)
                qInfo("shown: %s", qPrintable(m.text));
            return;
        }
        expectSame(before, test::snapshot(doc.tables));
        resetSession();
    }
};

QTEST_MAIN(TestRoundTripOffice)
#include "tst_roundtrip_office.moc"
