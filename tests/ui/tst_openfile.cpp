#include "platform/ui/OpenFile.h"

#include <QtTest>

using namespace telvo;

// A written file that no program opens is said so, with where it lies; the
// desktop's opener would start and say nothing.
class TestOpenFile : public QObject {
    Q_OBJECT
private slots:
    void noProgramIsSaidSo_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::newRow("workbook") << "Result Sheet.xlsx"
                                  << "No program on this computer opens .xlsx files.";
        QTest::newRow("no suffix") << "sheet"
                                   << "No program on this computer opens such files.";
    }
    void noProgramIsSaidSo() {
        QFETCH(QString, name);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("PK");
        f.close();
        // A desktop without its helpers (nothing on the PATH answers for the kind).
        QTemporaryDir emptyBin;
        const QByteArray before = qgetenv("PATH");
        qputenv("PATH", emptyBin.path().toLocal8Bit());
        QString said;
        const bool opened = ui::openWithDesktop(path, &said);
        qputenv("PATH", before);
        QVERIFY(!opened);
        QCOMPARE(said, why);
        const QString message = ui::cannotOpenMessage(path, said);
        QVERIFY(message.startsWith(why));
        QVERIFY(message.contains(QDir::toNativeSeparators(path)));
    }

    void missingFileIsSaidSo() {
        QString said;
        QVERIFY(!ui::openWithDesktop(QStringLiteral("/nonexistent/telvo/x.xlsx"), &said));
        QCOMPARE(said, QStringLiteral("The file is not there."));
    }
};

QTEST_MAIN(TestOpenFile)
#include "tst_openfile.moc"
