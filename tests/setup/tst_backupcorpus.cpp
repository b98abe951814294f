// The backup reader's fuzzing corpus (tests/fuzz/backup-corpus) replayed
// through the whole restore of the rows, into a database in memory: each
// file either loads or is refused in words, and nothing else happens (no
// crash, no other failure, no memory a count in the file claims).
#include "platform/db/Db.h"
#include "platform/db/SqlQuery.h"
#include "setup/BackupFile.h"

#include <QDir>
#include <QtTest>

using namespace telvo;

class TestBackupCorpus : public QObject {
    Q_OBJECT
private slots:
    void replayed_data() {
        QTest::addColumn<QString>("path");
        const QDir corpus(qEnvironmentVariable("TELVO_SOURCE_DIR") +
                          QStringLiteral("/tests/fuzz/backup-corpus"));
        QVERIFY2(corpus.exists(), qPrintable(corpus.path()));
        const QStringList kept = corpus.entryList(QDir::Files, QDir::Name);
        QVERIFY(!kept.isEmpty());
        for (const QString& name : kept)
            QTest::newRow(qPrintable(name)) << corpus.filePath(name);
    }
    // The well-made backups of each format load their row; every crafted or
    // damaged one is refused with a reason.
    void replayed() {
        QFETCH(QString, path);
        const bool wellMade = QFileInfo(path).fileName().contains(QLatin1String("-one-row"));
        db::Db d;
        db::ConnectionSettings s;
        s.backend = db::Backend::SQLite;
        s.sqliteFile = QStringLiteral(":memory:");
        d.open(s);
        d.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        d.exec(QStringLiteral("BEGIN"));
        QString refused;
        try {
            setup::loadDatabase(d, path);
        } catch (const setup::BackupRefused& e) {
            refused = e.reason();
            QVERIFY(!refused.isEmpty());
        }
        if (wellMade) {
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
            QCOMPARE(
                db::SqlQuery::scalar(d, QStringLiteral("SELECT FIN_YEAR FROM FIN_YEARS WHERE FIN_YR_ID = 30"))
                    .toString(),
                QStringLiteral("2030-2031"));
        } else {
            QVERIFY2(!refused.isEmpty(), "a crafted or damaged backup was loaded");
        }
        qInfo("%s: %s", QTest::currentDataTag(), refused.isEmpty() ? "loaded" : qPrintable(refused));
        d.exec(QStringLiteral("ROLLBACK"));
    }
};

QTEST_MAIN(TestBackupCorpus)
#include "tst_backupcorpus.moc"
