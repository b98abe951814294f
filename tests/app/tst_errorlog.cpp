/*
 * Feeds chosen error numbers to handleError and handleErrorInPlace and checks both results: the
 * message shown to the user and the record appended to catcherr.txt in the data folder. Messages
 * are collected by a scripted guard, and the log is read back from disk as lines. The log is
 * removed before every test and every data row, so the line counts belong to that run alone. The
 * end-program handler throws, which lets a test see a request to end the program.
 */
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"

#include <QtTest>

using namespace telvo;

namespace {
// Reads the log back as lines without their endings. A log that cannot be opened gives an empty
// list, so the callers' line counts fail.
QStringList logLines() {
    QFile f(dataFile(QStringLiteral("catcherr.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString all = QString::fromLocal8Bit(f.readAll());
    // The last record must be closed by CR LF too. If it is not, or the file is empty, this one
    // marker line is returned and shows up in the failed comparison.
    if (!all.endsWith(QStringLiteral("\r\n")))
        return {QStringLiteral("<no CR LF at the end>")};
    QStringList lines = all.split(QStringLiteral("\r\n"));
    // Splitting "a\r\nb\r\n" gives "a", "b" and an empty piece after the final break; that piece
    // is not a line.
    lines.removeLast();
    return lines;
}
} // namespace

class TestErrorLog : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // The temporary folder is shared by all the tests and records are appended, so without the
    // removal a row would also find the lines of the rows before it.
    void init() {
        setDataDir(m_dir.path());
        QFile::remove(dataFile(QStringLiteral("catcherr.txt")));
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    }
    void cleanup() { setEndProgramHandler({}); }

    void reactionByNumber_data() {
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("message"); // "" = no message
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("ends");
        QTest::newRow("no error") << 0 << ""
                                  << "" << false;
        // Shows nothing to the user, yet the test still expects its log record. The later tests
        // use 380 where they want a record without a message.
        QTest::newRow("invalid value") << 380 << ""
                                       << "" << false;
        QTest::newRow("overflow") << 6 << "Please run Data Cleaning Wizard on Server...Or Call me..."
                                  << "Error Prompt=6" << false;
        QTest::newRow("bad index") << 381 << "Please Fill all RED entries"
                                   << "Error Prompt=381" << false;
        // These codes are written in hex but held as signed 32-bit numbers: 0x80004005 is
        // 2147500037, less 4294967296 gives -2147467259. The title here is that number alone,
        // without the "Error Prompt=" prefix.
        QTest::newRow("cannot connect")
            << qint32(0x80004005u) << "SQL Server Does Not Exist or Not Connected. Please Check !!!"
            << "-2147467259" << false;
        QTest::newRow("login refused")
            << qint32(0x80040E4Du) << "SQL Server Does Not Exist or Not Connected. Please Check !!!"
            << "-2147217843" << false;
        QTest::newRow("row insertion") << qint32(0x80040E1Bu) << "Row Insertion Error. Please Check !!!"
                                       << "-2147217893" << false;
        // A number with no wording of its own shows the error's description as the message.
        QTest::newRow("other") << qint32(0x80040E21u) << "the description"
                               << "Error Prompt=-2147217887" << false;
    }
    void reactionByNumber() {
        QFETCH(qint32, number);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(bool, ends);
        ScriptedMessagesGuard msgs;
        bool ended = false;
        try {
            // Number 0 goes in with an empty description and source, so the checks below expect
            // those parts of its record to be empty.
            handleError(AppError{number, number ? QStringLiteral("the description") : QString(),
                                 number ? QStringLiteral("the source") : QString()});
        } catch (const ProgramEnded&) {
            ended = true;
        }
        QCOMPARE(ended, ends);
        if (message.isEmpty()) {
            QVERIFY(msgs->shown.empty());
        } else {
            QCOMPARE(int(msgs->shown.size()), 1);
            QCOMPARE(msgs->shown[0].text, message);
            QCOMPARE(msgs->shown[0].title, title);
            QCOMPARE(msgs->shown[0].icon, MessageService::Icon::Critical);
            QCOMPARE(msgs->shown[0].buttons, MessageService::Buttons::Ok);
        }
        // Every number is logged first, as one two-line record in signed decimal.
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 2);
        // The number may be negative and a hyphen is also the separator, so the sign is matched as
        // part of the number: "-2147217887-the description-" splits after the last digit. Date and
        // time are checked for their shape only, as their values depend on the clock.
        const QRegularExpression re(
            QStringLiteral("^ Error Prompt= (-?\\d+)-(.*)-(\\d\\d-[A-Z][a-z]{2}-\\d{4})-"
                           "(\\d\\d:\\d\\d:\\d\\d [AP]M)-(.*)$"));
        const auto m = re.match(lines[0]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[0]));
        QCOMPARE(m.captured(1), QString::number(number));
        QCOMPARE(m.captured(2), number ? QStringLiteral("the description") : QString());
        QCOMPARE(m.captured(5), number ? QStringLiteral("the source") : QString());
        QCOMPARE(lines[1], QStringLiteral(" ============ "));
    }

    void recordsAppendInOrderAndKeepLineBreaks() {
        ScriptedMessagesGuard msgs;
        handleError(AppError{380, QStringLiteral("first"), QStringLiteral("A")});
        handleError(AppError{380, QStringLiteral("second\r\nline"), QStringLiteral("B")});
        const QStringList lines = logLines();
        // Two lines for the first record and three for the second, whose description holds a line
        // break that is written as it is.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].startsWith(QStringLiteral(" Error Prompt= 380-first-")));
        QVERIFY(lines[0].endsWith(QStringLiteral("-A")));
        QCOMPARE(lines[1], QStringLiteral(" ============ "));
        QVERIFY(lines[2].startsWith(QStringLiteral(" Error Prompt= 380-second")));
        QVERIFY(lines[3].startsWith(QStringLiteral("line-")));
        QVERIFY(lines[3].endsWith(QStringLiteral("-B")));
        QCOMPARE(lines[4], QStringLiteral(" ============ "));
    }

    void unwritableLogStillShowsTheMessage() {
        ScriptedMessagesGuard msgs;
        // A folder in the log's place: the log cannot be written.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("catcherr.txt")));
        // This number is one that shows a message, so the test can tell that failing to write the
        // log does not suppress it.
        handleError(AppError{381, QStringLiteral("x"), QStringLiteral("y")});
        QVERIFY(msgs->sawText(QStringLiteral("Please Fill all RED entries")));
        // The file removal in init does not delete a folder, so this one would stay and block the
        // log of later tests.
        QDir(m_dir.path()).rmdir(QStringLiteral("catcherr.txt"));
    }

    // In-place handling ends the record with the caption passed to it, where handleError puts the
    // error's source. It also shows the error's own description: "insert failed", not the fixed
    // "Row Insertion Error" wording that handleError has for the same number.
    void inPlaceHandlingLogsTheCaption() {
        ScriptedMessagesGuard msgs;
        handleErrorInPlace(
            AppError{qint32(0x80040E1Bu), QStringLiteral("insert failed"), QStringLiteral("src")},
            QStringLiteral("Fee Receipt"));
        handleErrorInPlace(AppError{380, QStringLiteral("refused"), QStringLiteral("src")},
                           QStringLiteral("Fee"));
        // Two errors but one message, since 380 stays silent here as well; both are logged, which
        // makes four lines.
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown[0].text, QStringLiteral("insert failed"));
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].endsWith(QStringLiteral("-Fee Receipt")));
        QVERIFY(lines[2].endsWith(QStringLiteral("-Fee")));
    }
};

QTEST_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
