// Each screen acts on the student it shows: a pick in another screen's search
// dialog between the load and the save changes nothing of what it saves.
#include "StudentFixture.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/ui/Combo.h"
#include "students/AdmissionStore.h"
#include "students/ImageStore.h"
#include "students/frmStudentImages.h"
#include "students/frmStudentReAdmissionSchool.h"
#include "students/frmStudentSchool.h"
#include "students/frmStudentSearch.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

namespace {

// The search answers as a user who types the name and picks its row in the
// real dialog, whichever screen shows it.
void searchPicks(const QString& name) {
    // The runner is static and serves whichever screen searches next, until it is replaced or
    // cleared. It outlives this call, so it holds its own copy of the name. The dialog gets the
    // policy of the asking screen, so a student whom that screen's search leaves out cannot be
    // picked here either.
    frmStudentSearch::setRunner([name](QWidget* owner, const StudentSearchPolicy& p) {
        frmStudentSearch dlg(owner, p);
        dlg.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(name);
        dlg.search();
        auto* grid = dlg.findChild<QTableWidget*>(QStringLiteral("vsCombo"));
        // Column 3 holds the name and must match exactly, capitals included. If two rows bore the
        // same name, the last one would be picked.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 3)->text() == name)
                grid->setCurrentCell(r, 3);
        // Stops the whole run when no row is current, so that a test cannot carry on as if the
        // user had cancelled the search.
        if (grid->currentRow() < 0)
            qFatal("the search lists no %s", qPrintable(name));
        dlg.pick();
        return dlg.picked();
    });
}

// Counts by student, whatever the status of the enrolment, so a row added to the wrong student
// shows up as a second one.
int enrolmentsOf(qint64 studentId) {
    return count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("STUDENT_ID = :s"),
                 {{":s", studentId}});
}

} // namespace

// Every data row gets its own database, rights and message record through init() and cleanup(), so
// students saved for one pair of screens are gone before the next.
class TestHandover : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_db = std::make_unique<test::TestDb>();
        seedSchool();
        // The session is shared by the whole program, so the year is set again before each run and
        // before a screen is built.
        session().financialYearText = QStringLiteral("2024-2025");
        for (const char* m : {"STUDENT IMAGES", "STUDENT ADMISSION", "STUDENT RE ADMISSION"})
            grantRights(QString::fromLatin1(m), QStringLiteral("YYYYYY"));
        m_msg = std::make_unique<ScriptedMessagesGuard>();
    }
    void cleanup() {
        // The runner is static and would stay in force after the test. The guard and the database
        // then go in the reverse order of init().
        frmStudentSearch::setRunner({});
        m_msg.reset();
        m_db.reset();
    }

    // The other screen whose search picks student B while the screen under
    // test shows student A.
    void screenKeepsItsStudent_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("other");
        // Two screens times two others give four runs, each named after its pair.
        for (const char* screen : {"images", "re-admission"})
            for (const char* other : {"another images screen", "admission screen"})
                QTest::newRow(qPrintable(QStringLiteral("%1, B picked on the %2").arg(screen, other)))
                    << screen << other;
    }
    void screenKeepsItsStudent() {
        QFETCH(QString, screen);
        QFETCH(QString, other);
        // The names are given in small letters and stored in capitals, which is why the searches
        // ask for ANIL and BINA.
        const SaveResult a = AdmissionStore().save(sampleForm(QStringLiteral("anil")), true);
        const SaveResult b = AdmissionStore().save(sampleForm(QStringLiteral("bina")), true);
        // For the re-admission Anil left with a certificate, so its search lists him.
        if (screen == QLatin1String("re-admission"))
            for (const char* t : {"STUDENT_MASTER", "STUDENT_SEM_DETAILS"})
                run(QStringLiteral("UPDATE %1 SET STUDENT_STATUS = 'TC' WHERE STUDENT_ID = :s")
                        .arg(QLatin1String(t)),
                    {{":s", a.studentId}});
        // Runs while the screen under test already shows A. The second screen lives only within
        // this call, and its comparison proves that B was really loaded there; otherwise the
        // checks on A would mean little. A failing QCOMPARE marks the run as failed but returns
        // from the lambda only.
        auto pickBElsewhere = [&] {
            searchPicks(QStringLiteral("BINA"));
            if (other == QLatin1String("another images screen")) {
                frmStudentImages o;
                o.cmdLoadClick();
                QCOMPARE(o.shownStudentId(), b.studentId);
            } else {
                frmStudentSchool o;
                o.cmdLoadClick();
                QCOMPARE(o.loadedStudentId(), b.studentId);
            }
        };

        if (screen == QLatin1String("images")) {
            QTemporaryDir dir;
            QFile photo(dir.filePath(QStringLiteral("photo.png")));
            QVERIFY(photo.open(QIODevice::WriteOnly));
            photo.write(pngOf(Qt::darkGreen));
            // Closing writes the buffered bytes to disk before the screen reads the file.
            photo.close();
            frmStudentImages s;
            searchPicks(QStringLiteral("ANIL"));
            s.cmdLoadClick();
            s.cmdeditClick();
            QVERIFY(s.chooseFile(1, photo.fileName()));
            // The pick falls between choosing the photograph and saving it, while the picture is
            // held by the screen and not yet in the database.
            pickBElsewhere();
            QCOMPARE(s.shownStudentId(), a.studentId);
            QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtStudentName"))->text(),
                     QStringLiteral("ANIL"));
            // While editing, this button saves; that editing has ended shows the save went
            // through.
            s.cmdaddClick();
            QVERIFY(!s.isEditing());
            const auto onA = ImageStore().load(a.studentId);
            QVERIFY(onA);
            // Slots count from 1 on the screen and from 0 in the stored pictures, so slot 1 is
            // pictures[0]. For B, load() must find nothing at all.
            QCOMPARE(onA->pictures[0], pngOf(Qt::darkGreen));
            QVERIFY(!ImageStore().load(b.studentId));
        } else {
            frmStudentReAdmissionSchool s;
            searchPicks(QStringLiteral("ANIL"));
            s.cmdLoadClick();
            QCOMPARE(s.loadedStudentId(), a.studentId);
            pickBElsewhere();
            // Starts the new enrolment. B was picked before this click, so both the start and the
            // later save must keep to the loaded student.
            s.cmdaddClick();
            ui::selectComboItem(s.findChild<QComboBox*>(QStringLiteral("cboSemester")), kSecA2);
            ui::selectComboItem(s.findChild<QComboBox*>(QStringLiteral("cboSession")), kSession);
            s.findChild<QLineEdit*>(QStringLiteral("txtInstallment"))->setText(QStringLiteral("1"));
            // The same button now saves, with section, session and number of instalments filled in
            // since the first click.
            s.cmdaddClick();
            // A refused save would have left a message, whose text is then printed. The condition
            // keeps last() from being read when there is none.
            QVERIFY2((*m_msg)->shown.empty(),
                     (*m_msg)->shown.empty() ? "" : qPrintable((*m_msg)->last()->text));
            // The new enrolment is Anil's (his registration number and name), Bina's stays alone.
            const qint64 newSem =
                value(QStringLiteral("SELECT MAX(SEM_ID) FROM STUDENT_SEM_DETAILS")).toLongLong();
            // The highest SEM_ID is taken for the enrolment just saved. The registration number is
            // read from the enrolment row itself, the name below through its STUDENT_ID, so both
            // the copied value and the link are checked.
            QCOMPARE(value(QStringLiteral("SELECT D.REG_NO FROM STUDENT_SEM_DETAILS D WHERE D.SEM_ID = :s"),
                           {{":s", newSem}})
                         .toString(),
                     a.regNo);
            QCOMPARE(
                value(QStringLiteral("SELECT M.STUDENT_NAME FROM STUDENT_SEM_DETAILS D INNER JOIN "
                                     "STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID WHERE D.SEM_ID = :s"),
                      {{":s", newSem}})
                    .toString(),
                QStringLiteral("ANIL"));
            // The one row is from her own admission.
            QCOMPARE(enrolmentsOf(b.studentId), 1);
            QCOMPARE(value(QStringLiteral("SELECT STUDENT_STATUS FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s"),
                           {{":s", b.semId}})
                         .toString(),
                     QStringLiteral("FRESH"));
            // The old enrolment, set to TC at the start, is the one that changes; a new row alone
            // would not be enough.
            QCOMPARE(value(QStringLiteral("SELECT STUDENT_STATUS FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :s"),
                           {{":s", a.semId}})
                         .toString(),
                     QStringLiteral("RE-ADMISSION"));
        }
    }

private:
    // Held by pointer so that init() and cleanup() can fix when each is built and destroyed. In
    // (*m_msg)-> the star gives the guard, and the guard's own arrow leads to the recorded
    // messages.
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
};

QTEST_MAIN(TestHandover)
#include "tst_handover.moc"
