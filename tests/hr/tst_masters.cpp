#include "HrFixture.h"
#include "fixtures/Shots.h"
#include "hr/EmployeeStore.h"
#include "hr/HrMasters.h"
#include "platform/core/Settings.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>
#include <functional>

using namespace telvo;
using namespace telvo::test::hr;
using Icon = MessageService::Icon;

// The designation, department and recruitment-type masters on the shared
// master screen, driven as the user drives them.
class TestHrMasters : public QObject {
    Q_OBJECT
    HrFixture fx;

    using Make = std::function<ui::MasterScreen*()>;
    static Make maker(const QString& which) {
        if (which == QLatin1String("designation"))
            return [] { return new telvo::hr::frmDesignationMaster(); };
        if (which == QLatin1String("department"))
            return [] { return new telvo::hr::frmEmpGroupMaster(); };
        return [] { return new telvo::hr::frmRecruitementMaster(); };
    }
    static void type(ui::MasterScreen& s, const QString& field, const QString& text) {
        QLineEdit* e = s.textField(field);
        QVERIFY2(e, qPrintable(field));
        e->setText(text);
    }
    static QStringList listTexts(ui::MasterScreen& s) {
        QStringList out;
        for (int i = 0; i < s.existingList()->count(); ++i)
            out << s.existingList()->entryText(i);
        return out;
    }

    void masterColumns() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("nameColumn");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("emptyMessage");
        QTest::newRow("designation") << "designation"
                                     << "DESIGNATION_MASTER"
                                     << "DESIG_ID"
                                     << "txtTYPEName"
                                     << "DESIG_NAME"
                                     << "DESIGNATION MASTER"
                                     << "Please Enter DESIG_NAME";
        QTest::newRow("department") << "department"
                                    << "EMPLOYEE_GROUP_MASTER"
                                    << "EMP_GROUP_ID"
                                    << "txtGroupName"
                                    << "EMP_GROUP_NAME"
                                    << "EMPLOYEE GROUP MASTER"
                                    << "Please Enter Department/Group Name";
        QTest::newRow("recruitment") << "recruitment"
                                     << "RECRUITMENT_MASTER"
                                     << "RECR_ID"
                                     << "txtAccountName"
                                     << "RECRUITEMENT_TYPE"
                                     << "RECRUITEMENT TYPE MASTER"
                                     << "Please Enter Recruitment Type";
    }

private slots:
    void init() { fx.start(); }
    void cleanup() { fx.stop(); }

    // First key 1 in an empty table, the name trimmed and upper-cased,
    // duplicates allowed, rights add (and edit when renaming), an empty name
    // refused with its message, renaming keeps the key.
    void addRenameAndRefuse_data() { masterColumns(); }
    void addRenameAndRefuse() {
        QFETCH(QString, which);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, nameField);
        QFETCH(QString, nameColumn);
        QFETCH(QString, module);
        QFETCH(QString, emptyMessage);
        run(QStringLiteral("DELETE FROM ") + table);
        std::unique_ptr<ui::MasterScreen> s(maker(which)());

        s->clickAdd();
        type(*s, nameField, QStringLiteral("   "));
        s->clickAdd();
        QCOMPARE(fx.shown().last()->text, emptyMessage);
        QCOMPARE(fx.shown().last()->title, QStringLiteral("SYS Error 1005"));
        QCOMPARE(count(table), 0);
        QCOMPARE(s->state(), ui::MasterScreen::State::Adding);

        type(*s, nameField, QStringLiteral("  senior lecturer "));
        s->clickAdd();
        QCOMPARE(s->state(), ui::MasterScreen::State::Idle);
        QCOMPARE(
            value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1").arg(nameColumn, table, key)).toString(),
            QStringLiteral("SENIOR LECTURER"));
        s->clickAdd();
        type(*s, nameField, QStringLiteral("senior lecturer"));
        s->clickAdd();
        QCOMPARE(count(table, nameColumn + QStringLiteral(" = 'SENIOR LECTURER'")), 2);
        QCOMPARE(value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)).toInt(), 2);
        if (which == QLatin1String("department"))
            QCOMPARE(
                value(QStringLiteral("SELECT EMP_GROUP FROM EMPLOYEE_GROUP_MASTER WHERE EMP_GROUP_ID = 2"))
                    .toString(),
                QStringLiteral("SENIOR LECTURER"));

        fx.asked.clear();
        QVERIFY(s->chooseEntry(1));
        s->clickEdit();
        type(*s, nameField, QStringLiteral("reader"));
        s->clickAdd();
        QCOMPARE(fx.asked, (QList<QPair<QString, int>>{{module, 1}, {module, 2}}));
        QCOMPARE(
            value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1").arg(nameColumn, table, key)).toString(),
            QStringLiteral("READER"));
        QCOMPARE(count(table), 2);
    }

    // A master still named by an employee is not deleted: "Shared Information
    // Must not be Deleted" titled "SYS Error 1003"; an unused one goes after
    // "Yes"; "No" keeps it.
    void deleteInUseRefused_data() { masterColumns(); }
    void deleteInUseRefused() {
        QFETCH(QString, which);
        QFETCH(QString, table);
        QFETCH(QString, key);
        telvo::hr::EmployeeStore store;
        store.add(sampleRecord()); // teacher, academic, permanent: key 1 of each master
        std::unique_ptr<ui::MasterScreen> s(maker(which)());
        QVERIFY(s->chooseEntry(1));
        s->clickDelete();
        QCOMPARE(fx.shown().last()->text, QStringLiteral("Shared Information Must not be Deleted"));
        QCOMPARE(fx.shown().last()->title, QStringLiteral("SYS Error 1003"));
        QCOMPARE(count(table, key + QStringLiteral(" = 1")), 1);
        if (which == QLatin1String("recruitment")) {
            QFile log(dataFile(QStringLiteral("catcherr.txt")));
            QVERIFY(log.open(QIODevice::ReadOnly));
            QVERIFY(log.readAll().contains("Error Prompt="));
        }

        QVERIFY(s->chooseEntry(2));
        fx.shown().answers = {MessageService::Answer::No};
        s->clickDelete();
        QCOMPARE(count(table, key + QStringLiteral(" = 2")), 1);
        QVERIFY(s->chooseEntry(2));
        s->clickDelete();
        QCOMPARE(count(table, key + QStringLiteral(" = 2")), 0);
    }

    // A save the database refuses is reported, leaves nothing written and the
    // entry open; the next good save writes only its own row.
    void failedSaveLeavesNothingPending() {
        ddl(QStringLiteral("CREATE UNIQUE INDEX UX_TEST_DESIG ON DESIGNATION_MASTER (DESIG_NAME)"));
        telvo::hr::frmDesignationMaster s;
        s.clickAdd();
        type(s, QStringLiteral("txtTYPEName"), QStringLiteral("teacher"));
        s.clickAdd();
        QCOMPARE(fx.shown().last()->title, QStringLiteral("Error Prompt"));
        QCOMPARE(fx.shown().last()->icon, Icon::Critical);
        QCOMPARE(s.state(), ui::MasterScreen::State::Adding);
        QCOMPARE(count(QStringLiteral("DESIGNATION_MASTER")), 2);
        type(s, QStringLiteral("txtTYPEName"), QStringLiteral("principal"));
        s.clickAdd();
        QCOMPARE(s.state(), ui::MasterScreen::State::Idle);
        QCOMPARE(count(QStringLiteral("DESIGNATION_MASTER")), 3);
        QCOMPARE(count(QStringLiteral("DESIGNATION_MASTER"), QStringLiteral("DESIG_NAME = 'TEACHER'")), 1);
    }

    // The percentages: the leading number in hundredths ("1:5" is 1, "" is 0,
    // "12.50" is 12.5); the code field shows the key and is never written;
    // the list is by name at opening and by key after a save.
    void recruitmentPercentagesAndOrder() {
        telvo::hr::frmRecruitementMaster s;
        QCOMPARE(listTexts(s), (QStringList{QStringLiteral("CONTRACT"), QStringLiteral("PERMANENT")}));
        QVERIFY(s.textField(QStringLiteral("txtAccountCode"))->isReadOnly());
        s.clickAdd();
        type(s, QStringLiteral("txtAccountName"), QStringLiteral("ad hoc"));
        type(s, QStringLiteral("txtHraPer"), QStringLiteral("1:5"));
        type(s, QStringLiteral("txtConvPer"), QString());
        s.clickAdd();
        QCOMPARE(
            value(QStringLiteral("SELECT HRA_PER FROM RECRUITMENT_MASTER WHERE RECR_ID = 3")).toLongLong(),
            100);
        QCOMPARE(
            value(QStringLiteral("SELECT CONV_PER FROM RECRUITMENT_MASTER WHERE RECR_ID = 3")).toLongLong(),
            0);
        QCOMPARE(listTexts(s), (QStringList{QStringLiteral("PERMANENT"), QStringLiteral("CONTRACT"),
                                            QStringLiteral("AD HOC")}));

        QVERIFY(s.chooseEntry(1));
        QCOMPARE(s.textField(QStringLiteral("txtAccountCode"))->text(), QStringLiteral("1"));
        QCOMPARE(s.textField(QStringLiteral("txtHraPer"))->text(), QStringLiteral("12.5"));
        QCOMPARE(s.textField(QStringLiteral("txtConvPer"))->text(), QStringLiteral("5"));
        s.clickEdit();
        type(s, QStringLiteral("txtAccountCode"), QStringLiteral("99"));
        type(s, QStringLiteral("txtHraPer"), QStringLiteral("12.50"));
        s.clickAdd();
        QCOMPARE(count(QStringLiteral("RECRUITMENT_MASTER"), QStringLiteral("RECR_ID = 99")), 0);
        QCOMPARE(
            value(QStringLiteral("SELECT HRA_PER FROM RECRUITMENT_MASTER WHERE RECR_ID = 1")).toLongLong(),
            1250);
    }

    // The code box only shows: it looks so, and what is typed after a click
    // on it goes nowhere, not into the name typed before; Tab from the name
    // passes it over.
    void recruitmentCodeTakesNoTyping() {
        telvo::hr::frmRecruitementMaster s;
        s.show();
        QApplication::setActiveWindow(&s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        s.clickAdd();
        QLineEdit* code = s.textField(QStringLiteral("txtAccountCode"));
        QLineEdit* name = s.textField(QStringLiteral("txtAccountName"));
        QVERIFY(code->palette().color(QPalette::Base) != QColor(Qt::white));
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClicks(name, QStringLiteral("permanent staff"));
        QTest::mouseClick(code, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), code);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("PERM"));
        QCOMPARE(code->text(), QString());
        QCOMPARE(name->text(), QStringLiteral("PERMANENT STAFF"));
        test::screenShot(s, "recruitment-code-typed", QSize(520, 420));
        QTest::mouseClick(name, Qt::LeftButton);
        QVERIFY(code->palette().color(QPalette::Base) != QColor(Qt::white));
        QTest::keyClick(name, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != code);
        s.clickAdd();
        QCOMPARE(value(QStringLiteral("SELECT RECRUITEMENT_TYPE FROM RECRUITMENT_MASTER WHERE RECR_ID = 3"))
                     .toString(),
                 QStringLiteral("PERMANENT STAFF"));
    }

    // Enter in the recruitment-type list steps to the next entry and shows it,
    // from the edit line and from the list alike; on the last it stays. The
    // other masters keep Enter for choosing the entry typed.
    void recruitmentEnterStepsDown() {
        telvo::hr::frmRecruitementMaster s;
        ui::EntryList* list = s.existingList();
        QCOMPARE(list->count(), 2);
        QTest::keyClick(list->editLine(), Qt::Key_Return); // nothing chosen: the first
        QCOMPARE(list->chosenRow(), 0);
        QCOMPARE(s.textField(QStringLiteral("txtAccountName"))->text(), QStringLiteral("CONTRACT"));
        QTest::keyClick(list->listView(), Qt::Key_Return);
        QCOMPARE(list->chosenRow(), 1);
        QCOMPARE(list->text(), QStringLiteral("PERMANENT"));
        QCOMPARE(s.textField(QStringLiteral("txtAccountName"))->text(), QStringLiteral("PERMANENT"));
        QCOMPARE(s.textField(QStringLiteral("txtHraPer"))->text(), QStringLiteral("12.5"));
        QTest::keyClick(list->editLine(), Qt::Key_Return);
        QCOMPARE(list->chosenRow(), 1);

        telvo::hr::frmDesignationMaster d;
        d.existingList()->editLine()->setText(QStringLiteral("teacher"));
        QTest::keyClick(d.existingList()->editLine(), Qt::Key_Return);
        QCOMPARE(d.existingList()->text(), QStringLiteral("TEACHER"));
        QTest::keyClick(d.existingList()->editLine(), Qt::Key_Return);
        QCOMPARE(d.existingList()->text(), QStringLiteral("TEACHER"));
    }

    // Edit with the list typed over (nothing picked): the recruitment master's
    // own message, nothing written.
    void recruitmentEditWithoutPick() {
        telvo::hr::frmRecruitementMaster s;
        QVERIFY(s.chooseEntry(2));
        s.clickEdit();
        s.existingList()->setText(QStringLiteral("typed"));
        type(s, QStringLiteral("txtAccountName"), QStringLiteral("changed"));
        s.clickAdd();
        QCOMPARE(fx.shown().last()->text, QStringLiteral("No work saved due to Improper selection..."));
        QCOMPARE(count(QStringLiteral("RECRUITMENT_MASTER"), QStringLiteral("RECRUITEMENT_TYPE = 'CHANGED'")),
                 0);
    }
};

QTEST_MAIN(TestHrMasters)
#include "tst_masters.moc"
