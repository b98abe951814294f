#include "FeeCardFixture.h"
#include "ScreenHelpers.h"
#include "feecards/FeeCardScreen.h"
#include "fees/collection/frmStudentFees.h"
#include "fixtures/PrintPictures.h"
#include "platform/core/MessageService.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "students/frmStudentSearch.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::feecards;
using test::chooseSectionA;
using test::FeeCardFixture;
using test::pick;
using test::tick;

namespace {

// What the screens handed to the report window.
struct Shown {
    QStringList texts;
    int pages = 0;
    QString layout;
    int pictures = 0;         // laid out
    QStringList pictureCells; // carried in the rows
};
std::vector<Shown> g_shown;

void capture() {
    g_shown.clear();
    FeeCardScreen::setPresenter([](report::Report& r, QWidget*) {
        const auto doc = r.document();
        g_shown.push_back({doc->texts(), doc->pageCount(), doc->title, test::picturesIn(*doc),
                           test::pictureCells(r.rows())});
        const QString out = qEnvironmentVariable("TELVO_REPORT_OUT");
        if (!out.isEmpty()) {
            QDir().mkpath(out);
            r.writePdf(out + QStringLiteral("/feecard_%1_%2.pdf")
                                 .arg(QLatin1String(QTest::currentTestFunction()))
                                 .arg(g_shown.size()));
        }
    });
}

} // namespace

class TestScreens : public QObject {
    Q_OBJECT
private slots:
    void init() { capture(); }

    // The checks in their order, each stopping the run before anything is written.
    void classCardChecks() {
        FeeCardFixture f;
        ScriptedMessagesGuard msgs;
        FeeCardScreen s(FeeCardScreen::Kind::Class);
        QCOMPARE(s.objectName(), QStringLiteral("frmFeeCard"));
        QCOMPARE(s.findChild<QComboBox*>(QStringLiteral("cboAdmissionType"))->currentText(),
                 QStringLiteral("DAY-BOARDERS"));
        s.cmdOk_Click();
        QCOMPARE(msgs->last()->text, QStringLiteral("Select Course..."));
        QCOMPARE(msgs->last()->icon, MessageService::Icon::Critical);
        pick(s.findChild<QComboBox*>(QStringLiteral("cboCourse")), QStringLiteral("CLASS V"));
        emit s.findChild<QComboBox*>(QStringLiteral("cboCourse"))->activated(0);
        QCOMPARE(s.findChild<QComboBox*>(QStringLiteral("cboSemester"))->count(), 2);
        s.cmdOkDue_Click();
        QCOMPARE(msgs->last()->text, QStringLiteral("Select Semester..."));
        pick(s.findChild<QComboBox*>(QStringLiteral("cboSemester")), QStringLiteral("A"));
        s.cmdOkDue_Click();
        QCOMPARE(msgs->last()->text,
                 QStringLiteral("You have not select any Fee Head. Please select atleast One..."));
        QCOMPARE(msgs->last()->title, QStringLiteral("Invalid Fee Head"));
        QVERIFY(g_shown.empty());
    }

    // The paid card and the paid and due card of section A: one card per
    // enrolment, with its balances (a refund makes BINA's July balance show
    // with its sign). The counter shows where the runs leave it.
    void classCards() {
        FeeCardFixture f;
        const QByteArray logo = test::picturePng(Qt::darkMagenta);
        FeeCardFixture::run("UPDATE UNIVERSITY_MASTER SET PHOTO1 = :p, PHOTO_LEN1 = :n",
                            {{QStringLiteral(":p"), logo}, {QStringLiteral(":n"), int(logo.size())}});
        ScriptedMessagesGuard msgs;
        FeeCardScreen s(FeeCardScreen::Kind::Class);
        chooseSectionA(s);
        auto* heads = s.findChild<QListWidget*>(QStringLiteral("lstLedger"));
        tick(heads, QStringLiteral("TUITION FEE"));
        tick(heads, QStringLiteral("ADMISSION FEE"));
        s.cmdOk_Click();
        QVERIFY(msgs->sawText(QStringLiteral("Fee Card Generated")));
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblCtr"))->text(), QStringLiteral("01"));
        QCOMPARE(g_shown.size(), size_t(1));
        QVERIFY(g_shown[0].texts.contains(QStringLiteral("ASHA VERMA")));
        QVERIFY(g_shown[0].texts.contains(QStringLiteral("CHARU DAS")));
        QVERIFY(!g_shown[0].texts.contains(QStringLiteral("ESHA TC")));
        QVERIFY(g_shown[0].texts.contains(QStringLiteral("1000.50")));
        // The logo heads the cards, read once, never carried on their lines.
        QCOMPARE(g_shown[0].pictures, 1);
        QVERIFY(g_shown[0].pictureCells.isEmpty());

        s.cmdOkDue_Click();
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblCtr"))->text(), QStringLiteral("12"));
        QCOMPARE(g_shown.size(), size_t(2));
        const QStringList& due = g_shown[1].texts;
        QVERIFY(due.contains(QStringLiteral("Year: 2024-2025")));
        QCOMPARE(g_shown[1].pictures, 1);
        QVERIFY(g_shown[1].pictureCells.isEmpty());
        // ASHA's July admission: due 5000, paid 5000: balance 0; DEV paid 3000
        // and was exempted 2000 of 5000: balance 0; BINA owes no admission fee.
        // BINA's July tuition: due 1000.50, paid 1000.50, refunded 250: 250.00.
        QVERIFY(due.contains(QStringLiteral("250.00")));
        // CHARU's October tuition was exempted whole; her May refund of a month
        // not due leaves a balance of 50.00.
        QVERIFY(due.contains(QStringLiteral("50.00")));
        // August: due 1000.50, paid 600: 400.50 owed by every one of the four,
        // on the tuition line and in the card's total.
        QCOMPARE(due.count(QStringLiteral("400.50")), 8);
    }

    // The single card (F6 at the counter) of one enrolment; a "TC" enrolment
    // gets an empty card; the former students' screen asks for a session.
    void singleAndFormerCards() {
        FeeCardFixture f;
        f.line("STUDENT_FEES_DTL", 2, FeeCardFixture::kTuition, "SEPTEMBER", 150050); // paid 500 too much
        ScriptedMessagesGuard msgs;
        {
            FeeCardScreen s(FeeCardScreen::Kind::Single, 2);
            QCOMPARE(s.objectName(), QStringLiteral("frmFeeCardSingle"));
            s.cmdOkDue_Click();
            QCOMPARE(msgs->last()->title, QStringLiteral("Invalid Fee Head"));
            tick(s.findChild<QListWidget*>(QStringLiteral("lstLedger")), QStringLiteral("TUITION FEE"));
            s.cmdOkDue_Click();
            QCOMPARE(g_shown.size(), size_t(1));
            QVERIFY(g_shown[0].texts.contains(QStringLiteral("BINA ROY")));
            QVERIFY(!g_shown[0].texts.contains(QStringLiteral("ASHA VERMA")));
            QVERIFY(g_shown[0].texts.contains(QStringLiteral("-500.00")));
        }
        {
            FeeCardScreen s(FeeCardScreen::Kind::Single, FeeCardFixture::kTcSem);
            tick(s.findChild<QListWidget*>(QStringLiteral("lstLedger")), QStringLiteral("TUITION FEE"));
            s.cmdOkDue_Click();
            QCOMPARE(g_shown.size(), size_t(2));
            QVERIFY(!g_shown[1].texts.contains(QStringLiteral("ESHA TC")));
            QCOMPARE(FeeCardFixture::card().size(), 0);
        }
        {
            FeeCardScreen s(FeeCardScreen::Kind::Former);
            QCOMPARE(s.objectName(), QStringLiteral("frmFeeCardUpgraded"));
            chooseSectionA(s);
            s.cmdOk_Click();
            QCOMPARE(msgs->last()->text, QStringLiteral("Select Session..."));
            pick(s.findChild<QComboBox*>(QStringLiteral("cboSession")), QStringLiteral("2024-25"));
            tick(s.findChild<QListWidget*>(QStringLiteral("lstLedger")), QStringLiteral("TUITION FEE"));
            s.cmdOkDue_Click();
            QCOMPARE(g_shown.size(), size_t(3));
            QVERIFY(g_shown[2].texts.contains(QStringLiteral("ESHA TC")));
            QVERIFY(!g_shown[2].texts.contains(QStringLiteral("ASHA VERMA")));
        }
    }

    // F6 at the counter opens the card of the row's enrolment, handed over as
    // a value: a pick of another student in a search dialog meanwhile leaves
    // the open card on its own student.
    void cardFromTheCounterKeepsItsStudent() {
        FeeCardFixture f;
        ScriptedMessagesGuard msgs;
        registerFeeCardScreens();
        auto openCard = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* card = qobject_cast<FeeCardScreen*>(w); card && card->isVisible())
                    return card;
            return static_cast<FeeCardScreen*>(nullptr);
        };
        fees::frmStudentFees counter;
        auto* students = counter.findChild<QTableWidget*>(QStringLiteral("vsCombo"));
        auto cardOf = [&](const QString& name) {
            counter.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(name);
            counter.searchExisting();
            QCOMPARE(students->rowCount(), 1);
            students->setCurrentCell(0, 1);
            QTest::keyRelease(students, Qt::Key_F6);
        };
        cardOf(QStringLiteral("BINA"));
        FeeCardScreen* card = openCard();
        QVERIFY(card);
        QCOMPARE(card->enrolment(), qint64(2));

        // Another screen's search picks ASHA.
        {
            students::frmStudentSearch dlg;
            auto* grid = dlg.findChild<QTableWidget*>(QStringLiteral("vsCombo"));
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 3)->text() == QLatin1String("ASHA VERMA"))
                    grid->setCurrentCell(r, 3);
            dlg.pick();
            QCOMPARE(dlg.picked()->semId, qint64(1));
        }
        QCOMPARE(card->enrolment(), qint64(2));
        tick(card->findChild<QListWidget*>(QStringLiteral("lstLedger")), QStringLiteral("TUITION FEE"));
        card->cmdOkDue_Click();
        QCOMPARE(g_shown.size(), size_t(1));
        QVERIFY(g_shown[0].texts.contains(QStringLiteral("BINA ROY")));
        QVERIFY(!g_shown[0].texts.contains(QStringLiteral("ASHA VERMA")));

        // F6 on another row: that row's card takes the place of the open one.
        cardOf(QStringLiteral("DEV"));
        QTRY_VERIFY(openCard() && openCard()->enrolment() == 4);
        openCard()->close();
        for (const auto& m : msgs->shown)
            QCOMPARE(m.text, QStringLiteral("Fee Card Generated"));
    }

    // A student whose type has no fee structure for the class still gets a
    // card with the firm's heading and every receipt and refund line.
    void typeWithoutStructure() {
        FeeCardFixture f;
        FeeCardFixture::run("UPDATE STUDENT_SEM_DETAILS SET HOSTELAR = 'HOSTELLERS' WHERE SEM_ID = 2");
        FeeCardFixture::run("UPDATE UNIVERSITY_MASTER SET FIRM_NAME = 'SUNRISE PUBLIC SCHOOL' "
                            "WHERE UNIVERSITY_ID = 1");
        ScriptedMessagesGuard msgs;
        for (const bool withDues : {false, true}) {
            g_shown.clear();
            FeeCardScreen s(FeeCardScreen::Kind::Single, 2);
            tick(s.findChild<QListWidget*>(QStringLiteral("lstLedger")), QStringLiteral("TUITION FEE"));
            withDues ? s.cmdOkDue_Click() : s.cmdOk_Click();
            QCOMPARE(g_shown.size(), size_t(1));
            const QStringList& card = g_shown[0].texts;
            QVERIFY2(card.contains(QStringLiteral("SUNRISE PUBLIC SCHOOL")), qPrintable(card.join('|')));
            QVERIFY(card.contains(QStringLiteral("BINA ROY")));
            QVERIFY(card.contains(QStringLiteral("1000.50"))); // July's receipt
            QVERIFY(card.contains(QStringLiteral("600.00")));  // August's receipt
            QVERIFY(card.contains(QStringLiteral("250.00")));  // July's refund
        }
    }

    // Two students of one name print as two cards; the run buttons are back
    // after a failed run, which shows the error handler's message and no card;
    // an empty list of student types refuses the run.
    void namesakesFailuresAndEmptyTypes() {
        FeeCardFixture f;
        FeeCardFixture::addStudent(9, FeeCardFixture::kSectionA, "ASHA VERMA", "R-9", QStringLiteral("OLD"));
        ScriptedMessagesGuard msgs;
        FeeCardScreen s(FeeCardScreen::Kind::Class);
        chooseSectionA(s);
        tick(s.findChild<QListWidget*>(QStringLiteral("lstLedger")), QStringLiteral("TUITION FEE"));
        s.cmdOk_Click();
        QCOMPARE(g_shown.size(), size_t(1));
        QCOMPARE(g_shown[0].texts.count(QStringLiteral("ASHA VERMA")), 2);
        QVERIFY(g_shown[0].texts.contains(QStringLiteral("Reg. No. R-9")));

        db::Db::main().exec(QStringLiteral("ALTER TABLE STUDENT_FEES_REFUND_DTL RENAME TO X_REFUND"));
        const size_t before = msgs->shown.size();
        s.cmdOk_Click();
        QCOMPARE(g_shown.size(), size_t(1));
        QCOMPARE(msgs->shown.size(), before + 1); // the error handler's message alone
        QVERIFY(msgs->last()->text != QStringLiteral("Fee Card Generated"));
        QVERIFY(s.findChild<QPushButton*>(QStringLiteral("cmdOk"))->isEnabled());
        db::Db::main().exec(QStringLiteral("ALTER TABLE X_REFUND RENAME TO STUDENT_FEES_REFUND_DTL"));

        FeeCardFixture::run("DELETE FROM STUDENT_TYPE");
        FeeCardScreen empty(FeeCardScreen::Kind::Class);
        chooseSectionA(empty);
        tick(empty.findChild<QListWidget*>(QStringLiteral("lstLedger")), QStringLiteral("TUITION FEE"));
        empty.cmdOk_Click();
        QCOMPARE(msgs->last()->text, QStringLiteral("Select Admission Type..."));
        QCOMPARE(g_shown.size(), size_t(1));
    }
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
