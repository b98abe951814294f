// One reference rule for every delete: a row still named elsewhere is kept,
// the rows that belong to a deleted document alone go with it, and a key once
// given is never given again. Runs on both backends.
#include "fixtures/TestDb.h"
#include "hr/EmployeeStore.h"
#include "platform/core/Settings.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/References.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "students/AdmissionStore.h"
#include "students/StudentFixture.h"

#include <QFile>
#include <QtTest>

using namespace telvo;
using namespace telvo::test::students;
using telvo::db::SqlQuery;

namespace {

qint64 scalar(const QString& sql, const QVariantMap& b = {}) {
    return SqlQuery::scalar(sql, b).toLongLong();
}

// Every row that points nowhere, as "TABLE.COLUMN=key".
QStringList orphans() {
    QStringList out;
    for (const db::Orphan& o : db::References::orphans(db::Db::main()))
        out << QStringLiteral("%1.%2=%3").arg(o.reference.table, o.reference.column, o.key.toString());
    return out;
}

void seedStaff() {
    run(QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'TEACHER')"));
    run(QStringLiteral("INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) VALUES "
                       "(1, 'TEACHING', 'Teaching')"));
    run(QStringLiteral(
        "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE) VALUES (1, 'PERMANENT')"));
    run(QStringLiteral(
        "INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (7005, 'Staff')"));
    run(QStringLiteral("INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, "
                       "EMP_GROUP_ID, RECR_ID, LEDGER_ID, CITY_ID, NAME, STATUS) "
                       "VALUES (5, 1, 5, 7005, 1, 1, 1, 9, 30, 'MEERA', 'Yes')"));
}

QString catcherr() {
    QFile f(dataFile(QStringLiteral("catcherr.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestReferences : public QObject {
    Q_OBJECT
private slots:
    // A row naming an enrolment keeps it, on the administrator's enrolment
    // delete and on the admission screen's whole-student delete alike; the
    // refusal names the table, and nothing changes.
    void enrolmentInUseIsKept_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<bool>("wholeStudent");
        const QList<QPair<QString, QString>> uses{
            {"GATE_PASS_S", "INSERT INTO GATE_PASS_S (GATE_PASS_ID_S, SLIP_NO_S, UNIVERSITY_ID, SEM_ID) "
                            "VALUES (1, 1, 1, :sem)"},
            {"NO_DUES", "INSERT INTO NO_DUES (DUE_ID, SEM_ID) VALUES (1, :sem)"},
            {"STUDENT_REQUISITION",
             "INSERT INTO REQUISITION_MASTER (REQ_ID, REQ_NAME) VALUES (1, 'BONAFIDE'); "
             "INSERT INTO STUDENT_REQUISITION (REQUISITION_ID, SEM_ID, REQ_ID) VALUES (1, :sem, 1)"},
            {"MARKSHEET", "INSERT INTO PAPER_MASTER (PAPER_ID) VALUES (1); "
                          "INSERT INTO MARKSHEET (MARKSHEET_ID, PAPER_ID, SEMESTER_ID, SEM_ID, ADMIT_TYPE) "
                          "VALUES (1, 1, 11, :sem, 'DAY-BOARDERS')"},
        };
        for (bool whole : {false, true})
            for (const auto& [table, insert] : uses)
                QTest::newRow(qPrintable(table + (whole ? QStringLiteral(" (student)") : QString())))
                    << table << insert << whole;
    }
    void enrolmentInUseIsKept() {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        QFETCH(bool, wholeStudent);
        test::TestDb t;
        seedSchool();
        const students::SaveResult r = students::AdmissionStore().save(sampleForm(), true);
        for (const QString& st : insert.split(QStringLiteral("; ")))
            run(st, {{QStringLiteral(":sem"), r.semId}});
        try {
            if (wholeStudent)
                students::AdmissionStore().remove(r.studentId, r.semId, r.holder);
            else
                students::AdmissionStore().removeEnrolment(r.studentId, r.semId);
            QFAIL("the delete went through");
        } catch (const db::DbError& e) {
            QVERIFY2(e.description().contains(table), qPrintable(e.description()));
        }
        QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS")), 1);
        QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 1);
        QCOMPARE(count(table), 1);
        QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG")), 1);
        QCOMPARE(orphans(), QStringList());
    }

    // The enrolment's own rows (its bus assignments among them) go with it,
    // nothing points at it afterwards, and the next admission takes a new
    // key: the deleted student's bus is nobody else's.
    void deletedEnrolmentTakesItsOwnRowsAndItsKey() {
        test::TestDb t;
        seedSchool();
        const students::SaveResult r = students::AdmissionStore().save(sampleForm(), true);
        run(QStringLiteral("INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO) VALUES (1, 'RJ14-1')"));
        run(QStringLiteral(
                "INSERT INTO VEHICLE_STUDENT (VS_ID, SEM_ID, VEHICLE_ID_IN, VEHICLE_ID_OUT) VALUES "
                "(1, :s, 1, 1)"),
            {{QStringLiteral(":s"), r.semId}});
        students::AdmissionStore().remove(r.studentId, r.semId, r.holder);
        QCOMPARE(count(QStringLiteral("VEHICLE_STUDENT")), 0);
        QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS")), 0);
        QCOMPARE(orphans(), QStringList());
        const students::SaveResult next =
            students::AdmissionStore().save(sampleForm(QStringLiteral("bina")), true);
        QVERIFY(next.semId > r.semId);
        QVERIFY(next.studentId > r.studentId);
        QCOMPARE(count(QStringLiteral("VEHICLE_STUDENT"), QStringLiteral("SEM_ID = %1").arg(next.semId)), 0);
    }

    // An employee with a library membership or an open loan is kept on both
    // backends alike, the refusal naming the table.
    void employeeInUseIsKept_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::newRow("membership") << "EMPLOYEE_LIB_REG"
                                    << "INSERT INTO EMPLOYEE_LIB_REG (STAFF_LIB_REG_ID, SNO, REG_STATUS) "
                                       "VALUES (1, 5, 'Active')";
        QTest::newRow("loan")
            << "EMPLOYEE_BOOK_ISSUE"
            << "INSERT INTO EMPLOYEE_BOOK_ISSUE (BOOK_ISSUE_ID, SNO, ACCESSION_NO, ISSUE_TYPE, "
               "DATE_ISSUE) VALUES (1, 5, 1, 'Library Books', '2026-07-01')";
        QTest::newRow("requisition")
            << "STAFF_REQUISITION"
            << "INSERT INTO REQUISITION_MASTER (REQ_ID, REQ_NAME) VALUES (1, 'NOC'); "
               "INSERT INTO STAFF_REQUISITION (REQUISITION_ID, SNO, REQ_ID) VALUES "
               "(1, 5, 1)";
        QTest::newRow("nothing") << QString() << QString();
    }
    void employeeInUseIsKept() {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        test::TestDb t;
        seedSchool();
        seedStaff();
        if (!insert.isEmpty())
            for (const QString& st : insert.split(QStringLiteral("; ")))
                run(st);
        bool refused = false;
        try {
            hr::EmployeeStore().remove(5);
        } catch (const db::DbError& e) {
            refused = true;
            QVERIFY2(e.description().contains(table), qPrintable(e.description()));
        }
        QCOMPARE(refused, !table.isEmpty());
        QCOMPARE(count(QStringLiteral("EMPLOYEE_MASTER")), table.isEmpty() ? 0 : 1);
        QCOMPARE(orphans(), QStringList());
    }

    // A vehicle named by an enrolment's assignment is kept; the highest
    // vehicle deleted, the next one takes a new key, so no assignment moves
    // onto it.
    void vehicleInUseIsKeptAndItsKeyRetired() {
        test::TestDb t;
        seedSchool();
        const students::SaveResult r = students::AdmissionStore().save(sampleForm(), true);
        qint64 used = 0, spare = 0;
        {
            db::Transaction tx(db::Db::main());
            used = db::KeyAllocator::next(QStringLiteral("VEHICLE_MASTER"), QStringLiteral("VEHICLE_ID"));
            spare = db::KeyAllocator::next(QStringLiteral("VEHICLE_MASTER"), QStringLiteral("VEHICLE_ID"));
            tx.commit();
        }
        run(QStringLiteral("INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO) VALUES (:a, 'RJ14-1'), "
                           "(:b, 'RJ14-2')"),
            {{QStringLiteral(":a"), used}, {QStringLiteral(":b"), spare}});
        run(QStringLiteral("INSERT INTO VEHICLE_STUDENT (VS_ID, SEM_ID, VEHICLE_ID_IN) VALUES (1, :s, :v)"),
            {{QStringLiteral(":s"), r.semId}, {QStringLiteral(":v"), used}});
        QCOMPARE(db::References::usedBy(db::Db::main(), QStringLiteral("VEHICLE_MASTER"),
                                        QStringLiteral("VEHICLE_ID"), used),
                 QStringLiteral("VEHICLE_STUDENT"));
        // The database itself refuses it too, on both backends.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 run(QStringLiteral("DELETE FROM VEHICLE_MASTER WHERE VEHICLE_ID = :v"),
                                     {{QStringLiteral(":v"), used}}));
        run(QStringLiteral("DELETE FROM VEHICLE_MASTER WHERE VEHICLE_ID = :v"),
            {{QStringLiteral(":v"), spare}});
        db::Transaction tx(db::Db::main());
        QVERIFY(db::KeyAllocator::next(QStringLiteral("VEHICLE_MASTER"), QStringLiteral("VEHICLE_ID")) >
                spare);
    }

    // Uses the database does not enforce (older rows may hold 0 there) are
    // still asked on delete: a caste, language, session, section, employee,
    // supplier or checklist entry named by a row is reported in use, while
    // a value pointing nowhere is no orphan of the start-up check.
    void unenforcedUsesAreAskedOnDelete_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("column");
        QTest::newRow("caste") << "CAST_MASTER"
                               << "CAST_ID"
                               << "STUDENT_MASTER"
                               << "CAST_ID";
        QTest::newRow("language") << "LANGUAGE_MASTER"
                                  << "LANGUAGE_ID"
                                  << "STUDENT_MASTER"
                                  << "LANGUAGE_ID";
        QTest::newRow("session") << "SESSION_MASTER"
                                 << "SESSION_ID"
                                 << "STUDENT_SEM_DETAILS"
                                 << "SESSION_ID";
        QTest::newRow("section") << "SEMESTER_MASTER"
                                 << "SEMESTER_ID"
                                 << "COURSE_FEE_MONTHLY"
                                 << "SEMESTER_ID";
        QTest::newRow("staff slip") << "EMPLOYEE_MASTER"
                                    << "SNO"
                                    << "GATE_PASS"
                                    << "SNO";
        QTest::newRow("book bill") << "VENDOR_MASTER"
                                   << "VENDOR_ID"
                                   << "BOOK_BILL_MASTER"
                                   << "VENDER_ID";
        QTest::newRow("checklist") << "CHECKLIST"
                                   << "CLST_ID"
                                   << "STUDENT_DOCS"
                                   << "CLST_ID";
    }
    void unenforcedUsesAreAskedOnDelete() {
        QFETCH(QString, parent);
        QFETCH(QString, key);
        QFETCH(QString, user);
        QFETCH(QString, column);
        test::TestDb t;
        QStringList users;
        for (const db::Reference& r : db::References::to(parent, key))
            users << r.table + QLatin1Char('.') + r.column;
        QVERIFY2(users.contains(user + QLatin1Char('.') + column), qPrintable(users.join(QLatin1Char(' '))));
        for (const db::Reference& r : db::References::all())
            QVERIFY(!(r.table == user && r.column == column && r.parent == parent));
    }

    // Every key series: a key given (its row then deleted, or never written)
    // is not given again, and a key is always above every key present.
    void noKeyIsGivenTwice() {
        test::TestDb t;
        const QStringList series = db::KeyAllocator::series(db::Db::main());
        QVERIFY(series.contains(QStringLiteral("STUDENT_SEM_DETAILS.SEM_ID")));
        QVERIFY(series.contains(QStringLiteral("EMPLOYEE_MASTER.SNO")));
        QVERIFY(series.contains(QStringLiteral("VEHICLE_MASTER.VEHICLE_ID")));
        QVERIFY(series.contains(QStringLiteral("ITEM_MASTER.ITEM_ID")));
        for (const QString& s : series) {
            const QString table = s.section(QLatin1Char('.'), 0, 0), column = s.section(QLatin1Char('.'), 1);
            qint64 first = 0;
            {
                db::Transaction tx(db::Db::main());
                first = db::KeyAllocator::next(table, column);
                tx.commit();
            }
            QVERIFY2(first >
                         scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(column, table)) - 1,
                     qPrintable(s));
            db::Transaction tx(db::Db::main());
            const QList<qint64> more = db::KeyAllocator::next(db::Db::main(), table, column, 2);
            QVERIFY2(more.size() == 2 && more[0] > first && more[1] > more[0], qPrintable(s));
        }
    }

    // A database an older version wrote may hold rows pointing nowhere: the
    // start-up check writes each to catcherr.txt with its table and key and
    // leaves it as it is.
    void startUpCheckReportsOrphansAndKeepsThem() {
        test::TestDb t;
        seedSchool();
        test::TestDb::runWithoutReferences(QStringLiteral(
            "INSERT INTO VEHICLE_STUDENT (VS_ID, SEM_ID, VEHICLE_ID_IN) VALUES (7, 4242, NULL)"));
        QCOMPARE(db::References::reportOrphans(db::Db::main()), 1);
        QVERIFY2(catcherr().contains(
                     QStringLiteral("VEHICLE_STUDENT.SEM_ID = 4242 has no STUDENT_SEM_DETAILS row")),
                 qPrintable(catcherr()));
        QCOMPARE(count(QStringLiteral("VEHICLE_STUDENT"), QStringLiteral("VS_ID = 7")), 1);
        test::TestDb::runWithoutReferences(QStringLiteral("DELETE FROM VEHICLE_STUDENT WHERE VS_ID = 7"));
    }

    // The catalogue is read from the schema: every reference names a table
    // and column that exist, on both backends.
    void catalogueMatchesTheSchema() {
        test::TestDb t;
        QVERIFY(db::References::all().size() > 60);
        for (const db::Reference& r : db::References::all()) {
            SqlQuery q(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(r.column, r.table));
            q.exec();
            SqlQuery p(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(r.parentColumn, r.parent));
            p.exec();
        }
        const auto enrolment =
            db::References::to(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"));
        QStringList tables;
        for (const db::Reference& r : enrolment)
            tables << r.table;
        for (const char* t : {"GATE_PASS_S", "NO_DUES", "STUDENT_REQUISITION", "MARKSHEET", "VEHICLE_STUDENT",
                              "STUDENT_MARKS", "STUDENT_FEES"})
            QVERIFY2(tables.contains(QLatin1String(t)), t);
    }
};

QTEST_MAIN(TestReferences)
#include "tst_references.moc"
