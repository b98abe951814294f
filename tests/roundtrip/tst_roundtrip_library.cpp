#include "exams/ExamsFixture.h"
#include "exams/frmStudentMarks.h"
#include "fixtures/Shots.h"
#include "fixtures/Snapshot.h"
#include "fixtures/TestDb.h"
#include "library/BookBankScreen.h"
#include "library/BookBankWriter.h"
#include "library/BookBillWriter.h"
#include "library/BookEntryScreen.h"
#include "library/CirculationFixture.h"
#include "library/LibraryFixture.h"
#include "library/MemberSearchPanel.h"
#include "library/NoDuesWriter.h"
#include "library/StudentLoanWriter.h"
#include "library/frmNoDues.h"
#include "library/frmStaffLibReg.h"
#include "library/frmStudentBookIssue.h"
#include "library/frmStudentLibReg.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/ui/Grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>
#include <functional>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::circulation;

// Every stored document of the library and the marks sheet survives load, Edit and Save untouched: each
// column of each row it owns, the rows other screens own beside it, and its postings stay as they were. The
// documents are stored by their writers (or as an older version left them) with fractional figures and a
// date left empty where the document has one to leave; each is then loaded on its own screen as the user
// loads it and saved through the screen's own save.

namespace {

QList<test::SnapshotTable> libraryTables() {
    // The issue screen writes a voucher's open lines again under new keys.
    QList<test::SnapshotTable> t{
        {QStringLiteral("BOOK_BANK_ISSUE_DTL"), {QStringLiteral("BOOK_ISSUE_DTL_ID")}}};
    for (const char* name :
         {"STUDENT_LIB_REG", "EMPLOYEE_LIB_REG", "STUDENT_BOOK_ISSUE", "EMPLOYEE_BOOK_ISSUE",
          "ACCESSION_MASTER", "ACCESSION_MASTER_S", "BOOK_BILL_MASTER", "BOOK_MASTER", "BOOK_BANK_ISSUE",
          "NO_DUES", "TRANSECTION_MASTER"})
        t.append({QString::fromLatin1(name), {}});
    return t;
}

// Nothing the user must answer was shown (a refusal or an error would be).
void expectNoMessage(ScriptedMessagesGuard& msgs) {
    QVERIFY2(msgs->shown.empty(), msgs->shown.empty() ? "" : qPrintable(msgs->shown.back().text));
}

int rowOf(QTableWidget* g, qint64 key) {
    for (int r = 0; r < g->rowCount(); ++r)
        if (ui::gridText(g, r, 0).toLongLong() == key)
            return r;
    return -1;
}

// A membership of 10.50 form fee and 500.25 fee with no date, as an older
// version left it.
void undatedMember(qint64 semId, qint64 number) {
    addMember(semId, number);
    run(QStringLiteral(
            "UPDATE STUDENT_LIB_REG SET LIB_REG_DATE = NULL, FORM_FEE = 1050, MEMBERSHIP_FEE = 50025 "
            "WHERE SEM_ID = :s"),
        {{QStringLiteral(":s"), semId}});
}

using LibraryCase = std::function<void(ScriptedMessagesGuard&)>;

// Loads the enrolment on a membership screen (membership or no-dues), Edit, Save;
// the membership number shows as stored.
void resaveMembership(StudentMembershipScreen& s, qint64 semId, ScriptedMessagesGuard& msgs,
                      const QString& number = QStringLiteral("7")) {
    const int row = rowOf(s.search()->grid(), semId);
    QVERIFY(row >= 0);
    s.FillFromCombo(row);
    QCOMPARE(s.loadedSemId(), semId);
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtFormNo"))->text(), number);
    s.OnEdit();
    QVERIFY(s.OnSave());
    expectNoMessage(msgs);
}

// The membership with no date keeps its key, its number (100000, which a
// double's own text writes 1e+05), its absent date, its fees and its stamp;
// the enrolment beside it without a membership gets none.
void studentMembership(ScriptedMessagesGuard& msgs) {
    undatedMember(1, 100000);
    const QStringList before = test::snapshot(libraryTables());
    frmStudentLibReg s;
    resaveMembership(s, 1, msgs, QStringLiteral("100000"));
    if (!QTest::currentTestFailed())
        test::expectSame(before, test::snapshot(libraryTables()));
}

// The no-dues screen corrects the membership the same way; the clearance of
// the library with its fine of 12.50 stays.
void noDues(ScriptedMessagesGuard& msgs) {
    undatedMember(1, 7);
    Clearance c;
    c.date = QDate(2025, 3, 10);
    c.fineText = QStringLiteral("12.50");
    c.remark = QStringLiteral("ALL BOOKS BACK");
    NoDuesWriter().clear(1, c);
    const QStringList before = test::snapshot(libraryTables());
    frmNoDues s;
    resaveMembership(s, 1, msgs);
    if (!QTest::currentTestFailed())
        test::expectSame(before, test::snapshot(libraryTables()));
}

// The staff grid saved untouched: a member with fractional fees and no date
// keeps his row, an employee with no membership gets none.
void staffMembership(ScriptedMessagesGuard& msgs) {
    seedStaff();
    addEmployee(1, QStringLiteral("ANITA"));
    addEmployee(2, QStringLiteral("RAVI"));
    addStaffMember(1, 7);
    run(QStringLiteral("UPDATE EMPLOYEE_LIB_REG SET FORM_FEE = 1050, MEMBERSHIP_FEE = 50025 WHERE SNO = 1"));
    const QStringList before = test::snapshot(libraryTables());
    frmStaffLibReg s;
    QVERIFY(s.SaveData());
    QVERIFY(msgs->sawText(QStringLiteral("Data Saved...")));
    if (!QTest::currentTestFailed())
        test::expectSame(before, test::snapshot(libraryTables()));
}

// A member's loans: copy 41 came back 4.5 days late with a fine of 12.50,
// copy 40 is out for 7.5 days, both in the school's session. The issue screen
// loads the open loan from the member's grid, Edit, Save: both loans stay.
template <class Writer, class Screen> void openLoan(ScriptedMessagesGuard& msgs, const char* loanTable) {
    addCopy(40);
    addCopy(41, QStringLiteral("GEOMETRY"));
    Writer w;
    const qint64 back = w.issue({1, 41, QDate(2024, 2, 1), 7.5, false});
    w.giveBack(back, QDate(2024, 2, 13), Money::fromPaise(1250));
    w.issue({1, 40, QDate(2024, 3, 1), 7.5, false});
    run(QStringLiteral("UPDATE %1 SET SESSION_ID = 5").arg(QLatin1String(loanTable)));
    const QStringList before = test::snapshot(libraryTables());
    Screen s;
    s.pickMember(1, false); // the open loans
    QCOMPARE(s.grid()->rowCount(), 1);
    s.loadRow(0, false);
    s.OnEdit();
    QVERIFY(s.Update());
    expectNoMessage(msgs);
    if (!QTest::currentTestFailed())
        test::expectSame(before, test::snapshot(libraryTables()));
}
void studentLoan(ScriptedMessagesGuard& msgs) {
    addMember(1, 1);
    openLoan<StudentLoanWriter, frmStudentBookIssue>(msgs, "STUDENT_BOOK_ISSUE");
}
void staffLoan(ScriptedMessagesGuard& msgs) {
    seedStaff();
    addEmployee(1, QStringLiteral("ANITA"));
    addStaffMember(1, 7);
    openLoan<StaffLoanWriter, frmStaffBookIssue>(msgs, "EMPLOYEE_BOOK_ISSUE");
}

// A returned loan is history: a student's, loaded with Enter from all his
// loans on the issue screen, is refused on Save and its return (date, fine
// 12.50, days late) stays. (The staff screens never show a returned loan.)
void studentReturn(ScriptedMessagesGuard& msgs) {
    addMember(1, 1);
    addCopy(40);
    StudentLoanWriter w;
    const qint64 id = w.issue({1, 40, QDate(2024, 3, 1), 7.5, false});
    w.giveBack(id, QDate(2024, 3, 12), Money::fromPaise(1250));
    const QStringList before = test::snapshot(libraryTables());
    frmStudentBookIssue s;
    s.pickMember(1, true); // every loan of the member
    QCOMPARE(s.grid()->rowCount(), 1);
    s.loadRow(0, true);
    s.OnEdit();
    QVERIFY(!s.Update());
    QVERIFY(msgs->sawText(QStringLiteral("A returned loan cannot be changed.")));
    if (!QTest::currentTestFailed())
        test::expectSame(before, test::snapshot(libraryTables()));
}

BankLine bankLine(qint64 copy, qint64 mrpPaise, qint64 extraPaise) {
    BankLine l;
    l.accessionNo = copy;
    l.rate = Money::fromPaise(mrpPaise);
    l.charge = BookBankWriter::proposedCharge(l.rate);
    l.extra = Money::fromPaise(extraPaise);
    l.deposit = l.rate + l.extra;
    l.remark = QStringLiteral("NEW COPY");
    l.issued = QDate(2026, 7, 10);
    return l;
}

// A voucher of three copies with fractional prices and deposits; one came
// back with a refund of 225.50, one is out with no line date.
qint64 storedVoucher() {
    for (qint64 c : {101, 102, 103})
        addCopy(c);
    BankLine undated = bankLine(103, 12050, 0);
    undated.issued = QDate();
    BookBankWriter w;
    const qint64 id = w.saveIssue(0, QStringLiteral("SCH"), 1, QDate(2026, 7, 10),
                                  {bankLine(101, 25050, 1025), bankLine(102, 33333, 0), undated});
    auto v = w.load(id);
    QList<BankLine> lines = v->lines;
    lines[0].returned = QDate(2027, 3, 20);
    lines[0].refund = Money::fromPaise(22550);
    lines[0].returnRemark = QStringLiteral("TORN COVER");
    w.saveReturns(id, lines, v->stamp);
    return id;
}

void bookBank(ScriptedMessagesGuard& msgs, BookBankScreen::Mode mode) {
    const qint64 id = storedVoucher();
    const QStringList before = test::snapshot(libraryTables());
    BookBankScreen s(mode);
    QVERIFY(s.loadVoucher(id));
    if (mode == BookBankScreen::Mode::Issue) {
        // The voucher keeps its returned copy in Qty and AMOUNT, and the issue
        // screen shows that AMOUNT, not the deposits of the open copies alone (453.83).
        QCOMPARE(value(QStringLiteral("SELECT Qty FROM BOOK_BANK_ISSUE")).toLongLong(), 3);
        QCOMPARE(value(QStringLiteral("SELECT AMOUNT FROM BOOK_BANK_ISSUE")).toLongLong(), 71458);
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblTotal"))->text(), QStringLiteral("714.58"));
        test::screenShot(s, "frmBookBankIssue-total");
    }
    s.OnEdit();
    QVERIFY(s.OnSave());
    expectNoMessage(msgs);
    if (!QTest::currentTestFailed())
        test::expectSame(before, test::snapshot(libraryTables()));
}
void bookBankVoucher(ScriptedMessagesGuard& msgs) {
    bookBank(msgs, BookBankScreen::Mode::Issue);
}
void bookBankReturn(ScriptedMessagesGuard& msgs) {
    bookBank(msgs, BookBankScreen::Mode::Return);
}

// A bill of two titles at 125.50 and 99.99, paid 100.50 from a cash ledger
// (the payment posting the screen shows), with no order date.
void bookBill(ScriptedMessagesGuard& msgs) {
    // The supplier with its ledger (a supplier's key is its ledger's).
    run(QStringLiteral(
        "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (501, 22, 'BOOK HOUSE')"));
    run(QStringLiteral(
        "INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) VALUES (501, 501, 'BOOK HOUSE')"));
    run(QStringLiteral(
        "INSERT INTO SUBJECT_MASTER (SUBJECT_ID, SUBJECT_NAME, MEDIUM) VALUES (2, 'PHYSICS', 'English')"));
    run(QStringLiteral(
        "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (901, 1, 'LIBRARY CASH')"));
    BookBill b = test::library::bill({test::library::line(1, QStringLiteral("algebra"), 2, 12550),
                                      test::library::line(2, QStringLiteral("optics"), 1, 9999, 2)});
    b.amountPaid = Money::fromPaise(10050);
    BookBillWriter(BillSeries::library(QStringLiteral("SCHOOL"))).save(b, 1);
    run(QStringLiteral(
            "INSERT INTO TRANSECTION_MASTER (ALL_TRANSECTION, TRANS_ID, UNIVERSITY_ID, VOUCHER_ID, "
            "VOUCHER_NO, VOUCHER_DATE, LEDGER_ID, NARRATION2, CHEQUE_NO) VALUES (0, 1, 1, 2, :v, :d, "
            "901, 'Library Bill Paid', '')"),
        {{QStringLiteral(":v"), b.voucherNo}, {QStringLiteral(":d"), b.billDate}});
    const QStringList before = test::snapshot(libraryTables());
    frmBookBillMaster s;
    QVERIFY(s.showBill(*b.billId));
    QVERIFY(s.onEdit());
    QVERIFY(s.save());
    expectNoMessage(msgs);
    if (!QTest::currentTestFailed())
        test::expectSame(before, test::snapshot(libraryTables()));
}

} // namespace

Q_DECLARE_METATYPE(LibraryCase)

class TestRoundTripLibrary : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetSession(); }

    void libraryDocumentSaveChangesNothing_data() {
        QTest::addColumn<LibraryCase>("roundTrip");
        QTest::newRow("student membership") << LibraryCase(studentMembership);
        QTest::newRow("staff membership") << LibraryCase(staffMembership);
        QTest::newRow("student loan") << LibraryCase(studentLoan);
        QTest::newRow("staff loan") << LibraryCase(staffLoan);
        QTest::newRow("student return") << LibraryCase(studentReturn);
        QTest::newRow("book bank voucher") << LibraryCase(bookBankVoucher);
        QTest::newRow("book bank return") << LibraryCase(bookBankReturn);
        QTest::newRow("no-dues") << LibraryCase(noDues);
        QTest::newRow("book bill") << LibraryCase(bookBill);
    }
    void libraryDocumentSaveChangesNothing() {
        QFETCH(LibraryCase, roundTrip);
        test::TestDb t;
        seedSchool();
        addStudent(1, QStringLiteral("ASHA"));
        addStudent(2, QStringLiteral("BINA"));
        for (const char* m : {"STUDENT LIBRARY MEMBERSHIP", "STUDENT BOOK ISSUE", "STUDENT BOOK RETURN",
                              "BOOK BANK ISSUE", "BOK BANK RETURN", "LIBRARY NO DUES"})
            grantRights(QString::fromLatin1(m), QStringLiteral("YYYYYY"));
        ScriptedMessagesGuard msgs;
        roundTrip(msgs);
    }

    // The marks sheet of a paper with fractional marks and a remark, loaded
    // with Start and saved untouched: every marks row stays.
    void marksSheetSaveChangesNothing() {
        using Fx = test::ExamsFixture;
        Fx fx;
        // The sheet as the screen saved it: every student of the choice, one row left empty.
        Fx::save(Fx::kHindi, {Fx::row(Fx::kAnil, {"20.5", "10.25", "", "33.75"}, QStringLiteral("GOOD")),
                              Fx::row(Fx::kBina, {"40", "10"}), Fx::row(Fx::kChand, {})});
        const QList<test::SnapshotTable> tables{{QStringLiteral("MARKSHEET"), {}}};
        const QStringList before = test::snapshot(tables);
        ScriptedMessagesGuard msgs;
        exams::frmStudentMarks f;
        auto* cls = f.findChild<QComboBox*>(QStringLiteral("cboClass"));
        auto* paper = f.findChild<QComboBox*>(QStringLiteral("cboPaper"));
        cls->setCurrentIndex(cls->findText(QStringLiteral("CLASS X - A")));
        paper->setCurrentIndex(paper->findText(QStringLiteral("HINDI")));
        f.clickStart();
        QCOMPARE(f.state(), exams::frmStudentMarks::State::Started);
        f.clickSave();
        QVERIFY(msgs->sawText(QStringLiteral("Result Saved...")));
        test::expectSame(before, test::snapshot(tables));
    }
};

QTEST_MAIN(TestRoundTripLibrary)
#include "tst_roundtrip_library.moc"
