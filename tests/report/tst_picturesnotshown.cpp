// A print whose stored pictures cannot all be shown says which before
// anything goes out: one message names whose pictures they are and on which
// pages, and the clerk goes on without them or stops. The pictures that
// cannot be shown draw nothing; one that decoded on reading and cannot be
// decoded when its page is drawn stops a print rather than let it go out
// without it.
#include "PictureTables.h"
#include "ReportTestUtil.h"
#include "fixtures/PrintPictures.h"
#include "fixtures/TestDb.h"
#include "fuzz/CraftedPictures.h"
#include "platform/core/MessageService.h"
#include "platform/picture/PictureBatch.h"
#include "platform/picture/PictureBox.h"
#include "platform/picture/PictureProcess.h"
#include "platform/report/PicturesNotShown.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportView.h"
#include "platform/report/frmReport.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace telvo;
using namespace telvo::report;
using telvo::test::createPictureTables;
using telvo::test::photoSheet;
using telvo::test::storeLogo;
using telvo::test::storeOf;
using telvo::test::storePhoto;
using telvo::test::storePicture;
using Answer = MessageService::Answer;
using telvo::test::pictures::Crafted;
using telvo::test::pictures::craftedPictures;

namespace {

// A photograph whose file ends halfway: stored, but no picture can be shown of it.
QByteArray cutPhotograph(int seed) {
    const QByteArray whole = test::photographJpeg(seed, QSize(240, 300));
    return whole.left(whole.size() / 2);
}

// Six students, three to a page: the second's photograph is cut short, the
// fourth's bytes are no picture, the sixth has none at all (nothing to tell).
void storeSixStudents() {
    storeLogo(test::picturePng(Qt::darkRed));
    storePhoto(1, test::photographJpeg(1, QSize(240, 300)));
    storePhoto(2, cutPhotograph(2));
    storePhoto(3, test::photographJpeg(3, QSize(240, 300)));
    storePhoto(4, QByteArrayLiteral("a scanner's note, not a picture"));
    storePhoto(5, test::photographJpeg(5, QSize(240, 300)));
}

Report sixStudents(db::Db& db) {
    return photoSheet(db, 6);
}

using test::openReportWindow;

const QString kNamed = QStringLiteral("2 pictures of the report cannot be shown, as they cannot be read:\n"
                                      "STUDENT 2 (page 1)\nSTUDENT 4 (page 2)\n\n");

} // namespace

class TestPicturesNotShown : public QObject {
    Q_OBJECT
private slots:
    // The pictures that cannot be shown are known from the laid-out pages,
    // each named as its layout names its row, and draw nothing; a student
    // with no picture is not among them.
    void namedByTheirRows() {
        test::TestDb t(false);
        createPictureTables(t.db());
        storeSixStudents();
        Report r = sixStudents(t.db());
        const auto doc = r.document();
        QCOMPARE(doc->pageCount(), 2);
        const std::vector<PictureNotShown> missing = picturesNotShown(*doc);
        QCOMPARE(int(missing.size()), 2);
        QCOMPARE(missing[0].whose, QStringLiteral("STUDENT 2"));
        QCOMPARE(missing[0].pages, QList<int>{1});
        QCOMPARE(missing[1].whose, QStringLiteral("STUDENT 4"));
        QCOMPARE(missing[1].pages, QList<int>{2});
        // Two logos and the three photographs that can be shown.
        QCOMPARE(test::picturesIn(*doc), 2 + 3);
    }

    // Before a print, a PDF or the preview goes out, one message names them,
    // and the clerk's answer decides; a print with every picture asks nothing.
    void toldOnceBeforeItGoesOut_data() {
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        for (const auto& [name, output, question] :
             {std::tuple{"print", ReportOutput::Print, "Print the report without them?"},
              std::tuple{"pdf", ReportOutput::Pdf, "Save the report as PDF without them?"},
              std::tuple{"preview", ReportOutput::Preview, "Show the report without them?"}})
            for (const Answer answer : {Answer::Yes, Answer::No})
                QTest::addRow("%s, %s", name, answer == Answer::Yes ? "go on" : "stop")
                    << int(output) << int(answer) << QString::fromLatin1(question);
    }
    void toldOnceBeforeItGoesOut() {
        QFETCH(int, output);
        QFETCH(int, answer);
        QFETCH(QString, question);
        test::TestDb t(false);
        createPictureTables(t.db());
        storeSixStudents();
        Report r = sixStudents(t.db());
        ScriptedMessagesGuard msgs;
        msgs->answers = {Answer(answer)};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        bool wentOut = false;
        switch (ReportOutput(output)) {
        case ReportOutput::Print: {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            wentOut = printTo(r, printer);
            QCOMPARE(QFile::exists(path), wentOut);
            break;
        }
        case ReportOutput::Pdf: {
            ReportView view;
            view.setDocument(r.document());
            wentOut = view.savePdf(path);
            QCOMPARE(QFile::exists(path), wentOut);
            if (wentOut) {
                // Gone on without them once, the clerk is not asked again.
                QVERIFY(view.savePdf(dir.filePath(QStringLiteral("again.pdf"))));
            }
            break;
        }
        case ReportOutput::Preview: {
            QTimer::singleShot(0, [&] {
                if (frmReport* w = openReportWindow()) {
                    wentOut = true;
                    w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
                }
            });
            showReport(r);
            // Stopped, the window never opened: the timer found none.
            QCoreApplication::processEvents();
            break;
        }
        }
        QCOMPARE(wentOut, Answer(answer) == Answer::Yes);
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown[0].text, kNamed + question);
        QCOMPARE(msgs->shown[0].buttons, MessageService::Buttons::YesNo);
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Report..."));

        // With every picture shown, nothing is asked.
        test::TestDb whole(false);
        createPictureTables(whole.db());
        storeLogo(test::picturePng(Qt::darkRed));
        for (int s = 1; s <= 6; ++s)
            storePhoto(s, test::photographJpeg(s, QSize(240, 300)));
        Report fine = sixStudents(whole.db());
        QVERIFY(picturesNotShown(*fine.document()).empty());
        QVERIFY(goOnWithoutPictures(*fine.document(), ReportOutput(output)));
        QCOMPARE(int(msgs->shown.size()), 1);
    }

    // The firm's logo on every page is one picture, told once with its pages;
    // a long list names the first fifteen and counts the rest.
    void oneLinePerPicture() {
        test::TestDb t(false);
        createPictureTables(t.db());
        storeLogo(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
        const int students = 20;
        for (int s = 1; s <= students; ++s)
            storePhoto(s, cutPhotograph(s));
        Report r = photoSheet(t.db(), students);
        const auto doc = r.document();
        QCOMPARE(doc->pageCount(), 7);
        const std::vector<PictureNotShown> missing = picturesNotShown(*doc);
        QCOMPARE(int(missing.size()), 1 + students);
        QCOMPARE(missing[0].whose, QStringLiteral("a picture of LOGO")); // its layout does not say whose
        QCOMPARE(missing[0].pages, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        ScriptedMessagesGuard msgs;
        msgs->answers = {Answer::No};
        QVERIFY(!goOnWithoutPictures(*doc, ReportOutput::Print));
        QCOMPARE(int(msgs->shown.size()), 1);
        const QStringList lines = msgs->shown[0].text.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0),
                 QStringLiteral("21 pictures of the report cannot be shown, as they cannot be read:"));
        QCOMPARE(lines.value(1), QStringLiteral("a picture of LOGO (pages 1-7)"));
        QCOMPARE(lines.value(2), QStringLiteral("STUDENT 1 (page 1)"));
        QCOMPARE(lines.value(15), QStringLiteral("STUDENT 14 (page 5)"));
        QCOMPARE(lines.value(16), QStringLiteral("and 6 more."));
    }

    // Past the bound of the kept pictures a photograph is decoded again when
    // its page is drawn. One that decoded on reading and no longer does then
    // (here its stored bytes were spoilt meanwhile) stops a print or a PDF in
    // words, and the PDF is not written; on screen the page is drawn without
    // it, and the print that follows names it before it goes out.
    void failingOnlyWhenDrawn() {
        test::TestDb t(false);
        createPictureTables(t.db());
        storeLogo(test::picturePng(Qt::darkRed));
        const int students = 40; // 2.7 MB each as printed: twice the bound in all
        for (int s = 1; s <= students; ++s)
            storePhoto(s, test::photographJpeg(s, QSize(720, 960)));
        Report r = photoSheet(t.db(), students);
        const auto doc = r.document();
        QVERIFY(picturesNotShown(*doc).empty());
        db::SqlQuery::run(
            QStringLiteral("UPDATE RPT_PHOTO SET PHOTO = :p WHERE STUDENT_ID = :s"),
            {{QStringLiteral(":p"), cutPhotograph(students)}, {QStringLiteral(":s"), students}});

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        try {
            writePdf(*doc, path);
            QFAIL("went out without a picture it could not decode");
        } catch (const ReportError& e) {
            QCOMPARE(e.message(), QStringLiteral("The pictures of the report cannot be read: the picture of "
                                                 "STUDENT 40 could not be decoded again."));
        }
        QVERIFY(!QFile::exists(path));

        // The preview's drawing of the page goes on without it.
        Report again(ReportLayout::fromXml(QString::fromUtf8(test::kPhotoSheet)));
        again.setRows(test::photoSheetRows(students));
        db::SqlQuery::run(QStringLiteral("UPDATE RPT_PHOTO SET PHOTO = :p WHERE STUDENT_ID = :s"),
                          {{QStringLiteral(":p"), test::photographJpeg(students, QSize(720, 960))},
                           {QStringLiteral(":s"), students}});
        again.setPictures(t.db(), test::photoSheetPictures());
        const auto shown = again.document();
        db::SqlQuery::run(
            QStringLiteral("UPDATE RPT_PHOTO SET PHOTO = :p WHERE STUDENT_ID = :s"),
            {{QStringLiteral(":p"), cutPhotograph(students)}, {QStringLiteral(":s"), students}});
        QImage screen(400, 600, QImage::Format_RGB32);
        for (const Page& page : shown->pages) {
            QPainter p(&screen);
            renderPage(page, p, 48);
        }
        const std::vector<PictureNotShown> missing = picturesNotShown(*shown);
        QCOMPARE(int(missing.size()), 1);
        QCOMPARE(missing[0].whose, QStringLiteral("STUDENT 40"));
        QCOMPARE(missing[0].pages, QList<int>{14});
        ScriptedMessagesGuard msgs;
        msgs->answers = {Answer::Yes};
        ReportView view;
        view.setDocument(shown);
        QVERIFY(view.savePdf(path));
        QCOMPARE(int(msgs->shown.size()), 1);
        QVERIFY(msgs->shown[0].text.contains(QLatin1String("STUDENT 40 (page 14)")));
    }

    // Forty photographs, twice what a print keeps: read several at once and
    // decoded ahead of their pages, each damaged one is still named by its
    // own row and page, whether it falls among the first kept, at the edge
    // of what is kept or past it, and every other one is in the PDF once.
    void namedAmongManyDecodedAtOnce_data() {
        QTest::addColumn<QList<int>>("damaged");
        QTest::newRow("the first") << QList<int>{1};
        QTest::newRow("at the edge of the kept ones") << QList<int>{13, 14, 15, 16};
        QTest::newRow("the last") << QList<int>{40};
        QTest::newRow("every seventh") << QList<int>{7, 14, 21, 28, 35};
    }
    void namedAmongManyDecodedAtOnce() {
        QFETCH(QList<int>, damaged);
        test::TestDb t(false);
        createPictureTables(t.db());
        storeLogo(test::picturePng(Qt::darkRed));
        const int students = 40; // 2.7 MB each as printed
        static QList<QByteArray> photos;
        for (int s = int(photos.size()) + 1; s <= students; ++s)
            photos << test::photographJpeg(s, QSize(720, 960));
        for (int s = 1; s <= students; ++s)
            storePhoto(s, damaged.contains(s) ? photos[s - 1].left(photos[s - 1].size() / 2) : photos[s - 1]);
        Report r = photoSheet(t.db(), students);
        const auto doc = r.document();
        const std::vector<PictureNotShown> missing = picturesNotShown(*doc);
        QCOMPARE(int(missing.size()), int(damaged.size()));
        for (int i = 0; i < int(damaged.size()); ++i) {
            QCOMPARE(missing[size_t(i)].whose, QStringLiteral("STUDENT %1").arg(damaged[i]));
            QCOMPARE(missing[size_t(i)].pages, QList<int>{(damaged[i] - 1) / 3 + 1});
        }
        const QByteArray pdf = r.toPdf();
        QCOMPARE(int(pdf.count("/Subtype /Image")), students - int(damaged.size()) + 1);
        QVERIFY(storeOf(*doc)->keptBytes() <= qint64(kKeptPicturesMB) * 1024 * 1024);

        // Each row shows its own photograph, the pages drawn in turn and then
        // from the last back to the first (each passing over those ahead).
        const QSize room(int(std::ceil(60 / 25.4 * kPictureDpi)), int(std::ceil(80 / 25.4 * kPictureDpi)));
        QHash<QString, QImage> own;
        for (int s = 1; s <= students; ++s)
            if (!damaged.contains(s))
                own.insert(QStringLiteral("STUDENT %1").arg(s),
                           decodeForBox(photos[s - 1], room, BoxFit::KeepShape, nullptr));
        for (const bool back : {false, true})
            for (int p = 0; p < doc->pageCount(); ++p) {
                const Page& page = doc->pages[size_t(back ? doc->pageCount() - 1 - p : p)];
                for (const PageItem* it : test::picturesOn(page))
                    if (it->source == QLatin1String("PHOTO"))
                        QVERIFY2(it->shownImage() == own.value(it->whose), qPrintable(it->whose));
            }
    }

    // Every crafted picture, many copies of it between the photographs of
    // one print read several at once: each copy that cannot be shown is
    // named by its row, every photograph is shown, and what the crafted
    // pictures cost the decoders (failed or decoded, when costly) stays
    // within the print's failure budget and one picture's bound, whatever
    // their kind, as when they are read one after the other.
    void craftedCostTheirBudgetInAPrint_data() {
        QTest::addColumn<QByteArray>("bomb");
        for (const Crafted& c : craftedPictures())
            QTest::newRow(c.name) << c.bytes;
    }
    void craftedCostTheirBudgetInAPrint() {
        QFETCH(QByteArray, bomb);
        // Whether a copy is shown: as the picture decodes on its own.
        const bool shows = !decodeForBox(bomb, QSize(240, 300)).isNull();
        test::TestDb t(false);
        createPictureTables(t.db());
        storeLogo(test::picturePng(Qt::darkRed));
        // Enough copies of a picture that fails only after a whole picture's
        // work to spend the budget half as much again, with the rule undone.
        const int students = 40;
        QList<int> bombs;
        for (int s = 1; s <= students; ++s) {
            const bool isBomb = s % 4 != 0;
            if (isBomb)
                bombs << s;
            storePhoto(s, isBomb ? bomb : test::photographJpeg(s, QSize(240, 300)));
        }
        // What the print's decoders spend in all, its threads' included: the
        // photographs and the logo take a few milliseconds each.
        pictures::resetDecoderUse();
        Report r = photoSheet(t.db(), students);
        const auto doc = r.document();
        const std::vector<PictureNotShown> missing = picturesNotShown(*doc);
        const PictureBatch& batch = storeOf(*doc)->pictureBatch();
        const qint64 cpuMs = pictures::decoderUse().cpuMs;
        std::printf("  %d copies, %d not shown, decoders %lld ms (%lld ms counted, %lld failing)\n",
                    int(bombs.size()), int(missing.size()), cpuMs, batch.spentCpuMs(), batch.failedCpuMs());
        QVERIFY(!batch.givenUp());
        if (!shows) {
            QCOMPARE(int(missing.size()), int(bombs.size()));
            for (int i = 0; i < int(bombs.size()); ++i)
                QCOMPARE(missing[size_t(i)].whose, QStringLiteral("STUDENT %1").arg(bombs[i]));
        }
        // Every photograph is shown; a copy is shown only when it is a
        // picture, and then only while the budget lasts if it is costly.
        for (const PictureNotShown& m : missing)
            QVERIFY2(m.whose.section(QLatin1Char(' '), 1).toInt() % 4 != 0, qPrintable(m.whose));
        QCOMPARE(test::picturesIn(*doc), doc->pageCount() + students - int(missing.size()));
        // One picture's bound of processor time, and the decoders' start.
        QVERIFY2(cpuMs < PictureBatch::kFailureBudgetMs + 2000 + 500, qPrintable(QString::number(cpuMs)));
    }
};

QTEST_MAIN(TestPicturesNotShown)
#include "tst_picturesnotshown.moc"
