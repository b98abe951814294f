// The report viewer draws a page when it comes into view and keeps nothing of
// it afterwards: paging, zooming and scrolling draw only the pages in view,
// and the pictures they show come from the print's bounded picture store.
#include "PictureTables.h"
#include "fixtures/PrintPictures.h"
#include "fixtures/TestDb.h"
#include "platform/report/PagePreview.h"
#include "platform/report/Report.h"
#include "platform/report/ReportView.h"
#include "platform/report/frmReport.h"

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

using namespace telvo;
using namespace telvo::report;
using telvo::test::createPictureTables;
using telvo::test::storePicture;

namespace {

// `students` students with a photograph each, three to a page under the logo.
Report photoSheet(db::Db& db, int students) {
    const QByteArray logo = test::picturePng(Qt::darkRed);
    storePicture(QStringLiteral("RPT_FIRM"), QStringLiteral("FIRM_ID"), 1, QStringLiteral("LOGO"), logo,
                 int(logo.size()));
    for (int s = 1; s <= students; ++s) {
        const QByteArray photo = test::photographJpeg(s, QSize(720, 960));
        storePicture(QStringLiteral("RPT_PHOTO"), QStringLiteral("STUDENT_ID"), s, QStringLiteral("PHOTO"),
                     photo, int(photo.size()));
    }
    Report r(ReportLayout::fromXml(QString::fromUtf8(test::kPhotoSheet)));
    r.setRows(test::photoSheetRows(students));
    r.setPictures(db, test::photoSheetPictures());
    return r;
}

// Paints the viewer as the screen would and gives the pages that painting drew.
QList<int> drawn(ReportView& view) {
    view.grab();
    return view.preview()->pagesDrawn();
}

QString pageLabel(const ReportView& view) {
    return view.findChild<QLabel*>(QStringLiteral("lblPage"))->text();
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    // Only the pages in view are drawn, whichever way the clerk moves: the
    // page buttons, the zoom, the scroll bar.
    void drawsThePagesInView() {
        test::TestDb t(false);
        createPictureTables(t.db());
        Report r = photoSheet(t.db(), 30);
        ReportView view;
        view.resize(900, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setReport(r);
        const int pages = view.pageCount();
        QCOMPARE(pages, 10);
        QCOMPARE(view.zoom(), 100.0);
        QCOMPARE(drawn(view), QList<int>{1}); // an A4 page is taller than the view at real size
        QCOMPARE(pageLabel(view), QStringLiteral("Page 1 of 10"));

        view.goToPage(7);
        QCOMPARE(view.currentPage(), 7);
        QCOMPARE(drawn(view), QList<int>{7});
        QCOMPARE(pageLabel(view), QStringLiteral("Page 7 of 10"));
        view.nextPage();
        QCOMPARE(drawn(view), QList<int>{8});
        view.lastPage();
        QCOMPARE(view.currentPage(), 10);
        QCOMPARE(drawn(view), QList<int>{10});
        view.firstPage();
        QCOMPARE(view.currentPage(), 1);
        view.previousPage();
        QCOMPARE(view.currentPage(), 1);

        // Zoomed out, the pages that fit are drawn, from the page shown on.
        view.goToPage(4);
        view.setZoom(25);
        QCOMPARE(view.currentPage(), 4);
        const QList<int> small = drawn(view);
        QVERIFY2(small.size() >= 2 && small.front() == 4, qPrintable(QVariant::fromValue(small).toString()));
        QVERIFY(!small.contains(1));
        view.zoomIn();
        QCOMPARE(view.zoom(), 50.0);
        QCOMPARE(view.currentPage(), 4);

        // Scrolled by hand, the page at the top becomes the current one.
        view.setZoom(100);
        QScrollBar* bar = view.preview()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCOMPARE(view.currentPage(), 10);
        QCOMPARE(pageLabel(view), QStringLiteral("Page 10 of 10"));
        QVERIFY(drawn(view).contains(10));
    }

    // In the report window the page label names the page at the top of the
    // view wherever the clerk scrolls to, down and back up: three quarters
    // into a page (the next one showing below it), a quarter of a page above
    // a page's top, a page's top, the end and the start; and turned by the
    // mouse wheel past the first page.
    void pageLabelFollowsTheScrolling() {
        test::TestDb t(false);
        createPictureTables(t.db());
        Report r = photoSheet(t.db(), 30);
        frmReport window;
        window.getReport(r.document());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ReportView& view = *window.viewer();
        QScrollBar* bar = view.preview()->verticalScrollBar();
        QCOMPARE(view.pageCount(), 10);
        // Where the viewer puts each page's top.
        QList<int> top;
        for (int page = 1; page <= 10; ++page) {
            view.goToPage(page);
            top << bar->value();
        }
        view.goToPage(1);
        const int pageStep = top[1] - top[0];
        QVERIFY2(bar->pageStep() < pageStep, "a page is taller than the view at real size");

        struct Case {
            const char* where;
            int value;
            int page;
        };
        const Case cases[] = {
            {"three quarters into page 3", top[2] + pageStep * 3 / 4, 3},
            {"a quarter of a page above page 6", top[5] - pageStep / 4, 5},
            {"the top of page 8", top[7], 8},
            {"the end", bar->maximum(), 10},
            {"back up into page 2", top[1] + pageStep / 2, 2},
            {"the start", 0, 1},
        };
        for (const Case& c : cases) {
            bar->setValue(c.value);
            QCOMPARE(bar->value(), c.value);
            QVERIFY2(pageLabel(view) == QStringLiteral("Page %1 of 10").arg(c.page),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.where), pageLabel(view))));
        }

        // The wheel turned down, a notch at a time, until the view's top is past page 1.
        QWidget* surface = view.preview()->viewport();
        const QPoint at = surface->rect().center();
        for (int notch = 0; bar->value() < top[1] && notch < 1000; ++notch) {
            QWheelEvent turn(at, surface->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(surface, &turn);
        }
        QVERIFY(bar->value() >= top[1] && bar->value() < top[2]);
        QCOMPARE(pageLabel(view), QStringLiteral("Page 2 of 10"));
    }

    // Paged through from the first page to the last, a sheet of photographs
    // twice the store's bound draws every picture, and what is kept of them
    // never passes the bound: the viewer holds no page.
    void pagingThroughStaysWithinTheBound() {
        test::TestDb t(false);
        createPictureTables(t.db());
        Report r = photoSheet(t.db(), 40);
        const auto doc = r.document();
        ReportView view;
        view.resize(900, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setDocument(doc);
        const std::shared_ptr<PictureStore> store = [&] {
            for (const Page& p : doc->pages)
                for (const PageItem& it : p.items)
                    if (it.pictures)
                        return it.pictures;
            return std::shared_ptr<PictureStore>();
        }();
        QVERIFY(store);
        const qint64 bound = qint64(kKeptPicturesMB) * 1024 * 1024;
        for (int page = 1; page <= view.pageCount(); ++page) {
            view.goToPage(page);
            QCOMPARE(drawn(view), QList<int>{page});
            QVERIFY2(store->keptBytes() <= bound, qPrintable(QString::number(store->keptBytes())));
        }
        // Drawn on screen as they print: each picture of the last page is kept now.
        const Page& last = doc->pages.back();
        for (const PageItem* it : test::picturesOn(last))
            QVERIFY(!it->shownImage().isNull());
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
