#include "CirculationFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/GridTyping.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "library/CirculationReportScreens.h"
#include "library/CirculationReports.h"
#include "library/StaffMembership.h"
#include "library/StudentLoanWriter.h"
#include "library/frmStaffLibReg.h"
#include "library/frmStudentBookIssue.h"
#include "library/frmStudentBookReturn.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportView.h"
#include "platform/ui/DateEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::circulation;

namespace {
QString status(const QString& table, const QString& key, qint64 n, const QString& column = "STATUS_BOOK") {
    return value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :n").arg(column, table, key), {{":n", n}})
        .toString();
}
QString libraryStatus(qint64 n) {
    return status(QStringLiteral("ACCESSION_MASTER"), QStringLiteral("ACCESSION_NO"), n);
}
QString specimenStatus(qint64 n) {
    return status(QStringLiteral("ACCESSION_MASTER_S"), QStringLiteral("S_ACCESSION_NO"), n);
}
Loan staffLoan(qint64 sno, qint64 copy, const QDate& d, bool specimen = false, double days = 7) {
    Loan l;
    l.member = sno;
    l.accessionNo = copy;
    l.issued = d;
    l.days = days;
    l.specimen = specimen;
    return l;
}
// With TELVO_SHOTS set to a folder, a picture of the screen for checking by eye.
void shot(QWidget& w, const char* name) {
    const QString dir = qEnvironmentVariable("TELVO_SHOTS");
    if (dir.isEmpty())
        return;
    w.resize(w.sizeHint().expandedTo(QSize(1000, 640)));
    w.grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    // A report screen's report too, as the PDF its Save as PDF writes.
    if (auto* report = qobject_cast<ui::ReportCriteriaScreen*>(&w); report && report->viewer())
        report->viewer()->savePdf(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".pdf"));
}
void seed() {
    seedSchool();
    seedStaff();
    addEmployee(1, QStringLiteral("RAJ"));
    addEmployee(2, QStringLiteral("ANITA"), QStringLiteral("ARTS"));
}
// One column of a report's rows, sorted.
QStringList columnOf(const report::ReportQuery& q, const QString& column) {
    QStringList out = columnInOrder(q, column);
    out.sort();
    return out;
}
StaffMemberRow& rowOf(QList<StaffMemberRow>& rows, qint64 sno) {
    for (StaffMemberRow& r : rows)
        if (r.sno == sno)
            return r;
    qFatal("no employee %lld", sno);
}
} // namespace

class TestStaffCirculation : public QObject {
    Q_OBJECT

private slots:
    // The membership a typed number and prefix make.
    void membershipCells_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("12/L") << "L"
                              << "12"
                              << "Active"
                              << "L-12";
        QTest::newRow("leading zeros") << "L"
                                       << "007"
                                       << "Active"
                                       << "L-7";
        QTest::newRow("no prefix") << ""
                                   << "12"
                                   << "Active"
                                   << "-12";
        QTest::newRow("blank") << "L"
                               << ""
                               << "Inactive"
                               << "";
        QTest::newRow("zero") << "L"
                              << "0"
                              << "Inactive"
                              << "";
        QTest::newRow("negative") << "L"
                                  << "-3"
                                  << "Inactive"
                                  << "";
        // A word for a number is read by the number it begins with: none, so 0.
        for (const char* word : {"Infinity", "inf", "NaN", "nan", "-Infinity"})
            QTest::newRow(word) << "L" << word << "Inactive"
                                << "";
        QTest::newRow("1e999") << "L"
                               << "1e999"
                               << "Active"
                               << "L-1";
    }
    void membershipCells() {
        QFETCH(QString, prefix);
        QFETCH(QString, number);
        QFETCH(QString, status);
        QFETCH(QString, text);
        test::TestDb t;
        seed();
        StaffMembershipWriter w;
        // A membership with a date first; then the typed cells.
        QList<StaffMemberRow> rows = w.load();
        rowOf(rows, 1).number = QStringLiteral("5");
        rowOf(rows, 1).date = QStringLiteral("01-Apr-2025");
        rowOf(rows, 1).edited = true;
        w.save(rows);
        rows = w.load();
        StaffMemberRow& r = rowOf(rows, 1);
        r.prefix = prefix;
        r.number = number;
        r.date.clear();
        r.formFee = QStringLiteral("12.50");
        r.edited = true;
        w.save(rows);
        const QVariantMap binds{{":s", 1}};
        QCOMPARE(
            value(QStringLiteral("SELECT REG_STATUS FROM EMPLOYEE_LIB_REG WHERE SNO = :s"), binds).toString(),
            status);
        // The prefix and the number's text are texts, the empty text included
        // (an inactive row, a number without a prefix), never NULL.
        const QString storedPrefix = status == QLatin1String("Active") ? prefix : QString();
        for (const auto& [column, expected] :
             {std::pair{"LIB_PFX", storedPrefix}, std::pair{"LIB_REG_NO_TXT", text}}) {
            const QVariant v = value(
                QStringLiteral("SELECT %1 FROM EMPLOYEE_LIB_REG WHERE SNO = :s").arg(QLatin1String(column)),
                binds);
            QVERIFY2(!v.isNull(), column);
            QCOMPARE(v.toString(), expected);
        }
        // The stored date stays, active or not; the fee is exact.
        QCOMPARE(
            value(QStringLiteral("SELECT LIB_REG_DATE FROM EMPLOYEE_LIB_REG WHERE SNO = :s"), binds).toDate(),
            QDate(2025, 4, 1));
        QCOMPARE(
            value(QStringLiteral("SELECT FORM_FEE FROM EMPLOYEE_LIB_REG WHERE SNO = :s"), binds).toLongLong(),
            1250);
    }

    // A membership number another tool stored as a NaN or an infinity: the
    // grid shows it as stored, the row compares equal to a fresh read of
    // itself (a NaN too), so a change to another of its cells saves and keeps
    // the number and status as stored; a number typed over it is read as typed.
    void nonFiniteNumberKept_data() {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "Active"
                                  << "Infinity";
        QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << "Inactive"
                                   << "-Infinity";
        // SQLite keeps a NaN as NULL.
        if (test::TestDb::usePostgres())
            QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "Active"
                                 << "NaN";
    }
    void nonFiniteNumberKept() {
        QFETCH(double, number);
        QFETCH(QString, status);
        QFETCH(QString, shown);
        test::TestDb t;
        seed();
        StaffMembershipWriter w;
        QList<StaffMemberRow> grid = w.load();
        rowOf(grid, 1).prefix = QStringLiteral("L");
        rowOf(grid, 1).number = QStringLiteral("5");
        rowOf(grid, 1).edited = true;
        w.save(grid);
        db::SqlQuery::run(
            QStringLiteral("UPDATE EMPLOYEE_LIB_REG SET LIB_REG_NO = :n, REG_STATUS = :s WHERE SNO = 1"),
            {{QStringLiteral(":n"), number}, {QStringLiteral(":s"), status}});
        const auto stored = [] {
            return value(QStringLiteral("SELECT LIB_REG_NO FROM EMPLOYEE_LIB_REG WHERE SNO = 1")).toDouble();
        };
        const auto storedStatus = [] {
            return value(QStringLiteral("SELECT REG_STATUS FROM EMPLOYEE_LIB_REG WHERE SNO = 1")).toString();
        };
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        grid = w.load();
        QCOMPARE(rowOf(grid, 1).number, shown);
        // Another cell typed, twice (the second against the row as saved).
        for (const char* fee : {"10", "12.50"}) {
            rowOf(grid, 1).formFee = QLatin1String(fee);
            rowOf(grid, 1).edited = true;
            w.save(grid);
            QVERIFY2(same(stored(), number), qPrintable(QString::number(stored())));
            QCOMPARE(storedStatus(), status);
        }
        // Loaded again, typed again: still taken.
        grid = w.load();
        rowOf(grid, 1).formFee = QStringLiteral("15");
        rowOf(grid, 1).edited = true;
        w.save(grid);
        QVERIFY(same(stored(), number));
        // A number too long for a double is refused, never stored as an infinity.
        rowOf(grid, 1).number = QStringLiteral("1") + QString(400, QLatin1Char('0'));
        rowOf(grid, 1).edited = true;
        QVERIFY_THROWS_EXCEPTION(StaffMembershipRefused, w.save(grid));
        QVERIFY(same(stored(), number));
        // A number typed over it is read as typed.
        rowOf(grid, 1).number = QStringLiteral("9");
        rowOf(grid, 1).edited = true;
        w.save(grid);
        QCOMPARE(stored(), 9.0);
        QCOMPARE(storedStatus(), QStringLiteral("Active"));
    }

    // The grid: a save writes the rows typed in, a second adds none;
    // a bad date fails the whole save; a row changed on another computer since
    // the load is refused by name.
    void membershipGrid() {
        test::TestDb t;
        seed();
        StaffMembershipWriter w;
        QList<StaffMemberRow> grid = w.load();
        QCOMPARE(grid.size(), 2);
        QCOMPARE(grid[0].name, QStringLiteral("ANITA")); // by department, then name
        rowOf(grid, 1).number = QStringLiteral("3");
        rowOf(grid, 1).edited = true;
        w.save(grid);
        // The employee nobody typed for gets no membership.
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG")), 1);
        QCOMPARE(rowOf(grid, 2).regId, 0);
        rowOf(grid, 2).number = QStringLiteral("4");
        rowOf(grid, 2).edited = true;
        w.save(grid);
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG")), 2);
        QCOMPARE(status(QStringLiteral("EMPLOYEE_LIB_REG"), QStringLiteral("SNO"), 2,
                        QStringLiteral("REG_STATUS")),
                 QStringLiteral("Active"));

        // A date that is no date: nothing of the save is written.
        rowOf(grid, 1).number = QStringLiteral("30");
        rowOf(grid, 1).edited = true;
        rowOf(grid, 2).date = QStringLiteral("31-Feb-2025");
        rowOf(grid, 2).edited = true;
        try {
            w.save(grid);
            QFAIL("a bad date was saved");
        } catch (const StaffMembershipRefused& e) {
            QCOMPARE(e.title(), QStringLiteral("Error!!!"));
            QVERIFY(e.message().contains(QStringLiteral("ANITA")));
        }
        QCOMPARE(value(QStringLiteral("SELECT LIB_REG_NO FROM EMPLOYEE_LIB_REG WHERE SNO = 1")).toDouble(),
                 3.0);

        // Two workstations: the second save of one employee is refused, one row stays.
        QList<StaffMemberRow> first = w.load(), second = w.load();
        rowOf(first, 1).number = QStringLiteral("8");
        rowOf(first, 1).edited = true;
        w.save(first);
        rowOf(second, 1).number = QStringLiteral("9");
        rowOf(second, 1).edited = true;
        QVERIFY_THROWS_EXCEPTION(StaffMembershipRefused, w.save(second));
        QCOMPARE(value(QStringLiteral("SELECT LIB_REG_NO FROM EMPLOYEE_LIB_REG WHERE SNO = 1")).toDouble(),
                 8.0);
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG"), QStringLiteral("SNO = 1")), 1);
    }

    // A grid of many rows: every employee gets his row with its own key; a second save adds none; a bad date
    // or a row changed elsewhere far down the grid refuses the whole save by name.
    void membershipGridManyRows() {
        test::TestDb t;
        seed();
        const int staff = 150;
        for (qint64 sno = 3; sno <= staff; ++sno)
            addEmployee(sno, QStringLiteral("EMPLOYEE %1").arg(sno, 3, 10, QLatin1Char('0')));
        StaffMembershipWriter w;
        QList<StaffMemberRow> grid = w.load();
        QCOMPARE(grid.size(), staff);
        auto typeAll = [&grid](qint64 plus, const QString& date) {
            for (StaffMemberRow& r : grid) {
                r.number = QString::number(r.sno + plus);
                r.date = date;
                r.formFee = QStringLiteral("10.50");
                r.edited = true;
            }
        };
        auto withNumbers = [](qint64 plus) {
            return rows(QStringLiteral("EMPLOYEE_LIB_REG"),
                        QStringLiteral("LIB_REG_NO = SNO + %1 AND REG_STATUS = 'Active' AND FORM_FEE = 1050")
                            .arg(plus));
        };
        typeAll(0, QStringLiteral("05-Jun-2025"));
        w.save(grid);
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG")), staff);
        QCOMPARE(withNumbers(0), staff);
        QCOMPARE(
            value(QStringLiteral("SELECT COUNT(DISTINCT STAFF_LIB_REG_ID) FROM EMPLOYEE_LIB_REG")).toInt(),
            staff);
        QCOMPARE(db::toDate(value(QStringLiteral("SELECT MIN(LIB_REG_DATE) FROM EMPLOYEE_LIB_REG"))),
                 QDate(2025, 6, 5));
        for (const StaffMemberRow& r : grid) {
            QVERIFY(!r.edited);
            QCOMPARE(value(QStringLiteral("SELECT STAFF_LIB_REG_ID FROM EMPLOYEE_LIB_REG WHERE SNO = :s"),
                           {{":s", r.sno}})
                         .toLongLong(),
                     r.regId);
        }
        w.save(grid);
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG")), staff);

        // A bad date on the last row of the grid: nothing of the save is written.
        typeAll(1000, QStringLiteral("06-Jun-2025"));
        grid.last().date = QStringLiteral("31-Jun-2025");
        try {
            w.save(grid);
            QFAIL("a bad date was saved");
        } catch (const StaffMembershipRefused& e) {
            QCOMPARE(e.title(), QStringLiteral("Error!!!"));
            QVERIFY(e.message().contains(grid.last().name));
        }
        QCOMPARE(withNumbers(0), staff);

        // A fee past the amount bound far down the grid, among rows typed
        // alike: the whole save is refused, naming the employee and the fee.
        for (const auto& [cell, what] : {std::pair{&StaffMemberRow::formFee, "form fee"},
                                         std::pair{&StaffMemberRow::regFee, "registration fee"}}) {
            typeAll(1000, QStringLiteral("06-Jun-2025"));
            for (StaffMemberRow& r : grid)
                r.regFee = QStringLiteral("20");
            StaffMemberRow& past = grid[staff - 5];
            past.*cell = QStringLiteral("100000000.01");
            try {
                w.save(grid);
                QFAIL("a fee past the bound was saved");
            } catch (const StaffMembershipRefused& e) {
                QCOMPARE(e.message(), QStringLiteral("The %1 of %2 can be at most 10,00,00,000.00 rupees. "
                                                     "Nothing was saved.")
                                          .arg(QLatin1String(what), past.name));
            }
            QCOMPARE(withNumbers(0), staff);
            QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG"), QStringLiteral("MEMBERSHIP_FEE = 2000")), 0);
        }
        for (StaffMemberRow& r : grid)
            r.regFee.clear();

        // Another workstation changes an employee far down the grid: the whole save is refused by his name.
        QList<StaffMemberRow> other = w.load();
        StaffMemberRow& late = other[staff - 10];
        late.number = QStringLiteral("7");
        late.edited = true;
        w.save(other);
        grid.last().date = QStringLiteral("06-Jun-2025");
        try {
            w.save(grid);
            QFAIL("a row changed elsewhere was overwritten");
        } catch (const StaffMembershipRefused& e) {
            QVERIFY2(e.message().contains(late.name), qPrintable(e.message()));
        }
        QCOMPARE(withNumbers(0), staff - 1);
        QCOMPARE(withNumbers(1000), 0);

        // Loaded afresh, every row is updated in place.
        grid = w.load();
        typeAll(1000, QStringLiteral("06-Jun-2025"));
        w.save(grid);
        QCOMPARE(withNumbers(1000), staff);
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG")), staff);

        // Every row typed over with what it holds, three of them changed: only
        // those three are written, by one statement; a row typed back to its
        // stored number is not written either.
        grid = w.load();
        typeAll(1000, QStringLiteral("06-Jun-2025"));
        grid[3].number = QStringLiteral("5");
        grid[70].formFee = QStringLiteral("11.00");
        grid.last().date = QStringLiteral("07-Jun-2025");
        const auto info = session().audit.recordInfo;
        session().audit.recordInfo = QStringLiteral("ONLY CHANGED");
        std::vector<db::LoggedStatement> log;
        t.db().setStatementLog(&log);
        w.save(grid);
        t.db().setStatementLog(nullptr);
        session().audit.recordInfo = info;
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG"), QStringLiteral("RECORD_INFO = 'ONLY CHANGED'")), 3);
        QCOMPARE(withNumbers(1000), staff - 2); // the number and the fee changed
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG"), QStringLiteral("FORM_FEE = 1100")), 1);
        for (const StaffMemberRow& r : grid)
            QVERIFY(!r.edited);
        const auto written = [&log](const char* what) {
            return int(std::count_if(log.begin(), log.end(), [what](const db::LoggedStatement& st) {
                return st.sql.contains(QLatin1String(what));
            }));
        };
        QCOMPARE(written("UPDATE EMPLOYEE_LIB_REG"), 1);
        QCOMPARE(written("INSERT INTO EMPLOYEE_LIB_REG"), 0);
        w.save(grid);
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG"), QStringLiteral("RECORD_INFO = 'ONLY CHANGED'")), 3);
    }

    // A membership stored with a text other than the one its prefix and
    // number make (an earlier version's, another program's) loads and saves
    // as stored: a save of other rows leaves it, a change of the text alone
    // on another computer is found, and the row typed again is written with
    // the text its cells make. A text that is the one they make, by its
    // prefix trimmed, in another script or of a number with decimals, is as
    // good as made: the row typed back to it is not written (unless its
    // cells themselves write otherwise: a prefix trimmed, a number for none).
    void membershipTextAsStored_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<bool>("written"); // when typed back to what it holds
        const QVariant none;
        QTest::newRow("made") << "L" << QVariant(7.0) << QVariant("L-7") << false;
        QTest::newRow("made, prefix with spaces") << " L " << QVariant(7.0) << QVariant("L-7") << true;
        QTest::newRow("made, other script")
            << "\u092a\u0941" << QVariant(12.0) << QVariant("\u092a\u0941-12") << false;
        QTest::newRow("made, decimals") << "L" << QVariant(7.5) << QVariant("L-7.5") << false;
        QTest::newRow("inactive, empty") << "" << QVariant(0.0) << QVariant("") << false;
        QTest::newRow("inactive, NULL") << "" << none << none << true;
        QTest::newRow("other sign") << "L" << QVariant(7.0) << QVariant("L/7") << true;
        QTest::newRow("other number") << "L" << QVariant(7.0) << QVariant("L-70") << true;
        QTest::newRow("one more digit") << "L" << QVariant(7.0) << QVariant("L-77") << true;
        QTest::newRow("no prefix in it") << "L" << QVariant(7.0) << QVariant("7") << true;
        QTest::newRow("NULL for a number") << "L" << QVariant(7.0) << none << true;
        QTest::newRow("other script, other")
            << "\u092a\u0941" << QVariant(12.0) << QVariant("\u092a\u0941/12") << true;
        QTest::newRow("decimals, other") << "L" << QVariant(7.5) << QVariant("L-7.50") << true;
        QTest::newRow("inactive with a text") << "" << QVariant(0.0) << QVariant("L-3") << true;
    }
    void membershipTextAsStored() {
        QFETCH(QString, prefix);
        QFETCH(QVariant, number);
        QFETCH(QVariant, text);
        QFETCH(bool, written);
        test::TestDb t;
        seed();
        StaffMembershipWriter w;
        QList<StaffMemberRow> grid = w.load();
        for (StaffMemberRow& r : grid) {
            r.number = QString::number(r.sno);
            r.edited = true;
        }
        w.save(grid);
        const auto storedText = [] {
            return value(QStringLiteral("SELECT LIB_REG_NO_TXT FROM EMPLOYEE_LIB_REG WHERE SNO = 1"));
        };
        const auto setText = [](const QVariant& v) {
            db::SqlQuery::run(QStringLiteral("UPDATE EMPLOYEE_LIB_REG SET LIB_REG_NO_TXT = :t WHERE SNO = 1"),
                              {{QStringLiteral(":t"), v}});
        };
        db::SqlQuery::run(QStringLiteral("UPDATE EMPLOYEE_LIB_REG SET LIB_PFX = :p, LIB_REG_NO = :n, "
                                         "REG_STATUS = :s WHERE SNO = 1"),
                          {{QStringLiteral(":p"), prefix},
                           {QStringLiteral(":n"), number},
                           {QStringLiteral(":s"),
                            number.toDouble() > 0 ? QStringLiteral("Active") : QStringLiteral("Inactive")}});
        setText(text);
        const auto asStored = [&] {
            const QVariant now = storedText();
            QCOMPARE(now.isNull(), text.isNull());
            QCOMPARE(now.toString(), text.toString());
        };

        // A save of the other employee leaves the row as stored.
        grid = w.load();
        StaffMemberRow& raj = rowOf(grid, 1);
        QCOMPARE(raj.prefix, prefix);
        QCOMPARE(raj.number, number.isNull() ? QString() : QString::number(number.toDouble()));
        rowOf(grid, 2).number = QStringLiteral("20");
        rowOf(grid, 2).edited = true;
        w.save(grid);
        asStored();
        // Typed back to what it holds: written only when its text is not the one its cells make.
        const auto info = session().audit.recordInfo;
        session().audit.recordInfo = QStringLiteral("TYPED BACK");
        raj.edited = true;
        w.save(grid);
        session().audit.recordInfo = info;
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG"), QStringLiteral("RECORD_INFO = 'TYPED BACK'")),
                 written ? 1 : 0);
        if (written) {
            const QVariant now = storedText();
            QVERIFY(!now.isNull());
            QCOMPARE(now.toString(), StaffMembershipWriter::numberText(prefix, number.toDouble()));
        } else {
            asStored();
        }

        // Only the text changed on another computer since the load: the row typed here is refused.
        setText(text);
        grid = w.load();
        setText(QStringLiteral("CHANGED"));
        rowOf(grid, 1).number = QStringLiteral("8");
        rowOf(grid, 1).edited = true;
        QVERIFY_THROWS_EXCEPTION(StaffMembershipRefused, w.save(grid));
        QCOMPARE(storedText().toString(), QStringLiteral("CHANGED"));
        // Loaded afresh, it is saved with the text its cells make, and saved again unchanged.
        grid = w.load();
        rowOf(grid, 1).prefix = QStringLiteral("L");
        rowOf(grid, 1).number = QStringLiteral("8");
        rowOf(grid, 1).edited = true;
        w.save(grid);
        QCOMPARE(storedText().toString(), QStringLiteral("L-8"));
        rowOf(grid, 1).edited = true;
        w.save(grid);
        QCOMPARE(storedText().toString(), QStringLiteral("L-8"));
    }

    // The grid screen: typing in a cell marks its row; Save Changes says so.
    void membershipScreen() {
        test::TestDb t;
        seed();
        ScriptedMessagesGuard msgs;
        frmStaffLibReg screen;
        QCOMPARE(screen.grid()->rowCount(), 2);
        QVERIFY(!(screen.grid()->item(0, 4)->flags() & Qt::ItemIsEditable));
        const int raj = screen.grid()->item(0, 4)->text() == QLatin1String("RAJ") ? 0 : 1;
        screen.grid()->item(raj, 7)->setText(QStringLiteral("L"));
        screen.grid()->item(raj, 8)->setText(QStringLiteral("12"));
        QVERIFY(screen.SaveData());
        shot(screen, "frmStaffLibReg");
        QCOMPARE(msgs->shown.back().text, QStringLiteral("Data Saved..."));
        QCOMPARE(
            value(QStringLiteral("SELECT LIB_REG_NO_TXT FROM EMPLOYEE_LIB_REG WHERE SNO = 1")).toString(),
            QStringLiteral("L-12"));
        QVERIFY(!screen.grid()->item(raj, 6)->text().isEmpty()); // the new key is on the row
        QVERIFY(screen.SaveData());
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG")), 1); // nobody typed for the other employee
    }

    // A text typed one character past its column on the grid is refused
    // naming the employee and the grid's column, before anything is written;
    // one that fits is saved.
    void membershipTextTooLong_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("told"); // empty: saved
        const QString tooLong =
            db::DbError::userMessage(db::kDbValueTooLong, 30, QStringLiteral("PFX of ANITA"));
        QTest::newRow("prefix at its width") << QString(30, QLatin1Char('P')) << "7" << QString();
        QTest::newRow("prefix past its width") << QString(31, QLatin1Char('P')) << "7" << tooLong;
    }
    void membershipTextTooLong() {
        QFETCH(QString, prefix);
        QFETCH(QString, number);
        QFETCH(QString, told);
        test::TestDb t;
        seed();
        ScriptedMessagesGuard msgs;
        frmStaffLibReg screen;
        QVERIFY(test::activate(&screen));
        QTableWidget* g = screen.grid();
        const int anita = g->item(0, 4)->text() == QLatin1String("ANITA") ? 0 : 1;
        for (const auto& [column, text] : {std::pair{7, prefix}, std::pair{8, number}}) {
            QVERIFY(test::typeIntoCell(g, anita, column, text));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        QVERIFY(!msgs->shown.empty());
        if (told.isEmpty()) {
            QCOMPARE(msgs->shown.back().text, QStringLiteral("Data Saved..."));
            QCOMPARE(value(QStringLiteral("SELECT LIB_PFX FROM EMPLOYEE_LIB_REG WHERE SNO = 2")).toString(),
                     prefix);
            return;
        }
        QCOMPARE(msgs->shown.back().text, told);
        QCOMPARE(msgs->shown.back().title, QStringLiteral("Error!!!"));
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG")), 0);
    }

    // Days late: a 7-day loan of the 1st returned on the 10th, 5th, 8th, 1st.
    // The staff notice shows whenever the return is after the issue day, with
    // 0 or a negative count for a return within the days allowed.
    void daysLate_data() {
        QTest::addColumn<int>("day");
        QTest::addColumn<double>("late");
        QTest::addColumn<QString>("notice");
        QTest::newRow("10th") << 10 << 2.0 << "This Book is 2 Days Late";
        QTest::newRow("5th") << 5 << -3.0 << "This Book is -3 Days Late";
        QTest::newRow("8th") << 8 << 0.0 << "This Book is 0 Days Late";
        QTest::newRow("1st") << 1 << -7.0 << "";
    }
    void daysLate() {
        QFETCH(int, day);
        QFETCH(double, late);
        QFETCH(QString, notice);
        test::TestDb t;
        seed();
        addStaffMember(1, 12);
        addCopy(5);
        StaffLoanWriter w;
        const qint64 id = w.issue(staffLoan(1, 5, QDate(2025, 12, 1)));
        const ReturnedLoan r = w.giveBack(id, QDate(2025, 12, day), Money::fromPaise(1250));
        QCOMPARE(r.daysLate, late);
        QCOMPARE(r.notice, notice);
        QCOMPARE(value(QStringLiteral("SELECT OTHER_FINE FROM EMPLOYEE_BOOK_ISSUE")).toDouble(), late);
        QCOMPARE(value(QStringLiteral("SELECT FINE_AMOUNT FROM EMPLOYEE_BOOK_ISSUE")).toLongLong(), 1250);
        QCOMPARE(libraryStatus(5), QStringLiteral("A"));
        try {
            w.giveBack(id, QDate(2025, 12, day), Money());
            QFAIL("returned twice");
        } catch (const LoanRefused& e) {
            QCOMPARE(e.message(), QStringLiteral("This book has already been returned."));
        }
    }

    // The staff return screen: the return date chosen for one loan stays for
    // the next (it is today only on opening, and never before the loan's issue
    // day); the notice counts days late after the issue day, 0 and negatives too.
    void staffReturnKeepsTheDateAndCountsEveryDay() {
        test::TestDb t;
        seed();
        addStaffMember(1, 12);
        addCopy(5);
        addCopy(6);
        const QDate today = QDate::currentDate();
        StaffLoanWriter().issue(staffLoan(1, 5, today.addDays(-20)));
        StaffLoanWriter().issue(staffLoan(1, 6, today.addDays(-30)));
        ScriptedMessagesGuard msgs;
        frmStaffBookReturn ret;
        QCOMPARE(ret.returnDate()->date(), today);
        ret.pickMember(1);
        QCOMPARE(ret.grid()->rowCount(), 2);
        ret.loadRow(0);
        ret.OnAdd();
        QCOMPARE(ret.returnDate()->date(), today);
        const QDate chosen = today.addDays(-15);
        ret.returnDate()->setDate(chosen);
        ret.OnClose(); // Cancel: the date stays
        ret.loadRow(1);
        QCOMPARE(ret.returnDate()->date(), chosen);
        ret.OnAdd();
        QCOMPARE(ret.returnDate()->date(), chosen);
        // Both loans are 7-day loans: 5 days from the one issued 20 days ago, -2
        // and 8 for the other, each shown.
        const bool secondIsCopy5 = ret.grid()->item(1, 5)->text() == QLatin1String("5");
        QCOMPARE(ret.notice()->text(), secondIsCopy5 ? QStringLiteral("This Book is -2 Days Late")
                                                     : QStringLiteral("This Book is 8 Days Late"));
        QVERIFY(!ret.notice()->isHidden());
        shot(ret, "frmStaffBookReturn-notice");
        msgs->answers = {MessageService::Answer::Yes};
        QVERIFY(ret.Update());
        QCOMPARE(
            value(QStringLiteral("SELECT RETURN_DATE FROM EMPLOYEE_BOOK_ISSUE WHERE RETURN_DATE IS NOT NULL"))
                .toDate(),
            chosen);
        // The next loan starts from the date last chosen.
        ret.pickMember(1);
        ret.loadRow(0);
        QCOMPARE(ret.returnDate()->date(), chosen);
    }

    // A library and a specimen copy numbered 5 lent to one employee on one
    // day: two loans, each copy's own status moved, the book bank's untouched.
    void bothKinds() {
        test::TestDb t;
        seed();
        addStaffMember(1, 12);
        addCopy(5);
        addCopy(6);
        addSpecimenCopy(5);
        StaffLoanWriter w;
        const qint64 library = w.issue(staffLoan(1, 5, QDate(2025, 12, 1)));
        QCOMPARE(libraryStatus(5), QStringLiteral("I"));
        QCOMPARE(specimenStatus(5), QStringLiteral("A"));
        const qint64 specimen = w.issue(staffLoan(1, 5, QDate(2025, 12, 1), true));
        QCOMPARE(specimenStatus(5), QStringLiteral("I"));
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_BOOK_ISSUE")), 2);
        QCOMPARE(value(QStringLiteral("SELECT ISSUE_TYPE FROM EMPLOYEE_BOOK_ISSUE WHERE BOOK_ISSUE_ID = :i"),
                       {{":i", specimen}})
                     .toString(),
                 QStringLiteral("Specimen Books"));
        QCOMPARE(w.openLoan(1, 5, true), specimen);
        QCOMPARE(w.openLoan(1, 5, false), library);
        // Lent twice: refused, nothing written.
        QVERIFY_THROWS_EXCEPTION(LoanRefused, w.issue(staffLoan(2, 5, QDate(2025, 12, 2))));
        // Not a member, or an inactive one: refused.
        addCopy(7);
        QVERIFY_THROWS_EXCEPTION(LoanRefused, w.issue(staffLoan(2, 7, QDate(2025, 12, 2))));
        QCOMPARE(libraryStatus(7), QStringLiteral("A"));

        // An edit to another copy frees the first.
        w.change(library, staffLoan(1, 6, QDate(2025, 12, 1)));
        QCOMPARE(libraryStatus(5), QStringLiteral("A"));
        QCOMPARE(libraryStatus(6), QStringLiteral("I"));
        QCOMPARE(specimenStatus(5), QStringLiteral("I"));
        // A returned loan stays when a later loan of the same copy is deleted.
        w.giveBack(specimen, QDate(2025, 12, 3), Money());
        QCOMPARE(specimenStatus(5), QStringLiteral("A"));
        const qint64 again = w.issue(staffLoan(1, 5, QDate(2025, 12, 4), true));
        w.remove(again);
        QCOMPARE(specimenStatus(5), QStringLiteral("A"));
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_BOOK_ISSUE"), QStringLiteral("ISSUE_TYPE = 'Specimen Books'")),
                 1);
        QVERIFY_THROWS_EXCEPTION(LoanRefused, w.remove(specimen));
        for (qint64 n : {5, 6, 7})
            QCOMPARE(status(QStringLiteral("ACCESSION_MASTER"), QStringLiteral("ACCESSION_NO"), n,
                            QStringLiteral("BANK_STATUS")),
                     QStringLiteral("A"));
        QCOMPARE(status(QStringLiteral("ACCESSION_MASTER_S"), QStringLiteral("S_ACCESSION_NO"), 5,
                        QStringLiteral("BANK_STATUS")),
                 QStringLiteral("A"));
    }

    // The issue and return screens lend and take back a specimen copy; the
    // member search finds active members by the start of name or number only.
    void screens() {
        test::TestDb t;
        seed();
        addStaffMember(1, 12);
        addCopy(5);
        addSpecimenCopy(5);
        ScriptedMessagesGuard msgs;
        frmStaffBookIssue issue;
        issue.findChild<QComboBox*>(QStringLiteral("cboStudent"))->setEditText(QStringLiteral("AJ"));
        QVERIFY(!issue.searchMember(true));
        QCOMPARE(msgs->shown.back().text, QStringLiteral("No such Staff..."));
        issue.findChild<QComboBox*>(QStringLiteral("cboStudent"))->setEditText(QStringLiteral("l-1"));
        QVERIFY(issue.searchMember(true));
        QCOMPARE(issue.memberList(true)->count(), 1);
        issue.issueType()->setCurrentIndex(1); // Specimen Books
        issue.OnAdd();
        issue.pickMember(1, true);
        QCOMPARE(issue.windowTitle(), QStringLiteral("ISSUE for : RAJ"));
        issue.pickCopy(5);
        QVERIFY(issue.Update());
        QCOMPARE(specimenStatus(5), QStringLiteral("I"));
        QCOMPARE(libraryStatus(5), QStringLiteral("A"));
        issue.pickMember(1, false);
        QCOMPARE(issue.grid()->rowCount(), 1);
        shot(issue, "frmStaffBookIssue");

        frmStaffBookReturn ret;
        ret.findChild<QComboBox*>(QStringLiteral("cboType"))->setCurrentIndex(1);
        ret.pickMember(1);
        QCOMPARE(ret.grid()->rowCount(), 1);
        ret.loadRow(0);
        ret.OnAdd();
        ret.fine()->setText(QStringLiteral("12.50"));
        shot(ret, "frmStaffBookReturn");
        msgs->answers = {MessageService::Answer::Yes};
        QVERIFY(ret.Update());
        QCOMPARE(specimenStatus(5), QStringLiteral("A"));
        QCOMPARE(value(QStringLiteral("SELECT FINE_AMOUNT FROM EMPLOYEE_BOOK_ISSUE")).toLongLong(), 1250);

        // A member made inactive while holding a copy: no longer found to borrow,
        // still found to bring it back.
        StaffLoanWriter().issue(staffLoan(1, 5, QDate::currentDate()));
        run(QStringLiteral("UPDATE EMPLOYEE_LIB_REG SET REG_STATUS = 'Inactive' WHERE SNO = 1"));
        issue.findChild<QComboBox*>(QStringLiteral("cboStudent"))->setEditText(QStringLiteral("RAJ"));
        QVERIFY(!issue.searchMember(true));
        ret.findChild<QComboBox*>(QStringLiteral("cboSearch"))->setEditText(QStringLiteral("RAJ"));
        QVERIFY(ret.searchMember());
        QCOMPARE(ret.memberList()->count(), 1);
    }

    // Pending on 15-Dec with "7" late days: issued 8-Dec listed, 9-Dec not; a
    // specimen loan shows its own copy; a returned loan never.
    void pendingReport() {
        test::TestDb t;
        seed();
        addStaffMember(1, 12);
        addCopy(5);
        addCopy(6);
        addCopy(7);
        addSpecimenCopy(5);
        StaffLoanWriter w;
        w.issue(staffLoan(1, 5, QDate(2025, 12, 8)));
        w.issue(staffLoan(1, 6, QDate(2025, 12, 9)));
        w.issue(staffLoan(1, 5, QDate(2025, 12, 1), true));
        w.giveBack(w.issue(staffLoan(1, 7, QDate(2025, 11, 1))), QDate(2025, 11, 2), Money());
        namespace cr = circulationReports;
        auto codes = [](const report::ReportQuery& q) {
            return columnOf(q, QStringLiteral("ACCESSION_CODE"));
        };
        QCOMPARE(codes(cr::staffPendingQuery(QDate(2025, 12, 15), QStringLiteral("7"), {})),
                 (QStringList{QStringLiteral("5-S"), QStringLiteral("S-5")}));
        QCOMPARE(cr::pendingAsOn(QDate(2025, 12, 15), QStringLiteral("2.9")), QDate(2025, 12, 13));
        cr::StaffScope other{cr::StaffScope::Kind::Staff, 2, QStringLiteral("ANITA"), {}};
        QVERIFY(codes(cr::staffPendingQuery(QDate(2025, 12, 15), QString(), other)).isEmpty());
        cr::StaffScope posting{cr::StaffScope::Kind::Posting, 1, QStringLiteral("(FS)FIRST SCHOOL"), {}};
        const report::ReportQuery q = cr::staffPendingQuery(QDate(2025, 12, 15), QString(), posting);
        QCOMPARE(codes(q).size(), 3);
        QVERIFY(q.title.endsWith(QStringLiteral(" FOR (FS)FIRST SCHOOL")));
        // The screen: the firm's pending loans at once; a choice with nothing picked is refused.
        ScriptedMessagesGuard msgs;
        rptBookPendingStaff screen;
        QCOMPARE(screen.shownRows(), 3);
        screen.findChild<QRadioButton*>(QStringLiteral("optStaff"))->setChecked(true);
        screen.GetReport();
        QCOMPARE(msgs->shown.back().text, QStringLiteral("Select Staff"));
        QCOMPARE(screen.shownRows(), 3);
    }

    // The issue reports: one screen class, library or specimen by its kind;
    // the period's both days listed; a choice with nothing picked refused; the
    // designation's title names what the group list shows.
    void issueReports() {
        test::TestDb t;
        seed();
        addStaffMember(1, 12);
        addStaffMember(2, 13);
        addCopy(5);
        addCopy(6);
        addSpecimenCopy(5);
        StaffLoanWriter w;
        const QDate today = QDate::currentDate();
        w.issue(staffLoan(1, 5, today));
        w.issue(staffLoan(2, 5, today, true));
        w.issue(staffLoan(1, 6, QDate(2025, 12, 1)));
        namespace cr = circulationReports;
        const QDate first(2025, 11, 30), last(2025, 12, 1);
        auto codes = [](const report::ReportQuery& q) {
            return columnOf(q, QStringLiteral("ACCESSION_CODE"));
        };
        QCOMPARE(codes(cr::staffIssueQuery(false, first, last, {})), QStringList{QStringLiteral("6-S")});
        QVERIFY(codes(cr::staffIssueQuery(false, first, first, {})).isEmpty());
        QVERIFY(codes(cr::staffIssueQuery(false, last.addDays(1), today.addDays(-1), {})).isEmpty());
        // The same copy number of each kind, each on its own screen only.
        QCOMPARE(codes(cr::staffIssueQuery(false, today, today, {})), QStringList{QStringLiteral("5-S")});
        QCOMPARE(codes(cr::staffIssueQuery(true, today, today, {})), QStringList{QStringLiteral("S-5")});
        const cr::StaffScope anita{cr::StaffScope::Kind::Staff, 2, QStringLiteral("ANITA"), {}};
        QVERIFY(codes(cr::staffIssueQuery(false, today, today, anita)).isEmpty());
        QCOMPARE(cr::staffIssueQuery(false, today, today, anita).title,
                 QStringLiteral("BOOK ISSUE DETAIL FOR ANITA"));
        const report::ReportQuery q = cr::staffIssueQuery(true, today, today, {});
        QCOMPARE(columnOf(q, QStringLiteral("S_ACCESSION_NO")), QStringList{QStringLiteral("5")});

        ScriptedMessagesGuard msgs;
        rptBookIssueStaffSp specimen;
        QCOMPARE(specimen.windowTitle(), QStringLiteral("Employee Book Issue Report (Specimen) ..."));
        QCOMPARE(specimen.shownRows(), 1); // today's specimen loans at once
        rptBookIssueStaff library;
        QCOMPARE(library.shownRows(), 1);
        QVERIFY(library.shownTexts().join(QLatin1Char(' ')).contains(QStringLiteral("BOOK ISSUE DETAIL")));
        library.findChild<QRadioButton*>(QStringLiteral("optSemester"))->setChecked(true);
        library.GetReport();
        QCOMPARE(msgs->shown.back().text, QStringLiteral("Select Designation"));
        auto* designations = library.findChild<QComboBox*>(QStringLiteral("cboDesignation"));
        designations->setCurrentIndex(0);
        library.GetReport();
        QCOMPARE(library.shownRows(), 1);
        QVERIFY(library.shownTexts()
                    .join(QLatin1Char(' '))
                    .contains(QStringLiteral("BOOK ISSUE DETAIL FOR (TEACHER)")));
        library.findChild<QComboBox*>(QStringLiteral("cboGroup"))->setCurrentIndex(0);
        library.GetReport();
        QVERIFY(library.shownTexts()
                    .join(QLatin1Char(' '))
                    .contains(QStringLiteral("BOOK ISSUE DETAIL FOR TEACHING(TEACHER)")));
        library.from()->setDate(first);
        library.to()->setDate(today);
        library.findChild<QRadioButton*>(QStringLiteral("optStudent"))->setChecked(true);
        library.findChild<QComboBox*>(QStringLiteral("cboEmployee"))->setCurrentIndex(1); // RAJ
        library.GetReport();
        QCOMPARE(library.shownRows(), 2);
        shot(library, "rptBookIssueStaff");
    }

    // The return report: the returns of both kinds in the period, each with
    // its own copy; an open loan never.
    void returnReport() {
        test::TestDb t;
        seed();
        addStaffMember(1, 12);
        addCopy(5);
        addCopy(6);
        addSpecimenCopy(5);
        StaffLoanWriter w;
        w.giveBack(w.issue(staffLoan(1, 5, QDate(2025, 12, 1))), QDate(2025, 12, 10), Money::fromPaise(1250));
        w.giveBack(w.issue(staffLoan(1, 5, QDate(2025, 12, 1), true)), QDate(2025, 12, 5), Money());
        w.issue(staffLoan(1, 6, QDate(2025, 12, 1)));
        namespace cr = circulationReports;
        auto codes = [](const report::ReportQuery& q) {
            return columnOf(q, QStringLiteral("ACCESSION_CODE"));
        };
        const QDate from(2025, 12, 5), to(2025, 12, 10);
        QCOMPARE(codes(cr::staffReturnQuery(from, to, {})),
                 (QStringList{QStringLiteral("5-S"), QStringLiteral("S-5")}));
        QCOMPARE(codes(cr::staffReturnQuery(from.addDays(1), to, {})), QStringList{QStringLiteral("5-S")});
        QCOMPARE(codes(cr::staffReturnQuery(from, to.addDays(-1), {})), QStringList{QStringLiteral("S-5")});
        QCOMPARE(columnOf(cr::staffReturnQuery(from, to, {}), QStringLiteral("BOOK_NAME")),
                 (QStringList{QStringLiteral("ALGEBRA"), QStringLiteral("SPECIMEN ALGEBRA")}));
        const cr::StaffScope group{cr::StaffScope::Kind::Group, 1, QStringLiteral("TEACHING"), {}};
        const report::ReportQuery byGroup = cr::staffReturnQuery(from, to, group);
        QCOMPARE(codes(byGroup).size(), 2);
        QCOMPARE(byGroup.title, QStringLiteral("BOOK RETURN DETAIL FOR TEACHING"));
        QVERIFY(
            codes(cr::staffReturnQuery(from, to, {cr::StaffScope::Kind::Group, 2, QStringLiteral("X"), {}}))
                .isEmpty());

        ScriptedMessagesGuard msgs;
        rptBookReturnStaff screen;
        QCOMPARE(screen.shownRows(), 0);
        screen.from()->setDate(from);
        screen.to()->setDate(to);
        screen.GetReport();
        QCOMPARE(screen.shownRows(), 2);
        const QString texts = screen.shownTexts().join(QLatin1Char(' '));
        QVERIFY(texts.contains(QStringLiteral("FROM 05-Dec-2025 TO 10-Dec-2025")));
        QVERIFY(texts.contains(QStringLiteral("12.50")));
        shot(screen, "rptBookReturnStaff");
    }

    // The membership report: active and inactive memberships by their
    // registration date; "Non Members" are the employees never given a
    // number, whatever the period.
    void membershipReport() {
        test::TestDb t;
        seed();
        StaffMembershipWriter w;
        QList<StaffMemberRow> grid = w.load();
        rowOf(grid, 1).number = QStringLiteral("12");
        rowOf(grid, 1).prefix = QStringLiteral("L");
        rowOf(grid, 1).date = QStringLiteral("01-Apr-2025");
        rowOf(grid, 1).edited = true;
        w.save(grid);                             // ANITA gets an inactive row without a date
        addEmployee(3, QStringLiteral("VIKRAM")); // no row at all
        namespace cr = circulationReports;
        auto names = [](const report::ReportQuery& q) { return columnOf(q, QStringLiteral("NAME")); };
        const QDate from(2025, 4, 1), to(2025, 4, 30);
        QCOMPARE(names(cr::staffMembershipQuery(cr::MemberStatus::Active, from, to)),
                 QStringList{QStringLiteral("RAJ")});
        QVERIFY(names(cr::staffMembershipQuery(cr::MemberStatus::Active, from.addDays(1), to)).isEmpty());
        QVERIFY(names(cr::staffMembershipQuery(cr::MemberStatus::Inactive, from, to)).isEmpty());
        QCOMPARE(names(cr::staffMembershipQuery(cr::MemberStatus::NonMember, QDate(2030, 1, 1),
                                                QDate(2030, 1, 2))),
                 (QStringList{QStringLiteral("ANITA"), QStringLiteral("VIKRAM")}));
        // Made inactive: listed as inactive by the date he kept.
        grid = w.load();
        rowOf(grid, 1).number = QStringLiteral("0");
        rowOf(grid, 1).edited = true;
        w.save(grid);
        QCOMPARE(names(cr::staffMembershipQuery(cr::MemberStatus::Inactive, from, to)),
                 QStringList{QStringLiteral("RAJ")});
        QCOMPARE(cr::staffMembershipQuery(cr::MemberStatus::Inactive, from, to).title,
                 QStringLiteral("LIBRARY MEMBERSHIP DETAIL FOR INACTIVE MEMBERS "));

        ScriptedMessagesGuard msgs;
        rptLibraryMembershipStaff screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral("Employee Library Membership Report..."));
        QCOMPARE(screen.shownRows(), 0);
        QVERIFY(screen.shownTexts()
                    .join(QLatin1Char(' '))
                    .contains(QStringLiteral("LIBRARY MEMBERSHIP DETAIL FOR ACTIVE MEMBERS")));
        screen.chooseStatus(cr::MemberStatus::NonMember);
        screen.GetReport();
        QCOMPARE(screen.shownRows(), 2);
        shot(screen, "rptLibraryMembershipStaff");
    }

    // Workstations saving the membership grid at once: fresh grids each give
    // the employee typed in one row of its own; two saves editing one employee
    // from grids loaded together: one stands, the other is refused by name.
    void gridSavesAtOnce() {
        test::TestDb t;
        seed();
        for (qint64 sno = 3; sno <= 8; ++sno)
            addEmployee(sno, QStringLiteral("EMPLOYEE %1").arg(sno));
        const test::ConcurrentOutcome first =
            test::runConcurrently(t, 4, 1, [](db::Db& conn, int worker, int) {
                StaffMembershipWriter w(conn);
                QList<StaffMemberRow> grid = w.load();
                rowOf(grid, 3 + worker).number = QString::number(20 + worker);
                rowOf(grid, 3 + worker).edited = true;
                w.save(grid);
            });
        QVERIFY2(first.failures.isEmpty(), qPrintable(first.failures.join(QLatin1Char('\n'))));
        // Each grid writes the one employee typed in, under a key of its own; the others get no row.
        QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG")), 4);
        QCOMPARE(test::integrity::duplicateNumbers(t.db(), QStringLiteral("EMPLOYEE_LIB_REG"),
                                                   QStringLiteral("STAFF_LIB_REG_ID")),
                 QStringList());
        QCOMPARE(first.succeeded, 4);
        for (int worker = 0; worker < 4; ++worker)
            QCOMPARE(value(QStringLiteral("SELECT LIB_REG_NO FROM EMPLOYEE_LIB_REG WHERE SNO = :s"),
                           {{QStringLiteral(":s"), 3 + worker}})
                         .toDouble(),
                     20.0 + worker);

        for (int round = 0; round < 3; ++round) {
            StaffMembershipWriter main;
            QList<StaffMemberRow> grids[2] = {main.load(), main.load()};
            const test::ConcurrentOutcome race =
                test::runConcurrently(t, 2, 1, [&grids, round](db::Db& conn, int worker, int) {
                    QList<StaffMemberRow>& grid = grids[worker];
                    rowOf(grid, 1).number = QString::number(100 * (round + 1) + worker);
                    rowOf(grid, 1).edited = true;
                    StaffMembershipWriter(conn).save(grid);
                });
            QVERIFY2(race.failures.isEmpty(), qPrintable(race.failures.join(QLatin1Char('\n'))));
            QCOMPARE(race.succeeded, 1);
            QCOMPARE(race.refusals.size(), 1);
            QVERIFY(race.refusals.first().contains(QStringLiteral("RAJ")));
            QCOMPARE(rows(QStringLiteral("EMPLOYEE_LIB_REG"), QStringLiteral("SNO = 1")), 1);
            const double stored =
                value(QStringLiteral("SELECT LIB_REG_NO FROM EMPLOYEE_LIB_REG WHERE SNO = 1")).toDouble();
            QVERIFY(stored == 100 * (round + 1) || stored == 100 * (round + 1) + 1);
        }
    }

    // Workstations at once: a staff and a student issue of one copy store one
    // loan; a return racing a delete of one loan leaves no open loan with an
    // available copy.
    void workstationsAtOnce() {
        test::TestDb t;
        seed();
        addStaffMember(1, 12);
        addStudent(1, QStringLiteral("ASHA"));
        addMember(1, 1);
        for (qint64 c : {40, 41, 42})
            addCopy(c);
        const test::ConcurrentOutcome lend =
            test::runConcurrently(t, 2, 3, [](db::Db& conn, int worker, int round) {
                if (worker == 0)
                    StaffLoanWriter(conn).issue(staffLoan(1, 40 + round, QDate(2025, 12, 1)));
                else
                    StudentLoanWriter(conn).issue(staffLoan(1, 40 + round, QDate(2025, 12, 1)));
            });
        QVERIFY2(lend.failures.isEmpty(), qPrintable(lend.failures.join(QLatin1Char('\n'))));
        QCOMPARE(lend.succeeded, 3);
        QCOMPARE(lend.refusals.size(), 3);
        for (qint64 c : {40, 41, 42}) {
            QCOMPARE(rows(QStringLiteral("EMPLOYEE_BOOK_ISSUE"), QStringLiteral("ACCESSION_NO = :a"),
                          {{":a", c}}) +
                         rows(QStringLiteral("STUDENT_BOOK_ISSUE"), QStringLiteral("ACCESSION_NO = :a"),
                              {{":a", c}}),
                     1);
            QCOMPARE(libraryStatus(c), QStringLiteral("I"));
        }

        // Return and delete racing on the staff loans, again and again.
        for (int round = 0; round < 4; ++round) {
            const QList<QVariant> open = [] {
                QList<QVariant> ids;
                db::SqlQuery q(QStringLiteral(
                    "SELECT BOOK_ISSUE_ID FROM EMPLOYEE_BOOK_ISSUE WHERE RETURN_DATE IS NULL"));
                q.exec();
                while (q.next())
                    ids << q.value(0);
                return ids;
            }();
            for (const QVariant& id : open) {
                const test::ConcurrentOutcome race =
                    test::runConcurrently(t, 2, 1, [&id](db::Db& conn, int worker, int) {
                        if (worker == 0)
                            StaffLoanWriter(conn).giveBack(id.toLongLong(), QDate(2025, 12, 9), Money());
                        else
                            StaffLoanWriter(conn).remove(id.toLongLong());
                    });
                QVERIFY2(race.failures.isEmpty(), qPrintable(race.failures.join(QLatin1Char('\n'))));
                QCOMPARE(race.succeeded, 1);
            }
            for (qint64 c : {40, 41, 42}) {
                const qint64 staffOpen =
                    rows(QStringLiteral("EMPLOYEE_BOOK_ISSUE"),
                         QStringLiteral("ACCESSION_NO = :a AND RETURN_DATE IS NULL"), {{":a", c}});
                const qint64 studentOpen =
                    rows(QStringLiteral("STUDENT_BOOK_ISSUE"),
                         QStringLiteral("ACCESSION_NO = :a AND RETURN_DATE IS NULL"), {{":a", c}});
                QVERIFY(staffOpen + studentOpen <= 1);
                QCOMPARE(libraryStatus(c),
                         staffOpen + studentOpen ? QStringLiteral("I") : QStringLiteral("A"));
                if (!staffOpen && !studentOpen)
                    StaffLoanWriter().issue(staffLoan(1, c, QDate(2025, 12, 10 + round)));
            }
        }
        QCOMPARE(test::integrity::duplicateNumbers(t.db(), QStringLiteral("EMPLOYEE_BOOK_ISSUE"),
                                                   QStringLiteral("BOOK_ISSUE_ID")),
                 QStringList());
    }
};

QTEST_MAIN(TestStaffCirculation)
#include "tst_staffcirculation.moc"
