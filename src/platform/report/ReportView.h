#pragma once
#include "platform/report/PageModel.h"

#include <QWidget>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;

namespace telvo::report {

class Report;

// The report viewer: a print preview of a laid-out report at a chosen zoom.
// frmReport uses it, and a report criteria screen embeds one as its own viewer
// (give it the objectName the screen's design names, e.g. "CRViewer1").
class ReportView : public QWidget {
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);
    ~ReportView() override;

    // Lays the report out and shows it (throws as Report::document() does).
    void setReport(Report& report);
    void setDocument(std::shared_ptr<const Document> doc);
    std::shared_ptr<const Document> document() const { return m_doc; }
    void clear();

    // Zoom in per cent of the real size (100 = actual size).
    void setZoom(double percent);
    double zoom() const;
    int pageCount() const;

    // Asks for a printer and prints; returns false when cancelled or when there is nothing to print.
    bool printWithDialog();
    // Prints on the given printer.
    bool print(QPrinter& printer);
    // Asks for a file name and writes the PDF; reports a failure to the user.
    bool savePdfWithDialog();

    QPrintPreviewWidget* preview() const { return m_preview; }

private:
    void paint(QPrinter* printer);
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    std::shared_ptr<const Document> m_doc;
    double m_zoom = 100;
};

} // namespace telvo::report
