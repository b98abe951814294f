/*
 * Runs four pieces of screen work with a rights check that refuses every question, and expects
 * each piece to ask for its own module and action and then not go through. The data rows pair a
 * work name with the module and action it must ask about. The test body installs the check, picks
 * the work by that name, removes the check and then compares what was asked.
 */
#include "exams/Screens.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/ui/ScreenRegistry.h"
#include "security/FrmRoleManager.h"
#include "security/frmSetupUser.h"

#include <QtTest>

using namespace telvo;

// The screens ask their rights one way, the program's rights question: a
// check installed in its place hears each question, and its refusal stops the
// work before anything is shown or written.
class TestRightsQuestion : public QObject {
    Q_OBJECT
private slots:
    void screensAskTheOneQuestion_data() {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("action");
        QTest::newRow("the role manager's save") << "roles"
                                                 << "USER RIGHTS" << int(rights::Add);
        QTest::newRow("the user master's save") << "user save"
                                                << "USER MASTER" << int(rights::Add);
        QTest::newRow("the user master's delete") << "user delete"
                                                  << "USER MASTER" << int(rights::Delete);
        QTest::newRow("the annual marks report") << "marks report"
                                                 << "EXAM/TEST RESULT" << int(rights::Print);
    }
    void screensAskTheOneQuestion() {
        QFETCH(QString, work);
        QFETCH(QString, module);
        QFETCH(int, action);
        test::TestDb tdb;
        ScriptedMessagesGuard msgs;
        QList<QPair<QString, int>> asked;
        // Answers false to everything and notes each pair, so "user save" must leave {"USER
        // MASTER", int(rights::Add)} in the list.
        rights::install([&asked](const QString& m, int a) {
            asked.append({m, a});
            return false;
        });
        // Starts as true, so the last check passes only if the chosen branch has set it to false.
        bool done = true;
        if (work == QLatin1String("roles")) {
            security::FrmRoleManager f;
            done = f.saveChanges();
        } else if (work == QLatin1String("user save")) {
            security::frmSetupUser f;
            f.onAdd();
            done = f.onSave();
        } else if (work == QLatin1String("user delete")) {
            // Nothing is chosen first, so this row passes only if the question is asked even
            // without a user picked.
            security::frmSetupUser f;
            done = f.onDelete();
        } else {
            exams::registerScreens();
            QVERIFY(ui::ScreenRegistry::instance().open(QStringLiteral("rptStudentMarksAnnual"), nullptr));
            done =
                !QApplication::topLevelWidgets().isEmpty() &&
                std::any_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                            [](QWidget* w) { return w->isVisible(); });
        }
        // Removed before the two verdicts, because a failing QVERIFY2 returns at once and the
        // check refers to the local list.
        rights::uninstall();
        // Other questions may be asked as well; one exact match of module and action is enough.
        QVERIFY2(asked.contains({module, action}), qPrintable(work));
        QVERIFY(!done);
    }
};

QTEST_MAIN(TestRightsQuestion)
#include "tst_rightsquestion.moc"
