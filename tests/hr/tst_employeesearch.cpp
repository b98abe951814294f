/*
 * Checks the search that finds employees by typed text, first through the findEmployees query and
 * then through the frmEmployeeSearch dialog, which takes the same options. Before each test init()
 * stores four employees in a fixed order, so they are numbered 1 to 4, and some expectations rest
 * on those numbers. Adding, dropping or reordering a seeded employee can therefore change the
 * expected results.
 */
#include "HrFixture.h"
#include "hr/EmployeeSearch.h"
#include "hr/EmployeeStore.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::test::hr;
using telvo::hr::EmployeeSearchOptions;

// The staff search that later screens (staff library, muster, payroll,
// requisitions) open to pick an employee.
class TestEmployeeSearch : public QObject {
    Q_OBJECT
    HrFixture fx;

    static QStringList namesFor(const QString& text, EmployeeSearchOptions o) {
        QStringList out;
        for (const auto& h : telvo::hr::findEmployees(db::Db::main(), text, o))
            out << h.name;
        return out;
    }

private slots:
    void init() {
        fx.start();
        telvo::hr::EmployeeStore s;
        s.add(sampleRecord(QStringLiteral("ANITA SHARMA")));
        auto r = sampleRecord(QStringLiteral("BHOLA NATH"));
        r.status = QStringLiteral("No");
        s.add(r);
        // Starting from a new sampleRecord() keeps the "No" status set for BHOLA from carrying
        // over to CHANDER.
        r = sampleRecord(QStringLiteral("CHANDER"));
        r.desigId = kClerk;
        s.add(r);
        r = sampleRecord(QStringLiteral("ANIL OTHER"));
        r.firmId = kFirmB;
        s.add(r);
    }
    void cleanup() { fx.stop(); }

    // Name, designation or number, without regard to case; active staff of the
    // firm unless asked otherwise; a typed % or _ matches nothing special.
    void finds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("activeOnly");
        QTest::addColumn<bool>("firmOnly");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all active") << "" << true << true << QStringList{"ANITA SHARMA", "CHANDER"};
        QTest::newRow("with inactive")
            << "" << false << true << QStringList{"ANITA SHARMA", "BHOLA NATH", "CHANDER"};
        // The lists are compared in order: ANIL comes before ANITA although added last, so the
        // search must sort by name.
        QTest::newRow("all firms") << "ani" << true << false << QStringList{"ANIL OTHER", "ANITA SHARMA"};
        QTest::newRow("designation") << "clerk" << true << true << QStringList{"CHANDER"};
        QTest::newRow("number") << "3" << true << true << QStringList{"CHANDER"};
        // A lone % gives the same list as empty text, though neither name holds that character.
        QTest::newRow("wildcard typed") << "%" << true << true << QStringList{"ANITA SHARMA", "CHANDER"};
        QTest::newRow("nobody") << "zzz" << true << true << QStringList{};
    }
    void finds() {
        QFETCH(QString, text);
        QFETCH(bool, activeOnly);
        QFETCH(bool, firmOnly);
        QFETCH(QStringList, names);
        EmployeeSearchOptions o;
        o.activeOnly = activeOnly;
        // With firmId left unset the search covers all firms, which is how ANIL OTHER of firm B is
        // found.
        if (firmOnly)
            o.firmId = kFirmA;
        QCOMPARE(namesFor(text, o), names);
    }

    // A typed "\\" matches itself on both backends (PostgreSQL's LIKE would
    // take it as its escape character).
    void backslashMatchesItself() {
        telvo::hr::EmployeeStore().add(sampleRecord(QStringLiteral("BACK\\SLASH")));
        EmployeeSearchOptions o;
        o.activeOnly = false;
        const QStringList found{QStringLiteral("BACK\\SLASH")};
        QCOMPARE(namesFor(QStringLiteral("BACK\\"), o), found);
        QCOMPARE(namesFor(QStringLiteral("k\\s"), o), found);
        // Two typed backslashes must find nothing, because the name holds only one; read as a LIKE
        // escape, the pair would match that one.
        QCOMPARE(namesFor(QStringLiteral("\\\\"), o), QStringList{});
    }

    // The dialog hands the chosen employee's number back; nothing on Cancel.
    void dialogHandsBackTheChoice() {
        telvo::hr::frmEmployeeSearch d(EmployeeSearchOptions{kFirmA, true});
        QCOMPARE(d.grid()->rowCount(), 2);
        d.searchBox()->setText(QStringLiteral("chan"));
        QCOMPARE(d.grid()->rowCount(), 1);
        d.ok();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // CHANDER was the third add, hence 3. The test selects no row before ok(), so the dialog
        // itself must settle on the one left.
        QCOMPARE(*d.chosen(), qint64(3));
        telvo::hr::frmEmployeeSearch none(EmployeeSearchOptions{kFirmA, true});
        none.searchBox()->setText(QStringLiteral("zzz"));
        // Accepting over an empty grid must leave chosen() empty.
        none.ok();
        QVERIFY(!none.chosen());
    }
};

QTEST_MAIN(TestEmployeeSearch)
#include "tst_employeesearch.moc"
