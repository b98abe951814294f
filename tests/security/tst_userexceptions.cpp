#include "SecurityFixture.h"
#include "fixtures/TestDb.h"
#include "platform/core/Dates.h"
#include "platform/core/MessageService.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "security/FrmUserException.h"
#include "security/UserExceptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;

namespace {

void logRow(const QDate& d, const QString& time, const QString& module, const QString& word, qint64 user,
            const QVariant& userName) {
    db::SqlQuery q(
        "INSERT INTO USER_EXCEPTIONS (Module_Name, ACTION_STATUS, ACTION_DATE, ACTION_TIME, User_Name, "
        "COMPUTER_NAME, ADMIN_REMARK, USER_ID, L_IP_ADD, HDD_SNO) VALUES (:m, :w, :d, :t, :u, 'PC', :r, "
        ":id, '1.2.3.4', 'HD')");
    q.bind(":m", module)
        .bind(":w", word)
        .bind(":d", d)
        .bind(":t", time)
        .bind(":u", userName.isNull() ? QVariant(QMetaType::fromType<QString>()) : userName)
        .bind(":r", "Invalid Attempt to " + word + " " + module + " ")
        .bind(":id", user)
        .exec();
}

const QDate kDay1(2024, 7, 1), kDay2(2024, 7, 2), kDay3(2024, 7, 3);

// Two users' refusals over three days, logged out of order.
void sampleLog() {
    sectest::addUser(1, "ADMIN", 1);
    sectest::addUser(2, "CLERK", 5);
    logRow(kDay1, "09:00:00 AM", "FEES COLLECTION", "EDIT", 2, "CLERK");
    logRow(kDay2, "11:00:00 AM", "USER MASTER", "LOAD", 2, "CLERK");
    logRow(kDay2, "08:00:00 AM", "FEES COLLECTION", "LOAD", 2, "CLERK");
    logRow(kDay2, "10:00:00 AM", "FEES COLLECTION", "ADD", 1, QVariant());
    logRow(kDay3, "07:00:00 AM", "AREA MASTER", "DELETE", 2, "OLD NAME");
}

} // namespace

class TestUserExceptions : public QObject {
    Q_OBJECT
private slots:
    void selection_data();
    void selection();
    void screenListsAndColours();
    void screenShowNeedsUserOrAll();
    void userDetails();
    void showRunsOnTheTypedDates();
};

void TestUserExceptions::selection_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<qint64>("user");          // 0: all users
    QTest::addColumn<QStringList>("expected"); // time of each row, in order
    QTest::newRow("all users, all days")
        << kDay1 << kDay3 << qint64(0)
        << QStringList{"07:00:00 AM", "10:00:00 AM", "08:00:00 AM", "11:00:00 AM", "09:00:00 AM"};
    QTest::newRow("one user by id, renamed too")
        << kDay1 << kDay3 << qint64(2)
        << QStringList{"07:00:00 AM", "08:00:00 AM", "11:00:00 AM", "09:00:00 AM"};
    QTest::newRow("one day") << kDay2 << kDay2 << qint64(0)
                             << QStringList{"10:00:00 AM", "08:00:00 AM", "11:00:00 AM"};
    QTest::newRow("from after to") << kDay3 << kDay1 << qint64(0) << QStringList{};
    QTest::newRow("user without refusals") << kDay1 << kDay3 << qint64(9) << QStringList{};
}

void TestUserExceptions::selection() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(qint64, user);
    QFETCH(QStringList, expected);
    test::TestDb tdb;
    sampleLog();
    const auto rows = security::refusedActions(from, to, user ? std::optional<qint64>(user) : std::nullopt);
    QStringList times;
    for (const auto& r : rows)
        times << r.time;
    QCOMPARE(times, expected);
}

void TestUserExceptions::screenListsAndColours() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sampleLog();
    security::FrmUserException f;
    f.show();
    f.findChild<ui::DateEdit*>("dtpFrom")->setDate(kDay1);
    f.findChild<ui::DateEdit*>("dtpTo")->setDate(kDay3);
    f.findChild<QCheckBox*>("chkAll")->setChecked(true);
    ui::selectComboItem(f.findChild<QComboBox*>("cboUser"), 1); // ignored with "All Users"
    auto* grid = f.findChild<QTableWidget*>("MSFlexGrid1");
    for (int pass = 0; pass < 2; ++pass) { // a second showing starts the colours afresh
        f.showList();
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(f.windowTitle(), QStringLiteral("User Exception..."));
        QCOMPARE(ui::gridText(grid, 0, 0), formatDate(kDay3));
        QCOMPARE(ui::gridText(grid, 1, 2), QStringLiteral("FEES COLLECTION"));
        QCOMPARE(ui::gridText(grid, 1, 3), QStringLiteral("ADD"));
        QCOMPARE(ui::gridText(grid, 1, 8), QStringLiteral("!!!!!")); // no user name logged
        QCOMPARE(ui::gridText(grid, 0, 8), QStringLiteral("OLD NAME"));
        QCOMPARE(ui::gridText(grid, 0, 7), QStringLiteral("Invalid Attempt to DELETE AREA MASTER "));
        for (int r = 0; r < 5; ++r)
            QCOMPARE(grid->item(r, 1)->background().color(),
                     r % 2 == 0 ? ui::kFocusColour : QColor(Qt::white));
        // The three rows of the second day share one "DATE" cell.
        QCOMPARE(grid->rowSpan(1, 0), 3);
        QCOMPARE(grid->rowSpan(0, 0), 1);
    }
    QVERIFY(msgs->shown.empty());
}

void TestUserExceptions::screenShowNeedsUserOrAll() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(2, "CLERK", 5);
    logRow(QDate::currentDate(), "09:00:00 AM", "USER MASTER", "LOAD", 2, "CLERK");
    security::FrmUserException f;
    auto* grid = f.findChild<QTableWidget*>("MSFlexGrid1");
    QCOMPARE(f.findChild<ui::DateEdit*>("dtpFrom")->date(), QDate::currentDate());
    QCOMPARE(f.findChild<ui::DateEdit*>("dtpTo")->date(), QDate::currentDate());
    f.showList(); // neither a user nor "All Users": nothing
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(f.windowTitle(), QStringLiteral("User Exceptions..."));
    ui::selectComboItem(f.findChild<QComboBox*>("cboUser"), 2);
    f.showList();
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(msgs->shown.empty());
}

void TestUserExceptions::userDetails() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(2, "CLERK", 5);
    sectest::addUser(3, "STRAY", 13); // a type without a USER_TYPE_MASTER row
    db::SqlQuery::run("UPDATE USER_MASTER SET CREATED_BY = 1");
    security::FrmUserException f;
    auto* cbo = f.findChild<QComboBox*>("cboUser");
    QCOMPARE(cbo->count(), 2);
    ui::selectComboItem(cbo, 2);
    f.showUserDetails();
    QCOMPARE(f.findChild<QLabel*>("lblUserType")->text(), QStringLiteral("User Type : FEE CLERK"));
    QCOMPARE(f.findChild<QLabel*>("lblCreateDate")->text(), "Create Date : " + formatDate(QDate(2024, 5, 6)));
    QCOMPARE(f.findChild<QLabel*>("lblLastAccess")->text(),
             "Last Accesed On : " + formatDate(QDate(2024, 6, 7)));
    QCOMPARE(f.findChild<QLabel*>("lblCreatedBy")->text(), QStringLiteral("Created By : 1"));
    ui::selectComboItem(cbo, 3);
    f.showUserDetails(); // no type row: the labels keep the previous user's details
    QCOMPARE(f.findChild<QLabel*>("lblUserType")->text(), QStringLiteral("User Type : FEE CLERK"));
    QCOMPARE(f.findChild<QTableWidget*>("MSFlexGrid1")->rowCount(), 0);
}

// The range typed as a clerk types it (a click on the day, then day, month
// and year typed over; Home then the day): Show lists that range. A text that
// is no date is refused with a message by Show and by Alt+S, the focus stays
// in the box, and the list is not run on the date shown before.
void TestUserExceptions::showRunsOnTheTypedDates() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sampleLog();
    security::FrmUserException f;
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* from = f.findChild<ui::DateEdit*>("dtpFrom");
    auto* to = f.findChild<ui::DateEdit*>("dtpTo");
    auto* show = f.findChild<QPushButton*>("cmdShow");
    auto* grid = f.findChild<QTableWidget*>("MSFlexGrid1");
    f.findChild<QCheckBox*>("chkAll")->setChecked(true);
    // A click on the day of the From box, then "01jul2024" typed over it.
    QLineEdit* fromText = from->findChild<QLineEdit*>();
    QTest::mouseClick(
        fromText, Qt::LeftButton, {},
        QPoint(fromText->fontMetrics().horizontalAdvance(QLatin1Char('1')) + 4, fromText->height() / 2));
    QTRY_VERIFY(from->hasFocus());
    QTest::keyClick(from, Qt::Key_Home);
    QTest::keyClicks(from, QStringLiteral("01jul2024"));
    QCOMPARE(from->text(), QStringLiteral("01-Jul-2024"));
    to->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(to->hasFocus());
    QTest::keyClick(to, Qt::Key_Home);
    QTest::keyClicks(to, QStringLiteral("02jul2024"));
    QCOMPARE(to->text(), QStringLiteral("02-Jul-2024"));
    QTest::mouseClick(show, Qt::LeftButton);
    QTRY_COMPARE(grid->rowCount(), 4); // the 1st and the 2nd of July
    QVERIFY(msgs->shown.empty());

    // The 3rd typed into To, then the From box given the 31st of February.
    to->setFocus(Qt::TabFocusReason);
    QTest::keyClick(to, Qt::Key_Home);
    QTest::keyClicks(to, QStringLiteral("03"));
    from->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(from->hasFocus());
    QTest::keyClick(from, Qt::Key_Home);
    QTest::keyClicks(from, QStringLiteral("31feb"));
    QCOMPARE(from->text(), QStringLiteral("31-Feb-2024"));
    QCOMPARE(from->date(), QDate());
    QTest::mouseClick(show, Qt::LeftButton);
    QTest::qWait(50);
    QTest::keyClick(from, Qt::Key_S, Qt::AltModifier);
    QTest::qWait(250);
    QCOMPARE(int(msgs->shown.size()), 2);
    for (const auto& m : msgs->shown) {
        QCOMPARE(m.text, QStringLiteral("31-Feb-2024 is not a date."));
        QCOMPARE(m.title, QStringLiteral("Date"));
    }
    QTRY_VERIFY(from->hasFocus());
    QCOMPARE(grid->rowCount(), 4); // not run again (from the 1st it would list 5)

    // Mended to the 3rd of July: Show lists that day alone.
    QTest::keyClick(from, Qt::Key_Home);
    QTest::keyClicks(from, QStringLiteral("03jul"));
    QCOMPARE(from->date(), QDate(2024, 7, 3));
    QTest::mouseClick(show, Qt::LeftButton);
    QTRY_COMPARE(grid->rowCount(), 1);
    QCOMPARE(ui::gridText(grid, 0, 0), formatDate(kDay3));
    QCOMPARE(int(msgs->shown.size()), 2);
}

QTEST_MAIN(TestUserExceptions)
#include "tst_userexceptions.moc"
