#include "CirculationFixture.h"
#include "fixtures/PrintPictures.h"
#include "fixtures/TestDb.h"
#include "library/MemberSearchPanel.h"
#include "library/PickList.h"
#include "library/frmStudentBookIssue.h"
#include "library/frmStudentBookReturn.h"
#include "library/frmStudentLibCard.h"
#include "library/frmStudentLibReg.h"
#include "platform/core/MessageService.h"
#include "platform/report/Report.h"
#include "platform/report/RowSet.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::circulation;

namespace {
template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}
int rowOf(QTableWidget* g, qint64 semId) {
    for (int r = 0; r < g->rowCount(); ++r)
        if (ui::gridText(g, r, 0).toLongLong() == semId)
            return r;
    return -1;
}
// With TELVO_SHOTS set to a folder, a picture of the screen for checking by eye.
void shot(QWidget& w, const char* name) {
    const QString dir = qEnvironmentVariable("TELVO_SHOTS");
    if (dir.isEmpty())
        return;
    w.resize(w.sizeHint().expandedTo(QSize(900, 600)));
    w.grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}
// The size the main window opens a screen at: its own when it set one, else its preferred size.
QSize openingSize(const QWidget& w) {
    return w.testAttribute(Qt::WA_Resized) ? w.size() : w.sizeHint();
}
void seed() {
    seedSchool();
    addStudent(1, QStringLiteral("ASHA"));
    addStudent(2, QStringLiteral("BINA"));
    addStudent(3, QStringLiteral("CHARU"));
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'TC' WHERE SEM_ID = 3"));
    addMember(2, 5, QStringLiteral("Inactive"));
    addCopy(40);
    addCopy(41, QStringLiteral("GEOMETRY"));
    grantRights(QStringLiteral("STUDENT LIBRARY MEMBERSHIP"), QStringLiteral("YYYYYY"));
    grantRights(QStringLiteral("STUDENT BOOK ISSUE"), QStringLiteral("YYYYYY"));
    grantRights(QStringLiteral("STUDENT BOOK RETURN"), QStringLiteral("YYYYYY"));
}
} // namespace

class TestCirculationScreens : public QObject {
    Q_OBJECT

private slots:
    // The membership screen lists current enrolments coloured by membership,
    // gives one a membership (stored "Active"), and refuses the delete while
    // a book is out.
    void membershipScreen() {
        test::TestDb t;
        seed();
        ScriptedMessagesGuard msgs;
        frmStudentLibReg s;
        s.show();
        QTableWidget* g = s.search()->grid();
        QCOMPARE(s.search()->enrolmentRows(), 2); // the TC enrolment is not listed
        QCOMPARE(g->item(rowOf(g, 1), 1)->background().color(), QColor(55, 255, 255));
        QCOMPARE(g->item(rowOf(g, 2), 1)->background().color(), QColor(255, 255, 55));
        QCOMPARE(ui::gridText(g, rowOf(g, 2), 2), QStringLiteral("L-5"));

        s.FillFromCombo(rowOf(g, 1));
        shot(s, "frmStudentLibReg");
        QVERIFY(s.sizeHint().width() <= 1366 && s.sizeHint().height() <= 768);
        QCOMPARE(child<QLineEdit>(&s, "txtStudentName")->text(), QStringLiteral("ASHA"));
        QCOMPARE(child<QComboBox>(&s, "cboStatus")->currentText(), QStringLiteral("Active"));
        s.OnEdit();
        child<QLineEdit>(&s, "txtPrefix")->setText(QStringLiteral("L"));
        child<QLineEdit>(&s, "txtFormNo")->setText(QStringLiteral("007"));
        child<QLineEdit>(&s, "txtCourseAmt")->setText(QStringLiteral("12.50"));
        QVERIFY(s.OnSave());
        QCOMPARE(
            value(QStringLiteral("SELECT LIB_REG_NO_TXT FROM STUDENT_LIB_REG WHERE SEM_ID = 1")).toString(),
            QStringLiteral("L-007"));
        QCOMPARE(
            value(QStringLiteral("SELECT MEMBERSHIP_FEE FROM STUDENT_LIB_REG WHERE SEM_ID = 1")).toLongLong(),
            1250);
        // The form fee clicked into and typed over, as a clerk does: the figure
        // typed replaces the one shown.
        s.FillFromCombo(rowOf(g, 1));
        s.OnEdit();
        QApplication::setActiveWindow(&s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        auto* formFee = child<QLineEdit>(&s, "txtEnrollmentNo");
        formFee->setText(QStringLiteral("100"));
        child<QLineEdit>(&s, "txtCourseAmt")->setFocus();
        QTest::mouseClick(formFee, Qt::LeftButton, {}, QPoint(formFee->width() - 4, formFee->height() / 2));
        QTRY_VERIFY(formFee->hasFocus());
        QTest::keyClicks(formFee, QStringLiteral("75"));
        QCOMPARE(formFee->text(), QStringLiteral("75"));
        QVERIFY(s.OnSave());
        QCOMPARE(value(QStringLiteral("SELECT FORM_FEE FROM STUDENT_LIB_REG WHERE SEM_ID = 1")).toLongLong(),
                 7500);
        // The inactive membership saved again becomes "Active".
        s.FillFromCombo(rowOf(g, 2));
        QCOMPARE(child<QComboBox>(&s, "cboStatus")->currentText(), QStringLiteral("Inactive"));
        s.OnEdit();
        QVERIFY(s.OnSave());
        QCOMPARE(value(QStringLiteral("SELECT REG_STATUS FROM STUDENT_LIB_REG WHERE SEM_ID = 2")).toString(),
                 QStringLiteral("Active"));

        // A blank number is refused.
        s.FillFromCombo(rowOf(g, 1));
        s.OnEdit();
        child<QLineEdit>(&s, "txtFormNo")->clear();
        QVERIFY(!s.OnSave());
        QVERIFY(msgs->sawText(QStringLiteral("Can't be blank...")));
        s.OnClose();

        // The number box takes one plain number only: the keys that would make
        // "12:3", "1 2" or "1.2.3" are not taken, so what is stored is a number
        // the member is found by (LIB_REG_NO and LIB_REG_NO_TXT agree).
        struct Typed {
            const char* keys;
            const char* shown;
            qint64 number;
        };
        for (const Typed& c :
             {Typed{"12:3", "123", 123}, Typed{"1 2", "12", 12}, Typed{"1.2.3", "1.23", 0}}) {
            s.FillFromCombo(rowOf(g, 1));
            s.OnEdit();
            auto* number = child<QLineEdit>(&s, "txtFormNo");
            number->clear();
            QTest::keyClicks(number, QLatin1String(c.keys));
            QCOMPARE(number->text(), QLatin1String(c.shown));
            QVERIFY(s.OnSave());
            QCOMPARE(value(QStringLiteral("SELECT LIB_REG_NO_TXT FROM STUDENT_LIB_REG WHERE SEM_ID = 1"))
                         .toString(),
                     QStringLiteral("L-") + QLatin1String(c.shown));
            if (c.number)
                QCOMPARE(value(QStringLiteral("SELECT LIB_REG_NO FROM STUDENT_LIB_REG WHERE SEM_ID = 1"))
                             .toLongLong(),
                         c.number);
        }
        // A number put into the box some other way than typing is refused.
        s.FillFromCombo(rowOf(g, 1));
        s.OnEdit();
        child<QLineEdit>(&s, "txtFormNo")->setText(QStringLiteral("12:3"));
        QVERIFY(!s.OnSave());
        s.OnClose();

        // A book out: the delete is refused and the membership kept.
        addLoan(1, 1, 40, QDate(2024, 3, 1), 7);
        s.FillFromCombo(rowOf(g, 1));
        QVERIFY(!s.OnDelete());
        QCOMPARE(rows(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("SEM_ID = 1")), 1);
        // A search by name with the class and section shown.
        s.search()->searchText()->setText(QStringLiteral("bi"));
        QVERIFY(s.search()->search());
        QCOMPARE(s.search()->enrolmentRows(), 1);
        QCOMPARE(ui::gridText(g, 0, 3), QStringLiteral("FIRST-A"));
    }

    // Escape is the Close button: an entry in progress is dropped and the
    // screen stays open.
    void escapeDropsTheEntry() {
        test::TestDb t;
        seed();
        ScriptedMessagesGuard msgs;
        frmStudentBookIssue issue;
        issue.OnAdd();
        QVERIFY(child<QGroupBox>(&issue, "fraEntry")->isEnabled());
        QTest::keyClick(&issue, Qt::Key_Escape);
        QVERIFY(!child<QGroupBox>(&issue, "fraEntry")->isEnabled());
        QCOMPARE(child<QPushButton>(&issue, "cmdadd")->text(), QStringLiteral("&Add"));
        frmStudentBookReturn ret;
        ret.OnAdd();
        QVERIFY(child<QGroupBox>(&ret, "fraEntry")->isEnabled());
        QTest::keyClick(&ret, Qt::Key_Escape);
        QVERIFY(!child<QGroupBox>(&ret, "fraEntry")->isEnabled());
        QCOMPARE(child<QPushButton>(&ret, "cmdadd")->text(), QStringLiteral("&Return"));
    }

    // Issue: an active member and an available copy are picked, the loan is
    // saved and the copy leaves the copy search; the return then shows the
    // days late and closes the loan with the fine typed.
    void issueAndReturnScreens() {
        test::TestDb t;
        seed();
        addMember(1, 1);
        ScriptedMessagesGuard msgs;
        frmStudentBookIssue issue;
        // It opens wide enough for the pick lists laid over it.
        for (const PickList* l : issue.findChildren<PickList*>())
            QVERIFY2(l->geometry().right() < openingSize(issue).width(), qPrintable(l->objectName()));
        // Only the active member is offered.
        QVERIFY(issue.searchMember(false));
        QCOMPARE(issue.memberList(false)->count(), 1);
        QVERIFY(issue.memberList(false)->item(0)->text().startsWith(QStringLiteral("L-1, ASHA")));
        issue.OnAdd();
        child<QComboBox>(&issue, "cboStudent")->setEditText(QStringLiteral("as"));
        QVERIFY(issue.searchMember(true));
        QVERIFY(issue.memberList(true)->pickSelected());
        child<QComboBox>(&issue, "cboBook")->setEditText(QStringLiteral("geo"));
        QVERIFY(issue.searchCopy());
        QCOMPARE(issue.copyList()->count(), 1);
        QVERIFY(issue.copyList()->pickSelected());
        child<ui::DateEdit>(&issue, "dtpDateIssue")->setDate(QDate(2024, 3, 1));
        QVERIFY(issue.Update());
        shot(issue, "frmStudentBookIssue");
        QVERIFY(issue.sizeHint().width() <= 1366 && issue.sizeHint().height() <= 768);
        QCOMPARE(value(QStringLiteral("SELECT STATUS_BOOK FROM ACCESSION_MASTER WHERE ACCESSION_NO = 41"))
                     .toString(),
                 QStringLiteral("I"));
        QCOMPARE(value(QStringLiteral("SELECT DAYS_ISSUE FROM STUDENT_BOOK_ISSUE")).toDouble(), 7.0);
        // The copy is no longer offered.
        issue.OnAdd();
        child<QComboBox>(&issue, "cboBook")->setEditText(QStringLiteral("geo"));
        QVERIFY(!issue.searchCopy());
        QVERIFY(msgs->sawText(QStringLiteral("No such Book/Accession No...")));
        issue.OnClose();
        // Days below 1 are refused.
        issue.OnAdd();
        child<QLineEdit>(&issue, "txtIssueDays")->setText(QStringLiteral("0.5"));
        QVERIFY(!issue.Update());
        QVERIFY(msgs->sawText(QStringLiteral("Please Enter Valid Days")));
        issue.OnClose();

        frmStudentBookReturn ret;
        for (const PickList* l : ret.findChildren<PickList*>())
            QVERIFY2(l->geometry().right() < openingSize(ret).width(), qPrintable(l->objectName()));
        ret.pickMember(1);
        QCOMPARE(ret.grid()->rowCount(), 1);
        ret.grid()->setCurrentCell(0, 0);
        ret.showRow(0);
        ret.OnAdd();
        ret.returnDate()->setDate(QDate(2024, 3, 11));
        QCOMPARE(ret.notice()->text(), QStringLiteral("This Book is 3 Days Late"));
        ret.fine()->setText(QStringLiteral("12.50"));
        shot(ret, "frmStudentBookReturn");
        QVERIFY(ret.sizeHint().width() <= 1366 && ret.sizeHint().height() <= 768);
        QVERIFY(ret.Update());
        QCOMPARE(value(QStringLiteral("SELECT OTHER_FINE FROM STUDENT_BOOK_ISSUE")).toDouble(), 3.0);
        QCOMPARE(value(QStringLiteral("SELECT FINE_AMOUNT FROM STUDENT_BOOK_ISSUE")).toLongLong(), 1250);
        QCOMPARE(value(QStringLiteral("SELECT STATUS_BOOK FROM ACCESSION_MASTER WHERE ACCESSION_NO = 41"))
                     .toString(),
                 QStringLiteral("A"));
        QCOMPARE(ret.grid()->rowCount(), 0);

        // The issue screen's delete removes an open loan and frees its copy.
        const qint64 id =
            value(QStringLiteral("SELECT MAX(BOOK_ISSUE_ID) FROM STUDENT_BOOK_ISSUE")).toLongLong();
        Q_UNUSED(id);
        issue.OnAdd();
        issue.pickMember(1, true);
        issue.pickCopy(40);
        child<ui::DateEdit>(&issue, "dtpDateIssue")->setDate(QDate(2024, 3, 20));
        child<QLineEdit>(&issue, "txtIssueDays")->setText(QStringLiteral("7"));
        QVERIFY(issue.Update());
        issue.pickMember(1, false);
        QCOMPARE(issue.grid()->rowCount(), 1);
        issue.grid()->setCurrentCell(0, 0);
        QVERIFY(issue.OnDelete());
        QCOMPARE(rows(QStringLiteral("STUDENT_BOOK_ISSUE")), 1); // the returned loan stays
        QCOMPARE(value(QStringLiteral("SELECT STATUS_BOOK FROM ACCESSION_MASTER WHERE ACCESSION_NO = 40"))
                     .toString(),
                 QStringLiteral("A"));
    }

    // Cards: only members are listed; marked rows print one card each with
    // the firm's logo and the photo, in firm and name order; nothing marked
    // says so and prints nothing.
    void libraryCards() {
        test::TestDb t;
        seed();
        addMember(1, 1);
        auto png = [](QColor c) {
            QImage img(60, 75, QImage::Format_RGB32);
            img.fill(c);
            QPainter(&img).drawEllipse(10, 10, 40, 50);
            QByteArray bytes;
            QBuffer b(&bytes);
            b.open(QIODevice::WriteOnly);
            img.save(&b, "PNG");
            return bytes;
        };
        const QByteArray photo = png(Qt::cyan), logo = png(Qt::darkRed);
        run(QStringLiteral(
                "INSERT INTO STUDENT_IMG (IMG_ID, STUDENT_ID, PHOTO1, PHOTO_LEN1) VALUES (1, 1001, :p, :l)"),
            {{":p", photo}, {":l", photo.size()}});
        run(QStringLiteral(
                "UPDATE UNIVERSITY_MASTER SET PHOTO1 = :p, PHOTO_LEN1 = :l WHERE UNIVERSITY_ID = 1"),
            {{":p", logo}, {":l", logo.size()}});
        ScriptedMessagesGuard msgs;
        frmStudentLibCard s;
        QCOMPARE(s.search()->enrolmentRows(), 2); // ASHA and the inactive BINA; CHARU has no membership
        QVERIFY(!s.build());
        QVERIFY(msgs->sawText(QStringLiteral("Select at least one member")));
        s.selectAll(true);
        QCOMPARE(s.marked().size(), 2);
        s.toggleRow(0);
        QCOMPARE(s.marked().size(), 1);
        s.selectAll(true);
        std::unique_ptr<report::Report> cards = s.build();
        QVERIFY(cards);
        const QString pdf = t.dataDir() + QStringLiteral("/library-cards.pdf");
        cards->writePdf(pdf);
        QVERIFY(QFileInfo(pdf).size() > 1000);
        if (!qEnvironmentVariableIsEmpty("TELVO_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("TELVO_KEEP_PDF"));
        const report::RowSet rows =
            report::RowSet::fromQuery(t.db(), libraryCardQuery({2, 1}).sql, libraryCardQuery({2, 1}).binds);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.at(0, rows.columnIndex(QStringLiteral("STUDENT_NAME"))).toString(),
                 QStringLiteral("ASHA"));
        // The rows carry the keys of the pictures; the logo and the photo are
        // read apart, once each, and printed on the cards.
        QVERIFY(!rows.at(0, rows.columnIndex(QStringLiteral("IMG_ID"))).isNull());
        QVERIFY(test::pictureCells(rows).isEmpty());
        const auto doc = cards->document();
        QCOMPARE(test::picturesIn(*doc), 2 + 1); // the logo on both cards, ASHA's photo
        QCOMPARE(test::decodedPictures(*doc).size(), 2);
    }
};

QTEST_MAIN(TestCirculationScreens)
#include "tst_circulationscreens.moc"
