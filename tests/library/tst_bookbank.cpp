#include "CirculationFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "library/BookBankScreen.h"
#include "library/BookBankWriter.h"
#include "library/CirculationReportScreens.h"
#include "library/CirculationReports.h"
#include "library/frmSearchStudent.h"
#include "platform/core/MessageService.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FrozenColumnsView.h"
#include "platform/ui/Grid.h"
#include <QRadioButton>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>

#include <QtTest>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::circulation;

namespace {
QString bank(qint64 copy) {
    return value(QStringLiteral("SELECT BANK_STATUS FROM ACCESSION_MASTER WHERE ACCESSION_NO = :a"),
                 {{":a", copy}})
        .toString();
}
// With TELVO_SHOTS set to a folder, a picture of the screen for checking by eye.
void shot(QWidget& w, const char* name) {
    const QString dir = qEnvironmentVariable("TELVO_SHOTS");
    if (dir.isEmpty())
        return;
    w.resize(w.sizeHint().expandedTo(QSize(1000, 640)));
    w.grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}
BankLine line(qint64 copy, qint64 mrpPaise, qint64 extraPaise = 0) {
    BankLine l;
    l.accessionNo = copy;
    l.rate = Money::fromPaise(mrpPaise);
    l.charge = BookBankWriter::proposedCharge(l.rate);
    l.extra = Money::fromPaise(extraPaise);
    l.deposit = l.rate + l.extra;
    l.issued = QDate(2026, 7, 10);
    return l;
}
// The rows a report query returns.
int count(const report::ReportQuery& q) {
    db::SqlQuery s(q.sql);
    for (auto it = q.binds.begin(); it != q.binds.end(); ++it)
        s.bind(it.key(), it.value());
    s.exec();
    int n = 0;
    while (s.next())
        ++n;
    return n;
}
// The copies' book bank status and the vouchers' open lines agree: every
// lent copy has exactly one open line, every open line's copy is lent, and no
// line outlives its voucher. One line per fault found.
QStringList copiesOutOfStep() {
    QStringList faults;
    if (rows(QStringLiteral("ACCESSION_MASTER A"),
             QStringLiteral("A.BANK_STATUS = 'I' AND (SELECT COUNT(*) FROM BOOK_BANK_ISSUE_DTL L WHERE "
                            "L.ACCESSION_NO = A.ACCESSION_NO AND L.RETURN_DATE IS NULL) <> 1")) != 0)
        faults << QStringLiteral("a lent copy without exactly one open line");
    if (rows(QStringLiteral("BOOK_BANK_ISSUE_DTL L"),
             QStringLiteral("L.RETURN_DATE IS NULL AND NOT EXISTS (SELECT 1 FROM ACCESSION_MASTER A WHERE "
                            "A.ACCESSION_NO = L.ACCESSION_NO AND A.BANK_STATUS = 'I')")) != 0)
        faults << QStringLiteral("an open line whose copy is not lent");
    if (rows(QStringLiteral("BOOK_BANK_ISSUE_DTL L"),
             QStringLiteral("NOT EXISTS (SELECT 1 FROM BOOK_BANK_ISSUE B WHERE B.BOOK_ISSUE_ID = "
                            "L.BOOK_ISSUE_ID)")) != 0)
        faults << QStringLiteral("a line without its voucher");
    return faults;
}
void seed() {
    seedSchool();
    addStudent(1, QStringLiteral("ASHA"));
    addStudent(2, QStringLiteral("BINA"));
    for (qint64 c : {101, 102, 103, 104, 105})
        addCopy(c);
}
} // namespace

class TestBookBank : public QObject {
    Q_OBJECT

private slots:
    void charge_data() {
        QTest::addColumn<qint64>("mrp");
        QTest::addColumn<qint64>("charge");
        QTest::newRow("250") << qint64(25000) << qint64(2500);
        QTest::newRow("333") << qint64(33300) << qint64(3330);
        QTest::newRow("333.33") << qint64(33333) << qint64(3333);
        QTest::newRow("half up") << qint64(33335) << qint64(3334);
        QTest::newRow("300") << qint64(30000) << qint64(3000);
    }
    void charge() {
        QFETCH(qint64, mrp);
        QFETCH(qint64, charge);
        QCOMPARE(BookBankWriter::proposedCharge(Money::fromPaise(mrp)).paise(), charge);
    }

    // The voucher of the issue: numbered in the prefix's series, the copies
    // lent, the returns putting only their copies back, an edit keeping the
    // returned lines, the delete freeing the open ones.
    void issueReturnEditDelete() {
        test::TestDb t;
        seed();
        BookBankWriter w;
        run(QStringLiteral("INSERT INTO BOOK_BANK_ISSUE (BOOK_ISSUE_ID, VOUCHER_NO, VOUCHER_NO_TXT, SEM_ID) "
                           "VALUES (50, 4, 'SCHX-4', 2)"));
        QCOMPARE(w.proposeNumber(QStringLiteral("SCH")), 1); // "SCHX-4" is another prefix's
        const qint64 id = w.saveIssue(0, QStringLiteral("SCH"), 1, QDate(2026, 7, 10),
                                      {line(101, 25000), line(102, 33300, 5000), line(103, 10000)});
        auto v = w.load(id);
        QCOMPARE(v->numberText, QStringLiteral("SCH-1"));
        QCOMPARE(v->qty, 3);
        QCOMPARE(v->amount, Money::fromPaise(73300));
        QCOMPARE(v->lines[1].charge, Money::fromPaise(3330));
        for (qint64 c : {101, 102, 103})
            QCOMPARE(bank(c), QStringLiteral("I"));
        QCOMPARE(w.proposeNumber(QStringLiteral("SCH")), 2);

        // Returned on 20-Mar-2027: 101 with 225, 103 with 0.
        QList<BankLine> lines = v->lines;
        lines[0].returned = QDate(2027, 3, 20);
        lines[0].refund = Money::fromPaise(22500);
        lines[2].returned = QDate(2027, 3, 20);
        w.saveReturns(id, lines, v->stamp);
        QCOMPARE(bank(101), QStringLiteral("A"));
        QCOMPARE(bank(102), QStringLiteral("I"));
        QCOMPARE(bank(103), QStringLiteral("A"));
        v = w.load(id);
        QCOMPARE(v->amount, Money::fromPaise(73300));
        Money refunds, charges;
        for (const BankLine& l : v->lines) {
            refunds = refunds + l.refund;
            charges = charges + l.charge;
        }
        QCOMPARE(refunds, Money::fromPaise(22500));
        QCOMPARE(v->amount - refunds - Money::fromPaise(2500), Money::fromPaise(48300));
        { // the return screen's totals: deposit 733, refund 225, charge kept 25, balance 483
            frmBookBankReturn ret;
            QVERIFY(ret.loadVoucher(id));
            for (auto [name, text] : {std::pair{"lblTotal", "Total Deposit : 733"},
                                      {"lblRefund", "Total Refund : 225"},
                                      {"lblDeposit", "Total Charge Deposit : 25"},
                                      {"lblBalance", "Balance Amt : 483"}})
                QCOMPARE(ret.findChild<QLabel*>(QLatin1String(name))->text(), QLatin1String(text));
        }
        // The reports: lines issued on the line's date, lines returned on the return date.
        namespace cr = telvo::library::circulationReports;
        QCOMPARE(count(cr::bookBankQuery(false, QDate(2026, 7, 10), QDate(2026, 7, 10), {})), 3);
        QCOMPARE(count(cr::bookBankQuery(true, QDate(2027, 3, 20), QDate(2027, 3, 20), {})), 2);
        QCOMPARE(count(cr::bookBankQuery(true, QDate(2026, 7, 10), QDate(2027, 3, 19), {})), 0);
        cr::Scope one{cr::Scope::Kind::Student, 2, QStringLiteral("BINA"), {}};
        QCOMPARE(count(cr::bookBankQuery(false, QDate(2026, 7, 10), QDate(2026, 7, 10), one)), 0);
        // The ledger: the lines issued in the period, or every line of one voucher whatever its date.
        QCOMPARE(count(cr::bookBankLedgerQuery(QDate(2026, 7, 10), QDate(2026, 7, 10), {}, 0)), 3);
        QCOMPARE(count(cr::bookBankLedgerQuery(QDate(2027, 1, 1), QDate(2027, 12, 31), {}, 0)), 0);
        const report::ReportQuery ledger =
            cr::bookBankLedgerQuery(QDate(2027, 1, 1), QDate(2027, 12, 31), {}, id, QStringLiteral("SCH-1"));
        QCOMPARE(count(ledger), 3);
        QCOMPARE(ledger.title, QStringLiteral("BOOK BANK LEDGER FOR SCH-1"));
        rptBookBankLedger ledgerScreen;
        ledgerScreen.voucherOption()->setChecked(true);
        ui::selectComboItem(ledgerScreen.vouchers(), id);
        ledgerScreen.GetReport();
        QCOMPARE(ledgerScreen.shownRows(), 3);
        rptBookBankReturn returns;
        returns.from()->setDate(QDate(2027, 3, 1));
        returns.to()->setDate(QDate(2027, 3, 31));
        returns.GetReport();
        QCOMPARE(returns.shownRows(), 2);
        // The three reports as PDFs (TELVO_PDF_DIR keeps them for checking by eye).
        const QString keep = qEnvironmentVariable("TELVO_PDF_DIR");
        const std::pair<const char*, report::ReportQuery> pdfs[] = {
            {"dsrBookBankIssue", cr::bookBankQuery(false, QDate(2026, 7, 1), QDate(2026, 7, 31), {})},
            {"dsrBookBankReturn", cr::bookBankQuery(true, QDate(2027, 3, 1), QDate(2027, 3, 31), {})},
            {"dsrBookBankLedger", ledger}};
        for (const auto& [design, q] : pdfs) {
            report::Report r(report::ReportLayout::load(QLatin1String(design)));
            r.setText(QStringLiteral("txtFirmName"), QStringLiteral("FIRST SCHOOL"));
            r.setText(QStringLiteral("txtTitle"), q.title);
            r.setQuery(q.sql, q.binds);
            const QByteArray pdf = r.toPdf();
            QVERIFY(pdf.startsWith("%PDF"));
            const QStringList texts = r.document()->texts();
            QVERIFY(texts.contains(QStringLiteral("SCH-1")));
            QVERIFY(texts.contains(QStringLiteral("225.00"))); // the refunds
            if (QLatin1String(design) == QLatin1String("dsrBookBankLedger"))
                QVERIFY(texts.contains(QStringLiteral("508.00"))); // held: 733 less 225 refunded
            if (!keep.isEmpty()) {
                QFile f(keep + QLatin1Char('/') + QLatin1String(design) + QStringLiteral(".pdf"));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(pdf);
            }
        }

        // Edit adding 104: the open 102 and the new 104 are the voucher's open lines; the copies and
        // deposits count the returned 101 and 103 too.
        BankLine open102 = v->lines[1];
        w.saveIssue(id, QStringLiteral("SCH"), 1, QDate(2026, 7, 10), {open102, line(104, 12000)}, v->stamp);
        v = w.load(id);
        QCOMPARE(v->qty, 4);
        QCOMPARE(v->amount, Money::fromPaise(25000 + 10000 + 33300 + 5000 + 12000));
        QCOMPARE(v->numberText, QStringLiteral("SCH-1"));
        QCOMPARE(v->lines.size(), 4);
        QCOMPARE(bank(104), QStringLiteral("I"));
        int returned = 0;
        for (const BankLine& l : v->lines)
            returned += l.returned.isValid();
        QCOMPARE(returned, 2);

        // A copy returned on voucher 1 and lent on voucher 2 stays "I" when voucher 1 is saved again.
        const qint64 second =
            w.saveIssue(0, QStringLiteral("SCH"), 2, QDate(2027, 3, 21), {line(101, 25000)});
        QCOMPARE(w.load(second)->numberText, QStringLiteral("SCH-2"));
        v = w.load(id);
        w.saveReturns(id, v->lines, v->stamp);
        QCOMPARE(bank(101), QStringLiteral("I"));
        // Clearing the recorded return of 101 is refused while voucher 2 has it.
        v = w.load(id);
        lines = v->lines;
        for (BankLine& l : lines)
            if (l.accessionNo == 101)
                l.returned = QDate();
        QVERIFY_THROWS_EXCEPTION(BookBankRefused, w.saveReturns(id, lines, v->stamp));

        // Lending a copy that is out, or one copy twice, is refused whole.
        QVERIFY_THROWS_EXCEPTION(BookBankRefused, w.saveIssue(0, QStringLiteral("SCH"), 2, QDate(2027, 3, 21),
                                                              {line(105, 100), line(101, 100)}));
        QCOMPARE(bank(105), QStringLiteral("A"));
        QVERIFY_THROWS_EXCEPTION(BookBankRefused, w.saveIssue(0, QStringLiteral("SCH"), 2, QDate(2027, 3, 21),
                                                              {line(105, 100), line(105, 100)}));

        // Delete: 102 and 104 back on the shelf; 101 (returned here, lent on voucher 2) stays out.
        w.remove(id);
        QCOMPARE(bank(102), QStringLiteral("A"));
        QCOMPARE(bank(104), QStringLiteral("A"));
        QCOMPARE(bank(101), QStringLiteral("I"));
        QVERIFY(!w.load(id));
        QVERIFY_THROWS_EXCEPTION(BookBankRefused, w.saveReturns(id, {}, v->stamp));
        QVERIFY_THROWS_EXCEPTION(BookBankRefused,
                                 w.saveIssue(id, QStringLiteral("SCH"), 1, QDate(), {}, v->stamp));
    }

    // The screens: a voucher lent on the issue screen, found by the search,
    // returned line by line on the return screen; a line dropped from the grid
    // and then cancelled stays stored with its copy out.
    void screens() {
        test::TestDb t;
        seed();
        session().firmPrefix1 = QStringLiteral("SCH");
        run(QStringLiteral("UPDATE BOOK_MASTER SET RATE_UNIT = 25000 WHERE BOOK_ID IN (101, 103)"));
        grantRights(QStringLiteral("BOOK BANK ISSUE"), QStringLiteral("YYYYYY"));
        grantRights(QStringLiteral("BOK BANK RETURN"), QStringLiteral("YYYYYY"));
        ScriptedMessagesGuard msgs;
        frmBookBankIssue issue;
        QCOMPARE(issue.grid()->columnCount(), 8); // the headings show before any voucher
        issue.OnAdd();
        QCOMPARE(issue.findChild<QLineEdit*>(QStringLiteral("txtVouchers"))->text(), QStringLiteral("1"));
        issue.pickStudent(1);
        QCOMPARE(issue.windowTitle(), QStringLiteral("Father's Name : FATHER, Course Name : FIRST, A"));
        issue.pickCopy(101);
        QCOMPARE(issue.findChild<QLineEdit*>(QStringLiteral("txtMRP_per"))->text(), QStringLiteral("25"));
        QCOMPARE(issue.findChild<QLineEdit*>(QStringLiteral("txtDeposit"))->text(), QStringLiteral("250"));
        msgs->answers = {MessageService::Answer::No};
        QVERIFY(issue.insertLine());
        issue.pickCopy(102);
        msgs->answers = {MessageService::Answer::No};
        QVERIFY(issue.insertLine());
        QCOMPARE(issue.grid()->rowCount(), 2);
        shot(issue, "frmBookBankIssue");
        QVERIFY(issue.OnSave());
        // Saved: no voucher and no student is held any more.
        QVERIFY(issue.findChild<QComboBox*>(QStringLiteral("cboStudent"))->currentText().isEmpty());
        QCOMPARE(issue.voucherId(), 0);
        QCOMPARE(bank(101), QStringLiteral("I"));
        QCOMPARE(bank(102), QStringLiteral("I"));
        const qint64 id = value(QStringLiteral("SELECT BOOK_ISSUE_ID FROM BOOK_BANK_ISSUE")).toLongLong();

        frmSearchStudent search;
        QCOMPARE(search.grid()->rowCount(), 2); // the voucher and the empty row
        search.searchText()->setText(QStringLiteral("sch-1"));
        search.search();
        QCOMPARE(ui::gridText(search.grid(), 0, 8).toLongLong(), id);
        search.searchText()->setText(QDate(2026, 1, 1).toString(QStringLiteral("dd-MMM")));
        search.search();
        QCOMPARE(search.grid()->rowCount(), 0);
        search.pick(-1);
        QCOMPARE(search.chosenVoucher(), 0);

        // Grid Delete then Cancel: the line stays stored, its copy out.
        QVERIFY(issue.loadVoucher(id));
        test::screenShot(issue, "frmBookBankIssue");
        issue.OnEdit();
        msgs->answers = {MessageService::Answer::Yes};
        QVERIFY(issue.deleteLine(1));
        QCOMPARE(bank(102), QStringLiteral("I"));
        issue.OnClose();
        QCOMPARE(BookBankWriter().load(id)->lines.size(), 2);
        QCOMPARE(bank(102), QStringLiteral("I"));

        // Down while the last row holds a copy adds one empty row; on an empty last row it adds nothing.
        QVERIFY(issue.loadVoucher(id));
        QCOMPARE(issue.grid()->rowCount(), 3); // the two lines and the empty row
        issue.OnEdit();
        QVERIFY(!issue.addEmptyRow());
        issue.pickCopy(103);
        msgs->answers = {MessageService::Answer::No};
        QVERIFY(issue.insertLine());
        QCOMPARE(issue.grid()->rowCount(), 4);
        QVERIFY(issue.addEmptyRow());
        QCOMPARE(issue.grid()->rowCount(), 5);
        QVERIFY(issue.OnSave()); // the empty rows are no lines
        QCOMPARE(BookBankWriter().load(id)->qty, 3);
        QCOMPARE(bank(103), QStringLiteral("I"));

        // The return screen: a click chooses a row and proposes the deposit less the charge; Ins writes
        // the row after its questions; the totals split the deposits by the refund.
        frmBookBankReturn ret;
        QVERIFY(ret.loadVoucher(id));
        test::screenShot(ret, "frmBookBankReturn");
        QCOMPARE(ret.grid()->rowCount(), 4);
        ret.OnEdit();
        auto* refund = ret.findChild<QLineEdit*>(QStringLiteral("txtRefund"));
        auto* returnOn = ret.findChild<ui::DateEdit*>(QStringLiteral("dtpReturn"));
        auto* remark = ret.findChild<QLineEdit*>(QStringLiteral("txtRemark"));
        QVERIFY(!ret.insertReturn()); // no row chosen
        QCOMPARE(msgs->shown.back().text, QStringLiteral("Please Select Book to Return..."));
        returnOn->setDate(QDate::currentDate().addYears(-5)); // before the voucher's date
        ret.chooseRow(0);
        QVERIFY(!ret.insertReturn());
        QCOMPARE(msgs->shown.back().text, QStringLiteral("Return Date Can't be Less then Issue Date"));
        returnOn->setDate(QDate::currentDate());
        QCOMPARE(refund->text(), QStringLiteral("225"));
        remark->setText(QStringLiteral("fine"));
        msgs->answers = {MessageService::Answer::Yes};
        QVERIFY(ret.insertReturn());
        QCOMPARE(ret.grid()->item(0, 8)->text(), QStringLiteral("225"));
        QCOMPARE(ret.lines()[0].returnRemark, QStringLiteral("fine"));
        ret.chooseRow(2); // 103 returned with no refund counts under the balance
        refund->setText(QStringLiteral("0"));
        msgs->answers = {MessageService::Answer::Yes};
        QVERIFY(ret.insertReturn());
        ret.chooseRow(3); // the empty row carries no copy
        QVERIFY(!ret.insertReturn());
        const auto totals = ret.totals();
        QCOMPARE(totals.deposit, Money::fromPaise(50000));
        QCOMPARE(totals.refund, Money::fromPaise(22500));
        QCOMPARE(totals.charge, Money::fromPaise(2500));
        QCOMPARE(totals.balance, Money::fromPaise(25000));
        QCOMPARE(ret.findChild<QLabel*>(QStringLiteral("lblRefund"))->text(),
                 QStringLiteral("Total Refund : 225"));
        // Ins on a returned row asks first whether to edit it; No leaves it.
        ret.chooseRow(0);
        msgs->answers = {MessageService::Answer::No};
        QVERIFY(!ret.insertReturn());
        QVERIFY(msgs->shown.back().text.startsWith(QStringLiteral("Book already Returned on '")));
        QCOMPARE(ret.lines()[0].refund, Money::fromPaise(22500));
        // An emptied return date clears the return of 103 again.
        ret.chooseRow(2);
        returnOn->clearDate();
        msgs->answers = {MessageService::Answer::Yes, MessageService::Answer::Yes};
        QVERIFY(ret.insertReturn());
        QVERIFY(!ret.lines()[2].returned.isValid());
        shot(ret, "frmBookBankReturn");
        QVERIFY(ret.OnSave());
        QCOMPARE(bank(101), QStringLiteral("A"));
        QCOMPARE(bank(102), QStringLiteral("I"));
        QCOMPARE(bank(103), QStringLiteral("I"));
        QCOMPARE(value(QStringLiteral("SELECT RETURN_AMT FROM BOOK_BANK_ISSUE_DTL WHERE ACCESSION_NO = 101"))
                     .toLongLong(),
                 22500);
    }

    // The issue and return reports under Student show the student's lines of
    // every enrolment; the ledger's Student is one enrolment.
    void studentReportsEveryEnrolment() {
        test::TestDb t;
        seed();
        addStudent(3, QStringLiteral("ASHA"), 20, 21, 1001); // ASHA again, in the second class
        BookBankWriter w;
        w.saveIssue(0, QStringLiteral("SCH"), 1, QDate(2026, 7, 10), {line(101, 10000)});
        w.saveIssue(0, QStringLiteral("SCH"), 3, QDate(2026, 7, 11), {line(102, 10000), line(103, 10000)});
        w.saveIssue(0, QStringLiteral("SCH"), 2, QDate(2026, 7, 11), {line(104, 10000)});
        namespace cr = telvo::library::circulationReports;
        const QDate from(2026, 7, 1), to(2026, 7, 31);
        const cr::Scope asha{cr::Scope::Kind::Student, 1001, QStringLiteral("ASHA"), {}};
        const report::ReportQuery issued = cr::bookBankQuery(false, from, to, asha);
        QCOMPARE(count(issued), 3);
        QCOMPARE(issued.title, QStringLiteral("BOOK BANK ISSUE DETAIL FOR ASHA"));
        const cr::Scope enrolment{cr::Scope::Kind::Student, 3, QStringLiteral("ASHA"), {}};
        QCOMPARE(count(cr::bookBankLedgerQuery(from, to, enrolment, 0)), 2);
        // The screens' lists: students on the issue report, enrolments on the ledger.
        rptBookBankIssue report;
        auto* students = report.findChild<QComboBox*>(QStringLiteral("cboStudent"));
        QVERIFY(students);
        QCOMPARE(students->count(), 2); // ASHA and BINA
        ui::selectComboItem(students, 1001);
        QCOMPARE(students->currentData().toLongLong(), 1001);
        report.findChild<QRadioButton*>(QStringLiteral("optStudent"))->setChecked(true);
        report.from()->setDate(from);
        report.to()->setDate(to);
        report.GetReport();
        QCOMPARE(report.shownRows(), 3);
        rptBookBankLedger ledger;
        QCOMPARE(ledger.findChild<QComboBox*>(QStringLiteral("cboStudent"))->count(), 3);
    }

    // An open line whose copy has no row in the copy register any more is
    // shown on the issue screen and kept by its save, never dropped; its
    // dates stay dates.
    // The voucher number Add showed, taken on another workstation before the
    // save: the voucher is stored under the next, and the clerk is told so;
    // one still free is stored as shown, with no word.
    void numberShownTakenMeanwhileIsSaid_data() {
        QTest::addColumn<bool>("taken");
        QTest::newRow("taken") << true;
        QTest::newRow("free") << false;
    }
    void numberShownTakenMeanwhileIsSaid() {
        QFETCH(bool, taken);
        test::TestDb t;
        seed();
        session().firmPrefix1 = QStringLiteral("SCH");
        grantRights(QStringLiteral("BOOK BANK ISSUE"), QStringLiteral("YYYYYY"));
        ScriptedMessagesGuard msgs;
        frmBookBankIssue issue;
        issue.OnAdd();
        QCOMPARE(issue.findChild<QLineEdit*>(QStringLiteral("txtVouchers"))->text(), QStringLiteral("1"));
        if (taken)
            BookBankWriter().saveIssue(0, QStringLiteral("SCH"), 2, QDate(2026, 7, 10), {line(103, 10000)});
        issue.pickStudent(1);
        issue.pickCopy(101);
        msgs->answers = {MessageService::Answer::No};
        QVERIFY(issue.insertLine());
        const size_t before = msgs->shown.size();
        QVERIFY(issue.OnSave());
        QStringList told;
        for (size_t i = before; i < msgs->shown.size(); ++i)
            told << msgs->shown[i].text;
        QCOMPARE(told, taken ? QStringList{QStringLiteral("Voucher No 1 is already given to another voucher. "
                                                          "This voucher is given Voucher No 2.")}
                             : QStringList{});
        QCOMPARE(value(QStringLiteral("SELECT VOUCHER_NO FROM BOOK_BANK_ISSUE WHERE SEM_ID = 1")).toInt(),
                 taken ? 2 : 1);
    }

    void lineOfMissingCopyKept() {
        test::TestDb t;
        seed();
        grantRights(QStringLiteral("BOOK BANK ISSUE"), QStringLiteral("YYYYYY"));
        const qint64 id = BookBankWriter().saveIssue(0, QStringLiteral("SCH"), 1, QDate(2026, 7, 10),
                                                     {line(101, 10000), line(102, 10000)});
        // The copy is gone, as an older version could leave it.
        run(QStringLiteral("DELETE FROM ACCESSION_MASTER WHERE ACCESSION_NO = 102"));
        test::TestDb::keepOlderRows({QStringLiteral("BOOK_BANK_ISSUE_DTL.ACCESSION_NO")});
        ScriptedMessagesGuard msgs;
        frmBookBankIssue issue;
        QVERIFY(issue.loadVoucher(id));
        QCOMPARE(issue.grid()->rowCount(), 3); // both lines and the empty row
        QCOMPARE(ui::gridText(issue.grid(), 1, 0), QStringLiteral("102"));
        issue.OnEdit();
        QVERIFY(issue.OnSave());
        QCOMPARE(rows(QStringLiteral("BOOK_BANK_ISSUE_DTL"), QStringLiteral("RETURN_DATE IS NULL")), 2);
        QCOMPARE(value(QStringLiteral("SELECT ISSUE_DATE FROM BOOK_BANK_ISSUE_DTL WHERE ACCESSION_NO = 102"))
                     .toDate(),
                 QDate(2026, 7, 10));
        QCOMPARE(BookBankWriter().load(id)->qty, 2);
    }

    // The return screen's totals: deposits of 100 on three copies, one refunded 90.
    void returnTotals() {
        test::TestDb t;
        seed();
        const qint64 id = BookBankWriter().saveIssue(0, QStringLiteral("SCH"), 1, QDate(2026, 7, 10),
                                                     {line(101, 10000), line(102, 10000), line(103, 10000)});
        const BankVoucher loaded = *BookBankWriter().load(id);
        QList<BankLine> lines = loaded.lines;
        lines[0].returned = QDate(2026, 8, 1);
        lines[0].refund = Money::fromPaise(9000);
        BookBankWriter().saveReturns(id, lines, loaded.stamp);
        frmBookBankReturn ret;
        QVERIFY(ret.loadVoucher(id));
        for (auto [name, text] : {std::pair{"lblTotal", "Total Deposit : 300"},
                                  {"lblRefund", "Total Refund : 90"},
                                  {"lblDeposit", "Total Charge Deposit : 10"},
                                  {"lblBalance", "Balance Amt : 200"}})
            QCOMPARE(ret.findChild<QLabel*>(QLatin1String(name))->text(), QLatin1String(text));
    }

    // The return grid keeps its first seven columns (copy, book name, MRP,
    // 10%, ADD, DEPOSIT, REMARK) in place while it scrolls sideways; a click
    // on a kept cell while editing chooses the row. The issue grid keeps none.
    void returnGridKeepsItsFirstColumns() {
        test::TestDb t;
        seed();
        grantRights(QStringLiteral("BOK BANK RETURN"), QStringLiteral("YYYYYY"));
        ScriptedMessagesGuard msgs;
        const qint64 id = BookBankWriter().saveIssue(0, QStringLiteral("SCH"), 1, QDate(2026, 7, 10),
                                                     {line(101, 10000), line(102, 20000)});
        frmBookBankIssue issue;
        QVERIFY(issue.findChild<ui::FrozenColumnsView*>() == nullptr);

        frmBookBankReturn ret;
        QVERIFY(ret.loadVoucher(id));
        auto* kept = ret.findChild<ui::FrozenColumnsView*>();
        QVERIFY(kept);
        QCOMPARE(kept->table(), static_cast<QTableView*>(ret.grid()));
        QCOMPARE(ret.grid()->columnCount(), 12);
        for (int c = 0; c < 12; ++c)
            QCOMPARE(kept->isColumnHidden(c), c >= 7 || ret.grid()->isColumnHidden(c));
        ret.resize(900, 480);
        ret.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ret));
        QScrollBar* sideways = ret.grid()->horizontalScrollBar();
        QVERIFY2(sideways->maximum() > 0, "the grid should be wider than the window");
        const QPoint place = kept->pos();
        sideways->setValue(sideways->maximum());
        QCOMPARE(kept->pos(), place);
        const QModelIndex name = ret.grid()->model()->index(1, 1);
        QCOMPARE(kept->indexAt(kept->visualRect(name).center()), name);
        // The kept columns carry their headings and line up with the table's rows.
        QVERIFY(kept->horizontalHeader()->isVisible());
        QCOMPARE(kept->horizontalHeader()->height(), ret.grid()->horizontalHeader()->height());
        const QModelIndex deposit = ret.grid()->model()->index(1, 8);
        QCOMPARE(kept->viewport()->mapTo(&ret, kept->visualRect(name).topLeft()).y(),
                 ret.grid()->viewport()->mapTo(&ret, ret.grid()->visualRect(deposit).topLeft()).y());
        QVERIFY(!kept->visualRect(name).isEmpty());
        // The return columns scrolled into sight lie to the right of the kept ones.
        QVERIFY(ret.grid()->visualRect(ret.grid()->model()->index(0, 11)).left() >= kept->width());
        test::screenShot(ret, "frmBookBankReturn-scrolled", QSize(900, 480));

        ret.OnEdit();
        QTest::mouseClick(kept->viewport(), Qt::LeftButton, {}, kept->visualRect(name).center());
        QCOMPARE(ret.findChild<QLineEdit*>(QStringLiteral("txtRefund"))->text(), QStringLiteral("180"));
        QCOMPARE(ret.grid()->currentRow(), 1);
    }

    // Workstations at once: vouchers of one prefix get distinct numbers; two
    // vouchers lending one copy: one refused; returns, edits and deletes racing:
    // every lent copy has exactly one open line and every open line's copy is lent.
    void workstationsAtOnce() {
        test::TestDb t;
        seed();
        const test::ConcurrentOutcome out =
            test::runConcurrently(t, 4, 6, [](db::Db& conn, int worker, int round) {
                BookBankWriter w(conn);
                const qint64 copy = 101 + (worker + round) % 5;
                switch (round % 3) {
                case 0:
                    w.saveIssue(0, QStringLiteral("SCH"), 1 + worker % 2, QDate(2026, 7, 10),
                                {line(copy, 10000)});
                    break;
                case 1: {
                    const qint64 id =
                        db::SqlQuery::scalar(conn,
                                             QStringLiteral("SELECT MAX(BOOK_ISSUE_ID) FROM BOOK_BANK_ISSUE"))
                            .toLongLong();
                    if (auto v = w.load(id)) {
                        QList<BankLine> lines = v->lines;
                        for (BankLine& l : lines)
                            l.returned = QDate(2027, 1, 1);
                        w.saveReturns(id, lines, v->stamp);
                    }
                    break;
                }
                default: {
                    const qint64 id =
                        db::SqlQuery::scalar(conn,
                                             QStringLiteral("SELECT MIN(BOOK_ISSUE_ID) FROM BOOK_BANK_ISSUE"))
                            .toLongLong();
                    if (worker % 2)
                        w.remove(id);
                    else if (auto v = w.load(id))
                        w.saveIssue(id, QStringLiteral("SCH"), v->semId, v->date, {line(copy, 20000)},
                                    v->stamp);
                }
                }
            });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        QCOMPARE(telvo::test::integrity::duplicateNumbers(t.db(), QStringLiteral("BOOK_BANK_ISSUE"),
                                                          QStringLiteral("VOUCHER_NO_TXT")),
                 QStringList());
        QCOMPARE(copiesOutOfStep(), QStringList());
    }

    // Six workstations lending the same copies at once, one copy a round: each
    // copy goes out on exactly one voucher, the other saves are refused naming
    // it, and the vouchers saved are numbered 1 to 5 without a gap.
    void oneCopyLentOnce() {
        test::TestDb t;
        seed();
        const test::ConcurrentOutcome out =
            test::runConcurrently(t, 6, 5, [](db::Db& conn, int worker, int round) {
                BookBankWriter(conn).saveIssue(0, QStringLiteral("SCH"), 1 + worker % 2, QDate(2026, 7, 10),
                                               {line(101 + round, 10000)});
            });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QCOMPARE(out.succeeded, 5);
        QCOMPARE(out.refusals.size(), 25);
        static const QRegularExpression named(QStringLiteral("Book 10[1-5]-S is no longer available"));
        for (const QString& r : out.refusals)
            QVERIFY2(named.match(r).hasMatch(), qPrintable(r));
        QCOMPARE(rows(QStringLiteral("BOOK_BANK_ISSUE")), 5);
        QCOMPARE(value(QStringLiteral("SELECT MIN(VOUCHER_NO) FROM BOOK_BANK_ISSUE")).toLongLong(), 1);
        QCOMPARE(value(QStringLiteral("SELECT MAX(VOUCHER_NO) FROM BOOK_BANK_ISSUE")).toLongLong(), 5);
        QCOMPARE(telvo::test::integrity::duplicateNumbers(t.db(), QStringLiteral("BOOK_BANK_ISSUE"),
                                                          QStringLiteral("VOUCHER_NO_TXT")),
                 QStringList());
        for (qint64 c : {101, 102, 103, 104, 105}) {
            QCOMPARE(bank(c), QStringLiteral("I"));
            QCOMPARE(
                rows(QStringLiteral("BOOK_BANK_ISSUE_DTL"), QStringLiteral("ACCESSION_NO = :c"), {{":c", c}}),
                1);
        }
    }

    // One voucher at a time, repeated: its return, an issue edit (one line
    // dropped, a copy of a shared spare shelf added), a clearing of its
    // returns and, every other round, its delete, from four workstations at
    // once. Whatever wins,
    // every lent copy has exactly one open line, every open line's copy is
    // lent, no line outlives its voucher, and a loser is refused with a
    // message, never a database error.
    void returnEditDeleteRace() {
        test::TestDb t;
        seed();
        constexpr int kRounds = 8;
        QList<qint64> vouchers;
        for (int r = 0; r < kRounds; ++r) {
            QList<BankLine> lines;
            for (int k = 0; k < 3; ++k) {
                addCopy(200 + 3 * r + k);
                lines << line(200 + 3 * r + k, 10000);
            }
            vouchers << BookBankWriter().saveIssue(0, QStringLiteral("SCH"), 1 + r % 2, QDate(2026, 7, 10),
                                                   lines);
        }
        for (qint64 spare : {300, 301, 302})
            addCopy(spare);
        const test::ConcurrentOutcome out =
            test::runConcurrently(t, 4, kRounds, [&vouchers](db::Db& conn, int worker, int round) {
                BookBankWriter w(conn);
                const qint64 id = vouchers[round];
                const std::optional<BankVoucher> v = w.load(id);
                if (!v)
                    return; // deleted already
                QList<BankLine> lines = v->lines;
                // The voucher of an even round is not deleted: its edits and returns race each other.
                switch (worker == 3 && round % 2 == 0 ? 0 : worker) {
                case 0: // every open copy comes back
                    for (BankLine& l : lines)
                        if (!l.returned.isValid()) {
                            l.returned = QDate(2027, 3, 20);
                            l.refund = l.deposit - l.charge;
                        }
                    w.saveReturns(id, lines, v->stamp);
                    break;
                case 1: { // the first open line dropped, a spare copy added
                    QList<BankLine> open;
                    for (const BankLine& l : lines)
                        if (!l.returned.isValid())
                            open << l;
                    if (!open.isEmpty())
                        open.removeFirst();
                    open << line(300 + round % 3, 12000);
                    w.saveIssue(id, QStringLiteral("SCH"), v->semId, v->date, open, v->stamp);
                    break;
                }
                case 2: // the returns recorded are cleared again
                    for (BankLine& l : lines)
                        l.returned = QDate();
                    w.saveReturns(id, lines, v->stamp);
                    break;
                default:
                    w.remove(id);
                }
            });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        static const QRegularExpression expected(
            QStringLiteral("deleted meanwhile|changed meanwhile|no longer available|lent elsewhere now"));
        for (const QString& r : out.refusals)
            QVERIFY2(expected.match(r).hasMatch(), qPrintable(r));
        QCOMPARE(out.succeeded + out.refusals.size(), 4 * kRounds);
        QCOMPARE(copiesOutOfStep(), QStringList());
        QCOMPARE(rows(QStringLiteral("ACCESSION_MASTER"), QStringLiteral("BANK_STATUS NOT IN ('A', 'I')")),
                 0);
    }

    // An issue screen holding a voucher loaded before another workstation
    // recorded a return (or saved the voucher) is refused at save: it would
    // lend the returned copy again beside its returned line.
    void staleIssueEditRefused() {
        test::TestDb t;
        seed();
        BookBankWriter w;
        const qint64 id = w.saveIssue(0, QStringLiteral("SCH"), 1, QDate(2026, 7, 10),
                                      {line(101, 25000), line(102, 10000)});
        const BankVoucher onScreen = *w.load(id); // the issue screen's copy
        QList<BankLine> back = onScreen.lines;
        back[0].returned = QDate(2027, 3, 20);
        w.saveReturns(id, back, onScreen.stamp);
        QCOMPARE(bank(101), QStringLiteral("A"));
        QVERIFY_THROWS_EXCEPTION(
            BookBankRefused,
            w.saveIssue(id, QStringLiteral("SCH"), 1, QDate(2026, 7, 10), onScreen.lines, onScreen.stamp));
        QCOMPARE(bank(101), QStringLiteral("A"));
        QCOMPARE(rows(QStringLiteral("BOOK_BANK_ISSUE_DTL"), QStringLiteral("ACCESSION_NO = 101")), 1);
        // Loaded again, the edit goes through. It drops 102 and lends 104 on a new line key (a
        // freed key is never given again): a screen still holding 102 is refused, on the issue
        // screen (it would lend 102 again and free 104) and on the return screen.
        const BankVoucher reloaded = *w.load(id);
        QList<BankLine> returnScreen = reloaded.lines;
        QList<BankLine> fresh;
        for (const BankLine& l : returnScreen)
            if (!l.returned.isValid())
                fresh << l;
        QCOMPARE(fresh.size(), 1);
        const qint64 key102 = fresh[0].lineId;
        w.saveIssue(id, QStringLiteral("SCH"), 1, QDate(2026, 7, 10), {line(104, 10000)}, reloaded.stamp);
        QCOMPARE(
            rows(QStringLiteral("BOOK_BANK_ISSUE_DTL"), QStringLiteral("BOOK_ISSUE_DTL_ID = %1").arg(key102)),
            0);
        QVERIFY(value(QStringLiteral(
                          "SELECT BOOK_ISSUE_DTL_ID FROM BOOK_BANK_ISSUE_DTL WHERE ACCESSION_NO = 104"))
                    .toLongLong() > key102);
        QVERIFY_THROWS_EXCEPTION(BookBankRefused, w.saveIssue(id, QStringLiteral("SCH"), 1,
                                                              QDate(2026, 7, 10), fresh, reloaded.stamp));
        for (BankLine& l : returnScreen)
            if (l.accessionNo == 102)
                l.returned = QDate(2027, 3, 21);
        QVERIFY_THROWS_EXCEPTION(BookBankRefused, w.saveReturns(id, returnScreen, reloaded.stamp));
        QCOMPARE(bank(102), QStringLiteral("A"));
        QCOMPARE(bank(104), QStringLiteral("I"));
        QCOMPARE(rows(QStringLiteral("BOOK_BANK_ISSUE_DTL"),
                      QStringLiteral("ACCESSION_NO = 104 AND RETURN_DATE IS NULL")),
                 1);
    }
    // Two issue screens holding one voucher, each lending a copy: the first
    // save goes through; the second, loaded before it, is refused with
    // nothing written, so the copy lent by the first stays on the voucher.
    // Loaded again, the second screen's copy is added beside it.
    void staleIssueScreenKeepsTheOtherCopy() {
        test::TestDb t;
        seed();
        session().firmPrefix1 = QStringLiteral("SCH");
        grantRights(QStringLiteral("BOOK BANK ISSUE"), QStringLiteral("YYYYYY"));
        const qint64 id = BookBankWriter().saveIssue(0, QStringLiteral("SCH"), 1, QDate(2026, 7, 10),
                                                     {line(101, 10000), line(102, 10000)});
        ScriptedMessagesGuard msgs;
        frmBookBankIssue first, second;
        auto lend = [&](frmBookBankIssue& screen, qint64 copy) {
            QVERIFY(screen.loadVoucher(id));
            screen.OnEdit();
            screen.pickCopy(copy);
            msgs->answers = {MessageService::Answer::No};
            QVERIFY(screen.insertLine());
        };
        lend(first, 103);
        lend(second, 104);
        QVERIFY(first.OnSave());
        QVERIFY(!second.OnSave());
        QCOMPARE(
            msgs->last()->text,
            QStringLiteral("This voucher has been changed meanwhile; load it again. Nothing was saved."));
        auto openCopies = [&] {
            QList<qint64> out;
            const BankVoucher v = *BookBankWriter().load(id);
            for (const BankLine& l : v.lines)
                if (!l.returned.isValid())
                    out << l.accessionNo;
            std::sort(out.begin(), out.end());
            return out;
        };
        QCOMPARE(openCopies(), (QList<qint64>{101, 102, 103}));
        QCOMPARE(bank(103), QStringLiteral("I"));
        QCOMPARE(bank(104), QStringLiteral("A"));
        QCOMPARE(BookBankWriter().load(id)->qty, 3);
        second.OnClose();
        lend(second, 104);
        QVERIFY(second.OnSave());
        QCOMPARE(openCopies(), (QList<qint64>{101, 102, 103, 104}));
        QCOMPARE(BookBankWriter().load(id)->qty, 4);
        QCOMPARE(copiesOutOfStep(), QStringList());
    }

    // One voucher edited from several workstations at once: three issue
    // screens lend a copy of their own each round (the third drops, every
    // other round, a copy it lent before), a return screen records a return
    // each round; a stale save is refused. Afterwards every copy whose lending
    // was saved is on the voucher exactly once, open and lent unless its
    // return or its drop was saved; no refused copy left a line. Then the
    // voucher is deleted while two screens still lend on it: nothing stays lent.
    void workstationsEditingOneVoucher() {
        test::TestDb t;
        seed();
        constexpr int kRounds = 6;
        auto ownCopy = [](int worker, int round) { return qint64(400 + worker * kRounds + round); };
        for (int w = 0; w < 3; ++w)
            for (int r = 0; r < kRounds; ++r)
                addCopy(ownCopy(w, r));
        const qint64 id = BookBankWriter().saveIssue(0, QStringLiteral("SCH"), 1, QDate(2026, 7, 10),
                                                     {line(101, 10000), line(102, 10000)});
        QMutex mutex;
        QSet<qint64> lent{101, 102}, dropped, returned;
        auto openOf = [](const BankVoucher& v) {
            QList<BankLine> open;
            for (const BankLine& l : v.lines)
                if (!l.returned.isValid())
                    open << l;
            return open;
        };
        const test::ConcurrentOutcome out =
            test::runConcurrently(t, 4, kRounds, [&](db::Db& conn, int worker, int round) {
                BookBankWriter w(conn);
                const BankVoucher v = *w.load(id);
                QList<BankLine> open = openOf(v);
                if (worker == 3) { // the return screen: the first open line comes back
                    if (open.isEmpty())
                        return;
                    QList<BankLine> lines = v.lines;
                    for (BankLine& l : lines)
                        if (l.lineId == open.first().lineId) {
                            l.returned = QDate(2027, 3, 20);
                            l.refund = l.deposit - l.charge;
                        }
                    w.saveReturns(id, lines, v.stamp);
                    QMutexLocker lock(&mutex);
                    returned.insert(open.first().accessionNo);
                    return;
                }
                if (worker == 2 && round % 2 == 1) { // a copy lent before dropped from the grid
                    qint64 drop = 0;
                    for (int k = 0; k < open.size() && !drop; ++k)
                        if (open[k].accessionNo >= ownCopy(2, 0)) {
                            drop = open[k].accessionNo;
                            open.removeAt(k);
                        }
                    if (!drop)
                        return;
                    w.saveIssue(id, QStringLiteral("SCH"), v.semId, v.date, open, v.stamp);
                    QMutexLocker lock(&mutex);
                    dropped.insert(drop);
                    return;
                }
                open << line(ownCopy(worker, round), 12000);
                w.saveIssue(id, QStringLiteral("SCH"), v.semId, v.date, open, v.stamp);
                QMutexLocker lock(&mutex);
                lent.insert(ownCopy(worker, round));
            });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        for (const QString& r : out.refusals)
            QVERIFY2(r.contains(QStringLiteral("changed meanwhile")), qPrintable(r));
        QVERIFY(out.succeeded > 0);
        QCOMPARE(out.succeeded + out.refusals.size(), 4 * kRounds);
        QList<qint64> all{101, 102};
        for (int w = 0; w < 3; ++w)
            for (int r = 0; r < kRounds; ++r)
                all << ownCopy(w, r);
        for (qint64 c : all) {
            const qint64 lines =
                rows(QStringLiteral("BOOK_BANK_ISSUE_DTL"), QStringLiteral("ACCESSION_NO = :c"), {{":c", c}});
            const qint64 open =
                rows(QStringLiteral("BOOK_BANK_ISSUE_DTL"),
                     QStringLiteral("ACCESSION_NO = :c AND RETURN_DATE IS NULL"), {{":c", c}});
            const QString what = QStringLiteral("copy %1").arg(c);
            if (!lent.contains(c) || dropped.contains(c)) {
                QVERIFY2(lines == 0, qPrintable(what));
                QVERIFY2(bank(c) == QLatin1String("A"), qPrintable(what));
            } else if (returned.contains(c)) {
                QVERIFY2(lines == 1 && open == 0, qPrintable(what));
                QVERIFY2(bank(c) == QLatin1String("A"), qPrintable(what));
            } else {
                QVERIFY2(lines == 1 && open == 1, qPrintable(what));
                QVERIFY2(bank(c) == QLatin1String("I"), qPrintable(what));
            }
        }
        QCOMPARE(copiesOutOfStep(), QStringList());

        // Deleted while two issue screens lend on it.
        for (int w = 1; w < 3; ++w)
            for (int r = 0; r < 2; ++r)
                addCopy(ownCopy(w, r) + 100);
        const test::ConcurrentOutcome cancelled =
            test::runConcurrently(t, 3, 2, [&](db::Db& conn, int worker, int round) {
                BookBankWriter w(conn);
                if (worker == 0) {
                    if (round == 1)
                        w.remove(id);
                    return;
                }
                const std::optional<BankVoucher> v = w.load(id);
                if (!v)
                    return;
                QList<BankLine> open = openOf(*v);
                open << line(ownCopy(worker, round) + 100, 12000);
                w.saveIssue(id, QStringLiteral("SCH"), v->semId, v->date, open, v->stamp);
            });
        QVERIFY2(cancelled.failures.isEmpty(), qPrintable(cancelled.failures.join(QLatin1Char('\n'))));
        static const QRegularExpression expected(QStringLiteral("deleted meanwhile|changed meanwhile|"
                                                                "no longer available"));
        for (const QString& r : cancelled.refusals)
            QVERIFY2(expected.match(r).hasMatch(), qPrintable(r));
        QVERIFY(!BookBankWriter().load(id));
        QCOMPARE(rows(QStringLiteral("BOOK_BANK_ISSUE_DTL")), 0);
        QCOMPARE(rows(QStringLiteral("ACCESSION_MASTER"), QStringLiteral("BANK_STATUS <> 'A'")), 0);
    }
};

QTEST_MAIN(TestBookBank)
#include "tst_bookbank.moc"
