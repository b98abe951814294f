/*
 * Tests the employee master screen by setting its controls, found by object name, and calling its
 * button handlers, then compares the controls, the scripted messages and the stored rows. One
 * button serves both Add and Save, so clickAdd() opens an entry when the screen is idle and saves
 * it while adding or editing; state() tells which. Most tests fill an entry with fillNew() or load
 * a stored one with chooseEmployee(), and read the result back through SQL or EmployeeStore rather
 * than from the screen. Every test gets a new database from init(), which is why numbers such as
 * SNO 1 can be written out.
 */
#include "HrFixture.h"
#include "hr/EmployeeStore.h"
#include "hr/frmEmployeeMaster.h"
#include "platform/core/ErrorHandler.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryList.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using namespace telvo::test::hr;
using telvo::hr::frmEmployeeMaster;
using State = frmEmployeeMaster::State;

// The employee master screen driven as a clerk drives it.
class TestEmployeeScreen : public QObject {
    Q_OBJECT
    HrFixture fx;
    // Lives as long as the test object, so its files outlast the single test and are removed at
    // the end of the run.
    QTemporaryDir dir;

    // A missing control stops the whole run here, so callers use the result without a null check.
    template <class T> static T* child(QWidget& w, const char* name) {
        T* c = w.findChild<T*>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // QVERIFY2 leaves only this helper when the text is not in the list: the test is marked failed
    // but its caller runs on with the old choice.
    static void pick(QWidget& w, const char* list, const QString& text) {
        QComboBox* c = child<QComboBox>(w, list);
        const int at = c->findText(text);
        QVERIFY2(at >= 0, qPrintable(text));
        c->setCurrentIndex(at);
    }
    // Fills every field a save needs, as typed.
    static void fillNew(frmEmployeeMaster& s, const QString& name) {
        // CmbConvence, txtMid and txtMax are left alone on purpose of the tests that follow:
        // addEmployee() checks what a save makes of them when nothing is chosen or typed.
        child<QLineEdit>(s, "txtEmployeeName")->setText(name);
        child<QLineEdit>(s, "TxtFather")->setText(QStringLiteral("SHYAM"));
        child<QPlainTextEdit>(s, "txtAddress")->setPlainText(QStringLiteral("12 mall road"));
        pick(s, "cboDesignation", QStringLiteral("TEACHER"));
        pick(s, "cboGroup", QStringLiteral("ACADEMIC"));
        pick(s, "cboSex", QStringLiteral("Male"));
        pick(s, "cboBank", QStringLiteral("CASH"));
        pick(s, "cboStation", QStringLiteral("JAIPUR"));
        pick(s, "cboUniform", QStringLiteral("Yes"));
        pick(s, "cboQuarter", QStringLiteral("No"));
        pick(s, "CboType_requ", QStringLiteral("PERMANENT"));
        pick(s, "cboStatus", QStringLiteral("Active"));
        child<QLineEdit>(s, "txtMin")->setText(QStringLiteral("1 200"));
        child<QLineEdit>(s, "TxtBasicAct")->setText(QStringLiteral("12500.50"));
        // Must reach basic plus HRA for the permanent type: 12500.50 + 1563 = 14063.50, so 15000
        // passes. A higher basic needs a higher total here.
        child<QLineEdit>(s, "TxtTotal_Actual")->setText(QStringLiteral("15000"));
    }
    // Leaving the function closes the file and so writes it out before the screen reads it. Empty
    // bytes still make a file, of length 0, which photos() needs.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // A real encoded picture made in memory, so no picture file has to be kept beside the tests.
    static QByteArray png(int size) {
        QImage img(size, size, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return out;
    }

private slots:
    void init() {
        fx.start();
        // Ending the program becomes an exception, so an error path that would end it shows as a
        // failed test instead of stopping the run.
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    }
    void cleanup() {
        setEndProgramHandler({});
        // Screens made on the stack are already gone by now; this closes a window left on the
        // heap, as when escapeAndClose() fails halfway. It comes before fx.stop(), because a
        // screen still open may need the database.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QLatin1String("frm")))
                w->close();
        fx.stop();
    }

    // On opening: entry frames off, Add and Close on, the dates of a new
    // employee; the search list holds the current firm's employees by name.
    void firstDisplay() {
        // ZED is added first and gets number 1, ABE gets 2, so order by name and order by number
        // differ and the list shows which one it uses.
        telvo::hr::EmployeeStore store;
        store.add(sampleRecord(QStringLiteral("ZED")));
        store.add(sampleRecord(QStringLiteral("ABE")));
        auto other = sampleRecord(QStringLiteral("OTHER FIRM"));
        other.firmId = kFirmB;
        store.add(other);
        frmEmployeeMaster s;
        QVERIFY(!child<QGroupBox>(s, "fraGeneral")->isEnabled());
        QVERIFY(!child<QGroupBox>(s, "fraOther")->isEnabled());
        QVERIFY(child<QGroupBox>(s, "fraSearch")->isEnabled());
        QVERIFY(child<QPushButton>(s, "cmdadd")->isEnabled());
        QVERIFY(child<QPushButton>(s, "cmdclose")->isEnabled());
        QVERIFY(!child<QPushButton>(s, "cmdedit")->isEnabled());
        QVERIFY(!child<QPushButton>(s, "cmddelete")->isEnabled());
        QCOMPARE(child<ui::DateEdit>(s, "DTPJoinDate")->date(), QDate::currentDate());
        QCOMPARE(child<ui::DateEdit>(s, "dtpAppDate")->date(), QDate::currentDate());
        QVERIFY(child<ui::DateEdit>(s, "dtpBirthDate")->isEmpty());
        QVERIFY(child<ui::DateEdit>(s, "DTPRetireMent")->isEmpty());
        QVERIFY(child<ui::DateEdit>(s, "dtpNextIncrement")->isEmpty());
        auto* list = child<ui::EntryList>(s, "CboEmployee");
        QCOMPARE(list->count(), 2);
        // Name first, then the number padded with blanks. With chkName off the number leads,
        // padded so that the name starts at the eleventh character, and ZED with number 1 moves to
        // the top.
        QCOMPARE(list->entryText(0), QStringLiteral("ABE 2    "));
        QCOMPARE(list->entryText(1), QStringLiteral("ZED 1    "));
        child<QCheckBox>(s, "chkName")->setChecked(false);
        QCOMPARE(list->entryText(0), QStringLiteral("1         ZED"));
    }

    // A new employee: field tidy-ups, rights asked, numbers and holder row,
    // the screen back to idle with the employee listed.
    void addEmployee() {
        frmEmployeeMaster s;
        s.clickAdd();
        QCOMPARE(s.state(), State::Adding);
        // Outer blanks and small letters on purpose: the row must hold "RAM LAL".
        fillNew(s, QStringLiteral("  ram lal "));
        QCOMPARE(child<QComboBox>(s, "CmbConvence")->currentIndex(), -1);
        QLineEdit* min = child<QLineEdit>(s, "txtMin");
        // Replaces the "1 200" of fillNew() and empties the other two. No box is left here, so the
        // stored text 1000-0-0 comes from the save itself, which counts an empty scale as 0.
        min->setText(QStringLiteral("1000"));
        child<QLineEdit>(s, "txtMid")->clear();
        child<QLineEdit>(s, "txtMax")->clear();
        s.clickAdd(); // Save
        // The whole list is compared: adding asks for action 1 once, and neither opening the
        // screen nor starting the entry asks anything.
        QCOMPARE(fx.asked, (QList<QPair<QString, int>>{{QStringLiteral("EMPLOYEE MASTER"), 1}}));
        QCOMPARE(s.state(), State::Idle);
        QCOMPARE(value(QStringLiteral("SELECT NAME FROM EMPLOYEE_MASTER WHERE SNO = 1")).toString(),
                 QStringLiteral("RAM LAL"));
        QCOMPARE(value(QStringLiteral("SELECT PAY_SCALE FROM EMPLOYEE_MASTER")).toString(),
                 QStringLiteral("1000-0-0"));
        QCOMPARE(value(QStringLiteral("SELECT ADDRESS FROM EMPLOYEE_MASTER")).toString(),
                 QStringLiteral("12 MALL ROAD"));
        // Amounts are stored in paise: 12500.50 typed is 1250050 in the column.
        QCOMPARE(value(QStringLiteral("SELECT BASIC_ACTUAL FROM EMPLOYEE_MASTER")).toLongLong(), 1250050);
        // The list says "Active", the column holds "Yes"; loadAndEdit() checks the way back.
        QCOMPARE(value(QStringLiteral("SELECT STATUS FROM EMPLOYEE_MASTER")).toString(),
                 QStringLiteral("Yes"));
        QCOMPARE(value(QStringLiteral("SELECT \"group\" FROM EMPLOYEE_MASTER")).toString(),
                 QStringLiteral("ACADEMIC"));
        // The save writes two rows, the employee and his holder row in ALL_TRANS.
        QCOMPARE(count(QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION_DSC = 'Staff'")), 1);
        QCOMPARE(child<ui::EntryList>(s, "CboEmployee")->count(), 1);
        // "Conve Allowce :" was left with nothing chosen: the empty text, not NULL.
        QCOMPARE(count(QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("CONVENCE_STATUS = ''")), 1);
    }

    // Amount boxes and the pay-scale text as each box is left.
    void payScaleBoxes() {
        frmEmployeeMaster s;
        // The window is shown because the tidying hangs on the focus moving from one box to
        // another.
        s.show();
        s.clickAdd();
        QLineEdit *min = child<QLineEdit>(s, "txtMin"), *mid = child<QLineEdit>(s, "txtMid"),
                  *max = child<QLineEdit>(s, "txtMax"), *scale = child<QLineEdit>(s, "txtPayScale");
        QVERIFY(scale->isReadOnly());
        // Focus is first put on `from`, or moving to `to` would leave nothing. The events are run
        // after each step so that the screen has done its work before the next check.
        auto leave = [&](QLineEdit* from, QWidget* to) {
            from->setFocus();
            QApplication::processEvents();
            to->setFocus();
            QApplication::processEvents();
        };
        min->setText(QStringLiteral("1000"));
        leave(min, mid);
        // While typing goes on an empty scale stays empty in the text, unlike at a save, where it
        // becomes 0.
        QCOMPARE(scale->text(), QStringLiteral("1000--"));
        mid->setText(QStringLiteral("1500"));
        leave(mid, max);
        max->setText(QStringLiteral("2000"));
        leave(max, child<QLineEdit>(s, "txtphone"));
        QCOMPARE(scale->text(), QStringLiteral("1000-1500-2000"));
        // A blank inside the figure is dropped and the box itself rewritten, so "1 200" is 1200
        // and not 1.
        min->setText(QStringLiteral("1 200"));
        leave(min, mid);
        QCOMPARE(min->text(), QStringLiteral("1200"));
        // Reading stops at the colon: 12 is kept and 30 lost. The scale text is then built from
        // the tidied boxes, not from what was put in.
        mid->setText(QStringLiteral("12:30"));
        leave(mid, max);
        QCOMPARE(mid->text(), QStringLiteral("12"));
        QCOMPARE(scale->text(), QStringLiteral("1200-12-2000"));
        // Letters cannot be typed into an amount box.
        max->setFocus();
        // Selected so that the keys replace the 2000 in the box; otherwise the 9 would be added to
        // it.
        max->selectAll();
        QTest::keyClicks(max, QStringLiteral("a9b"));
        QCOMPARE(max->text(), QStringLiteral("9"));
    }

    // The checks of a save: each refusal with its message and title, nothing
    // written, the entry still open; no recruitment type refused too.
    void saveChecks_data() {
        // The first column is the object name of the control to empty; message and title are
        // compared exactly, outer blanks included.
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("name") << "txtEmployeeName"
                              << "Please Enter Employee Name"
                              << "SYS Error 1005";
        QTest::newRow("father") << "TxtFather"
                                << "Please Enter Father's Name"
                                << "SYS Error 1005";
        QTest::newRow("address") << "txtAddress"
                                 << "Please Enter Address"
                                 << "SYS Error 1005";
        QTest::newRow("department") << "cboGroup"
                                    << " Choice is Must "
                                    << "SYS Error 1002";
        QTest::newRow("city") << "cboStation"
                              << " Choice is Must "
                              << "SYS Error 1002";
        QTest::newRow("recruitment") << "CboType_requ"
                                     << " Choice is Must "
                                     << "SYS Error 1002";
        // An empty total (read as 0) is below basic + HRA (12.5 % of 12500.50 is 1563).
        QTest::newRow("total pay") << "TxtTotal_Actual"
                                   << "The pay in \"Total\" (0) is less than \"Basic :\" (12500.5) plus the "
                                      "HRA of the recruitment type (1563). Please enter a \"Total\" of at "
                                      "least 14063.5."
                                   << "SYS Error 1005";
    }
    void saveChecks() {
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        QFETCH(QString, title);
        frmEmployeeMaster s;
        s.clickAdd();
        fillNew(s, QStringLiteral("RAM"));
        // Looked up as a plain QWidget, since the rows name boxes, a text area and lists; the
        // casts below choose how each is emptied.
        QWidget* w = s.findChild<QWidget*>(emptied);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(QStringLiteral("   "));
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            t->setPlainText(QStringLiteral("  "));
        else
            qobject_cast<QComboBox*>(w)->setCurrentIndex(-1);
        // Counted beforehand, because the database may hold holder rows of its own; the refused
        // save must leave the number as it was.
        const int holders = count(QStringLiteral("ALL_TRANS"));
        s.clickAdd();
        QCOMPARE(fx.shown().last()->text, message);
        QCOMPARE(fx.shown().last()->title, title);
        QCOMPARE(s.state(), State::Adding);
        QCOMPARE(count(QStringLiteral("EMPLOYEE_MASTER")), 0);
        QCOMPARE(count(QStringLiteral("ALL_TRANS")), holders);
    }

    // A stored employee loads into the fields (blank texts as one blank,
    // "Yes" as Active, an empty quarter as "No" with no number); an edit asks
    // add and edit, keeps the numbers and writes the changes.
    void loadAndEdit() {
        auto r = sampleRecord();
        // A number without a quarter: the screen must take the empty quarter as "No" and hide Q-7,
        // leaving its box empty and disabled.
        r.quarter = QString();
        r.quarterNo = QStringLiteral("Q-7");
        r.phone = QString();
        const auto added = telvo::hr::EmployeeStore().add(r);
        frmEmployeeMaster s;
        QVERIFY(s.chooseEmployee(added.sno));
        QVERIFY(child<QPushButton>(s, "cmdedit")->isEnabled());
        QCOMPARE(child<QLineEdit>(s, "txtEmployeeName")->text(), QStringLiteral("RAM PRASAD"));
        // An empty phone is shown as one blank. The save must turn it back, which the check of the
        // stored phone below proves; otherwise each edit would change the record.
        QCOMPARE(child<QLineEdit>(s, "txtphone")->text(), QStringLiteral(" "));
        // 12500.50 is shown without its last zero.
        QCOMPARE(child<QLineEdit>(s, "TxtBasicAct")->text(), QStringLiteral("12500.5"));
        QCOMPARE(child<QComboBox>(s, "cboStatus")->currentText(), QStringLiteral("Active"));
        QCOMPARE(child<QComboBox>(s, "cboQuarter")->currentText(), QStringLiteral("No"));
        QCOMPARE(child<QLineEdit>(s, "txtQuarter")->text(), QString());
        QVERIFY(!child<QLineEdit>(s, "txtQuarter")->isEnabled());
        QCOMPARE(child<QComboBox>(s, "cboDesignation")->currentText(), QStringLiteral("TEACHER"));
        QCOMPARE(child<ui::DateEdit>(s, "dtpBirthDate")->date(), QDate(1980, 5, 17));
        QVERIFY(child<ui::DateEdit>(s, "DTPRetireMent")->isEmpty());

        s.clickEdit();
        QCOMPARE(s.state(), State::Editing);
        pick(s, "cboStatus", QStringLiteral("Inactive"));
        // Has to come before the number is typed: the box is enabled by this choice.
        pick(s, "cboQuarter", QStringLiteral("Yes"));
        QVERIFY(child<QLineEdit>(s, "txtQuarter")->isEnabled());
        child<QLineEdit>(s, "txtQuarter")->setText(QStringLiteral(" B-2 "));
        pick(s, "cboDesignation", QStringLiteral("CLERK"));
        // Only the questions of the save itself are to be compared below.
        fx.asked.clear();
        s.clickAdd();
        QCOMPARE(fx.asked, (QList<QPair<QString, int>>{{QStringLiteral("EMPLOYEE MASTER"), 1},
                                                       {QStringLiteral("EMPLOYEE MASTER"), 2}}));
        QCOMPARE(s.state(), State::Idle);
        // Read afresh from the database, so the check does not rest on what the screen still
        // holds.
        const auto got = telvo::hr::EmployeeStore().load(added.sno);
        QCOMPARE(got->record.status, QStringLiteral("No"));
        QCOMPARE(got->record.quarterNo, QStringLiteral("B-2"));
        QCOMPARE(got->record.desigId, qint64(kClerk));
        QCOMPARE(got->record.phone, QString());
        // The edit keeps the employee's holder number, and the count below shows that no second
        // holder row was written.
        QCOMPARE(got->holder, added.holder);
        QCOMPARE(count(QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION_DSC = 'Staff'")), 1);
    }

    // An edit of an employee another workstation deleted meanwhile: the
    // message, back to idle, the list without it. A refused save of the
    // database: reported, the program goes on, the entry stays open.
    void goneAndRefused() {
        const auto a = telvo::hr::EmployeeStore().add(sampleRecord());
        frmEmployeeMaster s;
        QVERIFY(s.chooseEmployee(a.sno));
        s.clickEdit();
        // Deleted by plain SQL behind the screen's back, so the open edit learns of it only when
        // it saves.
        run(QStringLiteral("DELETE FROM EMPLOYEE_MASTER WHERE SNO = :s"), {{QStringLiteral(":s"), a.sno}});
        s.clickAdd();
        QVERIFY(fx.shown().last()->text.contains(QStringLiteral("deleted at another workstation")));
        QCOMPARE(s.state(), State::Idle);
        QCOMPARE(child<ui::EntryList>(s, "CboEmployee")->count(), 0);

        // A duplicate EMP_ID (a stray row) makes the addition fail after its holder row.
        telvo::hr::EmployeeStore().add(sampleRecord(QStringLiteral("FIRST")));
        // FIRST is given the EMP_ID that the next employee would get, whatever number he has
        // himself, so the insert of SECOND collides.
        run(QStringLiteral("UPDATE EMPLOYEE_MASTER SET EMP_ID = SNO + 1"));
        const int holders = count(QStringLiteral("ALL_TRANS"));
        s.clickAdd();
        fillNew(s, QStringLiteral("SECOND"));
        s.clickAdd();
        QVERIFY(fx.shown().last()->title.startsWith(QStringLiteral("Error Prompt= ")));
        QCOMPARE(s.state(), State::Adding);
        // The holder row had been written before the employee's row failed, so an equal count
        // shows that both were undone together.
        QCOMPARE(count(QStringLiteral("ALL_TRANS")), holders);
        QCOMPARE(count(QStringLiteral("EMPLOYEE_MASTER")), 1);
    }

    // Photos: a picture is shown at once and stored by Save; an empty file
    // says so and the employee is saved without one; a file that is no picture
    // is refused and the chosen picture stays; an edit without a new one keeps it.
    void photos() {
        frmEmployeeMaster s;
        s.clickAdd();
        fillNew(s, QStringLiteral("WITH PHOTO"));
        // Kept to compare with the stored photo: the file's own bytes are stored, not a picture
        // encoded again.
        const QByteArray bytes = png(40);
        const QString good = file(QStringLiteral("a.png"), bytes);
        s.choosePhotoFile(good);
        QVERIFY(s.showsPhoto());
        QCOMPARE(s.photoPath(), good);
        // The name ends like a picture's but the bytes are text. The refusal must leave a.png
        // chosen, since the save below stores it.
        s.choosePhotoFile(file(QStringLiteral("b.jpg"), QByteArray("not a picture at all")));
        QVERIFY(fx.shown().last()->text.contains(QStringLiteral("is not a picture")));
        QCOMPARE(s.photoPath(), good);
        s.clickAdd();
        QCOMPARE(s.state(), State::Idle);
        QCOMPARE(telvo::hr::EmployeeStore().load(1)->photo, bytes);

        QVERIFY(s.chooseEmployee(1));
        QVERIFY(s.showsPhoto());
        // Edited and saved without choosing a file: this must not be taken as a wish to remove the
        // photo.
        s.clickEdit();
        s.clickAdd();
        QCOMPARE(telvo::hr::EmployeeStore().load(1)->photo, bytes);

        s.clickAdd();
        fillNew(s, QStringLiteral("EMPTY PHOTO"));
        const QString empty = file(QStringLiteral("empty.bmp"), QByteArray());
        s.choosePhotoFile(empty);
        s.clickAdd();
        QVERIFY(fx.shown().sawText(empty + QStringLiteral(" empty or not found.")));
        QCOMPARE(s.state(), State::Idle);
        // The second employee of this database, saved although his photo file was empty.
        QVERIFY(telvo::hr::EmployeeStore().load(2)->photo.isEmpty());
    }

    // Delete: asked, refused while in use, done with its holder row kept.
    void deleteEmployee() {
        const auto a = telvo::hr::EmployeeStore().add(sampleRecord());
        const auto b = telvo::hr::EmployeeStore().add(sampleRecord(QStringLiteral("IN USE")));
        // A payment that names the employee is what makes him "in use".
        run(QStringLiteral("INSERT INTO PAYMENTS (Pay_ID, SNO, Month_ID) VALUES (1, :s, 'k')"),
            {{QStringLiteral(":s"), b.sno}});
        frmEmployeeMaster s;
        QVERIFY(s.chooseEmployee(b.sno));
        s.clickDelete();
        QCOMPARE(fx.shown().last()->text, QStringLiteral("Shared Information Must not be Deleted"));
        QCOMPARE(fx.shown().last()->title, QStringLiteral("SYS Error 1003"));
        QCOMPARE(count(QStringLiteral("EMPLOYEE_MASTER")), 2);

        QVERIFY(s.chooseEmployee(a.sno));
        // One "No" is scripted, for the next question only; the later click gets the guard's own
        // answer, which lets the deletion go ahead.
        fx.shown().answers = {MessageService::Answer::No};
        s.clickDelete();
        QCOMPARE(count(QStringLiteral("EMPLOYEE_MASTER")), 2);
        QVERIFY(s.chooseEmployee(a.sno));
        s.clickDelete();
        QCOMPARE(fx.shown().last()->text, QStringLiteral("Are you sure to Delete this Employee"));
        QCOMPARE(count(QStringLiteral("EMPLOYEE_MASTER")), 1);
        // The holder row outlives the employee, so entries that name it still find it.
        QCOMPARE(count(QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION = :h"),
                       {{QStringLiteral(":h"), a.holder}}),
                 1);
        QCOMPARE(s.state(), State::Idle);
    }

    // The list a master button named is filled again when the screen is
    // activated, keeping the choice while its entry is still there.
    void masterListsRefill() {
        frmEmployeeMaster s;
        s.clickAdd();
        pick(s, "cboDesignation", QStringLiteral("CLERK"));
        s.clickMasterButton(frmEmployeeMaster::Refill::Designations);
        run(QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (3, 'ACCOUNTANT')"));
        // Called directly in place of activating the window, which is when the refill happens for
        // the clerk.
        s.refillNamedList();
        QComboBox* d = child<QComboBox>(s, "cboDesignation");
        QCOMPARE(d->count(), 3);
        // The new entry comes first and pushes the others down, so CLERK below is found again by
        // its entry, not by its old position.
        QCOMPARE(d->itemText(0), QStringLiteral("ACCOUNTANT"));
        QCOMPARE(d->currentText(), QStringLiteral("CLERK"));
        // DESIG_ID 2 is CLERK, the entry chosen: with it gone nothing is chosen, rather than the
        // entry that took its place.
        run(QStringLiteral("DELETE FROM DESIGNATION_MASTER WHERE DESIG_ID = 2"));
        s.refillNamedList();
        QCOMPARE(d->currentIndex(), -1);
        // Pay At opens nothing but names its list.
        s.clickMasterButton(frmEmployeeMaster::Refill::PayAt);
        pick(s, "cboBank", QStringLiteral("BANK ACCOUNT"));
        s.refillNamedList();
        QCOMPARE(child<QComboBox>(s, "cboBank")->currentText(), QStringLiteral("BANK ACCOUNT"));
    }

    // The screen fits a 1366x768 desktop with an employee and a photo shown
    // (TELVO_SHOT_DIR keeps a picture of it for checking by eye).
    void fitsTheDesktop() {
        // The photo goes in as the second argument, so the screen is measured with its picture and
        // texts loaded.
        const auto a = telvo::hr::EmployeeStore().add(sampleRecord(), png(60));
        frmEmployeeMaster s;
        s.show();
        QVERIFY(s.chooseEmployee(a.sno));
        // The limit of 700 leaves 68 of the 768 lines for what else the desktop shows. Both the
        // smallest size the layout allows and the actual size are checked.
        QVERIFY(s.minimumSizeHint().width() <= 1366 && s.minimumSizeHint().height() <= 700);
        QVERIFY(s.width() <= 1366 && s.height() <= 700);
        const QString keep = qEnvironmentVariable("TELVO_SHOT_DIR");
        // The folder has to exist already, since saving does not create it; with the variable
        // unset nothing is written.
        if (!keep.isEmpty())
            QVERIFY(s.grab().save(keep + QStringLiteral("/frmEmployeeMaster.png")));
    }

    // Esc and the Close button: Cancel while entering, Close when idle.
    void escapeAndClose() {
        // On the heap because closing deletes it; a screen on the stack would be destroyed twice.
        // The QPointer turns null when that happens, which is how the test sees it.
        auto* s = new frmEmployeeMaster;
        s->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<frmEmployeeMaster> alive(s);
        s->show();
        s->clickAdd();
        QTest::keyClick(s, Qt::Key_Escape);
        QCOMPARE(s->state(), State::Idle);
        QVERIFY(s->isVisible());
        QTest::keyClick(s, Qt::Key_Escape);
        // The deletion is left to the event loop after the close, so the check has to wait for it.
        QTRY_VERIFY(!alive);
    }
};

// The class with Q_OBJECT is declared in this source, so the generated moc code is included below
// it; without that the program does not link.
QTEST_MAIN(TestEmployeeScreen)
#include "tst_employeescreen.moc"
