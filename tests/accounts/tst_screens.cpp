/*
 * Drives the account screens as a user would, setting child widgets and calling the click methods,
 * and then checks messages, asked rights and stored rows. Each test builds its own TestDb before
 * anything else, because the screens and the count queries work on that database. The scripted
 * messages answer the screens' questions and the recorded rights decide whether a save goes
 * through. Locals are destroyed in reverse order, so a screen declared last is gone before the
 * guards and the database it uses.
 */
#include "BooksFixture.h"
#include "accounts/ScreenHelpers.h"
#include "accounts/Screens.h"
#include "accounts/frmGroupMaster.h"
#include "accounts/frmLedgerMaster.h"
#include "accounts/rptLedger.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportView.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/ScreenRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <set>

using namespace telvo;
using namespace telvo::accounts;
using db::SqlQuery;

namespace {

// The rights the tests grant: every (module, action) asked is recorded;
// those in `refused` are answered no.
struct Rights {
    // A vector keeps order and repeats, so tests can check the last question asked and how many
    // there were.
    std::vector<std::pair<QString, int>> asked;
    std::set<std::pair<QString, int>> refused;
    // The installed function captures this object by pointer, so the object must stay alive for as
    // long as a right may be asked.
    void install() {
        rights::install([this](const QString& m, int a) {
            asked.emplace_back(m, a);
            // Looked up at each call, so a test can add or clear refusals after install() and the
            // next save sees the change.
            return !refused.count({m, a});
        });
    }
};

// Finds a control by object name and type, at any depth below the widget. A missing control ends
// the whole test program through qFatal, so callers can use the result without a null check.
template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// A null or non-numeric result reads as 0, so an expected 0 alone does not prove that the query
// returned a number.
int count(const QString& sql) {
    return SqlQuery::scalar(sql).toInt();
}

} // namespace

class TestAccountScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A request to end the program becomes an exception carrying the exit code, so it surfaces
        // in the running test instead of ending the process.
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    }

    // Main groups are refused with their message; a new group is saved under
    // the chosen parent with the add right, and not without it.
    void groupMaster() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        Rights rights;
        rights.install();
        frmGroupMaster s;
        QVERIFY(s.chooseGroup(26));
        QCOMPARE(child<QLineEdit>(&s, "txtGroupName")->text(), QStringLiteral("FEE HEADS"));
        // The button stays enabled for a main group; the refusal comes from the click, with a
        // message.
        QVERIFY(child<QPushButton>(&s, "cmdedit")->isEnabled());
        s.clickEdit();
        QVERIFY(!s.isEntering());
        QCOMPARE(msgs->last()->text, QStringLiteral("Can't Modify & Delete Main Group"));
        QCOMPARE(msgs->last()->title, QStringLiteral("Group Master"));

        // The add button has two roles: the first click starts an entry and turns its caption into
        // Save, the next click tries to save.
        s.clickAdd();
        QVERIFY(s.isEntering());
        QCOMPARE(child<QPushButton>(&s, "cmdadd")->text(), QStringLiteral("&Save"));
        // Blanks and lower case are typed on purpose: the stored name checked below must be
        // trimmed and in capitals.
        child<QLineEdit>(&s, "txtGroupName")->setText(QStringLiteral("  transport income "));
        s.clickAdd();
        QCOMPARE(msgs->last()->text, QStringLiteral("Please Select Under Group"));
        QVERIFY(s.underGroupList()->choose(12));
        // Action 1 is the add right. With it refused, onSave() returns false and the table keeps
        // its 27 groups; once cleared, the same entry is saved as group 28.
        rights.refused.insert({QStringLiteral("GROUP MASTER"), 1});
        QVERIFY(!s.onSave());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM GROUP_MASTER")), 27);
        rights.refused.clear();
        QVERIFY(s.onSave());
        QVERIFY(!s.isEntering());
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT GROUP_NAME FROM GROUP_MASTER WHERE GROUP_ID = 28"))
                     .toString(),
                 QStringLiteral("TRANSPORT INCOME"));
        QVERIFY(s.groupList()->row(28) >= 0);
        QCOMPARE(rights.asked.back(), std::make_pair(QStringLiteral("GROUP MASTER"), 1));

        // Delete asks first; No keeps the group; a group in use stays.
        QVERIFY(s.chooseGroup(28));
        // The answer must be queued before the click, since clickDelete() asks its question while
        // it runs.
        msgs->answers = {MessageService::Answer::No};
        s.clickDelete();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM GROUP_MASTER")), 28);
        QVERIFY(s.chooseGroup(27));
        // Yes gets past the question, so the message that follows comes from the check for a group
        // in use.
        msgs->answers = {MessageService::Answer::Yes};
        s.clickDelete();
        QCOMPARE(msgs->last()->text, QStringLiteral("Shared Information Must not be Deleted"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM GROUP_MASTER WHERE GROUP_ID = 27")), 1);
    }

    // The ledger master: the fixed ledgers are shown but neither changed nor
    // deleted; an edit moves the ledger's posting rows with it; the opening
    // balance keeps its leading number.
    void ledgerMaster() {
        test::TestDb t;
        books::postWorkedFixture();
        ScriptedMessagesGuard msgs;
        Rights rights;
        rights.install();
        frmLedgerMaster s;
        QVERIFY(s.chooseLedger(1));
        QCOMPARE(child<QLineEdit>(&s, "TxtOpeningBal")->text(), QStringLiteral("5000"));
        QVERIFY(child<QRadioButton>(&s, "OptDr")->isChecked());
        s.clickEdit();
        QVERIFY(!s.isEntering());
        s.clickDelete(); // asks the right, then does nothing
        QCOMPARE(rights.asked.back(), std::make_pair(QStringLiteral("LEDGER MASTER"), 4));
        // Unlike the main groups, a fixed ledger is refused silently: neither the edit nor the
        // delete click shows a message.
        QVERIFY(msgs->shown.empty());
        QVERIFY(s.ledgerList()->row(1) >= 0);

        QVERIFY(s.chooseLedger(ledger::ExamFee));
        s.clickEdit();
        QVERIFY(s.isEntering());
        // Only the leading 12 is kept. The column holds paise, so 12 rupees are stored as 12 * 100
        // = 1200.
        child<QLineEdit>(&s, "TxtOpeningBal")->setText(QStringLiteral("12:30"));
        QVERIFY(child<ui::EntryList>(&s, "CboUnderGroup")->choose(27));
        // Cleared here so that the count below covers the rights asked by the save alone.
        rights.asked.clear();
        QVERIFY(s.onSave());
        QCOMPARE(rights.asked.size(), size_t(2)); // add, then edit
        QCOMPARE(rights.asked[1], std::make_pair(QStringLiteral("LEDGER MASTER"), 2));
        // Ledger 8 is the exam fee ledger chosen above; its one posting row must carry the new
        // group 27 too.
        QCOMPARE(count(QStringLiteral(
                     "SELECT COUNT(*) FROM TRANSECTION_MASTER WHERE LEDGER_ID = 8 AND GROUP_ID = 27")),
                 1);
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT LEDGER_OPENING FROM LEDGER_MASTER WHERE LEDGER_ID = 8"))
                .toLongLong(),
            1200LL);
        QCOMPARE(SqlQuery::scalar(
                     QStringLiteral("SELECT LEDGER_OPENING_TYPE FROM LEDGER_MASTER WHERE LEDGER_ID = 8"))
                     .toString(),
                 QStringLiteral("Dr")); // the side shown before, kept

        // Add without a name, then a ledger in use refused on delete.
        s.clickAdd();
        s.clickAdd();
        QCOMPARE(msgs->last()->text, QStringLiteral("Please Enter Ledger Name"));
        // Close during an entry drops the entry; the screen itself is still used afterwards.
        s.clickClose();
        QVERIFY(!s.isEntering());
        QVERIFY(s.chooseLedger(ledger::ExamFee));
        msgs->answers = {MessageService::Answer::Yes};
        s.clickDelete();
        QCOMPARE(msgs->last()->text, QStringLiteral("Shared Information Must not be Deleted"));
        QCOMPARE(msgs->last()->title, QStringLiteral("Error Prompt"));
    }

    // The ledger report refuses a selection without a chosen entry instead of
    // showing the previous one, shows the chosen ledger, and reports a failing
    // query.
    void ledgerReportScreen() {
        test::TestDb t;
        books::postWorkedFixture();
        ScriptedMessagesGuard msgs;
        rptLedger s;
        QVERIFY(s.viewer()->document());
        child<ui::DateEdit>(&s, "dtpDateFrom")->setDate(QDate(2024, 4, 10));
        child<ui::DateEdit>(&s, "dtpDateTo")->setDate(QDate(2024, 4, 30));
        child<QRadioButton>(&s, "optLedger")->setChecked(true);
        // The document shown before the refused run is kept, to prove that the refusal leaves the
        // view untouched.
        const auto before = s.viewer()->document();
        QVERIFY(!s.getReport());
        QCOMPARE(s.viewer()->document(), before);
        QCOMPARE(msgs->shown.size(), size_t(1));

        auto* ledgers = child<QComboBox>(&s, "cboLedger");
        // findText() gives -1 when the ledger is missing, which would clear the choice and make
        // the next getReport() check fail.
        ledgers->setCurrentIndex(ledgers->findText(QStringLiteral("SALARY")));
        QVERIFY(s.getReport());
        const QStringList texts = s.viewer()->document()->texts();
        QVERIFY(texts.contains(QStringLiteral("SALARY AND WAGES : SALARY")));
        QVERIFY(!texts.contains(QStringLiteral("CASH-IN-HAND : CASH")));

        // Dropping the postings table forces a query error. It comes last because no report can be
        // built from this database afterwards.
        t.db().exec(QStringLiteral("DROP TABLE TRANSECTION_MASTER"));
        QVERIFY(!s.getReport());
        QCOMPARE(msgs->shown.size(), size_t(2));
        QCOMPARE(msgs->last()->icon, MessageService::Icon::Critical);
    }

    // The menu's screens open once; their rights are asked by the menu, never by the screens' openers.
    void registeredScreens() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        registerScreens();
        Rights rights;
        rights.install();
        auto& reg = ui::ScreenRegistry::instance();
        for (const char* name : {"frmGroupMaster", "frmLedgerMaster", "rptLedger", "rptTrialBalance"})
            QVERIFY(reg.has(QString::fromLatin1(name)));
        QVERIFY(reg.open(QStringLiteral("rptLedger"), nullptr));
        QWidget* ledgerReport = openInstance(QStringLiteral("rptLedger"));
        QVERIFY(ledgerReport);
        reg.open(QStringLiteral("frmGroupMaster"), nullptr);
        QWidget* first = openInstance(QStringLiteral("frmGroupMaster"));
        QVERIFY(first);
        reg.open(QStringLiteral("frmGroupMaster"), nullptr);
        // The same widget pointer proves that the second open reused the screen instead of
        // building another.
        QCOMPARE(openInstance(QStringLiteral("frmGroupMaster")), first);
        reg.open(QStringLiteral("rptTrialBalance"), nullptr);
        auto* tb = qobject_cast<rptTrialBalance*>(openInstance(QStringLiteral("rptTrialBalance")));
        QVERIFY(tb && tb->viewer()->document());
        // Stays empty: no opening above may have asked a right.
        const std::vector<std::pair<QString, int>> expected;
        QCOMPARE(rights.asked, expected);
        // From a voucher screen the ledger master opens without asking a right.
        QWidget* ledgers = openLedgerMaster();
        QVERIFY(qobject_cast<frmLedgerMaster*>(ledgers));
        QCOMPARE(openLedgerMaster(), ledgers);
        QCOMPARE(rights.asked.size(), expected.size());
        // Screens opened through the registry or openLedgerMaster() are not locals, so they are
        // deleted by hand while the database still exists.
        delete ledgers;
        delete first;
        delete tb;
        delete ledgerReport;
    }
};

// Supplies main() with an application object. The .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestAccountScreens)
#include "tst_screens.moc"
