#include "fixtures/Concurrency.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/MasterRowWriter.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grid.h"
#include "tools/PhoneBook.h"
#include "tools/ToolsMasters.h"
#include "tools/frmPhoneBook.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using namespace telvo;
using namespace telvo::test;
using namespace telvo::tools;
using Answer = MessageService::Answer;

namespace {
QVariant value(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::scalar(sql, binds);
}
Contact person(const QString& first, const QString& middle, const QString& last, const QDate& bday = {}) {
    Contact c;
    c.title = QStringLiteral("Mr");
    c.firstName = first;
    c.middleName = middle;
    c.lastName = last;
    c.birthday = bday;
    return c;
}
QStringList names(const QList<ContactRow>& rows) {
    QStringList out;
    for (const ContactRow& r : rows)
        out << r.name;
    return out;
}
QStringList listed(frmPhoneBook& s) {
    QStringList out;
    for (int r = 0; r < s.list()->rowCount(); ++r)
        out << ui::gridText(s.list(), r, 1);
    return out;
}
} // namespace

// The address book (its list, day views, search and save) and the masters of
// the office tools saved from several workstations.
class TestPhoneBook : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    std::unique_ptr<ScriptedMessagesGuard> msgs;
    ScriptedMessages& shown() { return **msgs; }

private slots:
    void init() {
        db = std::make_unique<TestDb>();
        msgs = std::make_unique<ScriptedMessagesGuard>();
    }
    void cleanup() {
        msgs.reset();
        db.reset();
    }

    // Names, trimming, day-and-month matching and the prefix search.
    void listsAndSearch() {
        PhoneBook book;
        const qint64 ravi = book.add(
            person(QStringLiteral(" Ravi "), QString(), QStringLiteral("Kumar "), QDate(1980, 3, 5)));
        book.add(
            person(QStringLiteral("Rahul"), QStringLiteral("K"), QStringLiteral("Dev"), QDate(1984, 2, 29)));
        book.add(person(QStringLiteral("O'Neil"), QString(), QString()));
        book.add(person(QStringLiteral("Sita"), QString(), QString()));

        QCOMPARE(value(QStringLiteral("SELECT BIG_NAME FROM PHONE_BOOK WHERE PHONE_ID = :id"),
                       {{QStringLiteral(":id"), ravi}})
                     .toString(),
                 QStringLiteral("Ravi  Kumar"));
        // Empty fields are stored as empty texts, not nulls.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM PHONE_BOOK WHERE NICK_NAME = ''")).toInt(), 4);
        QCOMPARE(value(QStringLiteral("SELECT BIG_NAME FROM PHONE_BOOK WHERE F_NAME = 'Sita'")).toString(),
                 QStringLiteral("Sita  "));

        // Day and month only, whatever the year; 29 February only on 29 February.
        QCOMPARE(book.countBirthdays(QDate(2026, 3, 5)), 1);
        QCOMPARE(names(book.birthdaysOn(QDate(2031, 3, 5))), QStringList{QStringLiteral("Mr Ravi  Kumar")});
        QCOMPARE(book.countBirthdays(QDate(2027, 2, 28)), 0);
        QCOMPARE(book.countBirthdays(QDate(2027, 3, 1)), 0);
        QCOMPARE(names(book.birthdaysOn(QDate(2028, 2, 29))), QStringList{QStringLiteral("Mr Rahul K Dev")});
        QCOMPARE(book.countAnniversaries(QDate(2026, 3, 5)), 0);

        const QStringList ra{QStringLiteral("Mr Rahul K Dev"), QStringLiteral("Mr Ravi  Kumar")};
        QCOMPARE(names(book.search(QStringLiteral("Ra"))), ra);
        QCOMPARE(names(book.search(QStringLiteral("  ra  "))), ra);
        QCOMPARE(names(book.search(QStringLiteral("O'N"))), QStringList{QStringLiteral("Mr O'Neil  ")});
        QCOMPARE(names(book.search(QStringLiteral("R_v"))), QStringList{QStringLiteral("Mr Ravi  Kumar")});
        QCOMPARE(book.search(QString()).size(), 4);
    }

    // The screen as a user drives it: add, find by typing, edit, delete; New
    // starts empty after a cancel; the birthday count in the caption.
    // A name holding LIKE's own characters is found alike on both backends: a
    // typed "\\" matches itself, "%" and "_" keep their wildcard meaning.
    void searchTextsWithLikesCharacters() {
        PhoneBook book;
        for (const char* first : {"Back\\slash", "Backup", "50%off", "50 off", "A_b", "Axb"})
            book.add(person(QString::fromLatin1(first), QString(), QString()));
        QCOMPARE(names(book.search(QStringLiteral("BACK\\"))),
                 QStringList{QStringLiteral("Mr Back\\slash  ")});
        QCOMPARE(names(book.search(QStringLiteral("back"))).size(), 2);
        QCOMPARE(names(book.search(QStringLiteral("50%"))).size(), 2);
        QCOMPARE(names(book.search(QStringLiteral("a_"))).size(), 2);
        QCOMPARE(names(book.search(QStringLiteral("\\"))), QStringList{});
    }

    void screenAddFindEditDelete() {
        frmPhoneBook s(nullptr, QDate(2026, 3, 5));
        QCOMPARE(s.list()->rowCount(), 0);
        s.clickProperties(); // an empty list: nothing opens
        s.clickDelete();
        QVERIFY(!s.detailMode());
        QVERIFY(shown().shown.empty());

        s.clickNew();
        QVERIFY(s.detailMode());
        QCOMPARE(s.titleBox()->currentText(), QStringLiteral("Mr"));
        s.text(QStringLiteral("txtFname"))->setText(QStringLiteral("Ravi"));
        s.text(QStringLiteral("txtLname"))->setText(QStringLiteral("Kumar"));
        s.text(QStringLiteral("txtPhone1"))->setText(QStringLiteral("2345678"));
        s.box(QStringLiteral("txtHaddress"))->setPlainText(QStringLiteral("12 Mall Road\nShimla"));
        s.dateField(QStringLiteral("dtpBday"))->setDate(QDate(1980, 3, 5));
        QVERIFY(s.clickSave());
        QCOMPARE(shown().shown.back().text, QStringLiteral("New Detail Added"));
        QVERIFY(!s.detailMode());
        QCOMPARE(listed(s), QStringList{QStringLiteral("Mr Ravi  Kumar")});
        QVERIFY(s.windowTitle().contains(QStringLiteral("Total Birthdays Today = 1")));

        // A cancelled edit leaves nothing behind for the next New.
        s.list()->setCurrentCell(0, 1);
        s.clickProperties();
        QCOMPARE(s.text(QStringLiteral("txtPhone1"))->text(), QStringLiteral("2345678"));
        QCOMPARE(s.dateField(QStringLiteral("dtpBday"))->dateOrNull(), QDate(1980, 3, 5));
        QVERIFY(s.dateField(QStringLiteral("dtpAnniversary"))->dateOrNull().isNull());
        s.clickCancel();
        s.clickNew();
        QVERIFY(s.text(QStringLiteral("txtFname"))->text().isEmpty());
        s.text(QStringLiteral("txtFname"))->setText(QStringLiteral("Sita"));
        QVERIFY(s.clickSave());
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM PHONE_BOOK")).toInt(), 2);

        // Find by typing, then edit the found contact.
        s.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QStringLiteral("ra"));
        QCOMPARE(listed(s), QStringList{QStringLiteral("Mr Ravi  Kumar")});
        s.list()->setCurrentCell(0, 1);
        s.clickProperties();
        s.text(QStringLiteral("txtHcity"))->setText(QStringLiteral("Solan"));
        QVERIFY(s.clickSave());
        QCOMPARE(shown().shown.back().text, QStringLiteral("Record Updated"));
        QCOMPARE(value(QStringLiteral("SELECT H_CITY FROM PHONE_BOOK WHERE F_NAME = 'Ravi'")).toString(),
                 QStringLiteral("Solan"));
        QCOMPARE(listed(s).size(), 2); // the search is emptied by the save

        // Delete: No keeps it, Yes removes it.
        QVERIFY(s.selectContact(
            value(QStringLiteral("SELECT PHONE_ID FROM PHONE_BOOK WHERE F_NAME = 'Sita'")).toLongLong()));
        shown().answers.push_back(Answer::No);
        s.clickDelete();
        QCOMPARE(shown().shown.back().text, QStringLiteral("Do you want to delete 'Mr Sita  '"));
        QCOMPARE(listed(s).size(), 2);
        shown().answers.push_back(Answer::Yes);
        s.clickDelete();
        QCOMPARE(listed(s), QStringList{QStringLiteral("Mr Ravi  Kumar")});
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM PHONE_BOOK")).toInt(), 1);
    }

    // A contact deleted by another workstation while it is edited here: the
    // save is refused with a message and the row never comes back.
    void editOfDeletedContactRefused() {
        PhoneBook book;
        const qint64 id = book.add(person(QStringLiteral("Ravi"), QString(), QStringLiteral("Kumar")));
        frmPhoneBook s;
        QVERIFY(s.selectContact(id));
        s.clickProperties();
        QVERIFY(s.detailMode());
        auto other = db->openSecond();
        QVERIFY(PhoneBook(*other).remove(id));
        s.text(QStringLiteral("txtHcity"))->setText(QStringLiteral("Solan"));
        QVERIFY(!s.clickSave());
        QVERIFY(shown().shown.back().text.contains(QStringLiteral("deleted")));
        QVERIFY(s.detailMode()); // the typed values stay
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM PHONE_BOOK")).toInt(), 0);
    }

    // Saves and deletes of one contact from many workstations at once: every
    // save either lands on the stored row or is refused; a deleted contact is
    // never written again; new contacts get distinct keys.
    void concurrentSavesAndDeletes() {
        PhoneBook book;
        QList<qint64> ids;
        for (int i = 0; i < 4; ++i)
            ids << book.add(person(QStringLiteral("P%1").arg(i), QString(), QString()));
        const ConcurrentOutcome out = runConcurrently(*db, 6, 4, [&](db::Db& conn, int worker, int round) {
            PhoneBook b(conn);
            const qint64 id = ids[round % ids.size()];
            if (worker == 0 && round < 2) {
                b.remove(id);
            } else if (worker % 2 == 1) {
                b.add(person(QStringLiteral("N%1-%2").arg(worker).arg(round), QString(), QString()));
            } else {
                Contact c = person(QStringLiteral("P%1").arg(round % 4), QString(), QString());
                c.homeCity = QStringLiteral("W%1").arg(worker);
                b.update(id, c);
            }
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        for (const QString& r : out.refusals)
            QVERIFY2(r.contains(QStringLiteral("deleted")), qPrintable(r));
        // The two deleted contacts stay deleted; 3 adding workers x 4 rounds are all there.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM PHONE_BOOK WHERE PHONE_ID IN (:a, :b)"),
                       {{QStringLiteral(":a"), ids[0]}, {QStringLiteral(":b"), ids[1]}})
                     .toInt(),
                 0);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM PHONE_BOOK WHERE F_NAME LIKE 'N%'")).toInt(), 12);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(DISTINCT PHONE_ID) FROM PHONE_BOOK")).toInt(),
                 value(QStringLiteral("SELECT COUNT(*) FROM PHONE_BOOK")).toInt());
    }

    // New hostels saved from several workstations at once get distinct keys.
    void newHostelsAtOnce() {
        db::SqlQuery::run(QStringLiteral(
            "INSERT INTO HOSTEL_TYPE_MASTER (HOSTEL_TYPE_ID, HOSTEL_TYPE_NAME) VALUES (1, 'BOYS')"));
        const ui::MasterDefinition def = hostelDefinition();
        const ConcurrentOutcome out = runConcurrently(*db, 6, 3, [&](db::Db& conn, int worker, int round) {
            db::writeMasterRow(conn, ui::masterRows(def),
                               {QStringLiteral("HOSTEL_TYPE_ID"), QStringLiteral("HOSTEL_NAME")},
                               {QVariant(1), QStringLiteral("H%1-%2").arg(worker).arg(round)}, std::nullopt);
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QCOMPARE(out.succeeded, 18);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(DISTINCT HOSTEL_ID) FROM HOSTEL_MASTER")).toInt(), 18);
    }
};

QTEST_MAIN(TestPhoneBook)
#include "tst_phonebook.moc"
