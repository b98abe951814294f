/*
 * Drives the subject, publisher and author master screens through their buttons and named text
 * fields, then checks the stored rows with SQL and the messages with a scripted guard. Each test
 * opens its own test database before it builds a screen, so keys and row counts start from a known
 * state. The steps in subjects() build on one another: the row saved first is later the duplicate,
 * the entry that cannot be deleted and the one that cannot be edited.
 */
#include "LibraryFixture.h"
#include "fixtures/TestDb.h"
#include "library/LibraryMasters.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"

#include <QLineEdit>
#include <QtTest>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::library;

class TestLibraryMasters : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row, so rights narrowed inside one
    // test do not carry into the next.
    void init() {
        m_rights = {1, 2, 4};
        // The check looks at m_rights on every call and ignores the screen name, so changing the
        // list takes effect at once, even on a screen already built.
        rights::install([this](const QString&, int action) { return m_rights.contains(action); });
    }
    void subjects();
    void publishersAndAuthors_data();
    void publishersAndAuthors();

private:
    QList<int> m_rights;
};

void TestLibraryMasters::subjects() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    // Another medium's subject is not listed but its key counts.
    db::SqlQuery::run(QStringLiteral("INSERT INTO SUBJECT_MASTER VALUES (4, 'GANIT', 'Hindi')"));
    frmSubjectMaster s;
    QCOMPARE(s.existingList()->count(), 0);
    // The first press opens a blank entry and the second saves it; the typed text goes in between.
    s.clickAdd();
    s.textField(QStringLiteral("txtSubjectName"))->setText(QStringLiteral("  mathematics "));
    s.clickAdd();
    QCOMPARE(
        value("SELECT SUBJECT_NAME || '/' || MEDIUM FROM SUBJECT_MASTER WHERE SUBJECT_ID = 5").toString(),
        QStringLiteral("MATHEMATICS/English"));
    // The same name again is refused.
    s.clickAdd();
    // The stored name is MATHEMATICS, so the refusal shows that letter case does not make a name
    // different.
    s.textField(QStringLiteral("txtSubjectName"))->setText(QStringLiteral("Mathematics"));
    s.clickAdd();
    QVERIFY(msgs->sawText(QStringLiteral("This Subject Name is already exists")));
    // The two rows are the Hindi one and the new one; the refused entry added none.
    QCOMPARE(count("SUBJECT_MASTER"), 2);
    s.clickClose();
    // An empty name is refused with its message.
    s.clickAdd();
    s.clickAdd();
    QVERIFY(msgs->sawText(QStringLiteral("Please Enter subject Name")));
    s.clickClose();
    // A subject that title lines name is not deleted.
    test::putBillHeader(1);
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO BOOK_MASTER (BOOK_BILL_ID, BOOK_ID, SUBJECT_ID) VALUES (1, 1, 5)"));
    QVERIFY(s.chooseEntry(5));
    // Yes is scripted so that a confirmation cannot be what stops the delete.
    msgs->answers = {MessageService::Answer::Yes};
    s.clickDelete();
    QCOMPARE(count("SUBJECT_MASTER", "SUBJECT_ID = 5"), 1);
    // With only the add right an edit is not saved.
    m_rights = {1};
    QVERIFY(s.chooseEntry(5));
    s.clickEdit();
    s.textField(QStringLiteral("txtSubjectName"))->setText(QStringLiteral("MATHS"));
    s.clickAdd();
    QCOMPARE(value("SELECT SUBJECT_NAME FROM SUBJECT_MASTER WHERE SUBJECT_ID = 5").toString(),
             QStringLiteral("MATHEMATICS"));
}

void TestLibraryMasters::publishersAndAuthors_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("table");
    // The prefix builds the column names: PUB gives PUB_NAME, PUB_CONTACT and PUB_ADD.
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("emptyMessage");
    QTest::newRow("publisher") << "publisher"
                               << "PUBLICATION_MASTER"
                               << "PUB"
                               << "Please Enter PUBLISHER NAME";
    QTest::newRow("author") << "author"
                            << "AUTHOR_MASTER"
                            << "AUTHOR"
                            << "Please Enter AUTHOR NAME";
}

void TestLibraryMasters::publishersAndAuthors() {
    QFETCH(QString, which);
    QFETCH(QString, table);
    QFETCH(QString, prefix);
    QFETCH(QString, emptyMessage);
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    std::unique_ptr<ui::MasterScreen> s;
    if (which == QLatin1String("publisher"))
        s = std::make_unique<frmPublisherMaster>();
    else
        s = std::make_unique<frmAuthorMaster>();
    s->clickAdd();
    s->textField(QStringLiteral("txtName"))->setText(QStringLiteral(" s. chand "));
    s->textField(QStringLiteral("txtContact"))->setText(QStringLiteral(" ph 12 "));
    s->textField(QStringLiteral("txtAddress"))->setText(QStringLiteral(" delhi "));
    s->clickAdd();
    QCOMPARE(value(QStringLiteral("SELECT %1_NAME || '|' || %1_CONTACT || '|' || %1_ADD FROM %2 WHERE %3 = 1")
                       .arg(prefix, table,
                            prefix == QLatin1String("PUB") ? QStringLiteral("PUB_ID")
                                                           : QStringLiteral("AUTHOR_ID")))
                 .toString(),
             QStringLiteral("S. CHAND|PH 12|DELHI"));
    s->clickAdd();
    // Blanks alone count as empty, and the table keeps its single row.
    s->textField(QStringLiteral("txtName"))->setText(QStringLiteral("   "));
    s->clickAdd();
    QVERIFY(msgs->sawText(emptyMessage));
    QCOMPARE(count(table), 1);
}

QTEST_MAIN(TestLibraryMasters)
#include "tst_masters.moc"
