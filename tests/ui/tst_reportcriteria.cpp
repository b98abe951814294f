/*
 * Drives a sample criteria screen, built on ReportCriteriaScreen, against a test database and
 * checks what its report view then holds. The sample's constructor lays out its fields and runs
 * GetReport at once, so a finished report is on view before a test touches anything; later runs
 * come from the report button or a direct call. GetReport chooses the SQL, binds and title from
 * the fields and hands them to showQuery. The tests share the process-wide session and the layout
 * registered in initTestCase, which has to exist before the first screen is built.
 */
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportView.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ReportCriteriaScreen.h"
#include "platform/ui/WorkingFirm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace telvo;

namespace {

const char* const kDesign = R"(<report name="dsrTypes" title="Types">
  <page size="A4" orientation="portrait" margins="10"/>
  <reportheader height="20">
    <textobject name="txtFirmName" x="0" y="0" w="190" h="6"/>
    <textobject name="txtTitle" x="0" y="6" w="190" h="6">TYPES</textobject>
    <textobject name="txtPeriod" x="0" y="12" w="190" h="6"/>
  </reportheader>
  <detail height="5"><field column="USER_TYPE_NAME" x="0" y="0" w="100" h="5"/></detail>
</report>)";

// A report criteria screen as the areas build them: a period, a scope with its
// list, and a fixed query with bound values. "Broken" makes the query fail.
class rptTypes : public ui::ReportCriteriaScreen {
public:
    // GetReport reads the dates, the option and the list, so it is called last, when they all
    // exist. Called from this constructor, it runs the version of this class.
    rptTypes()
        : ReportCriteriaScreen(QStringLiteral("rptTypes"), QStringLiteral("Types..."),
                               QStringLiteral("dsrTypes")) {
        auto* g = new QGridLayout(criteria());
        from = new ui::DateEdit(QDate(2024, 7, 1), criteria());
        to = new ui::DateEdit(QDate(2024, 7, 31), criteria());
        byType = new QRadioButton(QStringLiteral("Type"), criteria());
        types = new QComboBox(criteria());
        g->addWidget(from, 0, 0);
        g->addWidget(to, 0, 1);
        g->addWidget(byType, 1, 0);
        g->addWidget(types, 1, 1);
        g->addWidget(reportButton(), 0, 2);
        watchPeriod(from, to);
        ui::fillCombo(types, QStringLiteral("SELECT USER_TYPE_ID, USER_TYPE_NAME FROM USER_TYPE_MASTER"), {},
                      QStringLiteral("USER_TYPE_NAME"), QStringLiteral("USER_TYPE_ID"));
        GetReport();
    }
    void GetReport() override {
        // The unscoped report is the starting point: with :n bound to 12 it yields the 12 rows the
        // tests count.
        report::ReportQuery q{
            QStringLiteral("SELECT USER_TYPE_NAME FROM USER_TYPE_MASTER WHERE USER_TYPE_ID <= :n"),
            {{QStringLiteral(":n"), 12}},
            QStringLiteral("ALL TYPES")};
        if (byType->isChecked()) {
            // With no type picked this returns before showQuery, so the document on view is left
            // alone.
            if (!needChoice(types, QStringLiteral("Please select a Type...")))
                return;
            q.sql = QStringLiteral("SELECT USER_TYPE_NAME FROM USER_TYPE_MASTER WHERE USER_TYPE_ID = :n");
            // The same bind name is reused, so the chosen key replaces the 12 and the changed SQL
            // finds its value.
            q.binds[QStringLiteral(":n")] = ui::comboKey(types);
            q.title = QStringLiteral("TYPE ") + types->currentText();
        }
        // Tested after the scope, so the failing statement replaces whichever query was chosen
        // above.
        if (broken)
            q.sql = QStringLiteral("SELECT USER_TYPE_NAME FROM NO_SUCH_TABLE");
        setViewText(QStringLiteral("txtPeriod"), periodText(from->date(), to->date()));
        showQuery(q);
    }
    ui::DateEdit *from, *to;
    QRadioButton* byType;
    QComboBox* types;
    bool broken = false;
};

} // namespace

class TestReportCriteria : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before the other tests. The name must equal the one the sample screen
    // gives its base class.
    void initTestCase() {
        report::ReportLayout::registerBuiltInXml(QStringLiteral("dsrTypes"), QLatin1String(kDesign));
    }

    // The opening report carries the firm heading taken at load, the title and the period.
    void showsTheFixedQueryWithHeadingAndTitle() {
        test::TestDb db;
        session().firmName = QStringLiteral("FIRST SCHOOL");
        ScriptedMessagesGuard msgs;
        rptTypes s;
        // Changed after the screen was built: a heading read anew for a later report would show
        // this text and fail the checks below.
        session().firmName = QStringLiteral("CHANGED LATER");
        QCOMPARE(s.viewer()->objectName(), QStringLiteral("CRViewer1"));
        QCOMPARE(s.viewer()->zoom(), 85.0);
        QCOMPARE(s.shownRows(), 12);
        QVERIFY(s.shownTexts().contains(QStringLiteral("FIRST SCHOOL")));
        QVERIFY(s.shownTexts().contains(QStringLiteral("ALL TYPES")));
        QVERIFY(s.shownTexts().contains(QStringLiteral("FROM 01-Jul-2024 TO 31-Jul-2024")));
        s.byType->setChecked(true);
        s.types->setCurrentIndex(s.types->findText(QStringLiteral("LIBRARIAN")));
        s.findChild<QPushButton*>(QStringLiteral("cmdReport"))->click();
        QCOMPARE(s.shownRows(), 1);
        QVERIFY(s.shownTexts().contains(QStringLiteral("TYPE LIBRARIAN")));
        QVERIFY(s.shownTexts().contains(QStringLiteral("FIRST SCHOOL"))); // the heading of the load
        QVERIFY(msgs->shown.empty());
        // The working firm saved under a new name: the next report is headed with it at once.
        session().currentFirmId = 1;
        db::SqlQuery::run(QStringLiteral("UPDATE UNIVERSITY_MASTER SET FIRM_NAME = 'GREEN VALLEY SCHOOL' "
                                         "WHERE UNIVERSITY_ID = 1"));
        // The id matches the session's current firm, set above, and the row is already updated, so
        // the new name can be read from the table.
        ui::WorkingFirm::firmSaved(1);
        s.findChild<QPushButton*>(QStringLiteral("cmdReport"))->click();
        QVERIFY(s.shownTexts().contains(QStringLiteral("GREEN VALLEY SCHOOL")));
        // The session outlives this test, so the firm is put back to 0 for the tests that follow.
        session().currentFirmId = 0;
    }

    // A scope with nothing picked and a failing query are both told; the report on view stays.
    void refusalsAndFailuresKeepTheLastReport() {
        test::TestDb db;
        ScriptedMessagesGuard msgs;
        rptTypes s;
        const auto before = s.viewer()->document();
        s.byType->setChecked(true);
        s.types->setCurrentIndex(-1);
        s.GetReport();
        QVERIFY(msgs->sawText(QStringLiteral("Please select a Type...")));
        QCOMPARE(s.viewer()->document(), before);
        s.byType->setChecked(false);
        s.broken = true;
        // Emptied so that the count of 1 below covers the failing query alone and not the earlier
        // refusal.
        msgs->shown.clear();
        s.GetReport();
        QCOMPARE(msgs->shown.size(), size_t(1)); // through the error handler
        QCOMPARE(msgs->last()->icon, MessageService::Icon::Critical);
        QCOMPARE(s.viewer()->document(), before);
        QCOMPARE(s.shownRows(), 12);
    }

    // Leaving a date with the first after the last warns and blocks nothing.
    void reversedPeriodIsTold() {
        test::TestDb db;
        ScriptedMessagesGuard msgs;
        rptTypes s;
        s.from->setDate(QDate(2024, 8, 1));
        // setDate does not emit editingFinished, so leaving the box is imitated by hand. The
        // period now runs from 1 August back to 31 July.
        emit s.from->editingFinished();
        QVERIFY(msgs->sawText(QStringLiteral("Invalid Date Range...")));
        QCOMPARE(msgs->last()->title, QString());
        msgs->shown.clear();
        s.GetReport();
        QVERIFY(msgs->shown.empty());
        // First and last day are now both 31 July; a period of a single day counts as valid.
        s.from->setDate(QDate(2024, 7, 31));
        emit s.to->editingFinished();
        QVERIFY(msgs->shown.empty());
    }

    // Inside the main window's work area the screen is maximised when activated.
    void maximisedWhenActivated() {
        test::TestDb db;
        ScriptedMessagesGuard msgs;
        QMdiArea area;
        area.resize(900, 600);
        area.show();
        // Not deleted here: the area takes the screen over through its subwindow and destroys
        // both.
        auto* s = new rptTypes;
        QMdiSubWindow* sub = area.addSubWindow(s);
        // A size well below the area's 900 by 600, so the subwindow starts out plainly not
        // maximised.
        sub->resize(300, 200);
        sub->show();
        area.activateWindow();
        area.setActiveSubWindow(sub);
        QVERIFY(QTest::qWaitForWindowActive(&area));
        QTRY_VERIFY(sub->isMaximized());
    }
};

// Supplies a main function with a QApplication, which widgets need, and runs the private slots in
// the order they are declared.
QTEST_MAIN(TestReportCriteria)
#include "tst_reportcriteria.moc"
