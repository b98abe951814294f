/*
 * Shows a laid-out document in a preview under a bar of buttons, and prints it or writes it as a
 * PDF. setReport and setDocument both put the shared document into m_doc and the preview; the page
 * count, the title and both outputs are then read from m_doc, while the current page is asked of
 * the preview. Changes of document, zoom or page end in updateBar, which sets the bar from that
 * state. goOnWithoutPictures comes before each output, and m_toldNotShown is shared by those
 * questions until the next document resets it.
 */
#include "platform/report/ReportView.h"

#include "platform/core/MessageService.h"
#include "platform/db/EmptyText.h"
#include "platform/report/PagePreview.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"

#include <algorithm>
#include <iterator>

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace telvo::report {

namespace {
constexpr double kMinZoom = 10;
constexpr double kMaxZoom = 400;
// Must stay in ascending order: zoomIn takes the first step above the current zoom, zoomOut the
// first one below it from the end. updateBar also reads the first entry as the point where the
// zoom-out button stops, so 10 to 25 can be reached by typing only.
const double kZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

QToolButton* barButton(QWidget* bar, const char* name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    // Tab reaches the button, but a click does not move the keyboard focus to it.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}
} // namespace

ReportView::ReportView(QWidget* parent) : QWidget(parent) {
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("viewerBar"));
    m_print = barButton(m_bar, "cmdViewerPrint", tr("&Print..."), tr("Print the report"));
    m_pdf = barButton(m_bar, "cmdViewerPdf", tr("Save as P&DF..."), tr("Save the report as a PDF file"));
    m_zoomOut = barButton(m_bar, "cmdZoomOut", QStringLiteral("-"), tr("Zoom out"));
    m_zoomIn = barButton(m_bar, "cmdZoomIn", QStringLiteral("+"), tr("Zoom in"));
    m_zoomBox = new QComboBox(m_bar);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    m_zoomBox->setEditable(true);
    // Without this, a typed zoom such as 137 would be added to the list of steps on Enter.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->setToolTip(tr("Zoom in per cent"));
    for (double z : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z));
    m_zoomBox->setMinimumContentsLength(5);
    m_first = barButton(m_bar, "cmdFirstPage", QStringLiteral("|<"), tr("First page"));
    m_prev = barButton(m_bar, "cmdPrevPage", QStringLiteral("<"), tr("Previous page"));
    m_pageLabel = new QLabel(m_bar);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageLabel->setMinimumWidth(90);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_next = barButton(m_bar, "cmdNextPage", QStringLiteral(">"), tr("Next page"));
    m_last = barButton(m_bar, "cmdLastPage", QStringLiteral(">|"), tr("Last page"));

    auto* barLay = new QHBoxLayout(m_bar);
    barLay->setContentsMargins(2, 1, 2, 1);
    barLay->setSpacing(2);
    barLay->addWidget(m_print);
    barLay->addWidget(m_pdf);
    barLay->addSpacing(12);
    barLay->addWidget(m_zoomOut);
    barLay->addWidget(m_zoomBox);
    barLay->addWidget(m_zoomIn);
    barLay->addSpacing(12);
    barLay->addWidget(m_first);
    barLay->addWidget(m_prev);
    barLay->addWidget(m_pageLabel);
    barLay->addWidget(m_next);
    barLay->addWidget(m_last);
    barLay->addStretch(1);

    m_preview = new PagePreview(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_bar);
    lay->addWidget(m_preview, 1);
    // Page changes the preview reports refresh the label and buttons too, not just the moves
    // started from the bar.
    connect(m_preview, &PagePreview::currentPageChanged, this, [this] { updateBar(); });

    connect(m_print, &QToolButton::clicked, this, [this] { printWithDialog(); });
    connect(m_pdf, &QToolButton::clicked, this, [this] { savePdfWithDialog(); });
    connect(m_zoomIn, &QToolButton::clicked, this, &ReportView::zoomIn);
    connect(m_zoomOut, &QToolButton::clicked, this, &ReportView::zoomOut);
    connect(m_first, &QToolButton::clicked, this, &ReportView::firstPage);
    connect(m_prev, &QToolButton::clicked, this, &ReportView::previousPage);
    connect(m_next, &QToolButton::clicked, this, &ReportView::nextPage);
    connect(m_last, &QToolButton::clicked, this, &ReportView::lastPage);
    // A typed or chosen zoom ("150", "150%"); anything else puts the current one back.
    auto takeZoom = [this] {
        QString t = db::textOrEmpty(m_zoomBox->currentText());
        t.remove(QLatin1Char('%'));
        bool ok = false;
        const double z = t.trimmed().toDouble(&ok);
        if (ok && z > 0)
            setZoom(z);
        else
            updateBar();
    };
    connect(m_zoomBox, &QComboBox::textActivated, this, takeZoom);
    connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, takeZoom);
    // Runs last because setZoom needs the preview, and updateBar touches the buttons, the label
    // and the zoom box.
    setZoom(100);
}

ReportView::~ReportView() = default;

bool ReportView::setReport(Report& report) {
    // The document goes in before the question, since goOnWithoutPictures looks at m_doc and
    // setDocument resets the count it uses. If document() throws, the earlier document stays
    // shown.
    setDocument(report.document());
    if (goOnWithoutPictures(ReportOutput::Preview))
        return true;
    clear();
    return false;
}

void ReportView::setDocument(std::shared_ptr<const Document> doc) {
    m_doc = std::move(doc);
    // The count belongs to one document; carried over, it could keep the next one's pictures from
    // being asked about.
    m_toldNotShown = 0;
    m_preview->setDocument(m_doc);
    // m_zoom outlives the document, so the next one opens at the zoom last chosen, not at 100.
    setZoom(m_zoom);
    updateBar();
}

bool ReportView::goOnWithoutPictures(ReportOutput output) {
    // With no document there is nothing to ask and the answer is true, so callers that need a
    // document test m_doc themselves.
    return !m_doc || report::goOnWithoutPictures(*m_doc, output, &m_toldNotShown);
}

void ReportView::clear() {
    setDocument(nullptr);
}

void ReportView::setZoom(double percent) {
    // Values out of range are pulled in, not refused: 5 becomes 10 and 1000 becomes 400. The
    // preview takes a factor, so 150 per cent is handed on as 1.5.
    m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    m_preview->setZoomFactor(m_zoom / 100.0);
    updateBar();
}

void ReportView::zoomIn() {
    // The half per cent of slack skips a step that the box already seems to show: from 99.8,
    // displayed as 100%, this goes to 125. At 400 no step is left and nothing happens.
    for (double z : kZoomSteps)
        if (z > m_zoom + 0.5) {
            setZoom(z);
            return;
        }
}

void ReportView::zoomOut() {
    // Walks from the largest step down, so 110 goes to 100, and 100 to 75. At 25 or less no step
    // qualifies and the zoom stays.
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < m_zoom - 0.5) {
            setZoom(*it);
            return;
        }
}

int ReportView::currentPage() const {
    return m_preview->currentPage();
}

void ReportView::goToPage(int page) {
    if (pageCount() == 0)
        return;
    m_preview->setCurrentPage(page);
    updateBar();
}

void ReportView::firstPage() {
    goToPage(1);
}
void ReportView::previousPage() {
    goToPage(currentPage() - 1);
}
void ReportView::nextPage() {
    goToPage(currentPage() + 1);
}
void ReportView::lastPage() {
    goToPage(pageCount());
}

void ReportView::setOutputButtonsVisible(bool visible) {
    m_print->setVisible(visible);
    m_pdf->setVisible(visible);
}

void ReportView::updateBar() {
    const int pages = pageCount();
    const int page = currentPage();
    const bool have = pages > 0;
    m_print->setEnabled(have);
    m_pdf->setEnabled(have);
    // On page 3 of 3 the two backward buttons stay enabled and the two forward ones are disabled;
    // without pages all four are.
    m_first->setEnabled(have && page > 1);
    m_prev->setEnabled(have && page > 1);
    m_next->setEnabled(have && page < pages);
    m_last->setEnabled(have && page < pages);
    m_zoomIn->setEnabled(m_zoom < kMaxZoom - 0.5);
    m_zoomOut->setEnabled(m_zoom > kZoomSteps[0] + 0.5);
    m_pageLabel->setText(have ? tr("Page %1 of %2").arg(page).arg(pages) : QString());
    // Writing the text while the user types would replace a half-entered zoom, so the box is left
    // alone while it has the focus.
    if (!m_zoomBox->lineEdit()->hasFocus())
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(m_zoom)));
}

double ReportView::zoom() const {
    // Read back from the preview's factor rather than from m_zoom.
    return m_preview->zoomFactor() * 100.0;
}

int ReportView::pageCount() const {
    return m_doc ? m_doc->pageCount() : 0;
}

bool ReportView::print(QPrinter& printer) {
    if (!m_doc || !goOnWithoutPictures(ReportOutput::Print))
        return false;
    printer.setFullPage(true);
    // Applied on each call, so after a print dialog the document's own layout is set on the
    // printer once more.
    printer.setPageLayout(m_doc->pageLayout);
    printer.setDocName(m_doc->title);
    // Only a ReportError becomes a message and a false result; other exceptions pass on to the
    // caller.
    try {
        renderDocument(*m_doc, printer);
    } catch (const ReportError& e) {
        messages().show(e.message(), QStringLiteral("Report..."), MessageService::Icon::Critical);
        return false;
    }
    return true;
}

bool ReportView::printWithDialog() {
    // Told before the printer is asked for.
    if (!m_doc || !goOnWithoutPictures(ReportOutput::Print))
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(m_doc->pageLayout);
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, m_doc->pageCount());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    return print(printer);
}

bool ReportView::savePdfWithDialog() {
    if (!m_doc || !goOnWithoutPictures(ReportOutput::Pdf))
        return false;
    QString name = m_doc->title.isEmpty() ? QStringLiteral("report") : m_doc->title;
    // Keeps ASCII letters, digits, spaces, underscores and hyphens, because a title may hold
    // characters a file name cannot: "Sales A/B: Total" is offered as "Sales AB Total.pdf".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _-]")), QString());
    QString path = QFileDialog::getSaveFileName(
        this, tr("Save as PDF"), name.trimmed() + QStringLiteral(".pdf"), tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return savePdf(path);
}

bool ReportView::savePdf(const QString& path) {
    // Asked here as well as in savePdfWithDialog, because this method can also be called directly
    // with a path.
    if (!m_doc || !goOnWithoutPictures(ReportOutput::Pdf))
        return false;
    try {
        writePdf(*m_doc, path);
    } catch (const ReportError& e) {
        messages().show(e.message(), QStringLiteral("Report..."), MessageService::Icon::Critical);
        return false;
    }
    return true;
}

} // namespace telvo::report
