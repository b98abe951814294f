/*
 * Drives the master screens through their buttons and boxes, then checks the result both on the
 * screen and in the table rows beneath it. An entry is made by clickAdd() to begin, filling the
 * fields, and clickAdd() again to save. To change a record, chooseEntry() with its key and then
 * onEdit() must come before that saving click. row() reads the stored columns straight from the
 * database, while listTexts() and comboTexts() read what the screen offers. The tests share one
 * fixture, built anew around each test function and data row, so expected keys count from a fresh
 * database and no test may rely on another's entries.
 */
#include "MastersFixture.h"
#include "masters/frmSemester.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::test;
using State = ui::MasterScreen::State;

// Entries added, found again in the list and changed, on the class, section,
// session, city, area and checklist masters.
class TestMasterRoundTrips : public QObject {
    Q_OBJECT
    MastersFixture fx;

    // Keeps the order of the screen, so comparing the result checks the sorting as well as the
    // contents.
    static QStringList listTexts(const ui::MasterScreen& s) {
        QStringList out;
        for (int i = 0; i < s.existingList()->count(); ++i)
            out << s.existingList()->entryText(i);
        return out;
    }
    static QStringList comboTexts(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Binds key to :k, so the statement must name that placeholder, and returns the first columns
    // values of the first record. An empty list means that no record has the key, which is how a
    // deletion is checked. A caller may ask for fewer columns than the statement selects, but not
    // for more.
    static QVariantList row(const QString& sql, qint64 key, int columns) {
        db::SqlQuery q(sql);
        q.bind(QStringLiteral(":k"), key).exec();
        QVariantList out;
        if (q.next())
            for (int i = 0; i < columns; ++i)
                out << q.value(i);
        return out;
    }

private slots:
    // QtTest calls init() before and cleanup() after each test function, and for each data row,
    // also when a check has failed. The screens are local to the tests, so they are destroyed
    // before cleanup() takes the database away.
    void init() { fx.start(); }
    void cleanup() { fx.stop(); }

    void classRoundTrip() {
        // Inserted before the screen opens, so that the first load already has a foreign class to
        // leave out. Its key 7 also decides the key expected for the class added below.
        fx.run("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID, COURSE_CATEGORY_ID) "
               "VALUES (7, 'OTHER FIRM', 2, 1)");
        auto s = fx.open(QStringLiteral("frmCourseMaster"));
        QCOMPARE(s->windowTitle(), QStringLiteral("Class Master..."));
        // The current firm alone, as board and in the list.
        QCOMPARE(comboTexts(s->comboField(QStringLiteral("cboUniversity"))), QStringList{"BOARD ONE"});
        QCOMPARE(listTexts(*s), QStringList{"AAA - FIRST"});
        QCOMPARE(s->button(0)->text(), QStringLiteral("Add"));

        // The same button begins an entry and saves it; its caption tells which of the two the
        // next click does.
        s->clickAdd();
        QCOMPARE(s->button(0)->text(), QStringLiteral("&Save"));
        setCombo(*s, QStringLiteral("cboUniversity"), QStringLiteral("BOARD ONE"));
        // The leading blank is deliberate: the code is stored exactly as typed, while the name
        // below loses its outer blanks, is put in capitals and keeps the three blanks inside.
        s->textField(QStringLiteral("txtCourseCode"))->setText(QStringLiteral(" c2"));
        s->textField(QStringLiteral("txtCourseName"))->setText(QStringLiteral("  second   class "));
        s->comboField(QStringLiteral("cboCategory"))
            ->setEditText(QStringLiteral("GENERAL")); // typed, equal to an entry
        // Amounts are stored as whole hundredths: 1500.50 becomes 150050, and 12.5% in the next
        // field becomes 1250, its percent sign dropped.
        s->textField(QStringLiteral("txtFee"))->setText(QStringLiteral("1500.50"));
        s->textField(QStringLiteral("txtDiscount"))->setText(QStringLiteral("12.5%"));
        s->clickAdd();
        QCOMPARE(s->state(), State::Idle);
        const QString sql =
            QStringLiteral("SELECT COURSE_NAME, COURSE_CODE, UNIVERSITY_ID, COURSE_CATEGORY_ID, "
                           "COURSE_FEE1, COURSE_DISC_PER1 FROM COURSE_MASTER WHERE COURSE_ID = :k");
        // The greatest key of all firms plus 1.
        QCOMPARE(row(sql, 8, 6), (QVariantList{"SECOND   CLASS", " c2", 1, 1, 150050, 1250}));
        QCOMPARE(listTexts(*s), (QStringList{"AAA - FIRST", "AAA - SECOND   CLASS"}));

        // The argument is the record's key, not a place in the list, which has just two entries
        // here.
        QVERIFY(s->chooseEntry(8));
        QCOMPARE(s->fieldText(QStringLiteral("txtCourseName")), QStringLiteral("SECOND   CLASS"));
        QCOMPARE(s->fieldText(QStringLiteral("cboUniversity")), QStringLiteral("BOARD ONE"));
        QCOMPARE(s->fieldText(QStringLiteral("cboCategory")), QStringLiteral("GENERAL"));
        // Shown again from the stored hundredths, so the typed ending zero is gone: 150050 gives
        // 1500.5.
        QCOMPARE(s->fieldText(QStringLiteral("txtFee")), QStringLiteral("1500.5"));
        QCOMPARE(s->fieldText(QStringLiteral("txtDiscount")), QStringLiteral("12.5"));
        // Without onEdit() the next clickAdd() would not be the save of a change. The record keeps
        // its key, so the new name is looked for under 8 again.
        QVERIFY(s->onEdit());
        s->textField(QStringLiteral("txtCourseName"))->setText(QStringLiteral("second"));
        s->clickAdd();
        QCOMPARE(row(sql, 8, 1), QVariantList{"SECOND"});

        // Add after a class was shown keeps its fee and discount, empties the rest.
        QVERIFY(s->chooseEntry(8));
        s->clickAdd();
        QCOMPARE(s->fieldText(QStringLiteral("txtCourseName")), QString());
        QCOMPARE(s->fieldText(QStringLiteral("cboCategory")), QString());
        QCOMPARE(s->fieldText(QStringLiteral("txtFee")), QStringLiteral("1500.5"));
        // While an entry is being added, this click gives it up and leaves the screen open and
        // idle.
        s->clickClose();
        QCOMPARE(s->state(), State::Idle);
        QCOMPARE(s->button(3)->text(), QStringLiteral("Close"));
    }

    void sectionNextSection() {
        auto s = fx.open(QStringLiteral("frmSemester"));
        QCOMPARE(s->windowTitle(), QStringLiteral("Section Master..."));
        // This field is a drop-down list in spite of its prefix, so it is reached through
        // comboField().
        QCOMPARE(comboTexts(s->comboField(QStringLiteral("txtSemYear"))), masters::frmSemester::codes(true));
        // Fixes the number of codes as well; the comparison above would also pass if both lists
        // were empty.
        QCOMPARE(masters::frmSemester::codes(true).size(), 11);
        const QString sql =
            QStringLiteral("SELECT COURSE_ID, SEMESTER_NAME, SEMESTER_CODE, NEXT_SEMESTER_ID, "
                           "NEXT_SEMESTER_NAME FROM SEMESTER_MASTER WHERE SEMESTER_ID = :k");

        // The first section, without a next one: 1 and no name are stored.
        s->clickAdd();
        setCombo(*s, QStringLiteral("cboCourse"), QStringLiteral("AAA - FIRST"));
        s->textField(QStringLiteral("txtSemesterName"))->setText(QStringLiteral(" a "));
        // The code is stored in capitals, as SECTION B, though the list shows it in mixed case.
        // Reading it back must therefore find the entry without regard to case.
        setCombo(*s, QStringLiteral("txtSemYear"), QStringLiteral("Section B"));
        s->clickAdd();
        QCOMPARE(row(sql, 1, 5), (QVariantList{1, "A", "SECTION B", 1, ""}));

        // A section saved here can be named as the next one at once.
        QCOMPARE(comboTexts(s->comboField(QStringLiteral("cboNextSem"))), QStringList{"AAA - FIRST - A"});
        s->clickAdd();
        setCombo(*s, QStringLiteral("cboCourse"), QStringLiteral("AAA - FIRST"));
        s->textField(QStringLiteral("txtSemesterName"))->setText(QStringLiteral("b"));
        setCombo(*s, QStringLiteral("txtSemYear"), QStringLiteral("Section C"));
        // Section A has key 1, the same number that is stored when no next section is chosen. The
        // stored name is what tells the two cases apart, so both columns are compared.
        setCombo(*s, QStringLiteral("cboNextSem"), QStringLiteral("AAA - FIRST - A"));
        s->clickAdd();
        QCOMPARE(row(sql, 2, 5), (QVariantList{1, "B", "SECTION C", 1, "AAA - FIRST - A"}));

        // The first section moves on to the second; the stored code shows as its entry.
        QVERIFY(s->chooseEntry(1));
        QCOMPARE(s->fieldText(QStringLiteral("txtSemYear")), QStringLiteral("Section B"));
        QVERIFY(s->onEdit());
        // Section B was saved with key 2, so the first section's next key changes from 1 to 2 and
        // the stored name changes with it.
        setCombo(*s, QStringLiteral("cboNextSem"), QStringLiteral("AAA - FIRST - B"));
        s->clickAdd();
        QCOMPARE(row(sql, 1, 5), (QVariantList{1, "A", "SECTION B", 2, "AAA - FIRST - B"}));
        QVERIFY(s->chooseEntry(1));
        QCOMPARE(s->fieldText(QStringLiteral("cboNextSem")), QStringLiteral("AAA - FIRST - B"));

        // A section may be its own next one.
        QVERIFY(s->chooseEntry(2));
        QVERIFY(s->onEdit());
        setCombo(*s, QStringLiteral("cboNextSem"), QStringLiteral("AAA - FIRST - B"));
        s->clickAdd();
        // Column 3, counted from 0, is the next section's key. value() gives an invalid QVariant
        // if the record is not found, so the comparison then fails instead of reading past the
        // end.
        QCOMPARE(row(sql, 2, 4).value(3), QVariant(2));

        // Another firm's sections are not listed; a deleted section cannot be named any more.
        fx.run(
            "INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) VALUES (9, 'ELSEWHERE', 2)");
        fx.run("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME) VALUES (9, 9, 'Z')");
        // The rows above went into the tables behind the screen's back, so the list must be read
        // again before it can prove that they are left out.
        s->reloadList();
        QCOMPARE(listTexts(*s), (QStringList{"AAA - FIRST - A", "AAA - FIRST - B"}));
        QVERIFY(s->chooseEntry(1));
        QVERIFY(s->onDelete());
        // The box is refreshed by the deletion itself; no reloadList() is called in between.
        QCOMPARE(comboTexts(s->comboField(QStringLiteral("cboNextSem"))), QStringList{"AAA - FIRST - B"});
    }

    void sessionRoundTrip() {
        auto s = fx.open(QStringLiteral("frmSessionMaster"));
        QCOMPARE(s->comboField(QStringLiteral("cboFyr"))->itemText(0), QStringLiteral("2050-2051"));
        s->clickAdd();
        s->textField(QStringLiteral("txtSessionName"))->setText(QStringLiteral("  twenty five "));
        // setCombo() selects by exact text. A text that is not in the list gives index -1 and so
        // clears the choice, which then shows up in the stored row.
        setCombo(*s, QStringLiteral("cboFyr"), QStringLiteral("2024-2025"));
        s->clickAdd();
        // The click above saved the first session; this one begins the second.
        s->clickAdd();
        // Chosen to sort before TWENTY FIVE, so that a list ordered by name would fail the order
        // check below.
        s->textField(QStringLiteral("txtSessionName"))->setText(QStringLiteral("alpha"));
        s->clickAdd(); // keeps the year last shown
        const QString sql =
            QStringLiteral("SELECT SESSION_NAME, SESSION_FYR FROM SESSION_MASTER WHERE SESSION_ID = :k");
        QCOMPARE(row(sql, 1, 2), (QVariantList{"TWENTY FIVE", "2024-2025"}));
        QCOMPARE(row(sql, 2, 2), (QVariantList{"ALPHA", "2024-2025"}));
        // In the order the sessions were first saved.
        QCOMPARE(listTexts(*s), (QStringList{"TWENTY FIVE", "ALPHA"}));

        QVERIFY(s->chooseEntry(1));
        QCOMPARE(s->fieldText(QStringLiteral("txtSessionName")), QStringLiteral("TWENTY FIVE"));
        QVERIFY(s->onEdit());
        setCombo(*s, QStringLiteral("cboFyr"), QStringLiteral("2025-2026"));
        s->clickAdd();
        QCOMPARE(row(sql, 1, 2), (QVariantList{"TWENTY FIVE", "2025-2026"}));
        QVERIFY(s->chooseEntry(1));
        QCOMPARE(s->fieldText(QStringLiteral("cboFyr")), QStringLiteral("2025-2026"));

        // The greatest key deleted, the next session gets a new one: a key is never given twice.
        QVERIFY(s->chooseEntry(2));
        QVERIFY(s->onDelete());
        // The greatest key left is now 1, so taking the greatest key plus 1 would hand out 2
        // again. The new session must get 3, and key 2 must stay without a record.
        s->clickAdd();
        s->textField(QStringLiteral("txtSessionName"))->setText(QStringLiteral("beta"));
        s->clickAdd();
        QCOMPARE(row(sql, 2, 1), QVariantList{});
        QCOMPARE(row(sql, 3, 1), QVariantList{"BETA"});
    }

    void cityRoundTrip() {
        // The state must exist before the screen opens, so that its list of states can offer it.
        fx.run("INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (2, 'KERALA')");
        auto s = fx.open(QStringLiteral("frmCityMaster"));
        s->clickAdd();
        // The pointer is kept for the whole test, which relies on the screen using the same box
        // through saving, cancelling and editing.
        QLineEdit* name = s->textField(QStringLiteral("txtCityName"));
        setCombo(*s, QStringLiteral("cboState"), QStringLiteral("KERALA"));
        name->setText(QStringLiteral(" new  delhi "));
        s->clickAdd();
        const QString sql = QStringLiteral("SELECT CITY_NAME, STATE_ID FROM CITY_MASTER WHERE CITY_ID = :k");
        QCOMPARE(row(sql, 3, 2), (QVariantList{"NEW  DELHI", 2}));
        QVERIFY(listTexts(*s).contains(QStringLiteral("NEW  DELHI")));

        // A new city starts with the state of the city last shown.
        QVERIFY(s->chooseEntry(3));
        QCOMPARE(s->fieldText(QStringLiteral("cboState")), QStringLiteral("KERALA"));
        s->clickAdd();
        QCOMPARE(s->fieldText(QStringLiteral("cboState")), QStringLiteral("KERALA"));
        // Drops the entry just begun, so that the change below starts from an idle screen.
        s->clickClose();

        QVERIFY(s->chooseEntry(3));
        QVERIFY(s->onEdit());
        // This state is not inserted here; it comes with the fresh database under key 1.
        setCombo(*s, QStringLiteral("cboState"), QStringLiteral("NOT SPECIFIED"));
        name->setText(QStringLiteral("delhi"));
        s->clickAdd();
        QCOMPARE(row(sql, 3, 2), (QVariantList{"DELHI", 1}));
        // The fixture records each rights question as module and action, and refuses none here, so
        // this proves that the screen asked before or while working.
        QVERIFY(fx.asked.contains(qMakePair(QStringLiteral("CITY MASTER"), 2)));
    }

    void areaAndChecklistNumbers() {
        auto area = fx.open(QStringLiteral("frmAreaMaster"));
        area->clickAdd();
        area->textField(QStringLiteral("txtAreaName"))->setText(QStringLiteral(" civil lines "));
        // The distance is stored as a real number, 12.5, whereas the charge below is stored in
        // hundredths, 150.75 as 15075.
        area->textField(QStringLiteral("txtDistance"))->setText(QStringLiteral("12.50"));
        area->textField(QStringLiteral("txtCharge"))->setText(QStringLiteral("150.75"));
        area->clickAdd();
        QCOMPARE(
            row(QStringLiteral("SELECT AREA_NAME, AREA_DISTANCE, AREA_CHARGE1, AREA_DETAIL FROM AREA_MASTER "
                               "WHERE AREA_ID = :k"),
                2, 4),
            (QVariantList{"CIVIL LINES", 12.5, 15075, ""}));
        QVERIFY(area->chooseEntry(2));
        QCOMPARE(area->fieldText(QStringLiteral("txtDistance")), QStringLiteral("12.5"));
        QCOMPARE(area->fieldText(QStringLiteral("txtCharge")), QStringLiteral("150.75"));
        // Only digits, the full stop and blanks can be typed into the numbers.
        QVERIFY(area->textField(QStringLiteral("txtCharge"))->validator());

        // Empties the table before the screen opens, so that the entry added below is the sole one
        // and gets key 1.
        fx.run("DELETE FROM CHECKLIST");
        auto list = fx.open(QStringLiteral("frmCheckList"));
        list->clickAdd();
        // Stored as the number 7, so the zeros in front are not shown when the entry is chosen
        // again.
        list->textField(QStringLiteral("txtSerial"))->setText(QStringLiteral("007"));
        list->textField(QStringLiteral("txtDocument"))->setText(QStringLiteral(" birth certificate "));
        // This choice and the status are stored as the list shows them, without the capitals given
        // to the document's name.
        setCombo(*list, QStringLiteral("cboMendatory"), QStringLiteral("Yes"));
        setCombo(*list, QStringLiteral("cboStatus"), QStringLiteral("Active"));
        list->clickAdd();
        QCOMPARE(row(QStringLiteral("SELECT CLST_SNO, CLST_NAME, REQUIRED, CLST_STATUS FROM CHECKLIST "
                                    "WHERE CLST_ID = :k"),
                     1, 4),
                 (QVariantList{7, "BIRTH CERTIFICATE", "Yes", "Active"}));
        QVERIFY(list->chooseEntry(1));
        QCOMPARE(list->fieldText(QStringLiteral("txtSerial")), QStringLiteral("7"));
        QCOMPARE(list->fieldText(QStringLiteral("cboStatus")), QStringLiteral("Active"));
    }
    // Leaving the name tidies it (proper case here); Esc cancels while adding
    // and closes the screen when idle.
    void leavingAndEsc() {
        auto s = fx.open(QStringLiteral("frmCityMaster"));
        // Key presses and focus changes need an active window, so the test waits for it before
        // typing.
        QApplication::setActiveWindow(s.get());
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        s->clickAdd();
        QLineEdit* name = s->textField(QStringLiteral("txtCityName"));
        name->setFocus();
        // Real key presses are sent instead of setText(), because the tidying happens when the
        // focus leaves the box.
        QTest::keyClicks(name, QStringLiteral("  old town "));
        QTest::keyClick(name, Qt::Key_Return); // Enter moves on, as Tab
        QCOMPARE(QApplication::focusWidget(), s->field(QStringLiteral("cboState")));
        QCOMPARE(name->text(), QStringLiteral("Old Town"));
        QTest::keyClick(s.get(), Qt::Key_Escape);
        QCOMPARE(s->state(), State::Idle);
        QVERIFY(s->isVisible());
        // Closing hides the screen but must not delete it: isVisible() is read afterwards and the
        // unique_ptr still owns it.
        QTest::keyClick(s.get(), Qt::Key_Escape);
        QVERIFY(!s->isVisible());
        // The name is sought in capitals, the form in which this screen saves it, not as the box
        // showed it.
        QCOMPARE(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM CITY_MASTER WHERE CITY_NAME = 'OLD TOWN'"))
                     .toInt(),
                 0);
    }

    // A number field never stores a text that is no number (as 0) nor a
    // negative amount or percentage: the save is refused with a plain message
    // naming the field, the focus on it, and nothing is written.
    void numberFieldsRefused_data() {
        // The column names must match the QFETCH names in numberFieldsRefused(), and the message
        // must match in full, including the field's label.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters as a fee") << "txtFee"
                                          << "abc"
                                          << "Class Fee must be a number: \"abc\" is not.";
        // A readable number that is below zero, so its message differs from the one for a lone
        // sign, which is no number at all.
        QTest::newRow("negative discount") << "txtDiscount"
                                           << "-5"
                                           << "Max Discount cannot be negative.";
        QTest::newRow("a sign alone") << "txtDiscount"
                                      << "-"
                                      << "Max Discount must be a number: \"-\" is not.";
    }
    void numberFieldsRefused() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto s = fx.open(QStringLiteral("frmCourseMaster"));
        s->show();
        // Counted before the entry begins, to be compared after the refused save.
        const auto before = fx.scalar(QStringLiteral("SELECT COUNT(*) FROM COURSE_MASTER")).toLongLong();
        s->clickAdd();
        // The name, code, board and category get acceptable values, so that the refusal can come
        // from the number under test.
        setCombo(*s, QStringLiteral("cboUniversity"), QStringLiteral("BOARD ONE"));
        s->textField(QStringLiteral("txtCourseCode"))->setText(QStringLiteral("N1"));
        s->textField(QStringLiteral("txtCourseName"))->setText(QStringLiteral("NEW CLASS"));
        s->comboField(QStringLiteral("cboCategory"))->setEditText(QStringLiteral("GENERAL"));
        // setText() is not held back by a validator, so even letters reach the check made on
        // saving.
        s->textField(field)->setText(typed);
        s->clickAdd();
        // Ends the test here if no message was shown, before the lines below dereference it.
        QVERIFY(fx.shown().last());
        QCOMPARE(fx.shown().last()->text, message);
        QCOMPARE(fx.shown().last()->title, s->windowTitle());
        // The entry stays open after a refusal, so the typed values can be corrected and saved
        // again.
        QCOMPARE(s->state(), State::Adding);
        // Asks the screen for its own focus child, which does not depend on the window being
        // active, unlike QApplication::focusWidget().
        QCOMPARE(s->focusWidget(), s->textField(field));
        QCOMPARE(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM COURSE_MASTER")).toLongLong(), before);
    }
};

// Supplies main() with the application object that widgets need. The class with Q_OBJECT is
// declared in a .cpp file, so the generated .moc must be included after it.
QTEST_MAIN(TestMasterRoundTrips)
#include "tst_masterroundtrips.moc"
