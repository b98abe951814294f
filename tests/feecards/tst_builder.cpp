#include "FeeCardFixture.h"
#include "feecards/FeeCardBuilder.h"
#include "feecards/FeeCardQueries.h"
#include "fees/collection/DuesCalculator.h"
#include "fees/setup/FeeStructureReader.h"
#include "fixtures/Concurrency.h"
#include "platform/db/DbError.h"
#include "platform/db/SchemaRunner.h"

#include <QRandomGenerator>
#include <QtTest>
#include <map>

using namespace telvo;
using namespace telvo::feecards;
using test::FeeCardFixture;

namespace {

const char* const kSuffix[] = {"", "_REFUND", "_EXEMPT", "_DUE"};

qint64 cell(const QVariantMap& row, int month, int family) {
    return row.value(feeMonths().at(month - 1) + QLatin1String(kSuffix[family])).toLongLong();
}

using Card = QMap<QPair<qint64, qint64>, QVariantMap>;
// Amount cells of the work table that hold NULL: the table takes NULLs, so
// every run must write each of the 48 months, 0 where it has nothing.
qint64 nullAmounts() {
    QStringList tests;
    const QStringList& all = FeeCardBuilder::columns();
    for (int i = all.size() - 48; i < all.size(); ++i)
        tests << all.at(i) + QStringLiteral(" IS NULL");
    return db::SqlQuery::scalar(db::Db::main(), QStringLiteral("SELECT COUNT(*) FROM FEE_CARD WHERE ") +
                                                    tests.join(QStringLiteral(" OR ")))
        .toLongLong();
}

QVariantMap row(const Card& card, qint64 sem, qint64 head) {
    return card.value(qMakePair(sem, head));
}
bool has(const Card& card, qint64 sem, qint64 head) {
    return card.contains(qMakePair(sem, head));
}

} // namespace

class TestBuilder : public QObject {
    Q_OBJECT
private slots:
    // Every cell of the card equals what the counter works out for the same
    // enrolment, head and month: the structure's amount by the one dues rule
    // (NEW, OLD, NULL and lower-case "new"), the receipts, refunds and
    // exemptions. The transfer-certificate enrolment and section B stay off.
    void cardEqualsCounter() {
        FeeCardFixture f;
        QCOMPARE(FeeCardBuilder().build(FeeCardFixture::sectionCard()), 8);
        const auto card = FeeCardFixture::card();
        QCOMPARE(card.size(), 8);
        QCOMPARE(card.first().size(), 69);
        fees::DuesCalculator counter;
        int checked = 0;
        for (qint64 sem = 1; sem <= 4; ++sem) {
            for (int month = 1; month <= 12; ++month) {
                for (const fees::MonthDue& d : counter.duesFor(sem, month, session().financialYearText)) {
                    const auto key = qMakePair(sem, qint64(d.head.ledgerId));
                    if (!card.contains(key))
                        continue;
                    const QVariantMap row = card.value(key);
                    const QString where =
                        QStringLiteral("sem %1 head %2 month %3").arg(sem).arg(key.second).arg(month);
                    QVERIFY2(cell(row, month, 0) == d.paid.paise(), qPrintable(where));
                    QVERIFY2(cell(row, month, 1) == d.refunded.paise(), qPrintable(where));
                    QVERIFY2(cell(row, month, 2) == d.exempted.paise(), qPrintable(where));
                    QVERIFY2(cell(row, month, 3) == d.structure.paise(), qPrintable(where));
                    ++checked;
                }
            }
        }
        QCOMPARE(checked, 4 * 12 * 2);
        // The figures themselves: the "YES" head falls due for NEW, NULL and
        // "new", not for OLD; months outside the structure are 0.
        const qint64 adm = FeeCardFixture::kAdmission, tui = FeeCardFixture::kTuition;
        QCOMPARE(cell(row(card, 1, adm), 7, 3), 500000);
        QCOMPARE(cell(row(card, 2, adm), 7, 3), 0);
        QCOMPARE(cell(row(card, 3, adm), 7, 3), 500000);
        QCOMPARE(cell(row(card, 4, adm), 7, 3), 500000);
        QCOMPARE(cell(row(card, 2, tui), 7, 3), 100050);
        QCOMPARE(cell(row(card, 2, tui), 4, 3), 0);
        QCOMPARE(cell(row(card, 4, adm), 7, 0), 300000);
        QCOMPARE(cell(row(card, 4, adm), 7, 2), 200000);
        QCOMPARE(cell(row(card, 3, tui), 5, 1), 5000);
        QCOMPARE(cell(row(card, 3, tui), 5, 0), 0);
        QCOMPARE(row(card, 3, tui).value(QStringLiteral("STUDENT_NAME")).toString(),
                 QStringLiteral("CHARU DAS"));
        QCOMPARE(row(card, 3, tui).value(QStringLiteral("LEDGER_NAME")).toString(),
                 QStringLiteral("TUITION FEE"));
    }

    // The paid run leaves the exemption and due columns at 0; unticked months
    // stay 0 in every family; a run replaces the last run's rows.
    void familiesAndMonths() {
        FeeCardFixture f;
        FeeCardBuilder b;
        b.build(FeeCardFixture::sectionCard(false));
        auto card = FeeCardFixture::card();
        QCOMPARE(cell(row(card, 4, FeeCardFixture::kAdmission), 7, 2), 0);
        QCOMPARE(cell(row(card, 1, FeeCardFixture::kTuition), 7, 3), 0);
        QCOMPARE(cell(row(card, 1, FeeCardFixture::kTuition), 7, 0), 100050);
        QCOMPARE(nullAmounts(), 0); // families not asked hold 0

        FeeCardRequest r = FeeCardFixture::sectionCard();
        r.months = 1 << 7; // August only
        r.heads = {FeeCardFixture::kTuition};
        QCOMPARE(b.build(r), 4);
        card = FeeCardFixture::card();
        QCOMPARE(card.size(), 4);
        QCOMPARE(cell(row(card, 1, FeeCardFixture::kTuition), 8, 0), 60000);
        QCOMPARE(cell(row(card, 1, FeeCardFixture::kTuition), 8, 3), 100050);
        QCOMPARE(cell(row(card, 1, FeeCardFixture::kTuition), 7, 0), 0);
        QCOMPARE(cell(row(card, 2, FeeCardFixture::kTuition), 7, 1), 0);
        QCOMPARE(cell(row(card, 1, FeeCardFixture::kTuition), 7, 3), 0);
        QCOMPARE(nullAmounts(), 0); // months not ticked hold 0
    }

    // The other selections: one enrolment (none for a "TC" one), the former
    // students of a section and session, every current enrolment of the firm;
    // a run without heads is refused before anything is written.
    void selections() {
        FeeCardFixture f;
        FeeCardFixture::addStudent(7, FeeCardFixture::kSectionA, "GOPAL OLD", "R-7", QStringLiteral("OLD"),
                                   "UPGRADED", 1);
        FeeCardFixture::addStudent(8, FeeCardFixture::kSectionA, "HARI OLD", "R-8", QStringLiteral("OLD"),
                                   "UPGRADED", 2);
        f.line("STUDENT_FEES_DTL", 7, FeeCardFixture::kTuition, "MARCH", 90000);
        FeeCardBuilder b;
        FeeCardRequest r = FeeCardFixture::sectionCard();
        r.selection = Selection::OneEnrolment;
        r.semId = 4;
        QCOMPARE(b.build(r), 2);
        r.semId = FeeCardFixture::kTcSem;
        QCOMPARE(b.build(r), 0);
        QCOMPARE(FeeCardFixture::card().size(), 0);

        r.selection = Selection::FormerSection;
        r.sectionId = FeeCardFixture::kSectionA;
        r.sessionId = 1;
        QCOMPARE(b.build(r), 2);
        auto card = FeeCardFixture::card();
        QVERIFY(has(card, 7, FeeCardFixture::kTuition));
        QCOMPARE(cell(row(card, 7, FeeCardFixture::kTuition), 3, 0), 90000);
        // The log-in year's structure, whatever the session.
        QCOMPARE(cell(row(card, 7, FeeCardFixture::kTuition), 3, 3), 100050);
        r.sessionId = 2;
        b.build(r);
        card = FeeCardFixture::card();
        QCOMPARE(card.size(), 4); // the TC student and HARI
        QVERIFY(!has(card, 7, FeeCardFixture::kTuition));

        r.selection = Selection::WholeFirm;
        r.firmId = 1;
        r.studentType.reset();
        QCOMPARE(b.build(r), 10); // five current enrolments, two heads
        r.firmId = 2;
        QCOMPARE(b.build(r), 0);

        r.firmId = 1;
        QCOMPARE(b.build(r), 10);
        r.heads.clear();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, b.build(r));
        QCOMPARE(FeeCardFixture::card().size(), 10);
    }

    // A failing run is rolled back whole: none of its rows is left. On SQLite
    // the last card stays; PostgreSQL empties the table before the run (so
    // the last card's pages are freed before the run writes) and the card is
    // left empty. The next run fills it again.
    void failureRollsBack() {
        FeeCardFixture f;
        FeeCardBuilder b;
        b.build(FeeCardFixture::sectionCard());
        db::Db::main().exec(QStringLiteral("ALTER TABLE STUDENT_FEES_EXEMPT_DTL RENAME TO X_EXEMPT"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, b.build(FeeCardFixture::sectionCard()));
        QCOMPARE(FeeCardFixture::card().size(), db::Db::main().dialect().isPostgres() ? 0 : 8);
        db::Db::main().exec(QStringLiteral("ALTER TABLE X_EXEMPT RENAME TO STUDENT_FEES_EXEMPT_DTL"));
        QCOMPARE(b.build(FeeCardFixture::sectionCard()), 8);
        QCOMPARE(FeeCardFixture::card().size(), 8);
    }

    // Run after run the work table holds the last run's rows only, and on
    // PostgreSQL (which never vacuums a temporary table) it does not grow
    // with the dead rows of earlier runs either.
    void repeatedRunsKeepTheTableSmall() {
        FeeCardFixture f;
        FeeCardBuilder b;
        FeeCardRequest r = FeeCardFixture::sectionCard();
        r.selection = Selection::WholeFirm;
        r.firmId = 1;
        const int rows = b.build(r);
        const bool pg = db::Db::main().dialect().isPostgres();
        const QString size = QStringLiteral("SELECT pg_relation_size('fee_card')");
        const qint64 first = pg ? db::SqlQuery::scalar(size).toLongLong() : 0;
        for (int i = 0; i < 30; ++i)
            QCOMPARE(b.build(r), rows);
        QCOMPARE(FeeCardFixture::card().size(), rows);
        if (pg)
            QCOMPARE(db::SqlQuery::scalar(size).toLongLong(), first);
    }

    // A randomised school: the set-based card equals a reference computed one
    // enrolment, head and month at a time, for random masks and families.
    void randomisedAgainstReference() {
        FeeCardFixture f;
        QRandomGenerator rng(20241217);
        const QStringList statuses{QStringLiteral("NEW"), QStringLiteral("OLD"), QString(),
                                   QStringLiteral(" new"), QStringLiteral("odd")};
        // Student types: the fixture's (also in other case and padded), another
        // one, a blank one and none; the whole-firm runs take them all, each
        // with the dues of its own type.
        const QString other = QStringLiteral("HOSTELLER");
        const QStringList types{FeeCardFixture::kType, QStringLiteral(" ") + FeeCardFixture::kType.toLower(),
                                other, QStringLiteral(""), QStringLiteral("-")};
        for (qint64 sem = 7; sem <= 40; ++sem) { // every line below names one of them
            const QString st = statuses.at(int(rng.bounded(statuses.size())));
            const QString type = types.at(int(rng.bounded(types.size())));
            FeeCardFixture::addStudent(sem, 1 + rng.bounded(2), "RANDOM", "RR", st.isNull() ? QVariant() : st,
                                       rng.bounded(6) == 0 ? "DROP-OUT" : "FRESH", 2, type);
            if (type == QStringLiteral("-"))
                FeeCardFixture::run("UPDATE STUDENT_SEM_DETAILS SET HOSTELAR = NULL WHERE SEM_ID = :s",
                                    {{":s", sem}});
        }
        const char* tables[] = {"STUDENT_FEES_DTL", "STUDENT_FEES_REFUND_DTL", "STUDENT_FEES_EXEMPT_DTL"};
        // Some lines name their month in another case; they count for that month.
        for (int i = 0; i < 400; ++i) {
            const QString month = feeMonths().at(int(rng.bounded(12)));
            f.line(tables[rng.bounded(3)], 1 + rng.bounded(40), 4 + rng.bounded(3),
                   qPrintable(rng.bounded(5) == 0 ? month.toLower() : month), rng.bounded(-2000, 200000));
        }
        const QStringList structureTypes{FeeCardFixture::kType, other, QStringLiteral("")};
        for (int i = 0; i < 60; ++i)
            FeeCardFixture::structure(1 + rng.bounded(2), 4 + rng.bounded(3), 1 + rng.bounded(12),
                                      rng.bounded(300000), rng.bounded(3) ? "NO" : "YES",
                                      structureTypes.at(int(rng.bounded(structureTypes.size()))));

        fees::FeeStructureReader reader;
        for (int round = 0; round < 4; ++round) {
            FeeCardRequest r;
            r.selection = round % 2 ? Selection::WholeFirm : Selection::CurrentSection;
            r.sectionId = 1 + round / 2;
            r.firmId = 1;
            if (r.selection == Selection::CurrentSection)
                r.studentType = FeeCardFixture::kType;
            r.heads = {4, 5, 6};
            r.months = round == 0 ? 0x0FFF : quint16(rng.bounded(1, 0x1000));
            r.paid = round != 2;
            r.refund = true;
            r.exempt = r.due = round != 1;
            r.dueYear = session().financialYearText;
            FeeCardBuilder().build(r);
            const auto card = FeeCardFixture::card();

            // The reference: the enrolments one by one, then each head and month.
            db::SqlQuery e(QStringLiteral(
                "SELECT D.SEM_ID, D.SEMESTER_ID, D.HOSTELAR, D.ADMIT_STATUS, D.STUDENT_STATUS FROM "
                "STUDENT_SEM_DETAILS D ORDER BY D.SEM_ID"));
            e.exec();
            struct Enrolment {
                qint64 sem, section;
                QString type, admit, status;
            };
            std::vector<Enrolment> enrolments;
            while (e.next())
                enrolments.push_back(
                    {e.integer(QStringLiteral("SEM_ID")), e.integer(QStringLiteral("SEMESTER_ID")),
                     e.text(QStringLiteral("HOSTELAR")), e.text(QStringLiteral("ADMIT_STATUS")),
                     e.text(QStringLiteral("STUDENT_STATUS"))});
            int rows = 0;
            for (const Enrolment& en : enrolments) {
                const qint64 sem = en.sem;
                if (formerStudentStatuses().contains(en.status.trimmed().toUpper()))
                    continue;
                if (r.selection == Selection::CurrentSection &&
                    (en.section != r.sectionId ||
                     en.type.trimmed().toUpper() != FeeCardFixture::kType.trimmed().toUpper()))
                    continue;
                for (qint64 head : r.heads) {
                    ++rows;
                    QVERIFY(has(card, sem, head));
                    const QVariantMap row = ::row(card, sem, head);
                    const fees::FeeEnrolment fe{int(en.section), en.type, en.admit};
                    for (int month = 1; month <= 12; ++month) {
                        for (int family = 0; family < 4; ++family) {
                            qint64 expected = 0;
                            const bool asked = r.hasMonth(month) && (family == 0   ? r.paid
                                                                     : family == 1 ? r.refund
                                                                     : family == 2 ? r.exempt
                                                                                   : r.due);
                            if (asked && family < 3)
                                expected =
                                    db::SqlQuery::scalar(
                                        QStringLiteral(
                                            "SELECT COALESCE(SUM(FEES_COLLECTED), 0) FROM %1 "
                                            "WHERE SEM_ID = :s AND LEDGER_ID = :l AND UPPER(FEE_MONTH) = :m")
                                            .arg(QLatin1String(tables[family])),
                                        {{":s", sem}, {":l", head}, {":m", feeMonths().at(month - 1)}})
                                        .toLongLong();
                            else if (asked)
                                expected = reader.due(fe, int(head), month, r.dueYear).paise();
                            QVERIFY2(cell(row, month, family) == expected,
                                     qPrintable(QStringLiteral(
                                                    "round %1 sem %2 head %3 month %4 family %5: %6 != %7")
                                                    .arg(round)
                                                    .arg(sem)
                                                    .arg(head)
                                                    .arg(month)
                                                    .arg(family)
                                                    .arg(cell(row, month, family))
                                                    .arg(expected)));
                        }
                    }
                }
            }
            QCOMPARE(card.size(), rows);
        }
    }

    // Fee-structure rows differing only in the case or blanks of the student
    // type are one row: a new twin is refused by the key; an older database
    // holding twins prints each card line once, and its schema upgrade names
    // the twins and waits for them to be mended instead of failing.
    void structureTwins() {
        FeeCardFixture f;
        const QString twinType = QStringLiteral(" day-boarders ");
        auto addTwin = [&] {
            FeeCardFixture::run("INSERT INTO COURSE_FEE_MONTHLY (M_STRUCT_ID, COURSE_ID, SEMESTER_ID, "
                                "FINANCIAL_YR, ADMIT_TYPE, LEDGER_ID, NEW_STUDENTS, JULY) VALUES (900, 1, 1, "
                                ":fy, :t, 4, 'NO', 100050)",
                                {{":fy", session().financialYearText}, {":t", twinType}});
        };
        try {
            addTwin();
            QFAIL("a twin of a fee-structure row was stored");
        } catch (const db::DbError& e) {
            QVERIFY2(e.isDuplicate(), qPrintable(e.description()));
        }

        // An older database: the key was never added and a twin is stored.
        FeeCardFixture::run("DROP INDEX UX_COURSE_FEE_MONTHLY_KEY");
        FeeCardFixture::run("DELETE FROM TELVO_SCHEMA WHERE FILE_NAME = '225_fee_structure_key.sql'");
        addTwin();
        QCOMPARE(FeeCardBuilder().build(FeeCardFixture::sectionCard()), 8);
        const report::ReportQuery q = dueCardQuery(session().financialYearText, FeeCardFixture::kType);
        db::SqlQuery rows(q.sql);
        for (auto it = q.binds.begin(); it != q.binds.end(); ++it)
            rows.bind(it.key(), it.value());
        rows.exec();
        QSet<QString> lines;
        int printed = 0;
        while (rows.next()) {
            ++printed;
            lines << rows.value(QStringLiteral("REG_NO")).toString() + QLatin1Char('/') +
                         rows.value(QStringLiteral("LEDGER_NAME")).toString();
        }
        QCOMPARE(printed, 8);
        QCOMPARE(lines.size(), 8);

        db::SchemaRunner runner;
        QVERIFY(!runner.migrate().contains(QStringLiteral("225_fee_structure_key.sql")));
        QCOMPARE(runner.held().size(), 1);
        QVERIFY2(runner.held().first().startsWith(QStringLiteral("225_fee_structure_key.sql: ")) &&
                     runner.held().first().contains(QStringLiteral("type DAY-BOARDERS, head 4 is in 2 rows")),
                 qPrintable(runner.held().first()));
        QCOMPARE(db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM TELVO_SCHEMA WHERE FILE_NAME = "
                                                     "'225_fee_structure_key.sql'"))
                     .toInt(),
                 0);
        // Mended: the next upgrade adds the key.
        FeeCardFixture::run("DELETE FROM COURSE_FEE_MONTHLY WHERE M_STRUCT_ID = 900");
        QVERIFY(runner.migrate().contains(QStringLiteral("225_fee_structure_key.sql")));
        QVERIFY(runner.held().isEmpty());
        QVERIFY_THROWS_EXCEPTION(db::DbError, addTwin());
    }

    // Two workstations building the cards of different sections at the same
    // time each see only their own rows.
    void connectionsKeepTheirOwnCards() {
        if (!test::TestDb::usePostgres())
            QSKIP("PostgreSQL only: several connections at once.");
        FeeCardFixture f;
        const auto out = test::runConcurrently(f.t, 2, 15, [](db::Db& conn, int worker, int) {
            FeeCardRequest r = FeeCardFixture::sectionCard();
            r.sectionId = worker == 0 ? FeeCardFixture::kSectionA : FeeCardFixture::kSectionB;
            const int rows = FeeCardBuilder(conn).build(r);
            const qint64 own = db::SqlQuery::scalar(conn,
                                                    QStringLiteral("SELECT COUNT(*) FROM FEE_CARD WHERE "
                                                                   "SEMESTER_ID = :s"),
                                                    {{":s", r.sectionId}})
                                   .toLongLong();
            const qint64 all =
                db::SqlQuery::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM FEE_CARD")).toLongLong();
            if (own != rows || all != rows || rows != (worker == 0 ? 8 : 2))
                throw std::runtime_error("a connection saw rows that were not its own");
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QCOMPARE(out.succeeded, 30);
    }
};

QTEST_MAIN(TestBuilder)
#include "tst_builder.moc"
