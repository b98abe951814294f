// A database an older version wrote keeps working: documents load and save
// only their rows whose references hold and leave the others as they are,
// twin fee structure rows are counted once, and no key is handed out again,
// neither a key a row pointing nowhere still carries nor one a deleted line
// had. Runs on both backends.
#include "exams/ExamsFixture.h"
#include "feecards/DueReports.h"
#include "feecards/FeeCardFixture.h"
#include "feecards/FeeCardQueries.h"
#include "feecollection/VoucherFixture.h"
#include "fees/collection/ReceiptCanceller.h"
#include "fees/collection/ReceiptWriter.h"
#include "fees/setup/FeeStructures.h"
#include "hr/EmployeeStore.h"
#include "hr/HrFixture.h"
#include "hr/payroll/PayrollStore.h"
#include "inventory/InventoryFixture.h"
#include "inventory/IssueSlips.h"
#include "inventory/Suppliers.h"
#include "platform/core/Settings.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/References.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "platform/report/RowSet.h"
#include "security/FirstUser.h"
#include "security/UserRights.h"

#include <QFile>
#include <QSet>
#include <QtTest>
#include <algorithm>
#include <functional>

using namespace telvo;
using telvo::db::SqlQuery;
using telvo::test::TestDb;

// How an older version left the key marks: all below the keys its rows
// carry, or met by the upgrade, which declares the series again.
enum class Marks { Behind, DeclaredAtUpgrade };
Q_DECLARE_METATYPE(Marks)

namespace {

qint64 scalar(const QString& sql, const QVariantMap& b = {}) {
    return SqlQuery::scalar(sql, b).toLongLong();
}

QString catcherr() {
    QFile f(dataFile(QStringLiteral("catcherr.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every key of a series present now.
QSet<qint64> keysOf(const QString& series) {
    const QString table = series.section(QLatin1Char('.'), 0, 0),
                  column = series.section(QLatin1Char('.'), 1);
    QSet<qint64> out;
    SqlQuery q(QStringLiteral("SELECT %1 FROM %2").arg(column, table));
    q.exec();
    while (q.next())
        out.insert(q.value(0).toLongLong());
    return out;
}

void olderMarks(Marks m) {
    if (m == Marks::Behind) {
        SqlQuery::run(QStringLiteral("UPDATE TELVO_KEYS SET LAST_KEY = 0"));
        return;
    }
    db::Transaction tx(db::Db::main());
    SqlQuery::run(QStringLiteral("DELETE FROM TELVO_KEYS"));
    db::KeyAllocator::declareSeries(db::Db::main());
    tx.commit();
}

void marksData() {
    QTest::addColumn<Marks>("marks");
    QTest::newRow("marks behind") << Marks::Behind;
    QTest::newRow("declared at the upgrade") << Marks::DeclaredAtUpgrade;
}

// The fee card school as an older version left it: the structure's key is
// held back (its unique index was never made) and tuition of section A has a
// twin row whose type differs only in case and blanks.
struct TwinStructure : test::FeeCardFixture {
    TwinStructure() {
        SqlQuery::run(QStringLiteral("DROP INDEX UX_COURSE_FEE_MONTHLY_KEY"));
        TestDb::runWithoutReferences(QStringLiteral(
            "INSERT INTO COURSE_FEE_MONTHLY (M_STRUCT_ID, COURSE_ID, SEMESTER_ID, FINANCIAL_YR, ADMIT_TYPE, "
            "LEDGER_ID, NEW_STUDENTS, JANUARY, FEBRUARY, MARCH, APRIL, MAY, JUNE, JULY, AUGUST, SEPTEMBER, "
            "OCTOBER, NOVEMBER, DECEMBER, TOTAL_HEAD) SELECT 900, COURSE_ID, SEMESTER_ID, ' ' || "
            "LOWER(FINANCIAL_YR), 'day-boarders ', LEDGER_ID, NEW_STUDENTS, JANUARY, FEBRUARY, MARCH, APRIL, "
            "MAY, JUNE, JULY, AUGUST, SEPTEMBER, OCTOBER, NOVEMBER, DECEMBER, TOTAL_HEAD FROM "
            "COURSE_FEE_MONTHLY WHERE SEMESTER_ID = 1 AND LEDGER_ID = 4"));
    }
};

// The exams school with a marks row an older version kept for an enrolment
// since deleted, beside BINA's saved English marks.
struct OrphanMarks : test::ExamsFixture {
    static constexpr qint64 kGone = 4242;
    OrphanMarks() {
        run("INSERT INTO MARKSHEET (MARKSHEET_ID, PAPER_ID, SEMESTER_ID, COURSE_ID, SEM_ID, ADMIT_TYPE, "
            "TERM1_MAIN, RESULT_SUB, FINAL_RESULT) VALUES (51, 1, 1, 1, 12, 'DAY-BOARDERS', 6000, 'PASS', "
            "'PASS')");
        TestDb::runWithoutReferences(
            QStringLiteral("INSERT INTO MARKSHEET (MARKSHEET_ID, PAPER_ID, SEMESTER_ID, COURSE_ID, SEM_ID, "
                           "ADMIT_TYPE, TERM1_MAIN, RESULT_SUB, FINAL_RESULT, REMARKS) VALUES (50, 1, 1, 1, "
                           ":gone, 'DAY-BOARDERS', 4500, 'GRACE', 'OLD', 'KEPT')"),
            {{QStringLiteral(":gone"), kGone}});
    }
    static exams::SheetChoice english() { return {kSecA, kEnglish, QStringLiteral("DAY-BOARDERS")}; }
    // The orphan row as stored: key, marks, results and remark.
    static QString orphan() {
        SqlQuery q(QStringLiteral("SELECT MARKSHEET_ID, TERM1_MAIN, RESULT_SUB, FINAL_RESULT, REMARKS FROM "
                                  "MARKSHEET WHERE SEM_ID = :s"));
        q.bind(QStringLiteral(":s"), kGone).exec();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString());
        return out.join(QLatin1Char(';'));
    }
};

} // namespace

class TestOlderDatabase : public QObject {
    Q_OBJECT
private slots:
    // The marks sheet leaves out the row of a deleted enrolment, reports it
    // once, and saves again and again; the row stays exactly as it was.
    void marksSheetSavesBesideAnOrphanRow() {
        OrphanMarks f;
        const QString before = OrphanMarks::orphan();
        const qint64 binaKey = scalar(QStringLiteral("SELECT MARKSHEET_ID FROM MARKSHEET WHERE SEM_ID = 12"));
        exams::MarksSheetReader reader(db::Db::main());
        QList<exams::SheetRow> rows = reader.load(OrphanMarks::english());
        QStringList sems;
        for (const exams::SheetRow& r : rows)
            sems << QString::number(r.semId);
        QCOMPARE(sems, QStringList({"12", "11", "13"})); // BINA saved, then ANIL and CHAND
        rows[1].marks[0] = QStringLiteral("70");
        exams::MarksWriter(db::Db::main()).save(OrphanMarks::english(), rows);
        rows = reader.load(OrphanMarks::english());
        QCOMPARE(rows.size(), 3);
        rows[0].marks[0] = QStringLiteral("65");
        exams::MarksWriter(db::Db::main()).save(OrphanMarks::english(), rows);

        QCOMPARE(OrphanMarks::orphan(), before);
        // ANIL (first by name once all three are saved) 65; BINA kept her 60.
        QCOMPARE(scalar(QStringLiteral("SELECT TERM1_MAIN FROM MARKSHEET WHERE SEM_ID = 11")), 6500);
        QCOMPARE(scalar(QStringLiteral("SELECT TERM1_MAIN FROM MARKSHEET WHERE SEM_ID = 12")), 6000);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM MARKSHEET WHERE PAPER_ID = 1")), 4);
        // The rows new to the sheet took keys above every key used, the kept
        // row's too; BINA's row, saved again, kept its own.
        QCOMPARE(scalar(QStringLiteral("SELECT MIN(MARKSHEET_ID) FROM MARKSHEET WHERE SEM_ID IN (11, 13)")) >
                     51,
                 true);
        QCOMPARE(scalar(QStringLiteral("SELECT MARKSHEET_ID FROM MARKSHEET WHERE SEM_ID = 12")), binaKey);
        const QString record = QStringLiteral("MARKSHEET.SEM_ID = 4242 has no STUDENT_SEM_DETAILS row");
        QCOMPARE(catcherr().count(record), 1);
    }

    // A grid row whose enrolment went meanwhile is refused with a message
    // naming the student; nothing is saved.
    void marksOfAGoneEnrolmentAreRefused() {
        OrphanMarks f;
        QList<exams::SheetRow> rows = exams::MarksSheetReader(db::Db::main()).load(OrphanMarks::english());
        exams::SheetRow gone;
        gone.semId = 777;
        gone.name = QStringLiteral("ZOYA");
        gone.marks = QStringList(6, QString());
        gone.marks[0] = QStringLiteral("50");
        rows << gone;
        rows[0].marks[0] = QStringLiteral("10");
        QString refusal;
        try {
            exams::MarksWriter(db::Db::main()).save(OrphanMarks::english(), rows);
        } catch (const db::DbError& e) {
            refusal = e.description();
        }
        QVERIFY2(refusal.startsWith(QStringLiteral("The enrolment of ZOYA is no longer there")),
                 qPrintable(refusal));
        QCOMPARE(scalar(QStringLiteral("SELECT TERM1_MAIN FROM MARKSHEET WHERE SEM_ID = 12")), 6000);
    }

    // Twin structure rows: tuition of 1,000.50 a month is owed once at the
    // counter, in the year's total, in the work table, in the due-as-on
    // window and on the printed card.
    void twinStructureRowsCountOnce() {
        TwinStructure f;
        const QString fy = session().financialYearText;
        // BINA (enrolment 2, "OLD") paid nothing for September.
        Money counter;
        for (const fees::MonthDue& d : fees::DuesCalculator().duesFor(2, 9, fy))
            if (d.head.ledgerId == test::FeeCardFixture::kTuition)
                counter = d.structure;
        QCOMPARE(counter.paise(), 100050);
        QCOMPARE(fees::DuesCalculator().yearStructureTotal(2, fy).paise(), 10 * 100050);

        QVERIFY(feecards::FeeCardBuilder().build(test::FeeCardFixture::sectionCard()) > 0);
        const auto card = test::FeeCardFixture::card();
        QCOMPARE(card.value({2, test::FeeCardFixture::kTuition})
                     .value(QStringLiteral("SEPTEMBER_DUE"))
                     .toLongLong(),
                 100050);
        // ASHA is new: July's admission (5000) and tuition, once each.
        QCOMPARE(
            card.value({1, test::FeeCardFixture::kTuition}).value(QStringLiteral("JULY_DUE")).toLongLong(),
            100050);

        const report::ReportQuery asOn =
            feecards::DueReportWindow::query(feecards::DueReportWindow::Kind::DueAson, QString());
        const report::RowSet due = report::RowSet::fromQuery(db::Db::main(), asOn.sql, asOn.binds);
        bool seen = false;
        for (int i = 0; i < due.rowCount(); ++i)
            if (due.at(i, due.columnIndex(QStringLiteral("SEM_ID"))).toLongLong() == 2) {
                QCOMPARE(due.at(i, due.columnIndex(QStringLiteral("SEPTEMBER_DUE"))).toLongLong(), 100050);
                seen = true;
            }
        QVERIFY(seen);

        const report::ReportQuery printed = feecards::dueCardQuery(fy, test::FeeCardFixture::kType);
        const report::RowSet lines = report::RowSet::fromQuery(db::Db::main(), printed.sql, printed.binds);
        int tuitionOfBina = 0;
        for (int i = 0; i < lines.rowCount(); ++i)
            if (lines.at(i, lines.columnIndex(QStringLiteral("REG_NO"))).toString() == QLatin1String("R-2") &&
                lines.at(i, lines.columnIndex(QStringLiteral("LEDGER_NAME"))).toString() ==
                    card.value({2, test::FeeCardFixture::kTuition})
                        .value(QStringLiteral("LEDGER_NAME"))
                        .toString())
                ++tuitionOfBina;
        QCOMPARE(tuitionOfBina, 1);
    }

    // An issue slip line an older version kept without its slip: the first
    // new slip takes a key above it and leaves it alone.
    void orphanSlipLineSurvivesTheFirstNewSlip_data() { marksData(); }
    void orphanSlipLineSurvivesTheFirstNewSlip() {
        QFETCH(Marks, marks);
        TestDb t;
        test::inventory::seedMasters();
        test::inventory::putItem(1, QStringLiteral("PEN"), 1);
        TestDb::runWithoutReferences(QStringLiteral(
            "INSERT INTO GATE_PASS_DETAIL (GP_DETAIL_ID, GATE_PASS_ID, GATE_PASS_CODE, ITEM_ID, ISSUED, "
            "NET_QTY) VALUES (7, 1, 'ISSUE-1', 1, 30000, 30000)"));
        olderMarks(marks);

        const inventory::SavedDocument d =
            inventory::IssueSlips().save(std::nullopt, 1, test::inventory::staffSlipOfTwo());

        QVERIFY2(d.key > 1, qPrintable(QString::number(d.key)));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM GATE_PASS_DETAIL WHERE GP_DETAIL_ID = 7 AND "
                                       "GATE_PASS_ID = 1 AND ISSUED = 30000")),
                 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM GATE_PASS_DETAIL WHERE GATE_PASS_ID = :k AND "
                                       "GP_DETAIL_ID > 7"),
                        {{QStringLiteral(":k"), d.key}}),
                 1);
    }

    // A supplier row an older version wrote without its ledger, at the
    // ledgers' next id: a new supplier takes a key free in both tables.
    void newSupplierBesideALegacyRow_data() { marksData(); }
    void newSupplierBesideALegacyRow() {
        QFETCH(Marks, marks);
        TestDb t;
        test::inventory::seedMasters();
        const qint64 legacy = scalar(QStringLiteral("SELECT MAX(LEDGER_ID) FROM LEDGER_MASTER")) + 1;
        SqlQuery::run(QStringLiteral("INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) VALUES "
                                     "(:id, :id2, 'OLD PAPER MART')"),
                      {{QStringLiteral(":id"), legacy}, {QStringLiteral(":id2"), legacy}});
        TestDb::keepOlderRows({QStringLiteral("VENDOR_MASTER.VENDOR_ID")}); // the legacy row, kept as it is
        olderMarks(marks);

        inventory::SupplierRecord r;
        r.name = QStringLiteral("new stationers");
        r.cityId = 1;
        r.groupId = 1;
        r.groupText = QStringLiteral("LOCAL");
        const qint64 id = inventory::Suppliers().save(std::nullopt, r);

        QVERIFY2(id > legacy, qPrintable(QString::number(id)));
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT LEDGER_NAME FROM LEDGER_MASTER WHERE LEDGER_ID = :id"),
                             {{QStringLiteral(":id"), id}})
                .toString(),
            QStringLiteral("NEW STATIONERS"));
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT VENDOR_NAME FROM VENDOR_MASTER WHERE VENDOR_ID = :id"),
                             {{QStringLiteral(":id"), legacy}})
                .toString(),
            QStringLiteral("OLD PAPER MART"));
    }

    // Lines included, no key is handed out twice: each case saves, then
    // changes, cancels or deletes, then saves again; every key the second
    // step writes is above every key the series held before it.
    void lineKeysAreNeverGivenAgain_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("series");
        const QStringList receipt{QStringLiteral("STUDENT_FEES_DTL.FEES_DTL_ID"),
                                  QStringLiteral("FEES_CURRENCY.CURRENCY_ID"),
                                  QStringLiteral("TRANSECTION_MASTER.TRANS_ID")};
        QTest::newRow("receipt changed") << QStringLiteral("receipt change") << receipt;
        QTest::newRow("receipt cancelled, another saved") << QStringLiteral("receipt cancel") << receipt;
        QTest::newRow("refund changed")
            << QStringLiteral("refund change")
            << QStringList{QStringLiteral("STUDENT_FEES_REFUND_DTL.REFUND_DTL_ID"),
                           QStringLiteral("TRANSECTION_MASTER.TRANS_ID")};
        QTest::newRow("exemption deleted, another saved")
            << QStringLiteral("exemption delete")
            << QStringList{QStringLiteral("STUDENT_FEES_EXEMPT_DTL.EXEMPT_DTL_ID")};
        QTest::newRow("monthly structure saved again")
            << QStringLiteral("monthly structure")
            << QStringList{QStringLiteral("COURSE_FEE_MONTHLY.M_STRUCT_ID")};
        QTest::newRow("annual structure saved again")
            << QStringLiteral("annual structure")
            << QStringList{QStringLiteral("COURSE_FEE_STRUCT.STRUCT_ID")};
        QTest::newRow("marks sheet saved again")
            << QStringLiteral("marks") << QStringList{QStringLiteral("MARKSHEET.MARKSHEET_ID")};
        QTest::newRow("user rights saved again")
            << QStringLiteral("rights") << QStringList{QStringLiteral("ROLE_MANAGER.ROLE_ID")};
        QTest::newRow("first user made again after its removal")
            << QStringLiteral("first user") << QStringList{QStringLiteral("ROLE_MANAGER.ROLE_ID")};
        QTest::newRow("salary sheet saved again")
            << QStringLiteral("salary") << QStringList{QStringLiteral("TRANSECTION_MASTER.TRANS_ID")};
    }
    void lineKeysAreNeverGivenAgain() {
        QFETCH(QString, kind);
        QFETCH(QStringList, series);
        using Fx = test::VoucherFixture;
        std::unique_ptr<Fx> feeSchool;
        std::unique_ptr<test::ExamsFixture> examSchool;
        std::unique_ptr<TestDb> office; // the staff office, or a new database's first user
        if (kind == QLatin1String("marks")) {
            examSchool = std::make_unique<test::ExamsFixture>();
        } else if (kind == QLatin1String("salary") || kind == QLatin1String("first user")) {
            office = std::make_unique<TestDb>();
            if (kind == QLatin1String("salary"))
                test::hr::seedOffice();
        } else {
            feeSchool = std::make_unique<Fx>();
        }
        const auto freshSession = qScopeGuard([] { resetSession(); });

        const fees::StructureKey key{1, 1, session().financialYearText, QStringLiteral("DAY-BOARDERS")};
        std::vector<security::ModuleRights> modules = security::UserRights::listModules();
        modules.resize(std::min<size_t>(modules.size(), 4));
        QVERIFY(!modules.empty());
        const auto monthly = [&](qint64 paise) {
            QVector<fees::MonthlyHeadLine> lines;
            for (qint64 head : {Fx::kHeadA, Fx::kHeadB, Fx::kHeadC}) {
                fees::MonthlyHeadLine l;
                l.ledgerId = int(head);
                l.amounts.months[6] = Money::fromPaise(paise);
                l.newStudents = QStringLiteral("NO");
                l.lateFee = QStringLiteral("NO");
                lines << l;
            }
            fees::MonthlyFeeStructure().save(key, lines);
        };
        const auto annual = [&](qint64 paise) {
            QVector<fees::AnnualHeadLine> lines;
            for (qint64 head : {Fx::kHeadA, Fx::kHeadB})
                lines << fees::AnnualHeadLine{int(head), QString(), Money::fromPaise(paise), false};
            fees::AnnualFeeStructure().save(key, lines);
        };
        const auto marks = [&](const QString& first) {
            QList<exams::SheetRow> rows = exams::MarksSheetReader(db::Db::main())
                                              .load({test::ExamsFixture::kSecA, test::ExamsFixture::kEnglish,
                                                     QStringLiteral("DAY-BOARDERS")});
            rows[0].marks[0] = first;
            exams::MarksWriter(db::Db::main())
                .save(
                    {test::ExamsFixture::kSecA, test::ExamsFixture::kEnglish, QStringLiteral("DAY-BOARDERS")},
                    rows);
        };
        const auto rights = [&](const QString& add) {
            if (scalar(QStringLiteral("SELECT COUNT(*) FROM USER_MASTER WHERE USER_ID = 9")) == 0)
                SqlQuery::run(QStringLiteral("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, "
                                             "UNIVERSITY_ID, STATUS) VALUES (9, 'CLERK', 1, 1, 'Active')"));
            for (auto& m : modules)
                m.rights[0] = add;
            QCOMPARE(security::UserRights::save(9, modules), security::SaveRightsResult::Saved);
        };

        // The first step, then what changes, cancels or deletes it, then the second save.
        std::function<void()> first, undo, second;
        qint64 doc = 0;
        if (kind == QLatin1String("receipt change")) {
            first = [&] { doc = fees::ReceiptWriter().saveNew(Fx::julyReceipt()).feesId; };
            second = [&] {
                fees::ReceiptWriter().saveChange(doc, Fx::julyReceipt(Fx::kSem, 20000, 5000, 1000));
            };
        } else if (kind == QLatin1String("receipt cancel")) {
            first = [&] { doc = fees::ReceiptWriter().saveNew(Fx::julyReceipt()).feesId; };
            undo = [&] { fees::ReceiptCanceller().cancel(doc, QStringLiteral("Wrong Amount Entered")); };
            second = [&] { fees::ReceiptWriter().saveNew(Fx::julyReceipt()); };
        } else if (kind == QLatin1String("refund change")) {
            first = [&] { doc = fees::RefundWriter().saveNew(Fx::julyVoucher(100000, 50000)).feesId; };
            second = [&] { fees::RefundWriter().saveChange(doc, Fx::julyVoucher(90000, 40000)); };
        } else if (kind == QLatin1String("exemption delete")) {
            first = [&] { doc = fees::ExemptionWriter().saveNew(Fx::julyVoucher(10000, 5000)).feesId; };
            undo = [&] { fees::ExemptionWriter().remove(doc); };
            second = [&] { fees::ExemptionWriter().saveNew(Fx::julyVoucher(10000, 5000)); };
        } else if (kind == QLatin1String("monthly structure")) {
            first = [&] { monthly(30000); };
            second = [&] { monthly(35000); };
        } else if (kind == QLatin1String("annual structure")) {
            first = [&] { annual(30000); };
            second = [&] { annual(35000); };
        } else if (kind == QLatin1String("marks")) {
            // A row saved again keeps its own key; the row of the latest key
            // taken out meanwhile comes back under a fresh one.
            first = [&] { marks(QStringLiteral("40")); };
            undo = [&] {
                SqlQuery::run(QStringLiteral("DELETE FROM MARKSHEET WHERE MARKSHEET_ID = (SELECT "
                                             "MAX(MARKSHEET_ID) FROM MARKSHEET)"));
            };
            second = [&] { marks(QStringLiteral("45")); };
        } else if (kind == QLatin1String("rights")) {
            first = [&] { rights(QStringLiteral("Y")); };
            second = [&] { rights(QStringLiteral("N")); };
        } else if (kind == QLatin1String("first user")) {
            settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("abcd"));
            first = [&] { security::prepareNewDatabase(db::Db::main()); };
            undo = [&] {
                SqlQuery::run(QStringLiteral("DELETE FROM ROLE_MANAGER WHERE USER_ID = 1"));
                SqlQuery::run(QStringLiteral("DELETE FROM USER_MASTER WHERE USER_ID = 1"));
            };
            second = first;
        } else if (kind == QLatin1String("salary")) {
            // The sheet saved again replaces its rows and postings: the new
            // postings take keys above those of the rows it deleted.
            for (const char* name : {"AMAR", "BHOLA"}) {
                auto r = test::hr::sampleRecord(QLatin1String(name));
                r.basic = Money::fromRupees(10000);
                r.total = Money::fromRupees(13000);
                hr::EmployeeStore().add(r);
            }
            const hr::SheetKey sheet{test::hr::kFirmA, test::hr::kPermanent, QDate(2026, 12, 15), 30};
            first = [sheet] {
                hr::PayrollStore store(db::Db::main());
                store.save(sheet, store.fillNew(sheet, 30));
            };
            second = [sheet] {
                hr::PayrollStore store(db::Db::main());
                store.save(sheet, store.reload(sheet));
            };
        }
        QVERIFY(first && second);

        first();
        QMap<QString, QSet<qint64>> before;
        for (const QString& s : series) {
            before[s] = keysOf(s);
            QVERIFY2(before[s].size() >= 2, qPrintable(s)); // a save of several lines
        }
        if (undo)
            undo();
        second();
        for (const QString& s : series) {
            const qint64 largest = *std::max_element(before[s].cbegin(), before[s].cend());
            const QSet<qint64> written = keysOf(s) - before[s];
            QVERIFY2(!written.isEmpty(), qPrintable(s));
            for (qint64 k : written)
                QVERIFY2(k > largest,
                         qPrintable(
                             QStringLiteral("%1: %2 again (largest before %3)").arg(s).arg(k).arg(largest)));
        }
    }

    // The upgrade declares every series above every key used anywhere: the
    // table's own and every column that references it, kept or not.
    void declaredSeriesStartAboveEveryReference() {
        TestDb t;
        TestDb::runWithoutReferences(QStringLiteral(
            "INSERT INTO GATE_PASS_DETAIL (GP_DETAIL_ID, GATE_PASS_ID, ITEM_ID) VALUES (3, 40, NULL)"));
        SqlQuery::run(
            QStringLiteral("INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_NAME) VALUES (5000, 'X')"));
        olderMarks(Marks::DeclaredAtUpgrade);
        const auto mark = [](const char* s) {
            return scalar(QStringLiteral("SELECT LAST_KEY FROM TELVO_KEYS WHERE SERIES = :s"),
                          {{QStringLiteral(":s"), QString::fromLatin1(s)}});
        };
        QCOMPARE(mark("GATE_PASS.GATE_PASS_ID"), 40);
        QCOMPARE(mark("GATE_PASS_DETAIL.GP_DETAIL_ID"), 3);
        QCOMPARE(mark("LEDGER_MASTER.LEDGER_ID"), 5000);
        // A series declared before is raised, never lowered.
        SqlQuery::run(
            QStringLiteral("UPDATE TELVO_KEYS SET LAST_KEY = 90 WHERE SERIES = 'GATE_PASS.GATE_PASS_ID'"));
        SqlQuery::run(
            QStringLiteral("UPDATE TELVO_KEYS SET LAST_KEY = 1 WHERE SERIES = 'LEDGER_MASTER.LEDGER_ID'"));
        {
            db::Transaction tx(db::Db::main());
            db::KeyAllocator::declareSeries(db::Db::main());
            tx.commit();
        }
        QCOMPARE(mark("GATE_PASS.GATE_PASS_ID"), 90);
        QCOMPARE(mark("LEDGER_MASTER.LEDGER_ID"), 5000);
        TestDb::runWithoutReferences(QStringLiteral("DELETE FROM GATE_PASS_DETAIL WHERE GP_DETAIL_ID = 3"));
    }
};

QTEST_MAIN(TestOlderDatabase)
#include "tst_olderdatabase.moc"
