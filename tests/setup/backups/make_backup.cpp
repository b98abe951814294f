// Writes the backup fixture of one version of the program: the fee collection
// test school (two firms, their classes and students, July's fee structure)
// with a Devanagari name and five receipts saved through that version's own
// receipt writer, backed up with that version's own backup writer into
// $TELVO_FIXTURE_OUT. make_fixtures.sh drops it into a worktree of the
// version and builds it there against that version's libraries.
#include "CollectionFixture.h"
#include "fees/collection/ReceiptWriter.h"
#include "setup/BackupFile.h"

using namespace telvo;

class MakeBackup : public QObject {
    Q_OBJECT
private slots:
    void make() {
        test::CollectionFixture fx;
        db::SqlQuery::run(QStringLiteral("UPDATE STUDENT_MASTER SET STUDENT_NAME = :n WHERE STUDENT_ID = 2"),
                          {{QStringLiteral(":n"), QStringLiteral("रवि कुमार 'O''Neil'")}});
        for (int i = 0; i < 4; ++i)
            fees::ReceiptWriter().saveNew(
                test::CollectionFixture::julyReceipt(test::CollectionFixture::kSem, 1000 + i, 2050, 1));
        fees::ReceiptWriter().saveNew(
            test::CollectionFixture::julyReceipt(test::CollectionFixture::kSemFirm2, 50000, 0, 0));
        QCOMPARE(db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")).toInt(), 5);
        const QString out = qEnvironmentVariable("TELVO_FIXTURE_OUT");
        QVERIFY(!out.isEmpty());
        setup::dumpDatabase(db::Db::main(), out);
    }
};

QTEST_MAIN(MakeBackup)
#include "tst_makebackup.moc"
