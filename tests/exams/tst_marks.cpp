#include "ExamsFixture.h"
#include "exams/MarksSheet.h"
#include "platform/db/DbError.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::exams;
using Fx = telvo::test::ExamsFixture;

namespace {

QStringList names(const QList<SheetRow>& rows) {
    QStringList out;
    for (const SheetRow& r : rows)
        out << r.name;
    return out;
}

QVariantMap marksRow(qint64 semId, qint64 paper) {
    db::SqlQuery q(QStringLiteral("SELECT * FROM MARKSHEET WHERE SEM_ID = :s AND PAPER_ID = :p"));
    q.bind(QStringLiteral(":s"), semId).bind(QStringLiteral(":p"), paper).exec();
    QVariantMap out;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            out.insert(r.fieldName(i).toUpper(), q.value(i));
    }
    return out;
}

qint64 rowCount(const char* where = "1 = 1") {
    return Fx::scalar(QByteArray("SELECT COUNT(*) FROM MARKSHEET WHERE ").append(where).constData())
        .toLongLong();
}

} // namespace

class TestMarks : public QObject {
    Q_OBJECT
private slots:
    void saveWritesTheWeightedMarksAndLimits() {
        Fx fx;
        Fx::save(
            Fx::kHindi,
            {Fx::row(Fx::kAnil, {"50", "10", "40", "0", "60", "20"}, "  good  "), Fx::row(Fx::kBina, {})},
            "  DAY-BOARDERS ");
        const QVariantMap a = marksRow(Fx::kAnil, Fx::kHindi);
        QCOMPARE(a.value("TERM1_MAIN").toLongLong(), 5000);
        QCOMPARE(a.value("TERM1_PREC").toLongLong(), 1000);
        QCOMPARE(a.value("TERM1_CMAIN").toLongLong(), 6000);
        QCOMPARE(a.value("TERM2_CMAIN").toLongLong(), 4000);
        QCOMPARE(a.value("ANNUAL_CMAIN").toLongLong(), 64000);
        QCOMPARE(a.value("FINAL_MAIN").toLongLong(), 57000);
        QCOMPARE(a.value("FINAL_PREC").toLongLong(), 17000);
        QCOMPARE(a.value("FINAL_CMAIN").toLongLong(), 74000);
        QCOMPARE(a.value("RESULT_SUB").toString(), QStringLiteral("PASS"));
        QCOMPARE(a.value("REMARKS").toString(), QStringLiteral("good"));
        QCOMPARE(a.value("ADMIT_TYPE").toString(), QStringLiteral("DAY-BOARDERS"));
        QCOMPARE(a.value("COURSE_ID").toLongLong(), 1);
        QCOMPARE(a.value("SEMESTER_ID").toLongLong(), Fx::kSecA);
        // The paper's limits in all four sets; terms 3 and 4 stay empty.
        for (const char* set : {"TERM1", "TERM2", "ANNUAL", "FINAL"}) {
            const QString s = QLatin1String(set);
            QCOMPARE(a.value(s + "_MAX").toLongLong(), 8000);
            QCOMPARE(a.value(s + "_MIN").toLongLong(), 3300);
            QCOMPARE(a.value(s + "_MAXP").toLongLong(), 2000);
            QCOMPARE(a.value(s + "_MINP").toLongLong(), 0);
        }
        for (const char* c : {"TERM3_MAIN", "TERM3_PREC", "TERM4_MAIN", "TERM4_PREC"})
            QVERIFY2(a.value(QLatin1String(c)).isNull(), c);
        // An empty row is saved with every mark 0 and fails, and so does the enrolment.
        const QVariantMap b = marksRow(Fx::kBina, Fx::kHindi);
        QCOMPARE(b.value("FINAL_CMAIN").toLongLong(), 0);
        QCOMPARE(b.value("RESULT_SUB").toString(), QStringLiteral("FAIL"));
        QCOMPARE(b.value("FINAL_RESULT").toString(), QStringLiteral("FAIL"));
        QCOMPARE(a.value("FINAL_RESULT").toString(), QStringLiteral("PASS"));
    }

    void finalResultCountsEveryPaperOfTheEnrolment() {
        Fx fx;
        // ANIL: grace in English; then grace in Hindi in another save: both rows fail.
        Fx::save(Fx::kEnglish,
                 {Fx::row(Fx::kAnil, {"", "", "", "", "37.5"}), Fx::row(Fx::kBina, {"", "", "", "", "50"})});
        QCOMPARE(marksRow(Fx::kAnil, Fx::kEnglish).value("RESULT_SUB").toString(), QStringLiteral("GRACE"));
        QCOMPARE(marksRow(Fx::kAnil, Fx::kEnglish).value("FINAL_RESULT").toString(), QStringLiteral("PASS"));
        Fx::save(Fx::kHindi,
                 {Fx::row(Fx::kAnil, {"", "", "", "", "40"}), Fx::row(Fx::kBina, {"", "", "", "", "90"})});
        QCOMPARE(marksRow(Fx::kAnil, Fx::kHindi).value("RESULT_SUB").toString(), QStringLiteral("GRACE"));
        QCOMPARE(marksRow(Fx::kAnil, Fx::kEnglish).value("FINAL_RESULT").toString(), QStringLiteral("FAIL"));
        QCOMPARE(marksRow(Fx::kAnil, Fx::kHindi).value("FINAL_RESULT").toString(), QStringLiteral("FAIL"));
        QCOMPARE(marksRow(Fx::kBina, Fx::kEnglish).value("FINAL_RESULT").toString(), QStringLiteral("PASS"));
        // Raising the Hindi marks turns both of ANIL's rows back to PASS.
        Fx::save(Fx::kHindi,
                 {Fx::row(Fx::kAnil, {"", "", "", "", "60"}), Fx::row(Fx::kBina, {"", "", "", "", "90"})});
        QCOMPARE(marksRow(Fx::kAnil, Fx::kEnglish).value("FINAL_RESULT").toString(), QStringLiteral("PASS"));
    }

    void savingAgainReplacesOnlyItsChoice() {
        Fx fx;
        Fx::save(Fx::kEnglish, {Fx::row(Fx::kAnil, {"10"}), Fx::row(Fx::kBina, {"20"})});
        Fx::save(Fx::kHindi, {Fx::row(Fx::kAnil, {"30"})});
        Fx::save(Fx::kEnglish, {Fx::row(Fx::kEsha, {"40"})}, "HOSTELLERS");
        Fx::save(Fx::kEnglish, {Fx::row(Fx::kBina, {"25"})});
        QCOMPARE(rowCount(), 3);
        QVERIFY(marksRow(Fx::kAnil, Fx::kEnglish).isEmpty());
        QCOMPARE(marksRow(Fx::kBina, Fx::kEnglish).value("TERM1_MAIN").toLongLong(), 2500);
        QCOMPARE(marksRow(Fx::kAnil, Fx::kHindi).value("TERM1_MAIN").toLongLong(), 3000);
        QCOMPARE(marksRow(Fx::kEsha, Fx::kEnglish).value("TERM1_MAIN").toLongLong(), 4000);
        QCOMPARE(Fx::scalar("SELECT COUNT(DISTINCT MARKSHEET_ID) FROM MARKSHEET").toLongLong(), 3);
        // An empty sheet deletes the choice's rows and adds none.
        Fx::save(Fx::kEnglish, {});
        QCOMPARE(rowCount("PAPER_ID = 1 AND ADMIT_TYPE = 'DAY-BOARDERS'"), 0);
        QCOMPARE(rowCount(), 2);
    }

    // A save that fails half-way (the second row repeats an enrolment) leaves the stored sheet as it was.
    void aFailedSaveLeavesTheStoredMarks() {
        Fx fx;
        Fx::save(Fx::kEnglish, {Fx::row(Fx::kAnil, {"10"}), Fx::row(Fx::kBina, {"20"})});
        Fx::save(Fx::kHindi, {Fx::row(Fx::kAnil, {"30"})});
        const QVariantMap before = marksRow(Fx::kAnil, Fx::kEnglish);
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, Fx::save(Fx::kEnglish, {Fx::row(Fx::kChand, {"99"}), Fx::row(Fx::kAnil, {"55"}),
                                                 Fx::row(Fx::kAnil, {"66"})}));
        QCOMPARE(rowCount(), 3);
        QCOMPARE(marksRow(Fx::kAnil, Fx::kEnglish), before);
        QCOMPARE(marksRow(Fx::kBina, Fx::kEnglish).value("TERM1_MAIN").toLongLong(), 2000);
        QVERIFY(marksRow(Fx::kChand, Fx::kEnglish).isEmpty());
        // A paper deleted meanwhile: refused before anything changes.
        QVERIFY_THROWS_EXCEPTION(db::DbError, Fx::save(99, {Fx::row(Fx::kAnil, {"1"})}));
        QCOMPARE(rowCount(), 3);
    }

    // The writer holds marks to the bound of a paper's maximum: past it the
    // sheet is refused in the words of marks, nothing written; at it, stored.
    void marksPastTheBoundAreRefused() {
        Fx fx;
        for (const char* past : {"100000000.01", "999999999999999"}) {
            try {
                Fx::save(Fx::kEnglish, {Fx::row(Fx::kAnil, {"10"}), Fx::row(Fx::kBina, {"0", past})});
                QFAIL("marks past the bound saved");
            } catch (const db::DbError& e) {
                QCOMPARE(e.description(),
                         QStringLiteral("Marks can be at most 10,00,00,000.00. Nothing was saved."));
            }
            QCOMPARE(rowCount(), 0);
        }
        Fx::save(Fx::kEnglish, {Fx::row(Fx::kBina, {"0", "100000000"})});
        QCOMPARE(marksRow(Fx::kBina, Fx::kEnglish).value("TERM1_PREC").toLongLong(), 10000000000);
    }

    void loadListsSavedRowsThenStudentsWithoutMarks() {
        Fx fx;
        MarksSheetReader reader(db::Db::main());
        // Nothing saved: the current day-boarders by name, DEV (left) and ESHA (hosteller) not among them.
        QList<SheetRow> rows = reader.load(Fx::choice(Fx::kEnglish));
        QCOMPARE(names(rows), (QStringList{"ANIL", "BINA", "CHAND"}));
        QCOMPARE(rows[0].semId, Fx::kAnil);
        QCOMPARE(rows[0].regNo, QStringLiteral("R-11"));
        QCOMPARE(rows[0].marks, QStringList(6, QString()));

        Fx::save(Fx::kEnglish, {Fx::row(Fx::kChand, {"45.5", "", "12", "", "", "3"}, "ok")});
        // DEV's marks were saved before he left: he stays on the sheet with them.
        Fx::run("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'FRESH' WHERE SEM_ID = 14");
        Fx::save(Fx::kHindi, {Fx::row(Fx::kDev, {"5"})});
        Fx::save(Fx::kEnglish,
                 {Fx::row(Fx::kChand, {"45.5", "", "12", "", "", "3"}, "ok"), Fx::row(Fx::kDev, {"7"})});
        Fx::run("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'TC' WHERE SEM_ID = 14");
        rows = reader.load(Fx::choice(Fx::kEnglish, " day-boarders "));
        QCOMPARE(names(rows), (QStringList{"CHAND", "DEV", "ANIL", "BINA"}));
        QCOMPARE(rows[0].marks, (QStringList{"45.5", "0", "12", "0", "0", "3"}));
        QCOMPARE(rows[0].remark, QStringLiteral("ok"));
        QCOMPARE(rows[1].marks.value(0), QStringLiteral("7"));

        // ESHA's English marks saved under another type: not offered as a new day-boarder.
        Fx::run("UPDATE STUDENT_SEM_DETAILS SET HOSTELAR = 'DAY-BOARDERS' WHERE SEM_ID = 15");
        Fx::save(Fx::kEnglish, {Fx::row(Fx::kEsha, {"40"})}, "HOSTELLERS");
        rows = reader.load(Fx::choice(Fx::kEnglish));
        QVERIFY(!names(rows).contains(QStringLiteral("ESHA")));
        QCOMPARE(names(reader.load(Fx::choice(Fx::kEnglish, "HOSTELLERS"))), QStringList{"ESHA"});

        // A saved row whose enrolment moved to another section is still loaded, so a save keeps it.
        Fx::run("UPDATE STUDENT_SEM_DETAILS SET SEMESTER_ID = 2 WHERE SEM_ID = 13");
        rows = reader.load(Fx::choice(Fx::kEnglish));
        QVERIFY(names(rows).contains(QStringLiteral("CHAND")));
    }
};

QTEST_GUILESS_MAIN(TestMarks)
#include "tst_marks.moc"
