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

    // An empty name is listed first, as every list orders its empty values:
    // a NULL name before the empty text (NULLS FIRST, then the key), on both
    // backends, whether the list keeps the query's order or sorts itself.
    void emptyNamesListedFirst_data() { masterColumns(); }
    void emptyNamesListedFirst() {
        QFETCH(QString, which);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, nameColumn);
        // The NULL name has the larger key, so the key order alone would list it second.
        run(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (91, NULL), (90, '')")
                .arg(table, key, nameColumn));
        std::unique_ptr<ui::MasterScreen> s(maker(which)());
        const QStringList texts = listTexts(*s);
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts.mid(0, 2), (QStringList{QString(), QString()}));
        QVERIFY(!texts[2].isEmpty() && !texts[3].isEmpty());
        if (which != QLatin1String("department")) // its list has no ORDER BY of its own
            QCOMPARE(s->existingList()->entryKey(0), 91);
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

    // A box that only shows (the recruitment code; any master's shown key,
    // first or last in its entry) looks so, Tab passes it over, and a click
    // on it puts the caret in the entry field beside it: the name typed after
    // the click is the name saved, and no check of a field left is shown, with
    // the name empty or typed. Masters with such a box, by where it stands.
    void showOnlyBoxCostsNoName_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("at"); // where the shown-key box stands: -1 as defined, else its place
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("recruitment code, first") << "recruitment" << -1 << "txtAccountCode"
                                                 << "txtAccountName"
                                                 << "RECRUITMENT_MASTER"
                                                 << "RECRUITEMENT_TYPE";
        QTest::newRow("designation, key box last") << "designation" << 1 << "txtShownKey"
                                                   << "txtTYPEName"
                                                   << "DESIGNATION_MASTER"
                                                   << "DESIG_NAME";
        QTest::newRow("department, key box first") << "department" << 0 << "txtShownKey"
                                                   << "txtGroupName"
                                                   << "EMPLOYEE_GROUP_MASTER"
                                                   << "EMP_GROUP_NAME";
    }
    void showOnlyBoxCostsNoName() {
        QFETCH(QString, which);
        QFETCH(int, at);
        QFETCH(QString, shown);
        QFETCH(QString, name);
        QFETCH(QString, table);
        QFETCH(QString, column);
        ui::MasterDefinition def = which == QLatin1String("recruitment") ? telvo::hr::recruitmentDefinition()
                                   : which == QLatin1String("designation")
                                       ? telvo::hr::designationDefinition()
                                       : telvo::hr::departmentDefinition();
        if (at >= 0) {
            ui::MasterField key;
            key.name = shown;
            key.label = QStringLiteral("Code :");
            key.store = ui::Store::AsTyped;
            key.readOnly = key.showsKey = true;
            def.fields.insert(at, key);
        }
        ui::MasterScreen s(def, nullptr, ui::MasterScreen::Loaded{});
        s.show();
        QApplication::setActiveWindow(&s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QLineEdit* box = s.textField(shown);
        QLineEdit* typed = s.textField(name);
        QVERIFY(box->isReadOnly());
        QVERIFY(!(box->focusPolicy() & Qt::TabFocus));
        QVERIFY(box->palette().color(QPalette::Base) != QColor(Qt::white));
        const size_t before = fx.shown().shown.size();
        s.clickAdd();
        // The name still empty: a click on the box checks nothing and leaves
        // the caret in the name.
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), typed);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("permanent"));
        QCOMPARE(box->text(), QString());
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" staff"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != box);
        QCOMPARE(typed->text(), QStringLiteral("PERMANENT STAFF"));
        QCOMPARE(fx.shown().shown.size(), before);
        test::screenShot(s, qPrintable(QStringLiteral("show-only-box-") + which), QSize(520, 420));
        s.clickAdd();
        QCOMPARE(fx.shown().shown.size(), before);
        QCOMPARE(count(table, column + QStringLiteral(" = 'PERMANENT STAFF'")), 1);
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
