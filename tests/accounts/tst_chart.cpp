#include "BooksFixture.h"
#include "accounts/ChartOfAccounts.h"
#include "fixtures/TestDb.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::accounts;
using db::DbError;
using db::SqlQuery;

namespace {

QVariant cell(const QString& sql, int id) {
    return SqlQuery::scalar(sql, {{QStringLiteral(":id"), id}});
}

int postingGroupsOf(int ledgerId, int groupId) {
    return SqlQuery::scalar(
               QStringLiteral(
                   "SELECT COUNT(*) FROM TRANSECTION_MASTER WHERE LEDGER_ID = :l AND GROUP_ID = :g"),
               {{QStringLiteral(":l"), ledgerId}, {QStringLiteral(":g"), groupId}})
        .toInt();
}

// Makes every change of a LEDGER_MASTER row fail, as a database refusal would.
void refuseLedgerUpdates(test::TestDb& t) {
    if (t.backend() == db::Backend::SQLite) {
        t.db().exec(QStringLiteral("CREATE TRIGGER T_REFUSE BEFORE UPDATE ON LEDGER_MASTER "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        t.db().exec(
            QStringLiteral("CREATE FUNCTION REFUSE_UPDATE() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                           "'refused'; END $$ LANGUAGE plpgsql"));
        t.db().exec(QStringLiteral("CREATE TRIGGER T_REFUSE BEFORE UPDATE ON LEDGER_MASTER FOR EACH ROW "
                                   "EXECUTE FUNCTION REFUSE_UPDATE()"));
    }
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT
private slots:
    // The seeded chart keeps the fixed ids and the families the voucher
    // screens rely on.
    void fixedIds() {
        test::TestDb t;
        const struct {
            int ledger, group;
        } fixed[] = {{1, 5}, {2, 1}, {9, 9}, {10, 11}, {35, 27}, {4, 26}, {5, 26}, {8, 26}, {27, 26}};
        for (const auto& f : fixed)
            QCOMPARE(
                cell(QStringLiteral("SELECT GROUP_ID FROM LEDGER_MASTER WHERE LEDGER_ID = :id"), f.ledger)
                    .toInt(),
                f.group);
        // Bank and cash ledgers' groups stand under 1 or 5; salary, purchases and
        // suppliers under the payment families.
        const struct { int group, under; } families[] = {{1, 1}, {2, 1}, {5, 5}, {9, 9}, {11, 10}, {22, 22}};
        for (const auto& f : families)
            QCOMPARE(
                cell(QStringLiteral("SELECT UNDER_GROUP_ID FROM GROUP_MASTER WHERE GROUP_ID = :id"), f.group)
                    .toInt(),
                f.under);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM GROUP_MASTER")).toInt(), 27);
        QCOMPARE(cell(QStringLiteral("SELECT FEES_AMT1 FROM LEDGER_MASTER WHERE LEDGER_ID = :id"), 35)
                     .toLongLong(),
                 10000LL);
    }

    // Groups: a new group takes the next id, stores its name upper case and
    // trimmed, its parent's shown text and the parent's EFFECT_ON and
    // GROUP_TYPE; main groups cannot be changed or deleted; a group in use
    // cannot be deleted.
    void groups() {
        test::TestDb t;
        AccountGroups g;
        const int id = g.save(std::nullopt, QStringLiteral("  hostel income "), 12,
                              QStringLiteral(" indirect incomes "));
        QCOMPARE(id, 28);
        QCOMPARE(
            cell(QStringLiteral("SELECT GROUP_NAME FROM GROUP_MASTER WHERE GROUP_ID = :id"), id).toString(),
            QStringLiteral("HOSTEL INCOME"));
        QCOMPARE(cell(QStringLiteral("SELECT DETAILS FROM GROUP_MASTER WHERE GROUP_ID = :id"), id).toString(),
                 QStringLiteral("INDIRECT INCOMES"));
        QCOMPARE(
            cell(QStringLiteral("SELECT GROUP_TYPE FROM GROUP_MASTER WHERE GROUP_ID = :id"), id).toString(),
            QStringLiteral("INCOME"));
        // Moved under another parent: EFFECT_ON and GROUP_TYPE follow it.
        g.save(id, QStringLiteral("hostel income"), 14, QStringLiteral("FIXED ASSETS"));
        QCOMPARE(
            cell(QStringLiteral("SELECT GROUP_TYPE FROM GROUP_MASTER WHERE GROUP_ID = :id"), id).toString(),
            QStringLiteral("ASSETS"));
        QCOMPARE(g.underGroupOf(id), std::optional<int>(14));

        for (int main : {1, 26})
            QVERIFY_THROWS_EXCEPTION(DbError, g.save(main, QStringLiteral("X"), 1, QStringLiteral("X")));
        QVERIFY_THROWS_EXCEPTION(DbError, g.save(std::nullopt, QStringLiteral(" "), 1, QStringLiteral("X")));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 g.save(std::nullopt, QStringLiteral("X"), 999, QStringLiteral("X")));
        QVERIFY_THROWS_EXCEPTION(DbError, g.remove(26));
        try {
            g.remove(27); // ledger 35 stands in it
            QFAIL("group in use deleted");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), db::kEntryInUse);
        }
        const int child = g.save(std::nullopt, QStringLiteral("MESS"), id, QStringLiteral("HOSTEL INCOME"));
        QVERIFY_THROWS_EXCEPTION(DbError, g.remove(id)); // a group stands under it
        g.remove(child);
        g.remove(id);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM GROUP_MASTER")).toInt(), 27);
    }

    // The parents offered: one per distinct parent value, name and id of the
    // same group.
    void underGroupEntries() {
        test::TestDb t;
        const auto entries = AccountGroups().underGroupEntries();
        const int distinct =
            SqlQuery::scalar(QStringLiteral("SELECT COUNT(DISTINCT UNDER_GROUP_ID) FROM GROUP_MASTER"))
                .toInt();
        QCOMPARE(entries.size(), distinct);
        for (const NamedId& e : entries)
            QCOMPARE(cell(QStringLiteral("SELECT GROUP_NAME FROM GROUP_MASTER WHERE GROUP_ID = :id"), e.id)
                         .toString(),
                     e.name);
        // Groups 1 and 2 stand under 1: "BANK ACCOUNTS" (group 1) stands for them.
        bool found = false;
        for (const NamedId& e : entries)
            found = found || (e.name == QLatin1String("BANK ACCOUNTS") && e.id == 1);
        QVERIFY(found);
    }

    // The ledger master's save of a changed ledger moves all its posting rows
    // (every firm's, whatever group they carried) to the ledger's group, and
    // does so in one transaction with the ledger row.
    void ledgerEditMovesPostings() {
        test::TestDb t;
        books::postWorkedFixture();
        SqlQuery::run(QStringLiteral(
            "UPDATE TRANSECTION_MASTER SET GROUP_ID = 3 WHERE LEDGER_ID = 4 AND UNIVERSITY_ID = 2 "
            "AND VOUCHER_NO = 2"));
        Ledgers l;
        auto r = *l.load(ledger::CourseFee);
        r.name = QStringLiteral("  tuition fees ");
        r.address = QStringLiteral(" 12, Mall Road ");
        l.saveLedger(r, false);
        QCOMPARE(postingGroupsOf(ledger::CourseFee, 26), 2);
        r.groupId = 27;
        l.saveLedger(r, false);
        QCOMPARE(postingGroupsOf(ledger::CourseFee, 27), 2);
        const auto back = *l.load(ledger::CourseFee);
        QCOMPARE(back.name, QStringLiteral("TUITION FEES"));
        QCOMPARE(back.address, QStringLiteral("12, Mall Road"));
        QCOMPARE(back.feeHeadType, QStringLiteral("FEE/RECOVERY HEAD")); // not written here

        // A refused ledger row leaves the posting rows where they were.
        refuseLedgerUpdates(t);
        r.groupId = 26;
        QVERIFY_THROWS_EXCEPTION(DbError, l.saveLedger(r, false));
        QCOMPARE(postingGroupsOf(ledger::CourseFee, 27), 2);
    }

    // A new ledger: next id of the one series the fee heads share; the side
    // "Dr" only as chosen; the fixed ledgers are never changed or deleted.
    void ledgerSeriesAndGuards() {
        test::TestDb t;
        Ledgers l;
        LedgerRecord r;
        r.name = QStringLiteral("Petty cash");
        r.groupId = 5;
        r.opening = Money::fromPaise(1250);
        QCOMPARE(l.saveLedger(r, true), 36);
        QCOMPARE(
            cell(QStringLiteral("SELECT LEDGER_OPENING_TYPE FROM LEDGER_MASTER WHERE LEDGER_ID = :id"), 36)
                .toString(),
            QStringLiteral("Cr"));
        LedgerRecord head;
        head.name = QStringLiteral("smart class fee");
        head.groupId = 26;
        head.feeHeadType = QStringLiteral("REFUNDABLE HEAD");
        QCOMPARE(l.saveFeeHead(head, true), 37);
        r.name = QStringLiteral("VAN CHARGES");
        QCOMPARE(l.saveLedger(r, true), 38);

        for (int fixed : {1, 9, 10, 35}) {
            auto f = *l.load(fixed);
            QVERIFY_THROWS_EXCEPTION(DbError, l.saveLedger(f, false));
            QVERIFY_THROWS_EXCEPTION(DbError, l.remove(fixed));
        }
        // The transport fee head, unused, may be renamed but not deleted: the
        // students' vehicle rows name it by themselves.
        {
            auto transport = *l.load(ledger::TransportFee);
            transport.name = QStringLiteral("BUS FEE");
            l.saveLedger(transport, false);
            try {
                l.remove(ledger::TransportFee);
                QFAIL("the transport fee head deleted");
            } catch (const DbError& e) {
                QCOMPARE(e.number(), db::kEntryInUse);
                QCOMPARE(e.description(), QStringLiteral("Shared Information Must not be Deleted"));
            }
            QCOMPARE(cell(QStringLiteral("SELECT LEDGER_NAME FROM LEDGER_MASTER WHERE LEDGER_ID = :id"),
                          ledger::TransportFee)
                         .toString(),
                     QStringLiteral("BUS FEE"));
        }
        auto cash = *l.load(1);
        cash.groupId = 26;
        cash.feeHeadType = QStringLiteral("FEE/RECOVERY HEAD");
        QVERIFY_THROWS_EXCEPTION(DbError, l.saveFeeHead(cash, false));
        head.id = 37;
        head.groupId = 5; // a fee head stays in group 26 or 27
        QVERIFY_THROWS_EXCEPTION(DbError, l.saveFeeHead(head, false));
        r.groupId = 999;
        QVERIFY_THROWS_EXCEPTION(DbError, l.saveLedger(r, true));
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT MAX(LEDGER_ID) FROM LEDGER_MASTER")).toInt(), 38);
    }

    // The fee heads screen's save resets what the ledger master gave the head.
    void feeHeadSaveResetsLedgerFields() {
        test::TestDb t;
        Ledgers l;
        auto r = *l.load(ledger::ExamFee);
        r.opening = Money::fromRupees(500);
        r.openingIsDebit = false;
        r.address = QStringLiteral("ROOM 4");
        l.saveLedger(r, false);
        r = *l.load(ledger::ExamFee);
        r.groupId = 27;
        r.feeHeadType = QStringLiteral("DISCOUNT/CONCESSION HEAD");
        l.saveFeeHead(r, false);
        const auto back = *l.load(ledger::ExamFee);
        QCOMPARE(back.opening, Money());
        QVERIFY(back.openingIsDebit);
        QCOMPARE(back.address, QString());
        QCOMPARE(back.groupId, 27);
        QCOMPARE(back.feeHeadType, QStringLiteral("DISCOUNT/CONCESSION HEAD"));
    }

    void ledgerInUse_data() {
        QTest::addColumn<QString>("use");
        QTest::newRow("posting rows") << "posting";
        QTest::newRow("monthly fee structure") << "structure";
        QTest::newRow("a firm's default bank") << "firm";
        QTest::newRow("unused") << "";
    }
    // A ledger that other rows still name is not deleted, on either backend.
    void ledgerInUse() {
        QFETCH(QString, use);
        test::TestDb t;
        Ledgers l;
        LedgerRecord r;
        r.name = QStringLiteral("SECOND BANK");
        r.groupId = 1;
        const int id = l.saveLedger(r, true);
        if (use == QLatin1String("posting")) {
            auto d = books::document(kind::ContraVoucher, VoucherType::Contra, 60, 1, 1,
                                     QStringLiteral("B-1"), QDate(2024, 6, 1));
            d.addLine(id, Money::fromRupees(10), Money());
            d.addLine(ledger::Cash, Money(), Money::fromRupees(10));
            books::post(d);
        } else if (use == QLatin1String("structure")) {
            SqlQuery::run(
                QStringLiteral("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME) VALUES (1, 'I')"));
            SqlQuery::run(QStringLiteral(
                "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME) VALUES (1, 1, 'A')"));
            SqlQuery::run(
                QStringLiteral(
                    "INSERT INTO COURSE_FEE_MONTHLY (M_STRUCT_ID, COURSE_ID, SEMESTER_ID, FINANCIAL_YR, "
                    "ADMIT_TYPE, LEDGER_ID, JULY) VALUES (1, 1, 1, '2024-2025', 'DAY-BOARDERS', :id, 50000)"),
                {{QStringLiteral(":id"), id}});
        } else if (use == QLatin1String("firm")) {
            SqlQuery::run(
                QStringLiteral("UPDATE UNIVERSITY_MASTER SET GROUP_ID = :id WHERE UNIVERSITY_ID = 1"),
                {{QStringLiteral(":id"), id}});
        }
        if (use.isEmpty()) {
            l.remove(id);
            QVERIFY(!l.load(id));
        } else {
            try {
                l.remove(id);
                QFAIL("ledger in use deleted");
            } catch (const DbError& e) {
                QCOMPARE(e.number(), db::kEntryInUse);
            }
            QVERIFY(l.load(id));
        }
    }
};

QTEST_GUILESS_MAIN(TestChart)
#include "tst_chart.moc"
