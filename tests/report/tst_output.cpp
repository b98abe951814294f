/*
 * Follows reports from a database query to their outputs: texts, PDF files, the report window and
 * the printer. Most cases use one student layout and one small table, and compare the printed
 * texts in order, so a change to the sample rows changes the expected lists as well. The report
 * window is modal, so a test that opens one first queues a timer that inspects and closes it from
 * inside the window's event loop. Printing is tested through a PDF printer and on machines without
 * a default printer, so no paper is used.
 */
#include "ReportTestUtil.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/PagePreview.h"
#include "platform/report/Report.h"
#include "platform/report/ReportView.h"
#include "platform/report/frmReport.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using namespace telvo::report;
using telvo::test::inOrder;

namespace {

// A student list as a criteria screen would print it: title set by the caller,
// column headings, one line per student with the Hindi name, and a total.
const char* const kStudents = R"(
<report title="Student List">
  <page size="A4" margins="10"/>
  <reportheader height="10"><textobject name="txtTitle" x="0" y="0" w="190" h="8" align="center" bold="true" size="12"/></reportheader>
  <pageheader height="7">
    <text x="0" y="0" w="60" h="6">Name</text>
    <text x="60" y="0" w="60" h="6">Hindi Name</text>
    <text x="120" y="0" w="30" h="6">Admitted</text>
    <text x="150" y="0" w="40" h="6" align="right">Fee</text>
  </pageheader>
  <detail height="7">
    <field column="Student_Name" x="0" y="0" w="60" h="7"/>
    <field column="STUDENT_NAME_HINDI" font="Noto Sans Devanagari" x="60" y="0" w="60" h="7"/>
    <field column="form_date" format="date" x="120" y="0" w="30" h="7"/>
    <field column="FEE" format="money" x="150" y="0" w="40" h="7" align="right"/>
  </detail>
  <reportfooter height="8">
    <count x="0" y="1" w="60" h="6" prefix="Students: "/>
    <sum column="FEE" format="money" x="150" y="1" w="40" h="6" align="right"/>
  </reportfooter>
</report>)";

// Used both to fill the table and to check the print, so the two sides are the same characters.
const QString kHindi = QStringLiteral("राम कुमार शर्मा");

// expandTypes replaces the words in braces with the column types of the database in use. PHOTO1 is
// left null by the inserts.
void createStudents(db::Db& db) {
    db.exec(db.dialect().expandTypes(QStringLiteral(
        "CREATE TABLE RPT_STUDENT (STUDENT_ID INTEGER PRIMARY KEY, STUDENT_NAME VARCHAR(60), "
        "STUDENT_NAME_HINDI "
        "VARCHAR(60), COURSE_NAME VARCHAR(20), FORM_DATE {DATE}, FEE {MONEY}, PHOTO1 {BLOB})")));
    struct S {
        int id;
        QString name, hindi, cls;
        QDate date;
        qint64 fee;
    };
    // Two students are in class V, with fees of 123450 + 5 = 123455 paise, so their total prints
    // as 1234.55. The third is there to be left out by the query, and the quote in O'NEIL has to
    // pass through the bound value intact.
    const std::vector<S> rows{
        {1, QStringLiteral("RAM KUMAR SHARMA"), kHindi, QStringLiteral("V"), QDate(2024, 8, 5), 123450},
        {2, QStringLiteral("O'NEIL"), QStringLiteral("ओ नील"), QStringLiteral("V"), QDate(2024, 7, 1), 5},
        {3, QStringLiteral("OTHER CLASS"), QString(), QStringLiteral("VI"), QDate(2024, 7, 2), 100}};
    for (const S& s : rows)
        db::SqlQuery::run(
            db,
            QStringLiteral("INSERT INTO RPT_STUDENT (STUDENT_ID, STUDENT_NAME, STUDENT_NAME_HINDI, "
                           "COURSE_NAME, FORM_DATE, FEE) VALUES (:i, :n, :h, :c, :d, :f)"),
            {{QStringLiteral(":i"), s.id},
             {QStringLiteral(":n"), s.name},
             {QStringLiteral(":h"), s.hindi},
             {QStringLiteral(":c"), s.cls},
             {QStringLiteral(":d"), s.date},
             {QStringLiteral(":f"), QVariant::fromValue<qlonglong>(s.fee)}});
}

// UPPER on both sides lets "v" find class V. ORDER BY fixes the order of the rows, which the tests
// rely on when they compare whole lists of texts.
const QString kSelect =
    QStringLiteral("SELECT STUDENT_NAME, STUDENT_NAME_HINDI, FORM_DATE, FEE FROM RPT_STUDENT "
                   "WHERE UPPER(COURSE_NAME) = UPPER(:cls) ORDER BY STUDENT_ID");

using test::openReportWindow;

// topLevelWidgets also lists hidden windows, so a closed window still counts until it has been
// deleted.
int reportWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmReport*>(w))
            ++n;
    return n;
}

} // namespace

class TestOutput : public QObject {
    Q_OBJECT
private slots:
    // The query's bound parameter picks the class; columns are found whatever
    // case the server gives their names; the Hindi line is printed with the
    // Devanagari font embedded in the PDF.
    void queryToPdfWithDevanagari() {
        test::TestDb t(false);
        createStudents(t.db());
        Report r(ReportLayout::fromXml(QString::fromUtf8(kStudents)));
        r.setQuery(t.db(), kSelect, {{QStringLiteral(":cls"), QStringLiteral("v")}});
        r.setText(QStringLiteral("txtTitle"), QStringLiteral("STUDENTS OF CLASS V"));
        const auto doc = r.document();
        QCOMPARE(doc->pageCount(), 1);
        // The order is that of the bands: title, column headings, two lines of four fields, then
        // the count and the total.
        QCOMPARE(doc->texts(),
                 (QStringList{"STUDENTS OF CLASS V", "Name", "Hindi Name", "Admitted", "Fee",
                              "RAM KUMAR SHARMA", kHindi, "05-Aug-2024", "1234.50", "O'NEIL",
                              QStringLiteral("ओ नील"), "01-Jul-2024", "0.05", "Students: 2", "1234.55"}));
        QCOMPARE(doc->pages[0].find(kHindi)->font.family, QStringLiteral("Noto Sans Devanagari"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("students.pdf"));
        r.writePdf(path);
        test::keepForEye(r, QStringLiteral("students"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QCOMPARE(test::pdfPageCount(pdf), 1);
        // A subset font in a PDF has six capitals and a plus sign before its name, and FontFile2
        // points to embedded TrueType data. [^>]* keeps the match within one font descriptor, so
        // another font's data cannot satisfy it. fromLatin1 turns each byte into one character,
        // which lets the pattern run over binary data.
        static const QRegularExpression embedded(
            QStringLiteral("/FontName\\s*/[A-Z]{6}\\+NotoSansDevanagari[-\\w]*[^>]*/FontFile2"));
        QVERIFY(embedded.match(QString::fromLatin1(pdf)).hasMatch());
    }

    // No rows: the window still shows the title, the headings and a zero total.
    void emptyResultKeepsHeadings() {
        test::TestDb t(false);
        createStudents(t.db());
        Report r(ReportLayout::fromXml(QString::fromUtf8(kStudents)));
        r.setQuery(t.db(), kSelect, {{QStringLiteral(":cls"), QStringLiteral("XII")}});
        r.setText(QStringLiteral("txtTitle"), QStringLiteral("STUDENTS OF CLASS XII"));
        QCOMPARE(r.rows().rowCount(), 0);
        const auto doc = r.document();
        QCOMPARE(doc->pageCount(), 1);
        // The count and the sum over no rows print as 0 and 0.00 and are not left blank.
        QCOMPARE(doc->texts(), (QStringList{"STUDENTS OF CLASS XII", "Name", "Hindi Name", "Admitted", "Fee",
                                            "Students: 0", "0.00"}));
        QCOMPARE(test::pdfPageCount(r.toPdf()), 1);
    }

    // A failing query, or a layout naming a column the rows lack, raises to the
    // caller before any window appears and leaves no busy pointer behind.
    void faultsRaiseBeforeAnythingIsShown() {
        test::TestDb t(false);
        createStudents(t.db());
        const int before = reportWindows();
        Report bad(ReportLayout::fromXml(QString::fromUtf8(kStudents)));
        // The query runs inside setQuery, so a bad table name is reported there, before the report
        // is shown.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 bad.setQuery(t.db(), QStringLiteral("SELECT * FROM NO_SUCH_TABLE")));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        Report missing(ReportLayout::fromXml(QString::fromUtf8(kStudents)));
        // This query itself succeeds; the fault appears when showReport lays the document out.
        // STUDENT_NAME_HINDI is the first column in the layout that the rows lack.
        missing.setQuery(t.db(), QStringLiteral("SELECT STUDENT_NAME FROM RPT_STUDENT"));
        try {
            showReport(missing);
            QFAIL("a report with a missing column was shown");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QLatin1String("STUDENT_NAME_HINDI")), qPrintable(e.message()));
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(reportWindows(), before);
    }

    // Each report opens a fresh, maximised window at 100 per cent showing only
    // its own rows; closing it removes the window.
    void reportWindowIsFreshEachTime() {
        test::TestDb t(false);
        createStudents(t.db());
        QStringList seen;
        for (const QString& cls : {QStringLiteral("V"), QStringLiteral("VI")}) {
            Report r(ReportLayout::fromXml(QString::fromUtf8(kStudents)));
            r.setQuery(t.db(), kSelect, {{QStringLiteral(":cls"), cls}});
            bool checked = false;
            // Queued before showReport, which does not return until the window is closed; the
            // timer fires in the window's own event loop. A failed QVERIFY in here leaves only the
            // lambda, so checked tells the test below whether the inspection ran to its end.
            QTimer::singleShot(0, [&] {
                frmReport* w = openReportWindow();
                QVERIFY(w);
                QCOMPARE(w->windowTitle(), QStringLiteral("Report..."));
                QVERIFY(w->isModal());
                QVERIFY(w->windowState() & Qt::WindowMaximized);
                QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->text(),
                         QStringLiteral("    &Print"));
                QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->text(),
                         QStringLiteral("     &Close"));
                QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdPdf")));
                auto* viewer = w->findChild<ReportView*>(QStringLiteral("CRViewer1"));
                QVERIFY(viewer);
                QCOMPARE(viewer->zoom(), 100.0);
                QCOMPARE(viewer->preview()->zoomFactor(), 1.0);
                // The pattern keeps texts made of capitals, quotes and blanks, which are the
                // student names here; headings, dates, amounts and Hindi names drop out.
                seen << viewer->document()->texts().filter(QRegularExpression(QStringLiteral("^[A-Z' ]+$")));
                checked = true;
                w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            });
            showReport(r);
            QVERIFY(checked);
            // The closed window is deleted through a posted event, and no event loop is running
            // here to deliver it, so it is sent by hand before counting.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(reportWindows(), 0);
        }
        // The first window shows the two students of class V and the second the one of class VI;
        // rows carried over from the first would appear twice.
        QCOMPARE(seen, (QStringList{"RAM KUMAR SHARMA", "O'NEIL", "OTHER CLASS"}));
    }

    // Printing takes the layout's page size and orientation to the printer.
    void printingKeepsPageLayout() {
        Report r(ReportLayout::fromXml(QStringLiteral(
            R"(<report><page size="Legal" orientation="landscape" margins="5"/><detail height="100"><field column="N" x="0" y="0" w="50" h="10"/></detail></report>)")));
        QList<QVariantMap> rows;
        for (int i = 0; i < 5; ++i)
            rows << QVariantMap{{QStringLiteral("N"), i}};
        r.setRows(rows);
        QTemporaryDir dir;
        // With an output file and the PDF format set, QPrinter needs no real printer, and the
        // result can be read back.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        QVERIFY(printTo(r, printer));
        QFile f(printer.outputFileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QCOMPARE(test::pdfPageCount(pdf), r.document()->pageCount());
        // Margins of 5 leave 206 mm of the height, so five records go two, two and one.
        QCOMPARE(r.document()->pageCount(), 3); // two records of 100 mm on a page 216 mm high
        // PDF page sizes are in points, 72 to the inch, so the 8.5 inches of the short side make
        // 612. The pattern takes the whole part of each number and passes over decimals.
        static const QRegularExpression media(QStringLiteral("/MediaBox \\[0 0 (\\d+)[.\\d]* (\\d+)"));
        const auto m = media.match(QString::fromLatin1(pdf));
        QVERIFY(m.hasMatch());
        QCOMPARE(m.captured(1).toInt(), 1008); // 14 inches across
        QCOMPARE(m.captured(2).toInt(), 612);
    }

    // Without a printer the user is told, and nothing is reported as printed.
    void printDirectWithoutPrinter() {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a default printer");
        // The guard takes the place of the message box, so the test does not wait for a click and
        // can read what was shown.
        ScriptedMessagesGuard msgs;
        Report r(ReportLayout::fromXml(QStringLiteral(R"(<report><detail height="5"/></report>)")));
        QVERIFY(printDirect(r) == PrintOutcome::NotPrinted);
        QCOMPARE(int(msgs->shown.size()), 1);
        QVERIFY(msgs->shown[0].text.contains(QLatin1String("printer")));
    }

    // When the program asks for it, a direct print without a printer shows the
    // report window instead (where it can be saved as PDF), after one plain
    // message that it is saved and shown.
    void printDirectWithoutPrinterShowsTheReport() {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a default printer");
        ScriptedMessagesGuard msgs;
        setShowWhenNoPrinter(true);
        Report r(ReportLayout::fromXml(QStringLiteral(
            R"(<report><reportheader height="8"><text x="0" y="0" w="60" h="6">ORDER SLIP</text></reportheader></report>)")));
        QStringList shown;
        // printDirect opens the modal window itself, so the closing click has to be queued
        // beforehand. If no window appears, shown stays empty and the check for ORDER SLIP fails.
        QTimer::singleShot(0, [&] {
            if (frmReport* w = openReportWindow()) {
                shown = w->findChild<ReportView*>(QStringLiteral("CRViewer1"))->document()->texts();
                QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdPdf")));
                w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            }
        });
        const PrintOutcome outcome = printDirect(r);
        // The switch is process-wide, so it is put back before the checks, where a failure would
        // leave the slot early.
        setShowWhenNoPrinter(false);
        QVERIFY(outcome == PrintOutcome::Shown);
        QVERIFY(shown.contains(QStringLiteral("ORDER SLIP")));
        QCOMPARE(int(msgs->shown.size()), 1);
        QVERIFY(msgs->shown[0].text.contains(QLatin1String("saved as PDF")));
        QVERIFY(msgs->shown[0].icon == MessageService::Icon::Information);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(reportWindows(), 0);
    }

    // A file that cannot be written is an error, not a silent success, and leaves nothing behind.
    void unwritablePdfRaises() {
        QTemporaryDir dir;
        Report r(ReportLayout::fromXml(QStringLiteral(R"(<report><detail height="5"/></report>)")));
        // The folders on this path do not exist, and writePdf must report that instead of
        // returning as if the file were written.
        const QString path = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
        QVERIFY_THROWS_EXCEPTION(ReportError, r.writePdf(path));
        QVERIFY(!QFile::exists(path));
    }
};

// These tests open widgets, so they need the QApplication that QTEST_MAIN creates when Qt Widgets
// is in the build.
QTEST_MAIN(TestOutput)
#include "tst_output.moc"
