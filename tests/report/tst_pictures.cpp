// The pictures of a print: read apart from its rows once per key, decoded
// once for the whole print (every page, line and layout pass), kept no larger
// than they are printed, and never fetched above the picture file limit.
#include "PictureTables.h"
#include "ReportTestUtil.h"
#include "fixtures/PrintPictures.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/SqlQuery.h"
#include "platform/picture/PictureBatch.h"
#include "platform/picture/PictureFiles.h"
#include "platform/picture/PictureProcess.h"
#include "platform/report/PicturesNotShown.h"
#include "platform/report/Report.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace telvo;
using namespace telvo::report;
using telvo::test::createPictureTables;
using telvo::test::storePicture;

namespace {

// A decoder program of the test's own making, in `dir`: run or not.
QString decoderScript(const QTemporaryDir& dir, const QByteArray& body, bool executable) {
    const QString path = dir.filePath(QStringLiteral("decoder"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(body);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                     (executable ? QFileDevice::ExeOwner : QFileDevice::Permissions()));
    return path;
}

// A register of students' lines under the firm's logo on every page, each
// student's photograph in the heading of the student's lines (repeated on
// every page they run on).
const char* const kRegister = R"(
<report>
  <page size="A5" margins="10"/>
  <pageheader height="20">
    <image column="LOGO" x="0" y="0" w="20" h="18"/>
    <text x="25" y="5" w="80" h="8" bold="true">REGISTER</text>
  </pageheader>
  <group column="STUDENT_ID" order="none" repeatheader="true">
    <header height="30">
      <image column="PHOTO" x="0" y="0" w="22" h="28" border="0.2"/>
      <field column="STUDENT_NAME" x="25" y="0" w="80" h="6"/>
    </header>
  </group>
  <detail height="6">
    <field column="LINE" x="25" y="0" w="80" h="6"/>
  </detail>
</report>)";

// `students` students of firm 1 with `lines` lines each, as a print's rows:
// the keys of the pictures, no picture.
QList<QVariantMap> registerRows(int students, int lines) {
    QList<QVariantMap> rows;
    for (int s = 1; s <= students; ++s)
        for (int l = 1; l <= lines; ++l)
            rows << QVariantMap{{QStringLiteral("FIRM_ID"), 1},
                                {QStringLiteral("STUDENT_ID"), s},
                                {QStringLiteral("STUDENT_NAME"), QStringLiteral("STUDENT %1").arg(s)},
                                {QStringLiteral("LINE"), QStringLiteral("LINE %1 OF %2").arg(l).arg(s)}};
    return rows;
}

QList<PictureQuery> registerPictures(PictureLength photoLength = PictureLength::Whole) {
    return {pictureByKey(QStringLiteral("LOGO"), QStringLiteral("RPT_FIRM"), QStringLiteral("FIRM_ID"),
                         QStringLiteral("LOGO")),
            pictureByKey(QStringLiteral("PHOTO"), QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"),
                         QStringLiteral("PHOTO"),
                         photoLength == PictureLength::Stored ? QStringLiteral("PHOTO_LEN") : QString())};
}

// The threads this program runs now.
int threadsNow() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

// This thread's decoder, started by a picture of its own, as the program's
// has one after the first picture it shows: its process.
pid_t warmDecoder() {
    const QImage warm = decodePicture(test::photographJpeg(0, QSize(120, 160)));
    return warm.isNull() ? -1 : pictures::decoderProcessId();
}

// What a print started beside this thread's decoder: decoder processes, and
// threads (the most running at once beside those before it, looked at once
// its pictures are read, once laid out and once drawn; the store's threads
// live as long as the print).
struct PrintStarted {
    int decoders = 0;
    int threads = 0;
};

// The decoded pictures behind the images of one source column.
QSet<qint64> decodedOf(const Document& doc, const QString& source) {
    QSet<qint64> out;
    for (const Page& p : doc.pages)
        for (const PageItem* it : test::picturesOn(p))
            if (it->source.compare(source, Qt::CaseInsensitive) == 0)
                out.insert(it->shownImage().cacheKey());
    return out;
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

    // The firm's logo, and `students` students' photographs.
    static void storeLogoAndPhotos(int students) {
        const QByteArray logo = test::photographJpeg(100, QSize(200, 200));
        storePicture(QStringLiteral("RPT_FIRM"), QStringLiteral("FIRM_ID"), 1, QStringLiteral("LOGO"), logo,
                     int(logo.size()));
        for (int s = 1; s <= students; ++s) {
            const QByteArray photo = test::photographJpeg(s, QSize(360, 480));
            storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), s,
                         QStringLiteral("PHOTO"), photo, int(photo.size()));
        }
    }

    // Prints `xml` of `rows` with the photo sheet's pictures to PDF, `images`
    // pictures in it, and says what the print started beside the program's
    // own thread and decoder.
    static PrintStarted printWatched(test::TestDb& t, const char* xml, const QList<QVariantMap>& rows,
                                     int images) {
        PrintStarted started;
        const int before = threadsNow();
        pictures::resetDecoderUse();
        {
            Report r(ReportLayout::fromXml(QString::fromUtf8(xml)));
            r.setRows(rows);
            r.setPictures(t.db(), test::photoSheetPictures());
            started.threads = std::max(started.threads, threadsNow() - before);
            r.document();
            started.threads = std::max(started.threads, threadsNow() - before);
            const QByteArray pdf = r.toPdf();
            started.threads = std::max(started.threads, threadsNow() - before);
            [&] { QCOMPARE(int(pdf.count("/Subtype /Image")), images); }();
        }
        // The threads' decoders count once their threads have ended, with the print.
        started.decoders = pictures::decoderUse().started;
        return started;
    }

private slots:
    // The logo is read once for the print and each photograph once for its
    // student, however many lines and pages show them; every page shows the
    // one decoded logo, and a new layout (a changed text) decodes nothing again.
    void readAndDecodedOncePerPicture() {
        test::TestDb t(false);
        createPictureTables(t.db());
        const QByteArray logo = test::picturePng(Qt::darkRed);
        storePicture(QStringLiteral("RPT_FIRM"), QStringLiteral("FIRM_ID"), 1, QStringLiteral("LOGO"), logo,
                     int(logo.size()));
        for (int s = 1; s <= 3; ++s) {
            const QByteArray photo = test::picturePng(QColor(60 * s, 90, 140));
            storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), s,
                         QStringLiteral("PHOTO"), photo, int(photo.size()));
        }
        Report r(ReportLayout::fromXml(QString::fromUtf8(kRegister)));
        r.setRows(registerRows(3, 40));
        QVERIFY(test::pictureCells(r.rows()).isEmpty());
        t.db().resetCounts();
        r.setPictures(t.db(), registerPictures());
        QCOMPARE(t.db().counts().statements(), qint64(1 + 3)); // the logo, and one photograph a student

        const auto doc = r.document();
        QVERIFY(doc->pageCount() >= 6);
        for (const Page& p : doc->pages)
            QVERIFY(p.find(QStringLiteral("REGISTER")));
        QCOMPARE(int(decodedOf(*doc, QStringLiteral("LOGO")).size()), 1);
        QCOMPARE(int(decodedOf(*doc, QStringLiteral("PHOTO")).size()), 3);
        int logos = 0, photos = 0;
        for (const Page& p : doc->pages)
            for (const PageItem* it : test::picturesOn(p))
                ++(it->source == QLatin1String("LOGO") ? logos : photos);
        QCOMPARE(logos, doc->pageCount());
        QVERIFY(photos > 3); // the headings repeat on the pages a student's lines run on
        // The logo in its box as the layout places it: 60 x 75 fitted into 20 x 18.
        const PageItem* first = test::picturesOn(doc->pages[0]).front();
        QCOMPARE(first->rect, QRectF(10 + (20 - 14.4) / 2, 10, 14.4, 18));

        const QSet<qint64> before = test::decodedPictures(*doc);
        t.db().resetCounts();
        r.setText(QStringLiteral("txtTitle"), QStringLiteral("AGAIN"));
        const auto again = r.document();
        QCOMPARE(test::decodedPictures(*again), before);
        QCOMPARE(t.db().counts().statements(), qint64(0));
        test::keepForEye(r, QStringLiteral("pictures-register"));
    }

    // A picture carried in the rows' own cells (a caller's rows) is decoded
    // once by its bytes for the whole print: a document fitted to one sheet
    // is laid out again smaller, and each pass and each line shows the one
    // decoded picture.
    void cellPictureDecodedOnce() {
        const QByteArray logo = test::picturePng(Qt::darkGreen);
        const char* xml = R"(
<report>
  <page size="A5" margins="10" fit="onesheet"/>
  <detail height="10">
    <image column="LOGO" x="0" y="0" w="9" h="9"/>
    <field column="LINE" x="12" y="0" w="80" h="9"/>
  </detail>
</report>)";
        QList<QVariantMap> rows;
        for (int i = 0; i < 24; ++i) // more than a sheet holds at full size
            rows << QVariantMap{{QStringLiteral("LOGO"), QByteArray(logo.constData(), logo.size())},
                                {QStringLiteral("LINE"), QStringLiteral("LINE %1").arg(i)}};
        Report r(ReportLayout::fromXml(QString::fromUtf8(xml)));
        r.setRows(rows);
        const auto doc = r.document();
        QCOMPARE(doc->pageCount(), 1);
        QCOMPARE(test::picturesIn(*doc), 24);
        const QSet<qint64> decoded = test::decodedPictures(*doc);
        QCOMPARE(decoded.size(), 1);
        r.setText(QStringLiteral("txtTitle"), QStringLiteral("AGAIN"));
        QCOMPARE(test::decodedPictures(*r.document()), decoded);
    }

    // What an older version may have left: a picture above today's file limit
    // is never fetched and prints as none, as does a key without a picture
    // row, an empty key or a stored length below 1; the other pictures print.
    void picturesAnOlderVersionLeft() {
        test::TestDb t(false);
        createPictureTables(t.db());
        const QByteArray logo = test::picturePng(Qt::darkBlue);
        storePicture(QStringLiteral("RPT_FIRM"), QStringLiteral("FIRM_ID"), 1, QStringLiteral("LOGO"), logo,
                     int(logo.size()));
        // A whole picture, padded past the limit: fetched, it would show.
        QByteArray huge = test::picturePng(Qt::red);
        huge.append(QByteArray(int(kPictureFileLimit) + 1 - int(huge.size()), '\0'));
        storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), 1, QStringLiteral("PHOTO"),
                     huge, int(huge.size()));
        const QByteArray photo = test::picturePng(Qt::yellow);
        storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), 2, QStringLiteral("PHOTO"),
                     photo,
                     0); // no length: no picture when the print cuts to it
        const QByteArray other = test::picturePng(Qt::green);
        storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), 3, QStringLiteral("PHOTO"),
                     other, int(other.size()));
        // Student 4 has no picture row; a line without a student key.
        QList<QVariantMap> rows = registerRows(4, 1);
        rows << QVariantMap{{QStringLiteral("FIRM_ID"), 1},
                            {QStringLiteral("STUDENT_ID"), QVariant()},
                            {QStringLiteral("STUDENT_NAME"), QStringLiteral("NOBODY")},
                            {QStringLiteral("LINE"), QStringLiteral("LINE")}};
        for (const PictureLength length : {PictureLength::Whole, PictureLength::Stored}) {
            Report r(ReportLayout::fromXml(QString::fromUtf8(kRegister)));
            r.setRows(rows);
            r.setPictures(t.db(), registerPictures(length));
            const auto doc = r.document();
            QVERIFY(doc->texts().contains(QStringLiteral("STUDENT 1")));
            QVERIFY(doc->texts().contains(QStringLiteral("NOBODY")));
            QCOMPARE(int(decodedOf(*doc, QStringLiteral("LOGO")).size()), 1);
            // Student 3's photo; student 2's too when taken whole.
            QCOMPARE(int(decodedOf(*doc, QStringLiteral("PHOTO")).size()),
                     length == PictureLength::Whole ? 2 : 1);
        }
    }

    // Students whose photographs hold the same bytes share one decoded
    // picture: the same bytes are decoded once in a print.
    void sameBytesOfManyKeysDecodedOnce() {
        test::TestDb t(false);
        createPictureTables(t.db());
        const QByteArray logo = test::picturePng(Qt::darkRed);
        storePicture(QStringLiteral("RPT_FIRM"), QStringLiteral("FIRM_ID"), 1, QStringLiteral("LOGO"), logo,
                     int(logo.size()));
        for (int s = 1; s <= 6; ++s) {
            const QByteArray photo = test::picturePng(s <= 3 ? Qt::yellow : Qt::cyan);
            storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), s,
                         QStringLiteral("PHOTO"), photo, int(photo.size()));
        }
        Report r(ReportLayout::fromXml(QString::fromUtf8(kRegister)));
        r.setRows(registerRows(6, 2));
        r.setPictures(t.db(), registerPictures());
        const auto doc = r.document();
        QCOMPARE(int(decodedOf(*doc, QStringLiteral("PHOTO")).size()), 2);
        int photos = 0;
        for (const Page& p : doc->pages)
            for (const PageItem* it : test::picturesOn(p))
                photos += it->source == QLatin1String("PHOTO");
        QVERIFY(photos >= 6);
    }

    // A picture is kept no larger than its box shows at print resolution, and
    // takes the place its full decoded size gives it.
    void keptAtThePrintedSize() {
        test::TestDb t(false);
        createPictureTables(t.db());
        const QByteArray big = test::picturePng(Qt::magenta, QSize(3000, 1500));
        storePicture(QStringLiteral("RPT_FIRM"), QStringLiteral("FIRM_ID"), 1, QStringLiteral("LOGO"), big,
                     int(big.size()));
        const QSize decoded = decodePicture(big).size();
        QVERIFY(decoded.width() >= 1024);
        Report r(ReportLayout::fromXml(QString::fromUtf8(kRegister)));
        r.setRows(registerRows(1, 1));
        r.setPictures(t.db(), registerPictures());
        const auto doc = r.document();
        const auto pictures = test::picturesOn(doc->pages[0]);
        QCOMPARE(int(pictures.size()), 1);
        const PageItem* logo = pictures.front();
        const int room = int(std::ceil(20 / 25.4 * kPictureDpi));
        const QImage kept = logo->shownImage();
        QVERIFY2(kept.width() <= room && kept.height() <= room,
                 qPrintable(QStringLiteral("%1 x %2").arg(kept.width()).arg(kept.height())));
        QVERIFY(kept.width() >= room - 1); // no smaller than the box shows
        // Twice as wide as high, as decoded: 20 x 10 in the 20 x 18 box.
        QCOMPARE(logo->rect, QRectF(10, 10 + (18 - 20.0 * decoded.height() / decoded.width()) / 2, 20,
                                    20.0 * decoded.height() / decoded.width()));
    }

    // Past the bound of the kept pictures a photograph is decoded when its page
    // is drawn and gives way to later pages' ones: the kept pictures never
    // pass the bound, each photograph is read once on reading and drawn where
    // one decoded on reading is, and the logo of every page stays decoded
    // once for the whole print, however often it is drawn. A photograph that
    // must be read again when the connection is closed stops the print in
    // words; the print never goes out without it.
    void picturesPastTheBound() {
        test::TestDb t(false);
        createPictureTables(t.db());
        const QByteArray logo = test::picturePng(Qt::darkRed);
        storePicture(QStringLiteral("RPT_FIRM"), QStringLiteral("FIRM_ID"), 1, QStringLiteral("LOGO"), logo,
                     int(logo.size()));
        const int students = 40; // 2.7 MB each as printed: twice the bound in all
        for (int s = 1; s <= students; ++s) {
            const QByteArray photo = test::photographJpeg(s, QSize(720, 960));
            storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), s,
                         QStringLiteral("PHOTO"), photo, int(photo.size()));
        }
        const ReportLayout layout = ReportLayout::fromXml(QString::fromUtf8(test::kPhotoSheet));
        Report r(layout);
        r.setRows(registerRows(students, 1));
        t.db().resetCounts();
        r.setPictures(t.db(), registerPictures());
        QCOMPARE(t.db().counts().statements(), qint64(1 + students));
        const auto doc = r.document();
        QCOMPARE(test::picturesIn(*doc), doc->pageCount() + students);

        const qint64 bound = qint64(kKeptPicturesMB) * 1024 * 1024;
        const QSize room(int(std::ceil(60 / 25.4 * kPictureDpi)), int(std::ceil(80 / 25.4 * kPictureDpi)));
        QSet<qint64> logos;
        QSet<int> photos;
        QList<QSizeF> placed;
        QHash<int, QSet<qint64>> decodings; // each photograph's decodings over the drawings
        for (int drawing = 0; drawing < 2; ++drawing)
            for (const Page& p : doc->pages)
                for (const PageItem* it : test::picturesOn(p)) {
                    const QImage shown = it->shownImage();
                    QVERIFY(!shown.isNull());
                    QVERIFY2(it->pictures->keptBytes() <= bound,
                             qPrintable(QString::number(it->pictures->keptBytes())));
                    if (it->source == QLatin1String("LOGO")) {
                        logos.insert(shown.cacheKey());
                        continue;
                    }
                    photos.insert(it->picture);
                    QVERIFY(shown.width() <= room.width() && shown.height() <= room.height());
                    decodings[it->picture].insert(shown.cacheKey());
                    placed << it->drawnRect(shown).size();
                }
        QCOMPARE(int(logos.size()), 1);
        QCOMPARE(int(photos.size()), students);
        // The bound was reached: some photographs were decoded again for the second drawing.
        QVERIFY(std::any_of(decodings.cbegin(), decodings.cend(),
                            [](const QSet<qint64>& d) { return d.size() > 1; }));
        // Every photograph is 720 x 960, so each takes the same place in its box.
        const QSizeF first = QRectF(QPointF(), QSizeF(720, 960).scaled(60, 80, Qt::KeepAspectRatio)).size();
        for (const QSizeF& size : std::as_const(placed))
            QCOMPARE(size, first);
        // Drawn as PDF: the logo is in it once, each photograph once.
        const QByteArray pdf = r.toPdf();
        QCOMPARE(int(pdf.count("/Subtype /Image")), students + 1);

        Report closed(layout);
        closed.setRows(registerRows(students, 1));
        closed.setPictures(t.db(), registerPictures());
        closed.document();
        t.db().close();
        try {
            closed.toPdf();
            QFAIL("printed without the photographs it could not read again");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("The pictures of the report cannot be read")),
                     qPrintable(e.message()));
        }
        t.db().open(t.settings());
    }

    // A print of many photographs decodes them on its threads ahead too, each
    // with a decoder of its own, beside the one of the print's thread.
    void printDecodesOnItsThreads() {
        test::TestDb t(false);
        createPictureTables(t.db());
        storeLogoAndPhotos(12);
        const pid_t own = warmDecoder();
        QVERIFY(own > 0);
        const PrintStarted started = printWatched(t, test::kPhotoSheet, test::photoSheetRows(12), 13);
        std::printf("  decoders started: %d, threads beside the program's: %d\n", started.decoders,
                    started.threads);
        QVERIFY(started.decoders >= 1);
        QVERIFY(started.threads >= 1);
        QCOMPARE(pictures::decoderProcessId(), own);
    }

    // A print of one picture (a receipt's logo: the register of one student
    // who has no photograph) decodes it on the print's own decoder, already
    // running: it starts no decoder and no thread.
    void logoAloneStartsNothing() {
        test::TestDb t(false);
        createPictureTables(t.db());
        storeLogoAndPhotos(0);
        const pid_t own = warmDecoder();
        QVERIFY(own > 0);
        const PrintStarted started = printWatched(t, kRegister, registerRows(1, 3), 1);
        QCOMPARE(started.decoders, 0);
        QCOMPARE(started.threads, 0);
        QCOMPARE(pictures::decoderProcessId(), own);
    }

    // A layout printing a picture read by key needs the key in the rows.
    void pictureKeyMissingFromTheRows() {
        test::TestDb t(false);
        createPictureTables(t.db());
        QList<QVariantMap> rows = registerRows(1, 1);
        rows[0].remove(QStringLiteral("FIRM_ID"));
        Report r(ReportLayout::fromXml(QString::fromUtf8(kRegister)));
        r.setRows(rows);
        r.setPictures(t.db(), registerPictures());
        try {
            r.document();
            QFAIL("laid out without the key of its logo");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("FIRM_ID")), qPrintable(e.message()));
        }
    }

    // A picture query of a column the layout does not print reads nothing.
    void unprintedPictureNotRead() {
        test::TestDb t(false);
        createPictureTables(t.db());
        Report r(ReportLayout::fromXml(QStringLiteral(
            R"(<report><detail height="6"><field column="LINE" x="0" y="0" w="80" h="6"/></detail></report>)")));
        r.setRows(registerRows(2, 2));
        t.db().resetCounts();
        r.setPictures(t.db(), registerPictures());
        QCOMPARE(t.db().counts().statements(), qint64(0));
        QCOMPARE(r.document()->texts().size(), 4);
    }

    // Behind a decoder that stopped, a print of many photographs is laid out
    // after a few stalls, not one wait a photograph; every picture it could
    // not show is named by its column and key in the drawing's batch, none
    // blamed: the question before it goes out says the installation's fault.
    void printBehindAStalledDecoder() {
        QTemporaryDir dir;
        const QString stalls = decoderScript(dir, "#!/bin/sh\nexec sleep 600\n", true);
        test::TestDb t(false);
        createPictureTables(t.db());
        const QByteArray logo = test::picturePng(Qt::darkRed);
        storePicture(QStringLiteral("RPT_FIRM"), QStringLiteral("FIRM_ID"), 1, QStringLiteral("LOGO"), logo,
                     int(logo.size()));
        constexpr int kStudents = 30;
        for (int s = 1; s <= kStudents; ++s) {
            const QByteArray photo = test::picturePng(QColor(8 * s, 90, 140));
            storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), s,
                         QStringLiteral("PHOTO"), photo, int(photo.size()));
        }
        pictures::endDecoderProcess();
        pictures::useDecoderProgram(stalls);
        PictureBatch batch;
        QElapsedTimer waited;
        waited.start();
        {
            PictureBatch::Scope drawing(batch);
            Report r(ReportLayout::fromXml(QString::fromUtf8(kRegister)));
            r.setRows(registerRows(kStudents, 2));
            r.setPictures(t.db(), registerPictures());
            QVERIFY(r.document()->pageCount() > 0);
        }
        pictures::useDecoderProgram({});
        QVERIFY(batch.givenUp());
        // The stalls are found within a few seconds.
        QVERIFY2(waited.elapsed() < 30'000, qPrintable(QString::number(waited.elapsed())));
        QSet<int> students;
        int fault = 0;
        for (const PictureBatch::Failure& f : batch.failures()) {
            QVERIFY(f.outcome == PictureOutcome::Installation || f.outcome == PictureOutcome::GivenUp);
            fault += f.outcome == PictureOutcome::Installation;
            if (f.subject == QLatin1String("PHOTO"))
                students.insert(f.key.toInt());
            else
                QCOMPARE(f.subject, QStringLiteral("LOGO"));
        }
        QCOMPARE(fault, 1);
        QCOMPARE(int(batch.failures().size()), kStudents + 1);
        QCOMPARE(students.size(), kStudents);
    }

    // The question before a print goes out, behind a decoder that cannot be
    // run: the installation's fault in its words, and no picture blamed.
    void printBehindABrokenDecoderSaysTheFault() {
        QTemporaryDir dir;
        const QString notRun = decoderScript(dir, "#!/bin/sh\n", false);
        test::TestDb t(false);
        createPictureTables(t.db());
        for (int s = 1; s <= 4; ++s) {
            const QByteArray photo = test::picturePng(QColor(40 * s, 90, 140));
            storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), s,
                         QStringLiteral("PHOTO"), photo, int(photo.size()));
        }
        pictures::endDecoderProcess();
        pictures::useDecoderProgram(notRun);
        ScriptedMessagesGuard said;
        said->answers = {MessageService::Answer::No};
        Report r(ReportLayout::fromXml(QString::fromUtf8(kRegister)));
        r.setRows(registerRows(4, 2));
        r.setPictures(t.db(), registerPictures());
        const bool goOn = goOnWithoutPictures(*r.document(), ReportOutput::Print);
        pictures::useDecoderProgram({});
        QVERIFY(!goOn);
        QCOMPARE(int(said->shown.size()), 1);
        const QString text = said->shown[0].text;
        QVERIFY2(text.contains(QStringLiteral("is not executable")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("cannot be read")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("Print the report without them?")), qPrintable(text));
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
