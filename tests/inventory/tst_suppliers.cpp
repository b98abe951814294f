/*
 * Drives the supplier store and the supplier screen against a test database and checks the outcome
 * in the tables themselves. A save without an ID writes a ledger, an account holder and a supplier
 * row that belong together, and most checks follow those three. Each test builds its own TestDb
 * before anything else touches the database, and those that need a chart and lists then call
 * seedMasters. Records come from one helper, and results are read back with plain SQL through
 * value and count, so a wrong row shows even where the store or the screen would hide it.
 */
#include "InventoryFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "inventory/Refusal.h"
#include "inventory/Suppliers.h"
#include "inventory/frmSupplierMaster.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/ui/MasterScreen.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using namespace telvo::inventory;
using namespace telvo::test::inventory;

// Qt Test runs these slots in the order declared. The slot ending in _data is not a test: it fills
// the table that its namesake runs through, once per row.
class TestSuppliers : public QObject {
    Q_OBJECT

private slots:
    void newSupplierIsALedger();
    void failureLeavesNothing();
    void screenChecksAndActsOnItsSupplier();
    void groupAddedFromTheSupplier_data();
    void groupAddedFromTheSupplier();
    void photosRoundTrip();
    void concurrentSuppliers();
};

namespace {
// The address is padded and in lower case, so reading it back shows the clean-up done on saving: "
// main road " is stored as MAIN ROAD. The tax number and photo are left unset for the tests that
// need them.
SupplierRecord supplier(const QString& name) {
    SupplierRecord r;
    r.name = name;
    r.address1 = QStringLiteral(" main road ");
    r.cityId = 1;
    r.groupId = 1;
    r.groupText = QStringLiteral("local");
    r.active = true;
    return r;
}
} // namespace

void TestSuppliers::newSupplierIsALedger() {
    test::TestDb t;
    seedMasters();
    // Both maxima must be read before the save, as they are the marks the new keys are measured
    // against.
    const qint64 ledgers = value(QStringLiteral("SELECT MAX(LEDGER_ID) FROM LEDGER_MASTER")).toLongLong();
    const qint64 holders = value(QStringLiteral("SELECT MAX(ALL_TRANSECTION) FROM ALL_TRANS")).toLongLong();
    Suppliers s;
    const qint64 id = s.save(std::nullopt, supplier(QStringLiteral("  paper mart ")));
    // The supplier's key is its ledger's key: the highest seeded ledger is 35, so the new one is
    // 36. Later queries here and in other tests write 36 out, so one more ledger in the seeded
    // chart would move them all.
    QCOMPARE(id, ledgers + 1);
    QCOMPARE(id, 36); // on the seeded chart
    // One joined string checks five columns at once. A NULL in any of them makes the whole string
    // NULL in SQL, so a missing value fails too. The column name group is quoted because it is an
    // SQL keyword.
    QCOMPARE(
        value(QStringLiteral(
                  "SELECT VENDOR_CODE || '|' || VENDOR_NAME || '|' || VENDOR_AD1 || '|' || STATUS || '|' "
                  "|| \"group\" FROM VENDOR_MASTER WHERE VENDOR_ID = :id"),
              {{QStringLiteral(":id"), id}})
            .toString(),
        QStringLiteral("36|PAPER MART|MAIN ROAD|YES|LOCAL"));
    QCOMPARE(
        value(QStringLiteral("SELECT LEDGER_NAME || '|' || GROUP_ID FROM LEDGER_MASTER WHERE LEDGER_ID = 36"))
            .toString(),
        QStringLiteral("PAPER MART|22"));
    const qint64 holder =
        value(QStringLiteral("SELECT ALL_TRANSECTION FROM VENDOR_MASTER WHERE VENDOR_ID = 36")).toLongLong();
    // The holder only has to be newer than those seeded; no exact number is asked for.
    QVERIFY(holder > holders);
    QCOMPARE(value(QStringLiteral("SELECT ALL_TRANSECTION_DSC FROM ALL_TRANS WHERE ALL_TRANSECTION = :h"),
                   {{QStringLiteral(":h"), holder}})
                 .toString(),
             QStringLiteral("Suppliers"));
    // An edit renames the ledger and keeps the holder.
    SupplierRecord r = supplier(QStringLiteral("paper mart & co"));
    r.active = false;
    // Saving with an ID updates that supplier and returns the same ID, so no second ledger is
    // taken.
    QCOMPARE(s.save(36, r), 36);
    QCOMPARE(value(QStringLiteral("SELECT LEDGER_NAME FROM LEDGER_MASTER WHERE LEDGER_ID = 36")).toString(),
             QStringLiteral("PAPER MART & CO"));
    QCOMPARE(
        value(QStringLiteral("SELECT ALL_TRANSECTION FROM VENDOR_MASTER WHERE VENDOR_ID = 36")).toLongLong(),
        holder);
    QCOMPARE(s.load(36)->active, false);
    // A delete removes the supplier row only.
    s.remove(36);
    QCOMPARE(count(QStringLiteral("VENDOR_MASTER")), 0);
    // The ledger outlives its supplier, so ID 36 stays in use in the chart after the supplier row
    // is gone.
    QCOMPARE(count(QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID = 36")), 1);
}

void TestSuppliers::failureLeavesNothing() {
    test::TestDb t;
    seedMasters();
    const qint64 ledgers = count(QStringLiteral("LEDGER_MASTER"));
    // Counts taken before the failing save are compared afterwards: neither a ledger nor a holder
    // may stay behind without its supplier.
    const qint64 holders = count(QStringLiteral("ALL_TRANS"));
    SupplierRecord r = supplier(QStringLiteral("LONG TIN"));
    r.tin = QString(300, QLatin1Char('9')); // refused at the supplier row
    bool failed = false;
    try {
        Suppliers().save(std::nullopt, r);
    } catch (const db::DbError&) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(count(QStringLiteral("LEDGER_MASTER")), ledgers);
    QCOMPARE(count(QStringLiteral("ALL_TRANS")), holders);
    QCOMPARE(count(QStringLiteral("VENDOR_MASTER")), 0);
}

// One screen goes through saving, a failed save, an edit and a lost supplier. The steps lean on
// each other: supplier 36, saved in the first part, is the one edited and deleted later.
void TestSuppliers::screenChecksAndActsOnItsSupplier() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    Rights rights;
    seedMasters();
    frmSupplierMaster s;
    auto* name = s.findChild<QLineEdit*>(QStringLiteral("txtSupplierName"));
    auto* station = s.findChild<QComboBox*>(QStringLiteral("cboStation"));
    auto* group = s.findChild<QComboBox*>(QStringLiteral("cboTypeSupplier"));
    auto* status = s.findChild<QComboBox*>(QStringLiteral("cboStatus"));
    // The Add button has two meanings: the first press opens an entry, and a press during an entry
    // or an edit saves it. That is why clickAdd appears both before and after the fields are
    // filled.
    s.clickAdd();
    auto* id = s.findChild<QLineEdit*>(QStringLiteral("txtsupplier_code"));
    // No ID is shown until the save gives one: it is the new ledger's, not
    // the next supplier number.
    QCOMPARE(id->text(), QString());
    // The ID is only shown: no focus, no typing, and not drawn as a box to type in.
    QVERIFY(id->isReadOnly());
    QCOMPARE(id->focusPolicy(), Qt::NoFocus);
    QVERIFY(id->palette().color(QPalette::Active, QPalette::Base) !=
            name->palette().color(QPalette::Active, QPalette::Base));
    test::screenShot(s, "frmSupplierMaster-adding");
    // Name, group, station and status are asked for before anything is written.
    s.clickAdd();
    QVERIFY(msgs->sawText(QStringLiteral("Please Enter Supplier Name")));
    name->setText(QStringLiteral("paper mart"));
    s.clickAdd();
    QVERIFY(msgs->sawText(QStringLiteral(" Choice is Must ")));
    // Index 0 picks the first item only if the list has one; on an empty combo box the index stays
    // at -1. The seeded masters supply the items.
    group->setCurrentIndex(0);
    station->setCurrentIndex(0);
    status->setCurrentIndex(0);
    // Checked before the press that saves, so it shows that the refused presses wrote no ledger.
    QCOMPARE(count(QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID = 36")), 0);
    s.clickAdd();
    QCOMPARE(s.state(), frmSupplierMaster::State::Idle);
    QCOMPARE(count(QStringLiteral("VENDOR_MASTER"), QStringLiteral("VENDOR_ID = 36")), 1);
    // Shown again, the ID is the one stored.
    QVERIFY(s.chooseSupplier(36));
    QCOMPARE(id->text(), QStringLiteral("36"));
    s.clickAdd();
    QCOMPARE(id->text(), QString());
    // A further Add press would try to save this entry, so it is closed before the next one
    // begins.
    s.clickClose();
    // A database failure is reported and the entry stays; the program runs on.
    s.clickAdd();
    name->setText(QStringLiteral("second"));
    group->setCurrentIndex(0);
    station->setCurrentIndex(0);
    status->setCurrentIndex(0);
    // QLineEdit cuts text to its maximum length, so the limit is raised first. With 400 allowed,
    // all 300 digits reach the database, which refuses them.
    s.findChild<QLineEdit*>(QStringLiteral("txtTin_no"))->setMaxLength(400);
    s.findChild<QLineEdit*>(QStringLiteral("txtTin_no"))->setText(QString(300, QLatin1Char('9')));
    s.clickAdd();
    QCOMPARE(s.state(), frmSupplierMaster::State::Adding);
    QVERIFY(msgs->last()->title.startsWith(QStringLiteral("Error Prompt")));
    // Only the supplier saved earlier is there; the refused one left no row.
    QCOMPARE(count(QStringLiteral("VENDOR_MASTER")), 1);
    s.clickClose();
    // Edit acts on the supplier loaded, even after the list was filled again.
    QVERIFY(s.chooseSupplier(36));
    test::screenShot(s, "frmSupplierMaster");
    s.clickEdit();
    s.findChild<QCheckBox*>(QStringLiteral("chkName"))->click();
    name->setText(QStringLiteral("paper world"));
    s.clickAdd();
    QCOMPARE(value(QStringLiteral("SELECT VENDOR_NAME FROM VENDOR_MASTER WHERE VENDOR_ID = 36")).toString(),
             QStringLiteral("PAPER WORLD"));
    // Deleted at another workstation meanwhile: the edit is refused with a message.
    QVERIFY(s.chooseSupplier(36));
    s.clickEdit();
    // The row goes after the screen has loaded it and opened the edit, but before the save, so the
    // save is what must notice the loss.
    db::SqlQuery::run(QStringLiteral("DELETE FROM VENDOR_MASTER WHERE VENDOR_ID = 36"));
    s.clickAdd();
    QVERIFY(
        msgs->sawText(QStringLiteral("This supplier is no longer there: another workstation deleted it.")));
    // The refused edit must not bring the deleted supplier back as a new row.
    QCOMPARE(count(QStringLiteral("VENDOR_MASTER")), 0);
}

// A new installation has no supplier group: "+" beside the list (or F2 in it)
// opens the supplier groups, and the group saved there is listed and chosen.
void TestSuppliers::groupAddedFromTheSupplier_data() {
    QTest::addColumn<bool>("byF2");
    QTest::newRow("+") << false;
    QTest::newRow("F2") << true;
}

void TestSuppliers::groupAddedFromTheSupplier() {
    QFETCH(bool, byF2);
    // Locals are destroyed in reverse order, so the database declared first outlives the screen
    // that uses it. No masters are seeded, which is why the group list starts empty.
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    Rights rights;
    frmSupplierMaster s;
    s.show();
    auto* group = s.findChild<QComboBox*>(QStringLiteral("cboTypeSupplier"));
    QCOMPARE(group->count(), 0);
    s.clickAdd();
    if (byF2) {
        group->setFocus();
        QTest::keyClick(group, Qt::Key_F2);
    } else {
        s.findChild<QPushButton*>(QStringLiteral("cmdNewGroup"))->click();
    }
    // The groups screen is a window of its own, so it is looked up by object name among the
    // visible top-level widgets. If it did not open, the pointer stays null and the check below
    // ends the test.
    ui::MasterScreen* groups = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmSupplierGroup") && w->isVisible())
            groups = qobject_cast<ui::MasterScreen*>(w);
    QVERIFY(groups);
    groups->clickAdd();
    groups->textField(QStringLiteral("txtGroupName"))->setText(QStringLiteral("wholesale"));
    groups->clickAdd();
    QCOMPARE(count(QStringLiteral("SUPPLIER_GROUP")), 1);
    // The supplier screen picks up the new group while its own entry is still open, and that entry
    // must survive.
    QCOMPARE(group->count(), 1);
    QCOMPARE(group->currentText(), QStringLiteral("WHOLESALE"));
    QCOMPARE(s.state(), frmSupplierMaster::State::Adding);
    groups->close();
    // A window that deletes itself on closing does so by a deferred delete, which needs the event
    // loop. Sending those events here lets it go before the supplier screen and the database do.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSuppliers::photosRoundTrip() {
    test::TestDb t;
    seedMasters();
    QTemporaryDir dir;
    // A real picture padded to each size: the bytes come back whole.
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    Suppliers s;
    for (int size : {1, 999, 1000, 1001, 2000, 2600}) {
        // Sizes shorter than the PNG are filled with x, and the others are the PNG followed by
        // zero bytes. Size 1 is a single x, while 2600 is the picture with zeros up to 2600 bytes.
        // The trailing zeros would be lost if the bytes were handled as C text.
        QByteArray bytes =
            size >= png.size() ? png + QByteArray(size - png.size(), '\0') : QByteArray(size, 'x');
        SupplierRecord r = supplier(QStringLiteral("S%1").arg(size));
        r.photo = bytes;
        const qint64 id = s.save(std::nullopt, r);
        QCOMPARE(s.load(id)->storedPhoto, bytes);
        // An edit without a new picture keeps it.
        r.photo.reset();
        s.save(id, r);
        QCOMPARE(s.load(id)->storedPhoto, bytes);
    }
}

void TestSuppliers::concurrentSuppliers() {
    test::TestDb t;
    seedMasters();
    // Two workstations adding suppliers: distinct ledgers and holders.
    test::ConcurrentOutcome out = test::runConcurrently(t, 2, 10, [](db::Db& conn, int worker, int round) {
        // Each worker saves through its own connection, and the worker and round in the name keep
        // all twenty names apart.
        Suppliers(conn).save(std::nullopt, supplier(QStringLiteral("W%1 R%2").arg(worker).arg(round)));
    });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QCOMPARE(count(QStringLiteral("VENDOR_MASTER")), 20);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(DISTINCT ALL_TRANSECTION) FROM VENDOR_MASTER")).toLongLong(),
             20);
    // Twenty in group 22 is exactly the new ledgers, as the seeded chart has none of its own
    // there.
    QCOMPARE(count(QStringLiteral("LEDGER_MASTER"), QStringLiteral("GROUP_ID = 22")), 20);
    // Counts suppliers without a ledger of the same key and name, so two saves that mixed up their
    // ledgers would show even though the totals agree.
    QCOMPARE(
        count(QStringLiteral("VENDOR_MASTER v"),
              QStringLiteral("NOT EXISTS (SELECT 1 FROM LEDGER_MASTER l WHERE l.LEDGER_ID = v.VENDOR_ID AND "
                             "l.LEDGER_NAME = v.VENDOR_NAME)")),
        0);
    // One workstation edits while another deletes the same suppliers: one wins,
    // the other is told; nothing fails.
    out = test::runConcurrently(t, 2, 20, [](db::Db& conn, int worker, int round) {
        // Rounds 0 to 19 give IDs 36 to 55, the twenty suppliers saved above. Both workers take
        // the same ID in the same round, so they meet on it.
        const qint64 id = 36 + round;
        if (worker == 0)
            Suppliers(conn).save(id, supplier(QStringLiteral("EDITED %1").arg(round)));
        else
            Suppliers(conn).remove(id);
    });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    for (const QString& r : out.refusals)
        QVERIFY2(r.contains(QStringLiteral("no longer there")), qPrintable(r));
    // Two workers with 20 rounds make 40 attempts, and each must end as a success or a refusal.
    QCOMPARE(out.succeeded + out.refusals.size(), 40);
    // The order does not matter: an edit that comes first is followed by the delete, and one that
    // comes second is refused, so no supplier remains.
    QCOMPARE(count(QStringLiteral("VENDOR_MASTER")), 0);
}

// The macro supplies main with a QApplication, which the widgets need. The class is declared in a
// .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestSuppliers)
#include "tst_suppliers.moc"
