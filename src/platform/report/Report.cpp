/*
 * Binds a parsed layout to its rows, texts, images and pictures, and turns them into one laid-out
 * document that the preview, the printer and the PDF writer all use. The setters store into Impl
 * and drop the cached document; document() lays it out again on the next request and then hands
 * out the same one until something changes. Names of texts, images and subreports are kept in
 * upper case, so callers may spell them in any case. The free functions at the end show or print a
 * report, and ask the clerk first when some pictures cannot be shown.
 */
#include "platform/report/Report.h"

#include "platform/core/MessageService.h"
#include "platform/db/Db.h"
#include "platform/report/LayoutEngine.h"
#include "platform/report/PicturesNotShown.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReportView.h"
#include "platform/report/WaitCursor.h"
#include "platform/report/frmReport.h"

#include <QApplication>
#include <QBuffer>
#include <QPrinter>
#include <QPrinterInfo>

namespace telvo::report {

struct Report::Impl {
    // The store is built from the member, not from `l`, which has been moved from by then. This
    // works only while `layout` is declared before `pictures`, as members are initialised in the
    // order of declaration.
    explicit Impl(ReportLayout l)
        : layout(std::move(l)), pictures(std::make_shared<PictureStore>(layout.layout())) {}
    ReportLayout layout;
    RowSet rows;
    Bindings bindings;
    // Read once, shared by every layout of the print and the pages drawn from it.
    std::shared_ptr<PictureStore> pictures;
    QString title;
    // Shared, so a window still holding an earlier document keeps its pages when a setter resets
    // this pointer.
    std::shared_ptr<const Document> doc; // laid out; dropped on any change
};

Report::Report(ReportLayout layout) : d(std::make_unique<Impl>(std::move(layout))) {
    d->title = d->layout->title.isEmpty() ? d->layout.name() : d->layout->title;
}
// Defined here because Impl is complete only in this file. A report that was moved from has no
// Impl left, and may only be assigned to or destroyed.
Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;
Report::~Report() = default;

const ReportLayout& Report::layout() const {
    return d->layout;
}

void Report::setQuery(db::Db& db, const QString& sql, const QVariantMap& binds) {
    WaitCursor busy;
    // When the statement throws, nothing has been assigned yet: the earlier rows and the laid-out
    // document both stay.
    d->rows = RowSet::fromQuery(db, sql, binds);
    d->doc.reset();
}

void Report::setQuery(const QString& sql, const QVariantMap& binds) {
    setQuery(db::Db::main(), sql, binds);
}

void Report::setRows(const QList<QVariantMap>& rows) {
    setRows(RowSet::fromMaps(rows));
}

void Report::setRows(RowSet rows) {
    d->rows = std::move(rows);
    d->doc.reset();
}

const RowSet& Report::rows() const {
    return d->rows;
}

void Report::setSubreport(const QString& name, db::Db& db, const QString& sql, const QVariantMap& binds) {
    WaitCursor busy;
    setSubreportRows(name, RowSet::fromQuery(db, sql, binds));
}

void Report::setSubreport(const QString& name, const QString& sql, const QVariantMap& binds) {
    setSubreport(name, db::Db::main(), sql, binds);
}

void Report::setSubreportRows(const QString& name, const QList<QVariantMap>& rows) {
    setSubreportRows(name, RowSet::fromMaps(rows));
}

void Report::setSubreportRows(const QString& name, RowSet rows) {
    d->bindings.subreports.insert(name.toUpper(), std::move(rows));
    d->doc.reset();
}

void Report::setText(const QString& name, const QString& text) {
    d->bindings.texts.insert(name.toUpper(), text);
    d->doc.reset();
}

QString Report::text(const QString& name) const {
    return d->bindings.texts.value(name.toUpper());
}

void Report::setImage(const QString& name, const QImage& image) {
    d->bindings.images.insert(name.toUpper(), image);
    d->doc.reset();
}

void Report::setPictures(db::Db& db, const QList<PictureQuery>& pictures) {
    WaitCursor busy;
    // Pointers into the report's own rows, good only during this call. Rows set later are not
    // looked at, so their keys get no pictures unless this is called again.
    std::vector<const RowSet*> rows{&d->rows};
    for (const RowSet& sub : std::as_const(d->bindings.subreports))
        rows.push_back(&sub);
    for (const PictureQuery& q : pictures)
        d->pictures->read(db, q, rows);
    d->doc.reset();
}

void Report::setPictures(const QList<PictureQuery>& pictures) {
    setPictures(db::Db::main(), pictures);
}

QString Report::title() const {
    return d->title;
}

void Report::setTitle(const QString& title) {
    d->title = title;
    // The title is copied into the document, which is const once made, so a new title needs a new
    // layout.
    d->doc.reset();
}

std::shared_ptr<const Document> Report::document() {
    if (!d->doc) {
        WaitCursor busy;
        // A layout that throws leaves `doc` empty, so the next call tries again.
        Document doc = layoutDocument(d->layout.layout(), d->rows, d->bindings, d->pictures);
        doc.title = d->title;
        d->doc = std::make_shared<const Document>(std::move(doc));
    }
    return d->doc;
}

void Report::writePdf(const QString& path) {
    const auto doc = document();
    WaitCursor busy;
    // Qualified because the member of the same name hides the free function.
    report::writePdf(*doc, path);
}

QByteArray Report::toPdf() {
    const auto doc = document();
    WaitCursor busy;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    report::writePdf(*doc, buf);
    return buf.data();
}

void showReport(Report& report, QWidget* parent) {
    const auto doc = report.document(); // throws before any window appears
    auto* w = new frmReport(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->getReport(doc);
    // The clerk learns which pictures cannot be shown before the window opens.
    if (!w->viewer()->goOnWithoutPictures(ReportOutput::Preview)) {
        // The window was never shown, so no closing will delete it. On the other path it deletes
        // itself when closed, and `w` must not be used after exec().
        delete w;
        return;
    }
    w->exec();
}

bool printTo(Report& report, QPrinter& printer) {
    const auto doc = report.document();
    if (!goOnWithoutPictures(*doc, ReportOutput::Print))
        return false;
    WaitCursor busy;
    printer.setFullPage(true);
    printer.setPageLayout(doc->pageLayout);
    printer.setDocName(doc->title);
    renderDocument(*doc, printer);
    return true;
}

namespace {
bool g_showWhenNoPrinter = false;
} // namespace

void setShowWhenNoPrinter(bool on) {
    g_showWhenNoPrinter = on;
}

PrintOutcome printDirect(Report& report) {
    // Laid out before a printer is looked for, so a fault in the layout reaches the caller as an
    // exception, ahead of any message that the document is shown. The calls below get this same
    // document from the cache.
    const auto doc = report.document();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (!g_showWhenNoPrinter) {
            messages().show(
                QStringLiteral("No printer is installed on this computer. The report was not printed."),
                QStringLiteral("Report..."), MessageService::Icon::Warning);
            return PrintOutcome::NotPrinted;
        }
        // A success: the document is saved and shown, so the note is plain.
        messages().show(QStringLiteral("Saved. No printer is installed on this computer, so the document is "
                                       "shown instead: it can be printed on another printer or saved as "
                                       "PDF from there."),
                        QStringLiteral("Report..."), MessageService::Icon::Information);
        showReport(report, QApplication::activeWindow());
        return PrintOutcome::Shown;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    try {
        // NotPrinted also covers a clerk who chose not to print without the missing pictures. Only
        // a ReportError is told here; other exceptions go on to the caller.
        return printTo(report, printer) ? PrintOutcome::Printed : PrintOutcome::NotPrinted;
    } catch (const ReportError& e) {
        messages().show(e.message(), QStringLiteral("Report..."), MessageService::Icon::Critical);
        return PrintOutcome::NotPrinted;
    }
}

} // namespace telvo::report
