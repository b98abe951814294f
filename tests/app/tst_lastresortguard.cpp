// The application object's last-resort guard: an exception thrown from a
// slot reached through the event dispatch is logged once, said once, leaves no
// transaction open, and the program goes on processing events.
#include "app/GuardedApplication.h"
#include "fixtures/Sanitizers.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Money.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <new>
#include <vector>

using namespace telvo;

namespace {

QStringList logRecords() {
    QFile f(dataFile(QStringLiteral("catcherr.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList records;
    for (const QString& line : QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n")))
        if (line.startsWith(QLatin1String(" Error Prompt= ")))
            records << line;
    return records;
}

int cities() {
    return db::SqlQuery::scalar(
               QStringLiteral("SELECT COUNT(*) FROM CITY_MASTER WHERE CITY_NAME = 'HALF SAVED'"))
        .toInt();
}

// A screen whose buttons begin a write and then fail the way a handler can.
struct FailingScreen : QWidget {
    QPushButton* overflow = new QPushButton(QStringLiteral("Overflow"), this);
    QPushButton* other = new QPushButton(QStringLiteral("Other"), this);
    QPushButton* works = new QPushButton(QStringLiteral("Works"), this);
    int worked = 0;
    explicit FailingScreen(QWidget* parent) : QWidget(parent) {
        setWindowTitle(QStringLiteral("Fees Collection"));
        auto* v = new QVBoxLayout(this);
        for (QPushButton* b : {overflow, other, works})
            v->addWidget(b);
        connect(overflow, &QPushButton::clicked, this, [] {
            db::Db& d = db::Db::main();
            d.exec(d.dialect().beginWrite());
            d.exec(
                QStringLiteral("INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME) VALUES (990001, 'HALF SAVED')"));
            (void)(Money::fromPaise(std::numeric_limits<qint64>::max()) * 10); // throws FigureOverflow
        });
        connect(other, &QPushButton::clicked, this, [] { throw 42; });
        connect(works, &QPushButton::clicked, this, [this] { ++worked; });
    }
};

void insertCity(qint64 id) {
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME) VALUES (:id, 'HALF SAVED')"),
        {{QStringLiteral(":id"), id}});
}

// Actions that fail after part of their work, inside an open transaction or
// after committing a row of their own.
void overflow() {
    (void)(Money::fromPaise(std::numeric_limits<qint64>::max()) * 10); // throws FigureOverflow
}
void allocationFails() {
#ifdef TELVO_ADDRESS_SANITIZER
    // AddressSanitizer ends the program on a request larger than it serves
    // instead of letting operator new throw: the failure comes as new throws it.
    throw std::bad_alloc();
#else
    std::vector<char> huge;
    huge.reserve(std::size_t(1) << 62); // no machine has it: operator new throws std::bad_alloc
    huge.push_back('x');
#endif
}
void duplicateCity() {
    insertCity(990011); // taken already: the data layer refuses it in words and logs it
}
void inOpenTransaction(const std::function<void()>& fail) {
    db::Db& d = db::Db::main();
    d.exec(d.dialect().beginWrite());
    insertCity(990012);
    fail();
}
void afterCommit(const std::function<void()>& fail) {
    {
        db::Transaction t;
        insertCity(990012);
        t.commit();
    }
    fail();
}

// Inside a transaction guard of the action's own, which rolls back on the
// exception's way out: the guard finds nothing open, and nothing was saved.
void inTransactionGuard(const std::function<void()>& fail) {
    db::Transaction t;
    insertCity(990012);
    fail();
    t.commit();
}
// A row written on its own, outside any transaction: saved at once.
void afterRowOnItsOwn(const std::function<void()>& fail) {
    insertCity(990012);
    fail();
}

using Outcome = app::GuardedApplication::Outcome;
using Action = void (*)();
struct Case {
    const char* name;
    Action action;
    Outcome outcome;
};
const std::vector<Case>& actions() {
    static const std::vector<Case> all = {
        {"overflow, transaction open", [] { inOpenTransaction(overflow); }, Outcome::RolledBack},
        {"overflow, row committed", [] { afterCommit(overflow); }, Outcome::PartSaved},
        {"overflow, rolled back by its transaction guard", [] { inTransactionGuard(overflow); },
         Outcome::RolledBack},
        {"overflow, row saved on its own", [] { afterRowOnItsOwn(overflow); }, Outcome::PartSaved},
        {"overflow, nothing begun", [] { overflow(); }, Outcome::NothingBegun},
        {"out of memory thrown, transaction open", [] { inOpenTransaction([] { throw std::bad_alloc(); }); },
         Outcome::RolledBack},
        {"out of memory, row committed", [] { afterCommit(allocationFails); }, Outcome::PartSaved},
        {"out of memory, nothing begun", [] { allocationFails(); }, Outcome::NothingBegun},
        {"database failure, transaction open", [] { inOpenTransaction(duplicateCity); }, Outcome::RolledBack},
        {"database failure, row committed", [] { afterCommit(duplicateCity); }, Outcome::PartSaved},
        {"database failure, rolled back by its transaction guard", [] { inTransactionGuard(duplicateCity); },
         Outcome::RolledBack},
        {"database failure, nothing begun", [] { duplicateCity(); }, Outcome::NothingBegun},
    };
    return all;
}

} // namespace

class TestLastResortGuard : public QObject {
    Q_OBJECT

private slots:
    // Whatever fails, one record in catcherr.txt; the message tells what of
    // the action stays: nothing when its transaction was rolled back (by the
    // guard, or by the action's own transaction guard on the way out) or it
    // had not begun to save, and what it saved before when it had committed
    // some of its work (a transaction, or a row written on its own).
    void oneRecordAndTheMessageSaysWhatStays_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("outcomeNumber");
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("inWords");
        for (int i = 0; i < int(actions().size()); ++i) {
            const QByteArray name = actions()[size_t(i)].name;
            const QString record = name.startsWith("overflow")
                                       ? QStringLiteral(" Error Prompt= 6-The amount is too large.-")
                                   : name.startsWith("out of memory")
                                       ? QStringLiteral(" Error Prompt= 7-Out of memory-")
                                       : QStringLiteral(" Error Prompt= %1-").arg(err::DuplicateKey);
            QTest::newRow(name.constData())
                << i << int(actions()[size_t(i)].outcome) << record << name.startsWith("database failure");
        }
    }
    void oneRecordAndTheMessageSaysWhatStays() {
        QFETCH(int, action);
        QFETCH(int, outcomeNumber);
        const auto outcome = Outcome(outcomeNumber);
        QFETCH(QString, record);
        QFETCH(bool, inWords);
        test::TestDb tdb;
        QFile::remove(dataFile(QStringLiteral("catcherr.txt")));
        ScriptedMessagesGuard msgs;
        if (QByteArray(QTest::currentDataTag()).startsWith("database failure"))
            insertCity(990011); // the row the failing statement repeats
        const int before = cities();
        QWidget screen;
        screen.setWindowTitle(QStringLiteral("Fees Collection"));
        auto* button = new QPushButton(QStringLiteral("Save"), &screen);
        connect(button, &QPushButton::clicked, &screen, [action] { actions()[size_t(action)].action(); });
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        QTest::mouseClick(button, Qt::LeftButton);

        const QStringList records = logRecords();
        QCOMPARE(records.size(), 1);
        QVERIFY2(records[0].startsWith(record), qPrintable(records[0]));
        QCOMPARE(int(msgs->shown.size()), 1);
        const QString text = msgs->shown[0].text;
        const QString message = app::GuardedApplication::escapedMessage(outcome);
        QVERIFY2(text.endsWith(message), qPrintable(text));
        QCOMPARE(text.contains(QLatin1String("stays saved")), outcome == Outcome::PartSaved);
        QCOMPARE(text.contains(QLatin1String("nothing of it was saved")), outcome == Outcome::RolledBack);
        QCOMPARE(text.contains(QLatin1String("nothing was changed")), outcome == Outcome::NothingBegun);
        // A refusal the data layer put in words is said above the message.
        QCOMPARE(text != message, inWords);
        QVERIFY(!tdb.db().hasOpenTransaction());
        QCOMPARE(cities(), outcome == Outcome::PartSaved ? before + 1 : before);

        // The program goes on.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(int(msgs->shown.size()), 2);
    }

    void exceptionFromSlotIsCaughtLoggedOnceAndTheProgramGoesOn() {
        QVERIFY(qobject_cast<app::GuardedApplication*>(QCoreApplication::instance()));
        test::TestDb tdb;
        QFile::remove(dataFile(QStringLiteral("catcherr.txt")));
        ScriptedMessagesGuard msgs;
        // The screen inside the main window, as the program shows its screens.
        QWidget main;
        main.setWindowTitle(QStringLiteral("T E L V O"));
        auto* layout = new QVBoxLayout(&main);
        FailingScreen& screen = *new FailingScreen(&main);
        layout->addWidget(&screen);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        // A click whose handler opened a transaction, wrote a row and overflowed.
        QTest::mouseClick(screen.overflow, Qt::LeftButton);
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown[0].text,
                 app::GuardedApplication::escapedMessage(app::GuardedApplication::Outcome::RolledBack));
        QCOMPARE(msgs->shown[0].icon, MessageService::Icon::Critical);
        QStringList records = logRecords();
        QCOMPARE(records.size(), 1);
        QVERIFY2(records[0].startsWith(QStringLiteral(" Error Prompt= 6-The amount is too large.-")),
                 qPrintable(records[0]));
        QVERIFY2(records[0].endsWith(QStringLiteral("-Fees Collection")), qPrintable(records[0]));
        QVERIFY(!tdb.db().hasOpenTransaction());
        QCOMPARE(tdb.db().transactionDepth(), 0);
        QCOMPARE(cities(), 0); // the half-done write went with the rollback

        // The program goes on: events are still delivered and handled.
        bool timerRan = false;
        QTimer::singleShot(0, &screen, [&] { timerRan = true; });
        QTRY_VERIFY(timerRan);
        QTest::mouseClick(screen.works, Qt::LeftButton);
        QCOMPARE(screen.worked, 1);

        // An exception of no known type, from a key press: one more record and message.
        screen.other->setFocus();
        QTest::keyClick(screen.other, Qt::Key_Space);
        QCOMPARE(int(msgs->shown.size()), 2);
        records = logRecords();
        QCOMPARE(records.size(), 2);
        QVERIFY2(records[1].startsWith(QStringLiteral(" Error Prompt= 51-Unknown exception-")),
                 qPrintable(records[1]));

        // From a timer (no control receives it): the record names the screen of the focus.
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        screen.works->setFocus();
        QTimer::singleShot(0, [] { throw std::runtime_error("late failure"); });
        QTRY_COMPARE(int(msgs->shown.size()), 3);
        records = logRecords();
        QCOMPARE(records.size(), 3);
        QVERIFY2(records[2].startsWith(QStringLiteral(" Error Prompt= 51-late failure-")),
                 qPrintable(records[2]));
        QVERIFY2(records[2].endsWith(QStringLiteral("-Fees Collection")), qPrintable(records[2]));

        // And a save afterwards runs in a transaction of its own as usual.
        {
            db::Transaction t;
            tdb.db().exec(
                QStringLiteral("INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME) VALUES (990002, 'HALF SAVED')"));
            t.commit();
        }
        QCOMPARE(cities(), 1);
        QVERIFY(!tdb.db().hasOpenTransaction());
        QCOMPARE(int(msgs->shown.size()), 3);
    }
};

int main(int argc, char** argv) {
    app::GuardedApplication app(argc, argv);
    TestLastResortGuard t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_lastresortguard.moc"
