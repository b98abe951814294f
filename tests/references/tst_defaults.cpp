// The rows that writers name by themselves: the program's own rows stay (a
// master's delete refuses them, a database that lost one gets it back), and a
// constant nothing joins names no row, so every document still saves and no
// row points nowhere. Runs on both backends.
#include "accounts/ChartIds.h"
#include "accounts/ChartOfAccounts.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "hr/HrMasters.h"
#include "hr/muster/MusterStore.h"
#include "masters/AddressMasters.h"
#include "masters/ClassMasters.h"
#include "masters/SingleNameMasters.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Settings.h"
#include "platform/db/References.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SeededDefaults.h"
#include "platform/db/SqlQuery.h"
#include "setup/frmCenterMaster.h"
#include "students/AdmissionForms.h"
#include "students/AdmissionStore.h"
#include "students/ClassUpgrade.h"
#include "transport/Transport.h"

#include <QFile>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

using namespace telvo;
using namespace telvo::test::students;
using Seeded = telvo::db::SeededDefaults::Row;

namespace {

constexpr int kNextSession = 6;
constexpr int kStaff = 5, kStaffGroup = 1;
const QString kMusterFile = QStringLiteral("231_muster_recruitment.sql");
const QString kRefusal = QStringLiteral("Shared Information Must not be Deleted");

// A department with one employee of recruitment type 2 (type 1 is held by
// nobody), and the session the class upgrade moves into.
void seedStaffAndNextYear() {
    run(QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'TEACHER')"));
    run(QStringLiteral("INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) VALUES "
                       "(1, 'TEACHING', 'Teaching')"));
    run(QStringLiteral("INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE) VALUES (1, 'PERMANENT'), "
                       "(2, 'CONTRACT')"));
    run(QStringLiteral(
        "INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (7005, 'Staff')"));
    run(QStringLiteral("INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, "
                       "EMP_GROUP_ID, RECR_ID, LEDGER_ID, CITY_ID, NAME, STATUS) "
                       "VALUES (5, 1, 5, 7005, 1, 1, 2, 9, 30, 'MEERA', 'Yes')"));
    run(QStringLiteral("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES "
                       "(6, '2025-26', '2025-2026')"));
}

void saveMuster() {
    hr::MusterLine line{kStaff, QStringList(30, QString()), QStringList(30, QString())};
    hr::MusterStore(db::Db::main()).save({kFirmA, kStaffGroup, QStringLiteral("November"), 2026}, 30, {line});
}

// Every document kind whose writer names one of the program's own rows (or
// wrote the muster's constant), each saved once; `tag` keeps the names apart.
void saveEveryDocument(const QString& tag) {
    // A provisional admission: city, state, nationality, language, caste, religion.
    const students::SaveResult provisional =
        students::ProvisionalAdmissionStore().save(applicant(QStringLiteral("meena ") + tag), {}, true);
    // A school admission: batch and centre.
    const students::SaveResult school =
        students::AdmissionStore().save(sampleForm(QStringLiteral("gopal ") + tag), true);
    // A college admission: house and area.
    students::AdmissionForm college = sampleForm(QStringLiteral("asha ") + tag);
    college.batchId = db::SeededDefaults::key(Seeded::Batch);
    college.centerId = db::SeededDefaults::key(Seeded::Centre);
    college.areaId.reset();
    college.houseId.reset();
    students::AdmissionStore(students::AdmissionEdition::college_()).save(college, true);
    // A re-admission of the school student, gone with a transfer certificate:
    // area, batch, centre and house.
    for (const char* t : {"STUDENT_MASTER", "STUDENT_SEM_DETAILS"})
        run(QStringLiteral("UPDATE %1 SET STUDENT_STATUS = 'TC' WHERE STUDENT_ID = :s").arg(QLatin1String(t)),
            {{QStringLiteral(":s"), school.studentId}});
    students::ReadmissionStore().readmit(school.studentId, backAgain(QStringLiteral("gopal ") + tag),
                                         chartFor({}), QDate(2025, 4, 1));
    // The class upgrade of the provisional student, whose enrolment names no
    // batch, centre, area or house.
    QCOMPARE(students::ClassUpgrade().run({provisional.semId}, {kNextSession, kSecA2}).upgraded, 1);
    saveMuster();
}

// The rows that point nowhere: the declared references, and the uses a
// delete asks about that name one of the program's own tables.
QStringList pointingNowhere() {
    QStringList out = db::References::brokenReferences(db::Db::main());
    for (const db::Reference& r : db::References::unenforced()) {
        bool seededParent = false;
        for (const auto& e : db::SeededDefaults::all())
            seededParent = seededParent || e.table.compare(r.parent, Qt::CaseInsensitive) == 0;
        if (seededParent && count(r.table, QStringLiteral("%1 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM %2 p "
                                                          "WHERE p.%3 = %4.%1)")
                                               .arg(r.column, r.parent, r.parentColumn, r.table)) > 0)
            out << r.table + QLatin1Char('.') + r.column;
    }
    return out;
}

QString catcherr() {
    QFile f(dataFile(QStringLiteral("catcherr.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

template <class Screen> std::function<ui::MasterScreen*()> screen() {
    return [] { return new Screen; };
}

// A row a document names by itself, and the master screen that deletes it.
// `seeded`: one of the program's own rows (refused); otherwise the
// recruitment type 1 that the muster once named.
struct DefaultCase {
    const char* name;
    std::optional<Seeded> seeded;
    std::function<ui::MasterScreen*()> screen;
};

const std::vector<DefaultCase>& defaultCases() {
    static const std::vector<DefaultCase> cases{
        {"state", Seeded::State, screen<masters::frmStateMaster>()},
        {"city", Seeded::City, screen<masters::frmCityMaster>()},
        {"other city", Seeded::OtherCity, screen<masters::frmCityMaster>()},
        {"nationality", Seeded::Nationality, screen<masters::frmNationalityMaster>()},
        {"language", Seeded::Language, screen<masters::frmLanguageMaster>()},
        {"caste", Seeded::Caste, screen<masters::frmCastMaster>()},
        {"religion", Seeded::Religion, screen<masters::frmReligionMaster>()},
        {"batch", Seeded::Batch, screen<masters::frmBatchMaster>()},
        {"centre", Seeded::Centre, screen<setup::frmCenterMaster>()},
        {"house", Seeded::House, screen<masters::frmHouseMaster>()},
        {"area", Seeded::Area, screen<masters::frmAreaMaster>()},
        {"recruitment type of the muster", std::nullopt, screen<hr::frmRecruitementMaster>()},
    };
    return cases;
}

} // namespace

class TestDefaults : public QObject {
    Q_OBJECT
private slots:
    void init() {
        rights::install([](const QString&, int) { return true; });
    }
    void cleanup() { rights::uninstall(); }

    // Each row deleted through its own master screen, with a muster already
    // saved: the program's own rows are refused with the screen's message and
    // stay; the muster's recruitment type goes. Then every document saves,
    // and nothing points nowhere.
    void deletedDefaultStillLetsEveryDocumentSave_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(defaultCases().size()); ++i)
            QTest::newRow(defaultCases()[size_t(i)].name) << i;
    }
    void deletedDefaultStillLetsEveryDocumentSave() {
        QFETCH(int, index);
        const DefaultCase& c = defaultCases()[size_t(index)];
        test::TestDb t;
        ScriptedMessagesGuard messages;
        seedSchool();
        seedStaffAndNextYear();
        saveMuster();
        const QString table =
            c.seeded ? db::SeededDefaults::entry(*c.seeded).table : QStringLiteral("RECRUITMENT_MASTER");
        const QString key =
            c.seeded ? db::SeededDefaults::entry(*c.seeded).keyColumn : QStringLiteral("RECR_ID");
        const qint64 id = c.seeded ? db::SeededDefaults::key(*c.seeded) : 1;
        const QString where = key + QStringLiteral(" = %1").arg(id);
        {
            std::unique_ptr<ui::MasterScreen> s(c.screen());
            QVERIFY(s->chooseEntry(id));
            QCOMPARE(s->onDelete(), !c.seeded);
            test::screenShot(*s, c.name);
        }
        if (c.seeded) {
            QCOMPARE(count(table, where), 1);
            QVERIFY(messages->last());
            QCOMPARE(messages->last()->text, kRefusal);
            QVERIFY2(catcherr().contains(
                         QStringLiteral("%1 %2 = %3 is the program's own row").arg(table, key).arg(id)),
                     qPrintable(catcherr()));
        } else {
            QCOMPARE(count(table, where), 0);
        }
        saveEveryDocument(QStringLiteral("a"));
        QCOMPARE(pointingNowhere(), QStringList());
        // The muster names no recruitment type.
        QCOMPARE(count(QStringLiteral("HR_MUSTER"), QStringLiteral("RECR_ID <> 0")), 0);
        QCOMPARE(count(QStringLiteral("HR_MUSTER_OT"), QStringLiteral("RECR_ID <> 0")), 0);
    }

    // A database an older version wrote: the program's own rows were deleted
    // while students named them, and the muster's reference (with its rows
    // naming recruitment type 1) is still there. The upgrade brings the rows
    // back and takes the reference away: the old rows point somewhere again,
    // the type can be deleted, and every document saves.
    void olderDatabaseGetsItsDefaultsBack() {
        test::TestDb t;
        ScriptedMessagesGuard messages;
        seedSchool();
        seedStaffAndNextYear();
        students::ProvisionalAdmissionStore().save(applicant(QStringLiteral("old one")), {}, true);
        students::AdmissionStore(students::AdmissionEdition::college_())
            .save(
                [] {
                    students::AdmissionForm f = sampleForm(QStringLiteral("old two"));
                    f.batchId = 1;
                    f.centerId = 1;
                    f.areaId.reset();
                    f.houseId.reset();
                    return f;
                }(),
                true);
        // The muster as the older version saved it (naming type 1), under its reference.
        saveMuster();
        for (const char* table : {"HR_MUSTER", "HR_MUSTER_OT"})
            run(QStringLiteral("UPDATE %1 SET RECR_ID = 1").arg(QLatin1String(table)));
        db::SchemaRunner runner;
        for (const char* table : {"HR_MUSTER", "HR_MUSTER_OT"})
            for (const QString& st : runner.referenceStatements(
                     QStringLiteral("ALTER TABLE %1 ADD FOREIGN KEY (RECR_ID) REFERENCES RECRUITMENT_MASTER "
                                    "(RECR_ID)")
                         .arg(QLatin1String(table))))
                db::Db::main().exec(st);
        run(QStringLiteral("DELETE FROM TELVO_SCHEMA WHERE FILE_NAME = :f"),
            {{QStringLiteral(":f"), kMusterFile}});
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 run(QStringLiteral("DELETE FROM RECRUITMENT_MASTER WHERE RECR_ID = 1")));
        // Every default row gone, though rows still name them.
        for (const auto& e : db::SeededDefaults::all())
            test::TestDb::runWithoutReferences(
                QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(e.table, e.keyColumn),
                {{QStringLiteral(":k"), e.key}});
        QVERIFY(!pointingNowhere().isEmpty());

        QCOMPARE(runner.migrate(), QStringList{kMusterFile});
        for (const auto& e : db::SeededDefaults::all())
            QCOMPARE(value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                               .arg(e.columns[1].first, e.table, e.keyColumn),
                           {{QStringLiteral(":k"), e.key}}),
                     e.columns[1].second);
        QCOMPARE(pointingNowhere(), QStringList());
        // Once back, they stay: a second start makes nothing again.
        QCOMPARE(db::SeededDefaults::restoreMissing(db::Db::main()), 0);

        // The old muster rows still name type 1, which no employee holds: the
        // type's screen deletes it all the same.
        {
            hr::frmRecruitementMaster types;
            QVERIFY(types.chooseEntry(1));
            QVERIFY(types.onDelete());
        }
        QCOMPARE(count(QStringLiteral("RECRUITMENT_MASTER"), QStringLiteral("RECR_ID = 1")), 0);
        saveEveryDocument(QStringLiteral("b"));
        QCOMPARE(pointingNowhere(), QStringList());
    }

    // The monthly vehicle options write the transport fee head (ledger 27)
    // into every row by themselves: the head is the program's own and its
    // delete is refused, used or not, so the options always save.
    void vehicleOptionsKeepTheirFeeHead() {
        test::TestDb t;
        ScriptedMessagesGuard messages;
        seedSchool();
        const students::SaveResult first =
            students::AdmissionStore().save(sampleForm(QStringLiteral("ravi")), true);
        const students::SaveResult second =
            students::AdmissionStore().save(sampleForm(QStringLiteral("mohan")), true);
        const auto options = [](qint64 semId) {
            transport::OptionRow r;
            r.semId = semId;
            r.months = QStringList(12, QStringLiteral("Y"));
            return r;
        };
        for (bool used : {false, true}) {
            if (used)
                transport::saveSectionOptions(db::Db::main(), kSecA1, {options(first.semId)});
            try {
                accounts::Ledgers().remove(accounts::ledger::TransportFee);
                QFAIL("the transport fee head deleted");
            } catch (const db::DbError& e) {
                QCOMPARE(e.description(), QStringLiteral("Shared Information Must not be Deleted"));
            }
        }
        transport::saveSectionOptions(db::Db::main(), kSecA1, {options(first.semId), options(second.semId)});
        QCOMPARE(count(QStringLiteral("STUDENT_BUS"), QStringLiteral("LEDGER_ID = 27")), 2);
        QCOMPARE(pointingNowhere(), QStringList());
    }

    // The schema's statement that takes a reference back leaves the
    // catalogue without it, whatever file added it.
    void takenBackReferenceLeavesTheCatalogue() {
        const auto refs =
            db::References::parse(QStringLiteral("CREATE TABLE P (K INTEGER NOT NULL PRIMARY KEY);\n"
                                                 "CREATE TABLE C (K INTEGER, J INTEGER);\n"
                                                 "ALTER TABLE C ADD FOREIGN KEY (K) REFERENCES P (K);\n"
                                                 "ALTER TABLE C ADD FOREIGN KEY (J) REFERENCES P (K);\n"
                                                 "ALTER TABLE C DROP FOREIGN KEY (K) REFERENCES P (K);\n"));
        QCOMPARE(refs.size(), size_t(1));
        QCOMPARE(refs[0].column, QStringLiteral("J"));
        for (const db::Reference& r : db::References::all())
            QVERIFY2(!(r.parent == QLatin1String("RECRUITMENT_MASTER") &&
                       r.table.startsWith(QLatin1String("HR_MUSTER"))),
                     qPrintable(r.table));
    }
};

QTEST_MAIN(TestDefaults)
#include "tst_defaults.moc"
