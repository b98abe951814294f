/*
 * Saves, edits, loads, removes and prints vouchers through VoucherWriter and the report functions,
 * then reads the raw tables to check what was written. A holder row in ALL_TRANS carries the
 * voucher's number, and its posting rows in TRANSECTION_MASTER point back to it. Tests that touch
 * the books create a TestDb first and then call setUp(), which fills that database and resets the
 * shared session. The last three tests run several connections at once and check that numbers stay
 * distinct and no voucher ends up half written. Amounts read from the tables are in paise.
 */
#include "accounts/LedgerBalances.h"
#include "accounts/VoucherPrint.h"
#include "accounts/VoucherWriter.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/PrintPictures.h"
#include "fixtures/TestDb.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <set>

using namespace telvo;
using namespace telvo::accounts;
using db::SqlQuery;

namespace {

constexpr int kBank = 12; // made a bank ledger by the fixture
// The two heads exist only after setUp() inserts them, so these values must match the ids in its
// SQL.
constexpr int kHeadA = 40;
constexpr int kHeadB = 41;
const QDate kDay(2024, 6, 10);

Money rs(qint64 rupees) {
    return Money::fromRupees(rupees);
}

// A null result reads as 0. Named values in binds fill the placeholders of the query.
qint64 count(const QString& sql, const QVariantMap& binds = {}) {
    return SqlQuery::scalar(sql, binds).toLongLong();
}

// Two expense heads (40, 41) and a bank ledger (12), firm 1, user 7.
void setUp() {
    // The session outlives a single test and some tests switch to firm 2, so each setUp() call
    // puts firm 1 back. The TestDb must already exist, as the statements below run on it.
    session().currentFirmId = 1;
    session().firmScopeMode = 1;
    session().currentUserId = QStringLiteral("7");
    // Group 1 is what turns ledger 12 into a bank ledger here; the payment test later expects BANK
    // on its rows.
    SqlQuery::run(QStringLiteral("UPDATE LEDGER_MASTER SET GROUP_ID = 1 WHERE LEDGER_ID = 12"));
    SqlQuery::run(QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES "
                                 "(40, 18, 'OFFICE EXPENSES'), (41, 18, 'POSTAGE')"));
    // A second firm, for the tests that change the current firm between saves.
    SqlQuery::run(QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, FIRM_NAME) "
                                 "VALUES (2, 'SEC', 'SECOND SCHOOL')"));
}

// Builds a new voucher; a test makes it an edit by setting holder afterwards. Party and
// sanctioning authority carry outer blanks so that the stored values show the trimming. Pass 0 as
// counter for the kinds that take no chosen counter ledger: cash payment, journal and contra.
VoucherDraft draft(QVector<VoucherLine> lines, int counter = kBank) {
    VoucherDraft d;
    d.date = kDay;
    d.counterLedgerId = counter;
    d.party = QStringLiteral("  SHARMA TRADERS ");
    d.cheque = QStringLiteral("000123");
    d.narration = QStringLiteral("June bills");
    d.sanctionedBy = QStringLiteral(" PRINCIPAL ");
    d.lines = std::move(lines);
    return d;
}

// A line is ledger, debit, credit. In these books the head lines of a payment stand on the credit
// side and the bank on the debit side; a receipt is the other way round.
VoucherLine cr(int ledger, Money m) {
    return {ledger, Money(), m};
}
VoucherLine dr(int ledger, Money m) {
    return {ledger, m, Money()};
}

// One posting row as stored, with both amounts in paise, so comparisons are between whole numbers.
struct Row {
    qint64 transId;
    int ledger;
    qint64 debit, credit;
    QString bankCash, voucherText, party, cheque, sanction;
    int voucherId;
};

// Ordering by TRANS_ID returns the rows in the order they were written: the draft's lines first,
// then the counter row if the kind has one. Tests rely on this when they take rows[2] as the
// counter of a two-line voucher. An unknown or deleted holder gives an empty list.
QVector<Row> rowsOf(qint64 holder) {
    SqlQuery q(
        QStringLiteral("SELECT * FROM TRANSECTION_MASTER WHERE ALL_TRANSECTION = :h ORDER BY TRANS_ID"));
    q.bind(QStringLiteral(":h"), QVariant::fromValue<qlonglong>(holder)).exec();
    QVector<Row> out;
    while (q.next())
        out.push_back({q.integer(QStringLiteral("TRANS_ID")), int(q.integer(QStringLiteral("LEDGER_ID"))),
                       q.money(QStringLiteral("DEBIT")).paise(), q.money(QStringLiteral("CREDIT")).paise(),
                       q.text(QStringLiteral("BANK_CASH")), q.text(QStringLiteral("VOUCHER_NO_TXT")),
                       q.text(QStringLiteral("PARTY_NAME")), q.text(QStringLiteral("CHEQUE_NO")),
                       q.text(QStringLiteral("SANCTIONED_BY")),
                       int(q.integer(QStringLiteral("VOUCHER_ID")))});
    return out;
}

// The books balance: every document, and the whole table.
void expectBalancedBooks() {
    expectSound(test::integrity::unbalancedPostings(db::Db::main()));
    // COALESCE turns the null sum of an empty table into 0, so books without postings count as
    // balanced.
    QCOMPARE(count(QStringLiteral("SELECT COALESCE(SUM(DEBIT), 0) - COALESCE(SUM(CREDIT), 0) FROM "
                                  "TRANSECTION_MASTER")),
             0);
}

// Joins the texts of all pages with a bar between them, so that a search cannot match across two
// neighbouring items by accident.
QString pageText(report::Report& r) {
    QStringList texts;
    for (const auto& page : r.document()->pages)
        for (const auto& item : page.items)
            texts << item.text;
    return texts.join(QLatin1Char('|'));
}

} // namespace

class TestVouchers : public QObject {
    Q_OBJECT
private slots:
    // The payment voucher of the worked example: holder and rows after the
    // largest ones stored, the counter row on the bank, then an edit that keeps
    // holder and number.
    void paymentSaveAndEdit() {
        test::TestDb t;
        setUp();
        // Stored maxima to count on from: holder 57 here and TRANS_ID 500 below, so the next
        // voucher must get holder 58 and rows 501 to 503. The seeded pair balances at 10000 a
        // side, which keeps the whole-table check valid.
        SqlQuery::run(QStringLiteral("INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES "
                                     "(57, 'Student')"));
        SqlQuery::run(QStringLiteral(
            "INSERT INTO TRANSECTION_MASTER (ALL_TRANSECTION, TRANS_ID, UNIVERSITY_ID, VOUCHER_ID, "
            "VOUCHER_NO, "
            "VOUCHER_DATE, LEDGER_ID, DEBIT, CREDIT, NARRATION2) VALUES (57, 499, 1, 2, 1, '2024-06-01', 4, "
            "0, "
            "10000, 'Fee Collection'), (57, 500, 1, 2, 1, '2024-06-01', 1, 10000, 0, 'Fee Collection')"));
        VoucherWriter w(VoucherKind::payment());
        const SavedVoucher s = w.save(draft({cr(kHeadA, rs(300)), cr(kHeadB, rs(200))}));
        QCOMPARE(s.holder, 58);
        // The seeded fee rows already use number 1, but they belong to another kind, so the first
        // payment is number 1 as well.
        QCOMPARE(s.number, 1);
        QCOMPARE(s.numberText, QStringLiteral("PV-1"));
        QVector<Row> rows = rowsOf(58);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].transId, 501);
        QCOMPARE(rows[2].transId, 503);
        QCOMPARE(rows[0].credit, 30000);
        QCOMPARE(rows[1].credit, 20000);
        QCOMPARE(rows[2].ledger, kBank);
        // The counter row takes the sum of the lines on the opposite side: 30000 + 20000 = 50000.
        QCOMPARE(rows[2].debit, 50000);
        for (const Row& r : rows) {
            QCOMPARE(r.voucherText, QStringLiteral("PV-1"));
            QCOMPARE(r.voucherId, 6);
            QCOMPARE(r.party, QStringLiteral("SHARMA TRADERS"));
            // The draft names an authority, but a payment voucher does not store it; only its cash
            // counterpart does.
            QCOMPARE(r.sanction, QString());
        }
        // The head rows are marked BANK like the counter row, because the mark follows the voucher
        // and not the ledger of the row.
        QCOMPARE(rows[0].bankCash, QStringLiteral("BANK"));
        QCOMPARE(rows[2].bankCash, QStringLiteral("BANK"));
        QCOMPARE(count(QStringLiteral("SELECT VOUCHER_NO FROM ALL_TRANS WHERE ALL_TRANSECTION = 58")), 1);
        expectBalancedBooks();

        // Loaded back: the heads, the bank as the counter.
        const auto v = w.load(58);
        QVERIFY(v);
        QCOMPARE(v->counterLedgerId, kBank);
        // The loaded rows include the counter row: two heads and the bank make three.
        QCOMPARE(v->rows.size(), 3);
        // The seeded fee collection belongs to another kind and stays out of the list.
        QCOMPARE(w.list().size(), 1);

        VoucherDraft edit = draft({cr(kHeadA, rs(300)), cr(kHeadB, rs(250))});
        // A set holder makes save() change that voucher instead of creating one.
        edit.holder = 58;
        const SavedVoucher e = w.save(edit);
        QCOMPARE(e.holder, 58);
        QCOMPARE(e.number, 1);
        rows = rowsOf(58);
        // Still three rows: the edit replaces the old lines and does not add to them. The counter
        // follows the new sum, 30000 + 25000 = 55000.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[2].debit, 55000);
        QCOMPARE(rows[1].credit, 25000);
        // One holder of this kind proves that the edit did not open a second one.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ALL_TRANS WHERE ALL_TRANSECTION_DSC = 'Payment "
                                      "Voucher'")),
                 1);
        expectBalancedBooks();
    }

    // The other kinds: their prefixes, counters and fixed texts, each in its own series.
    void otherKinds() {
        test::TestDb t;
        setUp();
        // A cash payment names its sanctioning authority: blank or blanks are refused, nothing written.
        for (const QString& blank : {QString(), QStringLiteral("   ")}) {
            VoucherDraft none = draft({cr(kHeadA, rs(10))}, 0);
            none.sanctionedBy = blank;
            try {
                VoucherWriter(VoucherKind::cashPayment()).save(none);
                QFAIL("a cash payment without its sanctioning authority was saved");
            } catch (const VoucherRefused& r) {
                QCOMPARE(r.message(), QStringLiteral("Name of Sanctioning Authority!!!"));
            }
        }
        // Counted over the whole table, which setUp() leaves without postings, so a partial write
        // from either refusal would show.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 0);
        const SavedVoucher c =
            VoucherWriter(VoucherKind::cashPayment())
                .save(draft({cr(kHeadA, Money::fromPaise(15000)), cr(kHeadB, Money::fromPaise(5050))}, 0));
        QCOMPARE(c.numberText, QStringLiteral("CP-1"));
        QVector<Row> rows = rowsOf(c.holder);
        QCOMPARE(rows.size(), 3);
        // The draft passes no counter, yet the row lands on ledger 1: the cash kind brings its
        // own. Its debit is 15000 + 5050 = 20050.
        QCOMPARE(rows[2].ledger, 1);
        QCOMPARE(rows[2].debit, 20050);
        for (const Row& r : rows) {
            QCOMPARE(r.bankCash, QStringLiteral("CASH"));
            QCOMPARE(r.sanction, QStringLiteral("PRINCIPAL"));
        }
        expectBalancedBooks();

        // Receipt lines are debits, so the added bank row is a credit of 10000 + 5000 = 15000.
        const SavedVoucher rv =
            VoucherWriter(VoucherKind::receipt()).save(draft({dr(25, rs(100)), dr(26, rs(50))}));
        QCOMPARE(rv.numberText, QStringLiteral("RV-1"));
        rows = rowsOf(rv.holder);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[2].ledger, kBank);
        QCOMPARE(rows[2].credit, 15000);
        QCOMPARE(rows[0].voucherId, 2);
        expectBalancedBooks();

        // A journal has to balance by itself, 60 + 40 against 100, and no counter row is added:
        // three lines give three rows.
        const SavedVoucher j = VoucherWriter(VoucherKind::journal())
                                   .save(draft({dr(kHeadA, rs(60)), dr(kHeadB, rs(40)), cr(3, rs(100))}, 0));
        QCOMPARE(j.numberText, QStringLiteral("J-1"));
        rows = rowsOf(j.holder);
        QCOMPARE(rows.size(), 3);
        for (const Row& r : rows) {
            // The draft's cheque number and authority are not kept for a journal; a single blank
            // is stored in their place, not an empty string. BANK_CASH, in contrast, reads back
            // empty.
            QCOMPARE(r.cheque, QStringLiteral(" "));
            QCOMPARE(r.sanction, QStringLiteral(" "));
            QCOMPARE(r.bankCash, QString());
            QCOMPARE(r.voucherId, 5);
        }
        expectBalancedBooks();

        // A contra entry must balance by itself too and also gets no counter row. Its party is
        // stored as a single blank although the draft names one.
        const SavedVoucher b =
            VoucherWriter(VoucherKind::contra()).save(draft({dr(2, rs(1000)), cr(1, rs(1000))}, 0));
        QCOMPARE(b.numberText, QStringLiteral("B-1"));
        rows = rowsOf(b.holder);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].party, QStringLiteral(" "));
        QCOMPARE(rows[0].voucherId, 4);
        expectBalancedBooks();
        // A payment voucher saved now starts its own series.
        QCOMPARE(VoucherWriter(VoucherKind::payment()).save(draft({cr(kHeadA, rs(1))})).number, 1);
    }

    // One series over the firms, each firm listing its own; a deleted highest
    // number is used again, its holder row stays, and it cannot be changed.
    void firmsShareSeriesAndDeletes() {
        test::TestDb t;
        setUp();
        // One writer serves both firms: it goes by the session's firm at the time of each call,
        // not the one current when it was built.
        VoucherWriter w(VoucherKind::payment());
        SavedVoucher last;
        for (int i = 0; i < 7; ++i)
            last = w.save(draft({cr(kHeadA, rs(10 + i))}));
        QCOMPARE(last.numberText, QStringLiteral("PV-7"));
        session().currentFirmId = 2;
        const SavedVoucher second = w.save(draft({cr(kHeadA, rs(5))}));
        // Firm 2's first voucher continues at 8, after firm 1's seven, while its list holds just
        // that one.
        QCOMPARE(second.numberText, QStringLiteral("PV-8"));
        QCOMPARE(w.list().size(), 1);
        session().currentFirmId = 1;
        const auto list = w.list();
        QCOMPARE(list.size(), 7);
        QCOMPARE(list.first().number, 7); // highest first

        // Firm 1 is current here and the voucher belongs to firm 2; the removal goes by holder.
        w.remove(second.holder);
        QCOMPARE(rowsOf(second.holder).size(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ALL_TRANS WHERE ALL_TRANSECTION = :h"),
                       {{QStringLiteral(":h"), second.holder}}),
                 1);
        expectBalancedBooks();
        // Saving under a deleted holder must be refused as gone. Otherwise an editor left open on
        // another workstation could bring the voucher back.
        VoucherDraft revive = draft({cr(kHeadA, rs(5))});
        revive.holder = second.holder;
        try {
            w.save(revive);
            QFAIL("a deleted voucher was changed");
        } catch (const VoucherRefused& r) {
            QVERIFY(r.isGone());
        }
        // A second removal is refused as well and does not pass quietly.
        QVERIFY_THROWS_EXCEPTION(VoucherRefused, w.remove(second.holder));
        QCOMPARE(rowsOf(second.holder).size(), 0);
        const SavedVoucher again = w.save(draft({cr(kHeadA, rs(6))}));
        // The highest number still in use is 7, so 8 is given out again. The holder does move on,
        // because the deleted voucher's holder row still occupies its id.
        QCOMPARE(again.number, 8);
        QVERIFY(again.holder > second.holder);
        // A holder row without postings loads as nothing.
        QVERIFY(!w.load(second.holder));
    }

    // Refused with their messages, nothing written.
    void refusals_data() {
        // Each row below must give its values in the order of these columns, and refusals()
        // fetches them by the same names.
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative") << "frmVoucherPayment"
                                  << ""
                                  << "-5"
                                  << "Line 1: an amount cannot be negative.";
        QTest::newRow("text") << "frmVoucherPayment"
                              << ""
                              << "abc"
                              << "Line 1: \"abc\" is not an amount.";
        QTest::newRow("three decimals") << "frmVoucherCash"
                                        << ""
                                        << "1.005"
                                        << "Line 1: \"1.005\" is not an amount.";
        // The two-sided kinds are tested with both amounts filled and with none, as each line must
        // sit on exactly one side.
        QTest::newRow("both sides")
            << "frmVoucherJournal"
            << "10"
            << "10"
            << "Line 1 has both a debit and a credit amount. Please keep one of them.";
        QTest::newRow("neither side") << "frmVoucherContra"
                                      << ""
                                      << ""
                                      << "Line 1 has neither a debit nor a credit amount.";
        // A zero amount is not an error of its own line in a payment: the line is dropped, and the
        // refusal then concerns the voucher being empty. A contra line without amounts, above, is
        // refused by line.
        QTest::newRow("empty payment") << "frmVoucherPayment"
                                       << ""
                                       << "0"
                                       << "The voucher has no line with an amount. Please add its lines.";
    }
    void refusals() {
        QFETCH(QString, kindName);
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        QFETCH(QString, message);
        // An unknown window name gives null, so this is checked before the kind is dereferenced
        // below.
        const VoucherKind* k = VoucherKind::byWindowName(kindName);
        QVERIFY(k);
        try {
            // Only the conversion of the grid's texts is tested, so no database is set up.
            voucherLinesFromGrid(*k, {{1, QStringLiteral("40"), debit, credit}});
            QFAIL("not refused");
        } catch (const VoucherRefused& r) {
            QCOMPARE(r.message(), message);
        }
    }

    // Refusals of the writer: an untallied journal, no counter ledger, no line.
    void writerRefusesNothingWritten() {
        test::TestDb t;
        setUp();
        // Returns the refusal's message, or an empty string when the save went through, so a
        // wrongly accepted voucher shows up as a text mismatch. Other exceptions are not caught
        // and fail the test.
        auto refused = [](const VoucherKind& k, const VoucherDraft& d) {
            try {
                VoucherWriter(k).save(d);
            } catch (const VoucherRefused& r) {
                return r.message();
            }
            return QString();
        };
        // The sides differ by a single paisa, 10000 against 9999, so there is no tolerance for
        // rounding.
        QCOMPARE(refused(VoucherKind::journal(),
                         draft({dr(kHeadA, rs(100)), cr(kHeadB, Money::fromPaise(9999))}, 0)),
                 QStringLiteral("Please tally Debit and Credit to Save Journal"));
        QCOMPARE(refused(VoucherKind::contra(), draft({dr(2, rs(100)), cr(1, Money::fromPaise(9999))}, 0)),
                 QStringLiteral("Please tally Debit and Credit to Save Contra Entry"));
        // A payment needs a chosen counter ledger; 0 stands for no selection.
        QCOMPARE(refused(VoucherKind::payment(), draft({cr(kHeadA, rs(100))}, 0)),
                 QStringLiteral("Missing Selection..."));
        QCOMPARE(refused(VoucherKind::receipt(), draft({}, kBank)),
                 QStringLiteral("The voucher has no line with an amount. Please add its lines."));
        // Ledger 999 is not in LEDGER_MASTER, as when a ledger is deleted while a voucher screen
        // still shows it.
        QCOMPARE(refused(VoucherKind::payment(), draft({cr(999, rs(1))})),
                 QStringLiteral("A ledger of this voucher no longer exists. Please choose it again."));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 0);
        // setUp() adds no holder, so the one row counted comes with the test database and none
        // from the refused drafts.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ALL_TRANS")), 1);
    }

    // The balance text of a ledger.
    void balanceText_data() {
        QTest::addColumn<qint64>("opening");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("debits");
        QTest::addColumn<qint64>("credits");
        QTest::addColumn<QString>("text");
        // The balance is the opening, positive for Dr and negative for Cr, plus debits minus
        // credits. A positive result prints as Dr; anything else, zero included, prints as Cr.
        QTest::newRow("nothing") << qint64(0) << QString() << qint64(0) << qint64(0) << "0.00 Cr.";
        QTest::newRow("opening Dr") << qint64(50000) << "Dr" << qint64(0) << qint64(0) << "500.00 Dr.";
        QTest::newRow("opening Cr") << qint64(50000) << "Cr" << qint64(0) << qint64(0) << "500.00 Cr.";
        // 50000 + 20000 - 100000 = -30000 paise, so the side flips to 300.00 Cr.
        QTest::newRow("Dr opening, more credits")
            << qint64(50000) << "Dr" << qint64(20000) << qint64(100000) << "300.00 Cr.";
        // -100000 + 150000 = 50000 paise, so a Cr opening ends as 500.00 Dr.
        QTest::newRow("Cr opening, more debits")
            << qint64(100000) << "Cr" << qint64(150000) << qint64(0) << "500.00 Dr.";
        // The opening type says Dr, but a zero balance is still printed as Cr.
        QTest::newRow("equal sides") << qint64(0) << "Dr" << qint64(1234) << qint64(1234) << "0.00 Cr.";
        // Thousands are not separated in the text.
        QTest::newRow("paise") << qint64(0) << "Dr" << qint64(100050) << qint64(0) << "1000.50 Dr.";
    }
    void balanceText() {
        QFETCH(qint64, opening);
        QFETCH(QString, type);
        QFETCH(qint64, debits);
        QFETCH(qint64, credits);
        QFETCH(QString, text);
        QCOMPARE(ledgerBalanceText(Money::fromPaise(opening), type, Money::fromPaise(debits),
                                   Money::fromPaise(credits)),
                 text);
    }

    // A loaded voucher's balances in one query, over every firm.
    void balancesOfLedgers() {
        test::TestDb t;
        setUp();
        SqlQuery::run(QStringLiteral("UPDATE LEDGER_MASTER SET LEDGER_OPENING = 50000, LEDGER_OPENING_TYPE = "
                                     "'Dr' WHERE LEDGER_ID = 40"));
        VoucherWriter(VoucherKind::payment()).save(draft({cr(kHeadA, rs(300)), cr(kHeadB, rs(200))}));
        // The second payment is made in another firm; its amounts must still count in the balances
        // below.
        session().currentFirmId = 2;
        VoucherWriter(VoucherKind::payment()).save(draft({cr(kHeadA, rs(100))}));
        const auto texts = ledgerBalanceTexts(db::Db::main(), {kHeadA, kHeadB, kBank, 999});
        // Four ledgers are asked for and three come back: 999 does not exist and gets no entry
        // instead of a zero balance.
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.value(kHeadA), QStringLiteral("100.00 Dr.")); // 500 Dr less 400 paid
        QCOMPARE(texts.value(kHeadB), QStringLiteral("200.00 Cr."));
        // The bank is debited in both firms: 500 + 100 = 600.
        QCOMPARE(texts.value(kBank), QStringLiteral("600.00 Dr."));
    }

    // The per-firm layout of the cash payment reprint.
    void firmLayoutPaths_data() {
        QTest::addColumn<QString>("initials");
        QTest::addColumn<bool>("taken");
        QTest::newRow("ABC") << "ABC" << true;
        QTest::newRow("no file") << "XYZ" << false;
        // For this row and the dots row a layout file does exist at the place the path would lead
        // to, so they must be refused for the initials themselves and not for a missing file.
        QTest::newRow("slash") << "A/B" << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("empty") << "" << false;
    }
    void firmLayoutPaths() {
        QFETCH(QString, initials);
        QFETCH(bool, taken);
        test::TestDb t;
        // A layout in ABC's folder, one in the Report folder itself, and one
        // above it: only the first is a firm's own.
        const QDir data(t.dataDir());
        // QFile does not create folders, so they must exist before the layouts are written.
        data.mkpath(QStringLiteral("Report/ABC"));
        data.mkpath(QStringLiteral("Report/A/B"));
        for (const QString& f :
             {QStringLiteral("Report/ABC/rptCashPayment.xml"),
              QStringLiteral("Report/A/B/rptCashPayment.xml"), QStringLiteral("rptCashPayment.xml")}) {
            QFile file(data.filePath(f));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<report/>");
        }
        const QString path = firmLayoutPath(initials, QStringLiteral("rptCashPayment"));
        // An empty path means that the firm has no layout of its own.
        QCOMPARE(!path.isEmpty(), taken);
        if (taken)
            QCOMPARE(QFileInfo(path).canonicalFilePath(),
                     QFileInfo(data.filePath(QStringLiteral("Report/ABC/rptCashPayment.xml")))
                         .canonicalFilePath());
    }

    // The prints: the head lines with the firm's heading, never the counter row.
    void prints() {
        test::TestDb t;
        setUp();
        const SavedVoucher p =
            VoucherWriter(VoucherKind::payment()).save(draft({cr(kHeadA, rs(300)), cr(kHeadB, rs(200))}));
        const SavedVoucher c =
            VoucherWriter(VoucherKind::cashPayment())
                .save(draft({cr(kHeadA, Money::fromPaise(15000)), cr(kHeadB, Money::fromPaise(5050))}, 0));
        // The firm's two logos, read apart from the lines: the payment voucher
        // prints the first, the cash payment both.
        const QByteArray logo = test::picturePng(Qt::darkRed), second = test::picturePng(Qt::darkGreen);
        // There is no WHERE, so every firm gets the logos. They are stored after the vouchers are
        // saved, which shows that the print reads them when the report is built.
        db::SqlQuery::run(
            QStringLiteral("UPDATE UNIVERSITY_MASTER SET PHOTO1 = :p, PHOTO_LEN1 = :n, PHOTO2 = :q, "
                           "PHOTO_LEN2 = :m"),
            {{QStringLiteral(":p"), logo},
             {QStringLiteral(":n"), int(logo.size())},
             {QStringLiteral(":q"), second},
             {QStringLiteral(":m"), int(second.size())}});
        report::Report rp = voucherReport(VoucherKind::payment(), p.holder);
        // Two head lines are printed out of three stored rows.
        QCOMPARE(rp.rows().rowCount(), 2);
        // The logos must not travel in the line rows, where they would be repeated for each line;
        // the document below still has to show them.
        QVERIFY(test::pictureCells(rp.rows()).isEmpty());
        QCOMPARE(test::picturesIn(*rp.document()), 1);
        const QString pt = pageText(rp);
        QVERIFY2(pt.contains(QStringLiteral("PAYMENT VOUCHER")), qPrintable(pt));
        QVERIFY(pt.contains(QStringLiteral("PV-1")));
        QVERIFY(pt.contains(QStringLiteral("OFFICE EXPENSES")));
        // The total of the heads, 300 + 200.
        QVERIFY(pt.contains(QStringLiteral("500.00")));
        QVERIFY(pt.contains(QStringLiteral("NAME OF YOUR ORGANIZATION")));
        QVERIFY(!pt.contains(QStringLiteral("LIBRARY FEE"))); // the bank ledger's counter row
        report::Report rc = voucherReport(VoucherKind::cashPayment(), c.holder);
        QCOMPARE(rc.rows().rowCount(), 2);
        QVERIFY(test::pictureCells(rc.rows()).isEmpty());
        QCOMPARE(test::decodedPictures(*rc.document()).size(), 2);
        const QString ct = pageText(rc);
        QVERIFY(ct.contains(QStringLiteral("CASH PAYMENT VOUCHER")));
        QVERIFY(ct.contains(QStringLiteral("CP-1")));
        // The total in rupees and paise: 150.00 + 50.50.
        QVERIFY(ct.contains(QStringLiteral("200.50")));
        QVERIFY(ct.contains(QStringLiteral("PRINCIPAL")));
        QVERIFY(!rp.toPdf().isEmpty());
        // Set TELVO_PDF_DIR to look at them.
        const QString dir = qEnvironmentVariable("TELVO_PDF_DIR");
        // Without the variable no file is written, so a normal run leaves nothing behind.
        if (!dir.isEmpty()) {
            rp.writePdf(QDir(dir).filePath(QStringLiteral("rptPaymentVoucher.pdf")));
            rc.writePdf(QDir(dir).filePath(QStringLiteral("rptCashPayment.pdf")));
        }
    }

    // Eight workstations saving three kinds at once: distinct numbers per kind,
    // sound books.
    void concurrentNewVouchers() {
        test::TestDb t;
        setUp();
        const VoucherKind* kinds[] = {&VoucherKind::payment(), &VoucherKind::cashPayment(),
                                      &VoucherKind::journal()};
        // Eight workers with six rounds each give 48 saves, each on the connection handed to the
        // worker and not on the main one.
        const auto out = test::runConcurrently(t, 8, 6, [&](db::Db& conn, int w, int round) {
            // Within six rounds a worker meets each kind twice, so each kind is saved 8 * 2 = 16
            // times, and in the same round different workers save different kinds.
            const VoucherKind& k = *kinds[(w + round) % 3];
            // One-sided kinds get their counter row from the writer, so two credits are enough;
            // the journal draft must tally by itself. Adding 1 keeps the first worker and round
            // from producing zero amounts.
            const VoucherDraft d = k.oneSided() ? draft({cr(kHeadA, rs(w + 1)), cr(kHeadB, rs(round + 1))})
                                                : draft({dr(kHeadA, rs(w + 1)), cr(kHeadB, rs(w + 1))}, 0);
            VoucherWriter(k, conn).save(d);
        });
        // A refusal counts as a failure here, since each draft is valid and new.
        QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
                 qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        QCOMPARE(out.succeeded, 48);
        // The filter leaves out the holder that comes with the test database, which has no number.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ALL_TRANS WHERE VOUCHER_NO IS NOT NULL")), 48);
        for (const VoucherKind* k : kinds) {
            const QVariantMap b{{QStringLiteral(":k"), k->postingKind}};
            const qint64 n =
                count(QStringLiteral("SELECT COUNT(*) FROM ALL_TRANS WHERE ALL_TRANSECTION_DSC = :k"), b);
            QCOMPARE(n, 16);
            // Sixteen holders, sixteen distinct numbers and a highest number of 16 together mean
            // that the series runs from 1 to 16 without a gap or a repeat.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT VOUCHER_NO) FROM ALL_TRANS WHERE "
                                          "ALL_TRANSECTION_DSC = :k"),
                           b),
                     n);
            QCOMPARE(
                count(QStringLiteral("SELECT MAX(VOUCHER_NO) FROM ALL_TRANS WHERE ALL_TRANSECTION_DSC = :k"),
                      b),
                n);
            // Every posting row of a holder carries its holder's number.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER t JOIN ALL_TRANS a ON "
                                          "a.ALL_TRANSECTION = t.ALL_TRANSECTION WHERE t.NARRATION2 = :k AND "
                                          "t.VOUCHER_NO <> a.VOUCHER_NO"),
                           b),
                     0);
        }
        // TRANS_ID is shared by all kinds, so it is checked over the whole table and not per kind.
        expectSound(test::integrity::duplicateNumbers(t.db(), QStringLiteral("TRANSECTION_MASTER"),
                                                      QStringLiteral("TRANS_ID")));
        expectBalancedBooks();
    }

    // Two workstations editing and one deleting the same hundred vouchers: each
    // ends deleted with no rows, or with one edit's whole lines; none revived.
    void editsRaceDeletes() {
        test::TestDb t;
        setUp();
        // Filled in order from an empty series, so holders[i] carries number i + 1, which the
        // check at the end relies on.
        QList<qint64> holders;
        VoucherWriter w(VoucherKind::payment());
        for (int i = 0; i < 100; ++i)
            holders << w.save(draft({cr(kHeadA, rs(1)), cr(kHeadB, rs(1))})).holder;
        const auto out = test::runConcurrently(t, 3, 100, [&](db::Db& conn, int wk, int round) {
            VoucherWriter writer(VoucherKind::payment(), conn);
            // The third worker deletes only the even indexes. Its odd rounds do nothing but still
            // count as succeeded, which is why the total below is 3 * 100 = 300.
            if (wk == 2) {
                if (round % 2 == 0)
                    writer.remove(holders[round]);
                return;
            }
            // An edit's lines carry its worker: head A the worker's tag, head B the same.
            const int index = wk == 0 ? round : 99 - round;
            // One editor walks the list upwards and the other downwards, so both reach each
            // voucher. Their amounts are 2 and 3 paise against the original 100, which makes
            // untouched or mixed lines easy to recognise.
            VoucherDraft d =
                draft({cr(kHeadA, Money::fromPaise(wk + 2)), cr(kHeadB, Money::fromPaise(wk + 2))});
            d.holder = holders[index];
            writer.save(d);
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        // The only refusal allowed is that the voucher is gone; the text is compared at its end,
        // so anything put before the message does not matter.
        for (const QString& r : out.refusals)
            QVERIFY2(r.endsWith(VoucherRefused::gone().message()), qPrintable(r));
        QCOMPARE(out.succeeded + out.refusals.size(), 300);
        // Fifty vouchers are deleted and each is edited by two workers, so at most 50 * 2 = 100
        // edits can be refused.
        QVERIFY(out.refusals.size() <= 100);
        // The even ones are deleted: no rows, no number, whatever edit came
        // before or after. The others hold one edit's whole lines.
        for (int i = 0; i < holders.size(); ++i) {
            const QVector<Row> rows = rowsOf(holders[i]);
            const QVariant number = SqlQuery::scalar(
                QStringLiteral("SELECT VOUCHER_NO FROM ALL_TRANS WHERE ALL_TRANSECTION = :h"),
                {{QStringLiteral(":h"), holders[i]}});
            if (i % 2 == 0) {
                QCOMPARE(rows.size(), 0);
                // The holder row is still there, but its number is null, which frees the number
                // for a later voucher.
                QVERIFY(number.isNull());
                continue;
            }
            // Neither edits nor the deletes around it may change a surviving voucher's number.
            QCOMPARE(number.toLongLong(), qint64(i + 1));
            QCOMPARE(rows.size(), 3);
            // At least one edit must have reached the voucher, so the original 100 paise may not
            // remain.
            QVERIFY(rows[0].credit == 2 || rows[0].credit == 3);
            // Equal heads and a counter of twice that amount show that all three rows come from
            // the same edit; a mix of workers would give 2 and 3.
            QCOMPARE(rows[1].credit, rows[0].credit);
            QCOMPARE(rows[2].debit, rows[0].credit * 2);
        }
        expectBalancedBooks();
    }

    // Edits racing edits: each voucher holds one edit's whole lines.
    void editsRaceEdits() {
        test::TestDb t;
        setUp();
        QList<qint64> holders;
        VoucherWriter w(VoucherKind::payment());
        for (int i = 0; i < 30; ++i)
            holders << w.save(draft({cr(kHeadA, rs(1)), cr(kHeadB, rs(1))})).holder;
        // No deletes take part here, so unlike in the test before, a refusal is a failure too.
        const auto out = test::runConcurrently(t, 3, 30, [&](db::Db& conn, int wk, int round) {
            VoucherDraft d =
                draft({cr(kHeadA, Money::fromPaise(wk + 2)), cr(kHeadB, Money::fromPaise(wk + 2))});
            // The workers start ten vouchers apart and each visits all thirty once, so each
            // voucher is edited three times. Index 10, for example, is reached by worker 1 in
            // round 0, worker 0 in round 10 and worker 2 in round 20.
            d.holder = holders[(round + wk * 10) % 30];
            VoucherWriter(VoucherKind::payment(), conn).save(d);
        });
        QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
                 qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
        for (qint64 h : holders) {
            const QVector<Row> rows = rowsOf(h);
            // More than three rows would mean that two edits both wrote their lines without
            // removing the other's.
            QCOMPARE(rows.size(), 3);
            QCOMPARE(rows[0].credit, rows[1].credit);
            // For worker 2, for example, the heads hold 4 paise each and the bank 8.
            QCOMPARE(rows[2].debit, rows[0].credit * 2);
        }
        expectBalancedBooks();
    }
};

QTEST_MAIN(TestVouchers)
#include "tst_vouchers.moc"
