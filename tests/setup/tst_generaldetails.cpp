/*
 * Drives the general details screen and the center master as a user would, then checks what
 * reached the database, the session and the message list. Each test first builds its own fixture,
 * which records the rights asked and the messages shown and can be told to refuse a right. It then
 * sets widgets found by object name, clicks, and reads the result back with plain SQL rather than
 * through the screen. The numbering flags are followed along their whole path: check box, SETUP
 * column, session().numberingFlags. The session outlives a form, so tests that depend on an
 * earlier flag value set it themselves.
 */
#include "SetupFixture.h"
#include "platform/db/SqlQuery.h"
#include "setup/SetupFlags.h"
#include "setup/frmCenterMaster.h"
#include "setup/frmSetup.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using namespace telvo::db;
using setup::frmCenterMaster;
using setup::frmSetup;
using Icon = MessageService::Icon;

namespace {

// findChild gives null when no child of that type has the name, and callers use the result
// unchecked, so a renamed widget crashes the test instead of failing a comparison.
QLineEdit* box(QWidget& s, const char* name) {
    return s.findChild<QLineEdit*>(QLatin1String(name));
}
QCheckBox* check(QWidget& s, const char* name) {
    return s.findChild<QCheckBox*>(QLatin1String(name));
}
// The column name is pasted into the statement because a bind parameter can stand only for a
// value; pass literals only. A NULL comes back as an empty string, so this cannot tell NULL from
// blank text.
QString setupValue(const char* column) {
    return SqlQuery::scalar(QStringLiteral("SELECT %1 FROM SETUP").arg(QLatin1String(column))).toString();
}
QString centerValue(int id, const char* column) {
    return SqlQuery::scalar(QStringLiteral("SELECT %1 FROM CENTER_MASTER WHERE CENTER_ID = :id")
                                .arg(QLatin1String(column)),
                            {{QStringLiteral(":id"), id}})
        .toString();
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows. The fixture is declared before the form in each test, so it is destroyed
// after it.
class TestGeneralDetails : public QObject {
    Q_OBJECT
private slots:
    // Save writes the texts trimmed and the flags as "Y"/"N", and the flags
    // act at once in the session; saving works in idle too.
    void saveStoresAndRereadsFlags() {
        test::SetupFixture fx;
        frmSetup s;
        QVERIFY(!s.isEditing());
        box(s, "txtAuthority")->setText(QStringLiteral("  Green Valley Trust "));
        box(s, "txtEMail")->setText(QStringLiteral(" office@gv.example "));
        box(s, "txtRemark2")->setText(QStringLiteral("as typed"));
        check(s, "chkEnquiryForm")->setChecked(true);
        check(s, "chkRollNo")->setChecked(true);
        check(s, "chkInvVoucher")->setChecked(true);
        s.clickSave();
        QCOMPARE(setupValue("Authority"), QStringLiteral("Green Valley Trust"));
        QCOMPARE(setupValue("Email"), QStringLiteral("office@gv.example"));
        QCOMPARE(setupValue("REMARK2"), QStringLiteral("as typed"));
        QCOMPARE(setupValue("ENQUIRY_FORM"), QStringLiteral("Y"));
        // A box that was never ticked is expected as "N", not as an empty value.
        QCOMPARE(setupValue("ENQUIRY_RECEIPT"), QStringLiteral("N"));
        QCOMPARE(setupValue("ROLL_NUMBER"), QStringLiteral("Y"));
        QCOMPARE(setupValue("INVENTORY_VOUCHERS"), QStringLiteral("Y"));
        const NumberingFlags& f = session().numberingFlags;
        QVERIFY(f.enquiryFormPerFirm && f.rollNumberPerFirm && f.inventoryVouchersPerFirm);
        QVERIFY(!f.enquiryReceiptPerFirm && !f.registrationFormPerFirm);
        // A single Save asks for both rights, 1 and then 2. Comparing the whole list also proves
        // that nothing else was asked, so this must come before the further clicks below.
        const QList<QPair<QString, int>> rights{{QStringLiteral("GENERAL DETAILS"), 1},
                                                {QStringLiteral("GENERAL DETAILS"), 2}};
        QCOMPARE(fx.asked, rights);
        // Edit, change, Cancel, Save: what the box shows is stored.
        s.clickEdit();
        box(s, "txtCity")->setText(QStringLiteral("Pune"));
        // In edit mode this click only ends editing: the form stays usable and the typed "Pune" is
        // not rolled back, which is why the next Save stores it.
        s.clickClose();
        QVERIFY(!s.isEditing());
        QCOMPARE(box(s, "txtCity")->text(), QStringLiteral("Pune"));
        s.clickSave();
        QCOMPARE(setupValue("City"), QStringLiteral("Pune"));
    }

    // Only the exact "Y" counts as set, on the screen and at start-up.
    void flagValues_data() {
        // A QVariant column lets the last row carry no value at all; that row is bound as NULL
        // below, while " " is stored as real text.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("set");
        QTest::newRow("Y") << QVariant(QStringLiteral("Y")) << true;
        QTest::newRow("lower y") << QVariant(QStringLiteral("y")) << false;
        QTest::newRow("blank") << QVariant(QStringLiteral(" ")) << false;
        QTest::newRow("no value") << QVariant() << false;
    }
    void flagValues() {
        QFETCH(QVariant, stored);
        QFETCH(bool, set);
        test::SetupFixture fx;
        SqlQuery q(QStringLiteral("UPDATE SETUP SET REGISTRATION_FORM = :v"));
        if (stored.isValid())
            q.bind(QStringLiteral(":v"), stored.toString());
        else
            q.bindNull(QStringLiteral(":v"));
        q.exec();
        // Checks the reader by itself, before a form exists that could change the row.
        QCOMPARE(setup::readNumberingFlags(Db::main()).registrationFormPerFirm, set);
        frmSetup s;
        QCOMPARE(check(s, "chkRegForm")->isChecked(), set);
        // Saving an untouched screen rewrites the column in its strict form: a stored "y" shows as
        // unticked and so becomes "N".
        s.clickSave();
        QCOMPARE(setupValue("REGISTRATION_FORM"), set ? QStringLiteral("Y") : QStringLiteral("N"));
        QCOMPARE(session().numberingFlags.registrationFormPerFirm, set);
    }

    // A refused right saves nothing and leaves the session's flags alone.
    void refusedRight_data() {
        QTest::addColumn<int>("action");
        QTest::newRow("add") << 1;
        QTest::newRow("edit") << 2;
    }
    void refusedRight() {
        QFETCH(int, action);
        test::SetupFixture fx;
        // Just one of the two rights is refused per row, so either refusal alone has to stop the
        // save.
        fx.refused.insert({QStringLiteral("GENERAL DETAILS"), action});
        session().numberingFlags.tcNumberPerFirm = true; // not what SETUP holds
        frmSetup s;
        box(s, "txtAuthority")->setText(QStringLiteral("Changed"));
        check(s, "chkEnquiryForm")->setChecked(true);
        s.clickSave();
        // Holds for NULL as well as for empty text, since both read back as an empty string.
        QVERIFY(setupValue("Authority").isEmpty());
        QCOMPARE(setupValue("ENQUIRY_FORM"), QStringLiteral("N"));
        // Had the refused save reloaded the flags from SETUP, this one would have turned false.
        QVERIFY(session().numberingFlags.tcNumberPerFirm);
    }

    // Without a SETUP row start-up reads "N" for every flag instead of
    // failing, the screen shows empty boxes, and a save writes the row again.
    void missingRow() {
        test::SetupFixture fx;
        SqlQuery::run(QStringLiteral("DELETE FROM SETUP"));
        // Set beforehand so that the check after loading shows the flag being cleared, not merely
        // never set.
        session().numberingFlags.rollNumberPerFirm = true;
        // False reports the missing row, yet the session's flags are still overwritten with the
        // unset state.
        QVERIFY(!setup::loadNumberingFlags(Db::main()));
        QVERIFY(!session().numberingFlags.rollNumberPerFirm);
        frmSetup s;
        QVERIFY(box(s, "txtAuthority")->text().isEmpty());
        QVERIFY(!check(s, "chkRollNo")->isChecked());
        box(s, "txtAuthority")->setText(QStringLiteral("Trust"));
        check(s, "chkRollNo")->setChecked(true);
        s.clickSave();
        // With the row deleted, an UPDATE alone would leave the count at 0; exactly 1 shows that
        // Save put one row back.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM SETUP")).toInt(), 1);
        QCOMPARE(setupValue("Authority"), QStringLiteral("Trust"));
        QVERIFY(session().numberingFlags.rollNumberPerFirm);
    }

    // The logo stays chosen while the screen is open; an empty file is
    // reported and the rest is saved; no choice keeps the stored logo.
    void logo() {
        test::SetupFixture fx;
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("mono.bmp"));
        QImage img(12, 12, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(picture, "BMP"));
        const QString empty = dir.filePath(QStringLiteral("empty.bmp"));
        // Opening for writing creates the file with zero bytes; the temporary QFile closes it at
        // the end of the statement.
        QFile(empty).open(QIODevice::WriteOnly);
        {
            // The inner block ends this form's life, so the second form further down starts with
            // no picture chosen.
            frmSetup s;
            QVERIFY(s.choosePicture(picture));
            s.clickSave();
            s.clickSave(); // read and stored again
            QCOMPARE(s.chosenPicture(), picture);
        }
        QFile f(picture);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The stored logo is compared with the file's raw bytes, so loading and re-encoding the
        // image on save would fail here.
        const QByteArray bytes = f.readAll();
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT PHOTO1 FROM SETUP")).toByteArray(), bytes);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT PHOTO_LEN1 FROM SETUP")).toInt(), int(bytes.size()));
        frmSetup s;
        s.clickSave();
        // Choosing the empty file succeeds; the complaint is expected only once Save has run.
        QVERIFY(s.choosePicture(empty));
        box(s, "txtFAX")->setText(QStringLiteral("123"));
        s.clickSave();
        QCOMPARE(fx.msgs->last()->text, empty + QStringLiteral(" empty or not found."));
        QCOMPARE(setupValue("Fax"), QStringLiteral("123"));
        // Covers both later saves: the one without a choice and the one with the empty file must
        // each leave the first logo in place.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT PHOTO1 FROM SETUP")).toByteArray(), bytes);
    }

    // The center master: code as typed, name in upper case, telephone
    // trimmed, the code's number kept for the admission list's order.
    void centerSave() {
        test::SetupFixture fx;
        frmCenterMaster s;
        QCOMPARE(s.windowTitle(), QStringLiteral("Center Master..."));
        // The same button has two roles: the first click opens a blank entry, the second, after
        // the fields are filled, saves it.
        s.clickAdd();
        s.textField(QStringLiteral("txtCourseCode"))->setText(QStringLiteral(" 02 "));
        s.textField(QStringLiteral("txtCourseName"))->setText(QStringLiteral("  north zone "));
        // On this form txtFee holds the telephone number, which lands in CENTER_PHONE.
        s.textField(QStringLiteral("txtFee"))->setText(QStringLiteral(" 98765 "));
        s.clickAdd();
        QVERIFY(fx.msgs->shown.empty());
        // The new entry gets id 2 because the fixture's database already holds center 1.
        QCOMPARE(centerValue(2, "CENTER_CODE"), QStringLiteral(" 02 "));
        QCOMPARE(centerValue(2, "CENTER_NAME"), QStringLiteral("NORTH ZONE"));
        QCOMPARE(centerValue(2, "CENTER_PHONE"), QStringLiteral("98765"));
        // The number is taken from the digits at the start of the code, past blanks and leading
        // zeros: " 02 " gives 2, and "17B" below gives 17.
        QCOMPARE(centerValue(2, "CENTER_CODE_NUM"), QStringLiteral("2"));
        // Only the add right is asked, also for a change.
        fx.refused.insert({QStringLiteral("CENTER MASTER"), 2});
        QVERIFY(s.chooseEntry(2));
        s.clickEdit();
        s.textField(QStringLiteral("txtCourseCode"))->setText(QStringLiteral("17B"));
        s.clickAdd();
        QCOMPARE(centerValue(2, "CENTER_CODE"), QStringLiteral("17B"));
        QCOMPARE(centerValue(2, "CENTER_CODE_NUM"), QStringLiteral("17"));
        // The list covers the whole test, so neither the first add nor the later change may have
        // asked for right 2.
        for (const auto& a : fx.asked)
            QVERIFY(a.second != 2);
    }

    void centerRefused_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Each row leaves one field blank and fills the other, so the message can come from that
        // field alone. The blanks are spaces, which shows that the texts are judged trimmed.
        QTest::newRow("blank code") << QStringLiteral("   ") << QStringLiteral("WEST")
                                    << QStringLiteral("Please Enter Center Code");
        QTest::newRow("blank name") << QStringLiteral("W1") << QStringLiteral("  ")
                                    << QStringLiteral("Please Enter Center Name");
    }
    void centerRefused() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        test::SetupFixture fx;
        frmCenterMaster s;
        s.clickAdd();
        s.textField(QStringLiteral("txtCourseCode"))->setText(code);
        s.textField(QStringLiteral("txtCourseName"))->setText(name);
        s.clickAdd();
        // The 1 is the center the fixture starts with; the refused entry added nothing.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM CENTER_MASTER")).toInt(), 1);
        QCOMPARE(fx.msgs->last()->text, message);
        QCOMPARE(fx.msgs->last()->title, QStringLiteral("Error Prompt"));
    }

    // A center that enrolments name is not deleted: the refusal's own
    // description in a plain box, naming the use in words; the program's own
    // center stays; a free center goes.
    void centerDelete() {
        test::SetupFixture fx;
        SqlQuery::run(QStringLiteral(
            "INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE) VALUES (2, 'B', '2')"));
        SqlQuery::run(QStringLiteral(
            "INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE) VALUES (3, 'C', '3')"));
        SqlQuery::run(QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID) VALUES (1)"));
        // Ties center 2 to an enrolment, while center 3 stays unused and can be deleted at the
        // end.
        SqlQuery::run(QStringLiteral(
            "INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, CENTER_ID) VALUES (1, 1, 2)"));
        frmCenterMaster s;
        QVERIFY(s.chooseEntry(2));
        s.clickDelete();
        // The first message is the question and the last one the refusal, so the deletion was
        // confirmed and then turned down.
        QCOMPARE(fx.msgs->shown.at(0).text, QStringLiteral("Are you sure to Delete this Center"));
        QCOMPARE(fx.msgs->shown.at(0).title, QStringLiteral("Delete Prompt"));
        QVERIFY2(fx.msgs->last()->text.contains(QStringLiteral("a student's enrolment")),
                 qPrintable(fx.msgs->last()->text));
        // The user must not be shown the table's name.
        QVERIFY(!fx.msgs->last()->text.contains(QStringLiteral("STUDENT_SEM_DETAILS")));
        QCOMPARE(fx.msgs->last()->title, QString());
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM CENTER_MASTER")).toInt(), 3);
        QVERIFY(s.chooseEntry(1));
        s.clickDelete();
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Shared Information Must not be Deleted"));
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM CENTER_MASTER")).toInt(), 3);
        QVERIFY(s.chooseEntry(3));
        s.clickDelete();
        // Of centers 1, 2 and 3 only the unused third is gone.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM CENTER_MASTER")).toInt(), 2);
    }
};

QTEST_MAIN(TestGeneralDetails)
#include "tst_generaldetails.moc"
