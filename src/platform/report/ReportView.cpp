#include "platform/report/ReportView.h"

#include "platform/core/MessageService.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

namespace telvo::report {

ReportView::ReportView(QWidget* parent) : QWidget(parent) {
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setFullPage(true);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("preview"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_preview);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { paint(p); });
    setZoom(100);
}

ReportView::~ReportView() {
    // The preview uses the printer until it is gone.
    delete m_preview;
    m_preview = nullptr;
}

void ReportView::setReport(Report& report) {
    setDocument(report.document());
}

void ReportView::setDocument(std::shared_ptr<const Document> doc) {
    m_doc = std::move(doc);
    if (m_doc) {
        m_printer->setPageLayout(m_doc->pageLayout);
        m_printer->setDocName(m_doc->title);
    }
    m_preview->updatePreview();
    setZoom(m_zoom);
}

void ReportView::clear() {
    setDocument(nullptr);
}

void ReportView::setZoom(double percent) {
    m_zoom = percent;
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(percent / 100.0);
}

double ReportView::zoom() const {
    return m_preview->zoomFactor() * 100.0;
}

int ReportView::pageCount() const {
    return m_doc ? m_doc->pageCount() : 0;
}

void ReportView::paint(QPrinter* printer) {
    if (!m_doc)
        return;
    try {
        renderDocument(*m_doc, *printer);
    } catch (const ReportError& e) {
        messages().show(e.message(), QStringLiteral("Report..."), MessageService::Icon::Critical);
    }
}

bool ReportView::print(QPrinter& printer) {
    if (!m_doc)
        return false;
    printer.setFullPage(true);
    printer.setPageLayout(m_doc->pageLayout);
    printer.setDocName(m_doc->title);
    try {
        renderDocument(*m_doc, printer);
    } catch (const ReportError& e) {
        messages().show(e.message(), QStringLiteral("Report..."), MessageService::Icon::Critical);
        return false;
    }
    return true;
}

bool ReportView::printWithDialog() {
    if (!m_doc)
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
    if (!m_doc)
        return false;
    QString name = m_doc->title.isEmpty() ? QStringLiteral("report") : m_doc->title;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _-]")), QString());
    QString path = QFileDialog::getSaveFileName(
        this, tr("Save as PDF"), name.trimmed() + QStringLiteral(".pdf"), tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        writePdf(*m_doc, path);
    } catch (const ReportError& e) {
        messages().show(e.message(), QStringLiteral("Report..."), MessageService::Icon::Critical);
        return false;
    }
    return true;
}

} // namespace telvo::report
