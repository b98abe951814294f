// The edition names the class and its division on every screen and report
// criteria frame that shows them: "Class"/"Section" in the school edition,
// "Course"/"Semester" in the college one, whichever area the screen is of.
#include "exams/rptStudentMarksAnnual.h"
#include "feecards/FeeCardScreen.h"
#include "fees/collection/rptFeesExemption.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "frontoffice/frmStudentFollowUp.h"
#include "inventory/IssueSlipScreen.h"
#include "library/frmStudentBookIssue.h"
#include "library/frmStudentBookReturn.h"
#include "library/frmStudentLibReg.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/ui/FieldCaptions.h"
#include "requisitions/Requisitions.h"
#include "requisitions/frmRequisition.h"
#include "students/rptStudentBday.h"
#include "students/rptStudentDocs.h"
#include "students/rptStudentList.h"
#include "students/rptStudentRegister.h"
#include "tools/frmBirthday.h"
#include "transport/frmVehicleAssign.h"
#include "transport/rptVehicleOptions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <memory>

using namespace telvo;

namespace {

using Make = std::function<QWidget*()>;

// How the caption is found: the field's label, or the text of a label, an
// option or a check box of that name.
enum class Shown { FieldLabel, OwnText };

// Gives the text a screen shows for the control with that object name. A failed lookup is returned
// as text instead of stopping the test: a missing cboCourse gives "<no control cboCourse>", which
// matches no expected caption, so the comparison fails and prints the name that was not found.
QString shownText(QWidget& screen, const QString& control, Shown how) {
    auto* w = screen.findChild<QWidget*>(control);
    if (!w)
        return QStringLiteral("<no control %1>").arg(control);
    // Decided before the widget's type is looked at, because a field such as a combo box or a list
    // has no caption of its own; the words belong to the label beside it.
    if (how == Shown::FieldLabel)
        return ui::fieldCaption(w);
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    // Option buttons and check boxes both come through here. The ampersand that marks a shortcut
    // letter is part of a button's text in Qt, so "&Class" has to become "Class" to compare equal.
    // Only the returned copy is changed, not the button.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text().remove(QLatin1Char('&'));
    return QStringLiteral("<no text on %1>").arg(control);
}

} // namespace

// Both types travel through the data table as QVariant values, which addColumn and QFETCH can do
// only for declared metatypes. The macro specialises a Qt template, so it must stand at global
// scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(Shown)

class TestEditionCaptions : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_db;

private slots:
    // Runs once, ahead of all rows: the database and the session's firm and user are in place
    // before the first screen is built. The handler turns a request to end the program into an
    // exception, so that it does not end the test process.
    void initTestCase() {
        m_db = std::make_unique<test::TestDb>();
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
        session().currentFirmId = 1;
        session().firmScopeMode = 1;
        session().currentUserId = QStringLiteral("1");
    }
    // The handler and the session are global, so they are put back here. The kind needs it because
    // each completed row finishes on its college pass and leaves COLLEGE behind.
    void cleanupTestCase() {
        setEndProgramHandler({});
        session().institutionKind = QStringLiteral("SCHOOL");
        m_db.reset();
    }

    // Each row holds a factory, not a finished widget, because the test builds the screen twice,
    // once for each edition, and must choose the edition before building it.
    void captionsFollowTheEdition_data() {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("control");
        QTest::addColumn<Shown>("how");
        QTest::addColumn<QString>("school");
        QTest::addColumn<QString>("college");
        // Captions are compared exactly, so the blank before the colon counts. These four serve
        // the field labels and the book screens' own labels; options and check boxes carry the
        // bare word without a colon.
        const QString classLabel = QStringLiteral("Class :"), courseLabel = QStringLiteral("Course :");
        const QString secLabel = QStringLiteral("Sec :"), semLabel = QStringLiteral("Sem :");
        // Converts each argument to the exact type of its column. QTest checks the type of every
        // streamed value, so a bare lambda would not do for the Make column. The streaming order
        // must stay that of the addColumn calls above.
        const auto row = [](const char* name, Make make, const char* control, Shown how,
                            const QString& school, const QString& college) {
            QTest::newRow(name) << make << QString::fromLatin1(control) << how << school << college;
        };
        row(
            "library membership: class", [] { return new library::frmStudentLibReg; }, "cboCourse",
            Shown::FieldLabel, classLabel, courseLabel);
        row(
            "library membership: section", [] { return new library::frmStudentLibReg; }, "cboSemester",
            Shown::FieldLabel, secLabel, semLabel);
        row(
            "book issue: class", [] { return new library::frmStudentBookIssue; }, "lblCourse", Shown::OwnText,
            classLabel, courseLabel);
        row(
            "book issue: section", [] { return new library::frmStudentBookIssue; }, "lblSem", Shown::OwnText,
            secLabel, semLabel);
        row(
            "book return: class", [] { return new library::frmStudentBookReturn; }, "lblCourse",
            Shown::OwnText, classLabel, courseLabel);
        row(
            "student requisition: class",
            [] { return new requisitions::frmRequisition(requisitions::RequisitionSubject::student()); },
            "cboCourse", Shown::FieldLabel, classLabel, courseLabel);
        row(
            "student requisition: section",
            [] { return new requisitions::frmRequisition(requisitions::RequisitionSubject::student()); },
            "cboSemester", Shown::FieldLabel, secLabel, semLabel);
        row(
            "issue slip to a student: class", [] { return new inventory::frmGatePassStudent; },
            "cboCourseSearch", Shown::FieldLabel, classLabel, courseLabel);
        row(
            "issue slip to a student: section", [] { return new inventory::frmGatePassStudent; },
            "cboSemSearch", Shown::FieldLabel, secLabel, semLabel);
        // The expected words follow what the screen shows, not the control's name: cboPaperCode is
        // captioned as the class here.
        row(
            "vehicle assignment", [] { return new transport::frmVehicleAssign; }, "cboPaperCode",
            Shown::FieldLabel, classLabel, courseLabel);
        row(
            "birthdays", [] { return new tools::frmBirthday; }, "txtClass", Shown::FieldLabel, classLabel,
            courseLabel);
        row(
            "fee card", [] { return new feecards::FeeCardScreen(feecards::FeeCardScreen::Kind::Class); },
            "cboCourse", Shown::FieldLabel, classLabel, courseLabel);
        row(
            "annual marks report", [] { return new exams::rptStudentMarksAnnual; }, "lstClass",
            Shown::FieldLabel, classLabel, courseLabel);
        row(
            "student list report", [] { return new students::rptStudentList; }, "lstCourse",
            Shown::FieldLabel, classLabel, courseLabel);
        row(
            "birthday report", [] { return new students::rptStudentBday; }, "lstCourse", Shown::FieldLabel,
            classLabel, courseLabel);
        // On this report cboSemester carries the class caption, unlike the control of the same
        // name in the library membership and requisition rows, which carries the section.
        row(
            "admission register", [] { return new students::rptStudentRegister; }, "cboSemester",
            Shown::FieldLabel, classLabel, courseLabel);
        // Here optSemester is the class option, while in the vehicle options and exemption reports
        // an option of that name stands for the section. Check the screen before copying a row.
        row(
            "documents report", [] { return new students::rptStudentDocs; }, "optSemester", Shown::OwnText,
            QStringLiteral("Class"), QStringLiteral("Course"));
        row(
            "vehicle options report: class", [] { return new transport::rptVehicleOptions; }, "optCourse",
            Shown::OwnText, QStringLiteral("Class"), QStringLiteral("Course"));
        row(
            "vehicle options report: section", [] { return new transport::rptVehicleOptions; }, "optSemester",
            Shown::OwnText, QStringLiteral("Section"), QStringLiteral("Semester"));
        row(
            "exemption report: section", [] { return new fees::rptFeesExemption; }, "optSemester",
            Shown::OwnText, QStringLiteral("Section"), QStringLiteral("Semester"));
        row(
            "enquiry follow-up", [] { return new frontoffice::frmStudentFollowUp; }, "chkCourse",
            Shown::OwnText, QStringLiteral("Class"), QStringLiteral("Course"));
    }
    // Runs once for each row and goes through both editions in it. A failed comparison returns
    // from the function, so a wrong school caption means the college one is not tried for that
    // row.
    void captionsFollowTheEdition() {
        QFETCH(Make, make);
        QFETCH(QString, control);
        QFETCH(Shown, how);
        QFETCH(QString, school);
        QFETCH(QString, college);
        // Declared outside the loop, so it outlives both screens and is still in force while each
        // one is built, shown and destroyed.
        ScriptedMessagesGuard msgs;
        for (const auto& [kind, expected] :
             {std::pair{QStringLiteral("SCHOOL"), school}, std::pair{QStringLiteral("COLLEGE"), college}}) {
            // Must come before make(): a screen that picks its captions while it is being
            // constructed would otherwise show those of the previous edition.
            session().institutionKind = kind;
            // Owns the screen for one pass. It is destroyed before the next edition is set, and
            // also when a failed comparison leaves the function early.
            std::unique_ptr<QWidget> screen(make());
            screen->show();
            // Makes a file-friendly name from the edition and the row. The kind is lowered first
            // because the pattern below keeps only small letters, digits and hyphens.
            QString shot = kind.toLower() + QLatin1Char('-') + QLatin1String(QTest::currentDataTag());
            // A whole run of other characters becomes one underscore: "school-library membership:
            // class" turns into "school-library_membership_class", the colon and the blank after
            // it giving a single one.
            shot.replace(QRegularExpression(QStringLiteral("[^a-z0-9-]+")), QStringLiteral("_"));
            // Comes before the comparison, so it is reached for a wrong caption too.
            test::screenShot(*screen, qPrintable(shot));
            QCOMPARE(shownText(*screen, control, how), expected);
        }
    }
};

QTEST_MAIN(TestEditionCaptions)
#include "tst_editioncaptions.moc"
